#pragma once
// The main menu: the application's main window of picture buttons.
#include "ui/Ui.h"

// The working directory, taken once before any form exists; prefix of the DB folder and of the
// saved "mem.txt".
extern String AppDir;
// The DB folder: AppDir + "\DB\", where the catalogue tables are.
String DBFolder();
// Set by "Към фактурата" at the start of every build; read by "Отпечатай и съхрани".
extern bool DocumentBuilt;

// Sets the unit's globals as at program start.
void InitializeMenu();

class TMain : public TForm {
public:
    using TForm::TForm;

    TSpeedButton* SpeedButton7 = nullptr;
    TSpeedButton* SpeedButton6 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TSpeedButton* SpeedButton5 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TSpeedButton* SpeedButton9 = nullptr;
    TSpeedButton* SpeedButton10 = nullptr;

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton10Click(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    // The amount to pay in words on the document's "Словом:" line (in Menu.words.cpp).
    void WriteAmountInWords();

protected:
    void CreateComponents() override;
};

extern TMain* Main;
