// Changes to keyed tables and tables with secondary indexes, on copies of the real sample tables:
// fields no index covers change in place with the index files left as they are but for the
// change counter; records are added and deleted in key order with the primary index made afresh
// where the key's order is its bytes' order; everything else is refused with nothing changed.
#include "TestSupport.h"

#include "FileSizeLimit.h"

#include "rtl/SysUtils.h"

#include <functional>
#include <map>

namespace {

// Tests that use KeyedWriting skip when the sample tables are missing, and the sample check runs
// before the base SetUp.
class KeyedWriting : public TableFixture {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SAMPLES();
        TableFixture::SetUp();
    }
    // Every value of every record, as text, in table order.
    static std::vector<QStringList> Rows(TTable& t)
    {
        std::vector<QStringList> rows;
        for (int r = 1; r <= t.RecordCount(); ++r) {
            t.SetRecNo(r);
            QStringList row;
            for (const String& name : t.FieldNames()) row << t.FieldByName(name)->AsString();
            rows.push_back(row);
        }
        return rows;
    }
};

// Every file of a folder with its content.
std::map<String, QByteArray> Files(const SampleCopy& copy)
{
    // Files are keyed by bare name from the folder listing, so a copy can be compared byte for
    // byte before and after a change.
    std::map<String, QByteArray> files;
    for (const String& f : QDir(copy.Folder()).entryList(QDir::Files)) files[f] = copy.Bytes(f);
    return files;
}

}  // namespace

