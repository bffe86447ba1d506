/*
 * Assembles two popups from theme widgets and returns them with their parts, art and event wiring
 * in place. Each builder starts from UIWidgets::Popup, fills its "content" child, adds the popup's
 * own component and then connects show and release events to that popup by message name. Labels
 * are created empty, so the texts have to be filled in after building. Object names and nesting
 * matter as much as looks, because most parts are not handed to the components as handles.
 */
#include "ui/race/DailyBonusScreens.h"

#include "ui/race/RewardArt.h"
#include "ui/race/UIDailyBonusDay.h"
#include "ui/race/UIDailyBonusPopup.h"
#include "ui/race/UIDailyBonusSequencePopup.h"
#include "ui/race/detail/ScreenParts.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UINineSlice.h"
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

using uirace::detail::Group;
using uirace::detail::Text;
using engine::Vector2;
using Style = UIWidgets::LabelStyle;
constexpr int kLayer = UITheme::kPopupLayer;
constexpr Vector2 kCell{158.0f, 214.0f};

// A cell background in a button tone: the theme's button face, stretched to the cell.
void CellFace(engine::World& w, engine::Object& cell, const char* name, UITheme::Tone tone, Vector2 size, int order,
              bool active) {
    UINineSlice& face = UIWidgets::Panel(w, cell, name, size, {0.0f, 0.0f}, kLayer, order, &UITheme::Button(tone));
    // The face is created in either case and merely switched off when unwanted, so a cell can
    // change its look later without building anything.
    face.GetObject().SetActive(active);
}

// The first day cell, the template of the others: the day on top, the prize's icon and amount, and the looks of
// a passed day, today and the other days.
engine::Object& DayCell(engine::World& w, engine::Object& items, engine::Object& popup) {
    engine::Object& cell = Group(w, items, "Day", {0.0f, 0.0f});
    // These three faces share one spot, one size and order 1, and just the blue one starts active.
    // Whoever switches the look has to turn one off as another goes on, because two active faces
    // at the same order have no defined front.
    CellFace(w, cell, "normal_bg", UITheme::Tone::Blue, kCell, 1, true);
    CellFace(w, cell, "dayfive_bg", UITheme::Tone::Orange, kCell, 1, false);
    CellFace(w, cell, "dayten_bg", UITheme::Tone::Orange, kCell, 1, false);

    engine::Object& normal = Group(w, cell, "normal", {0.0f, 0.0f});
    // The band is 140 wide and spans y 58 to 98, inside the cell's top edge at 107, so it backs
    // the day label at y 78.
    UIWidgets::Panel(w, normal, "band", {kCell.x - 18.0f, 40.0f}, {0.0f, 78.0f}, kLayer, 2, &UITheme::BarTrack());
    engine::Object& today = Group(w, cell, "today", {0.0f, 0.0f});
    // At order 0 the halo lies behind the cell's faces, and with 300 pixels against a cell of 158
    // by 214 its rim shows around them.
    RewardArt::IconObject(w, today, "halo", RewardArt::Glow(), 300.0f, {0.0f, 6.0f}, kLayer, 0)
        .SetColor({1.0f, 0.9f, 0.4f, 0.8f});
    // Today's face measures 168 by 226 at order 2, so it covers the normal background completely
    // and stands 5 pixels out at the sides and 6 at top and bottom.
    CellFace(w, today, "face", UITheme::Tone::Green, {kCell.x + 10.0f, kCell.y + 12.0f}, 2, true);
    UIWidgets::Label(w, today, "tfToday", "", {0.0f, 80.0f}, Text(24, kLayer, UITheme::kText, true, 12));
    today.SetActive(false);

    engine::Object& fireworks = Group(w, cell, "fireworks", {0.0f, 8.0f});
    RewardArt::IconObject(w, fireworks, "rays", RewardArt::Glow(), 190.0f, {0.0f, 0.0f}, kLayer, 3);
    fireworks.SetActive(false);

    // The prize's picture at scale 1 is 124 design pixels; the popup scales it per prize.
    const engine::Sprite& coin = UITheme::IconSprite(UITheme::Icon::Coin);
    // The sprite's width in design pixels at scale 1, at 100 design pixels to a world unit: a
    // texture 128 pixels wide at 200 pixels per unit is 0.64 units, which gives 64.
    const float natural = coin.TextureRect().width * 100.0f / coin.PixelsPerUnit();
    engine::Object& holder = Group(w, cell, "iconHolder", {0.0f, 4.0f});
    // The correction sits on the holder so that the icon below it keeps scale 1 and can be scaled
    // per prize without knowing the art's resolution. With a natural width of 64 the holder gets
    // 1.9375, and an icon scale of 0.5 then shows 62 pixels. It is derived from the coin alone, so
    // a sprite twice as wide as the coin comes out twice as wide.
    const float s = 124.0f / natural;
    holder.GetTransform().SetLocalScale({s, s, 1.0f});
    engine::Object& icon = Group(w, holder, "icon", {0.0f, 0.0f});
    auto& picture = icon.AddComponent<engine::SpriteRenderer>(coin);
    picture.SetSortingLayerID(kLayer);
    picture.SetSortingOrder(6);

    UIWidgets::Label(w, cell, "tfDay", "", {0.0f, 78.0f}, Text(22, kLayer, UITheme::kText, false, 11));
    Style prize = Text(28, kLayer, UITheme::kGold, true, 11);
    // The box is 142 wide, 8 pixels in from each side of the cell, and fit keeps a long prize text
    // within it.
    prize.box = {kCell.x - 16.0f, 34.0f};
    prize.fit = true;
    UIWidgets::Label(w, cell, "tfPrize", "", {0.0f, -78.0f}, prize);

    engine::Object& passed = Group(w, cell, "passed", {0.0f, 0.0f});
    // Order 8 puts the shade over the prize's icon at 6, and the stamp at 9 stays on top of the
    // shade.
    UIWidgets::Panel(w, passed, "shade", kCell, {0.0f, 0.0f}, kLayer, 8, &UITheme::Button(UITheme::Tone::Navy));
    RewardArt::IconObject(w, passed, "stamp", RewardArt::CheckStamp(), 96.0f, {0.0f, -6.0f}, kLayer, 9);
    passed.SetActive(false);

    // The whole cell is a button: tapping today's cell collects.
    cell.AddComponent<engine::BoxCollider2D>(engine::Vector2{kCell.x * UIWidgets::kUnitsPerPixel, kCell.y * UIWidgets::kUnitsPerPixel});
    auto& button = cell.AddComponent<UIButton>();
    button.inputLayer = UIWidgets::kPopupInputLayer;
    // The press goes to the popup and not to the cell, so one handler serves the days.
    // UIDailyBonusPopup is added to the popup later, which works because the target is the object,
    // not the component.
    button.onReleaseEvent.AddTarget(popup, "Signal_OnDailyItemPressed");
    cell.AddComponent<UIDailyBonusDay>();
    return cell;
}

}  // namespace

