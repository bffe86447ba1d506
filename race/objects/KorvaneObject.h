#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <cstdint>

namespace engine {
class Collider;
}
class KorvaneObjectManager;

// An obstacle piece built into a road block (a roadside bin, a crate): struck by the car, it hides its own
// model and the track's animated-obstacle manager shows an animated copy tumbling in its place; when the
// road builder takes the block off the road the copy goes back to the manager's cache.
class KorvaneObject final : public engine::Component {
public:
    enum class ObjectType : std::int32_t { Trash = 0, ToDo = 1, Void = 2 };

    KorvaneObject() = default;
    /// The copy finds its own manager and holds no animated copy.
    KorvaneObject(const KorvaneObject& other) : engine::Component(other), type(other.type) {}

    ObjectType type = ObjectType::Void;  // set to Trash on the first frame

    /// The piece is struck: its model goes and an animated copy takes its place.
    void ObstacleHit();
    /// The block leaves the road: the animated copy is handed back.
    void OnPopFromTrack();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"ObstacleHit", &KorvaneObject::ObstacleHit>,
                                                      engine::Answer<"OnPopFromTrack", &KorvaneObject::OnPopFromTrack>>{};

    void Start() override;
    /// The piece's trigger is where the car strikes it.
    void OnTriggerEnter(engine::Collider& other) override;

    [[nodiscard]] bool AnimationStarted() const { return animationStarted; }
    [[nodiscard]] engine::Object* AnimatedInstance() const { return animatedInstance.Get(); }
    void SetAnimatedInstance(engine::Object* instance);

private:
    KorvaneObjectManager* Manager();  // found once, then kept

    engine::Handle<KorvaneObjectManager> objectManager;
    engine::Handle<engine::Object> animatedInstance;
    bool animationStarted = false;
};
