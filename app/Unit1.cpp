// The line editor: creation step with the remembered choices and the VAT rate, the pickers, the help
// text, the add operation with its totals and VAT, the money format and the line table's menu.
#include "Unit1.h"

#include "Document.h"
#include "rtl/Files.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <limits>
#include <vector>

String StartDir;
String VatRateText;
double VatRate = 0.2;
int LineCounter = 0;
TForm1* Form1 = nullptr;

void InitializeUnit1()
{
    StartDir = GetCurrentDir();
    VatRateText = u"20%"_s;
    VatRate = 0.2;
    LineCounter = 0;
}

namespace {

const String LegalBasisDots = String(76, u'.');

const String ItemNumberPlaceholder = u"Пор. №"_s;
const String DescriptionPlaceholder = u"Въведи тук Стока/Услуга"_s;
const String UnitPlaceholder = u"Мярка"_s;
const String QuantityPlaceholder = u"К-во"_s;
const String PricePlaceholder = u"Стойност"_s;

constexpr int MaxRowsWithHeader = 26;  // the header and 25 rows below it
constexpr int WrapWidth = 80;
// Largest magnitude of a line value that the money type holds.
constexpr double MoneyLimit = 922337203685477.0;

const std::vector<String> HelpRows = {
        u"чл. 28с(Е)(3) 77/388/ЕЕС-за доставки на стоки като посредник в тристранна операция"_s,
        u"чл. 113, ал. 9 - за доставките на нерегистрирани по закона лица или лица, регистрирани на основание чл. 99 и чл. 100, ал. 2 от закона"_s,
        u"чл. 22, ал. 2 ЗДДС - Когато получател по доставката по ал. 1 е лице, регистрирано за целите на ДДС в друга държава членка, мястото на изпълнение на доставката е територията на държавата членка, издала идентификационния номер по ДДС на получателя, под който му е оказана услугата"_s,
        u"чл. 23, ал. 1 ЗДДС - Мястото на изпълнение при доставка на услуга, свързана с транспортна обработка на стоки, съпътстващи доставката по чл. 22 , е на територията на държавата членка, издала идентификационния номер по ДДС на получателя, под който му е оказана услугата"_s,
        u"чл. 23, ал. 3 ЗДДС - Когато получател по доставката по ал. 2 е лице, регистрирано за целите на ДДС в друга държава членка, мястото на изпълнение на доставката е територията на държавата членка, издала идентификационния номер по ДДС на получателя, под който му е оказана услугата"_s,
        u"чл. 23, ал. 4 ЗДДС - Мястото на изпълнение при доставка на услуга, оказвана от посредник, действащ от името и за сметка на друго лице, във връзка с предоставянето на услуга по транспортна обработка на стоки по ал. 1 е мястото, където фактически е извършена транспортната обработка на стоките"_s,
        u"чл. 23, ал. 5 ЗДДС - Когато получател по доставката по ал. 4 е лице, регистрирано за целите на ДДС в друга държава членка, мястото на изпълнение на доставката е територията на държавата членка, издала идентификационния номер по ДДС на получателя, под който му е оказана услугата"_s,
        u"чл. 24, ал. 1 ЗДДС - Мястото на изпълнение при доставка на услуга, оказвана от посредник, действащ от името и за сметка на друго лице, когато тази услуга е свързана с доставка на услуги, различни от тези по чл. 21, ал. 3 , чл. 22 и 23 , е мястото на изпълнение на доставката, във връзка с която е оказано посредничеството"_s,
        u"чл. 24, ал. 2 ЗДДС - Когато получател по доставката е лице, регистрирано за целите на ДДС в друга държава членка, мястото на изпълнение на доставката е територията на държавата членка, издала идентификационния номер по ДДС на получателя, под който му е оказана услугата"_s,
        u"чл. 24, ал. 3 ЗДДС - Мястото на изпълнение при доставка на услуга по оценка или работа върху движими вещи е на територията на държавата членка, издала идентификационния номер по ДДС на получателя, под който му е оказана услугата, когато са налице едновременно следните условия:"_s,
        u"1. получател по доставката е лице, регистрирано за целите на ДДС в друга държава членка;"_s,
        u"2. стоките са изпратени или транспортирани от територията на страната извън нея."_s,
        u"чл. 86, ал. 1 ППЗДДС - Туроператорите и туристическите агенти документират извършените от тях доставки на обща туристическа услуга, включително получените авансови плащания по такива доставки, с издаването на фактури и известия към фактури, в които не се посочва данък."_s,
};

const String RegionalSettingsMessage =
    u"Моля, конфигурирайте вашата операционна система за коректна работа с програмата:"_s + u'\n' +
    u"отидете на:"_s + u'\n' +
    u"My Computer->Control Panel->Regional and Language Options->  изберете 'Regional Options' и "
    u"натиснете бутона 'customize',за полето 'Decimal Symbol', трябва да бъде попълнено '.' "
    u"(знака: точка), вместо друг символ, натиснете 'ОК' и отново 'ОК'."_s;

// The description's lines as the memo's line breaks separate them; a break at the end adds no line.
std::vector<String> DescriptionLines(String text)
{
    if (text.isEmpty())
        return {};
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    std::vector<String> lines;
    for (const String& line : text.split(u'\n'))
        lines.push_back(line);
    if (text.endsWith(u'\n'))
        lines.pop_back();
    return lines;
}

// Splits every line longer than 80 characters at the last blank among its first 80 (the blank goes)
// and moves the rest to the front of the following line, which is wrapped in its turn. A line with no
// blank there is cut after its 80th character, so the wrap always ends.
void WrapDescription(std::vector<String>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const String line = lines[i];
        if (line.size() <= WrapWidth)
            continue;
        const qsizetype blank = line.lastIndexOf(u' ', WrapWidth - 1);
        const qsizetype headLength = blank >= 0 ? blank : WrapWidth;
        const qsizetype restStart = blank >= 0 ? blank + 1 : WrapWidth;
        lines[i] = line.left(headLength);
        if (i == lines.size() - 1)
            lines.push_back(String());
        lines[i + 1] = line.mid(restStart) + lines[i + 1];
    }
}

