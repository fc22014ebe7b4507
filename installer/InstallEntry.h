#pragma once
// One entry of "install.txt": where it comes from on the medium, where it goes in the install
// folder, and putting it there.
#include "rtl/String.h"

#include <QStringList>

namespace installer {

// The target of an entry: the install folder's prefix followed by the entry's text after its
// first "\". Empty when that text would lead out of the install folder (a ".." component, a
// rooted path or a drive).
String InstallTarget(const String& entry);

// Creates the folder or copies the file that the entry names (a file only where its target does
// not exist yet when the entry holds "db" or "MB"). Empty when the entry is in place afterwards,
// otherwise why not, in words for the user. Leftovers of an earlier copy that was stopped half-way
// are removed first.
String InstallEntry(const String& entry);

// The one message that names the entries not installed, each with its reason.
String NotInstalledMessage(const QStringList& problems);

}  // namespace installer
