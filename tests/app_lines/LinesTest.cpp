// Adding invoice lines: checks, wrap, row limit, line values, totals and VAT, the table menu.
#include "CaseName.h"
#include "ProgramRun.h"

#include "Unit1.h"
#include "ui/testing/UserInput.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A started program with the given VAT answer, the line table empty.
struct Editor {
    // Each Editor owns its own run, so every test starts from an empty table and zero totals.
    ProgramRun run;
    explicit Editor(const QString& rate = u"20%"_s)
    {
        // The rate answer decides the VAT of every line added through this editor; "20%" applies
        // unless a case passes another.
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(rate);
        EXPECT_TRUE(run.start());
    }
};

// What the goods catalogue does: fill the entry row, then press "Добави" in code.
void AddLine(const QString& quantity, const QString& price, const QString& description = u"Стока"_s,
             const QString& unit = u"бр."_s)
{
    // Set to 17, yet column 0 shows the running count (1 for the first line), so this value does
    // not reach the table.
    Form1->ComboBox3->SetText(u"17"_s);
    Form1->Stock->SetText(description);
    Form1->Edit4->SetText(unit);
    Form1->Edit1->SetText(price);
    Form1->Edit3->SetText(quantity);
    // Click() presses in code, as the catalogue does, rather than simulating the user.
    Form1->SpeedButton1->Click();
}

// All six cells of one table row, in this order: number, description, unit, quantity, price and
// value.
QStringList Row(int row)
{
    QStringList cells;
    for (int col = 0; col < 6; ++col)
        cells << Form1->StringGrid1->Cells(col, row);
    return cells;
}

// Label7 holds the sum of line values, Label1 and Label3 the VAT, and Label5 their sum. Label1 and
// Label3 are equal in every case here. For example, 3.45 gives 0.69 and 4.14 at 20%.
QStringList Totals()
{
    return {Form1->Label7->Caption(), Form1->Label1->Caption(), Form1->Label3->Caption(),
            Form1->Label5->Caption()};
}

// After each add, accepted or refused, the entry boxes return to these placeholder texts.
void ExpectPlaceholders()
{
    EXPECT_EQ(Form1->ComboBox3->Text(), u"Пор. №"_s);
    EXPECT_EQ(Form1->Stock->Text().trimmed(), u"Въведи тук Стока/Услуга"_s);
    EXPECT_EQ(Form1->Edit4->Text(), u"Мярка"_s);
    EXPECT_EQ(Form1->Edit3->Text(), u"К-во"_s);
    EXPECT_EQ(Form1->Edit1->Text(), u"Стойност"_s);
}

}  // namespace

