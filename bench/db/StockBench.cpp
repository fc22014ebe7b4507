// Figures on a 100,000-row goods table: the engine's open, full scan, one edit and post and its
// memory against the file size; then one keystroke in the catalogue editor's search box, as the
// program runs it (its search handler and the grid's refresh), on the offscreen platform.
#include "Catalogues.h"
#include "Menu.h"
#include "Startup.h"
#include "Unit4.h"
#include "db/DBTables.h"
#include "rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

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

// Start-up answers the VAT prompt; nothing else is asked here.
class Answers : public DialogService {
public:
    void Message(const String&, const String&) override {}
    void Error(const String&, const String& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    bool InputQuery(const String&, const String&, String& value) override
    {
        value = u"20%"_qs;
        return true;
    }
    int MessageBox(const String&, const String&, unsigned) override { return 1; }
    bool PrintDialog(TPrintDialog&) override { return false; }
    bool OpenPictureDialog(TOpenPictureDialog&) override { return false; }
};

// One key typed into the search box, as the keyboard delivers it, and the screen brought up to
// date (the grid repainted).
void TypeIntoSearchBox(QChar ch)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key(ch.toUpper().unicode()), Qt::NoModifier, String(ch));
    QCoreApplication::sendEvent(Form4->Edit1->Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key(ch.toUpper().unicode()), Qt::NoModifier, String(ch));
    QCoreApplication::sendEvent(Form4->Edit1->Widget(), &release);
    Application->ProcessMessages();
}

}  // namespace

int main()
{
    FormatSettings().DecimalSeparator = u'.';
    const int rows = 100000;
    // The program's working directory with its DB folder, on a drive C of its own.
    QTemporaryDir temp;
    qputenv("TALLORA_DRIVE_C", QFile::encodeName(temp.filePath(u"drive_c"_qs)));
    const String work = temp.filePath(u"work"_qs);
    const String db = work + u"/DB"_qs;
    catalogues::Make(db);
    QDir(db).remove(u"stock.db"_qs);
    QDir(db).remove(u"stock.MB"_qs);
    QDir::setCurrent(work);
    const String path = db + u"/stock.db"_qs;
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
    t.SetDatabaseName(db);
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
    t.Close();

    // The catalogue editor on the goods table, and keystrokes in its search box.
    Answers answers;
    SetDialogService(&answers);
    if (!StartProgram())
        return 1;
    Main->SpeedButton3->Click();
    Application->ProcessMessages();
    struct Key {
        const char16_t* column;
        const char16_t* typed;
    };
    const Key keys[] = {{u"Пор. №", u"5"},    {u"Пор. №", u"5000"}, {u"Пор. №", u"99999"},
                        {u"Пор. №", u"abc"},  {u"К-во", u"4"},     {u"Мярка", u"БР"}};
    double worst = 0;
    for (const Key& k : keys) {
        const String column = String::fromUtf16(k.column), typed = String::fromUtf16(k.typed);
        Form4->ComboBox1->UserPicks(column);
        std::vector<double> samples;
        for (int i = 0; i < 5; ++i) {
            // All but the last character typed, then the whole table shown again: the last key
            // searches the whole table, the slowest case.
            Form4->Edit1->SetText(typed.left(typed.size() - 1));
            Form4->Table1->SetFiltered(false);
            Application->ProcessMessages();
            start = Clock::now();
            TypeIntoSearchBox(typed.back());
            samples.push_back(Ms(start));
        }
        std::sort(samples.begin(), samples.end());
        const double ms = samples[samples.size() / 2];
        worst = std::max(worst, ms);
        std::printf("keystroke %-8s in %-8s %6.2f ms (%d rows shown)\n", qPrintable(typed), qPrintable(column), ms,
                    Form4->Table1->RecordCount());
    }
    std::printf("keystroke worst:   %8.2f ms, search handler and grid repaint (goal < 10)\n", worst);
    return 0;
}
