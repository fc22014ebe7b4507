// Time from process start until the program's first window is shown (the VAT prompt, or the
// main menu when start-up asks nothing). Each sample is a fresh process: the parent takes the
// time, starts this file again as the program, and the child reports the moment its first
// window is on screen. Runs on the offscreen platform in a temporary drive C.
#include "Menu.h"
#include "Startup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSamples = 15;
constexpr double kGoalMs = 300;

long long NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The child's end: report the moment and leave at once, as if the user were now looking.
[[noreturn]] void FirstWindowShown()
{
    std::printf("%lld\n", NowNs());
    std::fflush(stdout);
    std::_Exit(0);
}

// The Qt dialogs, with a note taken when the first one is on screen.
class WatchedDialogs : public DialogService {
public:
    explicit WatchedDialogs(DialogService& qt) : qt_(qt) {}
    void Message(const String& caption, const String& text) override { Watch(); qt_.Message(caption, text); }
    void Error(const String& caption, const String& text) override { Watch(); qt_.Error(caption, text); }
    bool InputQuery(const String& caption, const String& prompt, String& value) override
    {
        Watch();
        return qt_.InputQuery(caption, prompt, value);
    }
    int MessageBox(const String& text, const String& caption, unsigned flags) override
    {
        Watch();
        return qt_.MessageBox(text, caption, flags);
    }
    bool PrintDialog(TPrintDialog& dialog) override { return qt_.PrintDialog(dialog); }
    bool OpenPictureDialog(TOpenPictureDialog& dialog) override { return qt_.OpenPictureDialog(dialog); }

private:
    // The dialog's own event loop runs the timer once the dialog is shown.
    static void Watch() { QTimer::singleShot(0, [] { FirstWindowShown(); }); }
    DialogService& qt_;
};

int RunChild()
{
    WatchedDialogs dialogs(Dialogs());
    SetDialogService(&dialogs);
    if (StartProgram() && Main) {
        Main->Show();
        Application->ProcessMessages();
        FirstWindowShown();
    }
    std::fprintf(stderr, "start-up ended without a window\n");
    return 1;
}

// One sample in milliseconds, or a negative value when the child failed.
double Sample(const char* self)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const long long started = NowNs();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        // The platform's notes would bury the figures.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self, self, "--child", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(out[1]);
    char buffer[64] = {};
    const ssize_t n = read(out[0], buffer, sizeof buffer - 1);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return (std::atoll(buffer) - started) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return RunChild();

    QTemporaryDir temp;
    const QByteArray driveC = (temp.path() + "/drive_c").toUtf8();
    const QByteArray workDir = driveC + "/Program Files/Tallora 2007";
    if (!QDir().mkpath(QString::fromUtf8(workDir + "/DB")))
        return 1;
    setenv("TALLORA_DRIVE_C", driveC.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (chdir(workDir.constData()) != 0)
        return 1;

    const char* self = "/proc/self/exe";
    char path[4096] = {};
    if (readlink(self, path, sizeof path - 1) <= 0)
        return 1;
    std::vector<double> samples;
    for (int i = 0; i < kSamples; ++i) {
        const double ms = Sample(path);
        if (ms < 0) {
            std::fprintf(stderr, "startup: the program did not show a window\n");
            return 1;
        }
        samples.push_back(ms);
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    std::printf("startup: process start to first window: median %.1f ms, min %.1f ms, max %.1f ms "
                "(%d runs, offscreen); goal < %.0f ms: %s\n",
                median, samples.front(), samples.back(), kSamples, kGoalMs, median < kGoalMs ? "met" : "MISSED");
    return 0;
}
