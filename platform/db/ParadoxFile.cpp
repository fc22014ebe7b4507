#include "ParadoxFile.h"

#include "FileWrites.h"
#include "PrimaryIndex.h"
#include "Rollback.h"
#include "TableLock.h"

#include "rtl/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

constexpr int kMbUnit = 4096;
constexpr int kSubAllocThreshold = 2048;
const char kGraphicPrefix[4] = {1, 0, 0, 1};
constexpr qsizetype kChangeCounter = 0x2D;
// 65535 blocks of 32 KB plus the header: the largest table or index file there can be.
constexpr int64_t kLargestFile = int64_t(65535) * 32768 + 65536;

std::chrono::milliseconds lockWait{5000};

// Refusals said in more than one place.
const String kMemoFileMissing =
    u"няма своя файл с бележки и картинки (.MB); сложете го в папката на таблицата и я отворете отново."_qs;
const String kHeaderSizeDamaged = u"размерът на заглавната ѝ част е невъзможен"_qs;
const String kRetryAfterWriteFailure =
    u"промяната не е записана. Проверете дали на диска има място и дали той работи, и опитайте отново."_qs;

String MemoMismatch(const FieldDef& f)
{
    return u"стойността в полето „%1“ не съвпада с файла с бележки и картинки"_qs.arg(f.name);
}
String TooLarge(const FieldDef& f) { return u"не побира толкова голяма стойност в полето „%1“."_qs.arg(f.name); }

int64_t MtimeNs(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

bool SameFields(const std::vector<FieldDef>& a, const std::vector<FieldDef>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FieldDef& x, const FieldDef& y) {
        return x.name == y.name && x.kind == y.kind && x.sizeByte == y.sizeByte && x.offset == y.offset;
    });
}

// Code page of a language driver name; 0 when the name says nothing.
int CodePageOfDriver(const String& id)
{
    const String n = id.toLower();
    if (n == u"ancyrr" || n == u"bgpd1251") return 1251;
    if (n == u"cyrr" || n == u"db866ru0") return 866;
    if (n.startsWith(u"ansi") || n.startsWith(u"dbwin")) return 1252;
    if (n == u"intl") return 437;
    if (n == u"intl850") return 850;
    if (n == u"anczech" || n == u"anpolish" || n == u"ansislov" || n == u"anhundc") return 1250;
    return 0;
}

struct Driver {
    int codePage;
    const char* id;
    uint8_t sortByte;
};
const Driver kDrivers[] = {{1251, "ancyrr", 0x8F}, {866, "cyrr", 0xC0}, {1252, "ANSIINTL", 0x62},
                           {437, "ascii", 0x00},   {850, "intl850", 0x54}, {1250, "anczech", 220}};

int FixedSize(FieldKind k)
{
    switch (k) {
    case FieldKind::Date: case FieldKind::Long: case FieldKind::Time: case FieldKind::AutoInc: return 4;
    case FieldKind::Short: return 2;
    case FieldKind::Money: case FieldKind::Number: case FieldKind::Timestamp: return 8;
    case FieldKind::Logical: return 1;
    case FieldKind::Bcd: return 17;
    default: return 0;
    }
}

bool KnownKind(uint8_t code)
{
    switch (code) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x09: case 0x0C:
    case 0x0D: case 0x0E: case 0x0F: case 0x10: case 0x14: case 0x15: case 0x16: case 0x17:
    case 0x18: return true;
    default: return false;
    }
}

// Size in the record for a declared size byte; 0 when the size byte is not allowed.
int RecordBytes(FieldKind k, int sizeByte)
{
    if (int fixed = FixedSize(k)) {
        if (k == FieldKind::Bcd) return sizeByte <= 32 ? 17 : 0;
        return fixed;
    }
    switch (k) {
    case FieldKind::Alpha: case FieldKind::Bytes: return sizeByte >= 1 && sizeByte <= 255 ? sizeByte : 0;
    case FieldKind::Memo: return sizeByte >= 11 && sizeByte <= 250 ? sizeByte : 0;
    default: return sizeByte >= 10 && sizeByte <= 250 ? sizeByte : 0;  // other blobs
    }
}

int64_t ReadIntBE(const unsigned char* p, int n, bool& blank)
{
    blank = true;
    for (int i = 0; i < n; ++i) blank = blank && p[i] == 0;
    if (blank) return 0;
    uint64_t v = p[0] ^ 0x80u;
    for (int i = 1; i < n; ++i) v = (v << 8) | p[i];
    const int bits = 8 * n;
    if (v & (uint64_t(1) << (bits - 1))) return int64_t(v) - (int64_t(1) << bits);
    return int64_t(v);
}

void WriteIntBE(unsigned char* p, int n, int64_t value)
{
    uint64_t v = uint64_t(value);
    for (int i = n - 1; i >= 0; --i, v >>= 8) p[i] = uint8_t(v);
    p[0] ^= 0x80;
}

double ReadDouble(const unsigned char* p, bool& blank)
{
    blank = true;
    for (int i = 0; i < 8; ++i) blank = blank && p[i] == 0;
    if (blank) return 0;
    unsigned char b[8];
    if (p[0] & 0x80) {
        std::memcpy(b, p, 8);
        b[0] &= 0x7F;
    } else {
        for (int i = 0; i < 8; ++i) b[i] = uint8_t(~p[i]);
    }
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | b[i];
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void WriteDouble(unsigned char* p, double d)
{
    if (d == 0) d = 0;  // no negative zero: it would encode like a blank-adjacent pattern
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    if (bits >> 63) bits = ~bits;
    else bits |= uint64_t(1) << 63;
    for (int i = 7; i >= 0; --i, bits >>= 8) p[i] = uint8_t(bits);
}

constexpr int64_t kJulianOfDayZero = 1721425;  // day 1 = 0001-01-01
constexpr double kMsPerDay = 86400000.0;

String BcdText(const unsigned char* p, int decimals)
{
    if ((p[0] & 0xC0) == 0) return {};
    const bool negative = !(p[0] & 0x80);
    String digits;
    for (int i = 1; i < 17; ++i) {
        unsigned char b = negative ? uint8_t(~p[i]) : p[i];
        for (int nib : {b >> 4, b & 0xF}) digits += QChar(u'0' + (nib > 9 ? 0 : nib));
    }
    String intPart = digits.left(32 - decimals), frac = digits.mid(32 - decimals);
    while (intPart.size() > 1 && intPart.startsWith(u'0')) intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = u"0"_qs;
    while (frac.endsWith(u'0')) frac.chop(1);
    String text = frac.isEmpty() ? intPart : intPart + u'.' + frac;
    if (negative && text != u"0") text.prepend(u'-');
    return text;
}

}  // namespace

const String kColumnsChanged =
    u"е преустроена от друга програма (колоните ѝ вече са други); затворете я и я отворете отново."_qs;
const String kUnstorableCharacter =
    u"текстът съдържа знак, който кодовата страница на таблицата не може да запише; заменете го"_qs;

bool FieldDef::IsBlob() const
{
    switch (kind) {
    case FieldKind::Memo: case FieldKind::Blob: case FieldKind::FmtMemo: case FieldKind::Ole:
    case FieldKind::Graphic: return true;
    default: return false;
    }
}

ParadoxFile::~ParadoxFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (mbFd_ >= 0) ::close(mbFd_);
}

void ParadoxFile::Fail(const String& what) const
{
    throw TableError(name_, what);
}

void ParadoxFile::Damaged(const String& what) const
{
    Fail(u"е повредена: %1. Възстановете я от резервно копие."_qs.arg(what));
}

void ParadoxFile::FailMemoRead() const
{
    Fail(u"не може да прочете файла си с бележки и картинки %1."_qs.arg(mbPath_));
}

void ParadoxFile::FailIndexWrite(const String& error) const
{
    Fail(u"не може да запише първичния си индекс %1 (%2); %3"_qs.arg(pxPath_, error, kRetryAfterWriteFailure));
}

void ParadoxFile::RefuseValue(int field, const String& why) const
{
    Fail(u"не приема тази стойност в полето „%1“: %2."_qs.arg(fields_[size_t(field)].name, why));
}

EDatabaseError TableError(const String& table, const String& what)
{
    return EDatabaseError(table.isEmpty() ? u"Таблицата "_qs + what : u"Таблицата %1 %2"_qs.arg(table, what));
}

const CodePage& ParadoxFile::Codec() const
{
    // Text of a code page we have no table for is shown byte for byte (Latin-1) and never written.
    static const CodePage latin1 = [] {
        char16_t upper[128];
        for (int i = 0; i < 128; ++i) upper[i] = char16_t(128 + i);
        return CodePage(0, upper);
    }();
    return codePage_ ? *codePage_ : latin1;
}

uint16_t ParadoxFile::U16(qsizetype off) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + off);
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t ParadoxFile::U32(qsizetype off) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + off);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void ParadoxFile::PutU16(qsizetype off, uint16_t v)
{
    data_[off] = char(v);
    data_[off + 1] = char(v >> 8);
}
void ParadoxFile::PutU32(qsizetype off, uint32_t v)
{
    for (int i = 0; i < 4; ++i) data_[off + i] = char(v >> (8 * i));
}