TEST(Lines, FourLinesWithTheirTotalsAfterEachLine)
{
    Editor editor;
    // The table stays disabled until the first line is added.
    EXPECT_FALSE(Form1->StringGrid1->Enabled());
    struct Step {
        QString quantity, price;
        QStringList cells;  // columns 0, 3, 4, 5
        QStringList totals; // Label7, Label1, Label3, Label5
    };
    // At 20%, 3 × 1.15 = 3.45 with VAT 0.69. After row 3, a net of 61.78 gives VAT 12.356, shown
    // as 12.36. Row 4 is 3 × 0.335 = 1.005, shown as 1.01, so the net is 62.79 and the VAT 12.558
    // is shown as 12.56, for a total of 75.35.
    const Step steps[] = {
        {u"3"_s, u"1.15"_s, {u"1"_s, u"3"_s, u"1.15"_s, u"3.45"_s}, {u"3.45"_s, u"0.69"_s, u"0.69"_s, u"4.14"_s}},
        {u"2.5"_s, u"10"_s, {u"2"_s, u"2.5"_s, u"10"_s, u"25.00"_s}, {u"28.45"_s, u"5.69"_s, u"5.69"_s, u"34.14"_s}},
        {u"1"_s, u"33.33"_s, {u"3"_s, u"1"_s, u"33.33"_s, u"33.33"_s}, {u"61.78"_s, u"12.36"_s, u"12.36"_s, u"74.14"_s}},
        {u"3"_s, u"0.335"_s, {u"4"_s, u"3"_s, u"0.335"_s, u"1.01"_s}, {u"62.79"_s, u"12.56"_s, u"12.56"_s, u"75.35"_s}},
    };
    int row = 0;
    for (const Step& s : steps) {
        ++row;
        // Descriptions "Ред 1", "Ред 2" and so on, with unit "кг", so each row's own cells can be
        // told apart.
        AddLine(s.quantity, s.price, u"Ред "_s + QString::number(row), u"кг"_s);
        SCOPED_TRACE(row);
        const QStringList cells = Row(row);
        EXPECT_EQ((QStringList{cells[0], cells[3], cells[4], cells[5]}), s.cells);
        EXPECT_EQ(cells[1], u"Ред "_s + QString::number(row));
        EXPECT_EQ(cells[2], u"кг"_s);
        EXPECT_EQ(Totals(), s.totals);
        // LineCounter counts accepted lines and matches the number in column 0.
        EXPECT_EQ(LineCounter, row);
        ExpectPlaceholders();
    }
    // The header plus four line rows.
    EXPECT_EQ(Form1->StringGrid1->RowCount(), 5);
    EXPECT_TRUE(Form1->StringGrid1->Enabled());
}

struct SingleLineCase {
    QString rate, price;
    QString value;      // column 5
    QStringList totals; // Label7, Label1, Label3, Label5
};

class SingleLine : public testing::TestWithParam<SingleLineCase> {};

// At 20%, 4.98 gives VAT 0.996, shown as 1.00. At rate "9", 10.55 gives 0.9495, shown as 0.95. A
// price of -0.125 becomes -0.13, and its VAT of -0.025 becomes -0.03, so the total is -0.16.
TEST_P(SingleLine, ValueAndTotalsAreRoundedAwayFromZero)
{
    const SingleLineCase& c = GetParam();
    Editor editor(c.rate);
    AddLine(u"1"_s, c.price);
    EXPECT_EQ(Form1->StringGrid1->Cells(5, 1), c.value);
    EXPECT_EQ(Totals(), c.totals);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SingleLine,
    testing::Values(SingleLineCase{u"20%"_s, u"4.98"_s, u"4.98"_s, {u"4.98"_s, u"1.00"_s, u"1.00"_s, u"5.98"_s}},
                    SingleLineCase{u"20%"_s, u"12.5"_s, u"12.50"_s, {u"12.50"_s, u"2.50"_s, u"2.50"_s, u"15.00"_s}},
                    SingleLineCase{u"9"_s, u"10.55"_s, u"10.55"_s, {u"10.55"_s, u"0.95"_s, u"0.95"_s, u"11.50"_s}},
                    SingleLineCase{u"20%"_s, u"-0.125"_s, u"-0.13"_s,
                                   {u"-0.13"_s, u"-0.03"_s, u"-0.03"_s, u"-0.16"_s}}),
    [](const testing::TestParamInfo<SingleLineCase>& info) {
        // Names combine "Rate_", the rate, "_Price_" and the price, each passed through CaseName.
        return "Rate_" + CaseName(info.param.rate) + "_Price_" + CaseName(info.param.price);
    });

