// The print dialog: the stored page, the printed page and the number written back.
#include "BmpCheck.h"
#include "FileSizeLimit.h"
#include "PrintFixture.h"
#include "ui/Bmp.h"
#include "ui/testing/UserInput.h"

#include "ui/testing/PdfPages.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kArchivePath = u"C:\\Program Files\\Tallora 2007\\DB\\"_s;

class Print : public PrintFixture {
protected:
    explicit Print(ProgramRun::Place place = ProgramRun::InstallFolder) : PrintFixture(place) {}

    void SetUp() override
    {
        PrintFixture::SetUp();
        setCounter(kInvoiceCounter, u"0000000041"_s);
        setCounter(kProformaCounter, u"0000000007"_s);
        build();
    }

    std::vector<TLabel*> editableLabels() const
    {
        return {Doc->Label15, Doc->Label33, Doc->Label29, Doc->Label30, Doc->Label34, Doc->Label65, Doc->Label22,
                Doc->Label16, Doc->Label18, Doc->Label19, Doc->Label37, Doc->Label38, Doc->Label39, Doc->Label53,
                Doc->Label35, Doc->Label52, Doc->Label55, Doc->Label57, Doc->Label40};
    }
};

TEST_F(Print, FirstOriginalIsStoredPrintedHandedToTheShellAndCounted)
{
    for (TLabel* label : editableLabels())
        ASSERT_EQ(label->Color(), clSilver) << label->Name().toStdString();

    const auto& systemDialog = run.dialogs.expectPrintDialog().confirm();
    printOriginal();
    EXPECT_EQ(systemDialog.fromPage(), 1);
    EXPECT_EQ(systemDialog.toPage(), 1);
    EXPECT_EQ(systemDialog.minPage(), 1);
    EXPECT_EQ(systemDialog.maxPage(), 1);

    for (TLabel* label : editableLabels())
        EXPECT_EQ(label->Color(), clWhite) << label->Name().toStdString();
    EXPECT_EQ(Doc->Label8->Caption(), u"Оригинал"_s);
    EXPECT_EQ(archiveFiles(), QStringList{u"InvFirm1_0000000042_.bmp"_s});

    const BmpFacts bmp = ReadBmp(archived(u"InvFirm1_0000000042_.bmp"_s));
    EXPECT_TRUE(bmp.signature);
    EXPECT_EQ(bmp.width, 859);
    EXPECT_EQ(bmp.height, 1168);
    EXPECT_EQ(bmp.bitsPerPixel, 8);

    // One portrait page; the stored page on it, pixel for pixel, from a hundredth of the page's
    // width in to its right edge and over its whole height.
    const std::vector<PdfPage> pages = ReadPdfPages(run.pdfFile());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size, QSizeF(595, 842));
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    const PdfPicture& printed = pages[0].pictures[0];
    EXPECT_EQ(printed.filter, "FlateDecode");
    EXPECT_TRUE(printed.image == bmp.image.convertToFormat(QImage::Format_RGB32));
    const QRectF placed = printed.placedAt(600);
    EXPECT_NEAR(placed.left(), 4961 / 100, 0.5);
    EXPECT_NEAR(placed.top(), 0, 0.5);
    EXPECT_NEAR(placed.right(), 4961, 0.5);
    EXPECT_NEAR(placed.bottom(), 7016, 0.5);

    ASSERT_EQ(run.shell.calls.size(), 1u);
    EXPECT_EQ(run.shell.calls[0].verb, u"print"_s);
    EXPECT_EQ(run.shell.calls[0].file, kArchivePath + u"InvFirm1_0000000042_.bmp"_s);

    EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s);
    EXPECT_EQ(counter(kProformaCounter), u"0000000007"_s);
    EXPECT_TRUE(NumberStored);
    EXPECT_FALSE(Form4->Visible());
    EXPECT_EQ(Form4->Caption(), u"Фирмен профил"_s);
    EXPECT_TRUE(PrintDlgZyk->Visible());
}

