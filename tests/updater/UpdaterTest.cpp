// The update form in the running program, against an update server on 127.0.0.1.
#include "Document.h"
#include "LoopbackServer.h"
#include "Menu.h"
#include "ProgramRun.h"
#include "ReleaseFiles.h"
#include "rtl/Cp1251.h"
#include "rtl/Files.h"
#include "rtl/Internet.h"
#include "rtl/VersionInfo.h"
#include "updater/UpdateService.h"
#include "updater/Updater.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// These are the texts the program's message boxes must show, and expectMessageBox compares them
// with each box.
const QString kSuccess = u"Обновяването на програмата завърши успешно!"_s;
const QString kFailure = u"Обновяването на програмата не може да бъде извършено!"_s;
const QString kCurrent = u"Вашата версия на програмата е актуална!"_s;
const QString kNoConnection =
    u"Няма връзка със сървъра за обновяване или той не върна версията на програмата. Опитайте отново по-късно."_s;
// This is written as the running program's file before each test, so any change the update makes
// to it shows.
const QByteArray kOldProgram = "the program that runs now";

// Runs the release tool through the shell with its output discarded and returns std::system's
// status, which is 0 when the tool exited with 0.
int SignRelease(const QString& arguments)
{
    return std::system((QString::fromUtf8(SIGN_RELEASE) + u" "_s + arguments + u" >/dev/null"_s).toLocal8Bit().constData());
}

// A key pair made by the release tool, in a folder of its own.
struct ReleaseKey {
    QTemporaryDir folder;
    // keygen writes the pair into the temporary folder, which goes away with the object; publicKey
    // reads release.pub from there.
    ReleaseKey() { EXPECT_EQ(SignRelease("keygen '" + folder.path() + "'"), 0); }
    std::string publicKey() const
    {
        QFile file(folder.filePath(u"release.pub"_s));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The file holds the key as hex text, and the raw bytes go to UsePublicKey.
        const QByteArray key = QByteArray::fromHex(file.readAll().trimmed());
        return key.toStdString();
    }
    QByteArray sign(const QByteArray& program) const
    {
        // Each call overwrites the same "program" file and its ".sig", so the signature is read
        // back at once, before another sign call.
        const QString path = folder.filePath(u"program"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(program);
        file.close();
        EXPECT_EQ(SignRelease("sign '" + folder.path() + "' '" + path + "'"), 0);
        QFile signature(path + u".sig"_s);
        EXPECT_TRUE(signature.open(QIODevice::ReadOnly));
        return signature.readAll();
    }
};

// Returns 0 when stat fails, so a missing file reads as inode 0.
ino_t Inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The build that the server announces as "1.1.0.10", the running program being 1.1.0.9.
QByteArray Program(qsizetype size) { return ReleaseProgram(u"1.1.0.10"_s, size); }

// Each test gets a started program whose file holds kOldProgram, with the update service pointed
// at the loopback server and the test key. The members are built in the order key, server, run,
// before SetUp uses them.
class Updater : public ::testing::Test {
protected:
    void SetUp() override
    {
        UpdateServiceTesting::UseServer(QString::fromStdString(server->Root()));
        UpdateServiceTesting::UsePublicKey(key.publicKey());
        run.writeFile(u"Tallora2007.exe"_s, kOldProgram);
        // The start asks this question, so its answer is queued before start.
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        ASSERT_TRUE(run.start());
    }
    void TearDown() override
    {
        // Resets the service, the step hook and the transfer floor so that one test's settings do
        // not reach the next.
        UpdateServiceTesting::Restore();
        SetReplaceStepHook({});
        SetTransferFloor({});
    }

