/*
 * Maps Windows-style paths onto the local file system and provides the file operations the program
 * calls by their Windows names. Each file operation first turns its path into a local one with
 * ToNativePath. ToNativePath picks a root for the drive letter (C: under a per-user data folder,
 * Z: at "/", other letters in folders beside C:'s) and then walks the components through Resolve,
 * which matches each one without regard to case when its exact name is absent. ToWindowsPath goes
 * the other way. CopyFile writes through TAtomicFile so that the target changes in one step.
 * ReplaceFileKeepingPrevious builds on CopyFile and runs each of its steps through Step, so a hook
 * set with SetReplaceStepHook can make any one of them fail.
 */
#include "rtl/Files.h"

#include "rtl/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSeparator(QChar c) { return c == u'\\' || c == u'/'; }

// A letter followed by a colon, as in "d:" or "D:\x"; "1:x" and ":x" are not drives.
bool HasDrive(const String& path)
{
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter();
}

// Finds each component of relative path `rest` below `base`, taking the exact name when it
// exists and otherwise the first entry whose name matches without regard to case.
String Resolve(String base, const QStringList& components)
{
    for (const QString& component : components) {
        if (component.isEmpty() || component == u"."_s)
            continue;
        // ".." takes the parent of what has been resolved so far, so "a/../b" under /r becomes
        // /r/b.
        if (component == u".."_s) {
            base = QFileInfo(base).path();
            continue;
        }
        // The candidate keeps the exact spelling when it exists. It also stays as spelled when
        // neither it nor any case variant exists, so a path to a file not yet created keeps the
        // caller's case.
        QString candidate = base.endsWith(u'/') ? base + component : base + u'/' + component;
        if (!QFileInfo::exists(candidate)) {
            // Only this one folder is listed, and the first case-insensitive match in entryList's
            // order wins.
            const QStringList entries = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(component, Qt::CaseInsensitive) == 0) {
                    candidate = base.endsWith(u'/') ? base + entry : base + u'/' + entry;
                    break;
                }
            }
        }
        base = candidate;
    }
    return base;
}

// Both separators count and empty parts are dropped, so "\a\b/c" gives a, b, c.
QStringList Components(const String& path)
{
    QString normalized = path;
    normalized.replace(u'\\', u'/');
    return normalized.split(u'/', Qt::SkipEmptyParts);
}

}  // namespace

// The environment variable wins when it is set and non-empty; otherwise the folder goes under
// XDG_DATA_HOME, or ~/.local/share when that is empty. The path is cleaned, so a trailing slash
// never reaches the prefix test in ToWindowsPath.
String DriveCRoot()
{
    QString root;
    const QByteArray configured = qgetenv("TALLORA_DRIVE_C");
    if (!configured.isEmpty()) {
        root = QDir::cleanPath(QString::fromLocal8Bit(configured));
    } else {
        QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
        if (dataHome.isEmpty())
            dataHome = QDir::homePath() + QStringLiteral("/.local/share");
        root = QDir::cleanPath(dataHome + QStringLiteral("/tallora/drive_c"));
    }
    // A drive is always there: its folder is made on first use.
    QDir().mkpath(root);
    return root;
}

String ToNativePath(const String& windowsPath)
{
    if (windowsPath.isEmpty())
        return QString();
    // For "d:\x" the root is a sibling of C:'s folder, e.g. .../drive_c gives .../drive_d. The
    // letter is compared in upper case, but the folder name is in lower case.
    if (HasDrive(windowsPath)) {
        const QChar drive = windowsPath[0].toUpper();
        const String rest = windowsPath.mid(2);
        String root;
        if (drive == u'C')
            root = DriveCRoot();
        else if (drive == u'Z')
            root = QStringLiteral("/");
        else
            root = QFileInfo(DriveCRoot()).path() + QStringLiteral("/drive_") + drive.toLower();
        // "C:name" (no separator) is relative to the drive's root as well: there is one
        // current directory per process here, not one per drive.
        return Resolve(root, Components(rest));
    }
    // A Unix absolute path is also resolved from "/", so its components are matched without regard
    // to case too.
    if (windowsPath.startsWith(u'/'))
        return Resolve(QStringLiteral("/"), Components(windowsPath));
    // GetCurrentDir starts with "C:" or "Z:", so the recursive call has a drive and does not
    // recurse again.
    if (IsSeparator(windowsPath[0]))  // "\folder": the root of the current drive
        return ToNativePath(GetCurrentDir().left(2) + windowsPath);
    // Anything else is relative to the process's current directory.
    return Resolve(QDir::currentPath(), Components(windowsPath));
}