// Only the third decimal decides: 2.3449 gives 2.34 while 2.345 gives 2.35, and negatives round
// away from zero. A carry drops trailing zeros (0.995 gives "1" and 2.395 gives "2.4"). A whole
// number gains ".00", and "7." is left as it is.
TEST(Lines, MoneyFormatRoundsOnTheThirdDecimal)
{
    Editor editor;
    const std::pair<QString, QString> cases[] = {
        {u"25"_s, u"25.00"_s},      {u"12.5"_s, u"12.50"_s},   {u"3.45"_s, u"3.45"_s},
        {u"2.3449"_s, u"2.34"_s},   {u"2.345"_s, u"2.35"_s},   {u"1.005"_s, u"1.01"_s},
        {u"12.356"_s, u"12.36"_s},  {u"0.995"_s, u"1"_s},      {u"2.395"_s, u"2.4"_s},
        {u"-2.345"_s, u"-2.35"_s},  {u"-0.005"_s, u"-0.01"_s}, {u"-0.0049"_s, u"-0.00"_s},
        {u"7."_s, u"7."_s},
    };
    for (const auto& [before, after] : cases) {
        // Label10 serves as the caption that FormatMoneyCaption rewrites in place.
        Form1->Label10->SetCaption(before);
        Form1->FormatMoneyCaption(Form1->Label10);
        EXPECT_EQ(Form1->Label10->Caption(), after) << before.toStdString();
    }
    Form1->Label10->SetCaption(u"1.23x"_s);
    // A caption that is not a number makes the formatting throw EConvertError.
    EXPECT_THROW(Form1->FormatMoneyCaption(Form1->Label10), EConvertError);
}

// Placeholder texts and empty boxes both count as missing. The quantity message comes before the
// price message, and no row is added.
TEST(Lines, MissingQuantityAndPriceGiveBothMessagesInOrder)
{
    Editor editor;
    const std::pair<QString, QString> missing[] = {{u"К-во"_s, u"Стойност"_s}, {QString(), QString()}};
    for (const auto& [quantity, price] : missing) {
        editor.run.dialogs.expectMessage(u"Попълнете коректно КОЛИЧЕСТВОТО на стоката"_s);
        editor.run.dialogs.expectMessage(u"Попълнете коректно СТОЙНОСТТА на стоката"_s);
        // A two-line description is refused the same way, so no continuation rows appear either.
        AddLine(quantity, price, u"две\nреда"_s);
        EXPECT_EQ(Form1->StringGrid1->RowCount(), 1);
        ExpectPlaceholders();
    }
    editor.run.dialogs.expectMessage(u"Попълнете коректно КОЛИЧЕСТВОТО на стоката"_s);
    // With a valid price, only the quantity message is shown.
    AddLine(u"К-во"_s, u"2"_s);
    // A blank passes the check and is no number.
    editor.run.dialogs.expectMessage(u"Количеството „ “ не е число. Редът не е добавен."_s);
    // A single blank is neither the placeholder nor empty, so it passes the first check and fails
    // the number conversion with its own message.
    AddLine(u" "_s, u"2"_s);
    EXPECT_EQ(Form1->StringGrid1->RowCount(), 1);
    EXPECT_EQ(LineCounter, 0);
    // The net total keeps its start text "0", unformatted.
    EXPECT_EQ(Form1->Label7->Caption(), u"0"_s);
}

