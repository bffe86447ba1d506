#pragma once

#include "core/XMLNode.h"

#include <memory>
#include <string>
#include <string_view>

// The framework's reader for the plain XML of the game data and translations. It scans for markup with
// plain searches: attribute names run from the last space before '="', values are kept as written (no
// entities), CDATA contents collect on the open element, and nesting is never validated. Documents are
// downloaded, so every search is bounded and a malformed document gives no tree at all.
namespace XOL::XML {

class XMLReader {
public:
    static constexpr char TAG_START = '<';
    static constexpr char TAG_END = '>';
    static constexpr char SPACE = ' ';
    static constexpr char QUOTE = '"';
    static constexpr char SLASH = '/';
    static constexpr std::string_view BEGIN_QUOTE = "=\"";

    /// The nameless root ("NONE") holding the document's elements; a document that ends inside markup gives
    /// the tree read so far. Null, with one warning, for an empty tag, a CDATA section with no tag after it,
    /// a repeated attribute name or markup after a closing tag that closed the root. The caller owns the tree.
    [[nodiscard]] static std::unique_ptr<XMLNode> read(std::string_view text);
    /// As read, but null (with the reason in problem) also for a document that does not read to its end: one
    /// cut off inside markup or with an element left open. A download is checked this way before it is kept.
    [[nodiscard]] static std::unique_ptr<XMLNode> readWhole(std::string_view text, std::string& problem);

private:
    class Parser;
};

}  // namespace XOL::XML
