#pragma once
// The data grid: one column per table column in the view's order, one row per record of the
// view, the current record selected. Typing into a cell opens the cell's editor and puts the
// table into edit mode on the current record; Tab keeps the text and moves to the next column,
// Enter stores the cell, Escape takes the cell's change back (a second Escape the record's),
// and moving to another row stores the record.
#include "Controls.h"
#include "db/DBTables.h"

class DBGridView;
class DBGridModel;
class DBGridDelegate;

class TDBGrid : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        TDataSource* DataSource = nullptr;
        std::optional<TBorderStyle> BorderStyle;
        std::optional<TColor> TitleColor;
        std::optional<TColor> TitleFontColor;
        bool ReadOnly = false;
        UI_PROPS_TAIL
        TNotifyEvent OnCellClick;
    };
    explicit TDBGrid(TComponent* owner);
    ~TDBGrid() override;
    void ApplyProps(const Props& p);

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* dataSource);
    bool ReadOnly() const { return readOnly_; }

    // What the grid shows: its column titles and the text of a cell (row 0 = first record).
    int ColumnCount() const;
    String ColumnTitle(int column) const;
    int RowCount() const;
    String CellText(int column, int row) const;
    // The row of the current record, -1 when there is none; the current column.
    int CurrentRow() const;
    int CurrentColumn() const { return currentColumn_; }
    // Whether a cell's editor is open.
    bool Editing() const;

    TNotifyEvent OnCellClick;

protected:
    void FontChanged() override;
    void ColorChanged() override;

private:
    friend class DBGridView;
    friend class DBGridModel;
    friend class DBGridDelegate;
    TTable* Table() const;
    bool CanEditColumn(int column) const;
    void DataChanged(TDataEvent event);
    void SyncCurrentCell();
    // What the user's keys and clicks do.
    void SelectRow(int row);
    void BeginCellEdit();
    bool StoreCell(int row, int column, const String& text);
    void MoveColumn(int delta);
    void CancelRecord();

    DBGridView* view_;
    DBGridModel* model_;
    DBGridDelegate* delegate_;
    TDataSource* dataSource_ = nullptr;
    int listener_ = 0;
    int currentColumn_ = 0;
    bool readOnly_ = false;
    bool syncing_ = false;
    TColor titleColor_ = clBtnFace;
    TColor titleFontColor_ = clWindowText;
};
