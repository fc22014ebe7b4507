/*
 * Implements the string grid as a text table painted through the layer's widget, with two Qt
 * scroll bars and a line editor (made on first use) as its child widgets. All geometry goes
 * through GridAxis, which sees one direction as the fixed cells first, then the scrolling ones,
 * each followed by a grid line. Layout uses it to choose which bars show, clamp TopRow and LeftCol
 * and set the bar ranges. CellRect and CellArea then turn the scroll position into pixels for
 * painting, hit testing and placing the editor. Each move of the current cell, whether by
 * SetCol/SetRow, arrow keys, clicks or the editor's Up/Down filter, first commits the editor's
 * text to cells_, then calls CurrentCellChanged to scroll and move or hide the editor.
 */
#include "Grids.h"

#include "TextMetrics.h"
#include "Widgets_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>

namespace {

// One direction of a grid: the rows (their heights) or the columns (their widths), the fixed
// ones first, each followed by a grid line.
struct GridAxis {
    // Borrowed from the grid, so an axis lives only for the call that builds it.
    const std::vector<int>& sizes;
    int fixed;
    int line;
    int Count() const { return int(sizes.size()); }
    // The pixels one cell takes: its size plus the grid line after it.
    int Extent(int i) const { return sizes[size_t(i)] + line; }
    // Sums the fixed cells only; the bound on Count keeps a fixed count larger than the cell count
    // from reading past the vector.
    int FixedExtent() const
    {
        int extent = 0;
        for (int i = 0; i < fixed && i < Count(); ++i)
            extent += Extent(i);
        return extent;
    }
    // A cell shows in full when its content fits; the line after the last one shown may fall
    // outside, as a grid sized to its rows plus the border's width shows them all.
    bool Fits(int used, int space) const { return used <= space + line; }
    // The first scrolling cell that still shows `last` in full within `space`.
    int FirstShowing(int last, int space) const
    {
        int used = FixedExtent() + Extent(last);
        int first = last;
        while (first > fixed && Fits(used + Extent(first - 1), space))
            used += Extent(--first);
        return first;
    }
    // The furthest the cells can scroll: the last cell shows in full.
    int MaxFirst(int space) const { return Count() > fixed ? FirstShowing(Count() - 1, space) : fixed; }
    // How many cells from `first` on show in full.
    int Showing(int first, int space) const
    {
        // Same numbers as above from first 1 with five rows: 25 + 4×25 = 125 fails at the fourth
        // step, while 100 fits, so rows 1 to 4 show and n is 4; a cell cut off at the edge is not
        // counted.
        int used = FixedExtent();
        int n = 0;
        while (first + n < Count() && Fits(used + Extent(first + n), space))
            used += Extent(first + n++);
        return n;
    }
};

// The two flags that ScrollBars may allow; Layout still shows a bar only when its cells overflow.
bool HasVertical(TScrollStyle s) { return s == ssVertical || s == ssBoth; }
bool HasHorizontal(TScrollStyle s) { return s == ssHorizontal || s == ssBoth; }

// Steps of a wheel turn, the rest kept for the next turn (one notch is 120).
int WheelSteps(int& turn)
{
    // Integer division truncates toward zero, so a negative turn keeps its sign in the rest: 300
    // gives 2 steps with 60 kept, and -130 gives -1 step with -10 kept.
    const int steps = turn / 120;
    turn -= steps * 120;
    return steps;
}

}  // namespace

