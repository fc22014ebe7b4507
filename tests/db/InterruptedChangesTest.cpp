// A change stopped at any of its writes (the process killed there, a write cut at a page
// boundary) or failing at any of them (a full disk) leaves a table that opens, holds every change
// acknowledged before it and nothing half made, and takes the next change.
#include "TestSupport.h"

#include "Catalogues.h"
#include "FileSizeLimit.h"
#include "db/FileWrites.h"

#include <functional>

using db::FieldKind;

namespace {

// Counts the engine's file calls and makes the n-th go wrong: a stop fails it and every call
// after it (nothing more reaches the disk, as when the process is killed or the power fails), a
// tear first puts the write's bytes up to its `page`-th 4 KB page boundary on disk, a failure
// fails that call alone, an outage fails it and every call after it (the writes that would undo
// the change too) until the disk is back.
class WriteFaults {
public:
    enum Mode { Count, Stop, Tear, Fail, Outage };
    WriteFaults(Mode mode, int at, int page = 1) : mode_(mode), at_(at), page_(page)
    {
        db::SetWriteHook([this](db::FileOp op, int, qsizetype offset, qsizetype length) {
            return Verdict(op, offset, length);
        });
    }
    ~WriteFaults() { db::SetWriteHook({}); }
    WriteFaults(const WriteFaults&) = delete;
    WriteFaults& operator=(const WriteFaults&) = delete;
    int Calls() const { return int(boundaries_.size()); }
    void DiskBack() { back_ = true; }
    // The page boundaries inside the write of that call (0: not a write, or within one page).
    int Boundaries(int call) const { return boundaries_[size_t(call - 1)]; }

private:
    static constexpr qsizetype kPage = 4096;
    db::WriteVerdict Verdict(db::FileOp op, qsizetype offset, qsizetype length)
    {
        boundaries_.push_back(op == db::FileOp::Write && length > 0 ? int((offset + length - 1) / kPage - offset / kPage) : 0);
        const int call = Calls();
        if (mode_ == Count || call < at_ || back_) return {};
        if (call > at_) return mode_ == Fail ? db::WriteVerdict{} : db::WriteVerdict{EIO, 0};
        if (mode_ == Fail) return {ENOSPC, 0};
        return {EIO, mode_ == Tear && page_ <= Boundaries(call) ? (offset / kPage + page_) * kPage - offset : 0};
    }
    Mode mode_;
    int at_, page_;
    bool back_ = false;
    std::vector<int> boundaries_;
};

const char* ModeName(WriteFaults::Mode mode)
{
    switch (mode) {
    case WriteFaults::Stop: return "stopped";
    case WriteFaults::Tear: return "torn";
    case WriteFaults::Fail: return "failed";
    case WriteFaults::Outage: return "failed with the disk until the change gave up";
    default: return "counted";
    }
}

// Folders of the sweep live in memory where the system offers it: the in-process stops need no
// real sync, and the sweep opens and changes tables some thousand times.
String ScratchRoot() { return QDir(u"/dev/shm"_qs).exists() ? u"/dev/shm"_qs : QDir::tempPath(); }

class Folder {
public:
    Folder() : dir_(ScratchRoot() + u"/tables-XXXXXX"_qs) {}
    String Path() const { return dir_.path(); }
    String File(const String& name) const { return dir_.filePath(name); }
    void CopyFrom(const Folder& other) const
    {
        for (const String& f : QDir(other.Path()).entryList(QDir::Files)) QFile::copy(other.File(f), File(f));
    }

private:
    QTemporaryDir dir_;
};

void Open(TTable& t, const String& folder, const String& table)
{
    t.SetDatabaseName(folder);
    t.SetTableName(table);
    t.Open();
}

String Memo(int length, char16_t letter)
{
    String text;
    for (int i = 0; i < length; ++i) text += QChar(char16_t(letter + i % 16));
    return text;
}

void Insert(TTable& t, const String& name, const String& memo)
{
    t.Append();
    t.FieldByName(u"Name"_qs)->SetAsString(name);
    t.FieldByName(u"Memo"_qs)->SetAsString(memo);
    t.Post();
}

// A table of 10 records to a block; `rows` records, then the records numbered in `deleted`
// (as RecNo at the time) deleted.
std::function<void(const String&)> Rows10(int rows, std::vector<int> deleted = {})
{
    return [rows, deleted](const String& folder) {
        db::ParadoxFile::Create(folder + u"/t.db"_qs, {{u"Name"_qs, FieldKind::Alpha, 180}, {u"Memo"_qs, FieldKind::Memo, 20}}, 1251);
        TTable t;
        Open(t, folder, u"t.db"_qs);
        for (int i = 1; i <= rows; ++i) Insert(t, u"запис %1"_qs.arg(i), Memo(i * 7, u'а'));
        for (int recNo : deleted) {
            t.SetRecNo(recNo);
            t.Delete();
        }
    };
}

// A keyed table of 10 records to a block: "k.db" keyed on a leading long integer "Id" holding the
// keys given, or "a.db" keyed on a leading autoincrement field "No" that numbers them itself.
std::function<void(const String&)> Keyed(std::vector<int> keys, FieldKind keyKind = FieldKind::Long)
{
    return [keys, keyKind](const String& folder) {
        const bool numbered = keyKind == FieldKind::AutoInc;
        const String file = numbered ? u"a.db"_qs : u"k.db"_qs;
        db::ParadoxFile::Create(folder + u'/' + file,
                                {{numbered ? u"No"_qs : u"Id"_qs, keyKind}, {u"Name"_qs, FieldKind::Alpha, 180}, {u"Memo"_qs, FieldKind::Memo, 20}},
                                1251, 1);
        TTable t;
        Open(t, folder, file);
        for (int key : keys) {
            t.Append();
            if (!numbered) t.FieldByName(u"Id"_qs)->SetAsString(String::number(key));
            t.FieldByName(u"Name"_qs)->SetAsString(u"запис %1"_qs.arg(key));
            t.Post();
        }
    };
}

void InsertKey(TTable& t, int key)
{
    t.Append();
    t.FieldByName(u"Id"_qs)->SetAsString(String::number(key));
    t.FieldByName(u"Name"_qs)->SetAsString(u"нов"_qs);
    t.FieldByName(u"Memo"_qs)->SetAsString(Memo(30, u'к'));
    t.Post();
}

void WriteBackCounter(TTable& t)
{
    t.SetRecNo(1);
    t.Edit();
    t.FieldByName(u"Фактура №"_qs)->SetAsString(u"0000000042"_qs);
    t.Post();
}

struct Scenario {
    const char* what;
    const char* table;
    std::function<void(const String&)> prepare;  // makes the table in the folder
    std::function<void(TTable&)> change;         // the change as the program makes it
    bool byPost;                                 // a failed change is tried again with Post (else Delete)
    const char16_t* next = u"следващ";           // the text of the change made afterwards
};

void Delete(TTable& t, int recNo)
{
    t.SetRecNo(recNo);
    t.Delete();
}

const Scenario kScenarios[] = {
    {"insert into a block with room", "t.db", Rows10(12), [](TTable& t) { Insert(t, u"нов"_qs, Memo(40, u'к')); }, true},
    {"insert starting a block at the end of the file", "t.db", Rows10(10),
     [](TTable& t) { Insert(t, u"нов"_qs, Memo(40, u'к')); }, true},
    {"insert starting a block from the free list", "t.db", Rows10(20, {20, 19, 18, 17, 16, 15, 14, 13, 12, 11}),
     [](TTable& t) { Insert(t, u"нов"_qs, Memo(40, u'к')); }, true},
    {"insert with a memo over three pages", "t.db", Rows10(3),
     [](TTable& t) { Insert(t, u"нов"_qs, Memo(9000, u'К')); }, true},
    {"edit with a new memo", "t.db", Rows10(12),
     [](TTable& t) {
         t.SetRecNo(5);
         t.Edit();
         t.FieldByName(u"Name"_qs)->SetAsString(u"променен"_qs);
         t.FieldByName(u"Memo"_qs)->SetAsString(Memo(3000, u'п'));
         t.Post();
     },
     true},
    {"delete inside a block", "t.db", Rows10(12), [](TTable& t) { Delete(t, 3); }, false},
    {"delete the only record of the last block", "t.db", Rows10(11), [](TTable& t) { Delete(t, 11); }, false},
    {"delete the only record of the first block", "t.db", Rows10(12, {1, 1, 1, 1, 1, 1, 1, 1, 1}),
     [](TTable& t) { Delete(t, 1); }, false},
    {"delete the table's last record", "t.db", Rows10(1), [](TTable& t) { Delete(t, 1); }, false},
    {"keyed: insert inside a block with room", "k.db", Keyed({10, 20, 30, 40, 50, 60, 70, 80, 90}),
     [](TTable& t) { InsertKey(t, 55); }, true},
    {"keyed: insert into a full block, which splits", "k.db", Keyed({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}),
     [](TTable& t) { InsertKey(t, 55); }, true},
    {"keyed: delete inside a block", "k.db", Keyed({10, 20, 30, 40}), [](TTable& t) { Delete(t, 2); }, false},
    {"keyed on an autoincrement field: insert into the last block", "a.db", Keyed({1, 2, 3, 4, 5, 6, 7, 8}, FieldKind::AutoInc),
     [](TTable& t) { Insert(t, u"нов"_qs, Memo(30, u'к')); }, true},
    {"keyed on an autoincrement field: insert starting a block", "a.db", Keyed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, FieldKind::AutoInc),
     [](TTable& t) { Insert(t, u"нов"_qs, Memo(30, u'к')); }, true},
    {"the invoice counter written back", "Firm.db", [](const String& folder) { catalogues::Make(folder); },
     WriteBackCounter, true},
    {"the invoice counter written back to a keyed table", "Firm.db",
     [](const String& folder) { catalogues::Make(folder, catalogues::Keys::AutoIncrement); }, WriteBackCounter, true},
};

