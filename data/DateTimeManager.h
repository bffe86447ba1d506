#pragma once

#include "data/UtcDate.h"

#include "core/Manager.h"
#include "engine/scene/Sequence.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class WebRequest;
}

// Trusted time for time-based rewards and timers: the game's time server gives the Unix time once, and
// from then on "now" is that answer plus the steady time elapsed since it. The device's own clock is used
// whenever it agrees with that estimate within trustThreshold, so a device clock moved far from the server's
// time is ignored. A singleton scene component; dates are UTC tick counts (data/UtcDate.h).
class DateTimeManager final : public Manager<DateTimeManager> {
public:
    using DeltaCallback = std::function<void(std::int64_t date, bool valid, std::int64_t deltaSeconds)>;

    /// Base of the server's Unix time.
    static constexpr std::int64_t UTCEpoch = UtcDate::kUnixEpochTicks;

    DateTimeManager();
    /// Copies the scene settings only; the copy starts unverified when it wakes.
    DateTimeManager(const DateTimeManager& other);

    // Scene settings.
    std::string requestURL;              // time server address + "/v1/timestamp"; empty: no request is made
    std::int64_t trustThreshold = 300;   // seconds: largest device clock difference still trusted
    bool resetDateOnRequestFail = false; // a failed request drops an earlier server answer
    float requestTimeout = 10.0f;        // real seconds after which a request that has not ended counts as failed
    // The window a server's date must fall in to be trusted: a date before the build's release, or far ahead
    // of the device clock, is a server's fault (a year-3000 answer once became every saved date).
    std::int64_t earliestTrustedDate;          // UTC ticks; the build's release day
    std::int64_t maxSecondsAheadOfDevice;      // a year: more than any clock left unset for a while drifts

    /// The longest time reply read; a longer one fails unread (a flood would stall the frame while parsed).
    static constexpr std::size_t kMaxReplyBytes = 4096;

    [[nodiscard]] static DateTimeManager* Instance() { return Get(); }
    /// The address of the time server ("http://host:port"); requestURL becomes it followed by "/v1/timestamp".
    /// The server has no public address, so an empty one leaves requestURL empty.
    void SetTimeServerAddress(std::string_view baseAddress);

    /// The machine's steady milliseconds (DeviceClock), unaffected by the device clock. Never the engine's
    /// time: a headless run simulates that faster than the wall clock, and no date may run ahead of it.
    [[nodiscard]] static std::int64_t TickCount();

    // Trusted date.
    /// The current trusted date; valid when it rests on a successful server answer.
    void GetDate(std::int64_t& date, bool& valid) const;
    /// Whole seconds from lastDate to the trusted date, then lastDate moves to that date and lastDateWasValid
    /// to whether a server answer backs it. True when the incoming date or the server answer was valid.
    bool GetDeltaSeconds(std::int64_t& lastDate, bool& lastDateWasValid, std::int64_t& deltaSeconds) const;
    /// As GetDeltaSeconds, reported through the callback; an untrustworthy result first waits for one request
    /// to the server to end (starting one unless one runs). The seconds always count from lastDate. The
    /// callback is dropped if this manager goes away first.
    void GetDeltaSecondsAsync(std::int64_t lastDate, bool lastDateWasValid, DeltaCallback callback);

    // Requests.
    /// Requests the server's time, waits the interval (scaled seconds, at least one frame) and repeats; while
    /// a request runs it looks again every second.
    engine::Sequence RefreshDateTime(float interval);
    /// One request to the time server; at most one runs at a time.
    engine::Sequence RequestDateTime();
    void OnRequestSuccess(std::int64_t unixSeconds);
    void OnRequestFailure();

    // State.
    [[nodiscard]] bool IsRequestRunning() const { return inRequestDateTime; }
    [[nodiscard]] bool LastRequestSucceeded() const { return lastReqSuccessful; }
    /// Smoothed half round-trip time of the requests, in seconds.
    [[nodiscard]] float HalfRtt() const { return halfRtt; }

    void Awake() override;

private:
    struct Estimate {
        std::int64_t secondsSinceAnswer;  // e: whole seconds since the answer, less the half round trip
        std::int64_t serverDate;          // E: the server's date moved on by e
        std::int64_t deviceDate;          // D
        bool deviceTrusted;               // |D - E| within trustThreshold
    };

    [[nodiscard]] Estimate EstimateNow() const;
    engine::Sequence WaitForAnswer(std::int64_t lastDate, bool lastDateWasValid, DeltaCallback callback);
    /// The GET of the server's time, or null when none can be made (no network, no address).
    [[nodiscard]] std::shared_ptr<engine::WebRequest> StartRequest();
    /// Ends a request that has stopped waiting: it finished, timed out, or never started (null).
    void FinishRequest(const engine::WebRequest* request, std::int64_t startTicks);

    bool inRequestDateTime = false;
    bool stopRequestFlag = false;  // asks a running request to stop; nothing sets it in this game
    std::int64_t lastReqDateTime = UtcDate::kMinTicks;  // the server's date of the last answer, or the device's
    bool lastReqSuccessful = false;
    std::int64_t lastReqTicks = 0;  // TickCount at lastReqDateTime
    float halfRtt = 0.0f;
};