class GridPainter {
public:
    // Paints the whole widget in order: background, sunken two-pixel frame when there is a border,
    // the corner box between the bars, then each cell in view, clipped to the cell area.
    static void Paint(TStringGrid& g, QPainter& p)
    {
        const int border = g.BorderWidth();
        p.fillRect(0, 0, g.width_, g.height_, ToQColor(g.color_));
        // The outer ring is shadow on the top and left and highlight on the right and bottom; the
        // inner ring repeats this in darker and lighter tones.
        if (border) {
            p.setPen(ToQColor(clBtnShadow));
            p.drawLine(0, 0, g.width_ - 1, 0);
            p.drawLine(0, 0, 0, g.height_ - 1);
            p.setPen(ToQColor(cl3DDkShadow));
            p.drawLine(1, 1, g.width_ - 2, 1);
            p.drawLine(1, 1, 1, g.height_ - 2);
            p.setPen(ToQColor(clBtnHighlight));
            p.drawLine(g.width_ - 1, 0, g.width_ - 1, g.height_ - 1);
            p.drawLine(0, g.height_ - 1, g.width_ - 1, g.height_ - 1);
            p.setPen(ToQColor(cl3DLight));
            p.drawLine(g.width_ - 2, 1, g.width_ - 2, g.height_ - 2);
            p.drawLine(1, g.height_ - 2, g.width_ - 2, g.height_ - 2);
        }
        // The square left between two shown bars belongs to neither bar, so it is filled here.
        const TRect area = g.CellArea();
        if (!g.vertBar_->isHidden() && !g.horzBar_->isHidden())
            p.fillRect(area.Right, area.Bottom, g.width_ - border - area.Right, g.height_ - border - area.Bottom,
                       ToQColor(clBtnFace));
        // Cells reaching under a bar or past the border are cut at the cell area.
        p.setClipRect(area.Left, area.Top, area.Width(), area.Height());
        const QFont font = g.font_.ToQFont();
        p.setFont(font);
        const int ascent = TextAscent(font);
        // Skips the same scrolled-out rows and columns for which CellRect returns an empty rect.
        for (int r = 0; r < g.rowCount_; ++r) {
            if (r >= g.fixedRows_ && r < g.topRow_)
                continue;
            for (int c = 0; c < g.colCount_; ++c) {
                if (c >= g.fixedCols_ && c < g.leftCol_)
                    continue;
                const TRect cell = g.CellRect(c, r);
                // Cells that start past the widget's right or bottom edge cannot show.
                if (cell.Left >= g.width_ || cell.Top >= g.height_)
                    continue;
                const bool fixed = r < g.fixedRows_ || c < g.fixedCols_;
                p.fillRect(QRect(cell.Left, cell.Top, cell.Width(), cell.Height()),
                           ToQColor(fixed ? g.fixedColor_ : g.color_));
                p.setPen(ToQColor(g.font_.Color()));
                // The per-cell clip is intersected with the area clip and undone by restore, so it
                // does not narrow the clip for the next cell.
                p.save();
                p.setClipRect(QRect(cell.Left, cell.Top, cell.Width(), cell.Height()), Qt::IntersectClip);
                // cells_ holds at least rowCount_ rows of at least colCount_ entries, because the
                // count setters and SetCells only ever grow it. Text starts 2 pixels in, with the
                // baseline one ascent lower.
                p.drawText(cell.Left + 2, cell.Top + 2 + ascent, g.cells_[size_t(r)][size_t(c)]);
                p.restore();
                // The line right of and below the cell.
                const bool vert = fixed ? (g.options_ & goFixedVertLine) : (g.options_ & goVertLine);
                const bool horz = fixed ? (g.options_ & goFixedHorzLine) : (g.options_ & goHorzLine);
                const QColor lineColor = ToQColor(fixed ? clBlack : clSilver);
                // A line gridLineWidth_ pixels thick is drawn as that many one-pixel lines in the
                // gap right of and below the cell. The extra gridLineWidth_ - 1 on each line fills
                // the square where a vertical and a horizontal line cross.
                for (int i = 0; i < g.gridLineWidth_; ++i) {
                    p.setPen(lineColor);
                    if (vert)
                        p.drawLine(cell.Right + i, cell.Top, cell.Right + i, cell.Bottom + g.gridLineWidth_ - 1);
                    if (horz)
                        p.drawLine(cell.Left, cell.Bottom + i, cell.Right + g.gridLineWidth_ - 1, cell.Bottom + i);
                }
            }
        }
    }
};

