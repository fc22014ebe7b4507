// The main menu's four catalogue buttons: each points the catalogue editor at its table,
// gives it its caption and layout, goes back to the remembered record and shows it.
#include "Menu.h"
#include "Unit4.h"

String DBFolder()
{
    return AppDir + u"\\DB\\"_s;
}

namespace {

// Steps 4, 5 and 7: the table of the DB folder; a file that cannot be opened ends the
// button here, with the table closed and the editor not shown.
void OpenCatalogue(const String& fileName)
{
    Form4->Table1->SetDatabaseName(DBFolder());
    Form4->Table1->SetTableName(fileName);
    Form4->Table1->Open();
}

}  // namespace

// "Собствени фирми"
void TMain::SpeedButton5Click(TObject*)
{
    Form4->Table1->Close();
    Form4->SetCaption(CaptionFirms);
    Form4->DBGrid1->SetTop(168);
    Form4->DBGrid1->SetHeight(193);
    OpenCatalogue(u"Firm.db"_s);
    // A number the table does not have (0 at start) leaves the first record current.
    Form4->Table1->SetRecNo(Form4->FirmRecNo);
    Form4->DBImage1->SetDataField(u"Лого"_s);
    Form4->DBImage1->SetVisible(true);
    Form4->LabelLogo->SetVisible(true);
    Form4->ShowCatalogue();
}

// "Банкови сметки"
void TMain::SpeedButton6Click(TObject*)
{
    Form4->Table1->Close();
    Form4->SetCaption(CaptionBanks);
    OpenCatalogue(u"Details.db"_s);
    Form4->Table1->SetRecNo(Form4->BankRecNo);
    Form4->ShowCatalogue();
}

// "Стоки и Услуги"
void TMain::SpeedButton3Click(TObject*)
{
    Form4->Table1->Close();
    Form4->SetCaption(CaptionGoods);
    Form4->Table1->SetDatabaseName(DBFolder());
    Form4->Table1->SetTableName(u"stock.db"_s);
    Form4->Label3->SetVisible(false);
    Form4->DBGrid1->SetTop(120);
    Form4->DBGrid1->SetHeight(241);
    Form4->Table1->Open();
    Form4->DBMemo1->SetDataField(u"описание на стока/услуга"_s);
    Form4->DBMemo1->SetVisible(true);
    Form4->LabelOpisanie->SetVisible(true);
    Form4->ShowCatalogue();
}

// "Клиенти"
void TMain::SpeedButton7Click(TObject*)
{
    Form4->Table1->Close();
    Form4->SetCaption(CaptionClients);
    OpenCatalogue(u"customer.db"_s);
    Form4->ShowCatalogue();
}
