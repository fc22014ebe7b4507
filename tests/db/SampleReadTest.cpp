// Reading the real tables in the samples folder (in place, read-only).
#include "TestSupport.h"

#include "rtl/SysUtils.h"

namespace {

// Fixture for the tests that read the samples folder in place; each test is skipped when the
// samples are not available.
class Samples : public TableFixture {
protected:
    void SetUp() override
    {
        // Checked ahead of the base class's setup, so a run without samples stops before any table
        // fixture work is done.
        SKIP_WITHOUT_SAMPLES();
        TableFixture::SetUp();
    }
};

// Builds one letter per field, in field order, from each field's kind; a table with an
// autoincrement field and then a memo gives "+M", as NOTE1251.DB does. The switch has no default,
// so a kind not listed here adds no letter.
String TypeLetters(const db::ParadoxFile& t)
{
    String letters;
    for (const auto& f : t.Fields()) {
        switch (f.kind) {
        case db::FieldKind::Alpha: letters += u'A'; break;
        case db::FieldKind::Date: letters += u'D'; break;
        case db::FieldKind::Short: letters += u'S'; break;
        case db::FieldKind::Long: letters += u'I'; break;
        case db::FieldKind::Money: letters += u'$'; break;
        case db::FieldKind::Number: letters += u'N'; break;
        case db::FieldKind::Logical: letters += u'L'; break;
        case db::FieldKind::Memo: letters += u'M'; break;
        case db::FieldKind::Blob: letters += u'B'; break;
        case db::FieldKind::FmtMemo: letters += u'F'; break;
        case db::FieldKind::Ole: letters += u'O'; break;
        case db::FieldKind::Graphic: letters += u'G'; break;
        case db::FieldKind::Time: letters += u'T'; break;
        case db::FieldKind::Timestamp: letters += u'@'; break;
        case db::FieldKind::AutoInc: letters += u'+'; break;
        case db::FieldKind::Bcd: letters += u'#'; break;
        case db::FieldKind::Bytes: letters += u'Y'; break;
        }
    }
    return letters;
}

}  // namespace

