// The document form's own work: click-to-edit, the layout actions and "Нова фактура".
#include "Document.h"

#include "Unit1.h"
#include "rtl/Shell.h"

#include <algorithm>
#include <memory>

TDoc* Doc = nullptr;

void InitializeDocument()
{
    Doc = nullptr;
}

namespace {

constexpr int WrapMove = 12;         // how far the controls under a wrapped label move down
constexpr int NumberWidth = 10;      // a typed number is filled with leading "0" to this length
constexpr int TotalsGap = 35;        // between the tax base caption and its amount

// The text after the caption's last line feed, or the whole caption.
String LastLine(const String& caption)
{
    return caption.mid(caption.lastIndexOf(u'\n') + 1);
}

// The width of a text drawn as the label draws it, taken from a measuring label in its font.
int TextWidth(TLabel* label, const String& text)
{
    std::unique_ptr<TLabel> measure(Create<TLabel>(label->Owner(), {
        .Caption = text, .ShowAccelChar = label->ShowAccelChar(), .Visible = false}));
    measure->Font().Assign(label->Font());
    return measure->Width();
}

}  // namespace

// One-line edit of the clicked label; a fixed-size label clips a longer text.
void TDoc::Label34Click(TObject* Sender)
{
    auto* label = static_cast<TLabel*>(Sender);
    String value = label->Caption();
    if (InputQuery(String(), String(), value))
        label->SetCaption(value);
}

void TDoc::Label33Click(TObject* Sender)
{
    EditLabelWrapped(static_cast<TLabel*>(Sender), 206, Panel3);
}

void TDoc::Label18Click(TObject* Sender)
{
    EditLabelWrapped(static_cast<TLabel*>(Sender), 308, Memo4);
}

void TDoc::Label15Click(TObject* Sender)
{
    EditTwoPartLabel(static_cast<TLabel*>(Sender), u"№ "_s, u" / Дата: "_s, NO);
}

void TDoc::Label22Click(TObject* Sender)
{
    EditTwoPartLabel(static_cast<TLabel*>(Sender), u"от дата: "_s, u", към фактура №: "_s, nullptr);
}

// Edits the caption, then (also after Cancel) cuts a last line wider than the limit once,
// at half of the whole caption, and moves the container's controls below the label down.
// The container sizes itself to its children and its resize hook restacks the page.
void TDoc::EditLabelWrapped(TLabel* label, int limit, TWinControl* container)
{
    String value = label->Caption();
    if (InputQuery(String(), String(), value))
        label->SetCaption(value);

    const String caption = label->Caption();
    if (TextWidth(label, LastLine(caption)) <= limit)
        return;
    const int half = caption.length() / 2;
    label->SetCaption(caption.left(half) + u'\n' + caption.mid(half));

    const int labelTop = label->Top();
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* control = container->Controls(i);
        if (control->Top() > labelTop)
            control->SetTop(control->Top() + WrapMove);
    }
}

// Asks both values (the second box is shown also after a Cancel in the first) and,
// when both were confirmed, rebuilds the caption; the number label receives the padded first value.
void TDoc::EditTwoPartLabel(TLabel* label, const String& firstText, const String& secondText, TLabel* numberLabel)
{
    String first, second;
    const bool firstOk = InputQuery(firstText, String(), first);
    const bool secondOk = InputQuery(secondText, String(), second);
    if (!firstOk || !secondOk)
        return;
    const String padded = first.rightJustified(NumberWidth, u'0');
    label->SetCaption(firstText + padded + secondText + second);
    if (numberLabel)
        numberLabel->SetCaption(padded);
}

// Stacks the blocks under the client and supplier blocks. The notice block counts with
// its size also while hidden, so the page looks the same with and without a notice.
void TDoc::ResizedExecute(TObject* Sender)
{
    auto bottom = [](TControl* c) { return c->Top() + c->Height(); };
    Panel2->SetTop(bottom(Panel3) + 2);
    StringGrid2->SetTop(std::max(bottom(Panel2), bottom(Panel4)) + 5);
    Bevel1->SetTop(bottom(StringGrid2) + 15);
    Memo4->SetTop(bottom(Bevel1) + 6);
    Bevel3->SetTop(bottom(Memo4) + 7);
    Panel5->SetTop(bottom(Bevel3) + 9);
}

// Centres the copy mark and the number-and-date line under the title, adds the currency
// text to the three totals once, and aligns the totals block.
void TDoc::NewExecute(TObject* Sender)
{
    for (TLabel* label : {Label8, Label15})
        label->SetLeft(Label1->Left() + (Label1->Width() - label->Width()) / 2);

    const String currency = Form1->CurrencyText;
    for (TLabel* amount : {Label5, Label7, Label3}) {
        if (!amount->Caption().contains(currency, Qt::CaseSensitive))
            amount->SetCaption(amount->Caption() + u' ' + currency);
    }

    Label2->SetLeft(Label6->Left());
    Label4->SetLeft(Label6->Left());
    Label5->SetLeft(Label6->Left() + Label6->Width() + TotalsGap);
    const int right = Label5->Left() + Label5->Width();
    Label7->SetLeft(right - Label7->Width());
    Label3->SetLeft(right - Label3->Width());
}

// "Нова фактура": start the program afresh and end this run at once. The result of the
// start is not checked, and the main menu's close step does not run on this path.
void TDoc::SpeedButton3Click(TObject* Sender)
{
    ShellExecuteA(this, u"open"_s, u"Tallora2007.exe"_s, String(), String(), SW_SHOWNORMAL);
    PostQuitMessage(1);
}

void TDoc::FormCreate(TObject* Sender)
{
    New->Execute();
}

void TDoc::Panel3Resize(TObject* Sender)
{
    Resized->Execute();
}

void TDoc::Memo4Resize(TObject* Sender)
{
    Resized->Execute();
}
