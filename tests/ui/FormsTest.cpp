/*
 * Checks how stored forms are created and run, using TSample, which builds its caption, controls
 * and OnCreate handler in CreateComponents the way the program's forms do. Application->CreateForm
 * fills the pointer it is given, and the first form created becomes the main form. FormsFixture
 * resets the application around each test and holds ScriptedDialogs, which stand in for the boxes:
 * each expected box must be declared before it appears. The last tests check ScriptedDialogs
 * itself, by answering input queries and by turning unexpected or unmet boxes into test failures.
 */
#include "ui/testing/ScriptedDialogs.h"
#include "ui/Ui.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A small form written as the program's forms are: a stored form and its handlers.
class TSample : public TForm {
public:
    using TForm::TForm;
    TSpeedButton* SpeedButton1 = nullptr;
    TLabel* Label1 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label2 = nullptr;
    // Counted by SpeedButton1Click; the second click throws.
    int clicks = 0;
    // Read when OnCreate runs, not when it is assigned, so a subclass can set it after
    // CreateComponents.
    bool failOnCreate = false;

    void CreateComponents() override
    {
        SetCaption(u"Образец"_qs);
        SetBorderStyle(bsDialog);
        SetClientSize(300, 200);
        SetColor(RGB(223, 223, 223));
        // The handler forwards to the member method, which is how a stored form binds its events.
        SpeedButton1 = Create<TSpeedButton>(this, {.Name = u"SpeedButton1"_qs, .Left = 10, .Top = 10, .Width = 100,
                                                   .Height = 30, .Caption = u"Добави"_qs, .Flat = true,
                                                   .OnClick = [this](TObject* s) { SpeedButton1Click(s); }});
        // AutoSize shrinks the panel to fit its labels once they exist.
        Panel1 = Create<TPanel>(this, {.Name = u"Panel1"_qs, .Left = 10, .Top = 50, .Width = 200, .Height = 100,
                                       .AutoSize = true, .BevelOuter = bvNone, .Color = clWhite});
        Label1 = Create<TLabel>(this, {.Name = u"Label1"_qs, .Parent = Panel1, .Left = 0, .Top = 0,
                                       .Caption = u"КЛИЕНТ:"_qs,
                                       .Font = TFontSpec{.Name = u"Arial"_qs, .Height = -13, .Bold = true}});
        Label2 = Create<TLabel>(this, {.Name = u"Label2"_qs, .Parent = Panel1, .Left = 0, .Top = 24,
                                       .Caption = u"Адрес: "_qs,
                                       .Font = TFontSpec{.Name = u"Arial"_qs, .Height = -13}});
        OnCreate = [this](TObject*) {
            if (failOnCreate)
                throw EConvertError(u"'x' is not a valid integer value"_qs);
        };
    }

    void SpeedButton1Click(TObject*)
    {
        ++clicks;
        if (clicks == 2)
            throw Exception(u"Втори път"_qs);
    }
};

// Filled by CreateForm, which creates it anew in each test.
TSample* Sample = nullptr;

struct FormsFixture : testing::Test {
    ScriptedDialogs dialogs;
    void SetUp() override
    {
        ResetApplication();
        Application->Initialize();
        Application->SetTitle(u"TALLORA 2007"_qs);
    }
    void TearDown() override { ResetApplication(); }
};

}  // namespace

TEST_F(FormsFixture, CreateFormBuildsTheStoredFormAndTheFirstFormIsTheMainForm)
{
    Application->CreateForm(Sample);
    ASSERT_NE(Sample, nullptr);
    EXPECT_EQ(Application->MainForm(), Sample);
    EXPECT_FALSE(Sample->Visible());
    EXPECT_EQ(Sample->Caption(), u"Образец"_qs);
    EXPECT_EQ(Sample->ClientWidth(), 300);
    EXPECT_EQ(Sample->ClientHeight(), 200);
    EXPECT_EQ(Sample->SpeedButton1->Owner(), Sample);
    EXPECT_EQ(Sample->Label1->Parent(), Sample->Panel1);
    EXPECT_EQ(Sample->FindComponent(u"Label2"_qs), Sample->Label2);
}

TEST_F(FormsFixture, AnExceptionOfTheCreationStepIsShownAndTheFormStaysCreated)
{
    struct TFailing : TSample {
        using TSample::TSample;
        void CreateComponents() override
        {
            TSample::CreateComponents();
            failOnCreate = true;
        }
    };
    TFailing* failing = nullptr;
    dialogs.expectError(u"'x' is not a valid integer value"_qs).withCaption(u"TALLORA 2007"_qs);
    // CreateForm does not throw. The OnCreate exception appears in an error box captioned with the
    // application title, and the form stays created.
    Application->CreateForm(failing);
    ASSERT_NE(failing, nullptr);
    EXPECT_NE(failing->SpeedButton1, nullptr);
}

