// Two users changing one table at the same time: two table objects in this process, or one
// here and one in a child process. Every acknowledged change must be in the file, the table
// valid, and an edit of a record that the other user changed or deleted refused.
#include "TestSupport.h"

#include "Catalogues.h"
#include "db/FileWrites.h"
#include "rtl/SysUtils.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A command to one user's table, its words joined by kSep. Replies are "ok", "ok:<value>" or
// "error:<message>".
constexpr char16_t kSep = u'\x1F';

String Command(std::initializer_list<const char16_t*> words)
{
    QStringList list;
    for (const char16_t* w : words) list << String::fromUtf16(w);
    return list.join(kSep);
}

// The memo of the i-th record a user inserts: inline, sharing a .MB block, or a block of its own.
String ManyMemo(const String& prefix, int i) { return prefix + String::number(i) + QString(i % 7 * 400, u'ж'); }

// Carries out one command on `t`, as the program would through its table component.
String Carry(TTable& t, const String& folder, const String& command)
{
    const QStringList w = command.split(kSep);
    auto setFields = [&](qsizetype from) {
        for (qsizetype i = from; i + 1 < w.size(); i += 2) t.FieldByName(w[i])->SetText(w[i + 1]);
    };
    try {
        const String& verb = w[0];
        if (verb == u"open") {
            t.SetDatabaseName(folder);
            t.SetTableName(w[1]);
            t.Open();
        } else if (verb == u"insert") {
            t.Insert();
            setFields(1);
            t.Post();
        } else if (verb == u"edit") {  // record number, then field and value pairs
            t.SetRecNo(w[1].toInt());
            t.Edit();
            setFields(2);
            t.Post();
        } else if (verb == u"begin") {
            t.SetRecNo(w[1].toInt());
            t.Edit();
        } else if (verb == u"set") {
            setFields(1);
        } else if (verb == u"post") {
            t.Post();
        } else if (verb == u"delete") {
            t.SetRecNo(w[1].toInt());
            t.Delete();
        } else if (verb == u"show") {  // the current record's value in the field
            return u"ok:"_qs + t.FieldByName(w[1])->AsString();
        } else if (verb == u"many") {  // inserts records named prefix1..prefixN; replies how many were stored
            int stored = 0;
            for (int i = 1; i <= w[1].toInt(); ++i) {
                try {
                    t.Insert();
                    t.FieldByName(w[2])->SetText(w[3] + String::number(i));
                    if (w.size() > 4) t.FieldByName(w[4])->SetText(ManyMemo(w[5], i));
                    t.Post();
                    ++stored;
                } catch (const EDatabaseError&) {
                    t.Cancel();
                }
            }
            return u"ok:"_qs + String::number(stored);
        }
        return u"ok"_qs;
    } catch (const EDatabaseError& e) {
        return u"error:"_qs + e.Message();
    }
}

// One user: a table of its own, in this process or in a child process that opens the table
// itself (a table opened before the fork would share its lock with the child).
class User {
public:
    User(const String& folder, bool ownProcess) : folder_(folder)
    {
        if (!ownProcess) return;
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            FILE* in = ::fdopen(toChild[0], "r");
            FILE* out = ::fdopen(fromChild[1], "w");
            TTable t;
            char* line = nullptr;
            size_t cap = 0;
            while (::getline(&line, &cap, in) > 0) {
                const String command = String::fromUtf8(line).chopped(1);
                std::fputs((Carry(t, folder_, command) + u'\n').toUtf8().constData(), out);
                std::fflush(out);
            }
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        to_ = ::fdopen(toChild[1], "w");
        from_ = ::fdopen(fromChild[0], "r");
    }
    ~User()
    {
        if (!child_) return;
        std::fclose(to_);  // the child ends at the end of its input
        std::fclose(from_);
        ::waitpid(child_, nullptr, 0);
    }
    void Send(const String& command)
    {
        if (!child_) {
            reply_ = Carry(table_, folder_, command);
            return;
        }
        std::fputs((command + u'\n').toUtf8().constData(), to_);
        std::fflush(to_);
    }
    String Reply()
    {
        if (!child_) return reply_;
        char* line = nullptr;
        size_t cap = 0;
        const bool got = ::getline(&line, &cap, from_) > 0;
        const String reply = got ? String::fromUtf8(line).chopped(1) : u"error:the child process ended"_qs;
        std::free(line);
        return reply;
    }
    String Do(const String& command)
    {
        Send(command);
        return Reply();
    }

private:
    String folder_;
    TTable table_;
    String reply_;
    pid_t child_ = 0;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

class Tables : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings().DecimalSeparator = u'.';
        Remake();
    }
    void TearDown() override { ResetFormatSettings(); }
    void Remake()
    {
        QDir(Folder()).removeRecursively();
        catalogues::Make(Folder());
    }
    String Folder() const { return dir_.path() + u"/DB"_qs; }
    // The values of a field in every record, read afresh from the file.
    QStringList Column(const String& table, const String& field) const
    {
        TTable t;
        t.SetDatabaseName(Folder());
        t.SetTableName(table);
        t.Open();
        QStringList values;
        for (t.First(); !t.Eof(); t.Next()) values << t.FieldByName(field)->AsString();
        return values;
    }
    String Invariants(const String& base) const
    {
        const String mb = Folder() + u'/' + base + u".mb"_qs;
        return CheckInvariants(Folder() + u'/' + base + u".db"_qs, QFile::exists(mb) ? mb : String());
    }

