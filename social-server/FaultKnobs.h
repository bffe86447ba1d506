#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

// Faults the admin interface sets per method path ("scores/store"), for tests of the client's failure
// paths: a delay before the reply, no reply at all, a dropped connection, an HTTP status, a raw body in
// place of the reply, or a forced error word. Shared by the listener threads.
namespace socialserver {

class FaultKnobs {
public:
    struct Knob {
        int delayMs = 0;
        bool neverAnswer = false;
        bool dropConnection = false;
        int status = 0;                    // 0: the reply's own status
        std::optional<std::string> body;   // sent as it is, the request is not handled
        std::string error;                 // an error word sent instead of handling the request
    };

    void Set(const std::string& path, const Knob& knob);
    void Clear();
    [[nodiscard]] std::optional<Knob> For(const std::string& path) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Knob> knobs_;
};

}  // namespace socialserver
