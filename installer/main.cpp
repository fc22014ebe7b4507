// The installer's entry.
#include "Install.h"

int main()
{
    return installer::RunInstaller();
}
