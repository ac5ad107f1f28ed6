// The entry of every end-to-end test program: the velmora under test comes
// on the command line.

#include <gtest/gtest.h>

#include <cstdio>

#include "VelmoraE2eTest.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-VELMORA\n", argv[0]);
        return 2;
    }
    g_strVelmora = argv[1];
    return RUN_ALL_TESTS();
}
