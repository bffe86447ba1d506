#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocationCounter.h"
#include "core/TimeManager.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIScroller.h"
#include "ui/framework/UITextField.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

// A list of thirty rows (image, button, label) in a scroller: the clip the UI manager sets on its content
// each frame, and a whole headless frame of the screen while the list glides.
namespace {

struct ListScreen {
    engine::World world;
    UIManager* manager = nullptr;
    UIScroller* scroller = nullptr;

    /// Without `inScroller` the same rows stand still on screen, all of them drawn.
    explicit ListScreen(bool inScroller = true) {
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        engine::Object& ui = world.CreateObject("UIManager");
        ui.SetActive(false);
        manager = &ui.AddComponent<UIManager>();
        manager->pixelsPerUnit = 100.0f;
        ui.SetActive(true);
        engine::Object& holder = world.CreateObject("ListHolder");
        holder.SetActive(false);
        engine::Object& list = world.CreateObject("List", &holder);
        list.SetLayer(engine::PhysicsLayers::kUI);
        list.GetTransform().SetPosition({-2.0f, -2.0f, 0.0f});
        list.AddComponent<engine::BoxCollider2D>();
        if (inScroller) {
            scroller = &list.AddComponent<UIScroller>();
            scroller->xDragSets = UIScroller::DragActions::Locked;
            scroller->yDragSets = UIScroller::DragActions::Free;
            scroller->SetScrollArea({0, 0, 4, 4});
        }
        const auto texture = engine::TextureGenerator::Solid(8, 8, engine::Color::Gray());
        const auto font = world.Service<engine::RenderDevice>().DefaultFont();
        for (int i = 0; i < 30; ++i) {
            const float y = 4.0f - 0.5f * (static_cast<float>(i) + 0.5f);
            engine::Object& row = world.CreateObject("row" + std::to_string(i), &list);
            row.SetLayer(engine::PhysicsLayers::kUI);
            row.GetTransform().SetLocalPosition({2.0f, y, 0.0f});
            row.GetTransform().SetLocalScale({3.8f, 0.44f, 1.0f});
            row.AddComponent<engine::SpriteRenderer>(engine::Sprite::FromTexture(texture, {0.5f, 0.5f}, 8.0f));
            row.AddComponent<engine::BoxCollider2D>(engine::Vector2{1.0f, 1.0f});
            row.AddComponent<UIButton>();
            engine::Object& label = world.CreateObject("label" + std::to_string(i), &list);
            label.SetLayer(engine::PhysicsLayers::kUI);
            label.GetTransform().SetLocalPosition({0.2f, y, 0.0f});
            UITextField& field = label.AddComponent<UITextField>();
            field.font = font;
            field.text = "Row " + std::to_string(i + 1);
            field.size = 28;
        }
        holder.SetActive(true);
        for (int i = 0; i < 5; ++i) {
            world.Step(1.0 / 60.0);
        }
    }
};

void BM_ScrollerClipContent(benchmark::State& state) {
    ListScreen screen;
    const engine::Rect clip{280, 120, 400, 400};
    screen.scroller->ClipContent(clip);
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        screen.scroller->ClipContent(clip);
    }
    allocations.Report(state);
}
BENCHMARK(BM_ScrollerClipContent)->Unit(benchmark::kMicrosecond);

// The list keeps gliding back and forth within its range, so every frame moves, clips and draws it.
void BM_ScrollerGlidingListFrame(benchmark::State& state) {
    ListScreen screen;
    float direction = 1.0f;
    const auto frame = [&] {
        if (screen.scroller->OffsetVelocity().y == 0.0f) {
            screen.scroller->SetOffsetVelocity({0.0f, 8.0f * direction});
            direction = -direction;
        }
        screen.world.Step(1.0 / 60.0);
    };
    for (int i = 0; i < 120; ++i) {
        frame();  // warms the engine's reusable buffers
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        frame();
    }
    allocations.Report(state);
}
BENCHMARK(BM_ScrollerGlidingListFrame)->Unit(benchmark::kMicrosecond);

// The same thirty rows without a scroller: the frame's cost apart from the scroller (the engine's own
// drawing of the rows included).
void BM_ScrollerRowsWithoutScrollerFrame(benchmark::State& state) {
    ListScreen screen(false);
    for (int i = 0; i < 120; ++i) {
        screen.world.Step(1.0 / 60.0);
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        screen.world.Step(1.0 / 60.0);
    }
    allocations.Report(state);
}
BENCHMARK(BM_ScrollerRowsWithoutScrollerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
