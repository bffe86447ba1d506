/*
 * Builds a whole UI scene in code, steps it by hand one frame at a time and checks it through
 * screenshots, draw records and simulated clicks. Open makes the window, world, manager and
 * screens and hands them over in a Run, whose Frame, Click and Shoot drive everything afterwards.
 * CheckDemo holds the expectations for one window size and returns a measure of text sharpness,
 * which the test compares between two sizes. Object names tie the parts together: the paths, draw
 * record lookups and heard clicks in CheckDemo use the names given in the Build functions, so a
 * rename has to be made in both places.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/UIButton.h"
#include "ui/framework/UIFlyer.h"
#include "ui/framework/UILayoutAndScaling.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"
#include "ui/framework/UICanvas.h"

#include "core/TimeManager.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/text/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"
#include "tests/window/WindowPixels.h"

// The screen system in a real window: a page with its chrome under two stacked popups, at the design size
// and at twice it. The lower popup is hidden, the front one sits where the layout puts it, its button
// answers a click and the dimmed backdrop swallows one, and the texts stay sharp at both sizes.
namespace {

using window_test::PixelAt;
using window_test::Rgb;

using engine::Vector2;
using Style = UIWidgets::LabelStyle;
using Tone = UITheme::Tone;
using Icon = UITheme::Icon;

// Hears the demo's buttons.
class Clicks final : public engine::Component {
public:
    // Names of the released buttons, in order. CheckDemo clears the list before each round of
    // clicks, so what it compares comes from that round alone.
    std::vector<std::string> heard;
    void OnRelease(engine::Component* button) { heard.push_back(button->GetObject().Name()); }
    // The buttons are given the target method as the string "OnRelease"; this table ties that
    // string to the member function, so the two have to change together.
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnRelease", &Clicks::OnRelease>>{};
};

std::shared_ptr<engine::Texture> Backdrop() {
    UICanvas c(192, 128);
    // The rectangle starts at -1, outside the canvas, so that its lower left edges do not show in
    // the picture.
    c.RoundRect(-1.0f, -1.0f, 193.0f, 129.0f, 0.0f,
                UICanvas::Vertical(engine::Color::FromBytes(34, 86, 150),
                                                        engine::Color::FromBytes(8, 20, 48), 128.0f, 0.0f));
    // Soft light from above the middle, and the diagonal speed lines of a racing game's menu.
    c.Circle(96.0f, 150.0f, 90.0f, [](float x, float y) {
        // The circle's centre lies 22 pixels above the canvas, so only its lower part shows. d
        // runs from 0 at the centre to 1 at the rim, where the alpha reaches 0 and the glow ends
        // without an edge. At the top middle d is 22 / 90 = 0.24, which gives an alpha of 0.35 *
        // 0.76 * 0.76, about 0.2.
        const float d = std::hypot(x - 96.0f, y - 150.0f) / 90.0f;
        return engine::Color{0.55f, 0.8f, 1.0f, 0.35f * (1.0f - d) * (1.0f - d)};
    });
    // Each line leans 60 pixels to the right on its way up, so the row has to begin left of the
    // canvas: line -2 starts at x = -44 and reaches x = 16 at the top, which fills the upper left
    // corner.
    for (int i = -4; i < 12; ++i) {
        const float x = static_cast<float>(i) * 22.0f;
        c.Stroke({x, 0.0f}, {x + 60.0f, 128.0f}, 5.0f, UICanvas::Solid(engine::Color{1, 1, 1, 0.035f}));
    }
    return c.ToTexture("demo_backdrop");
}

// Elements at a screen edge keep their distance to it.
void StickToEdge(engine::Object& object) { object.AddComponent<UILayoutAndScaling>().xLayout = UILayoutAndScaling::LayoutType::Outer; }

// Children of a group are placed relative to it, so a whole cluster moves when only the group's
// position changes.
engine::Object& Group(engine::World& w, engine::Object& parent, const char* name, Vector2 at) {
    engine::Object& g = w.CreateObject(name, &parent);
    g.SetLayer(engine::PhysicsLayers::kUI);
    g.GetTransform().SetLocalPosition(UIWidgets::Px(at));
    return g;
}

// A counter of the chrome: a chip with an icon and a number.
void Counter(engine::World& w, engine::Object& parent, const char* name, Icon icon, const char* value, Vector2 at,
             float width) {
    engine::Object& chip = Group(w, parent, name, at);
    UIWidgets::Panel(w, chip, "chip", {width, 50.0f}, {0.0f, 0.0f}, UITheme::kChromeLayer, 0, &UITheme::Chip());
    // The icon overhangs the chip's left end: with a width of 120 the chip starts at -60, while
    // the icon is centred at -42 and reaches to -68. Neighbouring chips need a gap wider than
    // these 8 pixels.
    UIWidgets::Icon(w, chip, "icon", icon, 52.0f, {-width * 0.5f + 18.0f, 1.0f}, UITheme::kChromeLayer, 5);
    Style style;
    style.size = 26;
    style.anchor = engine::TextAnchor::MiddleRight;
    style.layer = UITheme::kChromeLayer;
    // Anchored at its right end, 16 pixels inside the chip, so a longer number grows to the left,
    // towards the icon.
    UIWidgets::Label(w, chip, "value", value, {width * 0.5f - 16.0f, 1.0f}, style);
}

void BuildPage(engine::World& w, engine::Object& parent, engine::Object& clicks) {
    // Open goes to the page by this name, and the paths in CheckDemo contain it.
    engine::Object& page = UIWidgets::Page(w, parent, "DemoPage");
    engine::Object& bg = w.CreateObject("bg", &page);
    bg.SetLayer(engine::PhysicsLayers::kUI);
    // At the design size the view is 9.6 x 6.4 units, and 12.8 x 6.4 in the wide window, so the
    // picture covers both with room to spare.
    bg.GetTransform().SetLocalScale({4.0f, 4.0f, 1.0f});  // 192 x 128 pixels at 30 per unit: 25.6 x 17 units
    auto& backdrop = bg.AddComponent<engine::SpriteRenderer>(engine::Sprite::FromTexture(Backdrop(), {0.5f, 0.5f}, 30.0f));
    backdrop.SetSortingOrder(-100);

    // The chrome: the player on the left, currencies and pause on the right.
    engine::Object& left = Group(w, page, "TopLeft", {-360.0f, 272.0f});
    StickToEdge(left);
    UIWidgets::Panel(w, left, "plate", {230.0f, 70.0f}, {20.0f, 0.0f}, UITheme::kChromeLayer, 0, &UITheme::Chip());
    UIWidgets::Icon(w, left, "avatar", Icon::GuestAvatar1, 62.0f, {-62.0f, 0.0f}, UITheme::kChromeLayer, 5);
    Style name;
    name.size = 20;
    name.anchor = engine::TextAnchor::MiddleLeft;
    name.layer = UITheme::kChromeLayer;
    UIWidgets::Label(w, left, "name", "GUEST 4021", {-24.0f, 14.0f}, name);
    UIWidgets::Bar(w, left, "level", {140.0f, 20.0f}, {46.0f, -14.0f}, Tone::Orange, 0.62f, UITheme::kChromeLayer);
    // Copied from the name's style to keep the chrome layer. The text shares its centre with the
    // bar, so it needs a draw order above the bar's own parts.
    Style level = name;
    level.size = 15;
    level.anchor = engine::TextAnchor::MiddleCenter;
    level.order = 20;
    UIWidgets::Label(w, left, "levelText", "LVL 7", {46.0f, -14.0f}, level);

    engine::Object& right = Group(w, page, "TopRight", {250.0f, 272.0f});
    StickToEdge(right);
    Counter(w, right, "Fuel", Icon::FuelCan, "5/5", {-250.0f, 0.0f}, 120.0f);
    Counter(w, right, "Coins", Icon::Coin, "12,450", {-90.0f, 0.0f}, 172.0f);
    Counter(w, right, "Diamonds", Icon::Diamond, "85", {62.0f, 0.0f}, 110.0f);
    // Together with the group's offset the button sits 250 + 180 = 430 right of the centre and 272
    // above it. CheckDemo computes the expected screen position from these two numbers.
    UIWidgets::Button(w, right, "PauseButton", "", Tone::Orange, {64.0f, 64.0f}, {180.0f, 0.0f}, UITheme::kChromeLayer,
                      UIWidgets::kPageInputLayer, Icon::Pause);

    // The title and a card.
    Style title;
    title.size = 76;
    title.outline = true;
    // A label's text is looked up among the drawn objects as its name plus "_text", and case
    // counts: "Title" is this one, "title" the front popup's.
    UIWidgets::Label(w, page, "Title", "KORVANE", {0.0f, 156.0f}, title);
    Style subtitle;
    subtitle.size = 24;
    subtitle.color = UITheme::kTextDim;
    UIWidgets::Label(w, page, "Subtitle", "ENDLESS CHASE", {0.0f, 98.0f}, subtitle);

    engine::Object& card = Group(w, page, "Card", {0.0f, -30.0f});
    UIWidgets::Panel(w, card, "panel", {420.0f, 170.0f}, {0.0f, 0.0f}, UITheme::kPageLayer, 0);
    // The middle star is larger and sits 6 pixels higher than its neighbours, at x = -60, 0 and
    // 60.
    for (int i = 0; i < 3; ++i) {
        UIWidgets::Icon(w, card, "star" + std::to_string(i), Icon::Star, i == 1 ? 58.0f : 46.0f,
                        {-60.0f + 60.0f * static_cast<float>(i), i == 1 ? 46.0f : 40.0f}, UITheme::kPageLayer, 5);
    }
    Style best;
    best.size = 22;
    best.color = UITheme::kTextDim;
    UIWidgets::Label(w, card, "bestLabel", "BEST RUN", {-90.0f, -18.0f}, best);
    Style bestValue;
    bestValue.size = 34;
    UIWidgets::Label(w, card, "best", "12,840 m", {-90.0f, -52.0f}, bestValue);
    UIWidgets::Icon(w, card, "clock", Icon::Clock, 50.0f, {60.0f, -36.0f}, UITheme::kPageLayer, 5);
    Style time = bestValue;
    time.color = UITheme::kOrange;
    time.outline = true;
    time.size = 40;
    UIWidgets::Label(w, card, "time", "64''", {130.0f, -36.0f}, time);
    UIWidgets::Button(w, page, "ArrowLeft", "", Tone::Navy, {70.0f, 96.0f}, {-428.0f, -30.0f}, UITheme::kPageLayer,
                      UIWidgets::kPageInputLayer, Icon::ArrowLeft);
    // Looked up again by name, so this string has to equal the one passed to Button just above.
    StickToEdge(*page.Find("ArrowLeft"));
    UIWidgets::Button(w, page, "ArrowRight", "", Tone::Navy, {70.0f, 96.0f}, {428.0f, -30.0f}, UITheme::kPageLayer,
                      UIWidgets::kPageInputLayer, Icon::ArrowRight);
    StickToEdge(*page.Find("ArrowRight"));

    // The bottom row.
    UIButton& play = UIWidgets::Button(w, page, "PlayButton", "PLAY", Tone::Green, {270.0f, 92.0f}, {0.0f, -226.0f},
                                       UITheme::kPageLayer, UIWidgets::kPageInputLayer, Icon::Play, 44);
    UIButton& garage = UIWidgets::Button(w, page, "GarageButton", "GARAGE", Tone::Orange, {210.0f, 74.0f},
                                         {-330.0f, -236.0f}, UITheme::kPageLayer, UIWidgets::kPageInputLayer, Icon::Flag);
    StickToEdge(garage.GetObject());
    UIButton& locked = UIWidgets::Button(w, page, "LockedButton", "BOOST", Tone::Blue, {210.0f, 74.0f},
                                         {330.0f, -236.0f}, UITheme::kPageLayer, UIWidgets::kPageInputLayer, Icon::Bolt);
    StickToEdge(locked.GetObject());
    // Only these three buttons of the page report to Clicks; a click on pause or on an arrow would
    // leave no trace in the heard list.
    for (UIButton* b : {&play, &garage, &locked}) {
        b->onReleaseEvent.AddTarget(clicks, "OnRelease");
    }
}

void BuildLowerPopup(engine::World& w, engine::Object& parent, engine::Object& clicks) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "DemoLowerPopup");
    engine::Object& content = *popup.Find("content");
    const int layer = UITheme::kPopupLayer;
    UIWidgets::Panel(w, content, "panel", {640.0f, 420.0f}, {0.0f, 0.0f}, layer, 0);
    Style title;
    title.size = 40;
    title.layer = layer;
    title.outline = true;
    UIWidgets::Label(w, content, "bonusTitle", "DAILY BONUS", {0.0f, 160.0f}, title);
    for (int day = 0; day < 5; ++day) {
        // The five chips are centred at -240, -120, 0, 120 and 240. At 104 wide they leave gaps of
        // 16, and the outer ones end at 292, inside the panel's half width of 320.
        const float x = -240.0f + 120.0f * static_cast<float>(day);
        UIWidgets::Panel(w, content, "day" + std::to_string(day), {104.0f, 130.0f}, {x, 30.0f}, layer, 1, &UITheme::Chip());
        UIWidgets::Icon(w, content, "coin" + std::to_string(day), Icon::Coin, 50.0f, {x, 40.0f}, layer, 5);
    }
    UIButton& collect = UIWidgets::Button(w, content, "CollectButton", "COLLECT", Tone::Green, {240.0f, 80.0f},
                                          {0.0f, -140.0f}, layer, UIWidgets::kPopupInputLayer);
    collect.onReleaseEvent.AddTarget(clicks, "OnRelease");
}

void BuildFrontPopup(engine::World& w, engine::Object& parent, engine::Object& clicks) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "DemoFrontPopup");
    engine::Object& content = *popup.Find("content");
    const int layer = UITheme::kPopupLayer;
    UIWidgets::Panel(w, content, "panel", {560.0f, 360.0f}, {0.0f, 0.0f}, layer, 0);
    Style title;
    title.size = 42;
    title.layer = layer;
    title.outline = true;
    UIWidgets::Label(w, content, "title", "OUT OF TIME!", {0.0f, 128.0f}, title);
    UIWidgets::Icon(w, content, "clock", Icon::Clock, 92.0f, {-86.0f, 44.0f}, layer, 5);
    // Starts from the title's style, so the layer and the outline carry over and only the size,
    // colour and anchor differ.
    Style seconds = title;
    seconds.size = 68;
    seconds.color = UITheme::kOrange;
    seconds.anchor = engine::TextAnchor::MiddleLeft;
    UIWidgets::Label(w, content, "seconds", "+10''", {-30.0f, 44.0f}, seconds);
    Style offer;
    offer.size = 22;
    offer.layer = layer;
    offer.wrap = true;
    offer.box = {440.0f, 60.0f};
    offer.color = UITheme::kTextDim;
    UIWidgets::Label(w, content, "offer", "Keep the chase going: the police are right behind you!", {0.0f, -36.0f}, offer);
    // The two buttons mirror each other around the middle: this one spans -232 to -12 and the
    // other 12 to 232.
    UIButton& resume = UIWidgets::Button(w, content, "ContinueButton", "2", Tone::Green, {220.0f, 80.0f},
                                         {-122.0f, -122.0f}, layer, UIWidgets::kPopupInputLayer, Icon::Diamond, 40);
    UIButton& decline = UIWidgets::Button(w, content, "DeclineButton", "NO THANKS", Tone::Red, {220.0f, 80.0f},
                                          {122.0f, -122.0f}, layer, UIWidgets::kPopupInputLayer, Icon::Count, 28);
    for (UIButton* b : {&resume, &decline}) {
        b->onReleaseEvent.AddTarget(clicks, "OnRelease");
    }
}

int Brightness(Rgb c) { return (c.r + c.g + c.b) / 3; }

// Of the pixels of a white text on a dark ground inside the rectangle, the share in between: the glyphs'
// anti-aliased rims. Drawn from glyphs rasterised at the size they cover, that share halves when the text
// covers twice the pixels; a glyph image stretched to twice its size keeps it.
double RimShare(const engine::Image& image, engine::Rect r) {
    // Pixels up to 90 count as ground, those from 215 on as solid glyph, and those between as rim.
    // At twice the size the rim grows with the length of the outline, twofold, while the ink grows
    // with the area, fourfold, hence the halved share. Without any ink the result is 1.0, which
    // avoids a division by zero.
    int rim = 0;
    int inked = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
            const int v = Brightness(PixelAt(image, x, y));
            if (v > 90) {
                ++inked;
                rim += v < 215 ? 1 : 0;
            }
        }
    }
    return inked > 0 ? static_cast<double>(rim) / inked : 1.0;
}

struct Run {
    // Declared before the world and so destroyed after it: the world is attached to this window
    // and has to go first.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::World> world;
    // This pointer and the next refer to components that live in the world; they are not owned
    // here and end with it.
    UIManager* manager = nullptr;
    Clicks* clicks = nullptr;
    engine::Image shot;

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Events come first so that the step already sees them, and presenting comes last so
            // that the window shows the state just computed.
            window->PumpEvents(*world);
            world->Step();
            window->Present();
        }
    }

    void Click(Vector2 screen) {
        engine::Input& input = world->GetInput();
        input.SetMousePosition(screen);
        // The press and the release each get a frame of their own. Set and cleared within one
        // frame, the button would never be seen as held, and no release would follow.
        input.SetMouseButton(engine::MouseButton::Left, true);
        Frame();
        input.SetMouseButton(engine::MouseButton::Left, false);
        Frame();
    }

    // Gives pixels counted from the lower left corner, which serve both as mouse positions and as
    // places to read in a screenshot. The path has to name an existing object.
    Vector2 ScreenOf(const std::string& path) {
        const engine::Object* object = world->Find(path);
        const engine::Vector3 s = manager->UICamera()->WorldToScreenPoint(object->GetTransform().Position());
        return {s.x, s.y};
    }

    engine::Image Shoot(const std::string& file) {
        engine::RenderDevice& device = world->Service<engine::RenderDevice>();
        // Both requests must be in place before the frame that fulfils them: one keeps the picture
        // in memory for the checks, the other writes it to a file. Taking a shot therefore also
        // moves the scene on by one frame.
        device.RequestScreenshot([this](const engine::Image& image) { shot = image; });
        device.RequestScreenshot(window_test::ScreenshotPath(file));
        Frame();
        return shot;
    }
};

std::unique_ptr<Run> Open(int width, int height) {
    auto run = std::make_unique<Run>();
    engine::WindowSettings settings;
    settings.title = "Korvane screens";
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    run->window = engine::Window::Open(settings);
    if (run->window == nullptr) {
        return nullptr;
    }
    run->world = std::make_unique<engine::World>();
    engine::World& w = *run->world;
    // Takes time off the real clock, so the frame counts below mean the same on a slow machine as
    // on a fast one.
    w.GetTime().UseManualSource();
    run->window->Attach(w);
    w.CreateObject("TimeManager").AddComponent<TimeManager>();
    engine::Object& eye = w.CreateObject("MainCamera");
    eye.AddComponent<engine::Camera>().SetBackgroundColor(engine::Color::Black());
    engine::Object& ui = w.CreateObject("UIManager");
    // Inactive while it is set up, so that the manager does not start before pixelsPerUnit has its
    // value.
    ui.SetActive(false);
    run->manager = &ui.AddComponent<UIManager>();
    run->manager->pixelsPerUnit = 100.0f;
    ui.SetActive(true);
    run->clicks = &w.CreateObject("Clicks").AddComponent<Clicks>();

    engine::Object& screens = w.CreateObject("Screens", &ui);
    // The screens are built under an inactive parent for the same reason: they come alive
    // together, once every child and click target is in place.
    screens.SetActive(false);
    BuildPage(w, screens, run->clicks->GetObject());
    BuildLowerPopup(w, screens, run->clicks->GetObject());
    BuildFrontPopup(w, screens, run->clicks->GetObject());
    screens.SetActive(true);
    run->manager->GoToPage("DemoPage");
    // A reward flyer, caught in its rise.
    Style reward;
    reward.size = 44;
    reward.color = UITheme::kGold;
    reward.outline = true;
    reward.shadow = false;
    reward.layer = UITheme::kFlyerLayer;
    run->manager->RegisterFlyerTemplate(UIWidgets::TextFlyer(w, ui, "CoinsFlyer", reward), 5);
    run->Frame(3);
    UIFlyer* flyer = run->manager->PlayFlyer("CoinsFlyer", UIWidgets::Px({90.0f, 200.0f}, 0.3f), engine::Quaternion::Identity());
    // The flyer may be null, and so may its text. The new text is set on the instance being
    // played, not on the template, and ApplyParameters makes it take effect.
    if (UITextField* text = flyer != nullptr ? UIWidgets::FlyerText(*flyer) : nullptr) {
        text->text = "+500";
        text->ApplyParameters();
    }
    run->Frame(24);
    run->Shoot("screens_demo_page_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    run->Frame(70);  // the flyer's clip runs out and it goes back to its pool
    // The order decides which popup is in front: the one pushed last covers the other, and both
    // stay on the stack.
    run->manager->PushPopup("DemoLowerPopup", true);
    run->manager->PushPopup("DemoFrontPopup", true);
    run->Frame(3);
    return run;
}

// Runs the demo at one size and gives the title's rim share (see RimShare); negative without a display.
double CheckDemo(int width, int height) {
    std::unique_ptr<Run> run = Open(width, height);
    if (run == nullptr) {
        return -1.0;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const engine::Image shot = run->Shoot("screens_demo_" + size + ".png");
    EXPECT_FALSE(shot.IsEmpty());
    // A screenshot of the wrong size makes the pixel checks below pointless. The function returns
    // a value, which rules out the ASSERT macros, so the failure is recorded by hand and the
    // result is negative here as well; the recorded failure still counts even if the caller then
    // skips.
    if (shot.Width() != width || shot.Height() != height) {
        ADD_FAILURE() << "the screenshot is " << shot.Width() << " x " << shot.Height();
        return -1.0;
    }
    // Follows the height alone: 1 for 960 x 640 and for 1280 x 640, 2 for 1920 x 1280.
    const float scale = static_cast<float>(height) / 640.0f;

    const auto* flyers = run->manager->GetActiveFlyers("CoinsFlyer");
    EXPECT_TRUE(flyers != nullptr && flyers->Size() == 0);

    // The lower popup is hidden: nothing of it is drawn, while the front one and the page are.
    engine::RenderDevice& device = run->world->Service<engine::RenderDevice>();
    const UIPopup* front = run->manager->FrontPopup();
    EXPECT_TRUE(front != nullptr && front->GetObject().Name() == "DemoFrontPopup");
    EXPECT_EQ(run->manager->PopupsInStack(), 2);
    // These names occur in the lower popup alone. "panel" would prove nothing, as the card and the
    // front popup have one too.
    EXPECT_EQ(device.FindDrawn("bonusTitle_text"), nullptr);
    EXPECT_EQ(device.FindDrawn("coin0"), nullptr);
    EXPECT_NE(device.FindDrawn("seconds_text"), nullptr);
    EXPECT_NE(device.FindDrawn("Title_text"), nullptr);

    // The front panel is centred; the chrome keeps its place at the top edge.
    const engine::Vector2 centre = run->ScreenOf("UIManager/Screens/DemoFrontPopup/content/panel");
    EXPECT_NEAR(centre.x, width * 0.5f, 1.0f);
    EXPECT_NEAR(centre.y, height * 0.5f, 1.0f);
    const engine::Vector2 pause = run->ScreenOf("UIManager/Screens/DemoPage/TopRight/PauseButton");
    // The button is 50 design pixels from the right edge at each size: x is 910 at 960 wide, 1230
    // at 1280 and 1820 at 1920 x 1280, where the scale is 2.
    EXPECT_NEAR(pause.x, static_cast<float>(width) - (480.0f - 430.0f) * scale, 1.5f);  // as far from the edge
    EXPECT_NEAR(pause.y, (320.0f + 272.0f) * scale, 1.5f);

    // The panel's centre is dark navy, the dimmed page is darker than it would be, the title is white.
    const Rgb panel = PixelAt(shot, static_cast<int>(centre.x), static_cast<int>(centre.y - 70.0f * scale));
    EXPECT_LT(panel.r, 60);
    EXPECT_GT(panel.b, panel.r);
    // A spot on the left with only the backdrop over the page, below the left arrow, which ends at
    // 242, and above the garage button, whose top is at 121.
    const Rgb dimmed = PixelAt(shot, static_cast<int>(20.0f * scale), static_cast<int>(200.0f * scale));
    EXPECT_LT(Brightness(dimmed), 40);

    // The front popup's button answers a click; the dimmed page under the backdrop does not.
    run->clicks->heard.clear();
    run->Click(run->ScreenOf("UIManager/Screens/DemoFrontPopup/content/ContinueButton"));
    EXPECT_EQ(run->clicks->heard, std::vector<std::string>{"ContinueButton"});
    run->clicks->heard.clear();
    // The play button is centred 46 pixels below the front panel's lower edge, so it is the
    // backdrop, not the panel, that has to stop this click. The second click goes to an empty
    // corner.
    run->Click(run->ScreenOf("UIManager/Screens/DemoPage/PlayButton"));
    run->Click({5.0f, 5.0f});
    EXPECT_TRUE(run->clicks->heard.empty());

    const engine::RenderDevice::DrawRecord* title = device.FindDrawn("title_text");
    // A missing title gives 1.0 rather than a negative number, which the test would take for a
    // missing display.
    return title != nullptr ? RimShare(shot, title->screenRect) : 1.0;
}

TEST(ScreensDemoTest, TwoStackedPopupsAtTheDesignSizeAndAtTwiceIt) {
    const double small = CheckDemo(960, 640);
    if (small < 0.0) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    const double large = CheckDemo(1920, 1280);
    // The result is not needed, since the height is that of the first run; the expectations inside
    // still count.
    CheckDemo(1280, 640);  // a wider window: the chrome keeps to the edges
    std::printf("title rims: %.3f at 960 x 640, %.3f at 1920 x 1280\n", small, large);
    // Glyphs rasterised at the size they cover: twice the pixels, about half the rim share.
    EXPECT_LT(large, 0.75 * small);
}

}  // namespace
