// Grid, navigator, memo and picture box on the real catalogue tables.
#include "Catalogues.h"
#include "rtl/SysUtils.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Ui.h"
#include "ui/testing/ScriptedDialogs.h"
#include "ui/testing/UserInput.h"

#include <QImage>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class DataControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test parses numbers with "." as the decimal separator, so typed values such as
        // "12,50" are refused the same way on any machine; TearDown puts the settings back.
        FormatSettings().DecimalSeparator = u'.';
        // Each test gets fresh copies of the catalogue tables in its own temporary directory, so
        // changes written by one test never reach the next.
        catalogues::Make(dir.path());
        form = new TForm(Application);
        form->SetClientSize(700, 400);
        // The source is bound to the fixture's table once, so every control created with
        // source.get() follows whatever file the table has open, even after a test closes it and
        // opens another.
        source = std::make_unique<TDataSource>(&table);
    }
    void TearDown() override
    {
        // The form goes first, then the source, then the table. No control is left pointing at a
        // source that is already gone, and none is bound while the table closes.
        delete form;
        source.reset();
        table.Close();
        ResetFormatSettings();
    }
    void OpenTable(TTable& t, const String& name)
    {
        t.SetDatabaseName(dir.path());
        t.SetTableName(name);
        t.Open();
    }
    // The value as another program sees it in the file.
    String OnDisk(const String& file, int recNo, const String& field)
    {
        // This is a separate TTable opened on the same file. It sees only what has been posted,
        // not what sits in the fixture table's record buffer. Record numbers start at 1, so record
        // 3 is grid row 2.
        TTable other;
        OpenTable(other, file);
        other.SetRecNo(recNo);
        return other.FieldByName(field)->Text();
    }

    QTemporaryDir dir;
    TTable table;
    std::unique_ptr<TDataSource> source;
    TForm* form = nullptr;
};

}  // namespace

TEST_F(DataControls, GridShowsColumnsInViewOrderAndTheRecordBeingInserted)
{
    OpenTable(table, u"customer.db"_qs);
    auto* grid = Create<TDBGrid>(form, {.Name = u"DBGrid1"_qs, .Left = 8, .Top = 64, .Width = 673, .Height = 297,
                                        .DataSource = source.get()});
    // Cell texts are addressed as (column, row), both from 0. Row 1 is therefore the second client
    // in the file.
    ASSERT_EQ(grid->ColumnCount(), 6);
    EXPECT_EQ(grid->ColumnTitle(0), u"Фирма"_qs);
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->CellText(0, 1), u"Зорибел ЕТ"_qs);

    // Moving the field to index 0 makes it the grid's first column. Columns follow field order,
    // not file order.
    table.FieldByName(u"МОЛ"_qs)->SetIndex(0);  // the column chooser's move
    EXPECT_EQ(grid->ColumnTitle(0), u"МОЛ"_qs);
    EXPECT_EQ(grid->CellText(0, 2), u"Пламен Стралов"_qs);

    table.Insert();  // a new record shows as one more row, the rows above keep their texts
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->CurrentRow(), 4);
    // Column 1 now holds "Фирма", because "МОЛ" took index 0. The check shows that row 0 kept the
    // first client's name while the new record sits at row 4.
    EXPECT_EQ(grid->CellText(1, 0), u"Кремена Маркет ООД"_qs);
    table.Cancel();
    EXPECT_EQ(grid->RowCount(), 4);
    table.Close();
    // Once the table is closed, the grid has neither columns nor rows.
    EXPECT_EQ(grid->ColumnCount(), 0);
    EXPECT_EQ(grid->RowCount(), 0);
}

