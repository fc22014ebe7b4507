/*
 * Standard controls over Qt widgets: a self-painted label, a line edit, a combo box, a multi-line
 * memo and a check box. Each constructor attaches its widget and turns the widget's signals into
 * the control's events through Dispatch. ApplyProps sets the whole state from a Props record. The
 * label splits and word-wraps its caption with SplitCaption and WrapLine, both for painting and
 * for measuring its size. The User* methods send synthetic key events to the widget, as typing
 * would. TMemoLines keeps no lines of its own: every call reads and rewrites the whole text
 * through the getter and setter it was built with.
 */
#include "StdCtrls.h"

#include "Forms.h"
#include "TextMetrics.h"
#include "Widgets_p.h"
#include "rtl/Files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

// A canvas for measuring text in a control's font; it draws nowhere.
class MeasureCanvas : public TCanvas {
protected:
    // No paint device: the canvas only measures text in its font, which TLabel::Canvas copies in.
    QPaintDevice* Device() override { return nullptr; }
};

struct DisplayLine {
    String text;
    int underline = -1;  // index of the accelerator letter, or -1
};

// Splits a caption into the lines it is drawn in: line feeds (and CR LF) break lines; with
// accelerators, "&&" is one "&" and "&x" underlines x.
std::vector<DisplayLine> SplitCaption(const String& caption, bool accel)
{
    // Starts with one empty line, so an empty caption gives one line and each break adds one:
    // "a\nb" gives two lines, and "a\n" also gives two, the last one empty.
    std::vector<DisplayLine> lines(1);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar ch = caption.at(i);
        if (ch == u'\r') {
            // CR LF counts as one break: the LF is skipped so it does not add a second line.
            if (i + 1 < caption.size() && caption.at(i + 1) == u'\n')
                ++i;
            lines.emplace_back();
            continue;
        }
        if (ch == u'\n') {
            lines.emplace_back();
            continue;
        }
        // An '&' as the very last character fails this test and is kept as plain text.
        if (accel && ch == u'&' && i + 1 < caption.size()) {
            const QChar next = caption.at(i + 1);
            if (next == u'&') {
                lines.back().text += u'&';
                ++i;
                continue;
            }
            // The '&' is dropped and the underline is set at the next character's position; that
            // character is added on the next pass. Example: "&File" gives "File" with underline 0.
            // When there are several marks, the last one wins.
            if (next != u'\n' && next != u'\r') {
                lines.back().underline = int(lines.back().text.size());
                continue;
            }
            // An '&' right before a line break is dropped and underlines nothing.
            continue;
        }
        lines.back().text += ch;
    }
    return lines;
}

// Greedy word wrap of one line at a width, as the platform's word-break drawing does.
std::vector<DisplayLine> WrapLine(const DisplayLine& line, const QFont& font, int width)
{
    std::vector<DisplayLine> out;
    String rest = line.text;
    int underline = line.underline;
    // Each pass either takes all that is left, when it fits, or cuts it after the last blank whose
    // preceding text fits.
    while (!rest.isEmpty()) {
        if (TextLineWidth(font, rest) <= width) {
            out.push_back({rest, underline});
            break;
        }
        qsizetype cut = -1;
        // Searching from the end finds the longest head that fits; cut is the index just past the
        // blank, so the blank leaves with this piece and is trimmed off.
        for (qsizetype i = rest.size(); i > 0; --i)
            if (rest.at(i - 1) == u' ' && TextLineWidth(font, rest.left(i - 1)) <= width) {
                cut = i;
                break;
            }
        if (cut <= 0) {
            // No blank fits: the word stays whole on its line.
            const qsizetype blank = rest.indexOf(u' ');
            // Cuts just past the first blank, or at the end for a single word, so cut is always
            // positive and the loop always shrinks rest.
            cut = blank < 0 ? rest.size() : blank + 1;
        }
        // underline indexes rest: it stays on this piece only when it lies before the cut,
        // otherwise it shifts left by cut. Example: underline 7 with cut 5 gives none here and 2
        // in the rest.
        out.push_back({rest.left(cut).trimmed(), underline < cut ? underline : -1});
        underline = underline >= cut ? int(underline - cut) : -1;
        rest = rest.mid(cut);
    }
    // An empty input line still yields one empty line, so it keeps its place in the line count and
    // the height.
    if (out.empty())
        out.push_back({});
    return out;
}

}  // namespace

