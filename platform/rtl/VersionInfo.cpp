/*
 * Reads a version-information block from a little-endian 32- or 64-bit ELF file, where it is
 * stored as one named section. It walks that block by path and builds such blocks from a
 * VersionResource. ReadRawBlock finds the section and cuts it to the length its root node states.
 * GetFileVersionInfoA copies the block into a caller buffer twice its size and zeroes the second
 * half. VerQueryValueA then walks nodes with NodeAt and Child, and writes the code-page texts it
 * hands out into that second half. MakeVersionInfoBlock writes nodes as it goes and fills in their
 * lengths once their content is written.
 */
#include "rtl/VersionInfo.h"

#include "rtl/Cp1251.h"
#include "rtl/Files.h"

#include <QFile>

#include <elf.h>

#include <cstring>
#include <optional>

namespace {

// ---- Reading the section from an ELF file ----

template <class T>
bool ReadAt(QFile& file, qint64 offset, T& value)
{
    // Reads the raw bytes into the struct in host order, and fails on a seek or a short read.
    return file.seek(offset) && file.read(reinterpret_cast<char*>(&value), sizeof value) == sizeof value;
}

template <class Ehdr, class Shdr>
std::optional<QByteArray> FindSection(QFile& file, const char* wanted)
{
    Ehdr header;
    // A header whose section-entry size differs from the struct, or whose name-table index is out
    // of range, is rejected.
    if (!ReadAt(file, 0, header) || header.e_shentsize != sizeof(Shdr) || header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    Shdr names;
    if (!ReadAt(file, header.e_shoff + qint64(header.e_shstrndx) * sizeof(Shdr), names))
        return std::nullopt;
    const size_t wantedLength = std::strlen(wanted);
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Shdr section;
        if (!ReadAt(file, header.e_shoff + qint64(i) * sizeof(Shdr), section))
            return std::nullopt;
        if (section.sh_type == SHT_NOBITS || section.sh_name >= names.sh_size)
            continue;
        if (!file.seek(names.sh_offset + section.sh_name))
            return std::nullopt;
        // The name is compared with its terminating NUL, so a longer section name that merely
        // starts with the wanted one doesn't match.
        const QByteArray name = file.read(qint64(wantedLength) + 1);
        if (name.size() != qsizetype(wantedLength) + 1 || std::memcmp(name.constData(), wanted, wantedLength + 1) != 0)
            continue;
        // A matching section above 16 MiB, or one that can't be reached, ends the search with
        // nothing.
        if (section.sh_size > 16 * 1024 * 1024 || !file.seek(section.sh_offset))
            return std::nullopt;
        const QByteArray data = file.read(qint64(section.sh_size));
        if (data.size() != qsizetype(section.sh_size))
            return std::nullopt;
        return data;
    }
    return std::nullopt;
}

uint16_t Word(const QByteArray& bytes, qsizetype offset)
{
    return uint16_t(uint8_t(bytes[offset]) | (uint8_t(bytes[offset + 1]) << 8));
}

// The version block of a file: the raw VS_VERSIONINFO, cut to the length it gives itself.
QByteArray ReadRawBlock(const char* fileName)
{
    if (!fileName)
        return {};
    QFile file(ToNativePath(Cp1251::Decode(QByteArray(fileName))));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    unsigned char ident[EI_NIDENT];
    // Only ELF files in little-endian order are read, which matches the little-endian words of the
    // block.
    if (!ReadAt(file, 0, ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_DATA] != ELFDATA2LSB)
        return {};
    std::optional<QByteArray> section;
    if (ident[EI_CLASS] == ELFCLASS64)
        section = FindSection<Elf64_Ehdr, Elf64_Shdr>(file, kVersionInfoSection);
    else if (ident[EI_CLASS] == ELFCLASS32)
        section = FindSection<Elf32_Ehdr, Elf32_Shdr>(file, kVersionInfoSection);
    if (!section || section->size() < 6)
        return {};
    const uint16_t length = Word(*section, 0);
    // The first word is the block's own length, which must cover at least the 6-byte header and
    // fit in the section.
    if (length < 6 || length > section->size())
        return {};
    return section->left(length);
}

// ---- Walking a block ----

qsizetype Align4(qsizetype offset) { return (offset + 3) & ~qsizetype(3); }

// One node of the tree: length, value length, type (1 text, 0 binary), key, value, children.
struct Node {
    qsizetype start = 0, end = 0;
    uint16_t valueLength = 0, type = 0;
    String key;
    qsizetype value = 0, children = 0;
};

std::optional<Node> NodeAt(const uint8_t* block, qsizetype start, qsizetype limit)
{
    if (start + 6 > limit)
        return std::nullopt;
    auto word = [block](qsizetype at) { return uint16_t(block[at] | (block[at + 1] << 8)); };
    Node node;
    node.start = start;
    const uint16_t length = word(start);
    if (length < 6 || start + length > limit)
        return std::nullopt;
    node.end = start + length;
    node.valueLength = word(start + 2);
    node.type = word(start + 4);
    qsizetype at = start + 6;
    for (;; at += 2) {
        if (at + 2 > node.end)
            return std::nullopt;
        const uint16_t c = word(at);
        if (c == 0)
            break;
        node.key.append(QChar(c));
    }
    // Example: the root key "VS_VERSION_INFO" starts at 6, and its NUL sits at 36. The value
    // starts at Align4(38) = 40, and 52 binary bytes put the children at 92.
    node.value = Align4(at + 2);
    // A text value's length counts 16-bit units, and a binary value's counts bytes.
    const qsizetype valueBytes = node.type == 1 ? qsizetype(node.valueLength) * 2 : node.valueLength;
    if (node.value + valueBytes > node.end)
        return std::nullopt;
    node.children = Align4(node.value + valueBytes);
    return node;
}

std::optional<Node> Child(const uint8_t* block, const Node& parent, const String& key)
{
    for (qsizetype at = parent.children; at < parent.end;) {
        const std::optional<Node> child = NodeAt(block, at, parent.end);
        if (!child)
            return std::nullopt;
        // Keys match without regard to case. A sibling that can't be read ends the search rather
        // than being skipped.
        if (child->key.compare(key, Qt::CaseInsensitive) == 0)
            return child;
        at = Align4(child->end);
    }
    return std::nullopt;
}

// ---- Building a block ----

void PutWord(QByteArray& out, uint16_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void PutText(QByteArray& out, const String& text)
{
    for (QChar c : text)
        PutWord(out, c.unicode());
    PutWord(out, 0);
}

void Pad(QByteArray& out)
{
    while (out.size() % 4)
        out.append('\0');
}

qsizetype BeginNode(QByteArray& out, const String& key, uint16_t valueLength, uint16_t type)
{
    // Padding before a node keeps every node starting on a 4-byte boundary, as NodeAt and Child
    // expect when they align.
    Pad(out);
    const qsizetype start = out.size();
    PutWord(out, 0);
    PutWord(out, valueLength);
    PutWord(out, type);
    PutText(out, key);
    Pad(out);
    return start;
}

void EndNode(QByteArray& out, qsizetype start)
{
    // The length is the whole node from its start, including children already appended. So each
    // EndNode must come after all of its children.
    const auto length = uint16_t(out.size() - start);
    out[start] = char(length & 0xFF);
    out[start + 1] = char(length >> 8);
}

void PutDword(QByteArray& out, uint32_t value)
{
    PutWord(out, uint16_t(value & 0xFFFF));
    PutWord(out, uint16_t(value >> 16));
}

}  // namespace

DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle)
{
    // The block size is read again on each call; the caller doesn't need a handle.
    if (handle)
        *handle = 0;
    // The second half is room for the code-page copies of the texts that VerQueryValueA hands out.
    return DWORD(ReadRawBlock(fileName).size() * 2);
}

