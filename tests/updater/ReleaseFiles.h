#pragma once
// Program files as the tests need them: ELF files with a section of their choice, and release
// builds that carry a version resource.
#include <QByteArray>
#include <QString>

// A minimal 64-bit ELF file whose only sections are the names and one section with `data`.
QByteArray ElfWithSection(const char* sectionName, const QByteArray& data);
// A program file whose version resource names `fileVersion` as the program's does, filled up to
// `size` bytes (when that is more than the resource needs) with bytes that differ from file to file.
QByteArray ReleaseProgram(const QString& fileVersion, qsizetype size);
