// Tables written by the engine: values survive a round trip, the layout keeps its invariants,
// changes are in place, and tables the engine must not change stay untouched.
#include "TestSupport.h"

#include "FileSizeLimit.h"
#include "rtl/SysUtils.h"

#include <sys/wait.h>
#include <unistd.h>

using db::FieldKind;

namespace {

// TableFixture gives "." and dd.MM.yyyy formats and a temporary folder of its own.
class Writing : public TableFixture {};

// Each of these field kinds appears once. The number after a kind is its size.
const std::vector<db::NewField> kEveryType = {
    {u"Текст"_qs, FieldKind::Alpha, 20},  {u"N"_qs, FieldKind::Number},     {u"Money"_qs, FieldKind::Money},
    {u"S"_qs, FieldKind::Short},          {u"I"_qs, FieldKind::Long},       {u"BCD"_qs, FieldKind::Bcd, 2},
    {u"D"_qs, FieldKind::Date},           {u"T"_qs, FieldKind::Time},       {u"TS"_qs, FieldKind::Timestamp},
    {u"M"_qs, FieldKind::Memo, 15},       {u"L"_qs, FieldKind::Logical},    {u"Auto"_qs, FieldKind::AutoInc},
    {u"B"_qs, FieldKind::Blob, 10},       {u"Y"_qs, FieldKind::Bytes, 5},   {u"F"_qs, FieldKind::FmtMemo, 12},
    {u"Лого"_qs, FieldKind::Graphic, 20}, {u"O"_qs, FieldKind::Ole, 12},
};

}  // namespace

// Each row sets six fields and leaves the rest blank. A blank value must read back as the empty
// text it was written as.
TEST_F(Writing, EveryTypeRoundTrips)
{
    db::ParadoxFile::Create(dir.Path(u"all.db"_qs), kEveryType, 1251);
    struct Case {
        const char16_t* field;
        const char16_t* text;  // written and expected back
    };
    const Case rows[][6] = {
        {{u"Текст", u"Ёжик в мъгла"}, {u"N", u"-40"}, {u"Money", u"12.5"}, {u"S", u"-32767"}, {u"I", u"2147483647"}, {u"BCD", u"-1.23"}},
        {{u"D", u"01.01.0001"}, {u"T", u"23:59:59"}, {u"TS", u"31.12.9999 23:59:59"}, {u"L", u"False"}, {u"N", u"0"}, {u"BCD", u"0"}},
        {{u"M", u"ред 1\nред 2"}, {u"F", u"кратко"}, {u"D", u"30.12.1899"}, {u"N", u"1E-5"}, {u"S", u"0"}, {u"I", u""}},
        {{u"Текст", u""}, {u"N", u"123456789012345"}, {u"Money", u"-0.0001"}, {u"BCD", u"99999999999999999999999999999.99"}, {u"L", u"True"}, {u"T", u"00:00:00"}},
    };
    {
        // The inner scope destroys the table, closing it, before CheckInvariants reads the files.
        TTable t;
        Open(t, u"ALL.DB"_qs);
        for (const auto& row : rows) {
            t.Insert();
            for (const Case& c : row) t.FieldByName(String::fromUtf16(c.field))->SetAsString(String::fromUtf16(c.text));
            // The three bytes include a zero byte, which must survive.
            t.FieldByName(u"Y"_qs)->SetAsBytes(QByteArray("\x01\x00\x7F", 3));
            t.Post();
        }
    }
    // An empty string from CheckInvariants means both the .DB and its .MB keep the writer's rules.
    EXPECT_EQ(CheckInvariants(dir.Path(u"all.db"_qs), dir.Path(u"all.mb"_qs)), String());
    TTable t;
    Open(t, u"all.db"_qs);
    ASSERT_EQ(t.RecordCount(), 4);
    for (int r = 0; r < 4; ++r) {
        t.SetRecNo(r + 1);
        // AutoInc is never set, yet it numbers the records 1 to 4.
        EXPECT_EQ(t.FieldByName(u"Auto"_qs)->AsString(), String::number(r + 1));
        // The three bytes written come back padded with zeros to the field size of 5.
        EXPECT_EQ(t.FieldByName(u"Y"_qs)->AsBytes(), QByteArray("\x01\x00\x7F\x00\x00", 5));
        for (const Case& c : rows[r])
            EXPECT_EQ(t.FieldByName(String::fromUtf16(c.field))->AsString(), String::fromUtf16(c.text))
                << "row " << r + 1 << " field " << String::fromUtf16(c.field).toStdString();
    }
    // The counter holds the last number handed out.
    EXPECT_EQ(t.File()->AutoIncCounter(), 4);
}

