// The real shell, with stub programs first on PATH that note what they receive.
#include "UiTestSupport.h"

#include "rtl/Files.h"
#include "rtl/Shell.h"
#include "ui/testing/PdfPages.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

class Shell : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"bin"_qs));
        for (const QString& name : {u"xdg-open"_qs, u"lp"_qs, u"lpr"_qs})
            writeStub(dir.filePath(u"bin/"_qs + name), name);
        writeStub(dir.filePath(u"Setup.exe"_qs), u"Setup.exe"_qs);
        savedPath = qgetenv("PATH");
        qputenv("PATH", dir.filePath(u"bin"_qs).toUtf8() + ":" + savedPath);
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        UiFixture::TearDown();
    }

    // A program that appends "name|arguments|working directory" to the log.
    void writeStub(const QString& path, const QString& name) const
    {
        QFile stub(path);
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(QStringLiteral("#!/bin/sh\necho \"%1|$*|$(pwd)\" >> '%2'\n").arg(name, log()).toUtf8());
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString log() const { return dir.filePath(u"log.txt"_qs); }
    // The lines noted so far in their order, waiting until there are at least this many.
    std::string noted(int atLeast) const
    {
        QStringList lines;
        for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(10)) {
            QFile file(log());
            lines = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                                   : QStringList();
            if (lines.size() >= atLeast)
                break;
        }
        lines.sort();
        return lines.join(u'\n').toStdString();
    }
    static void shell(const QString& verb, const QString& file, const QString& parameters = {},
                      const QString& directory = {})
    {
        ShellExecuteA(nullptr, verb, file, parameters, directory, SW_SHOWNORMAL);
    }
    // A picture file of the given size with a pattern in it.
    QString picture(int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        const QString path = dir.filePath(u"page.bmp"_qs);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    QTemporaryDir dir;
    QByteArray savedPath;
};

// "open" starts a program in the given folder with its parameters, hands folders, documents and
// addresses to xdg-open, and leaves what does not exist alone.
TEST_F(Shell, OpenStartsProgramsAndHandsEverythingElseToXdgOpen)
{
    const QString folder = dir.path();
    shell(u"open"_qs, ToWindowsPath(dir.filePath(u"missing.txt"_qs)));
    shell(u"open"_qs, ToWindowsPath(dir.filePath(u"Setup.exe"_qs)), u"/S --to \"C:\\x y\""_qs,
          ToWindowsPath(folder));
    shell(u"open"_qs, u"Setup.exe"_qs, u"-q"_qs, ToWindowsPath(folder));
    shell(u"open"_qs, ToWindowsPath(folder));
    shell(u"open"_qs, u"http://127.0.0.1:9/page.html"_qs);
    const QString here = QDir::currentPath();
    EXPECT_EQ(noted(4), (u"Setup.exe|-q|"_qs + folder + u"\nSetup.exe|/S --to C:\\x y|"_qs + folder + u"\nxdg-open|"_qs + folder + u"|"_qs + here
                         + u"\nxdg-open|http://127.0.0.1:9/page.html|"_qs + here).toStdString());
}

// "print" on a picture offers the system print dialog for it: OK prints the picture on one page,
// as large as fits with its proportions, centred; Cancel prints nothing. Nothing goes to lp.
TEST_F(Shell, PrintOffersThePrintDialogForThePicture)
{
    const QString wide = picture(300, 100);
    const QString pdf = dir.filePath(u"printed.pdf"_qs);
    dialogs.expectPrintDialog().cancel();
    shell(u"print"_qs, ToWindowsPath(wide));
    dialogs.verifyAllShown();
    EXPECT_FALSE(QFile::exists(pdf));

    const auto& shown = dialogs.expectPrintDialog().printToFile(pdf);
    shell(u"print"_qs, ToWindowsPath(wide));
    dialogs.verifyAllShown();
    EXPECT_EQ(shown.minPage(), 1);
    EXPECT_EQ(shown.maxPage(), 1);
    const std::vector<PdfPage> pages = ReadPdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size, QSizeF(595, 842));
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    const PdfPicture& printed = pages[0].pictures[0];
    EXPECT_TRUE(printed.image == QImage(wide).convertToFormat(QImage::Format_RGB32));
    EXPECT_NEAR(printed.placed.left(), 0, 0.5);
    EXPECT_NEAR(printed.placed.right(), 595, 0.5);
    EXPECT_NEAR(printed.placed.width() / printed.placed.height(), 3.0, 0.01);
    EXPECT_NEAR(printed.placed.top(), 842 - printed.placed.bottom(), 0.5) << "centred";

    // Not a picture: nothing to print.
    const QString text = dir.filePath(u"notes.txt"_qs);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    shell(u"print"_qs, ToWindowsPath(text));
    shell(u"open"_qs, u"http://127.0.0.1:9/"_qs);  // a last request that does reach a stub
    EXPECT_EQ(noted(1), (u"xdg-open|http://127.0.0.1:9/|"_qs + QDir::currentPath()).toStdString())
        << "lp received nothing";
}

}  // namespace
