#pragma once

#include "race/level/Layers.h"
#include "race/level/LevelCell.h"

#include "core/LevelRootBase.h"
#include "core/XOLBounds.h"
#include "core/XOLVector3.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class LevelObject;

// The component on the root object of the race's level. Everything taking part in a run hangs below its
// object, and race events (and the master clock's "OnPause" and "OnResume") are broadcast from there down
// the whole level. It keeps the spatial index of the level objects (a quadtree over a fixed world box,
// built by Initialize) and the registry of their layer names. The framework below the race finds it as a
// LevelRootBase.
class LevelRoot : public LevelRootBase {
public:
    static constexpr int kQuadtreeLevels = 5;

    LevelRoot();
    /// A copy has the scene settings but no index until its own Initialize.
    LevelRoot(const LevelRoot& other);
    ~LevelRoot() override;

    // Scene settings.
    XOL::Math::XOLVector3 worldBoundsMin;  // the indexed world box, read by Initialize
    XOL::Math::XOLVector3 worldBoundsMax;
    std::vector<std::string> categories;   // listed in the scene; nothing reads them
    std::vector<std::string> layersName;   // registered in this order by Initialize

    /// A later root replaces the earlier one as the instance. Subclasses that override these call them.
    void Awake() override;
    void OnDestroy() override;

    // Access.
    /// The root that woke last and still exists, or null.
    [[nodiscard]] static LevelRoot* Instance();
    /// The transform everything in a run hangs under; null until the component wakes.
    [[nodiscard]] engine::Transform* Root() const { return rootTransform; }
    /// Null until Initialize.
    [[nodiscard]] XOL::Level::Layers* Layers() const { return layers.get(); }
    /// Null until Initialize.
    [[nodiscard]] XOL::Level::LevelCell* RootCell() const { return rootCell.get(); }

    /// Registers the layer names, builds the quadtree over the world box, initialises (files) every level
    /// object under this object, inactive ones included, and then sends each of their objects "OnPostInit".
    /// Calling it again rebuilds the index from scratch.
    void Initialize();

    // Queries: the level objects whose boxes overlap the box, of the category (none: any) and with a layer
    // of the mask (-1: any), a cell's own objects before its children's, depth first. The forms without a
    // box use the world box. Empty until Initialize.
    [[nodiscard]] std::vector<LevelObject*> Query(const XOL::Math::XOLBounds& bounds,
                                                  std::optional<std::string_view> category, int layersMask) const;
    [[nodiscard]] std::vector<LevelObject*> Query(const XOL::Math::XOLBounds& bounds, std::string_view category) const;
    [[nodiscard]] std::vector<LevelObject*> Query(const XOL::Math::XOLBounds& bounds, int layersMask) const;
    [[nodiscard]] std::vector<LevelObject*> Query(const XOL::Math::XOLBounds& bounds) const;
    [[nodiscard]] std::vector<LevelObject*> Query(std::string_view category) const;
    [[nodiscard]] std::vector<LevelObject*> Query(int layersMask) const;
    /// The main query into the caller's list (emptied first), for callers that ask every frame.
    void Query(const XOL::Math::XOLBounds& bounds, std::optional<std::string_view> category, int layersMask,
               std::vector<LevelObject*>& result) const;

    // Broadcasts down the level: this object and every object below it; objects without the method are
    // skipped silently.
    void Broadcast(std::string_view method) const;
    template <class A>
        requires(!std::is_same_v<std::decay_t<A>, engine::SendOptions>)
    void Broadcast(std::string_view method, const A& arg) const {
        GetObject().BroadcastMessage(method, arg, engine::SendOptions::DontRequireReceiver);
    }

private:
    static inline engine::Handle<LevelRoot> instance;

    engine::Transform* rootTransform = nullptr;  // this component's own object's transform, once awake
    std::unique_ptr<XOL::Level::Layers> layers;
    std::unique_ptr<XOL::Level::LevelCell> rootCell;
    XOL::Math::XOLBounds worldBounds;
};