TEST(Lines, ValuesThatCannotBeComputedAreRefusedWithTheReason)
{
    Editor editor;
    // 1 × 0.00001 appears in the message as "1E-5".
    editor.run.dialogs.expectMessage(u"Стойността на реда (1E-5) е по-малка от 0.0001"_s).containing();
    AddLine(u"1"_s, u"0.00001"_s, u"a\nb"_s);
    editor.run.dialogs.expectMessage(u"Единичната цена „abc“ не е число. Редът не е добавен."_s);
    AddLine(u"1"_s, u"abc"_s);
    EXPECT_EQ(Form1->StringGrid1->RowCount(), 1);
    EXPECT_EQ(LineCounter, 0);
    EXPECT_EQ(Totals(), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    ExpectPlaceholders();
}

// Each refused amount leaves the one existing line, its totals and LineCounter untouched.
TEST(Lines, AmountsBeyondTheMoneyRangeAreRefusedWithAMessage)
{
    Editor editor;
    AddLine(u"1"_s, u"100"_s);
    const QStringList before = Totals();
    const QString message = u"Сумата е извън допустимия размер"_s;
    // The value itself out of range; then a base whose VAT leaves 64 bits.
    for (const QString& price : {u"1e300"_s, u"999999999999999"_s, u"500000000000000"_s}) {
        // Each price gets its own expected message, registered before its add.
        editor.run.dialogs.expectMessage(message).containing();
        AddLine(u"1"_s, price);
        EXPECT_EQ(Form1->StringGrid1->RowCount(), 2) << price.toStdString();
        EXPECT_EQ(Totals(), before);
        EXPECT_EQ(LineCounter, 1);
    }
    AddLine(u"1"_s, u"400000000000"_s);  // still fits: VAT 80000000000
    // The net is 100 + 400000000000 = 400000000100, and 20% of that is 80000000020.00.
    EXPECT_EQ(Form1->Label3->Caption(), u"80000000020.00"_s);
}

// Descriptions longer than 80 characters break at the last blank within the first 80, or are cut
// at 80 when there is no blank. Line breaks in the text start new rows.
TEST(Lines, LongDescriptionsWrapAtEightyCharacters)
{
    Editor editor;
    const QString x75 = QString(75, u'a');
    const QString x19 = QString(19, u'b');
    const QString x39 = QString(39, u'c');
    const QString x41 = QString(41, u'd');
    struct WrapCase {
        QString description;
        QStringList rows;  // column 1 of the line row and its continuation rows
    };
    const WrapCase cases[] = {
        {QString(80, u'e'), {QString(80, u'e')}},
        {x75 + u"  "_s + x19.left(18), {x75 + u' ', x19.left(18)}},   // last blank at 77 of 95
        {x75 + u' ' + x19, {x75, x19}},                                // blank at 76: 75 and 19
        {x39 + u' ' + x41, {x39, x41}},                                // 81 characters, blank at 40
        {x75 + u' ' + x19 + u"\nнов"_s, {x75, x19 + u"нов"_s}},       // the rest runs into the next line
        {QString(170, u'f'), {QString(80, u'f'), QString(80, u'f'), QString(10, u'f')}},  // no blank: cut
        {u"първи\n\nтрети\n"_s, {u"първи"_s, QString(), u"трети"_s}},
        {u"край\r\n\r\n"_s, {u"край"_s, QString()}},  // only the very last line break adds no line
        {QString(), {QString()}},
    };
    for (const WrapCase& c : cases) {
        // Clears before each case so that rows from the previous case are not counted.
        Form1->Clear1->Click();
        AddLine(u"1"_s, u"2"_s, c.description);
        QStringList rows;
        for (int row = 1; row < Form1->StringGrid1->RowCount(); ++row)
            rows << Form1->StringGrid1->Cells(1, row);
        EXPECT_EQ(rows, c.rows) << c.description.toStdString();
        // Only column 1 wraps; the unit, quantity, price and value stay on the line's first row.
        EXPECT_EQ(Row(1).mid(2), (QStringList{u"бр."_s, u"1"_s, u"2"_s, u"2.00"_s}));
        // On a continuation row every cell but column 1 is empty, so joining the row gives column
        // 1 alone.
        for (int row = 2; row < Form1->StringGrid1->RowCount(); ++row)
            EXPECT_EQ(Row(row).join(QString()), Form1->StringGrid1->Cells(1, row));
    }
}

// A line is accepted while fewer than 25 rows stand below the header. Its continuation rows may
// still run past 25.
TEST(Lines, TwentyFiveRowsAtMostAndContinuationRowsBeyond)
{
    Editor editor;
    for (int i = 0; i < 23; ++i)
        AddLine(u"1"_s, u"1"_s);
    // The menu's empty row counts toward the rows but not toward LineCounter, so the next line is
    // number 24 in row 25.
    Form1->N1->Click();  // an empty row: 24 rows below the header
    EXPECT_EQ(LineCounter, 23);
    // The three text lines take rows 25 to 27.
    AddLine(u"1"_s, u"1"_s, u"едно\nдве\nтри"_s);
    EXPECT_EQ(Form1->StringGrid1->RowCount(), 28);  // 27 below the header
    EXPECT_EQ(Row(25), (QStringList{u"24"_s, u"едно"_s, u"бр."_s, u"1"_s, u"1"_s, u"1.00"_s}));
    EXPECT_EQ(Form1->StringGrid1->Cells(1, 27), u"три"_s);

    // With 27 rows below the header, the next line is refused with the 25-item message.
    editor.run.dialogs.expectMessage(u"Не могат да бъдат въведени повече от 25 артикула!"_s);
    AddLine(u"1"_s, u"1"_s, u"a\nb"_s);
    EXPECT_EQ(Form1->StringGrid1->RowCount(), 28);
    EXPECT_EQ(LineCounter, 24);
    // The 24 lines at 1.00 each still add up to 24.00.
    EXPECT_EQ(Form1->Label7->Caption(), u"24.00"_s);
    // Once the limit is reached, the menu adds no empty row.
    Form1->N1->Click();
    EXPECT_EQ(Form1->StringGrid1->RowCount(), 28);
    ExpectPlaceholders();
}

// Twenty-five empty rows reach the limit without any line. The refusal then formats the totals, so
// "0" becomes "0.00", and it enables the table.
TEST(Lines, TheLimitMessageFormatsZeroTotals)
{
    Editor editor;
    for (int i = 0; i < 25; ++i)
        Form1->N1->Click();
    EXPECT_EQ(Form1->StringGrid1->RowCount(), 26);
    EXPECT_FALSE(Form1->StringGrid1->Enabled());
    editor.run.dialogs.expectMessage(u"Не могат да бъдат въведени повече от 25 артикула!"_s);
    AddLine(u"1"_s, u"1"_s);
    EXPECT_EQ(Totals(), (QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}));
    EXPECT_TRUE(Form1->StringGrid1->Enabled());
}

