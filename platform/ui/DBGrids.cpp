#include "DBGrids.h"

#include "Widgets_p.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

// The grid's view of the table: rows and cells read from the table's view on demand.
class DBGridModel : public QAbstractTableModel {
public:
    explicit DBGridModel(TDBGrid* grid) : grid_(grid) {}

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : grid_->RowCount();
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : grid_->ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return grid_->CellText(index.column(), index.row());
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
            return grid_->ColumnTitle(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        TTable* table = grid_->Table();
        if (!grid_->ReadOnly() && table && !table->Fields(index.column())->IsBlob())
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        bool done = false;
        Dispatch([&] {
            grid_->UserSelectsRow(index.row());
            grid_->UserTypesIntoCell(index.column(), value.toString());
            done = true;
        });
        return done;
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void RowChanged(int row)
    {
        if (row >= 0 && row < rowCount({}))
            emit dataChanged(index(row, 0), index(row, columnCount({}) - 1));
    }

private:
    TDBGrid* grid_;
};

TDBGrid::TDBGrid(TComponent* owner) : TWinControl(owner)
{
    EnsureQtApplication();
    view_ = new QTableView;
    model_ = new DBGridModel(this);
    model_->setParent(view_);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->setDefaultSectionSize(18);
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, view_,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         if (!syncing_ && current.isValid())
                             Dispatch([this, row = current.row()] { UserSelectsRow(row); });
                     });
    QObject::connect(view_, &QTableView::clicked, view_, [this](const QModelIndex&) {
        if (OnCellClick)
            Dispatch([this] { OnCellClick(this); });
    });
    color_ = clWindow;
    AttachWidget(view_);
}

TDBGrid::~TDBGrid()
{
    SetDataSource(nullptr);
}

void TDBGrid::ApplyProps(const Props& p)
{
    ApplyCommon(p);
    SetTabOrder(p.TabOrder);
    if (p.BorderStyle)
        view_->setFrameShape(*p.BorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    if (p.TitleColor)
        titleColor_ = *p.TitleColor;
    if (p.TitleFontColor)
        titleFontColor_ = *p.TitleFontColor;
    readOnly_ = p.ReadOnly;
    OnCellClick = p.OnCellClick;
    ColorChanged();
    SetDataSource(p.DataSource);
}

void TDBGrid::SetDataSource(TDataSource* dataSource)
{
    if (dataSource_ == dataSource)
        return;
    if (dataSource_)
        dataSource_->RemoveListener(listener_);
    dataSource_ = dataSource;
    listener_ = dataSource_ ? dataSource_->AddListener([this](TDataEvent e) { DataChanged(e); }) : 0;
    DataChanged(TDataEvent::DataSetChange);
}

TTable* TDBGrid::Table() const
{
    TTable* table = dataSource_ ? dataSource_->DataSet() : nullptr;
    return table && table->Active() ? table : nullptr;
}

int TDBGrid::ColumnCount() const
{
    TTable* table = Table();
    return table ? table->FieldCount() : 0;
}

String TDBGrid::ColumnTitle(int column) const
{
    TTable* table = Table();
    return table ? table->Fields(column)->FieldName() : String();
}

int TDBGrid::RowCount() const
{
    TTable* table = Table();
    if (!table)
        return 0;
    // A record being inserted shows as one more row at the end.
    return table->RecordCount() + (table->State() == dsInsert ? 1 : 0);
}

String TDBGrid::CellText(int column, int row) const
{
    TTable* table = Table();
    if (!table)
        return {};
    if (row == CurrentRow() && table->State() != dsBrowse)
        return table->Fields(column)->DisplayText();
    if (row >= table->RecordCount())
        return {};
    return table->CellText(row, column);
}

int TDBGrid::CurrentRow() const
{
    TTable* table = Table();
    if (!table)
        return -1;
    if (table->State() == dsInsert)
        return table->RecordCount();
    return table->RecNo() - 1;
}

void TDBGrid::UserSelectsRow(int row)
{
    TTable* table = Table();
    if (!table || row == CurrentRow())
        return;
    if (table->State() != dsBrowse)
        table->Post();
    table->SetRecNo(row + 1);
}

void TDBGrid::UserTypesIntoCell(int column, const String& text)
{
    TTable* table = Table();
    if (!table || readOnly_)
        return;
    if (table->State() == dsBrowse)
        table->Edit();
    table->Fields(column)->SetText(text);
}

void TDBGrid::DataChanged(TDataEvent event)
{
    switch (event) {
    case TDataEvent::DataSetChange:
    case TDataEvent::StateChange:
        model_->Reset();
        break;
    case TDataEvent::RecordChange:
        model_->RowChanged(CurrentRow());
        break;
    case TDataEvent::Scroll:
        break;
    }
    SyncCurrentRow();
}

void TDBGrid::SyncCurrentRow()
{
    const int row = CurrentRow();
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount({}))
        view_->setCurrentIndex(model_->index(row, std::max(0, view_->currentIndex().column())));
    else
        view_->setCurrentIndex({});
    syncing_ = false;
}

void TDBGrid::FontChanged()
{
    view_->setFont(Font().ToQFont());
}

void TDBGrid::ColorChanged()
{
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Base, ToQColor(EffectiveColor()));
    view_->setPalette(palette);
    view_->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: %2; }")
            .arg(ToQColor(titleColor_).name(), ToQColor(titleFontColor_).name()));
}
