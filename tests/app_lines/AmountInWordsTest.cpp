// The amount to pay in words on the document's "Словом:" line.
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Starts the program in the constructor and answers its VAT prompt with 20%; EXPECT_TRUE stands
// where ASSERT_TRUE would, since gtest's fatal assertions need a void function and a constructor
// cannot use them.
struct Started {
    ProgramRun run;
    Started()
    {
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        EXPECT_TRUE(run.start());
    }
};

// The words step on an amount to pay, the line before any wrap.
QString WordsFor(const QString& amount)
{
    // Label3's caption is the only input the words step reads here; Doc and Main exist only after
    // a Started has run the program.
    Doc->Label3->SetCaption(amount);
    Main->WriteAmountInWords();
    // Dropping the line feed undoes any split of a wide line, so the table compares the words
    // alone, whatever their width.
    return Doc->Label18->Caption().remove(u'\n');
}

// Keyed by control pointer, so two snapshots compare as whole maps with ==, which tells whether
// anything in Memo4 moved.
std::map<TControl*, int> TopsInMemo4()
{
    std::map<TControl*, int> tops;
    for (int i = 0; i < Doc->Memo4->ControlCount(); ++i)
        tops[Doc->Memo4->Controls(i)] = Doc->Memo4->Controls(i)->Top();
    return tops;
}

}  // namespace

TEST(AmountInWords, WorkedExamples)
{
    Started program;
    // The line shows 76 dots until the first build; amounts under 1 in size leave it as it is, so
    // the first two rows still see the dots.
    const QString dots = QString(76, u'.');
    // All rows share one program and run in order, so a row can depend on the one before it: the
    // 0.50 and 0 rows after 100.00 expect "сто  лева", not the dots.
    const std::pair<QString, QString> cases[] = {
        {u"0.50"_s, dots},
        {u"0"_s, dots},
        {u"1.00"_s, u"един лев"_s},
        {u"1.50"_s, u"един лев и 50 ст."_s},
        {u"2.00"_s, u"два лева"_s},
        {u"10.00"_s, u"десет лева"_s},
        {u"11.00"_s, u"единадесет лева"_s},
        {u"12.05"_s, u"дванадесет лева и 05 ст."_s},
        {u"13.00"_s, u"тринадесет лева"_s},
        {u"19.00"_s, u"деветнадесет лева"_s},
        {u"20.00"_s, u"двадесет лева"_s},
        {u"21.00"_s, u"двадесет и един лева"_s},
        {u"35.40"_s, u"тридесет и пет лева и 40 ст."_s},
        {u"99.99"_s, u"деветдесет и девет лева и 99 ст."_s},
        {u"100.00"_s, u"сто  лева"_s},
        {u"0.50"_s, u"сто  лева"_s},  // under 1: the line keeps the earlier build's words
        {u"0"_s, u"сто  лева"_s},
        {u"101.00"_s, u"сто и един лева"_s},
        {u"110.00"_s, u"сто и десет лева"_s},
        {u"112.00"_s, u"сто и дванадесет лева"_s},
        {u"120.00"_s, u"сто двадесет лева"_s},
        {u"200.00"_s, u"двеста  лева"_s},
        {u"345.67"_s, u"триста четиридесет и пет лева и 67 ст."_s},
        {u"405.00"_s, u"четиристотин и пет лева"_s},
        {u"1000.00"_s, u"хиляда  лева"_s},
        {u"1001.00"_s, u"хиляда и един лева"_s},
        {u"1012.00"_s, u"хиляда и дванадесет лева"_s},
        {u"1020.00"_s, u"хиляда двадесет лева"_s},
        {u"1100.00"_s, u"хиляда и сто  лева"_s},
        {u"1105.00"_s, u"хиляда сто и пет лева"_s},
        {u"1234.56"_s, u"хиляда двеста тридесет и четири лева и 56 ст."_s},
        {u"2000.00"_s, u"две хиляди  лева"_s},
        {u"12000.00"_s, u"дванадесет хиляди  лева"_s},
        {u"12015.00"_s, u"дванадесет хиляди и петнадесет лева"_s},
        {u"12345.00"_s, u"дванадесет хиляди и триста четиридесет и пет лева"_s},
        {u"22000.00"_s, u"двадесет и два хиляди  лева"_s},
        {u"100000.00"_s, u"сто  хиляди  лева"_s},
        {u"101000.00"_s, u"сто и един хиляди  лева"_s},
        {u"123456.78"_s, u"сто двадесет и три хиляди и четиристотин петдесет и шест лева и 78 ст."_s},
        {u"999999.99"_s,
         u"деветстотин деветдесет и девет хиляди и деветстотин деветдесет и девет лева и 99 ст."_s},
        {u"1000000.00"_s, u" лева"_s},
        {u"1234567.89"_s, u" лева и 89 ст."_s},
        {u"-12.50"_s, u"минус дванадесет лева и 50 ст."_s},
        {u"-1.00"_s, u"минус един лев"_s},
        {u"-0.40"_s, u"минус един лев"_s},  // under 1 in size: the line stays
    };
    for (const auto& [amount, words] : cases)
        EXPECT_EQ(WordsFor(amount), words) << amount.toStdString();
}