TEST(Lines, ClearStartsNumberingAndTotalsAfresh)
{
    Editor editor;
    AddLine(u"1"_s, u"10"_s);
    Form1->N1->Click();
    AddLine(u"1"_s, u"20"_s);
    EXPECT_EQ(Form1->StringGrid1->Cells(0, 3), u"2"_s);
    AddLine(u"1"_s, u"30"_s);
    Form1->Clear1->Click();
    EXPECT_EQ(Form1->StringGrid1->RowCount(), 1);
    EXPECT_EQ(Form1->StringGrid1->Cells(0, 0), u"Пор. №"_s);
    EXPECT_EQ((QStringList{Form1->Label7->Caption(), Form1->Label3->Caption(), Form1->Label5->Caption()}),
              (QStringList{u"0"_s, u"0"_s, u"0"_s}));
    // Clear keeps the header, resets the totals to "0" and enables the table; numbering restarts
    // at 1.
    EXPECT_TRUE(Form1->StringGrid1->Enabled());
    AddLine(u"2"_s, u"5"_s);
    EXPECT_EQ(Row(1), (QStringList{u"1"_s, u"Стока"_s, u"бр."_s, u"2"_s, u"5"_s, u"10.00"_s}));
    EXPECT_EQ(Totals(), (QStringList{u"10.00"_s, u"2.00"_s, u"2.00"_s, u"12.00"_s}));
    Form1->N1->Click();
    // An empty row added after a line has all six cells empty.
    EXPECT_EQ(Row(2).join(QString()), QString());
}

TEST(Lines, FitGridHeightFollowsTheRowCount)
{
    Editor editor;
    Form1->FitGridHeight(Form1->StringGrid1);
    // With only the header row the height is 22; after 25 empty rows it is 497.
    EXPECT_EQ(Form1->StringGrid1->Height(), 22);
    for (int i = 0; i < 25; ++i)
        Form1->N1->Click();
    Form1->FitGridHeight(Form1->StringGrid1);
    EXPECT_EQ(Form1->StringGrid1->Height(), 497);
}

