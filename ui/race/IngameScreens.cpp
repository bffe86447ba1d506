/*
 * Builds the race's screens from theme widgets: the in-race page, the pause popup, the continue
 * popup and the run's floating text. Small builders each add one block under a parent they are
 * given, and the public functions run them, attach the screen's component and connect button and
 * show events to it by message name. Some parts reach their component as handles set here, while
 * others are known just by object name and nesting, so renaming or moving an object can break its
 * screen. Parts that wait for an occasion are built at once but inactive.
 */
#include "ui/race/IngameScreens.h"

#include "ui/race/UICoinsFlyer.h"
#include "ui/race/UIIngamePage.h"
#include "ui/race/UIIngameMissionsAnimation.h"
#include "ui/race/UIIngameRanks.h"
#include "ui/race/UIMissionsPanelPopup.h"
#include "ui/race/UIPausePopup.h"
#include "ui/race/UISaveMeItem.h"
#include "ui/race/UISaveMePopup.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UILayoutAndScaling.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <string>

namespace {

using engine::Vector2;
using Style = UIWidgets::LabelStyle;
constexpr int kLayer = UITheme::kPageLayer;

// Positions are in design pixels relative to the parent, so nested groups add up: the left arrow's
// corner at (-150, -160) inside a group at (-240, -70) lands at (-390, -230) on the page.
engine::Object& Group(engine::World& w, engine::Object& parent, const std::string& name, Vector2 atPx) {
    engine::Object& g = w.CreateObject(name, &parent);
    g.SetLayer(engine::PhysicsLayers::kUI);
    g.GetTransform().SetLocalPosition(UIWidgets::Px(atPx));
    return g;
}

// Used for the arrows' corners. It sets xLayout alone, so the vertical placement keeps the
// component's default. The blocks at the top take TopStrip instead, because they have to keep
// clear of each other as the window narrows.
void StickToEdge(engine::Object& object) {
    object.AddComponent<UILayoutAndScaling>().xLayout = UILayoutAndScaling::LayoutType::Outer;
}

// The strip across the top spreads with the width on wide windows and shrinks as a whole on windows narrower
// than the design, where edge-bound parts would run into the centred seconds.
void TopStrip(engine::Object& object) { UIWidgets::ShrinkToFit(object, UILayoutAndScaling::LayoutType::Inner); }

// Puts the style on the page's layer at order 20, above panels at 0 and icons at 10 to 12 on that
// layer. A popup's builder has to overwrite the layer with kPopupLayer after the call, or its
// labels are sorted with the page and not with the panel they stand on. Bold, box and fit keep
// their defaults until a caller sets them.
Style Text(int size, engine::Color color, engine::TextAnchor anchor, bool outline) {
    Style style;
    style.size = size;
    style.color = color;
    style.anchor = anchor;
    style.outline = outline;
    style.layer = kLayer;
    style.order = 20;
    return style;
}

// The distance, coins and combo at the top left.
void BuildStatus(engine::World& w, engine::Object& page) {
    engine::Object& status = Group(w, page, "Status", {-360.0f, 258.0f});
    TopStrip(status);
    // The chip reaches from -115 to 115 in x and from -52 to 52 in y around the group, so the
    // combo's parts at y -72 and -98 hang below it.
    UIWidgets::Panel(w, status, "bg", {230.0f, 104.0f}, {0.0f, 0.0f}, kLayer, 0, &UITheme::Chip());
    // The number is anchored at its right end and the unit at its left, 6 pixels apart, so more
    // digits grow to the left and the "m" never has to move.
    UIWidgets::Label(w, status, "MetersValue", "0", {62.0f, 22.0f},
                     Text(38, UITheme::kText, engine::TextAnchor::MiddleRight, true));
    UIWidgets::Label(w, status, "Meters", "m", {68.0f, 16.0f},
                     Text(24, UITheme::kTextDim, engine::TextAnchor::MiddleLeft, false));
    UIWidgets::Icon(w, status, "CoinsIcon", UITheme::Icon::Coin, 34.0f, {-86.0f, -24.0f}, kLayer, 10);
    UIWidgets::Label(w, status, "Coins", "0", {-62.0f, -24.0f},
                     Text(30, UITheme::kGold, engine::TextAnchor::MiddleLeft, true));
    UIWidgets::Label(w, status, "Multiplier", "", {-106.0f, -72.0f},
                     Text(24, UITheme::kGold, engine::TextAnchor::MiddleLeft, true));
    // At 200 pixels wide and centred on -6 the bar starts at x -106, flush with the multiplier's
    // left-anchored text above it.
    UIWidgets::Bar(w, status, "ComboBar", {200.0f, 14.0f}, {-6.0f, -98.0f}, UITheme::Tone::Green, 1.0f, kLayer);
    // The wrong-way sign: against the traffic every metre counts twice.
    engine::Object& reverse = Group(w, status, "ReverseMultiplier", {156.0f, -24.0f});
    // The sign spans x 120 to 192 within the status block, just outside the chip's right edge at
    // 115, so it can appear without covering the coins.
    UIWidgets::Panel(w, reverse, "bg", {72.0f, 44.0f}, {}, kLayer, 0, &UITheme::Button(UITheme::Tone::Red));
    UIWidgets::Label(w, reverse, "Text", "x2", {0.0f, 2.0f}, Text(28, UITheme::kText, engine::TextAnchor::MiddleCenter, true));
    reverse.SetActive(false);
}

// The seconds left with their bar, and below it the distance to the next checkpoint.
void BuildTime(engine::World& w, engine::Object& page) {
    engine::Object& time = Group(w, page, "Time", {0.0f, 272.0f});
    TopStrip(time);
    UIWidgets::Panel(w, time, "bg", {210.0f, 90.0f}, {0.0f, 0.0f}, kLayer, 0, &UITheme::Chip());
    UIWidgets::Icon(w, time, "icon_clock_hud", UITheme::Icon::Clock, 50.0f, {-64.0f, 10.0f}, kLayer, 10);
    UIWidgets::Label(w, time, "TextField", "00''", {20.0f, 10.0f},
                     Text(48, UITheme::kText, engine::TextAnchor::MiddleCenter, true));
    engine::Object& bar = Group(w, time, "Bar", {0.0f, -30.0f});
    UIWidgets::Bar(w, bar, "bar_orange_bg", {180.0f, 14.0f}, {0.0f, 0.0f}, UITheme::Tone::Orange, 1.0f, kLayer);
    // Same size and place as the orange bar but one layer higher, so turning the red one on covers
    // the orange one without having to hide it.
    engine::Object& red = UIWidgets::Bar(w, bar, "bar_red", {180.0f, 14.0f}, {0.0f, 0.0f}, UITheme::Tone::Red, 1.0f,
                                         kLayer + 1);
    red.SetActive(false);

    // A block of its own beside "Time", not a child of it, so each can be hidden or moved without
    // the other.
    engine::Object& progress = Group(w, page, "ProgressBar", {0.0f, 200.0f});
    TopStrip(progress);
    UIWidgets::Bar(w, progress, "bar_progress", {UIIngamePage::kProgressBarWidthPx, 12.0f}, {0.0f, 0.0f},
                   UITheme::Tone::Blue, 1.0f, kLayer);
    // The effect bar is 16 pixels wider and 10 higher than the progress bar, so it shows 8 pixels
    // past each end and 5 above and below. Being two layers up, it lies over the blue bar when it
    // is switched on.
    UIWidgets::Bar(w, progress, "FxProgressBar", {UIIngamePage::kProgressBarWidthPx + 16.0f, 22.0f}, {0.0f, 0.0f},
                   UITheme::Tone::Green, 1.0f, kLayer + 2)
        .SetActive(false);
    // The bar is centred on its group, so half its width is its right end: with a width of 400 the
    // pointer would start at x 200. Taking the width from UIIngamePage keeps this start and the
    // page's own figure from drifting apart.
    engine::Object& pointer = Group(w, progress, "pointer", {UIIngamePage::kProgressBarWidthPx * 0.5f, 0.0f});
    UIWidgets::Icon(w, pointer, "flag", UITheme::Icon::Flag, 34.0f, {0.0f, 4.0f}, kLayer, 12);
    UIWidgets::Label(w, pointer, "CpDistance", "", {-2.0f, -22.0f},
                     Text(20, UITheme::kText, engine::TextAnchor::MiddleRight, false));
    // Distance and unit meet near the pointer's centre, the distance growing leftwards, and both
    // are children of the pointer so that they travel with the flag.
    UIWidgets::Label(w, pointer, "CpMeters", "m", {0.0f, -22.0f},
                     Text(16, UITheme::kTextDim, engine::TextAnchor::MiddleLeft, false));
}

// The three bolts and the turbo bar, then the pause and resume buttons, at the top right.
void BuildTopRight(engine::World& w, engine::Object& page) {
    engine::Object& turbo = Group(w, page, "Turbo", {290.0f, 272.0f});
    TopStrip(turbo);
    UIWidgets::Panel(w, turbo, "bg", {170.0f, 62.0f}, {0.0f, 6.0f}, kLayer, 0, &UITheme::Chip());
    for (int i = 0; i < 3; ++i) {
        // The bolts stand at x -50, 0 and 50 and are named BonusTurbo1 to BonusTurbo3: the names
        // count from one while the loop counts from zero.
        engine::Object& bolt = Group(w, turbo, "BonusTurbo" + std::to_string(i + 1), {-50.0f + 50.0f * i, 6.0f});
        UIWidgets::Icon(w, bolt, "Ghost", UITheme::Icon::Bolt, 40.0f, {}, kLayer, 10)
            .SetColor({0.45f, 0.5f, 0.62f, 0.55f});
        // The bright bolt is larger and one order above its dim ghost, so hiding "Normal" alone
        // reveals an empty slot; the ghost needs no switching.
        UIWidgets::Icon(w, bolt, "Normal", UITheme::Icon::Bolt, 46.0f, {}, kLayer, 11);
    }
    engine::Object& bar =
        UIWidgets::Bar(w, turbo, "TurboBar", {160.0f, 14.0f}, {0.0f, -38.0f}, UITheme::Tone::Orange, 1.0f, kLayer);
    bar.SetActive(false);

    engine::Object& buttons = Group(w, page, "ButtonsBar", {420.0f, 272.0f});
    TopStrip(buttons);
    // Pause and resume share one spot, as one replaces the other. Their input layer is ten above
    // that of the tutorial's full-screen button, which lies over them when active, so the two
    // kinds of press stay distinguishable.
    UIButton& pause = UIWidgets::Button(w, buttons, "PauseButton", "", UITheme::Tone::Blue, {78.0f, 78.0f}, {},
                                        kLayer, UIWidgets::kPageInputLayer + 10, UITheme::Icon::Pause);
    UIButton& resume = UIWidgets::Button(w, buttons, "ResumeButton", "", UITheme::Tone::Green, {78.0f, 78.0f}, {},
                                         kLayer, UIWidgets::kPageInputLayer + 10, UITheme::Icon::Play);
    pause.onReleaseEvent.AddTarget(page, "Signal_OnPauseRelease");
    resume.onReleaseEvent.AddTarget(page, "Signal_OnResumeRelease");
}

// A touch chevron: a button over the screen's lower half on its side, with a big arrow in its corner.
void BuildArrow(engine::World& w, engine::Object& page, bool left) {
    // The sign mirrors every x offset below, so both arrows come from one set of numbers and stay
    // symmetrical.
    const float side = left ? -1.0f : 1.0f;
    engine::Object& object = Group(w, page, left ? "ArrowLeftButton" : "ArrowRightButton", {side * 240.0f, -70.0f});
    // The collider is given in world units: 480 by 500 design pixels. Centred at x 240 and y -70
    // it covers x 0 to 480 and y -320 to 180, so the left and right areas meet at the middle
    // without overlapping.
    object.AddComponent<engine::BoxCollider2D>(engine::Vector2{4.8f, 5.0f});
    UIButton& button = object.AddComponent<UIButton>();
    button.inputLayer = UIWidgets::kPageInputLayer;
    // Both signals stay enabled because steering needs the two ends of a touch, the press and the
    // release, as separate messages.
    button.shouldDisablePressSignal = false;
    button.shouldDisableReleaseSignal = false;
    engine::Object& corner = Group(w, object, "corner", {side * 150.0f, -160.0f});
    // The corner moves with the window's edge while the button and its collider stay put: the
    // picture may shift, the touch area does not.
    StickToEdge(corner);
    const std::string suffix = left ? "_left" : "_right";
    // One art for both: the right chevron is the left one mirrored in x, which its pulse in the tutorial keeps.
    auto& shadow = UIWidgets::Icon(w, corner, "arrow_big_dn" + suffix, UITheme::Icon::ArrowLeft, 118.0f,
                                   {side * 3.0f, -5.0f}, kLayer, 8);
    // The dark copy is 8 pixels larger, set 3 pixels outwards and 5 down, and one order below the
    // arrow, which makes it read as a shadow.
    shadow.SetColor({0.02f, 0.05f, 0.12f, 0.55f});
    auto& arrow = UIWidgets::Icon(w, corner, "arrow_big_up" + suffix, UITheme::Icon::ArrowLeft, 110.0f, {}, kLayer, 9);
    if (!left) {
        for (engine::Object* sprite : {&shadow.GetObject(), &arrow.GetObject()}) {
            engine::Transform& t = sprite->GetTransform();
            // The scale set by the icon widget carries the requested size, so just the sign of x
            // is flipped: 0.8 becomes -0.8. Writing -1 instead would lose the size. Shadow and
            // arrow are both flipped to stay matched.
            const engine::Vector3 size = t.LocalScale();
            t.SetLocalScale({-size.x, size.y, size.z});
        }
    }
    button.onPressedEvent.AddTarget(page, left ? "Signal_OnLeftPressed" : "Signal_OnRightPressed");
    button.onReleaseEvent.AddTarget(page, left ? "Signal_OnLeftReleased" : "Signal_OnRightReleased");
    // A finger that slides off before lifting ends outside the button. It sends the same message
    // as a normal release, or the page would hold a press that nothing ends.
    button.onReleaseOutsideEvent.AddTarget(page, left ? "Signal_OnLeftReleased" : "Signal_OnRightReleased");
}

// The opponent to beat, under the distance at the left: two slots (the one to beat, the one coming in).
void BuildRanks(engine::World& w, engine::Object& page) {
    engine::Object& ranks = Group(w, page, "Ranks", {-360.0f, 150.0f});
    TopStrip(ranks);
    for (const char* name : {"focus_rank", "new_rank"}) {
        // The name is wrapped in a std::string because comparing two const char pointers with ==
        // would compare addresses and not letters.
        const bool focus = std::string(name) == "focus_rank";
        // The slots are 56 high and 62 apart, which leaves 6 pixels between the opponent in focus
        // and the one coming in below.
        engine::Object& slot = Group(w, ranks, name, {0.0f, focus ? 0.0f : -62.0f});
        UIWidgets::Panel(w, slot, "bg", {230.0f, 56.0f}, {}, kLayer, 0, &UITheme::Chip());
        UIWidgets::Icon(w, slot, "fb_user", UITheme::Icon::GuestAvatar4, 44.0f, {-86.0f, 0.0f}, kLayer, 10);
        UIWidgets::Label(w, slot, "tfRank", "", {-108.0f, 16.0f},
                         Text(18, UITheme::kGold, engine::TextAnchor::MiddleCenter, true));
        UIWidgets::Label(w, slot, "tfName", "", {-58.0f, 11.0f},
                         Text(20, UITheme::kText, engine::TextAnchor::MiddleLeft, false));
        UIWidgets::Label(w, slot, "tfMeters", "", {-58.0f, -13.0f},
                         Text(18, UITheme::kGold, engine::TextAnchor::MiddleLeft, false));
        // Each slot is hidden on its own, so the group with its UIIngameRanks stays active and can
        // bring a slot up when there is an opponent.
        slot.SetActive(false);
    }
    ranks.AddComponent<UIIngameRanks>();
}

// The location's mission under the bolts: its short title, progress and goal; and the banner of a passed one.
void BuildMissionStatus(engine::World& w, engine::Object& page) {
    engine::Object& status = Group(w, page, "MissionStatus", {330.0f, 176.0f});
    TopStrip(status);
    UIWidgets::Panel(w, status, "bg", {250.0f, 92.0f}, {}, kLayer, 0, &UITheme::Chip());
    UIWidgets::Label(w, status, "title", "", {0.0f, 26.0f}, Text(18, UITheme::kTextDim, engine::TextAnchor::MiddleCenter, false));
    // Progress is anchored right at -4 and the goal left at 0, so both numbers grow away from the
    // middle and need no repositioning as digits are added.
    UIWidgets::Label(w, status, "partial", "", {-4.0f, 0.0f}, Text(28, UITheme::kGold, engine::TextAnchor::MiddleRight, true));
    UIWidgets::Label(w, status, "total", "", {0.0f, 0.0f}, Text(22, UITheme::kText, engine::TextAnchor::MiddleLeft, false));
    UIWidgets::Label(w, status, "subtitle", "", {0.0f, -26.0f}, Text(18, UITheme::kTextDim, engine::TextAnchor::MiddleCenter, false));
    // The banner hangs on the page and not on the status block, which is switched off below: a
    // child of an inactive object would stay invisible even when activated.
    UIWidgets::Label(w, page, "MissionPassed", "", {0.0f, 90.0f}, Text(46, UITheme::kGold, engine::TextAnchor::MiddleCenter, true))
        .GetObject()
        .SetActive(false);
    status.SetActive(false);
}

// What the tutorial shows on the page, all hidden until it asks: its text, the tap prompt on its strip and a
// button over the whole screen.
void BuildTutorialParts(engine::World& w, engine::Object& page) {
    UIWidgets::Label(w, page, "TutorialText", "", {0.0f, 120.0f},
                     Text(40, UITheme::kGold, engine::TextAnchor::MiddleCenter, true))
        .GetObject()
        .SetActive(false);
    // The prompt stands with the tutorial's popup, over its dimmed backdrop, so it reads as live.
    Style prompt = Text(34, UITheme::kText, engine::TextAnchor::MiddleCenter, true);
    prompt.layer = UITheme::kPopupLayer;
    UITextField& tap = UIWidgets::Label(w, page, "TapToContinueText", "", {0.0f, -210.0f}, prompt);
    // The background is a child of the text, so one switch shows or hides both. Order 14 keeps it
    // below the text's order of 20.
    UIWidgets::Panel(w, tap.GetObject(), "bg", {520.0f, 64.0f}, {}, UITheme::kPopupLayer, 14, &UITheme::Chip());
    tap.GetObject().SetActive(false);
    engine::Object& all = Group(w, page, "AllScreenButton", {});
    // In world units again: 1920 by 1280 design pixels around the centre. While active it lies
    // over the rest of the page, which is why it starts inactive.
    all.AddComponent<engine::BoxCollider2D>(engine::Vector2{19.2f, 12.8f});
    UIButton& button = all.AddComponent<UIButton>();
    button.inputLayer = UIWidgets::kPageInputLayer;
    button.onReleaseEvent.AddTarget(page, "Signal_OnAllScreenReleased");
    all.SetActive(false);
}

// A floating label's template: kept hidden under the page, copied for each label.
engine::Object& LabelTemplate(engine::World& w, engine::Object& holder, const char* name, const Style& style) {
    // The flyer component sits on the outer object and the writing on a child called "Text", so
    // extra parts such as icons can be added beside the text and move along with it.
    engine::Object& label = Group(w, holder, name, {});
    UIWidgets::Label(w, label, "Text", "", {}, style);
    label.AddComponent<UICoinsFlyer>();
    return label;
}

// The templates of the floating labels: coins (the number beside a coin), the combo beside the car and the
// live news at the right edge.
void BuildLabelTemplates(engine::World& w, engine::Object& page, UIIngamePage& component) {
    engine::Object& holder = Group(w, page, "LabelTemplates", {});
    // Hiding the holder and not the templates leaves each template's own active flag on, so a copy
    // put under an active parent needs no switching on. It happens first, so the templates are
    // built below an inactive parent.
    holder.SetActive(false);
    Style coins = Text(34, UITheme::kGold, engine::TextAnchor::MiddleLeft, true);
    coins.order = 40;
    engine::Object& coin = LabelTemplate(w, holder, "coinsFlyer", coins);
    // The text begins at -4 and the 34-pixel coin at -26 ends at -9, which leaves a gap of 5
    // pixels between them whatever the amount's length.
    coin.Find("Text")->GetTransform().SetLocalPosition(UIWidgets::Px({-4.0f, 0.0f}));
    UIWidgets::Icon(w, coin, "icon", UITheme::Icon::Coin, 34.0f, {-26.0f, 0.0f}, kLayer, 39);
    component.coinsFlyer = coin.GetHandle();
    Style combo = Text(36, UITheme::kText, engine::TextAnchor::MiddleCenter, true);
    combo.order = 40;
    component.comboPlayerFlyer = LabelTemplate(w, holder, "comboPlayerFlyer", combo).GetHandle();
    Style news = Text(24, UITheme::kText, engine::TextAnchor::MiddleCenter, true);
    news.order = 41;
    engine::Object& live = LabelTemplate(w, holder, "liveNewsFlyer", news);
    // Within this label the background has order 38, the star 40 and the texts 41. Its orders have
    // to stay in that sequence for the news to remain readable.
    UIWidgets::Panel(w, live, "bg", {170.0f, 46.0f}, {}, kLayer, 38, &UITheme::Chip());
    UIWidgets::Icon(w, live, "icon", UITheme::Icon::Star, 30.0f, {-58.0f, 0.0f}, kLayer, 40);
    Style badge = news;
    UIWidgets::Label(w, live, "Badge", "", {14.0f, 0.0f}, badge);
    component.liveNewsFlyer = live.GetHandle();
    Style saved = Text(40, UITheme::kGold, engine::TextAnchor::MiddleCenter, true);
    saved.order = 42;
    component.timeSavedFlyer = LabelTemplate(w, holder, "timeSavedFlyer", saved).GetHandle();
    // The countdown stopped: a paused clock beside the seconds.
    engine::Object& stopped = Group(w, holder, "timeStoppedFlyer", {150.0f, 272.0f});
    // Unlike the others this template has neither text nor UICoinsFlyer, and it carries its place
    // itself: at (150, 272) it is level with the time block and starts 12 pixels to the right of
    // that block's chip.
    UIWidgets::Panel(w, stopped, "bg", {66.0f, 66.0f}, {}, kLayer, 0, &UITheme::Chip());
    UIWidgets::Icon(w, stopped, "clock", UITheme::Icon::Clock, 46.0f, {-2.0f, 2.0f}, kLayer, 10);
    UIWidgets::Icon(w, stopped, "pause", UITheme::Icon::Pause, 26.0f, {17.0f, -17.0f}, kLayer, 11);
    component.timeStoppedFlyer = stopped.GetHandle();
}

}  // namespace