// ---- TLabel --------------------------------------------------------------------------------

class LabelPainter {
public:
    // Without word wrap, these are the caption's own lines; with it, each line is wrapped at the
    // label width, at least 1 pixel, so a zero width puts each word on its own line.
    static std::vector<DisplayLine> Lines(const TLabel& l, const QFont& font)
    {
        std::vector<DisplayLine> lines = SplitCaption(l.caption_, l.showAccelChar_);
        if (!l.wordWrap_)
            return lines;
        std::vector<DisplayLine> wrapped;
        for (const DisplayLine& line : lines)
            for (DisplayLine& w : WrapLine(line, font, std::max(1, l.width_)))
                wrapped.push_back(std::move(w));
        return wrapped;
    }

    static void Paint(TLabel& l, QPainter& p)
    {
        // A transparent label leaves whatever is under it unpainted.
        if (!l.transparent_)
            p.fillRect(0, 0, l.width_, l.height_, ToQColor(l.color_));
        const QFont font = l.font_.ToQFont();
        p.setFont(font);
        // Disabled text is drawn in the system grey-text colour, not the font colour.
        p.setPen(ToQColor(l.enabled_ ? l.font_.Color() : clGrayText));
        const int lineHeight = TextLineHeight(font);
        const int ascent = TextAscent(font);
        const std::vector<DisplayLine> lines = Lines(l, font);
        int y = 0;
        // Vertical placement uses the height of all lines together: top at 0, centred, or
        // bottom-aligned. A text block taller than the label gets a negative starting y.
        const int textHeight = int(lines.size()) * lineHeight;
        if (l.layout_ == tlCenter)
            y = (l.height_ - textHeight) / 2;
        else if (l.layout_ == tlBottom)
            y = l.height_ - textHeight;
        for (const DisplayLine& line : lines) {
            const int w = TextLineWidth(font, line.text);
            int x = 0;
            if (l.alignment_ == taRightJustify)
                x = l.width_ - w;
            else if (l.alignment_ == taCenter)
                x = (l.width_ - w) / 2;
            // drawText takes the baseline, hence the ascent added to the line's top.
            p.drawText(x, y + ascent, line.text);
            // The underline runs one pixel below the baseline under the single accelerator
            // character; its x comes from the width of the text before it.
            if (line.underline >= 0 && line.underline < line.text.size()) {
                const int ux = x + TextLineWidth(font, line.text.left(line.underline));
                const int uw = TextLineWidth(font, line.text.mid(line.underline, 1));
                p.drawLine(ux, y + ascent + 1, ux + uw - 1, y + ascent + 1);
            }
            y += lineHeight;
        }
    }
};

TLabel::TLabel(TComponent* owner) : TControl(owner)
{
    // Labels size themselves to their caption by default and take the parent's colour.
    autoSize_ = true;
    parentColor_ = true;
    // The widget paints through LabelPainter, which reads the label's private fields.
    AttachWidget(new PaintedWidget([this](QPainter& p) { LabelPainter::Paint(*this, p); }));
    SetBounds(0, 0, 65, 13);
}

void TLabel::ApplyProps(const Props& p)
{
    caption_ = p.Caption;
    // An unset AutoSize keeps the current setting, which is true from the constructor.
    if (p.AutoSize)
        autoSize_ = *p.AutoSize;
    alignment_ = p.Alignment;
    layout_ = p.Layout;
    wordWrap_ = p.WordWrap;
    showAccelChar_ = p.ShowAccelChar;
    transparent_ = p.Transparent;
    ApplyCommon(p);
    OnClick = p.OnClick;
    OnDblClick = p.OnDblClick;
    OnMouseDown = p.OnMouseDown;
    // Sizing comes after every field that changes the measured text and after ApplyCommon, which
    // may set the font.
    AdjustSize();
    Invalidate();
}

void TLabel::SetTransparent(bool v)
{
    transparent_ = v;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool v)
{
    showAccelChar_ = v;
    // Accelerator marks and word wrap change the measured text, so the size is recomputed;
    // alignment and layout only move the drawing.
    AdjustSize();
    Invalidate();
}

