/*
 * Decides whether an interstitial request goes through. The game data supplies the limits and the
 * enabled trigger points, and the end of parsing draws one of those points. A request passes only
 * when it names the drawn point and the session, purchase and count checks agree. A dismissed
 * advert advances the day and session counts and draws again, as does a new session, which also
 * clears the session count. SetConfigParameters has to come before the other settings calls,
 * because the first Initialize clears what they set.
 */
#include "services/ads/KorvaneInterstitialsManager.h"

#include "services/ads/KorvaneDaysCounterForAdvertising.h"
#include "services/store/KorvaneInAppManager.h"

#include "data/KorvaneSessionsManager.h"
#include "faces/Face.h"
#include "ui/framework/UIManager.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kLog = "KorvaneInterstitialsManager";
constexpr const char* kSessionBegin = "InterstitialsSessionBegin";

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

void KorvaneInterstitialsManager::Awake() {
    Manager<KorvaneInterstitialsManager>::Awake();
    faces::Face<faces::IKorvaneInterstitialsManager>::Register(this);
    // Does nothing if SetConfigParameters already ran, so settings that arrived before waking
    // survive.
    Initialize();
    if (KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        sessions->onSessionBegin.AddTarget(GetObject(), kSessionBegin);
    }
}

void KorvaneInterstitialsManager::OnDestroy() {
    if (KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        sessions->onSessionBegin.RemoveTarget(GetObject(), kSessionBegin);
    }
    faces::Face<faces::IKorvaneInterstitialsManager>::Unregister(this);
    Manager<KorvaneInterstitialsManager>::OnDestroy();
}

void KorvaneInterstitialsManager::Initialize() {
    // A second run would clear the enabled points and the parsed flag.
    if (isInitialized) {
        return;
    }
    isInitialized = true;
    pagesNoInterstitialPermitted = {LowerCase("IngamePage")};
    paramsParsingIsFinished = false;
    enabledTriggerPoints = 0;
    interstitialsInSessionCounter = 0;
}

// ---- Settings ---------------------------------------------------------------------------------------------

void KorvaneInterstitialsManager::SetConfigParameters(bool isEnabled, std::int32_t sessionsToSkip,
                                                      std::int32_t perSession, std::int32_t perDay) {
    Initialize();
    interstitialsAreEnabled = isEnabled;
    numSessionsToSkip = sessionsToSkip;
    maxPerSession = perSession;
    maxPerDay = perDay;
}

void KorvaneInterstitialsManager::SetTriggerPointEnabled(std::string_view id, bool enabled) {
    const std::string lower = LowerCase(id);
    const auto found = std::find(kTriggerPointNames.begin(), kTriggerPointNames.end(), lower);
    if (found == kTriggerPointNames.end()) {
        return;
    }
    // The position in kTriggerPointNames gives the bit, so that order must match the TriggerPoint
    // values: "levelup" at index 2 gives 4. With 5 enabled, switching it off leaves 5 & ~4 = 1.
    const std::int32_t bit = 1 << static_cast<std::int32_t>(found - kTriggerPointNames.begin());
    enabledTriggerPoints = enabled ? (enabledTriggerPoints | bit) : (enabledTriggerPoints & ~bit);
}

void KorvaneInterstitialsManager::OnConfigParametersParsed() {
    paramsParsingIsFinished = true;
    ChooseTriggerPoint();
}

// ---- Trigger points ---------------------------------------------------------------------------------------

void KorvaneInterstitialsManager::ChooseTriggerPoint() {
    // Cleared first, so that with nothing enabled no earlier choice stays active.
    chosenTriggerPoint = 0;
    if (enabledTriggerPoints == 0) {
        return;
    }
    const int count = static_cast<int>(kTriggerPointNames.size());
    int index = draws.Range(0, count);
    // Walks at most once round the names, wrapping at the end. With mask 5 and a start at 1, bit 2
    // is not set, so index 2 is taken and the choice is 4. An enabled point that follows a
    // disabled one is therefore drawn more often.
    for (int tried = 0; tried < count; ++tried, index = (index + 1) % count) {
        if ((enabledTriggerPoints & (1 << index)) != 0) {
            chosenTriggerPoint = 1 << index;
            return;
        }
    }
}