// The depth is chosen by the picker's exact text; every depth holds the colours of the 8-bit
// reduction. Each file is read back by Qt's reader and by its header bytes.
TEST_F(Print, ColourDepthFollowsThePickerTextExactly)
{
    const struct {
        QString text;
        int bits;
    } cases[] = {{u"8 бита цвят"_s, 8}, {u"24 бита цвят"_s, 24}, {u"32 бита цвят"_s, 32},
                 {u"24 бита цвят "_s, 8}, {u"32 Бита цвят"_s, 8}, {u""_s, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        PrintDlgZyk->ComboBox1->SetText(c.text);
        run.dialogs.expectPrintDialog().cancel();
        printCopy();
        run.dialogs.verifyAllShown();

        const BmpFacts bmp = ReadBmp(archived(u"InvFirm1_0000000042_copy.bmp"_s));
        EXPECT_TRUE(bmp.signature);
        EXPECT_EQ(qint64(bmp.fileSize), bmp.actualSize);
        EXPECT_EQ(bmp.infoSize, 40u);
        EXPECT_EQ(bmp.width, 859);
        EXPECT_EQ(bmp.height, 1168) << "rows stored bottom-up";
        EXPECT_EQ(bmp.bitsPerPixel, c.bits);
        EXPECT_EQ(bmp.compression, 0u);
        const int rowBytes = (859 * c.bits / 8 + 3) / 4 * 4;
        EXPECT_EQ(bmp.actualSize - bmp.pixelOffset, qint64(rowBytes) * 1168);

        ASSERT_FALSE(bmp.image.isNull());
        EXPECT_EQ(bmp.image.size(), QSize(859, 1168));
        EXPECT_EQ(bmp.image.pixelColor(2, 2), QColor(Qt::white)) << "the page is white";
        const int colours = DistinctColours(bmp.image);
        EXPECT_GT(colours, 1) << "the page's text is drawn";
        EXPECT_LE(colours, 256);
        EXPECT_EQ(Doc->Label8->Caption(), u"Копие"_s);
    }
}

// Each archive file holds exactly what Qt's own reduction to 256 colours makes of the page, byte
// for byte: the page painted again, reduced by Qt and written at the file's depth.
TEST_F(Print, ArchiveFilesHoldQtsReductionOfThePageToTheByte)
{
    for (const auto& [text, format] : {std::pair{u"8 бита цвят"_s, QImage::Format_Indexed8},
                                        std::pair{u"24 бита цвят"_s, QImage::Format_RGB888},
                                        std::pair{u"32 бита цвят"_s, QImage::Format_RGB32}}) {
        SCOPED_TRACE(text.toStdString());
        PrintDlgZyk->ComboBox1->SetText(text);
        run.dialogs.expectPrintDialog().cancel();
        printCopy();
        QFile file(archived(u"InvFirm1_0000000042_copy.bmp"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));

        TBitmap again;
        again.SetSize(Doc->Panel1->Width(), Doc->Panel1->Height());
        Doc->Panel1->PaintTo(again.Canvas(), 0, 0);
        const QImage reduced = again.Image().convertToFormat(QImage::Format_Indexed8, kColourReduction);
        const int bits = format == QImage::Format_Indexed8 ? 8 : (format == QImage::Format_RGB888 ? 24 : 32);
        EXPECT_TRUE(file.readAll() == EncodeBmp(reduced.convertToFormat(format), bits));
    }
}

// The user finds an own firm and a bank account by searching, takes each with "Добави", builds
// and prints: the document, the counter and the archive name belong to the records taken, not
// to the rows the filtered view showed them in.
TEST_F(PrintFixture, FirmAndBankFoundBySearchAreTheOnesBuiltAndPrinted)
{
    {
        TTable firms, banks;
        for (auto [table, file] : {std::pair{&firms, u"Firm.db"_s}, std::pair{&banks, u"Details.db"_s}}) {
            table->SetDatabaseName(run.dbDir());
            table->SetTableName(file);
            table->Open();
        }
        for (const QString& name : {u"Втора фирма ООД"_s, u"Трета фирма ООД"_s}) {
            firms.Append();
            firms.FieldByName(u"ДОСТАВЧИК"_s)->SetEditText(name);
            firms.FieldByName(kInvoiceCounter)->SetEditText(name.startsWith(u"Трета"_s) ? u"500"_s : u"300"_s);
            firms.Post();
        }
        banks.Append();
        banks.FieldByName(u"Bank"_s)->SetEditText(u"Трета Банка АД"_s);
        banks.FieldByName(u"IBAN"_s)->SetEditText(u"BG00TRBA00000000000333"_s);
        banks.Post();
    }
    setCounter(kInvoiceCounter, u"0000000041"_s);

    for (TSpeedButton* catalogue : {Main->SpeedButton5, Main->SpeedButton6}) {
        catalogue->UserClick();
        user::Activate(Form4);
        user::Click(Form4->Edit1);
        user::Press(Qt::Key_A, Qt::ControlModifier);  // over what the box still holds
        user::Type(u"Трета"_s);
        ASSERT_EQ(Form4->DBGrid1->RowCount(), 1);
        Form4->SpeedButton2->UserClick();
        Form4->UserClose();
    }
    EXPECT_EQ(Form4->FirmRecNo, 3);
    EXPECT_EQ(Form4->BankRecNo, 3);

    build();
    EXPECT_EQ(Doc->Label46->Caption(), u"Трета фирма ООД"_s);
    EXPECT_EQ(Doc->Label38->Caption(), u"Трета Банка АД"_s);
    EXPECT_EQ(Doc->Label39->Caption(), u"BG00TRBA00000000000333"_s);
    EXPECT_EQ(Doc->NO->Caption(), u"0000000501"_s);

    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    EXPECT_EQ(archiveFiles(), QStringList{u"InvFirm3_0000000501_.bmp"_s});
    TTable firms;
    firms.SetDatabaseName(run.dbDir());
    firms.SetTableName(u"Firm.db"_s);
    firms.Open();
    QStringList counters;
    for (; !firms.Eof(); firms.Next())
        counters << firms.FieldByName(kInvoiceCounter)->EditText();
    EXPECT_EQ(counters, (QStringList{u"0000000041"_s, u"300"_s, u"0000000501"_s}));
}

TEST_F(Print, ArchiveNamesFollowKindFirmNumberAndMark)
{
    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    run.dialogs.expectPrintDialog().cancel();
    printCopy();
    EXPECT_EQ(archiveFiles(), (QStringList{u"InvFirm1_0000000042_.bmp"_s, u"InvFirm1_0000000042_copy.bmp"_s}));
}

TEST_F(Print, ProformaWithACreditNoticeIsNamedAndCountedAsProforma)
{
    Form1->ComboBox2->SetText(u"ПРОФОРМА ФАКТУРА"_s);
    Form1->ComboBox1->SetText(u"Кредитно известие"_s);
    build();
    run.dialogs.expectPrintDialog().confirm();
    printOriginal();
    EXPECT_EQ(archiveFiles(), QStringList{u"ProformFirm1_0000000008_.bmp"_s});
    EXPECT_EQ(counter(kProformaCounter), u"0000000008"_s);
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000041"_s);
}

TEST_F(Print, CancelledSystemDialogStillStoresHandsOverAndCounts)
{
    run.dialogs.expectPrintDialog().cancel();
    printCopy();
    EXPECT_TRUE(QFileInfo::exists(archived(u"InvFirm1_0000000042_copy.bmp"_s)));
    EXPECT_FALSE(QFileInfo::exists(run.pdfFile())) << "nothing was printed by the program";
    EXPECT_EQ(run.shell.calls.size(), 1u);
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s);
    EXPECT_TRUE(NumberStored);
}