BOOL GetFileVersionInfoA(const char* fileName, DWORD handle, DWORD length, void* data)
{
    const QByteArray raw = ReadRawBlock(fileName);
    if (raw.isEmpty() || !data || length < DWORD(raw.size() * 2))
        return false;
    std::memcpy(data, raw.constData(), size_t(raw.size()));
    // The zeroed second half is where VerQueryValueA later writes text copies.
    std::memset(static_cast<char*>(data) + raw.size(), 0, size_t(raw.size()));
    return true;
}

BOOL VerQueryValueA(const void* blockData, const char* subBlock, void** buffer, unsigned* length)
{
    if (!blockData || !subBlock || !buffer || !length)
        return false;
    const auto* block = static_cast<const uint8_t*>(blockData);
    const qsizetype rawLength = block[0] | (block[1] << 8);
    std::optional<Node> node = NodeAt(block, 0, rawLength);
    if (!node)
        return false;
    // Empty parts are skipped, so "\" gives the root itself and its binary fixed information.
    const QStringList path = QString::fromLatin1(subBlock).split(u'\\', Qt::SkipEmptyParts);
    for (const QString& key : path) {
        node = Child(block, *node, key);
        if (!node)
            return false;
    }
    if (node->type == 1 && !path.isEmpty()) {
        // Text: hand out a code-page copy in the block's second half, at the place that mirrors
        // the text's own, which leaves every text its room.
        String text;
        // The text is read up to its NUL or its stated length, whichever comes first.
        for (qsizetype at = node->value; at < node->value + qsizetype(node->valueLength) * 2; at += 2) {
            const uint16_t c = uint16_t(block[at] | (block[at + 1] << 8));
            if (c == 0)
                break;
            text.append(QChar(c));
        }
        const QByteArray encoded = Cp1251::Encode(text);
        char* copy = const_cast<char*>(reinterpret_cast<const char*>(block)) + rawLength + node->value;
        std::memcpy(copy, encoded.constData(), size_t(encoded.size()));
        copy[encoded.size()] = '\0';
        *buffer = copy;
        *length = unsigned(encoded.size() + 1);
        return true;
    }
    *buffer = const_cast<uint8_t*>(block) + node->value;
    *length = node->valueLength;
    return true;
}

