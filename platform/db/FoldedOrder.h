#pragma once
// The records of an open table in the order of one text field's value compared without regard
// to case: the comparison of the catalogue search and of case-insensitive filters. A typed text
// then marks one range of positions in this order (the values that begin with it, equal it or
// sort at or after it), found by binary search instead of by comparing every record.
#include "ParadoxFile.h"

#include <cstdint>
#include <vector>

namespace db {

// Compares stored text (bytes in the table's code page, zero-ended or filling the field) with
// `needle` character by character, folded when `caseInsensitive` (the needle then comes folded
// too); `prefixOnly` stops at the needle's end, so that a value beginning with it compares equal.
int CompareStoredText(const CodePage& cp, const char* bytes, int size, const String& needle, bool caseInsensitive,
                      bool prefixOnly);

class FoldedOrder {
public:
    // Sorts the records of `file` by the folded value of its text field `field`.
    FoldedOrder(const ParadoxFile& file, int field);

    int Field() const { return field_; }
    int Size() const { return int(order_.size()); }
    // The record at a position of the order, and the position of a record.
    int RecordAt(int position) const { return order_[size_t(position)]; }
    int PositionOf(int record) const { return position_[size_t(record)]; }

    // The first position whose value is not below `folded` (a case-folded text); with
    // `prefixOnly`, the first position whose value neither begins with it nor sorts before it.
    // The values that begin with a text lie in [LowerBound(t), UpperBound(t, true)), those equal
    // to it in [LowerBound(t), UpperBound(t, false)).
    int LowerBound(const String& folded) const;
    int UpperBound(const String& folded, bool prefixOnly) const;

    // Keeps the order in step with a change of the table made through this file object:
    // the record's value changed; a record was inserted at `record` (those from there on moved
    // one up); the record at `record` was deleted (those after it moved one down).
    void Changed(int record);
    void Inserted(int record);
    void Deleted(int record);

private:
    int CompareRecords(int a, int b) const;
    int Compare(int record, const String& folded, bool prefixOnly) const;
    void Place(int record);  // puts a record that is in no position into its position
    void Renumber(int from, int to);

    const ParadoxFile& file_;
    int field_;
    std::vector<int> order_;     // records by value, equal values by record index
    std::vector<int> position_;  // position of each record in order_
};

}  // namespace db
