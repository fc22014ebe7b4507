// The document form as the user meets it after start-up: the click-to-edit fields, the layout
// actions and "Нова фактура".
#include "ProgramRun.h"

#include "Document.h"
#include "Unit1.h"

#include <gtest/gtest.h>

namespace {

int Bottom(const TControl* c)
{
    return c->Top() + c->Height();
}

// A started program; the document form is created (hidden) as start-up leaves it.
class DocumentForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        ASSERT_TRUE(run.start());
        ASSERT_NE(Doc, nullptr);
    }

    // The click-to-edit box: no caption, no prompt.
    ScriptedDialogs::Expectation& answerEdit(const String& typed)
    {
        return run.dialogs.expectInputQuery(String()).withCaption(String()).answer(typed);
    }
    ScriptedDialogs::Expectation& cancelEdit()
    {
        return run.dialogs.expectInputQuery(String()).withCaption(String()).cancel();
    }
    // A box of the two-part edit: the part's text as caption, no prompt, nothing offered.
    ScriptedDialogs::Expectation& expectBox(const String& caption)
    {
        return run.dialogs.expectInputQuery(String()).withCaption(caption);
    }

    // The width the label takes with the caption on one line.
    static int widthOf(TLabel* label, const String& caption)
    {
        const String old = label->Caption();
        label->SetCaption(caption);
        const int width = label->Width();
        label->SetCaption(old);
        return width;
    }

    // The longest run of "Ш" (at least one) whose width in the label's font is at most limit.
    static String widestWithin(TLabel* label, int limit)
    {
        String text(1, u'Ш');
        while (widthOf(label, text + u'Ш') <= limit)
            text += u'Ш';
        return text;
    }

    ProgramRun run;
};

// ---- New --------------------------------------------------------------------------------

TEST_F(DocumentForm, CreationAddsTheCurrencyTextToEachTotalOnce)
{
    for (TLabel* total : {Doc->Label5, Doc->Label7, Doc->Label3})
        EXPECT_EQ(total->Caption(), u"0 лв"_s) << total->Name().toStdString();
    Doc->New->Execute();
    for (TLabel* total : {Doc->Label5, Doc->Label7, Doc->Label3})
        EXPECT_EQ(total->Caption(), u"0 лв"_s) << total->Name().toStdString();

    const struct {
        const char16_t* caption;
        const char16_t* afterNew;
    } cases[] = {
        {u"12.50", u"12.50 лв"},
        {u"12.50 лв", u"12.50 лв"},
        {u"лв12", u"лв12"},        // contained anywhere
        {u"12 ЛВ", u"12 ЛВ лв"},   // the search is case-sensitive
    };
    for (const auto& c : cases) {
        Doc->Label7->SetCaption(String::fromUtf16(c.caption));
        Doc->New->Execute();
        EXPECT_EQ(Doc->Label7->Caption(), String::fromUtf16(c.afterNew));
    }
}

TEST_F(DocumentForm, NewCentresCopyMarkAndNumberLineUnderTheTitle)
{
    // As created: centred on the measured widths.
    for (TLabel* label : {Doc->Label8, Doc->Label15})
        EXPECT_EQ(label->Left(), Doc->Label1->Left() + (Doc->Label1->Width() - label->Width()) / 2)
            << label->Name().toStdString();

    // Fixed widths: the half of an odd negative difference is taken toward zero.
    Doc->Label1->SetAutoSize(false);
    Doc->Label1->SetBounds(361, 16, 116, Doc->Label1->Height());
    const struct {
        TLabel* label;
        int width, left;
    } cases[] = {{Doc->Label15, 239, 300}, {Doc->Label8, 102, 368}};
    for (const auto& c : cases) {
        c.label->SetAutoSize(false);
        c.label->SetWidth(c.width);
    }
    Doc->New->Execute();
    for (const auto& c : cases) {
        EXPECT_EQ(c.label->Left(), c.left) << c.label->Name().toStdString();
        EXPECT_EQ(c.label->Width(), c.width);
    }
    Doc->Label8->SetWidth(116);
    Doc->New->Execute();
    EXPECT_EQ(Doc->Label8->Left(), 361);
}

