/*
 * Holds one process-wide finder function and asks it again on each lookup, caching nothing.
 */
#include "core/LevelRootLocator.h"

namespace {

LevelRootLocator::Finder gFinder = nullptr;

}  // namespace

void LevelRootLocator::Register(Finder finder) { gFinder = finder; }

engine::Object* LevelRootLocator::Find(engine::World& world) { return gFinder != nullptr ? gFinder(world) : nullptr; }
