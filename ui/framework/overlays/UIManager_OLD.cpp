/*
 * Runs the scene's screen overlays: it keeps batches and fonts by name, steps fades, popups,
 * scrollers, buttons and animations, and turns touches into drags and presses. Awake() must find
 * the drawing layer before it registers batches, because the layer makes them; Start() then sets
 * up the clock that LateUpdate() reads. The resolution chosen in Awake() decides both which
 * resources are loaded and which suffixed name a lookup tries first. Scrollers run before buttons
 * in a frame, so a drag can take away the press of the same finger. Layer, batches and fonts are
 * held by handles, so a lookup can give null.
 */
#include "ui/framework/overlays/UIManager_OLD.h"

#include <algorithm>
#include <utility>

#include "ui/framework/overlays/BitmapFont.h"
#include "ui/framework/overlays/DPRect.h"
#include "ui/framework/overlays/ImmediateGUI.h"
#include "ui/framework/overlays/OverlaysBatch.h"
#include "ui/framework/overlays/OverlaysLayer.h"
#include "ui/framework/overlays/UIRect.h"
#include "ui/framework/overlays/UIResources.h"

#include "core/TimeManager.h"
#include "faces/Face.h"

#include "engine/render/Image.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using XOL::UI::Button;
using XOL::UI::Scroller;

namespace {

// GetResourceName() appends this, while PassesResolution() compares the part after the '@' with
// its own literal, so the two must be changed together.
constexpr const char* kRetinaSuffix = "@x2";
constexpr int kFadeSide = 4;

// Null without a current world or without a render device in it; the screen size getters then fall
// back to the device's default size.
const engine::RenderDevice* Device() {
    const engine::World* world = engine::World::Current();
    return world != nullptr ? world->FindService<engine::RenderDevice>() : nullptr;
}

}  // namespace

// Set in Awake() and cleared in OnDestroy(), so it is null until a manager has woken. If several
// wake, the last one is the instance.
UIManager_OLD* UIManager_OLD::Instance() { return static_cast<UIManager_OLD*>(instance.Get()); }

OverlaysLayer* UIManager_OLD::GetOverlaysLayer() const { return layer.Get(); }

ImmediateGUI* UIManager_OLD::GUI() const { return gui.Get(); }

// A custom rectangle wins over the device, and its fraction is cut off: a width of 1023.9 gives
// 1023.
int UIManager_OLD::ScreenWidth() {
    if (useCustomScreenRect) {
        return static_cast<int>(customScreenRect.width);
    }
    const engine::RenderDevice* device = Device();
    return device != nullptr ? device->ScreenWidth() : engine::RenderDevice::kDefaultScreenWidth;
}

int UIManager_OLD::ScreenHeight() {
    if (useCustomScreenRect) {
        return static_cast<int>(customScreenRect.height);
    }
    const engine::RenderDevice* device = Device();
    return device != nullptr ? device->ScreenHeight() : engine::RenderDevice::kDefaultScreenHeight;
}

// The flag, not the rectangle's size, decides which screen is used, so an empty rectangle makes
// the screen 0 by 0 rather than restoring the native one.
void UIManager_OLD::SetCustomScreenRect(const engine::Rect& rect) {
    customScreenRect = rect;
    useCustomScreenRect = true;
}

void UIManager_OLD::SetNativeScreenRect() {
    useCustomScreenRect = false;
    customScreenRect = {};
}

// --- Wake-up and shutdown ---------------------------------------------------------------------------