void TLabel::SetWordWrap(bool v)
{
    wordWrap_ = v;
    AdjustSize();
    Invalidate();
}

void TLabel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout l)
{
    layout_ = l;
    Invalidate();
}

TCanvas* TLabel::Canvas()
{
    // One measuring canvas is made on first use and reused; its font is copied from the label on
    // every call, so it follows font changes.
    if (!canvas_)
        canvas_ = std::make_unique<MeasureCanvas>();
    canvas_->Font().Assign(font_);
    return canvas_.get();
}

String TLabel::DisplayText() const
{
    String out;
    // The caption as shown, with accelerator marks resolved and lines joined by LF, without
    // wrapping; SplitCaption always yields at least one line, so the chop removes exactly the
    // trailing LF.
    for (const DisplayLine& line : SplitCaption(caption_, showAccelChar_)) {
        out += line.text;
        out += u'\n';
    }
    out.chop(1);
    return out;
}

void TLabel::CaptionChanged()
{
    Invalidate();
}

void TLabel::FontChanged()
{
    TControl::FontChanged();
}

// Measures the caption's text and always returns true. A lone '&' with accelerators shows nothing,
// so it measures like an empty caption. With word wrap, the width passed in stays as it is and
// only the height follows the wrapped line count. Example: three lines of 13 pixels give a height
// of 39.
bool TLabel::ContentSize(int& width, int& height) const
{
    const QFont font = font_.ToQFont();
    String caption = caption_;
    // An empty caption measures as one blank, as the platform does.
    if (caption.isEmpty() || (showAccelChar_ && caption == u"&"_qs))
        caption += u' ';
    std::vector<DisplayLine> lines = SplitCaption(caption, showAccelChar_);
    if (wordWrap_) {
        std::vector<DisplayLine> wrapped;
        for (const DisplayLine& line : lines)
            for (DisplayLine& w : WrapLine(line, font, std::max(1, width_)))
                wrapped.push_back(std::move(w));
        lines = std::move(wrapped);
    }
    int w = 0;
    for (const DisplayLine& line : lines)
        w = std::max(w, TextLineWidth(font, line.text));
    // Without wrap the width is that of the widest line; with wrap, the width stays the label's
    // own.
    if (!wordWrap_)
        width = w;
    height = int(lines.size()) * TextLineHeight(font);
    return true;
}

// ---- TEdit ---------------------------------------------------------------------------------

namespace {

// Sends the key events of one typed character to a widget, as the keyboard does.
void SendKey(QWidget* target, int key, const String& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Press then release, both delivered synchronously by sendEvent, so the widget has handled the
    // key when this returns.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

int QtKeyOf(QChar ch)
{
    // Letters are upper-cased, and a digit or letter's code is its Qt key code, so 'a' gives
    // Qt::Key_A; the event's text still carries the character as typed.
    const char16_t u = ch.toUpper().unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z'))
        return int(u);
    switch (u) {
    case u'.': return Qt::Key_Period;
    case u',': return Qt::Key_Comma;
    case u'-': return Qt::Key_Minus;
    case u' ': return Qt::Key_Space;
    // Character codes 8 (backspace) and 13 (carriage return) can come as control characters in
    // typed text.
    case 8: return Qt::Key_Backspace;
    case 13: return Qt::Key_Return;
    default: return Qt::Key_unknown;
    }
}

int QtKeyOfVirtual(WORD key)
{
    switch (key) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_DELETE: return Qt::Key_Delete;
    // Other virtual-key codes are passed on unchanged as the Qt key.
    default: return int(key);
    }
}

String TextOfVirtual(WORD key)
{
    // Only keys that produce a character carry event text; arrows and Delete carry none.
    switch (key) {
    case VK_RETURN: return u"\r"_qs;
    case VK_BACK: return String(QChar(8));
    case VK_TAB: return u"\t"_qs;
    case VK_ESCAPE: return String(QChar(27));
    case VK_SPACE: return u" "_qs;
    default: return String();
    }
}

Qt::KeyboardModifiers ModsOf(TShiftState s)
{
    Qt::KeyboardModifiers m;
    if (s.Contains(ssShift)) m |= Qt::ShiftModifier;
    if (s.Contains(ssCtrl)) m |= Qt::ControlModifier;
    if (s.Contains(ssAlt)) m |= Qt::AltModifier;
    return m;
}

void ApplyBaseColors(QWidget* w, TColor background, TColor text)
{
    QPalette pal = w->palette();
    // Base and Window both get the control's colour, so either role the widget's style paints with
    // shows it.
    pal.setColor(QPalette::Base, ToQColor(background));
    pal.setColor(QPalette::Window, ToQColor(background));
    pal.setColor(QPalette::Text, ToQColor(text));
    w->setPalette(pal);
}

}  // namespace

