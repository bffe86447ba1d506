#include "ui/menus/root/KorvaneUITransitionManager.h"

void KorvaneUITransitionManager::OpenPopup(std::string_view /*popupName*/) {}

void KorvaneUITransitionManager::ClosePopup(const std::function<void()>& /*afterClose*/) {}

void KorvaneUITransitionManager::ClosePopupAndOpen(std::string_view /*popupName*/, std::string_view /*text*/,
                                                   bool /*fireworks*/) {}

void KorvaneUITransitionManager::OpenBuyPopup(std::string_view /*title*/, std::string_view /*description*/) {}

void KorvaneUITransitionManager::OnPageChanged(std::string_view /*currentPage*/, std::string_view /*pastPage*/) {}

void KorvaneUITransitionManager::InitializeBackground(engine::Transform& /*background*/) {}
