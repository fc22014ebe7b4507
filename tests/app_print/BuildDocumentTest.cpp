// "Към фактурата": the document built from the line editor, the catalogues and the counter.
#include "PrintFixture.h"

#include <QImage>
#include <QRect>

namespace {

using BuildDocument = PrintFixture;

// This is the number line as stored in the form, kept while a build stops before the number step.
const QString kNumberLineStored = u"№ 0000000001 / Дата: дд.мм.гггг"_s;

// The next number is the counter plus one, zero-padded to ten digits. For example, "7" becomes 8,
// which becomes "0000000008". The same date fills the number line and both date labels.
TEST_F(BuildDocument, CounterGivesTheNextNumberInTenDigits)
{
    const struct {
        QString counter, number;
    } cases[] = {{u"0000000041"_s, u"0000000042"_s}, {u"7"_s, u"0000000008"_s}, {u"0"_s, u"0000000001"_s},
                 {u"2147483646"_s, u"2147483647"_s}};
    const QString today = DateToStr(Date());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter.toStdString());
        setCounter(kInvoiceCounter, c.counter);
        build();
        EXPECT_EQ(Doc->NO->Caption(), c.number);
        EXPECT_EQ(Doc->Label15->Caption(), u"№ "_s + c.number + u" / Дата: "_s + today);
        EXPECT_EQ(Doc->Label57->Caption(), today);
        EXPECT_EQ(Doc->Label40->Caption(), today);
        EXPECT_TRUE(Doc->Visible());
        // The counter is only written back by printing, so building any number of times leaves it
        // unchanged.
        EXPECT_EQ(counter(kInvoiceCounter), c.counter) << "the build only reads the counter";
    }
}

// The proforma counter is used only for the exact upper-case text "ПРОФОРМА ФАКТУРА". Other
// casing, a trailing space or an empty type all fall back to the invoice counter. For example, 10
// + 1 gives "0000000011".
TEST_F(BuildDocument, DocumentTypeChoosesTheCounter)
{
    setCounter(kInvoiceCounter, u"10"_s);
    setCounter(kProformaCounter, u"500"_s);
    const struct {
        QString type, number;
    } cases[] = {{u"ПРОФОРМА ФАКТУРА"_s, u"0000000501"_s}, {u"ФАКТУРА"_s, u"0000000011"_s},
                 {u""_s, u"0000000011"_s}, {u"Проформа фактура"_s, u"0000000011"_s},
                 {u"ПРОФОРМА ФАКТУРА "_s, u"0000000011"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        Form1->ComboBox2->SetText(c.type);
        build();
        EXPECT_EQ(Doc->NO->Caption(), c.number);
        EXPECT_EQ(Doc->Label1->Caption(), c.type);
    }
}

// An empty, non-numeric, negative or exhausted counter stops the build at the number: the error
// box shows, the document stays hidden and keeps its supplier block, NO holds the raw counter.
TEST_F(BuildDocument, CounterWithoutANextNumberStopsTheBuild)
{
    // "-3" has no valid next number, "2147483647" would overflow int, and "99999999999" does not
    // fit in int at all.
    const QString cases[] = {u""_s, u"12a"_s, u"-3"_s, u"2147483647"_s, u"99999999999"_s};
    const QString storedSupplier = Doc->Label46->Caption();
    for (const QString& bad : cases) {
        SCOPED_TRACE(bad.toStdString());
        setCounter(kInvoiceCounter, bad);
        // The error box must contain the bad counter text itself; with an empty counter, that text
        // is the quotes "''".
        run.dialogs.expectError(bad).containing();
        press(Main->SpeedButton4);
        run.dialogs.verifyAllShown();
        // DocumentBuilt is true although the build stopped, and the firm stays unchosen (FirmRecNo
        // 0), since the stop happens before the firm is taken.
        EXPECT_TRUE(DocumentBuilt);
        EXPECT_FALSE(Doc->Visible());
        EXPECT_EQ(Doc->NO->Caption(), bad);
        EXPECT_EQ(Doc->Label15->Caption(), kNumberLineStored);
        EXPECT_EQ(Doc->Label46->Caption(), storedSupplier);
        EXPECT_EQ(Form4->FirmRecNo, 0);
    }
}

TEST_F(BuildDocument, EmptyCounterThenPrintAndStoreShowsThePartlyBuiltDocument)
{
    setCounter(kInvoiceCounter, u""_s);
    Form1->Label5->SetCaption(u"120.00"_s);
    run.dialogs.expectError(u"''"_s).containing();
    press(Main->SpeedButton4);
    ASSERT_FALSE(Doc->Visible());

    // Print-and-store shows whatever the document holds. The totals are already copied because
    // they come before the number step, but the stored number line is unchanged.
    Main->SpeedButton1->Click();
    EXPECT_TRUE(Doc->Visible());
    EXPECT_TRUE(PrintDlgZyk->Visible());
    EXPECT_EQ(Doc->Label3->Caption(), u"120.00"_s) << "the totals were copied before the number step";
    EXPECT_EQ(Doc->Label15->Caption(), kNumberLineStored);
}

// The counter advances only when the original is printed, even if its print dialog is cancelled
// here. Two builds therefore both give 42, and the build after the print gives 43.
TEST_F(BuildDocument, TwoBuildsBeforeAPrintGiveTheSameNumberAndTheNextBuildAfterItTheFollowingOne)
{
    setCounter(kInvoiceCounter, u"41"_s);
    build();
    build();
    EXPECT_EQ(Doc->NO->Caption(), u"0000000042"_s);

    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s);

    build();
    EXPECT_EQ(Doc->NO->Caption(), u"0000000043"_s);
}

