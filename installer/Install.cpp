/*
 * Creates the application object and both forms, then runs the message loop. Any exception is
 * shown to the user instead of escaping, so the result is always 0.
 */
#include "Install.h"

#include "Unit1.h"
#include "Unit2.h"

namespace installer {

void StartInstaller()
{
    Application->Initialize();
    Application->SetTitle(u"Install"_s);
    Application->SetIcon(u"installer/icon.png"_s);
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
}

int RunInstaller()
{
    try {
        StartInstaller();
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        // Unknown exceptions still reach the user, as an exception with empty text.
        Application->ShowException(Exception(String()));
    }
    return 0;
}

}  // namespace installer
