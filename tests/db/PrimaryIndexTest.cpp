// The primary index made afresh: against the index files the tables' own tools wrote, and by
// the tree's rules where no sample reaches.
#include "TestSupport.h"

#include "db/PrimaryIndex.h"

namespace {

int U16(const QByteArray& d, qsizetype o) { return uint8_t(d[o]) | uint8_t(d[o + 1]) << 8; }

// The index file with the bytes after each block's last entry cleared: the tools leave old
// entries there, which mean nothing.
QByteArray WithoutLeftovers(QByteArray px)
{
    const int recordSize = U16(px, 0), headerSize = U16(px, 2), blockSize = uint8_t(px[5]) * 1024;
    for (qsizetype o = headerSize; o + 6 <= px.size(); o += blockSize) {
        const int add = int16_t(U16(px, o + 4));
        const qsizetype used = 6 + (add < 0 ? 0 : add + recordSize);
        for (qsizetype i = o + used; i < std::min(o + blockSize, px.size()); ++i) px[i] = 0;
    }
    return px;
}

String FirstDifference(const QByteArray& ours, const QByteArray& theirs)
{
    if (ours.size() != theirs.size()) return u"%1 bytes, expected %2"_qs.arg(ours.size()).arg(theirs.size());
    for (qsizetype i = 0; i < ours.size(); ++i)
        if (ours[i] != theirs[i])
            return u"byte 0x%1 is %2, expected %3"_qs.arg(i, 0, 16).arg(uint8_t(ours[i])).arg(uint8_t(theirs[i]));
    return {};
}

}  // namespace

TEST(PrimaryIndex, MadeAfreshFromEachKeyedSampleItIsTheFileItsToolsWrote)
{
    SKIP_WITHOUT_SAMPLES();
    struct Case {
        const char* base;
        const char* db;
        const char* px;
    };
    const Case cases[] = {
        {"CUSTOMER", "CUSTOMER.DB", "CUSTOMER.PX"},      // autoincrement key, four full blocks
        {"County", "County.DB", "County.PX"},            // long integer key, 16 KB data blocks
        {"zakazky", "zakazky.db", "zakazky.PX"},         // two levels: a root over two leaves
        {"NOTE1251", "NOTE1251.DB", "NOTE1251.PX"},
        {"memo", "memo.db", "memo.px"},                  // 4 KB index blocks under a 2 KB table
        {"graphic240", "graphic240.db", "graphic240.px"},
        {"AMOUNT", "AMOUNT.DB", "AMOUNT.PX"},            // two key fields, oldest format, odd header size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        SampleCopy dir({c.base});
        const auto table = db::ParadoxFile::Open(dir.Path(String::fromUtf8(c.db)), String::fromUtf8(c.db));
        const QByteArray ours = table->PrimaryIndexImage();
        QByteArray theirs = WithoutLeftovers(dir.Bytes(String::fromUtf8(c.px)));
        // The index carries the table's change counter (a few samples were last touched by
        // tools that left an older one there).
        EXPECT_EQ(uint8_t(ours[0x2C]), uint8_t(dir.Bytes(String::fromUtf8(c.db))[0x2D]));
        theirs[0x2C] = ours[0x2C];
        EXPECT_EQ(FirstDifference(ours, theirs).toStdString(), "");
        // The independent check of the other tests accepts what the tools wrote.
        QFile px(dir.Path(String::fromUtf8(c.px)));
        ASSERT_TRUE(px.open(QIODevice::WriteOnly) && px.write(theirs) == theirs.size());
        px.close();
        EXPECT_EQ(CheckPrimaryIndex(dir.Path(String::fromUtf8(c.db)), px.fileName()).toStdString(), "");
    }
}

TEST(PrimaryIndex, LevelsGrowWhenTheEntriesOutgrowABlock)
{
    // A long integer key: ten bytes an entry, so a 2 KB index block takes 203 entries.
    QByteArray dbHeader(0x800, '\0');
    dbHeader[0x39] = 0x0C;
    dbHeader[0x78] = char(db::FieldKind::Long);
    dbHeader[0x79] = 4;
    const QByteArray header = db::NewIndexHeader(dbHeader, 1, 4, u"t.PX"_qs);
    struct Case {
        int dataBlocks, levels, indexBlocks;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {203, 1, 1}, {204, 2, 3}, {41209, 2, 204}, {41210, 3, 207}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataBlocks);
        std::vector<db::IndexedBlock> blocks;
        std::vector<IndexLeaf> leaves;
        for (int b = 1; b <= c.dataBlocks; ++b) {
            const int value = b * 7;  // ascending keys with gaps, stored as Long values are
            QByteArray k(4, '\0');
            k[0] = char(0x80);
            k[1] = char(value >> 16);
            k[2] = char(value >> 8);
            k[3] = char(value);
            const int records = 1 + b % 2;  // the counts of a root entry stay within 16 bits
            blocks.push_back({k, b, records});
            leaves.push_back({k, b, records});
        }
        const QByteArray px = db::BuildPrimaryIndex(header, blocks, 9);
        EXPECT_EQ(CheckIndexTree(px, leaves, 9).toStdString(), "");
        EXPECT_EQ(uint8_t(px[0x20]), c.levels);
        EXPECT_EQ(U16(px, 0x0C), c.indexBlocks);
    }
}
