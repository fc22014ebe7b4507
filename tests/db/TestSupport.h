#pragma once
// Helpers of the table tests: temporary folders with copies of the sample tables, and an
// independent check of the invariants that every table written by the engine must keep.
#include "db/DBTables.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline String SamplePath(const String& name) { return String(PARADOX_SAMPLES) + u'/' + name; }

// The sample tables lie beside the project; where they are absent, the tests that read them skip.
inline bool SamplesPresent() { return QDir(String(PARADOX_SAMPLES)).exists(); }
#define SKIP_WITHOUT_SAMPLES()                                                                   \
    if (!SamplesPresent())                                                                       \
    GTEST_SKIP() << "the sample tables are not in " PARADOX_SAMPLES                            \
                    " (they lie beside the project, in ../shared/paradox-samples)"

// A temporary folder holding writable copies of sample tables (every file of the table's family).
class SampleCopy {
public:
    explicit SampleCopy(std::initializer_list<const char*> bases = {})
    {
        for (const char* base : bases) Add(String::fromUtf8(base));
    }
    void Add(const String& base)
    {
        const QDir samples{String(PARADOX_SAMPLES)};
        for (const String& f : samples.entryList(QDir::Files))
            if (QFileInfo(f).completeBaseName() == base) {
                QFile::copy(samples.filePath(f), Path(f));
                QFile(Path(f)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            }
    }
    String Path(const String& name) const { return dir_.filePath(name); }
    String Folder() const { return dir_.path(); }
    QByteArray Bytes(const String& name) const
    {
        QFile f(Path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    QTemporaryDir dir_;
};

// Table tests read and write values as text with "." and dd.MM.yyyy, whatever the machine's
// regional settings, on tables in a temporary folder of their own.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ShortDateFormat = u"dd.MM.yyyy"_qs;
    }
    void TearDown() override { ResetFormatSettings(); }

    void Open(TTable& t, const String& name)
    {
        t.SetDatabaseName(dir.Folder());
        t.SetTableName(name);
        t.Open();
    }
    SampleCopy dir;
};

using Records = std::vector<std::string>;

// Every record of the table as "value|value|...", in table order, read afresh from its file.
inline Records TableRows(const String& folder, const String& table)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(table);
    t.Open();
    Records rows;
    for (int r = 1; r <= t.RecordCount(); ++r) {
        t.SetRecNo(r);
        QStringList values;
        for (int f = 0; f < t.FieldCount(); ++f) values << t.Fields(f)->AsString();
        rows.push_back(values.join(u'|').toStdString());
    }
    return rows;
}

// Returns an empty string when the .DB (and its .MB) keep the writer's invariants, else what is wrong.
String CheckInvariants(const String& dbPath, const String& mbPath = {});

// A data block of a keyed table as its primary index must list it.
struct IndexLeaf {
    QByteArray key;  // of the block's first record
    int block = 0, records = 0;
    bool operator==(const IndexLeaf&) const = default;
};
// Empty when the .PX image is a tree over exactly these data blocks (in chain order) by the rules
// the table's tools follow, and carries `changeCount`; else what is wrong.
String CheckIndexTree(const QByteArray& px, const std::vector<IndexLeaf>& leaves, int changeCount);
// The same for a keyed table's files, with the data blocks read from the .DB; also that the keys
// ascend through the chain without repeating.
String CheckPrimaryIndex(const String& dbPath, const String& pxPath);

// Returns an empty string when no block of the memo file claims more than the file holds. Units
// that no block claims (what a stopped write leaves at the end) are passed over.
String CheckMemoClaims(const String& mbPath);
