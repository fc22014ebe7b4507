// snapshot menu|page FILE.png: starts the program on the offscreen platform in a scratch drive C
// and install folder, confirms every input box with its offered value, and renders the main menu
// window or the document page into a PNG file.
#include "Document.h"
#include "Menu.h"
#include "Startup.h"

#include "ui/Snapshot.h"
#include "ui/TerminalDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    const String what = argc == 3 ? QString::fromLocal8Bit(argv[1]) : String();
    if (what != u"menu"_s && what != u"page"_s) {
        std::fprintf(stderr, "usage: snapshot menu|page FILE.png\n");
        return 2;
    }
    const String target = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    const String installFolder = scratch.path() + u"/drive_c/Program Files/Tallora 2007"_s;
    qputenv("TALLORA_DRIVE_C", (scratch.path() + u"/drive_c"_s).toUtf8());
    if (!scratch.isValid() || !QDir().mkpath(installFolder + u"/DB"_s) || !QDir::setCurrent(installFolder)) {
        std::fprintf(stderr, "snapshot: cannot make a scratch install folder\n");
        return 1;
    }
    // Every question is answered as if the user pressed OK at once; messages go to stderr.
    TerminalDialogs dialogs("snapshot", true);
    SetDialogService(&dialogs);
    if (!StartProgram())
        return 1;
    try {
        if (what == u"menu"_s) {
            Main->Show();
            Application->ProcessMessages();
            SaveControlImage(Main, target);
        } else {
            SaveControlImage(Doc->Panel1, target);
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "snapshot: %s\n", qPrintable(e.Message()));
        return 1;
    }
    std::printf("%s\n", qPrintable(target));
    return 0;
}
