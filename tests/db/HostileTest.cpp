// Damaged and hostile files end in EDatabaseError: never a crash, a hang, or a write.
#include "TestSupport.h"

#include <functional>

namespace {

void Put16(QByteArray& d, qsizetype at, int v)
{
    d[at] = char(v);
    d[at + 1] = char(v >> 8);
}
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
             for (qsizetype o = 4096; o < d.size(); o += 4096) d[o] = 4;
         }},
        {"memo file cut", "memo", "memo.mb", [](QByteArray& d) { d.truncate(4096); }},
        {"graphic length lies", "graphic240", "graphic240.mb", [](QByteArray& d) { Put32(d, 4096 + 3, 0x10000000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleCopy dir{c.base};
        const String file = String::fromUtf8(c.file);
        QByteArray bytes = dir.Bytes(file);
        c.damage(bytes);
        {
            QFile f(dir.Path(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const String table = QFileInfo(file).completeBaseName() + u".db"_qs;
        try {
            ReadAll(dir.Folder(), table);
            ADD_FAILURE() << "the damage went unnoticed";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(table)) << e.what();
        }
        EXPECT_EQ(dir.Bytes(file), bytes);  // nothing written
    }
}
