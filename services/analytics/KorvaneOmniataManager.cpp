/*
 * Collects game events, turns their values into named texts and hands them to a replaceable
 * analytics service. Awake registers the manager, installs the service and subscribes to session
 * begin and end. Track methods build a parameter list, often extended by AddWallet or AddPlayTime,
 * and pass it to Send, which drops it when there is no service. User and info events asked for
 * outside a session wait as flags until one begins. A run switches the service's event processing
 * off at its start and on again at its finish, while Update adds up the run time.
 */
#include "services/analytics/KorvaneOmniataManager.h"

#include "services/analytics/OmniataIds.h"
#include "services/analytics/SdkOmniataImplementation.h"

#include "ui/framework/UIManager.h"

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"

#include "data/KorvaneDataLoader.h"
#include "data/KorvanePlayTimeCounter.h"
#include "data/KorvaneSessionsManager.h"
#include "data/PlayerPersistentData.h"

#include "faces/Face.h"
#include "faces/IVlSocialApiManager.h"

#include "core/AndroidUtils.h"
#include "core/TimeManager.h"
#include "core/Truncation.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Without a data loader the key itself is returned, so the event still carries a recognisable
// text.
std::string Translated(std::string_view key) {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    return data != nullptr ? data->GetLocaleString(key) : std::string(key);
}

// Writes the fewest digits that read back to the same value of type T, without an exponent. T
// matters: 0.1f gives "0.1", but the same float widened to double would give
// "0.10000000149011612".
template <class T>
std::string ShortestFixed(T value) {
    if (!std::isfinite(value)) {
        return "0";  // no event value is ever meant to be infinite; a text a reader can parse beats "inf"
    }
    // Fixed notation can be long for a double: the largest has 309 digits, and the tiniest need
    // over 300 zeros after the point.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string("0");
}

std::string_view CurrencyWord(gamedata::CurrencyType currency) {
    switch (currency) {
        case gamedata::CurrencyType::SecondCurrency:
            return OmniataIds::Currency_Diamonds;
        case gamedata::CurrencyType::FirstCurrency:
            return OmniataIds::Currency_Coins;
    }
    // Reached only by a value that is neither of the two enumerators; the event then carries an
    // empty currency word.
    return "";
}

std::string_view TutorialStepName(std::int32_t step) {
    switch (step) {
        case 1:
            return OmniataIds::TutorialStep_AvoidTraffic;
        case 2:
            return OmniataIds::TutorialStep_Slipstream;
        case 3:
            return OmniataIds::TutorialStep_Bolts;
        case 4:
            return OmniataIds::TutorialStep_Trucks;
        default:
            return "";
    }
}

}  // namespace

// Only keeps the path; the log and the service that owns it are made in Awake.
KorvaneOmniataManager::KorvaneOmniataManager(std::filesystem::path analyticsLog)
    : analyticsLog(std::move(analyticsLog)) {}

KorvaneOmniataManager* KorvaneOmniataManager::Instance() {
    return static_cast<KorvaneOmniataManager*>(instance.Get());
}

void KorvaneOmniataManager::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneOmniataManager>::Register(this);
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    // Must be set before SetImplementation, which passes the key to the service's Initialize.
    apiKey = androidApiKey;
    SetImplementation(std::make_unique<SdkOmniataImplementation>(AnalyticsLog(analyticsLog)));
    // The user data asked for waits for a session: the sessions manager says when one begins and ends.
    if (KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        // OnDestroy removes these targets by the same object and names, so a renamed message has
        // to change in both places.
        sessions->onSessionBegin.AddTarget(GetObject(), "OmniataSessionBegin");
        sessions->onSessionEnd.AddTarget(GetObject(), "OmniataSessionEnd");
    }
}

// Undoes Awake: the session targets and the face go first, so neither leads to a dying manager.
// The instance is cleared only if it is still this one, because a later manager may have replaced
// it. The flush lets out events still held by a run.
void KorvaneOmniataManager::OnDestroy() {
    if (KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        sessions->onSessionBegin.RemoveTarget(GetObject(), "OmniataSessionBegin");
        sessions->onSessionEnd.RemoveTarget(GetObject(), "OmniataSessionEnd");
    }
    faces::Face<faces::IKorvaneOmniataManager>::Unregister(this);
    if (instance.Get() == this) {
        instance.Reset();
    }
    if (implementation != nullptr) {
        implementation->Flush();
    }
}