TEST_F(DataControls, GridTitlesStartAtTheColumnsLeftEdge)
{
    OpenTable(table, u"Firm.db"_qs);
    auto* grid = Create<TDBGrid>(form, {.Name = u"DBGrid1"_qs, .Left = 8, .Top = 64, .Width = 673, .Height = 193,
                                        .DataSource = source.get(), .TitleColor = clDesktop,
                                        .TitleFontColor = clWhite});
    form->Show();
    auto* titles = qobject_cast<QTableView*>(grid->Widget())->horizontalHeader();
    // The header is grabbed as it is painted, with white title text on the desktop colour. Light
    // pixels therefore mark the title text.
    const QImage look = titles->grab().toImage();
    // The first white pixel of each title, from its column's left edge.
    for (int column : {0, 1}) {
        SCOPED_TRACE(grid->ColumnTitle(column).toStdString());
        const int left = titles->sectionViewportPosition(column), width = titles->sectionSize(column);
        // -1 means no light pixel has been found yet. The outer loop stops once one is found,
        // while the break only leaves the column scan. The title must start within 0 to 6 pixels
        // of its column's left edge.
        int first = -1;
        for (int x = left; x < left + width && first < 0; ++x)
            for (int y = 0; y < look.height(); ++y)
                if (QColor(look.pixel(x, y)).lightness() > 230) {
                    first = x - left;
                    break;
                }
        EXPECT_GE(first, 0);
        EXPECT_LE(first, 6);
    }
}

namespace {

// The clients grid on screen, the window active, as a user meets it.
class GridTyping : public DataControls {
protected:
    void SetUp() override
    {
        DataControls::SetUp();
        OpenTable(table, u"customer.db"_qs);
        grid = Create<TDBGrid>(form, {.Name = u"DBGrid1"_qs, .Left = 8, .Top = 40, .Width = 673, .Height = 297,
                                      .DataSource = source.get()});
        // The navigator sits above the grid. Because ConfirmDelete is false, its delete button
        // removes the record without a question box.
        nav = Create<TDBNavigator>(form, {.Name = u"DBNavigator1"_qs, .Left = 8, .Top = 8, .Width = 680,
                                          .Height = 25, .DataSource = source.get(), .ConfirmDelete = false});
        form->Show();
        // The window is activated so that simulated keys and clicks reach the grid's editor.
        user::Activate(form);
    }
    // Every client's name as the file holds it.
    QStringList NamesOnDisk()
    {
        TTable other;
        OpenTable(other, u"customer.db"_qs);
        QStringList names;
        for (other.First(); !other.Eof(); other.Next())
            names << other.FieldByName(u"Фирма"_qs)->Text();
        return names;
    }

    // Error boxes are announced through expectError before the action that raises them, and
    // verifyAllShown checks afterwards that each announced box appeared.
    ScriptedDialogs dialogs;
    TDBGrid* grid = nullptr;
    TDBNavigator* nav = nullptr;
    // These are the clients in file order, so an entry's position is both its grid row and its
    // record number minus one.
    const QStringList names = {u"Кремена Маркет ООД"_qs, u"Зорибел ЕТ"_qs, u"Стралекс АД"_qs, u"Арника Дизайн ООД"_qs};
};

}  // namespace