QByteArray MakeVersionInfoBlock(const VersionResource& resource)
{
    QByteArray out;
    // The root value is 52 bytes, the thirteen double words written below.
    const qsizetype root = BeginNode(out, QStringLiteral("VS_VERSION_INFO"), 52, 0);
    PutDword(out, 0xFEEF04BD);  // signature
    PutDword(out, 0x00010000);  // structure version
    PutDword(out, uint32_t(resource.fileVersion[0]) << 16 | resource.fileVersion[1]);
    PutDword(out, uint32_t(resource.fileVersion[2]) << 16 | resource.fileVersion[3]);
    PutDword(out, uint32_t(resource.productVersion[0]) << 16 | resource.productVersion[1]);
    PutDword(out, uint32_t(resource.productVersion[2]) << 16 | resource.productVersion[3]);
    PutDword(out, 0x3F);        // flags mask
    PutDword(out, 0);           // flags
    PutDword(out, 0x00040004);  // Windows NT, 32-bit
    PutDword(out, 1);           // an application
    PutDword(out, 0);           // subtype
    PutDword(out, 0);           // date
    PutDword(out, 0);
    if (!resource.stringTable.isEmpty()) {
        const qsizetype info = BeginNode(out, QStringLiteral("StringFileInfo"), 0, 1);
        const qsizetype table = BeginNode(out, resource.stringTable, 0, 1);
        for (const auto& [name, value] : resource.strings) {
            // The value length counts the text's units plus its NUL, as PutText writes it.
            const qsizetype entry = BeginNode(out, name, uint16_t(value.size() + 1), 1);
            PutText(out, value);
            EndNode(out, entry);
        }
        EndNode(out, table);
        EndNode(out, info);
    }
    if (!resource.translations.empty()) {
        const qsizetype info = BeginNode(out, QStringLiteral("VarFileInfo"), 0, 1);
        // Four binary bytes per translation: the language word, then the code page.
        const qsizetype var = BeginNode(out, QStringLiteral("Translation"), uint16_t(resource.translations.size() * 4), 0);
        for (const auto& [language, codePage] : resource.translations) {
            PutWord(out, language);
            PutWord(out, codePage);
        }
        EndNode(out, var);
        EndNode(out, info);
    }
    // The root is closed last, so its length covers both info subtrees.
    EndNode(out, root);
    return out;
}
