#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {
class Object;
}
class UITextField;

// The text work the in-race page and the parts it owns share: texts remade often (every refresh, every
// label) are composed in kept storage and set only when they change, so a steady frame allocates nothing.
namespace uirace::detail {

class IngameText {
public:
    /// A number written into a buffer of its own.
    class Digits {
    public:
        explicit Digits(std::int64_t value);
        [[nodiscard]] std::string_view View() const { return {buffer, static_cast<std::size_t>(end - buffer)}; }

    private:
        char buffer[24];
        char* end;
    };

    /// Sets the field's text and applies it, only when it differs.
    static void SetText(UITextField* field, std::string_view text);
    /// The parts joined in storage this thread keeps between calls; valid until the next call.
    [[nodiscard]] static const std::string& Composed(std::initializer_list<std::string_view> parts);
    /// The translation, valid until the translations are read again (no copy).
    [[nodiscard]] static std::string_view Localized(const char* key);
    /// The characters of the translations of `keys` in the language in use, and those of numbers.
    [[nodiscard]] static std::u32string CharactersOf(std::initializer_list<const char*> keys);
    /// The text field of the part of `page` at `path`, or null.
    [[nodiscard]] static UITextField* Text(const engine::Object& page, const char* path);
};

}  // namespace uirace::detail
