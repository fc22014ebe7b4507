#pragma once
// The line editor (a shell until the editor itself lands).
#include "ui/Ui.h"

#include "rtl/Classes.h"

#include <memory>

void InitializeUnit1();

class TForm1 : public TForm {
public:
    using TForm::TForm;

    String CurrencyText;
    std::unique_ptr<TStringList> Settings;

    void FormCreate(TObject* Sender);

protected:
    void CreateComponents() override;
};

extern TForm1* Form1;