TEST(AmountInWords, AWideLineSplitsInTheMiddleAndMovesTheLowerControls)
{
    Started program;
    const std::map<TControl*, int> designed = TopsInMemo4();

    // 345.67 gives a line short enough to stay whole, which shows that the words step alone moves
    // nothing.
    WordsFor(u"345.67"_s);  // narrow enough: no split, nothing moves
    EXPECT_FALSE(Doc->Label18->Caption().contains(u'\n'));
    EXPECT_EQ(TopsInMemo4(), designed);

    // Each build of the same wide amount splits the line again and shifts the lower controls a
    // further 12 px, so after build 2 they sit 24 px below their designed tops.
    for (int build = 1; build <= 2; ++build) {
        Doc->Label3->SetCaption(u"123456.78"_s);
        Main->WriteAmountInWords();
        EXPECT_EQ(Doc->Label18->Caption(),
                  u"сто двадесет и три хиляди и четирис\nтотин петдесет и шест лева и 78 ст."_s);
        for (const auto& [control, top] : TopsInMemo4()) {
            // The wrapped line itself, Label36 and Panel6 form the top row and keep their designed
            // tops on every build.
            const bool stays = control == Doc->Label18 || control == Doc->Label36 || control == Doc->Panel6;
            EXPECT_EQ(top, designed.at(control) + (stays ? 0 : 12 * build)) << control->Name().toStdString();
        }
    }
}

// The limit is inclusive: a line of exactly 308 px stays whole, one pixel more splits it.
TEST(AmountInWords, ALineOfExactly308PixelsStaysWhole)
{
    Started program;
    const struct {
        QString amount;
        int width;
        bool split;
    } cases[] = {
        {u"100252.10"_s, 308, false},  // "сто  хиляди и двеста петдесет и два лева и 10 ст."
        {u"100189.10"_s, 309, true},   // "сто  хиляди и сто осемдесет и девет лева и 10 ст."
    };
    // Taken once, so the second case relies on the first having left every control at its designed
    // top.
    const std::map<TControl*, int> designed = TopsInMemo4();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount.toStdString());
        const QString words = WordsFor(c.amount);
        // Stops the case if the font gives another width, since the split check would then test
        // the wrong side of the 308 px limit.
        ASSERT_EQ(Doc->Label18->Canvas()->TextWidth(words), c.width) << "the font measures differently";
        EXPECT_EQ(Doc->Label18->Caption().contains(u'\n'), c.split);
        EXPECT_EQ(TopsInMemo4() == designed, !c.split);
    }
}
