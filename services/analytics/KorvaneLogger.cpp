/*
 * Builds ordered lists of named texts, one list per kind of game event, and returns them to the
 * caller. Numbers and strings go through the Text overloads, and the one float goes through
 * TwoDecimals. The builders read no member state, so they can be called in any order. The only
 * shared state is the static handle, which Awake sets and OnDestroy clears.
 */
#include "services/analytics/KorvaneLogger.h"

#include <charconv>
#include <cmath>

namespace {

// The two overloads let the builders below write every string and integer field the same way. A
// float needs TwoDecimals instead, because passing one to Text would convert it to an integer and
// lose its fraction.
std::string Text(std::string_view value) { return std::string(value); }
std::string Text(std::int32_t value) { return std::to_string(value); }

}  // namespace

// The downcast holds because Awake is the only place that assigns the handle, and it stores a
// KorvaneLogger's own.
KorvaneLogger* KorvaneLogger::Instance() { return static_cast<KorvaneLogger*>(instance.Get()); }

void KorvaneLogger::Awake() { instance = GetHandle(); }

// Clears the handle only if it still points here. When a newer logger has woken in the meantime,
// destroying the older one must leave the newer one reachable.
void KorvaneLogger::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

// Gives 2.5 as "2.50" and 7 as "7.00". Infinity and NaN become "0.00", since to_chars would write
// them as words. to_chars ignores the locale, which keeps the separator a point everywhere.
std::string KorvaneLogger::TwoDecimals(float value) {
    if (!std::isfinite(value)) {
        return "0.00";
    }
    // Large enough for any float: the biggest has 39 digits before the point, plus a sign, the
    // point and two decimals.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string("0.00");
}

KorvaneLogger::Parameters KorvaneLogger::LogBuy(std::string_view category, std::string_view id, std::int32_t owned,
                                                std::int32_t nuggets, std::int32_t rank) {
    // The nugget count is sent under the key "nggts" here and in LogInAppPurchase, but under
    // "nuggets" in LogPlayData.
    return {{"category", Text(category)}, {"id", Text(id)}, {"owned", Text(owned)}, {"nggts", Text(nuggets)},
            {"rank", Text(rank)}};
}

KorvaneLogger::Parameters KorvaneLogger::LogInAppPurchase(std::string_view id, std::int32_t nuggets,
                                                          std::int32_t rank) {
    return {{"id", Text(id)}, {"nggts", Text(nuggets)}, {"rank", Text(rank)}};
}

KorvaneLogger::Parameters KorvaneLogger::LogPage(std::string_view screenId) { return {{"id", Text(screenId)}}; }
KorvaneLogger::Parameters KorvaneLogger::LogPageTimed(std::string_view screenId) { return {{"id", Text(screenId)}}; }
KorvaneLogger::Parameters KorvaneLogger::LogClick(std::string_view id) { return {{"id", Text(id)}}; }

KorvaneLogger::Parameters KorvaneLogger::LogMissionDone(std::string_view id, std::int32_t totalMissions) {
    return {{"id", Text(id)}, {"totalMissions", Text(totalMissions)}};
}

KorvaneLogger::Parameters KorvaneLogger::LogNewRank(std::int32_t rank, std::int32_t bestRank) {
    return {{"rank", Text(rank)}, {"bestRank", Text(bestRank)}};
}

KorvaneLogger::Parameters KorvaneLogger::LogGemTaken(std::string_view gemType) { return {{"type", Text(gemType)}}; }

KorvaneLogger::Parameters KorvaneLogger::LogEnvironmentChange(std::string_view envType) {
    return {{"type", Text(envType)}};
}

KorvaneLogger::Parameters KorvaneLogger::LogDie(std::string_view obstacleType) { return {{"type", Text(obstacleType)}}; }

KorvaneLogger::Parameters KorvaneLogger::LogPlay(std::string_view charaId, std::int32_t rank, std::int32_t totalPlays,
                                                 std::int32_t totalMissionsDone, std::int32_t totalMeters,
                                                 std::int32_t nuggetsEarned, std::int32_t bestMeters) {
    // Some keys differ from the argument names: charaId goes out as "characterId",
    // totalMissionsDone as "totalMissions" and nuggetsEarned as "totalNuggetsEarned".
    return {{"characterId", Text(charaId)},          {"rank", Text(rank)},
            {"totalPlays", Text(totalPlays)},        {"totalMissions", Text(totalMissionsDone)},
            {"totalMeters", Text(totalMeters)},      {"totalNuggetsEarned", Text(nuggetsEarned)},
            {"bestMeters", Text(bestMeters)}};
}

KorvaneLogger::Parameters KorvaneLogger::LogPlayData(std::int32_t meters, std::int32_t nuggets,
                                                     std::int32_t nuggetsEarnedPlay, std::int32_t nuggetsEarned,
                                                     std::int32_t rank, std::int32_t bestMeters, std::int32_t numJumps,
                                                     float velocity, std::int32_t numCrouches,
                                                     std::int32_t numTrackChanged) {
    // The list is not in argument order: velocity comes before bestMeters here, while the
    // signature has it after numJumps. Match by key when adding a field, since neighbouring
    // integers can be swapped without a compile error.
    return {{"meters", Text(meters)},
            {"nuggets", Text(nuggets)},
            {"nuggetsEarnedPlay", Text(nuggetsEarnedPlay)},
            {"nuggetsEarned", Text(nuggetsEarned)},
            {"rank", Text(rank)},
            {"velocity", TwoDecimals(velocity)},
            {"bestMeters", Text(bestMeters)},
            {"numJumps", Text(numJumps)},
            {"numCrouches", Text(numCrouches)},
            {"numTrackChanged", Text(numTrackChanged)}};
}

KorvaneLogger::Parameters KorvaneLogger::LogPlayDataMeters(std::int32_t totalMeters, std::int32_t totalMetersOnLeft,
                                                           std::int32_t totalMetersOnCenter,
                                                           std::int32_t totalMetersOnRight,
                                                           std::int32_t totalMetersTiltRight,
                                                           std::int32_t totalMetersTiltLeft) {
    return {{"totalMeters", Text(totalMeters)},
            {"totalMetersOnLeft", Text(totalMetersOnLeft)},
            {"totalMetersOnCenter", Text(totalMetersOnCenter)},
            {"totalMetersOnRight", Text(totalMetersOnRight)},
            {"totalMetersTiltRight", Text(totalMetersTiltRight)},
            {"totalMetersTiltLeft", Text(totalMetersTiltLeft)}};
}

KorvaneLogger::Parameters KorvaneLogger::LogPlayDataObstacles(std::int32_t upper, std::int32_t lower,
                                                              std::int32_t right, std::int32_t left) {
    return {{"upper", Text(upper)}, {"lower", Text(lower)}, {"right", Text(right)}, {"left", Text(left)}};
}