    void serveVersion(const QByteArray& text, bool announceLength = true)
    {
        server->Serve("/DALVOSOFT/Tallora2007.txt", {.body = text, .announceLength = announceLength});
    }
    void serveRelease(const QByteArray& program, const QByteArray& signature)
    {
        server->Serve("/DALVOSOFT/Tallora2007.exe", {.body = program});
        server->Serve("/DALVOSOFT/Tallora2007.exe.sig", {.body = signature});
    }
    // A check that finds build 10 on the server, so that "Инсталирай" goes ahead.
    void findUpdate()
    {
        serveVersion("1.1.0.10");
        UpdateI->CheckForUpdate();
        // An ASSERT here ends only this helper, and the calling test goes on.
        ASSERT_TRUE(UpdateI->UpdateAvailable);
    }
    void install(const QString& expectedMessage, unsigned icon)
    {
        // The expectation is set before the click because the box comes up during it.
        run.dialogs.expectMessageBox(expectedMessage, icon);
        UpdateI->SpeedButton1->Click();
    }
    // The program file as it was, and nothing beside it that the update made.
    void expectProgramUntouched()
    {
        EXPECT_EQ(run.readFile(u"Tallora2007.exe"_s), kOldProgram);
        EXPECT_FALSE(run.exists(u"Tallora2007old.exe"_s));
        // Only the program file matches the pattern, so no ".download" file or old copy is left
        // behind.
        EXPECT_EQ(QDir(run.workDir()).entryList({u"Tallora2007*"_s}), QStringList{u"Tallora2007.exe"_s});
        // No shell call means the program was not started again.
        EXPECT_TRUE(run.shell.calls.empty());
    }

