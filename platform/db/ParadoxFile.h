#pragma once
// One Paradox table on disk (.DB with its .MB): the header, the records in chain order,
// value encodings and in-place changes. Everything that can go wrong with a file ends in
// EDatabaseError; nothing here trusts a number read from a file before checking it.
#include "CodePage.h"
#include "Rollback.h"
#include "rtl/Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {

enum class FieldKind : uint8_t {
    Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Money = 0x05, Number = 0x06,
    Logical = 0x09, Memo = 0x0C, Blob = 0x0D, FmtMemo = 0x0E, Ole = 0x0F, Graphic = 0x10,
    Time = 0x14, Timestamp = 0x15, AutoInc = 0x16, Bcd = 0x17, Bytes = 0x18,
};

struct FieldDef {
    String name;
    FieldKind kind;
    int sizeByte;  // as declared: text length, BCD decimals, blob size
    int size;      // bytes in the record
    int offset;    // within the record
    bool IsBlob() const;
    bool IsText() const { return kind == FieldKind::Alpha; }
    bool IsMemo() const { return kind == FieldKind::Memo || kind == FieldKind::FmtMemo; }
    int Leader() const { return size - 10; }
};

// Description of a new table (tools, tests).
struct NewField {
    String name;
    FieldKind kind;
    int sizeByte = 0;  // text length, BCD decimals or blob size; ignored for fixed-size kinds
};

// The error about the table `table` (as messages call it): `what` is the rest of a sentence that
// begins with the table, saying what is wrong and what to do.
EDatabaseError TableError(const String& table, const String& what);
// Refusals that the table component words the same way.
extern const String kColumnsChanged;
extern const String kUnstorableCharacter;

class ParadoxFile {
public:
    // Opens `dbPath`; `name` is how messages call the table. codePage 0 takes the table's own.
    static std::unique_ptr<ParadoxFile> Open(const String& dbPath, const String& name, int codePage = 0);
    // Creates an empty level-7 table (and its .MB when it has blob fields), keyed on its first
    // `keyFields` fields (with an empty .PX) when that is not 0.
    static void Create(const String& dbPath, const std::vector<NewField>& fields, int codePage, int keyFields = 0);
    ~ParadoxFile();

    const String& Name() const { return name_; }
    const std::vector<FieldDef>& Fields() const { return fields_; }
    int RecordSize() const { return recordSize_; }
    int RecordCount() const { return int(records_.size()); }
    int FileVersion() const { return version_; }
    int CodePageNumber() const { return codePage_ ? codePage_->Number() : declaredCodePage_; }
    const CodePage& Codec() const;
    const String& SortOrderId() const { return sortOrderId_; }
    int SortByte() const { return sortByte_; }
    int BlockSize() const { return blockSize_; }
    int KeyFields() const { return keyFields_; }
    int AutoIncCounter() const { return int(autoInc_); }
    bool Changed() const;  // the file differs from what was read (another program wrote it)
    // The primary index (.PX) as it belongs to the blocks held now (keyed tables).
    QByteArray PrimaryIndexImage() const;

    // Holds the table's change lock: an exclusive lock on the .DB file (an open file description
    // lock, so that two table objects of one process keep apart as two processes do). Taking it
    // reads the file again when another writer changed it since this object last read it, so
    // that a change is made to the table as it is now. Nests; every change takes it itself, a
    // caller holds it over several steps (blobs, then the record) or to find a record first.
    class ChangeLock {
    public:
        explicit ChangeLock(ParadoxFile& file);
        ~ChangeLock();
        ChangeLock(const ChangeLock&) = delete;
        ChangeLock& operator=(const ChangeLock&) = delete;

    private:
        ParadoxFile& file_;
    };
    // Counts the times the file was read again; record indices and pointers of an older count
    // are void.
    int Generation() const { return generation_; }
    // How long a change, or the reading of a table being opened, waits for another writer's change
    // before it gives up with a message (five seconds; tests shorten it).
    static void SetLockWait(std::chrono::milliseconds wait);

    // Raw record bytes, valid until the next change.
    const char* Record(int index) const { return data_.constData() + records_[size_t(index)]; }
    // Decoded values: an invalid QVariant for blank; QString, qint64, double, bool, QDate, QTime,
    // QDateTime (UTC), QByteArray; BCD as a decimal QString with ".".
    QVariant Value(const char* record, int field) const;
    // The whole value of a blob field (graphics without the stored prefix).
    QByteArray BlobValue(const char* record, int field) const;
    // Encodes a non-blob value into a record buffer; an invalid QVariant stores blank.
    void SetValue(char* record, int field, const QVariant& value) const;
    // Refuses a value for a field, saying why.
    [[noreturn]] void RefuseValue(int field, const String& why) const;

