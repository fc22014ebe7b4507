/*
 * Carries out the dialog service without a screen: Message, Error and MessageBox all print the
 * text through Tell, which sets the told flag, and MessageBox then answers IDOK.
 */
#include "TerminalDialogs.h"

#include <cstdio>

TerminalDialogs::TerminalDialogs(std::string program, bool acceptQuestions)
    : program_(std::move(program)), acceptQuestions_(acceptQuestions)
{
}

void TerminalDialogs::Tell(const String& text)
{
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), qPrintable(text));
    told_ = true;
}

void TerminalDialogs::Message(const String&, const String& text) { Tell(text); }

void TerminalDialogs::Error(const String&, const String& text) { Tell(text); }

// The value is left as the caller offered it, so accepting keeps that value.
bool TerminalDialogs::InputQuery(const String&, const String&, String&) { return acceptQuestions_; }

int TerminalDialogs::MessageBox(const String& text, const String&, unsigned)
{
    Tell(text);
    return IDOK;
}

bool TerminalDialogs::PrintDialog(TPrintDialog&) { return false; }

bool TerminalDialogs::OpenPictureDialog(TOpenPictureDialog&) { return false; }
