/*
 * Keeps one text table per language and answers look-ups from it. Parsing fills the tables from
 * the document's elements; after that the public getters all pass through one look-up that picks
 * the table and then the key. The character list picks its table by the same rule but reads it
 * whole. The device's language is worked out from the environment separately, and a caller has to
 * set it for look-ups to use it.
 */
#include "data/KorvaneTranslations.h"

#include "core/XMLNode.h"
#include "engine/platform/Log.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Keeps log and error messages short: at most 48 bytes of the text, then "..." if more was cut.
// The count is in bytes, so a multi-byte character can be split at the end.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t kShown = 48;
    return std::string(text.substr(0, kShown)) + (text.size() > kShown ? "..." : "");
}

// Compares ranges directly, so the answer does not depend on the C locale and a negative char is
// simply not a letter.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string KorvaneTranslations::GetLocaleString(std::string_view key) const {
    return GetLocaleStringWithLocale(localeToUse, key);
}

std::string KorvaneTranslations::GetLocaleStringWithLocale(std::string_view language, std::string_view key) const {
    return std::string(Lookup(language, key));
}

std::string_view KorvaneTranslations::LocaleText(std::string_view key) const { return Lookup(localeToUse, key); }

std::u32string KorvaneTranslations::LocaleCharacters() const {
    auto table = strings.find(localeToUse);
    if (table == strings.end()) {
        table = strings.find("en");
    }
    std::u32string chars;
    if (table == strings.end()) {
        return chars;
    }
    for (const auto& [key, text] : table->second) {
        // The loop has no step of its own: Next moves i past the character it decodes.
        for (std::size_t i = 0; i < text.size();) {
            chars.push_back(engine::utf8::Next(text, i));
        }
    }
    // unique removes only neighbouring repeats, so the sort must come first.
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    return chars;
}

// The result views either the stored text or the caller's own key, so with a missing key it lives
// no longer than the key's characters do.
std::string_view KorvaneTranslations::Lookup(std::string_view language, std::string_view key) const {
    auto table = strings.find(language);
    if (table == strings.end()) {
        table = strings.find("en");
    }
    if (table == strings.end()) {
        engine::Log::Warning("KorvaneDataLoader", "no translations for \"" + Excerpt(language) + "\" nor \"en\"");
        return key;
    }
    const auto text = table->second.find(key);
    return text != table->second.end() ? std::string_view(text->second) : key;
}

// The first variable that is set and not empty decides alone, even when its value leads to "en";
// the later ones are then not read.
std::string KorvaneTranslations::DeviceLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        const std::string_view locale(value);
        if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) {
            return "en";
        }
        std::string language;
        for (const char c : locale) {
            if (!IsAsciiLetter(c)) {
                break;
            }
            language.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        }
        // Only the leading letters count: "pt_BR.UTF-8" gives "pt", while "english" has seven
        // letters and gives "en".
        return language.size() == 2 || language.size() == 3 ? language : "en";
    }
    return "en";
}

bool KorvaneTranslations::ParseTranslations(const XOL::XML::XMLNode& root, std::string& error) {
    for (const XOL::XML::XMLNode* languageNode : root.children()) {
        auto id = languageNode->GetAttributeAsString("id");
        if (!id) {
            error = "<" + Excerpt(languageNode->tagName()) + "> has no \"id\"";
            return false;
        }
        if (strings.contains(*id)) {
            error = "the language \"" + Excerpt(*id) + "\" appears twice";
            return false;
        }
        // Filled apart and stored only once complete, so a repeated key leaves no half-read
        // language behind.
        Table<std::string> texts;
        for (const XOL::XML::XMLNode* text : languageNode->children()) {
            if (!texts.emplace(std::string(text->tagName()), text->cdata()).second) {
                error = "the key \"" + Excerpt(text->tagName()) + "\" appears twice in \"" + Excerpt(*id) + "\"";
                return false;
            }
        }
        strings.emplace(std::move(*id), std::move(texts));
    }
    return true;
}
