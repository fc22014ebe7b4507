// The document's "Отпечатай" and its close step: both concern the print dialog.
#include "Document.h"
#include "Pr.h"

void TDoc::SpeedButton1Click(TObject* Sender)
{
    PrintDlgZyk->Show();
}

// The document window is only hidden; the print dialog beside it goes too.
void TDoc::FormClose(TObject* Sender, TCloseAction& Action)
{
    PrintDlgZyk->Close();
}
