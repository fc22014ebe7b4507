// libFuzzer target for the table reader. An input is a .DB file followed by its .MB file; the
// .DB part is as long as its own header says (so "cat X.db X.mb" makes a seed). Every value of
// every record is read; a damaged input must end in EDatabaseError and nothing else.
#include "db/ParadoxFile.h"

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
    const auto* bytes = reinterpret_cast<const char*>(data);
    size_t dbSize = size;
    if (size >= 0x0E) {
        const size_t header = data[2] | data[3] << 8, blocks = data[0x0C] | data[0x0D] << 8;
        dbSize = std::min(size, header + blocks * data[5] * 1024);
    }
    Write(dir.filePath("t.db"), bytes, qsizetype(dbSize));
    Write(dir.filePath("t.mb"), bytes + dbSize, qsizetype(size - dbSize));
    try {
        const auto table = db::ParadoxFile::Open(dir.filePath("t.db"), "t.db");
        for (int r = 0; r < table->RecordCount(); ++r)
            for (int f = 0; f < int(table->Fields().size()); ++f) {
                (void)table->Value(table->Record(r), f);
                if (table->Fields()[size_t(f)].IsBlob()) (void)table->BlobValue(table->Record(r), f);
            }
    } catch (const EDatabaseError&) {
    }
    return 0;
}
