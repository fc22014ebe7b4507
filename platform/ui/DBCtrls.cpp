/*
 * Data-aware controls bound to one field of a table through a TDataSource. TFieldDataLink listens
 * to the data source and calls its owner's change callback, which makes the memo and the picture
 * box reload the field; their own edits go back through EditField, which first puts a browsing
 * table into edit mode. The loading_ and storing_ flags break the loop between the two directions:
 * a load does not store again, and a store that makes the table announce the record does not
 * reload over the value being written. The navigator maps its ten tool buttons onto the table's
 * movement and editing calls.
 */
#include "DBCtrls.h"

#include "Bmp.h"
#include "Widgets_p.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

// ---- the field link ------------------------------------------------------------------------

TFieldDataLink::~TFieldDataLink()
{
    // Detaching removes the listener and runs the change callback once more, so the owner sees no
    // field.
    SetDataSource(nullptr);
}

void TFieldDataLink::SetDataSource(TDataSource* dataSource)
{
    // Setting the same source again does nothing, not even the callback.
    if (dataSource_ == dataSource)
        return;
    if (dataSource_)
        dataSource_->RemoveListener(listener_);
    dataSource_ = dataSource;
    // The listener's id is kept for removal; with no source it is 0.
    listener_ = dataSource_ ? dataSource_->AddListener([this](TDataEvent e) {
        if (e != TDataEvent::UpdateRecord)  // the memo and the picture box store as they change
            changed_();
    }) : 0;
    // The owner reloads at once from the new source, or clears without one.
    changed_();
}

void TFieldDataLink::SetFieldName(const String& name)
{
    fieldName_ = name;
    // Reloads even when the name is unchanged.
    changed_();
}

TField* TFieldDataLink::Field() const
{
    if (!dataSource_ || fieldName_.isEmpty())
        return nullptr;
    TTable* table = dataSource_->DataSet();
    // Nothing to show without a source, field name, open table, or while browsing an empty table;
    // an empty table being inserted into still yields the field, so the new record's value shows.
    if (!table || !table->Active() || (table->IsEmpty() && table->State() == dsBrowse))
        return nullptr;
    return table->FindField(fieldName_);
}

TField* TFieldDataLink::EditField()
{
    if (!dataSource_ || fieldName_.isEmpty() || !dataSource_->DataSet() || !dataSource_->DataSet()->Active())
        return nullptr;
    TTable* table = dataSource_->DataSet();
    // Unlike Field, a browsing table is put into edit mode before the field is returned; insert
    // and edit states are left as they are.
    if (table->State() == dsBrowse)
        table->Edit();
    return table->FieldByName(fieldName_);
}

// ---- the navigator -------------------------------------------------------------------------

namespace {

// Indexed by TNavigateBtn, in the order of BtnClick's cases: first, prior, next, last, insert,
// delete, edit, post, cancel, refresh.
const char* const ButtonGlyphs[10] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "x", "\u21bb"};
const char* const DefaultHints[10] = {"First record", "Prior record", "Next record", "Last record",
                                      "Insert record", "Delete record", "Edit record", "Post edit",
                                      "Cancel edit", "Refresh data"};

}  // namespace

TDBNavigator::TDBNavigator(TComponent* owner) : TWinControl(owner)
{
    EnsureQtApplication();
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Buttons take no focus, so clicking one leaves the keyboard focus where it was, and they
    // expand to share the navigator's size.
    for (int i = 0; i < 10; ++i) {
        auto* button = new QToolButton(widget);
        button->setText(QString::fromUtf8(ButtonGlyphs[i]));
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        hints_[size_t(i)] = QString::fromUtf8(DefaultHints[i]);
        button->setToolTip(hints_[size_t(i)]);
        // A Qt click runs BtnClick through Dispatch, like other control input.
        QObject::connect(button, &QToolButton::clicked, widget,
                         [this, i] { Dispatch([this, i] { BtnClick(TNavigateBtn(i)); }); });
        layout->addWidget(button);
        buttons_[size_t(i)] = button;
    }
    AttachWidget(widget);
}

TDBNavigator::~TDBNavigator() = default;

