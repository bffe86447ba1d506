#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>

// The counts of unread and total messages of the publisher's news board, for the start page's news button.
// They follow the host's news events and stay 0 where the host has no board, as on the desktop. A component
// kept across loads, reached through Instance.
class KorvaneNewsIntegration final : public engine::Component {
public:
    [[nodiscard]] static KorvaneNewsIntegration* Instance();

    [[nodiscard]] std::int32_t UnreadNews() const { return unreadNews; }
    [[nodiscard]] std::int32_t TotalNews() const { return totalNews; }
    /// Reads both counts from the host again.
    void UpdateMessagesCount();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnMessagesChanged();

    static inline engine::Handle<engine::Component> instance;

    std::int32_t unreadNews = 0;
    std::int32_t totalNews = 0;
};