private:
    QTemporaryDir dir_;
};

// The other user in a process of its own, or a second table object in this process.
class SharedTable : public Tables, public ::testing::WithParamInterface<bool> {};

}  // namespace

// Both users open customer.db, then change it in turn; the second works from what it read
// before the first one's change.
TEST_P(SharedTable, ChangesInTurnKeepEveryAcknowledgedChange)
{
    struct Step {
        char user;                 // 'A' or 'B'
        String command;
        const char16_t* reply;     // "ok", or the start of the error text after "error:"
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<String> firms;  // Фирма of every record afterwards, in table order
    };
    const QStringList demo = Column(u"customer.db"_qs, u"Фирма"_qs);
    const String D1 = demo.at(0), D2 = demo.at(1), D3 = demo.at(2), D4 = demo.at(3);
    const char16_t* changed = u"Таблицата customer.db е променена от друг потребител: този запис вече е друг, затова промяната ви не е записана. Записът е показан такъв, какъвто е сега.";
    const char16_t* deleted = u"Таблицата customer.db е променена от друг потребител: този запис е изтрит";
    const Case cases[] = {
        {"insert, insert",
         {{'A', Command({u"insert", u"Фирма", u"Алфа"}), u"ok"}, {'B', Command({u"insert", u"Фирма", u"Бета"}), u"ok"}},
         {D1, D2, D3, D4, u"Алфа"_qs, u"Бета"_qs}},
        {"insert, edit",
         {{'A', Command({u"insert", u"Фирма", u"Алфа"}), u"ok"}, {'B', Command({u"edit", u"2", u"Фирма", u"Бета"}), u"ok"}},
         {D1, u"Бета"_qs, D3, D4, u"Алфа"_qs}},
        {"edit, insert",
         {{'A', Command({u"edit", u"1", u"Фирма", u"Алфа"}), u"ok"}, {'B', Command({u"insert", u"Фирма", u"Бета"}), u"ok"}},
         {u"Алфа"_qs, D2, D3, D4, u"Бета"_qs}},
        {"edits of different records",
         {{'A', Command({u"edit", u"1", u"Фирма", u"Алфа"}), u"ok"}, {'B', Command({u"edit", u"3", u"Фирма", u"Бета"}), u"ok"}},
         {u"Алфа"_qs, D2, u"Бета"_qs, D4}},
        {"one record edited by both at once: the second is refused",
         {{'A', Command({u"begin", u"2"}), u"ok"},
          {'B', Command({u"begin", u"2"}), u"ok"},
          {'A', Command({u"set", u"Фирма", u"Алфа"}), u"ok"},
          {'A', Command({u"post"}), u"ok"},
          {'B', Command({u"set", u"МОЛ", u"Бета"}), u"ok"},
          {'B', Command({u"post"}), changed},
          {'B', Command({u"show", u"Фирма"}), u"ok:Алфа"}},
         {D1, u"Алфа"_qs, D3, D4}},
        {"an edit of a record the other changed earlier is refused when it starts",
         {{'A', Command({u"edit", u"2", u"Фирма", u"Алфа"}), u"ok"},
          {'B', Command({u"edit", u"2", u"МОЛ", u"Бета"}), changed},
          {'B', Command({u"show", u"Фирма"}), u"ok:Алфа"},
          {'B', Command({u"edit", u"2", u"МОЛ", u"Бета"}), u"ok"}},
         {D1, u"Алфа"_qs, D3, D4}},
        {"deleted by one while the other edits it",
         {{'A', Command({u"begin", u"2"}), u"ok"},
          {'B', Command({u"delete", u"2"}), u"ok"},
          {'A', Command({u"set", u"Фирма", u"Алфа"}), u"ok"},
          {'A', Command({u"post"}), deleted}},
         {D1, D3, D4}},
        {"edited by one, then deleted by the other from what it read before: refused",
         {{'A', Command({u"edit", u"2", u"Фирма", u"Алфа"}), u"ok"}, {'B', Command({u"delete", u"2"}), changed}},
         {D1, u"Алфа"_qs, D3, D4}},
        {"records moved up by the other's delete: a delete and an edit find their records",
         {{'B', Command({u"delete", u"1"}), u"ok"},
          {'A', Command({u"delete", u"4"}), u"ok"},
          {'B', Command({u"edit", u"2", u"Фирма", u"Алфа"}), u"ok"}},
         {D2, u"Алфа"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Remake();
        {
            User a(Folder(), false), b(Folder(), GetParam());
            ASSERT_EQ(a.Do(Command({u"open", u"customer.db"})), u"ok");
            ASSERT_EQ(b.Do(Command({u"open", u"customer.db"})), u"ok");
            for (const Step& s : c.steps) {
                const String reply = (s.user == 'A' ? a : b).Do(s.command);
                const String expected = String::fromUtf16(s.reply);
                if (expected.startsWith(u"ok"))
                    EXPECT_EQ(reply, expected) << s.user << ": " << s.command.toStdString();
                else
                    EXPECT_TRUE(reply.startsWith(u"error:"_qs + expected)) << s.user << ": " << reply.toStdString();
            }
        }
        EXPECT_EQ(Column(u"customer.db"_qs, u"Фирма"_qs).join(u" | "_qs).toStdString(),
                  QStringList(c.firms.begin(), c.firms.end()).join(u" | "_qs).toStdString());
        EXPECT_EQ(Invariants(u"customer"_qs), String());
    }
}

// The other user's insert of a smaller key moves the record being edited one place down: the
// edit finds it there and is stored, not refused as changed by another user.
TEST_P(SharedTable, ARecordMovedDownByTheOthersInsertIsFoundAgain)
{
    db::ParadoxFile::Create(Folder() + u"/keyed.db"_qs,
                            {{u"Id"_qs, db::FieldKind::Long}, {u"Name"_qs, db::FieldKind::Alpha, 40}}, 1251, 1);
    {
        TTable t;
        t.SetDatabaseName(Folder());
        t.SetTableName(u"keyed.db"_qs);
        t.Open();
        for (const char16_t* id : {u"10", u"20", u"30"}) {
            t.Insert();
            t.FieldByName(u"Id"_qs)->SetText(String::fromUtf16(id));
            t.FieldByName(u"Name"_qs)->SetText(u"запис "_qs + String::fromUtf16(id));
            t.Post();
        }
    }
    {
        User a(Folder(), false), b(Folder(), GetParam());
        ASSERT_EQ(a.Do(Command({u"open", u"keyed.db"})), u"ok");
        ASSERT_EQ(b.Do(Command({u"open", u"keyed.db"})), u"ok");
        ASSERT_EQ(a.Do(Command({u"begin", u"3"})), u"ok");
        ASSERT_EQ(b.Do(Command({u"insert", u"Id", u"15", u"Name", u"нов"})), u"ok");
        ASSERT_EQ(a.Do(Command({u"set", u"Name", u"Алфа"})), u"ok");
        EXPECT_EQ(a.Do(Command({u"post"})), u"ok");
        EXPECT_EQ(a.Do(Command({u"show", u"Id"})), u"ok:30");
    }
    EXPECT_EQ(Column(u"keyed.db"_qs, u"Name"_qs).join(u" | "_qs), u"запис 10 | нов | запис 20 | Алфа"_qs);
}

// Another user's edit that leaves the file's size and time as they were (two writes within one
// tick of the file system's clock) is seen through the table's change counter: an edit of the
// same record made from what was read before is refused, not written over the other's.
TEST_F(Tables, AnotherUsersEditThatLeavesSizeAndTimeAloneIsSeen)
{
    const QByteArray path = QFile::encodeName(Folder() + u"/customer.db"_qs);
    TTable a, b;
    for (TTable* t : {&a, &b}) {
        t->SetDatabaseName(Folder());
        t->SetTableName(u"customer.db"_qs);
        t->Open();
        t->SetRecNo(2);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    b.Edit();
    b.FieldByName(u"Фирма"_qs)->SetText(u"Бета"_qs);
    b.Post();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    try {
        a.Edit();
        a.FieldByName(u"МОЛ"_qs)->SetText(u"Алфа"_qs);
        a.Post();
        ADD_FAILURE() << "written over the other user's edit";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(u"този запис вече е друг"_qs)) << e.what();
    }
    EXPECT_EQ(a.FieldByName(u"Фирма"_qs)->AsString(), u"Бета"_qs);  // shown as it is now
    EXPECT_EQ(Column(u"customer.db"_qs, u"Фирма"_qs).at(1), u"Бета"_qs);
}

// Two users insert many records at the same moment, with memos in the .MB (short ones share
// blocks, long ones take blocks of their own): every record acknowledged is there with its memo.
TEST_P(SharedTable, ManyInsertsAtOnceAreAllStored)
{
    const int perUser = 60;
    const String memo = u"Описание на стока/услуга"_qs;
    auto many = [&](const char16_t* prefix, const char16_t* memoPrefix) {
        return QStringList{u"many"_qs, String::number(perUser), u"Пор. №"_qs, String::fromUtf16(prefix), memo,
                           String::fromUtf16(memoPrefix)}.join(kSep);
    };
    String replyA, replyB;
    if (GetParam()) {
        User a(Folder(), true), b(Folder(), true);
        ASSERT_EQ(a.Do(Command({u"open", u"stock.db"})), u"ok");
        ASSERT_EQ(b.Do(Command({u"open", u"stock.db"})), u"ok");
        a.Send(many(u"A", u"описание А "));
        b.Send(many(u"B", u"описание Б "));
        replyA = a.Reply();
        replyB = b.Reply();
    } else {
        auto user = [&](const char16_t* prefix, const char16_t* memoPrefix, String& reply) {
            TTable t;
            reply = Carry(t, Folder(), Command({u"open", u"stock.db"}));
            if (reply == u"ok") reply = Carry(t, Folder(), many(prefix, memoPrefix));
        };
        std::thread a(user, u"A", u"описание А ", std::ref(replyA));
        std::thread b(user, u"B", u"описание Б ", std::ref(replyB));
        a.join();
        b.join();
    }
    EXPECT_EQ(replyA, u"ok:"_qs + String::number(perUser));
    EXPECT_EQ(replyB, u"ok:"_qs + String::number(perUser));
    EXPECT_EQ(Invariants(u"stock"_qs), String());

    TTable t;
    t.SetDatabaseName(Folder());
    t.SetTableName(u"stock.db"_qs);
    t.Open();
    QStringList keys;
    for (t.First(); !t.Eof(); t.Next()) {
        const String key = t.FieldByName(u"Пор. №"_qs)->AsString();
        keys << key;
        if (key.startsWith(u'A') || key.startsWith(u'B'))
            EXPECT_EQ(t.FieldByName(memo)->AsString(),
                      ManyMemo(key.startsWith(u'A') ? u"описание А "_qs : u"описание Б "_qs, key.mid(1).toInt()))
                << key.toStdString();
    }
    for (const char* user : {"A", "B"})
        for (int i = 1; i <= perUser; ++i)
            EXPECT_EQ(keys.count(String::fromLatin1(user) + String::number(i)), 1) << user << i;
}

// While another writer is in the middle of a change, a change or a read of the table waits a few
// seconds for it, then gives up with a message; the change is kept to be made again.
TEST_F(Tables, AChangeOrAReadWaitsForAnotherWriterAndGivesUpClearly)
{
    struct ShortWait {
        ShortWait() { db::ParadoxFile::SetLockWait(std::chrono::milliseconds(300)); }
        ~ShortWait() { db::ParadoxFile::SetLockWait(std::chrono::seconds(5)); }
    } shortWait;
    const String path = Folder() + u"/customer.db"_qs;
    auto fileBytes = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    TTable writer, reader;
    writer.SetDatabaseName(Folder());
    writer.SetTableName(u"customer.db"_qs);
    writer.Open();
    writer.Insert();
    writer.FieldByName(u"Фирма"_qs)->SetText(u"Алфа"_qs);
    reader.SetDatabaseName(Folder());
    reader.SetTableName(u"customer.db"_qs);
    const QByteArray before = fileBytes();

    const int other = ::open(QFile::encodeName(path).constData(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &fl), 0);
    struct Case {
        const char* what;
        std::function<void()> act;
        const char16_t* message;
    };
    const Case cases[] = {
        {"a post", [&] { writer.Post(); },
         u"Таблицата customer.db се променя от друг потребител вече 0.3 секунди; промяната ви не е записана. Опитайте отново след малко."},
        {"opening the table", [&] { reader.Open(); },
         u"Таблицата customer.db се променя от друг потребител вече 0.3 секунди. Опитайте отново след малко."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        try {
            c.act();
            ADD_FAILURE() << "went on while another writer held the lock";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), String::fromUtf16(c.message));
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    }
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(writer.State(), dsInsert);
    EXPECT_FALSE(reader.Active());

    fl.l_type = F_UNLCK;
    ::fcntl(other, F_OFD_SETLK, &fl);
    ::close(other);
    writer.Post();
    reader.Open();
    reader.Last();
    EXPECT_EQ(reader.FieldByName(u"Фирма"_qs)->AsString(), u"Алфа"_qs);
}

// Another copy of the program in a process of its own that edits the first customer without
// pause, on a slow disk: every write and sync of its changes takes 30 ms, so that it holds the
// table's lock nearly all the time. It counts its stored changes where this process sees them.
class BusyCopy {
public:
    explicit BusyCopy(const String& folder)
    {
        stored_ = static_cast<std::atomic<int>*>(
            ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        if (stored_ == MAP_FAILED || ::pipe(ready_) != 0 || ::pipe(stop_) != 0) throw std::runtime_error("pipe");
        new (stored_) std::atomic<int>(0);
        child_ = ::fork();
        if (child_ < 0) throw std::runtime_error("fork");
        if (child_ == 0) ::_exit(Run(folder));
        char started = 0;  // its first change is stored
        if (::read(ready_[0], &started, 1) != 1) throw std::runtime_error("the other copy did not start");
    }
    ~BusyCopy()
    {
        Stop();
        for (int fd : {ready_[0], ready_[1], stop_[0], stop_[1]}) ::close(fd);
        ::munmap(stored_, sizeof(std::atomic<int>));
    }
    int Stored() const { return stored_->load(); }
    // Ends its run; true when every change it tried was stored.
    bool Stop()
    {
        if (!child_) return stoppedClean_;
        int status = 0;
        stoppedClean_ = ::write(stop_[1], "s", 1) == 1 && ::waitpid(child_, &status, 0) == child_ && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
        child_ = 0;
        return stoppedClean_;
    }

private:
    int Run(const String& folder)
    {
        db::SetWriteHook([](db::FileOp, int, qsizetype, qsizetype) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return db::WriteVerdict{};
        });
        try {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(u"customer.db"_qs);
            t.Open();
            struct pollfd told{stop_[0], POLLIN, 0};
            for (int change = 1; change <= 2000 && ::poll(&told, 1, 0) == 0; ++change) {
                t.SetRecNo(1);
                t.Edit();
                t.FieldByName(u"Фирма"_qs)->SetText(u"Бета %1"_qs.arg(change));
                t.Post();
                stored_->store(change);
                if (change == 1 && ::write(ready_[1], "r", 1) != 1) return 2;
            }
            return 0;
        } catch (...) {
            return 1;  // a change of its own was refused
        }
    }

    std::atomic<int>* stored_ = nullptr;
    int ready_[2] = {-1, -1}, stop_[2] = {-1, -1};
    pid_t child_ = 0;
    bool stoppedClean_ = false;
};

// While the busy copy changes one customer, this copy changes another three times. Each of those
// changes gets its turn after the other copy's change under way, far within the five seconds that
// its wait is bounded by, counted from its first attempt; every change of both is stored.
TEST_F(Tables, AWaitingCopyGetsItsTurnBetweenTheOtherCopysChanges)
{
    BusyCopy other(Folder());
    TTable t;
    t.SetDatabaseName(Folder());
    t.SetTableName(u"customer.db"_qs);
    t.Open();
    for (int change = 1; change <= 3; ++change) {
        SCOPED_TRACE(change);
        const int otherBefore = other.Stored();
        const auto firstAttempt = std::chrono::steady_clock::now();
        try {
            t.SetRecNo(2);
            t.Edit();
            t.FieldByName(u"Фирма"_qs)->SetText(u"Алфа %1"_qs.arg(change));
            t.Post();
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << "no turn: " << e.what();
            t.Cancel();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - firstAttempt, std::chrono::seconds(5));
        // Its change under way, and the next one at most when it took the lock between this
        // copy's reading of the record and its post.
        EXPECT_LE(other.Stored() - otherBefore, 2);
    }
    EXPECT_TRUE(other.Stop()) << "the other copy had a change refused";
    const QStringList firms = Column(u"customer.db"_qs, u"Фирма"_qs);
    EXPECT_EQ(firms.at(0), u"Бета %1"_qs.arg(other.Stored()));
    EXPECT_EQ(firms.at(1), u"Алфа 3"_qs);
    EXPECT_EQ(Invariants(u"customer"_qs), String());
}

INSTANTIATE_TEST_SUITE_P(, SharedTable, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TwoProcesses" : "TwoTablesInOneProcess"; });

// A read, a check and a change under one held lock: the holder sees the file as the other user
// left it, the other user's change waits until the guard goes, and the holder's own changes nest
// inside it. AfterPost follows a stored record only.
TEST_F(Tables, AHeldChangeLockKeepsTheOtherUserOutBetweenReadAndChange)
{
    struct ShortWait {
        ShortWait() { db::ParadoxFile::SetLockWait(std::chrono::milliseconds(300)); }
        ~ShortWait() { db::ParadoxFile::SetLockWait(std::chrono::seconds(5)); }
    } shortWait;
    TTable mine, other;
    int posted = 0;
    for (TTable* t : {&mine, &other}) {
        t->SetDatabaseName(Folder());
        t->SetTableName(u"Firm.db"_qs);
        t->Open();
    }
    mine.AfterPost = [&](TTable*) { ++posted; };
    other.Edit();
    other.FieldByName(u"Фактура №"_qs)->SetText(u"7"_qs);
    other.Post();

    {
        const TTable::ChangeLock lock(mine);
        EXPECT_EQ(mine.FieldByName(u"Фактура №"_qs)->AsString(), u"7"_qs) << "the file as it is now";
        EXPECT_THROW(other.Edit(), EDatabaseError) << "the other user waits, then gives up";
        mine.Edit();
        mine.FieldByName(u"Фактура №"_qs)->SetText(u"8"_qs);
        mine.Post();
    }
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(Column(u"Firm.db"_qs, u"Фактура №"_qs).value(0), u"8"_qs);

    // The other user, still showing the record as it was, is refused and shown the change.
    EXPECT_THROW(other.Edit(), EDatabaseError);
    EXPECT_EQ(other.FieldByName(u"Фактура №"_qs)->AsString(), u"8"_qs);
    mine.Edit();
    mine.FieldByName(u"Фактура №"_qs)->SetText(u"10"_qs);
    mine.Cancel();
    EXPECT_EQ(posted, 1) << "a cancelled edit is not posted";
}
