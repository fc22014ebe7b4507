// The update form's stored form.
#include "updater/UpdateService.h"
#include "updater/Updater.h"

// Builds a fixed-size dialog with a progress gauge, Install and Exit buttons, and a hidden field
// that holds the download address.
void TUpdateI::CreateComponents()
{
    SetCaption(u"Обновяване на програмата"_s);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetClientSize(295, 74);
    SetPosition(poDesktopCenter);
    SetColor(TColor(14671839));
    Font().Assign(TFontSpec{.Name = u"Arial"_s, .Height = -13, .Charset = RUSSIAN_CHARSET});

    // MaxValue is left unset here; InstallUpdate sets it from the announced Content-Length, and
    // with ShowText off the percentage appears only in the form caption through ShowProgress.
    CGauge1 = Create<TCGauge>(this, {
        .Name = u"CGauge1"_s, .Left = 8, .Top = 16, .Width = 281, .Height = 17,
        .MinValue = 0, .ShowText = false, .BorderStyle = bsDialog,
        .ForeColor = TColor(33023), .BackColor = TColor(13882323)});
    // SpeedButton1Click does nothing until CheckForUpdate has set UpdateAvailable.
    SpeedButton1 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton1"_s, .Left = 8, .Top = 48, .Width = 130, .Height = 22,
        .Caption = u"Инсталирай"_s, .Flat = true,
        .Font = TFontSpec{.Name = u"Arial"_s, .Height = -13, .Bold = true, .Color = clBlue, .Charset = RUSSIAN_CHARSET},
        .OnClick = [this](TObject* s) { SpeedButton1Click(s); }});
    SpeedButton2 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton2"_s, .Left = 160, .Top = 48, .Width = 130, .Height = 22,
        .Caption = u"Изход"_s, .Flat = true,
        .Font = TFontSpec{.Name = u"Arial"_s, .Height = -13, .Bold = true, .Color = clRed, .Charset = RUSSIAN_CHARSET},
        .OnClick = [this](TObject* s) { SpeedButton2Click(s); }});
    // UpdateServerRoot is read once here, so a test server must be set before the form is created;
    // InstallUpdate takes the text after the last "/" as the target file name, and FetchSignature
    // appends ".sig" to this address.
    Edit1 = Create<TEdit>(this, {
        .Name = u"Edit1"_s, .Left = 280, .Top = 80, .Width = 25, .Height = 24,
        .Text = UpdateServerRoot() + u"/DALVOSOFT/Tallora2007.exe"_s,
        .Visible = false, .TabOrder = 0});
}