void UIManager_OLD::Awake() {
    // Set before anything else, so that code reached from the rest of Awake() can already find the
    // manager through Instance().
    instance = GetHandle();
    faces::Face<faces::IUIManager_OLD>::Register(this);
    // The controller starts without a clock, since the time source is made only in Start().
    controller = std::make_unique<XOL::UI::UIController>(nullptr);
    engine::World& world = GetObject().GetWorld();
    if (dontDestroyOnLoad) {
        world.KeepAcrossLoads(GetObject());
    }
    // The layer is kept only if it initializes. Without one, Register() refuses every batch, so
    // this has to come before the batch loops below.
    if (OverlaysLayer* found = world.FindObjectOfType<OverlaysLayer>()) {
        if (found->Initialize(dontDestroyOnLoad)) {
            layer = found->HandleAs<OverlaysLayer>();
        }
    } else {
        engine::Log::Error("UIManager_OLD", "no overlays layer in the scene; overlays are not drawn");
    }
    engine::Object& guiObject = world.CreateObject("__ImmediateGUI", &GetObject());
    gui = guiObject.AddComponent<ImmediateGUI>().HandleAs<ImmediateGUI>();

    resolutionSuffix = false;
    // Settled before fonts and batches load, as PassesResolution() filters by it. A 960 by 640
    // screen has a larger side of at least 800 and turns the suffix on; 480 by 320 leaves it off.
    // With None, deviceSim keeps its set value and unsuffixed names are loaded.
    if (multipleResBehavior != MultipleResolutionsBehavior::None) {
        deviceSim = DeviceSim::iPhone;
        if (std::max(ScreenWidth(), ScreenHeight()) >= 800) {
            deviceSim = DeviceSim::iPhoneRetina;
            resolutionSuffix = true;
        }
    }

    for (const auto& handle : _fonts) {
        if (BitmapFont* font = handle.Get(); font != nullptr && PassesResolution(font->fontName)) {
            font->Initialize();
            RegisterFont(*font);
        }
    }
    for (const std::string& name : resourceFonts) {
        const UIResources::FontSetUp* setUp = UIResources::FindFont(name);
        if (setUp == nullptr) {
            engine::Log::Warning("UIManager_OLD", "no font resource " + name);
            continue;
        }
        // Tested before the component is added, so a font for the other resolution leaves nothing
        // behind on the object.
        if (!PassesResolution(name)) {
            continue;
        }
        BitmapFont& font = GetObject().AddComponent<BitmapFont>();
        // The set-up function fills in the component; if it reports failure, the font is neither
        // initialized nor findable by name.
        if ((*setUp)(font)) {
            font.Initialize();
            RegisterFont(font);
        }
    }
    // Batches noted in loadedBatches are the ones OnDestroy() takes off the layer again. A null
    // picture or one for the other resolution is passed over without a warning.
    for (const auto& texture : _batches) {
        if (texture != nullptr && PassesResolution(texture->Name())) {
            if (OverlaysBatch* batch = RegisterBatch(texture)) {
                loadedBatches.push_back(batch->HandleAs<OverlaysBatch>());
            }
        }
    }
    for (const std::string& name : resourceBatches) {
        if (PassesResolution(name)) {
            if (OverlaysBatch* batch = RegisterBatch(name)) {
                loadedBatches.push_back(batch->HandleAs<OverlaysBatch>());
            }
        }
    }

    // A small opaque white picture is enough, because the overlay is stretched over its target
    // rectangle and gets its colour and alpha from SetColor().
    engine::Image white(kFadeSide, kFadeSide);
    auto px = white.Pixels();
    std::fill(px.begin(), px.end(), std::uint8_t{255});
    auto fadeTexture = std::make_shared<engine::Texture>(std::move(white), "Fade");
    // If the batch cannot be registered, fadeOverlay stays null, and StartFade() then completes
    // its fades at once.
    if (OverlaysBatch* fade = RegisterBatch(fadeTexture)) {
        fadeOverlay = std::make_unique<XOL::UI::Overlay>(*fade, XOL::UI::UIRect{0.0f, 0.0f, 1.0f, 1.0f}.ToPixels(),
                                                         engine::Rect{0.0f, 0.0f, kFadeSide, kFadeSide});
        fadeOverlay->SetDepth(kFadeDepth);
        fadeOverlay->SetColor(engine::Color::Clear());
        fadeOverlay->SetVisibility(false);
    }
}

// With the suffix on, only names whose part after the last '@' is x2 pass: menu@x2 does, menu and
// menu@x3 do not. With it off, a name with an '@' anywhere but at its start is refused, so menu
// and @menu pass and menu@x2 does not.
bool UIManager_OLD::PassesResolution(const std::string& name) const {
    if (resolutionSuffix) {
        const auto at = name.rfind('@');
        return at != std::string::npos && name.substr(at + 1) == "x2";
    }
    return name.size() <= 1 || name.find('@', 1) == std::string::npos;
}

std::string UIManager_OLD::GetResourceName(const std::string& name) const {
    return resolutionSuffix ? name + kRetinaSuffix : name;
}