engine::Object& IngameScreens::BuildIngamePage(engine::World& w, engine::Object& parent) {
    // The builders called next connect events to the page although its UIIngamePage does not exist
    // yet. That works because the target is the object, and messages are matched by name when they
    // are sent.
    engine::Object& page = UIWidgets::Page(w, parent, "IngamePage");
    BuildStatus(w, page);
    BuildTime(w, page);
    BuildTopRight(w, page);
    BuildRanks(w, page);
    BuildMissionStatus(w, page);
    BuildArrow(w, page, true);
    BuildArrow(w, page, false);
    UIWidgets::Label(w, page, "SpecialCarText", "", {0.0f, -150.0f},
                     Text(34, UITheme::kGold, engine::TextAnchor::MiddleCenter, true));
    BuildTutorialParts(w, page);
    // The component is added as the argument, so it exists before the templates are built and can
    // receive their handles.
    BuildLabelTemplates(w, page, page.AddComponent<UIIngamePage>());
    // The page widget has to bring a UIPage along, since the result is dereferenced unchecked.
    UIPage& frame = *page.GetComponent<UIPage>();
    frame.onEnter.AddTarget(page, "Signal_OnEnter");
    frame.onExit.AddTarget(page, "Signal_OnExit");
    return page;
}

namespace {

// The pause popup's card of the location's mission.
void BuildMissionPanel(engine::World& w, engine::Object& layout) {
    const int layer = UITheme::kPopupLayer;
    engine::Object& panel = Group(w, layout, "MissionPanelPopup", {0.0f, 118.0f});
    UIWidgets::Panel(w, panel, "bg", {420.0f, 118.0f}, {}, layer, 1, &UITheme::Chip());
    // Reuses Text without its outline and corrects what does not suit a popup: the layer goes up
    // to the popup's, and bold is set separately because Text has no parameter for it.
    auto style = [layer](int size, engine::Color color, engine::TextAnchor anchor, bool bold) {
        Style s = Text(size, color, anchor, false);
        s.layer = layer;
        s.bold = bold;
        return s;
    };
    // The component comes first so that each part can be stored in it as it is created. It
    // therefore depends on these handles, not on the object names.
    auto& component = panel.AddComponent<UIMissionsPanelPopup>();
    component.titleText = engine::Handle<UITextField>(
        &UIWidgets::Label(w, panel, "titleText", "", {0.0f, 38.0f}, style(22, UITheme::kGold, engine::TextAnchor::MiddleCenter, true)));
    Style description = style(22, UITheme::kText, engine::TextAnchor::MiddleCenter, false);
    // The box leaves 20 pixels on each side of the 420-pixel card, and fit adapts a longer
    // description to it.
    description.box = {380.0f, 40.0f};
    description.fit = true;
    component.descriptionText = engine::Handle<UITextField>(&UIWidgets::Label(w, panel, "descriptionText", "", {0.0f, 6.0f}, description));
    engine::Object& progress = Group(w, panel, "progressGroup", {0.0f, -32.0f});
    component.progressGroup = progress.GetHandle();
    const Style numbers = style(22, UITheme::kText, engine::TextAnchor::MiddleRight, true);
    // Three fields form one line: the prefix ends at x 0, the goal starts at 2 and the postfix at
    // 40. As built, the goal has 38 pixels before the postfix begins.
    component.progressTextPrefix = engine::Handle<UITextField>(&UIWidgets::Label(w, progress, "prefix", "", {0.0f, 0.0f}, numbers));
    component.progressTextGoal = engine::Handle<UITextField>(&UIWidgets::Label(
        w, progress, "goal", "", {2.0f, 0.0f}, style(22, UITheme::kGold, engine::TextAnchor::MiddleLeft, true)));
    component.progressTextPostfix = engine::Handle<UITextField>(&UIWidgets::Label(
        w, progress, "postfix", "", {40.0f, 0.0f}, style(22, UITheme::kText, engine::TextAnchor::MiddleLeft, true)));
    component.iconMissionCompleted =
        UIWidgets::Icon(w, panel, "icon_mission_completed", UITheme::Icon::Star, 44.0f, {176.0f, 30.0f}, layer, 4).GetObject().GetHandle();
    component.iconDiamond =
        UIWidgets::Icon(w, panel, "icon_diamond", UITheme::Icon::Diamond, 40.0f, {-176.0f, 30.0f}, layer, 4).GetObject().GetHandle();
    component.specialText = engine::Handle<UITextField>(
        &UIWidgets::Label(w, panel, "specialText", "", {0.0f, -54.0f}, style(16, UITheme::kGold, engine::TextAnchor::MiddleCenter, false)));
}

// The row that slides in under the pause popup's card with the location's mission; the other two rows are
// copies made when the popup first shows.
void BuildMissionRows(engine::World& w, engine::Object& content) {
    const int layer = UITheme::kPopupLayer;
    // The row lands at y -190 in the popup's content (-245 plus 55). With 48 pixels of height its
    // top is at -166, 7 pixels below the pause panel, whose lower edge is at -159.
    engine::Object& rows = Group(w, content, "MissionRows", {0.0f, -245.0f});
    engine::Object& row = Group(w, rows, "MissionRow", {0.0f, 55.0f});
    UIWidgets::Panel(w, row, "bg", {560.0f, 48.0f}, {}, layer, 1, &UITheme::Chip());
    Style description = Text(20, UITheme::kText, engine::TextAnchor::MiddleLeft, false);
    description.layer = layer;
    // The description starts at x -236 and may reach 164, so the box keeps it clear of the value,
    // which is anchored at 262 and grows to the left.
    description.box = {400.0f, 36.0f};
    description.fit = true;
    UIWidgets::Label(w, row, "tfDescription", " ", {-236.0f, 0.0f}, description);
    Style value = Text(22, UITheme::kGold, engine::TextAnchor::MiddleRight, true);
    value.layer = layer;
    UIWidgets::Label(w, row, "tfValue", "", {262.0f, 0.0f}, value);
    UIWidgets::Icon(w, row, "icon_mission_completed", UITheme::Icon::Star, 40.0f, {246.0f, 0.0f}, layer, 4);
    Style badge = Text(16, UITheme::kGold, engine::TextAnchor::MiddleCenter, true);
    badge.layer = layer;
    UIWidgets::Label(w, row, "NewsBadge", "", {-262.0f, 22.0f}, badge).GetObject().SetActive(false);
    // The row built here serves as the pattern for the copies, so its child names and positions
    // carry over to the other missions' rows.
    rows.AddComponent<UIIngameMissionsAnimation>().missionRef = row.GetHandle();
}

}  // namespace

