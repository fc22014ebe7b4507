#include "Unit1.h"

TForm1* Form1 = nullptr;

void InitializeUnit1()
{
}

void TForm1::CreateComponents()
{
    SetCaption(u"Таблица"_s);
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm1::FormCreate(TObject* Sender)
{
    Settings = std::make_unique<TStringList>();
    Settings->Add(u"20%"_s);
    Settings->Add(u"ФАКТУРА"_s);
    Settings->Add(String());
    Settings->Add(String(76, u'.'));
    Settings->Add(u"неначисляване на ДДС и за нулева ставка"_s);
    CurrencyText = u"лв"_s;
    String rate = Settings->Strings(0);
    if (InputQuery(String(), u"ДДС"_s, rate))
        Settings->SetStrings(0, rate);
}