// The counter written by a table of its own, as another copy of the program on the same folder
// writes it.
void CounterWrittenElsewhere(const QString& dbDir, const QString& field, const QString& text)
{
    TTable firms;
    firms.SetDatabaseName(dbDir);
    firms.SetTableName(u"Firm.db"_s);
    firms.Open();
    firms.Edit();
    firms.FieldByName(field)->SetEditText(text);
    firms.Post();
}

// Another copy issued numbers after this run built its document: the print stores, prints and
// writes nothing and says so, also when pressed again (the user's change of another field of the
// firm, which shows the other copy's counter, changes nothing of that); built afresh, the document
// takes the number after the other copy's and prints.
TEST_F(Print, NumberIssuedByAnotherCopyMeanwhileIsRefused)
{
    CounterWrittenElsewhere(run.dbDir(), kInvoiceCounter, u"0000000042"_s);
    Main->SpeedButton5->Click();
    Form4->Table1->Edit();
    Form4->Table1->FieldByName(u"ДОСТАВЧИК"_s)->SetEditText(u"Моята фирма ЕООД"_s);
    Form4->Table1->Post();
    Form4->Close();
    const QString refusal = u"Номерът вече е издаден от друго копие на програмата: броячът \"Фактура №\" на "
                            u"собствената фирма вече е 0000000042."_s;
    for (TSpeedButton* button : {PrintDlgZyk->SpeedButton1, PrintDlgZyk->SpeedButton2}) {
        run.dialogs.expectError(refusal).containing();
        press(button);
        run.dialogs.verifyAllShown();
        EXPECT_TRUE(archiveFiles().isEmpty());
        EXPECT_TRUE(run.shell.calls.empty());
        EXPECT_FALSE(QFileInfo::exists(run.pdfFile()));
        EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s);
        EXPECT_EQ(counter(kProformaCounter), u"0000000007"_s);
        EXPECT_FALSE(NumberStored);
    }

    build();
    EXPECT_EQ(Doc->NO->Caption(), u"0000000043"_s);
    run.dialogs.expectPrintDialog().confirm();
    printOriginal();
    EXPECT_EQ(archiveFiles(), QStringList{u"InvFirm1_0000000043_.bmp"_s});
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000043"_s);
}