// Each non-blank sample value is encoded by our SetValue into a zeroed record. Its bytes must then
// equal the sample's at the same offset.
TEST_F(Writing, EncodingsMatchTheSampleTables)
{
    SKIP_WITHOUT_SAMPLES();
    // The same values the sample holds in its fifth row (-40 in every numeric type), written by us.
    db::ParadoxFile::Create(dir.Path(u"enc.db"_qs),
                            {{u"Alpha"_qs, FieldKind::Alpha, 30}, {u"N"_qs, FieldKind::Number},
                             {u"W"_qs, FieldKind::Money}, {u"S"_qs, FieldKind::Short},
                             {u"I"_qs, FieldKind::Long}, {u"BCD"_qs, FieldKind::Bcd, 6},
                             {u"D"_qs, FieldKind::Date}, {u"T"_qs, FieldKind::Time},
                             {u"TS"_qs, FieldKind::Timestamp}},
                            1252);
    const auto sample = db::ParadoxFile::Open(SamplePath(u"TypSammlung.DB"_qs), u"TypSammlung.DB"_qs);
    const auto ours = db::ParadoxFile::Open(dir.Path(u"enc.db"_qs), u"enc.db"_qs);
    for (int r = 0; r < sample->RecordCount(); ++r)
        for (int f = 0; f < 9; ++f) {
            const QVariant value = sample->Value(sample->Record(r), f);
            if (!value.isValid()) continue;  // blanks: the sample's padding differs, the meaning not
            // The record starts zeroed, so bytes the field does not write compare as zero.
            QByteArray record(ours->RecordSize(), '\0');
            ours->SetValue(record.data(), f, value);
            const auto& d = ours->Fields()[size_t(f)];
            // Our layout's offset slices the sample record too. This relies on the same nine
            // fields having the same offsets in both tables.
            QByteArray expected(sample->Record(r) + d.offset, d.size);
            // For Alpha, only the bytes up to and including the first NUL are compared. Bytes
            // after the terminator may differ without changing the value.
            if (d.kind == FieldKind::Alpha) expected.truncate(expected.indexOf('\0') + 1);
            EXPECT_EQ(record.mid(d.offset, expected.size()).toHex(), expected.toHex()) << "row " << r + 1 << " field " << f;
        }
}

TEST_F(Writing, MemoLengthsAroundEveryLimit)
{
    db::ParadoxFile::Create(dir.Path(u"memo.db"_qs), {{u"Id"_qs, FieldKind::Long}, {u"M"_qs, FieldKind::Memo, 15}}, 1251);
    // The lengths come in adjacent pairs (5/6, 16/17, 2048/2049, 4087/4088), plus 0, a very long
    // one, and a short one written after the long one.
    const int lengths[] = {0, 5, 6, 16, 17, 2048, 2049, 4087, 4088, 100000, 300};
    {
        TTable t;
        Open(t, u"memo.db"_qs);
        for (int len : lengths) {
            t.Append();
            t.FieldByName(u"Id"_qs)->SetAsString(String::number(len));
            QByteArray bytes(len, 'x');
            // Byte i is 'a' + i % 26; for example, byte 27 is 'b'. A shifted or misjoined range
            // therefore shows up as a wrong letter.
            for (int i = 0; i < len; ++i) bytes[i] = char('a' + i % 26);
            t.FieldByName(u"M"_qs)->SetAsBytes(bytes);
            t.Post();
        }
    }
    EXPECT_EQ(CheckInvariants(dir.Path(u"memo.db"_qs), dir.Path(u"memo.mb"_qs)), String());
    TTable t;
    Open(t, u"memo.db"_qs);
    for (int len : lengths) {
        // Options 0 means Locate must match the whole value exactly.
        ASSERT_TRUE(t.Locate(u"Id"_qs, String::number(len), 0));
        const QByteArray bytes = t.FieldByName(u"M"_qs)->AsBytes();
        ASSERT_EQ(bytes.size(), len);
        for (int i = 0; i < len; ++i) ASSERT_EQ(bytes[i], char('a' + i % 26)) << len;
    }
}

