// Tests of the class library run real widgets on the offscreen platform.
#include "ui/Ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // No printer installed, whatever the machine has: the print server is one that is not there.
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    testing::InitGoogleTest(&argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