// What this run changes itself is no other copy's doing: a counter the user types into the
// catalogue after the build, a number typed on the page, the other document type's counter
// changed elsewhere.
TEST_F(Print, ThisRunsOwnChangesLeaveThePrintAsItWas)
{
    setCounter(kInvoiceCounter, u"0000000090"_s);
    CounterWrittenElsewhere(run.dbDir(), kProformaCounter, u"0000000070"_s);
    typeNumber(u"95"_s);
    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    EXPECT_EQ(archiveFiles(), QStringList{u"InvFirm1_0000000095_.bmp"_s});
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000095"_s);
    EXPECT_TRUE(NumberStored);

    // A reprint writes nothing, whatever the counter holds by now.
    CounterWrittenElsewhere(run.dbDir(), kInvoiceCounter, u"0000000120"_s);
    run.dialogs.expectPrintDialog().cancel();
    printCopy();
    EXPECT_TRUE(QFileInfo::exists(archived(u"InvFirm1_0000000095_copy.bmp"_s)));
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000120"_s);
}

// A page the printer refuses gives its number back; another copy that takes the number then
// goes through, and this run's next print is refused rather than print the number twice.
TEST_F(Print, TheNumberOfAFailedPrintIsGivenBack)
{
    const QString stored = archived(u"InvFirm1_0000000042_.bmp"_s);
    run.dialogs.expectPrintDialog().confirm().whileOpen([this] {
        EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s) << "claimed while the dialog is open";
        Printer()->QtPrinter().setOutputFileName(run.path(u"no-such-folder/page.pdf"_s));
    });
    run.dialogs.expectError(u""_s).containing();
    press(PrintDlgZyk->SpeedButton1);
    run.dialogs.verifyAllShown();
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000041"_s);
    EXPECT_FALSE(NumberStored);

    CounterWrittenElsewhere(run.dbDir(), kInvoiceCounter, u"0000000042"_s);
    run.dialogs.expectError(u"Номерът вече е издаден от друго копие на програмата"_s).containing();
    press(PrintDlgZyk->SpeedButton1);
    run.dialogs.verifyAllShown();
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s);
}

// After a completed print the number on the document reaches the file names only.
TEST_F(Print, LaterPrintsOfTheRunLeaveTheCounterAlone)
{
    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    typeNumber(u"77"_s);
    EXPECT_EQ(Doc->NO->Caption(), u"0000000077"_s);

    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    EXPECT_TRUE(QFileInfo::exists(archived(u"InvFirm1_0000000077_.bmp"_s)));
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s);
    EXPECT_FALSE(Form4->Visible());
}

