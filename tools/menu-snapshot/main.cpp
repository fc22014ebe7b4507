// menu-snapshot FILE.png: starts the program on the offscreen platform in a temporary drive C,
// answers start-up's questions with their offered values, and renders the main menu window
// into a PNG file.
#include "Menu.h"
#include "Startup.h"

#include "ui/Snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Confirms every question with what it offers; reports messages on the terminal.
class Confirming : public DialogService {
public:
    void Message(const String& caption, const String& text) override { Report(text); }
    void Error(const String& caption, const String& text) override { Report(text); }
    bool InputQuery(const String& caption, const String& prompt, String& value) override { return true; }
    int MessageBox(const String& text, const String& caption, unsigned flags) override
    {
        Report(text);
        return IDOK;
    }
    bool PrintDialog(TPrintDialog& dialog) override { return false; }
    bool OpenPictureDialog(TOpenPictureDialog& dialog) override { return false; }

private:
    static void Report(const String& text) { std::fprintf(stderr, "menu-snapshot: %s\n", qPrintable(text)); }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: menu-snapshot FILE.png\n");
        return 2;
    }
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir temp;
    const QString workDir = temp.path() + "/drive_c/Program Files/Tallora 2007";
    qputenv("TALLORA_DRIVE_C", (temp.path() + "/drive_c").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QDir().mkpath(workDir + "/DB") || !QDir::setCurrent(workDir))
        return 1;

    Confirming dialogs;
    SetDialogService(&dialogs);
    if (!StartProgram())
        return 1;
    Main->Show();
    Application->ProcessMessages();
    try {
        SaveControlImage(Main, target);
    } catch (const Exception& e) {
        std::fprintf(stderr, "menu-snapshot: %s\n", qPrintable(e.Message()));
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
