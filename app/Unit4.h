#pragma once
// The catalogue editor: one table component over the four catalogue tables (own firms,
// bank accounts, clients, goods), a grid with a record navigator, the search on a chosen
// column, the own firm's logo, and "Добави", which takes the current record into the invoice.
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Ui.h"

#include "NumberClaim.h"

#include <memory>

// The editor's captions: they are the only record of which catalogue is open.
inline const String CaptionFirms = u"Фирмен профил"_s;
inline const String CaptionBanks = u"Банкови детайли"_s;
inline const String CaptionClients = u"КЛИЕНТИ"_s;
inline const String CaptionGoods = u"СТОКИ"_s;

class TForm4 : public TForm {
public:
    using TForm::TForm;
    ~TForm4() override;

    TDBNavigator* DBNavigator1 = nullptr;
    TLabel* Label1 = nullptr;            // "Търси :"
    TEdit* Edit1 = nullptr;              // search box
    TLabel* Label2 = nullptr;            // "Раздел :"
    TComboBox* ComboBox1 = nullptr;      // column chooser
    TDBGrid* DBGrid1 = nullptr;
    TDBMemo* DBMemo1 = nullptr;          // goods description
    TLabel* LabelOpisanie = nullptr;
    TLabel* Label3 = nullptr;
    TDBImage* DBImage1 = nullptr;        // own firm's logo
    TLabel* LabelLogo = nullptr;
    TCheckBox* cbUseFilter = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;  // "Добави"
    TSpeedButton* SpeedButton1 = nullptr;  // "Изход"
    TTable* Table1 = nullptr;
    TDataSource* DataSource1 = nullptr;
    TOpenPictureDialog* OpenPictureDialog1 = nullptr;

    // Sequence numbers (first record = 1) of the own firm and the bank account last taken
    // with "Добави"; 0 until then.
    int FirmRecNo = 0;
    int BankRecNo = 0;

    // The catalogue buttons' last step: show the editor on the catalogue just opened.
    void ShowCatalogue();

    void Edit1Change(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void Table1AfterClose(TTable* DataSet);
    void Table1AfterPost(TTable* DataSet);
    void DataSource1StateChange(TDataSource* Sender);
    void DBImage1Click(TObject* Sender);

protected:
    void CreateComponents() override;

private:
    std::unique_ptr<TTable> table1_;
    std::unique_ptr<TDataSource> dataSource1_;
    // The own firm's counters as the record being edited held them when the edit began.
    CounterTexts countersAtEdit_;

    void FillColumnChooser();
    void TakeGoods();
    String FieldText(const String& name);
};

extern TForm4* Form4;