// For each case, one field of one record is edited and the table is reopened. Every row must then
// match the expected rows, the change counter must move, and each file other than the table and
// any memo must stay byte-identical, apart from the primary index's counter byte.
TEST_F(KeyedWriting, FieldsNoIndexCoversChangeInPlaceAndTheIndexFilesKeepAllButTheCounter)
{
    struct Case {
        const char* base;
        const char* db;
        const char* px;
        int recNo;
        const char16_t* field;
        const char16_t* text;
    };
    const Case cases[] = {
        {"CUSTOMER", "CUSTOMER.DB", "CUSTOMER.PX", 7, u"City", u"Plovdiv"},
        {"CUSTOMER", "CUSTOMER.DB", "CUSTOMER.PX", 4, u"Comments", u"A comment long enough to leave the record for the memo file"},
        {"County", "County.DB", "County.PX", 3000, u"County", u"Gabrovo"},
        {"memo", "memo.db", "memo.px", 1, u"MEMO", u"short"},
        {"zakazky", "zakazky.db", "zakazky.PX", 2000, u"OPERATOR", u"Novak"},  // not in the secondary index
        {"zakazky", "zakazky.db", "zakazky.PX", 3988, u"POZNAMKA", u"bez vad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String::fromUtf8(c.db).toStdString() + " " + String::fromUtf16(c.field).toStdString());
        SampleCopy copy({c.base});
        const String db = String::fromUtf8(c.db), px = String::fromUtf8(c.px), field = String::fromUtf16(c.field);
        const auto before = Files(copy);
        TTable t;
        t.SetDatabaseName(copy.Folder());
        t.SetTableName(db);
        t.Open();
        std::vector<QStringList> expected = Rows(t);
        // The column index comes from FieldNames, the same order Rows uses. Only this one cell
        // differs from the rows read before the edit.
        expected[size_t(c.recNo - 1)][t.FieldNames().indexOf(field)] = String::fromUtf16(c.text);
        t.SetRecNo(c.recNo);
        t.Edit();
        t.FieldByName(field)->SetAsString(String::fromUtf16(c.text));
        t.Post();
        t.Close();

        t.Open();
        EXPECT_TRUE(Rows(t) == expected);
        const QByteArray dbAfter = copy.Bytes(db);
        // The counter byte wraps: 255 + 1 stored in a uint8_t gives 0. Any result below 2 is
        // expected as 2, so starting values of 255 and 0 both expect 2.
        const uint8_t counter = uint8_t(before.at(db)[0x2D]) + 1;
        EXPECT_EQ(uint8_t(dbAfter[0x2D]), counter < 2 ? 2 : counter);
        EXPECT_EQ(dbAfter[0x2E], before.at(db)[0x2E]) << "the structure counter stays";
        for (const auto& [name, bytes] : before) {
            // Memo files are left out of the comparison for every case, because a long text can
            // move into the memo file.
            if (name == db || name.endsWith(u".MB"_qs, Qt::CaseInsensitive)) continue;
            SCOPED_TRACE(name.toStdString());
            QByteArray after = copy.Bytes(name);
            if (name == px) {
                // The index's byte at 0x2C must follow the table's new counter. It is then copied
                // back, so the comparison below covers only the other bytes.
                EXPECT_EQ(uint8_t(after[0x2C]), uint8_t(dbAfter[0x2D]));
                after[0x2C] = bytes[0x2C];
            }
            EXPECT_TRUE(after == bytes) << "changed beyond the counter";
        }
        EXPECT_EQ(CheckPrimaryIndex(copy.Path(db), copy.Path(px)).toStdString(), "");
    }
}

TEST_F(KeyedWriting, RecordsAddedAndDeletedInKeyOrderWithTheIndexMadeAfresh)
{
    // County: a long integer key, 454 records to a block, every block but the last full.
    dir.Add(u"County"_qs);
    TTable t;
    Open(t, u"County.DB"_qs);
    auto add = [&](const String& id, const String& name) {
        t.Insert();
        t.FieldByName(u"CountyID"_qs)->SetAsString(id);
        t.FieldByName(u"County"_qs)->SetAsString(name);
        t.Post();
        EXPECT_EQ(t.FieldByName(u"County"_qs)->AsString().toStdString(), name.toStdString()) << "the added record is current";
    };
    // Each step runs both structural checks, and SCOPED_TRACE names the step in any failure.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(CheckInvariants(dir.Path(u"County.DB"_qs)).toStdString(), "");
        EXPECT_EQ(CheckPrimaryIndex(dir.Path(u"County.DB"_qs), dir.Path(u"County.PX"_qs)).toStdString(), "");
    };
    ASSERT_TRUE(t.Locate(u"CountyID"_qs, u"1000"_qs, 0));
    t.Delete();
    check("a record out of the middle of a block");
    add(u"1000"_qs, u"Back again"_qs);
    EXPECT_EQ(t.RecNo(), 1000);
    check("the same key put back");
    add(u"0"_qs, u"Before all"_qs);
    EXPECT_EQ(t.RecNo(), 1);
    // Per the note above, the first block is full, so a key sorting before all the others forces
    // that block to split.
    check("a full first block split");
    add(u"-7"_qs, u"Negative"_qs);
    EXPECT_EQ(t.RecNo(), 1);
    add(u"9000"_qs, u"After all"_qs);
    // The table starts with 3218 records and gains three new keys (0, -7 and 9000), so the last
    // key lands at 3221.
    EXPECT_EQ(t.RecNo(), 3221);
    check("last");
    ASSERT_TRUE(t.Locate(u"CountyID"_qs, u"454"_qs, 0));
    t.Delete();
    check("a record at a split block's end");
    t.Close();

    Open(t, u"County.DB"_qs);
    // 3221 records minus the key 454 just deleted leaves 3220.
    ASSERT_EQ(t.RecordCount(), 3220);
    const std::pair<int, const char16_t*> expected[] = {
        {1, u"Negative"}, {2, u"Before all"}, {3, u"Abbeville"}, {1001, u"Back again"}, {3220, u"After all"}};
    for (const auto& [recNo, name] : expected) {
        t.SetRecNo(recNo);
        EXPECT_EQ(t.FieldByName(u"County"_qs)->AsString().toStdString(), String::fromUtf16(name).toStdString()) << recNo;
    }
    // The start value is below the smallest key added (-7), so the loop checks that keys rise
    // strictly through every record.
    qint64 previous = -100;
    for (int r = 1; r <= t.RecordCount(); ++r) {
        t.SetRecNo(r);
        const qint64 id = t.FieldByName(u"CountyID"_qs)->Value().toLongLong();
        ASSERT_LT(previous, id) << "record " << r;
        previous = id;
    }
}