void UIManager_OLD::Start() {
    // The source must be stepped once a frame: by the time manager if there is one, else by
    // LateUpdate(), which makes the same test for it.
    uiTimeSource = std::make_shared<XOL::Core::TimeSource>();
    if (TimeManager* time = TimeManager::Instance()) {
        time->AddSource(uiTimeSource);
    } else {
        engine::Log::Warning("UIManager_OLD", "no time manager; the screen clock is stepped by the manager");
    }
    controller->SetTimeSource(uiTimeSource);
}

void UIManager_OLD::OnDestroy() {
    // Null if the manager is destroyed before Start() ran.
    if (uiTimeSource != nullptr) {
        if (TimeManager* time = TimeManager::Instance()) {
            time->RemoveSource(uiTimeSource.get());
        }
    }
    // Holders, the fade and the buttons go first, while their batches are still on the layer; the
    // batches follow. The layer itself may already be gone, which is why its handle is tested.
    for (auto& [name, holder] : holders) {
        holder->Destroy();
    }
    holders.clear();
    fadeOverlay.reset();
    for (auto& button : buttons) {
        button->Destroy();
    }
    buttons.clear();
    scrollers.clear();
    animatedOverlays.clear();
    if (OverlaysLayer* l = layer.Get()) {
        for (const auto& handle : loadedBatches) {
            if (OverlaysBatch* b = handle.Get()) {
                l->RemoveBatch(*b);
            }
        }
    }
    loadedBatches.clear();
    // A manager that woke later may have taken the place, and its handle must not be cleared by
    // this one's end.
    if (instance.Get() == this) {
        instance.Reset();
    }
    faces::Face<faces::IUIManager_OLD>::Unregister(this);
}

void UIManager_OLD::OnSceneLoaded(std::string_view /*sceneName*/) { OnNewLevelLoaded(); }

void UIManager_OLD::OnNewLevelLoaded() {
    // A layer that survived the load is told of the new level. If it died with the old scene, one
    // from the new scene is adopted when it initializes, and that one is not told.
    OverlaysLayer* current = layer.Get();
    if (current == nullptr) {
        if (OverlaysLayer* found = GetObject().GetWorld().FindObjectOfType<OverlaysLayer>()) {
            if (found->Initialize(dontDestroyOnLoad)) {
                layer = found->HandleAs<OverlaysLayer>();
            }
        }
        return;
    }
    current->OnLoadNewLevel();
}

// --- Batches, fonts, holders --------------------------------------------------------------------------

OverlaysBatch* UIManager_OLD::Register(std::shared_ptr<const engine::Texture> texture, const std::string& name,
                                       int position, const engine::Matrix4x4& baseTransform,
                                       const std::map<std::string, engine::Rect>* sprites) {
    // The RegisterBatch() overloads all end here. The layer owns the making of the batch; the
    // manager adds the scale, the sprite rectangles and the name.
    OverlaysLayer* l = layer.Get();
    if (l == nullptr || texture == nullptr) {
        engine::Log::Warning("UIManager_OLD", "batch " + name + " not registered: no layer or no picture");
        return nullptr;
    }
    const float s = GetDeviceSimScaling();
    // The scaling is read once, at registration, so a later change of screen size or simulated
    // device does not alter the matrix passed here. Depth keeps a factor of 1.
    const engine::Matrix4x4 scaled =
        engine::Matrix4x4::TRS({}, engine::Quaternion::Identity(), {s, s, 1.0f}) * baseTransform;
    // A negative position means no wish about the order and uses AddBatch(); zero and up go to
    // InsertBatch().
    OverlaysBatch* batch = position < 0 ? l->AddBatch(name, std::move(texture), scaled, OverlaysBatch::kDefaultCapacity)
                                        : l->InsertBatch(position, name, std::move(texture), scaled,
                                                         OverlaysBatch::kDefaultCapacity);
    if (batch == nullptr) {
        return nullptr;
    }
    // Batches made from a bare picture pass null here, so no named sprites are set on them.
    if (sprites != nullptr) {
        for (const auto& [spriteName, rect] : *sprites) {
            batch->SetSpriteRect(spriteName, rect);
        }
    }
    // A second batch of the same name takes over the entry, and lookups by that name then give the
    // newer one.
    batches[name] = batch->HandleAs<OverlaysBatch>();
    return batch;
}

OverlaysBatch* UIManager_OLD::RegisterBatch(const std::string& resourceName) {
    return RegisterBatch(resourceName, -1, engine::Matrix4x4::Identity());
}