// The money format: exactly two decimals, a third decimal of 5 or more moving the amount 0.01 away
// from zero. The rounded result may have fewer decimals (0.995 gives 1); a second pass pads it.
String FormatMoneyText(const String& text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text + u".00"_s;
    const qsizetype decimals = text.size() - point - 1;
    if (decimals == 0 || decimals == 2)
        return text;
    if (decimals == 1)
        return text + u"0"_s;
    const String twoDecimals = text.left(point + 3);
    if (StrToInt(String(text[point + 3])) < 5)
        return twoDecimals;
    const double cent = text.startsWith(u'-') ? -0.01 : 0.01;
    return FloatToStr(StrToCurr(twoDecimals).ToDouble() + cent);
}

// Pads a value in the general number format to exactly two decimals.
String PadToTwoDecimals(const String& text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text + u".00"_s;
    if (text.size() - point - 1 == 1)
        return text + u"0"_s;
    return text;
}

// The VAT of a tax base: the rate in hundredths of a percent times the base, cut to four decimals.
Currency VatOf(Currency taxBase)
{
    const auto rate = static_cast<int64_t>(std::nearbyint(static_cast<long double>(VatRate) * 10000.0L));
    int64_t product;
    if (__builtin_mul_overflow(rate, taxBase.Raw(), &product))
        throw EOverflow(u"ДДС е извън допустимия обхват"_s);
    return Currency::FromRaw(product / 10000);
}

// The whole percent of a rate text as a fraction (20.7 gives 0.2); a text that is no number, or a
// negative rate, raises the conversion error.
double VatRateOf(const String& percentText)
{
    const int64_t wholePercent = StrToCurr(percentText).Trunc();
    if (wholePercent < 0)
        throw EConvertError(u"Ставката на ДДС не може да бъде отрицателна: '"_s + percentText +
                            u"'. Въведете ставка от 0 нагоре."_s);
    return static_cast<double>(wholePercent) / 100;
}

const String OutOfRangeMessage =
    u"Сумата е извън допустимия размер (до 922 337 203 685 477 лв). Редът не е добавен."_s;

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    CurrencyText = String();
}

