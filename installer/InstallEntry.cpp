#include "InstallEntry.h"

#include "InstallPaths.h"

#include "rtl/AtomicFile.h"
#include "rtl/Files.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace installer {

namespace {

// Whether a relative path leads out of the folder it is taken from: rooted, with a drive, or
// with a ".." component. Windows drops blanks at the end of a name, so ".. " is ".." too.
bool LeadsOutside(const String& relative)
{
    if (relative.startsWith(u'\\') || relative.startsWith(u'/') || relative.contains(u':'))
        return true;
    String normalized = relative;
    normalized.replace(u'/', u'\\');
    for (const String& component : normalized.split(u'\\'))
        if (component.trimmed() == u"..")
            return true;
    return false;
}

String CopyFailureReason(const CopyFailure& failure)
{
    const int error = failure.error;
    if (failure.atSource) {
        if (error == ENOENT || error == ENOTDIR)
            return u"липсва на инсталационния носител"_s;
        if (error == EISDIR)
            return u"на инсталационния носител е папка, а не файл"_s;
        if (error == EACCES || error == EPERM)
            return u"няма право за четене от инсталационния носител"_s;
        return u"не може да бъде прочетен от инсталационния носител (повреден носител?)"_s;
    }
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return u"не се побира на диска: няма достатъчно свободно място"_s;
    if (error == EACCES || error == EPERM || error == EROFS)
        return u"папката, в която трябва да влезе, не позволява запис"_s;
    if (error == ENOENT || error == ENOTDIR)
        return u"папката, в която трябва да влезе, липсва"_s;
    if (error == EISDIR)
        return u"на мястото му в папката на програмата има папка"_s;
    return u"не може да бъде записан в папката на програмата"_s;
}

String FolderFailureReason(const String& target)
{
    const QFileInfo folder(ToNativePath(target));
    if (folder.exists())
        return u"на мястото на папката има файл"_s;
    if (!folder.dir().exists())
        return u"папката, в която трябва да влезе, липсва"_s;
    return u"папката не може да бъде създадена: няма право на запис"_s;
}

}  // namespace

String InstallTarget(const String& entry)
{
    const qsizetype backslash = entry.indexOf(u'\\');
    const String tail = backslash >= 0 ? entry.mid(backslash + 1) : entry;
    if (LeadsOutside(tail))
        return String();
    return String::fromUtf16(kTargetPrefix) + tail;
}

String InstallEntry(const String& entry)
{
    const bool isFile = entry.contains(u'.');
    // A file's source is the entry itself, relative to the medium's root: it must stay on the medium.
    if (isFile && LeadsOutside(entry))
        return u"пътят води извън инсталационния носител"_s;
    const String target = InstallTarget(entry);
    if (target.isEmpty())
        return u"пътят води извън папката на програмата"_s;
    if (!isFile) {
        CreateDir(target);
        return DirectoryExists(target) ? String() : FolderFailureReason(target);
    }
    RemoveLeftoverTemporaries(ToNativePath(target));
    const bool keepExisting = entry.contains(u"db"_s) || entry.contains(u"MB"_s);
    CopyFailure failure;
    if (CopyFile(entry, target, keepExisting, &failure))
        return String();
    // A table or memo file already in place is the user's: keeping it is no failure.
    if (keepExisting && !failure.atSource && failure.error == EEXIST)
        return String();
    return CopyFailureReason(failure);
}

String NotInstalledMessage(const QStringList& problems)
{
    return u"Инсталацията не завърши изцяло. Не бяха инсталирани:\n\n"_s + problems.join(u'\n')
        + u"\n\nОтстранете причината и изберете „Съгласен съм“ отново."_s;
}

}  // namespace installer
