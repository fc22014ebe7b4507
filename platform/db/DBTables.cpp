/*
 * Implements a dataset over a Paradox table file. TTable opens the file and keeps a view, which is
 * the record numbers that pass the filter in table order, with a cursor into it; TField reads and
 * writes one field of the current record. Browsing reads records straight from the file, while
 * Edit and Insert copy the record into a byte buffer, keep blob values apart in blobEdits_, and
 * Post writes both back under a file lock. Edit, Post and Delete find their record again by its
 * bytes, so another user's change is refused rather than overwritten, and the view is rebuilt
 * whenever the file's generation has moved. Case-insensitive text searches and filters use
 * per-field folded orders, cached per generation and adjusted after this object's own changes;
 * listeners, and through TDataSource its own listeners, hear every change.
 */
#include "DBTables.h"

#include "FoldedOrder.h"
#include "Paths.h"
#include "ValueText.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

using db::FieldDef;
using db::FieldKind;

// ---- filter conditions ----

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };

// One parsed filter, field, operator and quoted value; text and memo fields compare against `text`
// (folded when caseInsensitive), all other kinds against `typed`.
struct TTable::Condition {
    int field = -1;
    CompareOp op = CompareOp::Eq;
    String text;      // the quoted value
    QVariant typed;   // the value as the field's type (non-text fields)
    bool caseInsensitive = false;
};