TForm1::~TForm1() = default;

// ---- creation step -------------------------------------------------------------------------------

void TForm1::LoadSettings(const String& path)
{
    if (FileExists(path)) {
        try {
            Settings->LoadFromFile(path);
            return;
        } catch (const Exception& e) {
            // An unreadable file must not keep the program from starting: say so, then use the defaults.
            Application->ShowException(e);
            Settings->Clear();
        }
    }
    Settings->Add(u"20%"_s);
    Settings->Add(u"ФАКТУРА"_s);
    Settings->Add(String());
    Settings->Add(LegalBasisDots);
    Settings->Add(u"неначисляване на ДДС и за нулева ставка"_s);
}

void TForm1::FormCreate(TObject* Sender)
{
    Settings = std::make_unique<TStringList>();
    const String memPath = StartDir + u"\\"_s + u"mem.txt"_s;
    LoadSettings(memPath);

    if (Settings->Count() > 0)
        VatRateText = Settings->Strings(0);
    TComboBox* const pickers[] = {ComboBox2, ComboBox1, ComboBox4, ComboBox5};
    for (int i = 0; i < 4; ++i)
        if (Settings->Count() > i + 1)
            pickers[i]->SetText(Settings->Strings(i + 1));
    while (Settings->Count() < 5)
        Settings->Add(String());

    const String header[] = {u"Пор. №"_s, u"Наименование на стоките или услугите"_s, u"Мярка"_s,
                             u"К-во"_s, u"Ед. цена"_s, u"Стойност"_s};
    for (int col = 0; col < 6; ++col)
        StringGrid1->SetCells(col, 0, header[col]);

    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().CurrencyString = u"лв"_s;
    CurrencyText = u"лв"_s;

    String answer = VatRateText;
    InputQuery(String(), u"ДДС"_s, answer);
    const qsizetype percent = answer.indexOf(u'%');
    const String rate = percent >= 0 ? answer.left(percent) : answer;
    // The caption, and with it the page, and the remembered rate state the rate the tax is
    // computed at: a refused answer is stated nowhere, and the decimals of an answer (20.5), which
    // the tax does not take, are not stated either.
    const auto stateRateInForce = [this] {
        VatRateText = IntToStr(std::llround(VatRate * 100));
        Settings->SetStrings(0, VatRateText + u"%"_s);
        ShowVatRate();
    };
    try {
        VatRate = VatRateOf(rate);
    } catch (const EConvertError&) {
        stateRateInForce();
        throw;
    }
    if (StrToCurr(rate).Raw() % 10000 != 0) {
        stateRateInForce();
    } else {
        VatRateText = rate;
        Settings->SetStrings(0, answer);
        ShowVatRate();
    }

    if (FormatSettings().DecimalSeparator != u'.')
        ShowMessage(RegionalSettingsMessage);
}

void TForm1::ShowVatRate()
{
    Label2->SetCaption(u"Данъчна ставка "_s + VatRateText + u"%"_s + u'\n' + u"размер на данъка:"_s);
}

// ---- pickers and help ----------------------------------------------------------------------------

void TForm1::ComboBox2Change(TObject* Sender)
{
    Doc->Label1->SetCaption(ComboBox2->Text());
    Settings->SetStrings(1, ComboBox2->Text());
}

void TForm1::ComboBox1Change(TObject* Sender)
{
    Doc->Label21->SetCaption(ComboBox1->Text());
    Settings->SetStrings(2, ComboBox1->Text());
}

void TForm1::ComboBox4Change(TObject* Sender)
{
    Doc->Label19->SetCaption(ComboBox4->Text());
    Settings->SetStrings(3, ComboBox4->Text());
}

void TForm1::ComboBox5Change(TObject* Sender)
{
    Doc->Label20->SetCaption(u"/"_s + Label8->Caption() + ComboBox5->Text() + u"/"_s);
    Doc->Label20->SetLeft(Doc->Label19->Left());
    Settings->SetStrings(4, ComboBox5->Text());
}