OverlaysBatch* UIManager_OLD::RegisterBatch(const std::string& resourceName, const engine::Matrix4x4& baseTransform) {
    return RegisterBatch(resourceName, -1, baseTransform);
}

OverlaysBatch* UIManager_OLD::RegisterBatch(const std::string& resourceName, int position,
                                            const engine::Matrix4x4& baseTransform) {
    // The name is looked up just as given, with no resolution suffix added, so a caller wanting
    // the larger picture has to name it in full.
    const UIResources::TextureResource* resource = UIResources::FindTexture(resourceName);
    if (resource == nullptr) {
        engine::Log::Warning("UIManager_OLD", "no picture resource " + resourceName);
        return nullptr;
    }
    return Register(resource->texture, resourceName, position, baseTransform, &resource->sprites);
}

OverlaysBatch* UIManager_OLD::RegisterBatch(std::shared_ptr<const engine::Texture> texture) {
    return RegisterBatch(std::move(texture), -1, engine::Matrix4x4::Identity());
}

OverlaysBatch* UIManager_OLD::RegisterBatch(std::shared_ptr<const engine::Texture> texture,
                                            const engine::Matrix4x4& baseTransform) {
    return RegisterBatch(std::move(texture), -1, baseTransform);
}

OverlaysBatch* UIManager_OLD::RegisterBatch(std::shared_ptr<const engine::Texture> texture, int position,
                                            const engine::Matrix4x4& baseTransform) {
    // Read before the move in the next statement, which leaves texture null.
    const std::string name = texture != nullptr ? texture->Name() : std::string();
    return Register(std::move(texture), name, position, baseTransform, nullptr);
}

bool UIManager_OLD::HasBatch(const std::string& name) const { return GetBatch(name) != nullptr; }

OverlaysBatch* UIManager_OLD::GetBatch(const std::string& name) const {
    // The suffixed name is tried first: with the suffix on, menu looks for menu@x2 and only then
    // for menu. If the suffixed entry exists but its batch is gone, the result is null without
    // trying the plain name.
    const auto it = batches.find(GetResourceName(name));
    if (it != batches.end()) {
        return it->second.Get();
    }
    // Batches the manager made itself (the fade, fonts' pages) carry no resolution suffix.
    const auto plain = batches.find(name);
    return plain != batches.end() ? plain->second.Get() : nullptr;
}

bool UIManager_OLD::HasOverlayRect(const std::string& batchName, const std::string& spriteName) const {
    const OverlaysBatch* batch = GetBatch(batchName);
    return batch != nullptr && batch->GetSpriteRect(spriteName).has_value();
}

// A missing batch and a missing sprite both give an empty rectangle, so callers who must tell
// failure apart ask HasOverlayRect() first, which does not log.
engine::Rect UIManager_OLD::GetOverlayRect(const std::string& batchName, const std::string& spriteName) const {
    const OverlaysBatch* batch = GetBatch(batchName);
    if (batch == nullptr) {
        engine::Log::Warning("UIManager_OLD", "no batch " + batchName);
        return {};
    }
    const auto rect = batch->GetSpriteRect(spriteName);
    if (!rect.has_value()) {
        engine::Log::Warning("UIManager_OLD", "no sprite " + spriteName + " in batch " + batchName);
        return {};
    }
    return *rect;
}

// Keyed by fontName, which must therefore be filled in beforehand. A later font of the same name
// replaces the earlier one in lookups.
void UIManager_OLD::RegisterFont(BitmapFont& font) { fonts[font.fontName] = font.HandleAs<BitmapFont>(); }

bool UIManager_OLD::HasFont(const std::string& name) const { return GetFont(name) != nullptr; }

BitmapFont* UIManager_OLD::GetFont(const std::string& name) const {
    // The same order as GetBatch(): the suffixed name, then the plain one.
    auto it = fonts.find(GetResourceName(name));
    if (it == fonts.end()) {
        it = fonts.find(name);
    }
    return it != fonts.end() ? it->second.Get() : nullptr;
}

// Makes the holder on the first call and gives the same one for that name afterwards. Each sits on
// the heap, so the reference outlives changes to the map, up to OnDestroy().
XOL::UI::PopupsHolder& UIManager_OLD::RegisterPopupsHolder(const std::string& name) {
    std::unique_ptr<XOL::UI::PopupsHolder>& slot = holders[name];
    if (slot == nullptr) {
        slot = std::make_unique<XOL::UI::PopupsHolder>();
    }
    return *slot;
}

