// The table component as the catalogue editor drives it.
#include "TestSupport.h"

#include "Catalogues.h"
#include "rtl/SysUtils.h"

#include <QImage>

using db::FieldKind;

namespace {

// Each test gets a fresh fixture and so its own temporary folder. SetUp leaves t open on record 1
// of six rows: Петър, Иван, O'Brien, иван, Иванов, Яна.
class Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The price "7.9" below is parsed with this separator. TearDown restores the process
        // settings so later tests do not inherit it.
        FormatSettings().DecimalSeparator = u'.';
        db::ParadoxFile::Create(dir.Path(u"names.db"_qs),
                                {{u"Име"_qs, FieldKind::Alpha, 20}, {u"Идент №"_qs, FieldKind::Alpha, 10},
                                 {u"Брой"_qs, FieldKind::Long}, {u"Цена"_qs, FieldKind::Number},
                                 {u"Описание"_qs, FieldKind::Memo, 15}},
                                1251);
        // The table is created as names.db but opened as NAMES.DB. The error messages checked
        // below must quote this opened name.
        Open(t, u"NAMES.DB"_qs);
        // The order fixes the record numbers 1 to 6. Иван and иван differ only in case, Иван is a
        // prefix of Иванов, and O'Brien carries a quote that filters must escape.
        const char16_t* names[] = {u"Петър", u"Иван", u"O'Brien", u"иван", u"Иванов", u"Яна"};
        // n gives Брой 0 to 5 and Идент № 100 to 105. For example, Иванов is record 5 with Брой 4
        // and Идент № 104.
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
        // Every test starts on record 1.
        t.First();
    }
    void TearDown() override { ResetFormatSettings(); }

    // The folder must be set before the name, and both before Open.
    void Open(TTable& table, const String& name)
    {
        table.SetDatabaseName(dir.Folder());
        table.SetTableName(name);
        table.Open();
    }
    // The field's values in the rows of the view.
    String Column(const String& field)
    {
        // This walks the view from First to Eof, so under a filter only the shown rows appear.
        // Unfiltered, Column(Име) gives "Петър|Иван|O'Brien|иван|Иванов|Яна".
        QStringList values;
        for (t.First(); !t.Eof(); t.Next())
            values << t.FieldByName(field)->Text();
        // The walk leaves the cursor on the first row. Callers that need another current record
        // must move to it again.
        t.First();
        return values.join(u'|');
    }

    // dir is declared before t, so t is destroyed first and the table is closed before its folder
    // goes away.
    SampleCopy dir;
    TTable t;
};

}  // namespace

// A partial key matches only at the start of the value. For example, "ив" finds Иван (record 2)
// ahead of иван (4), "на" matches nothing, and "Ив" on the number field Брой is a miss, not an
// error.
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
    // Each case starts on record 6. A hit at record 2 therefore shows that the search starts at
    // the top, not from the current record.
    for (const Case& c : cases) {
        SCOPED_TRACE(String::fromUtf16(c.typed).toStdString());
        t.Last();
        EXPECT_EQ(t.Locate(String::fromUtf16(c.field), String::fromUtf16(c.typed), loCaseInsensitive | loPartialKey),
                  c.recNo != 0);
        // A failed Locate returns false and leaves the cursor where it was.
        EXPECT_EQ(t.RecNo(), c.recNo != 0 ? c.recNo : 6);  // nothing found: the record stays
    }
}

// RecNo keeps the physical number while ViewRow counts only the shown rows, from 0. The filter
// hides only O'Brien, record 3.
TEST_F(Table, RecordNumbersCountInTheWholeTableWhateverTheFilter)
{
    t.SetFilterOptions(foCaseInsensitive);
    t.SetFilter(u"[Име] >= 'иван'"_qs);
    t.SetFiltered(true);
    ASSERT_EQ(Column(u"Име"_qs), u"Петър|Иван|иван|Иванов|Яна"_qs);
    t.Last();
    EXPECT_EQ(t.RecNo(), 6);
    // Яна is the fifth shown row, so its index is 4.
    EXPECT_EQ(t.ViewRow(), 4);
    t.SetRecNo(4);  // shown: it becomes current
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), u"иван"_qs);
    // The shown rows are Петър 0, Иван 1, иван 2.
    EXPECT_EQ(t.ViewRow(), 2);
    t.SetRecNo(3);  // hidden by the filter: the current record stays
    EXPECT_EQ(t.RecNo(), 4);
    // View row 1 is Иван, physical record 2.
    t.SetViewRow(1);
    EXPECT_EQ(t.RecNo(), 2);
    t.SetFiltered(false);
    // With the filter off, hidden record 3 can be reached again.
    t.SetRecNo(3);
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), u"O'Brien"_qs);
}

