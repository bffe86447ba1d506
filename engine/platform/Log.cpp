/*
 * Formats each message as one escaped line for standard error and an optional file, then hands the
 * unescaped message to the registered sinks. All settings, the open file and the sinks live in one
 * static state that no lock guards. Write rotates the file before a line that would pass the size
 * limit, and a file that fails is closed and reported once. LogCapture is a sink that collects
 * entries so that they can be searched.
 */
#include "engine/platform/Log.h"

#include "engine/text/Utf8.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>
#include <utility>

namespace engine {
namespace {

struct LogState {
    bool echo = true;
    LogLevel minimum = LogLevel::Info;
    std::ofstream file;
    // Rotation, when the file is a rotating one.
    std::filesystem::path folder;
    std::string name;
    int keep = 0;
    // Zero turns rotation by size off, which is how SetFile makes a plain file.
    std::uintmax_t maxBytes = 0;
    // Counts only the lines written since the file was opened, not what an appended file already
    // held.
    std::uintmax_t written = 0;
    std::filesystem::path current;  // the file being written
    bool fileFailed = false;  // said once on standard error; the file is not tried again
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSinkId = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

// The date and time take 19 characters, and the milliseconds go right after them, padded to three
// digits: 7 ms ends the stamp with ".007Z". The time is UTC.
void AppendTimeStamp(std::string& out) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40] = {};
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms));
    out.append(text);
}

std::string TimeStamp() {
    std::string out;
    AppendTimeStamp(out);
    return out;
}

// Keeps one message on one line: line breaks and other control bytes become visible escapes, and
// valid UTF-8 sequences pass whole. A byte that starts no valid sequence is escaped alone, and the
// scan resumes at the next byte, so one bad byte does not spoil the text after it.
void AppendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = utf8::ValidLength(text, i); length > 0) {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                // Room for the backslash, the x, two digits and the closing null.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
        }
        ++i;
    }
}

std::filesystem::path RotatedName(const LogState& s, int index) {
    return s.folder / (index == 0 ? s.name + ".log" : s.name + "." + std::to_string(index) + ".log");
}

// A log that cannot be written would otherwise say nothing at all: one warning on standard error (whatever
// the echo), and the lines go on there only.
void FileFailed(LogState& s, const std::filesystem::path& file, int error) {
    // Closing comes before the early return, so a failed file is let go even when the warning has
    // already been given.
    if (s.file.is_open()) {
        s.file.close();
    }
    if (s.fileFailed) {
        return;
    }
    s.fileFailed = true;
    // Put together here and not through Write, which could come back to the file that just failed.
    std::string line = TimeStamp() + " [warning] Log: cannot write the log file ";
    AppendEscaped(line, file.string());
    line += ": ";
    line += error != 0 ? std::generic_category().message(error) : std::string("unknown error");
    line += "; lines go to standard error only\n";
    std::fputs(line.c_str(), stderr);
}