XOL::UI::PopupsHolder* UIManager_OLD::GetPopupHolder(const std::string& name) const {
    const auto it = holders.find(name);
    return it != holders.end() ? it->second.get() : nullptr;
}

// --- Controls and animations --------------------------------------------------------------------------

Button& UIManager_OLD::AddButton(std::shared_ptr<Button> button) {
    // The order of adding matters: GetButton() returns the first match, so of two overlapping
    // buttons the earlier one gets the touch. The pointer must not be null, as it is dereferenced
    // at once.
    buttons.push_back(std::move(button));
    return *buttons.back();
}

Button& UIManager_OLD::AddButton(std::shared_ptr<Button> button, int buttonInputLayer) {
    button->SetInputLayer(buttonInputLayer);
    return AddButton(std::move(button));
}

// Erasing drops only the manager's share. If that was the last one, the caller's reference is dead
// on return, while the per-finger weak pointers simply lock to null.
void UIManager_OLD::DestroyButton(Button& button) {
    button.Destroy();
    std::erase_if(buttons, [&button](const auto& b) { return b.get() == &button; });
}

Scroller& UIManager_OLD::AddScroller(std::shared_ptr<Scroller> scroller) {
    scrollers.push_back(std::move(scroller));
    return *scrollers.back();
}

void UIManager_OLD::DestroyScroller(Scroller& scroller) {
    scroller.Destroy();
    std::erase_if(scrollers, [&scroller](const auto& s) { return s.get() == &scroller; });
}

// The scroller and the layer's clip rectangle of the same name are switched together, so the name
// must match the one the layer knows.
void UIManager_OLD::NotifyScrollerActive(Scroller& scroller, bool active) {
    scroller.SetActive(active);
    if (OverlaysLayer* l = layer.Get()) {
        l->SetScissorRectActive(scroller.Name(), active);
    }
}

// Reaches only the buttons in the list now; ones added later keep their own state.
void UIManager_OLD::DisableAllButtons() {
    for (auto& b : buttons) {
        b->SetState(Button::StateType::Disabled);
    }
}

XOL::UI::UIAnimation UIManager_OLD::CreateUIAnimation(const std::string& batchName, const std::string& name,
                                                      int first, int last) const {
    XOL::UI::UIAnimation animation;
    animation.name = name;
    OverlaysBatch* batch = GetBatch(batchName);
    if (batch == nullptr) {
        engine::Log::Warning("UIManager_OLD", "no batch " + batchName + " for animation " + name);
        return animation;
    }
    animation.batch = batch->HandleAs<OverlaysBatch>();
    // Both ends are included and numbers are not padded: walk with 1 to 3 looks for walk1, walk2
    // and walk3. A missing sprite is skipped, which shortens the animation, and first above last
    // gives no frames.
    for (int frame = first; frame <= last; ++frame) {
        const std::string sprite = name + std::to_string(frame);
        if (const auto rect = batch->GetSpriteRect(sprite)) {
            animation.frames.push_back(*rect);
        } else {
            engine::Log::Warning("UIManager_OLD", "no frame " + sprite + " in batch " + batchName);
        }
    }
    return animation;
}

XOL::UI::AnimatedOverlay& UIManager_OLD::AddAnimatedOverlay(std::shared_ptr<XOL::UI::AnimatedOverlay> overlay) {
    animatedOverlays.push_back(std::move(overlay));
    return *animatedOverlays.back();
}

void UIManager_OLD::DestroyAnimatedOverlay(XOL::UI::AnimatedOverlay& overlay) {
    overlay.Destroy();
    std::erase_if(animatedOverlays, [&overlay](const auto& a) { return a.get() == &overlay; });
}

// --- Device simulation ----------------------------------------------------------------------------------

float UIManager_OLD::GetDeviceSimDpi() const {
    switch (deviceSim) {
        case DeviceSim::iPhone: return 163.0f;
        case DeviceSim::iPhoneRetina: return 326.0f;
        case DeviceSim::iPad: return 132.0f;
        case DeviceSim::iPadRetina: return 264.0f;
        case DeviceSim::None: break;
    }
    return XOL::UI::DPRect::dpi;
}

