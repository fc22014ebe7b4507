// The catalogue editor and the main menu's catalogue buttons, driven as a user does, on real
// tables in the DB folder.
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Unit1.h"
#include "Unit4.h"
#include "ui/testing/UserInput.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The program's prompt and messages when goods are taken, matched exactly by the expectations
// below.
const String QuantityPrompt = u"Въведете количество за избраната стока:"_s;
const String NoSuchQuantity = u"Няма толкова количество в наличност!"_s;
const String SoldOut = u"Количеството на стоката е изчерпано!"_s;
const String QuantityMissing = u"Попълнете коректно КОЛИЧЕСТВОТО на стоката"_s;
const String TableFull = u"Не могат да бъдат въведени повече от 25 артикула!"_s;

class Catalogues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalogue tables are put in the DB folder before the program starts.
        run.putCatalogues();
        // The prompt is queued before start because the program asks it while starting; unqueued,
        // it would fail the test and be cancelled.
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        ASSERT_TRUE(run.start());
    }

    // The editor's only table, for whichever catalogue is open; field reads the current record's
    // text through it.
    static TTable* table() { return Form4->Table1; }
    static String field(const String& name) { return table()->FieldByName(name)->Text(); }
    static QStringList columns() { return table()->FieldNames(); }

    // The user clicks the current record's cell of that column in the grid, types the text and
    // presses Enter.
    static void typeIntoGrid(const String& column, const String& text)
    {
        user::Activate(Form4);
        // The field's index is its grid column, and the grid's current row is the current record.
        user::ClickCell(Form4->DBGrid1, table()->FieldByName(column)->Index(), Form4->DBGrid1->CurrentRow());
        user::Type(text);
        user::Press(Qt::Key_Return);
    }
    // The user clicks a row of the grid.
    static void clickRow(int row)
    {
        user::Activate(Form4);
        user::ClickCell(Form4->DBGrid1, 0, row);
    }

    // The user deletes every record with the navigator and types in the given values of one
    // column, one record each.
    static void replaceRows(const String& column, const QStringList& values)
    {
        while (!table()->IsEmpty())
            user::ClickButton(Form4->DBNavigator1, nbDelete);
        for (const String& value : values) {
            user::ClickButton(Form4->DBNavigator1, nbInsert);
            typeIntoGrid(column, value);
        }
        // Moving to the first record leaves the last inserted one, which stores it.
        user::ClickButton(Form4->DBNavigator1, nbFirst);
    }

    // The values of a column in the rows that the grid shows.
    static QStringList shownValues(const String& column)
    {
        QStringList values;
        const int c = table()->FieldByName(column)->Index();
        // Only the grid's shown rows are read, so a filter narrows this list.
        for (int row = 0; row < Form4->DBGrid1->RowCount(); ++row)
            values << Form4->DBGrid1->CellText(c, row);
        return values;
    }

    // A field of a record as the table file on disk holds it: its text, or a blob's bytes.
    QVariant stored(const String& file, int recNo, const String& name) const
    {
        // A separate table on the same file reads what is stored, not the editor's buffer; recNo
        // counts from 1.
        TTable onDisk;
        onDisk.SetDatabaseName(run.dbDir());
        onDisk.SetTableName(file);
        onDisk.Open();
        onDisk.SetRecNo(recNo);
        TField* f = onDisk.FieldByName(name);
        return f->IsBlob() ? QVariant(f->AsBytes()) : QVariant(f->Text());
    }
    String storedField(const String& file, int recNo, const String& name) const
    {
        return stored(file, recNo, name).toString();
    }

    // Form1's line grid without its first row, which holds no line.
    static int lineRows() { return Form1->StringGrid1->RowCount() - 1; }

    ProgramRun run;
};

// ---- catalogue buttons -------------------------------------------------------------------

