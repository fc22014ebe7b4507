/*
 * Sends shell "open" and "print" requests, and quit requests, to whichever ShellBackend is
 * installed, or else to one process-wide SystemShell. SystemShell joins the file to the folder and
 * starts an executable or xdg-open as a detached process. It hands "print" only to the installed
 * picture printer. ShellRecorder only stores the arguments it gets. PostQuitMessage sets a flag
 * whichever backend handles it, and that flag stays set until ResetQuitPosted.
 */
#include "rtl/Shell.h"

#include "rtl/Files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

SystemShell& DefaultShell()
{
    static SystemShell shell;
    return shell;
}

ShellBackend* currentBackend = nullptr;
PicturePrinter picturePrinter = nullptr;
bool quitPosted = false;

// This file never deletes an installed backend, so the caller must keep it alive until
// SetShellBackend replaces it or puts nullptr back.
ShellBackend& Backend() { return currentBackend ? *currentBackend : DefaultShell(); }

void StartDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    // Nothing starts when the program is neither found on PATH nor an executable file, so a
    // missing xdg-open fails without any report.
    if (!QStandardPaths::findExecutable(program).isEmpty() || QFileInfo(program).isExecutable())
        QProcess::startDetached(program, arguments, workingDirectory);
}

}  // namespace

void SystemShell::Execute(const String& verb, const String& file, const String& parameters, const String& directory)
{
    const bool isUrl = file.contains(QStringLiteral("://"));
    // A file name with a drive or from the root stands by itself; another one is inside the folder.
    const bool absolute = (file.size() > 1 && file[1] == u':') || file.startsWith(u'\\') || file.startsWith(u'/');
    // A relative name is joined to the folder with a backslash before conversion: "a.txt" in
    // "docs" becomes ToNativePath("docs\a.txt"). A URL passes unchanged.
    const QString native = isUrl ? file : ToNativePath(directory.isEmpty() || absolute ? file : directory + u'\\' + file);
    const QString workingDirectory = directory.isEmpty() ? QString() : ToNativePath(directory);
    const QStringList arguments = parameters.isEmpty() ? QStringList() : QProcess::splitCommand(parameters);
    // Every verb other than "print" is handled as "open".
    if (verb.compare(u"print"_s, Qt::CaseInsensitive) == 0) {
        if (picturePrinter && QFileInfo(native).isFile())
            picturePrinter(native);
        return;
    }
    const QFileInfo info(native);
    // Only an executable gets the parameters; xdg-open gets just the target, and a non-URL target
    // that doesn't exist starts nothing.
    if (!isUrl && info.isFile() && info.isExecutable())
        StartDetached(info.absoluteFilePath(), arguments, workingDirectory);
    else if (isUrl || info.exists())
        StartDetached(QStringLiteral("xdg-open"), {native}, workingDirectory);
}

void SystemShell::PostQuit(int exitCode)
{
    if (QCoreApplication::instance())
        QCoreApplication::exit(exitCode);
}

void ShellRecorder::Execute(const String& verb, const String& file, const String& parameters, const String& directory)
{
    calls.push_back({verb, file, parameters, directory});
}

void ShellRecorder::PostQuit(int exitCode) { quitCodes.push_back(exitCode); }

void SetPicturePrinter(PicturePrinter printer) { picturePrinter = printer; }

ShellBackend* SetShellBackend(ShellBackend* backend)
{
    ShellBackend* previous = currentBackend;
    currentBackend = backend;
    return previous;
}

void ShellExecuteA(void*, const String& verb, const String& file, const String& parameters, const String& directory,
                   int)
{
    Backend().Execute(verb, file, parameters, directory);
}

void PostQuitMessage(int exitCode)
{
    // The flag is set before dispatch, so QuitPosted turns true even when a recorder takes the
    // call.
    quitPosted = true;
    Backend().PostQuit(exitCode);
}

bool QuitPosted() { return quitPosted; }

void ResetQuitPosted() { quitPosted = false; }