// A second firm with counter 300 is appended, and the supplier of the first record is read so the
// build can be compared against it.
TEST_F(BuildDocument, TakesTheFirstOwnFirmAndBankWhenNoneWasChosen)
{
    TTable firms;
    firms.SetDatabaseName(run.dbDir());
    firms.SetTableName(u"Firm.db"_s);
    firms.Open();
    firms.Append();
    firms.FieldByName(u"ДОСТАВЧИК"_s)->SetEditText(u"Втора фирма ООД"_s);
    firms.FieldByName(kInvoiceCounter)->SetEditText(u"300"_s);
    firms.Post();
    firms.First();
    const QString firstSupplier = firms.FieldByName(u"ДОСТАВЧИК"_s)->EditText();
    firms.Close();
    setCounter(kInvoiceCounter, u"1"_s);
    // FirmRecNo 0 means no firm has been chosen yet; the build then takes record 1 for both the
    // firm and the bank.
    ASSERT_EQ(Form4->FirmRecNo, 0);

    build();
    EXPECT_EQ(Form4->FirmRecNo, 1);
    EXPECT_EQ(Form4->BankRecNo, 1);
    EXPECT_EQ(Doc->NO->Caption(), u"0000000002"_s);
    EXPECT_EQ(Doc->Label46->Caption(), firstSupplier);
    EXPECT_EQ(Doc->SVpath->Caption(), AppDir + u"\\DB\\"_s);
    EXPECT_FALSE(Form4->Visible());
    EXPECT_EQ(Form4->Caption(), u"Банкови детайли"_s);

    // The firm taken in the catalogue is the one the next build numbers from.
    Main->SpeedButton5->Click();
    // Choosing record 2 in the catalogue switches the firm, so the next build numbers from its
    // counter: 300 + 1 gives "0000000301".
    Form4->Table1->SetRecNo(2);
    Form4->SpeedButton2->Click();
    Form4->Close();
    build();
    EXPECT_EQ(Form4->FirmRecNo, 2);
    EXPECT_EQ(Doc->NO->Caption(), u"0000000301"_s);
    EXPECT_EQ(Doc->Label46->Caption(), u"Втора фирма ООД"_s);
}

