// Developer command: renders the document page, as start-up leaves it, to a PNG file.
//   render-page page.png
// The program is started in a scratch working directory with a scratch drive C, every input box
// is confirmed with its offered value, and nothing is shown on screen.
#include "Document.h"
#include "Startup.h"

#include "ui/Snapshot.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Answers every question as if the user pressed OK at once; reports messages on stderr.
class AcceptingDialogs : public DialogService {
public:
    void Message(const String& caption, const String& text) override { Report(text); }
    void Error(const String& caption, const String& text) override { Report(text); }
    bool InputQuery(const String&, const String&, String&) override { return true; }
    int MessageBox(const String& text, const String&, unsigned) override
    {
        Report(text);
        return IDOK;
    }
    bool PrintDialog(TPrintDialog&) override { return false; }
    bool OpenPictureDialog(TOpenPictureDialog&) override { return false; }

private:
    static void Report(const String& text) { std::fprintf(stderr, "render-page: %s\n", qPrintable(text)); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-page <file.png>\n");
        return 2;
    }
    const String target = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir scratch;
    qputenv("TALLORA_DRIVE_C", (scratch.path() + "/drive_c").toUtf8());
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        std::fprintf(stderr, "render-page: cannot make a scratch working directory\n");
        return 1;
    }
    AcceptingDialogs dialogs;
    SetDialogService(&dialogs);
    if (!StartProgram() || !Doc)
        return 1;
    try {
        SaveControlImage(Doc->Panel1, target);
    } catch (const Exception& e) {
        std::fprintf(stderr, "render-page: %s\n", qPrintable(e.Message()));
        return 1;
    }
    std::printf("%s\n", qPrintable(target));
    return 0;
}
