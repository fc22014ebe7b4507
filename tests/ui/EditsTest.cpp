/*
 * Drives edits, pickers, a memo, a grid, a popup menu and a gauge on an 800 by 500 form that the
 * fixture shows before each test. Record returns an OnChange handler that appends the sender's
 * text to `changes`, so tests compare the exact sequence of texts each handler saw. Methods named
 * User... act as the user would, and exceptions thrown from handlers during them must reach the
 * error box declared through `dialogs`. The matching calls from code differ from control to
 * control in what they fire and where exceptions go, and each test pins that down.
 */
#include "UiTestSupport.h"

#include <QApplication>

namespace {

struct EditsTest : UiFixture {
    TForm* form = nullptr;
    std::vector<String> changes;
    void SetUp() override
    {
        UiFixture::SetUp();
        form = NewForm(800, 500);
        form->Show();
    }
    TNotifyEvent Record()
    {
        // The sender is cast to TControl, so the handler serves only controls; it records the text
        // as it is when the handler runs.
        return [this](TObject* s) { changes.push_back(static_cast<TControl*>(s)->Text()); };
    }
};

const std::vector<String> DocumentTypes = {u"ФАКТУРА"_qs, u"ПРОФОРМА ФАКТУРА"_qs};

}  // namespace

TEST_F(EditsTest, AnEditReportsEveryChangeOfItsTextAndItsLimitBindsOnlyTheUser)
{
    TEdit* price = Create<TEdit>(form, {.Left = 712, .Top = 6, .Width = 73, .Height = 19, .Text = u"Стойност"_qs,
                                        .OnChange = Record()});
    price->SetText(u"12.5"_qs);
    // A change made from code fires OnChange once, with the new text.
    EXPECT_EQ(changes, (std::vector<String>{u"12.5"_qs}));
    changes.clear();
    price->SetMaxLength(5);
    // With the limit at 5, only the first typed character fits: "12.5" becomes "12.56", and one
    // change is reported.
    price->UserTypes(u"678"_qs);
    EXPECT_EQ(price->Text(), u"12.56"_qs);
    EXPECT_EQ(changes, (std::vector<String>{u"12.56"_qs}));
    price->SetText(u"123456.789"_qs);
    // The limit does not apply to text set from code.
    EXPECT_EQ(price->Text(), u"123456.789"_qs);
}

TEST_F(EditsTest, KeyHandlersSeeTypedKeysAndCanDropThem)
{
    int enters = 0;
    TEdit* quantity = Create<TEdit>(form, {
        .Left = 656, .Top = 6,
        .OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
            if (key == VK_RETURN)
                ++enters;
        },
        .OnKeyPress = [&](TObject* s, wchar_t& key) {
            // Keeps digits, a dot only while the text has none, and backspace (8); any other key
            // is set to 0 and dropped. Example: "1a2.3.x4" keeps 1, 2, '.', 3 and 4, giving
            // "12.34".
            const bool digit = key >= L'0' && key <= L'9';
            const bool dot = key == L'.' && !static_cast<TEdit*>(s)->Text().contains(u'.');
            if (!digit && !dot && key != 8)
                key = 0;
        }});
    quantity->UserTypes(u"1a2.3.x4"_qs);
    EXPECT_EQ(quantity->Text(), u"12.34"_qs);
    quantity->UserPressesKey(VK_BACK);
    EXPECT_EQ(quantity->Text(), u"12.3"_qs);
    quantity->UserPressesKey(VK_RETURN);
    // The handler ignores the shift state, so Return with and without Shift both count.
    quantity->UserPressesKey(VK_RETURN, TShiftState{ssShift});
    EXPECT_EQ(enters, 2);
}

