/*
 * Assembles a themed popup frame, takes the touch handling off its backdrop, and fills its content
 * with a panel, a title and a wrapped text. Title and text are created empty, under fixed names by
 * which they can be found and written later. The popup itself carries the name in
 * KorvaneTutorialManager::kPopupName.
 */
#include "ui/race/TutorialScreens.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIWidgets.h"

#include "race/tutorial/KorvaneTutorialManager.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

engine::Object& TutorialScreens::BuildTutorialPopup(engine::World& w, engine::Object& parent) {
    engine::Object& popup = UIWidgets::Popup(w, parent, KorvaneTutorialManager::kPopupName);
    // The popup is answered by the in-race page's buttons under it (the full-screen button, a chevron): its
    // backdrop dims the race but lets the touches through.
    if (engine::Object* backdrop = popup.Find("background/bg_black_gradient")) {
        if (auto* catcher = backdrop->GetComponent<UIButton>()) {
            w.DestroyImmediate(*catcher);
        }
        if (auto* area = backdrop->GetComponent<engine::BoxCollider2D>()) {
            w.DestroyImmediate(*area);
        }
    }
    // Relies on UIWidgets::Popup having made a "content" child: unlike the backdrop, it is
    // required, as each widget below hangs under it.
    engine::Object& content = *popup.Find("content");
    const int layer = UITheme::kPopupLayer;
    UIWidgets::Panel(w, content, "panel", {680.0f, 230.0f}, {0.0f, 170.0f}, layer, 0);
    UIWidgets::LabelStyle title;
    title.size = 34;
    title.color = UITheme::kGold;
    title.outline = true;
    title.layer = layer;
    UIWidgets::Label(w, content, "popupTitle", "", {0.0f, 245.0f}, title);
    UIWidgets::LabelStyle text;
    text.size = 26;
    text.wrap = true;
    text.box = {600.0f, 130.0f};
    text.layer = layer;
    UIWidgets::Label(w, content, "popupTextField", "", {0.0f, 150.0f}, text);
    return popup;
}