// The write-back puts the number on the document and into the counter in its ten-digit form,
// whatever its length on the document.
TEST_F(Print, TheNumberIsWrittenBackInTenDigits)
{
    const struct {
        QString typed;
        QString written;
    } cases[] = {{u"000000000042"_s, u"0000000042"_s},
                 {u"00000000000000000007"_s, u"0000000007"_s},
                 {u"2147483647"_s, u"2147483647"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        NumberStored = false;
        typeNumber(c.typed);
        ASSERT_EQ(Doc->NO->Caption(), c.typed);
        run.dialogs.expectPrintDialog().cancel();
        printOriginal();
        run.dialogs.verifyAllShown();
        EXPECT_TRUE(QFileInfo::exists(archived(u"InvFirm1_"_s + c.typed + u"_.bmp"_s)));
        EXPECT_EQ(Doc->NO->Caption(), c.written);
        EXPECT_EQ(counter(kInvoiceCounter), c.written);
    }
}

// A page turned to landscape in the system print dialog prints portrait again the next time. The
// rectangle measured before the orientation was set back (a landscape sheet's) goes onto the
// portrait sheet whole, as large as fits, in its middle.
TEST_F(Print, EveryPrintIsPortrait)
{
    run.dialogs.expectPrintDialog().cancel().whileOpen(
        [] { Printer()->QtPrinter().setPageOrientation(QPageLayout::Landscape); });
    printOriginal();
    run.dialogs.expectPrintDialog().confirm();
    printOriginal();
    const std::vector<PdfPage> pages = ReadPdfPages(run.pdfFile());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size, QSizeF(595, 842));
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    const QRectF placed = pages[0].pictures[0].placedAt(600);
    const double scale = 4961.0 / 7016;
    const double top = (7016 - 4961 * scale) / 2;
    EXPECT_NEAR(placed.left(), 7016 / 100 * scale, 1);
    EXPECT_NEAR(placed.right(), 4961, 1);
    EXPECT_NEAR(placed.top(), top, 1);
    EXPECT_NEAR(placed.bottom(), top + 4961 * scale, 1);
}

// The queue's paper is what the dialog finally chose: on Letter the page comes out on one sheet,
// whole (the maker's line at its foot included), in the proportions it has on A4, in the middle.
TEST_F(Print, LetterPaperTakesTheWholePage)
{
    run.dialogs.expectPrintDialog().confirm().whileOpen(
        [] { Printer()->QtPrinter().setPageSize(QPageSize(QPageSize::Letter)); });
    printOriginal();
    const std::vector<PdfPage> pages = ReadPdfPages(run.pdfFile());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size, QSizeF(612, 792));
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    const PdfPicture& printed = pages[0].pictures[0];
    const BmpFacts bmp = ReadBmp(archived(u"InvFirm1_0000000042_.bmp"_s));
    EXPECT_TRUE(printed.image == bmp.image.convertToFormat(QImage::Format_RGB32)) << "the whole page is drawn";
    const QRectF placed = printed.placedAt(600);
    const double scale = std::min(5100.0 / 4961, 6600.0 / 7016);
    EXPECT_NEAR(placed.top(), 0, 1);
    EXPECT_NEAR(placed.bottom(), 6600, 1) << "the foot of the page is on the sheet";
    EXPECT_NEAR(placed.height() / placed.width(), 7016.0 / (4961 - 4961 / 100), 0.002);
    EXPECT_NEAR(placed.left() - 4961 / 100 * scale, 5100 - placed.right(), 1) << "in the middle";
}

