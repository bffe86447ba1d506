#pragma once

#include "core/XOLVector3.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One element of a document read by XMLReader: its tag, attributes as written, child elements in document
// order, and the raw inner text and CDATA content. The tree is read-only once read; the root returned by
// XMLReader::read owns every node of its tree and the document text they point into, so views and node
// pointers taken from a tree stay valid exactly as long as its root.
namespace XOL::XML {

class XMLNode {
public:
    struct Attribute {
        std::string_view name;
        std::string_view value;  // as written: no entity decoding, no trimming
    };

    XMLNode() = default;
    ~XMLNode();
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;
    XMLNode(XMLNode&&) = delete;  // children point back at their parent's address
    XMLNode& operator=(XMLNode&&) = delete;

    // Tree.
    /// "NONE" for the nameless root.
    [[nodiscard]] std::string_view tagName() const { return tagNameText; }
    /// Null for the root.
    [[nodiscard]] const XMLNode* parentNode() const { return parent; }
    [[nodiscard]] std::span<const XMLNode* const> children() const { return {firstChild, childCount}; }
    /// In document order; names are unique within a node.
    [[nodiscard]] std::span<const Attribute> attributes() const { return {firstAttribute, attributeCount}; }
    /// Raw characters before the closing tag; set only on an element without children.
    [[nodiscard]] std::string_view innerText() const { return innerTextView; }
    /// Contents of every CDATA section met while this element was open, concatenated.
    [[nodiscard]] const std::string& cdata() const { return cdataText; }

    /// First direct child with exactly this tag name, or null.
    [[nodiscard]] const XMLNode* Item(std::string_view name) const;

    // Attributes. A present value that is not a number of the asked kind gives the default and a warning.
    [[nodiscard]] bool HasAttribute(std::string_view name) const;
    [[nodiscard]] std::optional<std::string> GetAttributeAsString(std::string_view name) const;
    [[nodiscard]] std::string GetAttributeAsString(std::string_view name, std::string_view defaultValue) const;
    [[nodiscard]] float GetAttributeAsFloat(std::string_view name,
                                            float defaultValue = std::numeric_limits<float>::quiet_NaN()) const;
    [[nodiscard]] std::int32_t GetAttributeAsInt(std::string_view name, std::int32_t defaultValue = 0) const;
    /// True for "true" in any letter case and for "1", false for any other present text.
    [[nodiscard]] bool GetAttributeAsBool(std::string_view name, bool defaultValue = false) const;
    /// Comma-separated, empty pieces dropped; the first three pieces give x, y, z and missing ones are 0.
    [[nodiscard]] Math::XOLVector3 GetAttributeAsVector3(std::string_view name,
                                                         Math::XOLVector3 defaultValue = Math::XOLVector3::zero) const;

private:
    friend class XMLReader;
    struct Storage;

    [[nodiscard]] const Attribute* FindAttribute(std::string_view name) const;
    void WarnMalformed(const Attribute& attribute, std::string_view kind) const;

    std::string_view tagNameText = "NONE";
    XMLNode* parent = nullptr;
    const XMLNode** firstChild = nullptr;
    std::size_t childCount = 0;
    const Attribute* firstAttribute = nullptr;
    std::size_t attributeCount = 0;
    std::string_view innerTextView;
    std::string cdataText;
    std::unique_ptr<Storage> storage;  // the root's only
};

// What a root owns for its whole tree: the document copy every view points into, the nodes and attributes in
// blocks (so a deep tree is freed without recursion, and a large one without one huge allocation) and the flat
// array the nodes' children live in.
struct XMLNode::Storage {
    template <typename T>
    struct Block {
        std::unique_ptr<T[]> items;
        std::size_t size = 0;
        std::size_t used = 0;
    };

    std::string document;
    std::vector<Block<XMLNode>> nodes;
    std::vector<Block<Attribute>> attributes;
    std::vector<const XMLNode*> children;
};

}  // namespace XOL::XML
