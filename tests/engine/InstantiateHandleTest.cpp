#include <gtest/gtest.h>

#include "engine/World.h"

namespace {

class Linked : public engine::Component {
public:
    Linked() = default;
    Linked(const Linked& other) : Component(other), self(other.self), outside(other.outside) {}
    engine::Handle<engine::Object> self;
    engine::Handle<engine::Object> outside;
};

// Copying an object with many components grows the world's list of components waiting to wake while
// handles are being recorded for remapping; only the components' own handles may be remapped.
TEST(InstantiateHandleTest, ManyComponentsRemapOnlyTheirOwnHandles) {
    engine::World world;
    world.GetTime().UseManualSource();
    engine::Object& elsewhere = world.CreateObject("elsewhere");
    engine::Object& original = world.CreateObject("original");
    for (int i = 0; i < 40; ++i) {
        auto& l = original.AddComponent<Linked>();
        l.self = original.GetHandle();
        l.outside = elsewhere.GetHandle();
    }
    engine::Object& copy = world.Instantiate(original);
    const auto links = copy.GetComponents<Linked>();
    ASSERT_EQ(links.size(), 40u);
    for (const Linked* l : links) {
        EXPECT_EQ(l->self.Get(), &copy);
        EXPECT_EQ(l->outside.Get(), &elsewhere);
    }
    world.Step();
    EXPECT_EQ(original.GetComponents<Linked>().front()->self.Get(), &original);
}

}  // namespace