void TDBNavigator::ApplyProps(const Props& p)
{
    ApplyCommon(p);
    SetTabOrder(p.TabOrder);
    SetDataSource(p.DataSource);
    SetVisibleButtons(p.VisibleButtons);
    // An empty Hints list keeps the defaults.
    if (!p.Hints.empty())
        SetHints(p.Hints);
    confirmDelete_ = p.ConfirmDelete;
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet buttons)
{
    visibleButtons_ = buttons;
    // A button shows only while its NavButton bit is in the set; the layout is then recomputed.
    for (int i = 0; i < 10; ++i)
        buttons_[size_t(i)]->setVisible((buttons & NavButton(TNavigateBtn(i))) != 0);
    Arrange();
}

void TDBNavigator::SetHints(const std::vector<String>& hints)
{
    // Only as many hints as both lists hold are set: extra ones are ignored, missing ones keep
    // their current text.
    for (size_t i = 0; i < hints.size() && i < hints_.size(); ++i) {
        hints_[i] = hints[i];
        buttons_[i]->setToolTip(hints[i]);
    }
}

void TDBNavigator::BoundsChanged()
{
    Arrange();
}

void TDBNavigator::Arrange()
{
    // Makes the layout place the buttons at once after a resize or a change of visible buttons.
    if (QWidget* widget = Widget())
        widget->layout()->activate();
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    // Without a data source or table a click does nothing.
    TTable* table = dataSource_ ? dataSource_->DataSet() : nullptr;
    if (!table)
        return;
    switch (button) {
    case nbFirst: table->First(); break;
    case nbPrior: table->Prior(); break;
    case nbNext: table->Next(); break;
    case nbLast: table->Last(); break;
    case nbInsert: table->Insert(); break;
    case nbDelete:
        // Delete on an empty table is skipped rather than passed to the table.
        if (!table->IsEmpty())
            table->Delete();
        break;
    case nbEdit: table->Edit(); break;
    case nbPost: table->Post(); break;
    case nbCancel: table->Cancel(); break;
    case nbRefresh: table->Refresh(); break;
    }
}

void TDBNavigator::UserClicksButton(TNavigateBtn button)
{
    // A button counts when Qt shows it or it is in the visible set, since Qt reports even a listed
    // button hidden while the navigator itself is hidden; the click goes through Qt as the user's
    // would.
    if (buttons_[button]->isVisible() || (visibleButtons_ & NavButton(button)))
        buttons_[button]->click();
}

// ---- the memo ------------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* owner) : TWinControl(owner), link_([this] { Load(); })
{
    EnsureQtApplication();
    edit_ = new QPlainTextEdit;
    // Every text change, typed or set in code, is stored into the field unless it comes from Load.
    QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] {
        if (!loading_)
            Dispatch([this] { Store(); });
    });
    color_ = clWindow;
    AttachWidget(edit_);
}

TDBMemo::~TDBMemo()
{
    // Unhooked while edit_ still exists, since the final callback runs Load.
    link_.SetDataSource(nullptr);
}

void TDBMemo::ApplyProps(const Props& p)
{
    ApplyCommon(p);
    SetTabOrder(p.TabOrder);
    edit_->setLineWrapMode(p.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit_->setVerticalScrollBarPolicy(p.ScrollBars == ssVertical || p.ScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                             : Qt::ScrollBarAsNeeded);
    edit_->setHorizontalScrollBarPolicy(p.ScrollBars == ssHorizontal || p.ScrollBars == ssBoth
                                            ? Qt::ScrollBarAlwaysOn
                                            : Qt::ScrollBarAsNeeded);
    // The field name goes before the source, so the load triggered by the source already has it.
    link_.SetFieldName(p.DataField);
    link_.SetDataSource(p.DataSource);
}

String TDBMemo::Text() const
{
    return edit_->toPlainText();
}

void TDBMemo::UserTypes(const String& text)
{
    // Appends at the end through the edit, so textChanged fires and the text is stored as typing
    // would.
    edit_->moveCursor(QTextCursor::End);
    edit_->insertPlainText(text);
}

void TDBMemo::Load()
{
    // A load caused by this memo's own store is skipped, so the field is not read back while being
    // written.
    if (storing_)
        return;
    TField* field = link_.Field();
    const String text = field ? field->AsString() : String();
    // Equal text is not set again, which keeps the cursor and avoids a change signal.
    if (text == edit_->toPlainText())
        return;
    // The flag keeps the resulting textChanged from storing the text straight back.
    loading_ = true;
    edit_->setPlainText(text);
    loading_ = false;
}

void TDBMemo::Store()
{
    // The text is taken first: putting the table into edit mode shows the record again.
    const String text = edit_->toPlainText();
    storing_ = true;
    // The flag is cleared on both paths, and the exception still travels on.
    try {
        if (TField* field = link_.EditField())
            field->SetAsString(text);
    } catch (...) {
        storing_ = false;
        throw;
    }
    storing_ = false;
}

void TDBMemo::FontChanged()
{
    // Only the font goes to the edit; the base version's palette, auto size and children steps do
    // not run.
    edit_->setFont(Font().ToQFont());
}

void TDBMemo::ColorChanged()
{
    // The background takes the control's colour and the text the font's colour.
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, ToQColor(EffectiveColor()));
    palette.setColor(QPalette::Text, ToQColor(Font().Color()));
    edit_->setPalette(palette);
}

