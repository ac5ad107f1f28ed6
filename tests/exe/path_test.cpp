#include <gtest/gtest.h>

#include "tests/win32/CommandLinePath.h"

// CTest hands the executable's Unix path to the test, which runs under Wine.
TEST(TestedExePath, UnixPathLiesOnDriveZ)
{
    EXPECT_EQ(ToWindowsPath("/work/main/build/win32/Velmora.exe"), "Z:\\work\\main\\build\\win32\\Velmora.exe");
}

TEST(TestedExePath, WindowsPathIsKept)
{
    EXPECT_EQ(ToWindowsPath("C:\\Program Files\\Velmora.exe"), "C:\\Program Files\\Velmora.exe");
}
