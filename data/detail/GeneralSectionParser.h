#pragma once

#include "data/KorvaneGameData.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace XOL::XML {
class XMLNode;
}

// Reads the game data's "general" section: a list of single elements, each recognised by its tag in a table
// of readers and stored in its own loader values; unknown elements are skipped. Part of the game-data parser, which owns
// the error text.
namespace data::detail {

class GeneralSectionParser {
public:
    /// Both are borrowed for the calls.
    GeneralSectionParser(KorvaneGameData& data, std::string& error) : data(data), error(error) {}

    /// False at the first problem, described in the error text.
    bool Parse(const XOL::XML::XMLNode& section);

private:
    struct Reading;  // one element being read, defined with the readers
    using Reader = bool (*)(Reading&);

    /// The readers by tag.
    static std::span<const std::pair<std::string_view, Reader>> Readers();
    static bool Slipstream(Reading& reading);
    bool ReadElement(const XOL::XML::XMLNode& element);

    KorvaneGameData& data;
    std::string& error;
};

}  // namespace data::detail
