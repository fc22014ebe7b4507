/*
 * Implements the Windows internet calls over libcurl's multi interface, with one multi handle per
 * request, driven only from inside these calls. InternetOpenA creates a Session holding the agent
 * and whether proxies are bypassed. InternetOpenUrlA builds a Request from a session, runs the
 * transfer until the response headers are in, and registers it. HttpQueryInfoA answers from the
 * headers OnHeader collected, and InternetReadFile takes the body bytes OnBody buffered, resuming
 * a paused transfer when more are wanted. Each handle is checked against LiveHandles before use.
 * ArrivalLog, fed by both callbacks, ends a transfer that falls below the TransferFloor current
 * when its Request was built.
 */
#include "rtl/Internet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Read once per Request, when its ArrivalLog is built, so a change affects only later requests.
TransferFloor& Floor()
{
    static TransferFloor floor;
    return floor;
}

// What arrived when, coarsely enough to stay small: enough to tell how much arrived in the last
// window. It errs on the side of the transfer by at most a sixteenth of the window.
class ArrivalLog {
public:
    // The first sample, at the start with total 0, is the baseline while nothing older exists.
    explicit ArrivalLog(TransferFloor floor) : floor_(floor), start_(Clock::now()) { samples_.push_back({start_, 0}); }

    // A note that comes within a sixteenth of the window of the last sample overwrites that
    // sample's time and total; only a longer gap starts a new sample.
    void Note(size_t bytes)
    {
        total_ += int64_t(bytes);
        const auto now = Clock::now();
        if (now - samples_.back().time >= floor_.window / 16)
            samples_.push_back({now, total_});
        else
            samples_.back() = {now, total_};
    }

    // Returns false until a full window has passed since the request. After that, samples older
    // than the window start are dropped, but the last one at or before it stays as the baseline.
    // Example with 1024 bytes in 30 s: at 40 s, with a baseline of 5000 bytes at 9 s and 5500
    // bytes now, 500 arrived, so the transfer is stalled. When no kept sample is that old, the
    // baseline is 0.
    bool Stalled()
    {
        const auto now = Clock::now();
        if (now - start_ < floor_.window)
            return false;
        const auto windowStart = now - floor_.window;
        while (samples_.size() > 1 && samples_[1].time <= windowStart)
            samples_.pop_front();
        const int64_t before = samples_.front().time <= windowStart ? samples_.front().total : 0;
        return total_ - before < floor_.bytes;
    }

    // How long to wait for the socket before looking again.
    int PollMilliseconds() const
    {
        // A sixteenth of the window, held between 1 and 1000 ms: the default 30 s window gives
        // 1000 ms, a 160 ms window gives 10 ms.
        return int(std::clamp<int64_t>(floor_.window.count() / 16, 1, 1000));
    }

private:
    struct Sample {
        Clock::time_point time;
        int64_t total;
    };
    TransferFloor floor_;
    Clock::time_point start_;
    std::deque<Sample> samples_;
    int64_t total_ = 0;
};
// How much curl hands over at a time; large blocks keep the per-call cost low.
constexpr long kReceiveBufferBytes = 256 * 1024;

// One base lets a single set hold sessions and requests, and lets Lookup tell them apart with
// dynamic_cast. The virtual destructor lets InternetCloseHandle delete either kind through a
// Handle pointer.
struct Handle {
    virtual ~Handle() = default;
};

struct Session : Handle {
    std::string agent;
    // True for INTERNET_OPEN_TYPE_DIRECT, which makes requests ignore any proxy; false leaves
    // curl's own proxy handling.
    bool direct = true;
};

struct Request : Handle {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    // Cleared when curl reports the transfer done or no longer running, or when it stalls;
    // `result` then holds the outcome.
    bool running = true;
    // Set while curl holds back body bytes because enough are waiting to be read.
    bool paused = false;
    CURLcode result = CURLE_OK;
    // The stall clock starts when the Request is built, with the floor in force at that moment.
    ArrivalLog arrivals{Floor()};
    // Headers of the response being received; a further status line (an interim answer) starts anew.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string statusCode;
    bool headersComplete = false;
    // Body bytes received but not yet read; the unread part starts at `head`.
    std::vector<char> body;
    size_t head = 0;