TEST_F(GridTyping, WhatIsTypedGoesIntoThatRecordOnlyAndEscapeTakesItBack)
{
    const String typed = u"Стралекс Холдинг АД"_qs;  // blanks included
    struct Case {
        const char* name;
        std::function<void()> finish;  // what the user does after typing into the third row's name
        bool stored;
        // Tab moves to column 1. Enter, Down and Escape keep column 0. A click takes the clicked
        // cell's column.
        int column;                    // the current column afterwards
    };
    const Case cases[] = {
        {"Tab", [] { user::Press(Qt::Key_Tab); }, true, 1},
        {"Enter", [] { user::Press(Qt::Key_Return); }, true, 0},
        {"ClickOnAnotherRow", [this] { user::ClickCell(grid, 0, 0); }, true, 0},
        {"ClickOnTheNextCell", [this] { user::ClickCell(grid, 1, 2); }, true, 1},
        {"Down", [] { user::Press(Qt::Key_Down); }, true, 0},
        {"Escape", [] { user::Press(Qt::Key_Escape); }, false, 0},
        {"EscapeAfterTabAndMore", [] {
             user::Press(Qt::Key_Tab);
             user::Type(u"999"_qs);
             user::Press(Qt::Key_Escape);  // the second cell's change goes, the first stays
             user::Press(Qt::Key_Escape);  // then the record's changes go
         }, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts by typing into the third client's name cell (column 0, row 2). It ends
        // by clicking row 3, which posts whatever the record still holds.
        user::ClickCell(grid, 0, 2);
        user::Type(typed);
        ASSERT_TRUE(grid->Editing());
        EXPECT_EQ(table.State(), dsEdit);
        c.finish();
        // Whatever the finish did, the name cell must no longer be open for editing.
        EXPECT_FALSE(grid->Editing() && grid->CurrentColumn() == 0 && grid->CurrentRow() == 2);
        EXPECT_EQ(grid->CurrentColumn(), c.column);
        user::ClickCell(grid, 0, 3);  // leaving the row stores what it holds
        EXPECT_EQ(table.State(), dsBrowse);
        QStringList expected = names;
        if (c.stored)
            expected[2] = typed;
        EXPECT_EQ(NamesOnDisk(), expected);
        EXPECT_EQ(grid->CellText(0, 2), expected[2]);
        // The third record's "Идент №" must keep its value in every case. The "999" typed in the
        // last case must never be stored.
        EXPECT_EQ(OnDisk(u"customer.db"_qs, 3, u"Идент №"_qs), u"203344556"_qs);
        // Stored cases put the original name back through the grid. The ASSERT stops the loop if
        // the restore fails, since every later case compares against names.
        if (c.stored) {  // back to the demo row for the next case
            user::ClickCell(grid, 0, 2);
            user::Type(u"Стралекс АД"_qs);
            user::ClickCell(grid, 0, 0);
            ASSERT_EQ(NamesOnDisk(), names);
        }
    }
}

TEST_F(GridTyping, CellEditorStaysInsideItsCell)
{
    user::ClickCell(grid, 1, 1);
    user::Type(u"Много дълъг текст, който не се събира в клетката си"_qs);
    QWidget* editor = user::FocusWidget();
    ASSERT_TRUE(grid->Editing());
    ASSERT_NE(editor, nullptr);
    auto* view = qobject_cast<QTableView*>(grid->Widget());
    // The model index takes (row, column), the reverse of CellText. Both calls here point at the
    // second column of the second row.
    const QRect cell = view->visualRect(view->model()->index(1, 1));
    EXPECT_TRUE(cell.contains(editor->geometry())) << "editor " << editor->geometry().width() << " wide, cell "
                                                   << cell.width();
}

TEST_F(GridTyping, NavigatorAppendsARecordThatTakesTypingAndDeletesTheCurrentOne)
{
    user::ClickCell(grid, 0, 1);
    // Insert adds the new record as the last row (row 4) even though row 1 is current.
    user::ClickButton(nav, nbInsert);
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(grid->CurrentRow(), 4);
    // Typing starts in the new row's first column. Tab moves on to "Идент №", and clicking row 0
    // posts the record as record 5.
    user::Type(u"Нов клиент ЕООД"_qs);
    user::Press(Qt::Key_Tab);
    user::Type(u"111222333"_qs);
    user::Press(Qt::Key_Tab);
    user::ClickCell(grid, 0, 0);
    EXPECT_EQ(NamesOnDisk(), names + QStringList{u"Нов клиент ЕООД"_qs});
    EXPECT_EQ(OnDisk(u"customer.db"_qs, 5, u"Идент №"_qs), u"111222333"_qs);

    user::ClickCell(grid, 0, 1);
    // Row 1 is current, so names[1] is removed and the remaining records keep their order.
    user::ClickButton(nav, nbDelete);
    EXPECT_EQ(NamesOnDisk(), QStringList({names[0], names[2], names[3], u"Нов клиент ЕООД"_qs}));

    user::ClickButton(nav, nbInsert);  // a new record left untouched is not stored
    // Leaving an insert with nothing typed into it keeps the file at four records.
    user::ClickCell(grid, 0, 0);
    EXPECT_EQ(NamesOnDisk().size(), 4);
}

TEST_F(GridTyping, RefusedValueKeepsTheEditorAndLosesNothing)
{
    table.Close();
    // The grid rebuilds its columns for stock.db through the same source. Field Index gives the
    // grid column, as the first test showed.
    OpenTable(table, u"stock.db"_qs);
    const int price = table.FieldByName(u"Продажна цена"_qs)->Index();
    // The price is read from the file before typing, so the last check proves that no attempt
    // wrote anything.
    const String before = OnDisk(u"stock.db"_qs, 1, u"Продажна цена"_qs);
    user::ClickCell(grid, price, 0);
    user::Type(u"12,50"_qs);  // the process's separator is "."
    // Each way on refuses the value with one box: the box takes the keyboard from the cell
    // editor while it is open, which must not store the cell again.
    for (const auto& goOn : std::vector<std::function<void()>>{[] { user::Press(Qt::Key_Return); },
                                                               [] { user::Press(Qt::Key_Tab); },
                                                               [] { user::Press(Qt::Key_Down); },
                                                               [this] { user::ClickCell(grid, 0, 1); }}) {
        // The expectation is renewed before each way on, so each attempt must raise exactly one
        // box that quotes the typed value. After each box the editor still holds "12,50" on row 0.
        dialogs.expectError(u"„12,50“"_qs).containing();
        goOn();
        dialogs.verifyAllShown();
        EXPECT_TRUE(grid->Editing());
        EXPECT_EQ(grid->CurrentRow(), 0);
        EXPECT_EQ(user::FocusWidget()->property("text").toString(), u"12,50"_qs);
    }
    EXPECT_EQ(OnDisk(u"stock.db"_qs, 1, u"Продажна цена"_qs), before);
}

TEST_F(GridTyping, FirstEscapeTakesBackTheChangedCellTheSecondTheRecord)
{
    user::ClickCell(grid, 0, 2);
    user::Type(u"Стралекс Холдинг АД"_qs);
    user::Press(Qt::Key_Tab);
    user::Type(u"999"_qs);
    // Escape after Tab discards only the "999" in the second cell.
    user::Press(Qt::Key_Escape);
    // Only the second cell's change went: the record is still being edited with the first one.
    EXPECT_FALSE(grid->Editing());
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(grid->CurrentRow(), 2);
    EXPECT_EQ(grid->CurrentColumn(), 1);
    EXPECT_EQ(grid->CellText(0, 2), u"Стралекс Холдинг АД"_qs);
    // The second cell shows the stored "Идент №" again, while the first cell still shows the typed
    // name held in the record buffer.
    EXPECT_EQ(grid->CellText(1, 2), u"203344556"_qs);
    user::Press(Qt::Key_Escape);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(grid->CellText(0, 2), names[2]);
    // After the second Escape the record holds no change, so leaving the row posts nothing.
    user::ClickCell(grid, 0, 3);
    EXPECT_EQ(NamesOnDisk(), names);
    EXPECT_EQ(OnDisk(u"customer.db"_qs, 3, u"Идент №"_qs), u"203344556"_qs);
}

TEST_F(GridTyping, ShiftTabInTheFirstColumnGoesToTheLastColumnOfTheRowAbove)
{
    const int last = grid->ColumnCount() - 1;
    user::ClickCell(grid, 0, 2);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. From row 2, column 0, this
    // moves to row 1, last column.
    user::Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->CurrentRow(), 1);
    EXPECT_EQ(grid->CurrentColumn(), last);

    // With a value typed: it is stored on the way.
    user::ClickCell(grid, 0, 1);
    user::Type(u"Зорибел Плюс ЕТ"_qs);
    // Leaving row 1 this way posts the typed name, which leaves the table in dsBrowse and the name
    // on disk.
    user::Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->CurrentRow(), 0);
    EXPECT_EQ(grid->CurrentColumn(), last);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(NamesOnDisk().at(1), u"Зорибел Плюс ЕТ"_qs);

    // The first row has none above: the cell stays.
    user::ClickCell(grid, 0, 0);
    user::Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->CurrentRow(), 0);
    EXPECT_EQ(grid->CurrentColumn(), 0);
}

