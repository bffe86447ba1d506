#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/overlays/AnimatedOverlay.h"
#include "ui/framework/overlays/Button.h"
#include "ui/framework/overlays/Overlay.h"
#include "ui/framework/overlays/PopupsHolder.h"
#include "ui/framework/overlays/Scroller.h"
#include "ui/framework/overlays/UIAnimation.h"
#include "ui/framework/overlays/UIController.h"

#include "core/TimeSource.h"

#include "faces/IUIManager_OLD.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/math/Vector2.h"

class BitmapFont;
class ImmediateGUI;
class OverlaysBatch;
class OverlaysLayer;

// The older overlay toolkit's manager, meant to exist once in a scene: it registers the texture batches,
// bitmap fonts and popup holders, owns the buttons, scrollers and animated overlays made for it, turns the
// touches of fingers 0 to 3 into button presses and scroller drags, runs a full-screen fade and the
// interface state machine, and draws the immediate-mode pass. Screen positions are pixels from the top
// left; its screen is the custom screen rectangle when one is set, else the device's. It runs after every
// other object's late step, on a screen clock of its own that keeps running while the game is paused.
class UIManager_OLD final : public engine::Component, public faces::IUIManager_OLD {
public:
    enum class MultipleResolutionsBehavior { None = 0, MultipleBatches = 1, ScaleToFit = 2 };
    enum class DeviceSim { None = 0, iPhone = 1, iPhoneRetina = 2, iPad = 3, iPadRetina = 4 };

    static constexpr int kExecutionOrder = 1000000;
    static constexpr int kMaxFingers = 4;
    static constexpr float kDragThreshold = 10.0f;     // pixels a finger moves before a press becomes a drag
    static constexpr float kMaxScrollerSpeed = 1000.0f;  // pixels per second, per axis
    static constexpr int kFadeDepth = 1000;            // above every other quad

    UIManager_OLD() = default;
    UIManager_OLD(const UIManager_OLD&) = delete;

    // Scene settings.
    std::vector<engine::Handle<BitmapFont>> _fonts;
    std::vector<std::shared_ptr<const engine::Texture>> _batches;
    MultipleResolutionsBehavior multipleResBehavior = MultipleResolutionsBehavior::None;
    DeviceSim deviceSim = DeviceSim::None;
    int deviceSimOrientation = 0;
    bool dontDestroyOnLoad = true;
    bool iphoneOnly = false;
    std::vector<std::string> resourceFonts;    // names in UIResources
    std::vector<std::string> resourceBatches;  // names in UIResources

    /// The live manager, or null.
    [[nodiscard]] static UIManager_OLD* Instance();

    // The screen.
    [[nodiscard]] static int ScreenWidth();
    [[nodiscard]] static int ScreenHeight();
    /// Screen positions then count from this rectangle's corner and the screen is its size.
    static void SetCustomScreenRect(const engine::Rect& rect);
    static void SetNativeScreenRect();
    [[nodiscard]] static bool UseCustomScreenRect() { return useCustomScreenRect; }
    [[nodiscard]] static const engine::Rect& CustomScreenRect() { return customScreenRect; }

    [[nodiscard]] int InputLayer() const { return inputLayer; }
    void SetInputLayer(int value) { inputLayer = value; }
    [[nodiscard]] const std::shared_ptr<XOL::Core::TimeSource>& TimeSource() const { return uiTimeSource; }
    [[nodiscard]] OverlaysLayer* GetOverlaysLayer() const;
    [[nodiscard]] ImmediateGUI* GUI() const;
    [[nodiscard]] XOL::UI::UIController& Controller() { return *controller; }

    // Batches. A resource name looks the picture up in UIResources; a texture's batch takes its name.
    OverlaysBatch* RegisterBatch(const std::string& resourceName);
    OverlaysBatch* RegisterBatch(const std::string& resourceName, const engine::Matrix4x4& baseTransform);
    OverlaysBatch* RegisterBatch(const std::string& resourceName, int position, const engine::Matrix4x4& baseTransform);
    OverlaysBatch* RegisterBatch(std::shared_ptr<const engine::Texture> texture);
    OverlaysBatch* RegisterBatch(std::shared_ptr<const engine::Texture> texture, const engine::Matrix4x4& baseTransform);
    OverlaysBatch* RegisterBatch(std::shared_ptr<const engine::Texture> texture, int position,
                                 const engine::Matrix4x4& baseTransform);
    [[nodiscard]] bool HasBatch(const std::string& name) const;
    [[nodiscard]] OverlaysBatch* GetBatch(const std::string& name) const;
    [[nodiscard]] bool HasOverlayRect(const std::string& batchName, const std::string& spriteName) const;
    /// Empty (logged) when the batch or the sprite is unknown.
    [[nodiscard]] engine::Rect GetOverlayRect(const std::string& batchName, const std::string& spriteName) const;

    // Fonts.
    void RegisterFont(BitmapFont& font);
    [[nodiscard]] bool HasFont(const std::string& name) const;
    [[nodiscard]] BitmapFont* GetFont(const std::string& name) const;

