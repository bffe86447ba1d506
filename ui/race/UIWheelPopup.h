#pragma once

#include "ui/race/UIWheelItem.h"

#include "data/WheelPrizes.h"
#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/RandomStream.h"
#include "engine/math/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/math/Vector2.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class HingeJoint2D;
class Object;
class Rigidbody2D;
class Transform;
}  // namespace engine
class FiniteStateMachine;
class UIButton;
class UIPopup;
class UITextField;
class UIWheelArrow;

// The prize wheel ("WheelPopup"): eight slices on a disc hinged to the screen and turned by a motor, with a
// spring-loaded pointer that the disc's pins push aside. The prize is drawn before the wheel turns; the
// motor then decelerates the disc evenly onto that slice. A spin costs one of the player's extra spins and
// starts from the spin button or a clockwise swipe over the disc; more spins are bought with diamonds. The
// layout of the eight prizes is saved until the next spin; the prize rules are WheelPrizes's. Its four states
// run on a FiniteStateMachine of the same object: 0 idle (lights chase), 1 spinning, 2 stopped (the slice
// blinks), 3 collecting the prize.
class UIWheelPopup final : public engine::Component {
public:
    using CarId = gamedata::CarId;
    using Prize = UIWheelItem::WheelItem;

    struct CarSprite {
        CarId type = CarId::None;
        engine::Sprite icon;
    };

    static constexpr int kSlices = WheelPrizes::kSlices;
    static constexpr int kDots = 24;
    static constexpr float kSliceDegrees = 45.0f;
    static constexpr float kMotorTorque = 10000.0f;
    static constexpr float kCollectDelay = 1.2f;  // seconds between the stop and the prize popup
    static constexpr int kPrizeFireworks = 25;      // bursts over the prize popup
    static constexpr float kArrowRestDegrees = 0.0f;

    /// Whether the pin lights follow the wheel (false while idle).
    static inline bool ACTIVATE_LIGHTS = false;

    UIWheelPopup() = default;
    /// Copies the scene settings; the copy finds its parts when it wakes.
    UIWheelPopup(const UIWheelPopup& other);

    // Scene settings.
    std::vector<CarSprite> carIcons;
    float minAngularVelocity = 400.0f;  // degrees per second a released swipe must leave the wheel turning at
    float dotsFrequency = 0.1f;
    float blinkingFrequency = 0.2f;

    // Readings and calls of other screens.
    /// In any state but idle.
    [[nodiscard]] bool IsSpinning() const;
    [[nodiscard]] bool EnableTickSoundOnCollision() const { return enableTickSoundOnCollision; }
    void SetBackCurrencyPopupFlag(bool value) { backFromCurrencyPopup = value; }
    /// Opens and fills the no-more-spins popup (forced, or once back from the currency shop).
    void ShowNoMoreSpinPopup(bool forceShow);
    /// The slice index under the pointer at the disc's angle (0..7).
    [[nodiscard]] static int SliceAtAngle(float wheelDegrees);
    /// The tier of a draw c (a percentage): rich below richPerc, medium below richPerc + mediumPerc, else cheap.
    [[nodiscard]] static WheelItem::Level TierFor(float c, float richPerc, float mediumPerc) {
        return WheelPrizes::TierFor(c, richPerc, mediumPerc);
    }