// The table's companion file with the extension `ext`, whatever the case of its name; empty when
// there is none. Two whose names differ only in case (as tables copied from a system that does
// not tell them apart leave them) are refused: which one belongs to the table cannot be known,
// and the other's memos or index do not fit the table.
String ParadoxFile::Companion(const String& ext) const
{
    const QFileInfo fi(path_);
    const String wanted = fi.completeBaseName() + u'.' + ext;
    QStringList found;
    for (const String& entry : fi.dir().entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) found << entry;
    if (found.size() > 1)
        Fail(u"има два файла, %1 и %2, чиито имена се различават само по малки и главни букви, и не може да се знае "
             "кой от тях е нейният. Оставете в папката само правилния и отворете таблицата отново."_qs.arg(found[0], found[1]));
    return found.isEmpty() ? String() : fi.dir().filePath(found[0]);
}

// Where a new companion file of the table goes: its extension in the case of the table's own.
static String NewCompanion(const String& dbPath, const String& ext)
{
    const QFileInfo fi(dbPath);
    const bool lower = fi.suffix() == fi.suffix().toLower();
    return fi.dir().filePath(fi.completeBaseName() + u'.' + (lower ? ext.toLower() : ext.toUpper()));
}

std::unique_ptr<ParadoxFile> ParadoxFile::Open(const String& dbPath, const String& name, int codePage)
{
    std::unique_ptr<ParadoxFile> t(new ParadoxFile);
    t->name_ = name;
    t->path_ = dbPath;
    const QByteArray native = QFile::encodeName(dbPath);
    t->fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    t->writable_ = t->fd_ >= 0;
    if (t->fd_ < 0) t->fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (t->fd_ < 0) t->Fail(u"не може да бъде отворена (%1): %2."_qs.arg(dbPath, String::fromLocal8Bit(strerror(errno))));
    t->forcedCodePage_ = codePage;
    t->rollback_.SetTable(dbPath);
    t->TakeFileLock(F_RDLCK);  // a change another writer is making is read whole or not at all
    if (t->rollback_.Pending()) {
        // A change was cut short in a step that must go back before the table is read.
        t->ReleaseFileLock();
        if (!t->writable_)
            t->Fail(u"не може да бъде отворена: последната промяна в нея е прекъсната и не може да бъде върната, "
                    u"защото файлът е само за четене. Разрешете промени във файла и отворете таблицата отново."_qs);
        t->TakeFileLock(F_WRLCK);
        t->PlayBackInterruptedStep();
    }
    t->data_ = t->ReadWholeFile(t->statSize_, t->statMtime_);
    t->ReleaseFileLock();
    t->ParseImage();
    t->counterOnDisk_ = t->data_[kChangeCounter];

    bool hasBlob = false;
    for (const FieldDef& f : t->fields_) hasBlob = hasBlob || f.IsBlob();
    if (hasBlob) {
        t->mbPath_ = t->Companion(u"MB"_qs);
        if (t->mbPath_.isEmpty()) t->Fail(kMemoFileMissing);
        const QByteArray mbNative = QFile::encodeName(t->mbPath_);
        t->mbFd_ = ::open(mbNative.constData(), (t->writable_ ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (t->mbFd_ < 0 && t->writable_) {
            t->writable_ = false;
            t->mbFd_ = ::open(mbNative.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (t->mbFd_ < 0) t->Fail(u"не може да отвори файла си с бележки и картинки %1: %2."_qs.arg(t->mbPath_, String::fromLocal8Bit(strerror(errno))));
        struct stat mst {};
        if (::fstat(t->mbFd_, &mst) != 0) t->FailMemoRead();
        t->mbSize_ = qsizetype(mst.st_size);
    }
    return t;
}

// Reads the .DB whole; `size` and `mtime` are the file's as it was before the read, so that a
// change made meanwhile shows as a change later.
QByteArray ParadoxFile::ReadWholeFile(int64_t& size, int64_t& mtime) const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) Fail(u"не може да бъде прочетена: %1 не е обикновен файл."_qs.arg(path_));
    if (st.st_size > kLargestFile) Damaged(u"файлът ѝ е по-голям, отколкото може да бъде която и да е таблица"_qs);
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, size_t(bytes.size() - done), done);
        if (n <= 0) Fail(u"не може да бъде прочетена от файла %1."_qs.arg(path_));
        done += n;
    }
    size = st.st_size;
    mtime = MtimeNs(st);
    return bytes;
}

void ParadoxFile::ParseImage()
{
    ReadHeader();
    if (forcedCodePage_) {
        codePage_ = CodePage::ForNumber(forcedCodePage_);
        if (!codePage_) Fail(u"не може да бъде прочетена с кодовата страница %1: тя не се поддържа."_qs.arg(forcedCodePage_));
    }
    ReadChain();
    CatchUpAutoInc();
    ReadIndexFiles();
}

// A change stopped between a record's write and the header's leaves the autoincrement counter
// behind the values the records hold: it is taken up to the highest of them, so that no new
// record is given a number a record holds, and the next change writes it with the header.
void ParadoxFile::CatchUpAutoInc()
{
    for (const FieldDef& f : fields_) {
        if (f.kind != FieldKind::AutoInc) continue;
        for (const uint32_t at : records_) {
            bool blank = false;
            const int64_t v = ReadIntBE(reinterpret_cast<const unsigned char*>(data_.constData()) + at + f.offset, f.size, blank);
            if (!blank && v > int64_t(autoInc_)) autoInc_ = uint32_t(v);
        }
    }
}

void ParadoxFile::ReadIndexFiles()
{
    secondaryIndex_ = false;
    const QFileInfo fi(path_);
    for (const String& entry : fi.dir().entryList(QDir::Files)) {
        const QFileInfo e(entry);
        if (e.completeBaseName().compare(fi.completeBaseName(), Qt::CaseInsensitive) != 0) continue;
        const String ext = e.suffix().toUpper();
        if (ext.size() != 3 || (ext[0] != u'X' && ext[0] != u'Y') || ext == u"XML") continue;
        secondaryIndex_ = true;
        if (ext[0] == u'X') MarkIndexedBy(fi.dir().filePath(entry));
    }
    pxFile_.clear();
    if (keyFields_ > 0) {
        // The index is only written, never read for the records: one that cannot be read is made anew.
        pxPath_ = Companion(u"PX"_qs);
        if (pxPath_.isEmpty()) pxPath_ = NewCompanion(path_, u"PX"_qs);
        QFile px(pxPath_);
        if (px.open(QIODevice::ReadOnly) && px.size() <= kLargestFile) pxFile_ = px.readAll();
    }
}

void ParadoxFile::ReadHeader()
{
    const qsizetype size = data_.size();
    const auto* d = reinterpret_cast<const unsigned char*>(data_.constData());
    if (size < 0x58) Damaged(u"файлът ѝ е твърде къс, за да бъде таблица"_qs);
    recordSize_ = U16(0);
    headerSize_ = U16(2);
    fileType_ = d[4];
    version_ = d[0x39];
    if (fileType_ != 0 && fileType_ != 2) Fail(u"не е файл с данни на таблица (може би е индекс)."_qs);
    if (version_ < 3 || version_ > 15) Fail(u"е във формат, който програмата не познава (версия %1)."_qs.arg(version_));
    if (d[5] < 1 || d[5] > 32) Damaged(u"заглавната ѝ част посочва невъзможен размер на блоковете"_qs);
    blockSize_ = d[5] * 1024;
    if (headerSize_ < 0x58 || headerSize_ > size) Damaged(kHeaderSizeDamaged);
    const bool level4 = version_ >= 5;
    if (level4 && headerSize_ < 0x78) Damaged(kHeaderSizeDamaged);
    const int n = int16_t(U16(0x21));
    keyFields_ = int16_t(U16(0x23));
    if (n < 1 || n > 255) Damaged(u"заглавната ѝ част посочва невъзможен брой полета"_qs);
    if (keyFields_ < 0 || keyFields_ > n) Damaged(u"заглавната ѝ част посочва невъзможен брой ключови полета"_qs);
    if ((fileType_ == 0) != (keyFields_ > 0)) Damaged(u"заглавната ѝ част описва ключа противоречиво"_qs);

    if (version_ <= 4) encrypted_ = U32(0x25) != 0;
    else encrypted_ = U32(0x5C) != 0 || (U32(0x25) != 0 && U32(0x25) != 0xFF00FF00u);
    if (encrypted_) Fail(u"е защитена с парола (шифрована); програмата не може да отваря шифровани таблици."_qs);
    protected_ = d[0x38] == 1 || d[0x3D] != 0;
    needsRebuild_ = d[0x14] != 0 || d[0x2A] != 0 || (level4 && d[0x4F] != 0);
    sortByte_ = d[0x29];
    autoInc_ = U32(0x49);
    fileBlocks_ = U16(0x0C);
    firstBlock_ = U16(0x0E);
    lastBlock_ = U16(0x10);

    const int fi = level4 ? 0x78 : 0x58;
    const int tnl = version_ >= 0x0C ? 261 : 79;
    qsizetype p = fi + 2 * n + 4 + 4 * n + tnl;
    if (p > headerSize_) Damaged(u"списъкът на полетата не се побира в заглавната ѝ част"_qs);
    int offset = 0;
    fields_.clear();
    for (int i = 0; i < n; ++i) {
        const uint8_t code = d[fi + 2 * i], sizeByte = d[fi + 2 * i + 1];
        if (!KnownKind(code)) Fail(u"има поле (№ %1) от вид, който програмата не познава (0x%2)."_qs.arg(i + 1).arg(code, 2, 16, QChar(u'0')));
        const auto kind = FieldKind(code);
        const int bytes = RecordBytes(kind, sizeByte);
        if (bytes == 0) Damaged(u"полето № %1 има невъзможен размер"_qs.arg(i + 1));
        fields_.push_back({String(), kind, sizeByte, bytes, offset});
        offset += bytes;
    }
    indexed_.assign(size_t(n), 0);
    keySize_ = 0;
    for (int i = 0; i < keyFields_; ++i) {
        keySize_ += fields_[size_t(i)].size;
        indexed_[size_t(i)] = 'P';
    }
    if (offset != recordSize_ || recordSize_ > blockSize_ - 6)
        Damaged(u"дължината на записа не отговаря на полетата"_qs);

    // Field names: walk the zero-terminated strings.
    std::vector<QByteArray> rawNames;
    for (int i = 0; i < n; ++i) {
        const qsizetype end = data_.indexOf('\0', p);
        if (end < 0 || end >= headerSize_) Damaged(u"имената на полетата не се побират в заглавната ѝ част"_qs);
        rawNames.push_back(data_.mid(p, end - p));
        p = end + 1;
    }
    if (level4) {
        declaredCodePage_ = U16(0x6A);
        qsizetype s = 0x58 + qsizetype(U16(0x6E));
        if (s >= headerSize_ || s < p) s = p + 2 * n;
        const qsizetype end = s < headerSize_ ? data_.indexOf('\0', s) : -1;
        if (end >= 0 && end < headerSize_ && end - s < 64) sortOrderId_ = String::fromLatin1(data_.mid(s, end - s));
    } else {
        declaredCodePage_ = sortByte_ == 0xC0 ? 866 : 437;
    }
    // Some writers leave the sort order of another code page than the header's: the header's
    // code page names the text's bytes, the sort order only how they sort.
    codePage_ = CodePage::ForNumber(declaredCodePage_);
    if (!codePage_) codePage_ = CodePage::ForNumber(CodePageOfDriver(sortOrderId_));
    for (int i = 0; i < n; ++i) fields_[size_t(i)].name = Codec().Decode(rawNames[size_t(i)]);
}