// Each refused expression makes SetFiltered throw with the table name and leaves the filter off
// with all six rows. The expressions are: an unquoted value, two comparisons, an unknown field, an
// unknown operator, a missing bracket, a missing quote, and a non-number for the Long field.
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
    // Идент № is Alpha, so the comparison is on text. '103' and above are records 4 to 6.
    t.SetFilter(u"[Идент №] >= '103'"_qs);
    t.SetFiltered(true);
    EXPECT_EQ(Column(u"Име"_qs), u"иван|Иванов|Яна"_qs);
    // Changing the filter while filtering is on applies it at once, without another SetFiltered.
    t.SetFilter(u"[Име] = 'иван'"_qs);  // case counts without the option
    EXPECT_EQ(Column(u"Име"_qs), u"иван"_qs);
    // A field name without brackets is accepted. Only Петър has Брой 0, so five rows remain.
    t.SetFilter(u"Брой <> '0'"_qs);
    EXPECT_EQ(t.RecordCount(), 5);
}

// Record number 3 is current on entry to the loop below.
TEST_F(Table, RecordNumbersFieldsAndColumns)
{
    t.SetRecNo(3);
    EXPECT_EQ(t.RecNo(), 3);
    // 0, 7 (one past the six records) and -1 are all ignored, and the cursor stays on 3.
    for (int outside : {0, 7, -1}) {
        t.SetRecNo(outside);
        EXPECT_EQ(t.RecNo(), 3);
    }
    // Field names match regardless of case, including Cyrillic.
    EXPECT_EQ(t.FieldByName(u"ИМЕ"_qs)->Text(), u"O'Brien"_qs);
    try {
        t.FieldByName(u"Фирма"_qs);
        FAIL();
    } catch (const EDatabaseError& e) {
        // The error names both the table and the unknown field.
        EXPECT_TRUE(e.Message().contains(u"NAMES.DB"_qs) && e.Message().contains(u"Фирма"_qs)) << e.what();
    }
    // SetIndex moves the field to display position 0. FieldNames, Fields and CellText all follow
    // the display order.
    t.FieldByName(u"цена"_qs)->SetIndex(0);
    EXPECT_EQ(t.FieldNames().join(u'|'), u"Цена|Име|Идент №|Брой|Описание"_qs);
    EXPECT_EQ(t.Fields(0)->FieldName(), u"Цена"_qs);
    // CellText takes the row, then the column: row 0, column 1 is now Име of the first record.
    EXPECT_EQ(t.CellText(0, 1), u"Петър"_qs);

    int closes = 0;
    // The callback sees the table already inactive, so it runs after the close itself.
    t.AfterClose = [&](TTable* table) { ++closes; EXPECT_FALSE(table->Active()); };
    t.Close();
    // Closing a closed table does nothing and does not fire AfterClose a second time.
    t.Close();
    EXPECT_EQ(closes, 1);
    // A closed table cannot be refreshed.
    EXPECT_THROW(t.Refresh(), EDatabaseError);
    t.Open();
    EXPECT_EQ(t.FieldNames().join(u'|'), u"Име|Идент №|Брой|Цена|Описание"_qs);  // the order lasts until close
}

