#pragma once
// The data grid: one column per table column in the view's order, one row per record of the
// view, the current record selected. Typing into a cell edits the current record; moving to
// another row stores it.
#include "Controls.h"
#include "db/DBTables.h"

class QTableView;
class DBGridModel;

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
    // The row of the current record, -1 when there is none.
    int CurrentRow() const;

    // The user clicks a row (it becomes the current record; a changed record is stored first).
    void UserSelectsRow(int row);
    // The user types a new value into a cell of the current record; the record stays in edit
    // mode until the user moves to another row.
    void UserTypesIntoCell(int column, const String& text);

    TNotifyEvent OnCellClick;

protected:
    void FontChanged() override;
    void ColorChanged() override;

private:
    friend class DBGridModel;
    TTable* Table() const;
    void DataChanged(TDataEvent event);
    void SyncCurrentRow();
    QTableView* view_;
    DBGridModel* model_;
    TDataSource* dataSource_ = nullptr;
    int listener_ = 0;
    bool readOnly_ = false;
    bool syncing_ = false;
    TColor titleColor_ = clBtnFace;
    TColor titleFontColor_ = clWindowText;
};