// The grid's widget: painted by the layer; the mouse wheel scrolls the cells.
class GridWidget : public PaintedWidget {
public:
    // The grid outlives the widget it attaches, so the painter lambda may hold it by reference.
    explicit GridWidget(TStringGrid& grid)
        : PaintedWidget([&grid](QPainter& p) { GridPainter::Paint(grid, p); }), grid_(grid)
    {
    }

protected:
    // A wheel turn with nothing to scroll is left unaccepted, so Qt passes it on to the parent
    // widget.
    void wheelEvent(QWheelEvent* event) override { event->setAccepted(grid_.WheelScroll(event->angleDelta())); }

private:
    TStringGrid& grid_;
};

// Starts with the default 5×5 cells, widths and heights; the bars are children of the grid widget,
// so that widget must exist first.
TStringGrid::TStringGrid(TComponent* owner) : TWinControl(owner)
{
    color_ = clWindow;
    tabStop_ = true;
    cells_.assign(size_t(rowCount_), std::vector<String>(size_t(colCount_)));
    colWidths_.assign(size_t(colCount_), defaultColWidth_);
    rowHeights_.assign(size_t(rowCount_), defaultRowHeight_);
    AttachWidget(new GridWidget(*this));
    Widget()->setFocusPolicy(Qt::StrongFocus);
    vertBar_ = new QScrollBar(Qt::Vertical, Widget());
    horzBar_ = new QScrollBar(Qt::Horizontal, Widget());
    for (QScrollBar* bar : {vertBar_, horzBar_}) {
        bar->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the grid or its editor
        bar->hide();
    }
    // Dragging a bar scrolls the grid; SetTopRow and SetLeftCol block the bar's signal when they
    // set it back, so this does not loop.
    QObject::connect(vertBar_, &QScrollBar::valueChanged, vertBar_, [this](int row) { SetTopRow(row); });
    QObject::connect(horzBar_, &QScrollBar::valueChanged, horzBar_, [this](int col) { SetLeftCol(col); });
    SetBounds(0, 0, 320, 120);
}

TStringGrid::~TStringGrid() = default;

// The defaults are set before the counts so that SetColCount/SetRowCount fill new entries with
// them. Listed widths and heights then override the defaults from the first column or row on, and
// entries past the count are ignored.
void TStringGrid::ApplyProps(const Props& p)
{
    defaultColWidth_ = p.DefaultColWidth;
    defaultRowHeight_ = p.DefaultRowHeight;
    SetColCount(p.ColCount);
    SetRowCount(p.RowCount);
    colWidths_.assign(size_t(colCount_), defaultColWidth_);
    rowHeights_.assign(size_t(rowCount_), defaultRowHeight_);
    for (size_t i = 0; i < p.ColWidths.size() && i < colWidths_.size(); ++i)
        colWidths_[i] = p.ColWidths[i];
    for (size_t i = 0; i < p.RowHeights.size() && i < rowHeights_.size(); ++i)
        rowHeights_[i] = p.RowHeights[i];
    fixedCols_ = p.FixedCols;
    fixedRows_ = p.FixedRows;
    // The current cell and the scroll position both start at the first scrolling cell.
    col_ = fixedCols_;
    row_ = fixedRows_;
    leftCol_ = fixedCols_;
    topRow_ = fixedRows_;
    options_ = p.Options;
    scrollBars_ = p.ScrollBars;
    if (p.BorderStyle)
        borderStyle_ = *p.BorderStyle;
    fixedColor_ = p.FixedColor;
    gridLineWidth_ = p.GridLineWidth;
    ApplyCommon(p);
    if (p.TabOrder >= 0)
        tabOrder_ = p.TabOrder;
    OnClick = p.OnClick;
    OnKeyDown = p.OnKeyDown;
    OnKeyPress = p.OnKeyPress;
    OnMouseDown = p.OnMouseDown;
    // The fixed counts, bar style and border are set directly, without their setters, so one
    // Layout here covers them all.
    Layout();
    Invalidate();
}

