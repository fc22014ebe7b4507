#pragma once
// Labels, edit boxes, combo boxes, memos and check boxes.
#include "Controls.h"

#include <vector>

class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QCheckBox;
class QTextEdit;

// A text that sizes itself to its caption unless AutoSize is off. "&" marks the accelerator
// (not drawn, the next letter underlined; "&&" draws one "&") unless ShowAccelChar is off;
// a line feed breaks the line.
class TLabel : public TControl {
public:
    struct Props {
        UI_PROPS_HEAD
        String Caption{};
        std::optional<bool> AutoSize{};
        TAlignment Alignment = taLeftJustify;
        TTextLayout Layout = tlTop;
        bool WordWrap = false;
        bool ShowAccelChar = true;
        bool Transparent = false;
        UI_PROPS_TAIL
        TNotifyEvent OnClick{};
        TNotifyEvent OnDblClick{};
        TMouseEvent OnMouseDown{};
    };
    explicit TLabel(TComponent* owner);
    void ApplyProps(const Props& p);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    // A canvas in the label's font, for measuring text.
    TCanvas* Canvas();

    // The caption as drawn: accelerator marks resolved.
    String DisplayText() const;

protected:
    void CaptionChanged() override;
    void FontChanged() override;
    bool ContentSize(int& width, int& height) const override;

private:
    friend class LabelPainter;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    bool wordWrap_ = false;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    std::unique_ptr<TCanvas> canvas_;
};

class TEdit : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        String Text{};
        int MaxLength = 0;
        bool ReadOnly = false;
        std::optional<TBorderStyle> BorderStyle{};
        bool AutoSelect = true;
        UI_PROPS_TAIL
        TNotifyEvent OnChange{};
        TNotifyEvent OnClick{};
        TKeyEvent OnKeyDown{};
        TKeyPressEvent OnKeyPress{};
    };
    explicit TEdit(TComponent* owner);
    void ApplyProps(const Props& p);

    String Text() const override;
    // Code sets the text: OnChange runs (as for every change of an edit box's text).
    void SetText(const String& text) override;
    int MaxLength() const { return maxLength_; }
    // 0 means no limit; binds the user's typing only.
    void SetMaxLength(int n);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    void SetBorderStyle(TBorderStyle style);
    void Clear() { SetText(String()); }
    void SelectAll();

    TNotifyEvent OnChange;

    // The user types the characters one by one at the end of the text, each through the key
    // handlers and the typing limit, as on the keyboard.
    void UserTypes(const String& text);
    // The user presses a key (VK_RETURN, VK_BACK, ...).
    void UserPressesKey(WORD key, TShiftState shift = {});

protected:
    void FontChanged() override;
    void ColorChanged() override;

private:
    QLineEdit* edit_;
    int maxLength_ = 0;
    bool settingText_ = false;
};

class TComboBox : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        String Text{};
        std::vector<String> Items{};
        TComboBoxStyle Style = csDropDown;
        int ItemIndex = -1;
        int DropDownCount = 8;
        bool Sorted = false;
        UI_PROPS_TAIL
        TNotifyEvent OnChange{};
        TNotifyEvent OnClick{};
        TKeyEvent OnKeyDown{};
        TKeyPressEvent OnKeyPress{};
    };
    explicit TComboBox(TComponent* owner);
    void ApplyProps(const Props& p);

    String Text() const override;
    // Code sets the text: OnChange does not run.
    void SetText(const String& text) override;
    int ItemIndex() const;
    void SetItemIndex(int index);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    // The list of items.
    int ItemCount() const;
    String Item(int index) const;
    void AddItem(const String& text);
    void ClearItems();
    void SetItems(const std::vector<String>& items);
    std::vector<String> ItemList() const;

    // Runs on every change the user makes: each typed character and each pick of an item.
    TNotifyEvent OnChange;

    // The user types into the box at the end of its text (with the completion from the items
    // that an editable box offers), one character at a time.
    void UserTypes(const String& text);
    // The user opens the list and picks an item.
    void UserPicks(int index);
    void UserPicks(const String& item);
    void UserPressesKey(WORD key, TShiftState shift = {});

protected:
    void FontChanged() override;
    void ColorChanged() override;
    void FocusChanged() override { ColorChanged(); }
    // Completes the typed text from the items, as the platform's combo box does.
    bool KeyPress(wchar_t& key) override;

private:
    void PrepareEditField();
    QComboBox* combo_;
    TComboBoxStyle style_ = csDropDown;
};

// The lines of a memo or rich edit.
class TMemoLines {
public:
    explicit TMemoLines(std::function<String()> get, std::function<void(const String&)> set)
        : get_(std::move(get)), set_(std::move(set)) {}
    int Count() const;
    String Strings(int index) const;
    String operator[](int index) const { return Strings(index); }
    void SetStrings(int index, const String& line);
    void Add(const String& line);
    void Insert(int index, const String& line);
    void Delete(int index);
    void Clear();
    // All lines, each followed by CR LF.
    String Text() const;
    void SetText(const String& text);
    void LoadFromFile(const String& fileName);

private:
    std::vector<String> Lines() const;
    void SetLines(const std::vector<String>& lines);
    std::function<String()> get_;
    std::function<void(const String&)> set_;
};

class TMemo : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        std::vector<String> Lines{};
        bool WordWrap = true;
        TScrollStyle ScrollBars = ssNone;
        bool ReadOnly = false;
        int MaxLength = 0;
        std::optional<TBorderStyle> BorderStyle{};
        UI_PROPS_TAIL
        TNotifyEvent OnChange{};
        TNotifyEvent OnClick{};
        TKeyEvent OnKeyDown{};
        TKeyPressEvent OnKeyPress{};
    };
    explicit TMemo(TComponent* owner);
    ~TMemo() override;
    void ApplyProps(const Props& p);

    TMemoLines* Lines() { return &lines_; }
    String Text() const override;
    void SetText(const String& text) override;
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    void SetScrollBars(TScrollStyle s);
    void SetReadOnly(bool v);
    void Clear() { SetText(String()); }

    TNotifyEvent OnChange;

    void UserTypes(const String& text);

protected:
    void FontChanged() override;
    void ColorChanged() override;

private:
    QPlainTextEdit* edit_;
    TMemoLines lines_;
    bool wordWrap_ = true;
    bool settingText_ = false;
};

class TCheckBox : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        String Caption{};
        bool Checked = false;
        bool AllowGrayed = false;
        TCheckBoxState State = cbUnchecked;
        UI_PROPS_TAIL
        TNotifyEvent OnClick{};
    };
    explicit TCheckBox(TComponent* owner);
    void ApplyProps(const Props& p);

    bool Checked() const;
    // Setting the check mark in code runs OnClick, as the platform does.
    void SetChecked(bool v);
    TCheckBoxState State() const;
    void SetState(TCheckBoxState s);

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    QCheckBox* box_;
};
