#pragma once
// Start-up of the main program.

// Every unit's globals as at program start, the application object with its title, and the six
// forms in their order. An error outside a form's creation step is shown in the error box; the
// result then is false and the program is to end.
bool StartProgram();

// The whole run: start-up, then the message loop. Always 0, the process's exit code.
int RunProgram();
