// install-medium MEDIUM: installs from a medium as "Съгласен съм" does, without showing a window,
// then ends. The install folder is C:\Program Files\Tallora 2007 of the drive C in force. What the
// routine would show in a box is printed instead, and the run then ends with 1.
#include "Install.h"
#include "Unit2.h"

#include "rtl/Files.h"
#include "ui/TerminalDialogs.h"

#include <QDir>

#include <cstdio>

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
    TerminalDialogs dialogs("install-medium", false);
    SetDialogService(&dialogs);
    try {
        installer::StartInstaller();
        installer::Form2->SpeedButton1->Click();
    } catch (const Exception& e) {
        std::fprintf(stderr, "install-medium: %s\n", e.what());
        return 1;
    }
    return dialogs.Told() ? 1 : 0;
}
