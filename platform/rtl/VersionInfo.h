#pragma once
// The Windows version-information functions. A program file carries its version resource (the
// Windows layout: VS_VERSIONINFO with its fixed part, string tables and translation table) in an
// ELF section named ".versioninfo"; the build puts one into the program. A file without that
// section has no version information.
#include "String.h"
#include "WinTypes.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>


// The bytes a block for the file needs (0 when it has no version information); *handle is set to 0.
DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle);
// Fills `data` with the file's block; `length` must be the size GetFileVersionInfoSizeA gave.
BOOL GetFileVersionInfoA(const char* fileName, DWORD handle, DWORD length, void* data);
// Looks up "\" (the fixed part), "\VarFileInfo\Translation" (pairs of 16-bit language and code
// page) or "\StringFileInfo\<table>\<name>" (zero-terminated text in code page 1251, its length
// in characters with the zero) in a block filled by GetFileVersionInfoA.
BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, unsigned* length);

inline constexpr char kVersionInfoSection[] = ".versioninfo";

// What a version resource holds; MakeVersionInfoBlock lays it out as Windows does.
struct VersionResource {
    std::array<uint16_t, 4> fileVersion{};
    std::array<uint16_t, 4> productVersion{};
    String stringTable;                               // e.g. "040204E3"; empty: no StringFileInfo
    std::vector<std::pair<String, String>> strings;   // name and value, in order
    std::vector<std::pair<uint16_t, uint16_t>> translations;  // empty: no VarFileInfo
};
QByteArray MakeVersionInfoBlock(const VersionResource& resource);