namespace {

// Turns a three-way comparison into the operator's truth: Le with cmp -1 gives true, Gt with cmp 0
// gives false.
bool Holds(CompareOp op, int cmp)
{
    switch (op) {
    case CompareOp::Eq: return cmp == 0;
    case CompareOp::Ne: return cmp != 0;
    case CompareOp::Lt: return cmp < 0;
    case CompareOp::Le: return cmp <= 0;
    case CompareOp::Gt: return cmp > 0;
    case CompareOp::Ge: return cmp >= 0;
    }
    // Reached only for a value outside the enum.
    return false;
}

// Needs only operator< and returns -1, 0 or 1.
template <class T> int Cmp(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Orders two values of one field; blank before everything.
int CompareValues(const QVariant& a, const QVariant& b)
{
    // Cmp(false, true) is -1, so a blank a sorts before a value b; two blanks compare equal.
    if (!a.isValid() || !b.isValid()) return Cmp(a.isValid(), b.isValid());
    // The switch looks at a's type alone; b is taken to be of the same type, as both come from one
    // field.
    switch (a.typeId()) {
    case QMetaType::LongLong: return Cmp(a.toLongLong(), b.toLongLong());
    case QMetaType::Double: return Cmp(a.toDouble(), b.toDouble());
    case QMetaType::QDate: return Cmp(a.toDate(), b.toDate());
    case QMetaType::QTime: return Cmp(a.toTime(), b.toTime());
    case QMetaType::QDateTime: return Cmp(a.toDateTime(), b.toDateTime());
    case QMetaType::Bool: return Cmp(a.toBool(), b.toBool());
    case QMetaType::QByteArray: return Cmp(a.toByteArray(), b.toByteArray());
    // BCD values are compared as their text read as a double; a text that does not read as a
    // number gives 0.
    default: return Cmp(a.toString().toDouble(), b.toString().toDouble());  // BCD
    }
}

}  // namespace

// ---- TField ----

const FieldDef& TField::Def() const { return table_->file_->Fields()[size_t(field_)]; }
const String& TField::FieldName() const { return Def().name; }
bool TField::IsBlob() const { return Def().IsBlob(); }

// Maps the file's field kind to the dataset field type.
TFieldType TField::DataType() const
{
    switch (Def().kind) {
    case FieldKind::Alpha: return ftString;
    case FieldKind::Date: return ftDate;
    case FieldKind::Short: return ftSmallint;
    case FieldKind::Long: return ftInteger;
    case FieldKind::Money: return ftCurrency;
    case FieldKind::Number: return ftFloat;
    case FieldKind::Logical: return ftBoolean;
    case FieldKind::Memo: return ftMemo;
    case FieldKind::Blob: return ftBlob;
    case FieldKind::FmtMemo: return ftFmtMemo;
    case FieldKind::Ole: return ftParadoxOle;
    case FieldKind::Graphic: return ftGraphic;
    case FieldKind::Time: return ftTime;
    case FieldKind::Timestamp: return ftDateTime;
    case FieldKind::AutoInc: return ftAutoInc;
    case FieldKind::Bcd: return ftBCD;
    case FieldKind::Bytes: return ftBytes;
    }
    // Reached only for a kind outside the listed ones.
    return ftString;
}

int TField::Size() const
{
    const FieldDef& d = Def();
    // A blob reports its leader, the bytes it keeps inside the record itself.
    if (d.IsBlob()) return d.Leader();
    switch (d.kind) {
    case FieldKind::Alpha: case FieldKind::Bytes: case FieldKind::Bcd: return d.sizeByte;
    default: return 0;
    }
}

int TField::Index() const
{
    const auto& o = table_->order_;
    // order_ holds each field number once while the table is open, so the search finds it.
    return int(std::find(o.begin(), o.end(), field_) - o.begin());
}

void TField::SetIndex(int index)
{
    auto& o = table_->order_;
    // Clamped before the erase, so the result is a valid place in the shortened list: with 4
    // fields, SetIndex(9) moves the field to place 3, the last.
    index = std::clamp(index, 0, int(o.size()) - 1);
    o.erase(o.begin() + Index());
    o.insert(o.begin() + index, field_);
    // The first shown column may have changed, and PrepareSearch builds the folded order for it.
    table_->PrepareSearch();
    table_->Notify(TDataEvent::DataSetChange);
}

QVariant TField::Value() const
{
    table_->CheckActive();
    // A pending blob edit overrides the stored value; empty bytes read as blank.
    if (auto it = table_->blobEdits_.find(field_); it != table_->blobEdits_.end()) {
        if (it->second.isEmpty()) return {};
        // WriteField stores memo text with "\r\n" line breaks; reading turns them back into "\n".
        if (Def().IsMemo()) return table_->file_->Codec().Decode(it->second).replace(u"\r\n"_qs, u"\n"_qs);
        return it->second;
    }
    // During edit or insert this is the edit buffer, so pending values are returned.
    const char* record = table_->CurrentRecord();
    return record ? table_->file_->Value(record, field_) : QVariant();
}

bool TField::IsNull() const { return !Value().isValid(); }

String TField::AsString() const
{
    const QVariant v = Value();
    if (!v.isValid()) return {};
    // Byte values are shown as Latin-1, one character per byte.
    if (v.typeId() == QMetaType::QByteArray) return String::fromLatin1(v.toByteArray());
    return db::ValueText(Def(), v);
}

String TField::EditText() const
{
    const FieldDef& d = Def();
    // A non-memo blob has no text to edit, so its label stands in.
    if (d.IsBlob() && !d.IsMemo()) return DisplayText();
    return AsString();
}

String TField::DisplayText() const
{
    const FieldDef& d = Def();
    if (!d.IsBlob()) return AsString();
    const char* record = table_->CurrentRecord();
    // The label tells only whether there is a value; no current record counts as blank.
    return db::BlobLabel(d, record == nullptr || IsNull());
}

void TField::SetValue(const QVariant& value) { table_->WriteField(field_, value); }

// ParseText throws on text that is no value of the field's kind, before anything is written.
void TField::SetAsString(const String& text) { table_->WriteField(field_, table_->ParseText(field_, text)); }

QByteArray TField::AsBytes() const
{
    table_->CheckActive();
    // Pending bytes are returned as stored, memo bytes included, not decoded.
    if (auto it = table_->blobEdits_.find(field_); it != table_->blobEdits_.end()) return it->second;
    const char* record = table_->CurrentRecord();
    if (!record) return {};
    if (IsBlob()) return table_->file_->BlobValue(record, field_);
    return table_->file_->Value(record, field_).toByteArray();
}

void TField::SetAsBytes(const QByteArray& bytes)
{
    // Memo bytes are decoded to text so that WriteField encodes them again with "\r\n" line
    // breaks; empty bytes on other fields mean blank.
    if (Def().IsMemo()) table_->WriteField(field_, table_->file_->Codec().Decode(bytes));
    else table_->WriteField(field_, bytes.isEmpty() ? QVariant() : QVariant(bytes));
}

void TField::LoadFromFile(const String& fileName)
{
    table_->CheckActive();
    const String path = db::NativePath(fileName);
    QFile file(path);
    // Fail throws, so the reading below runs only after a successful open.
    if (!file.open(QIODevice::ReadOnly))
        table_->Fail(u"не може да зареди „%1“ в полето „%2“: %3."_qs.arg(fileName, FieldName(), file.errorString()));
    QByteArray bytes = file.readAll();
    // A file that already starts with "BM" is taken as it is.
    if (Def().kind == FieldKind::Graphic && !bytes.startsWith("BM")) {
        // A graphic field keeps a Windows bitmap, as the tables' other programs expect.
        QImage image;
        if (!image.loadFromData(bytes))
            table_->Fail(u"не може да зареди „%1“ в полето „%2“: това не е картина, която програмата може да прочете."_qs.arg(fileName, FieldName()));
        // The buffer writes into `bytes`, which is emptied first, so the converted bitmap replaces
        // the file's contents.
        QBuffer out(&bytes);
        bytes.clear();
        out.open(QIODevice::WriteOnly);
        // The alpha channel is kept only when the picture has one.
        image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB888).save(&out, "BMP");
    }
    SetAsBytes(bytes);
}

// ---- TTable ----

namespace {
const String kNotEditing = u"не е в режим на промяна или добавяне на запис."_qs;
}

TTable::TTable() = default;
TTable::~TTable()
{
    file_.reset();
}

// Always throws, with the table's name; callers rely on it not returning.
void TTable::Fail(const String& what) const
{
    throw db::TableError(tableName_, what);
}

void TTable::CheckActive() const
{
    if (!file_) Fail(u"е затворена; отворете я, преди да работите с нея."_qs);
}

void TTable::SetDatabaseName(const String& name)
{
    // The folder and the file name can change only while the table is closed.
    if (Active()) Fail(u"е отворена; папката ѝ може да се смени, след като бъде затворена."_qs);
    databaseName_ = name;
}

void TTable::SetTableName(const String& name)
{
    if (Active()) Fail(u"е отворена; файлът ѝ може да се смени, след като бъде затворена."_qs);
    tableName_ = name;
}

