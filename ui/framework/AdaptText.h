#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>

class UITextField;

// Swaps the text field on its object to another font size while its text is long: more than CharCount code
// points take WantedSize, shorter texts the size the field woke with.
class AdaptText final : public engine::Component {
public:
    AdaptText() = default;
    AdaptText(const AdaptText& other) : engine::Component(other), CharCount(other.CharCount), WantedSize(other.WantedSize) {}

    std::int32_t CharCount = 0;
    std::int32_t WantedSize = 0;

    [[nodiscard]] std::int32_t DefaultSize() const { return defaultSize; }

    void Awake() override;
    void Update() override;

private:
    std::int32_t defaultSize = 0;
    engine::Handle<UITextField> textfield;
};