engine::Object& IngameScreens::BuildPausePopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "PausePopup");
    engine::Object& content = *popup.Find("content");
    const int layer = UITheme::kPopupLayer;
    UIWidgets::Panel(w, content, "panel", {480.0f, 430.0f}, {0.0f, 56.0f}, layer, 0);
    Style title = Text(50, UITheme::kText, engine::TextAnchor::MiddleCenter, true);
    title.layer = layer;
    // The two layouts are alternatives: the first has a high title with the mission's card and
    // rows, the second a lower title alone. The buttons are added to the content and not to a
    // layout, so they remain when the layouts are swapped.
    engine::Object& layout1 = Group(w, content, "Layout1", {});
    UIWidgets::Label(w, layout1, "titleText", "Pause", {0.0f, 224.0f}, title);
    BuildMissionPanel(w, layout1);
    BuildMissionRows(w, layout1);
    engine::Object& layout2 = Group(w, content, "Layout2", {});
    UIWidgets::Label(w, layout2, "titleText", "Pause", {0.0f, 128.0f}, title);
    layout2.SetActive(false);

    const int input = UIWidgets::kPopupInputLayer;
    // Restart, resume and quit stand in one row; the popup sets the row's height as it shows.
    UIButton& resume = UIWidgets::Button(w, content, "ResumeButton", "Resume", UITheme::Tone::Green, {170.0f, 84.0f},
                                         {0.0f, -94.0f}, layer, input, UITheme::Icon::Play, 30);
    // The side buttons are 145 wide at -162 and 162, which leaves 4.5 pixels to the 170-pixel
    // resume button and 5.5 to the panel's edges. Icon::Count fills the icon's place here because
    // the font size after it cannot be given without it.
    UIButton& replay = UIWidgets::Button(w, content, "ReplayButton", "Restart", UITheme::Tone::Orange,
                                         {145.0f, 72.0f}, {-162.0f, -94.0f}, layer, input, UITheme::Icon::Count, 26);
    UIButton& close = UIWidgets::Button(w, content, "CloseButton", "Quit", UITheme::Tone::Red, {145.0f, 72.0f},
                                        {162.0f, -94.0f}, layer, input, UITheme::Icon::Count, 26);
    UIButton& help = UIWidgets::Button(w, content, "HelpButton", "?", UITheme::Tone::Blue, {64.0f, 64.0f},
                                       {190.0f, 140.0f}, layer, input, UITheme::Icon::Count, 30);

    auto& component = popup.AddComponent<UIPausePopup>();
    component.layout1 = layout1.GetHandle();
    component.layout2 = layout2.GetHandle();
    component.resumeButton = resume.GetObject().GetHandle();
    component.replayButton = replay.GetObject().GetHandle();
    component.closeButton = close.GetObject().GetHandle();
    component.helpButton = help.GetObject().GetHandle();
    // Looked up by name and dereferenced at once, so BuildMissionRows must have run on layout1
    // before this point and must keep that name.
    component.missionRows = layout1.Find("MissionRows")->GetHandle();
    UIPopup& frame = *popup.GetComponent<UIPopup>();
    frame.onShow.AddTarget(popup, "OnShow");
    resume.onReleaseEvent.AddTarget(popup, "Signal_OnResumeRelease");
    replay.onReleaseEvent.AddTarget(popup, "Signal_OnRestartRelease");
    close.onReleaseEvent.AddTarget(popup, "Signal_OnQuitRelease");
    help.onReleaseEvent.AddTarget(popup, "Signal_OnHelpRelease");
    return popup;
}

