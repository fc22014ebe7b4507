// The table component as the catalogue editor drives it.
#include "TestSupport.h"

#include "Catalogues.h"
#include "rtl/SysUtils.h"

#include <QImage>

using db::FieldKind;

namespace {

class Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings().DecimalSeparator = u'.';
        db::ParadoxFile::Create(dir.Path(u"names.db"_qs),
                                {{u"Име"_qs, FieldKind::Alpha, 20}, {u"Идент №"_qs, FieldKind::Alpha, 10},
                                 {u"Брой"_qs, FieldKind::Long}, {u"Цена"_qs, FieldKind::Number},
                                 {u"Описание"_qs, FieldKind::Memo, 15}},
                                1251);
        Open(t, u"NAMES.DB"_qs);
        const char16_t* names[] = {u"Петър", u"Иван", u"O'Brien", u"иван", u"Иванов", u"Яна"};
        int n = 0;
        for (const char16_t* name : names) {
            t.Append();
            t.FieldByName(u"Име"_qs)->SetAsString(String::fromUtf16(name));
            t.FieldByName(u"Идент №"_qs)->SetAsString(String::number(100 + n));
            t.FieldByName(u"Брой"_qs)->SetAsString(String::number(n++));
            t.FieldByName(u"Цена"_qs)->SetAsString(u"7.9"_qs);
            t.FieldByName(u"Описание"_qs)->SetAsString(u"Стока на "_qs + String::fromUtf16(name));  // longer than the leader
            t.Post();
        }
        t.First();
    }
    void TearDown() override { ResetFormatSettings(); }

    void Open(TTable& table, const String& name)
    {
        table.SetDatabaseName(dir.Folder());
        table.SetTableName(name);
        table.Open();
    }
    // The field's values in the rows of the view.
    String Column(const String& field)
    {
        QStringList values;
        for (t.First(); !t.Eof(); t.Next())
            values << t.FieldByName(field)->Text();
        t.First();
        return values.join(u'|');
    }

    SampleCopy dir;
    TTable t;
};

}  // namespace

TEST_F(Table, LocateFindsTextByItsBeginningAndNumbersByTheirWholeValue)
{
    struct Case {
        const char16_t* field;
        const char16_t* typed;
        int recNo;  // the record found, 0 for none
    };
    const Case cases[] = {
        {u"Име", u"ив", 2},  {u"Име", u"ИВАНО", 5}, {u"Име", u"o'b", 3}, {u"Име", u"zzz", 0},
        {u"Брой", u"4", 5},  {u"Брой", u"Ив", 0},   {u"Цена", u"7.9", 1},
        {u"Описание", u"стока на и", 2}, {u"Описание", u"СТОКА НА ЯНА", 6}, {u"Описание", u"на", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String::fromUtf16(c.typed).toStdString());
        t.Last();
        EXPECT_EQ(t.Locate(String::fromUtf16(c.field), String::fromUtf16(c.typed), loCaseInsensitive | loPartialKey),
                  c.recNo != 0);
        EXPECT_EQ(t.RecNo(), c.recNo != 0 ? c.recNo : 6);  // nothing found: the record stays
    }
}

TEST_F(Table, RecordNumbersCountInTheWholeTableWhateverTheFilter)
{
    t.SetFilterOptions(foCaseInsensitive);
    t.SetFilter(u"[Име] >= 'иван'"_qs);
    t.SetFiltered(true);
    ASSERT_EQ(Column(u"Име"_qs), u"Петър|Иван|иван|Иванов|Яна"_qs);
    t.Last();
    EXPECT_EQ(t.RecNo(), 6);
    EXPECT_EQ(t.ViewRow(), 4);
    t.SetRecNo(4);  // shown: it becomes current
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), u"иван"_qs);
    EXPECT_EQ(t.ViewRow(), 2);
    t.SetRecNo(3);  // hidden by the filter: the current record stays
    EXPECT_EQ(t.RecNo(), 4);
    t.SetViewRow(1);
    EXPECT_EQ(t.RecNo(), 2);
    t.SetFiltered(false);
    t.SetRecNo(3);
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), u"O'Brien"_qs);
}

