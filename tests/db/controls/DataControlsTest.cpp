// Grid, navigator, memo and picture box on the real catalogue tables.
#include "Catalogues.h"
#include "rtl/SysUtils.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Ui.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DataControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings().DecimalSeparator = u'.';
        catalogues::Make(dir.path());
        form = new TForm(Application);
        form->SetClientSize(700, 400);
        source = std::make_unique<TDataSource>(&table);
    }
    void TearDown() override
    {
        delete form;
        source.reset();
        table.Close();
        ResetFormatSettings();
    }
    void OpenTable(TTable& t, const String& name)
    {
        t.SetDatabaseName(dir.path());
        t.SetTableName(name);
        t.Open();
    }
    // The value as another program sees it in the file.
    String OnDisk(const String& file, int recNo, const String& field)
    {
        TTable other;
        OpenTable(other, file);
        other.SetRecNo(recNo);
        return other.FieldByName(field)->Text();
    }

    QTemporaryDir dir;
    TTable table;
    std::unique_ptr<TDataSource> source;
    TForm* form = nullptr;
};

}  // namespace

TEST_F(DataControls, GridShowsColumnsInViewOrderAndPostsWhenTheRowIsLeft)
{
    OpenTable(table, u"customer.db"_qs);
    auto* grid = Create<TDBGrid>(form, {.Name = u"DBGrid1"_qs, .Left = 8, .Top = 64, .Width = 673, .Height = 297,
                                        .DataSource = source.get()});
    ASSERT_EQ(grid->ColumnCount(), 6);
    EXPECT_EQ(grid->ColumnTitle(0), u"Фирма"_qs);
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->CellText(0, 1), u"Зорибел ЕТ"_qs);

    table.FieldByName(u"МОЛ"_qs)->SetIndex(0);  // the column chooser's move
    EXPECT_EQ(grid->ColumnTitle(0), u"МОЛ"_qs);
    EXPECT_EQ(grid->CellText(0, 2), u"Пламен Стралов"_qs);

    grid->UserSelectsRow(2);
    grid->UserTypesIntoCell(1, u"Стралекс Холдинг АД"_qs);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(OnDisk(u"customer.db"_qs, 3, u"Фирма"_qs), u"Стралекс АД"_qs);
    grid->UserSelectsRow(0);  // leaving the row stores it
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(OnDisk(u"customer.db"_qs, 3, u"Фирма"_qs), u"Стралекс Холдинг АД"_qs);
    EXPECT_EQ(grid->CurrentRow(), 0);

    table.Insert();  // a new record shows as one more row, the rows above keep their texts
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->CellText(1, 0), u"Кремена Маркет ООД"_qs);
    table.Cancel();
    table.Close();
    EXPECT_EQ(grid->ColumnCount(), 0);
    EXPECT_EQ(grid->RowCount(), 0);
}