namespace {

// One offer of the continue popup, built inactive as the template the popup copies for each kind.
engine::Object& BuildSaveMeItem(engine::World& w, engine::Object& popup) {
    const int layer = UITheme::kPopupLayer;
    const int input = UIWidgets::kPopupInputLayer;
    engine::Object& item = Group(w, popup, "SaveMeItemTemplate", {});
    // Switched off before the component and the parts are added, so that nothing of the template
    // shows or takes a press.
    item.SetActive(false);
    auto& component = item.AddComponent<UISaveMeItem>();
    UIWidgets::Panel(w, item, "panel", {520.0f, 360.0f}, {0.0f, 10.0f}, layer, 0);
    Style title = Text(44, UITheme::kText, engine::TextAnchor::MiddleCenter, true);
    title.layer = layer;
    component.tfKeepRunning = engine::Handle<UITextField>(&UIWidgets::Label(w, item, "tfKeepRunning", "", {0.0f, 140.0f}, title));

    // The offer's picture and the seconds it adds.
    engine::Object& picture = Group(w, item, "picture", {-130.0f, 40.0f});
    UIWidgets::Panel(w, picture, "bg", {150.0f, 130.0f}, {}, layer, 1, &UITheme::Chip());
    // The three pictures share one spot and one order, so a copy is expected to show the one that
    // fits its kind of offer. The seconds at order 4 stand in front of whichever is shown.
    component.hand = UIWidgets::Icon(w, picture, "hand", UITheme::Icon::Flag, 96.0f, {0.0f, 8.0f}, layer, 3).GetObject().GetHandle();
    component.turbo = UIWidgets::Icon(w, picture, "turbo", UITheme::Icon::Bolt, 96.0f, {0.0f, 8.0f}, layer, 3).GetObject().GetHandle();
    component.crono = UIWidgets::Icon(w, picture, "crono", UITheme::Icon::Clock, 90.0f, {0.0f, 12.0f}, layer, 3).GetObject().GetHandle();
    Style secs = Text(34, UITheme::kGold, engine::TextAnchor::MiddleCenter, true);
    secs.layer = layer;
    secs.order = 4;
    component.tfSecs = engine::Handle<UITextField>(&UIWidgets::Label(w, picture, "tfSecs", "", {0.0f, -46.0f}, secs));

    // The buy button (in the video node: the scene's choice of the visible buy) and the hidden plain one.
    engine::Object& video = Group(w, item, "videoNode", {90.0f, 40.0f});
    // The buy button and the free text above it are both children of this node, so the component
    // can hide the whole choice through a single handle.
    component.videoNode = video.GetHandle();
    UIButton& buy = UIWidgets::Button(w, video, "BuyButton", "", UITheme::Tone::Green, {230.0f, 96.0f}, {}, layer, input);
    // The target is the offer itself and not the popup: the UISaveMeItem that holds the prices
    // also answers the purchase.
    buy.onReleaseEvent.AddTarget(item, "Signal_OnBuySaveMe");
    Style price = Text(40, UITheme::kText, engine::TextAnchor::MiddleRight, true);
    price.layer = layer;
    price.order = 30;
    // The price is anchored right at x 30 and the 52-pixel currency icon spans 40 to 92, so a
    // longer price grows away from the icon. Coin and diamond lie on the same place, since a price
    // has one currency.
    component.tfPriceVideo = engine::Handle<UITextField>(&UIWidgets::Label(w, buy.GetObject(), "tfPriceVideo", "", {30.0f, 0.0f}, price));
    component.coinsIconVideo = UIWidgets::Icon(w, buy.GetObject(), "coinsIconVideo", UITheme::Icon::Coin, 52.0f, {66.0f, 0.0f}, layer, 30).GetObject().GetHandle();
    component.diamondIconVideo = UIWidgets::Icon(w, buy.GetObject(), "diamondIconVideo", UITheme::Icon::Diamond, 52.0f, {66.0f, 0.0f}, layer, 30).GetObject().GetHandle();
    Style free = Text(22, UITheme::kGold, engine::TextAnchor::MiddleCenter, true);
    free.layer = layer;
    free.order = 30;
    component.freeSaveMeVideoText = engine::Handle<UITextField>(&UIWidgets::Label(w, video, "freeSaveMeVideoText", "", {0.0f, 64.0f}, free));

    // Same size and, with the video node also at (90, 40), the same place as the other buy button.
    // Both send one message, so the purchase takes the same path whichever is visible.
    UIButton& plain = UIWidgets::Button(w, item, "SaveMeButton", "", UITheme::Tone::Green, {230.0f, 96.0f}, {90.0f, 40.0f}, layer, input);
    plain.onReleaseEvent.AddTarget(item, "Signal_OnBuySaveMe");
    component.saveMeButton = engine::Handle<UIButton>(&plain);
    component.tfPrice = engine::Handle<UITextField>(&UIWidgets::Label(w, plain.GetObject(), "tfPrice", "", {30.0f, 0.0f}, price));
    component.coinsIcon = UIWidgets::Icon(w, plain.GetObject(), "coinsIcon", UITheme::Icon::Coin, 52.0f, {66.0f, 0.0f}, layer, 30).GetObject().GetHandle();
    component.diamondIcon = UIWidgets::Icon(w, plain.GetObject(), "diamondIcon", UITheme::Icon::Diamond, 52.0f, {66.0f, 0.0f}, layer, 30).GetObject().GetHandle();

    // The countdown.
    engine::Object& time = Group(w, item, "Time", {0.0f, -62.0f});
    engine::Object& bar = Group(w, time, "Bar", {});
    // Nested as "Time/Bar/bar_orange_bg", the same path as the seconds' bar on the in-race page.
    UIWidgets::Bar(w, bar, "bar_orange_bg", {440.0f, 18.0f}, {}, UITheme::Tone::Orange, 1.0f, layer);

    // Declining: the back button is the visible one; the skip buttons are the other layouts'.
    UIButton& back = UIWidgets::Button(w, item, "BackButton", "No, thanks", UITheme::Tone::Red, {220.0f, 64.0f},
                                       {0.0f, -122.0f}, layer, input, UITheme::Icon::Count, 26);
    component.backButton = engine::Handle<UIButton>(&back);
    UIButton& skip = UIWidgets::Button(w, item, "SkipButton", "Skip", UITheme::Tone::Grey, {160.0f, 56.0f},
                                       {180.0f, 150.0f}, layer, input, UITheme::Icon::Count, 24);
    component.skipButton = engine::Handle<UIButton>(&skip);
    UIButton& skipWeb = UIWidgets::Button(w, item, "SkipButtonWeb", "", UITheme::Tone::Grey, {160.0f, 56.0f},
                                          {180.0f, 150.0f}, layer, input, UITheme::Icon::Count, 24);
    component.skipButtonWeb = engine::Handle<UIButton>(&skipWeb);
    Style small = Text(20, UITheme::kTextDim, engine::TextAnchor::MiddleCenter, false);
    small.layer = layer;
    component.tfSkipWeb = UIWidgets::Label(w, item, "tfSkipWeb", "", {0.0f, -166.0f}, small).GetObject().GetHandle();

    // The opponent still to beat, under the panel.
    engine::Object& opponent = Group(w, item, "opponentPopup", {0.0f, -236.0f});
    component.opponentPopup = opponent.GetHandle();
    UIWidgets::Panel(w, opponent, "bg", {420.0f, 84.0f}, {}, layer, 1, &UITheme::Chip());
    component.fbIconRenderer = engine::Handle<engine::SpriteRenderer>(
        &UIWidgets::Icon(w, opponent, "fb_user", UITheme::Icon::GuestAvatar4, 60.0f, {-170.0f, 0.0f}, layer, 3));
    Style line = Text(22, UITheme::kText, engine::TextAnchor::MiddleLeft, false);
    line.layer = layer;
    line.order = 4;
    component.beatText = engine::Handle<UITextField>(&UIWidgets::Label(w, opponent, "beatText", "", {-128.0f, 22.0f}, line));
    component.opponentNameText = engine::Handle<UITextField>(&UIWidgets::Label(w, opponent, "opponentNameText", "", {-128.0f, -4.0f}, line));
    // A copy of the line style that differs in colour alone, so changes made to the line's layer
    // or order above carry over to it.
    Style gold = line;
    gold.color = UITheme::kGold;
    component.opponentScoreText = engine::Handle<UITextField>(&UIWidgets::Label(w, opponent, "opponentScoreText", "", {90.0f, 14.0f}, gold));
    component.metersMoreText = engine::Handle<UITextField>(&UIWidgets::Label(w, opponent, "metersMoreText", "", {-128.0f, -28.0f}, gold));
    // Hidden as a whole through the group whose handle the component keeps, so the box appears
    // only when there is an opponent to name.
    opponent.SetActive(false);
    return item;
}

}  // namespace