// The middle heading is set only by the credit and debit notices and otherwise keeps its last
// value. It is empty before the first of those, and it stays "Дебит с/ка" after a later other or
// empty notice.
TEST_F(BuildDocument, NoticeBlockFollowsTheNotice)
{
    setCounter(kInvoiceCounter, u"1"_s);
    const struct {
        QString notice;
        bool shown;
        QString heading;
    } cases[] = {{u"Друго известие"_s, true, u""_s},  // first, while the middle heading is still empty
                 {u"Кредитно известие"_s, true, u"Кредит с/ка"_s},
                 {u"Дебитно известие"_s, true, u"Дебит с/ка"_s},
                 {u"Друго известие"_s, true, u"Дебит с/ка"_s},
                 {u""_s, false, u"Дебит с/ка"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        Form1->ComboBox1->SetText(c.notice);
        build();
        EXPECT_EQ(Doc->Panel2->Visible(), c.shown);
        EXPECT_EQ(Doc->StringGrid1->Visible(), c.shown);
        EXPECT_EQ(Doc->Label21->Caption(), c.notice);
        if (c.shown) {
            EXPECT_EQ(Doc->StringGrid1->Cells(0, 0), u"№"_s);
            EXPECT_EQ(Doc->StringGrid1->Cells(2, 0), u"Сума"_s);
        }
        EXPECT_EQ(Doc->StringGrid1->Cells(1, 0), c.heading);
    }
}

// With one line, the copied grid has no fixed row and a height of 22. After N1 adds two rows, the
// three rows get one fixed header row and a height of 3 * 19 + 3 = 60.
TEST_F(BuildDocument, LineTableIsCopiedWithItsHeaderRule)
{
    setCounter(kInvoiceCounter, u"1"_s);
    ASSERT_EQ(Form1->StringGrid1->RowCount(), 1);
    build();
    EXPECT_EQ(Doc->StringGrid2->RowCount(), 1);
    EXPECT_EQ(Doc->StringGrid2->FixedRows(), 0);
    EXPECT_EQ(Doc->StringGrid2->Height(), 22);
    EXPECT_EQ(Doc->StringGrid2->Cells(1, 0), Form1->StringGrid1->Cells(1, 0));

    Form1->N1->Click();
    Form1->N1->Click();
    Form1->StringGrid1->SetCells(1, 2, u"Ремонт"_s);
    build();
    EXPECT_EQ(Doc->StringGrid2->RowCount(), 3);
    EXPECT_EQ(Doc->StringGrid2->FixedRows(), 1);
    EXPECT_EQ(Doc->StringGrid2->Height(), 3 * 19 + 3);
    EXPECT_EQ(Doc->StringGrid2->Cells(1, 2), u"Ремонт"_s);
}

TEST_F(BuildDocument, TotalsTitleAndTreatmentLine)
{
    setCounter(kInvoiceCounter, u"1"_s);
    Form1->Label7->SetCaption(u"100.00"_s);
    Form1->Label3->SetCaption(u"20.00"_s);
    Form1->Label5->SetCaption(u"120.00"_s);
    Form1->ComboBox5->SetText(u"освобождаване"_s);
    for (const QString& title : {u"ФАКТУРА"_s, u"ПРОФОРМА ФАКТУРА"_s}) {
        SCOPED_TRACE(title.toStdString());
        Form1->ComboBox2->SetText(title);
        build();
        EXPECT_EQ(Doc->Label5->Caption(), u"100.00 лв"_s);
        EXPECT_EQ(Doc->Label7->Caption(), u"20.00 лв"_s);
        EXPECT_EQ(Doc->Label3->Caption(), u"120.00 лв"_s);
        // The title is centred on x = 429 for either title text, so its Left is 429 minus half its
        // width.
        EXPECT_EQ(Doc->Label1->Left(), 429 - Doc->Label1->Width() / 2);
        EXPECT_EQ(Doc->Label20->Caption(), u"/"_s + Form1->Label8->Caption() + u"освобождаване/"_s);
        EXPECT_EQ(Doc->Label20->Left(), Doc->Label19->Left());
        EXPECT_EQ(Doc->Bevel3->Width(), Doc->Bevel1->Width());
        // Seventy-six dots would be the blank amount line, so differing text means the total was
        // written out in words.
        EXPECT_NE(Doc->Label18->Caption(), QString(76, u'.')) << "the amount is written in words";
    }
}

}  // namespace

// On a long invoice the signature block reaches over the imprint line: in the page as printed the
// block shows there, with its dotted lines, and the imprint lies beneath it.
TEST_F(BuildDocument, TheSignatureBlockCoversTheImprintOnALongInvoice)
{
    setCounter(kInvoiceCounter, u"1"_s);
    // Twenty-five extra lines make the line table long enough to push the signature block down
    // over the imprint label.
    for (int row = 0; row < 25; ++row)
        Form1->N1->Click();
    build();
    const auto area = [](const TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); };
    const QRect block = area(Doc->Panel5);
    // The overlap must be non-empty, or the pixel comparison below would prove nothing.
    const QRect overlap = block & area(Doc->Label9);
    ASSERT_FALSE(overlap.isEmpty()) << "the signature block ends at " << block.bottom();

    const auto render = [](TWinControl* control) {
        TBitmap bitmap;
        bitmap.SetWidth(control->Width());
        bitmap.SetHeight(control->Height());
        control->PaintTo(bitmap.Canvas(), 0, 0);
        return bitmap.Image().convertToFormat(QImage::Format_RGB32);
    };
    const QImage page = render(Doc->Panel1);
    const QImage alone = render(Doc->Panel5);
    // Panel5's picture is in its own coordinates, so the overlap is shifted by the block's
    // top-left corner before its pixels are compared with the same area of the whole page.
    EXPECT_EQ(page.copy(overlap), alone.copy(overlap.translated(-block.topLeft())));
}