TEST_F(Table, FilterTakesOnlyOneComparisonWithOneQuotedValue)
{
    const char16_t* bad[] = {u"[Име] = Иван", u"[Име] = 'a' or [Брой] = '1'", u"[Няма] = 'a'", u"[Име] ~ 'a'",
                             u"[Име = 'a'", u"[Име] = 'a", u"[Брой] = 'много'"};
    for (const char16_t* e : bad) {
        t.SetFilter(String::fromUtf16(e));
        try {
            t.SetFiltered(true);
            ADD_FAILURE() << "accepted " << String::fromUtf16(e).toStdString();
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.Message().contains(u"NAMES.DB"_qs)) << error.what();
        }
        EXPECT_FALSE(t.Filtered());
        EXPECT_EQ(t.RecordCount(), 6);
    }
    t.SetFilter(u"[Идент №] >= '103'"_qs);
    t.SetFiltered(true);
    EXPECT_EQ(Column(u"Име"_qs), u"иван|Иванов|Яна"_qs);
    t.SetFilter(u"[Име] = 'иван'"_qs);  // case counts without the option
    EXPECT_EQ(Column(u"Име"_qs), u"иван"_qs);
    t.SetFilter(u"Брой <> '0'"_qs);
    EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(Table, RecordNumbersFieldsAndColumns)
{
    t.SetRecNo(3);
    EXPECT_EQ(t.RecNo(), 3);
    for (int outside : {0, 7, -1}) {
        t.SetRecNo(outside);
        EXPECT_EQ(t.RecNo(), 3);
    }
    EXPECT_EQ(t.FieldByName(u"ИМЕ"_qs)->Text(), u"O'Brien"_qs);
    try {
        t.FieldByName(u"Фирма"_qs);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(u"NAMES.DB"_qs) && e.Message().contains(u"Фирма"_qs)) << e.what();
    }
    t.FieldByName(u"цена"_qs)->SetIndex(0);
    EXPECT_EQ(t.FieldNames().join(u'|'), u"Цена|Име|Идент №|Брой|Описание"_qs);
    EXPECT_EQ(t.Fields(0)->FieldName(), u"Цена"_qs);
    EXPECT_EQ(t.CellText(0, 1), u"Петър"_qs);

    int closes = 0;
    t.AfterClose = [&](TTable* table) { ++closes; EXPECT_FALSE(table->Active()); };
    t.Close();
    t.Close();
    EXPECT_EQ(closes, 1);
    EXPECT_THROW(t.Refresh(), EDatabaseError);
    t.Open();
    EXPECT_EQ(t.FieldNames().join(u'|'), u"Име|Идент №|Брой|Цена|Описание"_qs);  // the order lasts until close
}

TEST_F(Table, EditingPostingAndDropping)
{
    t.SetRecNo(2);
    t.Edit();
    t.FieldByName(u"Име"_qs)->SetAsString(u"Иво"_qs);
    t.Next();  // leaving a changed record stores it
    EXPECT_EQ(t.State(), dsBrowse);
    t.Edit();
    t.FieldByName(u"Име"_qs)->SetAsString(u"Забравено"_qs);
    t.Cancel();
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), u"O'Brien"_qs);
    t.Edit();
    t.FieldByName(u"Име"_qs)->SetAsString(u"При затваряне"_qs);
    t.Close();  // drops the edit

    TTable other;
    Open(other, u"names.db"_qs);
    t.Open();
    EXPECT_EQ(Column(u"Име"_qs), u"Петър|Иво|O'Brien|иван|Иванов|Яна"_qs);

    // Another table object's post shows after a refresh; the current row stays.
    t.SetRecNo(4);
    other.SetRecNo(4);
    other.Edit();
    other.FieldByName(u"Име"_qs)->SetAsString(u"Отвън"_qs);
    other.Post();
    t.Refresh();
    EXPECT_EQ(t.RecNo(), 4);
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), u"Отвън"_qs);

    // Edit on an empty view inserts; posting stores the (empty) record.
    t.SetFilter(u"[Име] = 'никой'"_qs);
    t.SetFiltered(true);
    ASSERT_TRUE(t.IsEmpty());
    t.Edit();
    EXPECT_EQ(t.State(), dsInsert);
    t.Post();
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 7);
    t.Last();
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), String());
}

