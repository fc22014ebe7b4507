#include "Dialogs.h"

#include "Forms.h"
#include "Printers.h"
#include "Widgets_p.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The window that owns a dialog: the active form's, or none while no form is active.
QWidget* OwnerWindow()
{
    TForm* form = Screen ? Screen->ActiveForm() : nullptr;
    return form && form->Visible() ? form->Widget() : nullptr;
}

// Room left for the window manager's title bar and borders around a dialog.
const QSize WindowFrameAllowance(16, 48);

// The class library's input box takes at most this many characters.
constexpr int InputQueryMaxLength = 255;

// A message box owned by the active form and centred over it, that fits the screen's available
// area: a text too wide or too tall for it scrolls. Returns the button pressed.
QDialogButtonBox::StandardButton ShowMessageBox(QMessageBox::Icon icon, const String& caption, const String& text,
                                                QDialogButtonBox::StandardButtons buttons,
                                                QDialogButtonBox::StandardButton onEscape)
{
    EnsureQtApplication();
    QDialog box(OwnerWindow());
    box.setWindowTitle(caption);
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(label);
    scroll->setWidgetResizable(true);

    auto* row = new QHBoxLayout;
    if (icon != QMessageBox::NoIcon) {
        auto* iconLabel = new QLabel;
        iconLabel->setPixmap(QMessageBox::standardIcon(icon));
        row->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    row->addWidget(scroll, 1);
    auto* buttonBox = new QDialogButtonBox(buttons, Qt::Horizontal);
    buttonBox->setCenterButtons(true);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(buttonBox);

    QDialogButtonBox::StandardButton pressed = onEscape;
    QObject::connect(buttonBox, &QDialogButtonBox::clicked, &box, [&](QAbstractButton* button) {
        pressed = buttonBox->standardButton(button);
        box.accept();
    });

    // The text's room: all it needs, within what the screen leaves beside the box's other parts.
    QScreen* screen = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // As in the system's own boxes, a line wider than five eighths of the screen wraps at its
    // blanks; what still does not fit (a longer word, a text taller than the screen) scrolls.
    const int wrapWidth = area.width() * 5 / 8;
    QSize need = label->sizeHint();
    if (need.width() > wrapWidth) {
        label->setWordWrap(true);
        const int width = std::max(wrapWidth, label->minimumSizeHint().width());
        need = QSize(width, label->heightForWidth(width));
        if (width <= wrapWidth)  // nothing to scroll sideways
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    scroll->setMinimumSize(need);  // so that the box's size less the text's is what the rest takes
    const QSize chrome = box.sizeHint() - need;
    const int maxWidth = area.width() - chrome.width() - WindowFrameAllowance.width();
    const int maxHeight = area.height() - chrome.height() - WindowFrameAllowance.height();
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool tooTall = need.height() > maxHeight;
    const bool tooWide = need.width() + (tooTall ? bar : 0) > maxWidth;
    scroll->setMinimumSize(std::min(need.width() + (tooTall ? bar : 0), maxWidth),
                           std::min(need.height() + (tooWide ? bar : 0), maxHeight));
    box.adjustSize();
    box.exec();
    return pressed;
}

// "Print to File (PDF)" proposes the document's own name, in the folder of the file printed last
// or else the one Qt proposes.
void ProposeFileName(QPrintDialog& dialog, const QPrinter& printer, const String& baseName)
{
    auto* file = dialog.findChild<QLineEdit*>(u"filename"_qs);
    if (!file || baseName.isEmpty())
        return;
    const String shown = printer.outputFileName().isEmpty() ? file->text() : printer.outputFileName();
    const String folder = shown.endsWith(u'/') ? shown : QFileInfo(shown).path() + u'/';
    file->setText(folder + baseName + u".pdf"_qs);
}

// The default service: real Qt dialogs.
class QtDialogService : public DialogService {
public:
    void Message(const String& caption, const String& text) override
    {
        ShowMessageBox(QMessageBox::NoIcon, caption, text, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    }

    void Error(const String& caption, const String& text) override
    {
        ShowMessageBox(QMessageBox::Critical, caption, text, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    }

    bool InputQuery(const String& caption, const String& prompt, String& value) override
    {
        EnsureQtApplication();
        QInputDialog box(OwnerWindow());
        box.setWindowTitle(caption);
        box.setLabelText(prompt);
        box.setInputMode(QInputDialog::TextInput);
        // A longer value given beforehand stays whole; typing cannot make it longer.
        if (auto* edit = box.findChild<QLineEdit*>())
            edit->setMaxLength(std::max<int>(InputQueryMaxLength, value.size()));
        box.setTextValue(value);
        if (box.exec() != QDialog::Accepted)
            return false;
        value = box.textValue();
        return true;
    }

    int MessageBox(const String& text, const String& caption, unsigned flags) override
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (flags & 0xF0) {
        case MB_ICONERROR: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONWARNING: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        default: break;
        }
        QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok;
        QDialogButtonBox::StandardButton onEscape = QDialogButtonBox::Ok;
        if ((flags & 0xF) == MB_OKCANCEL) {
            buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
            onEscape = QDialogButtonBox::Cancel;
        } else if ((flags & 0xF) == MB_YESNO) {
            buttons = QDialogButtonBox::Yes | QDialogButtonBox::No;
            onEscape = QDialogButtonBox::No;
        }
        switch (ShowMessageBox(icon, caption, text, buttons, onEscape)) {
        case QDialogButtonBox::Cancel: return IDCANCEL;
        case QDialogButtonBox::Yes: return IDYES;
        case QDialogButtonBox::No: return IDNO;
        default: return IDOK;
        }
    }

    bool PrintDialog(TPrintDialog& d) override
    {
        EnsureQtApplication();
        // Owned by the active form, which is active again once the dialog closes.
        QPointer<QWidget> owner = OwnerWindow();
        TPrinter* printer = d.Printer();
        QPrinter& qtPrinter = printer->QtPrinter();
        QPrintDialog dialog(&qtPrinter, owner);
        dialog.setMinMax(d.MinPage(), d.MaxPage());
        if (d.FromPage() > 0)
            dialog.setFromTo(d.FromPage(), d.ToPage());
        ProposeFileName(dialog, qtPrinter, printer->FileNameProposal());
        const bool confirmed = dialog.exec() == QDialog::Accepted;
        if (confirmed)
            printer->SetPrinterName(qtPrinter.outputFormat() == QPrinter::NativeFormat ? qtPrinter.printerName()
                                                                                       : String());
        if (owner && owner->isVisible()) {
            owner->raise();
            owner->activateWindow();
        }
        return confirmed;
    }

    bool OpenPictureDialog(TOpenPictureDialog& d) override
    {
        EnsureQtApplication();
        const String filter = d.Filter().isEmpty()
            ? u"Всички картини (*.bmp *.png *.jpg *.jpeg *.gif);;Растерни картини (*.bmp);;Всички файлове (*)"_qs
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

TPrinter* TPrintDialog::Printer() const { return printer_ ? printer_ : ::Printer(); }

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
