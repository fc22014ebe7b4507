// The update form's handlers and its version routines.
#include "updater/Updater.h"

#include "Document.h"
#include "rtl/Cp1251.h"
#include "rtl/Classes.h"
#include "rtl/Files.h"
#include "rtl/Internet.h"
#include "rtl/SysUtils.h"
#include "rtl/VersionInfo.h"
#include "updater/UpdateService.h"

#include <cstring>
#include <string>
#include <vector>

TUpdateI* UpdateI = nullptr;

namespace {

const String kInstallFolder = u"C:\\Program Files\\Tallora 2007\\"_s;
const String kPreviousProgramFile = kInstallFolder + u"Tallora2007old.exe"_s;
// The download's name beside the program file, until it is put in place.
const String kDownloadSuffix = u".download"_s;
constexpr char kAgent[] = "Tallora Updater";
constexpr DWORD kBlockSize = 1024;
// How much of a download is gathered before it is written to the file.
constexpr size_t kWriteSize = 256 * 1024;
// The longest version text taken from the server; a longer answer is no version text.
constexpr qsizetype kVersionTextLimit = 64;

// An internet handle, closed when it goes out of scope.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    ~InternetHandle()
    {
        if (handle_)
            InternetCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

HINTERNET OpenSession()
{
    return InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
}

HINTERNET OpenAddress(HINTERNET session, const String& url)
{
    return InternetOpenUrlA(session, Cp1251::Encode(url).constData(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
}

// The announced Content-Length as text, as the server wrote it; false when there is none.
bool AnnouncedLength(HINTERNET request, std::string& text)
{
    char buffer[32];
    DWORD size = sizeof buffer;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, buffer, &size, nullptr))
        return false;
    text.assign(buffer, size);
    return true;
}

bool StatusIsOk(HINTERNET request)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    return HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)
        && status == 200;
}

// A length text of decimal digits that the gauge can hold.
bool ParseLength(const std::string& text, int& length)
{
    if (text.empty() || text.size() > 10)
        return false;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > INT32_MAX)
        return false;
    length = int(value);
    return true;
}

// The number after the last "." of a version text (the whole text when it has none).
int BuildNumber(const String& version)
{
    const String build = version.mid(version.lastIndexOf(u'.') + 1);
    if (version.size() > kVersionTextLimit)
        throw EConvertError(u"'"_s + build + u"' is not a valid integer value"_s);
    return StrToInt(build);
}

// The signature that the server keeps beside the program file; empty when there is none.
std::string FetchSignature(HINTERNET session, const String& programUrl)
{
    const InternetHandle request(OpenAddress(session, programUrl + u".sig"_s));
    if (!request || !StatusIsOk(request.get()))
        return {};
    std::string signature;
    char block[kBlockSize];
    DWORD got = 0;
    while (signature.size() <= kBlockSize) {
        if (!InternetReadFile(request.get(), block, sizeof block, &got))
            return {};
        if (got == 0)
            return signature;
        signature.append(block, got);
    }
    return {};
}

// The "FileVersion" of a file's version resource; empty when it has none or cannot be read.
String FileVersionOf(const String& fileName)
{
    const auto ansiName = Cp1251::Encode(fileName);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(ansiName.constData(), &handle);
    if (size == 0)
        return String();
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(ansiName.constData(), handle, size, block.data()))
        return String();
    void* translation = nullptr;
    unsigned length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &length) || length < 4)
        return String();
    uint16_t languageAndCodePage[2];
    std::memcpy(languageAndCodePage, translation, sizeof languageAndCodePage);
    const auto hex4 = [](uint16_t value) { return String::number(value, 16).toUpper().rightJustified(4, u'0'); };
    const String path = u"\\StringFileInfo\\"_s + hex4(languageAndCodePage[0]) + hex4(languageAndCodePage[1]);
    return QueryVersionValue(block.data(), path, u"FileVersion"_s);
}

}  // namespace

void TUpdateI::FetchRemoteVersion()
{
    RemoteVersion.clear();
    RemoteVersionFetched = false;
    const InternetHandle session(OpenSession());
    if (!session)
        return;
    // A server that takes the request and never answers is given up by the transfer floor.
    const InternetHandle request(OpenAddress(session.get(), UpdateServerRoot() + u"/DALVOSOFT/Tallora2007.txt"_s));
    std::string length;
    // An error page is no version text: the check could not be made.
    if (!request || !StatusIsOk(request.get()) || !AnnouncedLength(request.get(), length))
        return;
    // A version text is a few numbers: one byte past the limit says the answer is something else.
    char buffer[kBlockSize + 1];
    DWORD got = 0;
    for (qsizetype read = 0; read <= kVersionTextLimit; read += got) {
        if (!InternetReadFile(request.get(), buffer, DWORD(kVersionTextLimit + 1 - read), &got)) {
            RemoteVersion.clear();  // broken off: what came is no version text
            return;
        }
        if (got == 0)
            break;
        buffer[got] = '\0';
        RemoteVersion += Cp1251::Decode(buffer);
    }
    RemoteVersionFetched = !RemoteVersion.isEmpty();
}

