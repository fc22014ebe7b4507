// Download of a 50 MB program file from a loopback server: the internet functions read in blocks
// of 1024 bytes into a file, as the updater does, against curl fetching the same file in the same
// run. Prints the best of several rounds for each and their ratio (goal: at least 0.9).
#include "LoopbackServer.h"
#include "rtl/Classes.h"
#include "rtl/Internet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype kFileSize = 50 * 1024 * 1024;
constexpr int kRounds = 5;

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

}  // namespace

int main()
{
    LoopbackServer server;
    QByteArray body(kFileSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i * 131 + (i >> 12));
    server.Serve("/DALVOSOFT/Tallora2007.exe", {.body = body});
    const std::string url = server.Root() + "/DALVOSOFT/Tallora2007.exe";
    QTemporaryDir dir;

    double best = 1e9, bestCurl = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const double curl = DownloadWithCurl(url, dir.filePath(u"curl.bin"_s));
        const double ours = DownloadWithInternetFunctions(url, dir.filePath(u"ours.bin"_s));
        if (curl < 0 || ours < 0) {
            std::fprintf(stderr, "bench_updater: a download failed (is curl installed?)\n");
            return 1;
        }
        bestCurl = std::min(bestCurl, curl);
        best = std::min(best, ours);
    }
    const double megabytes = double(kFileSize) / (1024 * 1024);
    std::printf("download of %.0f MB from 127.0.0.1, best of %d rounds\n", megabytes, kRounds);
    std::printf("  curl:                       %8.1f ms  %8.1f MB/s\n", bestCurl * 1000, megabytes / bestCurl);
    std::printf("  internet functions, 1024 B: %8.1f ms  %8.1f MB/s\n", best * 1000, megabytes / best);
    std::printf("  ratio to curl:              %8.2f (goal >= 0.90)\n", bestCurl / best);
    return 0;
}