int UIManager_OLD::GetDeviceSimScreenMaxSize() const {
    switch (deviceSim) {
        case DeviceSim::iPhone: return 480;
        case DeviceSim::iPhoneRetina: return 960;
        case DeviceSim::iPad: return 1024;
        case DeviceSim::iPadRetina: return 2048;
        case DeviceSim::None: break;
    }
    // Without a simulated device the real screen stands in.
    return std::max(ScreenWidth(), ScreenHeight());
}

// How much larger the real screen is than the simulated one, by their larger sides: 1920 against
// iPhoneRetina's 960 gives 2, and 720 against iPhone's 480 gives 1.5.
float UIManager_OLD::GetDeviceSimScaling() const {
    const int simulated = GetDeviceSimScreenMaxSize();
    if (deviceSim == DeviceSim::None || simulated <= 0) {
        return 1.0f;
    }
    return static_cast<float>(std::max(ScreenWidth(), ScreenHeight())) / static_cast<float>(simulated);
}

// --- The frame ----------------------------------------------------------------------------------------

float UIManager_OLD::Now() const {
    // Fades run on real time, not on uiTimeSource, so the pace of that source does not affect
    // them.
    return static_cast<float>(GetObject().GetWorld().GetTime().RealtimeSinceStartup());
}

void UIManager_OLD::StartFade(float duration, float endValue, std::function<void()> completed) {
    // With nothing to fade, the callback still runs, within this call, so a caller waiting on it
    // is not stuck.
    if (fadeOverlay == nullptr) {
        if (completed) {
            completed();
        }
        return;
    }
    // Worked out afresh for each fade, as the screen size may have changed since Awake().
    fadeOverlay->SetScreenRect(XOL::UI::UIRect{0.0f, 0.0f, 1.0f, 1.0f}.ToPixels());
    fadeOverlay->SetVisibility(true);
    fadeStartTime = Now();
    // Starting from the present alpha keeps an interrupted fade from jumping: a fade-out cut short
    // at 0.4 and turned into a fade-in runs from 0.4 to 0.
    fadeStartValue = fadeOverlay->Color().a;
    fadeEndValue = endValue;
    // A negative duration counts as zero, and such a fade ends at the next UpdateFade().
    fadeEndTime = fadeStartTime + std::max(duration, 0.0f);
    // Replaces the callback of a fade still running, which is then never called.
    fadeCompleted = std::move(completed);
}

void UIManager_OLD::StartFadeOut(float duration, std::function<void()> completed) {
    StartFade(duration, 1.0f, std::move(completed));
}

void UIManager_OLD::StartFadeIn(float duration, std::function<void()> completed) {
    StartFade(duration, 0.0f, std::move(completed));
}

bool UIManager_OLD::FadeScreenOut(float duration, std::function<void()> completed) {
    StartFadeOut(duration, std::move(completed));
    return true;
}

bool UIManager_OLD::FadeScreenIn(float duration, std::function<void()> completed) {
    StartFadeIn(duration, std::move(completed));
    return true;
}

float UIManager_OLD::FadeAlpha() const { return fadeOverlay != nullptr ? fadeOverlay->Color().a : 0.0f; }

void UIManager_OLD::UpdateFade() {
    // A negative end time marks that no fade is running.
    if (fadeEndTime < 0.0 || fadeOverlay == nullptr) {
        return;
    }
    const double now = Now();
    if (now >= fadeEndTime) {
        fadeOverlay->SetColor({0.0f, 0.0f, 0.0f, fadeEndValue});
        // Cleared before the callback, or the end time of a fade started from it would be
        // overwritten.
        fadeEndTime = -1.0;
        // A fully faded-in screen needs no overlay, so it is hidden; after a fade-out it stays up
        // and keeps covering the screen.
        if (fadeEndValue < 0.01f) {
            fadeOverlay->SetVisibility(false);
        }
        if (fadeCompleted) {
            // Moved to a local first, because a fade started inside the call assigns fadeCompleted
            // while this function is still running.
            std::function<void()> done = std::move(fadeCompleted);
            fadeCompleted = {};
            done();  // may start the next fade
        }
        return;
    }
    const double span = fadeEndTime - fadeStartTime;
    // A linear blend: from 0.2 to 1, halfway through gives 0.5 * 0.2 + 0.5 * 1 = 0.6. The test of
    // span avoids dividing by zero.
    const float t = span > 0.0 ? static_cast<float>(std::clamp((now - fadeStartTime) / span, 0.0, 1.0)) : 1.0f;
    fadeOverlay->SetColor({0.0f, 0.0f, 0.0f, (1.0f - t) * fadeStartValue + t * fadeEndValue});
}

