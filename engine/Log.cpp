/*
 * Sends each message to stderr, an optional file and the registered sinks, all held in one
 * process-wide state. The convenience methods funnel into Write, which applies the minimum level
 * to stderr and the file but not to sinks. LogCapture is such a sink: it collects entries for as
 * long as it lives, so they can be searched.
 */
#include "engine/Log.h"

#include <cstdio>
#include <fstream>
#include <utility>

namespace engine {
namespace {

struct LogState {
    bool echo = true;
    LogLevel minimum = LogLevel::Info;
    std::ofstream file;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSinkId = 1;
};

// Built on first use, so logging also works while other static objects are being constructed.
LogState& State() {
    static LogState state;
    return state;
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

void Log::Write(LogLevel level, std::string_view category, std::string_view message) {
    LogState& s = State();
    const bool shown = static_cast<int>(level) >= static_cast<int>(s.minimum);
    if (shown && s.echo) {
        // A string_view need not end in a zero byte, so the lengths are passed as precisions.
        std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(category.size()), category.data(),
                     static_cast<int>(message.size()), message.data());
    }
    if (shown && s.file.is_open()) {
        s.file << '[' << LevelName(level) << "] " << category << ": " << message << '\n';
        // Flushed per message, so lines written before a crash are not lost in the stream's
        // buffer.
        s.file.flush();
    }
    if (!s.sinks.empty()) {
        const LogEntry entry{level, std::string(category), std::string(message)};
        // A sink may add or remove sinks; walk a copy.
        const auto sinks = s.sinks;
        // A sink removed during the walk still gets this entry; one added gets later entries only.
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
    // An empty path turns file logging off, which counts as success.
    if (path.empty()) {
        return true;
    }
    std::error_code ec;
    // The error is ignored because opening decides the result: a bare file name has no parent
    // folder to create, yet opens fine.
    std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel Log::MinimumLevel() { return State().minimum; }

int Log::AddSink(Sink sink) {
    LogState& s = State();
    const int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

// The sink holds this object's address, so the capture must stay in place until its destructor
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

// Compares the whole message at any level, where Contains looks for a part of it at one level.
bool LogCapture::Has(std::string_view message) const {
    for (const auto& e : entries) {
        if (e.message == message) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