// The County sample: 3218 records keyed 1 to 3218 on a long integer, 454 to a 16 KB block (each
// block's writes cover five pages of the file).
void County(const String& folder)
{
    for (const char* name : {"County.DB", "County.PX"}) {
        const String copy = folder + u'/' + name;
        QFile::copy(SamplePath(String::fromUtf8(name)), copy);
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);  // the samples are read-only
    }
}

void Rename(TTable& t, int recNo, const String& name)
{
    t.SetRecNo(recNo);
    t.Edit();
    t.FieldByName(u"County"_qs)->SetAsString(name);
    t.Post();
}

void InsertCounty(TTable& t, int key)
{
    t.Append();
    t.FieldByName(u"CountyID"_qs)->SetAsString(String::number(key));
    t.FieldByName(u"County"_qs)->SetAsString(u"New"_qs);
    t.Post();
}

const Scenario kLargeBlockScenarios[] = {
    {"16 KB blocks: delete near the start of a block", "County.DB", County, [](TTable& t) { Delete(t, 2); }, false, u"next"},
    {"16 KB blocks: insert inside a block with room", "County.DB",
     [](const String& folder) {
         County(folder);
         TTable t;
         Open(t, folder, u"County.DB"_qs);
         Delete(t, 300);
     },
     [](TTable& t) { InsertCounty(t, 300); }, true, u"next"},
    {"16 KB blocks: insert into a full block, which splits", "County.DB", County,
     [](TTable& t) { InsertCounty(t, -5); }, true, u"next"},
    // Record 57 lies across the first page boundary inside block 1.
    {"16 KB blocks: edit of a record across two pages", "County.DB", County,
     [](TTable& t) { Rename(t, 57, u"Renamed across the page boundary"_qs.left(25)); }, true, u"next"},
};