String TTable::ResolvePath() const
{
    String name = tableName_;
    // A name without a suffix gets ".db", and an empty folder means the current one: "Firm" with
    // no folder looks for "Firm.db" in ".".
    if (QFileInfo(name).suffix().isEmpty()) name += u".db"_qs;
    const String folder = databaseName_.isEmpty() ? u"."_qs : databaseName_;
    const String path = db::FindFile(folder, name);
    if (path.isEmpty())
        Fail(u"не съществува в папката „%1“."_qs.arg(folder));
    return path;
}

void TTable::Open()
{
    if (Active()) return;
    // Thrown directly, since there is no table name to put in a TableError.
    if (tableName_.isEmpty()) throw EDatabaseError(u"Не е дадено име на таблица."_qs);
    file_ = db::ParadoxFile::Open(ResolvePath(), tableName_);
    const int n = int(file_->Fields().size());
    for (int i = 0; i < n; ++i) {
        // Fields are made in file order, and the display order starts as the same order.
        fields_.push_back(std::unique_ptr<TField>(new TField(this, i)));
        order_.push_back(i);
    }
    state_ = dsBrowse;
    // If the search order or the view cannot be built, for example because of a bad filter, all
    // open state is undone so the table stays closed and can be opened again.
    try {
        PrepareSearch();
        BuildView(-1);
    } catch (...) {
        DropOrders();
        fields_.clear();
        order_.clear();
        file_.reset();
        state_ = dsInactive;
        throw;
    }
    Notify(TDataEvent::DataSetChange);
}

void TTable::Close()
{
    if (!Active()) return;
    // A pending edit is dropped, not posted.
    blobEdits_.clear();
    buffer_.clear();
    modified_ = false;
    state_ = dsInactive;
    DropOrders();
    file_.reset();
    fields_.clear();
    order_.clear();
    view_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
    Notify(TDataEvent::DataSetChange);
    // Runs after the listeners have heard of the close.
    if (AfterClose) AfterClose(this);
}

void TTable::Notify(TDataEvent event)
{
    // Walks a copy so that a listener may add or remove listeners while it is being called.
    const auto copy = listeners_;
    for (const auto& [id, listener] : copy) listener(event);
}

int TTable::AddListener(TDataListener listener)
{
    listeners_.push_back({nextListener_, std::move(listener)});
    // Ids only grow, so a removed id is not handed out again.
    return nextListener_++;
}

void TTable::RemoveListener(int id)
{
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// ---- view and navigation ----

void TTable::BuildView(int keepRecord)
{
    // The filter is parsed only when filtering is on and the expression is not blank; a parse
    // error throws out of here.
    std::unique_ptr<Condition> c = filtered_ && !filter_.trimmed().isEmpty() ? ParseFilter() : nullptr;
    const int n = file_->RecordCount();
    view_.clear();
    // A case-insensitive condition on a text field takes its records from the folded order; any
    // other condition scans every record.
    if (c && file_->Fields()[size_t(c->field)].IsText() && SearchesInOrder(c->caseInsensitive, c->text)) {
        ViewFromOrder(*c);
    } else {
        view_.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            if (!c || Passes(i, *c)) view_.push_back(i);
    }
    cursor_ = view_.empty() ? -1 : 0;
    // The cursor goes to the first row whose record is at or after keepRecord, else to the last
    // row: with view {2, 5, 9}, keepRecord 4 gives row 1 and keepRecord 12 gives row 2.
    if (keepRecord >= 0) {
        auto it = std::lower_bound(view_.begin(), view_.end(), keepRecord);
        if (it == view_.end() && !view_.empty()) --it;
        if (it != view_.end()) cursor_ = int(it - view_.begin());
    }
    bof_ = true;
    eof_ = view_.empty();
    // FollowFile compares this with the file's generation to tell whether the file was read again
    // since.
    viewGeneration_ = file_->Generation();
}

// After a change: when the file was read again because another user changed it, the view is
// built afresh with `keepRecord` current. True when it was.
bool TTable::FollowFile(int keepRecord)
{
    if (file_->Generation() == viewGeneration_) return false;
    BuildView(keepRecord);
    return true;
}

// The record whose bytes are `bytes` in the table as this object now holds it, looked for from
// `near` outwards (records move up when another user deletes one before them); -1 when there is
// none, because another user changed or deleted it.
int TTable::FindRecord(const QByteArray& bytes, int near) const
{
    const int n = file_->RecordCount();
    // An empty table has no record to find.
    if (n == 0) return -1;
    near = std::clamp(near, 0, n - 1);
    const auto same = [&](int i) { return std::memcmp(file_->Record(i), bytes.constData(), size_t(bytes.size())) == 0; };
    // Searches outward in turn: with near 5 and 7 records the order is 5, 4, 6, 3, 2, 1, 0; d 0
    // checks near once.
    for (int d = 0; near - d >= 0 || near + d < n; ++d) {
        if (near - d >= 0 && same(near - d)) return near - d;
        if (d > 0 && near + d < n && same(near + d)) return near + d;
    }
    return -1;
}

// Another user changed or deleted the record being edited or deleted: nothing is written, the
// edit is dropped and the table is shown as it is now, the changed record current.
void TTable::RefuseStaleRecord(int near, int countBefore)
{
    // A record count that has dropped since the edit began means the record was deleted rather
    // than changed.
    const bool deleted = file_->RecordCount() < countBefore;
    blobEdits_.clear();
    buffer_.clear();
    original_.clear();
    modified_ = false;
    state_ = dsBrowse;
    // The state is set back to browse and the view rebuilt before Fail throws, so the table stays
    // usable.
    BuildView(near);
    Notify(TDataEvent::StateChange);
    Notify(TDataEvent::DataSetChange);
    Fail(deleted ? u"е променена от друг потребител: този запис е изтрит, затова промяната ви не е записана. Таблицата е показана такава, каквато е сега."_qs
                 : u"е променена от друг потребител: този запис вече е друг, затова промяната ви не е записана. Записът е показан такъв, какъвто е сега."_qs);
}

// Counts the view, so a filter lowers it.
int TTable::RecordCount() const
{
    CheckActive();
    return int(view_.size());
}

int TTable::RecNo() const
{
    CheckActive();
    // A 1-based record number in the file; 0 while inserting or with no current record.
    if (state_ == dsInsert || cursor_ < 0) return 0;
    return view_[size_t(cursor_)] + 1;
}

int TTable::ViewRow() const
{
    CheckActive();
    return state_ == dsInsert ? -1 : cursor_;
}

void TTable::MoveTo(int row)
{
    // A pending edit is posted or cancelled before the cursor moves.
    CheckBrowseMode();
    if (view_.empty()) {
        bof_ = eof_ = true;
        Notify(TDataEvent::Scroll);
        return;
    }
    // bof and eof follow the requested row before it is clamped: in a view of 3, MoveTo(3) sets
    // eof and leaves the cursor on row 2.
    bof_ = row < 0;
    eof_ = row >= int(view_.size());
    const int target = std::clamp(row, 0, int(view_.size()) - 1);
    // Scroll is heard only when the cursor really moves, except on an empty view, where it always
    // is.
    if (target != cursor_) {
        cursor_ = target;
        Notify(TDataEvent::Scroll);
    }
}

void TTable::SetRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    // The view lists its records in table order.
    const auto it = std::lower_bound(view_.begin(), view_.end(), recNo - 1);
    // A record that is filtered out or out of range leaves the cursor where it is.
    if (it != view_.end() && *it == recNo - 1) MoveTo(int(it - view_.begin()));
}

