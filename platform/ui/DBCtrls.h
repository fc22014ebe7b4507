#pragma once
// Data-aware controls over a table: the record navigator, the memo and the picture box. Each
// follows its data source's notifications and shows the current record's field.
#include "Controls.h"
#include "Graphics.h"
#include "db/DBTables.h"

#include <array>
#include <vector>

class QPlainTextEdit;
class QToolButton;

// Binds a control to one field of the current record of a data source.
class TFieldDataLink {
public:
    explicit TFieldDataLink(std::function<void()> changed) : changed_(std::move(changed)) {}
    ~TFieldDataLink();
    TFieldDataLink(const TFieldDataLink&) = delete;
    TFieldDataLink& operator=(const TFieldDataLink&) = delete;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* dataSource);
    const String& FieldName() const { return fieldName_; }
    void SetFieldName(const String& name);
    // The bound field of the open table with a current record; nullptr otherwise.
    TField* Field() const;
    // Puts the table into edit mode for a change of the control (inserting on an empty view).
    TField* EditField();

private:
    std::function<void()> changed_;
    TDataSource* dataSource_ = nullptr;
    int listener_ = 0;
    String fieldName_;
};

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TNavButtonSet = unsigned;  // bit (1 << TNavigateBtn)
constexpr TNavButtonSet NavButton(TNavigateBtn b) { return 1u << b; }
constexpr TNavButtonSet AllNavButtons = 0x3FF;

class TDBNavigator : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        TDataSource* DataSource = nullptr;
        TNavButtonSet VisibleButtons = AllNavButtons;
        std::vector<String> Hints;  // in the order of the ten buttons
        bool ConfirmDelete = true;
        UI_PROPS_TAIL
    };
    explicit TDBNavigator(TComponent* owner);
    ~TDBNavigator() override;
    void ApplyProps(const Props& p);

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* dataSource) { dataSource_ = dataSource; }
    TNavButtonSet VisibleButtons() const { return visibleButtons_; }
    void SetVisibleButtons(TNavButtonSet buttons);
    String Hints(TNavigateBtn button) const { return hints_[button]; }
    void SetHints(const std::vector<String>& hints);
    bool ConfirmDelete() const { return confirmDelete_; }

    // What a press of the button does (a delete asks no question unless ConfirmDelete is on).
    void BtnClick(TNavigateBtn button);
    // The user clicks one of the shown buttons.
    void UserClicksButton(TNavigateBtn button);

protected:
    void BoundsChanged() override;

private:
    void Arrange();
    TDataSource* dataSource_ = nullptr;
    TNavButtonSet visibleButtons_ = AllNavButtons;
    std::array<String, 10> hints_;
    std::array<QToolButton*, 10> buttons_{};
    bool confirmDelete_ = true;
};

class TDBMemo : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        TDataSource* DataSource = nullptr;
        String DataField;
        TScrollStyle ScrollBars = ssNone;
        bool WordWrap = true;
        UI_PROPS_TAIL
    };
    explicit TDBMemo(TComponent* owner);
    ~TDBMemo() override;
    void ApplyProps(const Props& p);

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* dataSource) { link_.SetDataSource(dataSource); }
    String DataField() const { return link_.FieldName(); }
    void SetDataField(const String& name) { link_.SetFieldName(name); }
    // The text shown: the bound field's text of the current record, empty when unbound.
    String Text() const override;
    // The user types at the end of the text: the table goes into edit mode and the field
    // takes the new text.
    void UserTypes(const String& text);

protected:
    void FontChanged() override;
    void ColorChanged() override;

private:
    void Load();
    void Store();
    TFieldDataLink link_;
    QPlainTextEdit* edit_;
    bool loading_ = false;
    bool storing_ = false;
};

class TDBImage : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        TDataSource* DataSource = nullptr;
        String DataField;
        std::optional<TBorderStyle> BorderStyle;
        bool Stretch = false;
        UI_PROPS_TAIL
        TNotifyEvent OnClick;
    };
    explicit TDBImage(TComponent* owner);
    ~TDBImage() override;
    void ApplyProps(const Props& p);

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* dataSource) { link_.SetDataSource(dataSource); }
    String DataField() const { return link_.FieldName(); }
    void SetDataField(const String& name) { link_.SetFieldName(name); }
    // The bound field's picture; a picture loaded into it while the table is being edited is
    // written into the field (as a BMP image).
    TPicture* Picture() { return &picture_; }

private:
    void Load();
    void Store();
    TFieldDataLink link_;
    TPicture picture_;
    TBorderStyle borderStyle_ = bsSingle;
    bool stretch_ = false;
    bool loading_ = false;
    bool storing_ = false;
};