String TStringGrid::Cells(int col, int row) const
{
    // Out-of-range reads give an empty string; text stored by SetCells past the counts is read
    // back only once the counts grow to include it.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return String();
    return cells_[size_t(row)][size_t(col)];
}

void TStringGrid::SetCells(int col, int row, const String& text)
{
    if (col < 0 || row < 0)
        throw Exception(u"Grid index out of range"_qs);
    // Cells beyond the grid's size are kept, as the platform's grid keeps them.
    if (row >= int(cells_.size()))
        cells_.resize(size_t(row) + 1, std::vector<String>(size_t(colCount_)));
    auto& line = cells_[size_t(row)];
    if (col >= int(line.size()))
        line.resize(size_t(col) + 1);
    line[size_t(col)] = text;
    // setText is skipped when the text is unchanged, so the editor's cursor stays where it is.
    if (editor_ && editor_->isVisible() && col == col_ && row == row_ && editor_->text() != text)
        editor_->setText(text);
    Invalidate();
}

void TStringGrid::SetColCount(int n)
{
    // At least one column. Rows are only grown, never shrunk, so text in columns cut off reappears
    // if the count grows again.
    n = std::max(1, n);
    colCount_ = n;
    for (auto& row : cells_)
        if (int(row.size()) < n)
            row.resize(size_t(n));
    colWidths_.resize(size_t(n), defaultColWidth_);
    // A current cell cut off moves into the grid, and a shown editor takes that cell's text.
    const bool moved = col_ > n - 1;
    col_ = std::min(col_, n - 1);
    Layout();
    if (moved)
        CurrentCellChanged();
    Invalidate();
}

void TStringGrid::SetRowCount(int n)
{
    n = std::max(1, n);
    rowCount_ = n;
    if (int(cells_.size()) < n)
        cells_.resize(size_t(n), std::vector<String>(size_t(colCount_)));
    rowHeights_.resize(size_t(n), defaultRowHeight_);
    // A current cell cut off moves into the grid, and a shown editor takes that cell's text.
    const bool moved = row_ > n - 1;
    row_ = std::min(row_, n - 1);
    Layout();
    if (moved)
        CurrentCellChanged();
    Invalidate();
}

// Neither the current cell nor the counts are checked against the new fixed count; Layout clamps
// only the scroll position.
void TStringGrid::SetFixedCols(int n)
{
    fixedCols_ = n;
    Layout();
    Invalidate();
}

void TStringGrid::SetFixedRows(int n)
{
    fixedRows_ = n;
    Layout();
    Invalidate();
}

// Every column width is reset to the new default, dropping widths set one by one.
void TStringGrid::SetDefaultColWidth(int w)
{
    defaultColWidth_ = w;
    colWidths_.assign(size_t(colCount_), w);
    Layout();
    Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int h)
{
    defaultRowHeight_ = h;
    rowHeights_.assign(size_t(rowCount_), h);
    Layout();
    Invalidate();
}

int TStringGrid::ColWidths(int col) const
{
    // Indexes outside the vector give the default width instead of throwing.
    return col >= 0 && col < int(colWidths_.size()) ? colWidths_[size_t(col)] : defaultColWidth_;
}

void TStringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= colCount_)
        throw Exception(u"Grid index out of range"_qs);
    colWidths_[size_t(col)] = width;
    Layout();
    Invalidate();
}

int TStringGrid::RowHeights(int row) const
{
    return row >= 0 && row < int(rowHeights_.size()) ? rowHeights_[size_t(row)] : defaultRowHeight_;
}

void TStringGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= rowCount_)
        throw Exception(u"Grid index out of range"_qs);
    rowHeights_[size_t(row)] = height;
    Layout();
    Invalidate();
}

void TStringGrid::SetOptions(TGridOptions o)
{
    options_ = o;
    Invalidate();
}

void TStringGrid::SetScrollBars(TScrollStyle s)
{
    scrollBars_ = s;
    Layout();
    Invalidate();
}

void TStringGrid::SetBorderStyle(TBorderStyle s)
{
    borderStyle_ = s;
    Layout();
    Invalidate();
}

void TStringGrid::SetFixedColor(TColor c)
{
    fixedColor_ = c;
    Invalidate();
}

void TStringGrid::SetCol(int c)
{
    if (c < 0 || c >= colCount_)
        throw Exception(u"Grid index out of range"_qs);
    // The editor's text goes into the old cell before the current cell changes.
    CommitEditor();
    col_ = c;
    CurrentCellChanged();
    Invalidate();
}

void TStringGrid::SetRow(int r)
{
    if (r < 0 || r >= rowCount_)
        throw Exception(u"Grid index out of range"_qs);
    CommitEditor();
    row_ = r;
    CurrentCellChanged();
    Invalidate();
}

void TStringGrid::SetTopRow(int r)
{
    // The max keeps the clamp range valid (low not above high) when no rows scroll. The signal
    // blocker stops setValue from calling back into this method through valueChanged.
    r = std::clamp(r, fixedRows_, std::max(fixedRows_, MaxTopRow()));
    if (r == topRow_)
        return;
    topRow_ = r;
    const QSignalBlocker quiet(vertBar_);
    vertBar_->setValue(r);
    PlaceEditor();
    Invalidate();
}

void TStringGrid::SetLeftCol(int c)
{
    c = std::clamp(c, fixedCols_, std::max(fixedCols_, MaxLeftCol()));
    if (c == leftCol_)
        return;
    leftCol_ = c;
    const QSignalBlocker quiet(horzBar_);
    horzBar_->setValue(c);
    PlaceEditor();
    Invalidate();
}

int TStringGrid::VisibleRowCount() const
{
    // Rows partly shown at the bottom are not counted.
    return GridAxis{rowHeights_, fixedRows_, gridLineWidth_}.Showing(topRow_, CellArea().Height());
}

int TStringGrid::VisibleColCount() const
{
    return GridAxis{colWidths_, fixedCols_, gridLineWidth_}.Showing(leftCol_, CellArea().Width());
}

int TStringGrid::MaxTopRow() const
{
    return GridAxis{rowHeights_, fixedRows_, gridLineWidth_}.MaxFirst(CellArea().Height());
}

int TStringGrid::MaxLeftCol() const
{
    return GridAxis{colWidths_, fixedCols_, gridLineWidth_}.MaxFirst(CellArea().Width());
}

TRect TStringGrid::CellRect(int col, int row) const
{
    // Scrolled-out cells have no place on screen.
    if ((row >= fixedRows_ && row < topRow_) || (col >= fixedCols_ && col < leftCol_))
        return {};
    const int border = BorderWidth();
    int x = border, y = border;
    for (int c = 0; c < col; ++c)
        if (c < fixedCols_ || c >= leftCol_)
            x += ColWidths(c) + gridLineWidth_;
    for (int r = 0; r < row; ++r)
        if (r < fixedRows_ || r >= topRow_)
            y += RowHeights(r) + gridLineWidth_;
    return {x, y, x + ColWidths(col), y + RowHeights(row)};
}

TRect TStringGrid::CellArea() const
{
    const int border = BorderWidth();
    // isHidden rather than isVisible, so the area is right even before the grid widget is shown.
    const int right = width_ - border - (vertBar_->isHidden() ? 0 : vertBar_->width());
    const int bottom = height_ - border - (horzBar_->isHidden() ? 0 : horzBar_->height());
    // Right and bottom never fall below the border, so Width and Height never go negative.
    return {border, border, std::max(border, right), std::max(border, bottom)};
}

