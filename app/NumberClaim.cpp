/*
 * Guards one own-firm counter per claim. A file-wide map holds each counter text this run last
 * read or wrote. ClaimNumber compares that text with the counter on disk under the table's change
 * lock: it throws when they differ, and otherwise writes the padded number and records it. The
 * returned NumberClaim writes the previous text back in its destructor unless Keep was called.
 * Each claim and each give-back opens a table object of its own, separate from the catalogue
 * editor's table.
 */
#include "NumberClaim.h"

#include "DocumentNumber.h"
#include "Menu.h"

#include "db/DBTables.h"
#include "rtl/SysUtils.h"

#include <map>
#include <utility>

namespace {

// Keyed by own-firm record number and counter field name. When a key is absent, ClaimNumber checks
// nothing and claims at once.
std::map<std::pair<int, String>, String> known;

// The own firms' table of the DB folder, a table object of its own, on the given record.
void OpenFirm(TTable& firms, int firmRecNo)
{
    firms.SetDatabaseName(DBFolder());
    firms.SetTableName(u"Firm.db"_s);
    firms.Open();
    firms.SetRecNo(firmRecNo);
}

// The refusal of a print whose number another copy has issued meanwhile.
[[noreturn]] void RefuseNumberIssuedElsewhere(const String& counterField, const String& counterText)
{
    throw Exception(Format(
        u"Номерът вече е издаден от друго копие на програмата: броячът \"%s\" на собствената фирма вече е %s. "
        u"Нищо не е отпечатано, съхранено или записано. Съставете документа отново с \"Към фактурата\"."_s,
        {counterField, counterText}));
}

}  // namespace

CounterTexts ReadCounters(TTable* firms)
{
    CounterTexts texts;
    // An inactive table gives an empty map, so the callers note nothing.
    if (!firms->Active())
        return texts;
    for (const String& name : {CounterFieldName(String()), CounterFieldName(kProformaTitle)})
        if (TField* field = firms->FindField(name))
            texts[name] = field->EditText();
    return texts;
}

void RememberChangedCounters(TTable* firms, const CounterTexts& before)
{
    // A record number of 0 means there is no current record to note against.
    if (!firms->Active() || firms->RecNo() == 0)
        return;
    for (const auto& [name, text] : ReadCounters(firms)) {
        const auto was = before.find(name);
        // A counter that holds the same text before and after is skipped. Only a new or changed
        // field is noted.
        if (was == before.end() || was->second != text)
            known[{firms->RecNo(), name}] = text;
    }
}

void RememberCounters(TTable* firms)
{
    // With an empty "before", every counter field the record has counts as changed, so all of them
    // are noted.
    RememberChangedCounters(firms, {});
}

std::optional<String> KnownCounter(int firmRecNo, const String& counterField)
{
    const auto it = known.find({firmRecNo, counterField});
    if (it == known.end())
        return std::nullopt;
    return it->second;
}

void ForgetCounters()
{
    known.clear();
}

NumberClaim ClaimNumber(int firmRecNo, const String& counterField, const String& number)
{
    NumberClaim claim;
    int value = 0;
    try {
        // Text that is not a whole number makes StrToInt throw EConvertError. The claim then stays
        // unclaimed, and its destructor does nothing.
        value = StrToInt(number);
    } catch (const EConvertError&) {
        return claim;
    }
    TTable firms;
    OpenFirm(firms, firmRecNo);
    TField* field = firms.FindField(counterField);
    if (!field)
        return claim;
    // The lock is held from reading the counter through Post, so the check and the write happen as
    // one step against another copy.
    const TTable::ChangeLock lock(firms);
    const String now = field->EditText();
    // The key uses the record the table actually landed on, not the requested number.
    const std::optional<String> expected = KnownCounter(firms.RecNo(), counterField);
    if (expected && now != *expected)
        RefuseNumberIssuedElsewhere(counterField, now);
    claim.firmRecNo_ = firms.RecNo();
    claim.field_ = counterField;
    claim.previous_ = now;
    // The number goes through StrToInt and IntToStr, so leading zeros are dropped before padding;
    // for example, "0042" becomes "42".
    claim.written_ = PadDocumentNumber(IntToStr(value));
    firms.Edit();
    field->SetEditText(claim.written_);
    firms.Post();
    // Recording the written text lets the later write-back in PrintDocument treat this claim as
    // its own and not as another copy's change.
    known[{claim.firmRecNo_, counterField}] = claim.written_;
    claim.claimed_ = true;
    return claim;
}

// The exchange leaves the source unclaimed, so only one object can give the number back.
NumberClaim::NumberClaim(NumberClaim&& other) noexcept
    : claimed_(std::exchange(other.claimed_, false)),
      firmRecNo_(other.firmRecNo_),
      field_(std::move(other.field_)),
      previous_(std::move(other.previous_)),
      written_(std::move(other.written_))
{
}

// The counter goes back to what it held, unless another copy has moved it on meanwhile; a
// counter that cannot be reached keeps the number, which is then issued without a page.
NumberClaim::~NumberClaim()
{
    if (!claimed_)
        return;
    // Every error is swallowed, so the destructor never throws during unwinding.
    try {
        TTable firms;
        OpenFirm(firms, firmRecNo_);
        const TTable::ChangeLock lock(firms);
        TField* field = firms.FieldByName(field_);
        // A counter that no longer holds the written number was moved on by another copy, so it is
        // left as it is.
        if (field->EditText() != written_)
            return;
        firms.Edit();
        field->SetEditText(previous_);
        firms.Post();
        // The restored text becomes the expected one for the next claim.
        known[{firmRecNo_, field_}] = previous_;
    } catch (...) {
    }
}
