#pragma once
// The document form (a shell until the form itself lands).
#include "ui/Ui.h"

void InitializeDocument();

class TDoc : public TForm {
public:
    using TForm::TForm;

    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;

protected:
    void CreateComponents() override;
};

extern TDoc* Doc;
