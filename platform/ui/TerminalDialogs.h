#pragma once
// The dialog service of a program run without a person at the screen (a tool): every message goes
// to the terminal, every question gets the same answer at once.
#include "Dialogs.h"

#include <string>

class TerminalDialogs : public DialogService {
public:
    // Messages go to stderr after "`program`: "; `acceptQuestions`: input boxes are confirmed with
    // their offered value, otherwise cancelled. The print and picture dialogs are always cancelled.
    TerminalDialogs(std::string program, bool acceptQuestions);

    // Whether any message was shown.
    bool Told() const { return told_; }

    void Message(const String& caption, const String& text) override;
    void Error(const String& caption, const String& text) override;
    bool InputQuery(const String& caption, const String& prompt, String& value) override;
    int MessageBox(const String& text, const String& caption, unsigned flags) override;
    bool PrintDialog(TPrintDialog& dialog) override;
    bool OpenPictureDialog(TOpenPictureDialog& dialog) override;

private:
    void Tell(const String& text);

    std::string program_;
    bool acceptQuestions_;
    bool told_ = false;
};
