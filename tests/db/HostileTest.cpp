// Damaged and hostile files end in EDatabaseError: never a crash, a hang, or a write.
#include "TestSupport.h"

#include "Catalogues.h"

#include <functional>

namespace {

// Writes v as two bytes, low byte first, over bytes already in d: Put16(d, 0, 0x0102) puts 0x02 at
// d[0] and 0x01 at d[1]. The array does not grow, so at + 1 must lie inside it.
void Put16(QByteArray& d, qsizetype at, int v)
{
    d[at] = char(v);
    d[at + 1] = char(v >> 8);
}
// The same over four bytes, low byte first: 0x00FF00FF becomes FF 00 FF 00.
void Put32(QByteArray& d, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) d[at + i] = char(v >> (8 * i));
}

// Opens the table and reads every value of every record.
void ReadAll(const String& folder, const String& file)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
    // Each record is reached by number and each field is read both as text and as raw bytes.
    // Damage that shows only when a value is decoded therefore still raises an error before the
    // loop ends.
    for (int r = 1; r <= t.RecordCount(); ++r) {
        t.SetRecNo(r);
        for (int f = 0; f < t.FieldCount(); ++f) {
            (void)t.Fields(f)->AsString();
            (void)t.Fields(f)->AsBytes();
        }
    }
}

}  // namespace