TEST_F(Writing, DeletingKeepsTheChainAndTheOrder)
{
    // The 45 rows fill four blocks and put five in a fifth.
    db::ParadoxFile::Create(dir.Path(u"rows.db"_qs), {{u"Name"_qs, FieldKind::Alpha, 200}}, 1251);  // 10 rows a block
    std::vector<String> expected;
    TTable t;
    Open(t, u"rows.db"_qs);
    for (int i = 1; i <= 45; ++i) {
        t.Insert();
        t.FieldByName(u"Name"_qs)->SetAsString(u"ред %1"_qs.arg(i));
        t.Post();
        expected.push_back(u"ред %1"_qs.arg(i));
    }
    // First row of the first block, a whole middle block, the last block, then everything.
    const std::vector<int> deletions = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 25};
    // After ten deletions of record 1, the rows start at ред 11, so record 15 is ред 25. After
    // twenty deletions, 25 rows remain and record 25 is the last.
    for (int recNo : deletions) {
        t.SetRecNo(recNo);
        t.Delete();
        // The expected list is shortened at the same position as the deleted record.
        expected.erase(expected.begin() + recNo - 1);
        ASSERT_EQ(CheckInvariants(dir.Path(u"rows.db"_qs)), String()) << "after deleting row " << recNo;
        // Read back in the same session (records moved between blocks are found where they are now).
        ASSERT_EQ(t.RecordCount(), int(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            t.SetRecNo(int(i) + 1);
            ASSERT_EQ(t.FieldByName(u"Name"_qs)->AsString(), expected[i]) << "after deleting row " << recNo;
        }
    }
    // Reopening checks what the file holds, not what the open table remembers.
    t.Close();
    Open(t, u"rows.db"_qs);
    ASSERT_EQ(t.RecordCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        t.SetRecNo(int(i) + 1);
        EXPECT_EQ(t.FieldByName(u"Name"_qs)->AsString(), expected[i]);
    }
    // Freed blocks are used again before the file grows.
    const qsizetype size = dir.Bytes(u"rows.db"_qs).size();
    for (int i = 0; i < 10; ++i) {  // one block's worth: at least one block is free
        // Appends must reuse a freed block, so the file keeps its size.
        t.Append();
        t.FieldByName(u"Name"_qs)->SetAsString(u"нов"_qs);
        t.Post();
    }
    EXPECT_EQ(dir.Bytes(u"rows.db"_qs).size(), size);
    EXPECT_EQ(CheckInvariants(dir.Path(u"rows.db"_qs)), String());
    while (!t.IsEmpty()) t.Delete();
    EXPECT_EQ(CheckInvariants(dir.Path(u"rows.db"_qs)), String());
    EXPECT_EQ(dir.Bytes(u"rows.db"_qs).size(), 2048);  // back to a bare header
}

// Record 1000 of the sample is edited, then the whole file is compared byte for byte with its copy
// from before.
TEST_F(Writing, PostChangesOnlyTheRecordInPlace)
{
    SKIP_WITHOUT_SAMPLES();
    dir.Add(u"of_cp866"_qs);
    const QByteArray before = dir.Bytes(u"of_cp866.db"_qs);
    TTable t;
    Open(t, u"of_cp866.db"_qs);
    t.SetRecNo(1000);
    t.Edit();
    t.FieldByName(u"наименование"_qs)->SetAsString(u"Ёлка новогодняя"_qs);
    t.FieldByName(u"Норма износа %"_qs)->SetAsString(u"12.5"_qs);
    t.Post();
    const QByteArray after = dir.Bytes(u"of_cp866.db"_qs);
    ASSERT_EQ(after.size(), before.size());
    int changedHeader = 0, changedData = 0;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) ++(i < 2048 ? changedHeader : changedData);
    EXPECT_LE(changedHeader, 1);  // the change counter
    EXPECT_GT(changedData, 0);
    // The data changes must fit within one record.
    EXPECT_LE(changedData, t.File()->RecordSize());
    t.Close();
    Open(t, u"of_cp866.db"_qs);
    t.SetRecNo(1000);
    // The field name is matched regardless of case.
    EXPECT_EQ(t.FieldByName(u"Наименование"_qs)->AsString(), u"Ёлка новогодняя"_qs);
    EXPECT_EQ(t.FieldByName(u"Норма износа %"_qs)->AsString(), u"12.5"_qs);
    EXPECT_EQ(t.RecordCount(), 2197);
}

