#pragma once
// The installer's start-up.

namespace installer {

// Initialises the application object and creates the two forms; nothing is shown yet.
void StartInstaller();
// Start-up, then the message loop until the welcome screen closes or the quit message arrives.
// Returns 0 on every path.
int RunInstaller();

}  // namespace installer
