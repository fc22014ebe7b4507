#include "DBGrids.h"

#include "Widgets_p.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstdlib>

// The grid's view of the table: rows and cells read from the table's view on demand. The row
// count and the titles are kept so that a change can be told to the view piece by piece: an
// open cell editor survives everything but a change of the columns.
class DBGridModel : public QAbstractTableModel {
public:
    static constexpr int kManyRows = 1000;
    explicit DBGridModel(TDBGrid* grid) : grid_(grid) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(titles_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.row() < grid_->RowCount())
            return grid_->CellText(index.column(), index.row());
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < int(titles_.size()))
            return titles_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (grid_->CanEditColumn(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        bool stored = false;
        Dispatch([&] { stored = grid_->StoreCell(index.row(), index.column(), value.toString()); });
        return stored;
    }

    // Rows, cells and titles as the table now shows them.
    void Reload()
    {
        QStringList titles;
        for (int c = 0; c < grid_->ColumnCount(); ++c)
            titles << grid_->ColumnTitle(c);
        if (titles != titles_) {
            beginResetModel();
            titles_ = titles;
            rows_ = grid_->RowCount();
            endResetModel();
            return;
        }
        SyncRows();
        if (rows_ > 0 && !titles_.isEmpty())
            emit dataChanged(index(0, 0), index(rows_ - 1, int(titles_.size()) - 1));
    }
    // A record being inserted adds a row at the end; a cancelled insert takes it away. When a
    // filter shows or hides many rows at once and no cell editor is open, the rows are made
    // afresh: much cheaper for the view than adding or taking away each of them.
    void SyncRows()
    {
        const int rows = grid_->RowCount();
        if (std::abs(rows - rows_) > kManyRows && !grid_->Editing()) {
            beginResetModel();
            rows_ = rows;
            endResetModel();
        } else if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows({}, rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
    }
    void RowChanged(int row)
    {
        if (row >= 0 && row < rows_ && !titles_.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(titles_.size()) - 1));
    }

private:
    TDBGrid* grid_;
    QStringList titles_;
    int rows_ = 0;
};

namespace {

// Whether the keyboard is still within the cell editor's window.
bool InEditorsWindow(const QWidget* focus, const QWidget* editor)
{
    return focus && focus->window() == editor->window();
}

// Tab goes to the next column, Shift+Tab to the one before.
int TabDirection(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? -1 : 1;
}

}  // namespace

// The cell editor: a plain line edit that stays inside its cell. It opens on the first key
// typed into a cell (or a double click, F2, Enter), stores its text into the record when the
// user goes on, and takes it back on Escape.
class DBGridDelegate : public QStyledItemDelegate {
public:
    DBGridDelegate(TDBGrid* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        bool editing = false;
        Dispatch([&] {
            grid_->BeginCellEdit();
            editing = true;
        });
        if (!editing)
            return nullptr;
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        open_ = edit;
        openIndex_ = index;
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // What the user has typed stays until it is stored or taken back.
        auto* edit = static_cast<QLineEdit*>(editor);
        if (!edit->isModified())
            edit->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        Store(static_cast<QLineEdit*>(editor));
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

    // The open editor's text goes into the record (before the table stores it, or before the
    // user goes to another cell); false when the field refused it.
    bool StoreOpenEditor() const { return !open_ || Store(open_); }
    void FocusOpenEditor() const
    {
        if (open_)
            open_->setFocus();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(object);
        // A click in the grid takes the focus to the grid first: the grid decides what the click
        // does with the editor.
        if (edit && event->type() == QEvent::FocusOut && QApplication::focusWidget() == parent())
            return false;
        // The keyboard going to another window (a message box, such as the one refusing the
        // value being stored, or another program) neither stores nor closes the editor: the
        // editor has it back, with its text, when its window is active again.
        if (edit && event->type() == QEvent::FocusOut && !InEditorsWindow(QApplication::focusWidget(), edit))
            return false;
        if (!edit || event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            if (!Store(edit))
                return true;  // the value was refused (the error was shown): the editor stays
            emit closeEditor(edit, NoHint);
            Dispatch([&] { grid_->MoveColumn(TabDirection(key)); });
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (Store(edit))
                emit closeEditor(edit, NoHint);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // To another row only with the text stored; a refused value keeps the editor.
            return !Store(edit);
        case Qt::Key_Escape: {
            // The cell's change goes; when there was none, the record's changes go.
            const bool changed = edit->isModified();
            edit->setModified(false);
            emit closeEditor(edit, RevertModelCache);
            if (!changed)
                Dispatch([&] { grid_->CancelRecord(); });
            return true;
        }
        default:
            return QStyledItemDelegate::eventFilter(object, event);
        }
    }

private:
    // False when the field refused the text.
    bool Store(QLineEdit* edit) const
    {
        if (!edit->isModified() || edit != open_)
            return true;
        if (!openIndex_.isValid())
            return false;
        QAbstractItemModel* model = const_cast<QAbstractItemModel*>(openIndex_.model());
        if (!model->setData(openIndex_, edit->text(), Qt::EditRole))
            return false;
        edit->setModified(false);
        return true;
    }

    TDBGrid* grid_;
    mutable QPointer<QLineEdit> open_;
    mutable QPersistentModelIndex openIndex_;
};

// The grid's own keys (while no cell editor is open) and clicks.
class DBGridView : public QTableView {
public:
    DBGridView(TDBGrid* grid, DBGridDelegate* delegate) : grid_(grid), delegate_(delegate) {}
    bool Editing() const { return state() == EditingState; }
    // Typed text opens the cell's editor or goes nowhere; it never jumps to another row.
    void keyboardSearch(const QString&) override {}

protected:
    // A click on another cell goes there only when the open editor's text is stored; otherwise
    // the editor stays, with the keyboard.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (Editing() && !delegate_->StoreOpenEditor()) {
            delegate_->FocusOpenEditor();
            event->accept();
            return;
        }
        QTableView::mousePressEvent(event);
        if (Editing())
            delegate_->FocusOpenEditor();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            Dispatch([&] { grid_->MoveColumn(TabDirection(event)); });
            event->accept();
            return;
        }
        case Qt::Key_Escape:
            Dispatch([&] { grid_->CancelRecord(); });
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentIndex().isValid())
                edit(currentIndex());
            event->accept();
            return;
        default:
            QTableView::keyPressEvent(event);
        }
    }