TEST_F(Table, EditingPostingAndDropping)
{
    t.SetRecNo(2);
    t.Edit();
    t.FieldByName(u"Име"_qs)->SetAsString(u"Иво"_qs);
    // Next posts the pending change, so the cursor is now on record 3 in browse state.
    t.Next();  // leaving a changed record stores it
    EXPECT_EQ(t.State(), dsBrowse);
    t.Edit();
    t.FieldByName(u"Име"_qs)->SetAsString(u"Забравено"_qs);
    // Cancel restores the stored value of record 3.
    t.Cancel();
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), u"O'Brien"_qs);
    t.Edit();
    t.FieldByName(u"Име"_qs)->SetAsString(u"При затваряне"_qs);
    // The dropped edit must not reach the file. Column below still shows O'Brien.
    t.Close();  // drops the edit

    TTable other;
    // A second object on the same file, opened by the lower-case name, writes independently of t.
    Open(other, u"names.db"_qs);
    t.Open();
    EXPECT_EQ(Column(u"Име"_qs), u"Петър|Иво|O'Brien|иван|Иванов|Яна"_qs);

    // Another table object's post shows after a refresh; the current row stays.
    t.SetRecNo(4);
    other.SetRecNo(4);
    other.Edit();
    other.FieldByName(u"Име"_qs)->SetAsString(u"Отвън"_qs);
    other.Post();
    // Refresh re-reads what other posted. The cursor keeps record number 4.
    t.Refresh();
    EXPECT_EQ(t.RecNo(), 4);
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), u"Отвън"_qs);

    // Edit on an empty view inserts; posting stores the (empty) record.
    t.SetFilter(u"[Име] = 'никой'"_qs);
    // No row has this name, so the view is empty.
    t.SetFiltered(true);
    ASSERT_TRUE(t.IsEmpty());
    // Edit on an empty view starts an insert rather than failing.
    t.Edit();
    EXPECT_EQ(t.State(), dsInsert);
    // The posted record is stored even though its blank Име does not match the filter. It becomes
    // record 7, the last.
    t.Post();
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 7);
    t.Last();
    // A blank Alpha value reads back as an empty String.
    EXPECT_EQ(t.FieldByName(u"Име"_qs)->Text(), String());
}

// The separator is read at each Text or SetText call, not fixed when the table opens. The stored
// Value is the double 12.25 either way.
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

// The events arrive in this order: Scroll for moving to record 2, StateChange for entering edit,
// RecordChange for the field write, UpdateRecord then StateChange for the post, and finally two
// DataSetChange events from the filter steps.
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
    // The variable maps drive C: onto the temporary folder. Make builds the catalogue tables
    // there, FIRM.DB among them, as the Open below shows.
    qputenv("TALLORA_DRIVE_C", QFile::encodeName(driveC.path()));
    catalogues::Make(u"C:\\Program Files\\Tallora 2007\\DB\\"_qs);
    TTable firm;
    // The path differs in case from the one Make was given and still opens the same table.
    firm.SetDatabaseName(u"C:\\PROGRAM FILES\\Tallora 2007\\db\\"_qs);
    firm.SetTableName(u"FIRM.DB"_qs);
    firm.Open();

    QImage picture(40, 20, QImage::Format_RGB32);
    // A solid fill means any single pixel stands for the whole picture.
    picture.fill(qRgb(200, 30, 40));
    const String png = driveC.filePath(u"logo.png"_qs);
    ASSERT_TRUE(picture.save(png, "PNG"));
    firm.Edit();
    // A PNG is accepted, but the field stores a BMP, as the check below shows.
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
    // Both a file that is not a picture and a missing file are refused while editing.
    EXPECT_THROW(firm.FieldByName(u"Лого"_qs)->LoadFromFile(text), EDatabaseError);
    EXPECT_THROW(firm.FieldByName(u"Лого"_qs)->LoadFromFile(driveC.filePath(u"missing.bmp"_qs)), EDatabaseError);
    firm.Cancel();
    // Cancel discards the failed loads and leaves the stored picture as it was.
    EXPECT_EQ(firm.FieldByName(u"Лого"_qs)->AsBytes(), stored);

    TTable missing;
    missing.SetDatabaseName(u"C:\\Program Files\\Tallora 2007\\DB\\"_qs);
    missing.SetTableName(u"Nothing.db"_qs);
    try {
        missing.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        // Opening a missing table names it in the error and leaves the object inactive.
        EXPECT_TRUE(e.Message().contains(u"Nothing.db"_qs)) << e.what();
    }
    EXPECT_FALSE(missing.Active());
    qunsetenv("TALLORA_DRIVE_C");
}

// ---- searches through the folded order against the plain scan ----

