#pragma once
// Message boxes, input boxes and the system dialogs, all through one replaceable service.
#include "Component.h"

#include <memory>

class TPrintDialog;
class TOpenPictureDialog;
class TPrinter;

constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_ICONERROR = 0x00000010;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x00000020;
constexpr unsigned MB_ICONWARNING = 0x00000030;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Everything that asks the user something modally goes through this service.
class DialogService {
public:
    virtual ~DialogService() = default;
    // The simple message box: one OK button, no icon, the given caption (the title).
    virtual void Message(const String& caption, const String& text) = 0;
    // The application's standard error box.
    virtual void Error(const String& caption, const String& text) = 0;
    // The input box; true on OK with value holding the edited text.
    virtual bool InputQuery(const String& caption, const String& prompt, String& value) = 0;
    // The system message box; returns the button pressed (IDOK, ...).
    virtual int MessageBox(const String& text, const String& caption, unsigned flags) = 0;
    // The system print dialog; true when confirmed.
    virtual bool PrintDialog(TPrintDialog& dialog) = 0;
    // The picture file dialog; true with dialog.FileName() set when a file was chosen.
    virtual bool OpenPictureDialog(TOpenPictureDialog& dialog) = 0;
};

// The service in force (the Qt dialogs until another one is set).
DialogService& Dialogs();
// Installs a service and returns the one it replaces (null: the Qt dialogs again).
DialogService* SetDialogService(DialogService* service);

void ShowMessage(const String& text);
bool InputQuery(const String& caption, const String& prompt, String& value);
int MessageBoxA(void* owner, const String& text, const String& caption, unsigned flags);

enum TPrintDialogOption : unsigned { poPrintToFile = 1, poPageNums = 2, poSelection = 4, poWarning = 8,
                                     poHelp = 16, poDisablePrintToFile = 32 };
using TPrintDialogOptions = unsigned;

class TPrintDialog : public TComponent {
public:
    struct Props {
        String Name{};
        int FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
        TPrintDialogOptions Options = 0;
        int Copies = 0;
    };
    explicit TPrintDialog(TComponent* owner) : TComponent(owner) {}
    void ApplyProps(const Props& p);

    int FromPage() const { return fromPage_; }
    void SetFromPage(int v) { fromPage_ = v; }
    int ToPage() const { return toPage_; }
    void SetToPage(int v) { toPage_ = v; }
    int MinPage() const { return minPage_; }
    void SetMinPage(int v) { minPage_ = v; }
    int MaxPage() const { return maxPage_; }
    void SetMaxPage(int v) { maxPage_ = v; }
    TPrintDialogOptions Options() const { return options_; }
    void SetOptions(TPrintDialogOptions o) { options_ = o; }
    int Copies() const { return copies_; }
    void SetCopies(int c) { copies_ = c; }
    // The printer object the dialog sets up: the one printer object unless another is given.
    TPrinter* Printer() const;
    void SetPrinter(TPrinter* printer) { printer_ = printer; }
    // Shows the dialog for its printer object; true when the user confirms.
    bool Execute();

private:
    int fromPage_ = 0, toPage_ = 0, minPage_ = 0, maxPage_ = 0, copies_ = 0;
    TPrintDialogOptions options_ = 0;
    TPrinter* printer_ = nullptr;
};

class TOpenPictureDialog : public TComponent {
public:
    struct Props {
        String Name{};
        String Filter{};
        String InitialDir{};
        String Title{};
    };
    explicit TOpenPictureDialog(TComponent* owner) : TComponent(owner) {}
    void ApplyProps(const Props& p);

    String FileName() const { return fileName_; }
    void SetFileName(const String& f) { fileName_ = f; }
    String Filter() const { return filter_; }
    void SetFilter(const String& f) { filter_ = f; }
    String InitialDir() const { return initialDir_; }
    void SetInitialDir(const String& d) { initialDir_ = d; }
    String Title() const { return title_; }
    void SetTitle(const String& t) { title_ = t; }
    bool Execute();

private:
    String fileName_, filter_, initialDir_, title_;
};