// The job carries the document's kind and number and the copy mark; "Печат във файл" proposes
// the archive file's name.
TEST_F(Print, JobAndPdfFileAreNamedAfterTheDocument)
{
    const struct {
        QString documentType;
        bool copy;
        QString job;
        QString file;
    } cases[] = {{u"ФАКТУРА"_s, false, u"ФАКТУРА 0000000042"_s, u"InvFirm1_0000000042_"_s},
                 {u"ФАКТУРА"_s, true, u"ФАКТУРА 0000000042 Копие"_s, u"InvFirm1_0000000042_copy"_s},
                 {u"ПРОФОРМА ФАКТУРА"_s, false, u"ПРОФОРМА ФАКТУРА 0000000008"_s, u"ProformFirm1_0000000008_"_s},
                 {u"ПРОФОРМА ФАКТУРА"_s, true, u"ПРОФОРМА ФАКТУРА 0000000008 Копие"_s, u"ProformFirm1_0000000008_copy"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job.toStdString());
        if (Form1->ComboBox2->Text() != c.documentType) {
            Form1->ComboBox2->SetText(c.documentType);
            NumberStored = false;
            build();
        }
        const auto& dialog = run.dialogs.expectPrintDialog().cancel();
        c.copy ? printCopy() : printOriginal();
        run.dialogs.verifyAllShown();
        EXPECT_EQ(dialog.jobName(), c.job);
        EXPECT_EQ(dialog.proposedFile(), c.file);
    }
}

// A write-back that fails leaves it to the next print of the run.
TEST_F(Print, FailedWriteBackIsRetriedByTheNextPrint)
{
    typeNumber(u"1a"_s);
    run.dialogs.expectPrintDialog().cancel();
    run.dialogs.expectError(u"'000000001a' is not a valid integer value"_s).containing();
    press(PrintDlgZyk->SpeedButton1);
    run.dialogs.verifyAllShown();
    EXPECT_TRUE(QFileInfo::exists(archived(u"InvFirm1_000000001a_.bmp"_s)));
    EXPECT_FALSE(NumberStored);
    EXPECT_TRUE(Form4->Visible()) << "the catalogue editor stays on the own firm";
    EXPECT_EQ(Doc->NO->Caption(), u"000000001a"_s);
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000041"_s);

    typeNumber(u"50"_s);
    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000050"_s);
    EXPECT_TRUE(NumberStored);
}

// On a full disk the page is not archived, printed or counted, and no partial file is left under
// the document's name; a copy stored earlier stays whole.
TEST_F(Print, FullDiskLeavesNoPartialArchiveFile)
{
    const QString stored = archived(u"InvFirm1_0000000042_.bmp"_s);
    const auto printOnFullDisk = [this] {
        FileSizeLimit full(200000);
        run.dialogs.expectError(u"InvFirm1_0000000042_.bmp"_s).containing();
        press(PrintDlgZyk->SpeedButton1);
        run.dialogs.verifyAllShown();
    };
    const auto archiveEntries = [this] { return QDir(run.archiveDir()).entryList(QDir::Files | QDir::Hidden); };
    const QStringList before = archiveEntries();

    printOnFullDisk();
    EXPECT_EQ(archiveEntries(), before);
    EXPECT_FALSE(QFileInfo::exists(run.pdfFile()));
    EXPECT_TRUE(run.shell.calls.empty());
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000041"_s);

    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    file.close();
    const QStringList afterFirst = archiveEntries();

    printOnFullDisk();
    EXPECT_EQ(archiveEntries(), afterFirst);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), page);
}

