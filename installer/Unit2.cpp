// The agreement screen's handlers and the install routine.
#include "Unit2.h"

#include "InstallEntry.h"
#include "InstallPaths.h"

#include "rtl/Classes.h"
#include "rtl/Files.h"
#include "rtl/Shell.h"

#include <memory>

namespace installer {

TForm2* Form2 = nullptr;

void TForm2::SpeedButton1Click(TObject*)
{
    const auto entries = std::make_unique<TStringList>();
    entries->LoadFromFile(String::fromUtf16(kInstallList));

    if (!DirectoryExists(String::fromUtf16(kProgramFiles)))
        CreateDir(String::fromUtf16(kProgramFiles));
    CreateDir(String::fromUtf16(kInstallFolder));

    // An entry that cannot be put in place is passed over; the user hears of all of them at the end.
    QStringList problems;
    for (int i = 0; i < entries->Count(); ++i) {
        const String entry = (*entries)[i];
        if (const String why = InstallEntry(entry); !why.isEmpty())
            problems << entry + u": "_s + why;
    }
    if (!problems.isEmpty())
        MessageBoxA(this, NotInstalledMessage(problems), Application->Title(), MB_OK | MB_ICONERROR);

    Close();
    ShellExecuteA(this, u"open"_s, String::fromUtf16(kSetupProgram), String(), String(), SW_SHOWNORMAL);
}

void TForm2::SpeedButton2Click(TObject*) { Close(); }

}  // namespace installer