void ParadoxFile::ReadChain()
{
    const qsizetype size = data_.size();
    records_.clear();
    chain_.clear();
    free_.clear();
    mendFree_ = false;
    mendPrev_.clear();
    if (fileBlocks_ == 0) {
        if (firstBlock_ != 0) Damaged(u"заглавната ѝ част не брои блокове, а посочва първи блок"_qs);
    } else {
        // The last block may end early (some tools cut the file short); whole blocks must be there otherwise.
        if (BlockOffset(fileBlocks_) + 6 > size) Damaged(u"файлът ѝ е по-къс, отколкото казва заглавната част"_qs);
        std::vector<char> seen(size_t(fileBlocks_) + 1, 0);
        const int capacity = (blockSize_ - 6) / recordSize_;
        int block = firstBlock_, prev = 0;
        while (block != 0) {
            if (block < 1 || block > fileBlocks_) Damaged(u"веригата от блокове сочи извън файла"_qs);
            if (seen[size_t(block)]) Damaged(u"веригата от блокове се затваря в кръг"_qs);
            seen[size_t(block)] = 1;
            chain_.push_back(block);
            const qsizetype off = BlockOffset(block);
            const int add = int16_t(U16(off + 4));
            int count = 0;
            if (add >= 0) {
                if (add % recordSize_ != 0 || add / recordSize_ + 1 > capacity)
                    Damaged(u"блок %1 посочва невъзможен брой записи"_qs.arg(block));
                count = add / recordSize_ + 1;
            }
            if (off + 6 + qsizetype(count) * recordSize_ > size) Damaged(u"блок %1 е отрязан"_qs.arg(block));
            for (int r = 0; r < count; ++r) records_.push_back(uint32_t(off + 6 + qsizetype(r) * recordSize_));
            if (U16(off + 2) != prev) mendPrev_.push_back(block);
            prev = block;
            block = U16(off);
        }
        // The free list as the file keeps it; then every block in neither list (a change that was
        // cut short leaves such a block). A damaged list is built again from the blocks outside the chain.
        // A link is followed only once it is known to lie inside the file, and a list that runs
        // beyond the file, into the chain or into itself is not trusted at all: a block of the
        // chain taken for free would have its records overwritten by the next insert.
        bool listSound = true;
        for (int b = U16(0x4D); b != 0; b = U16(BlockOffset(b))) {
            listSound = b <= fileBlocks_ && !seen[size_t(b)] && BlockOffset(b) + 6 <= size;
            if (!listSound) break;
            seen[size_t(b)] = 1;
            free_.push_back(b);
        }
        if (!listSound) {
            for (int b : free_) seen[size_t(b)] = 0;
            free_.clear();
            mendFree_ = true;
        }
        for (int b = 1; b <= fileBlocks_; ++b)
            if (!seen[size_t(b)]) {
                free_.push_back(b);
                mendFree_ = true;
            }
    }
    lastBlock_ = chain_.empty() ? 0 : chain_.back();
    usedBlocks_ = int(chain_.size());
    // A header that counts fewer records than the chain holds is what a stopped change leaves (the
    // next change writes it afresh); one that counts more has lost records.
    if (U32(0x06) > records_.size())
        Damaged(u"заглавната ѝ част брои %1 записа, а блоковете ѝ съдържат %2"_qs.arg(U32(0x06)).arg(records_.size()));
}

bool ParadoxFile::Changed() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0) return true;
    return st.st_size != statSize_ || MtimeNs(st) != statMtime_ || StaleImage();
}

// The file as this object holds it is out of date: another writer changed it. The change counter
// catches a change that left size and time alike (the file time may not move between two quick
// writes). What this object's own writes left on disk (a change whose undoing failed too) is no
// other writer's: its size, time and counter are remembered after every write.
bool ParadoxFile::StaleImage() const
{
    struct stat st {};
    char counter = 0;
    if (::fstat(fd_, &st) != 0 || ::pread(fd_, &counter, 1, kChangeCounter) != 1) return true;
    return st.st_size != statSize_ || MtimeNs(st) != statMtime_ || counter != counterOnDisk_;
}

void ParadoxFile::RememberStat()
{
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        statSize_ = st.st_size;
        statMtime_ = MtimeNs(st);
    }
    if (::pread(fd_, &counterOnDisk_, 1, kChangeCounter) != 1) counterOnDisk_ = char(~data_[kChangeCounter]);
}

// ---- the change lock ----

void ParadoxFile::SetLockWait(std::chrono::milliseconds wait) { lockWait = wait; }

ParadoxFile::ChangeLock::ChangeLock(ParadoxFile& file) : file_(file) { file_.Lock(); }
ParadoxFile::ChangeLock::~ChangeLock() { file_.Unlock(); }

void ParadoxFile::Lock()
{
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return;
    }
    CheckWritable();
    TakeFileLock(F_WRLCK);
    lockDepth_ = 1;
    try {
        PlayBackInterruptedStep();
        RereadIfChanged();
    } catch (...) {
        Unlock();
        throw;
    }
}

void ParadoxFile::Unlock()
{
    if (--lockDepth_ == 0) ReleaseFileLock();
}

// Locks the .DB for this object's open file description (TableLock.h): F_WRLCK to change it,
// F_RDLCK to read it. Waits a few seconds at most, counted from the first attempt, for another
// writer's change; a copy that waits gets its turn before the other copy's next change.
void ParadoxFile::TakeFileLock(short type) const
{
    const int error = LockTable(fd_, type, lockWait);
    if (error == ETIMEDOUT)
        Fail(u"се променя от друг потребител вече %1 секунди%2. Опитайте отново след малко."_qs
                 .arg(double(lockWait.count()) / 1000)
                 .arg(type == F_WRLCK ? u"; промяната ви не е записана"_qs : String()));
    if (error) Fail(u"не може да бъде заключена: %1."_qs.arg(String::fromLocal8Bit(strerror(error))));
}

void ParadoxFile::ReleaseFileLock() const { UnlockTable(fd_); }

// Under the change lock: a step of a change that a stop cut short goes back (Rollback.h).
void ParadoxFile::PlayBackInterruptedStep()
{
    bool played = false;
    const int error = rollback_.PlayBack(fd_, played);
    rollback_.Close();
    if (error) FailWrite(error, false);
    if (played) statSize_ = -1;  // what this object holds is not the file any more
}

// Under the lock: takes in what another writer changed since this object last read the files.
// A file that cannot be read again leaves this object as it was.
void ParadoxFile::RereadIfChanged()
{
    if (mbFd_ >= 0) {
        struct stat mst {};
        if (::fstat(mbFd_, &mst) != 0) FailMemoRead();
        if (qsizetype(mst.st_size) != mbSize_) {
            // Another writer appended: the block this object was filling is no longer the last.
            mbSize_ = qsizetype(mst.st_size);
            subBlock_ = 0;
        }
    }
    if (!StaleImage()) return;
    int64_t size = 0, mtime = 0;
    QByteArray fresh = ReadWholeFile(size, mtime);
    const std::vector<FieldDef> fieldsBefore = fields_;
    QByteArray before = std::exchange(data_, std::move(fresh));
    try {
        ParseImage();
        if (!SameFields(fieldsBefore, fields_)) Fail(kColumnsChanged);
    } catch (...) {
        data_ = std::move(before);
        ParseImage();
        throw;
    }
    statSize_ = size;
    statMtime_ = mtime;
    counterOnDisk_ = data_[kChangeCounter];
    dirty_.clear();
    repair_.clear();  // the file as another writer left it counts, not this object's old bytes
    ++generation_;
}