String ToWindowsPath(const String& nativePath)
{
    const QString absolute = QDir::cleanPath(QFileInfo(nativePath).absoluteFilePath());
    const QString driveC = DriveCRoot();
    QString rest;
    QString drive;
    // The "/" after the prefix keeps a sibling such as drive_c2 out of drive C. Folders of other
    // drives, such as drive_d, come out under Z: here.
    if (absolute == driveC || absolute.startsWith(driveC + u'/')) {
        drive = QStringLiteral("C:");
        rest = absolute.mid(driveC.size());
    } else {
        drive = QStringLiteral("Z:");
        rest = absolute;
    }
    rest.replace(u'/', u'\\');
    // Drive C's own folder leaves nothing after the prefix and "/" leaves a single "\", so both
    // give a drive root: "C:\" and "Z:\".
    if (rest.isEmpty())
        rest = QStringLiteral("\\");
    return drive + rest;
}

String GetCurrentDir() { return ToWindowsPath(QDir::currentPath()); }

bool SetCurrentDir(const String& windowsPath) { return QDir::setCurrent(ToNativePath(windowsPath)); }

bool FileExists(const String& path)
{
    const QFileInfo info(ToNativePath(path));
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const String& path)
{
    return !path.isEmpty() && QFileInfo(ToNativePath(path)).isDir();
}

// Only a regular file is removed; a folder or a missing path gives false and nothing changes.
bool DeleteFile(const String& path)
{
    const QString native = ToNativePath(path);
    return QFileInfo(native).isFile() && QFile::remove(native);
}

// Unlike ForceDirectories, the parent must already exist, and an existing path of any kind gives
// false.
bool CreateDir(const String& path)
{
    const QString native = ToNativePath(path);
    const QFileInfo info(native);
    return !info.exists() && QDir().mkdir(native);
}

// mkpath creates every missing parent and also succeeds when the folder is already there.
bool ForceDirectories(const String& path)
{
    if (path.isEmpty())
        return false;
    const QString native = ToNativePath(path);
    return QDir().mkpath(native);
}

bool CopyFile(const String& source, const String& target, bool failIfExists, CopyFailure* failure)
{
    // Records where and why the copy failed when the caller asked for it, and yields false, so
    // each failing path can return it directly.
    const auto fail = [failure](bool atSource, int error) {
        if (failure)
            *failure = {.atSource = atSource, .error = error};
        return false;
    };
    const QString from = ToNativePath(source);
    const QString to = ToNativePath(target);
    // These checks run before the source is opened, so with failIfExists an existing target is
    // reported as EEXIST even when the source is missing.
    if (QFileInfo(to).isDir())
        return fail(false, EISDIR);
    if (failIfExists && QFileInfo::exists(to))
        return fail(false, EEXIST);
    // The whole source goes into a new file beside the target, which replaces the target only
    // once it is complete on disk: a source that cannot be read or a full disk leave the target
    // as it was.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(true, errno);
    // From here on, the source descriptor is closed on every return.
    const auto closeSource = qScopeGuard([in] { ::close(in); });
    struct stat st {};
    // A source folder gives EISDIR; any other non-regular source, such as a pipe or a device,
    // gives EINVAL.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(true, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // The new file takes the source's mode before any data is written to it.
    TAtomicFile out(to);
    if (!out.Open() || !out.SetPermissions(st.st_mode))
        return fail(false, out.ErrorNumber());
    // Reads in 256 KiB blocks. A read interrupted by a signal is retried, and a read of zero bytes
    // is the end of the source.
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(true, errno);
        if (got == 0)
            break;
        if (!out.Write(buffer.data(), got))
            return fail(false, out.ErrorNumber());
    }
    // Commit puts the finished file in place of the target; when it fails, the target-side error
    // is recorded.
    return out.Commit() || fail(false, out.ErrorNumber());
}