TEdit::TEdit(TComponent* owner) : TWinControl(owner), edit_(new QLineEdit)
{
    color_ = clWindow;
    tabStop_ = true;
    AttachWidget(edit_);
    // Every text change raises OnChange, including one made by code through SetText or ApplyProps.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this](const QString&) {
        if (OnChange)
            Dispatch([this] { OnChange(this); });
    });
    SetBounds(0, 0, 121, 21);
}

void TEdit::ApplyProps(const Props& p)
{
    ApplyCommon(p);
    // The limit is kept here and enforced only by UserTypes; the QLineEdit itself has no limit, so
    // text set by code may be longer.
    maxLength_ = p.MaxLength;
    edit_->setReadOnly(p.ReadOnly);
    if (p.BorderStyle)
        SetBorderStyle(*p.BorderStyle);
    edit_->setText(p.Text);
    // A negative TabOrder leaves the current order.
    if (p.TabOrder >= 0)
        tabOrder_ = p.TabOrder;
    // The handlers are set after the text, so the new handlers do not see the initial text.
    OnChange = p.OnChange;
    OnClick = p.OnClick;
    OnKeyDown = p.OnKeyDown;
    OnKeyPress = p.OnKeyPress;
}

String TEdit::Text() const
{
    return edit_->text();
}

void TEdit::SetText(const String& text)
{
    // Equal text is skipped, so this call raises no change event and leaves the cursor alone.
    if (edit_->text() == text)
        return;
    edit_->setText(text);
}

void TEdit::SetMaxLength(int n)
{
    // A negative limit becomes 0, which UserTypes treats as no limit.
    maxLength_ = std::max(0, n);
}

bool TEdit::ReadOnly() const
{
    return edit_->isReadOnly();
}

void TEdit::SetReadOnly(bool v)
{
    edit_->setReadOnly(v);
}

void TEdit::SetBorderStyle(TBorderStyle style)
{
    edit_->setFrame(style != bsNone);
}

void TEdit::SelectAll()
{
    edit_->selectAll();
}

void TEdit::FontChanged()
{
    TWinControl::FontChanged();
}

void TEdit::ColorChanged()
{
    ApplyBaseColors(edit_, color_, font_.Color());
}

void TEdit::UserTypes(const String& text)
{
    // Typing goes at the end of the text, with no selection left.
    edit_->end(false);
    for (QChar ch : text) {
        // The typing limit binds the user: a full box takes no more characters.
        if (maxLength_ > 0 && ch.unicode() >= 32 && edit_->text().size() - edit_->selectedText().size() >= maxLength_)
            continue;
        // Control characters below 32, such as backspace, pass even in a full box. Example: with
        // limit 3 and text "abc", typing "d" is skipped but a backspace goes through.
        SendKey(edit_, QtKeyOf(ch), String(ch));
    }
}

void TEdit::UserPressesKey(WORD key, TShiftState shift)
{
    SendKey(edit_, QtKeyOfVirtual(key), TextOfVirtual(key), ModsOf(shift));
}

// ---- TComboBox -----------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), combo_(new QComboBox)
{
    color_ = clWindow;
    tabStop_ = true;
    // Eight visible rows until ApplyProps sets DropDownCount.
    combo_->setMaxVisibleItems(8);
    AttachWidget(combo_);
    // Starts editable so the edit field is prepared; SetStyle turns editing off for the list-only
    // and owner-drawn styles.
    combo_->setEditable(true);
    PrepareEditField();
    auto fire = [this] {
        if (OnChange)
            Dispatch([this] { OnChange(this); });
    };
    // Changes made by code run under CodeChange's settingText mark and raise no OnChange. A user
    // change sets changedByUser, so the activated signal that follows does not fire a second one.
    QObject::connect(combo_, &QComboBox::currentTextChanged, combo_, [this, fire](const QString&) {
        if (combo_->property("settingText").toBool())
            return;
        combo_->setProperty("changedByUser", true);
        fire();
    });
    QObject::connect(combo_, &QComboBox::activated, combo_, [this, fire](int) {
        // A pick of the item already shown changes no text but is a change all the same.
        if (!combo_->property("changedByUser").toBool())
            fire();
        // Reset after every pick, so the next pick of the item already shown counts again.
        combo_->setProperty("changedByUser", false);
        if (OnClick)
            Dispatch([this] { OnClick(this); });
    });
    SetBounds(0, 0, 145, 21);
}

