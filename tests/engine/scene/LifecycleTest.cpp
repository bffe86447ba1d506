/*
 * Tests the order in which the world calls component hooks, and how activation, destruction,
 * copying, templates and searches affect it. Recorder components append their id and the hook's
 * name to one shared list, and the tests compare that list with the expected sequence after
 * driving the world by hand. Awake and OnEnable run as soon as a component is added to an active
 * object, Start waits for the next frame, and then come fixed steps, updates and late updates.
 * Because the list is shared, tests clear it between phases so that a comparison covers just the
 * calls made since.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace {

// Outlives the world of a single test, so the fixture empties it before each one.
std::vector<std::string> events;

// Logs its hooks as id.Hook. The id is copied with the component, so a copy made by Instantiate
// logs under the same name as its source.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string id) : id(std::move(id)) {}
    void Awake() override { events.push_back(id + ".Awake"); }
    void OnEnable() override { events.push_back(id + ".OnEnable"); }
    void Start() override { events.push_back(id + ".Start"); }
    void FixedUpdate() override { events.push_back(id + ".FixedUpdate"); }
    void Update() override { events.push_back(id + ".Update"); }
    void LateUpdate() override { events.push_back(id + ".LateUpdate"); }
    void OnDisable() override { events.push_back(id + ".OnDisable"); }
    void OnDestroy() override { events.push_back(id + ".OnDestroy"); }
    std::string id;
};

// The world reads these constants from the component's class; lower values go first, both when
// waking and when updating.
class Early : public Recorder {
public:
    Early() : Recorder("early") {}
    static constexpr int kWakeOrder = -100;
    static constexpr int kExecutionOrder = -100;
};

// Sets just the execution order, so its waking follows the usual order while its updates are
// placed at the end.
class Last : public Recorder {
public:
    explicit Last(std::string id) : Recorder(std::move(id)) {}
    static constexpr int kExecutionOrder = engine::kExecutionOrderLast;
};

// Creates another recorder on its first update, so a component wakes while the update list is walked.
class Spawner : public Recorder {
public:
    Spawner() : Recorder("spawner") {}
    void Update() override {
        Recorder::Update();
        // Without the flag a new recorder would be born each frame, and the count of one late
        // update per frame would no longer hold.
        if (!spawned) {
            spawned = true;
            // The new component wakes at once, in the middle of the update pass, but its Start and
            // updates wait for the next frame.
            GetObject().GetWorld().CreateObject("late").AddComponent<Recorder>("born");
        }
    }
    bool spawned = false;
};

// Has no copy constructor of its own, so the implicit member-wise copy carries the handles. The
// plain value shows that ordinary fields come along unchanged.
class Holder : public engine::Component {
public:
    engine::Handle<engine::Object> inside;
    engine::Handle<engine::Object> outside;
    engine::Handle<Recorder> sibling;
    int value = 0;
};

// Gives each test a fresh world whose time is driven by hand, so the events do not depend on the
// real clock.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.0f);  // no physics unless a test asks
    }
    engine::World world;
};

TEST_F(LifecycleTest, FrameOrderOfHooks) {
    auto& o = world.CreateObject("o");
    o.AddComponent<Recorder>("a");
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));  // at once, at run time
    events.clear();
    world.Step();
    // The second frame shows that Start is called once, while the updates repeat.
    world.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, PhysicsStepsRunBeforeUpdatesAndFollowTheStepLength) {
    world.GetTime().SetFixedDeltaTime(0.02f);
    auto& o = world.CreateObject("o");
    o.AddComponent<Recorder>("a");
    events.clear();
    world.Step(0.05);  // 2.5 steps owed: 2 run now
    // Start comes before the first FixedUpdate, so a component is started by the time physics
    // steps reach it.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.FixedUpdate", "a.Update",
                                                "a.LateUpdate"}));
    events.clear();
    world.GetTime().SetTimeScale(0.0f);  // time stands still: no steps
    // What the first frame left over is shorter than one step, and scaled time adds nothing to it,
    // so the updates run without any FixedUpdate.
    world.Step(0.05);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneLoadWakesEverythingBeforeAnyStartWithClassPriority) {
    world.RegisterScene("s", [](engine::World& w, engine::Scene&) {
        w.CreateObject("x").AddComponent<Recorder>("x");
        w.CreateObject("e").AddComponent<Early>();
        w.CreateObject("y").AddComponent<Recorder>("y");
    });
    world.LoadScene("s");
    world.Step();  // the load completes at the end of this frame
    // The early object was created second but wakes first because of its wake order. Awake and
    // OnEnable run as a pair for one component before the next one wakes. No Start appears yet,
    // since the load completes after this frame's updates.
    EXPECT_EQ(events, (std::vector<std::string>{"early.Awake", "early.OnEnable", "x.Awake", "x.OnEnable", "y.Awake",
                                                "y.OnEnable"}));
    events.clear();
    world.Step();
    // Starts follow wake order; execution order puts the early class first, the others keep creation order.
    EXPECT_EQ(events, (std::vector<std::string>{"early.Start", "x.Start", "y.Start", "early.Update", "x.Update",
                                                "y.Update", "early.LateUpdate", "x.LateUpdate", "y.LateUpdate"}));
}

// The screen manager reads where everything ended up, so its late update must follow every other one, also
// those of objects made after it, before it (early classes) and during the frame.
TEST_F(LifecycleTest, LastExecutionOrderRunsItsLateUpdateAfterEveryOther) {
    // The object with the last order is created before two others, so creation order alone would
    // not put its late update at the end.
    world.CreateObject("early").AddComponent<Early>();
    world.CreateObject("last").AddComponent<Last>("last");
    world.CreateObject("plain").AddComponent<Recorder>("plain");
    world.CreateObject("spawner").AddComponent<Spawner>();
    for (int frame = 0; frame < 3; ++frame) {
        events.clear();
        world.Step();
        std::vector<std::string> late;
        for (const auto& e : events) {
            if (e.ends_with(".LateUpdate")) {
                late.push_back(e);
            }
        }
        SCOPED_TRACE(frame);
        // Early, last, plain and spawner are present from the first frame. The assertion also
        // guards the calls to back and front below, which need a list that is not empty.
        ASSERT_GE(late.size(), 4u);
        EXPECT_EQ(late.back(), "last.LateUpdate");
        EXPECT_EQ(late.front(), "early.LateUpdate");
        // The component born during the first frame's updates starts in the next frame, and from then on its
        // late update comes before last's as well.
        EXPECT_EQ(std::count(late.begin(), late.end(), "born.LateUpdate"), frame == 0 ? 0 : 1);
    }
}

TEST_F(LifecycleTest, InactiveObjectWakesOnActivationAndDisableStopsUpdates) {
    auto& o = world.CreateObject("o");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>("a");
    world.Step();
    // A component added to an inactive object does not even get Awake; both waking hooks are held
    // back until the object is activated.
    EXPECT_TRUE(events.empty());
    o.SetActive(true);
    world.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    events.clear();
    r.SetEnabled(false);
    world.Step();
    r.SetEnabled(true);
    // Enabling again brings OnEnable without a second Awake, and the frame run while disabled
    // added nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
    events.clear();
    auto& parent = world.CreateObject("p");
    o.SetParent(&parent);
    parent.SetActive(false);
    // The object's own flag stays true while its parent switches it off, and its component gets
    // OnDisable just as if the object itself had been deactivated.
    EXPECT_FALSE(o.ActiveInHierarchy());
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable"}));
}

// A woken component that cannot start yet (its object inactive or itself disabled) waits off the start
// list: it starts exactly once, before its first update, when it can, however many frames it waited.
TEST_F(LifecycleTest, WokenComponentThatCannotStartStartsOnceWhenItCan) {
    // Runs the same sequence for both ways of holding a component back.
    for (const bool byDisabling : {false, true}) {
        SCOPED_TRACE(byDisabling ? "disabled" : "inactive");
        events.clear();
        auto& o = world.CreateObject(byDisabling ? "disabled" : "parked");
        auto& r = o.AddComponent<Recorder>("a");
        // Parks or releases the component through whichever switch this round tests; the sequence
        // below does not need to know which one it is.
        const auto park = [&](bool parked) {
            if (byDisabling) {
                r.SetEnabled(!parked);
            } else {
                o.SetActive(!parked);
            }
        };
        park(true);
        for (int i = 0; i < 3; ++i) {
            world.Step();
        }
        // The component woke when it was added and was disabled by parking; the three frames since
        // then added no Start.
        EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
        events.clear();
        park(false);
        park(true);
        park(false);  // woken twice before the frame: still one start
        world.Step();
        world.Step();
        EXPECT_EQ(std::count(events.begin(), events.end(), "a.Start"), 1);
        ASSERT_GE(events.size(), 4u);
        // Releasing, parking and releasing again logs OnEnable, OnDisable and OnEnable at 0 to 2,
        // so Start comes fourth, at index 3, with the first Update right behind it.
        EXPECT_EQ(events[3], "a.Start");
        EXPECT_EQ(events[4], "a.Update");
        // Removes this round's object so that the next round's frames do not log its hooks as
        // well.
        world.DestroyImmediate(o);
    }
}

TEST_F(LifecycleTest, DestroyingAComponentThatWaitsToStartLeavesTheOthersStarting) {
    auto& parked = world.CreateObject("parked");
    parked.AddComponent<Recorder>("gone");
    parked.SetActive(false);
    // This frame passes while the component is woken but unable to start, so it is in its waiting
    // state when it is destroyed.
    world.Step();
    world.DestroyImmediate(parked);
    events.clear();
    world.CreateObject("next").AddComponent<Recorder>("b");
    world.Step();
    // The destroyed component logs nothing more, and the start of the one created after it is not
    // disturbed.
    EXPECT_EQ(events, (std::vector<std::string>{"b.Awake", "b.OnEnable", "b.Start", "b.Update", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DeferredDestroyKeepsObjectUntilFrameEndThenHandlesReadEmpty) {
    auto& parent = world.CreateObject("p");
    auto& child = world.CreateObject("c", &parent);
    child.AddComponent<Recorder>("c");
    // Handles are taken up front because the references to the child are no longer valid once the
    // frame has ended; after that the test asks the handles instead.
    const auto childHandle = child.GetHandle();
    const auto recHandle = child.GetComponent<Recorder>()->HandleAs<Recorder>();
    world.Step();
    events.clear();

    world.Destroy(parent);
    EXPECT_TRUE(childHandle.Alive());
    // Marking the parent marks its children too, although they stay alive and reachable until the
    // end of the frame.
    EXPECT_TRUE(child.IsBeingDestroyed());
    world.Step();
    EXPECT_FALSE(childHandle.Alive());
    EXPECT_FALSE(recHandle.Alive());
    EXPECT_EQ(world.Find("c"), nullptr);
    // It still updated in its last frame, then was disabled and destroyed.
    EXPECT_EQ(events, (std::vector<std::string>{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, ImmediateDestroyOfAComponentDuringUpdatesIsSafe) {
    class Killer : public engine::Component {
    public:
        engine::Handle<Recorder> target;
        void Update() override {
            // The handle reads null once the target is destroyed, so the second frame does nothing
            // here.
            if (auto* t = target.Get()) {
                GetObject().GetWorld().DestroyImmediate(*t);
            }
        }
    };
    auto& o = world.CreateObject("o");
    // Added before the victim, so that its update runs first and removes the victim from the very
    // pass that would have reached it next.
    auto& k = o.AddComponent<Killer>();
    auto& r = o.AddComponent<Recorder>("victim");
    k.target = r.HandleAs<Recorder>();
    world.Step();
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    world.Step();
    // Start ran because starts come before updates, but no Update follows: the victim was gone
    // before its turn.
    EXPECT_EQ(events, (std::vector<std::string>{"victim.Awake", "victim.OnEnable", "victim.Start",
                                                "victim.OnDisable", "victim.OnDestroy"}));
}

TEST_F(LifecycleTest, CopyRemapsHandlesInsideAndKeepsOutsideAndWakesAtOnce) {
    auto& outsider = world.CreateObject("outsider");
    auto& tmpl = world.CreateObject("car");
    auto& wheel = world.CreateObject("wheel", &tmpl);
    wheel.GetTransform().SetLocalPosition({1, 0, 0});
    auto& rec = wheel.AddComponent<Recorder>("w");
    auto& holder = tmpl.AddComponent<Holder>();
    holder.inside = wheel.GetHandle();
    holder.outside = outsider.GetHandle();
    holder.sibling = rec.HandleAs<Recorder>();
    holder.value = 42;
    tmpl.GetTransform().SetPosition({0, 0, 10});
    // The source is an ordinary live object that has already woken, so its own events are dropped
    // to leave those of the copy.
    events.clear();

    auto& copy = world.Instantiate(tmpl);
    // The wheel's recorder was copied with its id, so these events carry the same name but come
    // from the new component.
    EXPECT_EQ(events, (std::vector<std::string>{"w.Awake", "w.OnEnable"}));
    auto* h = copy.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->value, 42);
    ASSERT_NE(h->inside.Get(), nullptr);
    EXPECT_EQ(h->inside.Get(), copy.Find("wheel"));
    EXPECT_NE(h->inside.Get(), &wheel);
    EXPECT_EQ(h->outside.Get(), &outsider);
    // The recorder sits on the wheel, a different object from the holder's, so component handles
    // are remapped across the whole copied hierarchy.
    EXPECT_EQ(h->sibling.Get(), copy.Find("wheel")->GetComponent<Recorder>());
    // The copy keeps the root's position (0, 0, 10) and the wheel's local offset (1, 0, 0), which
    // add up to (1, 0, 10).
    EXPECT_TRUE(engine::Vector3::Approximately(copy.Find("wheel")->GetTransform().Position(), {1, 0, 10}));
}

TEST_F(LifecycleTest, TemplatesNeverWakeButTheirCopiesDo) {
    world.RegisterTemplate("coin", [](engine::World& w, engine::Object& root) {
        root.AddComponent<Recorder>("coin");
        w.CreateObject("sparkle", &root);
    });
    engine::Object* t = world.Template("coin");
    ASSERT_NE(t, nullptr);
    // A template is not part of what Find searches, so the name is still free for the copy that is
    // found below.
    EXPECT_EQ(world.Find("coin"), nullptr);
    EXPECT_TRUE(events.empty());
    auto& copy = world.Instantiate(*t);
    EXPECT_EQ(events, (std::vector<std::string>{"coin.Awake", "coin.OnEnable"}));
    EXPECT_EQ(world.Find("coin"), &copy);
    EXPECT_NE(copy.Find("sparkle"), nullptr);
}

TEST_F(LifecycleTest, FindByNamePathTagAndType) {
    auto& bar = world.CreateObject("CurrencyBar");
    auto& coins = world.CreateObject("CoinsItem", &bar);
    coins.SetTag("Coins");
    coins.AddComponent<Recorder>("r");
    EXPECT_EQ(world.Find("CurrencyBar/CoinsItem"), &coins);
    EXPECT_EQ(world.Find("CoinsItem"), &coins);
    EXPECT_EQ(world.FindWithTag("Coins"), &coins);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), coins.GetComponent<Recorder>());
    // Deactivating the parent hides the child from world searches although the child's own flag is
    // untouched.
    bar.SetActive(false);
    EXPECT_EQ(world.Find("CurrencyBar/CoinsItem"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(bar.Find("CoinsItem"), &coins);  // relative paths see inactive objects
}

}  // namespace

namespace {

// Components under an object, in the same order whichever form is asked: the object's own first, then each
// child's subtree depth first; inactive subtrees only when asked. The buffer form empties the buffer first.
TEST_F(LifecycleTest, ComponentsInChildrenComeDepthFirstInEitherForm) {
    auto& root = world.CreateObject("Root");
    auto& a = world.CreateObject("A", &root);
    auto& a1 = world.CreateObject("A1", &a);
    auto& b = world.CreateObject("B", &root);
    root.AddComponent<Recorder>("root");
    // The child's recorder is added before its parent's, so the expected order below has to come
    // from the hierarchy and not from the order of adding.
    a1.AddComponent<Recorder>("a1");
    a.AddComponent<Recorder>("a");
    b.AddComponent<Recorder>("b1");
    b.AddComponent<Recorder>("b2");
    a.SetActive(false);
    const auto ids = [](const std::vector<Recorder*>& found) {
        std::vector<std::string> out;
        for (const Recorder* r : found) out.push_back(r->id);
        return out;
    };
    const std::vector<std::string> all{"root", "a", "a1", "b1", "b2"};
    const std::vector<std::string> active{"root", "b1", "b2"};
    EXPECT_EQ(ids(root.GetComponentsInChildren<Recorder>(true)), all);
    EXPECT_EQ(ids(root.GetComponentsInChildren<Recorder>()), active);
    // Seven null entries are more than the five results. If old entries were kept, ids would
    // dereference a null pointer, and leftovers would make the list too long.
    std::vector<Recorder*> buffer{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    root.GetComponentsInChildren(buffer, true);
    EXPECT_EQ(ids(buffer), all);
    root.GetComponentsInChildren(buffer);
    EXPECT_EQ(ids(buffer), active);
    a.GetComponentsInChildren(buffer);
    // The buffer still held three components from the previous call, so being empty also shows
    // that a search without results clears it.
    EXPECT_TRUE(buffer.empty()) << "an inactive object's components are not listed unless asked";
}

}  // namespace
