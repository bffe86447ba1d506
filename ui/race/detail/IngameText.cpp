/*
 * Looks up, joins, compares and sets texts so that a label is laid out again only when its
 * characters change; a missing field, path or loader is tolerated.
 */
#include "ui/race/detail/IngameText.h"

#include "ui/framework/UITextField.h"

#include "data/KorvaneDataLoader.h"

#include "engine/scene/Object.h"
#include "engine/text/Utf8.h"

#include <charconv>

namespace uirace::detail {

// The longest value, -9223372036854775808, takes 20 characters, so the 24 suffice and no error
// check is needed. No terminator is written.
IngameText::Digits::Digits(std::int64_t value) : end(std::to_chars(buffer, buffer + sizeof buffer, value).ptr) {}

void IngameText::SetText(UITextField* field, std::string_view text) {
    if (field != nullptr && field->text != text) {
        field->text = text;
        field->ApplyParameters();
    }
}

const std::string& IngameText::Composed(std::initializer_list<std::string_view> parts) {
    thread_local std::string text;
    text.clear();
    // The buffer is already cleared here, so a part must not view an earlier result of this method
    // on the same thread.
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

std::string_view IngameText::Localized(const char* key) {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    return loader != nullptr ? loader->LocaleText(key) : std::string_view(key);
}

std::u32string IngameText::CharactersOf(std::initializer_list<const char*> keys) {
    std::u32string chars(UITextField::kNumberCharacters);
    for (const char* key : keys) {
        const std::string_view text = Localized(key);
        // Next moves i past the character it decodes, so the loop has no step of its own. Repeated
        // characters stay in the result.
        for (std::size_t i = 0; i < text.size();) {
            chars.push_back(engine::utf8::Next(text, i));
        }
    }
    return chars;
}

UITextField* IngameText::Text(const engine::Object& page, const char* path) {
    engine::Object* object = page.Find(path);
    return object != nullptr ? object->GetComponent<UITextField>() : nullptr;
}

}  // namespace uirace::detail