TEST_F(EditsTest, AnExceptionOfAChangeHandlerLandsInTheErrorBox)
{
    TEdit* edit = Create<TEdit>(form, {.OnChange = [](TObject*) { throw Exception(u"Не може"_qs); }});
    // Each expectError covers one error box: one for the typed character and one for the SetText
    // below. So an exception from a change handler reaches the box for changes made from code too.
    dialogs.expectError(u"Не може"_qs);
    edit->UserTypes(u"1"_qs);
    dialogs.expectError(u"Не може"_qs);
    edit->SetText(u"2"_qs);
    // The text has already changed when the handler throws, so it stays.
    EXPECT_EQ(edit->Text(), u"2"_qs);
}

TEST_F(EditsTest, APickerReportsTheUsersChangesButNotTheCodes)
{
    TComboBox* type = Create<TComboBox>(form, {.Left = 528, .Top = 376, .Width = 257, .Items = DocumentTypes,
                                               .OnChange = Record()});
    type->SetText(u"ФАКТУРА"_qs);
    type->SetItemIndex(1);
    // Neither SetText nor SetItemIndex from code fires OnChange.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(type->Text(), u"ПРОФОРМА ФАКТУРА"_qs);

    type->UserPicks(0);
    EXPECT_EQ(changes, (std::vector<String>{u"ФАКТУРА"_qs}));
    type->UserPicks(u"ФАКТУРА"_qs);  // the item already shown: a change all the same
    EXPECT_EQ(changes.size(), 2u);

    // Typing completes from the items (the typed part keeps its case); the handler runs after
    // every character and sees the box.
    struct Case {
        String typed;
        String shown;
    } cases[] = {
        {u"П"_qs, u"ПРОФОРМА ФАКТУРА"_qs},
        {u"п"_qs, u"пРОФОРМА ФАКТУРА"_qs},
        {u"ф"_qs, u"фАКТУРА"_qs},
        {u"ПРХ"_qs, u"ПРХ"_qs},  // no item begins so: the completed rest gives way
    };
    for (const Case& c : cases) {
        type->SetText(String());
        changes.clear();
        type->UserTypes(c.typed);
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back(), c.shown);
        EXPECT_EQ(type->Text(), c.shown);
    }
    type->SetText(String());
    changes.clear();
    type->UserTypes(u"Няма"_qs);
    EXPECT_EQ(type->Text(), u"Няма"_qs);
    // Four characters typed give four change events, and the last shows the whole text because no
    // item begins with it.
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes.back(), u"Няма"_qs);
}

TEST_F(EditsTest, AListOnlyPickerTakesItemsOnly)
{
    TComboBox* column = Create<TComboBox>(form, {.Items = {u"Фирма"_qs, u"Адрес"_qs}, .Style = csDropDownList,
                                                 .OnChange = Record()});
    // A list-only picker starts with nothing chosen. SetText chooses the matching item, or clears
    // the choice when none matches.
    EXPECT_EQ(column->ItemIndex(), -1);
    column->SetText(u"Адрес"_qs);
    EXPECT_EQ(column->ItemIndex(), 1);
    column->SetText(u"Няма такава"_qs);
    EXPECT_EQ(column->ItemIndex(), -1);
    column->UserPicks(0);
    EXPECT_EQ(changes, (std::vector<String>{u"Фирма"_qs}));
    // The user cannot pick text that is not among the items.
    EXPECT_THROW(column->UserPicks(u"Няма такава"_qs), Exception);
}

