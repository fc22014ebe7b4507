#pragma once
// The table component and its fields, as the program uses them: a Paradox table opened by
// folder and file name, a current record, edit/insert/post, locate and filter, and the
// notifications that data-aware controls follow. Errors are EDatabaseError naming the table.
#include "ParadoxFile.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TTable;
namespace db {
class FoldedOrder;
}

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TFieldType {
    ftString, ftSmallint, ftInteger, ftFloat, ftCurrency, ftDate, ftTime, ftDateTime, ftBoolean,
    ftAutoInc, ftBCD, ftBytes, ftMemo, ftFmtMemo, ftGraphic, ftBlob, ftParadoxOle,
};
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;
enum TFilterOption { foCaseInsensitive = 1 };
using TFilterOptions = int;

// What changed, for the controls that show a table.
enum class TDataEvent {
    DataSetChange,  // opened, closed, rows or columns changed: show everything afresh
    Scroll,         // another record became current
    RecordChange,   // a value of the current record changed (being edited)
    StateChange,    // browse / edit / insert
    UpdateRecord,   // the record is about to be stored: controls put what they hold into it
};
using TDataListener = std::function<void(TDataEvent)>;

class TField {
public:
    const String& FieldName() const;
    TFieldType DataType() const;
    int Size() const;  // declared size: text length, BCD decimals, blob leader size
    int Index() const;  // position in the table's column order
    void SetIndex(int index);  // moves the column (the view only, until the table closes)
    TTable* DataSet() const { return table_; }
    bool IsBlob() const;
    bool IsNull() const;

    // The value as text: numbers with the process's decimal separator, dates in the short date
    // format, memos as their text (lines separated by "\n"), other blobs as their bytes.
    String AsString() const;
    void SetAsString(const String& text);
    // The edit text (what the program reads and writes; equal to AsString for texts and numbers).
    String Text() const { return EditText(); }
    void SetText(const String& text) { SetEditText(text); }
    String EditText() const;
    void SetEditText(const String& text) { SetAsString(text); }
    // What a grid cell shows: the edit text, or "(MEMO)"/"(GRAPHIC)"/... for blobs.
    String DisplayText() const;
    QVariant Value() const;
    void SetValue(const QVariant& value);
    void Clear() { SetValue(QVariant()); }
    // The whole content of a blob field (a graphic field: the picture file's bytes).
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes);
    // Loads a file into a blob field; a graphic field takes a picture and keeps it as a BMP image.
    void LoadFromFile(const String& fileName);

private:
    friend class TTable;
    TField(TTable* table, int field) : table_(table), field_(field) {}
    const db::FieldDef& Def() const;
    TTable* table_;
    int field_;  // number in the file
};

class TTable {
public:
    TTable();
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // Folder of the tables (a Windows or native path) and the table's file name.
    const String& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const String& name);
    const String& TableName() const { return tableName_; }
    void SetTableName(const String& name);

    void Open();
    void Close();  // a pending edit is dropped, not stored; runs AfterClose when it was open
    bool Active() const { return file_ != nullptr; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }

    int RecordCount() const;  // rows of the view (the filter applied)
    // The current record's sequence number in the whole table (the first is 1), whatever the
    // filter; 0 when there is none. Going to a number makes that record current when the view
    // shows it; otherwise the current record stays.
    int RecNo() const;
    void SetRecNo(int recNo);
    // The current record's row in the view (the first is 0), -1 when there is none or a record
    // is being inserted; a row outside the view leaves the current record.
    int ViewRow() const;
    void SetViewRow(int row);
    bool IsEmpty() const { return RecordCount() == 0; }
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);

    // The first record of the view whose value in the field matches; it becomes current.
    bool Locate(const String& fieldName, const String& value, TLocateOptions options);

    // Filter: `[Field name] op 'value'` with op = <> < <= > >=, quotes doubled inside the value.
    const String& Filter() const { return filter_; }
    void SetFilter(const String& expression);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions options);

    void Edit();    // on an empty view this inserts, as the class library does
    void Insert();  // the new record goes to the end of the table, in a keyed table to its key's place
    void Append() { Insert(); }
    void Post();    // on disk when it returns
    void Cancel();
    void Delete();
    void Refresh(); // reads the table again when another program changed it; keeps the current row

    int FieldCount() const { return int(order_.size()); }
    TField* Fields(int index) const;  // in column order
    TField* FieldByName(const String& name) const;  // name without regard to case
    TField* FindField(const String& name) const;    // nullptr when missing
    QStringList FieldNames() const;                 // in column order
    void GetFieldNames(QStringList& names) const { names = FieldNames(); }

    // Searches and case-insensitive filters on a text field find their rows through the field's
    // folded order (made once per opening, for the first column at once, kept across this object's
    // changes); off, they compare every record. Both give the same rows.
    void SetSortedSearch(bool on) { sortedSearch_ = on; }

    // The text a grid shows in a row of the view (0-based) without moving the current record.
    String CellText(int row, int column) const;

    std::function<void(TTable*)> AfterClose;
    // Runs once a record has been stored (not when the store was refused or failed).
    std::function<void(TTable*)> AfterPost;

    // Holds the table's change lock over several steps (read a value, check it, change the
    // record), so that no other copy of the program changes the table in between; the table
    // shows the file as it is now while it is held. The table's own changes nest inside it. The
    // table must stay open while the guard lives.
    class ChangeLock {
    public:
        explicit ChangeLock(TTable& table);
        ~ChangeLock();
        ChangeLock(const ChangeLock&) = delete;
        ChangeLock& operator=(const ChangeLock&) = delete;

    private:
        std::unique_ptr<db::ParadoxFile::ChangeLock> lock_;
    };

    int AddListener(TDataListener listener);
    void RemoveListener(int id);

    const db::ParadoxFile* File() const { return file_.get(); }

