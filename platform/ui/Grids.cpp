#include "Grids.h"

#include "TextMetrics.h"
#include "Widgets_p.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

class GridPainter {
public:
    static void Paint(TStringGrid& g, QPainter& p)
    {
        const int border = g.borderStyle_ == bsSingle ? 2 : 0;
        p.fillRect(0, 0, g.width_, g.height_, ToQColor(g.color_));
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
        p.setClipRect(border, border, g.width_ - 2 * border, g.height_ - 2 * border);
        const QFont font = g.font_.ToQFont();
        p.setFont(font);
        const int ascent = TextAscent(font);
        for (int r = 0; r < g.rowCount_; ++r) {
            for (int c = 0; c < g.colCount_; ++c) {
                const TRect cell = g.CellRect(c, r);
                if (cell.Left >= g.width_ || cell.Top >= g.height_)
                    continue;
                const bool fixed = r < g.fixedRows_ || c < g.fixedCols_;
                p.fillRect(QRect(cell.Left, cell.Top, cell.Width(), cell.Height()),
                           ToQColor(fixed ? g.fixedColor_ : g.color_));
                p.setPen(ToQColor(g.font_.Color()));
                p.save();
                p.setClipRect(QRect(cell.Left, cell.Top, cell.Width(), cell.Height()), Qt::IntersectClip);
                p.drawText(cell.Left + 2, cell.Top + 2 + ascent, g.cells_[size_t(r)][size_t(c)]);
                p.restore();
                // The line right of and below the cell.
                const bool vert = fixed ? (g.options_ & goFixedVertLine) : (g.options_ & goVertLine);
                const bool horz = fixed ? (g.options_ & goFixedHorzLine) : (g.options_ & goHorzLine);
                const QColor lineColor = ToQColor(fixed ? clBlack : clSilver);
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

TStringGrid::TStringGrid(TComponent* owner) : TWinControl(owner)
{
    color_ = clWindow;
    tabStop_ = true;
    cells_.assign(size_t(rowCount_), std::vector<String>(size_t(colCount_)));
    colWidths_.assign(size_t(colCount_), defaultColWidth_);
    rowHeights_.assign(size_t(rowCount_), defaultRowHeight_);
    AttachWidget(new PaintedWidget([this](QPainter& p) { GridPainter::Paint(*this, p); }));
    Widget()->setFocusPolicy(Qt::StrongFocus);
    SetBounds(0, 0, 320, 120);
}

TStringGrid::~TStringGrid() = default;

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
    col_ = fixedCols_;
    row_ = fixedRows_;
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
    Invalidate();
}

String TStringGrid::Cells(int col, int row) const
{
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
    if (editor_ && editor_->isVisible() && col == col_ && row == row_ && editor_->text() != text)
        editor_->setText(text);
    Invalidate();
}

void TStringGrid::SetColCount(int n)
{
    n = std::max(1, n);
    colCount_ = n;
    for (auto& row : cells_)
        if (int(row.size()) < n)
            row.resize(size_t(n));
    colWidths_.resize(size_t(n), defaultColWidth_);
    col_ = std::min(col_, n - 1);
    Invalidate();
}

void TStringGrid::SetRowCount(int n)
{
    n = std::max(1, n);
    rowCount_ = n;
    if (int(cells_.size()) < n)
        cells_.resize(size_t(n), std::vector<String>(size_t(colCount_)));
    rowHeights_.resize(size_t(n), defaultRowHeight_);
    row_ = std::min(row_, n - 1);
    Invalidate();
}

void TStringGrid::SetFixedCols(int n)
{
    fixedCols_ = n;
    Invalidate();
}

void TStringGrid::SetFixedRows(int n)
{
    fixedRows_ = n;
    Invalidate();
}

void TStringGrid::SetDefaultColWidth(int w)
{
    defaultColWidth_ = w;
    colWidths_.assign(size_t(colCount_), w);
    Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int h)
{
    defaultRowHeight_ = h;
    rowHeights_.assign(size_t(rowCount_), h);
    Invalidate();
}

int TStringGrid::ColWidths(int col) const
{
    return col >= 0 && col < int(colWidths_.size()) ? colWidths_[size_t(col)] : defaultColWidth_;
}

void TStringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= colCount_)
        throw Exception(u"Grid index out of range"_qs);
    colWidths_[size_t(col)] = width;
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
}

void TStringGrid::SetBorderStyle(TBorderStyle s)
{
    borderStyle_ = s;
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
    CommitEditor();
    col_ = c;
    Invalidate();
}

void TStringGrid::SetRow(int r)
{
    if (r < 0 || r >= rowCount_)
        throw Exception(u"Grid index out of range"_qs);
    CommitEditor();
    row_ = r;
    Invalidate();
}

TRect TStringGrid::CellRect(int col, int row) const
{
    const int border = borderStyle_ == bsSingle ? 2 : 0;
    int x = border, y = border;
    for (int c = 0; c < col; ++c)
        x += ColWidths(c) + gridLineWidth_;
    for (int r = 0; r < row; ++r)
        y += RowHeights(r) + gridLineWidth_;
    return {x, y, x + ColWidths(col), y + RowHeights(row)};
}

void TStringGrid::FontChanged()
{
    TWinControl::FontChanged();
    if (editor_)
        editor_->setFont(font_.ToQFont());
}

void TStringGrid::ColorChanged()
{
    Invalidate();
}

void TStringGrid::ShowEditor()
{
    if (!(options_ & goEditing) || row_ < fixedRows_ || col_ < fixedCols_)
        return;
    if (!editor_) {
        editor_ = new QLineEdit(Widget());
        editor_->setFrame(false);
        editor_->setFont(font_.ToQFont());
        QObject::connect(editor_, &QLineEdit::textEdited, editor_, [this](const QString& text) {
            if (row_ < int(cells_.size()) && col_ < int(cells_[size_t(row_)].size()))
                cells_[size_t(row_)][size_t(col_)] = text;
            Invalidate();
        });
    }
    const TRect r = CellRect(col_, row_);
    editor_->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    editor_->setText(Cells(col_, row_));
    editor_->show();
    editor_->setFocus();
}

void TStringGrid::HideEditor()
{
    if (editor_)
        editor_->hide();
}

void TStringGrid::CommitEditor()
{
    if (editor_ && editor_->isVisible() && row_ < int(cells_.size()))
        cells_[size_t(row_)][size_t(col_)] = editor_->text();
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    for (int r = 0; r < rowCount_; ++r)
        for (int c = 0; c < colCount_; ++c) {
            const TRect cell = CellRect(c, r);
            if (x >= cell.Left && x < cell.Right + gridLineWidth_ && y >= cell.Top && y < cell.Bottom + gridLineWidth_
                && r >= fixedRows_ && c >= fixedCols_) {
                CommitEditor();
                col_ = c;
                row_ = r;
                if (options_ & goAlwaysShowEditor)
                    ShowEditor();
                Invalidate();
            }
        }
    TWinControl::MouseDown(button, shift, x, y);
}

bool TStringGrid::KeyPress(wchar_t& key)
{
    if (!TWinControl::KeyPress(key))
        return false;
    if ((options_ & goEditing) && (!editor_ || !editor_->isVisible()) && key >= 32)
        ShowEditor();
    return true;
}

void TStringGrid::UserTypesIntoCell(int col, int row, const String& text)
{
    if (!Enabled())
        throw Exception(u"The grid is disabled: it takes no typing"_qs);
    const TRect cell = CellRect(col, row);
    UserClick(mbLeft, cell.Left + 1, cell.Top + 1);
    if (col != col_ || row != row_)
        throw Exception(u"The cell cannot be chosen"_qs);
    ShowEditor();
    if (!editor_ || !editor_->isVisible())
        throw Exception(u"The grid takes no typing"_qs);
    editor_->end(false);
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, String(ch));
        QCoreApplication::sendEvent(editor_, &press);
    }
}
