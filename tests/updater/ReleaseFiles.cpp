/*
 * Builds program files in memory for the tests. ElfWithSection lays out an ELF header, then a
 * section-name table and one data section, with the section headers at the end. ReleaseProgram
 * puts a block from MakeVersionInfoBlock into that section and pads the file to the size asked
 * for.
 */
#include "ReleaseFiles.h"

#include "rtl/VersionInfo.h"

#include <elf.h>

#include <cstring>

QByteArray ElfWithSection(const char* sectionName, const QByteArray& data)
{
    // Offset 1 names ".shstrtab", and the caller's section name starts at offset 11, right after
    // it.
    QByteArray names("\0.shstrtab\0", 11);
    const auto nameOffset = Elf64_Word(names.size());
    names.append(sectionName).append('\0');

    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_REL;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof header;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    header.e_shstrndx = 1;
    const Elf64_Off namesAt = sizeof header, dataAt = namesAt + names.size();
    header.e_shoff = dataAt + data.size();

    // Entry 0 stays all zero as ELF's null section, and e_shstrndx points at entry 1.
    Elf64_Shdr sections[3]{};
    sections[1] = {.sh_name = 1, .sh_type = SHT_STRTAB, .sh_offset = namesAt, .sh_size = Elf64_Xword(names.size())};
    sections[2] = {.sh_name = nameOffset, .sh_type = SHT_PROGBITS, .sh_offset = dataAt, .sh_size = Elf64_Xword(data.size())};

    QByteArray file(reinterpret_cast<const char*>(&header), sizeof header);
    file += names;
    file += data;
    file.append(reinterpret_cast<const char*>(sections), sizeof sections);
    return file;
}

QByteArray ReleaseProgram(const QString& fileVersion, qsizetype size)
{
    VersionResource resource;
    resource.fileVersion = {1, 1, 0, uint16_t(fileVersion.mid(fileVersion.lastIndexOf(u'.') + 1).toUInt())};
    resource.productVersion = {1, 1, 0, 0};
    resource.stringTable = u"040204E3"_s;
    resource.translations = {{0x0402, 0x04E3}};
    resource.strings = {{u"FileVersion"_s, fileVersion}, {u"ProductVersion"_s, u"1.1.0.0"_s}};
    QByteArray program = ElfWithSection(kVersionInfoSection, MakeVersionInfoBlock(resource));
    const qsizetype start = program.size();
    // A size below the ELF's own length leaves the file unpadded.
    program.resize(std::max(size, start));
    for (qsizetype i = start; i < program.size(); ++i)
        program[i] = char(i * 13 + (i >> 10) + fileVersion.size());
    return program;
}
