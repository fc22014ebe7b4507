// The agreement screen's handlers and the install routine.
#include "Unit2.h"

#include "InstallPaths.h"

#include "rtl/Classes.h"
#include "rtl/Files.h"
#include "rtl/Shell.h"

#include <memory>

namespace installer {

TForm2* Form2 = nullptr;

String InstallTarget(const String& entry)
{
    const qsizetype backslash = entry.indexOf(u'\\');
    const String tail = backslash >= 0 ? entry.mid(backslash + 1) : entry;
    if (tail.startsWith(u'\\') || tail.startsWith(u'/') || tail.contains(u':'))
        return String();
    String normalized = tail;
    normalized.replace(u'/', u'\\');
    for (const String& component : normalized.split(u'\\'))
        if (component.trimmed() == u"..")
            return String();
    return String::fromUtf16(kTargetPrefix) + tail;
}

void TForm2::SpeedButton1Click(TObject*)
{
    const auto entries = std::make_unique<TStringList>();
    entries->LoadFromFile(String::fromUtf16(kInstallList));

    if (!DirectoryExists(String::fromUtf16(kProgramFiles)))
        CreateDir(String::fromUtf16(kProgramFiles));
    CreateDir(String::fromUtf16(kInstallFolder));

    for (int i = 0; i < entries->Count(); ++i) {
        const String entry = (*entries)[i];
        const String target = InstallTarget(entry);
        if (target.isEmpty())
            continue;  // would write outside the install folder
        if (!entry.contains(u'.'))
            CreateDir(target);
        else
            CopyFile(entry, target, entry.contains(u"db"_s) || entry.contains(u"MB"_s));
    }

    Close();
    ShellExecuteA(this, u"open"_s, String::fromUtf16(kSetupProgram), String(), String(), SW_SHOWNORMAL);
}

void TForm2::SpeedButton2Click(TObject*) { Close(); }

}  // namespace installer
