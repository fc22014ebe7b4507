// install-medium MEDIUM: installs from a medium as "Съгласен съм" does, without showing a window,
// then ends. The install folder is C:\Program Files\Tallora 2007 of the drive C in force. What the
// routine would show in a box is printed instead, and the run then ends with 1.
#include "Install.h"
#include "Unit2.h"

#include "rtl/Files.h"

#include <QDir>

#include <cstdio>

namespace {

// Without a window, what the routine would show goes to the terminal, and the run fails.
class TerminalDialogs : public DialogService {
public:
    bool told = false;

    void Message(const String&, const String& text) override { Tell(text); }
    void Error(const String&, const String& text) override { Tell(text); }
    bool InputQuery(const String&, const String&, String&) override { return false; }
    int MessageBox(const String& text, const String&, unsigned) override
    {
        Tell(text);
        return IDOK;
    }
    bool PrintDialog(TPrintDialog&) override { return false; }
    bool OpenPictureDialog(TOpenPictureDialog&) override { return false; }

private:
    void Tell(const String& text)
    {
        std::fprintf(stderr, "install-medium: %s\n", qPrintable(text));
        told = true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: install-medium MEDIUM\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "install-medium: no medium at %s\n", argv[1]);
        return 1;
    }
    // The routine stands for the medium's own Install.exe and takes its files from the medium.
    Application->SetExeName(ToWindowsPath(QDir::current().filePath(u"Install.exe"_s)));
    TerminalDialogs dialogs;
    SetDialogService(&dialogs);
    try {
        installer::StartInstaller();
        installer::Form2->SpeedButton1->Click();
    } catch (const Exception& e) {
        std::fprintf(stderr, "install-medium: %s\n", e.what());
        return 1;
    }
    return dialogs.told ? 1 : 0;
}
