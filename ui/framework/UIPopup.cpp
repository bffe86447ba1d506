/*
 * Ties a popup to the UI manager and to its own object's active state. Awake registers the popup
 * and hides it, activation and deactivation then become onShow and onHide, and OnDestroy takes it
 * off the manager again. SetStackDepth works by differences from the depth last set, so the layers
 * the popup's parts have among themselves survive each move.
 */
#include "ui/framework/UIPopup.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"

#include "engine/scene/Object.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextMesh.h"

#include <algorithm>
#include <array>

UIPopup::UIPopup(const UIPopup& other)
    : IntrusiveListNode<UIPopup>(other),
      onShow(other.onShow),
      onHide(other.onHide),
      onRemoveFromStack(other.onRemoveFromStack),
      showOnAwake(other.showOnAwake),
      pausesGame(other.pausesGame) {}

bool UIPopup::PausesGameByName(std::string_view popupName) {
    static constexpr std::array<std::string_view, 6> kRunning = {"SaveMePopup",   "WheelPopup",
                                                                 "DailyBonusPopup", "RankFeedbackPopup",
                                                                 "CurrencyPopup", "LoadingPopup"};
    // The match is exact, and a name not in the list, even an empty one, pauses the game.
    return std::find(kRunning.begin(), kRunning.end(), popupName) == kRunning.end();
}

void UIPopup::SetStackDepth(int depth) {
    // If PopupLayer gave 100 for the old depth and 200 for the new, a renderer at 103 would go to
    // 203.
    const int delta = UITheme::PopupLayer(depth) - UITheme::PopupLayer(stackDepth);
    stackDepth = depth;
    if (delta == 0) {
        return;
    }
    engine::Object& root = GetObject();
    for (engine::Renderer* renderer : root.GetComponentsInChildren<engine::Renderer>(true)) {
        renderer->SetSortingLayerID(renderer->SortingLayerID() + delta);
    }
    for (UITextField* field : root.GetComponentsInChildren<UITextField>(true)) {
        field->sortingLayerID += delta;
        if (engine::TextMesh* mesh = field->TextMesh()) {
            // Assigned, not shifted, so the mesh ends on the field's layer even if the renderer
            // loop already moved it.
            mesh->SetSortingLayerID(field->sortingLayerID);
        }
    }
    for (UINineSlice* slice : root.GetComponentsInChildren<UINineSlice>(true)) {
        slice->sortingLayerID += delta;
        slice->ApplyParameters();
    }
    for (UIButton* button : root.GetComponentsInChildren<UIButton>(true)) {
        button->inputLayer += delta;
    }
}

void UIPopup::Awake() {
    awakeGuard = true;
    UIManager* manager = UIManager::Get();
    if (manager != nullptr) {
        manager->AddPopup(*this);
    }
    // Hidden before the push, while the guard keeps OnDisable from raising onHide.
    GetObject().SetActive(false);
    if (showOnAwake && manager != nullptr) {
        manager->PushPopup(*this, true);
    }
    awakeGuard = false;
}

void UIPopup::OnEnable() {
    if (!awakeGuard) {
        onShow.Invoke(this);
    }
}

void UIPopup::OnDisable() {
    if (!awakeGuard) {
        onHide.Invoke(this);
    }
}

void UIPopup::OnDestroy() {
    if (UIManager* manager = UIManager::Get()) {
        manager->RemovePopup(*this);
    }
}
