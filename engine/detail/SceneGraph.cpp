/*
 * Holds the scenes in one vector whose first two slots are fixed, the kept scene and then the
 * dormant one, with loaded scenes from index 2 on. Each attached object is owned by one
 * unique_ptr, in a scene's roots or in its parent's children, so moving a root means Detach
 * followed by AttachRoot. Lookups by plain name or tag share one recursive walk over the scenes
 * that are not dormant, while a path is resolved from a matching root downwards.
 */
#include "engine/detail/SceneGraph.h"

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <iterator>

namespace engine::detail {

bool SceneGraph::SubtreeHasKept(const Object& o) {
    if (o.kept) {
        return true;
    }
    for (const auto& child : o.children) {
        if (SubtreeHasKept(*child)) {
            return true;
        }
    }
    return false;
}

// The order of these three is relied on elsewhere: Kept() and Dormant() read slots 0 and 1, and
// the loaded scenes are taken to start at slot 2.
SceneGraph::SceneGraph(World& owner) : world(owner) {
    scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
    scenes.push_back(std::make_unique<Scene>("Templates", true));
    scenes.push_back(std::make_unique<Scene>("Untitled"));
    active = scenes[2].get();
}

std::vector<Scene*> SceneGraph::Loaded() const {
    std::vector<Scene*> out;
    for (std::size_t i = 2; i < scenes.size(); ++i) {
        out.push_back(scenes[i].get());
    }
    return out;
}

Scene& SceneGraph::AddScene(std::string name) {
    scenes.push_back(std::make_unique<Scene>(std::move(name)));
    return *scenes.back();
}

Scene& SceneGraph::ReplaceLoadedScenes(std::string name, const std::function<void(Object&)>& destroyRoot) {
    // Roots are gathered as handles before anything moves, because both branches below change the
    // root lists, and a handle can tell that its object has died where a raw pointer could not.
    std::vector<Handle<Object>> roots;
    for (std::size_t i = 2; i < scenes.size(); ++i) {
        for (const auto& r : scenes[i]->roots) {
            roots.emplace_back(r.get());
        }
    }
    for (const auto& h : roots) {
        Object* root = h.Get();
        if (root == nullptr) {
            continue;  // destroyed by the hooks of an earlier root
        }
        // One kept object anywhere below saves the whole tree: if only a grandchild is kept, its
        // root moves to the kept scene with all its children.
        if (SubtreeHasKept(*root)) {
            AttachRoot(Detach(*root), Kept());
        } else {
            destroyRoot(*root);
        }
    }
    // The old scenes go only after the loop, since Detach needs each root's scene to find the list
    // that holds it. The active pointer refers to an erased scene until it is set again below.
    scenes.erase(scenes.begin() + 2, scenes.end());
    scenes.push_back(std::make_unique<Scene>(std::move(name)));
    active = scenes.back().get();
    return *active;
}

// ---------------------------------------------------------------------------------------------------------
// Objects

Object& SceneGraph::NewObject(std::string name) {
    // Ownership is handed to a scene or a parent by the caller straight away.
    return *new Object(world, std::move(name));
}

Object& SceneGraph::CreateObject(std::string name, Object* parent) {
    std::unique_ptr<Object> owned(&NewObject(std::move(name)));
    Object& o = *owned;
    // A child starts with its parent's active state, so one made under an inactive parent is
    // inactive too. Its scene pointer is not set here; that is done for roots by AttachRoot.
    if (parent != nullptr) {
        o.parent = parent;
        o.activeInHierarchy = parent->activeInHierarchy;
        parent->children.push_back(std::move(owned));
    } else {
        AttachRoot(std::move(owned), building != nullptr ? *building : *active);
    }
    return o;
}

void SceneGraph::AttachRoot(std::unique_ptr<Object> object, Scene& scene) {
    object->scene = &scene;
    object->parent = nullptr;
    scene.roots.push_back(std::move(object));
}

// The caller receives ownership, and letting the result go destroys the object. Parent and scene
// are cleared, so the object belongs nowhere until it is attached again.
std::unique_ptr<Object> SceneGraph::Detach(Object& object) {
    auto& list = object.parent != nullptr ? object.parent->children : object.GetScene().roots;
    // From the back: a scene or a parent is torn down from its last object, which this finds at once.
    for (auto rit = list.rbegin(); rit != list.rend(); ++rit) {
        if (rit->get() == &object) {
            std::unique_ptr<Object> owned = std::move(*rit);
            // A reverse iterator's base() is one past the element it names. With three objects and
            // a match at index 2, rit.base() is the end and next(rit).base() is index 2, the slot
            // just emptied by the move.
            list.erase(std::next(rit).base());
            object.parent = nullptr;
            object.scene = nullptr;
            return owned;
        }
    }
    return nullptr;
}

// The flag goes on the object, but the move applies to its root, as a child cannot live in another
// scene than its parent. A root without a scene, or in a dormant one, stays put; if it has no
// scene yet and later joins a loaded one, the flag makes ReplaceLoadedScenes carry it over.
void SceneGraph::KeepAcrossLoads(Object& object) {
    object.kept = true;
    Object& root = object.Root();
    if (root.scene != &Kept() && root.scene != nullptr && !root.scene->IsDormant()) {
        AttachRoot(Detach(root), Kept());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Finding

Object* SceneGraph::Find(std::string_view nameOrPath) const {
    // Any slash selects the path lookup, so a name that itself contains one is not matched as a
    // plain name. "/Car/Wheel/Rim" loses its leading slash and splits into root "Car" and rest
    // "Wheel/Rim".
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') {
            path.remove_prefix(1);
        }
        const auto cut = path.find('/');
        const std::string_view rootName = path.substr(0, cut);
        const std::string_view rest = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        for (const auto& scene : scenes) {
            if (scene->IsDormant()) {
                continue;
            }
            for (const auto& root : scene->roots) {
                // Several roots may share a name. When the first has no active object at the rest
                // of the path, the search goes on to the next.
                if (root->name == rootName && root->activeInHierarchy) {
                    Object* found = root->Find(rest);
                    if (found != nullptr && found->activeInHierarchy) {
                        return found;
                    }
                }
            }
        }
        return nullptr;
    }
    Object* found = nullptr;
    auto named = [&](Object& o) {
        if (o.name == nameOrPath) {
            found = &o;
            return true;
        }
        return false;
    };
    // The kept scene comes first in the list, so its match wins over one of the same name in a
    // loaded scene.
    WalkScenes(named, false);
    return found;
}

// An inactive object ends the walk of its branch without a visit to its children, unless
// includeInactive is set. The true that stops the walk is passed up through every level.
template <class Visitor>
bool SceneGraph::Walk(Object& object, Visitor& visit, bool includeInactive) {
    if (!includeInactive && !object.activeInHierarchy) {
        return false;
    }
    if (visit(object)) {
        return true;
    }
    // By index: a visitor may add children as it goes.
    for (std::size_t i = 0; i < object.children.size(); ++i) {
        if (Walk(*object.children[i], visit, includeInactive)) {
            return true;
        }
    }
    return false;
}

template <class Visitor>
void SceneGraph::WalkScenes(Visitor& visit, bool includeInactive) const {
    for (const auto& scene : scenes) {
        if (scene->IsDormant()) {
            continue;
        }
        // The size is read again on each turn, so roots added to this scene by the visitor are
        // reached too. The outer loop holds iterators into the scene list, so a visitor must not
        // add or drop scenes.
        for (std::size_t r = 0; r < scene->roots.size(); ++r) {
            if (Walk(*scene->roots[r], visit, includeInactive)) {
                return;
            }
        }
    }
}

void SceneGraph::ForEachObject(const std::function<void(Object&)>& f, bool includeInactive) const {
    auto each = [&f](Object& o) {
        f(o);
        // Returning false keeps the walk going, so f sees every object the walk reaches.
        return false;
    };
    WalkScenes(each, includeInactive);
}

Object* SceneGraph::FindWithTag(std::string_view tag) const {
    Object* found = nullptr;
    auto tagged = [&](Object& o) {
        if (o.tag == tag) {
            found = &o;
            return true;
        }
        return false;
    };
    WalkScenes(tagged, false);
    return found;
}

std::vector<Object*> SceneGraph::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    ForEachObject(
        [&](Object& o) {
            if (o.tag == tag) {
                out.push_back(&o);
            }
        },
        false);
    return out;
}

}  // namespace engine::detail