    // The easy handle is taken off the multi handle before either is cleaned up, the order libcurl
    // asks for.
    ~Request() override
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }

    size_t Pending() const { return body.size() - head; }

    // Lets curl move the transfer on until `wanted` body bytes are waiting, the headers are in
    // (wanted 0) or the transfer has ended; waits for the socket when there is nothing to do.
    void Receive(size_t wanted)
    {
        while (running && (wanted == 0 ? !headersComplete : Pending() < wanted)) {
            // OnBody paused the transfer because the buffer was full. The caller now wants more,
            // so the transfer is resumed first. Resuming can deliver held bytes at once, so the
            // condition is checked again.
            if (paused) {
                paused = false;
                curl_easy_pause(easy, CURLPAUSE_CONT);
                continue;
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            // Drains curl's messages; a DONE message ends the transfer with its result code.
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    running = false;
                    result = message->data.result;
                }
            }
            if (!stillRunning)
                running = false;
            // Checked on every pass, so a stall ends the transfer even while curl still runs it.
            if (running && arrivals.Stalled()) {
                running = false;
                result = CURLE_OPERATION_TIMEDOUT;
            }
            // Waits only while more is wanted and the transfer is not paused. The poll timeout
            // keeps the stall check running when no data comes.
            if (running && !paused && (wanted == 0 ? !headersComplete : Pending() < wanted))
                curl_multi_poll(multi, nullptr, 0, arrivals.PollMilliseconds(), nullptr);
        }
    }
};

// Handles given out and not yet closed; a pointer outside this set is refused by Lookup and
// InternetCloseHandle.
std::unordered_set<Handle*>& LiveHandles()
{
    static std::unordered_set<Handle*> handles;
    return handles;
}

// Gives null for a null, unknown or closed pointer, and for a handle of the other kind, so a
// session passed as a request fails.
template <class T>
T* Lookup(HINTERNET handle)
{
    auto* h = static_cast<Handle*>(handle);
    if (!h || !LiveHandles().contains(h))
        return nullptr;
    return dynamic_cast<T*>(h);
}

std::string Trimmed(std::string text)
{
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// Whole names, ignoring case: "content-length" matches "Content-Length", but "Content-Lengths"
// does not.
bool SameName(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* request = static_cast<Request*>(user);
    const std::string line(data, size * count);
    // Header bytes count toward the stall floor as well.
    request->arrivals.Note(line.size());
    // Each status line starts a new header set, so an interim answer's headers are dropped when
    // the next response begins. The code is the three characters after the first space: "200" from
    // "HTTP/1.1 200 OK".
    if (line.rfind("HTTP/", 0) == 0) {
        request->headers.clear();
        request->headersComplete = false;
        const size_t space = line.find(' ');
        request->statusCode = space == std::string::npos ? std::string() : Trimmed(line.substr(space + 1, 3));
    } else if (Trimmed(line).empty()) {
        // An interim answer (1xx) is followed by the real one.
        if (!request->statusCode.empty() && request->statusCode[0] != '1')
            request->headersComplete = true;
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
        // Lines without a colon are ignored. Trimming name and value also drops the CR LF.
        request->headers.emplace_back(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
    }
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* request = static_cast<Request*>(user);
    const size_t bytes = size * count;
    // Body data also marks the headers as complete.
    request->headersComplete = true;
    // Never more than a few blocks of curl's in memory: curl keeps the rest until it is asked again.
    if (request->Pending() >= kReceiveBufferBytes) {
        request->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // When everything has been read, the buffer is emptied. Otherwise the read front is cut off
    // only once more than 256 KiB of it has built up, so the buffer is not shifted on every block.
    if (request->head == request->body.size()) {
        request->body.clear();
        request->head = 0;
    } else if (request->head > kReceiveBufferBytes) {
        request->body.erase(request->body.begin(), request->body.begin() + static_cast<ptrdiff_t>(request->head));
        request->head = 0;
    }
    request->body.insert(request->body.end(), data, data + bytes);
    request->arrivals.Note(bytes);
    return bytes;
}

// The first header of that name in the current response.
const std::string* FindHeader(const Request& request, const char* name)
{
    for (const auto& [key, value] : request.headers)
        if (SameName(key, name))
            return &value;
    return nullptr;
}

}  // namespace

HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass, DWORD flags)
{
    static std::once_flag initialised;
    // libcurl's global setup runs once per process, on the first session.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Other access types, such as a named proxy, give no session.
    if (accessType != INTERNET_OPEN_TYPE_DIRECT && accessType != INTERNET_OPEN_TYPE_PRECONFIG)
        return nullptr;
    auto* session = new Session;
    session->agent = agent ? agent : "";
    session->direct = accessType == INTERNET_OPEN_TYPE_DIRECT;
    LiveHandles().insert(session);
    return session;
}

HINTERNET InternetOpenUrlA(HINTERNET sessionHandle, const char* url, const char* headers, DWORD headersLength,
                           DWORD flags, uintptr_t context)
{
    Session* session = Lookup<Session>(sessionHandle);
    if (!session || !url)
        return nullptr;
    auto* request = new Request;
    request->multi = curl_multi_init();
    request->easy = curl_easy_init();
    if (!request->multi || !request->easy) {
        delete request;
        return nullptr;
    }
    CURL* easy = request->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url);
    // Limits the address to http and https; other schemes fail inside curl.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, session->agent.c_str());
    // An empty proxy string turns off every proxy, including those set in the environment.
    if (session->direct)
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request);
    // Matches OnBody's limit, so curl hands over blocks of up to 256 KiB.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    // Keeps curl from using signals, which it may otherwise use for name-resolution timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_multi_add_handle(request->multi, easy);

    // Runs until the headers of a final (non-1xx) status are in. A transfer that ends or stalls
    // before that gives nullptr, and its Request is freed here without being registered.
    request->Receive(0);
    if (!request->headersComplete) {
        delete request;
        return nullptr;
    }
    LiveHandles().insert(request);
    return request;
}

