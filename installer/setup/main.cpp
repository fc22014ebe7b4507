// SETUP.EXE of the installation medium: registers the installed program with the desktop, as a
// menu entry that starts "Tallora2007.exe" with the install folder as its working directory.
#include "rtl/Files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace {

// Desktop entry values are single lines; a path with a blank or quote goes into quotes.
QString Quoted(QString path)
{
    path.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    return u"\""_s + path + u"\""_s;
}

}  // namespace

int main()
{
    const QString installFolder = ToNativePath(u"C:\\Program Files\\Tallora 2007"_s);
    const QString program = installFolder + u"/Tallora2007.exe"_s;
    if (!QFileInfo(program).isFile()) {
        std::fprintf(stderr, "SETUP: %s is not installed; run the installer first.\n", qPrintable(program));
        return 1;
    }
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    if (!QDir().mkpath(applications)) {
        std::fprintf(stderr, "SETUP: cannot create %s\n", qPrintable(applications));
        return 1;
    }
    const QString entry = u"[Desktop Entry]\n"
                          u"Type=Application\n"
                          u"Name=Tallora 2007\n"
                          u"Comment=Фактури, проформа фактури и известия\n"
                          u"Exec=%1\n"
                          u"Path=%2\n"
                          u"Icon=%3\n"
                          u"Terminal=false\n"
                          u"Categories=Office;Finance;\n"_s.arg(Quoted(program), installFolder,
                                                                 installFolder + u"/data/doc/icon.png"_s);
    QFile file(applications + u"/tallora2007.desktop"_s);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(entry.toUtf8()) < 0) {
        std::fprintf(stderr, "SETUP: cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    std::printf("SETUP: Tallora 2007 is in the desktop menu (%s)\n", qPrintable(file.fileName()));
    return 0;
}
