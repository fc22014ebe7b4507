// Independent reading of the table layout, to check what the writer produced.
#include "TestSupport.h"

#include <set>

namespace {
int U16(const QByteArray& d, qsizetype o) { return uint8_t(d[o]) | uint8_t(d[o + 1]) << 8; }
int S16(const QByteArray& d, qsizetype o) { return int16_t(U16(d, o)); }
uint32_t U32(const QByteArray& d, qsizetype o) { return uint32_t(U16(d, o)) | uint32_t(U16(d, o + 2)) << 16; }
QByteArray Read(const String& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

String CheckInvariants(const String& dbPath, const String& mbPath)
{
    const QByteArray d = Read(dbPath);
    if (d.size() < 0x78) return u"file too short"_qs;
    const int recordSize = U16(d, 0), headerSize = U16(d, 2), blockSize = uint8_t(d[5]) * 1024;
    const int fileBlocks = U16(d, 0x0C), first = U16(d, 0x0E), last = U16(d, 0x10), used = U16(d, 0x0A);
    const int freeHead = U16(d, 0x4D);
    if (d.size() != headerSize + qsizetype(fileBlocks) * blockSize) return u"file size != header + blocks"_qs;
    if (U16(d, 0x3A) != fileBlocks) return u"maxBlocks != fileBlocks"_qs;
    if (uint8_t(d[4]) != 2) return u"not an unkeyed table"_qs;
    if (U32(d, 0x25) != 0xFF00FF00u || U32(d, 0x5C) != 0) return u"encryption fields"_qs;
    if (fileBlocks == 0) {
        if (first || last || used || U32(d, 6)) return u"empty table with counters"_qs;
        return {};
    }
    if (first != 1) return u"first block is not 1"_qs;
    std::set<int> seen;
    int records = 0, prev = 0, b = first, tail = 0;
    const int capacity = (blockSize - 6) / recordSize;
    while (b) {
        if (b < 1 || b > fileBlocks || !seen.insert(b).second) return u"chain leaves the file or loops"_qs;
        const qsizetype o = headerSize + qsizetype(b - 1) * blockSize;
        if (U16(d, o + 2) != prev) return u"prev link of block %1"_qs.arg(b);
        const int add = S16(d, o + 4);
        if (add < 0 || add % recordSize || add / recordSize + 1 > capacity) return u"addDataSize of block %1"_qs.arg(b);
        const int n = add / recordSize + 1;
        records += n;
        for (qsizetype i = o + 6 + qsizetype(n) * recordSize; i < o + blockSize; ++i)
            if (d[i]) return u"bytes after the last record of block %1"_qs.arg(b);
        prev = tail = b;
        b = U16(d, o);
    }
    if (tail != last) return u"lastBlock"_qs;
    if (uint32_t(records) != U32(d, 6)) return u"numRecords %1 != %2 in chain"_qs.arg(U32(d, 6)).arg(records);
    int freeCount = 0;
    for (int f = freeHead; f; f = U16(d, headerSize + qsizetype(f - 1) * blockSize)) {
        if (f < 1 || f > fileBlocks || !seen.insert(f).second) return u"free list damaged"_qs;
        if (S16(d, headerSize + qsizetype(f - 1) * blockSize + 4) != -recordSize) return u"free block holds records"_qs;
        ++freeCount;
    }
    if (int(seen.size()) != fileBlocks) return u"blocks neither in the chain nor free"_qs;
    if (used != fileBlocks - freeCount) return u"nextBlock != blocks in use"_qs;
    if (!mbPath.isEmpty()) {
        const QByteArray m = Read(mbPath);
        if (m.size() < 4096 || m.size() % 4096) return u"memo file size"_qs;
        if (uint8_t(m[0]) != 0 || m.mid(5, 5) != QByteArray("\x82\x73\x02\x00\x29", 5)) return u"memo header"_qs;
        for (qsizetype o = 4096; o < m.size();) {
            const int type = uint8_t(m[o]), units = U16(m, o + 1);
            if (type != 2 && type != 3 && type != 4) return u"memo block type at %1"_qs.arg(o);
            if (units < 1 || o + qsizetype(units) * 4096 > m.size()) return u"memo block length at %1"_qs.arg(o);
            if (type == 2 && 9 + qsizetype(U32(m, o + 3)) > qsizetype(units) * 4096) return u"single blob length"_qs;
            o += qsizetype(units) * 4096;
        }
    }
    return {};
}
