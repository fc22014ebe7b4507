// One document from the VAT prompt to the archive and the next run, driven as the user does,
// on the catalogue tables, the archive folder and "mem.txt" of one drive C.
#include "BmpCheck.h"
#include "ProgramRun.h"
#include "ui/testing/UserInput.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const String kQuantityPrompt = u"Въведете количество за избраната стока:"_s;
const String kProforma = u"ПРОФОРМА ФАКТУРА"_s;
const String kArchive = u"C:\\Program Files\\Tallora 2007\\DB\\"_s;

// The catalogues as the program makes them, and as tables brought from other tools often are:
// keyed on an autoincrement field, with a primary index that every change keeps in step.
class RoadOfOneDocument : public ::testing::TestWithParam<catalogues::Keys> {
protected:
    void SetUp() override { run.putCatalogues(GetParam()); }

    // Start-up with the VAT prompt answered, and the main menu shown.
    void startRun()
    {
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        ASSERT_TRUE(run.start());
        Main->Show();
    }

    // The user clicks the record's row in the grid and presses "Добави".
    static void takeRecord(TSpeedButton* catalogue, int recNo)
    {
        catalogue->UserClick();
        ASSERT_TRUE(Form4->Visible());
        user::Activate(Form4);
        user::ClickCell(Form4->DBGrid1, 0, recNo - 1);
        ASSERT_EQ(Form4->Table1->RecNo(), recNo);
        Form4->SpeedButton2->UserClick();
    }
    void takeGoods(int recNo, const String& quantity)
    {
        run.dialogs.expectInputQuery(kQuantityPrompt).answer(quantity);
        takeRecord(Main->SpeedButton3, recNo);
        run.dialogs.verifyAllShown();
    }

    // A keyed table's primary index carries the table's change counter.
    void expectIndexInStep(const String& base) const
    {
        if (GetParam() == catalogues::Keys::None) return;
        SCOPED_TRACE(base.toStdString());
        const QByteArray table = run.readFile(u"DB/"_s + base + u".db"_s), index = run.readFile(u"DB/"_s + base + u".px"_s);
        ASSERT_GT(index.size(), 0x2C);
        EXPECT_EQ(index[0x2C], table[0x2D]);
    }

    QStringList archiveFiles() const { return QDir(run.archiveDir()).entryList({u"*.bmp"_s}, QDir::Files, QDir::Name); }

    // The stored page, read back by its header bytes and by Qt's reader.
    void expectStoredPage(const QString& name, int bits) const
    {
        SCOPED_TRACE(name.toStdString());
        const BmpFacts bmp = ReadBmp(run.archiveDir() + u"/"_s + name);
        EXPECT_TRUE(bmp.signature);
        EXPECT_EQ(qint64(bmp.fileSize), bmp.actualSize);
        EXPECT_EQ(bmp.bitsPerPixel, bits);
        EXPECT_EQ(bmp.compression, 0u);
        EXPECT_EQ(bmp.width, Doc->Panel1->Width());
        EXPECT_EQ(bmp.height, Doc->Panel1->Height()) << "rows stored bottom-up";
        const int rowBytes = (bmp.width * bits / 8 + 3) / 4 * 4;
        EXPECT_EQ(bmp.actualSize - bmp.pixelOffset, qint64(rowBytes) * bmp.height);
        ASSERT_FALSE(bmp.image.isNull());
        EXPECT_EQ(bmp.image.size(), QSize(bmp.width, bmp.height));
        EXPECT_EQ(bmp.image.pixelColor(2, 2), QColor(Qt::white)) << "the page is white";
        EXPECT_GT(DistinctColours(bmp.image), 1) << "the page's text is drawn";
    }

    ProgramRun run;
};

