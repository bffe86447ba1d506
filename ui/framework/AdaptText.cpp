/*
 * Each update counts the text of the field found on waking and picks one of two font sizes by that
 * count.
 */
#include "ui/framework/AdaptText.h"

#include "ui/framework/UITextField.h"
#include "ui/framework/detail/Utf8.h"

#include "engine/scene/Object.h"

void AdaptText::Awake() {
    if (UITextField* field = GetObject().GetComponent<UITextField>()) {
        textfield = field->HandleAs<UITextField>();
        defaultSize = field->size;
    }
}

void AdaptText::Update() {
    UITextField* field = textfield.Get();
    if (field == nullptr) {
        return;
    }
    // Counted after decoding, since a character such as é takes two bytes in UTF-8.
    const auto length = static_cast<std::int32_t>(uiframework::detail::DecodeUtf8(field->text).size());
    const std::int32_t wanted = length > CharCount ? WantedSize : defaultSize;
    if (wanted != field->size) {
        field->size = wanted;
        field->ApplyParameters(true);  // widths measured at the old size would wrap wrongly
    }
}
