/*
 * Declares the welcome form. CreateComponents builds its components, fills the public pointers
 * (null until it has run) and wires them to the click and mouse-down handlers declared here.
 */
#pragma once
// The installer's welcome screen: a borderless picture with four picture buttons.
#include "ui/Ui.h"

namespace installer {

class TForm1 : public TForm {
public:
    using TForm::TForm;
    void CreateComponents() override;

    TImage* Image1 = nullptr;
    TImage* Image2 = nullptr;
    TImage* P3 = nullptr;
    TImage* P1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TImage* Image3 = nullptr;
    TLabel* Label3 = nullptr;
    TImage* Image4 = nullptr;
    TLabel* Label4 = nullptr;
    TImage* Image5 = nullptr;
    TLabel* Label5 = nullptr;

    // The one mouse-down handler of all four picture buttons; Sender tells which was pressed.
    void Image2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image2Click(TObject* Sender);
    void Label3Click(TObject* Sender);
    void Image3Click(TObject* Sender);
    void Label4Click(TObject* Sender);
    void Image4Click(TObject* Sender);
    void Label5Click(TObject* Sender);
    void Image5Click(TObject* Sender);

private:
    void ShowPressed(TImage* button);
    void OpenInShell(const String& target);
};

extern TForm1* Form1;

// The maker's web pages that the welcome screen opens.
extern const char16_t* const kWebSiteAddress;
extern const char16_t* const kProductsAddress;

}  // namespace installer
