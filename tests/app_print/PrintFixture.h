#pragma once
// A started program with helpers that reach the own firm's counters, press buttons as the user
// does (an error ends in the error box) and read the archive folder.
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline const QString kInvoiceCounter = u"Фактура №"_s;
inline const QString kProformaCounter = u"Проформа №"_s;

class PrintFixture : public ::testing::Test {
protected:
    explicit PrintFixture(ProgramRun::Place place = ProgramRun::InstallFolder) : run(place) {}

    void SetUp() override
    {
        run.putCatalogues();
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        ASSERT_TRUE(run.start());
    }

    // The first own firm's counter, written and read as the user does in the catalogue editor.
    void setCounter(const QString& field, const QString& text)
    {
        Main->SpeedButton5->Click();
        Form4->Table1->First();
        Form4->Table1->Edit();
        Form4->Table1->FieldByName(field)->SetEditText(text);
        Form4->Table1->Post();
        Form4->Close();
    }
    QString counter(const QString& field)
    {
        TTable table;
        table.SetDatabaseName(run.dbDir());
        table.SetTableName(u"Firm.db"_s);
        table.Open();
        return table.FieldByName(field)->EditText();
    }

    // A press of the user: an error goes to the error box.
    static void press(TControl* control)
    {
        Application->HandleEvent([control] { control->Click(); });
    }

    void build() { Main->SpeedButton4->Click(); }
    void printOriginal() { PrintDlgZyk->SpeedButton1->Click(); }
    void printCopy() { PrintDlgZyk->SpeedButton2->Click(); }

    // The number typed into the number-and-date line of the document.
    void typeNumber(const QString& number)
    {
        run.dialogs.expectInputQuery(u""_s).withCaption(u"№ "_s).answer(number);
        run.dialogs.expectInputQuery(u""_s).withCaption(u" / Дата: "_s).answer(DateToStr(Date()));
        Doc->Label15->Click();
    }

    QString archived(const QString& name) const { return run.archiveDir() + u"/"_s + name; }
    QStringList archiveFiles() const { return QDir(run.archiveDir()).entryList({u"*.bmp"_s}, QDir::Files); }

    ProgramRun run;
};
