#include "Setup.h"

#include "rtl/AtomicFile.h"
#include "rtl/Files.h"
#include "ui/Ui.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace installer {

namespace {

// Desktop entry values are single lines; a path with a blank or quote goes into quotes.
QString Quoted(QString path)
{
    path.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    return u"\""_s + path + u"\""_s;
}

int Fail(const String& text)
{
    MessageBoxA(nullptr, text, u"Tallora 2007 - SETUP"_s, MB_ICONERROR);
    return 1;
}

}  // namespace

int RunSetup()
{
    Application->Initialize();
    const QString installFolder = ToNativePath(u"C:\\Program Files\\Tallora 2007"_s);
    const QString program = installFolder + u"/Tallora2007.exe"_s;
    if (!QFileInfo(program).isFile())
        return Fail(u"Програмата не е инсталирана: липсва %1.\n"
                    u"Стартирайте първо Install.exe от инсталационния носител и изберете „Съгласен съм“."_s.arg(program));
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString entryFile = applications + u"/tallora2007.desktop"_s;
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
    String error = u"cannot create the folder"_s;
    if (!QDir().mkpath(applications) || !WriteFileAtomically(entryFile, entry.toUtf8(), &error))
        return Fail(u"Записът в менюто на работния плот не може да бъде създаден:\n%1\n(%2)\n"
                    u"Проверете дали папката е достъпна за запис и стартирайте SETUP отново."_s.arg(entryFile, error));
    std::printf("SETUP: Tallora 2007 is in the desktop menu (%s)\n", qPrintable(entryFile));
    return 0;
}

}  // namespace installer
