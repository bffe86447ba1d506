/*
 * Keeps a reference pair, a date and the steady tick count at which it was taken, and derives the
 * current date from it on demand. Awake seeds the pair from the device clock, unverified.
 * RequestDateTime polls a web request once a frame and hands it to FinishRequest, which checks the
 * reply before OnRequestSuccess stores a new pair. GetDate and GetDeltaSeconds read the pair
 * through EstimateNow and never wait. The asynchronous variant waits in a sequence of its own
 * until inRequestDateTime clears, the flag by which callers keep requests from overlapping.
 */
#include "data/DateTimeManager.h"

#include "data/BuildSettings.h"
#include "data/DeviceClock.h"

#include "core/Truncation.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebService.h"
#include "engine/scene/World.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace {

// 366 days, or 31,622,400 seconds, so a full leap year fits.
constexpr std::int64_t kSecondsPerYear = 366 * 86'400;

constexpr const char* kLog = "DateTimeManager";
constexpr std::int64_t kDefaultTimeoutMs = 10'000;
// Also the size of the word table, so it lies one past the last index and no known word can map to
// it.
constexpr int kUndefinedErrorCode = 8;

// The error words the game's servers share (the social back end maps them alike); "ok" is 0.
int ErrorStringToErrorCode(const std::string& word) {
    // A word's position is its code, from "ok" at 0 to "message_not_found" at 7, so the order must
    // not change.
    static constexpr std::array<const char*, kUndefinedErrorCode> kWords = {
        "ok", "invalid_token", "bad_request", "invalid_key", "too_many_tokens", "bad_bacon", "max_quota_exceeded",
        "message_not_found"};
    for (std::size_t i = 0; i < kWords.size(); ++i) {
        if (word == kWords[i]) {
            return static_cast<int>(i);
        }
    }
    engine::Log::Warning(kLog, "Undefined error code for string " + engine::Log::Escape(word));
    return kUndefinedErrorCode;
}