void KorvaneInterstitialsManager::TriggerInterstitial(TriggerPoint point) {
    // A request for another point is dropped, not kept for later. The limits are checked at each
    // request, so they use the counts of that moment.
    if (!isInitialized || !paramsParsingIsFinished || static_cast<std::int32_t>(point) != chosenTriggerPoint ||
        !InterstitialCanBePresented()) {
        return;
    }
    ShowInterstitial();
}

// Leaves the day and session counts and the chosen point as they are, so the same point can ask
// again. The page affects only the wording of the log line.
void KorvaneInterstitialsManager::ShowInterstitial() {
    // An advert that arrives late would show on whatever page is in front by then (the race, say); none
    // can arrive here, and nothing is kept waiting for one.
    ++unfilledRequests;
    engine::Log::Debug(kLog, std::string("interstitial: no fill (page ") +
                                 (DoesCurrentPagePermitInterstitials() ? "permits" : "forbids") + " adverts)");
}

// The day's count has its own handler on the same signal; ReachedMaxPerDay reads it only when
// asked.
void KorvaneInterstitialsManager::InterstitialsSessionBegin() {
    interstitialsInSessionCounter = 0;
    ChooseTriggerPoint();
}

void KorvaneInterstitialsManager::OnInterstitialDismissed() {
    if (KorvaneDaysCounterForAdvertising* days = KorvaneDaysCounterForAdvertising::Instance()) {
        days->OnInterstitialShown();
    }
    // Advances even when there is no days counter to tell.
    ++interstitialsInSessionCounter;
    ChooseTriggerPoint();
}

// ---- Policy -----------------------------------------------------------------------------------------------

bool KorvaneInterstitialsManager::PassedSessionsToWait() const {
    const KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance();
    // With 3 sessions to skip, a session counter of 2 waits and 3 passes. Without a sessions
    // manager the answer is no.
    return sessions != nullptr && sessions->GetSessionCounter() >= numSessionsToSkip;
}

bool KorvaneInterstitialsManager::ReachedMaxPerDay() const {
    const KorvaneDaysCounterForAdvertising* days = KorvaneDaysCounterForAdvertising::Instance();
    // Without the day's count no limit can be checked: count the day as full.
    return days == nullptr || days->InterstitialsShownToday() >= maxPerDay;
}

// A missing store counts as no purchase, while a missing sessions manager or days counter refuses
// the advert. With maxPerSession at 2, session counts 0 and 1 pass and 2 does not; a limit of 0
// blocks them all.
bool KorvaneInterstitialsManager::InterstitialCanBePresented() const {
    const KorvaneInAppManager* store = KorvaneInAppManager::Instance();
    const bool purchaser = store != nullptr && store->userIsPurchaser;
    return interstitialsAreEnabled && PassedSessionsToWait() && !purchaser && !ReachedMaxPerDay() &&
           interstitialsInSessionCounter < maxPerSession;
}

bool KorvaneInterstitialsManager::DoesCurrentPagePermitInterstitials() const {
    const UIManager* manager = UIManager::Get();
    // Without a UI manager the page is unknown and counts as forbidding.
    return manager != nullptr && DoesPagePermitInterstitial(manager->ActivePageName());
}

// Both sides are lower-cased, so "INGAMEPAGE" is refused like "IngamePage". The list is filled by
// Initialize; before that, every page is permitted.
bool KorvaneInterstitialsManager::DoesPagePermitInterstitial(std::string_view pageName) const {
    const std::string lower = LowerCase(pageName);
    return std::find(pagesNoInterstitialPermitted.begin(), pagesNoInterstitialPermitted.end(), lower) ==
           pagesNoInterstitialPermitted.end();
}
