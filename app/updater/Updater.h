#pragma once
// The updater form (a shell until the updater itself lands).
#include "ui/Ui.h"

void InitializeUpdater();

class TUpdateI : public TForm {
public:
    using TForm::TForm;

    bool UpdateAvailable = false;

    void CheckForUpdate();

protected:
    void CreateComponents() override;
};

extern TUpdateI* UpdateI;
