/*
 * Maps single-byte code pages to Unicode and back. Each page holds a 256-entry table, in which
 * bytes below 128 are themselves and the upper half comes from that page's own table, along with a
 * matching table of case-folded characters. ForNumber hands out one shared instance for each of
 * six numbers. Decode reads bytes through the table, and Encode inverts it once per page and
 * thread.
 */
#include "CodePage.h"

#include "rtl/Cp1251.h"

#include <QHash>

namespace db {
namespace codepages {
extern const char16_t kUpper437[128], kUpper850[128], kUpper866[128], kUpper1250[128],
    kUpper1252[128];
}

CodePage::CodePage(int number, const char16_t* upperHalf) : number_(number)
{
    for (int b = 0; b < 256; ++b) {
        unicode_[b] = b < 128 ? char16_t(b) : upperHalf[b - 128];
        fold_[b] = QChar(unicode_[b]).toCaseFolded().unicode();
    }
}

const CodePage* CodePage::ForNumber(int number)
{
    // Function-local statics are built on the first call and live to the end of the program, so
    // the returned pointers stay valid.
    static const CodePage cp437(437, codepages::kUpper437), cp850(850, codepages::kUpper850),
        cp866(866, codepages::kUpper866), cp1250(1250, codepages::kUpper1250),
        cp1251(1251, Cp1251::UpperHalf()), cp1252(1252, codepages::kUpper1252);
    switch (number) {
    case 437: return &cp437;
    case 850: return &cp850;
    case 866: return &cp866;
    case 1250: return &cp1250;
    case 1251: return &cp1251;
    case 1252: return &cp1252;
    default: return nullptr;
    }
}

String CodePage::Decode(const char* bytes, int length) const
{
    String text(length, Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < length; ++i)
        out[i] = QChar(unicode_[static_cast<unsigned char>(bytes[i])]);
    return text;
}

bool CodePage::Encode(const String& text, QByteArray& bytes) const
{
    // Reverse map built once per code page.
    static thread_local QHash<const CodePage*, QHash<char16_t, char>> reverse;
    auto& map = reverse[this];
    if (map.isEmpty())
        for (int b = 255; b >= 0; --b) map.insert(unicode_[b], char(b));
    // One byte per UTF-16 unit: the output is exactly as long as the text.
    bytes.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Characters below 128 are the same in every page and skip the map.
        if (c < 128) {
            bytes[i] = char(c);
            continue;
        }
        auto it = map.constFind(c);
        if (it == map.constEnd()) return false;
        bytes[i] = *it;
    }
    return true;
}

}  // namespace db