TEST_F(FormsFixture, ClickInCodeRunsWhileHiddenAndLetsTheExceptionTravel)
{
    Application->CreateForm(Sample);
    // Click from code runs even on a hidden form.
    Sample->SpeedButton1->Click();
    EXPECT_EQ(Sample->clicks, 1);
    EXPECT_THROW(Sample->SpeedButton1->Click(), Exception);
    EXPECT_EQ(Sample->clicks, 2);
}

TEST_F(FormsFixture, AUserClickGoesThroughTheErrorBox)
{
    Application->CreateForm(Sample);
    Sample->Show();
    // UserClick acts on the shown form, and its second exception goes to the error box rather than
    // to the test.
    Sample->SpeedButton1->UserClick();
    EXPECT_EQ(Sample->clicks, 1);
    dialogs.expectError(u"Втори път"_qs).withCaption(u"TALLORA 2007"_qs);
    Sample->SpeedButton1->UserClick();
    EXPECT_EQ(Sample->clicks, 2);
}

TEST_F(FormsFixture, ClosingTheMainFormEndsTheRunAndClosingAnotherHidesIt)
{
    Application->CreateForm(Sample);
    TSample* second = nullptr;
    Application->CreateForm(second);
    second->Show();
    // Closing a form that is not the main form only hides it.
    second->Close();
    EXPECT_FALSE(second->Visible());
    EXPECT_FALSE(Application->Terminated());
    Sample->Show();
    // Closing the main form ends the run.
    Sample->Close();
    EXPECT_TRUE(Application->Terminated());
}

TEST(ScriptedDialogsTest, AnswersInputQueriesAndRecordsTheOfferedValue)
{
    ScriptedDialogs dialogs;
    // Expectations are met in order: the first query answers "9" and records the value offered,
    // and the second cancels.
    auto& q = dialogs.expectInputQuery(u"ДДС"_qs).answer(u"9"_qs);
    dialogs.expectInputQuery(u"ДДС"_qs).cancel();
    String value = u"20%"_qs;
    EXPECT_TRUE(InputQuery(String(), u"ДДС"_qs, value));
    EXPECT_EQ(value, u"9"_qs);
    EXPECT_EQ(q.offered(), u"20%"_qs);
    // A cancelled query returns false and leaves the value as it was.
    EXPECT_FALSE(InputQuery(String(), u"ДДС"_qs, value));
    EXPECT_EQ(value, u"9"_qs);
}

TEST(ScriptedDialogsTest, AnUnexpectedDialogFailsTheTestWithItsText)
{
    testing::TestPartResultArray failures;
    {
        // Failures in this thread are collected in `failures` instead of failing this test. The
        // inner block lets ScriptedDialogs be destroyed, and report unmet expectations, before the
        // reporter stops.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ScriptedDialogs dialogs;
        ShowMessage(u"Количеството на стоката е изчерпано!"_qs);
        dialogs.expectMessageBox(u"Вашата версия на програмата е актуална!"_qs, MB_ICONWARNING);
        // The script expects a warning box but gets flags 16 (MB_ICONERROR), so the mismatch is
        // reported and the box answers IDCANCEL.
        EXPECT_EQ(MessageBoxA(nullptr, u"Вашата версия на програмата е актуална!"_qs, String(), MB_ICONERROR),
                  IDCANCEL);
        dialogs.expectPrintDialog();
    }
    // The first three of the four failures are checked by their text: the unexpected ShowMessage,
    // the wrong flags, and an expectation never shown.
    ASSERT_EQ(failures.size(), 4);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("Количеството на стоката е изчерпано!"),
              std::string::npos);
    EXPECT_NE(std::string(failures.GetTestPartResult(1).message()).find("flags 16"), std::string::npos);
    EXPECT_NE(std::string(failures.GetTestPartResult(2).message()).find("never shown"), std::string::npos);
}

TEST_F(FormsFixture, AStoredFormAutoSizesOnceAllItsComponentsExist)
{
    Application->CreateForm(Sample);
    EXPECT_EQ(Sample->Label1->Height(), 16);
    // Label2 starts at 24 and is 16 high, so the panel shrinks from 100 to 40, and its width
    // becomes the wider label's width.
    EXPECT_EQ(Sample->Panel1->Height(), 24 + 16);
    EXPECT_EQ(Sample->Panel1->Width(), std::max(Sample->Label1->Width(), Sample->Label2->Width()));
}
