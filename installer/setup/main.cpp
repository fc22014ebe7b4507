// SETUP.EXE of the installation medium.
#include "Setup.h"

int main()
{
    return installer::RunSetup();
}
