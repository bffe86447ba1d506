#pragma once

#include "ui/framework/UIFlyer.h"
#include "ui/framework/UIScreenHistory.h"
#include "ui/framework/UITouchRouter.h"

#include "core/IntrusiveList.h"
#include "core/Manager.h"
#include "core/PoolCollection.h"
#include "core/TimeSource.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Handle.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UIButton;
class UILayoutAndScaling;
class UINineSlice;
class UIPage;
class UIPopup;
class UIScroller;
class UITextField;

// The screen system's centre, a Manager singleton component: the orthographic UI camera, registries of the
// live screen elements, exactly one active page (or none), the stack of popups with the pauses they hold,
// and a clock of its own that keeps running while popups pause the game. Pages and popups are found by
// their object names. It runs its frame step after the game's own and its second pass after every other
// object's frame step, so screens see what the game set in the same frame.
class UIManager final : public Manager<UIManager> {
public:
    // Last among the per-frame and the late updates.
    static constexpr int kExecutionOrder = engine::kExecutionOrderLast;
    static constexpr int kMaxFingers = UITouchRouter::kMaxFingers;

    // The layout pass's factors: a, vertical (the design height over the screen's, whole), and b,
    // horizontal (the screen's width over the design width at the same height).
    struct LayoutFactors {
        float a = 1.0f;
        float b = 1.0f;
    };

    UIManager() = default;

    // Scene settings.
    std::uint32_t uiLayers = 1u << engine::PhysicsLayers::kUI;  // drawn by the UI camera, hit-tested
    std::int32_t baseScreenWidth = 960;  // the design resolution, pixels
    std::int32_t baseScreenHeight = 640;
    float pixelsPerUnit = 320.0f;  // screen pixels per world unit at the design resolution
    float maxDepth = 1.0f;         // the UI camera's far clip distance
    bool dontDestroyOnLoad = false;
    bool disableInputs = false;  // no button reacts to touches while set

    // State.
    [[nodiscard]] engine::Camera* UICamera() const { return uiCamera.Get(); }
    [[nodiscard]] const std::shared_ptr<XOL::Core::TimeSource>& UITimeSource() const { return uiTimeSource; }
    [[nodiscard]] UIPage* ActivePage() const;
    [[nodiscard]] UIPage* PreviousPage() const;
    /// Every page change and popup opened so far, for the run's report.
    [[nodiscard]] const UIScreenHistory& History() const { return history; }
    /// The object name of the active (previous) page, or "" when there is none.
    [[nodiscard]] std::string ActivePageName() const;
    [[nodiscard]] std::string PreviousPageName() const;

    // Registries, in order of registration.
    void AddPage(UIPage& page);
    void RemovePage(UIPage& page);
    void AddPopup(UIPopup& popup);
    /// Takes the popup off the stack first (releasing its pause), then unregisters it.
    void RemovePopup(UIPopup& popup);
    void AddButton(UIButton& button);
    void RemoveButton(UIButton& button);
    void AddNineSlice(UINineSlice& slice);
    void RemoveNineSlice(UINineSlice& slice);
    void AddTextField(UITextField& field);
    void RemoveTextField(UITextField& field);
    /// Registers the layout and, while the camera exists, lays it out at once with the current factors.
    void AddLayout(UILayoutAndScaling& layout);
    void RemoveLayout(UILayoutAndScaling& layout);
    void AddScroller(UIScroller& scroller);
    void RemoveScroller(UIScroller& scroller);

    // Pages.
    /// The first registered page of that object name (exact, case-sensitive), or null.
    [[nodiscard]] UIPage* GetPage(std::string_view pageName) const;
    /// Leaves the active page (its exit signal, then hidden) and shows the first registered page of that
    /// name; with none, no page is active afterwards. Records the page left as the previous page.
    void GoToPage(std::string_view pageName);
    /// The same with that very page (when registered), without recording the previous page.
    void GoToPage(UIPage& page);

