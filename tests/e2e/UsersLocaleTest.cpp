// The road of one document on the users' own desktops: the same steps and the same numbers under
// Bulgarian, American, German and no regional settings. Qt takes the regional settings from the
// environment when the application object is made, so each case runs in a process of its own,
// started here with the case's locale and nothing else of the caller's.
#include "BmpCheck.h"
#include "ProgramRun.h"
#include "ui/testing/UserInput.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>

#include <clocale>
#include <cstdio>

namespace {

struct LocaleCase {
    const char* name;
    const char* locale;      // LANG of the case's process
    const char* dateFormat;  // the system's short date, the only text that follows the locale
};

const char* const kCaseMarker = "TALLORA_LOCALE_CASE";
const String kQuantityPrompt = u"Въведете количество за избраната стока:"_s;

class UsersLocale : public ::testing::TestWithParam<LocaleCase> {
protected:
    // True in the case's own process; otherwise starts it and reports how it went.
    bool inCaseProcess() const
    {
        if (qgetenv(kCaseMarker) == GetParam().locale)
            return true;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_MONETARY", "LC_TIME", "LC_MESSAGES", "LC_CTYPE",
                                 "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(u"LANG"_s, QString::fromLatin1(GetParam().locale));
        env.insert(QString::fromLatin1(kCaseMarker), QString::fromLatin1(GetParam().locale));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(u"/proc/self/exe"_s, {u"--gtest_filter="_s + QString::fromLatin1(test->test_suite_name()) +
                                              u"."_s + QString::fromLatin1(test->name())});
        const bool ended = child.waitForFinished(240000);
        const QByteArray output = child.readAll();
        EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                    output.contains("[  PASSED  ] 1 test"))
            << "the case under " << GetParam().locale << ":\n"
            << output.toStdString();
        return false;
    }

    // The user clicks the record's row in the grid and presses "Добави".
    static void takeRecord(TSpeedButton* catalogue, int row)
    {
        catalogue->UserClick();
        ASSERT_TRUE(Form4->Visible());
        user::Activate(Form4);
        user::ClickCell(Form4->DBGrid1, 0, row);
        Form4->SpeedButton2->UserClick();
    }
    void takeGoods(int row, const String& quantity)
    {
        run.dialogs.expectInputQuery(kQuantityPrompt).answer(quantity);
        takeRecord(Main->SpeedButton3, row);
        run.dialogs.verifyAllShown();
    }
    static String shownGoods(const String& field, int row)
    {
        return Form4->DBGrid1->CellText(Form4->Table1->FieldByName(field)->Index(), row);
    }
    static QStringList lineRow(int row)
    {
        QStringList cells;
        for (int col = 0; col < 6; ++col)
            cells << Form1->StringGrid1->Cells(col, row);
        return cells;
    }

    ProgramRun run;
};

