// Writes the program's version resource block: make-version-info <output> <file version> <product version>
#include "rtl/VersionInfo.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

bool ParseVersion(const char* text, std::array<uint16_t, 4>& version)
{
    const QStringList parts = QString::fromLatin1(text).split(u'.');
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // toUInt fails on an empty part, as in "1..2.3", and on text that is not a plain number,
        // so both are refused.
        const uint value = parts[i].toUInt(&ok);
        if (!ok || value > 0xFFFF)
            return false;
        version[i] = uint16_t(value);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    VersionResource resource;
    // A bad count or either bad version ends with the usage text and code 2 before the output file
    // is opened.
    if (argc != 4 || !ParseVersion(argv[2], resource.fileVersion) || !ParseVersion(argv[3], resource.productVersion)) {
        std::fprintf(stderr, "usage: make-version-info <output> <file version a.b.c.d> <product version a.b.c.d>\n");
        return 2;
    }
    // Bulgarian, code page 1251.
    resource.stringTable = QStringLiteral("040204E3");
    // These two numbers are the halves of the stringTable text "040204E3" read as hex, and the two
    // must stay in step.
    resource.translations = {{0x0402, 0x04E3}};
    resource.strings = {
        {QStringLiteral("CompanyName"), QStringLiteral("Далвософт ООД")},
        {QStringLiteral("FileDescription"), QStringLiteral("Tallora 2007 - издаване на фактури")},
        {QStringLiteral("FileVersion"), QString::fromLatin1(argv[2])},
        {QStringLiteral("InternalName"), QString()},
        {QStringLiteral("LegalCopyright"), QStringLiteral("© Далвософт ООД")},
        {QStringLiteral("LegalTrademarks"), QStringLiteral("Tallora е търговска марка на Далвософт ООД")},
        {QStringLiteral("OriginalFilename"), QString()},
        {QStringLiteral("ProductName"), QString()},
        {QStringLiteral("ProductVersion"), QString::fromLatin1(argv[3])},
        {QStringLiteral("Comments"), QStringLiteral("Фактури, проформи, кредитни и дебитни известия")},
    };
    QFile out(QString::fromLocal8Bit(argv[1]));
    // Truncate makes a shorter block leave no bytes from an earlier file behind.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(MakeVersionInfoBlock(resource)) < 0) {
        std::fprintf(stderr, "make-version-info: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
