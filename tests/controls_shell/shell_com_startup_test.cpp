// The subsystem's own COM start, in a program that has not started COM before: no application
// set-up runs here, so the first thing that starts COM on the main thread is the subsystem.
#include <gtest/gtest.h>

#include "UiShellIntf.h"

namespace {

TEST(ComStartup, SubsystemStartsComOnTheMainThread) {
    EXPECT_TRUE(ShellComStartup().StartedHere());
    EXPECT_EQ(S_FALSE, CoInitialize(nullptr));  // COM already runs on this thread
    CoUninitialize();
}

}  // namespace