TEST_F(Catalogues, EachButtonOpensItsTableWithItsCaptionAndLayout)
{
    struct Case {
        TSpeedButton* button;
        String caption;
        String file;
        int gridTop, gridHeight;
        bool logo, description;
    };
    // Each case gives the button, the editor's caption and table file, the grid's top and height,
    // and whether the logo image and the description memo show, each with its data field.
    const Case cases[] = {
        {Main->SpeedButton5, u"Фирмен профил"_s, u"Firm.db"_s, 168, 193, true, false},
        {Main->SpeedButton6, u"Банкови детайли"_s, u"Details.db"_s, 64, 297, false, false},
        {Main->SpeedButton3, u"СТОКИ"_s, u"stock.db"_s, 120, 241, false, true},
        {Main->SpeedButton7, u"КЛИЕНТИ"_s, u"customer.db"_s, 64, 297, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        c.button->Click();
        EXPECT_TRUE(Form4->Visible());
        EXPECT_EQ(Form4->Caption(), c.caption);
        EXPECT_EQ(table()->TableName(), c.file);
        // The database path ends in a DB folder written with backslashes.
        EXPECT_TRUE(table()->DatabaseName().endsWith(u"\\DB\\"_s));
        EXPECT_EQ(Form4->DBGrid1->Top(), c.gridTop);
        EXPECT_EQ(Form4->DBGrid1->Height(), c.gridHeight);
        EXPECT_EQ(Form4->DBImage1->Visible(), c.logo);
        EXPECT_EQ(Form4->LabelLogo->Visible(), c.logo);
        EXPECT_EQ(Form4->DBImage1->DataField(), c.logo ? u"Лого"_s : String());
        EXPECT_EQ(Form4->DBMemo1->Visible(), c.description);
        EXPECT_EQ(Form4->LabelOpisanie->Visible(), c.description);
        EXPECT_EQ(Form4->DBMemo1->DataField(), c.description ? u"описание на стока/услуга"_s : String());
        EXPECT_FALSE(Form4->Label3->Visible());
        // The editor on screen takes the new table's columns into its chooser too.
        const std::vector<String> chooser = Form4->ComboBox1->ItemList();
        // The chooser lists the table's field names in their order and starts on the first; the
        // table starts on its first record.
        EXPECT_EQ(QStringList(chooser.begin(), chooser.end()), columns());
        EXPECT_EQ(Form4->ComboBox1->ItemIndex(), 0);
        EXPECT_EQ(table()->RecNo(), 1);
    }
}

TEST_F(Catalogues, ResizingTheEditorFollowsTheAnchors)
{
    Main->SpeedButton7->Click();
    const TRect grid = Form4->DBGrid1->BoundsRect(), search = Form4->Edit1->BoundsRect(),
                chooser = Form4->ComboBox1->BoundsRect(), label = Form4->Label1->BoundsRect(),
                add = Form4->SpeedButton2->BoundsRect();
    // The client area grows 100 wide and 60 high: the grid grows both ways, the search box widens,
    // the chooser and the add button move right, and the label keeps its place.
    Form4->SetClientSize(Form4->ClientWidth() + 100, Form4->ClientHeight() + 60);
    EXPECT_EQ(Form4->DBGrid1->BoundsRect(), Rect(grid.Left, grid.Top, grid.Right + 100, grid.Bottom + 60));
    EXPECT_EQ(Form4->Edit1->BoundsRect(), Rect(search.Left, search.Top, search.Right + 100, search.Bottom));
    EXPECT_EQ(Form4->ComboBox1->BoundsRect(),
              Rect(chooser.Left + 100, chooser.Top, chooser.Right + 100, chooser.Bottom));
    EXPECT_EQ(Form4->Label1->BoundsRect(), label);
    EXPECT_EQ(Form4->SpeedButton2->Left(), add.Left + 100);
    // The navigator's hints are checked too, since user::ClickButton finds its buttons by them.
    EXPECT_EQ(Form4->DBNavigator1->Hints(nbFirst), u"Начален запис"_s);
    EXPECT_EQ(Form4->DBNavigator1->Hints(nbRefresh), u"Опресняване"_s);
}

TEST_F(Catalogues, OwnFirmAndBankAccountReopenOnTheRecordLastTaken)
{
    Main->SpeedButton5->Click();
    user::ClickButton(Form4->DBNavigator1, nbInsert);
    typeIntoGrid(u"ДОСТАВЧИК"_s, u"Втора фирма"_s);
    user::ClickButton(Form4->DBNavigator1, nbInsert);
    typeIntoGrid(u"ДОСТАВЧИК"_s, u"Трета фирма"_s);
    clickRow(0);  // leaving the new record stores it
    // The firm table starts with one record, so two inserts make three.
    ASSERT_EQ(table()->RecordCount(), 3);
    // Row 2 is the third record; taking it sets FirmRecNo to 3 and fills the document's supplier
    // label.
    clickRow(2);
    Form4->SpeedButton2->Click();
    EXPECT_EQ(Form4->FirmRecNo, 3);
    const String third = field(u"ДОСТАВЧИК"_s);
    EXPECT_EQ(Doc->Label46->Caption(), third);

    Main->SpeedButton6->Click();
    EXPECT_EQ(table()->RecNo(), 1);  // no bank account taken yet
    // Row 1, record 2, becomes the bank record taken, and its bank, IBAN and SWIFT fill the
    // document.
    clickRow(1);
    Form4->SpeedButton2->Click();
    EXPECT_EQ(Form4->BankRecNo, 2);
    EXPECT_EQ(Doc->Label38->Caption(), field(u"Bank"_s));
    EXPECT_EQ(Doc->Label39->Caption(), field(u"IBAN"_s));
    EXPECT_EQ(Doc->Label53->Caption(), field(u"SWIFT"_s));

    // Opening the clients in between loses neither of the records taken: each of the two
    // catalogues reopens on its own.
    Main->SpeedButton7->Click();
    Main->SpeedButton5->Click();
    EXPECT_EQ(table()->RecNo(), 3);
    EXPECT_EQ(field(u"ДОСТАВЧИК"_s), third);
    Main->SpeedButton6->Click();
    EXPECT_EQ(table()->RecNo(), 2);
}

TEST_F(Catalogues, ClientsAndGoodsOpenOnTheFirstRecordEveryTime)
{
    for (TSpeedButton* button : {Main->SpeedButton7, Main->SpeedButton3}) {
        button->Click();
        // Row 1 is record 2; clicking the button again goes back to record 1 in both catalogues.
        clickRow(1);
        ASSERT_EQ(table()->RecNo(), 2);
        button->Click();
        EXPECT_EQ(table()->RecNo(), 1);
    }
}

TEST_F(Catalogues, MissingTableFileStopsTheButtonWithAnError)
{
    Main->SpeedButton7->Click();
    // The editor is closed with its close button first, then the bank table's file is removed.
    Form4->SpeedButton1->Click();
    ASSERT_TRUE(QFile::remove(run.dbDir() + u"/Details.db"_s));
    run.dialogs.expectError(u"Details.db"_s).containing();
    // UserClick is used, as in the other test that expects an error box, and the error only has to
    // contain the file name.
    Main->SpeedButton6->UserClick();
    EXPECT_FALSE(Form4->Visible());
    // The caption was already set when opening failed, while the form stays hidden and the table
    // closed.
    EXPECT_EQ(Form4->Caption(), u"Банкови детайли"_s);
    EXPECT_FALSE(table()->Active());
}

TEST_F(Catalogues, NextCatalogueShowsAllItsRowsAfterAFilteredOne)
{
    Main->SpeedButton7->Click();
    // Two clients, then a filter on the first that leaves one record; closing and reopening must
    // clear it.
    replaceRows(u"Фирма"_s, {u"Алфа"_s, u"Бета"_s});
    Form4->ComboBox1->UserPicks(u"Фирма"_s);
    Form4->Edit1->UserTypes(u"Алфа"_s);
    ASSERT_EQ(table()->RecordCount(), 1);
    Form4->SpeedButton1->Click();
    EXPECT_FALSE(Form4->Visible());

    Main->SpeedButton7->Click();
    EXPECT_FALSE(table()->Filtered());
    EXPECT_EQ(table()->RecordCount(), 2);
}

// ---- taking a record ---------------------------------------------------------------------

TEST_F(Catalogues, ClientTakesTheValueJustTypedIntoTheGrid)
{
    Main->SpeedButton7->Click();
    clickRow(0);
    user::Type(u"Нова фирма ЕООД"_s);  // the cell's editor is still open
    // A real mouse click on the add button while the cell's editor holds the text must store that
    // text: both the document and record 1 on disk carry the new name.
    user::Click(Form4->SpeedButton2);
    EXPECT_EQ(Doc->Label33->Caption(), u"Нова фирма ЕООД"_s);
    EXPECT_EQ(Doc->Label65->Caption(), field(u"Идент №"_s));
    EXPECT_EQ(Doc->Label34->Caption(), field(u"ИН по ЗДДС BG"_s));
    EXPECT_EQ(Doc->Label29->Caption(), field(u"Адрес"_s));
    EXPECT_EQ(Doc->Label30->Caption(), field(u"МОЛ"_s));
    EXPECT_EQ(Doc->Label35->Caption(), field(u"МОЛ"_s));
    EXPECT_EQ(storedField(u"customer.db"_s, 1, u"Фирма"_s), u"Нова фирма ЕООД"_s);
}

// "+" appends an empty record that takes the typing at once; "-" deletes the current one; what is
// typed never lands in another record.
TEST_F(Catalogues, ClientsAddedAndDeletedWithTheNavigator)
{
    Main->SpeedButton7->Click();
    QStringList names;
    // The stored names before any change, in record order.
    for (int recNo = 1; recNo <= table()->RecordCount(); ++recNo)
        names << storedField(u"customer.db"_s, recNo, u"Фирма"_s);
    clickRow(1);
    for (const String& name : {u"Първи нов ЕООД"_s, u"Втори нов ЕООД"_s}) {
        user::ClickButton(Form4->DBNavigator1, nbInsert);
        // Each inserted record takes the name in its first column, then Tab and the ID in the next
        // one; the last Tab leaves that cell.
        user::ClickCell(Form4->DBGrid1, 0, Form4->DBGrid1->CurrentRow());
        user::Type(name);
        user::Press(Qt::Key_Tab);
        user::Type(u"111222333"_s);
        user::Press(Qt::Key_Tab);
    }
    // Going to row 0 stores the second new record, and both must follow the old ones on disk.
    clickRow(0);
    ASSERT_EQ(table()->RecordCount(), names.size() + 2);
    QStringList stored;
    for (int recNo = 1; recNo <= table()->RecordCount(); ++recNo)
        stored << storedField(u"customer.db"_s, recNo, u"Фирма"_s);
    EXPECT_EQ(stored, names + QStringList({u"Първи нов ЕООД"_s, u"Втори нов ЕООД"_s}));
    EXPECT_EQ(storedField(u"customer.db"_s, names.size() + 2, u"Идент №"_s), u"111222333"_s);

    // Deleting record 2 moves the old third record to place 2 on disk.
    clickRow(1);
    user::ClickButton(Form4->DBNavigator1, nbDelete);
    EXPECT_EQ(table()->RecordCount(), names.size() + 1);
    EXPECT_EQ(storedField(u"customer.db"_s, 2, u"Фирма"_s), names[2]);
}

// Another copy of the program changed the client the grid shows: typing into it is refused
// and the row shows the client as it now is; typed again, the change goes in.
TEST_F(Catalogues, EditingAClientAnotherUserChangedShowsItAsItNowIs)
{
    Main->SpeedButton7->Click();
    clickRow(1);
    const String shownBefore = shownValues(u"Фирма"_s).at(1);
    {
        // A second table on the same file stands for the other copy of the program, and its block
        // ends before the grid is touched.
        TTable other;
        other.SetDatabaseName(run.dbDir());
        other.SetTableName(u"customer.db"_s);
        other.Open();
        other.SetRecNo(2);
        other.Edit();
        other.FieldByName(u"Фирма"_s)->SetText(u"Друга фирма ООД"_s);
        other.Post();
    }
    // The grid still shows the old name, having read nothing since.
    EXPECT_EQ(shownValues(u"Фирма"_s).at(1), shownBefore);
    // The first key typed into the row is refused with the error box.
    run.dialogs.expectError(
        u"Таблицата customer.db е променена от друг потребител: този запис вече е друг, затова промяната ви не е записана. Записът е показан такъв, какъвто е сега."_s);
    user::ClickCell(Form4->DBGrid1, table()->FieldByName(u"МОЛ"_s)->Index(), 1);
    user::Type(u"И"_s);
    // Checked at once, so the error must come with the single key typed.
    run.dialogs.verifyAllShown();
    EXPECT_FALSE(Form4->DBGrid1->Editing());
    EXPECT_EQ(table()->State(), dsBrowse);
    EXPECT_EQ(table()->RecNo(), 2);
    EXPECT_EQ(shownValues(u"Фирма"_s).at(1), u"Друга фирма ООД"_s);

    // The second attempt goes in and keeps the other copy's name beside the new value.
    typeIntoGrid(u"МОЛ"_s, u"Иван Петров"_s);
    clickRow(0);
    EXPECT_EQ(storedField(u"customer.db"_s, 2, u"Фирма"_s), u"Друга фирма ООД"_s);
    EXPECT_EQ(storedField(u"customer.db"_s, 2, u"МОЛ"_s), u"Иван Петров"_s);
}

TEST_F(Catalogues, AddOnAnEmptyTableStoresNothingAndSaysWhy)
{
    Main->SpeedButton6->Click();
    // An empty list only deletes, leaving the bank table with no records.
    replaceRows(u"Bank"_s, {});
    const String before = Doc->Label38->Caption();
    run.dialogs.expectMessage(u"Каталогът няма записи"_s).containing();
    Form4->SpeedButton2->Click();
    EXPECT_EQ(table()->RecordCount(), 0);
    EXPECT_EQ(Doc->Label38->Caption(), before);
    // Nothing was taken, so the bank label and BankRecNo keep their values.
    EXPECT_EQ(Form4->BankRecNo, 0);
}

// One case of taking goods: the stock typed in first, the quantity answered, the stock expected
// afterwards, the messages in the order they are shown, and whether a line is added.
struct StockCase {
    const char* name;
    String stock;
    std::optional<String> answer;  // nullopt: the user cancels
    String stockAfter;
    QStringList messages;
    bool lineAdded;
};

// Runs the catalogue fixture once for each StockCase.
class TakingGoods : public Catalogues, public ::testing::WithParamInterface<StockCase> {};

TEST_P(TakingGoods, LowersTheStockAndAddsTheLine)
{
    const StockCase& c = GetParam();
    Main->SpeedButton3->Click();
    // The stock is typed into the first record, where the goods editor opens, and the record's
    // price is read for checking the line.
    typeIntoGrid(u"К-во"_s, c.stock);
    const String price = field(u"Продажна цена"_s);

    auto& question = run.dialogs.expectInputQuery(QuantityPrompt);
    if (c.answer)
        question.answer(*c.answer);
    else
        question.cancel();
    // The messages are queued after the input box, in the order the program shows them.
    for (const String& message : c.messages)
        run.dialogs.expectMessage(message);
    Form4->SpeedButton2->Click();

    EXPECT_EQ(field(u"К-во"_s), c.stockAfter);
    // The stock must match both on screen and in the file.
    EXPECT_EQ(storedField(u"stock.db"_s, 1, u"К-во"_s), c.stockAfter);
    ASSERT_EQ(lineRows(), c.lineAdded ? 1 : 0);
    if (c.lineAdded) {
        EXPECT_EQ(Form1->StringGrid1->Cells(3, 1), *c.answer);
        EXPECT_EQ(Form1->StringGrid1->Cells(4, 1), price);
    }
    EXPECT_EQ(Form1->Edit3->Text(), u"К-во"_s);
}

// The stock afterwards is the stock minus the answer: 10 − 3 = 7, 10 − 2.5 = 7.5, 3 − 3 = 0 with
// SoldOut, and 5 − (−2) = 7. An answer above the stock, or a cancel, leaves the stock as it was
// and adds no line.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, TakingGoods,
    ::testing::Values(StockCase{"Three", u"10"_s, u"3"_s, u"7"_s, {}, true},
                      StockCase{"AFraction", u"10"_s, u"2.5"_s, u"7.5"_s, {}, true},
                      StockCase{"MoreThanInStock", u"2"_s, u"2.5"_s, u"2"_s, {NoSuchQuantity, QuantityMissing}, false},
                      StockCase{"ExactlyTheStock", u"3"_s, u"3"_s, u"0"_s, {SoldOut}, true},
                      StockCase{"Cancel", u"10"_s, std::nullopt, u"10"_s, {QuantityMissing}, false},
                      StockCase{"NegativeAnswer", u"5"_s, u"-2"_s, u"7"_s, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Catalogues, SoldOutGoodsAskNothingAndAddNoLine)
{
    Main->SpeedButton3->Click();
    typeIntoGrid(u"К-во"_s, u"0"_s);
    // Only the message is queued, so an input box here would fail the test as unexpected.
    run.dialogs.expectMessage(SoldOut);
    Form4->SpeedButton2->Click();
    EXPECT_EQ(lineRows(), 0);
    EXPECT_EQ(storedField(u"stock.db"_s, 1, u"К-во"_s), u"0"_s);
}

TEST_F(Catalogues, CommaInTheQuantityIsAConversionError)
{
    Main->SpeedButton3->Click();
    typeIntoGrid(u"К-во"_s, u"10"_s);
    run.dialogs.expectInputQuery(QuantityPrompt).answer(u"2,5"_s);
    // The error is the one for a value that does not convert, here because of the decimal comma.
    run.dialogs.expectError(u"'2,5' is not a valid floating point value"_s);
    Form4->SpeedButton2->UserClick();
    EXPECT_EQ(field(u"К-во"_s), u"10"_s);
    // The stock stays, yet Form1's price, unit and description fields are already filled from the
    // record.
    EXPECT_EQ(Form1->Edit1->Text(), field(u"Продажна цена"_s));
    EXPECT_EQ(Form1->Edit4->Text(), field(u"Мярка"_s));
    EXPECT_EQ(Form1->Stock->Text().trimmed(), Form4->DBMemo1->Text());
    EXPECT_EQ(lineRows(), 0);
}

TEST_F(Catalogues, RefusedLineGivesTheStockBack)
{
    // Twenty-five clicks on N1 fill Form1's line grid to 25 rows, so the next line is refused with
    // TableFull.
    for (int i = 0; i < 25; ++i)
        Form1->N1->Click();
    Main->SpeedButton3->Click();
    typeIntoGrid(u"К-во"_s, u"10"_s);
    run.dialogs.expectInputQuery(QuantityPrompt).answer(u"3"_s);
    run.dialogs.expectMessage(TableFull);
    Form4->SpeedButton2->Click();
    // The refused line gives the 3 back: 10 both on screen and on disk.
    EXPECT_EQ(field(u"К-во"_s), u"10"_s);
    EXPECT_EQ(storedField(u"stock.db"_s, 1, u"К-во"_s), u"10"_s);
    EXPECT_EQ(lineRows(), 25);
}

TEST_F(Catalogues, OwnFirmTakesItsLogoAndAFirmWithoutOneLeavesItEmpty)
{
    // A red 40 × 20 picture saved as BMP in the run's folder serves as the logo.
    QImage logo(40, 20, QImage::Format_RGB888);
    logo.fill(Qt::red);
    const String logoFile = run.path(u"logo.bmp"_s);
    ASSERT_TRUE(logo.save(logoFile, "BMP"));

    Main->SpeedButton5->Click();
    // Cancelling the picture dialog leaves the logo blob empty.
    run.dialogs.expectOpenPicture().cancel();
    Form4->DBImage1->Click();
    EXPECT_TRUE(table()->FieldByName(u"Лого"_s)->AsBytes().isEmpty());

    run.dialogs.expectOpenPicture().choose(logoFile);
    Form4->DBImage1->Click();
    // A chosen picture is stored on disk at once, before the firm is taken.
    EXPECT_FALSE(stored(u"Firm.db"_s, 1, u"Лого"_s).toByteArray().isEmpty());
    Form4->SpeedButton2->Click();
    // Taking the firm puts the logo into the document at its width of 40.
    ASSERT_NE(Doc->Image2->Picture()->Graphic(), nullptr);
    EXPECT_EQ(Doc->Image2->Picture()->Width(), 40);
    EXPECT_EQ(Doc->Label52->Caption(), field(u"МОЛ"_s));
    EXPECT_EQ(Doc->Label16->Caption(), field(u"Местоиздаване"_s));

    user::ClickButton(Form4->DBNavigator1, nbInsert);
    typeIntoGrid(u"ДОСТАВЧИК"_s, u"Без лого"_s);
    Form4->SpeedButton2->Click();
    EXPECT_EQ(Doc->Label46->Caption(), u"Без лого"_s);
    // A new firm has no logo, so taking it leaves the document's picture at width 0.
    EXPECT_EQ(Doc->Image2->Picture()->Width(), 0);
}

// ---- search and column chooser -----------------------------------------------------------

TEST_F(Catalogues, SearchNarrowsToWholeValuesAndOtherwiseShowsWhatSortsAtOrAfter)
{
    Main->SpeedButton7->Click();
    // Six names with mixed case and an apostrophe.
    replaceRows(u"Фирма"_s, {u"Гама"_s, u"ВЕГА"_s, u"Алфа"_s, u"Вега ООД"_s, u"вега"_s, u"О'Нийл"_s});
    Form4->ComboBox1->UserPicks(u"Фирма"_s);
    EXPECT_EQ(columns().first(), u"Фирма"_s);

    // No whole value equals "ве", so the grid shows the rows from the first name sorting at or
    // after it, which is all of them but Алфа.
    Form4->Edit1->UserTypes(u"ве"_s);
    EXPECT_EQ(shownValues(u"Фирма"_s), QStringList({u"Гама"_s, u"ВЕГА"_s, u"Вега ООД"_s, u"вега"_s, u"О'Нийл"_s}));
    EXPECT_EQ(table()->RecNo(), 1);

    // UserTypes adds to the text, so the box now holds "вега", which equals two of the names
    // whole, ignoring case.
    Form4->Edit1->UserTypes(u"га"_s);
    EXPECT_EQ(shownValues(u"Фирма"_s), QStringList({u"ВЕГА"_s, u"вега"_s}));

    // Nothing sorts at or after "Я", so the filter is dropped and all six rows show.
    Form4->Edit1->SetText(u"Я"_s);
    EXPECT_FALSE(table()->Filtered());
    EXPECT_EQ(table()->RecordCount(), 6);
    EXPECT_EQ(table()->RecNo(), 1);

    // The apostrophe works both in a prefix and in a whole value.
    Form4->Edit1->SetText(u"о'н"_s);
    EXPECT_EQ(shownValues(u"Фирма"_s), QStringList({u"О'Нийл"_s}));
    Form4->Edit1->SetText(u"О'Нийл"_s);
    EXPECT_EQ(shownValues(u"Фирма"_s), QStringList({u"О'Нийл"_s}));
}

TEST_F(Catalogues, SearchOnAColumnTheTableLacksShowsAllRows)
{
    Main->SpeedButton7->Click();
    // The chooser holds only a column that the table lacks.
    Form4->ComboBox1->SetItems({u"Няма такава колона"_s});
    Form4->ComboBox1->SetItemIndex(0);
    Form4->Edit1->SetText(u"А"_s);
    EXPECT_GT(table()->RecordCount(), 0);
}

TEST_F(Catalogues, ChosenColumnMovesLeftAndTheSearchBoxTakesTheFocus)
{
    Main->SpeedButton6->Click();
    Form4->Edit1->SetText(u"х"_s);
    // Picking a column moves it first in the table and in the grid, and empties the search box.
    Form4->ComboBox1->UserPicks(u"IBAN"_s);
    EXPECT_EQ(columns().first(), u"IBAN"_s);
    EXPECT_EQ(Form4->DBGrid1->ColumnTitle(0), u"IBAN"_s);
    EXPECT_EQ(Form4->Edit1->Text(), String());
    // The search box gets the focus only once the queued events have run.
    Application->ProcessMessages();
    EXPECT_TRUE(Form4->Edit1->Focused());
    // The order lasts until the table closes.
    Main->SpeedButton6->Click();
    EXPECT_EQ(columns().first(), u"Bank"_s);
}

TEST_F(Catalogues, FilterBoxIsDisabledForIdentifyingColumns)
{
    struct Case {
        TSpeedButton* button;
        String column;
        bool enabled;
    };
    const Case cases[] = {
        {Main->SpeedButton7, u"Идент №"_s, false}, {Main->SpeedButton7, u"Адрес"_s, true},
        {Main->SpeedButton7, u"КЛИЕНТ"_s, false},  {Main->SpeedButton3, u"Пор. №"_s, false},
        {Main->SpeedButton3, u"Мярка"_s, true},    {Main->SpeedButton3, u"Описание на стока/услуга"_s, false},
        {Main->SpeedButton6, u"IBAN"_s, false},  // other catalogues keep the state
    };
    // Each case picks a column in that catalogue's editor and checks whether the filter box can be
    // used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        c.button->Click();
        Form4->ComboBox1->UserPicks(c.column);
        EXPECT_EQ(Form4->cbUseFilter->Enabled(), c.enabled);
    }
}

}  // namespace