// Events held by an unfinished run would otherwise go with the process.
void KorvaneOmniataManager::OnApplicationQuit() {
    if (implementation != nullptr) {
        implementation->Flush();
    }
}

// Takes ownership and destroys the previous service. Requests still waiting for a session are
// forgotten, so a caller that wants them on the new service has to ask again. Null is accepted and
// turns every later event into a no-op.
void KorvaneOmniataManager::SetImplementation(std::unique_ptr<OmniataImplementation> service) {
    implementation = std::move(service);
    trackUserWasRequested = false;
    trackVlInfoWasRequested = false;
    if (implementation != nullptr) {
        implementation->Initialize(apiKey, UserId);
    }
}

void KorvaneOmniataManager::Update() {
    if (isRunning) {
        runTime += TimeManager::Master().DeltaTime();  // 0 while the master clock is paused
    }
}

// The common exit for the events built in this class, and the one place that checks for a missing
// service on their behalf. Track methods can therefore build and send without testing it.
void KorvaneOmniataManager::Send(std::string_view eventName, const Parameters& parameters) {
    if (implementation != nullptr) {
        implementation->TrackEvent(eventName, parameters);
    }
}

std::string KorvaneOmniataManager::IntText(std::int64_t value) { return std::to_string(value); }
std::string KorvaneOmniataManager::FloatText(float value) { return ShortestFixed(value); }
std::string KorvaneOmniataManager::DoubleText(double value) { return ShortestFixed(value); }

std::int32_t KorvaneOmniataManager::RoundHalfEven(float seconds) {
    const double whole = std::floor(static_cast<double>(seconds));
    // Widening a float to double is exact, so comparing the fraction with 0.5 below detects true
    // ties.
    const double fraction = static_cast<double>(seconds) - whole;
    double rounded = whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        rounded = whole + 1.0;
    }
    return XOL::Core::Truncation::ToInt32(rounded);
}

std::string KorvaneOmniataManager::GetVersionString() { return AndroidUtils::GetVersionName(); }

// Appends coins, gems and player level at the end of the list, so where a caller places this call
// decides the parameter order. The values are those of the moment of the call. Coins are formatted
// as a float, yet a whole amount such as 1500 still reads "1500".
void KorvaneOmniataManager::AddWallet(Parameters& parameters) {
    const PlayerPersistentData& player = PlayerPersistentData::Instance();
    parameters.emplace_back(OmniataIds::Param_Coins, FloatText(player.Coins()));
    parameters.emplace_back(OmniataIds::Param_Gems, IntText(player.Diamonds()));
    parameters.emplace_back(OmniataIds::Param_PlayerLevel, IntText(player.Level()));
}

// A missing counter is reported as "0" instead of leaving the parameter out, so the event keeps
// its shape.
void KorvaneOmniataManager::AddPlayTime(Parameters& parameters) {
    KorvanePlayTimeCounter* counter = KorvanePlayTimeCounter::Instance();
    parameters.emplace_back(OmniataIds::Param_TotalPlayTime, FloatText(counter != nullptr ? counter->GetPlayTime() : 0.0f));
}

// Returns the remembered environment while its handle still resolves. Otherwise it searches: the
// object tagged "GameplayManagers", its KorvaneGameplay, then the KorvaneEnvironment on that same
// object. A miss at any step gives null and is not remembered, so the next call searches again;
// this lets events sent outside a race work.
KorvaneEnvironment* KorvaneOmniataManager::FindEnvironment() {
    if (auto* held = static_cast<KorvaneEnvironment*>(environmentManager.Get())) {
        return held;
    }
    engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers");
    const KorvaneGameplay* gameplay = managers != nullptr ? managers->GetComponent<KorvaneGameplay>() : nullptr;
    KorvaneEnvironment* environment =
        gameplay != nullptr ? gameplay->GetObject().GetComponent<KorvaneEnvironment>() : nullptr;
    if (environment != nullptr) {
        environmentManager = environment->GetHandle();
    }
    return environment;
}

