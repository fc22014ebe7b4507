#pragma once
// The string grid: a table of text cells, drawn by the layer. Rows below the fixed rows and
// columns right of the fixed columns scroll; scroll bars show where ScrollBars allows them and
// the cells do not fit.
#include "Controls.h"

#include <QPoint>
#include <vector>

class QLineEdit;
class QScrollBar;

enum TGridOption : unsigned {
    goFixedVertLine = 1 << 0,
    goFixedHorzLine = 1 << 1,
    goVertLine = 1 << 2,
    goHorzLine = 1 << 3,
    goRangeSelect = 1 << 4,
    goDrawFocusSelected = 1 << 5,
    goRowSizing = 1 << 6,
    goColSizing = 1 << 7,
    goRowMoving = 1 << 8,
    goColMoving = 1 << 9,
    goEditing = 1 << 10,
    goTabs = 1 << 11,
    goRowSelect = 1 << 12,
    goAlwaysShowEditor = 1 << 13,
    goThumbTracking = 1 << 14,
};
using TGridOptions = unsigned;
constexpr TGridOptions DefaultGridOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

class TStringGrid : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        int ColCount = 5;
        int RowCount = 5;
        int FixedCols = 1;
        int FixedRows = 1;
        int DefaultColWidth = 64;
        int DefaultRowHeight = 24;
        std::vector<int> ColWidths{};
        std::vector<int> RowHeights{};
        TGridOptions Options = DefaultGridOptions;
        TScrollStyle ScrollBars = ssBoth;
        std::optional<TBorderStyle> BorderStyle{};
        TColor FixedColor = clBtnFace;
        int GridLineWidth = 1;
        UI_PROPS_TAIL
        TNotifyEvent OnClick{};
        TKeyEvent OnKeyDown{};
        TKeyPressEvent OnKeyPress{};
        TMouseEvent OnMouseDown{};
    };
    explicit TStringGrid(TComponent* owner);
    ~TStringGrid() override;
    void ApplyProps(const Props& p);

    String Cells(int col, int row) const;
    void SetCells(int col, int row, const String& text);
    int ColCount() const { return colCount_; }
    void SetColCount(int n);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions o);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor c);
    int GridLineWidth() const { return gridLineWidth_; }
    int Col() const { return col_; }
    void SetCol(int c);
    int Row() const { return row_; }
    // Choosing a cell out of view scrolls it into view.
    void SetRow(int r);
    // The first row below the fixed rows that shows, and the first column right of the fixed ones.
    int TopRow() const { return topRow_; }
    void SetTopRow(int r);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int c);
    // How many scrolling rows (columns) show in full from TopRow (LeftCol) on.
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // The user scrolls a cell into view, clicks it and types into it (the grid must be enabled
    // and editable).
    void UserTypesIntoCell(int col, int row, const String& text);

protected:
    void FontChanged() override;
    void ColorChanged() override;
    void BoundsChanged() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool KeyDown(WORD& key, TShiftState shift) override;
    bool KeyPress(wchar_t& key) override;

private:
    friend class GridPainter;
    friend class GridWidget;
    friend class GridEditorKeys;
    // The arrow keys: the current cell moves by that many columns and rows, within the
    // scrolling cells; false when it cannot move that way.
    bool MoveCurrentCell(int columns, int rows);
    int BorderWidth() const { return borderStyle_ == bsSingle ? 2 : 0; }
    // Where a cell shows now; an empty rect for a cell scrolled out of view.
    TRect CellRect(int col, int row) const;
    // The part of the client area that cells show in: inside the border, beside the scroll bars.
    TRect CellArea() const;
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // Scroll bars, the first row and column shown and the editor's place, after a change of
    // size, cells or style.
    void Layout();
    void ScrollIntoView(int col, int row);
    // The current cell changed: it scrolls into view and a shown editor moves to it.
    void CurrentCellChanged();
    // A turn of the mouse wheel; false when the grid has nothing to scroll that way.
    bool WheelScroll(QPoint angleDelta);
    void ShowEditor();
    void PlaceEditor();
    void HideEditor();
    void CommitEditor();
    int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    std::vector<int> colWidths_, rowHeights_;
    std::vector<std::vector<String>> cells_;  // [row][col]
    TGridOptions options_ = DefaultGridOptions;
    TScrollStyle scrollBars_ = ssBoth;
    TBorderStyle borderStyle_ = bsSingle;
    TColor fixedColor_ = clBtnFace;
    int gridLineWidth_ = 1;
    int col_ = 1, row_ = 1;
    int topRow_ = 1, leftCol_ = 1;
    QPoint wheelTurn_;  // wheel turn not yet a whole step
    QLineEdit* editor_ = nullptr;
    QScrollBar* vertBar_ = nullptr;
    QScrollBar* horzBar_ = nullptr;
};