void TTable::SetViewRow(int row)
{
    CheckActive();
    // An out-of-range row is ignored before MoveTo, so a pending edit is not settled then.
    if (row < 0 || row >= int(view_.size())) return;
    MoveTo(row);
}

// bof is set after MoveTo(0), which sets it false for row 0; Last does the same for eof.
void TTable::First() { CheckActive(); MoveTo(0); bof_ = true; }
void TTable::Last() { CheckActive(); MoveTo(int(view_.size()) - 1); eof_ = true; }
// On the last row this asks for row size, which sets eof and keeps the cursor.
void TTable::Next() { CheckActive(); MoveTo(cursor_ + 1); }
void TTable::Prior() { CheckActive(); MoveTo(cursor_ - 1); }
void TTable::MoveBy(int distance) { CheckActive(); MoveTo(cursor_ + distance); }

const char* TTable::CurrentRecord() const
{
    // While editing or inserting, the current record is the buffer with its pending values.
    if (state_ == dsEdit || state_ == dsInsert) return buffer_.constData();
    if (!file_ || cursor_ < 0) return nullptr;
    return file_->Record(view_[size_t(cursor_)]);
}

String TTable::CellText(int row, int column) const
{
    CheckActive();
    // The column is a display position; at() throws for one outside the fields.
    const int field = order_.at(size_t(column));
    const char* record = nullptr;
    // The cursor's row shows its pending values while editing; an inserted record has no row yet.
    if (row == cursor_ && state_ == dsEdit) return fields_[size_t(field)]->DisplayText();  // (an insert is no row yet)
    if (row < 0 || row >= int(view_.size())) return {};
    record = file_->Record(view_[size_t(row)]);
    return FieldText(record, field, true);
}

String TTable::FieldText(const char* record, int field, bool display) const
{
    const FieldDef& d = file_->Fields()[size_t(field)];
    if (d.IsBlob() && display) {
        // Only whether there is a value matters: the trailer's length says it.
        const auto* t = reinterpret_cast<const unsigned char*>(record + d.offset + d.Leader() + 4);
        return db::BlobLabel(d, (t[0] | t[1] | t[2] | t[3]) == 0);
    }
    const QVariant v = file_->Value(record, field);
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::QByteArray) return String::fromLatin1(v.toByteArray());
    return db::ValueText(d, v);
}

// ---- locate and filter ----

bool TTable::Locate(const String& fieldName, const String& value, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    const int field = FieldByName(fieldName)->field_;
    const FieldDef& d = file_->Fields()[size_t(field)];
    // A partial key matches stored values that begin with the text.
    const bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
    const db::CodePage& cp = file_->Codec();
    int found = -1;
    if (d.IsText()) {
        const String needle = ci ? value.toCaseFolded() : value;
        // The folded order is used only when it and the view come from the same read of the file;
        // otherwise every row is compared on its stored bytes.
        if (SearchesInOrder(ci, needle) && viewGeneration_ == file_->Generation())
            found = LocateInOrder(field, needle, partial);
        else
            for (size_t row = 0; row < view_.size() && found < 0; ++row)
                if (db::CompareStoredText(cp, file_->Record(view_[row]) + d.offset, d.size, needle, ci, partial) == 0)
                    found = int(row);
    } else if (d.IsMemo()) {
        // Memo values are decoded row by row and compared as text.
        for (size_t row = 0; row < view_.size() && found < 0; ++row) {
            const String text = file_->Value(file_->Record(view_[row]), field).toString();
            const auto cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (partial ? text.startsWith(value, cs) : text.compare(value, cs) == 0) found = int(row);
        }
    } else {
        QVariant wanted;
        try {
            wanted = ParseText(field, value);
        } catch (const EDatabaseError&) {
            // The cursor stays where it was.
            return false;  // a text that is no value of this type matches nothing
        }
        for (size_t row = 0; row < view_.size() && found < 0; ++row)
            if (CompareValues(file_->Value(file_->Record(view_[row]), field), wanted) == 0) found = int(row);
    }
    // When nothing is found the cursor stays, though a pending edit has already been settled.
    if (found < 0) return false;
    MoveTo(found);
    return true;
}

