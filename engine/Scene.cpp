/*
 * Defines the scene's defaulted destructor out of line, beside Object's header.
 */
#include "engine/Scene.h"

#include "engine/Object.h"

namespace engine {

Scene::~Scene() = default;

}  // namespace engine