TEST_F(EditsTest, MemoLinesCountWhatIsShown)
{
    TMemo* stock = Create<TMemo>(form, {.Lines = {u"Въведи тук Стока/Услуга"_qs}, .WordWrap = false,
                                        .Visible = false});
    EXPECT_EQ(stock->Lines()->Count(), 1);
    // Count follows the lines shown. A final line break adds no line ("един\r\nдва\r\n" is 2), a
    // lone "\r\n" is one empty line, a blank line between texts counts, and a bare "\n" also
    // separates lines.
    struct Case {
        String text;
        int count;
        String last;
    } cases[] = {
        {String(), 0, String()},
        {u"един"_qs, 1, u"един"_qs},
        {u"един\r\nдва"_qs, 2, u"два"_qs},
        {u"един\r\nдва\r\n"_qs, 2, u"два"_qs},
        {u"един\n\nтри"_qs, 3, u"три"_qs},
        {u"един\r\n\r\n"_qs, 2, String()},
        {u"\r\n"_qs, 1, String()},
    };
    for (const Case& c : cases) {
        stock->SetText(c.text);
        EXPECT_EQ(stock->Lines()->Count(), c.count) << c.text.toStdString();
        if (c.count)
            EXPECT_EQ(stock->Lines()->Strings(c.count - 1), c.last);
        // Changing a line keeps the others, an empty last line among them.
        if (c.count) {
            stock->Lines()->SetStrings(0, u"нов"_qs);
            EXPECT_EQ(stock->Lines()->Count(), c.count) << c.text.toStdString();
        }
    }
    // Add appends lines, and Text ends each line with \r\n, including the last.
    stock->Lines()->Clear();
    stock->Lines()->Add(u"a"_qs);
    stock->Lines()->Add(u"b"_qs);
    stock->Lines()->SetStrings(0, u"c"_qs);
    EXPECT_EQ(stock->Text(), u"c\r\nb\r\n"_qs);
}

TEST_F(EditsTest, AGridKeepsCellsAndTakesTypingOnlyWhenEnabledAndEditable)
{
    TStringGrid* grid = Create<TStringGrid>(form, {
        .Left = 424, .Top = 160, .Width = 262, .Height = 88, .ColCount = 3, .RowCount = 4, .FixedCols = 0,
        .DefaultRowHeight = 20, .ColWidths = {19, 146, 90},
        .Options = DefaultGridOptions | goEditing | goAlwaysShowEditor});
    // Cells takes the column first, then the row.
    grid->SetCells(1, 0, u"Дебит с/ка"_qs);
    EXPECT_EQ(grid->Cells(1, 0), u"Дебит с/ка"_qs);
    EXPECT_EQ(grid->ColWidths(1), 146);
    grid->UserTypesIntoCell(1, 2, u"411"_qs);
    EXPECT_EQ(grid->Cells(1, 2), u"411"_qs);
    // Typing into a cell moves the current row to that cell's row.
    EXPECT_EQ(grid->Row(), 2);
    grid->SetRowCount(1);
    grid->SetRowCount(4);
    EXPECT_EQ(grid->Cells(1, 2), u"411"_qs);  // the platform's grid keeps cells beyond its rows
    // A disabled grid refuses user typing by throwing an exception.
    grid->SetEnabled(false);
    EXPECT_THROW(grid->UserTypesIntoCell(1, 3, u"1"_qs), Exception);
}

TEST_F(EditsTest, APopupMenuShowsAtThePointerAndItsItemsRunThroughTheDispatcher)
{
    int added = 0;
    TPopupMenu* menu = Create<TPopupMenu>(form, {.Name = u"PopupMenu1"_qs});
    TMenuItem* n1 = Create<TMenuItem>(form, {.Name = u"N1"_qs, .Menu = menu, .Caption = u"Добави празен ред"_qs,
                                             .OnClick = [&](TObject*) { ++added; }});
    TMenuItem* clear = Create<TMenuItem>(form, {.Name = u"Clear1"_qs, .Menu = menu, .Caption = u"Изчисти всичко"_qs,
                                                .OnClick = [](TObject*) { throw Exception(u"clear"_qs); }});
    // The cursor is set first so that Popup can be given its position, and PopupPoint then reports
    // the same point.
    Mouse->SetCursorPos({300, 200});
    const TPoint at = Mouse->CursorPos();
    menu->Popup(at.X, at.Y);
    EXPECT_TRUE(menu->Showing());
    EXPECT_EQ(menu->PopupPoint(), at);
    n1->UserClick();
    // Clicks from the user and from code both run OnClick.
    n1->Click();
    EXPECT_EQ(added, 2);
    dialogs.expectError(u"clear"_qs);
    clear->UserClick();
    // From the user the exception lands in the error box; from code it propagates to the caller.
    EXPECT_THROW(clear->Click(), Exception);
    // Both items joined the menu through their Menu property.
    EXPECT_EQ(menu->Count(), 2);
}