TEST_F(Table, NumbersUseTheProcessDecimalSeparator)
{
    FormatSettings().DecimalSeparator = u',';
    EXPECT_EQ(t.FieldByName(u"Цена"_qs)->Text(), u"7,9"_qs);
    t.Edit();
    t.FieldByName(u"Цена"_qs)->SetText(u"12,25"_qs);
    t.Post();
    EXPECT_EQ(t.FieldByName(u"Цена"_qs)->Value().toDouble(), 12.25);
    FormatSettings().DecimalSeparator = u'.';
    EXPECT_EQ(t.FieldByName(u"Цена"_qs)->Text(), u"12.25"_qs);
}

TEST_F(Table, ChangeNotificationsReachTheDataSource)
{
    TDataSource source(&t);
    std::vector<TDataEvent> events;
    source.AddListener([&](TDataEvent e) { events.push_back(e); });
    t.SetRecNo(2);
    t.Edit();
    t.FieldByName(u"Брой"_qs)->SetAsString(u"9"_qs);
    t.Post();
    t.SetFilter(u"[Брой] = '9'"_qs);
    t.SetFiltered(true);
    const std::vector<TDataEvent> expected = {TDataEvent::Scroll,       TDataEvent::StateChange,
                                              TDataEvent::RecordChange, TDataEvent::UpdateRecord,
                                              TDataEvent::StateChange,  TDataEvent::DataSetChange,
                                              TDataEvent::DataSetChange};
    EXPECT_EQ(events, expected);
}

TEST(TableFiles, WindowsFolderAndPicturesInAGraphicField)
{
    QTemporaryDir driveC;
    qputenv("TALLORA_DRIVE_C", QFile::encodeName(driveC.path()));
    catalogues::Make(u"C:\\Program Files\\Tallora 2007\\DB\\"_qs);
    TTable firm;
    firm.SetDatabaseName(u"C:\\PROGRAM FILES\\Tallora 2007\\db\\"_qs);
    firm.SetTableName(u"FIRM.DB"_qs);
    firm.Open();

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 40));
    const String png = driveC.filePath(u"logo.png"_qs);
    ASSERT_TRUE(picture.save(png, "PNG"));
    firm.Edit();
    firm.FieldByName(u"Лого"_qs)->LoadFromFile(png);
    firm.Post();
    firm.Close();
    firm.Open();
    const QByteArray stored = firm.FieldByName(u"Лого"_qs)->AsBytes();
    EXPECT_TRUE(stored.startsWith("BM"));  // kept as a Windows bitmap
    QImage back;
    ASSERT_TRUE(back.loadFromData(stored, "BMP"));
    EXPECT_EQ(back.size(), picture.size());
    EXPECT_EQ(back.pixel(5, 5), picture.pixel(5, 5));

    const String text = driveC.filePath(u"notes.txt"_qs);
    QFile f(text);
    f.open(QIODevice::WriteOnly);
    f.write("not a picture");
    f.close();
    firm.Edit();
    EXPECT_THROW(firm.FieldByName(u"Лого"_qs)->LoadFromFile(text), EDatabaseError);
    EXPECT_THROW(firm.FieldByName(u"Лого"_qs)->LoadFromFile(driveC.filePath(u"missing.bmp"_qs)), EDatabaseError);
    firm.Cancel();
    EXPECT_EQ(firm.FieldByName(u"Лого"_qs)->AsBytes(), stored);

    TTable missing;
    missing.SetDatabaseName(u"C:\\Program Files\\Tallora 2007\\DB\\"_qs);
    missing.SetTableName(u"Nothing.db"_qs);
    try {
        missing.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(u"Nothing.db"_qs)) << e.what();
    }
    EXPECT_FALSE(missing.Active());
    qunsetenv("TALLORA_DRIVE_C");
}