namespace {

// What a search leaves: the filter, the current record and the records shown, in order.
struct SearchResult {
    bool filtered;
    String filter;
    int recNo;
    std::vector<int> shown;
    // Defaulted equality compares all four members, so the sorted and plain searches must agree on
    // every one.
    bool operator==(const SearchResult&) const = default;
};

// This lets gtest print a mismatch such as "filtered by [Име] = 'ив', record 2, shows 2 4".
std::ostream& operator<<(std::ostream& os, const SearchResult& r)
{
    os << (r.filtered ? "filtered by " : "unfiltered, ") << r.filter.toStdString() << ", record " << r.recNo << ", shows";
    for (int recNo : r.shown) os << ' ' << recNo;
    return os;
}

String Quoted(const String& text)
{
    // Embedded quotes are doubled, so O'Brien becomes 'O''Brien'. The copy is needed because
    // replace works in place.
    return u'\'' + String(text).replace(u"'"_qs, u"''"_qs) + u'\'';
}

// One keystroke of the catalogue editor's search: locate, filter on the whole value, else on what
// sorts at or after it; the table read again at the end.
SearchResult Search(TTable& t, const String& column, const String& typed)
{
    try {
        // A hit filters on equality. If nothing equals the typed text (it is only a prefix), the
        // filter becomes >= instead. A miss turns the filter off.
        if (t.Locate(column, typed, loCaseInsensitive | loPartialKey)) {
            t.SetFilter(u"["_qs + column + u"] = "_qs + Quoted(typed));
            t.SetFiltered(true);
            // SetFilter while filtered applies at once, so the >= filter needs no second
            // SetFiltered.
            if (t.IsEmpty())
                t.SetFilter(u"["_qs + column + u"] >= "_qs + Quoted(typed));
        } else {
            t.SetFiltered(false);
        }
    } catch (const EDatabaseError&) {
    }
    // Errors from locating or filtering are swallowed. The result then records whatever state
    // remains, which must still agree between the two tables. Refresh re-reads the file, so
    // changes made through another object count.
    t.Refresh();
    SearchResult r{t.Filtered(), t.Filter(), t.RecNo(), {}};
    const int row = t.ViewRow();
    // RecordCount counts only the shown rows. Stepping view rows 0 to count-1 lists each shown
    // record's physical number.
    for (int i = 0; i < t.RecordCount(); ++i) {
        t.SetViewRow(i);
        r.shown.push_back(t.RecNo());
    }
    // This puts the cursor back on the row it was on, so the next keystroke starts from the same
    // place.
    t.SetViewRow(row);
    return r;
}

// The fixture fills goods.db with 17 names three times over, 51 records in all. Код is round*100
// plus the name's length in UTF-16 units: Иванов Петър (12) in round 1 gets 112, and the empty
// name in round 0 gets 0.
class SortedSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::ParadoxFile::Create(dir.Path(u"goods.db"_qs),
                                {{u"Име"_qs, FieldKind::Alpha, 14}, {u"Код"_qs, FieldKind::Alpha, 6}}, 1251);
        Open(sorted);
        // Values that agree in case only, in their first eight characters only, prefixes of
        // one another, quotes, blanks and empty values, several times over.
        const char16_t* names[] = {u"Иванов Петър", u"иванов петко", u"ИВАНОВ ПЕТЪР", u"Иван", u"иван",
                                   u"O'Brien", u"o'brien", u"Яна", u"", u"Иванов", u"Ив", u"Abc", u"abc d",
                                   u"Иванов Пешо", u"Ъгъл", u"ябълка", u"Я"};
        for (int round = 0; round < 3; ++round)
            for (const char16_t* name : names)
                Add(String::fromUtf16(name), String::number(round * 100 + int(std::u16string_view(name).size())));
        // sorted is opened again so that it builds its orders from the file. plain has sorted
        // search turned off, so both search the same file by different means.
        sorted.Close();  // opened again: its orders made from the file
        Open(sorted);
        Open(plain);
        plain.SetSortedSearch(false);
    }

    void Open(TTable& table)
    {
        table.SetDatabaseName(dir.Folder());
        table.SetTableName(u"goods.db"_qs);
        // Case-insensitive filtering is set before Open, as the searches rely on it.
        table.SetFilterOptions(foCaseInsensitive);
        table.Open();
    }
    // Rows are added only through sorted. plain learns of them when Search refreshes it.
    void Add(const String& name, const String& code)
    {
        sorted.Append();
        sorted.FieldByName(u"Име"_qs)->SetAsString(name);
        sorted.FieldByName(u"Код"_qs)->SetAsString(code);
        sorted.Post();
    }
    // The text typed key by key and taken back key by key: both tables give the same result at
    // every keystroke.
    void TypeAndErase(const String& column, const String& text)
    {
        // Typing "abc" searches "a", "ab", "abc", then "ab", "a" and finally the empty text, since
        // n falls to 0.
        for (qsizetype n = 1; n <= text.size(); ++n)
            Expect(column, text.left(n));
        for (qsizetype n = text.size() - 1; n >= 0; --n)
            Expect(column, text.left(n));
    }
    void Expect(const String& column, const String& typed)
    {
        SCOPED_TRACE((column + u": "_qs + typed).toStdString());
        // sorted is searched first, then plain. Each Search refreshes its own table.
        const SearchResult viaOrder = Search(sorted, column, typed);
        EXPECT_EQ(viaOrder, Search(plain, column, typed));
    }
    // Both tables show everything again, as after a change of the table.
    void ShowAll()
    {
        // sorted made the change itself and is not refreshed. plain is refreshed before its filter
        // goes off so that it sees the change.
        sorted.SetFiltered(false);
        plain.Refresh();
        plain.SetFiltered(false);
    }

    SampleCopy dir;
    TTable sorted, plain;
};

}  // namespace