// The server's Unix seconds, or none (with one log line) for anything but an "ok" object whose "data" is an
// integer that names a date of the calendar.
std::optional<std::int64_t> ReadReply(std::string_view text) {
    // With exceptions turned off, malformed text gives a discarded value. That is not an object
    // either, so the next test catches both cases.
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (!reply.is_object()) {
        engine::Log::Warning(kLog, "the time server's reply is not a JSON object; the request failed");
        return std::nullopt;
    }
    const auto error = reply.find("error");
    if (error == reply.end() || !error->is_string()) {
        engine::Log::Warning(kLog, "the time server's reply has no \"error\" text; the request failed");
        return std::nullopt;
    }
    const std::string word = error->get<std::string>();
    const int code = ErrorStringToErrorCode(word);
    if (code != 0) {
        if (code != kUndefinedErrorCode) {  // an unknown word was logged by the mapping
            engine::Log::Warning(kLog, "the time server answered " + engine::Log::Quote(word) + "; the request failed");
        }
        return std::nullopt;
    }
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_number_integer()) {
        engine::Log::Warning(kLog, "the time server's reply has no integer \"data\"; the request failed");
        return std::nullopt;
    }
    std::optional<std::int64_t> seconds;
    // The parser stores non-negative integers as unsigned, so this branch takes the negative ones.
    // An unsigned value above the int64 maximum leaves seconds empty and is reported as out of
    // range below.
    if (!data->is_number_unsigned()) {
        seconds = data->get<std::int64_t>();
    } else if (const auto value = data->get<std::uint64_t>();
               value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        seconds = static_cast<std::int64_t>(value);
    }
    if (!seconds || !UtcDate::FromUnixSeconds(*seconds)) {
        engine::Log::Warning(kLog, "the time server's date is out of range; the request failed");
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

// The request flag and the last answer keep their initial values. A copied inRequestDateTime would
// stay set, as no sequence of the copy would clear it.
DateTimeManager::DateTimeManager(const DateTimeManager& other)
    : Manager<DateTimeManager>(other),
      requestURL(other.requestURL),
      trustThreshold(other.trustThreshold),
      resetDateOnRequestFail(other.resetDateOnRequestFail),
      requestTimeout(other.requestTimeout),
      earliestTrustedDate(other.earliestTrustedDate),
      maxSecondsAheadOfDevice(other.maxSecondsAheadOfDevice) {}

DateTimeManager::DateTimeManager()
    : earliestTrustedDate(data::BuildSettings::ReleaseDate()), maxSecondsAheadOfDevice(kSecondsPerYear) {}

void DateTimeManager::SetTimeServerAddress(std::string_view baseAddress) {
    // Takes effect with the next StartRequest; a request already running keeps the address it was
    // made with.
    requestURL = baseAddress.empty() ? std::string() : std::string(baseAddress) + "/v1/timestamp";
}

std::int64_t DateTimeManager::TickCount() { return DeviceClock::TickCount(); }

void DateTimeManager::Awake() {
    Manager<DateTimeManager>::Awake();
    // Gives EstimateNow a usable reference before any answer: it moves on from the device's date
    // at waking, so a later jump of the device clock is noticed even offline.
    lastReqDateTime = DeviceClock::UtcNow();
    lastReqSuccessful = false;
    lastReqTicks = TickCount();
}

// ---------------------------------------------------------------------------------------------------------
// Trusted date

DateTimeManager::Estimate DateTimeManager::EstimateNow() const {
    Estimate n{};
    const std::int64_t halfRttSeconds = XOL::Core::Truncation::ToInt64(std::nearbyint(halfRtt));
    n.secondsSinceAnswer = (TickCount() - lastReqTicks) / 1000 - halfRttSeconds;
    n.serverDate = UtcDate::AddSeconds(lastReqDateTime, n.secondsSinceAnswer);
    n.deviceDate = DeviceClock::UtcNow();
    // Both dates lie in the calendar's range, so neither the difference nor its magnitude overflows.
    const std::int64_t apart = std::llabs(UtcDate::Between(n.serverDate, n.deviceDate).count());
    // The limit is inclusive and compared in ticks: with a threshold of 300, a device clock
    // exactly 300 seconds off is still used, one 301 seconds off is not.
    n.deviceTrusted = apart <= UtcDate::FromSeconds(trustThreshold).count();
    return n;
}

void DateTimeManager::GetDate(std::int64_t& date, bool& valid) const {
    const Estimate n = EstimateNow();
    // The choice of clock and the validity are independent: the device's date can be returned as
    // valid, and the moved-on reference date as invalid when no answer backs it.
    date = n.deviceTrusted ? n.deviceDate : n.serverDate;
    valid = lastReqSuccessful;
}

bool DateTimeManager::GetDeltaSeconds(std::int64_t& lastDate, bool& lastDateWasValid, std::int64_t& deltaSeconds) const {
    // Saved before the flag is overwritten, because the return value needs the incoming state.
    const bool incomingValid = lastDateWasValid;
    lastDateWasValid = lastReqSuccessful;
    const Estimate n = EstimateNow();
    if (n.deviceTrusted) {
        deltaSeconds = UtcDate::WholeSeconds(UtcDate::Between(lastDate, n.deviceDate));
        lastDate = n.deviceDate;
    } else {
        // Adds two stretches: from lastDate to the reference date, and from there to now. With
        // lastDate 100 seconds before the reference and 40 seconds since it, the result is 140.
        deltaSeconds = n.secondsSinceAnswer + UtcDate::WholeSeconds(UtcDate::Between(lastDate, lastReqDateTime));
        lastDate = n.serverDate;
    }
    return incomingValid || lastReqSuccessful;
}

void DateTimeManager::GetDeltaSecondsAsync(std::int64_t lastDate, bool lastDateWasValid, DeltaCallback callback) {
    // Works on copies, so that WaitForAnswer can still count from the caller's original date.
    std::int64_t date = lastDate;
    bool dateValid = lastDateWasValid;
    std::int64_t seconds = 0;
    // A trusted result is reported before this method returns, so callers must be ready for the
    // callback to run inside their own call.
    if (GetDeltaSeconds(date, dateValid, seconds)) {
        if (callback) {
            callback(date, true, seconds);
        }
        return;
    }
    // The callback is copied rather than moved, because the fallback below still needs it if no
    // sequence starts.
    if (!StartSequence(WaitForAnswer(lastDate, lastDateWasValid, callback), "GetDeltaSecondsAsync").Valid()) {
        // Nothing can wait here (the object is inactive): the device-based answer is all there is.
        if (callback) {
            callback(date, false, seconds);
        }
    }
}

engine::Sequence DateTimeManager::WaitForAnswer(std::int64_t lastDate, bool lastDateWasValid, DeltaCallback callback) {
    // Joins a request that is already running instead of starting another. One that ends at once,
    // for lack of an address for example, leaves the flag clear and the loop below is skipped.
    if (!inRequestDateTime) {
        StartSequence(RequestDateTime(), "RequestDateTime");
    }
    while (inRequestDateTime) {
        co_await engine::EndOfFrame{};
    }
    // Again from the caller's date, so the seconds cover the whole way to the date reported.
    std::int64_t date = lastDate;
    bool dateValid = lastDateWasValid;
    std::int64_t seconds = 0;
    // The request may have failed, so the result can still be untrusted; the callback then
    // receives false.
    const bool trusted = GetDeltaSeconds(date, dateValid, seconds);
    if (callback) {
        callback(date, trusted, seconds);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Requests

engine::Sequence DateTimeManager::RefreshDateTime(float interval) {
    for (;;) {
        if (inRequestDateTime) {
            co_await engine::WaitSeconds{1.0f};
            continue;
        }
        // The request runs as its own sequence, so the interval counts from its start, not its
        // end. If it outlasts the interval, the branch above looks again each second.
        StartSequence(RequestDateTime(), "RequestDateTime");
        co_await engine::WaitSeconds{interval};  // a wait begun in a frame always ends in a later one
    }
}

engine::Sequence DateTimeManager::RequestDateTime() {
    // The flag is not tested here, so whoever starts this sequence must check it first, as both
    // callers in this class do.
    inRequestDateTime = true;
    // However the sequence ends, stopped with its object included, the flag must not stay set: every later
    // caller of GetDeltaSecondsAsync would wait for it forever.
    struct FlagGuard {
        // A handle rather than a pointer: if the manager is gone when the sequence is torn down,
        // Get gives null and nothing is written.
        engine::Handle<DateTimeManager> owner;
        ~FlagGuard() {
            if (DateTimeManager* manager = owner.Get()) {
                manager->inRequestDateTime = false;
            }
        }
    } guard{HandleAs<DateTimeManager>()};

    const std::int64_t startTicks = TickCount();
    std::shared_ptr<engine::WebRequest> request = StartRequest();
    // A zero, negative or NaN setting becomes 0 here and so selects the default of 10,000 ms on
    // the next line.
    const double timeout = requestTimeout > 0.0f ? static_cast<double>(requestTimeout) * 1000.0 : 0.0;
    const std::int64_t timeoutMs = timeout > 0.0 ? XOL::Core::Truncation::ToInt64(timeout) : kDefaultTimeoutMs;
    // A null request skips the wait and goes on to FinishRequest as a failure. The time limit uses
    // steady milliseconds, so it does not stretch with scaled game time.
    while (request != nullptr && !request->IsDone() && !stopRequestFlag && TickCount() - startTicks < timeoutMs) {
        co_await engine::EndOfFrame{};
    }
    if (stopRequestFlag) {
        stopRequestFlag = false;
        inRequestDateTime = false;
        co_return;  // the request is released with this frame
    }
    FinishRequest(request.get(), startTicks);
    inRequestDateTime = false;
}

std::shared_ptr<engine::WebRequest> DateTimeManager::StartRequest() {
    // Both null returns count as failed requests in FinishRequest, so with resetDateOnRequestFail
    // set, being offline also drops an earlier answer.
    if (requestURL.empty()) {
        engine::Log::Info(kLog, "no time server address; the device date stays in use");
        return nullptr;
    }
    if (!engine::Device::IsNetworkReachable()) {
        return nullptr;
    }
    // The low 32 bits of the tick count, as a signed number: a query that differs on every request.
    const auto tick = static_cast<std::int32_t>(static_cast<std::uint32_t>(DeviceClock::TickCount() & 0xFFFFFFFF));
    engine::WebClient& client = GetObject().GetWorld().Service<engine::WebService>().Client();
    return client.Get(requestURL + "?nocache=" + std::to_string(tick), {}, kMaxReplyBytes);
}

void DateTimeManager::FinishRequest(const engine::WebRequest* request, std::int64_t startTicks) {
    if (request == nullptr) {
        OnRequestFailure();
        return;
    }
    // Not done at this point means that the time limit ended the wait, as a stopped request never
    // gets here.
    if (!request->IsDone()) {
        engine::Log::Warning(kLog, "the time request timed out");
        OnRequestFailure();
        return;
    }
    if (!request->Error().empty()) {
        engine::Log::Warning(kLog, "the time request failed: " + request->Error());
        OnRequestFailure();
        return;
    }
    const float roundTrip = static_cast<float>(TickCount() - startTicks) / 1000.0f;
    // Moves a quarter of the way to each new sample. From 0, a round trip of 0.8 seconds gives
    // 0.1, and a second one gives 0.175. Replies rejected below still count, since their travel
    // time is real; timeouts and failed requests do not.
    halfRtt = halfRtt + ((roundTrip * 0.5f) - halfRtt) * 0.25f;
    const std::optional<std::int64_t> seconds = ReadReply(request->Text());
    if (!seconds) {
        OnRequestFailure();
        return;
    }
    const std::int64_t date = UtcDate::AddSeconds(UTCEpoch, *seconds);
    // The upper bound follows the device clock at this moment, while the lower one is fixed. A
    // date equal to either bound passes.
    const std::int64_t latest = UtcDate::AddSeconds(DeviceClock::UtcNow(), maxSecondsAheadOfDevice);
    if (date < earliestTrustedDate || date > latest) {
        engine::Log::Warning(kLog, "the time server's date " + UtcDate::Format(date) + " lies " +
                                       (date < earliestTrustedDate ? "before this build's release"
                                                                   : "more than a year ahead of the device clock") +
                                       "; the request failed");
        OnRequestFailure();
        return;
    }
    OnRequestSuccess(*seconds);
}

void DateTimeManager::OnRequestSuccess(std::int64_t unixSeconds) {
    // Date and tick count form one reference and must change together; updating one alone would
    // shift every later estimate. No range is checked here, as FinishRequest has done that before
    // calling.
    lastReqDateTime = UtcDate::AddSeconds(UTCEpoch, unixSeconds);
    lastReqSuccessful = true;
    lastReqTicks = TickCount();
}

void DateTimeManager::OnRequestFailure() {
    if (!resetDateOnRequestFail) {
        return;  // an earlier answer stays in force
    }
    // Starts over from the device clock as Awake does, so dates are reported as invalid until a
    // request succeeds.
    lastReqDateTime = DeviceClock::UtcNow();
    lastReqSuccessful = false;
    lastReqTicks = TickCount();
}