    // Signals and messages.
    void Signal_OnEnter(UIPopup* popup);
    void Signal_OnExit(UIPopup* popup);
    /// Off the stack the popup has been left: its exit runs (the hide signal's message cannot reach the object
    /// that has just gone inactive).
    void OnDisable() override;
    void OnExitWheelPopup(UIPopup* popup) { Signal_OnExit(popup); }
    void Signal_OnSpinWheelRelease(UIButton* button);
    void Signal_OnExtraSpinRelease(UIButton* button);
    /// The wheel's close button: back to the page, unless a spin runs.
    void Signal_OnCloseRelease(UIButton* button);
    /// The feedback popup's collect: the prize is granted.
    void OnPopupClosed(UIButton* button);
    void OnRotateDotsEnter(float time);
    void OnRotateDotsExec(float time);
    void OnRotateDotsExit(float time);
    void OnSpinEnter(float time);
    void OnSpinExec(float time);
    void OnSpinExit(float /*time*/) {}
    void OnEndSpinEnter(float time);
    void OnEndSpinExec(float time);
    void OnEndSpinExit(float /*time*/) {}
    void OnCollectRewardEnter(float time);
    void OnCollectRewardExec(float /*time*/) {}
    void OnCollectRewardExit(float time);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnEnter", &UIWheelPopup::Signal_OnEnter>,
        engine::Answer<"Signal_OnExit", &UIWheelPopup::Signal_OnExit>,
        engine::Answer<"OnExitWheelPopup", &UIWheelPopup::OnExitWheelPopup>,
        engine::Answer<"Signal_OnSpinWheelRelease", &UIWheelPopup::Signal_OnSpinWheelRelease>,
        engine::Answer<"Signal_OnExtraSpinRelease", &UIWheelPopup::Signal_OnExtraSpinRelease>,
        engine::Answer<"Signal_OnCloseRelease", &UIWheelPopup::Signal_OnCloseRelease>,
        engine::Answer<"OnPopupClosed", &UIWheelPopup::OnPopupClosed>,
        engine::Answer<"SetBackCurrencyPopupFlag", &UIWheelPopup::SetBackCurrencyPopupFlag>,
        engine::Answer<"ShowNoMoreSpinPopup", &UIWheelPopup::ShowNoMoreSpinPopup>,
        engine::Answer<"OnRotateDotsEnter", &UIWheelPopup::OnRotateDotsEnter>,
        engine::Answer<"OnRotateDotsExec", &UIWheelPopup::OnRotateDotsExec>,
        engine::Answer<"OnRotateDotsExit", &UIWheelPopup::OnRotateDotsExit>,
        engine::Answer<"OnSpinEnter", &UIWheelPopup::OnSpinEnter>,
        engine::Answer<"OnSpinExec", &UIWheelPopup::OnSpinExec>,
        engine::Answer<"OnSpinExit", &UIWheelPopup::OnSpinExit>,
        engine::Answer<"OnEndSpinEnter", &UIWheelPopup::OnEndSpinEnter>,
        engine::Answer<"OnEndSpinExec", &UIWheelPopup::OnEndSpinExec>,
        engine::Answer<"OnEndSpinExit", &UIWheelPopup::OnEndSpinExit>,
        engine::Answer<"OnCollectRewardEnter", &UIWheelPopup::OnCollectRewardEnter>,
        engine::Answer<"OnCollectRewardExec", &UIWheelPopup::OnCollectRewardExec>,
        engine::Answer<"OnCollectRewardExit", &UIWheelPopup::OnCollectRewardExit>>{};

    // The prizes.
    /// Builds the eight prizes: the saved layout when it is still valid, else a fresh draw (saved at once).
    void InitializeWheel();
    /// Draws the tier and the slice of the next spin.
    int ComputeReward();
    /// Grants a prize to the player.
    void GetYourReward(const WheelItem& prize);
    [[nodiscard]] const std::vector<WheelItem>& WheelItems() const { return prizes.WheelItems(); }
    [[nodiscard]] CarId NextCarToWin() const { return prizes.NextCarToWin(); }
    [[nodiscard]] CarId LastCarWon() const { return lastCarWon; }
    [[nodiscard]] const std::string& LastWinText() const { return lastWinText; }
    [[nodiscard]] int LastPrizeIndex() const { return lastPrizeIndex; }
    [[nodiscard]] bool NearWinActive() const { return prizes.NearWinActive(); }
    [[nodiscard]] int NearWinDirection() const { return prizes.NearWinDirection(); }
    /// Seeds the draws again (the streams are named, so a run replays its prizes).
    void ReseedDraws(std::uint32_t seed);