// The table numbers an autoincrement key itself: a number typed into it is refused clearly, and
// the record, once stored, takes the next number.
TEST_F(GridTyping, AnAutoincrementKeyTakesNoTypedNumber)
{
    table.Close();
    // The autoincrement variant is built in its own subdirectory. The table keeps the name
    // customer.db set in SetUp; only its directory changes.
    const String keyed = dir.path() + u"/keyed"_qs;
    catalogues::Make(keyed, catalogues::Keys::AutoIncrement);
    table.SetDatabaseName(keyed);
    table.Open();
    ASSERT_EQ(grid->ColumnTitle(0), u"Ключ"_qs);
    user::ClickCell(grid, 0, 0);
    user::ClickButton(nav, nbInsert);
    user::Type(u"99"_qs);
    dialogs.expectError(u"Таблицата customer.db номерира полето „Ключ“ сама и не приема въведен номер"_qs).containing();
    user::Press(Qt::Key_Tab);
    dialogs.verifyAllShown();
    // The refused key leaves the new record in insert mode with "99" still in the cell. The two
    // backspaces clear it.
    EXPECT_EQ(table.State(), dsInsert);
    user::Press(Qt::Key_Backspace);
    user::Press(Qt::Key_Backspace);
    // This Tab also moves to column 1, where the name is typed.
    user::Press(Qt::Key_Tab);  // an empty key is the table's to fill
    user::Type(u"Нов клиент ЕООД"_qs);
    user::ClickCell(grid, 1, 0);  // leaving the row stores it

    TTable other;
    other.SetDatabaseName(keyed);
    other.SetTableName(u"customer.db"_qs);
    other.Open();
    ASSERT_EQ(other.RecordCount(), 5);
    other.Last();
    // There are four records from the catalogue plus the new one, and the table gave the new one
    // key 5 without it being typed.
    EXPECT_EQ(other.FieldByName(u"Ключ"_qs)->Text(), u"5"_qs);
    EXPECT_EQ(other.FieldByName(u"Фирма"_qs)->Text(), u"Нов клиент ЕООД"_qs);
}