    // Popups.
    XOL::UI::PopupsHolder& RegisterPopupsHolder(const std::string& name);
    [[nodiscard]] bool HasPopupHolder(const std::string& name) const { return holders.contains(name); }
    [[nodiscard]] XOL::UI::PopupsHolder* GetPopupHolder(const std::string& name) const;

    // Controls, owned here from now on.
    XOL::UI::Button& AddButton(std::shared_ptr<XOL::UI::Button> button);
    XOL::UI::Button& AddButton(std::shared_ptr<XOL::UI::Button> button, int buttonInputLayer);
    void DestroyButton(XOL::UI::Button& button);
    XOL::UI::Scroller& AddScroller(std::shared_ptr<XOL::UI::Scroller> scroller);
    void DestroyScroller(XOL::UI::Scroller& scroller);
    /// Switches a scroller (and its clip rectangle) on or off.
    void NotifyScrollerActive(XOL::UI::Scroller& scroller, bool active);
    void DisableAllButtons();
    [[nodiscard]] const std::vector<std::shared_ptr<XOL::UI::Button>>& Buttons() const { return buttons; }
    [[nodiscard]] const std::vector<std::shared_ptr<XOL::UI::Scroller>>& Scrollers() const { return scrollers; }

    // Animations.
    /// Frames are the batch's sprites named `name` followed by each number from `first` to `last`.
    [[nodiscard]] XOL::UI::UIAnimation CreateUIAnimation(const std::string& batchName, const std::string& name,
                                                         int first, int last) const;
    XOL::UI::AnimatedOverlay& AddAnimatedOverlay(std::shared_ptr<XOL::UI::AnimatedOverlay> overlay);
    void DestroyAnimatedOverlay(XOL::UI::AnimatedOverlay& overlay);

    // Fading the whole screen to black and back, over real time.
    void StartFadeOut(float duration, std::function<void()> completed = {});
    void StartFadeIn(float duration, std::function<void()> completed = {});
    // The same for the layers below, through the face (always true here).
    bool FadeScreenOut(float duration, std::function<void()> completed) override;
    bool FadeScreenIn(float duration, std::function<void()> completed) override;
    [[nodiscard]] float FadeAlpha() const;

    void OnNewLevelLoaded();

    // Device simulation.
    [[nodiscard]] float GetDeviceSimDpi() const;
    /// The simulated device's larger screen side (the real screen's without simulation).
    [[nodiscard]] int GetDeviceSimScreenMaxSize() const;
    /// The real screen's larger side over the simulated device's (1 without simulation).
    [[nodiscard]] float GetDeviceSimScaling() const;
    /// The name with "@x2" while the retina resources are in use.
    [[nodiscard]] std::string GetResourceName(const std::string& name) const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnSceneLoaded(std::string_view sceneName) override;

private:
    OverlaysBatch* Register(std::shared_ptr<const engine::Texture> texture, const std::string& name, int position,
                            const engine::Matrix4x4& baseTransform, const std::map<std::string, engine::Rect>* sprites);
    [[nodiscard]] bool PassesResolution(const std::string& name) const;
    void UpdateFade();
    void UpdateScrollers(float dt);
    void UpdateButtons();
    void UpdateAnimatedOverlays(float dt);
    [[nodiscard]] XOL::UI::Button* GetButton(engine::Vector2 point) const;
    [[nodiscard]] XOL::UI::Scroller* GetScroller(engine::Vector2 point) const;
    void StartFade(float duration, float endValue, std::function<void()> completed);
    [[nodiscard]] float Now() const;

    static inline engine::Handle<engine::Component> instance;
    static inline bool useCustomScreenRect = false;
    static inline engine::Rect customScreenRect;

    std::unique_ptr<XOL::UI::UIController> controller;
    bool resolutionSuffix = false;  // the "@x2" resources are in use
    std::vector<engine::Handle<OverlaysBatch>> loadedBatches;
    engine::Handle<OverlaysLayer> layer;
    engine::Handle<ImmediateGUI> gui;
    std::map<std::string, engine::Handle<OverlaysBatch>> batches;
    std::map<std::string, engine::Handle<BitmapFont>> fonts;
    std::map<std::string, std::unique_ptr<XOL::UI::PopupsHolder>> holders;
    std::vector<std::shared_ptr<XOL::UI::Button>> buttons;
    std::array<std::weak_ptr<XOL::UI::Button>, kMaxFingers> buttonUnderFinger;
    std::vector<std::shared_ptr<XOL::UI::AnimatedOverlay>> animatedOverlays;
    int inputLayer = 0;
    std::vector<std::shared_ptr<XOL::UI::Scroller>> scrollers;
    std::array<std::weak_ptr<XOL::UI::Scroller>, kMaxFingers> scrollerUnderFinger;
    std::array<engine::Vector2, kMaxFingers> scrollerLastDelta{};
    std::array<engine::Vector2, kMaxFingers> scrollerTotalDelta{};
    std::unique_ptr<XOL::UI::Overlay> fadeOverlay;
    double fadeStartTime = 0.0;
    double fadeEndTime = -1.0;
    float fadeStartValue = 0.0f;
    float fadeEndValue = 0.0f;
    std::function<void()> fadeCompleted;
    std::shared_ptr<XOL::Core::TimeSource> uiTimeSource;
};
