/*
 * Checks how labels size and paint themselves: one-line heights per font, auto-size widths that
 * follow the caption as drawn, fixed sizes that ignore caption changes, backgrounds, the
 * accelerator underline and the label's measuring canvas. Most widths are compared with the Width
 * helper rather than with fixed numbers.
 */
#include "UiTestSupport.h"

namespace {

struct LabelsTest : UiFixture {
    TForm* form = nullptr;
    void SetUp() override
    {
        UiFixture::SetUp();
        form = NewForm();
        form->SetColor(RGB(223, 223, 223));
    }
    TLabel* MakeLabel(const String& caption, const TFontSpec& font)
    {
        return Create<TLabel>(form, {.Left = 10, .Top = 10, .Caption = caption, .Font = font});
    }
    // Measures text in a throwaway label with ShowAccelChar off, so a "&" counts as drawn, then
    // deletes the probe so nothing stays on the form.
    int Width(const String& text, const TFontSpec& font)
    {
        TLabel* probe = Create<TLabel>(form, {.Caption = text, .ShowAccelChar = false, .Font = font});
        const int w = probe->Width();
        delete probe;
        return w;
    }
};

}  // namespace

TEST_F(LabelsTest, OneLineHeightsAndTheCopyMarkWidthFollowThePlatformsMetrics)
{
    struct Case {
        TFontSpec font;
        int height;
    } cases[] = {
        {Arial(11), 14},
        {Arial(13), 16},
        {Arial(13, true), 16},
        {TFontSpec{.Name = u"MS Sans Serif"_qs, .Height = -11}, 14},
    };
    // Height follows the font's size, not its weight: Arial 13 bold is as high as plain Arial 13.
    for (const Case& c : cases)
        EXPECT_EQ(MakeLabel(u"Адрес: "_qs, c.font)->Height(), c.height) << c.font.Name.toStdString() << c.font.Height;
    const int copyMark = MakeLabel(u"Оригинал"_qs, Arial(21, true))->Width();
    EXPECT_NEAR(copyMark, 102, 1);
}

TEST_F(LabelsTest, AutoSizeMeasuresTheCaptionAsDrawn)
{
    const TFontSpec f = Arial(13);
    struct Case {
        String caption;
        bool showAccel;
        String measuredAs;
        int lines;
    } cases[] = {
        {u"A&B"_qs, true, u"AB"_qs, 1},           // the accelerator mark is not drawn
        {u"A&&B"_qs, true, u"A&B"_qs, 1},         // a doubled mark draws one "&"
        {u"Иван & Син"_qs, false, u"Иван & Син"_qs, 1},  // shown literally
        {String(), true, u" "_qs, 1},             // an empty caption measures as a blank
        {u"Данъчна ставка 20%\nразмер на данъка:"_qs, true, u"Данъчна ставка 20%"_qs, 2},
        {u"ab\nразмер на данъка:"_qs, true, u"размер на данъка:"_qs, 2},
    };
    // Each label must be as wide as the probe of its measuredAs text and 16 pixels high per line.
    // "A&B" with the mark shown measures as "AB". A two-line caption takes its wider line: the
    // first in one case, the second in the other.
    for (const Case& c : cases) {
        TLabel* l = Create<TLabel>(form, {.Caption = c.caption, .ShowAccelChar = c.showAccel, .Font = f});
        EXPECT_EQ(l->Width(), Width(c.measuredAs, f)) << c.caption.toStdString();
        EXPECT_EQ(l->Height(), 16 * c.lines) << c.caption.toStdString();
    }
}