TEST_F(SortedSearch, FindsWhatAFullScanFindsAsTheTextGrowsAndShrinks)
{
    for (const char16_t* text : {u"иванов пет", u"ИВАН", u"o'b", u"o''", u"abc", u"ябълка", u"я", u"Ъ", u"zz",
                                 u" ", u"Иванов Петърчо", u"ив\u0000а"})
        TypeAndErase(u"Име"_qs, String::fromUtf16(text));
    // Код is Alpha, so numbers are matched as text prefixes; "x" matches nothing.
    for (const char16_t* text : {u"1", u"20", u"21", u"x"})
        TypeAndErase(u"Код"_qs, String::fromUtf16(text));
    // Texts that neither extend nor shorten the one before.
    for (const char16_t* text : {u"Иванов Пе", u"Я", u"иван", u"Иванов Пешо", u"", u"Ив", u"o'brien"})
        Expect(u"Име"_qs, String::fromUtf16(text));
}

TEST_F(SortedSearch, KeepsFindingWhatAFullScanFindsAfterTheTableChanges)
{
    TypeAndErase(u"Име"_qs, u"иванов"_qs);
    // A value changed, moving it elsewhere in the order.
    Expect(u"Име"_qs, u"Иванов Петко"_qs);
    // This edits the record the last search left current and renames it, moving it elsewhere in
    // the order.
    sorted.Edit();
    sorted.FieldByName(u"Име"_qs)->SetAsString(u"Ябълков"_qs);
    sorted.Post();
    // The renamed record may no longer match the filter, and plain has not yet seen the change.
    ShowAll();
    TypeAndErase(u"Име"_qs, u"ябълко"_qs);
    TypeAndErase(u"Име"_qs, u"иванов п"_qs);
    // Records added and deleted.
    Add(u"Иванов Петя"_qs, u"7"_qs);
    Add(u"а"_qs, u"8"_qs);
    // Deletions are by physical record number and shift the numbers after them.
    sorted.SetRecNo(3);
    sorted.Delete();
    sorted.SetRecNo(1);
    sorted.Delete();
    ShowAll();
    TypeAndErase(u"Име"_qs, u"иванов пет"_qs);
    TypeAndErase(u"Име"_qs, u"а"_qs);
    TypeAndErase(u"Код"_qs, u"10"_qs);
    // Another program changes the table: both read it again.
    TTable other;
    // other shares the file with neither table. Its changes reach sorted and plain only through
    // the Refresh in each Search.
    Open(other);
    other.SetRecNo(5);
    other.Edit();
    other.FieldByName(u"Име"_qs)->SetAsString(u"Аз"_qs);
    other.Post();
    other.Append();
    other.FieldByName(u"Име"_qs)->SetAsString(u"азбука"_qs);
    other.Post();
    TypeAndErase(u"Име"_qs, u"аз"_qs);
    TypeAndErase(u"Име"_qs, u"иван"_qs);
}