// Names the environment of the current race for the "tier" parameter. The four known values go
// through Translated, while "none" is a fixed word for no environment or an unlisted one.
std::string KorvaneOmniataManager::EnvironmentTitle() {
    const KorvaneEnvironment* environment = FindEnvironment();
    if (environment == nullptr) {
        return "none";
    }
    switch (environment->currentEnvironment) {
        case KorvaneEnvironment::Environments::Europe:
            return Translated("europeanCarsTitle");
        case KorvaneEnvironment::Environments::NY:
            return Translated("americanCarsTitle");
        case KorvaneEnvironment::Environments::USA:
            return Translated("muscleCarsTitle");
        case KorvaneEnvironment::Environments::Asia:
            return Translated("orientalCarsTitle");
        default:
            return "none";
    }
}

std::string KorvaneOmniataManager::TierTitle(std::int32_t tierIndex) {
    // The garage's location order, which is not the environments' order.
    static constexpr std::array<std::string_view, 4> kKeys = {"europeanCarsTitle", "orientalCarsTitle",
                                                              "americanCarsTitle", "muscleCarsTitle"};
    // Checked before the cast, because a negative index would become a huge unsigned one. Index 1
    // gives "orientalCarsTitle", while -1 and 4 both give "none".
    if (tierIndex < 0 || tierIndex >= static_cast<std::int32_t>(kKeys.size())) {
        return "none";
    }
    return Translated(kKeys[static_cast<std::size_t>(tierIndex)]);
}

// Sessions.

void KorvaneOmniataManager::OmniataSessionBegin() {
    // The service hears of the session before the waiting events below are sent.
    if (implementation != nullptr) {
        implementation->TrackSessionBegin();
    }
    // TrackUser and TrackVlInfo clear their own flags, so a waiting request is served once and not
    // again at the next session.
    if (trackUserWasRequested) {
        TrackUser();
    }
    if (trackVlInfoWasRequested) {
        TrackVlInfo();
    }
    sessionHasBegun = true;
}

// Closes the session and sends its summary. Requests made from here on wait for the next session.
// Send does not look at sessionHasBegun, so the summary still goes out after the flag is cleared.
void KorvaneOmniataManager::OmniataSessionEnd() {
    sessionHasBegun = false;
    trackUserWasRequested = false;
    trackVlInfoWasRequested = false;
    // Stays 0 when there is no sessions manager or it has no span to give. The cast drops the
    // fraction, so 59.9 seconds count as 59.
    std::int64_t seconds = 0;
    if (const KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        KorvaneSessionsManager::TimeSpan span{};
        if (sessions->GetSessionTimeSpan(span)) {
            seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
        }
    }
    const UIManager* screens = UIManager::Get();
    Parameters parameters = {{"session_length", IntText(seconds)},
                             {"last_menu", screens != nullptr ? screens->ActivePageName() : std::string()}};
    AddWallet(parameters);
    Send(OmniataIds::Evt_SessionFinished, parameters);
}

// Sends at once during a session and otherwise leaves a flag. As it is a flag and not a count,
// several requests before a session produce one event.
void KorvaneOmniataManager::RequestTrackUser() {
    if (sessionHasBegun) {
        TrackUser();
    } else {
        trackUserWasRequested = true;
    }
}

void KorvaneOmniataManager::RequestTrackVlInfo() {
    if (sessionHasBegun) {
        TrackVlInfo();
    } else {
        trackVlInfoWasRequested = true;
    }
}

// Clears the flag before sending, whichever path led here. The single parameter is a constant; no
// player data is read.
void KorvaneOmniataManager::TrackUser() {
    trackUserWasRequested = false;
    Send(OmniataIds::Evt_User, {{"gender", "u"}});
}

void KorvaneOmniataManager::TrackVlInfo() {
    trackVlInfoWasRequested = false;
    // The friends count is a constant too. Wallet and play time follow the game version, in that
    // order.
    Parameters parameters = {{"login_type", faces::Face<faces::IVlSocialApiManager>::Get().LoginTypeName()},
                             {"friends", "0"},
                             {std::string(OmniataIds::Param_GameVersion), GetVersionString()}};
    AddWallet(parameters);
    AddPlayTime(parameters);
    Send(OmniataIds::Evt_Info, parameters);
}

// The run clock.

