/*
 * Writes, fades and moves two child slots, which are looked up by name at each use and skipped
 * when absent. Awake has to run before a swap, since it records the resting positions that
 * RankSwap moves between and ResetPositions restores. PlayTransitionAnimation starts the RankSwap
 * sequence, which steps both slots frame by frame and ends in OnRankSwapFinished; StopTransition
 * ends it from outside.
 */
#include "ui/race/UIIngameRanks.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UITextField.h"

#include "core/TimeManager.h"
#include "core/Truncation.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

// The order must match Position: Focus is 0 and Enter is 1, and the same index picks the slot's
// entry in startPositions.
constexpr std::array<const char*, 2> kSlotNames = {"focus_rank", "new_rank"};

std::size_t Index(UIIngameRanks::Position position) { return static_cast<std::size_t>(position); }

// Code points of UTF-8 text: the byte offset where the n-th one starts (the size when there are fewer).
std::size_t OffsetOfCodePoint(const std::string& text, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a cut never lands
        // inside a character. "é" is the bytes C3 A9: C3 counts, A9 does not.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == n) {
                return i;
            }
            ++count;
        }
    }
    return text.size();
}

std::size_t CodePoints(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void UIIngameRanks::Awake() {
    for (std::size_t i = 0; i < kSlotNames.size(); ++i) {
        if (engine::Object* slot = GetObject().Find(kSlotNames[i])) {
            startPositions[i] = slot->GetTransform().LocalPosition();
        }
    }
}

engine::Object* UIIngameRanks::Slot(Position position) const { return GetObject().Find(kSlotNames[Index(position)]); }

std::string UIIngameRanks::DisplayName(const std::string& name) {
    // A name that is a translation key reads translated; any other shows as it is.
    std::string shown = uirace::detail::Translated(name);
    // The limit counts characters, not bytes, and is tested after translation. 18 characters stay
    // whole; of 20, the first 17 are kept and "..." follows.
    if (CodePoints(shown) > kNameLimit) {
        shown = shown.substr(0, OffsetOfCodePoint(shown, kNameLimit - 1)) + "...";
    }
    return shown;
}

std::string UIIngameRanks::MetersText(std::int64_t meters) {
    return uirace::detail::FormatNumber(XOL::Core::Truncation::ToInt32(static_cast<double>(meters))) + " " +
           uirace::detail::Translated("meters_short");
}

void UIIngameRanks::SetRank(Position position, std::int64_t rank, const std::string& name, std::int64_t meters,
                            const engine::Sprite* picture) {
    engine::Object* slot = Slot(position);
    if (slot == nullptr) {
        return;
    }
    uirace::detail::SetText(*slot, "tfRank", std::to_string(rank));
    uirace::detail::SetText(*slot, "tfName", DisplayName(name));
    uirace::detail::SetText(*slot, "tfMeters", MetersText(meters));
    // Without a picture the slot keeps the sprite it already has, so a reused slot goes on showing
    // the previous one.
    if (engine::Object* user = slot->Find("fb_user"); user != nullptr && picture != nullptr) {
        if (auto* sprite = user->GetComponent<engine::SpriteRenderer>()) {
            sprite->SetSprite(*picture);
        }
    }
}

void UIIngameRanks::UpdateMeters(Position position, std::int64_t meters) {
    if (engine::Object* slot = Slot(position)) {
        uirace::detail::SetText(*slot, "tfMeters", MetersText(meters));
    }
}

void UIIngameRanks::ShowMeters(Position position) {
    if (engine::Object* slot = Slot(position)) {
        uirace::detail::SetActiveAt(*slot, "tfMeters", true);
    }
}

void UIIngameRanks::HideMeters(Position position) {
    if (engine::Object* slot = Slot(position)) {
        uirace::detail::SetActiveAt(*slot, "tfMeters", false);
    }
}

void UIIngameRanks::ShowRank(Position position) {
    if (engine::Object* slot = Slot(position)) {
        slot->SetActive(true);
    }
}

void UIIngameRanks::HideRank(Position position) {
    if (engine::Object* slot = Slot(position)) {
        slot->SetActive(false);
    }
}

void UIIngameRanks::FadeRank(Position position, float alpha) {
    engine::Object* slot = Slot(position);
    if (slot == nullptr) {
        return;
    }
    for (const char* part : {"tfRank", "tfName", "tfMeters"}) {
        if (UITextField* field = uirace::detail::FieldAt(*slot, part)) {
            field->color.a = alpha;
            field->ApplyParameters();
        }
    }
    for (const char* part : {"fb_user", "frame_avatar_facebook"}) {
        if (engine::Object* object = slot->Find(part)) {
            if (auto* sprite = object->GetComponent<engine::SpriteRenderer>()) {
                // The colour is read back first so that only its alpha changes and any tint stays.
                engine::Color c = sprite->GetColor();
                c.a = alpha;
                sprite->SetColor(c);
            }
        }
    }
}

void UIIngameRanks::PlayTransitionAnimation() {
    // The starting look is set here because RankSwap waits for the next frame before its first
    // step; without this both ranks could show at full strength until then.
    FadeRank(Position::Focus, 1.0f);
    FadeRank(Position::Enter, 0.0f);
    isPlayingAnimation = true;
    // A swap still running is stopped first, so two sequences never drive the same slots.
    StopSequence("RankSwap");
    StartSequence(RankSwap(), "RankSwap");
}

engine::Sequence UIIngameRanks::RankSwap() {
    float t = 0.0f;
    while (t < 1.0f) {
        co_await engine::NextFrame{};
        // Progress runs from 0 to 1 over kSwapSeconds: a frame of 0.15 s adds 0.25, leaving the
        // focus slot at alpha 0.75 and the entering one at 0.25. The cap makes the last step land
        // exactly on 1.
        t = std::min(1.0f, t + TimeManager::Master().DeltaTime() / kSwapSeconds);
        FadeRank(Position::Focus, 1.0f - t);
        FadeRank(Position::Enter, t);
        // The incoming opponent rises into the focus slot's place.
        if (engine::Object* enter = Slot(Position::Enter)) {
            // Each step is worked out from the recorded positions, not from where the slot is now,
            // so rounding does not add up over the frames.
            const engine::Vector3 from = startPositions[Index(Position::Enter)];
            const engine::Vector3 to = startPositions[Index(Position::Focus)];
            enter->GetTransform().SetLocalPosition(from + (to - from) * t);
        }
    }
    OnRankSwapFinished();
}

void UIIngameRanks::OnRankSwapFinished() {
    StopSequence("RankSwap");
    isPlayingAnimation = false;
    ResetPositions();
    FadeRank(Position::Focus, 1.0f);
    FadeRank(Position::Enter, 1.0f);
    // Told last, when the flag is cleared and both slots are back in place and opaque, so the
    // check can set new ranks or start another swap without this method undoing it.
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        check->OnRankSwapFinished();
    }
}

void UIIngameRanks::ResetPositions() {
    for (std::size_t i = 0; i < kSlotNames.size(); ++i) {
        if (engine::Object* slot = GetObject().Find(kSlotNames[i])) {
            slot->GetTransform().SetLocalPosition(startPositions[i]);
        }
    }
}

void UIIngameRanks::StopTransition() {
    StopSequence("RankSwap");
    isPlayingAnimation = false;
    ResetPositions();
    FadeRank(Position::Focus, 1.0f);
    FadeRank(Position::Enter, 1.0f);
}