// SetAsString refuses each value with a message naming both the table and the field.
TEST_F(Writing, BadValuesAreRefusedWithTheFieldName)
{
    db::ParadoxFile::Create(dir.Path(u"v.db"_qs), {{u"Име"_qs, FieldKind::Alpha, 5}, {u"К-во"_qs, FieldKind::Number},
                                                  {u"S"_qs, FieldKind::Short}, {u"D"_qs, FieldKind::Date}},
                            1251);
    struct Case {
        const char16_t* field;
        const char16_t* text;
    };
    // The refusals cover: six letters in a five-character field, characters outside code page
    // 1251, a comma under "." (the fixture's separator), text in a number, 40000 and 1.5 in a
    // Short, and 31 February.
    const Case cases[] = {{u"Име", u"шестте"}, {u"Име", u"日本"}, {u"К-во", u"1,5"}, {u"К-во", u"abc"},
                          {u"S", u"40000"}, {u"S", u"1.5"}, {u"D", u"31.02.2020"}};
    TTable t;
    Open(t, u"v.db"_qs);
    t.Insert();
    for (const Case& c : cases) {
        try {
            t.FieldByName(String::fromUtf16(c.field))->SetAsString(String::fromUtf16(c.text));
            ADD_FAILURE() << "accepted " << String::fromUtf16(c.text).toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(u"v.db"_qs) && e.Message().contains(String::fromUtf16(c.field))) << e.what();
        }
    }
    t.Cancel();
    // Cancel after the refusals leaves the table empty.
    EXPECT_EQ(t.RecordCount(), 0);
}