void KorvaneOmniataManager::OnRunStarted() {
    // Switches event processing off for the length of the run; OnRunFinished switches it back on.
    // The clock starts even when there is no service.
    if (implementation != nullptr) {
        implementation->SetProcessEvents(false);
    }
    ResetAndStartTakingRunTime();
}

// Calling this in the middle of a run discards the time counted so far.
void KorvaneOmniataManager::ResetAndStartTakingRunTime() {
    runTime = 0.0f;
    isRunning = true;
}

// Leaves runTime as it is, so OnRunFinished can still report it if the clock was stopped earlier.
void KorvaneOmniataManager::StopTakingRunTime() { isRunning = false; }

void KorvaneOmniataManager::OnRunFinished(std::int32_t coinsWon, std::int32_t distance, std::string_view carName,
                                          std::int32_t slipstreams, std::int32_t maxCombo, std::int32_t hits,
                                          std::int32_t /*boostersAtStart*/) {
    // The held events go first, then the run that held them.
    if (implementation != nullptr) {
        implementation->SetProcessEvents(true);
    }
    isRunning = false;
    const PlayerPersistentData& player = PlayerPersistentData::Instance();
    // "coins" is the player's balance at this moment and "coins_won" is what the caller passed for
    // the run. The time is rounded half to even: 83.5 seconds are sent as 84, and so are 84.5.
    Send(OmniataIds::Evt_Run, {{"coins", FloatText(player.Coins())},
                               {"coins_won", IntText(coinsWon)},
                               {"distance", IntText(distance)},
                               {"player_level", IntText(player.Level())},
                               {"vehicle_used", std::string(carName)},
                               {"run_time", IntText(RoundHalfEven(runTime))},
                               {"tier", EnvironmentTitle()},
                               {"slipstream_count", IntText(slipstreams)},
                               {"max_combo", IntText(maxCombo)},
                               {"hits", IntText(hits)}});
}

// Events.

void KorvaneOmniataManager::TrackPurchase(std::string_view productId, std::string_view currencyCode, float expense) {
    // The promotion is always empty here. The game version comes after the wallet, unlike in
    // TrackVlInfo, where it comes before.
    Parameters parameters = {{"promotion_id", ""},
                             {"product_id", std::string(productId)},
                             {"total", FloatText(expense)},
                             {"currency_code", std::string(currencyCode)}};
    AddWallet(parameters);
    parameters.emplace_back(OmniataIds::Param_GameVersion, GetVersionString());
    Send(OmniataIds::Evt_Purchase, parameters);
}

// Forwards with an empty promotion. Mind the fourth argument: it is the kind in this overload but
// the promotion in the longer one, and both are string views, so the compiler cannot tell a
// mix-up.
void KorvaneOmniataManager::TrackVirtualPurchase(std::string_view productId, gamedata::CurrencyType currency,
                                                 std::string_view total, std::string_view kind) {
    TrackVirtualPurchase(productId, currency, total, "", kind);
}

// The total arrives as finished text and is passed on unchanged, whereas TrackPurchase formats a
// float.
void KorvaneOmniataManager::TrackVirtualPurchase(std::string_view productId, gamedata::CurrencyType currency,
                                                 std::string_view total, std::string_view promotionId,
                                                 std::string_view kind) {
    Parameters parameters = {{"promotion_id", std::string(promotionId)},
                             {"product_id", std::string(productId)},
                             {"type", std::string(kind)},
                             {"soft_currency", std::string(CurrencyWord(currency))},
                             {"total", std::string(total)}};
    AddWallet(parameters);
    Send(OmniataIds::Evt_VirtualPurchase, parameters);
}

// Reads the level from the player data, so the new level must be stored there before this is
// called.
void KorvaneOmniataManager::TrackLevelUp() {
    Parameters parameters = {{"player_level", IntText(PlayerPersistentData::Instance().Level())}};
    AddPlayTime(parameters);
    Send(OmniataIds::Evt_LevelUp, parameters);
}

