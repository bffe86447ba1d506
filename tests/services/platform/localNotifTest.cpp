/*
 * Starts the reminder component twice in fresh worlds that share one record file, then reads the
 * JSON left on disk. The injected clock fixes each start time, so the due time can be checked
 * exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/TestFolder.h"

#include "services/platform/localNotif.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

TEST(localNotifTest, TwoStartsLeaveOneReminderADayAfterTheLater) {
    const std::filesystem::path dir = TestFolder("korvane-reminder-");
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "reminder.json";
    // The starts are 3,600 s apart. The later one must win: 1,800,003,600 + 86,400 =
    // 1,800,090,000.
    for (const std::int64_t start : {1'800'000'000, 1'800'003'600}) {
        engine::World world;
        world.GetTime().UseManualSource();
        auto& reminder = world.CreateObject("localNotif").AddComponent<localNotif>();
        reminder.recordFile = file;
        reminder.clock = [start] { return start; };
        world.Step();
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json record = nlohmann::json::parse(text.str());
    EXPECT_EQ(record["due"], 1'800'003'600 + 86'400);
    EXPECT_EQ(record["text"], localNotif::kText);
    // One directory entry means that the second start replaced the record and that no helper file
    // stayed beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
