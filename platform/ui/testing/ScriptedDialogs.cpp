/*
 * Implements the tests' dialog service. The expect* calls build expectations, which all_ owns and
 * queue_ holds in order. Each dialog the program opens goes through Take, which logs it, matches
 * it against the front of the queue and pops it. A matched expectation records what the dialog
 * showed, runs its whileOpen action while an OpenDialogWindow holds the keyboard, and gives back
 * its answer, which each override turns into the dialog's result. A mismatch fails the test and
 * answers with Cancel or false without consuming the expectation.
 */
#include "ScriptedDialogs.h"

#include "ui/Printers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>

#include <memory>

namespace {

const char* KindName(ScriptedDialogs::Kind kind)
{
    // A value outside the enum falls through to "dialog".
    switch (kind) {
    case ScriptedDialogs::Kind::Message: return "message";
    case ScriptedDialogs::Kind::Error: return "error box";
    case ScriptedDialogs::Kind::InputQuery: return "input box";
    case ScriptedDialogs::Kind::MessageBox: return "message box";
    case ScriptedDialogs::Kind::PrintDialog: return "print dialog";
    case ScriptedDialogs::Kind::OpenPicture: return "picture dialog";
    }
    return "dialog";
}

std::string Describe(ScriptedDialogs::Kind kind, const String& text, unsigned flags)
{
    // The result reads like message box "x" (flags 1); flags are added only for message boxes, the
    // one kind matched on them.
    std::string s = KindName(kind);
    if (!text.isEmpty())
        s += " \"" + text.toStdString() + "\"";
    if (kind == ScriptedDialogs::Kind::MessageBox)
        s += " (flags " + std::to_string(flags) + ")";
    return s;
}

// While a dialog is open, a window of its own has the keyboard, as a real modal box has: the
// window that was active loses the focus, and has it back when the dialog closes.
class OpenDialogWindow {
public:
    OpenDialogWindow()
    {
        // Without a QApplication no window is made, and the destructor then does nothing.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        // The QPointer turns null if that window is deleted while the dialog is open, so the
        // destructor never activates a dangling window.
        previous_ = QApplication::activeWindow();
        window_ = std::make_unique<QWidget>();
        // The line edit is the window's child, deleted with it, and gives the window a widget that
        // takes key events.
        auto* keys = new QLineEdit(window_.get());
        window_->show();
        QApplication::setActiveWindow(window_.get());
        keys->setFocus(Qt::ActiveWindowFocusReason);
    }
    ~OpenDialogWindow()
    {
        if (!window_)
            return;
        window_->hide();
        QApplication::setActiveWindow(previous_);
    }
    OpenDialogWindow(const OpenDialogWindow&) = delete;
    OpenDialogWindow& operator=(const OpenDialogWindow&) = delete;

private:
    QPointer<QWidget> previous_;
    std::unique_ptr<QWidget> window_;
};

}  // namespace

ScriptedDialogs::Expectation& ScriptedDialogs::Expectation::answer(const String& value)
{
    // answer also means OK; a later cancel keeps the text, but the overrides check ok_ first, so
    // the text is then unused.
    hasAnswer_ = true;
    answer_ = value;
    ok_ = true;
    return *this;
}

ScriptedDialogs::Expectation& ScriptedDialogs::Expectation::cancel()
{
    ok_ = false;
    return *this;
}

ScriptedDialogs::Expectation& ScriptedDialogs::Expectation::confirm()
{
    ok_ = true;
    return *this;
}

ScriptedDialogs::Expectation& ScriptedDialogs::Expectation::printToFile(const String& localPath)
{
    ok_ = true;
    // An empty path sets no file, and PrintDialog then leaves the printer's output as the program
    // chose it.
    printFile_ = localPath;
    return *this;
}

ScriptedDialogs::Expectation& ScriptedDialogs::Expectation::printToQueue(const String& queue)
{
    ok_ = true;
    toQueue_ = true;
    queue_ = queue;
    return *this;
}

ScriptedDialogs::Expectation& ScriptedDialogs::Expectation::withCaption(const String& caption)
{
    checkCaption_ = true;
    expectedCaption_ = caption;
    return *this;
}

ScriptedDialogs::Expectation& ScriptedDialogs::Expectation::containing()
{
    containing_ = true;
    return *this;
}

ScriptedDialogs::Expectation& ScriptedDialogs::Expectation::whileOpen(std::function<void()> action)
{
    whileOpen_ = std::move(action);
    return *this;
}

