#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Opens a web address with the desktop's opener (xdg-open), started directly with the address as its one
// argument: no shell reads it, so nothing in it can become a command. Only https addresses of printable
// ASCII without spaces go out; anything else is refused with a log line. Tests replace the launcher and
// check what it was asked, so nothing is ever opened from a test.
class DesktopOpener final {
public:
    /// Starts a program from its argument vector (the program first); false when it could not start.
    using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

    static constexpr std::string_view kOpener = "xdg-open";

    DesktopOpener() = delete;

    /// Why the address may not be opened, or an empty text.
    [[nodiscard]] static std::string Refusal(std::string_view address);
    /// Opens the address; false when it was refused or the opener did not start. category names the caller
    /// in the log.
    static bool Open(std::string_view category, std::string_view address);
    /// An empty launcher restores the real one.
    static void SetLauncher(Launcher launcher);

private:
    static bool Spawn(const std::vector<std::string>& arguments);

    static inline Launcher launcher;
};