TEST_F(DataControls, NavigatorButtonsAndHints)
{
    OpenTable(table, u"Details.db"_qs);
    // The hints follow button order, one for each of the ten buttons. Hidden buttons keep their
    // slot, so nbRefresh reads the tenth entry.
    const std::vector<String> hints = {u"Начален запис"_qs, u"Prior record"_qs, u"Next record"_qs,
                                       u"Последен запис"_qs, u"Добави запис"_qs, u"Изтрий запис"_qs,
                                       u"Edit record"_qs, u"Post edit"_qs, u"Cancel edit"_qs, u"Опресняване"_qs};
    auto* nav = Create<TDBNavigator>(form, {.Name = u"DBNavigator1"_qs, .Left = 8, .Top = 8, .Width = 680,
                                            .Height = 25, .DataSource = source.get(),
                                            .VisibleButtons = NavButton(nbFirst) | NavButton(nbLast) |
                                                              NavButton(nbInsert) | NavButton(nbDelete) |
                                                              NavButton(nbRefresh),
                                            .Hints = hints, .ConfirmDelete = false, .ShowHint = true});
    EXPECT_EQ(nav->Hints(nbFirst), u"Начален запис"_qs);
    EXPECT_EQ(nav->Hints(nbRefresh), u"Опресняване"_qs);

    nav->UserClicksButton(nbLast);
    // Details.db starts with two records.
    EXPECT_EQ(table.RecNo(), 2);
    nav->UserClicksButton(nbFirst);
    EXPECT_EQ(table.RecNo(), 1);
    nav->UserClicksButton(nbInsert);
    table.FieldByName(u"Bank"_qs)->SetText(u"Трета Банка"_qs);
    // Moving to the first record posts the inserted one, which lands in the file as record 3.
    nav->UserClicksButton(nbFirst);  // moving on stores the new record
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(OnDisk(u"Details.db"_qs, 3, u"Bank"_qs), u"Трета Банка"_qs);
    nav->UserClicksButton(nbDelete);  // no question asked
    EXPECT_EQ(table.RecordCount(), 2);
    // The first record was deleted, so record 1 on disk is now the record that was second.
    EXPECT_EQ(OnDisk(u"Details.db"_qs, 1, u"Bank"_qs), u"Демострой Банк АД"_qs);

    TTable other;  // a change by someone else shows after a refresh
    OpenTable(other, u"Details.db"_qs);
    // The second table edits the record it stands on after opening. Its change only shows in the
    // fixture table once the navigator refreshes.
    other.Edit();
    other.FieldByName(u"SWIFT"_qs)->SetText(u"NEWBBGSF"_qs);
    other.Post();
    nav->UserClicksButton(nbRefresh);
    EXPECT_EQ(table.FieldByName(u"SWIFT"_qs)->Text(), u"NEWBBGSF"_qs);
}