void ParadoxFile::MarkIndexedBy(const String& indexPath)
{
    // The fields a secondary index file (.Xnn, .XGn) covers: the one its header names by number and
    // those whose names its own field list repeats. A file that cannot be read covers them all.
    auto mark = [this](size_t i) {
        if (i < indexed_.size() && !indexed_[i]) indexed_[i] = 'S';
    };
    auto markAll = [&] {
        for (size_t i = 0; i < indexed_.size(); ++i) mark(i);
    };
    QFile file(indexPath);
    const QByteArray h = file.open(QIODevice::ReadOnly) ? file.read(0x10000) : QByteArray();
    const auto* d = reinterpret_cast<const unsigned char*>(h.constData());
    if (h.size() < 0x58) return markAll();
    const int headerSize = d[2] | d[3] << 8, n = int16_t(d[0x21] | d[0x22] << 8), version = d[0x39];
    qsizetype p = (version >= 5 ? 0x78 : 0x58) + 6 * qsizetype(n) + 4 + (version >= 0x0C ? 261 : 79);
    if (headerSize > h.size() || n < 1 || n > 255 || p >= headerSize) return markAll();
    if (d[0x15] >= 1) mark(size_t(d[0x15] - 1));
    for (int k = 0; k < n; ++k) {
        const qsizetype end = h.indexOf('\0', p);
        if (end < 0 || end >= headerSize) return markAll();
        const String name = Codec().Decode(h.mid(p, end - p));
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) mark(i);
        p = end + 1;
    }
}

QByteArray ParadoxFile::PrimaryIndexImage() const
{
    std::vector<IndexedBlock> blocks;
    for (int b : chain_)
        if (const int n = BlockRecords(b)) blocks.push_back({data_.mid(BlockOffset(b) + 6, keySize_), b, n});
    QByteArray header = UsableIndexHeader(pxFile_, keySize_);
    if (header.isEmpty())
        header = NewIndexHeader(data_.left(headerSize_), keyFields_, keySize_, QFileInfo(pxPath_).fileName());
    return BuildPrimaryIndex(header, blocks, uint8_t(data_[0x2D]));
}

// ---- values ----

QVariant ParadoxFile::Value(const char* record, int field) const
{
    const FieldDef& f = fields_[size_t(field)];
    const auto* p = reinterpret_cast<const unsigned char*>(record + f.offset);
    bool blank = false;
    switch (f.kind) {
    case FieldKind::Alpha: {
        int len = 0;
        while (len < f.size && p[len]) ++len;
        if (len == 0) return {};
        return Codec().Decode(reinterpret_cast<const char*>(p), len);
    }
    case FieldKind::Short: case FieldKind::Long: case FieldKind::AutoInc: {
        const int64_t v = ReadIntBE(p, f.size, blank);
        return blank ? QVariant() : QVariant(qint64(v));
    }
    case FieldKind::Date: {
        const int64_t v = ReadIntBE(p, 4, blank);
        return blank ? QVariant() : QVariant(QDate::fromJulianDay(v + kJulianOfDayZero));
    }
    case FieldKind::Time: {
        const int64_t v = ReadIntBE(p, 4, blank);
        if (blank) return {};
        if (v < 0 || v >= 86400000) return {};
        return QTime::fromMSecsSinceStartOfDay(int(v));
    }
    case FieldKind::Money: case FieldKind::Number: {
        const double v = ReadDouble(p, blank);
        return blank ? QVariant() : QVariant(v);
    }
    case FieldKind::Timestamp: {
        const double v = ReadDouble(p, blank);
        if (blank || !std::isfinite(v) || std::fabs(v) > 4e14) return {};
        const int64_t ms = int64_t(std::llround(v));
        int64_t days = ms / 86400000, rest = ms % 86400000;
        if (rest < 0) rest += 86400000, --days;
        return QDateTime(QDate::fromJulianDay(days + kJulianOfDayZero),
                         QTime::fromMSecsSinceStartOfDay(int(rest)), Qt::UTC);
    }
    case FieldKind::Logical:
        if (p[0] == 0) return {};
        return QVariant(p[0] != 0x80);
    case FieldKind::Bcd: {
        const String t = BcdText(p, f.sizeByte);
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case FieldKind::Bytes: {
        bool allZero = true;
        for (int i = 0; i < f.size; ++i) allZero = allZero && p[i] == 0;
        return allZero ? QVariant() : QVariant(QByteArray(reinterpret_cast<const char*>(p), f.size));
    }
    case FieldKind::Memo: case FieldKind::FmtMemo: {
        const QByteArray bytes = BlobValue(record, field);
        if (bytes.isEmpty()) return {};
        String text = Codec().Decode(bytes);
        text.replace(u"\r\n"_qs, u"\n"_qs);
        return text;
    }
    default: {
        const QByteArray bytes = BlobValue(record, field);
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    }
}

QByteArray ParadoxFile::ReadMb(qsizetype offset, qsizetype length) const
{
    if (mbFd_ < 0) Fail(kMemoFileMissing);
    if (offset < 0 || length < 0 || offset > mbSize_ || length > mbSize_ - offset)
        Damaged(u"стойност в нея сочи извън файла ѝ с бележки и картинки"_qs);
    QByteArray bytes(length, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < length) {
        const ssize_t n = ::pread(mbFd_, bytes.data() + done, size_t(length - done), offset + done);
        if (n <= 0) FailMemoRead();
        done += n;
    }
    return bytes;
}

QByteArray ParadoxFile::BlobValue(const char* record, int field) const
{
    const FieldDef& f = fields_[size_t(field)];
    const int leader = f.Leader();
    const auto* t = reinterpret_cast<const unsigned char*>(record + f.offset + leader);
    const uint32_t oi = uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
    const uint32_t len = uint32_t(t[4]) | uint32_t(t[5]) << 8 | uint32_t(t[6]) << 16 | uint32_t(t[7]) << 24;
    QByteArray value;
    if (len == 0) return value;
    // A picture is inline only with no memo file offset: the leader holds the picture without
    // its prefix, so a short picture stored with its prefix lives in the memo file.
    if (len <= uint32_t(leader) && (oi == 0 || f.kind != FieldKind::Graphic)) {
        value = QByteArray(record + f.offset, len);
    } else {
        const qsizetype off = oi & 0xFFFFFF00u;
        const int idx = int(oi & 0xFF);
        if (off == 0) Damaged(u"стойността в полето „%1“ е повредена"_qs.arg(f.name));
        const QByteArray head = ReadMb(off, 12);
        const auto* h = reinterpret_cast<const unsigned char*>(head.constData());
        if (h[0] == 2) {
            const uint32_t stored = uint32_t(h[3]) | uint32_t(h[4]) << 8 | uint32_t(h[5]) << 16 | uint32_t(h[6]) << 24;
            const qsizetype units = h[1] | h[2] << 8;
            if (idx != 0xFF || stored != len || units * kMbUnit < 9 + qsizetype(len))
                Damaged(MemoMismatch(f));
            value = ReadMb(off + 9, len);
        } else if (h[0] == 3) {
            if (idx > 63) Damaged(MemoMismatch(f));
            const QByteArray e = ReadMb(off + 12 + 5 * idx, 5);
            const auto* ep = reinterpret_cast<const unsigned char*>(e.constData());
            const int start = ep[0], chunks = ep[1], last = ep[4];
            if (start < 0x15 || chunks < 1 || last < 1 || last > 16 || (chunks - 1) * 16 + last != int(len) ||
                start * 16 + int(len) > kMbUnit)
                Damaged(MemoMismatch(f));
            value = ReadMb(off + start * 16, len);
        } else {
            Damaged(u"стойността в полето „%1“ сочи празен блок на файла с бележки и картинки"_qs.arg(f.name));
        }
    }
    if (f.kind == FieldKind::Graphic && value.size() >= 8 && value.startsWith(QByteArray(kGraphicPrefix, 4))) {
        const auto* v = reinterpret_cast<const unsigned char*>(value.constData());
        const uint32_t imageLen = uint32_t(v[4]) | uint32_t(v[5]) << 8 | uint32_t(v[6]) << 16 | uint32_t(v[7]) << 24;
        if (imageLen == uint32_t(value.size() - 8)) value.remove(0, 8);
    }
    return value;
}

void ParadoxFile::SetValue(char* record, int field, const QVariant& value) const
{
    const FieldDef& f = fields_[size_t(field)];
    auto* p = reinterpret_cast<unsigned char*>(record + f.offset);
    std::memset(p, 0, size_t(f.size));
    if (!value.isValid() || value.isNull()) return;
    auto bad = [&](const String& why) { RefuseValue(field, why); };
    switch (f.kind) {
    case FieldKind::Alpha: {
        const String text = value.toString();
        if (text.isEmpty()) return;
        QByteArray bytes;
        if (!codePage_ || !codePage_->Encode(text, bytes))
            bad(kUnstorableCharacter);
        if (bytes.contains('\0')) bad(u"текстът съдържа нулев знак"_qs);
        if (bytes.size() > f.size) bad(u"текстът е по-дълъг от %1 знака; съкратете го"_qs.arg(f.size));
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        return;
    }
    case FieldKind::Short: case FieldKind::Long: case FieldKind::AutoInc: {
        const qint64 v = value.toLongLong();
        const qint64 max = f.size == 2 ? 32767 : 2147483647;
        if (v < -max || v > max) bad(u"числото %1 е извън допустимите граници (от %2 до %3)"_qs.arg(v).arg(-max).arg(max));
        WriteIntBE(p, f.size, v);
        return;
    }
    case FieldKind::Date: {
        const QDate d = value.toDate();
        if (!d.isValid()) bad(u"това не е валидна дата"_qs);
        WriteIntBE(p, 4, d.toJulianDay() - kJulianOfDayZero);
        return;
    }
    case FieldKind::Time: {
        const QTime t = value.toTime();
        if (!t.isValid()) bad(u"това не е валиден час"_qs);
        WriteIntBE(p, 4, t.msecsSinceStartOfDay());
        return;
    }
    case FieldKind::Money: case FieldKind::Number: {
        const double d = value.toDouble();
        if (!std::isfinite(d)) bad(u"това не е крайно число"_qs);
        WriteDouble(p, d);
        return;
    }
    case FieldKind::Timestamp: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) bad(u"това не са валидни дата и час"_qs);
        const double ms = double(dt.date().toJulianDay() - kJulianOfDayZero) * kMsPerDay + dt.time().msecsSinceStartOfDay();
        WriteDouble(p, ms);
        return;
    }
    case FieldKind::Logical:
        p[0] = value.toBool() ? 0x81 : 0x80;
        return;
    case FieldKind::Bcd: {
        String text = value.toString().trimmed();
        const bool negative = text.startsWith(u'-');
        if (negative || text.startsWith(u'+')) text.remove(0, 1);
        String intPart = text.section(u'.', 0, 0), frac = text.section(u'.', 1);
        if (text.count(u'.') > 1 || (intPart.isEmpty() && frac.isEmpty())) bad(u"това не е десетично число"_qs);
        for (QChar c : intPart + frac)
            if (!c.isDigit() || c.unicode() > u'9') bad(u"това не е десетично число"_qs);
        while (intPart.size() > 1 && intPart.startsWith(u'0')) intPart.remove(0, 1);
        if (frac.size() > f.sizeByte) frac.truncate(f.sizeByte);  // the field keeps that many decimals
        if (intPart.size() > 32 - f.sizeByte) bad(u"числото има твърде много цифри"_qs);
        const String digits = intPart.rightJustified(32 - f.sizeByte, u'0') + frac.leftJustified(f.sizeByte, u'0');
        const bool zero = !digits.contains(QRegularExpression(u"[1-9]"_qs));
        const bool neg = negative && !zero;
        p[0] = uint8_t((neg ? 0x40 : 0xC0) | f.sizeByte);
        for (int i = 0; i < 16; ++i) {
            uint8_t b = uint8_t((digits[2 * i].unicode() - u'0') << 4 | (digits[2 * i + 1].unicode() - u'0'));
            p[1 + i] = neg ? uint8_t(~b) : b;
        }
        return;
    }
    case FieldKind::Bytes: {
        const QByteArray b = value.toByteArray();
        if (b.size() > f.size) bad(u"стойността е по-дълга от %1 байта"_qs.arg(f.size));
        std::memcpy(p, b.constData(), size_t(b.size()));
        return;
    }
    default:
        bad(u"бележка или картина се записва отделно от записа"_qs);
    }
}

