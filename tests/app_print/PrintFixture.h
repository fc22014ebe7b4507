#pragma once
// A started program with helpers to reach the own firm's counters and the archive folder.
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"

#include <gtest/gtest.h>

#include <QString>

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.dialogs.expectInputQuery(u"ДДС").answer(u"20%");
        run.start();
    }

    // Writes a counter of the first own firm as the user would in the catalogue editor.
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
        Main->SpeedButton5->Click();
        Form4->Table1->First();
        const QString text = Form4->Table1->FieldByName(field)->EditText();
        Form4->Close();
        return text;
    }

    void build() { Main->SpeedButton4->Click(); }

    ProgramRun run;
};