TEST_F(KeyedWriting, AutoincrementKeysGoLastAndDeletedBlocksLeaveTheIndex)
{
    // CUSTOMER: an autoincrement key 1..20 in four full blocks of five; the counter stands at 44.
    dir.Add(u"CUSTOMER"_qs);
    TTable t;
    Open(t, u"CUSTOMER.DB"_qs);
    t.SetRecNo(4);
    // Record 4's memo is saved so it can be compared again after blocks around it are deleted.
    const QByteArray bigMemo = t.FieldByName(u"Comments"_qs)->AsBytes();
    // No CustNo is typed, so the table numbers these from its counter of 44 as 45, 46 and 47.
    for (const char16_t* name : {u"Ana", u"Boris", u"Vera"}) {
        t.Insert();
        t.FieldByName(u"FirstName"_qs)->SetAsString(String::fromUtf16(name));
        t.Post();
    }
    EXPECT_EQ(t.FieldByName(u"CustNo"_qs)->AsString(), u"47"_qs);
    // 20 records plus 3 puts the last insert at position 23.
    EXPECT_EQ(t.RecNo(), 23);
    for (int i = 0; i < 5; ++i) {  // the whole second block
        // Each delete shifts the next record into position 6, so five deletes remove keys 6 to 10.
        t.SetRecNo(6);
        t.Delete();
    }
    t.SetRecNo(1);
    t.Delete();
    t.Insert();  // a key typed into the gap the deleted block left is refused: the table numbers it
    EXPECT_THROW(t.FieldByName(u"CustNo"_qs)->SetAsString(u"8"_qs), EDatabaseError);
    t.FieldByName(u"FirstName"_qs)->SetAsString(u"Numbered"_qs);
    t.Post();
    // The record is numbered 48. 23 records minus 5, minus 1, plus 1 leaves 18, and key 48 is the
    // last of them.
    EXPECT_EQ(t.RecNo(), 18);
    t.Close();

    // The memo file is checked as well, and the emptied second block must no longer appear in the
    // index tree.
    EXPECT_EQ(CheckInvariants(dir.Path(u"CUSTOMER.DB"_qs), dir.Path(u"CUSTOMER.MB"_qs)).toStdString(), "");
    EXPECT_EQ(CheckPrimaryIndex(dir.Path(u"CUSTOMER.DB"_qs), dir.Path(u"CUSTOMER.PX"_qs)).toStdString(), "");
    Open(t, u"CUSTOMER.DB"_qs);
    QStringList keys;
    for (int r = 1; r <= t.RecordCount(); ++r) {
        t.SetRecNo(r);
        keys << t.FieldByName(u"CustNo"_qs)->AsString();
    }
    EXPECT_EQ(keys.join(u' ').toStdString(), "2 3 4 5 11 12 13 14 15 16 17 18 19 20 45 46 47 48");
    EXPECT_EQ(t.File()->AutoIncCounter(), 48);
    ASSERT_TRUE(t.Locate(u"CustNo"_qs, u"4"_qs, 0));
    // Key 4's memo must come back byte-identical after its neighbours' blocks changed.
    EXPECT_TRUE(t.FieldByName(u"Comments"_qs)->AsBytes() == bigMemo);
    ASSERT_TRUE(t.Locate(u"CustNo"_qs, u"46"_qs, 0));
    EXPECT_EQ(t.FieldByName(u"FirstName"_qs)->AsString(), u"Boris"_qs);
}