// ---- writing ----

void ParadoxFile::CheckWritable() const
{
    if (version_ < 5) Fail(u"е в стар формат (ниво 3), който програмата само чете; не може да бъде променяна."_qs);
    if (protected_) Fail(u"е защитена срещу промени; не може да бъде променяна."_qs);
    if (needsRebuild_) Fail(u"е отбелязана като повредена и не може да бъде променяна, докато не бъде възстановена със собствените инструменти на таблиците."_qs);
    if (!codePage_) Fail(u"е в кодова страница %1, в която програмата не може да пише; не може да бъде променяна."_qs.arg(declaredCodePage_));
    if (!writable_) Fail(u"е само за четене; дайте право на запис върху файловете ѝ, за да я променяте."_qs);
}

void ParadoxFile::CheckCanAddOrDelete() const
{
    CheckWritable();
    // A record added or taken away changes every index: the secondary ones are not kept here,
    // the primary one only where the byte order of the stored key is its order.
    if (secondaryIndex_)
        Fail(u"има вторични индекси, които програмата не може да поддържа; в нея не могат да се добавят и изтриват записи."_qs);
    for (int i = 0; i < keyFields_; ++i) {
        const FieldDef& f = fields_[size_t(i)];
        switch (f.kind) {
        case FieldKind::Short: case FieldKind::Long: case FieldKind::AutoInc: case FieldKind::Number:
        case FieldKind::Money: case FieldKind::Date: case FieldKind::Time: case FieldKind::Timestamp: continue;
        default:
            Fail(u"подрежда записите си по %2 „%1“ в ред, който програмата не познава; в нея не могат да се добавят и изтриват записи."_qs
                     .arg(f.name, f.IsText() ? u"текстовото поле"_qs : u"полето"_qs));
        }
    }
}

void ParadoxFile::Dirty(qsizetype offset, qsizetype length)
{
    if (!dirty_.empty()) {
        auto& last = dirty_.back();
        if (offset >= last.first && offset <= last.first + last.second) {
            last.second = std::max(last.second, offset + length - last.first);
            return;
        }
    }
    dirty_.push_back({offset, length});
}

// How a change reaches the disk. The whole .DB is held in memory; a change alters the image only
// through Touch and ResizeImage, which keep the bytes they replace, in steps that Flush ends.
// When the change is made in memory, its steps are written in their order, each synced before
// the next, so that no step reaches the disk before the steps ahead of it. Every change orders
// its steps so that the file, stopped after any write, opens and holds the state before or
// after the change, because:
//  - the header never counts more records than the block chain holds (the chain is read as it is
//    when the header counts fewer, and the next change writes the header afresh);
//  - the chain never leads to a block beyond the header's block count;
//  - a block in neither the chain nor the free list is free: the next change puts it into the
//    list; a file longer than its header says is cut at the next change.
// A write of the .DB never crosses a block, and a block of 1 or 2 KB (as the program's tables
// have) lies inside one 4 KB page of the file, which a killed process or a power cut writes whole
// or not at all. A step with a write over more than one page (a block of 4 KB or more) keeps the
// bytes it replaces in a rollback file first, which the next opening or change plays back when
// the step was cut short (Rollback.h).
// When a change fails anywhere (a write, or a check on the way), memory goes back to the state
// before it, step by step from the last, and each step's old bytes are written back before the
// step before it is undone: file and memory hold what they held before the change, so that the
// same change can be tried again, or dropped.

char* ParadoxFile::Touch(qsizetype offset, qsizetype length)
{
    // Bytes the change added to the image need no keeping: undoing the growth drops them.
    if (offset < grownFrom_) undo_.push_back({step_, offset, data_.mid(offset, length), -1});
    Dirty(offset, length);
    return data_.data() + offset;
}

void ParadoxFile::ResizeImage(qsizetype size)
{
    const qsizetype old = data_.size();
    undo_.push_back({step_, size, size < old ? data_.mid(size) : QByteArray(), old});
    data_.resize(size);
    if (size > old) {
        grownFrom_ = std::min(grownFrom_, old);
        std::memset(data_.data() + old, 0, size_t(size - old));
        Dirty(old, size - old);
    }
}

void ParadoxFile::FailWrite(int error, bool memoFile) const
{
    Fail((memoFile ? u"не може да запише файла си с бележки и картинки (%1); %2"_qs : u"не може да бъде записана (%1); %2"_qs)
             .arg(String::fromLocal8Bit(strerror(error)), kRetryAfterWriteFailure));
}

ParadoxFile::Step ParadoxFile::Snapshot(const std::vector<std::pair<qsizetype, qsizetype>>& ranges) const
{
    Step step{data_.size(), {}};
    for (const auto& [off, len] : ranges)
        if (off < data_.size()) step.writes.push_back({off, data_.mid(off, std::min(len, data_.size() - off))});
    return step;
}

int ParadoxFile::WriteStep(const Step& step)
{
    bool played = false;
    // A step that failed before its rollback file was emptied goes back before the next one.
    int error = rollback_.Holding() ? rollback_.PlayBack(fd_, played) : 0;
    if (!error) error = rollback_.Keep(fd_, step.writes);
    if (!error && step.size < statSize_) error = ResizeFile(fd_, step.size);
    for (const auto& [off, bytes] : step.writes) {
        if (error) break;
        error = WriteAt(fd_, bytes.constData(), bytes.size(), off);
    }
    if (!error) error = SyncFile(fd_);
    if (!error) error = rollback_.Release();
    RememberStat();
    return error;
}

// Ends a step: what was touched since the step before is written after it, and synced.
void ParadoxFile::Flush()
{
    steps_.push_back(Snapshot(dirty_));
    dirty_.clear();
    ++step_;
}

