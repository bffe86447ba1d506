#pragma once

#include "core/TimeSource.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <memory>
#include <vector>

// Owns the master clock that game logic reads and steps every registered clock once per frame, before any
// other component updates. Pausing the master clock stops the engine's time scale and broadcasts "OnPause"
// from the level root ("OnResume" when it runs again); losing the window's focus pauses it. The back key is
// left to the screens: only the start page's quit question quits on it.
class TimeManager final : public engine::Component {
public:
    static constexpr int kExecutionOrder = -1000000;

    TimeManager() = default;
    /// Copies the scene settings only; the copy makes its own clocks when it wakes.
    TimeManager(const TimeManager& other) : engine::Component(other), managefocus(other.managefocus) {}

    // Scene settings.
    bool managefocus = true;  // pause the master clock while the application has no focus

    [[nodiscard]] static TimeManager* Instance();
    /// The master clock, the one way to it: the current manager's, or without a manager a clock that stands
    /// at 0, not paused, at normal speed. The stand-in is made afresh at every lookup, so a pause or a speed
    /// given to it is forgotten and never reaches a later manager.
    [[nodiscard]] static XOL::Core::TimeSource& Master();

    // Clocks. They are shared: the manager keeps a registered clock alive until it is removed.
    [[nodiscard]] const std::shared_ptr<XOL::Core::TimeSource>& MasterSource() const { return masterSource; }
    /// Broadcasts "OnResume" or "OnPause" when the new clock's pause state differs from the old one's; the
    /// engine time scale is left alone and the new clock is not stepped unless added. Null is refused.
    void SetMasterSource(std::shared_ptr<XOL::Core::TimeSource> source);
    /// No duplicate check; null is refused.
    void AddSource(std::shared_ptr<XOL::Core::TimeSource> source);
    /// Removes the first registration of that clock.
    void RemoveSource(const XOL::Core::TimeSource* source);

    /// "OnPause" / "OnResume" to the level root's whole hierarchy, when a level root exists.
    void OnGamePaused();
    void OnGameResumed();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    void BroadcastFromLevelRoot(const char* message);

    static inline engine::Handle<engine::Component> instance;

    std::shared_ptr<XOL::Core::TimeSource> masterSource;
    std::vector<std::shared_ptr<XOL::Core::TimeSource>> sources;  // stepped in order; the master first
    bool appIsFocused = true;                                     // the last focus state seen
};
