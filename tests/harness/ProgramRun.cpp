/*
 * Sets up and takes down one in-process run of the program. The constructor points TALLORA_DRIVE_C
 * at a folder inside a fresh temporary directory, creates the install folder's DB folder and the
 * working directory, and makes the working directory current. It also installs the shell recorder
 * and sends the printer to a PDF file. The destructor undoes these steps after endRun() has freed
 * the forms and cleared the global form pointers. Every path helper is built from the temporary
 * directory or the working directory, so files written through writeFile, writeMemTxt and
 * putCatalogues land where the started program looks. ReadOnlyFolder removes the write bits from a
 * folder, and under root it also sets the immutable flag, which release() clears again.
 */
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit4.h"
#include "updater/Updater.h"

#include "Catalogues.h"

#include "db/DBTables.h"
#include "rtl/Cp1251.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// This path is relative to driveC(). The InstallFolder working directory sits here, so for that
// place dbDir() and archiveDir() name the same folder.
const char* const kInstallFolder = "Program Files/Tallora 2007";


} // namespace

ProgramRun::ProgramRun(Place place)
{
    EXPECT_TRUE(temp_.isValid());
    // Whether the variable was set and its old value are kept apart, so the destructor can tell an
    // unset variable from one set to an empty value and put back exactly that.
    hadDriveC_ = qEnvironmentVariableIsSet("TALLORA_DRIVE_C");
    previousDriveC_ = qgetenv("TALLORA_DRIVE_C");
    qputenv("TALLORA_DRIVE_C", driveC().toUtf8());
    // This folder is made for both places, so archiveDir() exists even when the working directory
    // is elsewhere.
    QDir().mkpath(driveC() + "/" + kInstallFolder + "/DB");

    // For OtherFolder the working directory is "<temp>/elsewhere": inside the temporary directory
    // but outside driveC().
    workDir_ = place == InstallFolder ? driveC() + "/" + kInstallFolder : temp_.path() + "/elsewhere";
    QDir().mkpath(workDir_ + "/DB");
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(workDir_);

    // Both settings are process-wide, and the destructor resets both.
    SetShellBackend(&shell);
    Printer()->SetOutputFileName(pdfFile());
}

ProgramRun::~ProgramRun()
{
    // The forms are freed while the shell backend, the printer file and the working directory are
    // still in place.
    endRun();
    Printer()->SetOutputFileName(String());
    SetShellBackend(nullptr);
    QDir::setCurrent(previousDir_);
    if (hadDriveC_)
        qputenv("TALLORA_DRIVE_C", previousDriveC_);
    else
        qunsetenv("TALLORA_DRIVE_C");
}

void ProgramRun::endRun()
{
    // ResetApplication() frees the forms. The globals are nulled afterwards so that no later run
    // or check reaches a freed form through them.
    ResetApplication();
    Main = nullptr;
    Form1 = nullptr;
    Form4 = nullptr;
    Doc = nullptr;
    UpdateI = nullptr;
    PrintDlgZyk = nullptr;
}

bool ProgramRun::start()
{
    return StartProgram();
}

QString ProgramRun::driveC() const { return temp_.path() + "/drive_c"; }
QString ProgramRun::workDir() const { return workDir_; }
QString ProgramRun::dbDir() const { return workDir_ + "/DB"; }
QString ProgramRun::archiveDir() const { return driveC() + "/" + kInstallFolder + "/DB"; }
QString ProgramRun::pdfFile() const { return temp_.path() + "/printer.pdf"; }
QString ProgramRun::path(const QString& relative) const { return workDir_ + "/" + relative; }

void ProgramRun::writeFile(const QString& relative, const QByteArray& bytes) const
{
    QFile file(path(relative));
    // ASSERT_TRUE returns from this void function on failure, so nothing is written when the file
    // cannot be opened.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
    file.write(bytes);
}

QByteArray ProgramRun::readFile(const QString& relative) const
{
    QFile file(path(relative));
    // EXPECT_TRUE lets the test go on; for a missing file, readAll() on the unopened file gives an
    // empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString() << " is missing";
    return file.readAll();
}

bool ProgramRun::exists(const QString& relative) const { return QFile::exists(path(relative)); }

QString ProgramRun::storedText(const QString& table, int recNo, const QString& field) const
{
    // A table object of its own reads the file on disk, independent of any table the running
    // program holds open.
    TTable t;
    t.SetDatabaseName(dbDir());
    t.SetTableName(table);
    t.Open();
    t.SetRecNo(recNo);
    return t.FieldByName(field)->Text();
}

QStringList ProgramRun::memTxtLines() const
{
    // Example: the bytes "a\r\nb\r\n" split into "a", "b" and "", and the trailing empty string is
    // dropped. A file without a final CR LF keeps its last line.
    QStringList lines = Cp1251::Decode(readFile("mem.txt")).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void ProgramRun::writeMemTxt(const QStringList& lines) const
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Cp1251::Encode(line) + "\r\n";
    writeFile("mem.txt", bytes);
}

void ProgramRun::putCatalogues(catalogues::Keys keys) const
{
    try {
        // A failure to build the tables becomes a test failure instead of an exception leaving the
        // test.
        catalogues::Make(dbDir(), keys);
    } catch (const Exception& e) {
        ADD_FAILURE() << "the catalogue tables: " << e.Message().toStdString();
    }
}

ReadOnlyFolder::ReadOnlyFolder(QString folder) : folder_(std::move(folder))
{
    // Read and execute stay for everyone, so the folder can still be listed and entered. Only
    // write is taken away.
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                       | QFile::ReadOther | QFile::ExeOther);
    // A user other than root is bound by the mode bits alone, so the guard is active without the
    // immutable flag.
    if (geteuid() != 0) {
        active_ = true;
        return;
    }
    // Root writes through permissions; the immutable attribute stops it too.
    const int fd = open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // If the flags cannot be read or set, active_ stays false and root can still write into the
    // folder.
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        immutable_ = active_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0)
        close(fd);
}

ReadOnlyFolder::~ReadOnlyFolder() { release(); }

void ReadOnlyFolder::release()
{
    // Only a flag this guard set is cleared. The read-modify-write keeps every other flag the
    // folder has.
    if (immutable_) {
        const int fd = open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            close(fd);
        immutable_ = false;
    }
    // Owner write is added to whatever permissions the folder has now. The destructor calls
    // release() again after an explicit call; that second call skips the flag step and only
    // repeats this one.
    QFile::setPermissions(folder_, QFile::permissions(folder_) | QFile::WriteOwner);
    active_ = false;
}
