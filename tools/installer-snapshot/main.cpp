// installer-snapshot FILE.png: starts the installer on the offscreen platform and renders its
// welcome screen into a PNG file.
#include "Install.h"
#include "Unit1.h"

#include "ui/Snapshot.h"

#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: installer-snapshot FILE.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    installer::StartInstaller();
    installer::Form1->Show();
    Application->ProcessMessages();
    try {
        SaveControlImage(installer::Form1, target);
    } catch (const Exception& e) {
        std::fprintf(stderr, "installer-snapshot: %s\n", qPrintable(e.Message()));
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
