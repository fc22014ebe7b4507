// Figures of the table engine on a 100,000-row goods table: open, full scan, one keystroke of
// the catalogue search (locate + filter + refresh), one edit and post, memory against file size.
#include "db/DBTables.h"
#include "rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using db::FieldKind;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

long RssKb()
{
    QFile f(u"/proc/self/status"_qs);
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The search as the catalogue editor runs it on every change of the search box.
void Keystroke(TTable& t, const String& field, const String& typed)
{
    String quoted = typed;
    quoted.replace(u"'"_qs, u"''"_qs);
    if (t.Locate(field, typed, loCaseInsensitive | loPartialKey)) {
        t.SetFilter(u"[%1] = '%2'"_qs.arg(field, quoted));
        t.SetFiltered(true);
        if (t.RecordCount() == 0) t.SetFilter(u"[%1] >= '%2'"_qs.arg(field, quoted));
    } else {
        t.SetFiltered(false);
    }
    t.Refresh();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FormatSettings().DecimalSeparator = u'.';
    const int rows = 100000;
    QTemporaryDir dir;
    const String path = dir.filePath(u"stock.db"_qs);
    const std::vector<db::NewField> fields = {{u"Пор. №"_qs, FieldKind::Alpha, 10},
                                              {u"Описание на стока/услуга"_qs, FieldKind::Memo, 60},
                                              {u"Мярка"_qs, FieldKind::Alpha, 10},
                                              {u"Продажна цена"_qs, FieldKind::Number},
                                              {u"К-во"_qs, FieldKind::Alpha, 15}};
    db::ParadoxFile::Create(path, fields, 1251);
    {
        auto file = db::ParadoxFile::Open(path, u"stock.db"_qs);
        const char16_t* goods[] = {u"Хартия", u"Тонер", u"Химикалка", u"Папка", u"Кабел", u"Мишка", u"Клавиатура"};
        file->CheckWritable();
        std::vector<QByteArray> records;
        for (int i = 0; i < rows; ++i) {
            QByteArray r(file->RecordSize(), '\0');
            file->SetValue(r.data(), 0, String::number(i + 1));
            QByteArray description;
            db::CodePage::ForNumber(1251)->Encode(String::fromUtf16(goods[i % 7]) + u' ' + String::number(i), description);
            file->StoreBlob(r.data(), 1, description);  // short: kept in the record
            file->SetValue(r.data(), 2, u"бр."_qs);
            file->SetValue(r.data(), 3, 0.5 + i % 1000);
            file->SetValue(r.data(), 4, String::number(i % 50));
            records.push_back(r);
        }
        file->AppendRecords(records);
    }
    const double fileMb = QFileInfo(path).size() / 1048576.0;
    std::printf("table: %d rows, %.1f MB\n", rows, fileMb);

    const long rssBefore = RssKb();
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName(u"stock.db"_qs);
    auto start = Clock::now();
    t.Open();
    std::printf("open:              %8.2f ms\n", Ms(start));

    start = Clock::now();
    qsizetype chars = 0;
    for (t.First(); !t.Eof(); t.Next())
        for (int f = 0; f < t.FieldCount(); ++f) chars += t.Fields(f)->Text().size();
    std::printf("full scan:         %8.2f ms (%lld characters)\n", Ms(start), (long long)chars);
    t.First();

    struct Key {
        const char16_t* field;
        const char16_t* typed;
    };
    const Key keys[] = {{u"Пор. №", u"5"},    {u"Пор. №", u"5000"}, {u"Пор. №", u"99999"},
                        {u"Пор. №", u"abc"},  {u"К-во", u"4"},     {u"Мярка", u"БР"}};
    double worst = 0;
    for (const Key& k : keys) {
        t.SetFiltered(false);  // each keystroke on the whole table: the slowest case
        start = Clock::now();
        Keystroke(t, String::fromUtf16(k.field), String::fromUtf16(k.typed));
        const double ms = Ms(start);
        worst = std::max(worst, ms);
        std::printf("keystroke %-8s in %-8s %6.2f ms (%d rows shown)\n", qPrintable(String::fromUtf16(k.typed)),
                    qPrintable(String::fromUtf16(k.field)), ms, t.RecordCount());
    }
    std::printf("keystroke worst:   %8.2f ms (goal < 10)\n", worst);
    t.SetFiltered(false);

    // Edit and post, the flush (fdatasync) included.
    t.SetRecNo(rows / 2);
    double post = 1e9;
    for (int i = 0; i < 5; ++i) {
        start = Clock::now();
        t.Edit();
        t.FieldByName(u"К-во"_qs)->SetText(String::number(7.5 + i));
        t.Post();
        post = std::min(post, Ms(start));
    }
    std::printf("edit + post:       %8.3f ms, flush included (goal < 1 + flush)\n", post);

    const double rssMb = (RssKb() - rssBefore) / 1024.0;
    std::printf("memory of the open table: %.1f MB = %.2f x file size (goal < 2)\n", rssMb, rssMb / fileMb);
    return 0;
}
