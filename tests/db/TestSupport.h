#pragma once
// Helpers of the table tests: temporary folders with copies of the sample tables, and an
// independent check of the invariants that every table written by the engine must keep.
#include "db/DBTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline String SamplePath(const String& name) { return String(PARADOX_SAMPLES) + u'/' + name; }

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

// Returns an empty string when the .DB (and its .MB) keep the writer's invariants, else what is wrong.
String CheckInvariants(const String& dbPath, const String& mbPath = {});