TEST_F(LabelsTest, ACaptionChangeResizesAnAutoSizedLabelAndNotAFixedOne)
{
    TLabel* grows = MakeLabel(u"...."_qs, Arial(13));
    // AutoSize off: the stored 96 x 16 holds however long the new caption is, while the auto-sized
    // label takes its caption's full width.
    TLabel* fixed = Create<TLabel>(form, {.Left = 104, .Top = 72, .Width = 96, .Height = 16, .AutoSize = false,
                                          .Font = Arial(13, true), .Color = clSilver});
    grows->SetCaption(u"Много дълго име на клиент ООД"_qs);
    fixed->SetCaption(u"BG1234567890123456789"_qs);
    EXPECT_EQ(grows->Width(), Width(u"Много дълго име на клиент ООД"_qs, Arial(13)));
    EXPECT_EQ(fixed->Width(), 96);
    EXPECT_EQ(fixed->Height(), 16);
}

TEST_F(LabelsTest, BackgroundIsTheLabelsColourOrWhatLiesBehindIt)
{
    TPanel* page = Create<TPanel>(form, {.Left = 0, .Top = 0, .Width = 200, .Height = 100, .BevelOuter = bvNone,
                                         .Color = clWhite});
    TLabel* silver = Create<TLabel>(form, {.Parent = page, .Left = 0, .Top = 0, .Caption = u"...."_qs,
                                           .Font = Arial(13), .Color = clSilver});
    TLabel* plain = Create<TLabel>(form, {.Parent = page, .Left = 0, .Top = 30, .Caption = u"...."_qs,
                                          .Font = Arial(13)});
    TLabel* see = Create<TLabel>(form, {.Parent = page, .Left = 0, .Top = 60, .Caption = u"...."_qs,
                                        .Transparent = true, .Font = Arial(13), .Color = clRed});
    // One point inside each label's top-left corner samples its background. It is silver for the
    // first, the page's white for the label with no colour, and white through the transparent one,
    // whose red must not show.
    const QImage img = Grab(page);
    EXPECT_EQ(QColor(img.pixel(silver->Left() + 1, silver->Top() + 1)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(img.pixel(plain->Left() + 1, plain->Top() + 1)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(img.pixel(see->Left() + 1, see->Top() + 1)), QColor(255, 255, 255));
    // The colour change must repaint, so a fresh grab shows white where silver was.
    silver->SetColor(clWhite);
    EXPECT_EQ(QColor(Grab(page).pixel(silver->Left() + 1, silver->Top() + 1)), QColor(255, 255, 255));
}

TEST_F(LabelsTest, TheAcceleratorLetterIsUnderlinedAndTheMarkNotDrawn)
{
    // Returns the lowest row with a dark pixel (grey below 128), or -1 for a blank image.
    auto inkRows = [](const QImage& img) {
        int lowest = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    lowest = y;
        return lowest;
    };
    TLabel* accel = Create<TLabel>(form, {.Caption = u"&ПП"_qs, .Font = Arial(13), .Color = clWhite});
    TLabel* literal = Create<TLabel>(form, {.Top = 40, .Caption = u"&ПП"_qs, .ShowAccelChar = false,
                                            .Font = Arial(13), .Color = clWhite});
    // The underline lies below the letters' baseline, where "ПП" alone has no ink.
    TLabel* bare = Create<TLabel>(form, {.Top = 80, .Caption = u"ПП"_qs, .Font = Arial(13), .Color = clWhite});
    // The underline makes the accelerator label's ink reach lower than the bare caption's. Its
    // width matches because the "&" is not drawn; shown literally, the "&" adds width.
    EXPECT_GT(inkRows(Grab(accel)), inkRows(Grab(bare)));
    EXPECT_EQ(accel->Width(), bare->Width());
    EXPECT_GT(literal->Width(), bare->Width());
}

TEST_F(LabelsTest, AMeasuringCanvasUsesTheLabelsFont)
{
    TLabel* l = MakeLabel(u"x"_qs, Arial(13));
    // The canvas measures with the label's own font, and it follows later font changes: after
    // height -21 bold it gives the copy mark's width.
    EXPECT_EQ(l->Canvas()->TextWidth(u"Оригинал"_qs), Width(u"Оригинал"_qs, Arial(13)));
    l->Font().SetHeight(-21);
    l->Font().SetStyle(fsBold);
    EXPECT_NEAR(l->Canvas()->TextWidth(u"Оригинал"_qs), 102, 1);
}