TEST_F(KeyedWriting, ChangesTheIndexesCannotTakeAreRefusedWithNothingChanged)
{
    // edit and insert return the change as a callable, so each case holds its own field and text
    // and runs on a fresh copy.
    auto edit = [](const char16_t* field, const char16_t* text) {
        return [=](TTable& t) {
            t.SetRecNo(2);
            t.Edit();
            t.FieldByName(String::fromUtf16(field))->SetAsString(String::fromUtf16(text));
            t.Post();
        };
    };
    auto insert = [](const char16_t* field, const char16_t* text) {
        return [=](TTable& t) {
            t.Insert();
            t.FieldByName(String::fromUtf16(field))->SetAsString(String::fromUtf16(text));
            t.Post();
        };
    };
    const auto remove = [](TTable& t) {
        t.SetRecNo(2);
        t.Delete();
    };
    struct Case {
        const char* base;
        const char* file;
        std::function<void(TTable&)> change;
        const char* why;
    };
    // why is the fragment the refusal message must contain.
    const Case cases[] = {
        {"zakazky", "zakazky.db", insert(u"OPERATOR", u"Novak"), "има вторични индекси"},
        {"zakazky", "zakazky.db", remove, "има вторични индекси"},
        {"zakazky", "zakazky.db", edit(u"TYPL", u"X"), "полето „TYPL“: по него има вторичен индекс"},
        {"zakazky", "zakazky.db", edit(u"CisloMereni", u"99999"), "номерира полето „CisloMereni“ сама"},
        {"TypSammlung", "TypSammlung.DB", insert(u"Numerisch", u"5"), "по текстовото поле „Alpha“ в ред, който програмата не познава"},
        {"TypSammlung", "TypSammlung.DB", remove, "по текстовото поле „Alpha“ в ред, който програмата не познава"},
        {"TypSammlung", "TypSammlung.DB", edit(u"Numerisch", u"7"), "полето „Numerisch“: то е част от ключа ѝ"},
        {"County", "County.DB", insert(u"CountyID", u"17"), "вече има запис с този ключ"},
        {"CUSTOMER", "CUSTOMER.DB", insert(u"CustNo", u"3"), "номерира полето „CustNo“ сама и не приема въведен номер"},
        {"AMOUNT", "AMOUNT.DB", edit(u"Amount Paid", u"1"), "ниво 3"},
        {"AMOUNT", "AMOUNT.DB", remove, "ниво 3"},
        {"date35", "date35.db", insert(u"DATE", u"01.01.2020"), "ниво 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String::fromUtf8(c.file).toStdString() + ": " + c.why);
        SampleCopy copy({c.base});
        const String file = String::fromUtf8(c.file);
        const auto before = Files(copy);
        TTable t;
        t.SetDatabaseName(copy.Folder());
        t.SetTableName(file);
        t.Open();
        // The record count and the autoincrement counter are captured so the test can show a
        // refusal uses no number.
        const int records = t.RecordCount(), counter = t.File()->AutoIncCounter();
        try {
            c.change(t);
            ADD_FAILURE() << "the change was accepted";
        } catch (const EDatabaseError& e) {
            // The message must name the table's file and contain the case's fragment.
            EXPECT_TRUE(e.Message().contains(file)) << e.what();
            EXPECT_TRUE(e.Message().contains(String::fromUtf8(c.why))) << e.what();
        }
        // Cancel drops any insert or edit the refused Post left open before the counts are
        // compared.
        t.Cancel();
        EXPECT_EQ(t.RecordCount(), records);
        EXPECT_EQ(t.File()->AutoIncCounter(), counter);
        t.Close();
        // Every file must be byte-identical, and the count on the next line shows no file was
        // added.
        for (const auto& [name, bytes] : before) EXPECT_TRUE(copy.Bytes(name) == bytes) << name.toStdString();
        EXPECT_EQ(QDir(copy.Folder()).entryList(QDir::Files).size(), before.size()) << "no file added";
    }
}

TEST_F(KeyedWriting, AFullDiskStopsTheChangeBeforeTheTableIsTouched)
{
    // The new index goes beside the old one before the table is written: when it cannot be
    // written, table and index stay as they were and the same change succeeds later. Each limit
    // lets the table's own writes through (they stay near the file's start) but not the index.
    struct Case {
        const char* base;
        const char* db;
        const char* px;
        rlim_t limit;
        std::function<void(TTable&)> change;
        int records;  // after the change
    };
    const Case cases[] = {
        {"County", "County.DB", "County.PX", 3000,
         [](TTable& t) {
             t.SetRecNo(2);
             t.Edit();
             t.FieldByName(u"County"_qs)->SetAsString(u"Gabrovo"_qs);
             t.Post();
         },
         3218},
        {"memo", "memo.db", "memo.px", 5000,
         [](TTable& t) {
             t.Insert();
             t.FieldByName(u"MEMO"_qs)->SetAsString(u"new"_qs);
             t.Post();
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        SampleCopy copy({c.base});
        const String db = String::fromUtf8(c.db), px = String::fromUtf8(c.px);
        const auto before = Files(copy);
        TTable t;
        t.SetDatabaseName(copy.Folder());
        t.SetTableName(db);
        t.Open();
        try {
            // full exists only inside the try block, so the retry below runs after it has gone out
            // of scope.
            FileSizeLimit full(c.limit);
            c.change(t);
            ADD_FAILURE() << "the change was acknowledged";
        } catch (const EDatabaseError& e) {
            // The message must name the table and contain the phrase "първичния си индекс".
            EXPECT_TRUE(e.Message().contains(db) && e.Message().contains(u"първичния си индекс"_qs)) << e.what();
        }
        t.Cancel();
        // Equal maps mean the same set of names with the same bytes, so neither a changed file nor
        // a leftover new index passes.
        EXPECT_TRUE(Files(copy) == before) << "a file was changed, added or left behind";

        // The same change, repeated without the limit, must now succeed and leave a matching
        // index.
        c.change(t);
        t.Close();
        t.Open();
        // The County edit keeps its 3218 records, and the memo insert brings memo.db to 3.
        EXPECT_EQ(t.RecordCount(), c.records);
        EXPECT_EQ(CheckPrimaryIndex(copy.Path(db), copy.Path(px)).toStdString(), "");
    }
}
