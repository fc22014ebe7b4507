#pragma once
// The shell's "open" and "print", and the end of the message loop, behind one replaceable
// backend so that tests can record what the program asked for.
#include "String.h"

#include <memory>
#include <vector>

constexpr int SW_SHOWNORMAL = 1;

class ShellBackend {
public:
    virtual ~ShellBackend() = default;
    virtual void Execute(const String& verb, const String& file, const String& parameters, const String& directory) = 0;
    virtual void PostQuit(int exitCode) = 0;
};

// The real shell: "open" starts an executable detached in the current directory and hands a
// folder, URL or document to xdg-open; "print" on a picture file runs the picture printer (the
// class library's print dialog for it). Results are not reported.
class SystemShell : public ShellBackend {
public:
    void Execute(const String& verb, const String& file, const String& parameters, const String& directory) override;
    void PostQuit(int exitCode) override;
};

// Keeps every request instead of carrying it out.
class ShellRecorder : public ShellBackend {
public:
    struct Call {
        String verb, file, parameters, directory;
    };
    void Execute(const String& verb, const String& file, const String& parameters, const String& directory) override;
    void PostQuit(int exitCode) override;

    std::vector<Call> calls;
    std::vector<int> quitCodes;
};

// Installs a backend (nullptr puts the system shell back); returns the one it replaced.
ShellBackend* SetShellBackend(ShellBackend* backend);

// What the system shell's "print" does with a picture file (given by its local path); the class
// library installs it with the application.
using PicturePrinter = void (*)(const String& localPath);
void SetPicturePrinter(PicturePrinter printer);

void ShellExecuteA(void* owner, const String& verb, const String& file, const String& parameters,
                   const String& directory, int showCommand);
// Asks the message loop to end with the given code.
void PostQuitMessage(int exitCode);
// Whether PostQuitMessage was called since the last reset (start-up resets it).
bool QuitPosted();
void ResetQuitPosted();
