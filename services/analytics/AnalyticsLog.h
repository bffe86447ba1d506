#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The desktop's analytics sink: one JSON object a line, {"time":…,"source":…,"event":…,"params":{…}}, appended
// to one file. Every text is JSON-escaped (bytes that are no UTF-8 become U+FFFD), so a typed name can neither
// break a line nor forge a field. When a line would take the file past kMaxBytes, the file moves to FILE.1
// (replacing an older one) and a new file starts. Main thread only; each write opens and closes the file, so
// two sinks on one file append in turn.
class AnalyticsLog final {
public:
    /// Named texts in the order they are sent.
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    /// Seconds since 1970 (UTC).
    using Clock = std::function<double()>;

    static constexpr std::uintmax_t kMaxBytes = 1024u * 1024u;

    /// An empty file name is no sink: every line is dropped.
    explicit AnalyticsLog(std::filesystem::path file, Clock clock = {});

    /// One line, without its line end.
    [[nodiscard]] static std::string Line(double time, std::string_view source, std::string_view event,
                                          const Parameters& parameters);
    /// Where a full file goes.
    [[nodiscard]] static std::filesystem::path RotatedFile(const std::filesystem::path& file);

    /// False when there is no sink or the line could not be written (logged once a run of failures).
    bool Append(std::string_view source, std::string_view event, const Parameters& parameters);
    [[nodiscard]] bool Enabled() const { return !file.empty(); }
    [[nodiscard]] const std::filesystem::path& File() const { return file; }

private:
    std::filesystem::path file;
    Clock clock;
    bool failing = false;  // the last write failed; the next failure is not logged again
};
