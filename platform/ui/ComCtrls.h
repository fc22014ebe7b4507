/*
 * Declares TRichEdit, a windowed control over a QTextEdit whose Lines object and Text property
 * both read and write the editor's plain text.
 */
#pragma once
// The rich text box.
#include "StdCtrls.h"

class TRichEdit : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        std::vector<String> Lines{};
        TScrollStyle ScrollBars = ssNone;
        // Left empty, the editor's frame stays as it is.
        std::optional<TBorderStyle> BorderStyle{};
        bool ReadOnly = false;
        bool WordWrap = true;
        UI_PROPS_TAIL
        TNotifyEvent OnChange{};
    };
    explicit TRichEdit(TComponent* owner);
    ~TRichEdit() override;
    void ApplyProps(const Props& p);

    TMemoLines* Lines() { return &lines_; }
    String Text() const override;
    void SetText(const String& text) override;
    void SetReadOnly(bool v);
    void SetScrollBars(TScrollStyle s);
    void SetBorderStyle(TBorderStyle s);

    TNotifyEvent OnChange;

protected:
    void FontChanged() override;
    void ColorChanged() override;

private:
    // Created in the constructor and handed to AttachWidget.
    QTextEdit* edit_;
    TMemoLines lines_;
};