void IngameScreens::BuildRunFlyer(engine::World& w, engine::Object& manager) {
    Style style = Text(56, UITheme::kGold, engine::TextAnchor::MiddleCenter, true);
    // Over the race and its chrome, under every popup: a flyer frozen by the pause stays behind its popup.
    style.layer = UITheme::kChromeLayer;
    // A high order, so that the text also stays in front of other parts drawn on the chrome's
    // layer.
    style.order = 200;
    UIWidgets::TextFlyer(w, manager, "SimpleFlyer", style, 1.2f);
}

engine::Object& IngameScreens::BuildSaveMePopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "SaveMePopup");
    auto& component = popup.AddComponent<UISaveMePopup>();
    // The template is a direct child of the popup and not of its "content", so its coordinates are
    // relative to the popup itself.
    component.itemTemplate = BuildSaveMeItem(w, popup).GetHandle();
    // The position is recorded while the popup still stands where it was built. Taken after a
    // move, it would no longer be the place to return to.
    component.originalPosition = popup.GetTransform().LocalPosition();
    UIPopup& frame = *popup.GetComponent<UIPopup>();
    frame.onShow.AddTarget(popup, "Signal_OnShow");
    // Hiding is reported as well as showing, so the component can end in Signal_OnHide what it
    // began in Signal_OnShow.
    frame.onHide.AddTarget(popup, "Signal_OnHide");
    return popup;
}
