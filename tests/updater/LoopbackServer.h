#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the updater's tests and benchmark. It answers one
// connection at a time, each with "Connection: close", from a table of paths. A reply can leave
// out its Content-Length, break off after part of its body, trickle, stall or never come.
#include <QByteArray>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool announceLength = true;
        // Sends only this many bytes of the body, then closes the connection.
        std::optional<qsizetype> breakOffAfter;
        // Sends the body at this many bytes per second (0: as fast as it goes), until the
        // client gives up.
        int trickleBytesPerSecond = 0;
        // Sends the head and only this many bytes of the body, then keeps the connection open
        // without a word until the client goes (or kHoldLimit has passed).
        std::optional<qsizetype> stallAfter;
        // Takes the request and never answers, holding the connection as a stall does.
        bool silent = false;
    };
    // How long a stalled or silent reply holds its connection at most: a client that does not
    // give up meets a broken-off answer then instead of waiting for good.
    static constexpr std::chrono::seconds kHoldLimit{30};

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // An unknown path gets 404 with a short body and its length.
    void Serve(const std::string& path, Reply reply);
    void Remove(const std::string& path);
    // "http://127.0.0.1:<port>"
    std::string Root() const;
    int RequestCount(const std::string& path) const;
    // The User-Agent header of the last request.
    std::string LastAgent() const;
    // When the last request for the path came in (the epoch of the steady clock when none did).
    std::chrono::steady_clock::time_point LastRequestTime(const std::string& path) const;

    // The root of an address where nothing listens.
    static std::string AbsentRoot();

private:
    void Run();
    void Answer(int connection);
    void Hold(int connection) const;

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> requests_;
    std::map<std::string, std::chrono::steady_clock::time_point> requestTimes_;
    std::string lastAgent_;
    std::thread thread_;
};