TEST_F(Writing, APostedRecordSurvivesTheProcessBeingKilled)
{
    db::ParadoxFile::Create(dir.Path(u"k.db"_qs), {{u"Фактура №"_qs, FieldKind::Alpha, 10}, {u"M"_qs, FieldKind::Memo, 11}}, 1251);
    // The child posts one record and kills itself. Whatever reached the file then was written by
    // Post alone.
    const pid_t child = fork();
    if (child == 0) {
        TTable t;
        t.SetDatabaseName(dir.Folder());
        t.SetTableName(u"k.db"_qs);
        t.Open();
        t.Insert();
        t.FieldByName(u"Фактура №"_qs)->SetAsString(u"0000000041"_qs);
        // 3000 characters far exceed the memo's leader of 11, so the value must reach the .mb.
        t.FieldByName(u"M"_qs)->SetAsString(QString(3000, u'я'));
        t.Post();
        ::kill(::getpid(), SIGKILL);  // no close, no destructors
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child ended by a signal rather than by an ordinary exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(CheckInvariants(dir.Path(u"k.db"_qs), dir.Path(u"k.mb"_qs)), String());
    TTable t;
    Open(t, u"k.db"_qs);
    ASSERT_EQ(t.RecordCount(), 1);
    // The field name is matched regardless of case.
    EXPECT_EQ(t.FieldByName(u"фактура №"_qs)->AsString(), u"0000000041"_qs);
    EXPECT_EQ(t.FieldByName(u"M"_qs)->AsString(), QString(3000, u'я'));
}

namespace {

void PatchFile(const String& path, const std::function<void(QByteArray&)>& patch)
{
    // The file is read whole, patched in memory and written back from offset 0. A patch that keeps
    // the size keeps the file's size. The ASSERT returns only from this helper.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    patch(bytes);
    f.seek(0);
    f.write(bytes);
}

void PutU32(QByteArray& d, qsizetype at, uint32_t v)
{
    // The value is written little-endian: 5 at 0x06 becomes bytes 05 00 00 00.
    for (int i = 0; i < 4; ++i) d[at + i] = char(v >> (8 * i));
}

// Puts another language driver's name into the header; its code page stays.
void PutSortOrder(QByteArray& d, const char* id, uint8_t sortByte)
{
    // The position is 0x58 plus the 16-bit little-endian value at 0x6E. The name and its
    // terminating NUL overwrite bytes there without changing the size.
    const qsizetype at = 0x58 + (uint8_t(d[0x6E]) | uint8_t(d[0x6F]) << 8);
    const QByteArray name = QByteArray(id) + '\0';
    d.replace(at, name.size(), name);
    d[0x29] = char(sortByte);
}

// Pictures of every size near the places where the way of storing them changes.
std::vector<QByteArray> PicturesAround(int leader)
{
    std::vector<QByteArray> pictures;
    // Sizes below 1, such as leader - 9 when the leader is 10, are skipped.
    for (int size : {1, leader - 9, leader - 8, leader - 7, leader - 1, leader, leader + 1, 2039, 2040, 2041, 4078,
                     4079, 4080, 9000}) {
        if (size < 1) continue;
        QByteArray p(size, '\0');
        // The pattern depends on the size, so pictures of different sizes differ even in their
        // first bytes.
        for (int i = 0; i < size; ++i) p[i] = char((i * 131 + size) % 251);
        pictures.push_back(p);
    }
    return pictures;
}

}  // namespace

TEST_F(Writing, PicturesRecordCountsAndCodePagesReadAsWritten)
{
    struct Case {
        std::string what;
        std::function<void(const String& folder)> make;  // makes c.db
        std::function<void(TTable&)> check;              // on the opened table
        const char* refusal = nullptr;                  // opening fails, saying this
    };
    std::vector<Case> cases;
    for (int leader : {10, 40, 240})
        cases.push_back({"pictures in a field with a leader of " + std::to_string(leader),
                         [leader](const String& folder) {
                             db::ParadoxFile::Create(folder + u"/c.db"_qs, {{u"Id"_qs, FieldKind::Long}, {u"Лого"_qs, FieldKind::Graphic, leader + 10}}, 1251);
                             TTable t;
                             t.SetDatabaseName(folder);
                             t.SetTableName(u"c.db"_qs);
                             t.Open();
                             for (const QByteArray& p : PicturesAround(leader)) {
                                 t.Append();
                                 t.FieldByName(u"Id"_qs)->SetAsString(String::number(p.size()));
                                 t.FieldByName(u"Лого"_qs)->SetAsBytes(p);
                                 t.Post();
                             }
                         },
                         [leader](TTable& t) {
                             const auto pictures = PicturesAround(leader);
                             ASSERT_EQ(t.RecordCount(), int(pictures.size()));
                             for (size_t i = 0; i < pictures.size(); ++i) {
                                 t.SetRecNo(int(i) + 1);
                                 EXPECT_EQ(t.FieldByName(u"Лого"_qs)->AsBytes(), pictures[i]) << pictures[i].size() << " bytes";
                             }
                         }});
    auto threeRows = [](const String& folder) {
        db::ParadoxFile::Create(folder + u"/c.db"_qs, {{u"Name"_qs, FieldKind::Alpha, 20}}, 1251);
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(u"c.db"_qs);
        t.Open();
        for (const char16_t* name : {u"едно", u"две", u"три"}) {
            t.Append();
            t.FieldByName(u"Name"_qs)->SetAsString(String::fromUtf16(name));
            t.Post();
        }
    };
    // headerCounts returns a maker that writes three rows and then overwrites the 32-bit record
    // count at 0x06.
    auto headerCounts = [threeRows](uint32_t records) {
        return [threeRows, records](const String& folder) {
            threeRows(folder);
            PatchFile(folder + u"/c.db"_qs, [records](QByteArray& d) { PutU32(d, 0x06, records); });
        };
    };
    // Opening must fail, and the expected message carries both counts, 5 and 3.
    cases.push_back({"a header that counts records its blocks do not hold", headerCounts(5), {},
                     "заглавната ѝ част брои 5 записа, а блоковете ѝ съдържат 3"});
    cases.push_back({"a header that counts no blocks at all", headerCounts(3),
                     {}, "заглавната ѝ част брои 3 записа, а блоковете ѝ съдържат 0"});
    // This replaces the maker: the count stays 3, but bytes 0x0E and 0x0F are zeroed, so the
    // message speaks of 0.
    cases.back().make = [threeRows](const String& folder) {
        threeRows(folder);
        PatchFile(folder + u"/c.db"_qs, [](QByteArray& d) { d[0x0E] = d[0x0F] = 0; });
    };
    // Here the header says 2 but the blocks hold 3. The table opens with 3 and must still accept
    // an append.
    cases.push_back({"a header that counts fewer records, as a stopped delete leaves it", headerCounts(2),
                     [](TTable& t) {
                         EXPECT_EQ(t.RecordCount(), 3);
                         t.Append();
                         t.FieldByName(u"Name"_qs)->SetAsString(u"четири"_qs);
                         t.Post();
                     }});
    // The table is created with one code page, then only the sort-order name and the byte at 0x29
    // are replaced.
    auto mislabelled = [](int codePage, const char* sortOrder, uint8_t sortByte) {
        return [=](const String& folder) {
            db::ParadoxFile::Create(folder + u"/c.db"_qs, {{u"Name"_qs, FieldKind::Alpha, 20}}, codePage);
            PatchFile(folder + u"/c.db"_qs, [=](QByteArray& d) { PutSortOrder(d, sortOrder, sortByte); });
        };
    };
    auto typesCyrillic = [](TTable& t) {
        // The code page stays 1251 under the foreign label, and Cyrillic text can still be
        // written.
        EXPECT_EQ(t.File()->CodePageNumber(), 1251);
        t.Append();
        t.FieldByName(u"Name"_qs)->SetAsString(u"Ёжик в мъгла"_qs);
        t.Post();
    };
    cases.push_back({"code page 1251 under a sort order of 1252", mislabelled(1251, "ANSIINTL", 0x62), typesCyrillic});
    cases.push_back({"code page 1251 under a sort order of 866", mislabelled(1251, "cyrr", 0xC0), typesCyrillic});
    cases.push_back({"code page 866 under a sort order of 1251", mislabelled(866, "ancyrr", 0x8F), [](TTable& t) {
                         EXPECT_EQ(t.File()->CodePageNumber(), 866);
                         t.Append();
                         t.FieldByName(u"Name"_qs)->SetAsString(u"Ёжик в тумане"_qs);
                         t.Post();
                     }});

    // Each case gets its own temporary folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleCopy folder;
        c.make(folder.Folder());
        const QByteArray before = folder.Bytes(u"c.db"_qs);
        TTable t;
        t.SetDatabaseName(folder.Folder());
        t.SetTableName(u"c.db"_qs);
        if (c.refusal) {
            try {
                t.Open();
                ADD_FAILURE() << "opened";
            } catch (const EDatabaseError& e) {
                EXPECT_TRUE(e.Message().contains(u"c.db"_qs) && e.Message().contains(String::fromUtf8(c.refusal))) << e.what();
            }
            // A refused open must leave the file unchanged.
            EXPECT_EQ(folder.Bytes(u"c.db"_qs), before);
            continue;
        }
        t.Open();
        c.check(t);
        // A table with records is reopened to check that the last record's last field reads back
        // the same.
        if (t.RecordCount() == 0) continue;
        // What the check wrote reads back the same after opening again.
        t.Last();
        const String last = t.Fields(t.FieldCount() - 1)->AsString();
        const int count = t.RecordCount();
        t.Close();
        EXPECT_EQ(CheckInvariants(folder.Path(u"c.db"_qs)), String());
        t.Open();
        EXPECT_EQ(t.RecordCount(), count);
        t.Last();
        EXPECT_EQ(t.Fields(t.FieldCount() - 1)->AsString(), last);
    }
}

