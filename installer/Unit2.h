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

// The target of an entry of "install.txt": the install folder's prefix followed by the entry's
// text after its first "\". Empty when that text would lead out of the install folder (a ".."
// component, a rooted path or a drive), so that such an entry is passed over.
String InstallTarget(const String& entry);

}  // namespace installer