// The next change after the one that went wrong: an insert, its key last in a keyed table.
void NextChange(TTable& t, const String& text)
{
    t.Append();
    if (t.Fields(0)->DataType() == ftInteger) t.Fields(0)->SetAsString(u"100000"_qs);  // the key, last in the table
    TField* name = t.FindField(u"Name"_qs);
    for (int f = 0; !name; ++f)
        if (t.Fields(f)->DataType() == ftString) name = t.Fields(f);
    name->SetAsString(text);
    t.Post();
}

void NextChange(const String& folder, const String& table, const String& text)
{
    TTable t;
    Open(t, folder, table);
    NextChange(t, text);
}

// A companion file of the table (".mb", ".px"), whatever the case of its name; empty when there is none.
String Companion(const String& folder, const String& table, const char16_t* ext)
{
    const String base = folder + u'/' + QFileInfo(table).completeBaseName() + u'.';
    for (const String& path : {base + String::fromUtf16(ext), base + String::fromUtf16(ext).toUpper()})
        if (QFile::exists(path)) return path;
    return {};
}

// Makes the change once to count its file calls, then again from the same table for every call:
// stopped there, torn at each page boundary inside its write and stopped, or failing there alone
// (the change then posted again, or dropped). Checks the table left behind and that it takes the
// next change.
void EveryWriteOf(const Scenario& s)
{
    const String table = String::fromUtf8(s.table);
    Folder made;
    s.prepare(made.Path());
    const Records before = TableRows(made.Path(), table);
    Records after;
    std::vector<int> boundaries;
    {
        Folder f;
        f.CopyFrom(made);
        WriteFaults count(WriteFaults::Count, 0);
        {
            TTable t;
            Open(t, f.Path(), table);
            s.change(t);
        }
        for (int call = 1; call <= count.Calls(); ++call) boundaries.push_back(count.Boundaries(call));
        after = TableRows(f.Path(), table);
    }
    ASSERT_NE(before, after);
    struct Fault {
        WriteFaults::Mode mode;
        int page;     // a tear: the page boundary up to which the write lands
        bool dropIt;  // a failure: the change is dropped instead of posted again
    };
    const int calls = int(boundaries.size());
    for (int at = 1; at <= calls; ++at) {
        std::vector<Fault> faults{{WriteFaults::Stop, 0, false},   {WriteFaults::Fail, 0, false},
                                  {WriteFaults::Fail, 0, true},    {WriteFaults::Outage, 0, false},
                                  {WriteFaults::Outage, 0, true}};
        for (int page = 1; page <= boundaries[size_t(at - 1)]; ++page) faults.push_back({WriteFaults::Tear, page, false});
        for (const Fault& fault : faults) {
            SCOPED_TRACE(::testing::Message() << ModeName(fault.mode) << " at call " << at << " of " << calls
                                              << (fault.page ? " at page boundary " + std::to_string(fault.page) : "")
                                              << (fault.dropIt ? ", then dropped" : ""));
            const bool sessionGoesOn = fault.mode == WriteFaults::Fail || fault.mode == WriteFaults::Outage;
            Folder f;
            f.CopyFrom(made);
            Records held;
            bool nextMade = false;
            {
                WriteFaults faults(fault.mode, at, fault.page);
                TTable t;
                Open(t, f.Path(), table);
                EXPECT_THROW(s.change(t), EDatabaseError);
                faults.DiskBack();
                if (sessionGoesOn) {
                    // The same session goes on: the change tried again is stored once; a dropped
                    // one not at all, also when the disk failed the writes that undo it, which the
                    // session's next change makes first.
                    if (!fault.dropIt) {
                        s.byPost ? t.Post() : t.Delete();
                        held = after;
                    } else {
                        t.Cancel();
                        held = before;
                        NextChange(t, String::fromUtf16(s.next));
                        nextMade = true;
                    }
                }
            }
            const String db = f.File(table), mb = Companion(f.Path(), table, u"mb"), px = Companion(f.Path(), table, u"px");
            if (!mb.isEmpty()) EXPECT_EQ(CheckMemoClaims(mb), String());
            if (!px.isEmpty()) {
                // An index that does not fit the table says so: it carries an older change counter.
                const String misfit = CheckPrimaryIndex(db, px);
                if (!misfit.isEmpty()) {
                    QFile d(db), i(px);
                    ASSERT_TRUE(d.open(QIODevice::ReadOnly) && i.open(QIODevice::ReadOnly));
                    EXPECT_NE(d.readAll()[0x2D], i.readAll()[0x2C]) << misfit.toStdString();
                }
            }
            if (!sessionGoesOn) {
                held = TableRows(f.Path(), table);
                EXPECT_TRUE(held == before || held == after) << ::testing::PrintToString(held);
            } else if (!nextMade) {
                EXPECT_EQ(TableRows(f.Path(), table), held);
            }
            EXPECT_EQ(QFileInfo(db + u".rollback"_qs).size(), 0) << "a step kept after the table was opened again";
            if (!nextMade) NextChange(f.Path(), table, String::fromUtf16(s.next));
            Records next = TableRows(f.Path(), table);
            ASSERT_EQ(next.size(), held.size() + 1);
            EXPECT_NE(next.back().find(String::fromUtf16(s.next).toStdString() + '|'), std::string::npos) << next.back();
            next.pop_back();
            EXPECT_EQ(next, held);
            EXPECT_EQ(CheckInvariants(db), String());
            if (!px.isEmpty()) EXPECT_EQ(CheckPrimaryIndex(db, px), String());
            if (!mb.isEmpty()) EXPECT_EQ(CheckMemoClaims(mb), String());
        }
    }
}

}  // namespace

