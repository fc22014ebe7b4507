#pragma once
// The line editor "Таблица": the invoice being prepared (line table, totals and VAT), the remembered
// choices of "mem.txt", the four pickers and the amount in words.
#include "ui/Ui.h"
#include "rtl/Classes.h"

#include <array>
#include <memory>
#include <vector>

// Unit data, set by InitializeUnit1() before the application object exists.
extern String StartDir;      // working directory at start-up; "mem.txt" is read from here
extern String VatRateText;   // the VAT rate as text: stored line 0, then the answer, then cut before "%"
extern double VatRate;       // the VAT rate as a fraction
extern int LineCounter;      // number of the last line row since the start or the last clear

// Word tables of the amount in words; entry d - 1 serves digit d, entry 9 is the word for ten.
extern const std::array<String, 10> NeuterNumberWords;
extern const std::array<String, 10> MasculineNumberWords;

void InitializeUnit1();

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner = nullptr);
    ~TForm1() override;

    TSpeedButton* SpeedButton1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label10 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit3 = nullptr;
    TEdit* Edit4 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* Clear1 = nullptr;
    TStringGrid* StringGrid1 = nullptr;
    TEdit* ComboBox3 = nullptr;  // an edit box despite its name
    TComboBox* ComboBox4 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TLabel* Label15 = nullptr;
    TLabel* Label16 = nullptr;
    TLabel* Label17 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TMemo* Stock = nullptr;
    TComboBox* ComboBox5 = nullptr;
    TLabel* Label8 = nullptr;

    String CurrencyText;
    std::unique_ptr<TStringList> Settings;

    // Creation step and pickers
    void FormCreate(TObject* Sender);
    void ComboBox2Change(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void ComboBox4Change(TObject* Sender);
    void ComboBox5Change(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);

    // Lines, totals and the table menu
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void N1Click(TObject* Sender);
    void Clear1Click(TObject* Sender);
    void Edit1Click(TObject* Sender);
    void Edit3Click(TObject* Sender);
    void Edit4Click(TObject* Sender);
    void ComboBox3Click(TObject* Sender);
    void ComboBox3KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit1KeyPress(TObject* Sender, wchar_t& Key);
    void Edit3KeyPress(TObject* Sender, wchar_t& Key);
    void Edit1Change(TObject* Sender);
    void Edit3Change(TObject* Sender);
    void FormatMoneyCaption(TControl* Control);
    void FitGridHeight(TStringGrid* Grid);

    // Amount in words: each appends the words of its trailing digits to the document's words line.
    void SpellUnits(String Digits);
    void SpellTens(String Digits);
    void SpellHundreds(String Digits);
    void SpellThousands(String Digits);
    void SpellTensOfThousands(String Digits);
    void SpellHundredsOfThousands(String Digits);

protected:
    void CreateComponents() override;

private:
    void LoadSettings(const String& path);
    // The rate line of Label2 from VatRateText.
    void ShowVatRate();
    bool AddEntryLine(const std::vector<String>& description);
    void ResetEntryRow();
    void LimitDecimals(TEdit* box, int decimals, const String& tooSmallMessage);
    void AppendWords(const String& words);
    void AppendTeen(int units);
    void SpellAfterThousands(const String& Digits);
};

extern TForm1* Form1;