// Takes a point in pixels from the top left. Only buttons on the manager's current input layer
// count, so changing that layer shuts off the others without disabling them.
Button* UIManager_OLD::GetButton(engine::Vector2 point) const {
    for (const auto& b : buttons) {
        if (b->State() == Button::StateType::Disabled || !b->Visibility() || b->IsDestroyed() || b->Clipped() ||
            b->InputLayer() != inputLayer || !b->Contains(point)) {
            continue;
        }
        if (!b->ScissorRectName().empty() && !b->ScissorRect().Contains(point)) {
            continue;  // scrolled out of its window
        }
        return b.get();
    }
    return nullptr;
}

// The first active and visible scroller on the current input layer whose area holds the point, in
// order of adding.
Scroller* UIManager_OLD::GetScroller(engine::Vector2 point) const {
    for (const auto& s : scrollers) {
        if (s->Active() && s->IsVisible() && s->InputLayer() == inputLayer && s->ScreenScrollArea().Contains(point)) {
            return s.get();
        }
    }
    return nullptr;
}

void UIManager_OLD::UpdateScrollers(float dt) {
    OverlaysLayer* l = layer.Get();
    // Each scroller moves first and its offset is then given to the layer under its name. This
    // comes before the touches, so the offset passed here does not yet include this frame's finger
    // movement.
    for (const auto& s : scrollers) {
        s->Update(dt);
        if (l != nullptr) {
            l->SetScissorRectOffset(s->Name(), s->PixelOffset());
        }
    }
    const engine::Input& input = GetObject().GetWorld().GetInput();
    const auto height = static_cast<float>(ScreenHeight());
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch touch = input.GetTouch(i);
        // Finger ids index the per-finger arrays, so an id outside 0 to kMaxFingers - 1 is
        // ignored.
        if (touch.fingerId < 0 || touch.fingerId >= kMaxFingers) {
            continue;
        }
        const auto f = static_cast<std::size_t>(touch.fingerId);
        std::shared_ptr<Scroller> remembered = scrollerUnderFinger[f].lock();
        // A scroller hidden in mid-drag is let go, and the rest of that touch no longer moves it.
        if (remembered != nullptr && !remembered->IsVisible()) {
            scrollerUnderFinger[f].reset();
            remembered.reset();
        }
        // Touches count y from the bottom, elements from the top. On a screen 600 high a touch at
        // y 100 becomes 500; a movement has no origin and only changes sign.
        const engine::Vector2 point{touch.position.x, height - touch.position.y};
        const engine::Vector2 movement{touch.deltaPosition.x, -touch.deltaPosition.y};
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (Scroller* s = GetScroller(point)) {
                    s->SetDragging(true);
                    // Touching a scroller that is still gliding stops it.
                    s->SetOffsetVelocity({});
                    // GetScroller() gives a raw pointer, so the list is searched for its owner,
                    // from which a weak pointer can be kept.
                    for (const auto& owned : scrollers) {
                        if (owned.get() == s) {
                            scrollerUnderFinger[f] = owned;
                        }
                    }
                    scrollerLastDelta[f] = {};
                    scrollerTotalDelta[f] = {};
                }
                break;
            case engine::TouchPhase::Moved:
                if (remembered != nullptr) {
                    remembered->SetOffset(remembered->Offset() + movement);
                    scrollerLastDelta[f] = movement;
                    // A sum of vectors, not a path length: 10 pixels right and 10 back left make
                    // 0, so only distance from the start counts as a drag.
                    scrollerTotalDelta[f] += movement;
                    if (scrollerTotalDelta[f].Magnitude() > kDragThreshold) {
                        // A drag never clicks: the press of the same finger is let go.
                        if (const auto pressed = buttonUnderFinger[f].lock()) {
                            pressed->SetState(Button::StateType::Normal);
                        }
                        buttonUnderFinger[f].reset();
                    }
                }
                break;
            case engine::TouchPhase::Stationary:
                if (remembered != nullptr) {
                    remembered->SetOffsetVelocity({});
                }
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (remembered != nullptr) {
                    // A zero screen step would divide 0 by 0: such a release, or a cancelled touch, does not fling.
                    if (touch.phase == engine::TouchPhase::Ended && dt > 0.0f) {
                        // Turns the last movement into pixels per second and adds it to the
                        // present velocity: 8 pixels in 0.016 s adds 500. Each axis is then
                        // limited on its own.
                        const engine::Vector2 v = remembered->OffsetVelocity() + scrollerLastDelta[f] / dt;
                        remembered->SetOffsetVelocity({std::clamp(v.x, -kMaxScrollerSpeed, kMaxScrollerSpeed),
                                                       std::clamp(v.y, -kMaxScrollerSpeed, kMaxScrollerSpeed)});
                    }
                    remembered->SetDragging(false);
                    scrollerUnderFinger[f].reset();
                }
                break;
        }
    }
}

