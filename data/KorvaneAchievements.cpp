/*
 * Counts progress towards the achievements, keeps it in the enciphered store and reports
 * percentages to the platform. An event finds its record by type, and the record counts, saves
 * and, if due, reports; the platform's answer comes back through OnAchievementProgressSent, which
 * marks the record as sent. Unsent records are reported again at the end of a run or on request.
 * The records sit in a list indexed by the type's number, so Initialize has to run first: until
 * then a lookup gives null and an event is dropped.
 */
#include "data/KorvaneAchievements.h"

#include "data/EncryptedPlayerPrefs.h"

#include "faces/Face.h"
#include "faces/IKorvaneSocial.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <map>
#include <utility>

namespace {

// Indexed by the type's number, so the order must follow the enumeration. A type without a usable
// platform id builds its saved-key stem from this name, so a changed name or position would lose
// that type's stored progress.
constexpr std::array<std::string_view, KorvaneAchievements::kCount> kTypeNames = {
    "BUY_SPECIAL_VEHICLE", "MAX_OUT_SPECIAL_VEHICLE", "BUY_CAR",          "MAX_OUT_CAR",
    "ALL_SCENARIO_CARS",   "NEW_SCENARIO_UNLOCKED",   "SPIN_DIAMOND",     "MISSION_MEDIUM",
    "MISSION_HARD",        "LEVEL_VETERAN",           "FB_LOGIN",         "COME_BACK_MEDIUM",
    "COME_BACK_HARD",      "CHECKPOINT_EASY",         "CHECKPOINT_HARD",  "DESTROY_VEHICLE_EASY",
    "DESTROY_VEHICLE_MEDIUM", "USE_BOOST_EASY",       "USE_BOOST_HARD",   "METERS_MEDIUM",
    "METERS_HARD",         "COINS_MEDIUM",            "COINS_HARD",
};

// Rejects COUNT itself as well as negative numbers. It has to pass before IndexOf, which would
// turn -1 into a huge index.
bool IsAchievement(KorvaneAchievements::AchievementType type) {
    const auto index = static_cast<int>(type);
    return index >= 0 && index < static_cast<int>(KorvaneAchievements::kCount);
}

std::size_t IndexOf(KorvaneAchievements::AchievementType type) { return static_cast<std::size_t>(type); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Achievement

void KorvaneAchievements::Achievement::Update(bool isRunning, float increase) {
    // A completed record no longer counts. Later events only repeat its report, even during a run,
    // until the platform acknowledges it.
    if (done) {
        if (!sent) {
            sendProgress();
        }
        return;
    }
    counter += increase;
    // Reaching the threshold exactly is enough: with 5000 to reach, 4990 + 10 completes it.
    done = counter >= levelToReach;
    // Cleared before the save and the report, so an acknowledgement that arrives while
    // sendProgress is still running sets it last and is not overwritten.
    sent = false;
    save();
    // A run sends its changes when it ends; only a completion is worth telling the player at once.
    if (isRunning && !done) {
        return;
    }
    sendProgress();
}

// Leaves the sent flag alone: the record stays due for a resend until OnAchievementProgressSent
// sets it.
void KorvaneAchievements::Achievement::sendProgress() const {
    const float perc = Perc();
    if (perc > 0.0f) {
        KorvaneAchievements::Report(id, perc);
    }
}

// With 30 to reach, a counter of 15 gives 50. The done flag goes first, so a counter past the
// threshold, or one set back to 0 after completion, still gives 100.
float KorvaneAchievements::Achievement::Perc() const {
    if (done) {
        return 100.0f;
    }
    // A threshold of 0 or less would divide by zero (or give a negative share); nothing is reported then.
    if (!(levelToReach > 0.0f)) {
        return 0.0f;
    }
    return counter / levelToReach * 100.0f;
}

void KorvaneAchievements::Achievement::load() {
    // Missing keys read as not done, 0 and not sent, which is the state of a new record.
    done = EncryptedPlayerPrefs::GetInt(keyDone, 0) == 1;
    counter = EncryptedPlayerPrefs::GetFloat(keyCounter, 0.0f);
    sent = EncryptedPlayerPrefs::GetInt(keySent, 0) == 1;
}

void KorvaneAchievements::Achievement::save() const {
    EncryptedPlayerPrefs::SetInt(keyDone, done ? 1 : 0);
    EncryptedPlayerPrefs::SetFloat(keyCounter, counter);
    EncryptedPlayerPrefs::SetInt(keySent, sent ? 1 : 0);
}

// Must follow load: save writes all three values from memory, so calling this on a fresh record
// with just one key missing would put zeros over the stored progress.
void KorvaneAchievements::Achievement::InternKeys() const {
    if (!EncryptedPlayerPrefs::HasKey(keyDone) || !EncryptedPlayerPrefs::HasKey(keyCounter) ||
        !EncryptedPlayerPrefs::HasKey(keySent)) {
        save();
    }
}

// The counter and the sent flag stay as they are, in memory and in the store.
void KorvaneAchievements::Achievement::SetDone(bool value) {
    done = value;
    EncryptedPlayerPrefs::SetInt(keyDone, done ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------------------
// Component

void KorvaneAchievements::Awake() {
    instance = HandleAs<KorvaneAchievements>();
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    Initialize();
}

// Also serves as Reset, so it can run more than once. It replaces every record, which ends the
// life of pointers from GetAchievement and drops changes that were never saved; isRunning is kept.
void KorvaneAchievements::Initialize() {
    std::array<std::string, kCount> platformIds;
    for (std::size_t i = 0; i < kCount; ++i) {
        // All ids are gathered before any record is built, because ChooseIds can only spot a
        // shared id by seeing the whole set.
        platformIds[i] = PlatformId(static_cast<AchievementType>(i));
    }
    const std::array<std::string, kCount> ids = ChooseIds(platformIds);
    // Without this a second call would append new records behind the old ones, and lookups by
    // index would go on finding the old.
    achievements.clear();
    achievements.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        const auto type = static_cast<AchievementType>(i);
        achievements.emplace_back(ids[i], type, Threshold(type));
    }
    // A save without a record's keys gets them now, reading as before: the first count of a kind in a
    // race then stores into entries that exist instead of making them on that frame.
    for (Achievement& achievement : achievements) {
        achievement.load();
        achievement.InternKeys();
    }
}

std::array<std::string, KorvaneAchievements::kCount> KorvaneAchievements::ChooseIds(
    const std::array<std::string, kCount>& platformIds) {
    // The keys are views into platformIds, which outlives the map.
    std::map<std::string_view, int> uses;
    for (const std::string& id : platformIds) {
        ++uses[id];
    }
    std::array<std::string, kCount> ids;
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::string& id = platformIds[i];
        // Every type that shares an id falls back, not just the later ones. If types 7 and 8 get
        // the same id, their stems become "MISSION_MEDIUM_8" and "MISSION_HARD_9".
        if (id.empty() || uses[id] > 1) {
            ids[i] = std::string(kTypeNames[i]) + "_" + std::to_string(i + 1);
        } else {
            ids[i] = id;
        }
    }
    return ids;
}

std::string_view KorvaneAchievements::TypeName(AchievementType type) {
    return IsAchievement(type) ? kTypeNames[IndexOf(type)] : std::string_view();
}

// Read only while Initialize builds the records, so a changed threshold field takes effect at the
// next Initialize. A record saved as done stays done even if its threshold is raised.
float KorvaneAchievements::Threshold(AchievementType type) const {
    switch (type) {
        case AchievementType::MISSION_MEDIUM: return static_cast<float>(mission_easy_counter);
        case AchievementType::MISSION_HARD: return static_cast<float>(mission_hard_counter);
        case AchievementType::LEVEL_VETERAN: return static_cast<float>(level_veteran_counter);
        case AchievementType::CHECKPOINT_EASY: return static_cast<float>(checkpoint_easy_counter);
        case AchievementType::CHECKPOINT_HARD: return static_cast<float>(checkpoint_hard_counter);
        case AchievementType::DESTROY_VEHICLE_EASY: return static_cast<float>(destroy_vehicle_easy_counter);
        case AchievementType::DESTROY_VEHICLE_MEDIUM: return static_cast<float>(destroy_vehicle_medium_counter);
        case AchievementType::USE_BOOST_EASY: return static_cast<float>(use_boost_easy_counter);
        case AchievementType::USE_BOOST_HARD: return static_cast<float>(use_boost_hard_counter);
        case AchievementType::METERS_MEDIUM: return meters_medium;
        case AchievementType::METERS_HARD: return meters_hard;
        case AchievementType::COINS_MEDIUM: return static_cast<float>(coins_medium);
        case AchievementType::COINS_HARD: return static_cast<float>(coins_hard);
        // The remaining types are complete after a single event of value 1.
        default: return 1.0f;
    }
}

// The enumerator's number is what the platform face receives, so renumbering the types would fetch
// other ids.
std::string KorvaneAchievements::PlatformId(AchievementType type) {
    return faces::Face<faces::IKorvaneSocial>::Get().GetAchievementID(static_cast<std::int32_t>(type));
}

void KorvaneAchievements::Report(std::string_view id, float percentage) {
    faces::Face<faces::IKorvaneSocial>::Get().ReportAchievementDone(id, percentage);
}

// The done and sent flags stay, so a completed record remains complete. The stored counter also
// stays until the record is next saved, and an Initialize before that brings it back.
void KorvaneAchievements::ResetAchievement(AchievementType type) {
    if (Achievement* achievement = GetAchievement(type)) {
        achievement->SetCounter(0.0f);
    }
}

KorvaneAchievements::Achievement* KorvaneAchievements::GetAchievement(AchievementType type) {
    // The size test covers calls made before Initialize has filled the list.
    if (!IsAchievement(type) || IndexOf(type) >= achievements.size()) {
        return nullptr;
    }
    return &achievements[IndexOf(type)];
}

void KorvaneAchievements::AchievementEvent(AchievementType type, float value) {
    if (Achievement* achievement = GetAchievement(type)) {
        achievement->Update(isRunning, value);
    }
}

void KorvaneAchievements::OnRunFinished() {
    // Cleared before the resend, so an event raised while it is under way is already treated as
    // outside a run.
    isRunning = false;
    ResendProgressNotAcknowledged();
}

void KorvaneAchievements::ResendProgressNotAcknowledged() {
    // A platform that acknowledges at once changes the records' flags while they are walked, never their list.
    for (const Achievement& achievement : achievements) {
        // Records never counted are unsent too, but sendProgress drops them at 0 percent.
        if (!achievement.Sent()) {
            achievement.sendProgress();
        }
    }
}

// Narrower than ResendProgressNotAcknowledged: partial progress is left out, and only completed
// records are sent again.
void KorvaneAchievements::CheckForAchievementsToSend() {
    for (const Achievement& achievement : achievements) {
        if (achievement.Done() && !achievement.Sent()) {
            achievement.sendProgress();
        }
    }
}

void KorvaneAchievements::OnAchievementProgressSent(AchievementType type) {
    if (Achievement* achievement = GetAchievement(type)) {
        // SetSent changes memory only; the save makes the acknowledgement last, so the next start
        // does not report the same progress again.
        achievement->SetSent(true);
        achievement->save();
    }
}
