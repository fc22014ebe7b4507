#include "UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

struct GridsTest : UiFixture {
    TForm* form = nullptr;
    void SetUp() override
    {
        UiFixture::SetUp();
        form = NewForm(900, 500);
        form->Show();
    }
    // The line editor's table: no border, rows of 18 and a line, one header row.
    TStringGrid* Table(int rowCount, int height, TScrollStyle bars = ssBoth)
    {
        TStringGrid* grid = Create<TStringGrid>(form, {
            .Parent = form, .Left = 8, .Top = 8, .Width = 777, .Height = height, .ColCount = 6,
            .RowCount = rowCount, .FixedCols = 0, .FixedRows = 1, .DefaultRowHeight = 18,
            .ColWidths = {47, 489, 42, 47, 72, 73}, .Options = DefaultGridOptions | goEditing | goAlwaysShowEditor,
            .ScrollBars = bars, .BorderStyle = bsNone});
        for (int row = 0; row < rowCount; ++row)
            grid->SetCells(1, row, u"ред %1"_qs.arg(row));
        return grid;
    }
};

QScrollBar* Bar(TStringGrid* grid, Qt::Orientation orientation)
{
    for (QScrollBar* bar : grid->Widget()->findChildren<QScrollBar*>())
        if (bar->orientation() == orientation)
            return bar;
    return nullptr;
}

bool Shows(QScrollBar* bar)
{
    return bar && !bar->isHidden();
}

