// The line editor's start: remembered choices from "mem.txt", the VAT prompt and the rate.
#include "CaseName.h"
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Unit1.h"

#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>

namespace {

// Seventy-six dots: the fourth remembered line when no "mem.txt" exists, as the Missing case
// shows.
const QString Dots = QString(76, u'.');
const QString DefaultTreatment = u"неначисляване на ДДС и за нулева ставка"_s;
// The five remembered lines after a start without "mem.txt": rate, document type, an empty line,
// the dots and the VAT treatment. Index 0 is also what the VAT prompt offers.
const QStringList Defaults = {u"20%"_s, u"ФАКТУРА"_s, QString(), Dots, DefaultTreatment};

// Reads the remembered choices live from Form1, so a call made after a user change sees that
// change.
QStringList SettingsLines() { return Form1->Settings->Lines(); }

QStringList PickerTexts()
{
    return {Form1->ComboBox2->Text(), Form1->ComboBox1->Text(), Form1->ComboBox4->Text(),
            Form1->ComboBox5->Text()};
}

// Builds the expected rate label from a rate given without its percent sign. For example, "20"
// gives "Данъчна ставка 20%" with "размер на данъка:" on a second line.
QString RateCaption(const QString& rate) { return u"Данъчна ставка "_s + rate + u"%\nразмер на данъка:"_s; }

}  // namespace

// One start-up scenario. The name becomes the gtest case name through the lambda at the end of
// INSTANTIATE_TEST_SUITE_P.
struct MemTxtCase {
    const char* name;
    std::optional<QByteArray> file;  // nothing: no "mem.txt"
    QString offered;                 // the prompt's pre-filled text
    QStringList settings;            // after start-up (answer: OK on what is offered)
    QStringList pickers;
};

class MemTxt : public testing::TestWithParam<MemTxtCase> {};

// Starts with the given "mem.txt" and accepts the offered rate unchanged. It then checks the held
// lines, the pickers and the file written on close.
TEST_P(MemTxt, RemembersChoicesAndCompletesThemToFiveLines)
{
    const MemTxtCase& c = GetParam();
    ProgramRun run;
    // Writing nothing leaves the folder without "mem.txt", which is how the Missing case arises.
    if (c.file)
        run.writeFile(u"mem.txt"_s, *c.file);
    auto& prompt = run.dialogs.expectInputQuery(u"ДДС"_s).answer(c.offered);
    ASSERT_TRUE(run.start());
    EXPECT_EQ(prompt.offered(), c.offered);

    EXPECT_EQ(SettingsLines(), c.settings);
    EXPECT_EQ(PickerTexts(), c.pickers);

    // Closing the main menu is the step that saves "mem.txt".
    Main->Close();
    // The saved file holds exactly the lines kept at start-up, including any lines past the fifth,
    // as the SevenLines case checks.
    QStringList written = c.settings;
    EXPECT_EQ(run.memTxtLines(), written);
    // The last line ends with CR LF too, even in the case whose file had bare LF and no final
    // break.
    EXPECT_TRUE(run.readFile(u"mem.txt"_s).endsWith("\r\n"));
}

// Encoded in code page 1251, and each of the three lines ends with CR LF.
const QByteArray ThreeLines = Cp1251::Encode(u"9%\r\nПРОФОРМА ФАКТУРА\r\nКредитно известие\r\n"_s);

INSTANTIATE_TEST_SUITE_P(
    LineEditor, MemTxt,
    testing::Values(
        MemTxtCase{"Missing", std::nullopt, u"20%"_s, Defaults,
                   {u"ФАКТУРА"_s, QString(), Dots, DefaultTreatment}},
        MemTxtCase{"Empty", QByteArray(), u"20%"_s,
                   {u"20%"_s, QString(), QString(), QString(), QString()},
                   {QString(), QString(), QString(), QString()}},
        MemTxtCase{"ThreeLines", ThreeLines, u"9%"_s,
                   {u"9%"_s, u"ПРОФОРМА ФАКТУРА"_s, u"Кредитно известие"_s, QString(), QString()},
                   {u"ПРОФОРМА ФАКТУРА"_s, u"Кредитно известие"_s, QString(), QString()}},
        MemTxtCase{"LfOnlyNoLastLineEnd",
                   Cp1251::Encode(u"9\nПРОФОРМА ФАКТУРА\n\nчл. 113, ал. 9\nнулева ставка"_s), u"9"_s,
                   {u"9"_s, u"ПРОФОРМА ФАКТУРА"_s, QString(), u"чл. 113, ал. 9"_s, u"нулева ставка"_s},
                   {u"ПРОФОРМА ФАКТУРА"_s, QString(), u"чл. 113, ал. 9"_s, u"нулева ставка"_s}},
        MemTxtCase{"SevenLinesKeepTheirTail",
                   Cp1251::Encode(u"20%\r\nФАКТУРА\r\n\r\nчл. 22, ал. 2\r\nначисляване на ДДС\r\nпет\r\nшест\r\n"_s),
                   u"20%"_s,
                   {u"20%"_s, u"ФАКТУРА"_s, QString(), u"чл. 22, ал. 2"_s, u"начисляване на ДДС"_s, u"пет"_s,
                    u"шест"_s},
                   {u"ФАКТУРА"_s, QString(), u"чл. 22, ал. 2"_s, u"начисляване на ДДС"_s}}),
    [](const testing::TestParamInfo<MemTxtCase>& info) { return std::string(info.param.name); });