    // Popups.
    [[nodiscard]] std::int32_t PopupsInStack() const { return static_cast<std::int32_t>(popupsStack.size()); }
    [[nodiscard]] UIPopup* FrontPopup() const;
    /// The stacked popups' object names, bottom first.
    [[nodiscard]] std::vector<std::string> PopupStackNames() const;
    [[nodiscard]] bool IsPopupInStack(const UIPopup& popup) const;
    [[nodiscard]] bool IsPopupInStack(std::string_view popupName) const;
    /// Whether a popup of that object name is registered (stacked or not).
    [[nodiscard]] bool HasPopup(std::string_view popupName) const { return FindPopup(popupName) != nullptr; }
    /// Hides the front popup when asked, stacks the popup, takes its pause when it pauses the game, and shows
    /// it. A popup already on the stack is not stacked again: it comes to the front (the old front hidden when
    /// asked) and is shown, keeping the pause it holds. A name that matches no registered popup does nothing.
    void PushPopup(UIPopup& popup, bool deactivatePrevious);
    void PushPopup(std::string_view popupName, bool deactivatePrevious);
    /// Hides and unstacks the front popup, releases the pause it holds, and shows the new front popup.
    /// False on an empty stack.
    bool PopPopup();
    /// Takes the popup out of the stack wherever it is; false (and nothing changes) when it is not stacked.
    bool RemovePopupFromStack(UIPopup& popup);
    bool RemovePopupFromStack(std::string_view popupName);
    /// Makes a stacked popup the front one without touching the clock: it already holds its pause.
    bool BringPopupToFront(UIPopup& popup);
    bool BringPopupToFront(std::string_view popupName);
    /// On an empty stack a push; otherwise the popup goes under the others, hidden until they have left.
    /// It takes its pause at once, since leaving the stack releases one.
    void EnqueuePopup(UIPopup& popup);
    void EnqueuePopup(std::string_view popupName);
    /// Pops until the stack is empty.
    void ClearPopups();
    /// Releases the pause that the popup's topmost stack entry holds, so that the popup stays stacked
    /// without pausing the game; true when it held one. For callers whose popups must not pause.
    bool ReleasePopupPause(const UIPopup& popup);

    // Touches and buttons.
    /// The button under a screen point: among the colliders on the UI layers there (at most 16), the one
    /// with the highest input layer, the first found on a tie; null when none.
    [[nodiscard]] UIButton* GetButton(float screenX, float screenY) const;
    [[nodiscard]] bool IsButtonUnder(float screenX, float screenY) const { return GetButton(screenX, screenY) != nullptr; }
    /// The UI camera's screen-to-world conversion at depth 0 (the screen point itself without a camera).
    [[nodiscard]] engine::Vector3 ScreenToWorld(engine::Vector2 screenPoint) const;
    /// A world point in the UI camera's axes and scale (its position left out), where scroll areas are tested.
    [[nodiscard]] engine::Vector2 ToCameraLocal(engine::Vector3 worldPoint) const;

    // Scrollers.
    /// Steps every scroller on the UI clock, then hands the fingers' touches to the touch router: a touch
    /// that begins on a scroller is remembered for its finger, moves past ten design pixels make it a drag
    /// that moves the content, and the release flings it (or, without a drag, is a click on it).
    void UpdateScrollers();
    /// The scroller that takes a touch at this camera-local point (the screen point finds the button there):
    /// among the scrolling ones whose area holds it and that no other button above them covers, the one of
    /// the highest input layer, the first registered on a tie.
    [[nodiscard]] UIScroller* GetScroller(engine::Vector2 cameraLocalPoint, engine::Vector2 screenPoint) const;
    /// Each scroller's content is clipped to its scroll area as the UI camera shows it, once every text and
    /// image of the frame is placed.
    void ClipScrollers();
    /// The per-frame touch pass, through the touch router: presses and releases buttons from the fingers'
    /// touches (the mouse is finger 0); within one frame only the first touch that begins or ends raises
    /// signals. Nothing while disableInputs is set or the host's alert holds the input.
    void UpdateButtons();

