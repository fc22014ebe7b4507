#pragma once
// SETUP.EXE of the installation medium: registers the installed program with the desktop.

namespace installer {

// Writes the desktop menu entry that starts "Tallora2007.exe" with the install folder as its
// working directory. A failure is told in a message box; returns the program's exit code.
int RunSetup();

}  // namespace installer