void TForm1::SpeedButton2Click(TObject* Sender)
{
    String help;
    for (size_t i = 0; i < HelpRows.size(); ++i)
        help += (i == 0 ? String() : u"\n"_s) + HelpRows[i];
    ShowMessage(help);
}

// ---- adding a line -------------------------------------------------------------------------------

void TForm1::SpeedButton1Click(TObject* Sender)
{
    try {
        const String quantity = Edit3->Text();
        const String price = Edit1->Text();
        const bool quantityGiven = !quantity.isEmpty() && quantity != QuantityPlaceholder;
        if (!quantityGiven)
            ShowMessage(u"Попълнете коректно КОЛИЧЕСТВОТО на стоката"_s);
        const bool priceGiven = !price.isEmpty() && price != PricePlaceholder;
        if (!priceGiven)
            ShowMessage(u"Попълнете коректно СТОЙНОСТТА на стоката"_s);

        bool added = false;
        std::vector<String> description;
        if (quantityGiven && priceGiven) {
            description = DescriptionLines(Stock->Text());
            WrapDescription(description);
            if (StringGrid1->RowCount() >= MaxRowsWithHeader) {
                ShowMessage(u"Не могат да бъдат въведени повече от 25 артикула!"_s);
                for (TLabel* total : {Label1, Label3, Label5, Label7})
                    FormatMoneyCaption(total);
            } else {
                added = AddEntryLine(description);
            }
        }
        if (StringGrid1->RowCount() > 1)
            StringGrid1->SetEnabled(true);
        if (added) {
            for (size_t i = 1; i < description.size(); ++i) {
                const int row = StringGrid1->RowCount();
                StringGrid1->SetRowCount(row + 1);
                StringGrid1->SetCells(1, row, description[i]);
            }
        }
    } catch (const EOverflow&) {
        ShowMessage(OutOfRangeMessage);
    } catch (const Exception& e) {
        // Any other failure leaves the table as it was, and says why.
        ShowMessage(u"Редът не е добавен: "_s + e.Message());
    }
    ResetEntryRow();
}

// Computes the entry row's value and the new totals, and appends the line row. Returns false, with
// nothing changed and a message that says why, when the value cannot be computed; throws EOverflow
// when an amount leaves the money range, also with nothing changed.
bool TForm1::AddEntryLine(const std::vector<String>& description)
{
    double price = 0;
    double quantity = 0;
    if (!TryStrToFloat(Edit1->Text(), price)) {
        ShowMessage(u"Единичната цена „"_s + Edit1->Text() + u"“ не е число. Редът не е добавен."_s);
        return false;
    }
    if (!TryStrToFloat(Edit3->Text(), quantity)) {
        ShowMessage(u"Количеството „"_s + Edit3->Text() + u"“ не е число. Редът не е добавен."_s);
        return false;
    }
    const double product = price * quantity;
    if (!std::isfinite(product) || std::fabs(product) >= MoneyLimit)
        throw EOverflow(u"Стойността на реда е извън допустимия обхват"_s);
    const String productText = FloatToStr(product);
    if (productText.contains(u'E')) {  // below 0.0001: no money text
        ShowMessage(u"Стойността на реда ("_s + productText +
                    u") е по-малка от 0.0001 и не може да бъде записана като сума. Редът не е добавен."_s);
        return false;
    }
    Label10->SetCaption(productText);
    FormatMoneyCaption(Label10);

    const Currency taxBase = StrToCurr(Label7->Caption()) + StrToCurr(Label10->Caption());
    const String vat = FormatMoneyText(CurrToStr(VatOf(taxBase)));
    const Currency toPay = StrToCurr(vat) + taxBase;

    const int row = StringGrid1->RowCount();
    StringGrid1->SetRowCount(row + 1);
    ++LineCounter;

    Label7->SetCaption(CurrToStr(taxBase));
    Label1->SetCaption(vat);
    Label3->SetCaption(Label1->Caption());
    Label5->SetCaption(CurrToStr(toPay));

    StringGrid1->SetCells(0, row, IntToStr(LineCounter));
    StringGrid1->SetCells(1, row, description.empty() ? String() : description.front());
    StringGrid1->SetCells(2, row, Edit4->Text());
    StringGrid1->SetCells(3, row, Edit3->Text());
    StringGrid1->SetCells(4, row, Edit1->Text());
    StringGrid1->SetCells(5, row, PadToTwoDecimals(FloatToStr(StrToFloat(Label10->Caption()))));

    for (TLabel* total : {Label1, Label3, Label5, Label7})
        FormatMoneyCaption(total);
    return true;
}

