/*
 * Builds a keyed table's primary index image. The header either comes from the .PX on disk, when
 * its layout still fits the key, or is made afresh from the .DB header. BuildPrimaryIndex then
 * lays a tree of blocks over the data blocks, reading the record size at 0, the header size at 2
 * and the block kilobytes at 5 of that header. Header integers are little-endian, while entries
 * use the Short encoding.
 */
#include "PrimaryIndex.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace db {
namespace {

constexpr int kFixedHeader = 0x58;  // the part every table file shares; a .PX has no extension

int U16(const QByteArray& d, qsizetype off) { return uint8_t(d[off]) | uint8_t(d[off + 1]) << 8; }

void PutU16(QByteArray& d, qsizetype off, int v)
{
    d[off] = char(v);
    d[off + 1] = char(v >> 8);
}

void PutU32(QByteArray& d, qsizetype off, uint32_t v)
{
    for (int i = 0; i < 4; ++i) d[off + i] = char(v >> (8 * i));
}

// Block numbers and counts in an entry are stored like Short values: big-endian, sign bit flipped.
void PutShort(char* p, int v)
{
    // For example, 3 is stored as 0x80 0x03 and -1 as 0x7F 0xFF.
    p[0] = char((v >> 8) ^ 0x80);
    p[1] = char(v);
}

// Entries a block takes: one short of what fits, as the other tools fill them.
int EntriesPerBlock(int blockSize, int recordSize) { return (blockSize - 6) / recordSize - 1; }

}  // namespace

QByteArray UsableIndexHeader(const QByteArray& pxFile, int keySize)
{
    // A file shorter than the shared header, a header size past the file's end, a block size
    // outside 1..32 KB or a record size other than the key plus six all yield empty.
    if (pxFile.size() < kFixedHeader) return {};
    const int headerSize = U16(pxFile, 2), blockKb = uint8_t(pxFile[5]);
    if (headerSize < kFixedHeader || headerSize > pxFile.size() || uint8_t(pxFile[4]) != 1) return {};
    if (U16(pxFile, 0) != keySize + 6 || blockKb < 1 || blockKb > 32) return {};
    if (EntriesPerBlock(blockKb * 1024, keySize + 6) < 2) return {};  // no tree could be built
    return pxFile.left(headerSize);
}

QByteArray NewIndexHeader(const QByteArray& dbHeader, int keyFields, int keySize, const String& pxFileName)
{
    const int version = uint8_t(dbHeader[0x39]);
    const int fieldInfo = version >= 5 ? 0x78 : kFixedHeader;
    const int nameLength = version >= 0x0C ? 261 : 79;
    const int recordSize = keySize + 6;
    // Picks the smallest block from 2 KB, doubling, that holds two entries; a key too large for
    // that stops at 32 KB.
    int blockKb = 2;
    while (blockKb < 32 && EntriesPerBlock(blockKb * 1024, recordSize) < 2) blockKb *= 2;

    QByteArray h(0x800, '\0');
    PutU16(h, 0x00, recordSize);
    PutU16(h, 0x02, h.size());
    h[0x04] = 1;
    h[0x05] = char(blockKb);
    PutU16(h, 0x12, U16(dbHeader, 0x12) + 1);  // the other tools keep it one above the table's
    PutU16(h, 0x21, keyFields);
    h[0x29] = dbHeader[0x29];
    h[0x39] = char(version);
    // Copies two bytes per key field from the table's field info, which starts at 0x78 in version
    // 5 and later and at 0x58 before.
    h.replace(kFixedHeader, 2 * keyFields, dbHeader.mid(fieldInfo, 2 * keyFields));
    // The name slot starts four bytes past the key field list; for version 5 and later, 0x51
    // points just past that 79- or 261-byte slot.
    const int tableName = kFixedHeader + 2 * keyFields + 4;
    const QByteArray name = QFile::encodeName(pxFileName).left(nameLength - 1);
    h.replace(tableName, name.size(), name);
    if (version >= 5) PutU16(h, 0x51, tableName + nameLength);
    return h;
}

