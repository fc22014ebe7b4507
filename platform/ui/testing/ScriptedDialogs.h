#pragma once
// The dialog service of the tests: a queue of the dialogs a test expects, in order, each with
// its answer. A dialog that was not expected fails the test with its text and is answered at
// once (Cancel where there is one), so nothing ever blocks; expectations left over when the
// service goes fail the test too. While a dialog is open, a window of its own holds the
// keyboard, as a real modal box does.
#include "ui/Dialogs.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ScriptedDialogs : public DialogService {
public:
    enum class Kind { Message, Error, InputQuery, MessageBox, PrintDialog, OpenPicture };

    class Expectation {
    public:
        // Input box: OK with this text. Open picture: the chosen file.
        Expectation& answer(const String& value);
        Expectation& choose(const String& fileName) { return answer(fileName); }
        // Cancel (input box, print dialog, picture dialog).
        Expectation& cancel();
        // OK / confirm (the default).
        Expectation& confirm();
        // Print dialog: OK with Qt's "Print to File (PDF)" chosen and this file named.
        Expectation& printToFile(const String& localPath);
        // Print dialog: OK with this print queue chosen.
        Expectation& printToQueue(const String& queue);
        // The caption the dialog must carry.
        Expectation& withCaption(const String& caption);
        // Match when the dialog's text contains the expected text (instead of equalling it).
        Expectation& containing();
        // Runs while the dialog is open (to look at the program's state at that moment).
        Expectation& whileOpen(std::function<void()> action);

        bool shown() const { return shown_; }
        // What the dialog showed: its caption, and the input box's pre-filled value.
        String caption() const { return shownCaption_; }
        String offered() const { return offered_; }
        // The print dialog's page range as the program set it.
        int fromPage() const { return fromPage_; }
        int toPage() const { return toPage_; }
        int minPage() const { return minPage_; }
        int maxPage() const { return maxPage_; }
        // What the print dialog was opened with: the job's name, the PDF file name it proposes
        // (without folder and extension) and the print queue it offers.
        String jobName() const { return jobName_; }
        String proposedFile() const { return proposedFile_; }
        String offeredQueue() const { return offeredQueue_; }

    private:
        friend class ScriptedDialogs;
        Kind kind_ = Kind::Message;
        String text_;
        unsigned flags_ = 0;
        bool containing_ = false;
        bool ok_ = true;
        bool hasAnswer_ = false;
        String answer_;
        String printFile_;
        bool toQueue_ = false;
        String queue_;
        bool checkCaption_ = false;
        String expectedCaption_;
        std::function<void()> whileOpen_;
        bool shown_ = false;
        String shownCaption_;
        String offered_;
        int fromPage_ = 0, toPage_ = 0, minPage_ = 0, maxPage_ = 0;
        String jobName_, proposedFile_, offeredQueue_;
    };

    // Installs itself as the dialog service; the destructor puts the previous one back.
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The simple message box (ShowMessage) with this text.
    Expectation& expectMessage(const String& text);
    // The standard error box with this exception message.
    Expectation& expectError(const String& text);
    // The input box with this prompt.
    Expectation& expectInputQuery(const String& prompt);
    // The system message box with this text and flags (MB_ICONWARNING, ...).
    Expectation& expectMessageBox(const String& text, unsigned flags);
    Expectation& expectPrintDialog();
    Expectation& expectOpenPicture();

    // Fails the test for every expected dialog not shown yet, and forgets them.
    void verifyAllShown();
    int pending() const { return int(queue_.size()); }
    // Every dialog shown, as "kind: text", in order.
    const std::vector<String>& log() const { return log_; }

    void Message(const String& caption, const String& text) override;
    void Error(const String& caption, const String& text) override;
    bool InputQuery(const String& caption, const String& prompt, String& value) override;
    int MessageBox(const String& text, const String& caption, unsigned flags) override;
    bool PrintDialog(TPrintDialog& dialog) override;
    bool OpenPictureDialog(TOpenPictureDialog& dialog) override;

private:
    Expectation& Expect(Kind kind, const String& text, unsigned flags = 0);
    // The expectation this dialog meets, or null (the test has then failed).
    Expectation* Take(Kind kind, const String& caption, const String& text, unsigned flags = 0);
    std::vector<std::unique_ptr<Expectation>> all_;
    std::deque<Expectation*> queue_;
    std::vector<String> log_;
    DialogService* previous_;
};