void TForm1::ResetEntryRow()
{
    ComboBox3->SetText(ItemNumberPlaceholder);
    Edit1->SetText(PricePlaceholder);
    Stock->SetText(DescriptionPlaceholder);
    Edit3->SetText(QuantityPlaceholder);
    Edit4->SetText(UnitPlaceholder);
}

void TForm1::FormatMoneyCaption(TControl* Control)
{
    Control->SetCaption(FormatMoneyText(Control->Caption()));
}

void TForm1::FitGridHeight(TStringGrid* Grid)
{
    Grid->SetHeight(Grid->RowCount() * (Grid->DefaultRowHeight() + 1) + 3);
}

// ---- the table menu ------------------------------------------------------------------------------

void TForm1::SpeedButton4Click(TObject* Sender)
{
    const TPoint at = Mouse->CursorPos();
    PopupMenu1->Popup(at.X, at.Y);
}

void TForm1::N1Click(TObject* Sender)
{
    if (StringGrid1->RowCount() < MaxRowsWithHeader)
        StringGrid1->SetRowCount(StringGrid1->RowCount() + 1);
}

void TForm1::Clear1Click(TObject* Sender)
{
    for (int row = 1; row < StringGrid1->RowCount(); ++row)
        for (int col = 0; col < 6; ++col)
            StringGrid1->SetCells(col, row, String());
    StringGrid1->SetRowCount(1);
    Label7->SetCaption(u"0"_s);
    Label3->SetCaption(u"0"_s);
    Label5->SetCaption(u"0"_s);
    LineCounter = 0;
}

// ---- the entry boxes -----------------------------------------------------------------------------

void TForm1::Edit1Click(TObject* Sender) { Edit1->SetText(String()); }
void TForm1::Edit3Click(TObject* Sender) { Edit3->SetText(String()); }
void TForm1::Edit4Click(TObject* Sender) { Edit4->SetText(String()); }
void TForm1::ComboBox3Click(TObject* Sender) { ComboBox3->SetText(String()); }

void TForm1::ComboBox3KeyDown(TObject* Sender, WORD& Key, TShiftState Shift)
{
    if (Key == VK_RETURN)
        SpeedButton1->Click();
}

namespace {
// Digits and Backspace pass; the decimal point only once.
bool AcceptsNumberKey(const TEdit* box, wchar_t key)
{
    return (key >= u'0' && key <= u'9') || key == u'\b' || (key == u'.' && !box->Text().contains(u'.'));
}
}  // namespace

void TForm1::Edit3KeyPress(TObject* Sender, wchar_t& Key)
{
    if (!AcceptsNumberKey(Edit3, Key))
        Key = 0;
}

void TForm1::Edit1KeyPress(TObject* Sender, wchar_t& Key)
{
    if (!AcceptsNumberKey(Edit1, Key) && Key != u'-')
        Key = 0;
}

// Keeps typing to a number of decimals and refuses "0.0".
void TForm1::LimitDecimals(TEdit* box, int decimals, const String& tooSmallMessage)
{
    if (!box->Text().contains(u'.')) {
        box->SetMaxLength(0);
        return;
    }
    if (box->Text() == u"0.0"_s) {
        box->SetText(u"0."_s);
        ShowMessage(tooSmallMessage);
    }
    const int point = box->Text().indexOf(u'.') + 1;
    box->SetMaxLength(point + decimals);
}

void TForm1::Edit1Change(TObject* Sender)
{
    LimitDecimals(Edit1, 2, u"Не може да бъде въведена стойност < 0.10"_s);
}

void TForm1::Edit3Change(TObject* Sender)
{
    LimitDecimals(Edit3, 3, u"Не може да бъде въведено количество < 0.10"_s);
}