namespace {
// Marks the combo with settingText for as long as the guard lives, also when an exception leaves
// early, so text changes made inside the guarded method are not reported as OnChange.
struct CodeChange {
    QComboBox* combo;
    explicit CodeChange(QComboBox* c) : combo(c) { combo->setProperty("settingText", true); }
    ~CodeChange() { combo->setProperty("settingText", false); }
};
}  // namespace

void TComboBox::ApplyProps(const Props& p)
{
    ApplyCommon(p);
    // The style comes first, so SetItems and SetText know whether the box is editable.
    SetStyle(p.Style);
    SetItems(p.Items);
    combo_->setMaxVisibleItems(p.DropDownCount);
    if (p.ItemIndex >= 0)
        SetItemIndex(p.ItemIndex);
    // A list-only box with an empty Text keeps the item chosen by ItemIndex; otherwise the text is
    // set, and in an editable box it replaces the item's text.
    if (!p.Text.isEmpty() || style_ != csDropDownList)
        SetText(p.Text);
    if (p.TabOrder >= 0)
        tabOrder_ = p.TabOrder;
    OnChange = p.OnChange;
    OnClick = p.OnClick;
    OnKeyDown = p.OnKeyDown;
    OnKeyPress = p.OnKeyPress;
}

String TComboBox::Text() const
{
    return combo_->currentText();
}

