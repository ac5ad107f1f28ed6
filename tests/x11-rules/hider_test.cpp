// The hider a withdrawal record names: this process, one that has ended, one
// whose id another process got, one of another host.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "x11/Hider.h"

TEST(Hider, ThisProcessRunsAndAnEndedOneDoesNot)
{
    const CHider& self = ThisProcessHider();
    EXPECT_EQ(self.nProcessId, static_cast<std::uint32_t>(::getpid()));
    EXPECT_NE(self.nStartTime, 0u);
    EXPECT_FALSE(self.strHost.empty());
    EXPECT_TRUE(IsHiderRunning(self));

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    CHider ended = self;
    ended.nProcessId = static_cast<std::uint32_t>(child);
    EXPECT_FALSE(IsHiderRunning(ended));

    CHider none = self;
    none.nProcessId = 0;   // a record of an earlier version
    EXPECT_FALSE(IsHiderRunning(none));
}

TEST(Hider, AnotherProcessWithTheIdIsNotTheHider)
{
    CHider reused = ThisProcessHider();
    reused.nStartTime += 1;
    EXPECT_FALSE(IsHiderRunning(reused));
}

TEST(Hider, OneOfAnotherHostCountsAsRunning)
{
    CHider remote = ThisProcessHider();
    remote.strHost += ".elsewhere";
    remote.nProcessId = 0;
    EXPECT_TRUE(IsHiderRunning(remote));
}
