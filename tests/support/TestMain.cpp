#include <gtest/gtest.h>

#include "engine/platform/Log.h"

// Tests keep their output short: log lines are captured by the tests that assert on them, not echoed.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetEcho(std::getenv("KORVANE_LOG_ECHO") != nullptr);
    return RUN_ALL_TESTS();
}
