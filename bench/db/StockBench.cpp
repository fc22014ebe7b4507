// Figures on a goods table of a given number of rows (10,000, 100,000 and 1,000,000 when no
// number is given, each in a process of its own): the engine's open, full scan, one edit and post,
// the memory that opening the table takes in a fresh process against the file size; then keystrokes
// in the catalogue editor's search box as the program runs them (its search handler and the grid's
// refresh) on the offscreen platform: words typed key by key and erased again with Backspace.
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
#include <QProcess>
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

// One key pressed in the search box, as the keyboard delivers it, and the screen brought up to
// date (the grid repainted).
void PressInSearchBox(Qt::Key key, const String& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(Form4->Edit1->Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(Form4->Edit1->Widget(), &release);
    Application->ProcessMessages();
}

double Percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size())))];
}

// In a process of its own: the memory that opening the table adds.
int MeasureOpen(const String& folder, const String& table)
{
    const double fileMb = QFileInfo(folder + u"/"_qs + table).size() / 1048576.0;
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(table);
    const long before = RssKb();
    t.Open();
    const double mb = (RssKb() - before) / 1024.0;
    std::printf("memory of the open table: %.1f MB = %.2f x file size (goal < 2)\n", mb, mb / fileMb);
    return 0;
}

int RunAt(int rows, const String& self)
{
    FormatSettings().DecimalSeparator = u'.';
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

    std::fflush(stdout);
    QProcess::execute(self, {u"--open"_qs, db, u"stock.db"_qs});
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

    t.Close();

    // The catalogue editor on the goods table, and keystrokes in its search box.
    Answers answers;
    SetDialogService(&answers);
    if (!StartProgram())
        return 1;
    Main->SpeedButton3->Click();
    Application->ProcessMessages();
    // Words typed key by key into the search box and erased again, in several columns.
    struct Word {
        const char16_t* column;
        const char16_t* text;
    };
    const Word words[] = {{u"Пор. №", u"5000"}, {u"Пор. №", u"99999"}, {u"Пор. №", u"abc"},
                          {u"К-во", u"49"},     {u"Мярка", u"бр."},    {u"Мярка", u"шт"}};
    std::vector<double> samples;
    for (int round = 0; round < 3; ++round)
        for (const Word& w : words) {
            Form4->ComboBox1->UserPicks(String::fromUtf16(w.column));
            Application->ProcessMessages();
            const String text = String::fromUtf16(w.text);
            for (const QChar ch : text) {
                start = Clock::now();
                PressInSearchBox(Qt::Key(ch.toUpper().unicode()), String(ch));
                samples.push_back(Ms(start));
            }
            for (qsizetype i = 0; i < text.size(); ++i) {
                start = Clock::now();
                PressInSearchBox(Qt::Key_Backspace, String());
                samples.push_back(Ms(start));
            }
        }
    std::printf("keystrokes at %d rows: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms over %d keystrokes\n",
                rows, Percentile(samples, 0.5), Percentile(samples, 0.95), Percentile(samples, 1), int(samples.size()));
    const double goal = rows >= 1000000 ? 10 : (rows >= 100000 ? 2 : 0);
    if (goal > 0)
        std::printf("keystroke worst at %d rows, search handler and grid repaint: %.2f ms (goal < %.0f)\n", rows,
                    Percentile(samples, 1), goal);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && String::fromLocal8Bit(argv[1]) == u"--open"_qs)
        return MeasureOpen(String::fromLocal8Bit(argv[2]), String::fromLocal8Bit(argv[3]));
    const String self = QFileInfo(String::fromLocal8Bit(argv[0])).absoluteFilePath();  // before the folder changes
    if (argc == 2)
        return RunAt(std::atoi(argv[1]), self);
    for (const char* rows : {"10000", "100000", "1000000"}) {
        std::fflush(stdout);
        if (QProcess::execute(self, {String::fromLatin1(rows)}) != 0)
            return 1;
    }
    return 0;
}