BOOL HttpQueryInfoA(HINTERNET requestHandle, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index)
{
    Request* request = Lookup<Request>(requestHandle);
    if (!request || !bufferLength)
        return false;
    std::string value;
    // The low 16 bits choose the header; the high bits carry modifiers such as
    // HTTP_QUERY_FLAG_NUMBER.
    switch (infoLevel & 0xFFFF) {
    case HTTP_QUERY_CONTENT_LENGTH: {
        const std::string* header = FindHeader(*request, "Content-Length");
        if (!header)
            return false;
        value = *header;
        break;
    }
    case HTTP_QUERY_STATUS_CODE:
        value = request->statusCode;
        break;
    default:
        return false;
    }
    // The text must parse as a whole decimal number up to 0xFFFFFFFF: "1234" gives 1234, while
    // "12a", "" or "4294967296" fail and set *bufferLength to 4.
    if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
        char* end = nullptr;
        const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || number > 0xFFFFFFFFull || *bufferLength < sizeof(DWORD)) {
            *bufferLength = sizeof(DWORD);
            return false;
        }
        const DWORD result = static_cast<DWORD>(number);
        std::memcpy(buffer, &result, sizeof result);
        *bufferLength = sizeof result;
        return true;
    }
    // The room must include the zero: "200" needs 4 bytes, and on success *bufferLength comes back
    // as 3.
    if (!buffer || *bufferLength < value.size() + 1) {
        *bufferLength = static_cast<DWORD>(value.size() + 1);
        return false;
    }
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    *bufferLength = static_cast<DWORD>(value.size());
    return true;
}

BOOL InternetReadFile(HINTERNET requestHandle, void* buffer, DWORD toRead, DWORD* bytesRead)
{
    Request* request = Lookup<Request>(requestHandle);
    if (!bytesRead)
        return false;
    *bytesRead = 0;
    if (!request || (!buffer && toRead > 0))
        return false;
    // Waits for the full toRead unless the transfer ends first. A read of 0 bytes returns at once,
    // because the headers are already in.
    request->Receive(toRead);
    // Bytes already buffered are handed over even after a failure, so the failure shows only on
    // the call that finds the buffer empty.
    const size_t count = std::min<size_t>(toRead, request->Pending());
    if (count == 0)
        return request->result == CURLE_OK;  // the end of the body (an empty one has no bytes at all)
    std::memcpy(buffer, request->body.data() + request->head, count);
    request->head += count;
    *bytesRead = static_cast<DWORD>(count);
    return true;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    auto* h = static_cast<Handle*>(handle);
    // The handle is erased first, so closing the same pointer again returns false instead of
    // deleting it twice. A session's requests hold no link to it and stay open when it closes.
    if (!h || LiveHandles().erase(h) == 0)
        return false;
    delete h;
    return true;
}

// Only Requests built afterwards use the new floor; existing ones keep the copy they took.
void SetTransferFloor(const TransferFloor& floor) { Floor() = floor; }
