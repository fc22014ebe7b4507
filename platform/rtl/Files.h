#pragma once
// Windows paths on this system. Drive C: is a folder (TALLORA_DRIVE_C, or
// ~/.local/share/tallora/drive_c), drive Z: is "/"; "\" and "/" both separate; a component that
// does not exist with its exact case is looked up without regard to case, as Windows does.
#include "String.h"

#include <functional>

// The folder that stands for drive C:.
String DriveCRoot();
// The local path of a Windows path (absolute with a drive, or relative to the current directory).
// Unix absolute paths pass through as drive Z:.
String ToNativePath(const String& windowsPath);
// The Windows view of a local path: "C:\..." inside drive C, "Z:\..." elsewhere.
String ToWindowsPath(const String& nativePath);

// The working directory in the Windows view, without a trailing "\" unless it is a drive root.
String GetCurrentDir();
bool SetCurrentDir(const String& windowsPath);

bool FileExists(const String& path);
bool DirectoryExists(const String& path);
bool DeleteFile(const String& path);
bool CreateDir(const String& path);
bool ForceDirectories(const String& path);
// Why a copy failed: at the source or at the target, and the system's error number (EEXIST for
// a target that fail-if-exists left alone, EISDIR for a folder in place of either file).
struct CopyFailure {
    bool atSource = false;
    int error = 0;
};
// Copies a file with its permissions; with failIfExists an existing target is left alone and the
// copy fails. The target is replaced whole or not at all.
bool CopyFile(const String& source, const String& target, bool failIfExists, CopyFailure* failure = nullptr);
// Puts `newFile` in place of `target` in one rename, keeping the file that was there as `previous`
// (a hard link to it, or a copy where no link can be made; an older `previous` is deleted first).
// The new file is synced before and the folder after, so that at every instant `target` is the
// whole old or the whole new file. On failure `target` is as it was and false is returned.
bool ReplaceFileKeepingPrevious(const String& newFile, const String& target, const String& previous);
// For tests: called before each step of ReplaceFileKeepingPrevious with its name ("link previous",
// then "copy previous" when no link could be made, then "replace"); a non-zero result makes that
// step fail with that error number. Empty: no hook.
void SetReplaceStepHook(std::function<int(const char* step)> hook);
// Renames or moves a file; fails when the target exists.
bool RenameFile(const String& oldPath, const String& newPath);
bool MoveFile(const String& oldPath, const String& newPath);
// Lets a file be started as a program (Windows needs no such step; this system does).
bool MakeExecutable(const String& path);
// The part of a path after its last separator, and the part up to and including it.
String ExtractFileName(const String& path);
String ExtractFilePath(const String& path);
