/*
 * Tests what happens to handles when the world copies an object, and what a handle yields when it
 * is read as another kind or type. Handles that point into the copied hierarchy must lead to the
 * matching object or component in the copy, while handles to anything else keep their target. The
 * component classes here carry handles in different ways, so that the remapping is exercised
 * through their copy constructors.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <vector>

namespace {

class Linked : public engine::Component {
public:
    // Declaring the copy constructor suppresses the implicit default one, which AddComponent
    // without arguments needs.
    Linked() = default;
    // Copies both handles as they are; redirecting self to the new object is left to Instantiate.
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
    // Running a frame after the copy and reading the original once more shows that remapping the
    // copy did not redirect the source's own handles.
    world.Step();
    EXPECT_EQ(original.GetComponents<Linked>().front()->self.Get(), &original);
}

}  // namespace

namespace {

// Two unrelated component types, so that a handle to one can be requested as the other.
class Part : public engine::Component {};
class OtherPart : public engine::Component {};

// Every way a component's copy constructor may carry a handle, and a handle it only passes through.
class Wiring : public engine::Component {
public:
    Wiring() = default;
    // The copied vector keeps its elements in separate heap memory, so its handles lie outside the
    // component object itself and still have to be remapped.
    Wiring(const Wiring& other) : Component(other), constructed(other.constructed), parts(other.parts) {
        assigned = other.assigned;  // assigned after construction
        // This handle is gone when the constructor returns, while remapping concerns the finished
        // copy. Nothing may rely on its address afterwards, and outside must still hold the right
        // target.
        const engine::Handle<engine::Object> passing = other.outside;  // a temporary copy
        outside = passing;
    }
    engine::Handle<engine::Object> constructed;
    engine::Handle<engine::Object> assigned;
    engine::Handle<engine::Object> outside;
    std::vector<engine::Handle<Part>> parts;
};

TEST(InstantiateHandleTest, EveryHandleACopyCarriesIntoTheOriginalPointsIntoTheCopy) {
    engine::World world;
    world.GetTime().UseManualSource();
    engine::Object& elsewhere = world.CreateObject("elsewhere");
    engine::Object& original = world.CreateObject("original");
    engine::Object& child = world.CreateObject("child", &original);
    Part& ownPart = original.AddComponent<Part>();
    Part& childPart = child.AddComponent<Part>();
    Wiring& wiring = original.AddComponent<Wiring>();
    wiring.constructed = child.GetHandle();
    wiring.assigned = original.GetHandle();
    wiring.outside = elsewhere.GetHandle();
    // One handle for each case: a component on the copied object, one on its child, and one on an
    // object that is not copied. The first two must move to the copy and the third must stay.
    wiring.parts = {ownPart.HandleAs<Part>(), childPart.HandleAs<Part>(),
                    elsewhere.AddComponent<Part>().HandleAs<Part>()};

    engine::Object& copy = world.Instantiate(original);
    engine::Object* copiedChild = copy.Find("child");
    ASSERT_NE(copiedChild, nullptr);
    const Wiring& copied = *copy.GetComponent<Wiring>();
    // The child is copied along with its parent, so the handle must lead to the new child found
    // under the copy, not to the original child.
    EXPECT_EQ(copied.constructed.Get(), copiedChild);
    EXPECT_EQ(copied.assigned.Get(), &copy);
    EXPECT_EQ(copied.outside.Get(), &elsewhere);
    ASSERT_EQ(copied.parts.size(), 3u);
    EXPECT_EQ(copied.parts[0].Get(), copy.GetComponent<Part>());
    EXPECT_EQ(copied.parts[1].Get(), copiedChild->GetComponent<Part>());
    EXPECT_EQ(copied.parts[2].Get(), elsewhere.GetComponent<Part>());
    // The original's handles are untouched.
    EXPECT_EQ(wiring.constructed.Get(), &child);
    EXPECT_EQ(wiring.parts[0].Get(), &ownPart);
}

TEST(InstantiateHandleTest, AHandleOfOneKindNeverReadsTheOther) {
    engine::World world;
    engine::Object& object = world.CreateObject("object");
    Part& part = object.AddComponent<Part>();
    const auto componentHandle = part.HandleAs<Part>();
    const auto objectHandle = object.GetHandle();
    // An object handle and a component handle are both an index and a generation, so the raw
    // numbers alone fit either kind. Reading them as the other kind must give null, not whatever
    // has the same numbers there.
    EXPECT_EQ(engine::Handle<engine::Object>::FromRaw(componentHandle.RawIndex(), componentHandle.RawGeneration())
                  .Get(),
              nullptr);
    EXPECT_EQ(engine::Handle<Part>::FromRaw(objectHandle.RawIndex(), objectHandle.RawGeneration()).Get(), nullptr);
    // Component is the base class of Part, so the same raw numbers are valid here and reach the
    // same component.
    EXPECT_EQ(engine::Handle<engine::Component>::FromRaw(componentHandle.RawIndex(), componentHandle.RawGeneration())
                  .Get(),
              &part);
}

TEST(InstantiateHandleTest, AHandleAsTheWrongComponentTypeIsCaught) {
    engine::World world;
    engine::Object& object = world.CreateObject("object");
    Part& part = object.AddComponent<Part>();
    engine::LogCapture log;
    EXPECT_FALSE(part.HandleAs<OtherPart>().Alive());  // refused when it is made
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
#ifdef NDEBUG
    // The skip leaves the test at this point; the checks above have already run in both build
    // kinds.
    GTEST_SKIP() << "a raw index of another type is checked where assertions are on";
#else
    const auto raw = part.HandleAs<Part>();
    // FromRaw takes bare numbers, so the mismatch shows up when the handle is read. The count
    // includes the error logged above, hence 2.
    EXPECT_EQ(engine::Handle<OtherPart>::FromRaw(raw.RawIndex(), raw.RawGeneration()).Get(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
#endif
}

}  // namespace
