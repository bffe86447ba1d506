#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small text file of settings that people edit by hand:
//
//   # a comment line
//   time-server = https://time.example.org
//   config-server =
//
// One "key = value" a line. Keys are lower-case letters, digits and '-'; the value is the rest of the line
// with the spaces around it trimmed, and may be empty. Blank lines and lines starting with '#' are skipped.
// A line that is none of these is reported with its number and skipped; the others still count.
namespace engine {

class SettingsFile {
public:
    struct Entry {
        std::string key;
        std::string value;
        int line = 0;
    };

    /// Files larger than this are not read.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    /// The settings of a file; a missing file has none and no problem.
    static SettingsFile Read(const std::filesystem::path& file);
    static SettingsFile Parse(std::string_view text);
    /// Writes the entries after a comment header (each header line gets "# "), atomically.
    /// Returns why it failed, or an empty text.
    static std::string Write(const std::filesystem::path& file, std::string_view header,
                             const std::vector<std::pair<std::string, std::string>>& entries);

    [[nodiscard]] const std::vector<Entry>& Entries() const { return entries; }
    /// What was wrong, one text per problem ("line 3: ..."); the file as a whole when it could not be read.
    [[nodiscard]] const std::vector<std::string>& Problems() const { return problems; }
    /// The value of the last entry of that key, or null.
    [[nodiscard]] const std::string* Find(std::string_view key) const;

private:
    std::vector<Entry> entries;
    std::vector<std::string> problems;
};

}  // namespace engine
