// libFuzzer target for reading tables, on the program's own road. An input is a .DB file followed
// by its .MB file; the .DB part is as long as its own header says (so "cat X.db X.mb" makes a
// seed). The table is opened as the program opens it (its header, block chain and free list), every
// value of every record is read as text and as bytes, and a record is added, which takes a block
// from the free list or mends it. A damaged input must end in EDatabaseError and nothing else.
#include "db/DBTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void Write(const QString& path, const char* data, qsizetype size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, size) != size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    // Each input starts from its own two files: an index an earlier input's change left goes.
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(f));
    const auto* bytes = reinterpret_cast<const char*>(data);
    size_t dbSize = size;
    if (size >= 0x0E) {
        const size_t header = data[2] | data[3] << 8, blocks = data[0x0C] | data[0x0D] << 8;
        dbSize = std::min(size, header + blocks * data[5] * 1024);
    }
    Write(dir.filePath("t.db"), bytes, qsizetype(dbSize));
    Write(dir.filePath("t.mb"), bytes + dbSize, qsizetype(size - dbSize));
    try {
        TTable table;
        table.SetDatabaseName(dir.path());
        table.SetTableName("t.db");
        table.Open();
        for (int r = 1; r <= table.RecordCount(); ++r) {
            table.SetRecNo(r);
            for (int f = 0; f < table.FieldCount(); ++f) {
                (void)table.Fields(f)->AsString();
                (void)table.Fields(f)->AsBytes();
            }
        }
        table.Append();
        table.Post();
    } catch (const EDatabaseError&) {
    }
    return 0;
}
