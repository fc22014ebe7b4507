/*
 * Keeps a table's records sorted by one text field compared case-folded. The constructor packs
 * each value's first eight folded ranks into a 64-bit key, radix-sorts those keys, then
 * stable-sorts tied groups by the full value. `position_` is kept as the inverse of `order_` by
 * Renumber. LowerBound and UpperBound binary-search `order_` against a folded needle. Changed,
 * Inserted and Deleted take a record out, shift record numbers where the table's shifted, and put
 * it back with Place.
 */
#include "FoldedOrder.h"

#include <algorithm>
#include <array>

namespace db {

// Returns the sign of stored against needle: stored "AB" against "A" gives 0 with `prefixOnly` and
// 1 without, while stored "A" against "AB" gives -1.
int CompareStoredText(const CodePage& cp, const char* bytes, int size, const String& needle, bool caseInsensitive,
                      bool prefixOnly)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const qsizetype n = needle.size();
    const QChar* q = needle.constData();
    for (int i = 0;; ++i) {
        const bool endStored = i >= size || p[i] == 0;
        const bool endNeedle = i >= n;
        // The needle's end is tested first, so with `prefixOnly` an empty needle matches every
        // value.
        if (endNeedle) return prefixOnly || endStored ? 0 : 1;
        if (endStored) return -1;
        const char16_t a = caseInsensitive ? cp.FoldKey(p[i]) : cp.ToUnicode(p[i]);
        const char16_t b = q[i].unicode();
        if (a != b) return a < b ? -1 : 1;
    }
}

namespace {

// Each byte's rank among the folded characters of the code page: comparing ranks compares the
// folded characters; 0 is the end of the value.
std::array<uint8_t, 256> FoldRanks(const CodePage& cp)
{
    std::array<char16_t, 255> keys;
    // Byte 0 is left out so that rank 0 can mark the end of a value; the at most 255 distinct keys
    // get ranks 1 to 255, which fit in a byte.
    for (int b = 1; b < 256; ++b) keys[size_t(b - 1)] = cp.FoldKey(uint8_t(b));
    std::sort(keys.begin(), keys.end());
    const auto end = std::unique(keys.begin(), keys.end());
    std::array<uint8_t, 256> ranks{};
    for (int b = 1; b < 256; ++b)
        ranks[size_t(b)] = uint8_t(1 + (std::lower_bound(keys.begin(), end, cp.FoldKey(uint8_t(b))) - keys.begin()));
    return ranks;
}

}  // namespace

FoldedOrder::FoldedOrder(const ParadoxFile& file, int field) : file_(file), field_(field)
{
    const FieldDef& d = file.Fields()[size_t(field)];
    const int n = file.RecordCount();
    const int width = d.size;
    // Each value's first eight characters as rank bytes in one number (zero after the end), so
    // that comparing the numbers compares those characters; sorted by a stable radix sort, which
    // keeps equal values in record order.
    const std::array<uint8_t, 256> ranks = FoldRanks(file.Codec());
    // What is kept comes first, so that the memory of the passing work can go back afterwards.
    order_.resize(size_t(n));
    position_.resize(size_t(n));
    struct Item {
        uint64_t key;
        int record;
    };
    std::vector<Item> items(static_cast<size_t>(n)), sorted(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        const auto* value = reinterpret_cast<const uint8_t*>(file.Record(r) + d.offset);
        uint64_t key = 0;
        bool ended = false;
        for (int i = 0; i < 8; ++i) {
            ended = ended || i >= width || value[i] == 0;
            // The first character lands in the top byte: ranks 5 and 6 for "ab" give
            // 0x0506000000000000, and the zeros after the end sort a shorter value first.
            key = key << 8 | (ended ? 0 : ranks[value[i]]);
        }
        items[size_t(r)] = {key, r};
    }
    // Least-significant byte first; each counting pass is stable, so after the eighth pass the
    // keys are fully sorted with ties in record order.
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<size_t, 257> start{};
        for (const Item& item : items) ++start[((item.key >> shift) & 0xFF) + 1];
        // A bucket holding all n items means this pass would not change the order; with no records
        // at all, every count equals n and each pass is skipped.
        if (std::find(start.begin(), start.end(), size_t(n)) != start.end()) continue;  // one digit for all
        for (int b = 1; b <= 256; ++b) start[size_t(b)] += start[size_t(b - 1)];
        for (const Item& item : items) sorted[start[(item.key >> shift) & 0xFF]++] = item;
        items.swap(sorted);
    }
    for (int i = 0; i < n; ++i) order_[size_t(i)] = items[size_t(i)].record;
    // Values of more than eight characters that agree in those: ordered by the rest.
    for (int from = 0; from < n;) {
        int to = from + 1;
        while (to < n && items[size_t(to)].key == items[size_t(from)].key) ++to;
        // A tie whose last key byte is zero ended within eight characters, so its values are
        // equal; only ties with a nonzero last byte need the full comparison.
        if (to - from > 1 && (items[size_t(from)].key & 0xFF) != 0)
            std::stable_sort(order_.begin() + from, order_.begin() + to,
                             [&](int a, int b) { return CompareRecords(a, b) < 0; });
        from = to;
    }
    Renumber(0, n);
}

