#include "Setup.h"

#include "../InstallPaths.h"

#include "rtl/AtomicFile.h"
#include "rtl/Files.h"
#include "ui/Ui.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdio>

namespace installer {

namespace {

const String kProgramFolder = String::fromUtf16(kInstallFolder);
// What the program cannot start without: its file and the four catalogue tables.
const String kNeededFiles[] = {u"Tallora2007.exe"_s, u"DB\\Firm.db"_s, u"DB\\Details.db"_s, u"DB\\customer.db"_s,
                               u"DB\\stock.db"_s};
// The class of the program's windows, which the desktop matches to the entry that started it.
const String kWindowClass = u"Tallora2007.exe"_s;

// A string value of a desktop entry: backslash, line breaks and tabs as escapes, so that the
// value reads back as it was.
QString StringValue(const QString& text)
{
    QString value;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': value += u"\\\\"_s; break;
        case u'\n': value += u"\\n"_s; break;
        case u'\t': value += u"\\t"_s; break;
        case u'\r': value += u"\\r"_s; break;
        default: value += c;
        }
    }
    return value;
}

// One argument of the Exec key: in double quotes, inside which '"', '`', '$' and '\' take a
// backslash, with '%' doubled (a lone one starts a field code); the whole then as a string value,
// which doubles each backslash once more.
QString ExecArgument(const QString& argument)
{
    QString quoted = u"\""_s;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    return StringValue(quoted + u"\""_s);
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
    QStringList missing;
    for (const String& file : kNeededFiles)
        if (!FileExists(kProgramFolder + u"\\"_s + file))
            missing << ToNativePath(kProgramFolder) + u"/"_s + QString(file).replace(u'\\', u'/');
    if (!missing.isEmpty())
        return Fail(u"Програмата не е инсталирана: липсва %1.\n"
                    u"Стартирайте първо Install.exe от инсталационния носител и изберете „Съгласен съм“."_s.arg(
                        missing.join(u", "_s)));
    const QString installFolder = ToNativePath(kProgramFolder);
    const QString program = ToNativePath(kProgramFolder + u"\\Tallora2007.exe"_s);
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString entryFile = applications + u"/tallora2007.desktop"_s;
    const QString entry = u"[Desktop Entry]\n"
                          u"Type=Application\n"
                          u"Name=Tallora 2007\n"
                          u"Comment=Фактури, проформа фактури и известия\n"
                          u"Exec=%1\n"
                          u"Path=%2\n"
                          u"Icon=%3\n"
                          u"StartupWMClass=%4\n"
                          u"Terminal=false\n"
                          u"Categories=Office;Finance;\n"_s.arg(ExecArgument(program), StringValue(installFolder),
                                                                 StringValue(installFolder + u"/data/doc/icon.png"_s),
                                                                 StringValue(kWindowClass));
    String error = u"папката не може да бъде създадена"_s;
    if (!QDir().mkpath(applications) || !WriteFileAtomically(entryFile, entry.toUtf8(), &error))
        return Fail(u"Записът в менюто на работния плот не може да бъде създаден:\n%1\n(%2)\n"
                    u"Проверете дали папката е достъпна за запис и стартирайте SETUP отново."_s.arg(entryFile, error));
    std::printf("SETUP: Tallora 2007 е в менюто на работния плот (%s)\n", qPrintable(entryFile));
    return 0;
}

}  // namespace installer