// ---- the folded orders of text fields ----

bool TTable::SearchesInOrder(bool caseInsensitive, const String& text) const
{
    // A zero character in the text would compare as the end of a stored value.
    return sortedSearch_ && caseInsensitive && !text.contains(QChar(0));
}

db::FoldedOrder& TTable::FoldedOrderOf(int field)
{
    // The whole cache is dropped once the file has been read again; each field's order is then
    // built on its first request.
    if (ordersGeneration_ != file_->Generation()) {
        orders_.clear();
        ordersGeneration_ = file_->Generation();
    }
    for (auto& order : orders_)
        if (order->Field() == field) return *order;
    orders_.push_back(std::make_unique<db::FoldedOrder>(*file_, field));
    return *orders_.back();
}

// The catalogue editor searches the column it shows first: its order is made when the table
// opens and when a field moves there, so that no keystroke waits for it. Other fields get theirs
// at their first search.
void TTable::PrepareSearch()
{
    const int first = order_.empty() ? -1 : order_.front();
    // Only the first shown column, and only when it is a text field.
    if (sortedSearch_ && first >= 0 && file_->Fields()[size_t(first)].IsText())
        FoldedOrderOf(first);
}

void TTable::DropOrders()
{
    orders_.clear();
    // The caches are emptied and marked as belonging to no generation.
    ordersGeneration_ = -1;
}

// A change made through this object, the file not read again since: the orders follow it.
void TTable::KeepOrders(void (db::FoldedOrder::*follow)(int), int record)
{
    // After another user's change the orders are stale, and FoldedOrderOf rebuilds them.
    if (ordersGeneration_ != file_->Generation()) return;  // void: made afresh on their next use
    for (auto& order : orders_) ((*order).*follow)(record);
}

// The first row of the view whose value begins with (or equals) the folded text; -1 when none.
int TTable::LocateInOrder(int field, const String& folded, bool partial)
{
    const db::FoldedOrder& order = FoldedOrderOf(field);
    // The matching records lie at positions [from, to) of the folded order.
    const int from = order.LowerBound(folded), to = order.UpperBound(folded, partial);
    const unsigned width = unsigned(to - from);
    if (width == 0) return -1;
    // For up to 64 matches each one is looked up in the view and the smallest row is kept; for
    // more, the view is walked from the top.
    if (width <= 64) {
        // Few matching records: the one the view shows first.
        int first = -1;
        for (int p = from; p < to; ++p) {
            const int record = order.RecordAt(p);
            const auto it = std::lower_bound(view_.begin(), view_.end(), record);
            if (it != view_.end() && *it == record && (first < 0 || it - view_.begin() < first))
                first = int(it - view_.begin());
        }
        return first;
    }
    for (size_t row = 0; row < view_.size(); ++row)
        if (unsigned(order.PositionOf(view_[row]) - from) < width) return int(row);
    return -1;
}

// The view of a condition on a text field: its records lie in one range of the folded order (for
// "<>" outside one).
void TTable::ViewFromOrder(const Condition& c)
{
    const db::FoldedOrder& order = FoldedOrderOf(c.field);
    const int n = order.Size();
    // Eq keeps [lower, upper) and Ne keeps everything outside it; Lt keeps [0, lower), Le [0,
    // upper), Gt [upper, n) and Ge [lower, n).
    const int lower = order.LowerBound(c.text), upper = order.UpperBound(c.text, false);
    int from = lower, to = upper;
    switch (c.op) {
    case CompareOp::Eq: case CompareOp::Ne: break;
    case CompareOp::Lt: from = 0; to = lower; break;
    case CompareOp::Le: from = 0; to = upper; break;
    case CompareOp::Gt: from = upper; to = n; break;
    case CompareOp::Ge: from = lower; to = n; break;
    }
    const bool inside = c.op != CompareOp::Ne;
    const unsigned width = unsigned(to - from);
    // When the range holds at most one record in 32 (100 of 3200), copying and sorting it costs
    // less than a pass over all records.
    if (inside && int64_t(width) * 32 <= n) {
        // A few records: taken from the order and put in table order.
        view_.resize(width);
        for (unsigned i = 0; i < width; ++i) view_[i] = order.RecordAt(from + int(i));
        std::sort(view_.begin(), view_.end());
        return;
    }
    view_.resize(size_t(n));
    size_t kept = 0;
    for (int r = 0; r < n; ++r) {
        view_[kept] = r;
        // Each record is written at kept, but kept moves on only when the record qualifies, so the
        // view stays in table order; inside turns the test round for Ne.
        kept += (unsigned(order.PositionOf(r) - from) < width) == inside;
    }
    view_.resize(kept);
}