// Makes a change: `body` alters the image in steps; they are written when it is done, so that a
// change refused on the way writes nothing.
void ParadoxFile::Change(const std::function<void()>& body)
{
    const ChangeLock lock(*this);
    for (; !repair_.empty(); repair_.erase(repair_.begin()))  // an earlier failure's old bytes, not yet back
        if (const int error = WriteStep(repair_.front())) FailWrite(error, false);
    const Counters saved{fileBlocks_, firstBlock_, autoInc_};
    undo_.clear();
    dirty_.clear();
    steps_.clear();
    step_ = written_ = 0;
    grownFrom_ = std::numeric_limits<qsizetype>::max();
    counterMoved_ = false;
    try {
        const qsizetype full = headerSize_ + qsizetype(fileBlocks_) * blockSize_;
        if (data_.size() != full) ResizeImage(full);  // cut short inside its last block, or left longer
        if (mendFree_ || !mendPrev_.empty()) {
            MendLinks();
            Flush();
        }
        if (keyFields_ > 0) {
            // A keyed table's counter reaches the disk before any record moves: an index that a
            // stop leaves behind then carries an older counter than the table, as an index out
            // of date does for the other tools.
            MoveCounter();
            Flush();
        }
        body();
        // A keyed table's new primary index goes beside the old one before the table is written,
        // so that a full disk stops the change before it touches the table, and takes the old
        // one's place after the table's writes.
        std::optional<TAtomicFile> index;
        const QByteArray image = keyFields_ > 0 ? PrimaryIndexImage() : QByteArray();
        if (keyFields_ > 0 && image != pxFile_) {
            index.emplace(pxPath_, TFileWrites{WriteAt, SyncFile});  // through the checked seam too
            if (!index->Open() || !index->Write(image))
                FailIndexWrite(index->ErrorString());
        }
        for (const Step& step : steps_) {
            ++written_;
            if (const int error = WriteStep(step)) FailWrite(error, false);
        }
        if (index) {
            if (!index->Commit()) FailIndexWrite(index->ErrorString());
            pxFile_ = image;
        }
    } catch (...) {
        Rollback(saved);
        rollback_.Close();
        throw;
    }
    rollback_.Close();
    undo_.clear();
    steps_.clear();
}

void ParadoxFile::Rollback(const Counters& saved)
{
    size_t i = undo_.size();
    for (int step = step_; step >= 0; --step) {
        std::vector<std::pair<qsizetype, qsizetype>> ranges;
        for (; i > 0 && undo_[i - 1].step == step; --i) {
            const Undo& u = undo_[i - 1];
            if (u.oldSize >= 0) data_.resize(u.oldSize);
            if (!u.bytes.isEmpty()) {
                std::memcpy(data_.data() + u.offset, u.bytes.constData(), size_t(u.bytes.size()));
                ranges.push_back({u.offset, u.bytes.size()});
            }
        }
        if (step >= written_) continue;  // never reached the disk
        repair_.push_back(Snapshot(ranges));
        if (repair_.size() == 1 && WriteStep(repair_.front()) == 0) repair_.clear();
    }
    undo_.clear();
    dirty_.clear();
    steps_.clear();
    fileBlocks_ = saved.fileBlocks;
    firstBlock_ = saved.firstBlock;
    autoInc_ = saved.autoInc;
    ReadChain();  // records, chain and free list as the image holds them again
}

void ParadoxFile::MendLinks()
{
    if (mendFree_)
        for (size_t i = 0; i < free_.size(); ++i) {
            const qsizetype off = BlockOffset(free_[i]);
            Touch(off, 6);
            PutU16(off, uint16_t(i + 1 < free_.size() ? free_[i + 1] : 0));
            PutU16(off + 2, 0);
            PutU16(off + 4, uint16_t(-recordSize_));
        }
    for (int block : mendPrev_) {
        const auto it = std::find(chain_.begin(), chain_.end(), block);
        Touch(BlockOffset(block) + 2, 2);
        PutU16(BlockOffset(block) + 2, uint16_t(it == chain_.begin() ? 0 : *(it - 1)));
    }
    mendFree_ = false;
    mendPrev_.clear();
}

// Every change moves the change counter once, so that other writers see it.
void ParadoxFile::MoveCounter()
{
    if (counterMoved_) return;
    counterMoved_ = true;
    Touch(kChangeCounter, 1);
    uint8_t c = uint8_t(data_[kChangeCounter]) + 1;
    if (c < 2) c = 2;
    data_[kChangeCounter] = char(c);
}

void ParadoxFile::WriteCounters()
{
    MoveCounter();
    Touch(0, 0x64);
    firstBlock_ = chain_.empty() ? 0 : chain_.front();
    PutU32(0x06, uint32_t(records_.size()));
    PutU16(0x0A, uint16_t(usedBlocks_));
    PutU16(0x0C, uint16_t(fileBlocks_));
    PutU16(0x0E, uint16_t(firstBlock_));
    PutU16(0x10, uint16_t(chain_.empty() ? 0 : chain_.back()));
    PutU16(0x3A, uint16_t(fileBlocks_));
    PutU32(0x49, autoInc_);
    PutU16(0x4D, uint16_t(free_.empty() ? 0 : free_.front()));
    if (version_ >= 0x0A) PutU32(0x60, uint32_t(std::time(nullptr)));
}

int ParadoxFile::BlockRecords(int block) const
{
    const int add = int16_t(U16(BlockOffset(block) + 4));
    return add < 0 ? 0 : add / recordSize_ + 1;
}

void ParadoxFile::AssignAutoInc(char* record)
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].kind != FieldKind::AutoInc) continue;
        const QVariant v = Value(record, int(i));
        if (!v.isValid()) SetValue(record, int(i), qint64(++autoInc_));
        else if (v.toLongLong() > autoInc_) autoInc_ = uint32_t(v.toLongLong());
    }
}

int ParadoxFile::KeyPlace(const char* record) const
{
    // Where a new record goes: last in an unkeyed table; in a keyed one before the first record
    // with a greater key (records are in key order, and that order is the bytes' order here).
    const int n = RecordCount();
    if (keyFields_ == 0) return n;
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (std::memcmp(Record(mid), record, size_t(keySize_)) < 0) lo = mid + 1;
        else hi = mid;
    }
    if (lo < n && std::memcmp(Record(lo), record, size_t(keySize_)) == 0)
        Fail(u"вече има запис с този ключ."_qs);
    return lo;
}

void ParadoxFile::UpdateRecord(int index, const char* record)
{
    // One step: the record in place and the header; either alone is a whole state.
    Change([&] {
        const char* old = Record(index);
        for (size_t i = 0; i < fields_.size(); ++i) {
            const FieldDef& f = fields_[i];
            if (!indexed_[i] || std::memcmp(old + f.offset, record + f.offset, size_t(f.size)) == 0) continue;
            if (indexed_[i] == 'P')
                Fail(u"не позволява промяна на полето „%1“: то е част от ключа ѝ, а програмата не променя ключове."_qs.arg(f.name));
            Fail(u"не позволява промяна на полето „%1“: по него има вторичен индекс, който програмата не може да поддържа."_qs
                     .arg(f.name));
        }
        const qsizetype off = records_[size_t(index)];
        std::memcpy(Touch(off, recordSize_), record, size_t(recordSize_));
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].kind == FieldKind::AutoInc) {
                const QVariant v = Value(record, int(i));
                if (v.isValid() && v.toLongLong() > autoInc_) autoInc_ = uint32_t(v.toLongLong());
            }
        WriteCounters();
        Flush();
    });
}

int ParadoxFile::AppendRecord(char* record)
{
    int index = -1;
    Change([&] {
        CheckCanAddOrDelete();
        AssignAutoInc(record);
        index = KeyPlace(record);  // a key the table holds already is refused before anything changes
        if (index == RecordCount()) AddRecords({record});
        else InsertRecord(index, record);
    });
    return index;
}

void ParadoxFile::AppendRecords(std::vector<QByteArray>& records)
{
    std::vector<char*> pointers;
    pointers.reserve(records.size());
    for (QByteArray& record : records) {
        if (record.size() != recordSize_) Fail(u"получи запис с грешна дължина."_qs);
        pointers.push_back(record.data());
    }
    Change([&] {
        CheckCanAddOrDelete();
        if (keyFields_ == 0) {
            for (char* record : pointers) AssignAutoInc(record);
            AddRecords(pointers);
            return;
        }
        for (char* record : pointers) {
            AssignAutoInc(record);
            const int index = KeyPlace(record);
            if (index == RecordCount()) AddRecords({record});
            else InsertRecord(index, record);
        }
    });
}

// Blocks for new records: from the free list first (one step: the header's free list lets them
// go; they then belong nowhere, which reading takes for free), then at the end of the file,
// beyond the header's block count: `grown` says how many.
std::vector<int> ParadoxFile::TakeBlocks(qsizetype count, int& grown)
{
    std::vector<int> blocks;
    for (; qsizetype(blocks.size()) < count && !free_.empty(); ++usedBlocks_) {
        blocks.push_back(free_.front());
        free_.erase(free_.begin());
    }
    if (!blocks.empty()) {
        WriteCounters();
        Flush();
    }
    grown = 0;
    while (qsizetype(blocks.size()) < count) {
        if (fileBlocks_ + grown >= 65535) Fail(u"е пълна (няма свободни номера на блокове); в нея не могат да се добавят записи."_qs);
        blocks.push_back(fileBlocks_ + ++grown);
    }
    if (grown) ResizeImage(BlockOffset(fileBlocks_ + grown) + blockSize_);
    return blocks;
}

// Writes a whole block: its links, `count` records from `records` and zeros after them.
void ParadoxFile::WriteBlock(int block, int next, int prev, const char* records, int count)
{
    const qsizetype off = BlockOffset(block);
    char* p = Touch(off, blockSize_);
    std::memset(p, 0, size_t(blockSize_));
    PutU16(off, uint16_t(next));
    PutU16(off + 2, uint16_t(prev));
    PutU16(off + 4, uint16_t((count - 1) * recordSize_));
    std::memcpy(p + 6, records, size_t(count) * size_t(recordSize_));
}

