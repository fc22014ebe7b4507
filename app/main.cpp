// The main program's entry: start-up, then the message loop.
#include "Startup.h"

int main()
{
    return RunProgram();
}
