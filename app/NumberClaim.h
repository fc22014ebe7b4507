#pragma once
// One number for one document, also with two copies of the program on one DB folder. The run
// knows each own-firm counter as it last read it (building the document) or wrote it (printing,
// or the user in the catalogue editor); a counter that holds anything else on disk was changed by
// another copy, which has issued numbers meanwhile. A print that writes the number back claims it
// in the counter before the page is stored or printed, so that another copy sees it at once, and
// gives it back when the print fails.
#include "rtl/String.h"

#include <map>
#include <optional>

class TTable;

// The counter texts of the current record of the own firms' table, by field name.
using CounterTexts = std::map<String, String>;
CounterTexts ReadCounters(TTable* firms);
// Notes the counters of the current record of the own firms' table.
void RememberCounters(TTable* firms);
// Notes those counters of the current record that differ from what it held before: what the user
// typed, not what another copy had written into the record before it was shown.
void RememberChangedCounters(TTable* firms, const CounterTexts& before);
// The counter as this run knows it; none when this run has not read it.
std::optional<String> KnownCounter(int firmRecNo, const String& counterField);
// Forgets every counter (a new run).
void ForgetCounters();

class NumberClaim {
public:
    NumberClaim() = default;
    NumberClaim(NumberClaim&& other) noexcept;
    NumberClaim& operator=(NumberClaim&&) = delete;
    // Gives the number back unless it was kept.
    ~NumberClaim();
    // The print has run to its end: the number stays issued.
    void Keep() { claimed_ = false; }

private:
    friend NumberClaim ClaimNumber(int firmRecNo, const String& counterField, const String& number);
    bool claimed_ = false;
    int firmRecNo_ = 0;
    String field_, previous_, written_;
};

// Under the own firms' table lock: refuses when another copy changed the counter since this run
// knew it, otherwise writes the number into it in its ten-digit form. A number that is not a whole
// number, or a counter field the table lacks, claims nothing: the write-back reports it.
NumberClaim ClaimNumber(int firmRecNo, const String& counterField, const String& number);