void TUpdateI::CheckForUpdate()
{
    FetchRemoteVersion();
    const String local = ReadFileVersion(Application->ExeName());
    if (RemoteVersion.isEmpty())
        RemoteVersion = local;
    const int localBuild = BuildNumber(local);
    const int remoteBuild = BuildNumber(RemoteVersion);
    UpdateAvailable = localBuild < remoteBuild;
}

String ReadFileVersion(const String& fileName)
{
    return FileVersionOf(FileExists(fileName) ? fileName : Application->ExeName());
}

String QueryVersionValue(const void* block, const String& path, const String& name)
{
    void* value = nullptr;
    unsigned length = 0;
    if (!VerQueryValueA(block, Cp1251::Encode(path + u"\\"_s + name).constData(), &value, &length))
        return String();
    return Cp1251::Decode(static_cast<const char*>(value));
}

void TUpdateI::SpeedButton1Click(TObject* Sender)
{
    if (!UpdateAvailable)
        return;
    if (InstallUpdate()) {
        MessageBoxA(this, u"Обновяването на програмата завърши успешно!"_s, String(), MB_ICONWARNING);
        Doc->SpeedButton3->Click();
    } else {
        MessageBoxA(this, u"Обновяването на програмата не може да бъде извършено!"_s, String(), MB_ICONERROR);
    }
}

void TUpdateI::SpeedButton2Click(TObject* Sender)
{
    Close();
}

// Downloads the program file named by Edit1 beside the running one, checks it and swaps it in.
// The internet handles are closed on every way out; a download that is not put in place is removed.
bool TUpdateI::InstallUpdate()
{
    const String url = Edit1->Text();
    const String target = kInstallFolder + url.mid(url.lastIndexOf(u'/') + 1);
    const String download = target + kDownloadSuffix;

    const InternetHandle session(OpenSession());
    if (!session)
        return false;
    const InternetHandle request(OpenAddress(session.get(), url));
    if (!request)
        return false;
    std::string lengthText;
    int length = 0;
    if (!AnnouncedLength(request.get(), lengthText) || !StatusIsOk(request.get()) || !ParseLength(lengthText, length))
        return false;
    CGauge1->SetMaxValue(length);

    bool accepted = false;
    try {
        accepted = Download(request.get(), download) && IsIssuedByMaker(download, FetchSignature(session.get(), url))
                && IsTheAnnouncedNewerBuild(download) && MakeExecutable(download)
                && ReplaceFileKeepingPrevious(download, target, kPreviousProgramFile);
    } catch (const Exception&) {
        accepted = false;
    }
    if (!accepted)
        DeleteFile(download);
    return accepted;
}

// Whether a signed download is the build that the server announced and newer than the running
// one: an older build, even one the maker signed, is never put in place.
bool TUpdateI::IsTheAnnouncedNewerBuild(const String& download) const
{
    const String version = FileVersionOf(download);
    return !version.isEmpty() && version == RemoteVersion
        && BuildNumber(version) > BuildNumber(ReadFileVersion(Application->ExeName()));
}

// Writes the body to the file block by block, showing the progress; true when every read
// succeeded and the file holds as many bytes as were announced.
bool TUpdateI::Download(void* request, const String& fileName)
{
    TFileStream file(fileName, fmCreate);
    // The blocks are read one after the other into one fixed buffer, which goes to the file
    // whenever it cannot take another block: few large writes instead of many small ones.
    std::vector<char> buffer(kWriteSize);
    size_t filled = 0;
    int64_t written = 0;
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(request, buffer.data() + filled, kBlockSize, &got))
            return false;
        if (got == 0)
            break;
        filled += got;
        if (buffer.size() - filled < kBlockSize) {
            file.Write(buffer.data(), int64_t(filled));
            filled = 0;
        }
        written += got;
        ShowProgress(written);
    }
    file.Write(buffer.data(), int64_t(filled));
    file.Flush();
    const bool complete = written == CGauge1->MaxValue();
    // Below one kilobyte there are no whole kilobytes to count: the caption reads 0% until the end.
    if (complete && CGauge1->MaxValue() < 1024)
        SetCaption(u"100%"_s);
    return complete;
}

// The gauge and the caption after a block: whole kilobytes done of the whole kilobytes announced.
void TUpdateI::ShowProgress(int64_t bytesWritten)
{
    CGauge1->SetProgress(int(std::min<int64_t>(bytesWritten, INT32_MAX)));
    const int done = CGauge1->Progress() / 1024;
    const int whole = CGauge1->MaxValue() / 1024;
    const double percent = whole > 0 ? done * 100.0 / whole : 0.0;
    SetCaption(CurrToStr(Currency::FromDouble(percent)) + u"%"_s);
}
