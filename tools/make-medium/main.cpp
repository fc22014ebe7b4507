// make-medium FOLDER: lays out an installation medium in FOLDER:
//   Install.exe with its pictures and agreement under "data", Setup\SETUP.EXE, install.txt, and the
//   tree "Tallora\..." that install.txt lists (the program file, its pictures under "data", the
//   "DB" folder with the four catalogue tables).
#include "Catalogues.h"

#include "rtl/AtomicFile.h"
#include "rtl/Cp1251.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

namespace {

constexpr auto kTree = u"Tallora";

void Copy(const QString& from, const QString& to)
{
    if (!CopyFile(QFileInfo(from).absoluteFilePath(), QFileInfo(to).absoluteFilePath(), false))
        throw Exception(u"cannot copy "_s + from + u" to "_s + to);
}

// The entries below `folder` of the medium, folders before what they hold, in Windows form.
void ListTree(const QDir& medium, const QString& folder, QStringList& entries)
{
    QDir dir(medium.filePath(folder));
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString sub = folder + u"/"_s + name;
        if (name.contains(u'.'))
            throw Exception(u"a folder name must hold no \".\": "_s + sub);
        entries << QString(sub).replace(u'/', u'\\');
        ListTree(medium, sub, entries);
    }
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.contains(u'.'))
            throw Exception(u"a file name must hold a \".\": "_s + folder + u"/"_s + name);
        entries << QString(folder + u"/"_s + name).replace(u'/', u'\\');
    }
}

void MakeMedium(const QString& target)
{
    QDir medium(target);
    if (medium.exists() && !medium.isEmpty())
        throw Exception(u"the folder is not empty: "_s + target);
    const QString tree = QString::fromUtf16(kTree);
    if (!medium.mkpath(tree + u"/DB"_s) || !medium.mkpath(u"Setup"_s))
        throw Exception(u"cannot create "_s + target);

    Copy(QStringLiteral(PROGRAM_FILE), medium.filePath(tree + u"/Tallora2007.exe"_s));
    Copy(QStringLiteral(INSTALLER_FILE), medium.filePath(u"Install.exe"_s));
    Copy(QStringLiteral(SETUP_FILE), medium.filePath(u"Setup/SETUP.EXE"_s));
    // Each program reads its pictures and texts from "data" beside itself: the installer's on the
    // medium's root beside Install.exe, the program's in the tree that becomes the install folder.
    const QDir data(QStringLiteral(DATA_FOLDER));
    QDirIterator files(data.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = data.relativeFilePath(files.next());
        const bool installers = relative.startsWith(u"installer/"_s);
        const QString placed = (installers ? u"data/"_s : tree + u"/data/"_s) + relative;
        medium.mkpath(QFileInfo(placed).path());
        Copy(data.filePath(relative), medium.filePath(placed));
    }
    catalogues::Make(medium.filePath(tree + u"/DB"_s));
    // The memo files go by ".MB", so that a second installation leaves them in place as it does
    // the tables.
    QDir db(medium.filePath(tree + u"/DB"_s));
    for (const QString& name : db.entryList({u"*.mb"_s}, QDir::Files))
        if (!name.endsWith(u".MB"_s) && !db.rename(name, QFileInfo(name).completeBaseName() + u".MB"_s))
            throw Exception(u"cannot rename "_s + db.filePath(name));

    QStringList entries;
    ListTree(medium, tree, entries);
    QByteArray list;
    for (const QString& entry : entries)
        list += Cp1251::Encode(entry) + "\r\n";
    String error;
    if (!WriteFileAtomically(medium.filePath(u"install.txt"_s), list, &error))
        throw Exception(u"cannot write install.txt: "_s + error);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-medium FOLDER\n");
        return 2;
    }
    try {
        MakeMedium(QString::fromLocal8Bit(argv[1]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "make-medium: %s\n", e.what());
        return 1;
    }
    return 0;
}