QImage Painted(TStringGrid* grid)
{
    TBitmap bmp;
    bmp.SetSize(grid->Width(), grid->Height());
    grid->PaintTo(bmp.Canvas(), 0, 0);
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

bool Wheel(TStringGrid* grid, QPoint angleDelta)
{
    const QPointF at(40, 40);
    QWheelEvent wheel(at, grid->Widget()->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.setAccepted(false);
    QCoreApplication::sendEvent(grid->Widget(), &wheel);
    return wheel.isAccepted();
}

}  // namespace

TEST_F(GridsTest, ScrollBarsShowOnlyWhereAllowedAndTheCellsDoNotFit)
{
    // 19 rows of 18 and their lines fill 361 exactly; the columns take 776 of 777.
    struct Case {
        const char* what;
        int rows, height, width;
        TScrollStyle bars;
        bool vert, horz, scrolls;
    };
    const Case cases[] = {
        {"rows fit", 5, 361, 777, ssBoth, false, false, false},
        {"rows fill the height exactly", 19, 361, 777, ssBoth, false, false, false},
        {"one row too many, both allowed: the bar leaves the columns too narrow", 20, 361, 777, ssBoth, true, true, true},
        {"one row too many, vertical only", 20, 361, 777, ssVertical, true, false, true},
        {"rows do not fit, horizontal only", 30, 361, 777, ssHorizontal, false, false, true},
        {"rows do not fit, no bars", 30, 361, 777, ssNone, false, false, true},
        {"rows fit, columns do not", 5, 361, 500, ssBoth, false, true, false},
        {"rows fit, columns do not, vertical only", 5, 361, 500, ssVertical, false, false, false},
        {"rows fill the height, the columns' bar takes some of it", 19, 361, 500, ssBoth, true, true, true},
        {"a pixel short: only the last row's own line falls outside", 19, 360, 900, ssBoth, false, false, false},
        {"two pixels short of the rows", 19, 359, 900, ssBoth, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStringGrid* grid = Table(c.rows, c.height, c.bars);
        grid->SetWidth(c.width);
        QScrollBar* vert = Bar(grid, Qt::Vertical);
        QScrollBar* horz = Bar(grid, Qt::Horizontal);
        EXPECT_EQ(Shows(vert), c.vert);
        EXPECT_EQ(Shows(horz), c.horz);
        if (c.vert) {
            EXPECT_EQ(vert->geometry().right(), grid->Width() - 1);  // at the right edge
            EXPECT_EQ(vert->geometry().top(), 0);
        }
        if (c.horz)
            EXPECT_EQ(horz->geometry().bottom(), grid->Height() - 1);
        grid->SetRow(c.rows - 1);
        EXPECT_EQ(grid->TopRow() > grid->FixedRows(), c.scrolls);
        EXPECT_EQ(grid->Row(), c.rows - 1);
        if (c.vert)
            EXPECT_EQ(vert->value(), grid->TopRow());
        delete grid;
    }
}

TEST_F(GridsTest, ChoosingARowOutOfViewScrollsItInAndTheFixedRowStays)
{
    // Header 19 high; 4 rows of 19 fit below it in 100 - 2 * 2.
    TStringGrid* grid = Create<TStringGrid>(form, {
        .Parent = form, .Left = 8, .Top = 8, .Width = 400, .Height = 100, .ColCount = 3, .RowCount = 10,
        .FixedCols = 1, .FixedRows = 1, .DefaultRowHeight = 18, .ScrollBars = ssVertical});
    EXPECT_EQ(grid->VisibleRowCount(), 4);
    grid->SetRow(9);
    EXPECT_EQ(grid->TopRow(), 6);  // the chosen row is the last in view
    grid->SetRow(7);
    EXPECT_EQ(grid->TopRow(), 6);  // already in view: nothing moves
    grid->SetRow(2);
    EXPECT_EQ(grid->TopRow(), 2);
    grid->SetTopRow(50);
    EXPECT_EQ(grid->TopRow(), 6);  // no further than the last row
    grid->SetRowCount(4);
    EXPECT_EQ(grid->TopRow(), 1);  // everything fits again
    EXPECT_FALSE(Shows(Bar(grid, Qt::Vertical)));

    // Columns scroll the same way behind the fixed column.
    grid->SetColCount(12);
    grid->SetCol(11);
    EXPECT_EQ(grid->LeftCol(), 11 - grid->VisibleColCount() + 1);
    EXPECT_GT(grid->LeftCol(), 1);
}

TEST_F(GridsTest, AGridSizedToItsRowsShowsThemAllAndAClickOnTheLastScrollsNothing)
{
    // The document's line table: a border, one header row, its height rows x (18 + 1) + 3.
    for (int rows = 2; rows <= 26; rows += 3) {
        SCOPED_TRACE(rows);
        TStringGrid* grid = Create<TStringGrid>(form, {
            .Parent = form, .Left = 8, .Top = 8, .Width = 835, .Height = rows * 19 + 3, .ColCount = 6,
            .RowCount = rows, .FixedCols = 0, .FixedRows = 1, .DefaultRowHeight = 18,
            .ColWidths = {49, 540, 42, 47, 72, 73}, .Options = goFixedVertLine | goFixedHorzLine | goVertLine,
            .ScrollBars = ssNone});
        EXPECT_EQ(grid->VisibleRowCount(), rows - 1);
        grid->UserClick(mbLeft, 100, 2 + (rows - 1) * 19 + 9);  // inside the last row
        EXPECT_EQ(grid->Row(), rows - 1);
        EXPECT_EQ(grid->TopRow(), 1);
        delete grid;
    }
}

TEST_F(GridsTest, ClicksWheelAndEditorFollowTheScrolledRows)
{
    TStringGrid* grid = Table(30, 361, ssVertical);
    grid->SetCells(1, 25, String());
    grid->UserTypesIntoCell(1, 25, u"411"_qs);  // scrolls it into view first
    QLineEdit* editor = grid->Widget()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(grid->Cells(1, 25), u"411"_qs);
    const int top = grid->TopRow();
    EXPECT_EQ(top, 25 - 18 + 1);  // 18 rows below the header fit
    EXPECT_EQ(editor->geometry().top(), 19 + (25 - top) * 19);

    // A click on the third row in view chooses the row shown there.
    grid->UserClick(mbLeft, 50 + 100, 19 + 2 * 19 + 5);
    EXPECT_EQ(grid->Row(), top + 2);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(editor->text(), grid->Cells(1, top + 2));
    EXPECT_EQ(editor->geometry().top(), 19 + 2 * 19);
    // The header row takes no click and does not scroll away.
    grid->UserClick(mbLeft, 150, 5);
    EXPECT_EQ(grid->Row(), top + 2);

    // One notch down the wheel scrolls as many rows as the platform's setting says.
    const int lines = QApplication::wheelScrollLines();
    grid->SetTopRow(1);
    EXPECT_TRUE(Wheel(grid, {0, -120}));
    EXPECT_EQ(grid->TopRow(), 1 + lines);
    EXPECT_TRUE(Wheel(grid, {0, 60}));  // half a notch up: not yet a step
    EXPECT_EQ(grid->TopRow(), 1 + lines);
    EXPECT_TRUE(Wheel(grid, {0, 60}));
    EXPECT_EQ(grid->TopRow(), 1);
    // The current row scrolled out of view: the editor keeps its text but shows nowhere.
    grid->SetRow(20);
    grid->SetTopRow(1);
    EXPECT_TRUE(editor->geometry().isEmpty());
    grid->SetTopRow(10);
    EXPECT_EQ(editor->geometry().top(), 19 + (20 - 10) * 19);
    EXPECT_EQ(editor->text(), grid->Cells(1, 20));

    // A grid whose rows fit leaves the wheel to the form.
    TStringGrid* small = Table(3, 361);
    EXPECT_FALSE(Wheel(small, {0, -120}));
    EXPECT_EQ(small->TopRow(), 1);
}

TEST_F(GridsTest, AGridThatFitsPaintsWithoutBarsWhateverItsScrollStyle)
{
    // The document's line table: sized to its rows and painted into the page.
    auto table = [&](TScrollStyle bars) {
        TStringGrid* grid = Create<TStringGrid>(form, {
            .Parent = form, .Left = 14, .Top = 300, .Width = 835, .Height = 4 + 3 * 19, .ColCount = 6,
            .RowCount = 3, .FixedCols = 0, .FixedRows = 1, .DefaultRowHeight = 18,
            .ColWidths = {49, 540, 42, 47, 72, 73}, .Options = goFixedVertLine | goFixedHorzLine | goVertLine,
            .ScrollBars = bars, .FixedColor = clWhite, .Font = Arial(13), .Color = clWhite});
        grid->SetCells(1, 0, u"Наименование"_qs);
        grid->SetCells(1, 2, u"Услуга"_qs);
        return grid;
    };
    TStringGrid* none = table(ssNone);
    TStringGrid* both = table(ssBoth);
    const QImage expected = Painted(none);
    EXPECT_EQ(Painted(both), expected);
    both->SetRow(2);
    EXPECT_EQ(both->TopRow(), 1);
    EXPECT_EQ(Painted(both), expected);
    EXPECT_FALSE(Shows(Bar(both, Qt::Vertical)));
    EXPECT_FALSE(Shows(Bar(both, Qt::Horizontal)));
}

TEST_F(GridsTest, ArrowKeysMoveTheCurrentCellAndTheEditorTakesItsText)
{
    TStringGrid* grid = Table(30, 361);
    grid->UserTypesIntoCell(1, 1, u" x"_qs);
    auto* editor = grid->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    const auto press = [](QWidget* target, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };

    press(editor, Qt::Key_Down);  // in the editor: to the next row, the typing kept
    EXPECT_EQ(grid->Cells(1, 1), u"ред 1 x"_qs);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(editor->text(), u"ред 2"_qs);
    press(editor, Qt::Key_Left);  // stays with the editor's text
    EXPECT_EQ(grid->Col(), 1);

    for (int i = 0; i < 40; ++i)
        press(editor, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 29) << "the last row, scrolled into view";
    EXPECT_GE(29, grid->TopRow());
    EXPECT_LT(29, grid->TopRow() + grid->VisibleRowCount());
    for (int i = 0; i < 40; ++i)
        press(editor, Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 1) << "the fixed header row is not entered";

    editor->hide();
    press(grid->Widget(), Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 2);
    press(grid->Widget(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
}