// The current log becomes the first of the kept ones, and a new one starts.
bool Rotate(LogState& s) {
    if (s.file.is_open()) {
        s.file.close();
    }
    std::error_code ec;
    std::filesystem::create_directories(s.folder, ec);
    std::filesystem::remove(RotatedName(s, s.keep), ec);
    // Goes from the oldest down so that no rename lands on a log still to be moved. With keep at
    // 2, "name.2.log" is removed, "name.1.log" becomes "name.2.log" and "name.log" becomes
    // "name.1.log". Errors are passed over, since on early runs some of these files do not exist
    // yet.
    for (int i = s.keep - 1; i >= 0; --i) {
        std::filesystem::rename(RotatedName(s, i), RotatedName(s, i + 1), ec);
    }
    if (s.keep <= 0) {
        std::filesystem::remove(RotatedName(s, 0), ec);
    }
    // Set by an earlier failure and cleared only when SetFile or SetRotatingFile chooses a file
    // again.
    if (s.fileFailed) {
        return false;
    }
    // Cleared so that FileFailed does not report an error left by some earlier call; if it is
    // still 0, the text is "unknown error".
    errno = 0;
    s.current = RotatedName(s, 0);
    s.file.open(s.current, std::ios::trunc);
    s.written = 0;
    if (!s.file.is_open()) {
        FileFailed(s, RotatedName(s, 0), errno);
    }
    return s.file.is_open();
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Debug(std::string_view category, std::string_view message) { Write(LogLevel::Debug, category, message); }
void Log::Info(std::string_view category, std::string_view message) { Write(LogLevel::Info, category, message); }
void Log::Warning(std::string_view category, std::string_view message) { Write(LogLevel::Warning, category, message); }
void Log::Error(std::string_view category, std::string_view message) { Write(LogLevel::Error, category, message); }

std::string Log::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

// The limit counts bytes of the text before escaping, so the result can be longer. For an "a"
// followed by a two-byte character and a limit of 2, the cut would fall inside that character, so
// only the "a" is shown, followed by "...".
std::string Log::Quote(std::string_view text, std::size_t maxBytes) {
    const bool cut = text.size() > maxBytes;
    std::string_view shown = text.substr(0, maxBytes);
    // Never cut a character in two: back up to the start of the sequence that was cut.
    while (cut && !shown.empty() && (static_cast<unsigned char>(text[shown.size()]) & 0xC0) == 0x80) {
        shown.remove_suffix(1);
    }
    return "\"" + Escape(shown) + (cut ? "...\"" : "\"");
}

void Log::Write(LogLevel level, std::string_view category, std::string_view message) {
    LogState& s = State();
    // The minimum level holds for standard error and the file only; sinks get entries of every
    // level.
    const bool shown = static_cast<int>(level) >= static_cast<int>(s.minimum);
    if (shown && (s.echo || s.file.is_open())) {
        // Built in storage each thread keeps: a steady stream of lines allocates nothing.
        thread_local std::string line;
        line.clear();
        AppendTimeStamp(line);
        line += " [";
        line += LevelName(level);
        line += "] ";
        AppendEscaped(line, category);
        line += ": ";
        AppendEscaped(line, message);
        line += '\n';
        if (s.echo) {
            std::fputs(line.c_str(), stderr);
        }
        if (s.file.is_open()) {
            // With a limit of 100 and 90 bytes written, a line of 20 starts a new file. The last
            // test lets a line longer than the limit into a fresh file, where rotating again would
            // gain nothing.
            if (s.maxBytes > 0 && s.written + line.size() > s.maxBytes && s.written > 0) {
                s.file << TimeStamp() << " [info] Log: continued in a new file\n";
                Rotate(s);
            }
            errno = 0;
            s.file << line;
            // Flushed line by line, so the lines before a crash of the process have already left
            // its buffer, and a failed write shows in the test below.
            s.file.flush();
            s.written += line.size();
            if (!s.file) {
                FileFailed(s, s.current, errno);
            }
        }
    }
    if (!s.sinks.empty()) {
        const LogEntry entry{level, std::string(category), std::string(message)};
        // A sink may add or remove sinks; walk a copy.
        const auto sinks = s.sinks;
        // Because of the copy, a sink removed during this walk still gets the current entry, and
        // one added during it starts with the next.
        for (const auto& [id, sink] : sinks) {
            sink(entry);
        }
    }
}

bool Log::SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    if (s.file.is_open()) {
        s.file.close();
    }
    s.maxBytes = 0;
    s.written = 0;
    // An empty path ends file logging and counts as success.
    if (path.empty()) {
        return true;
    }
    std::error_code ec;
    // The error is not looked at, because a missing folder makes the open below fail and that is
    // reported.
    std::filesystem::create_directories(path.parent_path(), ec);
    s.fileFailed = false;
    errno = 0;
    s.current = path;
    // Appends, so earlier runs' lines stay, whereas Rotate starts an empty file.
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) {
        FileFailed(s, path, errno);
    }
    return s.file.is_open();
}

bool Log::SetRotatingFile(const std::filesystem::path& folder, std::string_view name, int keep,
                          std::uintmax_t maxBytes) {
    LogState& s = State();
    s.folder = folder;
    s.name = std::string(name);
    s.keep = keep;
    s.maxBytes = maxBytes;
    s.fileFailed = false;
    // Rotates at once, so the log of an earlier run is moved aside before the first new line.
    return Rotate(s);
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel Log::MinimumLevel() { return State().minimum; }

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids only count up, so a late RemoveSink with an old id cannot hit a newer sink.
    const int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

// The sink holds this object's address, so the object must stay in place until its destructor
// removes the sink.
LogCapture::LogCapture() : sinkId(Log::AddSink([this](const LogEntry& e) { entries.push_back(e); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

std::size_t LogCapture::Count(LogLevel level) const {
    std::size_t n = 0;
    for (const auto& e : entries) {
        n += e.level == level ? 1 : 0;
    }
    return n;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries) {
        if (e.level == level && e.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Compares the whole message, where Contains accepts a part of it and also asks for the level.
bool LogCapture::Has(std::string_view message) const {
    for (const auto& e : entries) {
        if (e.message == message) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
