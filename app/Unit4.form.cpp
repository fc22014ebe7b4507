// The catalogue editor's stored form, in the order of its component table.
#include "Unit4.h"

namespace {

const TFontSpec arial13{.Name = u"Arial"_s, .Height = -13, .Charset = RUSSIAN_CHARSET};
const TFontSpec arial11Bold{.Name = u"Arial"_s, .Height = -11, .Bold = true, .Charset = RUSSIAN_CHARSET};
const TFontSpec searchFont{.Name = u"Arial"_s, .Height = -13, .Color = clWhite, .Charset = RUSSIAN_CHARSET};

}  // namespace

// The form opens with the clients caption; every handler that branches by catalogue compares
// Caption(), so this choice makes the clients behaviour the default until a caller sets another
// caption.
void TForm4::CreateComponents()
{
    SetCaption(CaptionClients);
    SetBorderStyle(bsSizeable);
    SetBounds(29, 305, 699, 430);
    SetClientSize(691, 396);
    SetColor(TColor(14671839));
    Font().SetName(u"Arial"_s);
    Font().SetHeight(-11);
    Font().SetCharset(RUSSIAN_CHARSET);
    // Each showing refills the column chooser, and each activation refreshes the table so the grid
    // reflects records changed elsewhere.
    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };

    // The table and data source belong to the unique_ptr members, not to the form's component
    // list; those members are destroyed after the destructor body, so the controls that
    // DestroyComponents frees go first.
    table1_ = std::make_unique<TTable>();
    Table1 = table1_.get();
    // With case-insensitive filter options, the filters built in Edit1Change compare in the same
    // way as the case-insensitive Locate that comes before them.
    Table1->SetFilterOptions(foCaseInsensitive);
    Table1->AfterClose = [this](TTable* t) { Table1AfterClose(t); };
    Table1->AfterPost = [this](TTable* t) { Table1AfterPost(t); };
    // The data source is built over Table1, so the table must already exist here.
    dataSource1_ = std::make_unique<TDataSource>(Table1);
    DataSource1 = dataSource1_.get();
    // Only state changes are passed on, so countersAtEdit_ is captured when the table enters edit
    // or insert, before a later post reaches Table1AfterPost.
    DataSource1->AddListener([this](TDataEvent e) {
        if (e == TDataEvent::StateChange)
            DataSource1StateChange(DataSource1);
    });
    OpenPictureDialog1 = Create<TOpenPictureDialog>(this, {.Name = u"OpenPictureDialog1"_s});

    // Only First, Last, Insert, Delete and Refresh are shown; the ten hints follow the navigator's
    // full button order, hidden buttons included, and with ConfirmDelete false a delete runs
    // without a prompt.
    DBNavigator1 = Create<TDBNavigator>(this, {
        .Name = u"DBNavigator1"_s, .Left = 8, .Top = 8, .Width = 680, .Height = 25,
        .DataSource = DataSource1,
        .VisibleButtons = NavButton(nbFirst) | NavButton(nbLast) | NavButton(nbInsert) |
                          NavButton(nbDelete) | NavButton(nbRefresh),
        .Hints = {u"Начален запис"_s, u"Prior record"_s, u"Next record"_s, u"Последен запис"_s,
                  u"Добави запис"_s, u"Изтрий запис"_s, u"Edit record"_s, u"Post edit"_s,
                  u"Cancel edit"_s, u"Опресняване"_s},
        .ConfirmDelete = false,
        .ShowHint = true, .Anchors = akLeft | akTop | akRight, .TabOrder = 4});
    Label1 = Create<TLabel>(this, {
        .Name = u"Label1"_s, .Left = 8, .Top = 40, .Width = 44, .Height = 16,
        .Caption = u"Търси :"_s, .Font = arial13});
    // Each keystroke in the search box runs Edit1Change, which locates and may filter on the
    // chosen column.
    Edit1 = Create<TEdit>(this, {
        .Name = u"Edit1"_s, .Left = 56, .Top = 36, .Width = 299, .Height = 24,
        .BorderStyle = bsNone,
        .Font = searchFont, .Color = clDesktop, .Anchors = akLeft | akTop | akRight, .TabOrder = 1,
        .OnChange = [this](TObject* s) { Edit1Change(s); }});
    Label2 = Create<TLabel>(this, {
        .Name = u"Label2"_s, .Left = 370, .Top = 40, .Width = 52, .Height = 16,
        .Caption = u"Раздел :"_s, .Font = arial13, .Anchors = akTop | akRight});
    // As a drop-down list, it accepts only the names FillColumnChooser added, so ComboBox1Change
    // passes FieldByName a column of the open table.
    ComboBox1 = Create<TComboBox>(this, {
        .Name = u"ComboBox1"_s, .Left = 426, .Top = 36, .Width = 265, .Height = 24,
        .Style = csDropDownList,
        .Font = searchFont, .Color = clDesktop, .Anchors = akTop | akRight, .TabOrder = 2,
        .OnChange = [this](TObject* s) { ComboBox1Change(s); }});
    // Table1AfterClose sets Top back to 64 and Height back to 297, the values given here.
    DBGrid1 = Create<TDBGrid>(this, {
        .Name = u"DBGrid1"_s, .Left = 8, .Top = 64, .Width = 673, .Height = 297,
        .DataSource = DataSource1, .BorderStyle = bsNone,
        .TitleColor = clDesktop, .TitleFontColor = clWhite,
        .Anchors = akLeft | akTop | akRight | akBottom, .TabOrder = 0});
    // The memo and the logo image start hidden, with no data field, over the top of the grid;
    // Table1AfterClose returns them to this state.
    DBMemo1 = Create<TDBMemo>(this, {
        .Name = u"DBMemo1"_s, .Left = 9, .Top = 64, .Width = 433, .Height = 57,
        .DataSource = DataSource1, .ScrollBars = ssVertical,
        .Visible = false, .Anchors = akTop, .TabOrder = 5});
    LabelOpisanie = Create<TLabel>(this, {
        .Name = u"LabelOpisanie"_s, .Left = 448, .Top = 80, .Width = 199, .Height = 16,
        .Caption = u"Описание на стоката/услугата"_s, .Visible = false, .Font = arial11Bold});
    Label3 = Create<TLabel>(this, {
        .Name = u"Label3"_s, .Left = 290, .Top = 80, .Width = 189, .Height = 16,
        .Caption = u"(Описание на стоката/услугата)"_s, .Visible = false,
        .Anchors = akTop | akRight});
    DBImage1 = Create<TDBImage>(this, {
        .Name = u"DBImage1"_s, .Left = 450, .Top = 64, .Width = 233, .Height = 97,
        .DataSource = DataSource1, .BorderStyle = bsNone,
        .Visible = false, .Anchors = akTop, .TabOrder = 6,
        .OnClick = [this](TObject* s) { DBImage1Click(s); }});
    LabelLogo = Create<TLabel>(this, {
        .Name = u"LabelLogo"_s, .Left = 328, .Top = 96, .Width = 115, .Height = 48,
        .Caption = u"Лого\n(натиснете върху\nбялото поле)"_s, .Visible = false, .Font = arial11Bold});
    // It starts checked but hidden; Edit1Change filters only while it is checked, and
    // ComboBox1Change disables it for some columns.
    cbUseFilter = Create<TCheckBox>(this, {
        .Name = u"cbUseFilter"_s, .Left = 8, .Top = 368, .Width = 97, .Height = 17,
        .Caption = u"Филтър"_s, .Checked = true, .Visible = false, .TabOrder = 3});
    // Added after the other controls, and its click runs SpeedButton2Click, which takes the
    // current record into the invoice.
    SpeedButton2 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton2"_s, .Left = 500, .Top = 368, .Width = 87, .Height = 22,
        .Caption = u"Добави"_s, .Flat = true, .Anchors = akRight,
        .OnClick = [this](TObject* s) { SpeedButton2Click(s); }});
    SpeedButton1 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton1"_s, .Left = 596, .Top = 368, .Width = 87, .Height = 22,
        .Caption = u"Изход"_s, .Flat = true, .Anchors = akRight,
        .OnClick = [this](TObject* s) { SpeedButton1Click(s); }});
}