TEST(InterruptedChanges, EveryWriteOfEveryChange)
{
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.what);
        EveryWriteOf(s);
    }
}

// A power cut may land some pages of a write over several pages and not the others: a change to a
// block of 16 KB leaves every record as it was before or after, none blank, twice or missing.
TEST(InterruptedChanges, EveryWriteOfAChangeToLargeBlocks)
{
    SKIP_WITHOUT_SAMPLES();
    for (const Scenario& s : kLargeBlockScenarios) {
        SCOPED_TRACE(s.what);
        EveryWriteOf(s);
    }
}

// A step that a stop left half written in a 16 KB block, with its rollback file beside the table.
// A table that another program changed since is not given the old bytes back; a read-only one is
// not opened until it can be put right.
TEST(InterruptedChanges, AStepLeftHalfWrittenIsPlayedBackOnlyWhereItStillFits)
{
    SKIP_WITHOUT_SAMPLES();
    struct Case {
        const char* what;
        bool readOnly;          // the table file is made read-only before it is opened again
        qsizetype otherWrites;  // > 0: another program then writes a byte there
    };
    // Block 1 starts at 2048: the fourth record's name, which the delete of the second moves up.
    const qsizetype fourthName = 2048 + 6 + 3 * 36 + 4;
    const Case cases[] = {
        {"played back", false, 0},
        {"the table changed by another program since", false, fourthName},
        {"the table file read-only", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder made, f;
        County(made.Path());
        const Records before = TableRows(made.Path(), u"County.DB"_qs);
        const String db = f.File(u"County.DB"_qs), rollback = db + u".rollback"_qs;
        auto firstBlock = [](const String& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && file.seek(2048) ? file.read(16384) : QByteArray();
        };
        // The first call of the delete whose stop leaves the block half written, with its old
        // bytes kept.
        for (int at = 1; QFileInfo(rollback).size() == 0 || firstBlock(db) == firstBlock(made.File(u"County.DB"_qs)); ++at) {
            ASSERT_LT(at, 50) << "no stop leaves a block half written";
            for (const String& name : QDir(f.Path()).entryList(QDir::Files)) QFile::remove(f.File(name));
            f.CopyFrom(made);
            WriteFaults stop(WriteFaults::Tear, at, 2);
            TTable t;
            Open(t, f.Path(), u"County.DB"_qs);
            EXPECT_THROW(Delete(t, 2), EDatabaseError);
        }
        if (c.otherWrites) {
            QFile file(db);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(c.otherWrites) && file.putChar('\x7F'));
        }
        if (c.readOnly) {
            QFile(db).setPermissions(QFile::ReadOwner);
            if (QFile(db).open(QIODevice::ReadWrite)) {
                QFile(db).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
                std::cout << "Left out, " << c.what << ": this user writes to read-only files" << std::endl;
                continue;
            }
            TTable t;
            t.SetDatabaseName(f.Path());
            t.SetTableName(u"County.DB"_qs);
            try {
                t.Open();
                ADD_FAILURE() << "opened with a change left half written";
            } catch (const EDatabaseError& e) {
                EXPECT_TRUE(e.Message().contains(u"последната промяна в нея е прекъсната"_qs)) << e.what();
            }
            EXPECT_GT(QFileInfo(rollback).size(), 0);
            QFile(db).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        const Records held = TableRows(f.Path(), u"County.DB"_qs);
        EXPECT_EQ(QFileInfo(rollback).size(), 0);
        if (c.otherWrites) {
            QFile file(db);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly) && file.seek(c.otherWrites));
            char byte = 0;
            EXPECT_TRUE(file.getChar(&byte) && byte == '\x7F') << "the old bytes were written over another program's change";
        } else {
            EXPECT_EQ(held, before);
        }
    }
}