void TComboBox::SetText(const String& text)
{
    CodeChange guard(combo_);
    if (style_ == csDropDownList) {
        // A list-only box can show only an item: the text picks the item that matches it exactly
        // and case-sensitively; when none matches, the index is -1 and the box shows nothing.
        combo_->setCurrentIndex(combo_->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        return;
    }
    combo_->setEditText(text);
}

int TComboBox::ItemIndex() const
{
    const int current = combo_->currentIndex();
    // The current index counts only while its text is still the one shown. After typing, the
    // result is the exactly matching item or -1. Example: with items "Ann" and "Bob", "Ann" chosen
    // and then "Bo" typed gives -1; "Bob" typed gives 1.
    if (current >= 0 && combo_->itemText(current) == combo_->currentText())
        return current;
    return combo_->findText(combo_->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

void TComboBox::SetItemIndex(int index)
{
    CodeChange guard(combo_);
    combo_->setCurrentIndex(index);
    // Index -1 in an editable box also empties the edit field.
    if (index < 0 && combo_->isEditable())
        combo_->setEditText(String());
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    CodeChange guard(combo_);
    style_ = style;
    // Every style except list-only and owner-drawn is editable.
    const bool editable = style != csDropDownList && style != csOwnerDrawFixed && style != csOwnerDrawVariable;
    if (combo_->isEditable() != editable) {
        combo_->setEditable(editable);
        // The line edit made by setEditable(true) is new, so it needs the insert policy, completer
        // and watching set again.
        PrepareEditField();
    }
    // The colours depend on the style, through the list-only face, and on a possibly new line
    // edit.
    ColorChanged();
}

void TComboBox::PrepareEditField()
{
    if (!combo_->isEditable())
        return;
    // Return in the field does not add the typed text as a new item.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    // Completion is ours (KeyPress), the platform's way.
    combo_->setCompleter(nullptr);
    // The line edit is a separate widget, so it is registered with WatchWidget apart from the
    // combo.
    WatchWidget(combo_->lineEdit());
}

bool TComboBox::KeyPress(wchar_t& key)
{
    // Returns false when the key is used up, either because the base handling refused it or
    // because completion has already written the text; true lets the character be typed normally.
    if (!TWinControl::KeyPress(key))
        return false;
    // Control characters and boxes that cannot be edited get no completion.
    if (!combo_->isEditable() || key < 32)
        return true;
    QLineEdit* edit = combo_->lineEdit();
    // The text before the selection plus the typed character, completed from the first item
    // that begins with it (case aside); the typed part keeps its case, the rest is selected.
    const String typed = (edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text())
                       + QChar(char16_t(key));
    // Example: with items "Berlin" and "Bern" and "be" in the field, typing 'r' gives "berlin"
    // with "lin" selected, since the first matching item wins.
    for (int i = 0; i < combo_->count(); ++i) {
        const String item = combo_->itemText(i);
        if (item.startsWith(typed, Qt::CaseInsensitive)) {
            edit->setText(typed + item.mid(typed.size()));
            edit->setSelection(int(typed.size()), int(item.size() - typed.size()));
            return false;
        }
    }
    // When no item matches, the character is typed normally.
    return true;
}

int TComboBox::ItemCount() const
{
    return combo_->count();
}

String TComboBox::Item(int index) const
{
    // Out of range raises, unlike Qt's itemText, which returns an empty string.
    if (index < 0 || index >= combo_->count())
        throw Exception(u"List index out of bounds (%1)"_qs.arg(index));
    return combo_->itemText(index);
}

void TComboBox::AddItem(const String& text)
{
    CodeChange guard(combo_);
    const String keep = combo_->currentText();
    combo_->addItem(text);
    // Adding an item never changes what is shown: an editable box gets its typed text back, and in
    // a list-only box the first item, which Qt selects when it is added, is unselected again.
    if (combo_->isEditable())
        combo_->setEditText(keep);
    else if (combo_->count() == 1)
        combo_->setCurrentIndex(-1);
}

void TComboBox::ClearItems()
{
    CodeChange guard(combo_);
    const String keep = combo_->currentText();
    combo_->clear();
    // An editable box keeps its typed text; a list-only box is left with nothing chosen.
    if (combo_->isEditable())
        combo_->setEditText(keep);
}

void TComboBox::SetItems(const std::vector<String>& items)
{
    CodeChange guard(combo_);
    const String keep = combo_->currentText();
    combo_->clear();
    for (const String& item : items)
        combo_->addItem(item);
    // The same rule as AddItem, so a list-only box always ends with no item chosen.
    if (combo_->isEditable())
        combo_->setEditText(keep);
    else
        combo_->setCurrentIndex(-1);
}

std::vector<String> TComboBox::ItemList() const
{
    std::vector<String> out;
    for (int i = 0; i < combo_->count(); ++i)
        out.push_back(combo_->itemText(i));
    return out;
}

void TComboBox::FontChanged()
{
    TWinControl::FontChanged();
}

void TComboBox::ColorChanged()
{
    ApplyBaseColors(combo_, color_, font_.Color());
    // A list-only picker draws its face with the button colours: its own colour and text, the
    // selection's colours while it has the focus.
    const bool focused = style_ == csDropDownList && combo_->hasFocus();
    QPalette face = combo_->palette();
    face.setColor(QPalette::Button, ToQColor(focused ? clHighlight : color_));
    face.setColor(QPalette::ButtonText, ToQColor(focused ? clHighlightText : font_.Color()));
    combo_->setPalette(face);
    // The line edit has its own palette, so it is coloured apart from the combo.
    if (combo_->lineEdit())
        ApplyBaseColors(combo_->lineEdit(), color_, font_.Color());
}

void TComboBox::UserTypes(const String& text)
{
    // An editable box takes the keys in its line edit at the end of the text; a list-only box
    // takes them itself. No typing limit applies here.
    QWidget* target = combo_->isEditable() ? static_cast<QWidget*>(combo_->lineEdit()) : combo_;
    if (combo_->lineEdit()) {
        combo_->lineEdit()->end(false);
    }
    for (QChar ch : text)
        SendKey(target, QtKeyOf(ch), String(ch));
}

void TComboBox::UserPicks(int index)
{
    if (index < 0 || index >= combo_->count())
        throw Exception(u"List index out of bounds (%1)"_qs.arg(index));
    // A changed text fires OnChange from currentTextChanged and sets the flag, so the emitted
    // activated does not fire again; an unchanged text lets activated fire it. Either way, one
    // OnChange and then OnClick. The flag is cleared first so a stale mark cannot swallow the
    // event.
    combo_->setProperty("changedByUser", false);
    combo_->setCurrentIndex(index);
    emit combo_->activated(index);
}

void TComboBox::UserPicks(const String& item)
{
    // Looks the item up by its exact, case-sensitive text.
    const int index = combo_->findText(item, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0)
        throw Exception(u"Списъкът няма елемент „%1“"_qs.arg(item));
    UserPicks(index);
}

void TComboBox::UserPressesKey(WORD key, TShiftState shift)
{
    QWidget* target = combo_->isEditable() ? static_cast<QWidget*>(combo_->lineEdit()) : combo_;
    SendKey(target, QtKeyOfVirtual(key), TextOfVirtual(key), ModsOf(shift));
}

// ---- memo lines ----------------------------------------------------------------------------

std::vector<String> TMemoLines::Lines() const
{
    String text = get_();
    // Every kind of line break becomes LF first, so CR LF, CR and LF each end one line.
    text.replace(u"\r\n"_qs, u"\n"_qs);
    text.replace(u'\r', u'\n');
    std::vector<String> lines;
    // An empty text has no lines, not one empty line.
    if (text.isEmpty())
        return lines;
    for (const String& line : text.split(u'\n'))
        lines.push_back(line);
    // A closing line break starts no line of its own.
    if (!lines.empty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

void TMemoLines::SetLines(const std::vector<String>& lines)
{
    // Lines are joined by LF. Example: {"a", ""} becomes "a\n\n", which Lines reads back as "a"
    // and ""; without the extra break, "a\n" would read back as "a" alone.
    String text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += u'\n';
        text += lines[i];
    }
    // An empty last line needs a closing line break of its own, or it would not count.
    if (!lines.empty() && lines.back().isEmpty())
        text += u'\n';
    set_(text);
}

int TMemoLines::Count() const
{
    return int(Lines().size());
}

String TMemoLines::Strings(int index) const
{
    const auto lines = Lines();
    // Out of range gives an empty string, while SetStrings, Insert and Delete raise.
    if (index < 0 || index >= int(lines.size()))
        return String();
    return lines[size_t(index)];
}

void TMemoLines::SetStrings(int index, const String& line)
{
    // Each edit reads all lines, changes one and writes the whole text back through the setter.
    auto lines = Lines();
    if (index < 0 || index >= int(lines.size()))
        throw Exception(u"List index out of bounds (%1)"_qs.arg(index));
    lines[size_t(index)] = line;
    SetLines(lines);
}

void TMemoLines::Add(const String& line)
{
    auto lines = Lines();
    lines.push_back(line);
    SetLines(lines);
}

void TMemoLines::Insert(int index, const String& line)
{
    auto lines = Lines();
    // An index equal to the count appends.
    if (index < 0 || index > int(lines.size()))
        throw Exception(u"List index out of bounds (%1)"_qs.arg(index));
    lines.insert(lines.begin() + index, line);
    SetLines(lines);
}

void TMemoLines::Delete(int index)
{
    auto lines = Lines();
    if (index < 0 || index >= int(lines.size()))
        throw Exception(u"List index out of bounds (%1)"_qs.arg(index));
    lines.erase(lines.begin() + index);
    SetLines(lines);
}

void TMemoLines::Clear()
{
    set_(String());
}

String TMemoLines::Text() const
{
    String out;
    // Each line is followed by CR LF, the last one included; no lines give an empty string.
    // Example: "a\nb" gives "a\r\nb\r\n".
    for (const String& line : Lines())
        out += line + u"\r\n"_qs;
    return out;
}

void TMemoLines::SetText(const String& text)
{
    // Kept as given: the closing line break is part of the text (only the very last one adds no line).
    String t = text;
    t.replace(u"\r\n"_qs, u"\n"_qs);
    t.replace(u'\r', u'\n');
    set_(t);
}

void TMemoLines::LoadFromFile(const String& fileName)
{
    QFile file(ToNativePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(u"Cannot open file \"%1\". %2"_qs.arg(fileName, file.errorString()));
    // The whole file is read as UTF-8, and SetText evens out its line breaks.
    SetText(String::fromUtf8(file.readAll()));
}

// ---- TMemo ---------------------------------------------------------------------------------

TMemo::TMemo(TComponent* owner)
    : TWinControl(owner), edit_(new QPlainTextEdit),
      lines_([this] { return edit_->toPlainText(); }, [this](const String& t) { edit_->setPlainText(t); })
{
    // lines_ reads and writes the QPlainTextEdit's text directly, so the memo keeps no copy of its
    // lines.
    color_ = clWindow;
    tabStop_ = true;
    AttachWidget(edit_);
    // Every change raises OnChange, including setPlainText from ApplyProps or from lines_.
    QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] {
        if (OnChange)
            Dispatch([this] { OnChange(this); });
    });
    SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() = default;

void TMemo::ApplyProps(const Props& p)
{
    ApplyCommon(p);
    SetWordWrap(p.WordWrap);
    SetScrollBars(p.ScrollBars);
    SetReadOnly(p.ReadOnly);
    if (p.BorderStyle)
        edit_->setFrameShape(*p.BorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    String text;
    // The Props lines are joined by LF with no closing break.
    for (size_t i = 0; i < p.Lines.size(); ++i)
        text += (i ? u"\n"_qs : String()) + p.Lines[i];
    edit_->setPlainText(text);
    if (p.TabOrder >= 0)
        tabOrder_ = p.TabOrder;
    OnChange = p.OnChange;
    OnClick = p.OnClick;
    OnKeyDown = p.OnKeyDown;
    OnKeyPress = p.OnKeyPress;
}

String TMemo::Text() const
{
    // The text comes back in lines_'s form, each line ended by CR LF.
    return lines_.Text();
}

void TMemo::SetText(const String& text)
{
    lines_.SetText(text);
}

void TMemo::SetWordWrap(bool v)
{
    wordWrap_ = v;
    edit_->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle s)
{
    // Each scroll bar is either always on or always off, never shown as needed.
    edit_->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetReadOnly(bool v)
{
    edit_->setReadOnly(v);
}

void TMemo::FontChanged()
{
    TWinControl::FontChanged();
}

void TMemo::ColorChanged()
{
    ApplyBaseColors(edit_, color_, font_.Color());
}

void TMemo::UserTypes(const String& text)
{
    // Typed characters go at the end of the text.
    edit_->moveCursor(QTextCursor::End);
    for (QChar ch : text)
        SendKey(edit_, QtKeyOf(ch), String(ch));
}

// ---- TCheckBox -----------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner), box_(new QCheckBox)
{
    parentColor_ = true;
    tabStop_ = true;
    AttachWidget(box_);
    // QCheckBox's clicked comes from user clicks, not from setCheckState, so SetChecked and
    // SetState call Click themselves.
    QObject::connect(box_, &QCheckBox::clicked, box_, [this](bool) {
        if (OnClick)
            Dispatch([this] { OnClick(this); });
    });
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::ApplyProps(const Props& p)
{
    caption_ = p.Caption;
    box_->setText(p.Caption);
    box_->setTristate(p.AllowGrayed);
    ApplyCommon(p);
    // Checked set to true wins over State; otherwise State picks the check state.
    box_->setCheckState(p.Checked ? Qt::Checked : p.State == cbGrayed ? Qt::PartiallyChecked
                                                  : p.State == cbChecked ? Qt::Checked : Qt::Unchecked);
    if (p.TabOrder >= 0)
        tabOrder_ = p.TabOrder;
    OnClick = p.OnClick;
}

bool TCheckBox::Checked() const
{
    // A grayed box does not count as checked.
    return box_->checkState() == Qt::Checked;
}

void TCheckBox::SetChecked(bool v)
{
    // No change means no click event.
    if (Checked() == v)
        return;
    box_->setCheckState(v ? Qt::Checked : Qt::Unchecked);
    Click();
}

TCheckBoxState TCheckBox::State() const
{
    switch (box_->checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState s)
{
    const TCheckBoxState old = State();
    box_->setCheckState(s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    // The click comes only when the state actually changes.
    if (old != s)
        Click();
}

void TCheckBox::CaptionChanged()
{
    box_->setText(caption_);
}

void TCheckBox::FontChanged()
{
    TWinControl::FontChanged();
}