// Reads one condition: a field name, bare or in brackets, then an operator, then one single-quoted
// value with '' for a quote, and nothing after it.
std::unique_ptr<TTable::Condition> TTable::ParseFilter() const
{
    const String& e = filter_;
    // bad calls Fail, which throws, so parsing stops at the first error.
    auto bad = [&](const String& why) { Fail(u"не може да бъде филтрирана по „%1“: %2."_qs.arg(e, why)); };
    qsizetype i = 0;
    auto skipBlanks = [&] { while (i < e.size() && e[i].isSpace()) ++i; };
    auto c = std::make_unique<Condition>();
    skipBlanks();
    String name;
    if (i < e.size() && e[i] == u'[') {
        const qsizetype close = e.indexOf(u']', i + 1);
        if (close < 0) bad(u"липсва „]“"_qs);
        name = e.mid(i + 1, close - i - 1);
        i = close + 1;
    } else {
        const qsizetype start = i;
        while (i < e.size() && (e[i].isLetterOrNumber() || e[i] == u'_')) ++i;
        name = e.mid(start, i - start);
    }
    if (name.isEmpty()) bad(u"липсва име на поле"_qs);
    TField* f = FindField(name);
    if (!f) bad(u"няма поле „%1“"_qs.arg(name));
    c->field = f->field_;
    skipBlanks();
    // The two-character operators come before the one-character ones, so "<=" is not read as "<"
    // followed by "=".
    static const std::pair<const char16_t*, CompareOp> ops[] = {
        {u"<>", CompareOp::Ne}, {u"<=", CompareOp::Le}, {u">=", CompareOp::Ge},
        {u"=", CompareOp::Eq},  {u"<", CompareOp::Lt},  {u">", CompareOp::Gt}};
    bool haveOp = false;
    for (const auto& [text, op] : ops) {
        const String t = String::fromUtf16(text);
        if (e.mid(i, t.size()) == t) {
            c->op = op;
            i += t.size();
            haveOp = true;
            break;
        }
    }
    if (!haveOp) bad(u"липсва сравнение (=, <>, <, <=, >, >=)"_qs);
    skipBlanks();
    if (i >= e.size() || e[i] != u'\'') bad(u"стойността трябва да е един текст в кавички"_qs);
    ++i;
    bool closed = false;
    while (i < e.size()) {
        if (e[i] == u'\'') {
            // A doubled quote inside the value is one quote: 'a''b' gives a'b.
            if (i + 1 < e.size() && e[i + 1] == u'\'') {
                c->text += u'\'';
                i += 2;
                continue;
            }
            ++i;
            closed = true;
            break;
        }
        c->text += e[i++];
    }
    if (!closed) bad(u"кавичките на стойността не са затворени"_qs);
    skipBlanks();
    if (i != e.size()) bad(u"след стойността има излишен текст"_qs);
    c->caseInsensitive = filterOptions_ & foCaseInsensitive;
    const FieldDef& d = file_->Fields()[size_t(c->field)];
    if (d.IsText() || d.IsMemo()) {
        // Text is folded once here; stored text is folded as it is compared.
        if (c->caseInsensitive) c->text = c->text.toCaseFolded();
    } else {
        // Other kinds are parsed now, so a value that does not fit the field fails when the filter
        // is applied and not for each record.
        c->typed = ParseText(c->field, c->text);
    }
    return c;
}

bool TTable::Passes(int record, const Condition& c) const
{
    const FieldDef& d = file_->Fields()[size_t(c.field)];
    const char* r = file_->Record(record);
    if (d.IsText())
        return Holds(c.op, db::CompareStoredText(file_->Codec(), r + d.offset, d.size, c.text, c.caseInsensitive, false));
    if (d.IsMemo()) {
        String text = file_->Value(r, c.field).toString();
        if (c.caseInsensitive) text = text.toCaseFolded();
        // Memo text is compared by its UTF-16 units.
        return Holds(c.op, text.compare(c.text));
    }
    return Holds(c.op, CompareValues(file_->Value(r, c.field), c.typed));
}

void TTable::SetFilter(const String& expression)
{
    // A pending edit is settled first; the view is rebuilt only when filtering is on.
    if (Active()) CheckBrowseMode();
    filter_ = expression;
    if (Active() && filtered_) {
        BuildView(-1);
        Notify(TDataEvent::DataSetChange);
    }
}

void TTable::SetFiltered(bool filtered)
{
    if (Active()) CheckBrowseMode();
    filtered_ = filtered;
    if (Active()) {
        try {
            // A bad expression turns filtering back off and shows the unfiltered view before the
            // error goes on, so the table stays usable.
            BuildView(-1);
        } catch (...) {
            filtered_ = false;
            BuildView(-1);
            Notify(TDataEvent::DataSetChange);
            throw;
        }
        Notify(TDataEvent::DataSetChange);
    }
}

void TTable::SetFilterOptions(TFilterOptions options)
{
    if (Active()) CheckBrowseMode();
    filterOptions_ = options;
    if (Active() && filtered_) {
        BuildView(-1);
        Notify(TDataEvent::DataSetChange);
    }
}

// ---- fields ----

TField* TTable::Fields(int index) const
{
    CheckActive();
    if (index < 0 || index >= int(order_.size())) Fail(u"няма колона %1."_qs.arg(index));
    // The index is a display position, not a file field number.
    return fields_[size_t(order_[size_t(index)])].get();
}