// Each sample's header values as the table reports them. The oldest formats (AMOUNT.DB at 0x03,
// date35.db at 0x04) are expected to report an empty sort order id.
TEST_F(Samples, HeadersAsListed)
{
    struct Case {
        const char* file;
        int version, codePage;
        const char* sortId;
        int keyFields, blockSize, records;
        const char* types;
    };
    const Case cases[] = {
        {"TypSammlung.DB", 0x0C, 1252, "ANSIINTL", 2, 2048, 5, "AN$SI#DT@ML+BY"},
        {"of_cp866.db", 0x09, 866, "cyrr", 0, 2048, 2197, "AAAADNNAAAAAAAAAAAA"},
        {"NOTE1251.DB", 0x0C, 936, "china", 1, 2048, 2, "+M"},
        {"memo.db", 0x0B, 850, "ascii", 1, 2048, 2, "+M"},
        {"graphic240.db", 0x0B, 850, "ascii", 1, 2048, 1, "+G"},
        {"CUSTOMER.DB", 0x0C, 1252, "ANSII850", 1, 2048, 20, "+AAAAAAAMD"},
        {"zakazky.db", 0x0B, 1252, "DBWINUS0", 1, 2048, 3988, "+IIIIAAAAAAIIIIIIIA@"},
        {"County.DB", 0x0C, 437, "ascii", 1, 16384, 3218, "IAAA"},
        {"empty.db", 0x0C, 1252, "ANSIINTL", 0, 2048, 0, "IAAAAMG"},
        {"AMOUNT.DB", 0x03, 437, "", 2, 1024, 50, "DA$N$$$$AA"},
        {"date35.db", 0x04, 437, "", 0, 2048, 3, "D"},
        {"bcd.db", 0x0B, 850, "ascii", 0, 2048, 3, "###"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Opens the file directly, without a table component, so only header and field definitions
        // are compared, not record values.
        const auto t = db::ParadoxFile::Open(SamplePath(String::fromUtf8(c.file)), String::fromUtf8(c.file));
        EXPECT_EQ(t->FileVersion(), c.version);
        EXPECT_EQ(t->CodePageNumber(), c.codePage);
        EXPECT_EQ(t->SortOrderId(), String::fromUtf8(c.sortId));
        EXPECT_EQ(t->KeyFields(), c.keyFields);
        EXPECT_EQ(t->BlockSize(), c.blockSize);
        EXPECT_EQ(t->RecordCount(), c.records);
        EXPECT_EQ(TypeLetters(*t), String::fromUtf8(c.types));
    }
}

// Reads single values through the table component as displayed text. Dates are expected in
// day.month.year form and decimals with a point.
TEST_F(Samples, ValuesAsText)
{
    struct Case {
        const char* file;
        int recNo;
        const char16_t* field;
        const char16_t* text;
    };
    // TypSammlung rows in file order: "AAA Irgendein Text", "Erste Zeile", "Fünfter Datensatz",
    // "Null-Werte", "Zweite Zeile".
    const Case cases[] = {
        {"TypSammlung.DB", 5, u"Numerisch", u"-40"},
        {"TypSammlung.DB", 5, u"Währung", u"-40"},
        {"TypSammlung.DB", 5, u"Integer kurz", u"-40"},
        {"TypSammlung.DB", 5, u"Integer lang", u"-40"},
        {"TypSammlung.DB", 5, u"BCD", u"-40"},
        {"TypSammlung.DB", 5, u"Datum", u"09.09.1999"},
        {"TypSammlung.DB", 5, u"Zeit", u"11:11:11"},
        {"TypSammlung.DB", 5, u"Datum/Zeit", u"10.06.2003 11:11:11"},
        {"TypSammlung.DB", 5, u"Logisch", u"True"},
        {"TypSammlung.DB", 2, u"Logisch", u"False"},
        {"TypSammlung.DB", 4, u"Numerisch", u"0"},   // zero is not blank
        {"TypSammlung.DB", 4, u"BCD", u"0"},
        {"TypSammlung.DB", 2, u"Währung", u""},      // blank
        {"TypSammlung.DB", 2, u"BCD", u""},          // never filled: decimals only
        {"TypSammlung.DB", 3, u"Numerisch", u"1.34"},
        {"TypSammlung.DB", 3, u"BCD", u"13.123457"},
        {"TypSammlung.DB", 3, u"Memo", u"Dies ist eine Memo im 'Fünften Datensat'"},
        {"TypSammlung.DB", 1, u"Datum", u"01.01.1970"},
        {"TypSammlung.DB", 1, u"Zähler", u"1"},
        {"of_cp866.db", 1, u"Наименование", u"АП-Т УЗТ-ПЕРЕНОСНОЙ"},
        {"of_cp866.db", 1, u"Норма износа %", u"20"},
        {"of_cp866.db", 3, u"Норма износа %", u"0.8"},
        {"of_cp866.db", 1, u"Дата приобретения", u"01.01.1972"},
        {"memo.db", 2, u"MEMO", u"01234567890\n"},  // inline in the record
        {"CUSTOMER.DB", 1, u"Comments", u"Small comment (less 100 symbols)"},
        {"CUSTOMER.DB", 1, u"DateEntered", u"02.02.1996"},
        {"County.DB", 1, u"County", u"Abbeville"},
        {"zakazky.db", 1, u"DATETIME", u"15.09.2005 17:57:51"},
        {"zakazky.db", 1, u"OPERATOR", u"Trnovec"},
        {"AMOUNT.DB", 1, u"Total Rental Fee", u"3.5"},
        {"AMOUNT.DB", 3, u"Amount Paid", u""},
        {"date35.db", 2, u"DATE", u"01.02.2018"},
        {"bcd.db", 2, u"A", u"-1.23"},
        {"bcd.db", 3, u"B", u""},
    };
    for (const Case& c : cases) {
        // The trace names file, record number and field, such as "memo.db #2 MEMO", so a failing
        // case can be told apart from the others in the same loop.
        SCOPED_TRACE(String(u"%1 #%2 %3"_qs).arg(String::fromUtf8(c.file)).arg(c.recNo).arg(String::fromUtf16(c.field)).toStdString());
        // A fresh table object for each case, so no cursor position carries over from the previous
        // case.
        TTable t;
        t.SetDatabaseName(String(PARADOX_SAMPLES));
        t.SetTableName(String::fromUtf8(c.file));
        t.Open();
        // Record numbers here count from 1; TypSammlung #5 is the fifth row in the order listed
        // above.
        t.SetRecNo(c.recNo);
        EXPECT_EQ(t.FieldByName(String::fromUtf16(c.field))->Text(), String::fromUtf16(c.text));
    }
}

TEST_F(Samples, BlobsInTheMemoFile)
{
    TTable t;
    t.SetDatabaseName(String(PARADOX_SAMPLES));
    t.SetTableName(u"memo.db"_qs);
    t.Open();
    // Right after Open the cursor is on the first record, whose memo of 555 bytes is read from the
    // table's memo file.
    EXPECT_EQ(t.FieldByName(u"memo"_qs)->AsBytes().size(), 555);
    EXPECT_TRUE(t.FieldByName(u"memo"_qs)->AsString().startsWith(u"0123456789001234567890"_qs));

    t.Close();
    // The name is given in upper case although the sample is listed as graphic240.db.
    t.SetTableName(u"GRAPHIC240.DB"_qs);  // file names match without regard to case
    t.Open();
    const QByteArray image = t.FieldByName(u"Graph"_qs)->AsBytes();
    ASSERT_TRUE(image.startsWith("BM"));
    // A bitmap file stores its own size as a little-endian number from byte 2; only the low three
    // bytes are combined here, which covers sizes below 16 MB. The stored size must equal the
    // number of bytes returned.
    const auto fileSize = uint32_t(uint8_t(image[2]) | uint8_t(image[3]) << 8 | uint8_t(image[4]) << 16);
    EXPECT_EQ(image.size(), qsizetype(fileSize));
    EXPECT_EQ(t.FieldByName(u"Graph"_qs)->DisplayText(), u"(GRAPHIC)"_qs);

    t.Close();
    // No extension is given, so the table component must add ".db" to find CUSTOMER.DB.
    t.SetTableName(u"CUSTOMER"_qs);  // ".db" is implied
    t.Open();
    t.SetRecNo(2);
    // Record 2's comment is 518 bytes, stored in a memo block shared with other blobs.
    EXPECT_EQ(t.FieldByName(u"Comments"_qs)->AsBytes().size(), 518);  // sub-allocated
    t.SetRecNo(4);
    // Record 4's comment of 56864 bytes fills a memo block of its own.
    EXPECT_EQ(t.FieldByName(u"Comments"_qs)->AsBytes().size(), 56864);  // a single-blob block
    // The autoincrement counter comes from the table header, not from the largest value among the
    // records.
    EXPECT_EQ(t.File()->AutoIncCounter(), 44);
}

TEST_F(Samples, CodePageOverrideForMislabelledText)
{
    // The third argument overrides the code page 936 that the header declares (see
    // HeadersAsListed) with 1251, so the memo text decodes as Cyrillic.
    const auto t = db::ParadoxFile::Open(SamplePath(u"NOTE1251.DB"_qs), u"NOTE1251.DB"_qs, 1251);
    // Record indexes here count from 0, unlike SetRecNo; field 1 is the memo, after the
    // autoincrement field 0.
    EXPECT_TRUE(t->Value(t->Record(0), 1).toString().startsWith(u"При разработке электронных сервисов"_qs));
    EXPECT_EQ(t->Value(t->Record(1), 1).toString(), u"Удивительное устройство USB-флешки Kingston DataTraveler"_qs);
}

TEST_F(Samples, EncryptedTableIsRefused)
{
    // Opening must throw an EDatabaseError whose message names the file and mentions a password;
    // reaching the next line means the table was opened and the test fails.
    try {
        db::ParadoxFile::Open(SamplePath(u"encrypted.db"_qs), u"encrypted.db"_qs);
        FAIL() << "opened an encrypted table";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(u"encrypted.db"_qs));
        EXPECT_TRUE(e.Message().contains(u"парола"_qs));
    }
}
