#pragma once
// Single-byte code pages of Paradox tables: text <-> bytes, and a per-byte key that makes
// case-insensitive comparison of stored text possible without decoding it.
#include "rtl/String.h"

#include <QByteArray>

#include <array>

namespace db {

class CodePage {
public:
    // The code page with that number, or nullptr when the engine has no table for it.
    static const CodePage* ForNumber(int number);

    int Number() const { return number_; }
    String Decode(const char* bytes, int length) const;
    String Decode(const QByteArray& bytes) const { return Decode(bytes.constData(), int(bytes.size())); }
    // False when a character has no byte in this code page; `bytes` then holds nothing useful.
    bool Encode(const String& text, QByteArray& bytes) const;
    char16_t ToUnicode(unsigned char byte) const { return unicode_[byte]; }
    // The case-folded character of a byte: comparing these keys compares text without regard to case.
    char16_t FoldKey(unsigned char byte) const { return fold_[byte]; }

    CodePage(int number, const char16_t* upperHalf);

private:
    int number_;
    std::array<char16_t, 256> unicode_;
    std::array<char16_t, 256> fold_;
};

}  // namespace db