    ReleaseKey key;
    // Held by pointer so a test can destroy it and leave nothing listening at its port.
    std::unique_ptr<LoopbackServer> server = std::make_unique<LoopbackServer>();
    ProgramRun run;
};

TEST_F(Updater, ComparesOnlyTheBuildNumbersAfterTheLastDot)
{
    struct Case {
        QByteArray serverText;
        bool announceLength;
        bool update;
    };
    const Case cases[] = {
        {"1.1.0.10", true, true},    // 9 < 10, although "1.1.0.9" > "1.1.0.10" as text
        {"1.2.0.9", true, false},    // the other numbers do not count
        {"1.2.0.3", true, false},
        {"10", true, true},          // no dot: the whole text is the build number
        {"9", true, false},
        {"1.1.0.10", false, false},  // no length: nothing is read, no update
        {"1.1.0." + QByteArray(56, '0') + "10", true, true},  // 64 bytes: the longest version text
    };
    for (const Case& c : cases) {
        serveVersion(c.serverText, c.announceLength);
        UpdateI->CheckForUpdate();
        EXPECT_EQ(UpdateI->UpdateAvailable, c.update) << c.serverText.constData();
        // A check that read no text leaves RemoteVersion at the running version, even though the
        // case before it had set it to "9".
        EXPECT_EQ(UpdateI->RemoteVersion, c.announceLength ? QString::fromLatin1(c.serverText) : u"1.1.0.9"_s);
    }
    // Every check sends this User-Agent.
    EXPECT_EQ(server->LastAgent(), "Tallora Updater");
}

// "Обновяване" in the main menu: the updater for a newer build, "current" only for a server that
// answered with a build that is not newer, and "no connection" when no version text came, also from
// a server that takes the request and never answers (given up after the transfer floor's window).
TEST_F(Updater, TheMenuSaysCurrentOnlyWhenTheServerAnsweredAndNoConnectionOtherwise)
{
    // A transfer that gets under 1024 bytes in a 1000 ms window gives up, so the silent server
    // costs about a second, well inside the 10-second bound below.
    SetTransferFloor({.bytes = 1024, .window = std::chrono::milliseconds(1000)});
    struct Case {
        const char* what;
        std::optional<LoopbackServer::Reply> version;  // none: nothing listens
        std::optional<QString> told;                   // none: the updater form is shown
    };
    const Case cases[] = {
        {"a newer build", LoopbackServer::Reply{.body = "1.1.0.10"}, std::nullopt},
        {"the running build", LoopbackServer::Reply{.body = "1.1.0.9"}, kCurrent},
        {"an older build", LoopbackServer::Reply{.body = "1.2.0.3"}, kCurrent},
        {"nothing listening", std::nullopt, kNoConnection},
        {"a server that never answers", LoopbackServer::Reply{.silent = true}, kNoConnection},
        {"an error status with a newer build's text", LoopbackServer::Reply{.status = 404, .body = "1.1.0.10"}, kNoConnection},
        {"a server error", LoopbackServer::Reply{.status = 500, .body = "1.1.0.10"}, kNoConnection},
        {"no length", LoopbackServer::Reply{.body = "1.1.0.10", .announceLength = false}, kNoConnection},
        {"an answer broken off", LoopbackServer::Reply{.body = "1.1.0.10", .breakOffAfter = 4}, kNoConnection},
        {"an empty answer", LoopbackServer::Reply{.body = ""}, kNoConnection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The form is hidden first so that Visible reflects only this click.
        UpdateI->Hide();
        if (c.version) {
            UpdateServiceTesting::UseServer(QString::fromStdString(server->Root()));
            server->Serve("/DALVOSOFT/Tallora2007.txt", *c.version);
        } else {
            // Nothing listens at this root, so the connection fails outright.
            UpdateServiceTesting::UseServer(QString::fromStdString(LoopbackServer::AbsentRoot()));
        }
        if (c.told)
            run.dialogs.expectMessageBox(*c.told, MB_ICONWARNING);
        QElapsedTimer timer;
        timer.start();
        Main->SpeedButton9->Click();
        EXPECT_LT(timer.elapsed(), 10000);
        // The form shows, and an update is available, exactly when no box was expected.
        EXPECT_EQ(UpdateI->Visible(), !c.told);
        EXPECT_EQ(UpdateI->UpdateAvailable, !c.told);
        run.dialogs.verifyAllShown();
        expectProgramUntouched();
    }
}

TEST_F(Updater, AVersionTextThatIsNoWholeNumberIsAConversionErrorAndChangesNothing)
{
    // UpdateAvailable is true before the loop, so the test can see that each throwing check leaves
    // it as it was.
    findUpdate();
    // Only 65 bytes of an overlong answer are read: the error names no more than that.
    const QByteArray overlong = "1.1.0." + QByteArray(64 * 1024 * 1024, '1');
    // A trailing CR LF or space is not trimmed, and it makes the text no number.
    for (const QByteArray& text : {QByteArray("1.1.0.11\r\n"), QByteArray("1.1.0.11 "), QByteArray("<html>"),
                                   "1.1.0." + QByteArray(59, '0') + "11", overlong}) {
        serveVersion(text);
        try {
            UpdateI->CheckForUpdate();
            ADD_FAILURE() << "no error for " << text.constData();
        } catch (const EConvertError& e) {
            // Worked example: the 67-byte text "1.1.0." + 59 zeros + "11" is cut to 65 bytes, so
            // the message names the 59 zeros. 65 bytes is one past the 64-byte version text that
            // the first test accepts.
            const QByteArray read = text.left(65);
            EXPECT_EQ(e.Message(), u"'"_s + QString::fromLatin1(read.mid(read.lastIndexOf('.') + 1)) + u"' is not a valid integer value"_s);
        }
        EXPECT_TRUE(UpdateI->UpdateAvailable);
    }
}

TEST_F(Updater, InstallPutsTheSignedProgramInPlaceAndStartsItAgain)
{
    // A stale old copy must give way to the program that ran.
    run.writeFile(u"Tallora2007old.exe"_s, "left from an earlier update");
    // The size is 300 KiB plus 5 bytes, so the gauge check below sees the exact byte count rather
    // than whole kilobytes.
    const QByteArray program = Program(300 * 1024 + 5);
    serveRelease(program, key.sign(program));
    findUpdate();
    install(kSuccess, MB_ICONWARNING);

    EXPECT_EQ(run.readFile(u"Tallora2007.exe"_s), program);
    EXPECT_EQ(run.readFile(u"Tallora2007old.exe"_s), kOldProgram);
    EXPECT_TRUE(QFileInfo(run.path(u"Tallora2007.exe"_s)).isExecutable());
    EXPECT_EQ(QDir(run.workDir()).entryList({u"Tallora2007*"_s}),
              (QStringList{u"Tallora2007.exe"_s, u"Tallora2007old.exe"_s}));
    EXPECT_EQ(UpdateI->Caption(), u"100%"_s);
    EXPECT_EQ(UpdateI->CGauge1->Progress(), program.size());
    ASSERT_EQ(run.shell.calls.size(), 1u);  // "Нова фактура" on the document
    EXPECT_EQ(run.shell.calls[0].verb, u"open"_s);
    EXPECT_EQ(run.shell.calls[0].file, u"Tallora2007.exe"_s);
    // The running program has asked to quit after starting the new file.
    EXPECT_TRUE(QuitPosted());
}

TEST_F(Updater, AFailedInstallLeavesTheProgramFileAsItWas)
{
    const QByteArray program = Program(40 * 1024);
    // This is a second key pair, whose signatures do not match the public key given in SetUp.
    ReleaseKey otherKey;
    using Reply = LoopbackServer::Reply;
    struct Case {
        const char* what;
        Reply programReply;
        Reply signatureReply;
    };
    const Case cases[] = {
        {"no Content-Length", {.body = program, .announceLength = false}, {.body = key.sign(program)}},
        {"404 with a length", {.status = 404, .body = "Not found"}, {.body = key.sign("Not found")}},
        {"body broken off", {.body = program, .breakOffAfter = 20 * 1024}, {.body = key.sign(program)}},
        {"signed by another key", {.body = program}, {.body = otherKey.sign(program)}},
        {"signature of another file", {.body = program}, {.body = key.sign(program + "x")}},
        {"signature cut short", {.body = program}, {.body = key.sign(program).left(63)}},
        {"no signature", {.body = program}, {.status = 404, .body = "Not found"}},
        // An error page is no signature, even one that holds the right bytes.
        {"the signature with an error status", {.body = program}, {.status = 500, .body = key.sign(program)}},
    };
    // There is one check before all the cases, which relies on a failed install leaving the found
    // update in place so each case can install again.
    findUpdate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->Serve("/DALVOSOFT/Tallora2007.exe", c.programReply);
        server->Serve("/DALVOSOFT/Tallora2007.exe.sig", c.signatureReply);
        install(kFailure, MB_ICONERROR);
        expectProgramUntouched();
    }
    // With the server gone nothing listens at the root, and the install fails on the connection.
    server.reset();
    install(kFailure, MB_ICONERROR);
    expectProgramUntouched();
}

TEST_F(Updater, OnlyTheAnnouncedNewerBuildIsPutInPlaceEvenWhenSigned)
{
    struct Case {
        const char* what;
        QByteArray announced;
        QByteArray program;
    };
    const Case cases[] = {
        {"an older build", "1.1.0.11", ReleaseProgram(u"1.1.0.5"_s, 8192)},
        {"the running build", "1.1.0.11", ReleaseProgram(u"1.1.0.9"_s, 8192)},
        {"another build than announced", "1.1.0.11", ReleaseProgram(u"1.1.0.12"_s, 8192)},
        {"the announced number in another form", "1.1.0.11", ReleaseProgram(u"1.2.0.11"_s, 8192)},
        {"a file without a version", "1.1.0.11", QByteArray(8192, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serveVersion(c.announced);
        UpdateI->CheckForUpdate();
        ASSERT_TRUE(UpdateI->UpdateAvailable);
        serveRelease(c.program, key.sign(c.program));
        install(kFailure, MB_ICONERROR);
        expectProgramUntouched();
    }
}

TEST_F(Updater, TheProgramFileIsWholeAtEveryStepOfTheSwapAndStaysWhenAStepFails)
{
    const QByteArray program = Program(64 * 1024);
    serveRelease(program, key.sign(program));
    findUpdate();
    // At each step the install folder is as a crash there would leave it: the program file is
    // the whole old one; then the step fails.
    struct Case {
        std::set<std::string> failing;
        std::vector<std::string> steps;
        bool installed;
    };
    // The hook names the steps in order: the previous file is hard-linked, or copied when linking
    // fails, and then the download replaces the program file. A failed link followed by a failed
    // copy stops before "replace".
    const Case cases[] = {
        {{"replace"}, {"link previous", "replace"}, false},
        {{"link previous", "copy previous"}, {"link previous", "copy previous"}, false},
        // No hard link can be made (a file system without them): the old file is kept as a copy.
        {{"link previous"}, {"link previous", "copy previous", "replace"}, true},
        {{}, {"link previous", "replace"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.back() + (c.installed ? " succeeds" : " fails"));
        // Each case starts again from the old program with no old copy, and the inode is read
        // after this write.
        run.writeFile(u"Tallora2007.exe"_s, kOldProgram);
        QFile::remove(run.path(u"Tallora2007old.exe"_s));
        const ino_t oldInode = Inode(run.path(u"Tallora2007.exe"_s));
        std::vector<std::string> steps;
        // Runs before each step and checks that the program file is still the whole old one and
        // the download is already whole.
        SetReplaceStepHook([&](const char* step) {
            steps.push_back(step);
            EXPECT_EQ(run.readFile(u"Tallora2007.exe"_s), kOldProgram) << step;
            EXPECT_EQ(run.readFile(u"Tallora2007.exe.download"_s), program) << step;
            // A non-zero errno makes that step fail, while 0 lets it run.
            return c.failing.contains(step) ? EIO : 0;
        });
        if (!c.installed) {
            install(kFailure, MB_ICONERROR);
            expectProgramUntouched();
        } else {
            install(kSuccess, MB_ICONWARNING);
            EXPECT_EQ(run.readFile(u"Tallora2007.exe"_s), program);
            EXPECT_EQ(run.readFile(u"Tallora2007old.exe"_s), kOldProgram);
            // The old file itself where a link could be made, a copy of it where not.
            EXPECT_EQ(Inode(run.path(u"Tallora2007old.exe"_s)) == oldInode, !c.failing.contains("link previous"));
            // A success starts the program again, and clearing the call list keeps
            // expectProgramUntouched valid for the later cases.
            run.shell.calls.clear();
        }
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(Updater, ATricklingServerEndsInTheFailureBoxAndTheVersionCheckFindsNothing)
{
    // Trickling at 200 bytes a second stays under 1024 bytes per window, so the download gives up
    // after about the first window.
    SetTransferFloor({.bytes = 1024, .window = std::chrono::milliseconds(1000)});
    const QByteArray program = Program(64 * 1024);
    findUpdate();
    server->Serve("/DALVOSOFT/Tallora2007.exe", {.body = program, .trickleBytesPerSecond = 200});
    server->Serve("/DALVOSOFT/Tallora2007.exe.sig", {.body = key.sign(program)});
    QElapsedTimer timer;
    timer.start();
    install(kFailure, MB_ICONERROR);
    EXPECT_LT(timer.elapsed(), 10000);
    expectProgramUntouched();

    // The version text trickles too: no version came, and the user is told so.
    server->Serve("/DALVOSOFT/Tallora2007.txt", {.body = "1.1.0.10" + QByteArray(1000, ' '), .trickleBytesPerSecond = 20});
    run.dialogs.expectMessageBox(kNoConnection, MB_ICONWARNING);
    Main->SpeedButton9->Click();
    EXPECT_FALSE(UpdateI->UpdateAvailable);
    // The timer runs from the first start, so this bounds both transfers together.
    EXPECT_LT(timer.elapsed(), 20000);
}

// The floor looks at the last window only: a download that went well for several windows and then
// stops gives up one window after it stopped, however much came before.
TEST_F(Updater, ADownloadThatStallsAfterAGoodStartGivesUp)
{
    SetTransferFloor({.bytes = 1024, .window = std::chrono::milliseconds(1000)});
    const QByteArray program = Program(256 * 1024);
    findUpdate();
    // The trickle rate is far above the floor, so only the stall can trip it.
    server->Serve("/DALVOSOFT/Tallora2007.exe",
                  {.body = program, .trickleBytesPerSecond = 64 * 1024, .stallAfter = 160 * 1024});
    server->Serve("/DALVOSOFT/Tallora2007.exe.sig", {.body = key.sign(program)});
    QElapsedTimer timer;
    timer.start();
    install(kFailure, MB_ICONERROR);
    // 2.5 seconds of good start, then one window: well before the server would break off.
    EXPECT_LT(timer.elapsed(), 10000);
    // The gauge stops at exactly the bytes that came before the stall.
    EXPECT_EQ(UpdateI->CGauge1->Progress(), 160 * 1024);
    expectProgramUntouched();
}

TEST_F(Updater, AFileThatCannotBeReadIsNotSigned)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"empty.exe"_s);
    QFile(empty).open(QIODevice::WriteOnly);
    const std::string signatureOfNothing = key.sign(QByteArray()).toStdString();
    // The empty file matches the signature of empty data, so emptiness alone is no reason to
    // refuse.
    EXPECT_TRUE(IsIssuedByMaker(empty, signatureOfNothing));
    // Opened, but every read fails: it must not pass for the empty file it reads like.
    EXPECT_FALSE(IsIssuedByMaker(u"/proc/self/mem"_s, signatureOfNothing));
    // An absent file fails rather than reading as empty.
    EXPECT_FALSE(IsIssuedByMaker(dir.filePath(u"absent.exe"_s), signatureOfNothing));
}

TEST_F(Updater, APreviousProgramFileThatCannotBeReplacedKeepsTheProgramFileInPlace)
{
    // A folder with something in it takes the old copy's name, so that copy can be neither made
    // nor replaced.
    QDir(run.workDir()).mkpath(u"Tallora2007old.exe/in use"_s);
    const QByteArray program = Program(4096);
    serveRelease(program, key.sign(program));
    findUpdate();
    install(kFailure, MB_ICONERROR);
    EXPECT_EQ(run.readFile(u"Tallora2007.exe"_s), kOldProgram);
    // The "Tallora2007old.exe" entry here is that folder, left as it was.
    EXPECT_EQ(QDir(run.workDir()).entryList({u"Tallora2007*"_s}),
              (QStringList{u"Tallora2007.exe"_s, u"Tallora2007old.exe"_s}));
    EXPECT_TRUE(run.shell.calls.empty());
}

TEST_F(Updater, TheCaptionShowsWholeKilobytesDoneAndKeepsTheLastPercentage)
{
    struct Case {
        qsizetype announced;
        qsizetype sent;
        QString caption;
    };
    // The percentage is whole kilobytes received over announced kilobytes. For example, 150 KiB
    // and 1000 bytes of 300 KiB count as 150 of 300, which is 50%.
    const Case cases[] = {
        {300 * 1024, 100 * 1024, u"33.3333%"_s},
        {300 * 1024, 299 * 1024, u"99.6667%"_s},
        {300 * 1024, 150 * 1024 + 1000, u"50%"_s},
        {300 * 1024, 1023, u"0%"_s},
        {1000, 999, u"0%"_s},   // under one kilobyte: 0% until the end
        {1000, 1000, u"100%"_s},
    };
    findUpdate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        const QByteArray program = Program(c.announced);
        server->Serve("/DALVOSOFT/Tallora2007.exe", {.body = program, .breakOffAfter = c.sent});
        // Program(c.announced) gives the same bytes as program, so the signature matches when all
        // of it arrives.
        server->Serve("/DALVOSOFT/Tallora2007.exe.sig", {.body = key.sign(Program(c.announced))});
        // Only a complete body installs, and a broken-off one fails with the caption left at its
        // last percentage.
        if (c.sent == c.announced) {
            install(kSuccess, MB_ICONWARNING);
        } else {
            install(kFailure, MB_ICONERROR);
            expectProgramUntouched();
        }
        EXPECT_EQ(UpdateI->Caption(), c.caption);
        // The gauge's maximum is the announced length and its progress is the bytes received, both
        // counted in bytes.
        EXPECT_EQ(UpdateI->CGauge1->MaxValue(), c.announced);
        EXPECT_EQ(UpdateI->CGauge1->Progress(), c.sent);
    }
}

TEST_F(Updater, InstallWithoutAFoundUpdateDoesNothing)
{
    const QByteArray program = Program(2048);
    serveRelease(program, key.sign(program));
    // No check was made, so UpdateAvailable is false and the click neither requests the file nor
    // changes the caption.
    UpdateI->SpeedButton1->Click();
    EXPECT_EQ(server->RequestCount("/DALVOSOFT/Tallora2007.exe"), 0);
    expectProgramUntouched();
    EXPECT_EQ(UpdateI->Caption(), u"Обновяване на програмата"_s);
}

TEST_F(Updater, TheFormIsLaidOutAsStored)
{
    EXPECT_EQ(UpdateI->ClientWidth(), 295);
    EXPECT_EQ(UpdateI->ClientHeight(), 74);
    EXPECT_EQ(UpdateI->SpeedButton1->Caption(), u"Инсталирай"_s);
    EXPECT_EQ(UpdateI->SpeedButton2->Caption(), u"Изход"_s);
    EXPECT_FALSE(UpdateI->Edit1->Visible());
    // The hidden edit holds the download address, built from the server root in use.
    EXPECT_EQ(UpdateI->Edit1->Text(), QString::fromStdString(server->Root()) + u"/DALVOSOFT/Tallora2007.exe"_s);
    EXPECT_FALSE(UpdateI->CGauge1->ShowText());
    EXPECT_EQ(UpdateI->CGauge1->ForeColor(), RGB(255, 128, 0));
    EXPECT_FALSE(UpdateI->Visible());
}

TEST_F(Updater, ReadFileVersionReadsTheFileVersionOrNothing)
{
    QTemporaryDir dir;
    QFile text(dir.filePath(u"notes.txt"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no version here");
    text.close();
    // A file without a version resource reads as the empty string.
    EXPECT_EQ(ReadFileVersion(text.fileName()), u""_s);
    // A name that does not exist reads the running program, which carries the resource.
    EXPECT_EQ(ReadFileVersion(dir.filePath(u"absent.exe"_s)), u"1.1.0.9"_s);
    EXPECT_EQ(ReadFileVersion(QString::fromUtf8(PROGRAM_FILE)), u"1.1.0.9"_s);
}

}  // namespace
