/*
 * Rate and More end in OpenLink, which either hands one of the two configured addresses to the
 * desktop opener or logs that none is set. IapReturn takes another path: it starts a sequence that
 * presses the home button by message, twice, one second apart.
 */
#include "services/platform/intent.h"

#include "services/platform/DesktopOpener.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

constexpr const char* kLog = "intent";

}  // namespace

void intent::Awake() { GetObject().GetWorld().KeepAcrossLoads(GetObject()); }

void intent::Rate() { RateCafe(); }

void intent::More() {
    engine::Log::Info(kLog, ">>>>>>>>>>MORE");
    MoreCafe();
}

void intent::RateCafe() { OpenLink("rating", rateUrl); }
void intent::MoreCafe() { OpenLink("publisher's games", moreUrl); }
void intent::MoreMyket() { OpenLink("publisher's games", moreUrl); }

void intent::OpenLink(std::string_view what, const std::string& address) {
    if (address.empty()) {
        engine::Log::Info(kLog, "no store link for the " + std::string(what) + " page (store-rate-url, store-more-url); "
                                "nothing opened");
        return;
    }
    DesktopOpener::Open(kLog, address);
}

void intent::IapReturn() { StartSequence(ReturnHome(), "ReturnHome"); }

// Runs across frames, so the scene can change between the two signals; no pointer to the button is
// kept over the wait. Without a btHome at the start the sequence ends at once.
engine::Sequence intent::ReturnHome() {
    engine::World& world = GetObject().GetWorld();
    if (world.Find("btHome") == nullptr) {
        co_return;
    }
    world.Find("btHome")->SendMessage("MySignal_OnHomeRelease", engine::SendOptions::DontRequireReceiver);
    co_await engine::WaitSeconds{1.0f};
    // Found again: the button may have gone during the wait.
    if (engine::Object* home = world.Find("btHome")) {
        home->SendMessage("MySignal_OnHomeRelease", engine::SendOptions::DontRequireReceiver);
    }
}
