#pragma once
// The document form: the invoice page with its fields, the click-to-edit operations,
// the layout actions New and Resized, and "Нова фактура".
#include "ui/Ui.h"

// Start-up calls this before the application object exists.
void InitializeDocument();

class TDoc : public TForm {
public:
    using TForm::TForm;

    // Beside the page
    TSpeedButton* SpeedButton1 = nullptr;  // "Отпечатай"
    TSpeedButton* SpeedButton3 = nullptr;  // "Нова фактура"
    TLabel* NO = nullptr;                  // the document number, hidden
    TLabel* SVpath = nullptr;              // the DB folder, hidden
    TActionList* ActionList1 = nullptr;
    TAction* Resized = nullptr;
    TAction* New = nullptr;

    // The page
    TPanel* Panel1 = nullptr;

    // Title area
    TLabel* Label1 = nullptr;   // title
    TLabel* Label8 = nullptr;   // copy mark
    TLabel* Label15 = nullptr;  // number and date
    TImage* Image2 = nullptr;   // logo

    // Client block
    TPanel* Panel3 = nullptr;
    TLabel* Label24 = nullptr;
    TLabel* Label33 = nullptr;  // client name
    TLabel* Label28 = nullptr;
    TLabel* Label29 = nullptr;  // client address
    TLabel* Label31 = nullptr;
    TLabel* Label30 = nullptr;  // client's responsible person
    TLabel* Label25 = nullptr;
    TLabel* Label34 = nullptr;  // client VAT number
    TLabel* Label66 = nullptr;
    TLabel* Label65 = nullptr;  // client identification number

    // Supplier block
    TPanel* Panel4 = nullptr;
    TLabel* Label45 = nullptr;
    TLabel* Label46 = nullptr;  // supplier name, first line
    TLabel* Label63 = nullptr;  // supplier name, second line
    TLabel* Label48 = nullptr;
    TLabel* Label47 = nullptr;  // supplier address, first line
    TLabel* Label54 = nullptr;  // supplier address, second line
    TLabel* Label50 = nullptr;
    TLabel* Label49 = nullptr;  // supplier's responsible person
    TLabel* Label64 = nullptr;
    TLabel* Label11 = nullptr;  // supplier VAT number
    TLabel* Label69 = nullptr;
    TLabel* Label10 = nullptr;  // supplier identification number
    TLabel* Label12 = nullptr;
    TLabel* Label16 = nullptr;  // place of issue

    // Notice block
    TPanel* Panel2 = nullptr;
    TLabel* Label21 = nullptr;  // notice title
    TLabel* Label22 = nullptr;  // reference to the corrected invoice

    // Line table and rule
    TStringGrid* StringGrid2 = nullptr;
    TBevel* Bevel1 = nullptr;

    // Lower panel
    TPanel* Memo4 = nullptr;
    TLabel* Label36 = nullptr;
    TLabel* Label18 = nullptr;  // amount in words
    TBevel* Bevel2 = nullptr;
    TLabel* Label19 = nullptr;  // legal basis
    TLabel* Label20 = nullptr;  // VAT treatment
    TLabel* Label55 = nullptr;  // new vehicle circumstances
    TLabel* Label56 = nullptr;
    TLabel* Label58 = nullptr;
    TLabel* Label57 = nullptr;  // date of the tax event
    TLabel* Label27 = nullptr;
    TLabel* Label40 = nullptr;  // date of payment
    TBevel* Bevel6 = nullptr;
    TLabel* Label44 = nullptr;
    TLabel* Label37 = nullptr;  // payment method
    TLabel* Label43 = nullptr;
    TLabel* Label38 = nullptr;  // bank
    TLabel* Label42 = nullptr;
    TLabel* Label39 = nullptr;  // IBAN
    TLabel* Label41 = nullptr;
    TLabel* Label53 = nullptr;  // SWIFT/BIC
    TStringGrid* StringGrid1 = nullptr;  // notice account table

    // Totals block
    TPanel* Panel6 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label5 = nullptr;  // tax base
    TLabel* Label2 = nullptr;
    TLabel* Label7 = nullptr;  // VAT amount
    TBevel* Bevel4 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label3 = nullptr;  // amount to pay

    // Rule and signature block
    TBevel* Bevel3 = nullptr;
    TPanel* Panel5 = nullptr;
    TLabel* Label32 = nullptr;
    TLabel* Label35 = nullptr;  // recipient
    TLabel* Label51 = nullptr;
    TLabel* Label52 = nullptr;  // drawn up by
    TLabel* Label14 = nullptr;
    TLabel* Label62 = nullptr;
    TLabel* Label17 = nullptr;
    TLabel* Label13 = nullptr;

    // Foot of the page
    TLabel* Label9 = nullptr;  // imprint line
    TImage* Image1 = nullptr;  // render target of the print, hidden

    // Click-to-edit operations
    void EditLabelWrapped(TLabel* label, int limit, TWinControl* container);
    void EditTwoPartLabel(TLabel* label, const String& firstText, const String& secondText, TLabel* numberLabel);

    // Handlers
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void Label34Click(TObject* Sender);
    void Label33Click(TObject* Sender);
    void Label18Click(TObject* Sender);
    void Label15Click(TObject* Sender);
    void Label22Click(TObject* Sender);
    void Panel3Resize(TObject* Sender);
    void Memo4Resize(TObject* Sender);
    void ResizedExecute(TObject* Sender);
    void NewExecute(TObject* Sender);

protected:
    void CreateComponents() override;
};

extern TDoc* Doc;
