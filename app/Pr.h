#pragma once
// The print dialog (a shell until the dialog itself lands).
#include "ui/Ui.h"

void InitializePr();

class TPrintDlgZyk : public TForm {
public:
    using TForm::TForm;

protected:
    void CreateComponents() override;
};

extern TPrintDlgZyk* PrintDlgZyk;
