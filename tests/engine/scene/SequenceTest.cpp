/*
 * Checks coroutines that a component starts and the world resumes. Runner offers one sequence for
 * each kind of wait, and each leaves a text in marks when it gets past a wait, so the order of
 * marks shows when it was resumed. StartSequence runs the body up to its first wait, and Step with
 * a chosen frame length drives the rest. Further tests cover the ways a sequence can end and the
 * reuse of the memory blocks that hold sequence frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "engine/detail/SequenceFrames.h"

namespace {

class Runner : public engine::Component {
public:
    std::vector<std::string> marks;

    engine::Sequence Frames() {
        marks.push_back("start");
        co_await engine::NextFrame{};
        marks.push_back("frame");
        co_await engine::EndOfFrame{};
        marks.push_back("end");
    }
    engine::Sequence Seconds(float s) {
        co_await engine::WaitSeconds{s};
        marks.push_back("seconds");
    }
    engine::Sequence RealSeconds(float s) {
        co_await engine::WaitRealSeconds{s};
        marks.push_back("real");
    }
    // The condition reads the member through this, so a test releases the sequence by setting flag
    // between steps.
    engine::Sequence UntilFlag() {
        co_await engine::WaitUntil{[this] { return flag; }};
        marks.push_back("until");
    }
    engine::Sequence Physics() {
        co_await engine::NextPhysicsStep{};
        marks.push_back("physics");
    }
    // Waits for another sequence on the same component, so outer can only follow seconds.
    engine::Sequence Outer() {
        co_await StartSequence(Seconds(0.1f));
        marks.push_back("outer");
    }
    // The tag is taken by value so that the coroutine frame owns it; a reference to the caller's
    // temporary would dangle after the first wait. The wait comes before the mark, so starting the
    // sequence records nothing.
    engine::Sequence Forever(std::string tag) {
        for (;;) {
            co_await engine::NextFrame{};
            marks.push_back(tag);
        }
    }
    engine::Sequence StopsItself() {
        marks.push_back("before");
        // Called while this very sequence is running. The body still goes on to its next co_await,
        // and from there it must not be resumed.
        StopAllSequences();
        co_await engine::NextFrame{};
        marks.push_back("after");
    }
    bool flag = false;
};

class SequenceTest : public ::testing::Test {
protected:
    SequenceTest() {
        // With a manual source, time moves only by what the tests pass in, so results don't depend
        // on the speed of the machine.
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.02f);
        runner = &world.CreateObject("runner").AddComponent<Runner>();
    }
    engine::World world;
    Runner* runner;
};

TEST_F(SequenceTest, RunsAtOnceToFirstWaitThenNextFrameThenEndOfFrame) {
    runner->StartSequence(runner->Frames());
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"start"}));
    world.Step();
    // One Step covers both waits: the next frame and the end of that same frame.
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"start", "frame", "end"}));
    EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

TEST_F(SequenceTest, ScaledSecondsStandStillAtTimeScaleZeroButRealSecondsDoNot) {
    runner->StartSequence(runner->Seconds(0.5f));
    runner->StartSequence(runner->RealSeconds(0.5f));
    world.GetTime().SetTimeScale(0.0f);
    // Forty steps of 0.1 make 4 real seconds, far beyond the 0.5 asked for, while scaled time
    // gains nothing.
    for (int i = 0; i < 40; ++i) {
        world.Step(0.1);
    }
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"real"}));
    world.GetTime().SetTimeScale(1.0f);
    // Six steps give 0.6 scaled seconds, enough to pass the wait of 0.5 that has stood still until
    // now.
    for (int i = 0; i < 6; ++i) {
        world.Step(0.1);
    }
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"real", "seconds"}));
}

TEST_F(SequenceTest, UntilPhysicsStepAndAnotherSequence) {
    runner->StartSequence(runner->UntilFlag());
    runner->StartSequence(runner->Outer());
    world.Step(0.01);  // less than a physics step
    runner->StartSequence(runner->Physics());
    // Brings the total to 0.015 seconds, still short of the 0.02 step, so nobody has been resumed.
    // The next 0.01 makes it 0.025.
    world.Step(0.005);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{}));
    world.Step(0.01);  // the first physics step falls due
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"physics"}));
    runner->flag = true;
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"physics", "until", "seconds", "outer"}));
}

TEST_F(SequenceTest, StopByHandleByNameAllAndByDeactivation) {
    const auto a = runner->StartSequence(runner->Forever("a"), "A");
    runner->StartSequence(runner->Forever("b"), "B");
    world.Step();
    runner->StopSequence(a);
    world.Step();
    runner->StopSequence("B");
    world.Step();
    // The first Step marks a and b, the second only b, and the third nothing, as both have been
    // stopped by then.
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"a", "b", "b"}));

    runner->StartSequence(runner->Forever("c"));
    runner->GetObject().SetActive(false);
    // Turning the object on again does not revive what its deactivation ended, so c never appears
    // in marks.
    runner->GetObject().SetActive(true);
    world.Step();
    EXPECT_EQ(world.RunningSequenceCount(), 0u);

    runner->StartSequence(runner->StopsItself());
    world.Step();
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"a", "b", "b", "before"}));
}

TEST_F(SequenceTest, OwnerDestroyedEndsItsSequencesAndInactiveOwnerCannotStart) {
    runner->StartSequence(runner->Forever("x"));
    // The runner pointer must not be used after this, which is why the second half works with a
    // new Runner.
    world.DestroyImmediate(runner->GetObject());
    world.Step();
    EXPECT_EQ(world.RunningSequenceCount(), 0u);

    auto& sleeper = world.CreateObject("sleeper");
    auto& r = sleeper.AddComponent<Runner>();
    sleeper.SetActive(false);
    engine::LogCapture log;
    // The object is inactive, so the start is refused with an invalid handle and one logged error.
    EXPECT_FALSE(r.StartSequence(r.Forever("y")).Valid());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(SequenceTest, AnEndedSequenceLeavesNothingBehindForTheNextStart) {
    // The next start takes the ended one's frame and record: the old name and handle must not reach it.
    const auto old = runner->StartSequence(runner->Forever("old"), "AnOldSequenceWithALongName");
    world.Step();
    runner->StopSequence("AnOldSequenceWithALongName");
    world.Step();
    // Read after the Step that follows the stop, when the ended sequence has handed its block
    // back. The count is shared by the whole process, so only differences from it mean anything.
    const std::size_t keptAfterFirst = engine::detail::SequenceFrames::KeptBlocks();

    const auto fresh = runner->StartSequence(runner->Forever("new"), "ANewOne");
    // One block fewer is kept because the new sequence, made by the same coroutine, took one
    // instead of asking for fresh memory.
    EXPECT_EQ(engine::detail::SequenceFrames::KeptBlocks(), keptAfterFirst - 1);
    EXPECT_FALSE(world.IsSequenceRunning(old));
    // Both the old handle and the old name are now stale; neither may stop the sequence that took
    // over the record.
    runner->StopSequence(old);
    runner->StopSequence("AnOldSequenceWithALongName");
    world.Step();
    EXPECT_TRUE(world.IsSequenceRunning(fresh));
    EXPECT_EQ(runner->marks, (std::vector<std::string>{"old", "new"}));

    for (int i = 0; i < 50; ++i) {  // starting and ending again and again keeps the same blocks
        runner->StopSequence("ANewOne");
        world.Step();
        runner->StartSequence(runner->Forever("again"), "ANewOne");
        world.Step();
    }
    // Each round returns one block and takes one, and one sequence is still running at the end, so
    // the count is the same as before the loop.
    EXPECT_EQ(engine::detail::SequenceFrames::KeptBlocks(), keptAfterFirst - 1);
}

TEST(SequenceFramesTest, BlocksAreKeptBySizeAndLargeFramesUseTheHeap) {
    using engine::detail::SequenceFrames;
    void* small = SequenceFrames::Allocate(100);
    const std::size_t kept = SequenceFrames::KeptBlocks();
    // The size has to be passed again on release, because it decides which class the block goes
    // back to.
    SequenceFrames::Release(small, 100);
    EXPECT_EQ(SequenceFrames::KeptBlocks(), kept + 1);
    EXPECT_EQ(SequenceFrames::Allocate(120), small);  // same class of 128 bytes
    void* other = SequenceFrames::Allocate(130);      // the next class
    EXPECT_NE(other, small);
    SequenceFrames::Release(small, 120);
    SequenceFrames::Release(other, 130);

    // One byte more than the largest class can hold.
    const std::size_t large = SequenceFrames::kBlockSize * SequenceFrames::kClasses + 1;
    const std::size_t before = SequenceFrames::KeptBlocks();
    void* big = SequenceFrames::Allocate(large);
    SequenceFrames::Release(big, large);
    // Unlike the small blocks above, a large one does not raise the count when released.
    EXPECT_EQ(SequenceFrames::KeptBlocks(), before);
}

}  // namespace
