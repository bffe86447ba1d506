/*
 * Reads, parses and writes small settings files so that one bad line does not cost the good ones.
 * Read first turns away what has no usable text (missing, not a regular file, too large,
 * unreadable) and hands the rest to Parse, which collects entries and problems side by side. A
 * failed read still returns an object, so the problems have to be looked at as well as the
 * entries. Write applies the same key and control-character checks as Parse, so Parse does not
 * reject an entry that Write let through.
 */
#include "engine/platform/SettingsFile.h"

#include "engine/platform/AtomicFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

// The carriage return counts as blank, so a line saved with Windows line ends, "a = 1\r", is read
// as "a = 1". The result is a view into the argument and lives no longer than its text.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// An empty key fails too, which is how a line such as "= x" is refused. "Time-server" and
// "time_server" fail on the capital and the underscore.
bool IsKey(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (const char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
            return false;
        }
    }
    return true;
}

bool HasControl(std::string_view text) {
    for (const char c : text) {
        // Plain char may be signed: without the cast, bytes from 0x80 up (UTF-8 text) would be
        // negative and taken for control characters. A tab inside a value is refused; around it,
        // Trim has already removed it.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return true;
        }
    }
    return false;
}

}  // namespace

SettingsFile SettingsFile::Read(const std::filesystem::path& file) {
    SettingsFile settings;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        // No file is no problem, but a file that cannot be there is: people set these up by hand and would
        // otherwise wonder why their settings do nothing.
        std::error_code folderEc;
        const std::filesystem::path folder = file.parent_path();
        // status follows links and symlink_status does not, so a dangling link is missing to the
        // first and a link to the second. A bare file name has an empty parent path, which does
        // not exist and so raises no folder problem.
        const auto folderStatus = std::filesystem::status(folder, folderEc);
        const auto linkStatus = std::filesystem::symlink_status(file, folderEc);
        if (std::filesystem::exists(folderStatus) && !std::filesystem::is_directory(folderStatus)) {
            settings.problems.push_back("its folder " + folder.string() + " is not a folder");
        } else if (std::filesystem::is_symlink(linkStatus)) {
            settings.problems.push_back("a link to " + std::filesystem::read_symlink(file, folderEc).string() +
                                        ", which does not exist");
        }
        return settings;
    }
    if (!std::filesystem::is_regular_file(status)) {
        settings.problems.push_back(ec ? ec.message() : "not a file");
        return settings;
    }
    // Exactly kMaxBytes is still accepted. When the size cannot be told, reading goes on and the
    // cut before Parse holds the limit.
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxBytes) {
        settings.problems.push_back("larger than " + std::to_string(kMaxBytes) + " bytes");
        return settings;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        settings.problems.push_back("cannot be read");
        return settings;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file may have grown since its size was taken, so the limit is applied again to what was
    // read.
    return Parse(std::string_view(text).substr(0, kMaxBytes));
}

SettingsFile SettingsFile::Parse(std::string_view text) {
    SettingsFile settings;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = Trim(text.substr(start, end - start));
        // A last line without a newline has end at text.size(), so start passes the size and the
        // loop ends. Skipped lines are counted too, which keeps the reported numbers equal to
        // those of an editor.
        start = end + 1;
        ++number;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // The first '=' splits the line, so a value may hold more of them: "a = b=c" gives the key
        // "a" and the value "b=c".
        const auto equals = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (equals == std::string_view::npos) {
            settings.problems.push_back(where + "not \"key = value\"");
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (!IsKey(key)) {
            settings.problems.push_back(where + "a key is lower-case letters, digits and '-'");
        } else if (HasControl(value)) {
            settings.problems.push_back(where + "the value holds a control character");
        } else {
            settings.entries.push_back({std::string(key), std::string(value), number});
        }
    }
    return settings;
}

std::string SettingsFile::Write(const std::filesystem::path& file, std::string_view header,
                                const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    while (!header.empty()) {
        const auto end = header.find('\n');
        text += "# " + std::string(header.substr(0, end)) + "\n";
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    }
    for (const auto& [key, value] : entries) {
        // Checked before the file is touched: one bad entry leaves it as it was. A newline let
        // through in a value would start a line of its own when read back.
        if (!IsKey(key) || HasControl(value)) {
            return "cannot write the setting '" + key + "'";
        }
        text += key + " = " + value + "\n";
    }
    return AtomicFile::Write(file, text);
}

const std::string* SettingsFile::Find(std::string_view key) const {
    // Searched from the back so that a later line overrides an earlier one. The pointer is into
    // this object's entries and must not outlive it.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->key == key) {
            return &it->value;
        }
    }
    return nullptr;
}

}  // namespace engine