// Runs after UpdateScrollers(), so a finger whose drag passed the threshold this frame has already
// lost its button here.
void UIManager_OLD::UpdateButtons() {
    const engine::Input& input = GetObject().GetWorld().GetInput();
    const auto height = static_cast<float>(ScreenHeight());
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch touch = input.GetTouch(i);
        if (touch.fingerId < 0 || touch.fingerId >= kMaxFingers) {
            continue;
        }
        const auto f = static_cast<std::size_t>(touch.fingerId);
        std::shared_ptr<Button> remembered = buttonUnderFinger[f].lock();
        // A button hidden, clipped, destroyed or disabled under the finger is forgotten without a
        // change of state, so the release does not reach it.
        if (remembered != nullptr && (!remembered->Visibility() || remembered->Clipped() || remembered->IsDestroyed() ||
                                      remembered->State() == Button::StateType::Disabled)) {
            buttonUnderFinger[f].reset();
            remembered.reset();
        }
        const engine::Vector2 point{touch.position.x, height - touch.position.y};
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (Button* b = GetButton(point)) {
                    for (const auto& owned : buttons) {
                        if (owned.get() == b) {
                            buttonUnderFinger[f] = owned;
                        }
                    }
                    b->SetState(Button::StateType::Pressed);
                }
                break;
            case engine::TouchPhase::Ended:
                if (remembered != nullptr) {
                    // Where the finger lifts decides: over the button it becomes MouseOver,
                    // elsewhere Normal.
                    remembered->SetState(remembered->Contains(point) ? Button::StateType::MouseOver
                                                                     : Button::StateType::Normal);
                    buttonUnderFinger[f].reset();
                }
                break;
            // A cancelled touch goes to Normal even when the finger is over the button, unlike a
            // release.
            case engine::TouchPhase::Canceled:
                if (remembered != nullptr) {
                    remembered->SetState(Button::StateType::Normal);
                    buttonUnderFinger[f].reset();
                }
                break;
            // Sliding off the button leaves it Pressed; sliding back before the release still
            // counts as over it.
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary: break;
        }
    }
}

void UIManager_OLD::UpdateAnimatedOverlays(float dt) {
    // Copied: a finish callback may add or destroy animated overlays.
    const std::vector<std::shared_ptr<XOL::UI::AnimatedOverlay>> current = animatedOverlays;
    for (const auto& a : current) {
        // An overlay with its own time source advances by that source's step, which is only read
        // here, so something else has to update it.
        const auto& own = a->TimeSource();
        a->Update(own != nullptr ? own->DeltaTime() : dt);
    }
}

void UIManager_OLD::LateUpdate() {
    if (uiTimeSource != nullptr && TimeManager::Instance() == nullptr) {
        uiTimeSource->Update();  // nobody else steps it
    }
    // Before Start() there is no clock, and a zero step leaves the time-driven parts standing.
    const float dt = uiTimeSource != nullptr ? uiTimeSource->DeltaTime() : 0.0f;
    // The fade goes first, so popups started or closed by its callback are seen by the holder
    // updates in the same frame.
    UpdateFade();
    for (auto& [name, holder] : holders) {
        holder->Update();
    }
    UpdateScrollers(dt);
    UpdateButtons();
    UpdateAnimatedOverlays(dt);
    controller->Update();

    // The immediate-mode pass, after the frame's logic, as the engine's own one would run.
    if (ImmediateGUI* pass = gui.Get()) {
        // Holders draw before the controller, and their calls must stay between BeginPass() and
        // EndPass().
        pass->BeginPass();
        for (auto& [name, holder] : holders) {
            holder->GUIUpdate(*pass);
        }
        controller->GUIUpdate(*pass);
        pass->EndPass();
    }
}