TEST_F(DataControls, MemoFollowsTheCurrentRecordAndStoresWhatIsTyped)
{
    OpenTable(table, u"stock.db"_qs);
    auto* memo = Create<TDBMemo>(form, {.Name = u"DBMemo1"_qs, .Left = 9, .Top = 64, .Width = 433, .Height = 57,
                                        .DataSource = source.get(), .DataField = u"описание на стока/услуга"_qs,
                                        .ScrollBars = ssVertical});
    // The memo shows the bound field of the current record, which is the first one after opening.
    EXPECT_EQ(memo->Text(), u"Хартия за копиране А4, 500 листа"_qs);
    table.SetRecNo(7);
    EXPECT_EQ(memo->Text().toStdString(), u"Абонаментна поддръжка на компютри\nза един месец"_qs.toStdString());
    // Typed text is added at the end of the memo's text and puts the table into edit mode. It
    // reaches the file only after the Post below.
    memo->UserTypes(u", с отстъпка"_qs);
    EXPECT_EQ(table.State(), dsEdit);
    table.Post();
    EXPECT_EQ(OnDisk(u"stock.db"_qs, 7, u"Описание на стока/услуга"_qs).toStdString(),
              u"Абонаментна поддръжка на компютри\nза един месец, с отстъпка"_qs.toStdString());
    // With no field bound, the memo is empty even though the record has a description.
    memo->SetDataField(String());  // unbound: shows nothing
    EXPECT_EQ(memo->Text(), String());
}

TEST_F(DataControls, PictureBoxShowsAndStoresTheLogo)
{
    OpenTable(table, u"Firm.db"_qs);
    auto* image = Create<TDBImage>(form, {.Name = u"DBImage1"_qs, .Left = 450, .Top = 64, .Width = 233,
                                          .Height = 97, .DataSource = source.get(), .DataField = u"Лого"_qs});
    // The first record has no logo yet. An absent graphic and an empty one both count as an empty
    // box.
    EXPECT_TRUE(image->Picture()->Graphic() == nullptr || image->Picture()->Graphic()->Empty());

    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(qRgb(10, 120, 200));
    const String path = dir.filePath(u"logo.bmp"_qs);
    // A 60×30 bitmap in one colour is written to the temporary directory so LoadFromFile has a
    // real file to read.
    ASSERT_TRUE(logo.save(path, "BMP"));
    image->Picture()->LoadFromFile(path);  // puts the table into edit mode by itself
    EXPECT_EQ(table.State(), dsEdit);
    table.Post();

    TTable other;
    OpenTable(other, u"Firm.db"_qs);
    QImage stored;
    // The stored bytes are decoded again from the file. Size and one pixel show the same image
    // came back.
    ASSERT_TRUE(stored.loadFromData(other.FieldByName(u"Лого"_qs)->AsBytes()));
    EXPECT_EQ(stored.size(), logo.size());
    EXPECT_EQ(stored.pixel(3, 3), logo.pixel(3, 3));

    table.Close();  // closed: the box is empty; opened again: it shows the stored logo
    EXPECT_TRUE(image->Picture()->Graphic() == nullptr || image->Picture()->Graphic()->Empty());
    table.Open();
    ASSERT_NE(image->Picture()->Graphic(), nullptr);
    // Reopening reloads the logo from the current record, so the box again shows a 60-pixel-wide
    // picture.
    EXPECT_EQ(image->Picture()->Width(), 60);
}
