#pragma once
// Starts the whole program in-process, as a user would meet it, once per test:
//   ProgramRun run;                                   // fresh drive C and working directory
//   run.dialogs.expectInputQuery(u"ДДС").answer(u"20%");
//   run.start();                                      // start-up exactly as the program does
//   Main->SpeedButton2->Click();
// Each run has its own temporary drive C (TALLORA_DRIVE_C), a working directory, the scripted
// dialog service, the shell recorder and a PDF file as printer; the destructor frees the forms
// and puts everything back, so that many runs work in one process.
#include "ui/Ui.h"
#include "ui/testing/ScriptedDialogs.h"

#include "rtl/Shell.h"

#include "Catalogues.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class ProgramRun {
public:
    enum Place {
        InstallFolder,  // the working directory is "C:\Program Files\Tallora 2007", with its DB folder
        OtherFolder,    // a folder outside drive C, with a DB folder of its own
    };

    explicit ProgramRun(Place place = InstallFolder);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    ScriptedDialogs dialogs;  // installed while the run lives
    ShellRecorder shell;

    // Start-up as the program's main function does it, without the message loop. False when an
    // error outside a form's creation step ended start-up (it was shown in the error box).
    bool start();
    // Ends the run as the process's exit would: the application object frees the forms. Drive C,
    // the working directory, the dialogs and the recorder stay, so that start() begins the next
    // run on the same files.
    void endRun();

    // Local paths.
    QString driveC() const;                 // the folder that stands for drive C:
    QString workDir() const;                // the working directory
    QString dbDir() const;                  // the working directory's DB folder
    QString archiveDir() const;             // "C:\Program Files\Tallora 2007\DB\"
    QString pdfFile() const;                // where the printer writes
    QString path(const QString& relative) const;  // a file in the working directory

    // Files of the working directory.
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;
    bool exists(const QString& relative) const;
    // A field of a DB folder table as the file on disk holds it, read by a table of its own.
    QString storedText(const QString& table, int recNo, const QString& field) const;
    // "mem.txt" of the working directory, decoded from code page 1251, split at CR LF; the line
    // end after the last line gives no extra line. Fails the test when the file is missing.
    QStringList memTxtLines() const;
    void writeMemTxt(const QStringList& lines) const;

    // Puts the four catalogue tables, with their demo rows, into the DB folder.
    void putCatalogues(catalogues::Keys keys = catalogues::Keys::None) const;

private:
    QTemporaryDir temp_;
    QString workDir_;
    QString previousDir_;
    QByteArray previousDriveC_;
    bool hadDriveC_ = false;
};

// Makes a folder refuse new files and deletions for as long as the guard lives (also for root,
// through the immutable attribute); active() is false when the file system cannot do that.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool active() const { return active_; }
    void release();

private:
    QString folder_;
    bool active_ = false;
    bool immutable_ = false;
};