int FoldedOrder::CompareRecords(int a, int b) const
{
    const FieldDef& d = file_.Fields()[size_t(field_)];
    const CodePage& cp = file_.Codec();
    const auto* p = reinterpret_cast<const uint8_t*>(file_.Record(a) + d.offset);
    const auto* q = reinterpret_cast<const uint8_t*>(file_.Record(b) + d.offset);
    for (int i = 0; i < d.size; ++i) {
        const bool endP = p[i] == 0, endQ = q[i] == 0;
        if (endP || endQ) return endP == endQ ? 0 : (endP ? -1 : 1);
        const char16_t x = cp.FoldKey(p[i]), y = cp.FoldKey(q[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

int FoldedOrder::Compare(int record, const String& folded, bool prefixOnly) const
{
    const FieldDef& d = file_.Fields()[size_t(field_)];
    return CompareStoredText(file_.Codec(), file_.Record(record) + d.offset, d.size, folded, true, prefixOnly);
}

int FoldedOrder::LowerBound(const String& folded) const
{
    return int(std::partition_point(order_.begin(), order_.end(),
                                    [&](int r) { return Compare(r, folded, false) < 0; })
               - order_.begin());
}

int FoldedOrder::UpperBound(const String& folded, bool prefixOnly) const
{
    return int(std::partition_point(order_.begin(), order_.end(),
                                    [&](int r) { return Compare(r, folded, prefixOnly) <= 0; })
               - order_.begin());
}

void FoldedOrder::Renumber(int from, int to)
{
    for (int p = from; p < to; ++p) position_[size_t(order_[size_t(p)])] = p;
}

void FoldedOrder::Place(int record)
{
    // Equal values are ordered by record index, which matches the constructor's stable sorts.
    const auto at = std::partition_point(order_.begin(), order_.end(), [&](int r) {
        const int c = CompareRecords(r, record);
        return c < 0 || (c == 0 && r < record);
    });
    const int p = int(at - order_.begin());
    order_.insert(at, record);
    Renumber(p, Size());
}

void FoldedOrder::Changed(int record)
{
    const int p = PositionOf(record);
    order_.erase(order_.begin() + p);
    // Records that moved down one position since `p` need renumbering before Place, which only
    // renumbers from its own insertion point.
    Renumber(p, Size());
    Place(record);
}

void FoldedOrder::Inserted(int record)
{
    // Record numbers shift like the table's; the new record's value must already be in `file_` for
    // Place to compare it.
    for (int& r : order_)
        if (r >= record) ++r;
    position_.insert(position_.begin() + record, 0);
    Renumber(0, Size());
    Place(record);
}

void FoldedOrder::Deleted(int record)
{
    // The position is read before record numbers shift.
    const int p = PositionOf(record);
    order_.erase(order_.begin() + p);
    position_.erase(position_.begin() + record);
    for (int& r : order_)
        if (r > record) --r;
    Renumber(0, Size());
}

}  // namespace db
