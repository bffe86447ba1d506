#pragma once

#include "race/objects/KorvaneObject.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <vector>

// The animated obstacles of a track (on the object named "Track"): for each kind of obstacle piece, a small
// cache of animated copies made once when the track starts, handed to a struck piece and taken back when
// its block leaves the road. A kind whose copies are all in use leaves the struck piece without one.
class KorvaneObjectManager final : public engine::Component {
public:
    struct AnimatedObstacle {
        KorvaneObject::ObjectType type = KorvaneObject::ObjectType::Void;
        engine::Handle<engine::Object> templ;  // scene object or registered template
        int cacheSize = 3;
        std::vector<engine::Handle<engine::Object>> cache;
        std::vector<int> freeIndices;  // a stack: the last pushed is handed out first

        /// Makes `cacheSize` deactivated copies of the template under `parent`; every index is free.
        void InitCache(engine::World& world, engine::Object* parent);
        /// A free copy, activated; null when every copy is in use.
        engine::Object* GetInstance();
        /// Takes a copy back (deactivated); an object that is not one of the cache's is left alone.
        void FreeInstance(engine::Object& instance);
    };

    KorvaneObjectManager() = default;
    /// Copies the settings; the copy makes its own cache.
    KorvaneObjectManager(const KorvaneObjectManager& other);

    std::vector<AnimatedObstacle> animatedObstacles;

    void Start() override;

    /// Shows an animated copy of the piece's kind at the piece, with the piece's rotation.
    void PlaceAnimatedObstacle(KorvaneObject& piece);
    void FreeAnimatedObstacle(KorvaneObject::ObjectType type, engine::Object& instance);

private:
    [[nodiscard]] AnimatedObstacle* Find(KorvaneObject::ObjectType type);
};
