#pragma once
// The primary index (.PX) of a keyed table, made afresh from the table's data blocks: one entry
// per data block (the key of its first record, its number, its record count), upper levels with
// one entry per block below, up to a single root. The root is block 1, each lower level follows,
// the leaves come last, all chained in that order; every block is filled to one entry short of
// its capacity, as the tables' own tools leave them.
#include "rtl/String.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace db {

// A data block of the table as the index lists it, in chain order.
struct IndexedBlock {
    QByteArray firstKey;  // the key fields of its first record, as stored
    int block = 0;
    int records = 0;
};

// The header of an existing .PX (its first headerSize bytes) when it can be kept for a new
// index over keys of `keySize` bytes; empty when it is damaged or describes another key.
QByteArray UsableIndexHeader(const QByteArray& pxFile, int keySize);

// A header for a table that has no usable .PX: the key fields' types and sizes, the format level
// and sort order are the table's own (from `dbHeader`, the .DB's header bytes; the first
// `keyFields` fields, `keySize` bytes together); `pxFileName` is stored as the index's name.
QByteArray NewIndexHeader(const QByteArray& dbHeader, int keyFields, int keySize, const String& pxFileName);

// The whole .PX file: `header` (from one of the two above) with its counts, levels and root set,
// `changeCount` as the table's change counter it belongs to, and the blocks of entries.
QByteArray BuildPrimaryIndex(const QByteArray& header, const std::vector<IndexedBlock>& blocks,
                             uint8_t changeCount);

}  // namespace db