// A read failure shows an error naming "mem.txt", and start-up goes on with the defaults.
TEST(LineEditor, UnreadableMemTxtIsReportedAndTheDefaultsAreUsed)
{
    ProgramRun run;
    // A file that exists but whose reading fails.
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, run.path(u"mem.txt"_s)));
    run.dialogs.expectError(u"mem.txt"_s).containing();
    auto& prompt = run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(run.start());
    EXPECT_EQ(prompt.offered(), u"20%"_s);

    // Falls back to the same five lines as a missing file.
    EXPECT_EQ(SettingsLines(), Defaults);
    // The later start-up steps still ran: the grid header, the currency text and a rate of 0.2
    // from the "20%" answer.
    EXPECT_EQ(Form1->StringGrid1->Cells(1, 0), u"Наименование на стоките или услугите"_s);
    EXPECT_EQ(Form1->CurrencyText, u"лв"_s);
    EXPECT_DOUBLE_EQ(VatRate, 0.2);
}

struct RateCase {
    QString answer;      // empty with cancel = true: Cancel at the prompt
    bool cancel;
    QString line0;       // line 0 of the remembered choices afterwards
    QString captionRate; // between "Данъчна ставка " and "%"
    double rate;
    QString error;       // start of the error box's text, if one is shown
};

class VatPrompt : public testing::TestWithParam<RateCase> {};

TEST_P(VatPrompt, SetsTheRateAndItsCaption)
{
    const RateCase& c = GetParam();
    ProgramRun run;
    run.writeMemTxt({u"9%"_s, u"ФАКТУРА"_s, QString(), Dots, DefaultTreatment});
    auto& prompt = run.dialogs.expectInputQuery(u"ДДС"_s);
    if (c.cancel)
        prompt.cancel();
    else
        prompt.answer(c.answer);
    // Only refused answers expect an error box, registered before start() shows it.
    if (!c.error.isEmpty())
        run.dialogs.expectError(c.error).containing();
    ASSERT_TRUE(run.start());
    EXPECT_EQ(prompt.offered(), u"9%"_s);

    EXPECT_EQ(Form1->Settings->Strings(0), c.line0);
    EXPECT_EQ(Form1->Label2->Caption(), RateCaption(c.captionRate));
    EXPECT_DOUBLE_EQ(VatRate, c.rate);
    // Start-up goes on after a refused rate; the page states the rate that its tax is computed at.
    ASSERT_NE(Doc, nullptr);
    // The catalogues are put in place so that "Към фактурата" can build the document whose label
    // is checked next.
    run.putCatalogues();
    Main->SpeedButton4->Click();
    EXPECT_EQ(Doc->Label2->Caption(), RateCaption(c.captionRate));
    Main->Close();
    EXPECT_EQ(run.memTxtLines().value(0), c.line0);
}

INSTANTIATE_TEST_SUITE_P(
    LineEditor, VatPrompt,
    testing::Values(
        RateCase{u"20%"_s, false, u"20%"_s, u"20"_s, 0.2, {}},
        RateCase{u"20"_s, false, u"20"_s, u"20"_s, 0.2, {}},
        RateCase{u"9"_s, false, u"9"_s, u"9"_s, 0.09, {}},
        RateCase{u"0"_s, false, u"0"_s, u"0"_s, 0.0, {}},
        RateCase{u"100"_s, false, u"100"_s, u"100"_s, 1.0, {}},
        RateCase{u"150%"_s, false, u"150%"_s, u"150"_s, 1.5, {}},
        // The tax takes the whole percent; the caption and "mem.txt" state that rate.
        RateCase{u"20.7"_s, false, u"20%"_s, u"20"_s, 0.2, {}},
        RateCase{u"-0.5"_s, false, u"0%"_s, u"0"_s, 0.0, {}},
        RateCase{u"20.00%"_s, false, u"20.00%"_s, u"20.00"_s, 0.2, {}},
        RateCase{{}, true, u"9%"_s, u"9"_s, 0.09, {}},
        // A refused answer leaves the rate in force on the caption and in "mem.txt".
        RateCase{u"%20"_s, false, u"20%"_s, u"20"_s, 0.2, u"'' is not a valid floating point value"_s},
        RateCase{u"20,5"_s, false, u"20%"_s, u"20"_s, 0.2, u"'20,5' is not a valid floating point value"_s},
        RateCase{u"абв"_s, false, u"20%"_s, u"20"_s, 0.2, u"'абв' is not a valid floating point value"_s},
        RateCase{u"-5%"_s, false, u"20%"_s, u"20"_s, 0.2, u"Ставката на ДДС не може да бъде отрицателна"_s}),
    [](const testing::TestParamInfo<RateCase>& info) {
        // Cancelled cases have no answer to name them by, so they share a fixed name. The others
        // are named from the answer through CaseName.
        return info.param.cancel ? std::string("Cancelled") : "Answer_" + CaseName(info.param.answer);
    });

