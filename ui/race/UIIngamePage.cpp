#include "ui/race/UIIngamePage.h"

#include "race/KorvaneGameplay.h"
#include "race/UISharedData.h"

#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/Input.h"
#include "engine/RenderDevice.h"
#include "engine/World.h"

#include <cmath>

void UIIngamePage::Awake() { faces::Face<faces::IUIIngamePage>::Register(this); }

void UIIngamePage::OnDestroy() { faces::Face<faces::IUIIngamePage>::Unregister(this); }

void UIIngamePage::OnEnable() {
    fingers = {};
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->GetObject().SendMessage("OnInitGameplayTime");
    }
}

void UIIngamePage::Update() {
    if (const engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject()) {
        if (auto* shared = root->GetComponent<UISharedData>()) {
            shared->UpdateSharedData();
        }
    }
    ReadTouches();
}

void UIIngamePage::SendInput(int side, bool down) const {
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    engine::Object* car = gameplay != nullptr ? gameplay->PlayerObject() : nullptr;
    if (car == nullptr || side == 0) {
        return;
    }
    const char* message = side < 0 ? (down ? "OnLeftInputDown" : "OnLeftInputUp")
                                   : (down ? "OnRightInputDown" : "OnRightInputUp");
    car->SendMessage(message, engine::SendOptions::DontRequireReceiver);
}

void UIIngamePage::ReadTouches() {
    engine::World& world = GetObject().GetWorld();
    const engine::Input& input = world.GetInput();
    const float width = static_cast<float>(world.Service<engine::RenderDevice>().ScreenWidth());
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch touch = input.GetTouch(i);
        if (touch.fingerId < 0 || touch.fingerId >= static_cast<int>(fingers.size())) {
            continue;
        }
        Finger& finger = fingers[static_cast<std::size_t>(touch.fingerId)];
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                finger = {true, touch.position.x < width * 0.5f ? -1 : 1, false, touch.position};
                SendInput(finger.side, true);
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary: {
                const float dx = touch.position.x - finger.start.x;
                if (finger.down && !finger.swiped && std::fabs(dx) > width * kSwipeShare) {
                    // A swipe steers toward its own side, whichever half it began on.
                    SendInput(finger.side, false);
                    finger.side = dx < 0.0f ? -1 : 1;
                    finger.swiped = true;
                    SendInput(finger.side, true);
                }
                break;
            }
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (finger.down) {
                    SendInput(finger.side, false);
                }
                finger = {};
                break;
        }
    }
}

void UIIngamePage::OnCoinsForCollision(engine::Vector3 /*worldPosition*/, int coins, bool /*waterfall*/) {
    // The label itself comes with the race screens; what it credits on arrival is credited now.
    if (KorvaneGameplay* gameplay = KorvaneGameplay::Instance()) {
        gameplay->SetCoinsCollected(gameplay->CoinsCollected() + coins * gameplay->MoneyMultiplier());
    }
}