    // Changes; each is on disk (written and flushed) when it returns. A record index is one of
    // the table as this object holds it: found under a ChangeLock that the caller still holds.
    // A keyed table's primary index (.PX) is made afresh with every change.
    void CheckWritable() const;  // for changes in place of fields no index covers
    void CheckCanAddOrDelete() const;  // also refuses tables whose index order is not known here
    // Stores `value` for a blob field: writes it into the .MB when it does not fit the record
    // and fills the record's leader and trailer.
    void StoreBlob(char* record, int field, const QByteArray& value);
    void UpdateRecord(int index, const char* record);
    // Adds a record (at the end; in a keyed table at its key's place) and returns its index;
    // fills autoincrement fields.
    int AppendRecord(char* record);
    void AppendRecords(std::vector<QByteArray>& records);  // many at once, flushed once
    void DeleteRecord(int index);

private:
    ParadoxFile() = default;
    void ReadHeader();
    void ReadChain();
    void CatchUpAutoInc();
    String Companion(const String& ext) const;
    [[noreturn]] void Fail(const String& what) const;
    [[noreturn]] void Damaged(const String& what) const;
    [[noreturn]] void FailMemoRead() const;
    [[noreturn]] void FailIndexWrite(const String& error) const;
    [[noreturn]] void FailWrite(int error, bool memoFile) const;
    // Writing a change: see ParadoxFile.cpp.
    struct Counters {
        int fileBlocks, firstBlock;
        uint32_t autoInc;
    };
    void Change(const std::function<void()>& body);
    void Rollback(const Counters& saved);
    char* Touch(qsizetype offset, qsizetype length);
    void ResizeImage(qsizetype size);
    void Dirty(qsizetype offset, qsizetype length);
    struct Step {
        qsizetype size;  // of the file after it
        std::vector<std::pair<qsizetype, QByteArray>> writes;
    };
    Step Snapshot(const std::vector<std::pair<qsizetype, qsizetype>>& ranges) const;
    int WriteStep(const Step& step);
    void Flush();
    void MendLinks();
    uint16_t U16(qsizetype off) const;
    uint32_t U32(qsizetype off) const;
    void PutU16(qsizetype off, uint16_t v);
    void PutU32(qsizetype off, uint32_t v);
    qsizetype BlockOffset(int block) const { return headerSize_ + qsizetype(block - 1) * blockSize_; }
    int BlockRecords(int block) const;
    void AssignAutoInc(char* record);
    int KeyPlace(const char* record) const;
    std::vector<int> TakeBlocks(qsizetype count, int& grown);
    void WriteBlock(int block, int next, int prev, const char* records, int count);
    void AddRecords(const std::vector<char*>& records);
    void InsertRecord(int index, const char* record);
    void ReadIndexFiles();
    void MarkIndexedBy(const String& indexPath);
    void FreeBlock(int block);
    void MoveCounter();
    void WriteCounters();
    void Lock();
    void Unlock();
    void TakeFileLock(short type) const;
    void ReleaseFileLock() const;
    void PlayBackInterruptedStep();
    QByteArray ReadWholeFile(int64_t& size, int64_t& mtime) const;
    void ParseImage();
    void RememberStat();
    bool StaleImage() const;
    void RereadIfChanged();
    QByteArray ReadMb(qsizetype offset, qsizetype length) const;
    void WriteMb(qsizetype offset, const QByteArray& bytes);

    String name_, path_, mbPath_, pxPath_;
    QByteArray pxFile_;  // the .PX as it is on disk (keyed tables; empty when there is none)
    int fd_ = -1;
    bool writable_ = false;
    mutable int mbFd_ = -1;
    qsizetype mbSize_ = 0;
    QByteArray data_;  // the whole .DB file
    std::vector<uint32_t> records_;  // file offset of each record, in chain order
    std::vector<int> chain_;         // data blocks in chain order
    std::vector<int> free_;           // free blocks, the list's head first
    bool mendFree_ = false;           // the file's free list is not free_ yet
    std::vector<int> mendPrev_;       // chain blocks whose previous link is wrong
    std::vector<std::pair<qsizetype, qsizetype>> dirty_;  // touched since the last step
    struct Undo {
        int step;
        qsizetype offset;
        QByteArray bytes;       // what was there before
        qsizetype oldSize;      // >= 0: the image's size before a resize
    };
    std::vector<Undo> undo_;  // of the change under way
    std::vector<Step> steps_;  // of the change under way, written when it is made
    int step_ = 0, written_ = 0;  // steps made; steps begun on disk
    qsizetype grownFrom_ = 0;     // where the image grew in the change under way
    bool counterMoved_ = false;
    std::vector<Step> repair_;  // old bytes that a failed change could not write back yet
    RollbackFile rollback_;     // the old bytes of a step with writes over more than one page
    int64_t statSize_ = 0, statMtime_ = 0;  // of the file as last read or written
    char counterOnDisk_ = 0;                 // its change counter then
    int forcedCodePage_ = 0;
    int lockDepth_ = 0;
    int generation_ = 0;

    std::vector<FieldDef> fields_;
    std::vector<char> indexed_;  // per field: 'P' primary key, 'S' a secondary index, 0 none
    int recordSize_ = 0, headerSize_ = 0, blockSize_ = 0, fileType_ = 0, version_ = 0;
    int fileBlocks_ = 0, firstBlock_ = 0, lastBlock_ = 0, usedBlocks_ = 0;
    int keyFields_ = 0, keySize_ = 0, sortByte_ = 0, declaredCodePage_ = 0;
    uint32_t autoInc_ = 0;
    bool encrypted_ = false, protected_ = false, needsRebuild_ = false, secondaryIndex_ = false;
    String sortOrderId_;
    const CodePage* codePage_ = nullptr;
    // The sub-allocated .MB block this session appended and still fills.
    qsizetype subBlock_ = 0;
    QByteArray subData_;
    int subNextChunk_ = 0, subNextEntry_ = -1;
    uint16_t mbModCount_ = 1;
};

}  // namespace db
