#pragma once
// The installer's agreement screen and the install routine behind "Съгласен съм".
#include "ui/Ui.h"

namespace installer {

class TForm2 : public TForm {
public:
    using TForm::TForm;
    void CreateComponents() override;

    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TRichEdit* RichEdit1 = nullptr;

    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
};

extern TForm2* Form2;

}  // namespace installer
