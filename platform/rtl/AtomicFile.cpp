/*
 * Writes new file content to a hidden temporary file in the target's folder and renames it over
 * the target only after every write, the sync and the close have succeeded. TAtomicFile is used in
 * the order Open, an optional SetPermissions, Write calls, then Commit. Any failing step goes
 * through Fail, which keeps errno and its text and then calls Discard to close and unlink the
 * temporary file. WriteFileAtomically chains these steps for bytes in memory, and
 * RemoveLeftoverTemporaries deletes files matching the same naming pattern.
 */
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file beside a target is named "." + the target's name + "." + six letters or
// digits that mkostemp chooses.
constexpr qsizetype kRandomLength = 6;

String TemporaryPrefix(const QFileInfo& target) { return u"."_s + target.fileName() + u"."_s; }

// Matches only the exact pattern: the prefix followed by exactly six ASCII letters or digits, e.g.
// ".data.db.a1B2c3" for target "data.db".
bool IsTemporaryOf(const QFileInfo& target, const QString& name)
{
    const String prefix = TemporaryPrefix(target);
    if (name.size() != prefix.size() + kRandomLength || !name.startsWith(prefix))
        return false;
    for (const QChar c : QStringView(name).mid(prefix.size()))
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

}  // namespace

TAtomicFile::TAtomicFile(String nativeTarget, TFileWrites writes)
    : target_(std::move(nativeTarget)), writes_(std::move(writes))
{
}

TAtomicFile::~TAtomicFile() { Discard(); }

bool TAtomicFile::Fail(const char* step)
{
    // The error number and its text are taken before Discard, whose close and unlink could change
    // errno.
    errorNumber_ = errno;
    error_ = u"%1: %2"_qs.arg(String::fromUtf8(step), String::fromLocal8Bit(std::strerror(errno)));
    Discard();
    return false;
}

void TAtomicFile::Discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // A committed file has already been renamed to the target, so it must not be unlinked.
    if (!committed_ && !temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
    temp_.clear();
}

bool TAtomicFile::Open()
{
    const QFileInfo info(target_);
    QByteArray pattern =
        QFile::encodeName(info.absolutePath() + u"/"_s + TemporaryPrefix(info) + String(kRandomLength, u'X'));
    // mkostemp replaces the trailing X's in pattern in place, so the chosen name is read back from
    // it.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        return Fail("в папката не може да бъде създаден файл");
    temp_ = QFile::decodeName(pattern);
    // The new file keeps the old one's permissions; a new one gets the usual ones.
    struct stat st {};
    mode_t mode = 0666;
    if (::stat(QFile::encodeName(target_).constData(), &st) == 0)
        mode = st.st_mode & 07777;
    else {
        // umask can only be read by setting it, so it is set to 0 and restored at once; e.g. with
        // umask 022 the new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    // Needed because mkostemp creates the file readable and writable by its owner only.
    if (::fchmod(fd_, mode) != 0)
        return Fail("правата за достъп до файла не могат да бъдат зададени");
    return true;
}

bool TAtomicFile::SetPermissions(unsigned mode)
{
    if (fd_ < 0) {
        errno = EBADF;
        return Fail("файлът не е отворен");
    }
    if (::fchmod(fd_, mode & 07777) != 0)
        return Fail("правата за достъп до файла не могат да бъдат зададени");
    return true;
}

bool TAtomicFile::Write(const char* data, qint64 count)
{
    if (fd_ < 0) {
        errno = EBADF;
        return Fail("файлът не е отворен");
    }
    if (writes_.write) {
        // The hook gets written_ as the offset, so successive Write calls land one after another.
        // It must write all bytes or return an error.
        if (const int error = writes_.write(fd_, data, count, written_)) {
            errno = error;
            return Fail("файлът не може да бъде записан");
        }
        written_ += count;
        return true;
    }
    // Plain writes may be partial, so the loop continues from where the last one stopped. A write
    // of zero bytes is treated as a full disk.
    while (count > 0) {
        const ssize_t n = ::write(fd_, data, size_t(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return Fail("файлът не може да бъде записан");
        }
        data += n;
        count -= n;
    }
    return true;
}

bool TAtomicFile::Commit()
{
    if (fd_ < 0) {
        errno = EBADF;
        return Fail("файлът не е отворен");
    }
    if (const int error = writes_.sync ? writes_.sync(fd_) : (::fsync(fd_) == 0 ? 0 : errno)) {
        errno = error;
        return Fail("файлът не може да бъде записан");
    }
    const int fd = fd_;
    // fd_ is cleared before close so that a failed close does not make Discard close it again.
    // temp_ is still set, so Discard removes the file.
    fd_ = -1;
    if (::close(fd) != 0)
        return Fail("файлът не може да бъде записан");
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        return Fail("файлът не може да замени стария");
    // From here the target holds the new content and the temporary name no longer exists, so the
    // destructor's Discard has nothing to remove.
    committed_ = true;
    temp_.clear();
    // The rename itself is on disk once the folder is synced.
    const int dir = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool WriteFileAtomically(const String& nativeTarget, const QByteArray& bytes, String* error)
{
    TAtomicFile file(nativeTarget);
    // The chain short-circuits: the first failing step stops it, and by then Fail has already
    // removed the temporary file.
    const bool ok = file.Open() && file.Write(bytes) && file.Commit();
    if (!ok && error)
        *error = file.ErrorString();
    return ok;
}

void RemoveLeftoverTemporaries(const String& nativeTarget)
{
    const QFileInfo target(nativeTarget);
    QDir folder = target.absoluteDir();
    // Hidden must be listed because the temporaries' names start with a dot. Symlinks with a
    // matching name are left alone.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsTemporaryOf(target, name) && !QFileInfo(folder.filePath(name)).isSymLink())
            folder.remove(name);
}