TEST(Hostile, DamagedFilesAreReportedNeverTrusted)
{
    SKIP_WITHOUT_SAMPLES();
    struct Case {
        const char* what;
        const char* base;
        const char* file;  // the file that is damaged
        // Gets the whole file as read from the copy and changes it in memory. In the zakazky
        // cases, writing 1 at the start of block 2 sends the chain back to block 1, and 400 at
        // block 1 points past the 285 blocks. The word at 0x804 is set in bytes: 139 * 20 = 2780
        // is more than a 2048-byte block holds, and 100 is not a multiple of 139.
        std::function<void(QByteArray&)> damage;
    };
    // zakazky.db: header 0x800, 2 KB blocks, 285 blocks, 14 records of 139 bytes each.
    // memo.db: records of 254 bytes from 0x806; the first record's memo trailer at 0x8FA.
    const Case cases[] = {
        {"cut inside the header", "zakazky", "zakazky.db", [](QByteArray& d) { d.truncate(0x70); }},
        {"cut in the blocks", "zakazky", "zakazky.db", [](QByteArray& d) { d.truncate(d.size() / 2); }},
        {"empty file", "zakazky", "zakazky.db", [](QByteArray& d) { d.clear(); }},
        {"record size lies", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 0, 3); }},
        {"header size lies", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 2, 0xFFFF); }},
        {"no fields", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 0x21, 0); }},
        {"too many fields", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 0x21, 300); }},
        {"unknown field type", "zakazky", "zakazky.db", [](QByteArray& d) { d[0x78] = 0x08; }},
        {"block size zero", "zakazky", "zakazky.db", [](QByteArray& d) { d[5] = 0; }},
        {"more blocks than the file", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 0x0C, 65535); }},
        {"first block outside", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 0x0E, 9999); }},
        {"chain loops", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 0x800 + 2048, 1); }},
        {"chain points outside", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 0x800, 400); }},
        {"record count beyond the block", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 0x804, 139 * 20); }},
        {"record count not whole", "zakazky", "zakazky.db", [](QByteArray& d) { Put16(d, 0x804, 100); }},
        {"not a table (an index)", "zakazky", "zakazky.db", [](QByteArray& d) { d[4] = 1; }},
        {"absurd memo length", "memo", "memo.db", [](QByteArray& d) { Put32(d, 0x8FE, 0x7FFFFFFF); }},
        {"memo beyond the memo file", "memo", "memo.db", [](QByteArray& d) { Put32(d, 0x8FA, 0x00FF00FF); }},
        {"memo in the memo file's header", "memo", "memo.db", [](QByteArray& d) { Put32(d, 0x8FA, 0x00000000 | 0x05); }},
        {"memo entry index out of range", "memo", "memo.db", [](QByteArray& d) { d[0x8FA] = char(0x70); }},
        {"memo block freed", "memo", "memo.mb", [](QByteArray& d) {
             // Rewrites the first byte of every 4 KB block of the memo file after its first, so
             // whichever block a memo points into has been changed this way.
             for (qsizetype o = 4096; o < d.size(); o += 4096) d[o] = 4;
         }},
        {"memo file cut", "memo", "memo.mb", [](QByteArray& d) { d.truncate(4096); }},
        {"graphic length lies", "graphic240", "graphic240.mb", [](QByteArray& d) { Put32(d, 4096 + 3, 0x10000000); }},
    };
    // Each case starts from its own fresh copy of the sample, so no damage carries over to the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleCopy dir{c.base};
        const String file = String::fromUtf8(c.file);
        QByteArray bytes = dir.Bytes(file);
        c.damage(bytes);
        {
            // The inner scope closes the QFile, putting the damaged bytes on disk before the table
            // is opened from the same path.
            QFile f(dir.Path(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        // The table opened is always the .db, also when the damage is to the memo file: "memo.mb"
        // gives "memo.db".
        const String table = QFileInfo(file).completeBaseName() + u".db"_qs;
        try {
            ReadAll(dir.Folder(), table);
            ADD_FAILURE() << "the damage went unnoticed";
        } catch (const EDatabaseError& e) {
            // The error must name the table, for example "memo.db" even when the damage lies in
            // memo.mb.
            EXPECT_TRUE(e.Message().contains(table)) << e.what();
        }
        // The file must still hold exactly the damaged bytes, so a refused table is neither
        // repaired nor rewritten.
        EXPECT_EQ(dir.Bytes(file), bytes);  // nothing written
    }
}

namespace {

// Two small tables of ten records to a 2 KB block behind a 2 KB header: "u.db" unkeyed, "k.db"
// keyed on an autoincrement field; each holds 25 records, of which the second block's ten were
// deleted, so that block 2 is the free list and the chain runs 1 -> 3 (five records).
void MakeTablesWithAFreeBlock(const String& folder)
{
    using db::FieldKind;
    const std::pair<const char16_t*, std::vector<db::NewField>> tables[] = {
        {u"u.db", {{u"Name"_qs, FieldKind::Alpha, 200}}},
        {u"k.db", {{u"No"_qs, FieldKind::AutoInc}, {u"Name"_qs, FieldKind::Alpha, 200}}},
    };
    for (const auto& [name, fields] : tables) {
        const String file = String::fromUtf16(name);
        // The last argument is the number of key fields: 1 for k.db, whose leading AutoInc field
        // becomes the key, and 0 for u.db.
        db::ParadoxFile::Create(folder + u'/' + file, fields, 1251, fields.size() > 1 ? 1 : 0);
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(file);
        t.Open();
        // Twenty-five appends fill blocks 1 and 2 and five slots of block 3; in k.db the
        // autoincrement gives them keys 1 to 25.
        for (int i = 1; i <= 25; ++i) {
            t.Append();
            t.FieldByName(u"Name"_qs)->SetAsString(u"запис %1"_qs.arg(i));
            t.Post();
        }
        for (int i = 0; i < 10; ++i) {
            // Deleting record 11 ten times removes records 11 to 20, because each delete moves the
            // next record up to number 11. Block 2 is left empty and 15 records remain.
            t.SetRecNo(11);
            t.Delete();
        }
    }
}

// The header takes 0x800 bytes, so block 1 starts at 0x800 and block 2 at 0x1000.
constexpr qsizetype kBlock2 = 0x800 + 0x800;  // where block 2, the free one, begins

}  // namespace

// A header from another tool, or damaged, is either refused with a message naming the table
// (nothing written) or mended: the table then opens with every record it holds, and the next
// change (sixteen records added, filling the last block and two new ones) keeps them all and
// writes the mended header and free list.
TEST(Hostile, DamagedHeadersAreRefusedOrMendedNeverTrusted)
{
    // Refused: reading must throw with a message naming the table and leave the file as damaged.
    // Mended: the table must read as before and then take sixteen appends.
    enum Outcome { Refused, Mended };
    struct Case {
        const char* what;
        const char16_t* table;
        std::function<void(QByteArray&)> damage;
        Outcome outcome;
    };
    const Case cases[] = {
        {"free-list head 0xFFFF", u"u.db", [](QByteArray& d) { Put16(d, 0x4D, 0xFFFF); }, Mended},
        {"free-list head 4096", u"k.db", [](QByteArray& d) { Put16(d, 0x4D, 4096); }, Mended},
        {"free-list head 100", u"u.db", [](QByteArray& d) { Put16(d, 0x4D, 100); }, Mended},
        {"free-list head on a block of records", u"u.db", [](QByteArray& d) { Put16(d, 0x4D, 3); }, Mended},
        {"free list running into the records", u"k.db", [](QByteArray& d) { Put16(d, kBlock2, 1); }, Mended},
        {"free list running beyond the file", u"u.db", [](QByteArray& d) { Put16(d, kBlock2, 0xFFFF); }, Mended},
        {"free list running into itself", u"k.db", [](QByteArray& d) { Put16(d, kBlock2, 2); }, Mended},
        {"first block none", u"u.db", [](QByteArray& d) { Put16(d, 0x0E, 0); }, Refused},
        {"first block beyond the file", u"k.db", [](QByteArray& d) { Put16(d, 0x0E, 9999); }, Refused},
        {"first block the free one", u"u.db", [](QByteArray& d) { Put16(d, 0x0E, 2); }, Refused},
        {"first block the last one", u"k.db", [](QByteArray& d) { Put16(d, 0x0E, 3); }, Refused},
        {"last block beyond the file", u"u.db", [](QByteArray& d) { Put16(d, 0x10, 9999); }, Mended},
        {"last block the first one", u"k.db", [](QByteArray& d) { Put16(d, 0x10, 1); }, Mended},
        {"block count 0", u"u.db", [](QByteArray& d) { Put16(d, 0x0C, 0); }, Refused},
        {"block count short of the chain", u"k.db", [](QByteArray& d) { Put16(d, 0x0C, 2); }, Refused},
        {"block count beyond the file", u"u.db", [](QByteArray& d) { Put16(d, 0x0C, 4); }, Refused},
        {"block count 65535", u"k.db", [](QByteArray& d) { Put16(d, 0x0C, 65535); }, Refused},
        {"record count above the blocks'", u"u.db", [](QByteArray& d) { Put32(d, 0x06, 16); }, Refused},
        {"record count 0xFFFFFFFF", u"k.db", [](QByteArray& d) { Put32(d, 0x06, 0xFFFFFFFF); }, Refused},
        {"record count below the blocks'", u"k.db", [](QByteArray& d) { Put32(d, 0x06, 9); }, Mended},
        {"record size one short", u"u.db", [](QByteArray& d) { Put16(d, 0, 199); }, Refused},
        {"record size 0", u"k.db", [](QByteArray& d) { Put16(d, 0, 0); }, Refused},
        {"record size 0xFFFF", u"u.db", [](QByteArray& d) { Put16(d, 0, 0xFFFF); }, Refused},
        {"header size 0", u"u.db", [](QByteArray& d) { Put16(d, 2, 0); }, Refused},
        {"header size short of the field list", u"k.db", [](QByteArray& d) { Put16(d, 2, 0x100); }, Refused},
        {"header size a block more", u"u.db", [](QByteArray& d) { Put16(d, 2, 0x1000); }, Refused},
        {"header size beyond the file", u"k.db", [](QByteArray& d) { Put16(d, 2, 0xFFFF); }, Refused},
        {"field count 0", u"u.db", [](QByteArray& d) { Put16(d, 0x21, 0); }, Refused},
        {"field count one more", u"k.db", [](QByteArray& d) { Put16(d, 0x21, 3); }, Refused},
        {"field count -1", u"u.db", [](QByteArray& d) { Put16(d, 0x21, 0xFFFF); }, Refused},
        {"field count 255", u"k.db", [](QByteArray& d) { Put16(d, 0x21, 255); }, Refused},
        {"key fields on an unkeyed table", u"u.db", [](QByteArray& d) { Put16(d, 0x23, 1); }, Refused},
        {"no key fields on a keyed table", u"k.db", [](QByteArray& d) { Put16(d, 0x23, 0); }, Refused},
        {"more key fields than fields", u"k.db", [](QByteArray& d) { Put16(d, 0x23, 3); }, Refused},
        {"key fields -1", u"k.db", [](QByteArray& d) { Put16(d, 0x23, 0xFFFF); }, Refused},
        {"autoincrement counter behind the records", u"k.db", [](QByteArray& d) { Put32(d, 0x49, 3); }, Mended},
        {"cut inside the header", u"u.db", [](QByteArray& d) { d.truncate(0x40); }, Refused},
        {"cut after the header", u"k.db", [](QByteArray& d) { d.truncate(0x800); }, Refused},
        {"cut inside the chain", u"u.db", [](QByteArray& d) { d.truncate(kBlock2 + 100); }, Refused},
        {"cut inside the last block's records", u"k.db", [](QByteArray& d) { d.truncate(d.size() - 2048 + 500); }, Refused},
        {"cut after the last block's records", u"u.db", [](QByteArray& d) { d.truncate(d.size() - 900); }, Mended},
    };
    // Both tables are built once; each case copies them into its own folder, so damage from one
    // case never reaches another.
    SampleCopy made;
    MakeTablesWithAFreeBlock(made.Folder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const String table = String::fromUtf16(c.table);
        const bool keyed = table == u"k.db";
        SampleCopy dir;
        for (const String& f : QDir(made.Folder()).entryList(QDir::Files)) QFile::copy(made.Path(f), dir.Path(f));
        // The rows are read from the intact copy before the damage, to compare the mended table
        // against.
        const Records before = TableRows(dir.Folder(), table);
        QByteArray bytes = dir.Bytes(table);
        c.damage(bytes);
        {
            QFile f(dir.Path(table));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        if (c.outcome == Refused) {
            try {
                ReadAll(dir.Folder(), table);
                ADD_FAILURE() << "the damage went unnoticed";
            } catch (const EDatabaseError& e) {
                // The message must start with "Таблицата ", then the table name and a space.
                EXPECT_TRUE(e.Message().startsWith(u"Таблицата "_qs + table + u' ')) << e.what();
            }
            EXPECT_EQ(dir.Bytes(table), bytes);
            continue;
        }
        Records expected = before;
        try {
            // The mended table must first read exactly as before the damage, with nothing lost or
            // added.
            ASSERT_EQ(TableRows(dir.Folder(), table), before);
            TTable t;
            t.SetDatabaseName(dir.Folder());
            t.SetTableName(table);
            t.Open();
            // After the 15 kept records, five appends fill block 3 and the other eleven need two
            // further blocks, so the mended header and free list are put to use.
            for (int i = 1; i <= 16; ++i) {
                t.Append();
                t.FieldByName(u"Name"_qs)->SetAsString(u"нов %1"_qs.arg(i));
                t.Post();
                // Deleted keys are not given again: the counter stood at 25, so the new records
                // get 26 to 41, e.g. "26|нов 1". u.db rows hold only the name.
                expected.push_back((keyed ? u"%1|нов %2"_qs.arg(25 + i).arg(i) : u"нов %1"_qs.arg(i)).toStdString());
            }
        } catch (const EDatabaseError& e) {
            // Any EDatabaseError while reading or appending counts as the table not mended; the
            // comparisons below still run.
            ADD_FAILURE() << "not mended: " << e.what();
        }
        EXPECT_EQ(TableRows(dir.Folder(), table), expected);
        // Only the table file is checked, since neither table has a memo field.
        EXPECT_EQ(CheckInvariants(dir.Path(table)), String());
        if (keyed) {
            EXPECT_EQ(CheckPrimaryIndex(dir.Path(table), dir.Path(u"k.px"_qs)), String());
            // Offset 0x49 holds the autoincrement counter, as the case writing 3 there shows.
            // After keys up to 41 it must read 41, so a counter left behind is raised when the
            // table is changed.
            EXPECT_EQ(uint8_t(dir.Bytes(table)[0x49]), 41) << "the autoincrement counter on disk";
        }
    }
}

// Companion files whose names differ only in case (Firm.MB beside Firm.mb, as tables copied from
// another system leave them): which one is the table's cannot be known, so the table is refused,
// naming both, and neither file is touched.
TEST(Hostile, ACompanionFileThereTwiceInDifferentCaseIsRefused)
{
    struct Case {
        const char* what;
        const char16_t* table;
        const char16_t* first;   // the companion as the table has it
        const char16_t* second;  // a stale copy beside it
    };
    const Case cases[] = {
        {"memo file", u"Firm.db", u"Firm.mb", u"Firm.MB"},
        {"primary index", u"Firm.db", u"Firm.px", u"FIRM.PX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // Keyed catalogues give Firm.db both a memo file and a primary index, which the ASSERT
        // below confirms before copying.
        catalogues::Make(dir.path(), catalogues::Keys::AutoIncrement);
        const String first = String::fromUtf16(c.first), second = String::fromUtf16(c.second);
        ASSERT_TRUE(QFile::exists(dir.filePath(first)));
        // On a file system that ignores case, the second name already exists as the first file, so
        // the copy fails and the case stops here.
        ASSERT_TRUE(QFile::copy(dir.filePath(first), dir.filePath(second)));
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(String::fromUtf16(c.table));
        try {
            t.Open();
            ADD_FAILURE() << "opened with two candidates";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(u"Таблицата Firm.db "_qs)) << e.what();
            EXPECT_TRUE(e.Message().contains(first) && e.Message().contains(second)) << e.what();
        }
        // The refused open leaves the table inactive, so the same object can be opened again once
        // one companion is removed.
        EXPECT_FALSE(t.Active());
        QFile::remove(dir.filePath(second));
        t.Open();  // with one of them, it opens
        // Firm.db holds its single demo record.
        EXPECT_EQ(t.RecordCount(), 1);
    }
}