TEST_P(UsersLocale, TheRoadGivesTheSameNumbersWithThePoint)
{
    if (!inCaseProcess())
        return;
    const LocaleCase& c = GetParam();
    run.putCatalogues();
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(run.start());
    // The case really runs under its locale, and the C library formats numbers plainly all the same.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), c.locale);
    char formatted[16];
    std::snprintf(formatted, sizeof formatted, "%.2f", 7.9);
    EXPECT_STREQ(formatted, "7.90");
    EXPECT_EQ(Form1->Label2->Caption(), u"Данъчна ставка 20%\nразмер на данъка:"_s);
    Main->Show();

    // The goods catalogue shows every number with the point.
    Main->SpeedButton3->UserClick();
    EXPECT_EQ(shownGoods(u"Продажна цена"_s, 0), u"7.9"_s);
    EXPECT_EQ(shownGoods(u"Продажна цена"_s, 4), u"0.85"_s);
    EXPECT_EQ(shownGoods(u"К-во"_s, 4), u"120.5"_s);

    // A price typed with a comma is refused and stays in its editor; with the point it is taken.
    const int price = Form4->Table1->FieldByName(u"Продажна цена"_s)->Index();
    user::Activate(Form4);
    user::ClickCell(Form4->DBGrid1, price, 3);
    user::Type(u"12,50"_s);
    run.dialogs.expectError(u"„12,50“"_s).containing();
    user::Press(Qt::Key_Return);
    run.dialogs.verifyAllShown();
    EXPECT_TRUE(Form4->DBGrid1->Editing());
    EXPECT_EQ(user::FocusWidget()->property("text").toString(), u"12,50"_s);
    user::Press(Qt::Key_Escape);
    user::ClickCell(Form4->DBGrid1, price, 3);
    user::Type(u"12.50"_s);
    user::Press(Qt::Key_Return);
    user::ClickCell(Form4->DBGrid1, 0, 0);  // leaving the row stores it
    EXPECT_EQ(shownGoods(u"Продажна цена"_s, 3), u"12.5"_s);
    Form4->UserClose();

    // Client, goods with decimal prices and quantities.
    takeRecord(Main->SpeedButton7, 2);
    Form4->UserClose();
    takeGoods(0, u"3"_s);    // paper, 7.9, 40 in stock
    takeGoods(4, u"2.5"_s);  // cable, 0.85, 120.5 in stock
    takeGoods(3, u"2"_s);    // folder, now 12.5, 35 in stock
    Form4->UserClose();
    EXPECT_EQ(run.storedText(u"stock.db"_s, 1, u"К-во"_s), u"37"_s);
    EXPECT_EQ(run.storedText(u"stock.db"_s, 5, u"К-во"_s), u"118"_s);
    EXPECT_EQ(run.storedText(u"stock.db"_s, 4, u"К-во"_s), u"33"_s);
    EXPECT_EQ(run.storedText(u"stock.db"_s, 4, u"Продажна цена"_s), u"12.5"_s);

    // The line table and its totals.
    ASSERT_EQ(Form1->StringGrid1->RowCount(), 4);
    EXPECT_EQ(lineRow(1), (QStringList{u"1"_s, u"Хартия за копиране А4, 500 листа"_s, u"пак."_s, u"3"_s, u"7.9"_s,
                                       u"23.70"_s}));
    EXPECT_EQ(lineRow(2),
              (QStringList{u"2"_s, u"Кабел мрежов, категория 6"_s, u"м"_s, u"2.5"_s, u"0.85"_s, u"2.13"_s}));
    EXPECT_EQ(lineRow(3), (QStringList{u"3"_s, u"Папка класьор 8 см"_s, u"бр."_s, u"2"_s, u"12.5"_s, u"25.00"_s}));
    EXPECT_EQ(Form1->Label7->Caption(), u"50.83"_s);
    EXPECT_EQ(Form1->Label3->Caption(), u"10.17"_s);
    EXPECT_EQ(Form1->Label5->Caption(), u"61.00"_s);

    // The page: totals with the point, the date in the system's short date.
    Main->SpeedButton4->UserClick();
    ASSERT_TRUE(Doc->Visible());
    EXPECT_EQ(Doc->Label33->Caption(), u"Стралекс АД"_s);
    EXPECT_EQ(Doc->Label2->Caption(), u"Данъчна ставка 20%\nразмер на данъка:"_s);
    EXPECT_EQ(Doc->Label5->Caption(), u"50.83 лв"_s);
    EXPECT_EQ(Doc->Label7->Caption(), u"10.17 лв"_s);
    EXPECT_EQ(Doc->Label3->Caption(), u"61.00 лв"_s);
    EXPECT_EQ(Doc->Label18->Caption(), u"шестдесет и един лева"_s);
    EXPECT_EQ(Doc->Label15->Caption(), u"№ 0000000001 / Дата: "_s +
                                           QDate::currentDate().toString(QString::fromLatin1(c.dateFormat)));
    EXPECT_EQ(Doc->StringGrid2->Cells(5, 2), u"2.13"_s);

    // Printed to the PDF printer and stored in the archive; the counter goes forward.
    Doc->SpeedButton1->UserClick();
    run.dialogs.expectPrintDialog().confirm();
    PrintDlgZyk->SpeedButton1->UserClick();
    run.dialogs.verifyAllShown();
    QFile pdf(run.pdfFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    const BmpFacts page = ReadBmp(run.archiveDir() + u"/InvFirm1_0000000001_.bmp"_s);
    EXPECT_TRUE(page.signature);
    EXPECT_EQ(qint64(page.fileSize), page.actualSize);
    EXPECT_EQ(page.width, Doc->Panel1->Width());
    EXPECT_EQ(page.height, Doc->Panel1->Height());
    ASSERT_FALSE(page.image.isNull());
    EXPECT_GT(DistinctColours(page.image), 1);
    EXPECT_EQ(run.storedText(u"Firm.db"_s, 1, u"Фактура №"_s), u"0000000001"_s);

    Main->UserClose();
    EXPECT_EQ(run.memTxtLines().value(0), u"20%"_s);
}

INSTANTIATE_TEST_SUITE_P(Desktops, UsersLocale,
                         ::testing::Values(LocaleCase{"Bulgarian", "bg_BG.UTF-8", "dd.MM.yyyy"},
                                           LocaleCase{"AmericanEnglish", "en_US.UTF-8", "MM/dd/yyyy"},
                                           LocaleCase{"German", "de_DE.UTF-8", "dd.MM.yyyy"},
                                           LocaleCase{"NoRegionalSettings", "C.UTF-8", "dd.MM.yyyy"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