private:
    TDBGrid* grid_;
    DBGridDelegate* delegate_;
};

TDBGrid::TDBGrid(TComponent* owner) : TWinControl(owner)
{
    EnsureQtApplication();
    delegate_ = new DBGridDelegate(this, nullptr);
    view_ = new DBGridView(this, delegate_);
    delegate_->setParent(view_);
    model_ = new DBGridModel(this);
    model_->setParent(view_);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // No delayed opening on a click: a key typed right after the click must open the editor.
    view_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed);
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideNone);  // a long value is cut at the cell's edge
    view_->verticalHeader()->setDefaultSectionSize(18);
    // Titles start at the column's left edge and are cut at its right one.
    QHeaderView* titles = view_->horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setTextElideMode(Qt::ElideNone);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(false);  // a click on a title selects nothing
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, view_,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         if (syncing_ || !current.isValid())
                             return;
                         currentColumn_ = current.column();
                         if (current.row() == CurrentRow())
                             return;
                         Dispatch([this, row = current.row()] { SelectRow(row); });
                         if (current.row() != CurrentRow())
                             SyncCurrentCell();  // the record could not be left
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

bool TDBGrid::CanEditColumn(int column) const
{
    TTable* table = Table();
    return !readOnly_ && table && column < table->FieldCount() && !table->Fields(column)->IsBlob();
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
    return table->ViewRow();
}

bool TDBGrid::Editing() const
{
    return view_->Editing();
}

void TDBGrid::SelectRow(int row)
{
    TTable* table = Table();
    if (!table || row == CurrentRow())
        return;
    // Leaving the row stores a changed record (an untouched new one is dropped).
    table->SetViewRow(row);
}

void TDBGrid::BeginCellEdit()
{
    TTable* table = Table();
    if (!table || readOnly_)
        throw Exception(u"Таблицата не приема въвеждане"_qs);
    if (table->State() == dsBrowse)
        table->Edit();
}

bool TDBGrid::StoreCell(int row, int column, const String& text)
{

    TTable* table = Table();
    // What was typed into one record never goes into another.
    if (!table || readOnly_ || row != CurrentRow())
        return false;
    if (table->State() == dsBrowse)
        table->Edit();
    table->Fields(column)->SetText(text);
    return true;
}

void TDBGrid::MoveColumn(int delta)
{
    TTable* table = Table();
    if (!table || ColumnCount() == 0)
        return;
    int column = currentColumn_ + delta;
    if (column >= ColumnCount() || column < 0) {
        // Past the last column: the first of the next row; before the first: the last of the one above.
        const int row = CurrentRow() + (delta > 0 ? 1 : -1);
        if (row < 0 || row >= table->RecordCount())
            return;
        SelectRow(row);
        column = delta > 0 ? 0 : ColumnCount() - 1;
    }
    currentColumn_ = column;
    SyncCurrentCell();
}

void TDBGrid::CancelRecord()
{
    TTable* table = Table();
    if (table && table->State() != dsBrowse)
        table->Cancel();
}

void TDBGrid::DataChanged(TDataEvent event)
{
    switch (event) {
    case TDataEvent::UpdateRecord:
        delegate_->StoreOpenEditor();
        return;
    case TDataEvent::DataSetChange:
        model_->Reload();
        break;
    case TDataEvent::StateChange:
    case TDataEvent::RecordChange:
        model_->SyncRows();
        model_->RowChanged(CurrentRow());
        break;
    case TDataEvent::Scroll:
        break;
    }
    SyncCurrentCell();
}

void TDBGrid::SyncCurrentCell()
{
    const int row = CurrentRow();
    const int columns = model_->columnCount({});
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount({}) && columns > 0) {
        currentColumn_ = std::clamp(currentColumn_, 0, columns - 1);
        const QModelIndex index = model_->index(row, currentColumn_);
        if (view_->currentIndex() != index)
            view_->setCurrentIndex(index);
    } else {
        view_->setCurrentIndex({});
    }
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
        QStringLiteral("QHeaderView::section { background-color: %1; color: %2; padding-left: 2px;"
                       " border: none; border-right: 1px solid %3; border-bottom: 1px solid %3; }")
            .arg(ToQColor(titleColor_).name(), ToQColor(titleFontColor_).name(), ToQColor(clBtnShadow).name()));
}
