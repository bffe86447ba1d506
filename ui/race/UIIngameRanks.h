#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Sprite;
}

// The opponent-to-beat display on the in-race page ("Ranks"): two slots, "focus_rank" (the opponent to beat)
// and "new_rank" (the one coming in during a swap), each with its rank, name, metres and picture. The swap
// cross-fades the beaten opponent out and the next one in, then tells the check it has finished.
class UIIngameRanks final : public engine::Component {
public:
    enum class Position { Focus = 0, Enter = 1 };
    static constexpr float kSwapSeconds = 0.6f;  // the length of the "RankSwap" cross-fade
    static constexpr std::size_t kNameLimit = 18;  // longer names show their first 17 characters and "..."

    UIIngameRanks() = default;
    UIIngameRanks(const UIIngameRanks& other) = default;

    void Awake() override;

    void SetRank(Position position, std::int64_t rank, const std::string& name, std::int64_t meters,
                 const engine::Sprite* picture);
    void UpdateMeters(Position position, std::int64_t meters);
    void ShowMeters(Position position);
    void HideMeters(Position position);
    void ShowRank(Position position);
    void HideRank(Position position);
    void FadeRank(Position position, float alpha);
    void PlayTransitionAnimation();
    /// The end of the swap: stops it, slots back at their start and fully opaque, the check goes on.
    void OnRankSwapFinished();
    void ResetPositions();
    /// Stops a running swap without telling the check (the run was left).
    void StopTransition();

    [[nodiscard]] bool IsPlayingAnimation() const { return isPlayingAnimation; }
    [[nodiscard]] engine::Object* Slot(Position position) const;
    /// The name as the display writes it: translated when it is a translation key, cut after 17 characters
    /// (with "...") when longer than 18.
    [[nodiscard]] static std::string DisplayName(const std::string& name);
    [[nodiscard]] static std::string MetersText(std::int64_t meters);

private:
    engine::Sequence RankSwap();

    std::array<engine::Vector3, 2> startPositions{};
    bool isPlayingAnimation = false;
};