// Puts a record before the record at `index` (its key's place), in these steps:
//  - in a block with room: the block in one write (the records from the place on one further,
//    its count one higher), then the header's count;
//  - in a full block, which splits: a block taken as for added records gets the back half,
//    linked after the full one, but nothing links to it yet; the header's block count takes it
//    in; the full block in one write keeps the front half and links to it; then the header's count.
// The record goes into the half where its place is.
void ParadoxFile::InsertRecord(int index, const char* record)
{
    const int capacity = (blockSize_ - 6) / recordSize_;
    const qsizetype at = records_[size_t(index)];
    const int block = int((at - headerSize_) / blockSize_) + 1;
    const qsizetype boff = BlockOffset(block);
    const int pos = int((at - boff - 6) / recordSize_);
    const int count = BlockRecords(block);
    QByteArray rows(data_.constData() + boff + 6, qsizetype(count) * recordSize_);
    rows.insert(qsizetype(pos) * recordSize_, record, recordSize_);
    const int next = U16(boff), prev = U16(boff + 2);
    if (count < capacity) {
        WriteBlock(block, next, prev, rows.constData(), count + 1);
        Flush();
    } else {
        int grown = 0;
        const int added = TakeBlocks(1, grown).front();
        const int keep = (count + 2) / 2;
        WriteBlock(added, next, block, rows.constData() + qsizetype(keep) * recordSize_, count + 1 - keep);
        Flush();
        if (grown) {
            fileBlocks_ += grown;
            usedBlocks_ += grown;
            WriteCounters();
            Flush();
        }
        WriteBlock(block, added, prev, rows.constData(), keep);
        if (next) {
            Touch(BlockOffset(next) + 2, 2);
            PutU16(BlockOffset(next) + 2, uint16_t(added));
        }
        Flush();
        chain_.insert(std::find(chain_.begin(), chain_.end(), block) + 1, added);
    }
    records_.clear();
    for (int b : chain_)
        for (int r = 0, n = BlockRecords(b); r < n; ++r)
            records_.push_back(uint32_t(BlockOffset(b) + 6 + qsizetype(r) * recordSize_));
    WriteCounters();
    Flush();
}

// Adds records at the end of the chain, in these steps:
//  1. the blocks taken from the free list leave it (the header's first free block);
//  2. the records go into the free slots of the last block, with its record count, and into the
//     new blocks, linked among themselves and back to the last block; the last new block's next
//     link is 0, and blocks added at the end of the file lie beyond the header's block count;
//  3. the header's block count takes in the blocks at the end of the file;
//  4. the last block's next link joins the new blocks to the chain;
//  5. the header counts the records (and names the first block of a table that was empty).
void ParadoxFile::AddRecords(const std::vector<char*>& records)
{
    const qsizetype n = qsizetype(records.size());
    const int capacity = (blockSize_ - 6) / recordSize_;
    const int tail = chain_.empty() ? 0 : chain_.back();
    const int tailCount = tail ? BlockRecords(tail) : 0;
    const qsizetype inTail = tail ? std::min<qsizetype>(capacity - tailCount, n) : 0;
    const qsizetype blocksNeeded = (n - inTail + capacity - 1) / capacity;

    int grown = 0;
    const std::vector<int> blocks = TakeBlocks(blocksNeeded, grown);

    std::vector<uint32_t> added;
    added.reserve(size_t(n));
    qsizetype next = 0;
    if (inTail) {
        const qsizetype boff = BlockOffset(tail);
        const qsizetype from = boff + 6 + qsizetype(tailCount) * recordSize_;
        char* p = Touch(from, inTail * recordSize_);
        for (qsizetype i = 0; i < inTail; ++i, ++next) {
            std::memcpy(p + i * recordSize_, records[size_t(next)], size_t(recordSize_));
            added.push_back(uint32_t(from + i * recordSize_));
        }
        Touch(boff + 4, 2);
        PutU16(boff + 4, uint16_t((tailCount + inTail - 1) * recordSize_));
    }
    for (size_t k = 0; k < blocks.size(); ++k) {
        const qsizetype boff = BlockOffset(blocks[k]);
        const qsizetype count = std::min<qsizetype>(capacity, n - next);
        QByteArray rows;
        rows.reserve(count * recordSize_);
        for (qsizetype i = 0; i < count; ++i, ++next) {
            rows.append(records[size_t(next)], recordSize_);
            added.push_back(uint32_t(boff + 6 + i * recordSize_));
        }
        WriteBlock(blocks[k], k + 1 < blocks.size() ? blocks[k + 1] : 0, k ? blocks[k - 1] : tail, rows.constData(), int(count));
    }
    Flush();
    fileBlocks_ += grown;
    usedBlocks_ += grown;
    if (grown && tail) {
        WriteCounters();
        Flush();
    }
    if (!blocks.empty() && tail) {
        Touch(BlockOffset(tail), 2);
        PutU16(BlockOffset(tail), uint16_t(blocks.front()));
        Flush();
    }
    chain_.insert(chain_.end(), blocks.begin(), blocks.end());
    records_.insert(records_.end(), added.begin(), added.end());
    WriteCounters();
    Flush();
}

// Deletes a record, in these steps:
//  1. the header counts one record fewer (the deleted record is still in the chain);
//  2. in one write of its block, the records after it move up and the block's count drops; or,
//     when it was the block's only record, the block leaves the chain: its previous block links
//     past it, or, for the first block, the second block's records and links are copied into it
//     in one write and the second block is the one that leaves;
//  3. the block that left is written as free, linked to the free list's head;
//  4. the header's free list starts with it.
// The table's only record: the header says "no blocks", then the file is cut to the header.
void ParadoxFile::DeleteRecord(int index)
{
    Change([&] {
        CheckCanAddOrDelete();
        const qsizetype off = records_[size_t(index)];
        const int block = int((off - headerSize_) / blockSize_) + 1;
        const qsizetype boff = BlockOffset(block);
        const int count = BlockRecords(block);
        const int pos = int((off - boff - 6) / recordSize_);
        records_.erase(records_.begin() + index);
        if (count == 1 && chain_.size() == 1) {
            chain_.clear();
            free_.clear();
            fileBlocks_ = usedBlocks_ = 0;
            WriteCounters();
            Flush();
            ResizeImage(headerSize_);
            Flush();
            return;
        }
        WriteCounters();
        Flush();
        if (count > 1) {
            char* base = Touch(boff + 4, 2 + qsizetype(count) * recordSize_) + 2;
            std::memmove(base + qsizetype(pos) * recordSize_, base + qsizetype(pos + 1) * recordSize_,
                         size_t(count - pos - 1) * size_t(recordSize_));
            std::memset(base + qsizetype(count - 1) * recordSize_, 0, size_t(recordSize_));
            PutU16(boff + 4, uint16_t((count - 2) * recordSize_));
            Flush();
            for (int i = 0; i < count - pos - 1; ++i) records_[size_t(index + i)] -= uint32_t(recordSize_);
            return;
        }
        const auto it = std::find(chain_.begin(), chain_.end(), block);
        if (it == chain_.begin()) {
            // The chain keeps starting at its first block: the second block moves into it.
            const int second = chain_[1];
            const qsizetype soff = BlockOffset(second);
            const int secondCount = BlockRecords(second);
            const int after = U16(soff);
            std::memcpy(Touch(boff, blockSize_), data_.constData() + soff, size_t(blockSize_));
            PutU16(boff + 2, 0);
            if (after) {
                Touch(BlockOffset(after) + 2, 2);
                PutU16(BlockOffset(after) + 2, uint16_t(block));
            }
            Flush();
            for (int i = 0; i < secondCount; ++i) records_[size_t(index + i)] -= uint32_t(soff - boff);
            chain_.erase(chain_.begin() + 1);
            FreeBlock(second);
        } else {
            const int prev = *(it - 1);
            const int next = it + 1 != chain_.end() ? *(it + 1) : 0;
            Touch(BlockOffset(prev), 2);
            PutU16(BlockOffset(prev), uint16_t(next));
            if (next) {
                Touch(BlockOffset(next) + 2, 2);
                PutU16(BlockOffset(next) + 2, uint16_t(prev));
            }
            Flush();
            chain_.erase(it);
            FreeBlock(block);
        }
    });
}

void ParadoxFile::FreeBlock(int block)
{
    const qsizetype off = BlockOffset(block);
    std::memset(Touch(off, blockSize_), 0, size_t(blockSize_));
    PutU16(off, uint16_t(free_.empty() ? 0 : free_.front()));
    PutU16(off + 4, uint16_t(-recordSize_));
    Flush();
    free_.insert(free_.begin(), block);
    --usedBlocks_;
    WriteCounters();
    Flush();
}

void ParadoxFile::WriteMb(qsizetype offset, const QByteArray& bytes)
{
    int error = WriteAt(mbFd_, bytes.constData(), bytes.size(), offset);
    if (!error) error = SyncFile(mbFd_);
    if (error) FailWrite(error, true);
    mbSize_ = std::max(mbSize_, offset + bytes.size());
}