TEST_F(DocumentForm, NewAlignsTheAmountsAtTheRightEdgeOfTheTaxBase)
{
    Doc->Label5->SetCaption(u"1234.56"_s);
    Doc->Label7->SetCaption(u"246.91"_s);
    Doc->Label3->SetCaption(u"7"_s);
    Doc->Label2->SetLeft(40);
    Doc->Label4->SetLeft(50);
    Doc->New->Execute();

    EXPECT_EQ(Doc->Label2->Left(), Doc->Label6->Left());
    EXPECT_EQ(Doc->Label4->Left(), Doc->Label6->Left());
    EXPECT_EQ(Doc->Label5->Left(), Doc->Label6->Left() + Doc->Label6->Width() + 35);
    const int right = Doc->Label5->Left() + Doc->Label5->Width();
    EXPECT_EQ(Doc->Label7->Left() + Doc->Label7->Width(), right);
    EXPECT_EQ(Doc->Label3->Left() + Doc->Label3->Width(), right);
    EXPECT_LT(Doc->Label3->Width(), Doc->Label5->Width());
}

// ---- Resized ----------------------------------------------------------------------------

TEST_F(DocumentForm, ResizedStacksTheBlocksTheSameWithAndWithoutTheNotice)
{
    // The stored block sizes come out as designed: one line of Arial 13 px is 16 px high.
    EXPECT_EQ(Doc->Panel3->Height(), 112);
    EXPECT_EQ(Bottom(Doc->Panel4), 289);
    EXPECT_EQ(Doc->Panel2->Height(), 37);
    EXPECT_EQ(Doc->Memo4->Height(), 257);

    for (bool notice : {false, true}) {
        Doc->Panel2->SetVisible(notice);
        Doc->Resized->Execute();
        EXPECT_EQ(Doc->Panel2->Top(), 234);
        EXPECT_EQ(Doc->StringGrid2->Top(), 294);  // under the supplier block, the lower of the two
        EXPECT_EQ(Doc->Bevel1->Top(), 354);
        EXPECT_EQ(Doc->Memo4->Top(), 362);
        EXPECT_EQ(Doc->Bevel3->Top(), 626);
        EXPECT_EQ(Doc->Panel5->Top(), 636);
    }
    // Nothing else moves.
    EXPECT_EQ(Doc->Panel3->Top(), 120);
    EXPECT_EQ(Doc->Panel4->Top(), 120);
    EXPECT_EQ(Doc->Label9->Top(), 1144);
    EXPECT_EQ(Doc->Image1->Top(), 1128);
}

TEST_F(DocumentForm, ATallNoticeBlockPushesTheLineTable)
{
    Doc->Label22->SetCaption(u"от дата:\nпърви ред\nвтори ред\nтрети ред"_s);
    Doc->Resized->Execute();
    ASSERT_GT(Bottom(Doc->Panel2), Bottom(Doc->Panel4));
    EXPECT_EQ(Doc->StringGrid2->Top(), Bottom(Doc->Panel2) + 5);
}

// ---- EditLabelWrapped ---------------------------------------------------------------------

TEST_F(DocumentForm, ClientLineIsCutOnlyWhenWiderThan206Pixels)
{
    const String fits = widestWithin(Doc->Label33, 206);
    const String tooWide = fits + u'Ш';
    ASSERT_GT(widthOf(Doc->Label33, tooWide), 206);

    answerEdit(fits);
    Doc->Label33->Click();
    EXPECT_EQ(Doc->Label33->Caption(), fits);
    EXPECT_EQ(Doc->Label29->Top(), 24);

    answerEdit(tooWide);
    Doc->Label29->Click();
    const int half = tooWide.length() / 2;
    EXPECT_EQ(Doc->Label29->Caption(), tooWide.left(half) + u'\n' + tooWide.mid(half));
}

TEST_F(DocumentForm, LimitIsExclusive)
{
    // Exactly as wide as the limit stays; one pixel over is cut.
    const String text = u"Ново Село ЕООД, ул. Дунав 5"_s;
    const int width = widthOf(Doc->Label55, text);
    Doc->Label55->SetCaption(text);
    cancelEdit();
    Doc->EditLabelWrapped(Doc->Label55, width, Doc->Memo4);
    EXPECT_EQ(Doc->Label55->Caption(), text);
    cancelEdit();
    Doc->EditLabelWrapped(Doc->Label55, width - 1, Doc->Memo4);
    EXPECT_EQ(Doc->Label55->Caption(), text.left(text.length() / 2) + u'\n' + text.mid(text.length() / 2));
}

