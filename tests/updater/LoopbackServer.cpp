#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

// The address's port is left zero so the system chooses one, and getsockname reads the chosen port
// back into port.
int ListenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Loops because send may take only part of the data; MSG_NOSIGNAL turns a closed peer into a
// failed send instead of SIGPIPE.
bool SendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// The reason phrase for the status line; unknown codes get a generic word.
const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

LoopbackServer::LoopbackServer()
{
    listener_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer()
{
    // Set before the shutdown so that when accept fails, the loop sees stopping_ and exits.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

void LoopbackServer::Serve(const std::string& path, Reply reply)
{
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

void LoopbackServer::Remove(const std::string& path)
{
    std::lock_guard lock(mutex_);
    replies_.erase(path);
}

std::string LoopbackServer::Root() const { return "http://127.0.0.1:" + std::to_string(port_); }

int LoopbackServer::RequestCount(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    const auto found = requests_.find(path);
    return found == requests_.end() ? 0 : found->second;
}

std::string LoopbackServer::LastAgent() const
{
    std::lock_guard lock(mutex_);
    return lastAgent_;
}

std::chrono::steady_clock::time_point LoopbackServer::LastRequestTime(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    const auto found = requestTimes_.find(path);
    return found == requestTimes_.end() ? std::chrono::steady_clock::time_point() : found->second;
}

std::string LoopbackServer::AbsentRoot()
{
    int port = 0;
    const int fd = ListenOnLoopback(port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port);
}

void LoopbackServer::Run()
{
    while (!stopping_) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // accept failing after the shutdown lands here, and the while condition then ends the
        // loop.
        if (connection < 0)
            continue;
        // A client that stops reading or never closes must not hold the server for good.
        const timeval limit{.tv_sec = 5, .tv_usec = 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        Answer(connection);
        ::close(connection);
    }
}

void LoopbackServer::Answer(int connection)
{
    std::string request;
    char chunk[4096];
    // Reads only up to the end of the headers; a request body is not read.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
        if (got <= 0)
            return;
        request.append(chunk, size_t(got));
    }
    // The path lies between the first two spaces of the request line; "GET /file HTTP/1.1" gives
    // "/file".
    const size_t pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    Reply reply;
    {
        std::lock_guard lock(mutex_);
        ++requests_[path];
        requestTimes_[path] = std::chrono::steady_clock::now();
        const size_t agent = request.find("User-Agent: ");
        lastAgent_ = agent == std::string::npos ? std::string()
                                                : request.substr(agent + 12, request.find("\r\n", agent) - agent - 12);
        const auto found = replies_.find(path);
        // The reply is copied under the lock, so Serve may change the map while this answer is
        // sent.
        reply = found != replies_.end() ? found->second : Reply{.status = 404, .body = "Not found"};
    }
    if (reply.silent)
        return Hold(connection);
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\nConnection: close\r\n";
    if (reply.announceLength)
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "\r\n";
    if (!SendAll(connection, head.data(), qsizetype(head.size())))
        return;
    // stallAfter takes precedence over breakOffAfter; both only shorten the body, never lengthen
    // it.
    const std::optional<qsizetype> cut = reply.stallAfter ? reply.stallAfter : reply.breakOffAfter;
    const qsizetype bodyBytes = cut ? std::min(*cut, reply.body.size()) : reply.body.size();
    if (reply.trickleBytesPerSecond > 0) {
        // Sends a tenth of the rate every 100 ms, at least one byte; for example, 50 bytes per
        // second gives 5-byte steps.
        const qsizetype step = std::max(1, reply.trickleBytesPerSecond / 10);
        for (qsizetype sent = 0; sent < bodyBytes && !stopping_; sent += step) {
            if (!SendAll(connection, reply.body.constData() + sent, std::min(step, bodyBytes - sent)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } else {
        SendAll(connection, reply.body.constData(), bodyBytes);
    }
    // A stalled body keeps the connection open without sending more, so the client waits instead
    // of seeing an end.
    if (reply.stallAfter)
        return Hold(connection);
    ::shutdown(connection, SHUT_WR);
    // Let the client take everything before the connection goes.
    while (::recv(connection, chunk, sizeof chunk, 0) > 0) {
    }
}

// Waits in 100 ms polls until kHoldLimit passes, the server stops, or recv reports that the client
// closed or failed.
void LoopbackServer::Hold(int connection) const
{
    const auto until = std::chrono::steady_clock::now() + kHoldLimit;
    char chunk[4096];
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
        pollfd ready{.fd = connection, .events = POLLIN};
        if (::poll(&ready, 1, 100) > 0 && ::recv(connection, chunk, sizeof chunk, 0) <= 0)
            return;  // the client has gone
    }
}