// A number that would lead out of the archive folder or cannot be a file name fails at the save
// step like an unwritable archive file: nothing written, printed, handed over or counted.
TEST_F(Print, NumberThatCannotBeAFileNameFailsAtTheSave)
{
    const QString cases[] = {u"..\\..\\x"_s, u"../x"_s, u"1:2"_s, u"a*b"_s, u"a?b"_s, u"a\"b"_s,
                             u"a<b>"_s, u"a|b"_s, u"a\tb"_s};
    const QStringList outside = QDir(run.driveC()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& bad : cases) {
        SCOPED_TRACE(bad.toStdString());
        Doc->NO->SetCaption(bad);
        run.dialogs.expectError(u"номерът на документа"_s).containing();
        press(PrintDlgZyk->SpeedButton1);
        run.dialogs.verifyAllShown();
        EXPECT_TRUE(archiveFiles().isEmpty());
        EXPECT_EQ(QDir(run.driveC()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside);
        EXPECT_TRUE(run.shell.calls.empty());
        EXPECT_FALSE(NumberStored);
        EXPECT_EQ(counter(kInvoiceCounter), u"0000000041"_s);
    }
}

// Started outside the install folder: the tables are those of the working directory, the
// archive folder stays the install folder's.
class PrintWithoutArchive : public Print {
protected:
    PrintWithoutArchive() : Print(ProgramRun::OtherFolder) {}
};

TEST_F(PrintWithoutArchive, MissingArchiveFolderStopsThePrintUntilItExists)
{
    ASSERT_TRUE(QDir(run.archiveDir()).removeRecursively());
    run.dialogs.expectError(u"InvFirm1_0000000042_.bmp"_s).containing();
    press(PrintDlgZyk->SpeedButton1);
    run.dialogs.verifyAllShown();
    EXPECT_EQ(Doc->Label15->Color(), clWhite);
    EXPECT_EQ(Doc->Label8->Caption(), u"Оригинал"_s);
    EXPECT_FALSE(QFileInfo::exists(run.pdfFile()));
    EXPECT_TRUE(run.shell.calls.empty());
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000041"_s);
    EXPECT_FALSE(NumberStored);

    ASSERT_TRUE(QDir().mkpath(run.archiveDir()));
    run.dialogs.expectPrintDialog().confirm();
    printOriginal();
    EXPECT_TRUE(QFileInfo::exists(archived(u"InvFirm1_0000000042_.bmp"_s)));
    EXPECT_TRUE(QFileInfo::exists(run.pdfFile()));
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s);
    EXPECT_TRUE(NumberStored);
}

// With no printer installed the system print dialog offers a PDF file, and the print goes
// through to its end: archive file, printed file, counter.
class PrintWithoutPrinter : public Print {
protected:
    void SetUp() override
    {
        qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
        Print::SetUp();
        Printer()->SetOutputFileName(String());
    }
};

TEST_F(PrintWithoutPrinter, PrintsToTheChosenPdfFile)
{
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    const QString chosen = run.path(u"invoice.pdf"_s);
    run.dialogs.expectPrintDialog().printToFile(chosen);
    printOriginal();
    EXPECT_TRUE(QFileInfo::exists(archived(u"InvFirm1_0000000042_.bmp"_s)));
    EXPECT_EQ(ReadPdfPages(chosen).size(), 1u);
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s);
    EXPECT_TRUE(NumberStored);
}

// The real shell's print of the archive file: the system print dialog for that picture, after the
// program's own. OK prints it onto one page, whole and in its proportions; Cancel prints nothing.
TEST_F(Print, TheShellOffersTheStoredPageForPrinting)
{
    SetShellBackend(nullptr);
    const QString shellPdf = run.path(u"picture.pdf"_s);
    run.dialogs.expectPrintDialog().cancel();
    run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    run.dialogs.verifyAllShown();
    EXPECT_FALSE(QFileInfo::exists(shellPdf));
    EXPECT_TRUE(QFileInfo::exists(archived(u"InvFirm1_0000000042_.bmp"_s)));

    run.dialogs.expectPrintDialog().cancel();
    run.dialogs.expectPrintDialog().printToFile(shellPdf);
    printCopy();
    run.dialogs.verifyAllShown();
    SetShellBackend(&run.shell);
    const std::vector<PdfPage> pages = ReadPdfPages(shellPdf);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    const PdfPicture& printed = pages[0].pictures[0];
    const BmpFacts bmp = ReadBmp(archived(u"InvFirm1_0000000042_copy.bmp"_s));
    EXPECT_TRUE(printed.image == bmp.image.convertToFormat(QImage::Format_RGB32));
    EXPECT_NEAR(printed.placed.width() / printed.placed.height(), 859.0 / 1168.0, 0.002);
    EXPECT_TRUE(QRectF(0, 0, 595.5, 842.5).contains(printed.placed));
    EXPECT_NEAR(std::max(printed.placed.width() / 595, printed.placed.height() / 842), 1.0, 0.002) << "as large as fits";
    EXPECT_TRUE(PrintDlgZyk->Visible());
}

