// The main menu's handlers.
#include "Menu.h"

#include "Document.h"
#include "Unit1.h"
#include "updater/Updater.h"

#include "rtl/Files.h"
#include "rtl/Shell.h"

String AppDir;
bool DocumentBuilt = false;
TMain* Main = nullptr;

void InitializeMenu()
{
    AppDir = GetCurrentDir();
    DocumentBuilt = false;
}

void TMain::FormCreate(TObject* Sender)
{
    SetLeft(0);
    SetTop(0);
    // Leftovers of an update and of older versions; one that cannot be deleted simply stays.
    if (FileExists(u"Tallora2007old.exe"_s))
        DeleteFile(u"Tallora2007old.exe"_s);
    if (FileExists(u"Tallora2007.exe.download"_s))
        DeleteFile(u"Tallora2007.exe.download"_s);
    if (FileExists(u"TALLORA2007.BAK"_s))
        DeleteFile(u"TALLORA2007.BAK"_s);
}

void TMain::FormClose(TObject* Sender, TCloseAction& Action)
{
    // A file error leaves this handler, which keeps the menu open; a later close tries again.
    Form1->Settings->SaveToFile(AppDir + u"\\mem.txt"_s);
    PostQuitMessage(1);
}

// "Таблица"
void TMain::SpeedButton2Click(TObject* Sender)
{
    Form1->Show();
}

// "Отпечатай и съхрани": once built in this run, the document is printed as it stands,
// with the corrections made on it.
void TMain::SpeedButton1Click(TObject* Sender)
{
    if (DocumentBuilt)
        Doc->Show();
    else
        SpeedButton4->Click();
    Doc->SpeedButton1->Click();
}

// "Нова фактура"
void TMain::SpeedButton10Click(TObject* Sender)
{
    Doc->SpeedButton3->Click();
}

// "Обновяване"
void TMain::SpeedButton9Click(TObject* Sender)
{
    UpdateI->CheckForUpdate();
    if (UpdateI->UpdateAvailable)
        UpdateI->Show();
    else if (!UpdateI->RemoteVersionFetched)
        MessageBoxA(this,
                    u"Няма връзка със сървъра за обновяване или той не върна версията на програмата. "
                    u"Опитайте отново по-късно."_s,
                    String(), MB_OK | MB_ICONWARNING);
    else
        MessageBoxA(this, u"Вашата версия на програмата е актуална!"_s, String(), MB_OK | MB_ICONWARNING);
}