private:
    friend class TField;
    struct Condition;
    [[noreturn]] void Fail(const String& what) const;
    void CheckActive() const;
    void CheckBrowseMode();
    void Notify(TDataEvent event);
    void BuildView(int keepRecord);
    bool FollowFile(int keepRecord);
    int FindRecord(const QByteArray& bytes, int near) const;
    [[noreturn]] void RefuseStaleRecord(int near, int countBefore);
    bool Passes(int record, const Condition& c) const;
    bool SearchesInOrder(bool caseInsensitive, const String& text) const;
    db::FoldedOrder& FoldedOrderOf(int field);
    void PrepareSearch();
    void DropOrders();
    void KeepOrders(void (db::FoldedOrder::*follow)(int), int record);
    int LocateInOrder(int field, const String& folded, bool partial);
    void ViewFromOrder(const Condition& c);
    const char* CurrentRecord() const;  // the edit buffer while editing
    int CurrentIndex() const { return cursor_ < 0 ? -1 : view_[size_t(cursor_)]; }
    void MoveTo(int row);
    String FieldText(const char* record, int field, bool display) const;
    QVariant ParseText(int field, const String& text) const;
    void WriteField(int field, const QVariant& value);
    std::unique_ptr<Condition> ParseFilter() const;
    String ResolvePath() const;

    String databaseName_, tableName_, filter_;
    bool filtered_ = false;
    TFilterOptions filterOptions_ = 0;
    std::unique_ptr<db::ParadoxFile> file_;
    std::vector<std::unique_ptr<TField>> fields_;  // by number in the file
    std::vector<int> order_;                       // column order: field numbers
    std::vector<int> view_;                        // record indices shown, in table order
    int cursor_ = -1;
    bool bof_ = true, eof_ = true;
    TDataSetState state_ = dsInactive;
    QByteArray buffer_;
    QByteArray original_;  // the edited record as it was read: how it is found again when posting
    int viewGeneration_ = 0;  // the file's generation that view_ indexes
    std::map<int, QByteArray> blobEdits_;
    bool modified_ = false;
    int insertReturn_ = -1;
    std::vector<std::pair<int, TDataListener>> listeners_;
    int nextListener_ = 1;
    bool sortedSearch_ = true;
    std::vector<std::unique_ptr<db::FoldedOrder>> orders_;  // of the file's generation ordersGeneration_
    int ordersGeneration_ = -1;
};

// Links data-aware controls to a table; they follow the table's notifications through it.
class TDataSource {
public:
    explicit TDataSource(TTable* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;
    TTable* DataSet() const { return dataSet_; }
    void SetDataSet(TTable* dataSet);
    int AddListener(TDataListener listener);
    void RemoveListener(int id);

private:
    void Forward(TDataEvent event);
    TTable* dataSet_ = nullptr;
    int tableListener_ = 0;
    std::vector<std::pair<int, TDataListener>> listeners_;
    int nextListener_ = 1;
};
