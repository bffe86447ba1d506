#pragma once

#include <map>
#include <string>
#include <string_view>

namespace XOL::XML {
class XMLNode;
}

// The translated texts of the translations document ("translations.xml"): one table per language, each from
// key to text, and the language that look-ups use. A language without a table reads the English one, and a
// key missing from the chosen table shows as the key itself (never the English text).
class KorvaneTranslations {
public:
    template <class T>
    using Table = std::map<std::string, T, std::less<>>;

    /// GetLocaleStringWithLocale in the language in use ("en" until the translations are read).
    [[nodiscard]] std::string GetLocaleString(std::string_view key) const;
    [[nodiscard]] std::string GetLocaleStringWithLocale(std::string_view language, std::string_view key) const;
    /// GetLocaleString without a copy, for texts remade often: a view of the table's text (or of the key when
    /// it has none), valid until the translations are read again.
    [[nodiscard]] std::string_view LocaleText(std::string_view key) const;

    /// Every character the texts of the language in use hold (the English table's for a language without
    /// one), each once, in code-point order: what screens ready their fonts with as they load. Empty before
    /// the translations are read.
    [[nodiscard]] std::u32string LocaleCharacters() const;

    [[nodiscard]] const std::string& LocaleToUse() const { return localeToUse; }
    void SetLocaleToUse(std::string language) { localeToUse = std::move(language); }

    /// The language code of the user's locale (LC_ALL, LC_MESSAGES, then LANG: "it_IT.UTF-8" gives "it");
    /// "en" when none is set or it is "C" or "POSIX".
    [[nodiscard]] static std::string DeviceLanguage();

protected:
    /// Fills the tables from the root's language elements, in document order; false at the first language
    /// without "id", repeated "id" or repeated key, with the problem in error and the earlier languages kept.
    bool ParseTranslations(const XOL::XML::XMLNode& root, std::string& error);

private:
    /// The language's text for the key, or the key itself (logged when neither the language nor English has
    /// a table).
    [[nodiscard]] std::string_view Lookup(std::string_view language, std::string_view key) const;

    Table<Table<std::string>> strings;
    std::string localeToUse = "en";
};
