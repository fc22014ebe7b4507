#include "Dialogs.h"

#include "Forms.h"
#include "Printers.h"
#include "Widgets_p.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// The default service: real Qt dialogs.
class QtDialogService : public DialogService {
public:
    void Message(const String& caption, const String& text) override
    {
        EnsureQtApplication();
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
        box.exec();
    }

    void Error(const String& caption, const String& text) override
    {
        EnsureQtApplication();
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
        box.exec();
    }

    bool InputQuery(const String& caption, const String& prompt, String& value) override
    {
        EnsureQtApplication();
        bool ok = false;
        const String answer = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = answer;
        return ok;
    }

    int MessageBox(const String& text, const String& caption, unsigned flags) override
    {
        EnsureQtApplication();
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (flags & 0xF0) {
        case MB_ICONERROR: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONWARNING: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        default: break;
        }
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        if ((flags & 0xF) == MB_OKCANCEL)
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
        else if ((flags & 0xF) == MB_YESNO)
            buttons = QMessageBox::Yes | QMessageBox::No;
        QMessageBox box(icon, caption, text, buttons);
        switch (box.exec()) {
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDOK;
        }
    }

    bool PrintDialog(TPrintDialog& d) override
    {
        EnsureQtApplication();
        QPrintDialog dialog(&Printer()->QtPrinter());
        dialog.setMinMax(d.MinPage(), d.MaxPage());
        if (d.FromPage() > 0)
            dialog.setFromTo(d.FromPage(), d.ToPage());
        return dialog.exec() == QDialog::Accepted;
    }

    bool OpenPictureDialog(TOpenPictureDialog& d) override
    {
        EnsureQtApplication();
        const String filter = d.Filter().isEmpty()
            ? u"All pictures (*.bmp *.png *.jpg *.jpeg *.gif);;Bitmaps (*.bmp);;All files (*)"_qs
            : d.Filter();
        const String file = QFileDialog::getOpenFileName(nullptr, d.Title(), d.InitialDir(), filter);
        if (file.isEmpty())
            return false;
        d.SetFileName(file);
        return true;
    }
};

QtDialogService qtDialogs;
DialogService* current = nullptr;

}  // namespace

DialogService& Dialogs()
{
    return current ? *current : qtDialogs;
}

DialogService* SetDialogService(DialogService* service)
{
    DialogService* previous = current;
    current = service;
    return previous;
}

void ShowMessage(const String& text)
{
    Dialogs().Message(Application ? Application->Title() : String(), text);
}

bool InputQuery(const String& caption, const String& prompt, String& value)
{
    return Dialogs().InputQuery(caption, prompt, value);
}

int MessageBoxA(void*, const String& text, const String& caption, unsigned flags)
{
    return Dialogs().MessageBox(text, caption, flags);
}

void TPrintDialog::ApplyProps(const Props& p)
{
    SetName(p.Name);
    fromPage_ = p.FromPage;
    toPage_ = p.ToPage;
    minPage_ = p.MinPage;
    maxPage_ = p.MaxPage;
    options_ = p.Options;
    copies_ = p.Copies;
}

bool TPrintDialog::Execute()
{
    return Dialogs().PrintDialog(*this);
}

void TOpenPictureDialog::ApplyProps(const Props& p)
{
    SetName(p.Name);
    filter_ = p.Filter;
    initialDir_ = p.InitialDir;
    title_ = p.Title;
}

bool TOpenPictureDialog::Execute()
{
    return Dialogs().OpenPictureDialog(*this);
}