TEST_F(DataControls, NavigatorButtonsAndHints)
{
    OpenTable(table, u"Details.db"_qs);
    const std::vector<String> hints = {u"Начален запис"_qs, u"Prior record"_qs, u"Next record"_qs,
                                       u"Последен запис"_qs, u"Добави запис"_qs, u"Изтрий запис"_qs,
                                       u"Edit record"_qs, u"Post edit"_qs, u"Cancel edit"_qs, u"Опресняване"_qs};
    auto* nav = Create<TDBNavigator>(form, {.Name = u"DBNavigator1"_qs, .Left = 8, .Top = 8, .Width = 680,
                                            .Height = 25, .DataSource = source.get(),
                                            .VisibleButtons = NavButton(nbFirst) | NavButton(nbLast) |
                                                              NavButton(nbInsert) | NavButton(nbDelete) |
                                                              NavButton(nbRefresh),
                                            .Hints = hints, .ConfirmDelete = false, .ShowHint = true});
    EXPECT_EQ(nav->Hints(nbFirst), u"Начален запис"_qs);
    EXPECT_EQ(nav->Hints(nbRefresh), u"Опресняване"_qs);

    nav->UserClicksButton(nbLast);
    EXPECT_EQ(table.RecNo(), 2);
    nav->UserClicksButton(nbFirst);
    EXPECT_EQ(table.RecNo(), 1);
    nav->UserClicksButton(nbInsert);
    table.FieldByName(u"Bank"_qs)->SetText(u"Трета Банка"_qs);
    nav->UserClicksButton(nbFirst);  // moving on stores the new record
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(OnDisk(u"Details.db"_qs, 3, u"Bank"_qs), u"Трета Банка"_qs);
    nav->UserClicksButton(nbDelete);  // no question asked
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(OnDisk(u"Details.db"_qs, 1, u"Bank"_qs), u"Демострой Банк АД"_qs);

    TTable other;  // a change by someone else shows after a refresh
    OpenTable(other, u"Details.db"_qs);
    other.Edit();
    other.FieldByName(u"SWIFT"_qs)->SetText(u"NEWBBGSF"_qs);
    other.Post();
    nav->UserClicksButton(nbRefresh);
    EXPECT_EQ(table.FieldByName(u"SWIFT"_qs)->Text(), u"NEWBBGSF"_qs);
}

TEST_F(DataControls, MemoFollowsTheCurrentRecordAndStoresWhatIsTyped)
{
    OpenTable(table, u"stock.db"_qs);
    auto* memo = Create<TDBMemo>(form, {.Name = u"DBMemo1"_qs, .Left = 9, .Top = 64, .Width = 433, .Height = 57,
                                        .DataSource = source.get(), .DataField = u"описание на стока/услуга"_qs,
                                        .ScrollBars = ssVertical});
    EXPECT_EQ(memo->Text(), u"Хартия за копиране А4, 500 листа"_qs);
    table.SetRecNo(7);
    EXPECT_EQ(memo->Text().toStdString(), u"Абонаментна поддръжка на компютри\nза един месец"_qs.toStdString());
    memo->UserTypes(u", с отстъпка"_qs);
    EXPECT_EQ(table.State(), dsEdit);
    table.Post();
    EXPECT_EQ(OnDisk(u"stock.db"_qs, 7, u"Описание на стока/услуга"_qs).toStdString(),
              u"Абонаментна поддръжка на компютри\nза един месец, с отстъпка"_qs.toStdString());
    memo->SetDataField(String());  // unbound: shows nothing
    EXPECT_EQ(memo->Text(), String());
}

TEST_F(DataControls, PictureBoxShowsAndStoresTheLogo)
{
    OpenTable(table, u"Firm.db"_qs);
    auto* image = Create<TDBImage>(form, {.Name = u"DBImage1"_qs, .Left = 450, .Top = 64, .Width = 233,
                                          .Height = 97, .DataSource = source.get(), .DataField = u"Лого"_qs});
    EXPECT_TRUE(image->Picture()->Graphic() == nullptr || image->Picture()->Graphic()->Empty());

    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(qRgb(10, 120, 200));
    const String path = dir.filePath(u"logo.bmp"_qs);
    ASSERT_TRUE(logo.save(path, "BMP"));
    image->Picture()->LoadFromFile(path);  // puts the table into edit mode by itself
    EXPECT_EQ(table.State(), dsEdit);
    table.Post();

    TTable other;
    OpenTable(other, u"Firm.db"_qs);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(other.FieldByName(u"Лого"_qs)->AsBytes()));
    EXPECT_EQ(stored.size(), logo.size());
    EXPECT_EQ(stored.pixel(3, 3), logo.pixel(3, 3));

    table.Close();  // closed: the box is empty; opened again: it shows the stored logo
    EXPECT_TRUE(image->Picture()->Graphic() == nullptr || image->Picture()->Graphic()->Empty());
    table.Open();
    ASSERT_NE(image->Picture()->Graphic(), nullptr);
    EXPECT_EQ(image->Picture()->Width(), 60);
}
