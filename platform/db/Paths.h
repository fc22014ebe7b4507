#pragma once
// Where a table's files are: the folder may be a Windows path (drive letters, "\") or a native
// one; file names are matched without regard to case, as on Windows.
#include "rtl/String.h"

namespace db {

String NativePath(const String& path);
// The existing file `name` in `folder`, whatever the case of its name; empty when there is none.
String FindFile(const String& folder, const String& name);

}  // namespace db