TField* TTable::FindField(const String& name) const
{
    // Names match without regard to case, the first in file order winning; a closed table has no
    // fields and gives null.
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField* TTable::FieldByName(const String& name) const
{
    CheckActive();
    TField* f = FindField(name);
    if (!f) Fail(u"няма поле „%1“."_qs.arg(name));
    return f;
}

QStringList TTable::FieldNames() const
{
    QStringList names;
    if (!Active()) return names;
    // Listed in display order; empty while the table is closed.
    for (int f : order_) names << fields_[size_t(f)]->FieldName();
    return names;
}

QVariant TTable::ParseText(int field, const String& text) const
{
    QVariant v;
    if (!db::ParseValueText(file_->Fields()[size_t(field)], text, v))
        Fail(u"не приема „%1“ за стойност на полето „%2“; въведете стойност от вида на полето."_qs.arg(text, file_->Fields()[size_t(field)].name));
    return v;
}

void TTable::WriteField(int field, const QVariant& value)
{
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert)
        Fail(kNotEditing);
    const FieldDef& d = file_->Fields()[size_t(field)];
    // Blob values wait in blobEdits_ until Post writes them.
    if (d.IsBlob()) {
        QByteArray bytes;
        if (value.typeId() == QMetaType::QString) {
            String text = value.toString();
            // Existing "\r\n" pairs are first reduced to "\n" so they are not doubled: "a\r\nb\nc"
            // becomes "a\nb\nc" and then "a\r\nb\r\nc".
            text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\n', u"\r\n"_qs);
            if (!file_->Codec().Encode(text, bytes))
                file_->RefuseValue(field, db::kUnstorableCharacter);
        } else if (value.isValid()) {
            bytes = value.toByteArray();
        }
        // A blank value leaves empty bytes, which read back as blank.
        blobEdits_[field] = bytes;
    } else {
        // The table numbers an autoincrement field itself: a typed number would be one its
        // counter hands out later, or one another record holds.
        if (d.kind == FieldKind::AutoInc && value != file_->Value(buffer_.constData(), field))
            Fail(u"номерира полето „%1“ сама и не приема въведен номер; оставете полето празно."_qs.arg(d.name));
        file_->SetValue(buffer_.data(), field, value);
    }
    // Marked modified so CheckBrowseMode posts rather than cancels.
    modified_ = true;
    Notify(TDataEvent::RecordChange);
}

// ---- editing ----

void TTable::CheckBrowseMode()
{
    if (state_ == dsEdit || state_ == dsInsert) {
        // Lets editors put their text into the fields before the choice between posting and
        // cancelling.
        Notify(TDataEvent::UpdateRecord);
        if (modified_) Post();
        else Cancel();
    }
}

void TTable::Edit()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    // With no record to edit, editing becomes an insert.
    if (view_.empty()) {
        Insert();
        return;
    }
    const int countBefore = file_->RecordCount();
    const int near = view_[size_t(cursor_)];
    // The shown bytes are copied before the lock, since taking it may read the file again.
    const QByteArray shown(file_->Record(near), file_->RecordSize());
    int index = -1;
    try {
        const db::ParadoxFile::ChangeLock lock(*file_);  // the record as the file holds it now
        index = FindRecord(shown, near);
    } catch (...) {
        // On failure the view follows a file read again under the lock before the error goes on.
        if (FollowFile(near)) Notify(TDataEvent::DataSetChange);
        throw;
    }
    // RefuseStaleRecord throws, so the edit begins only on a record found again.
    if (index < 0) RefuseStaleRecord(near, countBefore);
    if (FollowFile(index)) Notify(TDataEvent::DataSetChange);
    // original_ keeps the bytes Post needs to find this record again.
    buffer_ = original_ = shown;
    blobEdits_.clear();
    modified_ = false;
    state_ = dsEdit;
    Notify(TDataEvent::StateChange);
}

void TTable::Insert()
{
    CheckActive();
    CheckBrowseMode();
    file_->CheckCanAddOrDelete();
    // The new record starts as zero bytes.
    buffer_ = QByteArray(file_->RecordSize(), '\0');
    blobEdits_.clear();
    modified_ = false;
    // Kept so that Cancel can go back to the row that was current.
    insertReturn_ = cursor_;
    state_ = dsInsert;
    Notify(TDataEvent::StateChange);
}

void TTable::Post()
{
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) Fail(kNotEditing);
    // Editors put in their last text before the state is read.
    Notify(TDataEvent::UpdateRecord);
    const bool inserting = state_ == dsInsert;
    const int countBefore = file_->RecordCount();
    const int near = inserting ? -1 : view_[size_t(cursor_)];
    int index = -1;
    try {
        // The blobs and the record go in under one lock, into the table as it is now.
        const db::ParadoxFile::ChangeLock lock(*file_);
        // An edited record is looked for by the bytes it had when the edit began, not by the
        // edited buffer.
        if (!inserting) index = FindRecord(original_, near);
        if (inserting || index >= 0) {
            QByteArray record = buffer_;
            // Each blob is stored in a copy of the buffer, which is then appended or written over
            // the record found.
            for (const auto& [field, bytes] : blobEdits_) file_->StoreBlob(record.data(), field, bytes);
            if (inserting) index = file_->AppendRecord(record.data());
            else file_->UpdateRecord(index, record.constData());
        }
    } catch (...) {
        // On failure the view follows the file as it is now, before the error goes on.
        if (FollowFile(index >= 0 ? index : near)) Notify(TDataEvent::DataSetChange);
        throw;
    }
    if (index < 0) RefuseStaleRecord(near, countBefore);
    // If the file was not read again, the orders and the view are adjusted in place: an insert at
    // 3 turns view {1, 3, 5} into {1, 4, 6}, and 3 is then added below.
    if (!FollowFile(index)) {
        KeepOrders(inserting ? &db::FoldedOrder::Inserted : &db::FoldedOrder::Changed, index);
        // A keyed table places the record by its key: the records after it move one down.
        if (inserting)
            for (int& r : view_)
                if (r >= index) ++r;
    }
    blobEdits_.clear();
    buffer_.clear();
    original_.clear();
    modified_ = false;
    state_ = dsBrowse;
    // The posted record stays current even when the filter would hide it, until the view is built again.
    auto it = std::lower_bound(view_.begin(), view_.end(), index);
    // The posted record joins the view if it is not in it.
    if (it == view_.end() || *it != index) it = view_.insert(it, index);
    cursor_ = int(it - view_.begin());
    bof_ = eof_ = false;
    Notify(TDataEvent::StateChange);
    Notify(TDataEvent::DataSetChange);
    if (AfterPost) AfterPost(this);
}

