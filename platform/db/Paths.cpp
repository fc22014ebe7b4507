/*
 * Maps a table folder to a native path and looks a file up in it, allowing for differences in
 * letter case.
 */
#include "Paths.h"

#include "rtl/Files.h"

#include <QDir>
#include <QFileInfo>

namespace db {

String NativePath(const String& path) { return ToNativePath(path); }

String FindFile(const String& folder, const String& name)
{
    const QDir dir(NativePath(folder));
    if (!dir.exists()) return {};
    if (QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
    // When the exact name is missing, the folder's plain files are scanned and the first
    // case-insensitive match wins.
    for (const String& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

}  // namespace db