// Each user pick or typed key updates the matching document label and remembered line at once.
TEST(LineEditor, PickersFollowEveryUserChange)
{
    ProgramRun run;
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(run.start());

    Form1->ComboBox5->UserPicks(2);  // "нулева ставка"
    EXPECT_EQ(Doc->Label20->Caption(), u"/основание за нулева ставка/"_s);
    // Label20 is placed at Label19's left edge.
    EXPECT_EQ(Doc->Label20->Left(), Doc->Label19->Left());
    EXPECT_EQ(Form1->Settings->Strings(4), u"нулева ставка"_s);

    // Picking item 1 first makes the later pick of the empty item a change away from a non-empty
    // choice.
    Form1->ComboBox1->UserPicks(1);
    Form1->ComboBox1->UserPicks(0);  // the empty item
    EXPECT_EQ(Doc->Label21->Caption(), QString());
    EXPECT_EQ(Form1->Settings->Strings(2), QString());

    // Cleared by code, which runs no handler, so the typing below starts from an empty box.
    Form1->ComboBox2->SetText(QString());
    Form1->ComboBox2->UserTypes(u"П"_s);
    // After a single key the document title already follows the partial text.
    EXPECT_TRUE(Doc->Label1->Caption().startsWith(u"П"_s));
    Form1->ComboBox2->UserTypes(u"РОФ"_s);
    EXPECT_TRUE(Form1->ComboBox2->Text().startsWith(u"ПРОФ"_s));
    EXPECT_EQ(Doc->Label1->Caption(), Form1->ComboBox2->Text());
    EXPECT_EQ(Form1->Settings->Strings(1), Form1->ComboBox2->Text());

    Form1->ComboBox4->UserPicks(2);
    EXPECT_EQ(Doc->Label19->Caption(), u"чл. 113, ал. 9"_s);
    EXPECT_EQ(Form1->Settings->Strings(3), u"чл. 113, ал. 9"_s);

    // Code that sets a picker's text runs no handler.
    Form1->ComboBox4->SetText(u"чл. 44, т. 3"_s);
    EXPECT_EQ(Form1->Settings->Strings(3), u"чл. 113, ал. 9"_s);

    Main->Close();
    EXPECT_EQ(run.memTxtLines().at(4), u"нулева ставка"_s);
}

TEST(LineEditor, HelpShowsThirteenRows)
{
    ProgramRun run;
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(run.start());
    // Registered before the click that shows the help, and matched on the start of its first row
    // only.
    run.dialogs.expectMessage(u"чл. 28с(Е)(3) 77/388/ЕЕС-за доставки"_s).containing();
    Form1->SpeedButton2->UserClick();
    // The last logged dialog text is the help box. Text before "чл. 28с" is dropped before
    // splitting on line breaks.
    const QString shown = run.dialogs.log().back();
    const QStringList rows = shown.mid(shown.indexOf(u"чл. 28с"_s)).split(u'\n');
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[0], u"чл. 28с(Е)(3) 77/388/ЕЕС-за доставки на стоки като посредник в тристранна операция"_s);
    EXPECT_EQ(rows[10], u"1. получател по доставката е лице, регистрирано за целите на ДДС в друга държава членка;"_s);
    EXPECT_TRUE(rows[12].startsWith(u"чл. 86, ал. 1 ППЗДДС"_s));
    EXPECT_TRUE(rows[12].endsWith(u"в които не се посочва данък."_s));
}

TEST(LineEditor, TotalsPanelHasItsStoredSizeWithItsBevel)
{
    ProgramRun run;
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(run.start());
    // The totals panel is 144 by 62 after start-up.
    EXPECT_EQ(Form1->Panel1->Width(), 144);
    EXPECT_EQ(Form1->Panel1->Height(), 62);
}

// A separator switched to "," while the prompt is open brings a message asking the user to
// configure the system. The answer "20%" still gives 0.2.
TEST(LineEditor, AsksForThePointWhenTheSystemSettingsComeBackDuringThePrompt)
{
    ProgramRun run;
    // The system announces a change of its settings while the box is open, and its separator is ",".
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s).whileOpen([] {
        // Runs while the box is open, so the change lands between showing the prompt and reading
        // its answer.
        FormatSettings().DecimalSeparator = u',';
    });
    run.dialogs.expectMessage(u"Моля, конфигурирайте вашата операционна система за коректна работа с "
                              u"програмата:\nотидете на:\nMy Computer->Control Panel->Regional and Language "
                              u"Options->  изберете"_s)
        .containing();
    ASSERT_TRUE(run.start());
    EXPECT_DOUBLE_EQ(VatRate, 0.2);
    // Restores "." so that later tests in this process parse numbers with a point.
    FormatSettings().DecimalSeparator = u'.';
}