namespace {

// An empty function means no hook.
std::function<int(const char*)>& ReplaceStepHook()
{
    static std::function<int(const char*)> hook;
    return hook;
}

// Runs a step unless the test hook makes it fail; errno tells why it failed.
bool Step(const char* name, const std::function<bool()>& step)
{
    if (const auto& hook = ReplaceStepHook()) {
        // A zero from the hook lets the real step run.
        if (const int error = hook(name)) {
            errno = error;
            return false;
        }
    }
    return step();
}

// Opens a path only to fsync it; O_DIRECTORY is passed for a folder. Gives true only when both
// fsync and close succeed.
bool SyncPath(const QString& native, int flags)
{
    const int fd = ::open(QFile::encodeName(native).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

void SetReplaceStepHook(std::function<int(const char* step)> hook) { ReplaceStepHook() = std::move(hook); }

bool ReplaceFileKeepingPrevious(const String& newFile, const String& target, const String& previous)
{
    const QString from = ToNativePath(newFile);
    const QString to = ToNativePath(target);
    const QString kept = ToNativePath(previous);
    // The new file reaches the disk before anything changes, so the rename below puts in place
    // data that is already written.
    if (!QFileInfo(from).isFile() || QFileInfo(to).isDir() || !SyncPath(from, O_RDONLY))
        return false;
    // An older previous goes first, because both link and CopyFile with failIfExists refuse a name
    // that already exists.
    if (QFileInfo(kept).isFile() && !QFile::remove(kept))
        return false;
    const bool hadTarget = QFileInfo(to).isFile();
    // The copy is tried only when the link fails, and its hook call happens only then. Up to this
    // point the target is untouched.
    if (hadTarget
        && !Step("link previous",
                 [&] { return ::link(QFile::encodeName(to).constData(), QFile::encodeName(kept).constData()) == 0; })
        && !Step("copy previous", [&] { return CopyFile(target, previous, true); }))
        return false;
    // When the rename fails, the previous just made is removed, so the target and newFile stay as
    // they were.
    if (!Step("replace", [&] { return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0; })) {
        if (hadTarget)
            QFile::remove(kept);
        return false;
    }
    // Syncing the folder makes the rename itself durable. Its result is not checked because the
    // replacement has already happened.
    SyncPath(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool RenameFile(const String& oldPath, const String& newPath)
{
    const QString from = ToNativePath(oldPath);
    const QString to = ToNativePath(newPath);
    // A missing source, or any existing target (file or folder), gives false before anything is
    // renamed.
    if (!QFileInfo::exists(from) || QFileInfo::exists(to))
        return false;
    return QFile::rename(from, to);
}

// The same as RenameFile, so a move also refuses an existing target.
bool MoveFile(const String& oldPath, const String& newPath) { return RenameFile(oldPath, newPath); }

bool MakeExecutable(const String& path)
{
    QFile file(ToNativePath(path));
    const QFileDevice::Permissions permissions = file.permissions();
    if (!file.exists())
        return false;
    // Whoever may read the file may start it.
    QFileDevice::Permissions executable = permissions | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    // A file readable by owner and group only gains execute for owner and group, but not for
    // others.
    if (permissions & QFileDevice::ReadGroup)
        executable |= QFileDevice::ExeGroup;
    if (permissions & QFileDevice::ReadOther)
        executable |= QFileDevice::ExeOther;
    return file.setPermissions(executable);
}

// Scans back to the last backslash, slash or colon: "C:x.txt" gives "x.txt", and "dir\" gives an
// empty name.
String ExtractFileName(const String& path)
{
    qsizetype i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1]) && path[i - 1] != u':')
        --i;
    return path.mid(i);
}

// The trailing separator stays: "C:\a\b.txt" gives "C:\a\".
String ExtractFilePath(const String& path) { return path.left(path.size() - ExtractFileName(path).size()); }
