#pragma once
// Shared pieces of the class library's tests.
#include "ui/Ui.h"
#include "ui/testing/ScriptedDialogs.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

// A fresh application object with the program's title and the scripted dialogs.
struct UiFixture : testing::Test {
    ScriptedDialogs dialogs;
    void SetUp() override
    {
        ResetApplication();
        Application->Initialize();
        Application->SetTitle(u"TALLORA 2007"_qs);
    }
    void TearDown() override { ResetApplication(); }
};

// An empty form to put controls on (not through CreateForm: no main form, no creation step).
inline TForm* NewForm(int clientWidth = 400, int clientHeight = 300)
{
    auto* form = new TForm(Application);
    form->SetClientSize(clientWidth, clientHeight);
    return form;
}

// What a control looks like on screen.
inline QImage Grab(TControl* control)
{
    return control->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline TFontSpec Arial(int height, bool bold = false)
{
    return TFontSpec{.Name = u"Arial"_qs, .Height = -height, .Bold = bold};
}