TEST(Lines, EntryBoxesLimitWhatIsTyped)
{
    Editor editor;
    // Clicking the box clears its placeholder.
    Form1->Edit3->UserClick();
    EXPECT_EQ(Form1->Edit3->Text(), QString());
    // Typing drops what the box does not take: "1a.2.345" comes out as "1.234".
    Form1->Edit3->UserTypes(u"1a.2.345"_s);
    EXPECT_EQ(Form1->Edit3->Text(), u"1.234"_s);

    Form1->Edit1->UserClick();
    // In the price box "-1x.2-55" comes out as "-1.2-".
    Form1->Edit1->UserTypes(u"-1x.2-55"_s);
    EXPECT_EQ(Form1->Edit1->Text(), u"-1.2-"_s);

    editor.run.dialogs.expectMessage(u"Не може да бъде въведено количество < 0.10"_s);
    // Text set by code is checked too: "0.0" brings the minimum message, and the text is left as
    // "0.".
    Form1->Edit3->SetText(u"0.0"_s);
    EXPECT_EQ(Form1->Edit3->Text(), u"0."_s);
    editor.run.dialogs.expectMessage(u"Не може да бъде въведена стойност < 0.10"_s);
    Form1->Edit1->SetText(u"0.0"_s);
    EXPECT_EQ(Form1->Edit1->Text(), u"0."_s);

    // Enter in an entry box adds the line.
    Form1->Stock->SetText(u"Болт"_s);
    Form1->Edit3->SetText(u"2"_s);
    Form1->Edit1->SetText(u"1.5"_s);
    // Edit4 still shows its placeholder, so the unit cell becomes "Мярка".
    Form1->Edit4->UserPressesKey(VK_RETURN);
    EXPECT_EQ(Row(1), (QStringList{u"1"_s, u"Болт"_s, u"Мярка"_s, u"2"_s, u"1.5"_s, u"3.00"_s}));
}

TEST(Lines, TableButtonPopsUpTheMenuAtTheMousePointer)
{
    Editor editor;
    // The menu opens at this cursor position, not at the button.
    Mouse->SetCursorPos({300, 200});
    Form1->SpeedButton4->Click();  // also while the table is disabled
    EXPECT_TRUE(Form1->PopupMenu1->Showing());
    EXPECT_EQ(Form1->PopupMenu1->PopupPoint(), (TPoint{300, 200}));
    Form1->N1->UserClick();
    EXPECT_EQ(Form1->StringGrid1->RowCount(), 2);
    Form1->PopupMenu1->CloseMenu();
}

TEST(Lines, ClearDuringACellEditLeavesTheHeaderAlone)
{
    Editor editor;
    AddLine(u"1"_s, u"10"_s);
    AddLine(u"2"_s, u"20"_s);
    const QStringList header = Row(0);
    Form1->Show();
    user::Activate(Form1);
    TStringGrid* grid = Form1->StringGrid1;
    // Starts an edit in column 1 of row 2 and leaves the cell editor open with the typed text.
    grid->UserTypesIntoCell(1, 2, u" с отстъпка"_s);
    Form1->Clear1->UserClick();
    EXPECT_EQ(grid->RowCount(), 1);
    auto* cellEditor = grid->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(cellEditor, nullptr);
    if (cellEditor->isVisible())  // the editor shows the cell it now stands on
        EXPECT_EQ(cellEditor->text(), grid->Cells(grid->Col(), grid->Row()));
    grid->UserClick(mbLeft, 47 + 489 + 42 + 10, 5);  // the next click, on another header cell
    // The header is compared after the click that ends the edit and again after a new line is
    // added.
    EXPECT_EQ(Row(0), header);
    AddLine(u"1"_s, u"5"_s);
    EXPECT_EQ(Row(0), header);
    // Numbering starts over at 1 after Clear.
    EXPECT_EQ(Row(1), (QStringList{u"1"_s, u"Стока"_s, u"бр."_s, u"1"_s, u"5"_s, u"5.00"_s}));
}
