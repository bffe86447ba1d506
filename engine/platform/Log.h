#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The engine's log: debug, info, warning and error lines, each with a category (the class that writes it).
// Lines go to standard error and, once a file is set, to the log file, as
//   2026-12-27T19:55:03.123Z [info] Category: message
// Every line is one line: control characters and bytes that are not UTF-8 are escaped on the way out, so no
// text from outside (a server's reply, a file's contents, a name) can write a line of its own. Tests capture
// the lines as they were given with LogCapture.
namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
    LogLevel level;
    std::string category;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Debug(std::string_view category, std::string_view message);
    static void Info(std::string_view category, std::string_view message);
    static void Warning(std::string_view category, std::string_view message);
    static void Error(std::string_view category, std::string_view message);
    static void Write(LogLevel level, std::string_view category, std::string_view message);

    /// The text as one printable line: "\n", "\r", "\t" for those, "\xHH" for other control characters and
    /// for bytes that are not UTF-8. The one escaping path of the log.
    [[nodiscard]] static std::string Escape(std::string_view text);
    /// Text from outside, for a message: escaped, in double quotes, cut to at most maxBytes of it ("...").
    [[nodiscard]] static std::string Quote(std::string_view text, std::size_t maxBytes = 200);

    /// Appends every later line to this file (created if needed). An empty path closes the file.
    static bool SetFile(const std::filesystem::path& path);
    /// Starts a new "<name>.log" in the folder; earlier runs' logs move to "<name>.1.log" ... up to keep of
    /// them (older ones go). A log that grows past maxBytes goes on in a new file the same way, so the logs
    /// never take more than (keep + 1) x maxBytes.
    static bool SetRotatingFile(const std::filesystem::path& folder, std::string_view name, int keep,
                                std::uintmax_t maxBytes);
    /// Standard error echo; on by default. Tests switch it off to keep their output readable.
    static void SetEcho(bool echo);
    /// Lines below this level are left out of standard error and the file (sinks and captures still get
    /// every line). Info by default.
    static void SetMinimumLevel(LogLevel level);
    [[nodiscard]] static LogLevel MinimumLevel();
    /// "debug", "info", "warning", "error".
    [[nodiscard]] static const char* LevelName(LogLevel level);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Records every line written while it lives (nestable). Used by tests to assert on log lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogEntry>& Entries() const { return entries; }
    [[nodiscard]] std::size_t Count(LogLevel level) const;
    /// True when a line of that level has a message containing the text.
    [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
    /// True when some line's message equals the text exactly.
    [[nodiscard]] bool Has(std::string_view message) const;
    void Clear() { entries.clear(); }

private:
    std::vector<LogEntry> entries;
    int sinkId;
};

}  // namespace engine