void TStringGrid::Layout()
{
    const int border = BorderWidth();
    const int clientWidth = width_ - 2 * border, clientHeight = height_ - 2 * border;
    const int extent = Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Widget());
    const GridAxis rows{rowHeights_, fixedRows_, gridLineWidth_};
    const GridAxis cols{colWidths_, fixedCols_, gridLineWidth_};
    // A bar takes room from the other direction, which may then need its bar too.
    bool vert = false, horz = false;
    // Two passes settle the bars. For example, rows fit until a horizontal bar is needed for wide
    // columns; the second pass measures the rows again with the bar's height taken off.
    for (int pass = 0; pass < 2; ++pass) {
        vert = HasVertical(scrollBars_) && rows.MaxFirst(clientHeight - (horz ? extent : 0)) > fixedRows_;
        horz = HasHorizontal(scrollBars_) && cols.MaxFirst(clientWidth - (vert ? extent : 0)) > fixedCols_;
    }
    // Both bars are placed even when hidden, because their size is what CellArea subtracts once
    // they show.
    vertBar_->setGeometry(width_ - border - extent, border, extent, std::max(0, clientHeight - (horz ? extent : 0)));
    horzBar_->setGeometry(border, height_ - border - extent, std::max(0, clientWidth - (vert ? extent : 0)), extent);
    // Visibility must be set before MaxTopRow/MaxLeftCol, which read it through CellArea.
    vertBar_->setVisible(vert);
    horzBar_->setVisible(horz);
    // setRange and setValue can emit valueChanged; blocking keeps them from scrolling through
    // SetTopRow/SetLeftCol while the values are set here.
    const QSignalBlocker quietVert(vertBar_);
    const QSignalBlocker quietHorz(horzBar_);
    const int maxTop = std::max(fixedRows_, MaxTopRow());
    const int maxLeft = std::max(fixedCols_, MaxLeftCol());
    topRow_ = std::clamp(topRow_, fixedRows_, maxTop);
    leftCol_ = std::clamp(leftCol_, fixedCols_, maxLeft);
    vertBar_->setRange(fixedRows_, maxTop);
    // A page of the bar is the rows that show in full, at least one.
    vertBar_->setPageStep(std::max(1, VisibleRowCount()));
    vertBar_->setValue(topRow_);
    horzBar_->setRange(fixedCols_, maxLeft);
    horzBar_->setPageStep(std::max(1, VisibleColCount()));
    horzBar_->setValue(leftCol_);
    PlaceEditor();
}

void TStringGrid::ScrollIntoView(int col, int row)
{
    const TRect area = CellArea();
    // Fixed or out-of-range rows are left alone. A row above the top becomes the top row; a row
    // below the last full row becomes the last full row through FirstShowing.
    if (row >= fixedRows_ && row < rowCount_) {
        if (row < topRow_)
            SetTopRow(row);
        else if (row >= topRow_ + VisibleRowCount())
            SetTopRow(GridAxis{rowHeights_, fixedRows_, gridLineWidth_}.FirstShowing(row, area.Height()));
    }
    if (col >= fixedCols_ && col < colCount_) {
        if (col < leftCol_)
            SetLeftCol(col);
        else if (col >= leftCol_ + VisibleColCount())
            SetLeftCol(GridAxis{colWidths_, fixedCols_, gridLineWidth_}.FirstShowing(col, area.Width()));
    }
}

void TStringGrid::CurrentCellChanged()
{
    ScrollIntoView(col_, row_);
    // A hidden editor stays hidden; it follows the current cell only with goAlwaysShowEditor and a
    // scrolling cell, and is hidden otherwise.
    if (!editor_ || !editor_->isVisible())
        return;
    if ((options_ & goAlwaysShowEditor) && row_ >= fixedRows_ && col_ >= fixedCols_) {
        PlaceEditor();
        editor_->setText(Cells(col_, row_));
    } else {
        HideEditor();
    }
}

