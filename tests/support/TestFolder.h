#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

// A path in the temporary folder that belongs to the running test alone: the prefix, this process's id
// (other checkouts run the same tests at the same time) and the test's suite and name, with the "/" of
// parameterised names as "_" so the path is one folder deep. Nothing is created.
inline std::filesystem::path TestFolder(std::string_view prefix) {
    std::string name = std::string(prefix) + std::to_string(::getpid());
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("-") + info->test_suite_name() + "-" + info->name();
    }
    for (char& c : name) {
        c = c == '/' ? '_' : c;
    }
    return std::filesystem::temp_directory_path() / name;
}