    // Flyers, pooled by template.
    /// Registers a flyer template with a pool of that many instances made at once (none: made on demand);
    /// its id, or -1 (logged) for a second template of the same name.
    std::int32_t RegisterFlyerTemplate(UIFlyer& flyerTemplate, std::int32_t poolSize);
    std::int32_t RegisterFlyerTemplate(UIFlyer& flyerTemplate) { return RegisterFlyerTemplate(flyerTemplate, 0); }
    /// Registers a live flyer as the template and first instance of its pool.
    std::int32_t RegisterFlyer(UIFlyer& instance, std::int32_t poolSize);
    std::int32_t RegisterFlyer(UIFlyer& instance) { return RegisterFlyer(instance, 0); }
    [[nodiscard]] std::int32_t GetFlyerID(std::string_view name) const { return flyers.GetOriginalID(name); }
    [[nodiscard]] std::int32_t GetFlyerID(const UIFlyer& flyerTemplate) const { return flyers.GetOriginalID(flyerTemplate); }
    /// The flyers of that template now handed out (callers walk it to stop them); null for an unknown one.
    [[nodiscard]] XOL::Core::IntrusiveList<UIFlyer>* GetActiveFlyers(std::int32_t id) const;
    [[nodiscard]] XOL::Core::IntrusiveList<UIFlyer>* GetActiveFlyers(std::string_view name) const;
    [[nodiscard]] XOL::Core::IntrusiveList<UIFlyer>* GetActiveFlyers(const UIFlyer& flyerTemplate) const;
    /// Takes a flyer of that template, places it at the local pose relative to the manager's object and
    /// plays it; null for an unknown template.
    UIFlyer* PlayFlyer(std::int32_t id, engine::Vector3 localPosition, engine::Quaternion localRotation);
    UIFlyer* PlayFlyer(std::string_view name, engine::Vector3 localPosition, engine::Quaternion localRotation);
    UIFlyer* PlayFlyer(const UIFlyer& flyerTemplate, engine::Vector3 localPosition, engine::Quaternion localRotation);
    /// The per-frame step of every flyer handed out.
    void UpdateFlyers();
    /// Readies up to `count` pooled copies of a flyer template, as the page that plays them loads: each is
    /// handed out (so it wakes) and given back, and its texts are readied (UITextField::Ready) with
    /// `alsoDrawn` at its size and at the steps up to its clip's largest scale. Nothing for an unknown id.
    void ReadyFlyers(std::int32_t id, std::int32_t count, std::u32string_view alsoDrawn);
    /// Room in the frame's walks for every text and image under `root` shown at once besides those shown
    /// now, so that a page that shows all its parts later allocates nothing for them.
    void ReadyFrameStorage(const engine::Object& root);

    // Layout.
    /// The vertical factor: the design height over the pixel height as a whole number, at least 1 (a
    /// screen taller than the design would give 0, a scale of nothing and a division by zero).
    [[nodiscard]] static float VerticalFactor(std::int32_t baseScreenHeight, float pixelHeight);
    /// The factors for the camera's current pixel size; none while it has no area (nothing to lay out).
    [[nodiscard]] std::optional<LayoutFactors> CurrentLayoutFactors() const;

    // The UI camera.
    void CreateCamera();
    void DestroyCamera();
    void SetupCamera();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct StackEntry {
        engine::Handle<UIPopup> popup;
        bool holdsPause = false;  // this entry took a pause of the master clock that its leaving releases
    };

    [[nodiscard]] UIPopup* FindPopup(std::string_view popupName) const;
    /// The host's alert is open, or was answered this frame: the touches are its.
    [[nodiscard]] bool HostAlertHoldsInput() const;
    [[nodiscard]] bool IsRegistered(const UIPage& page) const;
    void SwitchPage(UIPage* next);
    /// Activates the stack's front popup, if any.
    void ShowFront();
    [[nodiscard]] static bool PauseGame();
    static void ResumeGame();
    /// Removes the entry at `index` (0 = bottom): hides its popup, releases its pause, raises its signal.
    void RemoveEntry(std::size_t index);
    /// Gives each stacked popup the sorting band of its place (a popup stacked twice takes its upper one).
    void RefreshDepths();

    template <class T>
    using Snapshot = std::vector<engine::Handle<T>>;
    /// The list's members now, so a walk survives members that leave or join while it calls them.
    template <class T>
    static void Take(const XOL::Core::IntrusiveList<T>& list, Snapshot<T>& out);
    void DoLayout();

    XOL::Core::IntrusiveList<UIButton> buttons;
    XOL::Core::IntrusiveList<UINineSlice> nineSlices;
    XOL::Core::IntrusiveList<UITextField> textFields;
    XOL::Core::IntrusiveList<UILayoutAndScaling> layouts;
    XOL::Core::IntrusiveList<UIPage> pages;
    XOL::Core::IntrusiveList<UIPopup> popups;
    XOL::Core::IntrusiveList<UIScroller> scrollers;
    UITouchRouter touches;  // which button and scroller each finger holds
    Snapshot<UIScroller> scrollerScratch;
    Snapshot<UIFlyer> flyerScratch;
    Snapshot<UINineSlice> sliceScratch;  // reused every frame, so the walks allocate nothing once warm
    Snapshot<UITextField> textScratch;
    Snapshot<UILayoutAndScaling> layoutScratch;
    std::vector<StackEntry> popupsStack;  // bottom first; the back is the front popup
    XOL::Pool::PoolCollection<UIFlyer> flyers;
    engine::Handle<engine::Camera> uiCamera;
    std::shared_ptr<XOL::Core::TimeSource> uiTimeSource;
    engine::Handle<UIPage> prevPage;
    engine::Handle<UIPage> activePage;
    UIScreenHistory history;
    float prevScreenWidth = 0.0f;  // the camera's pixel size at the last layout pass; 0 at first
    float prevScreenHeight = 0.0f;
    bool shouldDoLayout = false;
};