// A value goes into the memo file before the record that points to it is written. A new block
// starts at the first 4 KB boundary at or after the file's end (a stop may have left part of a
// block there, which nothing points to). A block of several units is written tail first, and its
// first unit, with the header that claims the units, last: a header never claims more than is on disk.
void ParadoxFile::StoreBlob(char* record, int field, const QByteArray& value)
{
    const FieldDef& f = fields_[size_t(field)];
    const int leader = f.Leader();
    auto* p = reinterpret_cast<unsigned char*>(record + f.offset);
    std::memset(p, 0, size_t(f.size));
    if (value.isEmpty()) return;
    QByteArray stored = value;
    if (f.kind == FieldKind::Graphic) {
        QByteArray prefix(kGraphicPrefix, 4);
        const uint32_t n = uint32_t(value.size());
        for (int i = 0; i < 4; ++i) prefix += char(n >> (8 * i));
        stored.prepend(prefix);
    }
    if (stored.size() > 0x7FFFFFF0) Fail(TooLarge(f));
    const uint32_t len = uint32_t(stored.size());
    uint32_t offsetIndex = 0;
    uint16_t mod = 0;
    if (len <= uint32_t(leader) && f.kind != FieldKind::Graphic) {
        std::memcpy(p, stored.constData(), len);
    } else {
        const ChangeLock lock(*this);  // the .MB's size as it is now
        if (mbFd_ < 0) Fail(kMemoFileMissing);
        if (mbSize_ < kMbUnit) Damaged(u"файлът ѝ с бележки и картинки е твърде къс"_qs);
        const QByteArray head = ReadMb(0, 5);
        mod = uint16_t(uint8_t(head[3]) | uint8_t(head[4]) << 8);
        if (mod == 0) {
            mod = 1;
            WriteMb(3, QByteArray("\x01\x00", 2));
        }
        const qsizetype end = (mbSize_ + kMbUnit - 1) / kMbUnit * kMbUnit;
        if (len > uint32_t(kSubAllocThreshold)) {
            const qsizetype units = (9 + qsizetype(len) + kMbUnit - 1) / kMbUnit;
            if (units > 65535) Fail(TooLarge(f));
            QByteArray block(units * kMbUnit, '\0');
            auto* b = reinterpret_cast<unsigned char*>(block.data());
            b[0] = 2;
            b[1] = uint8_t(units);
            b[2] = uint8_t(units >> 8);
            for (int i = 0; i < 4; ++i) b[3 + i] = uint8_t(len >> (8 * i));
            b[7] = uint8_t(mod);
            b[8] = uint8_t(mod >> 8);
            std::memcpy(b + 9, stored.constData(), len);
            if (units > 1) WriteMb(end + kMbUnit, block.mid(kMbUnit));
            WriteMb(end, block.left(kMbUnit));
            offsetIndex = uint32_t(end) | 0xFF;
        } else {
            const int chunks = int((len + 15) / 16);
            const bool fresh = subBlock_ == 0 || subNextEntry_ < 0 || subNextChunk_ + chunks > 256;
            QByteArray sub = fresh ? QByteArray(kMbUnit, '\0') : subData_;
            if (fresh) {
                sub[0] = 3;
                sub[1] = 1;
            }
            const qsizetype at = fresh ? end : subBlock_;
            const int chunk = fresh ? 0x15 : subNextChunk_, entry = fresh ? 63 : subNextEntry_;
            const int e = 12 + 5 * entry;
            sub[e] = char(chunk);
            sub[e + 1] = char(chunks);
            sub[e + 2] = char(mod);
            sub[e + 3] = char(mod >> 8);
            sub[e + 4] = char(len - 16 * uint32_t(chunks - 1));
            std::memcpy(sub.data() + chunk * 16, stored.constData(), len);
            WriteMb(at, sub);
            // The block in memory moves on only once it is on disk.
            subBlock_ = at;
            subData_ = sub;
            subNextEntry_ = entry - 1;
            subNextChunk_ = chunk + chunks;
            offsetIndex = uint32_t(at) | uint32_t(entry);
        }
        // The leader holds the value's first bytes (a picture's, not its prefix).
        const QByteArray& lead = f.kind == FieldKind::Graphic ? value : stored;
        std::memcpy(p, lead.constData(), size_t(std::min<qsizetype>(leader, lead.size())));
    }
    unsigned char* t = p + leader;
    for (int i = 0; i < 4; ++i) t[i] = uint8_t(offsetIndex >> (8 * i));
    for (int i = 0; i < 4; ++i) t[4 + i] = uint8_t(len >> (8 * i));
    t[8] = uint8_t(mod);
    t[9] = uint8_t(mod >> 8);
}

// ---- creating ----

void ParadoxFile::Create(const String& dbPath, const std::vector<NewField>& defs, int codePage, int keyFields)
{
    auto fail = [&](const String& what) {
        throw TableError(QFileInfo(dbPath).fileName(), u"не може да бъде създадена: %1."_qs.arg(what));
    };
    const Driver* driver = nullptr;
    for (const Driver& d : kDrivers)
        if (d.codePage == codePage) driver = &d;
    const CodePage* cp = CodePage::ForNumber(codePage);
    if (!driver || !cp) fail(u"кодовата страница %1 не се поддържа"_qs.arg(codePage));
    const int n = int(defs.size());
    if (n < 1 || n > 255) fail(u"таблица има от 1 до 255 полета"_qs);
    if (keyFields < 0 || keyFields > n) fail(u"ключът има повече полета от таблицата"_qs);
    QByteArray info, names;
    int recordSize = 0, keySize = 0;
    bool hasBlob = false;
    for (const NewField& d : defs) {
        const int sizeByte = FixedSize(d.kind) && d.kind != FieldKind::Bcd ? FixedSize(d.kind) : d.sizeByte;
        const int bytes = RecordBytes(d.kind, sizeByte);
        if (!KnownKind(uint8_t(d.kind)) || bytes == 0) fail(u"полето „%1“ има невъзможен размер"_qs.arg(d.name));
        QByteArray name;
        if (d.name.isEmpty() || d.name.size() > 25 || !cp->Encode(d.name, name))
            fail(u"името на полето „%1“ не може да бъде записано"_qs.arg(d.name));
        info += char(d.kind);
        info += char(sizeByte);
        names += name + '\0';
        recordSize += bytes;
        FieldDef def{d.name, d.kind, sizeByte, bytes, 0};
        hasBlob = hasBlob || def.IsBlob();
        if (&d - defs.data() < keyFields) {
            if (def.IsBlob()) fail(u"полето „%1“ е бележка или картина и не може да бъде част от ключа"_qs.arg(d.name));
            keySize += bytes;
        }
    }
    int blockKb = 2;
    while (blockKb < 32 && recordSize > blockKb * 1024 - 6) blockKb *= 2;
    if (recordSize > blockKb * 1024 - 6) fail(u"записът е твърде дълъг"_qs);
    const int tnl = 261;
    const QByteArray sortId = QByteArray(driver->id) + '\0';
    const int F = 0x78 + 2 * n + 4 + 4 * n + tnl + int(names.size());
    const int S = F + 2 * n;
    const int real = S + int(sortId.size());
    const int headerSize = (real + 0x7FF) / 0x800 * 0x800;

    QByteArray h(headerSize, '\0');
    auto u16 = [&](int off, int v) { h[off] = char(v); h[off + 1] = char(v >> 8); };
    auto u32 = [&](int off, uint32_t v) { for (int i = 0; i < 4; ++i) h[off + i] = char(v >> (8 * i)); };
    u16(0x00, recordSize);
    u16(0x02, headerSize);
    h[0x04] = keyFields ? 0 : 2;
    h[0x05] = char(blockKb);
    u16(0x21, n);
    u16(0x23, keyFields);
    u32(0x25, 0xFF00FF00u);
    h[0x29] = char(driver->sortByte);
    h[0x2D] = 2;
    h[0x2E] = 1;
    h[0x39] = 0x0C;
    h[0x3E] = 0x1F;
    h[0x3F] = 0x0F;
    u16(0x51, real);
    h[0x56] = 0x20;
    u16(0x58, 0x010C);
    u16(0x5A, 0x010C);
    u32(0x60, uint32_t(std::time(nullptr)));
    u16(0x64, n + 1);
    u16(0x66, F - 0x58);
    u16(0x6A, codePage);
    h[0x6C] = 1;
    h[0x6D] = 1;
    u16(0x6E, S - 0x58);
    h.replace(0x78, info.size(), info);
    const QByteArray tableName = QFile::encodeName(QFileInfo(dbPath).fileName()).left(tnl - 1);
    const int tn = 0x78 + 2 * n + 4 + 4 * n;
    h.replace(tn, tableName.size(), tableName);
    h.replace(tn + tnl, names.size(), names);
    for (int i = 0; i < n; ++i) u16(F + 2 * i, i + 1);
    h.replace(S, sortId.size(), sortId);

    auto write = [&](const String& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush() || ::fsync(file.handle()) != 0)
            fail(u"файлът %1 не може да бъде записан (%2)"_qs.arg(path, file.errorString()));
    };
    if (hasBlob) {
        QByteArray mb(kMbUnit, '\0');
        const char head[] = "\x00\x01\x00\x01\x00\x82\x73\x02\x00\x29\x00\x00\x10\x00\x10\x00\x10\x40\x00\x00\x08";
        mb.replace(0, sizeof head - 1, QByteArray(head, sizeof head - 1));
        mb[0x29] = char(0xA1);
        mb[0x2A] = 0x02;
        write(NewCompanion(dbPath, u"MB"_qs), mb);
    }
    if (keyFields) {
        const String px = NewCompanion(dbPath, u"PX"_qs);
        write(px, BuildPrimaryIndex(NewIndexHeader(h, keyFields, keySize, QFileInfo(px).fileName()), {}, uint8_t(h[0x2D])));
    }
    write(dbPath, h);
}

}  // namespace db
