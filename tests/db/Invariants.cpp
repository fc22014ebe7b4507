// Independent reading of the table layout, to check what the writer produced.
#include "TestSupport.h"

#include <functional>
#include <set>

namespace {
// U16 reads two bytes little-endian, so bytes 0x34 0x12 give 0x1234. No bounds check is made, so o
// + 1 must lie inside d; each caller checks the array size before reading header fields.
int U16(const QByteArray& d, qsizetype o) { return uint8_t(d[o]) | uint8_t(d[o + 1]) << 8; }
// S16 reads the same two bytes as a signed value, so 0xFFFF becomes -1. The size field at offset 4
// of a block needs this, because a free block stores -recordSize there.
int S16(const QByteArray& d, qsizetype o) { return int16_t(U16(d, o)); }
// U32 joins two little-endian halves with the low half first, so it is little-endian as a whole.
uint32_t U32(const QByteArray& d, qsizetype o) { return uint32_t(U16(d, o)) | uint32_t(U16(d, o + 2)) << 16; }
// A number of an index entry: big-endian, top bit flipped (block numbers and counts above 32767
// take the values below it).
int Short(const QByteArray& d, qsizetype o) { return (uint8_t(d[o]) << 8 | uint8_t(d[o + 1])) ^ 0x8000; }
// An unreadable file comes back as an empty array, and callers then report it through their size
// checks.
QByteArray Read(const String& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// Returns an empty string when every check passes and otherwise the first failure's message. It
// checks the header against the file size, then walks the block chain from the first block and
// sums the records. Next it walks the free list and requires the chain and the free list to cover
// each block exactly once. The memo file is checked only when mbPath is non-empty.
String CheckInvariants(const String& dbPath, const String& mbPath)
{
    const QByteArray d = Read(dbPath);
    // The last header field read below, the 32-bit value at 0x5C, ends at 0x60, which lies inside
    // this minimum.
    if (d.size() < 0x78) return u"file too short"_qs;
    // The byte at 5 counts kilobytes, so a value of 2 gives 2048-byte blocks.
    const int recordSize = U16(d, 0), headerSize = U16(d, 2), blockSize = uint8_t(d[5]) * 1024;
    const int fileBlocks = U16(d, 0x0C), first = U16(d, 0x0E), last = U16(d, 0x10), used = U16(d, 0x0A);
    const int freeHead = U16(d, 0x4D);
    // Block b starts at headerSize + (b - 1) * blockSize, so the file must be the header plus
    // whole blocks. For example, a 2048-byte header with 3 blocks of 2048 bytes is 8192 bytes. The
    // cast keeps the product from overflowing int.
    if (d.size() != headerSize + qsizetype(fileBlocks) * blockSize) return u"file size != header + blocks"_qs;
    if (U16(d, 0x3A) != fileBlocks) return u"maxBlocks != fileBlocks"_qs;
    // Byte 4 must be 0 when the signed field at 0x23 is positive, and 2 otherwise.
    if (uint8_t(d[4]) != (S16(d, 0x23) > 0 ? 0 : 2)) return u"file type does not match the key"_qs;
    if (U32(d, 0x25) != 0xFF00FF00u || U32(d, 0x5C) != 0) return u"encryption fields"_qs;
    // A table with no blocks must also have zero first, last and used fields and a zero 32-bit
    // count at 6. Nothing further is checked for it.
    if (fileBlocks == 0) {
        if (first || last || used || U32(d, 6)) return u"empty table with counters"_qs;
        return {};
    }
    if (first != 1) return u"first block is not 1"_qs;
    std::set<int> seen;
    int records = 0, prev = 0, b = first, tail = 0;
    // Each block has a 6-byte head (next link at 0, prev link at 2, size at 4) followed by
    // fixed-size records. For example, a 2048-byte block with 30-byte records holds (2048 - 6) /
    // 30 = 68 records.
    const int capacity = (blockSize - 6) / recordSize;
    while (b) {
        // seen catches a block reached twice, which is a loop. The free-list walk reuses the same
        // set, so a block that is both chained and free also fails.
        if (b < 1 || b > fileBlocks || !seen.insert(b).second) return u"chain leaves the file or loops"_qs;
        const qsizetype o = headerSize + qsizetype(b - 1) * blockSize;
        // Each block's prev link must name the block walked just before it, and 0 for the first
        // block.
        if (U16(d, o + 2) != prev) return u"prev link of block %1"_qs.arg(b);
        // The size field holds (records - 1) * recordSize. With 30-byte records, a value of 60
        // means 3 records. A chain block must hold between 1 and capacity records.
        const int add = S16(d, o + 4);
        if (add < 0 || add % recordSize || add / recordSize + 1 > capacity) return u"addDataSize of block %1"_qs.arg(b);
        const int n = add / recordSize + 1;
        records += n;
        // Every byte from the end of the last record to the end of the block must be zero.
        for (qsizetype i = o + 6 + qsizetype(n) * recordSize; i < o + blockSize; ++i)
            if (d[i]) return u"bytes after the last record of block %1"_qs.arg(b);
        // tail keeps the last block reached, so it can be compared with the header's last field
        // once the next link is 0.
        prev = tail = b;
        b = U16(d, o);
    }
    if (tail != last) return u"lastBlock"_qs;
    // The records summed along the chain must equal the 32-bit record count at 6.
    if (uint32_t(records) != U32(d, 6)) return u"numRecords %1 != %2 in chain"_qs.arg(U32(d, 6)).arg(records);
    int freeCount = 0;
    // Free blocks link through the same next field at offset 0 as chain blocks, starting from the
    // head stored at 0x4D.
    for (int f = freeHead; f; f = U16(d, headerSize + qsizetype(f - 1) * blockSize)) {
        if (f < 1 || f > fileBlocks || !seen.insert(f).second) return u"free list damaged"_qs;
        // A free block must hold -recordSize, which is (0 - 1) * recordSize, meaning zero records.
        if (S16(d, headerSize + qsizetype(f - 1) * blockSize + 4) != -recordSize) return u"free block holds records"_qs;
        ++freeCount;
    }
    // Both walks fail on duplicates, so the size of seen reaches fileBlocks only when each block
    // is either chained or free.
    if (int(seen.size()) != fileBlocks) return u"blocks neither in the chain nor free"_qs;
    // The used field counts blocks not on the free list. For example, 10 blocks with 2 free
    // requires 8.
    if (used != fileBlocks - freeCount) return u"nextBlock != blocks in use"_qs;
    if (!mbPath.isEmpty()) {
        const QByteArray m = Read(mbPath);
        // The memo file is made of whole 4096-byte units, and the first unit is its header.
        if (m.size() < 4096 || m.size() % 4096) return u"memo file size"_qs;
        if (uint8_t(m[0]) != 0 || m.mid(5, 5) != QByteArray("\x82\x73\x02\x00\x29", 5)) return u"memo header"_qs;
        // Each block after the header unit starts with a type byte and a 16-bit unit count at o +
        // 1. The walk jumps by that count, so the blocks must tile the file exactly to its end.
        for (qsizetype o = 4096; o < m.size();) {
            const int type = uint8_t(m[o]), units = U16(m, o + 1);
            if (type != 2 && type != 3 && type != 4) return u"memo block type at %1"_qs.arg(o);
            if (units < 1 || o + qsizetype(units) * 4096 > m.size()) return u"memo block length at %1"_qs.arg(o);
            // For a type-2 block, the 32-bit length at o + 3 plus 9 must fit in the block's units.
            // A one-unit block therefore allows a length of at most 4087.
            if (type == 2 && 9 + qsizetype(U32(m, o + 3)) > qsizetype(units) * 4096) return u"single blob length"_qs;
            o += qsizetype(units) * 4096;
        }
    }
    return {};
}

// Compares an index file with leaves, the expected leaf entries in order, each holding a first
// key, a data block and a record count. It also compares the index's change byte with changeCount.
// The checks run in this order: header, then a chain that must be in block order, then a recursive
// walk from root block 1 that checks each entry against the block below it.
String CheckIndexTree(const QByteArray& px, const std::vector<IndexLeaf>& leaves, int changeCount)
{
    if (px.size() < 0x58 || uint8_t(px[4]) != 1) return u"not an index file"_qs;
    const int recordSize = U16(px, 0), headerSize = U16(px, 2), blockSize = uint8_t(px[5]) * 1024;
    // Each entry is a key followed by three 2-byte numbers read with Short, so a 10-byte entry
    // leaves a 4-byte key.
    const int fileBlocks = U16(px, 0x0C), levels = uint8_t(px[0x20]), keySize = recordSize - 6;
    if (px.size() != headerSize + qsizetype(fileBlocks) * blockSize) return u"index file size != header + blocks"_qs;
    // Only one byte is compared, so changeCount must already be within 0 to 255.
    if (uint8_t(px[0x2C]) != changeCount) return u"index change counter %1 != %2"_qs.arg(uint8_t(px[0x2C])).arg(changeCount);
    // An index keeps no free blocks, so both block-count fields must equal fileBlocks.
    if (U16(px, 0x0A) != fileBlocks || U16(px, 0x3A) != fileBlocks) return u"index block counts"_qs;
    if (leaves.empty()) {
        if (fileBlocks || levels || U32(px, 6) || U16(px, 0x0E) || U16(px, 0x10)) return u"empty index with counters"_qs;
        return {};
    }
    if (U16(px, 0x1E) != 1) return u"root is not block 1"_qs;
    // Every block once, in one chain from the first to the last.
    for (int b = 1, prev = 0; b; prev = b, b = U16(px, headerSize + qsizetype(b - 1) * blockSize)) {
        if (b != prev + 1 || b > fileBlocks) return u"index chain is not in block order at %1"_qs.arg(b);
        if (U16(px, headerSize + qsizetype(b - 1) * blockSize + 2) != prev) return u"index prev link of %1"_qs.arg(b);
        if (b == fileBlocks && U16(px, 0x10) != b) return u"index lastBlock"_qs;
    }
    // Walk the tree from the root: each entry's key and count are those of the block below it.
    std::vector<IndexLeaf> found;
    std::set<int> seen;
    // Both extremes start beyond any real block number, so the first leaf visited and the first
    // upper block visited each replace them.
    int entries = 0, lowestLeafBlock = fileBlocks + 1, highestUpperBlock = 0;
    String error;
    // failed stores the message and returns false. A failure deep in the recursion then unwinds
    // through every visit call, and the caller reads error.
    auto failed = [&error](const String& what) {
        error = what;
        return false;
    };
    // visit checks block b at the given level, where level 1 holds the leaves. It returns through
    // firstKey the block's first key and through sum the total of its entry counts, which the
    // parent entry must match. std::function lets the lambda call itself.
    std::function<bool(int, int, QByteArray&, int&)> visit = [&](int b, int level, QByteArray& firstKey, int& sum) {
        if (b < 1 || b > fileBlocks || !seen.insert(b).second) return failed(u"index block %1 reached twice"_qs.arg(b));
        if (level == 1) lowestLeafBlock = std::min(lowestLeafBlock, b);
        else highestUpperBlock = std::max(highestUpperBlock, b);
        const qsizetype o = headerSize + qsizetype(b - 1) * blockSize;
        const int add = S16(px, o + 4);
        if (add < 0 || add % recordSize || add / recordSize + 1 > (blockSize - 6) / recordSize)
            return failed(u"index block %1 entry count"_qs.arg(b));
        const int n = add / recordSize + 1;
        entries += n;
        sum = 0;
        for (int i = 0; i < n; ++i) {
            const qsizetype e = o + 6 + qsizetype(i) * recordSize;
            const QByteArray key = px.mid(e, keySize);
            // target is the block below, or the data block for a leaf. count is the number of
            // records under the entry.
            const int target = Short(px, e + keySize), count = Short(px, e + keySize + 2);
            // The third number must read zero through Short, which means the stored bytes are 0x80
            // 0x00.
            if (Short(px, e + keySize + 4) != 0) return failed(u"index entry's third number"_qs);
            if (i == 0) firstKey = key;
            sum += count;
            // Leaves are collected in left-to-right order, which is the order of the expected
            // list.
            if (level == 1) {
                found.push_back({key, target, count});
                continue;
            }
            QByteArray belowKey;
            int belowSum = 0;
            if (!visit(target, level - 1, belowKey, belowSum)) return false;
            // A parent entry must carry its child's first key and summed count. For example, a
            // child with entries counting 454 and 3 needs a parent count of 457.
            if (belowKey != key || belowSum != count) return failed(u"entry for index block %1 does not match it"_qs.arg(target));
        }
        for (qsizetype i = o + 6 + qsizetype(n) * recordSize; i < o + blockSize; ++i)
            if (px[i]) return failed(u"bytes after the last entry of index block %1"_qs.arg(b));
        return true;
    };
    QByteArray rootKey;
    int total = 0;
    // error stays empty only when the level byte at 0x20 is below 1, which gives the "no index
    // levels" message.
    if (levels < 1 || !visit(1, levels, rootKey, total)) return error.isEmpty() ? u"no index levels"_qs : error;
    if (int(seen.size()) != fileBlocks) return u"index blocks outside the tree"_qs;
    // entries counts the entries on every level, not just the leaves.
    if (uint32_t(entries) != U32(px, 6)) return u"index numRecords %1 != %2 entries"_qs.arg(U32(px, 6)).arg(entries);
    // Every leaf block must have a higher number than every upper-level block.
    if (levels > 1 && lowestLeafBlock < highestUpperBlock) return u"leaves before upper levels"_qs;
    // On a mismatch this reports the first differing entry. If one list is a prefix of the other,
    // it reports the two lengths instead.
    if (found != leaves) {
        for (size_t i = 0; i < std::min(found.size(), leaves.size()); ++i)
            if (!(found[i] == leaves[i]))
                return u"leaf entry %1: block %2 (%3 records) where the table has block %4 (%5)"_qs.arg(i)
                    .arg(found[i].block).arg(found[i].records).arg(leaves[i].block).arg(leaves[i].records);
        return u"%1 leaf entries for %2 data blocks"_qs.arg(found.size()).arg(leaves.size());
    }
    return {};
}

// Builds the expected leaves from the table's chain: one per non-empty block, with the first
// keySize bytes of its first record, its block number and its record count. Keys must rise
// strictly across the whole chain. The result then goes to CheckIndexTree together with the
// table's change byte at 0x2D.
String CheckPrimaryIndex(const String& dbPath, const String& pxPath)
{
    const QByteArray d = Read(dbPath), px = Read(pxPath);
    if (d.size() < 0x78 || px.size() < 0x58) return u"file too short"_qs;
    const int recordSize = U16(d, 0), headerSize = U16(d, 2), blockSize = uint8_t(d[5]) * 1024;
    // Each index entry has 6 bytes of numbers after the key. The key is the start of a data
    // record, so it cannot be longer than recordSize.
    const int keySize = U16(px, 0) - 6;
    if (keySize < 1 || keySize > recordSize) return u"index record size"_qs;
    std::vector<IndexLeaf> leaves;
    QByteArray previous;
    // steps caps the walk at fileBlocks + 1 blocks, so a looping chain still ends.
    for (int b = U16(d, 0x0E), steps = 0; b && steps <= U16(d, 0x0C); b = U16(d, headerSize + qsizetype(b - 1) * blockSize), ++steps) {
        const qsizetype o = headerSize + qsizetype(b - 1) * blockSize;
        if (o + blockSize > d.size()) return u"chain leaves the file"_qs;
        // A negative size field counts as zero records, so that block gets no leaf.
        const int add = S16(d, o + 4), n = add < 0 ? 0 : add / recordSize + 1;
        for (int r = 0; r < n; ++r) {
            const QByteArray key = d.mid(o + 6 + qsizetype(r) * recordSize, keySize);
            // previous is null only before the first record. QByteArray compares bytewise, so an
            // equal or smaller key fails.
            if (!previous.isNull() && !(previous < key)) return u"keys out of order in block %1"_qs.arg(b);
            previous = key;
        }
        if (n) leaves.push_back({d.mid(o + 6, keySize), b, n});
    }
    return CheckIndexTree(px, leaves, uint8_t(d[0x2D]));
}

// Walks the memo blocks but only checks that each block's unit count stays inside the file. A unit
// with a type outside 2 to 4 is skipped one unit at a time instead of failing.
String CheckMemoClaims(const String& mbPath)
{
    const QByteArray m = Read(mbPath);
    if (m.size() < 4096 || uint8_t(m[0]) != 0) return u"memo file header"_qs;
    for (qsizetype o = 4096; o < m.size();) {
        const int type = uint8_t(m[o]);
        if (type < 2 || type > 4) {  // a unit nothing claims: the rest of a block a stop cut short
            o += 4096;
            continue;
        }
        // When fewer than three bytes remain, the count is taken as 0 and fails the check below.
        const int units = o + 3 <= m.size() ? U16(m, o + 1) : 0;
        if (units < 1 || o + qsizetype(units) * 4096 > m.size())
            return u"the memo block at %1 claims %2 units beyond the file's end"_qs.arg(o).arg(units);
        o += qsizetype(units) * 4096;
    }
    return {};
}
