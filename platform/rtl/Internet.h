#pragma once
// The Windows internet functions over libcurl, as the program calls them: open a session, open
// an address, ask the response's headers, read the body in blocks, close. Every call blocks the
// calling thread until it has its answer; no event loop runs meanwhile.
#include "WinTypes.h"

#include <chrono>
#include <cstdint>

using HINTERNET = void*;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;

constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
// Added to a query: the value as a 32-bit number instead of text.
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;

// A session; the access type chooses a direct connection or the system's proxy settings.
HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass, DWORD flags);
// Sends a GET for an http:// or https:// address and returns once the response's headers are in
// (nullptr when no response came: the host was not found, refused the connection, broke off, or
// sent less than the transfer floor asks for, so that a host that never answers is given up).
// A response of any status gives a handle. Nothing is cached, so every flag reads afresh.
HINTERNET InternetOpenUrlA(HINTERNET session, const char* url, const char* headers, DWORD headersLength,
                           DWORD flags, uintptr_t context);
// A header of the response as zero-terminated text, or as a number with HTTP_QUERY_FLAG_NUMBER.
// Fails when the header is missing; when the text does not fit, fails and sets *bufferLength to
// the room it needs. On success *bufferLength is the length of the text without its zero.
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);
// Reads the next bytes of the body, waiting until `toRead` bytes are there or the body has ended.
// At the end of the body it succeeds with *bytesRead = 0; a transfer that breaks off (fewer bytes
// than announced, a lost connection, a stall) fails once the bytes before it are read.
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD toRead, DWORD* bytesRead);
BOOL InternetCloseHandle(HINTERNET handle);

// The rule for a stalled transfer: from the request on, a transfer gives up as soon as fewer than
// `bytes` arrived in the last `window` (by default less than 1 KiB in 30 seconds), so that a
// server that trickles cannot hold the program.
struct TransferFloor {
    int64_t bytes = 1024;
    std::chrono::milliseconds window{30000};
};
// For tests and benchmarks: another floor for the transfers opened from now on.
void SetTransferFloor(const TransferFloor& floor);