// ---- the picture box -----------------------------------------------------------------------

TDBImage::TDBImage(TComponent* owner) : TWinControl(owner), link_([this] { Load(); })
{
    EnsureQtApplication();
    // Any change of the picture repaints it and, unless it comes from Load, stores it into the
    // field.
    picture_.OnChange = [this] {
        if (!loading_)
            Store();
        if (QWidget* widget = Widget())
            widget->update();
    };
    AttachWidget(new PaintedWidget([this](QPainter& painter) {
        const QRect area(0, 0, Width(), Height());
        painter.fillRect(area, ToQColor(clWhite));
        const TGraphic* graphic = picture_.Graphic();
        if (graphic && !graphic->Empty()) {
            const QImage& image = graphic->Image();
            // The image sits at the top left: stretched to fill, shrunk keeping its aspect ratio
            // when larger than the box, else at its own size. A 400x200 image in a 100x100 box
            // draws at 100x50.
            QSize size = image.size();
            if (stretch_)
                size = area.size();
            else if (size.width() > area.width() || size.height() > area.height())
                size.scale(area.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(QPoint(0, 0), size), image);
        }
        // Any style but bsNone draws a black frame, shrunk by one so its right and bottom edges
        // fall inside the widget.
        if (borderStyle_ != bsNone) {
            painter.setPen(Qt::black);
            painter.drawRect(area.adjusted(0, 0, -1, -1));
        }
    }));
}

TDBImage::~TDBImage()
{
    link_.SetDataSource(nullptr);
}

void TDBImage::ApplyProps(const Props& p)
{
    ApplyCommon(p);
    SetTabOrder(p.TabOrder);
    // With no BorderStyle the current one stays.
    if (p.BorderStyle)
        borderStyle_ = *p.BorderStyle;
    stretch_ = p.Stretch;
    OnClick = p.OnClick;
    link_.SetFieldName(p.DataField);
    link_.SetDataSource(p.DataSource);
}

void TDBImage::Load()
{
    if (storing_)
        return;
    TField* field = link_.Field();
    // A missing field or empty bytes clear the picture; otherwise the bytes are decoded by Qt's
    // image reader.
    const QByteArray bytes = field ? field->AsBytes() : QByteArray();
    loading_ = true;
    if (bytes.isEmpty())
        picture_.Clear();
    else
        picture_.Bitmap()->SetImage(QImage::fromData(bytes));
    // Changed runs with loading_ set, so the picture repaints without being stored back.
    picture_.Changed();
    loading_ = false;
}

void TDBImage::Store()
{
    // The bytes are taken first: putting the table into edit mode shows the record again.
    const TGraphic* graphic = picture_.Graphic();
    // An empty picture stores empty bytes; otherwise the image is converted to 24-bit RGB and
    // encoded as a bitmap.
    const QByteArray bytes = !graphic || graphic->Empty()
                                 ? QByteArray()
                                 : EncodeBmp(graphic->Image().convertToFormat(QImage::Format_RGB888), 24);
    storing_ = true;
    // The flag is cleared on both paths, and the exception still travels on.
    try {
        if (TField* field = link_.EditField())
            field->SetAsBytes(bytes);
    } catch (...) {
        storing_ = false;
        throw;
    }
    storing_ = false;
}