bool TStringGrid::WheelScroll(QPoint angleDelta)
{
    // Only a direction with cells to scroll collects the turn, so a grid that cannot scroll leaves
    // the event to its parent.
    const bool down = angleDelta.y() != 0 && MaxTopRow() > fixedRows_;
    const bool across = angleDelta.x() != 0 && MaxLeftCol() > fixedCols_;
    if (!down && !across)
        return false;
    if (down) {
        wheelTurn_.ry() += angleDelta.y();
        // A positive delta scrolls up. One notch of 120 moves by the system's wheel scroll lines,
        // for example 3 rows; columns move one per notch.
        SetTopRow(topRow_ - WheelSteps(wheelTurn_.ry()) * QApplication::wheelScrollLines());
    }
    if (across) {
        wheelTurn_.rx() += angleDelta.x();
        SetLeftCol(leftCol_ - WheelSteps(wheelTurn_.rx()));
    }
    return true;
}

void TStringGrid::BoundsChanged()
{
    Layout();
}

void TStringGrid::FontChanged()
{
    TWinControl::FontChanged();
    // The editor is a separate widget, so it needs the grid's font set on it.
    if (editor_)
        editor_->setFont(font_.ToQFont());
}

void TStringGrid::ColorChanged()
{
    Invalidate();
}

// Up and Down typed into the cell editor move to the row above or below, as they do in the grid;
// Left and Right stay with the editor's text.
class GridEditorKeys : public QObject {
public:
    GridEditorKeys(TStringGrid* grid, QObject* parent) : QObject(parent), grid_(grid) {}
    // Consuming the key keeps it from the line edit. At the first or last scrolling row nothing
    // moves, so the key goes on to the editor.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        bool moved = false;
        Dispatch([&] { moved = grid_->MoveCurrentCell(0, key == Qt::Key_Up ? -1 : 1); });
        return moved;
    }

private:
    TStringGrid* grid_;
};

bool TStringGrid::MoveCurrentCell(int columns, int rows)
{
    // The target is clamped into the scrolling cells, so fixed cells cannot become current this
    // way.
    const int col = std::clamp(col_ + columns, fixedCols_, colCount_ - 1);
    const int row = std::clamp(row_ + rows, fixedRows_, rowCount_ - 1);
    if (col == col_ && row == row_)
        return false;
    CommitEditor();
    col_ = col;
    row_ = row;
    CurrentCellChanged();
    Invalidate();
    return true;
}

bool TStringGrid::KeyDown(WORD& key, TShiftState shift)
{
    // A false from the base KeyDown ends the handling here.
    if (!TWinControl::KeyDown(key, shift))
        return false;
    const struct {
        WORD key;
        int columns, rows;
    } moves[] = {{VK_UP, 0, -1}, {VK_DOWN, 0, 1}, {VK_LEFT, -1, 0}, {VK_RIGHT, 1, 0}};
    // Arrow keys return false even when the cell cannot move that way.
    for (const auto& move : moves)
        if (key == move.key) {
            MoveCurrentCell(move.columns, move.rows);
            return false;
        }
    return true;
}

void TStringGrid::ShowEditor()
{
    // Only an editable grid with a scrolling current cell gets an editor.
    if (!(options_ & goEditing) || row_ < fixedRows_ || col_ < fixedCols_)
        return;
    // Made once as a child of the grid widget. The key filter is parented to the editor, so both
    // go together.
    if (!editor_) {
        editor_ = new QLineEdit(Widget());
        editor_->setFrame(false);
        editor_->installEventFilter(new GridEditorKeys(this, editor_));
        editor_->setFont(font_.ToQFont());
        // textEdited fires on the user's edits, not on setText, and writes straight into the
        // current cell with a bounds check.
        QObject::connect(editor_, &QLineEdit::textEdited, editor_, [this](const QString& text) {
            if (row_ < int(cells_.size()) && col_ < int(cells_[size_t(row_)].size()))
                cells_[size_t(row_)][size_t(col_)] = text;
            Invalidate();
        });
    }
    PlaceEditor();
    editor_->setText(Cells(col_, row_));
    editor_->show();
    editor_->setFocus();
}