TEST_F(DocumentForm, CutClientNameMovesTheControlsBelowIt)
{
    const int panelHeight = Doc->Panel3->Height();
    answerEdit(String(81, u'Ш'));
    Doc->Label33->Click();

    EXPECT_EQ(Doc->Label33->Caption(), String(40, u'Ш') + u'\n' + String(41, u'Ш'));  // after character 40
    const struct {
        TControl* control;
        int top;
    } moved[] = {{Doc->Label24, 0}, {Doc->Label33, 0}, {Doc->Label28, 36}, {Doc->Label29, 36},
                 {Doc->Label31, 60}, {Doc->Label30, 60}, {Doc->Label25, 84}, {Doc->Label34, 84},
                 {Doc->Label66, 108}, {Doc->Label65, 108}};
    for (const auto& m : moved)
        EXPECT_EQ(m.control->Top(), m.top) << m.control->Name().toStdString();

    // The client block grew and restacked the page through its resize hook.
    EXPECT_EQ(Doc->Panel3->Height(), panelHeight + 12);
    EXPECT_EQ(Doc->Panel2->Top(), Bottom(Doc->Panel3) + 2);
    EXPECT_EQ(Doc->Panel5->Top(), Bottom(Doc->Bevel3) + 9);

    // Cancel still cuts a last line that is too wide, at half of the whole caption, and moves
    // the controls again.
    cancelEdit();
    Doc->Label33->Click();
    const String twice = String(40, u'Ш') + u'\n' + String(41, u'Ш');
    EXPECT_EQ(Doc->Label33->Caption(), twice.left(41) + u'\n' + twice.mid(41));
    EXPECT_EQ(Doc->Label28->Top(), 48);
    EXPECT_EQ(Doc->Label65->Top(), 120);
    EXPECT_EQ(Doc->Label24->Top(), 0);
}

TEST_F(DocumentForm, EqualLinesAreCutRightBeforeTheLineFeed)
{
    const String line(40, u'Ш');
    Doc->Label19->SetCaption(line + u'\n' + line);
    cancelEdit();
    Doc->Label19->Click();
    EXPECT_EQ(Doc->Label19->Caption(), line + u"\n\n"_s + line);
}

TEST_F(DocumentForm, CutWordsLineMovesAllButTheTopRowOfTheLowerPanel)
{
    std::vector<std::pair<TControl*, int>> before;
    for (int i = 0; i < Doc->Memo4->ControlCount(); ++i)
        before.emplace_back(Doc->Memo4->Controls(i), Doc->Memo4->Controls(i)->Top());

    answerEdit(u"Хиляда двеста тридесет и четири лева и петдесет и шест стотинки и още много думи"_s);
    Doc->Label18->Click();
    ASSERT_TRUE(Doc->Label18->Caption().contains(u'\n'));

    for (const auto& [control, top] : before) {
        const bool stays = control == Doc->Label18 || control == Doc->Label36 || control == Doc->Panel6;
        EXPECT_EQ(control->Top(), stays ? top : top + 12) << control->Name().toStdString();
    }
    EXPECT_FALSE(Doc->StringGrid1->Visible());
    EXPECT_EQ(Doc->StringGrid1->Top(), 172);  // hidden, moved all the same
    EXPECT_EQ(Doc->Bevel3->Top(), Bottom(Doc->Memo4) + 7);
    EXPECT_EQ(Doc->Panel5->Top(), Bottom(Doc->Bevel3) + 9);
}

// ---- One-line edit ------------------------------------------------------------------------

TEST_F(DocumentForm, OneLineEditTakesTheTextAndCancelKeepsIt)
{
    Doc->Show();
    const auto& first = answerEdit(u"Плевен"_s);
    Doc->Label16->UserClick();  // through the mouse, as the user does
    EXPECT_EQ(first.offered(), String(24, u'.'));
    EXPECT_EQ(Doc->Label16->Caption(), u"Плевен"_s);

    const auto& second = cancelEdit();
    Doc->Label16->Click();
    EXPECT_EQ(second.offered(), u"Плевен"_s);
    EXPECT_EQ(Doc->Label16->Caption(), u"Плевен"_s);

    // A fixed-size field clips a longer text instead of growing; nothing moves.
    answerEdit(u"BG1234567890123456789"_s);
    Doc->Label34->Click();
    EXPECT_EQ(Doc->Label34->Caption(), u"BG1234567890123456789"_s);
    EXPECT_EQ(Doc->Label34->Width(), 96);
    EXPECT_EQ(Doc->Label66->Top(), 96);
}

