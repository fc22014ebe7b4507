// Start-up of the main program: the units' globals first, then the application object, then the
// forms, each created once in this order (the document reads the line editor's currency text).
#include "Startup.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"
#include "updater/Updater.h"

namespace {

void InitializeUnits()
{
    InitializeMenu();
    InitializeUnit1();
    InitializeDocument();
    InitializePr();
}

// Runs one start-up step; an error that escapes it is shown and ends the program.
template <class Step> bool Shown(Step step)
{
    try {
        step();
        return true;
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    return false;
}

} // namespace

bool StartProgram()
{
    return Shown([] {
        InitializeUnits();
        Application->Initialize();
        Application->SetTitle(u"TALLORA 2007"_s);
        Application->SetIcon(u"doc/icon.png"_s);
        Application->CreateForm(Main);
        Application->CreateForm(Form1);
        Application->CreateForm(Form4);
        Application->CreateForm(Doc);
        Application->CreateForm(UpdateI);
        Application->CreateForm(PrintDlgZyk);
    });
}

int RunProgram()
{
    if (StartProgram())
        Shown([] { Application->Run(); });
    return 0;
}