// The editor covers the shown part of the current cell; scrolled out of view it keeps the
// focus and the text at no size.
void TStringGrid::PlaceEditor()
{
    if (!editor_)
        return;
    const TRect cell = CellRect(col_, row_);
    const TRect area = CellArea();
    const QRect shown = QRect(cell.Left, cell.Top, cell.Width(), cell.Height())
                            .intersected(QRect(area.Left, area.Top, area.Width(), area.Height()));
    // A null QRect gives the editor zero size.
    editor_->setGeometry(shown.isEmpty() ? QRect() : shown);
}

void TStringGrid::HideEditor()
{
    if (editor_)
        editor_->hide();
}

void TStringGrid::CommitEditor()
{
    // Only a shown editor commits, and only while the current row is within the stored cells.
    if (editor_ && editor_->isVisible() && row_ < int(cells_.size()))
        cells_[size_t(row_)][size_t(col_)] = editor_->text();
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const TRect area = CellArea();
    // Clicks on the border, a bar or the corner box choose no cell.
    const bool inArea = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
    // Only the cells in view take a click; the fixed ones take none.
    int hitCol = -1, hitRow = -1;
    for (int r = topRow_; inArea && r < rowCount_; ++r)
        for (int c = leftCol_; c < colCount_; ++c) {
            const TRect cell = CellRect(c, r);
            // The grid line after a cell counts as part of that cell, so a click on a line picks
            // the cell to its left or above it.
            if (x >= cell.Left && x < cell.Right + gridLineWidth_ && y >= cell.Top && y < cell.Bottom + gridLineWidth_) {
                hitCol = c;
                hitRow = r;
            }
        }
    if (hitRow >= 0) {
        CommitEditor();
        col_ = hitCol;
        row_ = hitRow;
        CurrentCellChanged();
        if (options_ & goAlwaysShowEditor)
            ShowEditor();
        Invalidate();
    }
    // Runs after the move, so the current cell is already the clicked one when the base handler
    // runs.
    TWinControl::MouseDown(button, shift, x, y);
}

bool TStringGrid::KeyPress(wchar_t& key)
{
    if (!TWinControl::KeyPress(key))
        return false;
    // A printable key (code 32 or more) on an editable grid opens the editor.
    if ((options_ & goEditing) && (!editor_ || !editor_->isVisible()) && key >= 32)
        ShowEditor();
    return true;
}

void TStringGrid::UserTypesIntoCell(int col, int row, const String& text)
{
    if (!Enabled())
        throw Exception(u"Таблицата е забранена и не приема въвеждане"_qs);
    // The steps follow what a user does: scroll the cell into view, click 1 pixel inside it, check
    // that it became current (a fixed cell does not), then open the editor.
    ScrollIntoView(col, row);
    const TRect cell = CellRect(col, row);
    UserClick(mbLeft, cell.Left + 1, cell.Top + 1);
    if (col != col_ || row != row_)
        throw Exception(u"Клетката не може да бъде избрана"_qs);
    ShowEditor();
    if (!editor_ || !editor_->isVisible())
        throw Exception(u"Таблицата не приема въвеждане"_qs);
    // Moves the cursor to the end without selecting, so the typed text is appended to the cell's
    // text.
    editor_->end(false);
    for (QChar ch : text) {
        // Each character is sent as a key press carrying that text, so the editor inserts it and
        // textEdited stores it in cells_.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, String(ch));
        QCoreApplication::sendEvent(editor_, &press);
    }
}