// Settles any pending edit, locks the file and brings the view up to date under the lock, keeping
// the current record current.
TTable::ChangeLock::ChangeLock(TTable& table)
{
    table.CheckActive();
    table.CheckBrowseMode();
    const int current = table.CurrentIndex();
    lock_ = std::make_unique<db::ParadoxFile::ChangeLock>(*table.file_);
    if (table.FollowFile(current)) table.Notify(TDataEvent::DataSetChange);
}

TTable::ChangeLock::~ChangeLock() = default;

void TTable::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert) return;
    // A cancelled insert returns to the row it came from if that row still exists; a cancelled
    // edit keeps its row.
    if (state_ == dsInsert && insertReturn_ < int(view_.size())) cursor_ = insertReturn_;
    blobEdits_.clear();
    buffer_.clear();
    modified_ = false;
    state_ = dsBrowse;
    Notify(TDataEvent::StateChange);
    Notify(TDataEvent::DataSetChange);
}

void TTable::Delete()
{
    CheckActive();
    // An insert is only cancelled; no stored record is deleted.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    // A pending edit is dropped, not posted, before the delete.
    if (state_ == dsEdit) Cancel();
    if (view_.empty()) Fail(u"е празна; няма запис, който да се изтрие."_qs);
    const int countBefore = file_->RecordCount();
    const int near = view_[size_t(cursor_)];
    const QByteArray shown(file_->Record(near), file_->RecordSize());
    int index = -1;
    try {
        const db::ParadoxFile::ChangeLock lock(*file_);  // the record shown, wherever it is now
        index = FindRecord(shown, near);
        if (index >= 0) file_->DeleteRecord(index);
    } catch (...) {
        if (FollowFile(near)) Notify(TDataEvent::DataSetChange);
        throw;
    }
    if (index < 0) RefuseStaleRecord(near, countBefore);
    // Without a reread, the row is removed and later records move down one: with view {2, 4, 7},
    // deleting 4 on row 1 leaves {2, 6} and row 1 current.
    if (!FollowFile(index)) {
        KeepOrders(&db::FoldedOrder::Deleted, index);
        const int row = cursor_;
        view_.erase(view_.begin() + row);
        for (int& r : view_)
            if (r > index) --r;
        cursor_ = view_.empty() ? -1 : std::min(row, int(view_.size()) - 1);
        eof_ = view_.empty();
    }
    Notify(TDataEvent::DataSetChange);
}

void TTable::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    // The file is opened again only when Changed reports it.
    if (file_->Changed()) {
        const int row = cursor_;
        DropOrders();
        file_ = db::ParadoxFile::Open(ResolvePath(), tableName_);
        // A different number of fields makes the field objects useless, so the table is closed
        // before the error.
        if (file_->Fields().size() != fields_.size()) {
            Close();
            Fail(db::kColumnsChanged);
        }
        BuildView(-1);
        // The cursor keeps its row position, clamped to the new view, not its record.
        if (!view_.empty()) cursor_ = std::clamp(row, 0, int(view_.size()) - 1);
    }
    Notify(TDataEvent::DataSetChange);
}

// ---- TDataSource ----

TDataSource::TDataSource(TTable* dataSet) { SetDataSet(dataSet); }
TDataSource::~TDataSource()
{
    // Unhooked so the table does not call a destroyed source.
    if (dataSet_) dataSet_->RemoveListener(tableListener_);
}

void TDataSource::SetDataSet(TTable* dataSet)
{
    // Setting the same dataset again changes nothing and sends no event.
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->RemoveListener(tableListener_);
    dataSet_ = dataSet;
    // Id 0 stands for no listener when no dataset is set.
    tableListener_ = dataSet_ ? dataSet_->AddListener([this](TDataEvent e) { Forward(e); }) : 0;
    // Listeners hear the change so they can show the new dataset.
    Forward(TDataEvent::DataSetChange);
}

void TDataSource::Forward(TDataEvent event)
{
    // Walks a copy so a listener may add or remove listeners while being called.
    const auto copy = listeners_;
    for (const auto& [id, listener] : copy) listener(event);
}

int TDataSource::AddListener(TDataListener listener)
{
    listeners_.push_back({nextListener_, std::move(listener)});
    return nextListener_++;
}

void TDataSource::RemoveListener(int id)
{
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}