TEST_F(Writing, EveryChangeMovesTheChangeCounterAndAFailedOneLeavesIt)
{
    db::ParadoxFile::Create(dir.Path(u"n.db"_qs), {{u"Name"_qs, FieldKind::Alpha, 200}}, 1251);  // 10 rows a block
    // The counter byte starts at 0xFE, so the first change takes it to 0xFF and the edit wraps it.
    PatchFile(dir.Path(u"n.db"_qs), [](QByteArray& d) { d[0x2D] = char(0xFE); });
    TTable t;
    Open(t, u"n.db"_qs);
    auto insert = [&t] {
        t.Append();
        t.FieldByName(u"Name"_qs)->SetAsString(u"ред"_qs);
        t.Post();
    };
    // The counter is read from the file each time, not from the open table.
    auto counter = [this] { return uint8_t(dir.Bytes(u"n.db"_qs)[0x2D]); };
    struct Step {
        const char* what;
        std::function<void()> change;
        uint8_t counter;  // after it
    };
    const Step steps[] = {
        {"an insert", insert, 0xFF},
        {"an edit (wraps past 0 and 1)", [&t] { t.Edit(); t.FieldByName(u"Name"_qs)->SetAsString(u"друг"_qs); t.Post(); }, 2},
        {"nine inserts", [&] { for (int i = 0; i < 9; ++i) insert(); }, 11},
        {"an insert on a full disk", [&] {
             // Ten rows (one block's worth) are already posted, so this insert needs the file to
             // grow. It is expected to throw while full, built from the current size, lives.
             const FileSizeLimit full(QFileInfo(dir.Path(u"n.db"_qs)).size());
             EXPECT_THROW(insert(), EDatabaseError);
             // Cancel ends the failed append, and the counter must still read 11.
             t.Cancel();
         }, 11},
        {"a delete", [&t] { t.Delete(); }, 12},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(counter(), s.counter) << s.what;
    }
}