TEST(InterruptedChanges, AFullDiskRefusesThePostUntilThereIsRoom)
{
    struct Case {
        const char* what;
        int memoLength;  // 0: no memo; the .DB is what cannot grow
        bool dropped;    // Cancel and go on instead of posting again
    };
    const Case cases[] = {
        {"a new block, posted again", 0, false},
        {"a new block, dropped", 0, true},
        {"a memo, posted again", 5000, false},
        {"a memo, dropped", 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        Rows10(10)(f.Path());
        const Records before = TableRows(f.Path(), u"t.db"_qs);
        TTable t;
        Open(t, f.Path(), u"t.db"_qs);
        t.Append();
        t.FieldByName(u"Name"_qs)->SetAsString(u"пълен диск"_qs);
        t.FieldByName(u"Memo"_qs)->SetAsString(Memo(c.memoLength, u'д'));
        {
            // The file that must grow is full: the .DB for a new block, the .MB for a memo.
            FileSizeLimit limit(QFileInfo(f.File(c.memoLength ? u"t.mb"_qs : u"t.db"_qs)).size());
            try {
                t.Post();
                ADD_FAILURE() << "posted on a full disk";
            } catch (const EDatabaseError& e) {
                EXPECT_TRUE(e.Message().contains(u"t.db"_qs) && e.Message().contains(u"File too large"_qs)) << e.what();
            }
        }
        EXPECT_EQ(t.State(), dsInsert);
        EXPECT_EQ(TableRows(f.Path(), u"t.db"_qs), before);
        Records expected = before;
        if (c.dropped) {
            t.Cancel();
            Insert(t, u"след отказа"_qs, {});
            expected.push_back("след отказа|");
        } else {
            t.Post();
            expected.push_back((u"пълен диск|"_qs + Memo(c.memoLength, u'д')).toStdString());
        }
        t.Close();
        EXPECT_EQ(TableRows(f.Path(), u"t.db"_qs), expected);
        EXPECT_EQ(CheckInvariants(f.File(u"t.db"_qs)), String());
    }
}
