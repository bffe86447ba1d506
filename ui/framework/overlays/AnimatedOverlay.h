#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/overlays/Overlay.h"
#include "ui/framework/overlays/UIAnimation.h"

#include "core/TimeSource.h"

// A quad that plays frame animations: each frame shows for PlayTime / frame count seconds of its time
// source, after an optional delay; a looped animation starts over, another one stops on its last frame and
// calls its finish callback. The overlay manager steps the animated overlays registered with it.
namespace XOL::UI {

class AnimatedOverlay final {
public:
    using Callback = std::function<void(AnimatedOverlay&)>;

    AnimatedOverlay(OverlaysBatch& batch, const engine::Rect& screenRect, const engine::Rect& imageRect);
    AnimatedOverlay(const AnimatedOverlay&) = delete;
    AnimatedOverlay& operator=(const AnimatedOverlay&) = delete;

    // The quad's properties, forwarded.
    [[nodiscard]] Overlay& GetOverlay() { return overlay; }
    [[nodiscard]] engine::Rect ScreenRect() const { return overlay.ScreenRect(); }
    void SetScreenRect(const engine::Rect& rect) { overlay.SetScreenRect(rect); }
    [[nodiscard]] engine::Color Color() const { return overlay.Color(); }
    void SetColor(engine::Color value) { overlay.SetColor(value); }
    [[nodiscard]] bool Visibility() const { return overlay.Visibility(); }
    void SetVisibility(bool value) { overlay.SetVisibility(value); }
    [[nodiscard]] int Depth() const { return overlay.Depth(); }
    void SetDepth(int value) { overlay.SetDepth(value); }
    void SetTransform(const engine::Matrix4x4& value) { overlay.SetTransform(value); }

    // Animations.
    [[nodiscard]] std::vector<UIAnimation>& Animations() { return animations; }
    /// Null when there is none of that name.
    [[nodiscard]] const UIAnimation* GetAnimation(const std::string& name) const;
    [[nodiscard]] const UIAnimation* CurrentAnimation() const;
    [[nodiscard]] int CurrentFrame() const { return currentFrame; }
    /// Seconds one pass of an animation takes (every frame shows for an equal share); default 1.
    [[nodiscard]] float PlayTime() const { return playTime; }
    void SetPlayTime(float seconds) { playTime = seconds; }
    [[nodiscard]] bool IsFinished() const { return finished; }
    [[nodiscard]] bool IsPaused() const { return paused; }
    void SetOnUpdate(Callback callback) { onUpdate = std::move(callback); }
    /// Null: the manager's screen clock.
    void SetTimeSource(std::shared_ptr<Core::TimeSource> source) { timeSource = std::move(source); }
    [[nodiscard]] const std::shared_ptr<Core::TimeSource>& TimeSource() const { return timeSource; }

    /// Starts the named animation on its first frame (false when there is none of that name), moving the quad
    /// to the animation's batch when that differs.
    bool PlayAnimation(const std::string& name, bool loop, float delay, Callback onFinished = {});
    void Pause() { paused = true; }
    void Play() { paused = false; }
    /// Back to the first frame, paused.
    void Stop();
    /// One frame step of `dt` seconds.
    void Update(float dt);
    void Destroy() { overlay.Destroy(); }

private:
    void ShowFrame();

    Overlay overlay;
    std::vector<UIAnimation> animations;
    int currentAnimation = -1;
    float frameTimer = 0.0f;
    int currentFrame = 0;
    bool looped = false;
    bool paused = true;
    float delay = 0.0f;
    float playTime = 1.0f;
    bool finished = false;
    Callback onUpdate;
    Callback onFinish;
    std::shared_ptr<Core::TimeSource> timeSource;
};

}  // namespace XOL::UI
