#pragma once
// The catalogue editor (a shell until the editor itself lands).
#include "ui/Ui.h"

void InitializeUnit4();

class TForm4 : public TForm {
public:
    using TForm::TForm;

    int FirmRecNo = 0;
    int BankRecNo = 0;

protected:
    void CreateComponents() override;
};

extern TForm4* Form4;
