#pragma once

#include "data/KorvaneGameData.h"

#include <string>

namespace XOL::XML {
class XMLNode;
}

// Reads the game data's "general" section: a list of single elements, each recognised by its tag and
// stored in its own loader values; unknown elements are skipped. Part of the game-data parser, which owns
// the error text.
namespace data::detail {

class GeneralSectionParser {
public:
    /// Both are borrowed for the calls.
    GeneralSectionParser(KorvaneGameData& data, std::string& error) : data(data), error(error) {}

    /// False at the first problem, described in the error text.
    bool Parse(const XOL::XML::XMLNode& section);

private:
    bool Element(const XOL::XML::XMLNode& element);
    bool Slipstream(const XOL::XML::XMLNode& element);

    KorvaneGameData& data;
    std::string& error;
};

}  // namespace data::detail
