/*
 * Defines the destructor where Object is complete, which deleting the owned roots requires.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Object.h"

namespace engine {

Scene::~Scene() = default;

}  // namespace engine
