#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Object;
class World;
}  // namespace engine
class UITextField;
class UIButton;

// Small helpers the reward screens share: translated texts, text fields and buttons found by path, the
// master clock's readings and the front popup's name.
namespace uirace::detail {

/// The translation of the key; the key itself without a configuration loader.
[[nodiscard]] std::string Translated(std::string_view key);
/// The number with the screen root's group separator.
[[nodiscard]] std::string FormatNumber(std::int32_t value);

/// The text field on the object at that path under `root`, if any.
[[nodiscard]] UITextField* FieldAt(const engine::Object& root, std::string_view path);
/// Writes the text and lays it out again; false when there is no field there.
bool SetText(const engine::Object& root, std::string_view path, std::string_view text);
void SetText(UITextField* field, std::string_view text);
[[nodiscard]] UIButton* ButtonAt(const engine::Object& root, std::string_view path);
/// Shows or hides the object at that path, when it exists.
void SetActiveAt(const engine::Object& root, std::string_view path, bool active);

/// The race's fireworks (`count` bursts over the children of `placeholders`) and their end; nothing
/// without the fireworks manager.
void StartFireworks(std::int32_t count, engine::Object& placeholders);
void ClearFireworks();

/// The object name of the UI manager's front popup and active page, or "".
[[nodiscard]] std::string FrontPopupName();
[[nodiscard]] std::string ActivePageName();

}  // namespace uirace::detail
