// The internet functions against a real server on 127.0.0.1.
#include "LoopbackServer.h"
#include "rtl/Internet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixed test bytes; the i / 251 term shifts the 256-byte cycle of i * 7, so equal blocks do not
// repeat. For example, byte 251 is (1757 + 1) & 0xFF = 222.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// What one fetch observed; length and status are kept as text, the form in which the header
// queries return them.
struct Fetch {
    bool opened = false;
    bool lengthKnown = false;
    std::string length;
    std::string status;
    QByteArray body;
    bool readFailed = false;
    DWORD largestBlock = 0;
};

// Opens the address and reads the body in blocks of 1024 bytes, as the updater does.
Fetch Get(const std::string& url)
{
    Fetch fetch;
    HINTERNET session = InternetOpenA("Tallora Updater", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    EXPECT_NE(session, nullptr);
    HINTERNET request = InternetOpenUrlA(session, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    fetch.opened = request != nullptr;
    if (request) {
        char text[32];
        DWORD size = sizeof text;
        // On success size holds the number of characters written, so assign takes exactly the
        // header's text.
        fetch.lengthKnown = HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr);
        if (fetch.lengthKnown)
            fetch.length.assign(text, size);
        // size is reset because the previous query overwrote it.
        size = sizeof text;
        if (HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr))
            fetch.status.assign(text, size);
        char block[1024];
        for (;;) {
            DWORD got = 0;
            // A false return is a read failure; a true return with zero bytes marks the end of the
            // body.
            if (!InternetReadFile(request, block, sizeof block, &got)) {
                fetch.readFailed = true;
                break;
            }
            if (got == 0)
                break;
            fetch.largestBlock = std::max(fetch.largestBlock, got);
            fetch.body.append(block, got);
        }
        EXPECT_TRUE(InternetCloseHandle(request));
    }
    EXPECT_TRUE(InternetCloseHandle(session));
    return fetch;
}

TEST(Internet, ReadsTheWholeBodyInBlocksOfTheAskedSize)
{
    LoopbackServer server;
    // 300 * 1024 + 17 = 307217 bytes: 300 full blocks and a 17-byte tail, so the largest block
    // must be exactly 1024.
    const QByteArray body = Pattern(300 * 1024 + 17);
    server.Serve("/file", {.body = body});
    const Fetch fetch = Get(server.Root() + "/file");
    ASSERT_TRUE(fetch.opened);
    EXPECT_TRUE(fetch.lengthKnown);
    EXPECT_EQ(fetch.length, std::to_string(body.size()));
    EXPECT_EQ(fetch.status, "200");
    EXPECT_FALSE(fetch.readFailed);
    EXPECT_EQ(fetch.largestBlock, 1024u);
    EXPECT_EQ(fetch.body, body);
    EXPECT_EQ(server.LastAgent(), "Tallora Updater");
}

TEST(Internet, AnswersWithoutLengthOrWithAnErrorStatusStillGiveAHandle)
{
    LoopbackServer server;
    server.Serve("/nolength", {.body = "1.1.0.10", .announceLength = false});
    const Fetch noLength = Get(server.Root() + "/nolength");
    ASSERT_TRUE(noLength.opened);
    EXPECT_FALSE(noLength.lengthKnown);
    EXPECT_EQ(noLength.body, "1.1.0.10");

    // No reply is registered for /missing, so the server's default 404 with the 9-byte body "Not
    // found" comes back.
    const Fetch missing = Get(server.Root() + "/missing");
    ASSERT_TRUE(missing.opened);
    EXPECT_EQ(missing.status, "404");
    EXPECT_EQ(missing.length, "9");
    EXPECT_EQ(missing.body, "Not found");
}

TEST(Internet, ABodyThatBreaksOffFailsAfterTheBytesThatCame)
{
    LoopbackServer server;
    const QByteArray body = Pattern(10000);
    // The header still announces all 10000 bytes, but the connection ends after 4000.
    server.Serve("/cut", {.body = body, .breakOffAfter = 4000});
    const Fetch fetch = Get(server.Root() + "/cut");
    ASSERT_TRUE(fetch.opened);
    EXPECT_EQ(fetch.length, "10000");
    EXPECT_TRUE(fetch.readFailed);
    EXPECT_EQ(fetch.body, body.left(4000));
}

TEST(Internet, NoServerGivesNoHandle)
{
    // AbsentRoot names a port nothing listens on, and the ftp scheme is not opened either.
    EXPECT_FALSE(Get(LoopbackServer::AbsentRoot() + "/file").opened);
    EXPECT_FALSE(Get("ftp://127.0.0.1/file").opened);
}

TEST(Internet, HeaderQueriesTellTheRoomTheyNeedAndGiveNumbers)
{
    LoopbackServer server;
    server.Serve("/file", {.body = Pattern(123456)});
    HINTERNET session = InternetOpenA("Tallora Updater", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET request = InternetOpenUrlA(session, (server.Root() + "/file").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    ASSERT_NE(request, nullptr);
    char small[4];
    DWORD size = sizeof small;
    // "123456" has six digits, so a 4-byte buffer fails and size reports the room needed, 7,
    // counting the terminating null.
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, small, &size, nullptr));
    EXPECT_EQ(size, 7u);
    DWORD number = 0;
    size = sizeof number;
    // HTTP_QUERY_FLAG_NUMBER returns the value as a DWORD, not as text.
    EXPECT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(number, 123456u);
    size = sizeof number;
    EXPECT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(number, 200u);
    EXPECT_TRUE(InternetCloseHandle(request));
    // The handle is already closed, so closing it again fails.
    EXPECT_FALSE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(session));
}

}  // namespace