QByteArray BuildPrimaryIndex(const QByteArray& header, const std::vector<IndexedBlock>& blocks, uint8_t changeCount)
{
    const int recordSize = U16(header, 0), blockSize = uint8_t(header[5]) * 1024;
    const int perBlock = EntriesPerBlock(blockSize, recordSize);

    // Level 0 lists the data blocks; each level above lists the blocks of the one below
    // (`block` there is the number of that block within its level).
    struct Entry {
        QByteArray key;
        int block;
        int count;
    };
    std::vector<std::vector<Entry>> levels;
    if (!blocks.empty()) {
        levels.emplace_back();
        for (const IndexedBlock& b : blocks) levels.back().push_back({b.firstKey, b.block, b.records});
    }
    // A level with at most perBlock entries fits one block and becomes the root; with no data
    // blocks, levels stays empty.
    while (!levels.empty() && levels.back().size() > size_t(perBlock)) {
        const std::vector<Entry>& below = levels.back();
        std::vector<Entry> up;
        for (size_t i = 0; i < below.size(); i += size_t(perBlock)) {
            // Each upper entry takes its group's first key and record total; block is the group's
            // index within the lower level.
            Entry e{below[i].key, int(i / size_t(perBlock)), 0};
            for (size_t j = i; j < below.size() && j < i + size_t(perBlock); ++j) e.count += below[j].count;
            up.push_back(e);
        }
        levels.push_back(std::move(up));
    }

    // Block numbers: the root first, then each level downwards.
    const size_t n = levels.size();
    std::vector<int> firstBlock(n), blockCount(n);
    int total = 0;
    uint32_t entries = 0;
    // Numbering runs from the root down. For example, with perBlock 126 and 300 data blocks, level
    // 1 gets block 1 and level 0 gets blocks 2 to 4, for a total of 4 blocks and 303 entries.
    for (size_t k = n; k-- > 0;) {
        blockCount[k] = int((levels[k].size() + size_t(perBlock) - 1) / size_t(perBlock));
        firstBlock[k] = total + 1;
        total += blockCount[k];
        entries += uint32_t(levels[k].size());
    }

    const int headerSize = U16(header, 2);
    QByteArray px = header;
    px.resize(headerSize + qsizetype(total) * blockSize, '\0');
    // Zeroes all block bytes, including any bytes of the given header beyond its declared size.
    std::memset(px.data() + headerSize, 0, size_t(px.size() - headerSize));
    for (size_t k = 0; k < n; ++k) {
        const std::vector<Entry>& level = levels[k];
        for (int b = 0; b < blockCount[k]; ++b) {
            const int number = firstBlock[k] + b;
            const qsizetype off = headerSize + qsizetype(number - 1) * blockSize;
            const size_t first = size_t(b) * size_t(perBlock);
            const int count = int(std::min(level.size() - first, size_t(perBlock)));
            // All blocks form one chain from the root to the last leaf. Next is 0 for the last
            // block, previous is 0 for block 1, and offset 4 holds the last entry's offset.
            PutU16(px, off, number < total ? number + 1 : 0);
            PutU16(px, off + 2, number - 1);
            PutU16(px, off + 4, (count - 1) * recordSize);
            for (int i = 0; i < count; ++i) {
                const Entry& e = level[first + size_t(i)];
                char* p = px.data() + off + 6 + qsizetype(i) * recordSize;
                std::memcpy(p, e.key.constData(), size_t(std::min<qsizetype>(e.key.size(), recordSize - 6)));
                // In the example above, upper entries with group indexes 0 to 2 point to blocks 2
                // to 4.
                PutShort(p + recordSize - 6, k == 0 ? e.block : firstBlock[k - 1] + e.block);
                PutShort(p + recordSize - 4, e.count);
                PutShort(p + recordSize - 2, 0);
            }
        }
    }
    // With no blocks, the counts stay 0 and so does 0x0E.
    PutU32(px, 0x06, entries);
    PutU16(px, 0x0A, total);
    PutU16(px, 0x0C, total);
    PutU16(px, 0x0E, total ? 1 : 0);
    PutU16(px, 0x10, total);
    PutU16(px, 0x1E, 1);
    px[0x20] = char(n);
    px[0x2C] = char(changeCount);
    PutU16(px, 0x3A, total);
    return px;
}

}  // namespace db