TEST_F(DocumentForm, AmpersandIsLiteralOnlyInTheSupplierNameAndAddress)
{
    const String firm = u"Иванов&Син"_s;
    Doc->Label46->SetCaption(firm);
    Doc->Label54->SetCaption(firm);
    EXPECT_EQ(Doc->Label46->DisplayText(), firm);
    EXPECT_EQ(Doc->Label54->DisplayText(), firm);

    answerEdit(firm);
    Doc->Label34->Click();
    EXPECT_EQ(Doc->Label34->DisplayText(), u"ИвановСин"_s);
    EXPECT_LT(widthOf(Doc->Label33, firm), widthOf(Doc->Label46, firm));
}

// ---- EditTwoPartLabel -------------------------------------------------------------------

TEST_F(DocumentForm, NumberAndDateEditFillsTheNumber)
{
    const struct {
        const char16_t *number, *date, *line, *no;
    } cases[] = {
        {u"42", u"14.06.2007", u"№ 0000000042 / Дата: 14.06.2007", u"0000000042"},
        {u"123456789012", u"1.1.2008", u"№ 123456789012 / Дата: 1.1.2008", u"123456789012"},
        {u"", u"", u"№ 0000000000 / Дата: ", u"0000000000"},
    };
    const int left = Doc->Label15->Left();
    for (const auto& c : cases) {
        const auto& number = expectBox(u"№ "_s).answer(String::fromUtf16(c.number));
        const auto& date = expectBox(u" / Дата: "_s).answer(String::fromUtf16(c.date));
        Doc->Label15->Click();
        EXPECT_EQ(number.offered(), String());  // the current line is not offered
        EXPECT_EQ(date.offered(), String());
        EXPECT_EQ(Doc->Label15->Caption(), String::fromUtf16(c.line));
        EXPECT_EQ(Doc->NO->Caption(), String::fromUtf16(c.no));
        EXPECT_EQ(Doc->Label15->Left(), left);  // grows to the right
    }
    // The next New centres it again.
    Doc->New->Execute();
    EXPECT_EQ(Doc->Label15->Left(), Doc->Label1->Left() + (Doc->Label1->Width() - Doc->Label15->Width()) / 2);
}

TEST_F(DocumentForm, CancelInEitherBoxOfTheTwoPartEditChangesNothing)
{
    const String line = Doc->Label15->Caption();
    const String number = Doc->NO->Caption();

    expectBox(u"№ "_s).cancel();
    expectBox(u" / Дата: "_s).answer(u"14.06.2007"_s);  // asked all the same
    Doc->Label15->Click();
    expectBox(u"№ "_s).answer(u"42"_s);
    expectBox(u" / Дата: "_s).cancel();
    Doc->Label15->Click();

    EXPECT_EQ(Doc->Label15->Caption(), line);
    EXPECT_EQ(Doc->NO->Caption(), number);
}

TEST_F(DocumentForm, NoticeReferencePadsTheDateAndLeavesTheNumberAlone)
{
    expectBox(u"от дата: "_s).answer(u"1.2.2007"_s);
    expectBox(u", към фактура №: "_s).answer(u"17"_s);
    Doc->Label22->Click();
    EXPECT_EQ(Doc->Label22->Caption(), u"от дата: 001.2.2007, към фактура №: 17"_s);
    EXPECT_EQ(Doc->NO->Caption(), u"0"_s);
}

// ---- Нова фактура -----------------------------------------------------------------------

TEST_F(DocumentForm, NewInvoiceStartsTheProgramAgainAndEndsTheRun)
{
    ASSERT_FALSE(Doc->Visible());
    Doc->SpeedButton3->Click();  // pressed in code while the form is hidden

    ASSERT_EQ(run.shell.calls.size(), 1u);
    EXPECT_EQ(run.shell.calls[0].verb, u"open"_s);
    EXPECT_EQ(run.shell.calls[0].file, u"Tallora2007.exe"_s);
    EXPECT_EQ(run.shell.calls[0].parameters, String());
    EXPECT_EQ(run.shell.calls[0].directory, String());
    EXPECT_EQ(run.shell.quitCodes, std::vector<int>{1});
    EXPECT_FALSE(run.exists(u"mem.txt"_s));  // the main menu's close step does not run
}

}  // namespace
