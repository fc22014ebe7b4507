// Download of a 50 MB program file from a loopback server through the update form's own path
// ("Инсталирай": blocks of 1024 bytes written to the file, the gauge and the caption after every
// block) against curl fetching the same file in the same run. Prints the best of several rounds
// for each and their ratio (goal: at least 0.9), and the medians of the rounds; for comparison the
// internet functions alone in the same blocks, and the whole install (download, signature and
// version checks, swap).
#include "LoopbackServer.h"
#include "ProgramRun.h"
#include "ReleaseFiles.h"
#include "updater/UpdateService.h"
#include "updater/Updater.h"
#include "rtl/Classes.h"
#include "rtl/Internet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr qsizetype kFileSize = 50 * 1024 * 1024;
constexpr int kRounds = 15;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds for one download through the internet functions; negative on failure.
double DownloadWithInternetFunctions(const std::string& url, const QString& target)
{
    QElapsedTimer timer;
    timer.start();
    HINTERNET session = InternetOpenA("Tallora Updater", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET request = InternetOpenUrlA(session, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    int64_t written = 0;
    {
        TFileStream file(target, fmCreate);
        char block[1024];
        DWORD got = 0;
        while (InternetReadFile(request, block, sizeof block, &got) && got > 0) {
            file.Write(block, got);
            written += got;
        }
    }
    InternetCloseHandle(request);
    InternetCloseHandle(session);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return written == kFileSize ? seconds : -1;
}

// Seconds curl reports for the same download; negative on failure.
double DownloadWithCurl(const std::string& url, const QString& target)
{
    QProcess curl;
    curl.start(u"curl"_s, {u"-s"_s, u"-o"_s, target, u"-w"_s, u"%{time_total}"_s, QString::fromStdString(url)});
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0 || QFileInfo(target).size() != kFileSize)
        return -1;
    return curl.readAllStandardOutput().toDouble();
}

// Seconds for "Инсталирай" in a started program, the update already found; negative when the
// result is not the expected one. Without a signature on the server the install fails after the
// download: then the seconds are those from the click until the form asks for the signature,
// that is the download with the gauge and the caption, up to the closed file.
double InstallThroughTheForm(const LoopbackServer& server, qsizetype size, bool signatureServed)
{
    ProgramRun run;
    run.writeFile(u"Tallora2007.exe"_s, "the program that runs now");
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    if (!run.start())
        return -1;
    UpdateI->Edit1->SetText(QString::fromStdString(server.Root()) + u"/DALVOSOFT/Tallora2007.exe"_s);
    UpdateI->RemoteVersion = u"1.1.0.10"_s;
    UpdateI->UpdateAvailable = true;
    run.dialogs.expectMessageBox(signatureServed ? u"Обновяването на програмата завърши успешно!"_s
                                                 : u"Обновяването на програмата не може да бъде извършено!"_s,
                                 signatureServed ? MB_ICONWARNING : MB_ICONERROR);
    const auto start = std::chrono::steady_clock::now();
    UpdateI->SpeedButton1->Click();
    // The download is over, its file written and closed, when the form asks for the signature.
    const auto end = signatureServed ? std::chrono::steady_clock::now()
                                     : server.LastRequestTime("/DALVOSOFT/Tallora2007.exe.sig");
    const double seconds = std::chrono::duration<double>(end - start).count();
    const bool complete = UpdateI->CGauge1->Progress() == size && UpdateI->Caption() == u"100%"_s;
    const bool swapped = QFileInfo(run.path(u"Tallora2007.exe"_s)).size() == size;
    return complete && swapped == signatureServed ? seconds : -1;
}

}  // namespace

int main()
{
    LoopbackServer server;
    const QByteArray body = ReleaseProgram(u"1.1.0.10"_s, kFileSize);
    server.Serve("/DALVOSOFT/Tallora2007.exe", {.body = body});
    const std::string url = server.Root() + "/DALVOSOFT/Tallora2007.exe";
    QTemporaryDir dir;

    // curl and the form take turns, so that both meet the same load on the machine. Without a
    // signature on the server the install ends after the download: that times the form's download.
    double bestCurl = 1e9, bestAlone = 1e9, bestForm = 1e9;
    std::vector<double> curls, alones, forms;
    for (int round = 0; round < kRounds; ++round) {
        const double curl = DownloadWithCurl(url, dir.filePath(u"curl.bin"_s));
        const double alone = DownloadWithInternetFunctions(url, dir.filePath(u"ours.bin"_s));
        const double form = InstallThroughTheForm(server, kFileSize, false);
        if (curl < 0 || alone < 0 || form < 0) {
            std::fprintf(stderr, "bench_updater: a download failed (is curl installed?)\n");
            return 1;
        }
        bestCurl = std::min(bestCurl, curl);
        bestAlone = std::min(bestAlone, alone);
        bestForm = std::min(bestForm, form);
        curls.push_back(curl);
        alones.push_back(alone);
        forms.push_back(form);
    }
    const double megabytes = double(kFileSize) / (1024 * 1024);
    std::printf("download of %.0f MB from 127.0.0.1, best of %d rounds\n", megabytes, kRounds);
    std::printf("  curl:                       %8.1f ms  %8.1f MB/s\n", bestCurl * 1000, megabytes / bestCurl);
    std::printf("  internet functions alone:   %8.1f ms  %8.1f MB/s (blocks of 1024 B into a file)\n",
                bestAlone * 1000, megabytes / bestAlone);
    std::printf("  download on the form:       %8.1f ms  %8.1f MB/s (gauge and caption after every block)\n",
                bestForm * 1000, megabytes / bestForm);
    std::printf("  ratio to curl:              %8.2f (goal >= 0.90)\n", bestCurl / bestForm);
    std::printf("  median of the %d rounds: curl %.1f ms, internet functions alone %.1f ms, form %.1f ms; "
                "ratio of the medians %.2f\n",
                kRounds, Median(curls) * 1000, Median(alones) * 1000, Median(forms) * 1000,
                Median(curls) / Median(forms));

    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES], secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(body.constData()), uint64_t(body.size()));
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr, secretKey);
    server.Serve("/DALVOSOFT/Tallora2007.exe.sig", {.body = signature});
    UpdateServiceTesting::UsePublicKey(std::string(reinterpret_cast<const char*>(publicKey), sizeof publicKey));
    double bestInstall = 1e9;
    std::vector<double> installs;
    for (int round = 0; round < kRounds; ++round) {
        const double install = InstallThroughTheForm(server, kFileSize, true);
        if (install < 0) {
            std::fprintf(stderr, "bench_updater: the install through the form failed\n");
            return 1;
        }
        bestInstall = std::min(bestInstall, install);
        installs.push_back(install);
    }
    std::printf("  whole install on the form:  %8.1f ms  %8.1f MB/s (download, signature check, swap)\n",
                bestInstall * 1000, megabytes / bestInstall);
    std::printf("  whole install, median of the %d rounds: %.1f ms\n", kRounds, Median(installs) * 1000);
    return 0;
}