TEST_F(EditsTest, AGaugeKeepsItsProgressWithinItsRange)
{
    TCGauge* gauge = Create<TCGauge>(form, {.Left = 8, .Top = 16, .Width = 281, .Height = 17, .ShowText = false,
                                            .BorderStyle = bsDialog, .ForeColor = 33023, .BackColor = 13882323});
    gauge->SetMaxValue(2048);
    gauge->SetProgress(1024);
    // The percentage is progress over maximum, so 1024 of 2048 gives 50.
    EXPECT_EQ(gauge->PercentDone(), 50);
    // Progress is clamped to 0..MaxValue, so 5000 becomes 2048 and -1 becomes 0.
    gauge->SetProgress(5000);
    EXPECT_EQ(gauge->Progress(), 2048);
    gauge->SetProgress(-1);
    EXPECT_EQ(gauge->Progress(), 0);
    gauge->SetMaxValue(0);
    // A maximum of zero gives 0 percent.
    EXPECT_EQ(gauge->PercentDone(), 0);
    gauge->SetMaxValue(100);
    gauge->SetProgress(100);
    const QImage look = Grab(gauge);
    // 33023 is 0x0080FF. With red in the low byte, as GetRValue reads a TColor, that is
    // (255,128,0), the colour filling the bar's middle at 100 percent.
    EXPECT_EQ(QColor(look.pixel(140, 8)), QColor(255, 128, 0));
}

TEST_F(EditsTest, AListOnlyPickerShowsItsFontColourOnItsColourAndItsFocus)
{
    TComboBox* column = Create<TComboBox>(
        form, {.Left = 10, .Top = 10, .Width = 265, .Height = 24, .Items = {u"Фирма"_qs, u"Адрес"_qs},
               .Style = csDropDownList, .Font = TFontSpec{.Name = u"Arial"_qs, .Height = -13, .Color = clWhite},
               .Color = clDesktop});
    column->SetItemIndex(0);
    // clDesktop is a system colour, so it is turned into RGB before its hue can be compared.
    const TColor rgb = ColorToRGB(clDesktop);
    const QColor desktop(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    // The face: mostly in the desktop colour, the text in white on it.
    const auto look = [&] {
        const QImage face = Grab(column);
        int background = 0, light = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width() - 24; ++x) {  // left of the arrow
                const QColor c = face.pixelColor(x, y);
                // The style shades the face: the desktop colour's hue, lighter or darker.
                background += c.saturation() > 60 && std::abs(c.hue() - desktop.hue()) < 10;
                light += c.lightness() > 220;
            }
        // Returns the percentage of pixels left of the arrow that carry the desktop hue, and the
        // count of light pixels.
        return std::pair{background * 100 / (face.height() * (face.width() - 24)), light};
    };
    const auto [backgroundShare, lightPixels] = look();
    EXPECT_GT(backgroundShare, 60);
    EXPECT_GT(lightPixels, 20);   // the letters
    // Between 20 and 600 light pixels is enough for white letters but too few for a light face.
    EXPECT_LT(lightPixels, 600);  // but no light face
    const QImage unfocused = Grab(column);
    form->Widget()->window()->activateWindow();
    // Both calls make the form's window active, so that focus can land in the picker.
    QApplication::setActiveWindow(form->Widget()->window());
    column->SetFocus();
    ASSERT_TRUE(column->Focused());
    EXPECT_NE(Grab(column), unfocused);  // the focus shows
}