engine::Object& DailyBonusScreens::BuildCalendarPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "DailyBonusPopup");
    // The pointer is dereferenced unchecked: the popup widget has to provide a child of this name.
    engine::Object& content = *popup.Find("content");
    UIWidgets::Panel(w, content, "panel", {900.0f, 470.0f}, {0.0f, -6.0f}, kLayer, 0);
    UIWidgets::Label(w, content, "title", "", {0.0f, 184.0f}, Text(42, kLayer, UITheme::kGold, true));
    UIWidgets::Label(w, content, "subTitle", "", {0.0f, 140.0f}, Text(22, kLayer, UITheme::kTextDim));
    engine::Object& items = Group(w, content, "Items", {0.0f, 0.0f});
    engine::Object& first = DayCell(w, items, popup);
    UIButton& collect = UIWidgets::Button(w, content, "CollectButton", "", UITheme::Tone::Green, {250.0f, 80.0f},
                                          {0.0f, -176.0f}, kLayer, UIWidgets::kPopupInputLayer);
    Style label = Text(32, kLayer, UITheme::kText, false, 12);
    UIWidgets::Label(w, collect.GetObject(), "tfTextfield", "", {0.0f, 3.0f}, label);
    uirace::detail::FireworksSpots(w, content, "fireworks", UIDailyBonusPopup::kFireworks, {0.0f, 20.0f}, {860.0f, 420.0f});

    auto& calendar = popup.AddComponent<UIDailyBonusPopup>();
    // The calendar gets the first cell as a handle and needs it intact, since it is both a shown
    // day and the pattern for the rest.
    calendar.itemRef = first.GetHandle();
    using gamedata::DailyBonus;
    // Kinds repeat in this list of ten (coin stands at 0, 3 and 8), so an entry is told apart by
    // its position and not by its kind. Reordering changes which picture appears where.
    calendar.dailyBonusIcons = {RewardArt::DailyBonusSprite(DailyBonus::Coin),      RewardArt::DailyBonusSprite(DailyBonus::Fuel),
                                RewardArt::DailyBonusSprite(DailyBonus::ExtraSpin), RewardArt::DailyBonusSprite(DailyBonus::Coin),
                                RewardArt::DailyBonusSprite(DailyBonus::Diamond),   RewardArt::DailyBonusSprite(DailyBonus::Boost),
                                RewardArt::DailyBonusSprite(DailyBonus::Fuel),      RewardArt::DailyBonusSprite(DailyBonus::ExtraSpin),
                                RewardArt::DailyBonusSprite(DailyBonus::Coin),      RewardArt::DailyBonusSprite(DailyBonus::Diamond)};
    calendar.misteryItemIcon = RewardArt::MysteryIcon();
    calendar.dailyBonusBoosterIcons = {UITheme::IconSprite(UITheme::Icon::Bolt),  UITheme::IconSprite(UITheme::Icon::Star),
                                       RewardArt::CarIcon(),                      UITheme::IconSprite(UITheme::Icon::Coin),
                                       UITheme::IconSprite(UITheme::Icon::Star),  UITheme::IconSprite(UITheme::Icon::Clock)};
    for (gamedata::CarId car : {gamedata::CarId::Car_3_europe, gamedata::CarId::Car_3_oriental, gamedata::CarId::Car_3_muscle,
                                gamedata::CarId::Car_3_american}) {
        // Here the car's id travels with its picture, so the order of the entries carries no
        // meaning; the four cars currently share one icon.
        calendar.carIcons.push_back({car, RewardArt::CarIcon()});
    }
    UIPopup& frame = *popup.GetComponent<UIPopup>();
    frame.onShow.AddTarget(popup, "OnShow");
    collect.onReleaseEvent.AddTarget(popup, "Signal_OnOkRelease");
    return popup;
}