TEST_P(RoadOfOneDocument, FromTheCataloguesToThePrintedPageAndTheNextNumber)
{
    // ---- First run ----
    startRun();

    takeRecord(Main->SpeedButton7, 3);  // client "Стралекс АД"
    EXPECT_EQ(Doc->Label33->Caption(), u"Стралекс АД"_s);
    Form4->UserClose();
    takeRecord(Main->SpeedButton5, 1);  // own firm
    EXPECT_EQ(Form4->FirmRecNo, 1);
    Form4->UserClose();
    takeRecord(Main->SpeedButton6, 2);  // bank account "Демострой Банк АД"
    EXPECT_EQ(Form4->BankRecNo, 2);
    Form4->UserClose();

    takeGoods(1, u"3"_s);  // paper, 7.90, 40 in stock
    takeGoods(2, u"2"_s);  // toner, 89, 6 in stock
    takeGoods(7, u"1"_s);  // support, 150, 12 in stock; two lines of description
    Form4->UserClose();
    // The stock is reduced in the table at once.
    EXPECT_EQ(run.storedText(u"stock.db"_s, 1, u"К-во"_s), u"37"_s);
    EXPECT_EQ(run.storedText(u"stock.db"_s, 2, u"К-во"_s), u"4"_s);
    EXPECT_EQ(run.storedText(u"stock.db"_s, 7, u"К-во"_s), u"11"_s);
    expectIndexInStep(u"stock"_s);

    // The line editor: document type and notice.
    Main->SpeedButton2->UserClick();
    ASSERT_TRUE(Form1->Visible());
    Form1->ComboBox2->UserPicks(kProforma);
    Form1->ComboBox1->UserPicks(u"Кредитно известие"_s);
    ASSERT_EQ(Form1->StringGrid1->RowCount(), 5);  // header, three lines, one continuation row

    // "Към фактурата"
    Main->SpeedButton4->UserClick();
    ASSERT_TRUE(Doc->Visible());
    const String today = DateToStr(Date());
    EXPECT_EQ(Doc->NO->Caption(), u"0000000001"_s);
    EXPECT_EQ(Doc->Label15->Caption(), u"№ 0000000001 / Дата: "_s + today);
    EXPECT_EQ(Doc->Label1->Caption(), kProforma);
    EXPECT_EQ(Doc->Label21->Caption(), u"Кредитно известие"_s);
    EXPECT_TRUE(Doc->Panel2->Visible());
    EXPECT_EQ(Doc->Label33->Caption(), u"Стралекс АД"_s);
    EXPECT_EQ(Doc->Label46->Caption(), u"Тарелин ЕООД"_s);
    EXPECT_EQ(Doc->Label38->Caption(), u"Демострой Банк АД"_s);
    EXPECT_EQ(Doc->StringGrid2->RowCount(), 5);
    EXPECT_EQ(Doc->StringGrid2->Cells(1, 3), u"Абонаментна поддръжка на компютри"_s);
    EXPECT_EQ(Doc->StringGrid2->Cells(1, 4), u"за един месец"_s);
    EXPECT_EQ(Doc->Label5->Caption(), u"351.70 лв"_s);  // tax base
    EXPECT_EQ(Doc->Label7->Caption(), u"70.34 лв"_s);   // VAT
    EXPECT_EQ(Doc->Label3->Caption(), u"422.04 лв"_s);  // to pay
    EXPECT_EQ(Doc->Label18->Caption(), u"четиристотин двадесет и два лева и 04 ст."_s);

    // Two corrections by clicking: the place of issue, and the invoice the notice refers to.
    run.dialogs.expectInputQuery(String()).withCaption(String()).answer(u"Габрово"_s);
    Doc->Label16->UserClick();
    run.dialogs.expectInputQuery(String()).withCaption(u"от дата: "_s).answer(u"01.12.2026"_s);
    run.dialogs.expectInputQuery(String()).withCaption(u", към фактура №: "_s).answer(u"0000000017"_s);
    Doc->Label22->UserClick();
    run.dialogs.verifyAllShown();
    EXPECT_EQ(Doc->Label16->Caption(), u"Габрово"_s);
    EXPECT_TRUE(Doc->Label22->Caption().endsWith(u", към фактура №: 0000000017"_s));
    EXPECT_EQ(Doc->NO->Caption(), u"0000000001"_s);

    // The original, at 24 bits, confirmed in the system print dialog.
    Doc->SpeedButton1->UserClick();
    ASSERT_TRUE(PrintDlgZyk->Visible());
    PrintDlgZyk->ComboBox1->UserPicks(u"24 бита цвят"_s);
    run.dialogs.expectPrintDialog().confirm();
    PrintDlgZyk->SpeedButton1->UserClick();
    run.dialogs.verifyAllShown();
    EXPECT_EQ(Doc->Label8->Caption(), u"Оригинал"_s);
    EXPECT_EQ(Doc->Label16->Color(), clWhite);
    EXPECT_EQ(archiveFiles(), QStringList{u"ProformFirm1_0000000001_.bmp"_s});
    expectStoredPage(u"ProformFirm1_0000000001_.bmp"_s, 24);
    QFile pdf(run.pdfFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 1000);
    // The counter of the document type, in the own firm's record on disk.
    EXPECT_EQ(run.storedText(u"Firm.db"_s, 1, u"Проформа №"_s), u"0000000001"_s);
    EXPECT_EQ(run.storedText(u"Firm.db"_s, 1, u"Фактура №"_s), u"0000000000"_s);
    expectIndexInStep(u"Firm"_s);

    // A copy; the system print dialog cancelled, the page stored and handed to the shell all the same.
    run.dialogs.expectPrintDialog().cancel();
    PrintDlgZyk->SpeedButton2->UserClick();
    run.dialogs.verifyAllShown();
    EXPECT_EQ(Doc->Label8->Caption(), u"Копие"_s);
    EXPECT_EQ(archiveFiles(),
              (QStringList{u"ProformFirm1_0000000001_.bmp"_s, u"ProformFirm1_0000000001_copy.bmp"_s}));
    expectStoredPage(u"ProformFirm1_0000000001_copy.bmp"_s, 24);
    const BmpFacts original = ReadBmp(run.archiveDir() + u"/ProformFirm1_0000000001_.bmp"_s);
    const BmpFacts copy = ReadBmp(run.archiveDir() + u"/ProformFirm1_0000000001_copy.bmp"_s);
    EXPECT_NE(original.image, copy.image) << "the copy mark differs";
    EXPECT_EQ(run.storedText(u"Firm.db"_s, 1, u"Проформа №"_s), u"0000000001"_s);

    ASSERT_EQ(run.shell.calls.size(), 2u);
    for (const auto& call : run.shell.calls)
        EXPECT_EQ(call.verb, u"print"_s);
    EXPECT_EQ(run.shell.calls[0].file, kArchive + u"ProformFirm1_0000000001_.bmp"_s);
    EXPECT_EQ(run.shell.calls[1].file, kArchive + u"ProformFirm1_0000000001_copy.bmp"_s);

    // "Нова фактура": the program starts again, this run ends without saving "mem.txt".
    Main->SpeedButton10->UserClick();
    ASSERT_EQ(run.shell.calls.size(), 3u);
    EXPECT_EQ(run.shell.calls[2].verb, u"open"_s);
    EXPECT_EQ(run.shell.calls[2].file, u"Tallora2007.exe"_s);
    EXPECT_EQ(run.shell.quitCodes, std::vector<int>{1});
    EXPECT_FALSE(run.exists(u"mem.txt"_s));
    run.endRun();

    // ---- Second run, in the same working directory ----
    startRun();
    EXPECT_EQ(Form1->ComboBox2->Text(), u"ФАКТУРА"_s) << "the first run's choices were not saved";
    EXPECT_FALSE(DocumentBuilt);
    EXPECT_EQ(Form4->FirmRecNo, 0);
    EXPECT_EQ(run.storedText(u"stock.db"_s, 1, u"К-во"_s), u"37"_s);

    takeGoods(9, u"1"_s);  // a mouse
    Form4->UserClose();
    Main->SpeedButton2->UserClick();
    Form1->ComboBox2->UserPicks(kProforma);
    Main->SpeedButton4->UserClick();
    EXPECT_EQ(Doc->NO->Caption(), u"0000000002"_s);
    EXPECT_EQ(Doc->Label15->Caption(), u"№ 0000000002 / Дата: "_s + today);
    EXPECT_EQ(Doc->Label16->Caption(), u"Велико Търново"_s);

    Doc->SpeedButton1->UserClick();
    run.dialogs.expectPrintDialog().confirm();
    PrintDlgZyk->SpeedButton1->UserClick();
    run.dialogs.verifyAllShown();
    expectStoredPage(u"ProformFirm1_0000000002_.bmp"_s, 8);
    EXPECT_EQ(archiveFiles().size(), 3);
    EXPECT_EQ(run.storedText(u"Firm.db"_s, 1, u"Проформа №"_s), u"0000000002"_s);
    EXPECT_EQ(run.storedText(u"stock.db"_s, 9, u"К-во"_s), u"9"_s);
    expectIndexInStep(u"Firm"_s);
    expectIndexInStep(u"stock"_s);

    // Closing the main menu ends this run and saves the choices.
    Main->UserClose();
    EXPECT_EQ(run.memTxtLines().value(1), kProforma);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, RoadOfOneDocument,
                         ::testing::Values(catalogues::Keys::None, catalogues::Keys::AutoIncrement),
                         [](const auto& info) {
                             return info.param == catalogues::Keys::None ? "Unkeyed" : "KeyedOnAnAutoincrementField";
                         });

}  // namespace
