// The welcome screen's handlers: pressed looks, the agreement screen, web pages and leaving.
#include "Unit1.h"

#include "InstallPaths.h"
#include "Unit2.h"

#include "rtl/Shell.h"

namespace installer {

TForm1* Form1 = nullptr;

const char16_t* const kWebSiteAddress = u"http://www.tallora.example/";
// The empty u"" prefix makes the macro's string literal concatenate into a UTF-16 literal, so the
// macro must expand to a plain string literal.
const char16_t* const kProductsAddress = u"" TALLORA_PRODUCTS_PAGE;

// The pressed look is P3's picture copied onto the given image.
void TForm1::ShowPressed(TImage* button) { button->Picture()->Assign(P3->Picture()); }

void TForm1::OpenInShell(const String& target) { ShellExecuteA(this, u"open"_s, target, String(), String(), SW_SHOWNORMAL); }

// Only the left button shows the pressed look. Sender is cast to TImage unchecked, so this handler
// belongs on images only.
void TForm1::Image2MouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft)
        ShowPressed(static_cast<TImage*>(Sender));
}

void TForm1::Image2Click(TObject*) { Form2->Show(); }

// Each label acts as its image: it shows that image pressed, then runs the image's click handler.
void TForm1::Label3Click(TObject* Sender)
{
    ShowPressed(Image3);
    Image3Click(Sender);
}

void TForm1::Image3Click(TObject*) { OpenInShell(String::fromUtf16(kWebSiteAddress)); }

void TForm1::Label4Click(TObject* Sender)
{
    ShowPressed(Image4);
    Image4Click(Sender);
}

void TForm1::Image4Click(TObject*) { OpenInShell(String::fromUtf16(kProductsAddress)); }

void TForm1::Label5Click(TObject* Sender)
{
    ShowPressed(Image5);
    Image5Click(Sender);
}

void TForm1::Image5Click(TObject*)
{
    OpenInShell(String::fromUtf16(kInstallFolder));
    // Opening the install folder also ends the installer. The quit message stops Application->Run
    // in RunInstaller.
    PostQuitMessage(1);
}

}  // namespace installer
