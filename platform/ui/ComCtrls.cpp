/*
 * Wraps a QTextEdit as the rich text box, limited to plain text. lines_ reads and writes the
 * editor's whole text through two callbacks, so Text, SetText and Lines see the same content.
 * Edits reach OnChange through Dispatch.
 */
#include "ComCtrls.h"

#include "Widgets_p.h"

#include <QTextEdit>

TRichEdit::TRichEdit(TComponent* owner)
    : TWinControl(owner), edit_(new QTextEdit),
      lines_([this] { return edit_->toPlainText(); }, [this](const String& t) { edit_->setPlainText(t); })
{
    color_ = clWindow;
    tabStop_ = true;
    edit_->setAcceptRichText(false);
    AttachWidget(edit_);
    // OnChange is tested at each text change rather than at connection time, so a handler assigned
    // later still fires.
    QObject::connect(edit_, &QTextEdit::textChanged, edit_, [this] {
        if (OnChange)
            Dispatch([this] { OnChange(this); });
    });
    SetBounds(0, 0, 185, 89);
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::ApplyProps(const Props& p)
{
    ApplyCommon(p);
    SetScrollBars(p.ScrollBars);
    if (p.BorderStyle)
        SetBorderStyle(*p.BorderStyle);
    SetReadOnly(p.ReadOnly);
    edit_->setLineWrapMode(p.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    String text;
    // Lines are joined with a newline between them and none after the last: {"a", "b"} becomes
    // "a\nb".
    for (size_t i = 0; i < p.Lines.size(); ++i)
        text += (i ? u"\n"_qs : String()) + p.Lines[i];
    edit_->setPlainText(text);
    if (p.TabOrder >= 0)
        tabOrder_ = p.TabOrder;
    // Assigned after the text is set, so loading Lines does not call the new handler.
    OnChange = p.OnChange;
}

String TRichEdit::Text() const
{
    return lines_.Text();
}

void TRichEdit::SetText(const String& text)
{
    lines_.SetText(text);
}

void TRichEdit::SetReadOnly(bool v)
{
    edit_->setReadOnly(v);
}

void TRichEdit::SetScrollBars(TScrollStyle s)
{
    edit_->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    edit_->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TRichEdit::SetBorderStyle(TBorderStyle s)
{
    edit_->setFrameShape(s == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TRichEdit::FontChanged()
{
    TWinControl::FontChanged();
}

void TRichEdit::ColorChanged()
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, ToQColor(color_));
    edit_->setPalette(pal);
}
