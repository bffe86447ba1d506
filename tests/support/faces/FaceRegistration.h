#pragma once

#include "faces/Face.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

// Checks that the component class Impl holds Interface's face exactly while it is awake: the absent service
// before, the component once it wakes, a later one replaces it, destroying the earlier one keeps the later one,
// and once both are gone the absent service answers again.
template <class Interface, class Impl>
void ExpectRegistersFaceWhileAwake(engine::World& world) {
    Interface* const absent = &faces::Face<Interface>::Get();
    Impl& first = world.CreateObject("First").AddComponent<Impl>();
    EXPECT_NE(absent, static_cast<Interface*>(&first));
    EXPECT_EQ(&faces::Face<Interface>::Get(), static_cast<Interface*>(&first));
    Impl& second = world.CreateObject("Second").AddComponent<Impl>();
    EXPECT_EQ(&faces::Face<Interface>::Get(), static_cast<Interface*>(&second));
    world.DestroyImmediate(first.GetObject());
    EXPECT_EQ(&faces::Face<Interface>::Get(), static_cast<Interface*>(&second));
    world.DestroyImmediate(second.GetObject());
    EXPECT_EQ(&faces::Face<Interface>::Get(), absent);
}
