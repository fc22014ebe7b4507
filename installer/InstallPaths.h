/*
 * Holds UTF-16 constants. kTargetPrefix is kInstallFolder with a trailing backslash, so an entry's
 * tail can be appended to it directly.
 */
#pragma once
// The installer's fixed paths.

namespace installer {

inline constexpr const char16_t* kInstallList = u"install.txt";
inline constexpr const char16_t* kProgramFiles = u"C:\\Program Files\\";
inline constexpr const char16_t* kInstallFolder = u"C:\\Program Files\\Tallora 2007";
inline constexpr const char16_t* kTargetPrefix = u"C:\\Program Files\\Tallora 2007\\";
inline constexpr const char16_t* kSetupProgram = u"Setup\\SETUP.EXE";

}  // namespace installer