void KorvaneOmniataManager::TrackMissionCompleted(std::string_view missionId, std::int32_t goal, std::int32_t reached,
                                                  bool completed, std::int32_t runsWithMission,
                                                  std::string_view popupType) {
    // The tier is looked up when the event is sent, so it names the environment present then.
    // Completion is written as "1" or "0", while TrackSaveMe writes its flag as "true" or "false".
    Send(OmniataIds::Evt_MissionCompleted, {{"mission_id", std::string(missionId)},
                                            {"mission_value", IntText(goal)},
                                            {"mission_result", IntText(reached)},
                                            {"tier", EnvironmentTitle()},
                                            {"completed", completed ? "1" : "0"},
                                            {std::string(OmniataIds::Param_MissionLast), IntText(runsWithMission)},
                                            {std::string(OmniataIds::Param_MissionHelperPopup), std::string(popupType)}});
}

void KorvaneOmniataManager::TrackSkipMissionPopup(std::string_view missionId, std::int32_t goal,
                                                  std::string_view button) {
    Send(OmniataIds::Evt_MissionSkip, {{"mission_id", std::string(missionId)},
                                       {"mission_value", IntText(goal)},
                                       {"tier", EnvironmentTitle()},
                                       {"btn_clicked", std::string(button)}});
}

void KorvaneOmniataManager::TrackSaveMe(bool clicked, std::string_view type, std::int32_t counter, float timePassed,
                                        float timeRemaining) {
    // The times come rounded to one decimal as floats; their own shortest text keeps "12.3" from becoming
    // "12.300000190734863".
    Send(OmniataIds::Evt_SaveMe, {{"counter", IntText(counter)},
                                  {"clicked", clicked ? "true" : "false"},
                                  {"type", std::string(type)},
                                  {"time_passed", FloatText(timePassed)},
                                  {"time_remaining", FloatText(timeRemaining)}});
}

void KorvaneOmniataManager::TrackSpinGame(std::string_view prizeId, std::int32_t quantity) {
    Send(OmniataIds::Evt_SpinGame, {{"spin_prize_id", std::string(prizeId)}, {"total", IntText(quantity)}});
}

void KorvaneOmniataManager::TrackDailyBonus(std::int32_t day, std::string_view streakType, std::int32_t streakDays) {
    Send(OmniataIds::Evt_DailyBonus,
         {{"day", IntText(day)}, {"streak", std::string(streakType)}, {"streak_days", IntText(streakDays)}});
}

void KorvaneOmniataManager::TrackFacebookShare(std::string_view shareType) {
    Parameters parameters = {{"share_type", std::string(shareType)}};
    AddWallet(parameters);
    Send(OmniataIds::Evt_FacebookShare, parameters);
}

void KorvaneOmniataManager::TrackFacebookInvite() {
    // Starts empty, so the event holds just coins, gems, player level and total play time. The two
    // fuel events below have the same content.
    Parameters parameters;
    AddWallet(parameters);
    AddPlayTime(parameters);
    Send(OmniataIds::Evt_FacebookInvite, parameters);
}

void KorvaneOmniataManager::TrackFuelSent() {
    Parameters parameters;
    AddWallet(parameters);
    AddPlayTime(parameters);
    Send(OmniataIds::Evt_FuelSent, parameters);
}

void KorvaneOmniataManager::TrackFuelReceived() {
    Parameters parameters;
    AddWallet(parameters);
    AddPlayTime(parameters);
    Send(OmniataIds::Evt_FuelReceived, parameters);
}

void KorvaneOmniataManager::TrackTutorialStepFinished(std::int32_t step) {
    // A step outside 1 to 4 is still sent, with an empty name.
    Send(OmniataIds::Evt_Tutorial, {{"step", std::string(TutorialStepName(step))}});
}

void KorvaneOmniataManager::TrackWatchVideoAds(std::string_view placement) {
    Send(OmniataIds::Evt_WatchVideoAds, {{"placement", std::string(placement)}});
}

void KorvaneOmniataManager::TrackCarUpdate(std::string_view carId, std::string_view carType,
                                           std::string_view upgradeType, std::int32_t upgradeLevel,
                                           std::int32_t tierIndex) {
    // The tier comes from the caller's index through TierTitle and not from the running
    // environment, so an upgrade can be reported with no race loaded.
    Send(OmniataIds::Evt_CarUpgrade, {{"car_id", std::string(carId)},
                                      {"type", std::string(carType)},
                                      {"upgrade_id", std::string(upgradeType)},
                                      {"upgrade_level", IntText(upgradeLevel)},
                                      {"tier", TierTitle(tierIndex)}});
}