// The initialiser both installs this object and keeps the service it replaces.
ScriptedDialogs::ScriptedDialogs() : previous_(SetDialogService(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    // Leftover expectations are reported before the previous service is put back.
    verifyAllShown();
    SetDialogService(previous_);
}

ScriptedDialogs::Expectation& ScriptedDialogs::Expect(Kind kind, const String& text, unsigned flags)
{
    // Each expectation lives on the heap, so the reference returned to the test and the pointer in
    // queue_ stay valid as all_ grows.
    auto e = std::make_unique<Expectation>();
    e->kind_ = kind;
    e->text_ = text;
    e->flags_ = flags;
    Expectation& ref = *e;
    all_.push_back(std::move(e));
    queue_.push_back(&ref);
    return ref;
}

ScriptedDialogs::Expectation& ScriptedDialogs::expectMessage(const String& text)
{
    return Expect(Kind::Message, text);
}

ScriptedDialogs::Expectation& ScriptedDialogs::expectError(const String& text)
{
    return Expect(Kind::Error, text);
}

ScriptedDialogs::Expectation& ScriptedDialogs::expectInputQuery(const String& prompt)
{
    return Expect(Kind::InputQuery, prompt);
}

ScriptedDialogs::Expectation& ScriptedDialogs::expectMessageBox(const String& text, unsigned flags)
{
    return Expect(Kind::MessageBox, text, flags);
}

ScriptedDialogs::Expectation& ScriptedDialogs::expectPrintDialog()
{
    return Expect(Kind::PrintDialog, String());
}

ScriptedDialogs::Expectation& ScriptedDialogs::expectOpenPicture()
{
    auto& e = Expect(Kind::OpenPicture, String());
    // The picture dialog is cancelled unless choose or answer, which set ok_, are called.
    e.ok_ = false;
    return e;
}

void ScriptedDialogs::verifyAllShown()
{
    for (Expectation* e : queue_)
        ADD_FAILURE() << "Expected " << Describe(e->kind_, e->text_, e->flags_) << " was never shown";
    // Clearing the queue keeps a later call, such as the destructor's after the test's own, from
    // reporting the same expectations twice.
    queue_.clear();
}

ScriptedDialogs::Expectation* ScriptedDialogs::Take(Kind kind, const String& caption, const String& text,
                                                     unsigned flags)
{
    // Every dialog is logged, whether it matches or not.
    log_.push_back(String::fromUtf8(KindName(kind)) + u": "_qs + text);
    if (queue_.empty()) {
        ADD_FAILURE() << "Unexpected " << Describe(kind, text, flags) << " (caption \"" << caption.toStdString()
                      << "\")";
        return nullptr;
    }
    Expectation* e = queue_.front();
    const bool textMatches = e->containing_ ? text.contains(e->text_) : text == e->text_;
    // On a mismatch the front expectation stays queued, so the next dialog is compared with it
    // again.
    if (e->kind_ != kind || !textMatches || (kind == Kind::MessageBox && e->flags_ != flags)) {
        ADD_FAILURE() << "Unexpected " << Describe(kind, text, flags) << " (caption \"" << caption.toStdString()
                      << "\"); the next expected dialog is " << Describe(e->kind_, e->text_, e->flags_);
        return nullptr;
    }
    queue_.pop_front();
    // What the dialog showed is recorded before the caption check and the action run, so the
    // action sees shown() true and the caption.
    e->shown_ = true;
    e->shownCaption_ = caption;
    if (e->checkCaption_) {
        EXPECT_EQ(caption.toStdString(), e->expectedCaption_.toStdString())
            << "caption of " << Describe(kind, text, flags);
    }
    // The window lives until Take returns: the action runs with it active, and the previous window
    // is active again before the override answers.
    const OpenDialogWindow open;
    if (e->whileOpen_)
        e->whileOpen_();
    return e;
}

void ScriptedDialogs::Message(const String& caption, const String& text)
{
    Take(Kind::Message, caption, text);
}

void ScriptedDialogs::Error(const String& caption, const String& text)
{
    Take(Kind::Error, caption, text);
}

bool ScriptedDialogs::InputQuery(const String& caption, const String& prompt, String& value)
{
    Expectation* e = nullptr;
    // The pre-filled value is known before the expectation's action runs.
    if (!queue_.empty())
        queue_.front()->offered_ = value;
    e = Take(Kind::InputQuery, caption, prompt);
    // An unexpected input box counts as cancelled and leaves value as it was.
    if (!e)
        return false;
    if (!e->ok_)
        return false;
    // OK without an answer keeps the pre-filled value and accepts it.
    if (e->hasAnswer_)
        value = e->answer_;
    return true;
}

int ScriptedDialogs::MessageBox(const String& text, const String& caption, unsigned flags)
{
    Expectation* e = Take(Kind::MessageBox, caption, text, flags);
    // An unexpected message box is answered IDCANCEL.
    if (!e)
        return IDCANCEL;
    return e->ok_ ? IDOK : IDCANCEL;
}

bool ScriptedDialogs::PrintDialog(TPrintDialog& dialog)
{
    // The dialog's settings are copied only when a print dialog is next, and before Take, so the
    // whileOpen action can already read them.
    if (!queue_.empty() && queue_.front()->kind_ == Kind::PrintDialog) {
        Expectation* f = queue_.front();
        f->fromPage_ = dialog.FromPage();
        f->toPage_ = dialog.ToPage();
        f->minPage_ = dialog.MinPage();
        f->maxPage_ = dialog.MaxPage();
        f->jobName_ = dialog.Printer()->Title();
        f->proposedFile_ = dialog.Printer()->FileNameProposal();
        f->offeredQueue_ = dialog.Printer()->PrinterName();
    }
    Expectation* e = Take(Kind::PrintDialog, String(), String());
    if (!e || !e->ok_)
        return false;
    // Printing to a file switches Qt's printer to PDF output into that file and clears the printer
    // name.
    if (!e->printFile_.isEmpty()) {
        QPrinter& printer = dialog.Printer()->QtPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(e->printFile_);
        dialog.Printer()->SetPrinterName(String());
    }
    // When both a file and a queue were asked for, the queue set here replaces the name cleared
    // above.
    if (e->toQueue_)
        dialog.Printer()->SetPrinterName(e->queue_);
    return true;
}

bool ScriptedDialogs::OpenPictureDialog(TOpenPictureDialog& dialog)
{
    Expectation* e = Take(Kind::OpenPicture, dialog.Title(), String());
    if (!e || !e->ok_)
        return false;
    // On cancel, or with no choice made, the dialog is left as it was; a chosen file becomes its
    // file name.
    dialog.SetFileName(e->answer_);
    return true;
}