engine::Object& DailyBonusScreens::BuildSequencePopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, "DailyBonusSequencePopup");
    // A second "content" inside the widget's own one: the parts of this popup live at
    // "content/content", and a lookup by path has to include both levels.
    engine::Object& content = Group(w, *popup.Find("content"), "content", {0.0f, 0.0f});
    UIWidgets::Panel(w, content, "panel", {600.0f, 440.0f}, {0.0f, -6.0f}, kLayer, 0);
    UIWidgets::Label(w, content, "titleText", "", {0.0f, 168.0f}, Text(40, kLayer, UITheme::kGold, true));
    Style body = Text(22, kLayer, UITheme::kTextDim);
    body.wrap = true;
    body.box = {520.0f, 60.0f};
    UIWidgets::Label(w, content, "descriptionText", "", {0.0f, 112.0f}, body);
    RewardArt::IconObject(w, content, "glow", RewardArt::Glow(), 220.0f, {-170.0f, 0.0f}, kLayer, 2);
    RewardArt::IconObject(w, content, "icon", RewardArt::CarIcon(), 130.0f, {-170.0f, 0.0f}, kLayer, 5);
    Style line = Text(24, kLayer);
    // With a left anchor x is where the text begins, so the two lines at x -80 share a left edge
    // whatever their length.
    line.anchor = engine::TextAnchor::MiddleLeft;
    UIWidgets::Label(w, content, "saveText", "", {-80.0f, 40.0f}, line);
    UIWidgets::Label(w, content, "daysLeftPrefixText", "", {-80.0f, -4.0f}, line);
    Style days = Text(44, kLayer, UITheme::kGold, true);
    UIWidgets::Label(w, content, "daysLeftText", "", {40.0f, -50.0f}, days);
    UIWidgets::Label(w, content, "daysLeftPostfixText", "", {80.0f, -50.0f}, line);
    // The two buttons are 220 wide and centred at -126 and 126, which leaves 32 pixels between
    // them.
    UIButton& skip = UIWidgets::Button(w, content, "OkButton", "", UITheme::Tone::Red, {220.0f, 78.0f},
                                       {-126.0f, -150.0f}, kLayer, UIWidgets::kPopupInputLayer);
    UIWidgets::Label(w, skip.GetObject(), "TextField", "", {0.0f, 3.0f}, Text(30, kLayer, UITheme::kText, false, 12));
    UIButton& buy = UIWidgets::Button(w, content, "BuyButton", "", UITheme::Tone::Blue, {220.0f, 78.0f},
                                      {126.0f, -150.0f}, kLayer, UIWidgets::kPopupInputLayer);
    UIWidgets::Icon(w, buy.GetObject(), "diamond", UITheme::Icon::Diamond, 46.0f, {-66.0f, 3.0f}, kLayer, 12);
    // Diamond and coin occupy the same spot as the price's currency. The coin starts hidden, and
    // showing it requires hiding the diamond, as both have order 12.
    UIWidgets::Icon(w, buy.GetObject(), "coin", UITheme::Icon::Coin, 46.0f, {-66.0f, 3.0f}, kLayer, 12)
        .GetObject()
        .SetActive(false);
    UIWidgets::Label(w, buy.GetObject(), "tfTextfield", "", {18.0f, 3.0f}, Text(32, kLayer, UITheme::kText, false, 12));

    popup.AddComponent<UIDailyBonusSequencePopup>();
    UIPopup& frame = *popup.GetComponent<UIPopup>();
    frame.onShow.AddTarget(popup, "Signal_OnEnter");
    skip.onReleaseEvent.AddTarget(popup, "Signal_OnOkButtonRelease");
    buy.onReleaseEvent.AddTarget(popup, "Signal_OnBuyButtonRelease");
    return popup;
}
