/*
 * Counts launches and finished runs in the saved settings and decides from them when to ask for a
 * rating. OnRunFinished makes the decision and ShowPopup opens the alert, after moving the
 * threshold so that the next prompt needs more runs. The answer comes later as a native event, and
 * only the rating button leads on to the "intent" object.
 */
#include "services/platform/KorvaneRateIt.h"

#include "services/platform/intent.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"

#include "faces/Face.h"

#include "core/AlertViewBindings.h"
#include "core/AndroidUtils.h"
#include "core/DesktopHost.h"
#include "core/NativeDispatcher.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <vector>

namespace {

constexpr const char* kLog = "KorvaneRateIt";

std::string Translated(std::string_view key) {
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    return data != nullptr ? data->GetLocaleString(key) : std::string(key);
}

}  // namespace

KorvaneRateIt* KorvaneRateIt::Instance() { return static_cast<KorvaneRateIt*>(instance.Get()); }

void KorvaneRateIt::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneRateIt>::Register(this);
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    gameVersion = AndroidUtils::GetVersionName();
    // Each field's present value serves as the default, so a setting never saved leaves it as it
    // was.
    playsCounter = EncryptedPlayerPrefs::GetInt(Key("rip_playsCounter_"), playsCounter);
    playsThreshold = EncryptedPlayerPrefs::GetInt(Key("rip_playsThreshold_"), playsThreshold);
    shownCounter = EncryptedPlayerPrefs::GetInt(Key("rip_shownCounter_"), shownCounter);
    shouldShowPopup = EncryptedPlayerPrefs::GetInt(Key("rip_showPopup_"), shouldShowPopup ? 1 : 0) == 1;
    // The first launch gives 0 + 1 = 1, the second 2. Saved at once, so a launch counts even if no
    // run is finished.
    sessionCounter = EncryptedPlayerPrefs::GetInt(Key("rip_sessionCounter_"), 0) + 1;
    EncryptedPlayerPrefs::SetInt(Key("rip_sessionCounter_"), sessionCounter);
}

void KorvaneRateIt::OnDestroy() {
    faces::Face<faces::IKorvaneRateIt>::Unregister(this);
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void KorvaneRateIt::SaveData() const {
    EncryptedPlayerPrefs::SetInt(Key("rip_playsCounter_"), playsCounter);
    EncryptedPlayerPrefs::SetInt(Key("rip_playsThreshold_"), playsThreshold);
    EncryptedPlayerPrefs::SetInt(Key("rip_shownCounter_"), shownCounter);
    EncryptedPlayerPrefs::SetInt(Key("rip_showPopup_"), shouldShowPopup ? 1 : 0);
    EncryptedPlayerPrefs::SetInt(Key("rip_sessionCounter_"), sessionCounter);
}

void KorvaneRateIt::OnRunFinished() {
    ++playsCounter;
    // The test is strict: with a threshold of 5, the sixth run is the first to pass. Up to the
    // threshold, the flag keeps the value it was loaded with.
    if (playsCounter > playsThreshold) {
        // The first launch of a version never prompts.
        shouldShowPopup = shownCounter < maxShownPerSession && sessionCounter > 1;
    }
    SaveData();
    if (shouldShowPopup) {
        ShowPopup();
    }
}

// Joins the invitation to the store's name: "Rate us on" and "Store" become "Rate us on Store!". A
// text already ending in a space is unchanged.
std::string KorvaneRateIt::InsertSpaceCharAtTheEndOfStringIfMissing(std::string_view text) {
    std::string out(text);
    if (!out.ends_with(' ')) {
        out += ' ';
    }
    return out;
}

std::string KorvaneRateIt::StoreName() { return Translated("google_store_name"); }

void KorvaneRateIt::ShowPopup() {
    // All of this is saved before the alert is tried, so a prompt that fails is not tried again
    // after the very next run. At run 6 with an increment of 10 the threshold becomes 16, and run
    // 17 is the next candidate.
    shouldShowPopup = false;
    ++shownCounter;
    playsThreshold = playsCounter + thresholdIncrement;
    SaveData();
    const std::string message = InsertSpaceCharAtTheEndOfStringIfMissing(Translated("rate_invite")) + StoreName() + "!";
    DesktopHost* host = DesktopHost::Current();
    // Read before the request, because only a changed serial shows that this alert opened: 4
    // before and 5 after means shown, 4 again means refused.
    const std::uint64_t before = host != nullptr ? host->AlertSerial() : 0;
    XOL::Velmora::AlertViewBindings::AlertBox(Translated("rate_descr"), message, Translated("later"),
                                              std::vector<std::string>{Translated("rate")}, 0);
    // The host opens one alert at a time: a refused prompt must not take over the open alert's answer.
    if (host == nullptr || host->AlertSerial() == before) {
        engine::Log::Info(kLog, "the rate prompt could not be shown; counted as shown");
        return;
    }
    NativeDispatcher* dispatcher = NativeDispatcher::Instance();
    // The prompt is already on screen, but without a dispatcher its answer goes unheard.
    if (dispatcher == nullptr) {
        return;
    }
    // A handle, since this component may be destroyed before the player answers; the callback then
    // only removes itself.
    const engine::Handle<engine::Component> self = GetHandle();
    dispatcher->RegisterEvent(std::string(kAlertEvent), [self](const NativeEvents::Argument& pressed) {
        if (auto* prompt = static_cast<KorvaneRateIt*>(self.Get())) {
            prompt->OnAlertButtonClicked(pressed.value_or(""));
        } else if (NativeDispatcher* live = NativeDispatcher::Instance()) {
            live->RemoveEvent(kAlertEvent);
        }
    });
}

void KorvaneRateIt::OnAlertButtonClicked(const std::string& pressed) {
    if (NativeDispatcher* dispatcher = NativeDispatcher::Instance()) {
        // Removed before the answer is examined, so "later" ends the registration too.
        dispatcher->RemoveEvent(kAlertEvent);
    }
    if (pressed != Translated("rate")) {
        return;  // "later": the store stays closed
    }
    // Looked up by name at the moment of the answer; if it is missing, the prompt still counts as
    // shown.
    engine::Object* links = GetObject().GetWorld().Find(intent::kObjectName);
    if (links == nullptr) {
        engine::Log::Warning(kLog, "no \"intent\" object; the store's rating page is not opened");
        return;
    }
    links->SendMessage("Rate");
}