TEST_F(Print, PlacedBesideTheDocumentAndClosedWithIt)
{
    Doc->SpeedButton1->Click();
    EXPECT_TRUE(PrintDlgZyk->Visible());
    EXPECT_EQ(PrintDlgZyk->Top(), Doc->Top() + 40);
    EXPECT_EQ(PrintDlgZyk->Left(), Doc->Left() + Doc->Width() - 400);
    EXPECT_EQ(PrintDlgZyk->ComboBox1->Text(), u"8 бита цвят"_s);
    Doc->Close();
    EXPECT_FALSE(Doc->Visible());
    EXPECT_FALSE(PrintDlgZyk->Visible());
}

}  // namespace

namespace {

// A port on 127.0.0.1 where nothing listens.
QByteArray ClosedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);
    return "127.0.0.1:" + QByteArray::number(ntohs(address.sin_port));
}

// The print server cannot be reached: a job for a print queue is refused by libcups itself, as
// one the server refuses is. Temporary files go into the run's folder.
class PrintToUnreachableServer : public Print {
protected:
    void SetUp() override
    {
        qputenv("CUPS_SERVER", ClosedPort());
        qputenv("TMPDIR", QFile::encodeName(run.path(u"tmp"_s)));
        ASSERT_TRUE(QDir().mkpath(run.path(u"tmp"_s)));
        Print::SetUp();
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
};

TEST_F(PrintToUnreachableServer, RefusedJobStopsThePrintAndTheNextPrintCounts)
{
    run.dialogs.expectPrintDialog().printToQueue(u"Office"_s);
    run.dialogs.expectError(u"Принтерът \"Office\" не прие документа \"ФАКТУРА 0000000042\""_s).containing();
    press(PrintDlgZyk->SpeedButton1);
    run.dialogs.verifyAllShown();
    EXPECT_TRUE(QFileInfo::exists(archived(u"InvFirm1_0000000042_.bmp"_s)));
    EXPECT_TRUE(run.shell.calls.empty());
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000041"_s);
    EXPECT_FALSE(NumberStored);
    EXPECT_TRUE(QDir(run.path(u"tmp"_s)).entryList({u"tallora-print-*"_s}, QDir::Files).isEmpty()) << "the job's file is removed";

    // The same queue again: refused again, nothing counted.
    const auto& again = run.dialogs.expectPrintDialog().confirm();
    run.dialogs.expectError(u"не прие документа"_s).containing();
    press(PrintDlgZyk->SpeedButton2);
    run.dialogs.verifyAllShown();
    EXPECT_EQ(again.offeredQueue(), u"Office"_s);
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000041"_s);

    const QString chosen = run.path(u"invoice.pdf"_s);
    run.dialogs.expectPrintDialog().printToFile(chosen);
    printOriginal();
    EXPECT_EQ(ReadPdfPages(chosen).size(), 1u);
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000042"_s);
    EXPECT_TRUE(NumberStored);
}

// The picture's print dialog, from the shell's print of the archive file, offers the queue the
// page was last sent to and a PDF file named after the picture; the picture is printed in the
// middle of the sheet.
TEST_F(PrintToUnreachableServer, ThePicturesDialogOffersThePagesQueueAndName)
{
    SetShellBackend(nullptr);
    run.dialogs.expectPrintDialog().printToQueue(u"Office"_s);
    run.dialogs.expectError(u"не прие документа"_s).containing();
    press(PrintDlgZyk->SpeedButton1);
    run.dialogs.verifyAllShown();

    const QString shellPdf = run.path(u"picture.pdf"_s);
    run.dialogs.expectPrintDialog().cancel();
    const auto& picture = run.dialogs.expectPrintDialog().printToFile(shellPdf);
    printCopy();
    run.dialogs.verifyAllShown();
    SetShellBackend(&run.shell);
    EXPECT_EQ(picture.offeredQueue(), u"Office"_s);
    EXPECT_EQ(picture.proposedFile(), u"InvFirm1_0000000042_copy"_s);

    const std::vector<PdfPage> pages = ReadPdfPages(shellPdf);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    const QRectF placed = pages[0].pictures[0].placed;
    EXPECT_NEAR(placed.left(), 595.3 - placed.right(), 1) << "centred across";
    EXPECT_NEAR(placed.top(), 841.9 - placed.bottom(), 1) << "centred down";
    EXPECT_LT(placed.left(), 1);
}

}  // namespace