    // The spin.
    /// Whole turns before the deceleration for a start speed: 720, 1080 above 350, 1440 above 450 deg/s.
    [[nodiscard]] static float TurnsFor(float wheelSpeed);
    /// The degrees a spin must turn clockwise from angle `current` to stop `offset` degrees before the middle
    /// of slice `goal`.
    [[nodiscard]] static float DeltaRotation(float goal, float turns, float current, float offset);
    /// The disc's angle, 0 to 360 degrees counter-clockwise.
    [[nodiscard]] float CurrentWheelAngle() const;
    [[nodiscard]] float GoalSlice() const { return goalSlice; }
    [[nodiscard]] float WheelSpeed() const { return wheelSpeed; }
    [[nodiscard]] bool IsWheelRotating() const { return isWheelRotating; }
    [[nodiscard]] int State() const;
    [[nodiscard]] engine::Rect SpinDragArea() const { return spinDragArea; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void TakeParts();
    void SetupAvailableWheelCars();
    void CheckForAvailableCars();
    void SaveWheelConfiguration() const;
    void RefreshWheelGraphic();
    void UpdateInterface();
    void SetButtonsState(bool enabled);
    void UpdateKinematic();
    void UpdateDragArea();
    void UpdateSwipe();
    void ResetSwipe();
    void StartSwipe(engine::Vector2 position);
    void SetMotorSpeed(float degreesPerSecond);
    void SetState(int state);
    void SetLight(engine::Object* light, bool on) const;
    void SetSliceLight(int slice, bool on) const;
    void ResetSlices() const;
    void RandomSliceBlink();
    [[nodiscard]] static bool ClockwiseTest(engine::Vector2 start, engine::Vector2 end, engine::Vector2 centre);
    [[nodiscard]] engine::Object* Part(std::string_view path) const;

    // Parts of the scene.
    engine::Handle<engine::Object> wheelGO;
    engine::Handle<UIWheelArrow> spinArrow;
    engine::Handle<UITextField> spinRemainingText;
    engine::Handle<UIButton> spinButton;
    engine::Handle<UIButton> extraSpinButton;
    std::array<engine::Handle<engine::Object>, kSlices> slices{};
    std::array<engine::Handle<engine::Object>, kDots> dots{};
    std::array<engine::Handle<engine::Object>, 2> physicsAnchorPoints{};
    engine::Handle<engine::Rigidbody2D> wheelRb;
    engine::Handle<engine::HingeJoint2D> wheelHinge;
    engine::Handle<engine::Rigidbody2D> redArrow;
    engine::Handle<engine::HingeJoint2D> arrowHinge;
    engine::Handle<FiniteStateMachine> machine;
    engine::Vector3 redArrowBakcupPos{};
    bool partsTaken = false;

    // Prizes.
    WheelPrizes prizes;  // the tables, the layout and the draws of the spins
    CarId lastCarWon = CarId::None;
    std::string lastWinText;
    engine::RandomStream draws{"UIWheelPopup"};

    // Spin.
    float wheelSpeed = 0.0f;  // degrees per second
    bool isWheelRotating = false;
    bool spinFromSwipe = false;
    float goalSlice = 0.0f;
    float prevRotation = 0.0f;
    float swipeRotation = 0.0f;  // degrees turned since the spin started
    float angDec = 0.0f;         // the even deceleration, degrees per second squared
    float deltaRot = 0.0f;
    float v0 = 0.0f;
    int lastPrizeIndex = -1;
    engine::Handle<engine::Object> currentSlice;
    float endSpinTimer = 0.0f;

    // Lights.
    std::array<int, 6> movingDotsIndexes{0, 4, 8, 12, 16, 20};
    float dotsFrequencyTimer = 0.0f;
    float blinkingTimer = 0.0f;
    bool blinkState = false;
    int currBlinkSlice = 0;
    bool alternate = false;

    // Swipe.
    engine::Rect spinDragArea{};
    engine::Vector2 spinDragAreaCenterPos{};
    int fingerOnSpinArea = -1;
    engine::Vector2 swipeStartPos{};
    engine::Vector2 swipePrevPos{};
    float swipeStartTime = 0.0f;
    float swipeDist = 0.0f;
    bool spinDragAreaInitialized = false;
    bool noSpinPopupShowed = false;
    bool enableTickSoundOnCollision = false;
    bool backFromCurrencyPopup = false;

    std::int32_t extraSpinGained = 1;
    std::int32_t extraSpinCost = 10;
    bool pageShowedCurrencies = false;  // the shared elements the page showed before the wheel opened
    bool pageShowedLevelBar = false;
    float currentWheelAngle = 0.0f;
    int currentWheelSlice = 0;
    WheelItem currentReward;
};
