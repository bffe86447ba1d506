/*
 * A differential fuzz target: the same bytes go through XMLReader::read and through PlainRead, and
 * the two must agree on whether reading fails and, node by node, on the resulting tree. A
 * disagreement traps, which the fuzzer sees as a crash. PlainRead therefore spells out the
 * reader's rules, and a deliberate change of those rules has to be made in both places.
 */
#include "core/XMLNode.h"
#include "core/XMLReader.h"
#include "engine/platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads any bytes as a document and compares the tree with a plain, unoptimised reading of the same rules
// (one search at a time, copies everywhere). Then calls every getter on every attribute, so that each view the
// reader handed out is read through and the address sanitizer checks it.
namespace {

using XOL::XML::XMLNode;

// The root keeps the name "NONE" because no tag ever names it. Children are owned through
// unique_ptr, so a node's address stays valid as its parent's vector grows, and the bare parent
// pointer can rely on that.
struct PlainNode {
    std::string tagName = "NONE";
    PlainNode* parent = nullptr;
    std::vector<std::unique_ptr<PlainNode>> children;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string innerText;
    std::string cdata;
};

// Strips carriage returns, line feeds and spaces but not tabs. A name made up of nothing else
// becomes empty.
std::string_view TrimName(std::string_view name) {
    const std::size_t first = name.find_first_not_of("\r\n ");
    if (first == std::string_view::npos) {
        return {};
    }
    return name.substr(first, name.find_last_not_of("\r\n ") - first + 1);
}

// Null where the reader must fail.
std::unique_ptr<PlainNode> PlainRead(std::string_view text) {
    constexpr std::size_t npos = std::string_view::npos;
    auto root = std::make_unique<PlainNode>();
    PlainNode* open = root.get();
    std::size_t p = 0;
    for (;;) {
        // Where the last tag ended, so that a closing tag can take the text since then as inner
        // text.
        const std::size_t previous = p;
        const std::size_t start = text.find('<', p);
        // Running out of tags is no failure: elements still open stay in the tree as they are.
        if (start == npos) {
            return root;
        }
        const std::size_t close = text.find('>', start + 1);
        if (close == npos) {
            return root;
        }
        std::string_view tag = text.substr(start + 1, close - start - 1);
        std::size_t tagStart = start;
        p = close;
        // Closing the root leaves open null. The document may end there, but one more complete tag
        // makes it fail.
        if (tag.empty() || open == nullptr) {
            return nullptr;
        }
        if (tag[0] == '?') {
            continue;
        }
        if (tag[0] == '!') {
            if (!tag.starts_with("![CDATA[")) {
                const std::size_t end = text.find("-->", start + 1);
                if (end == npos) {
                    return root;
                }
                p = end;
                continue;
            }
            const std::size_t end = text.find("]]>", start + 1);
            if (end == npos) {
                return root;
            }
            // The opener is nine characters long and holds no "]", so end is at least start + 9
            // and the length cannot underflow.
            open->cdata += text.substr(start + 9, end - start - 9);
            // Skips "]]>" and one more character, taken as the "<" of a tag that follows directly.
            // In "<a><![CDATA[x]]></a>" start is 3 and end is 13, so next is 17, the tag is "/a"
            // and tagStart is 16.
            const std::size_t next = end + 4;
            const std::size_t nextClose = next > text.size() ? npos : text.find('>', next);
            if (nextClose == npos) {
                return nullptr;
            }
            tag = text.substr(next, nextClose - next);
            tagStart = next - 1;
            p = nextClose;
            if (tag.empty()) {
                return nullptr;
            }
        }
        if (tag[0] == '/') {
            // Inner text belongs to childless elements; text around child elements is dropped. The
            // closing tag's name is not compared with the open element's. The length test matters
            // when a closing tag is the very first character: 0 - 0 - 1 would wrap around.
            if (open->children.empty()) {
                open->innerText = previous + 1 < tagStart ? text.substr(previous + 1, tagStart - previous - 1) : "";
            }
            open = open->parent;
            continue;
        }
        const bool selfClosing = tag.back() == '/';
        if (selfClosing) {
            tag.remove_suffix(1);
        }
        auto node = std::make_unique<PlainNode>();
        node->parent = open;
        const std::size_t space = tag.find(' ');
        node->tagName = TrimName(tag.substr(0, space));
        if (space != npos) {
            const std::string_view rest = tag.substr(space);
            for (std::size_t k = 0;;) {
                const std::size_t equals = rest.find("=\"", k);
                if (equals == npos) {
                    break;
                }
                // rest begins with a space, so rfind always finds one. In ` a="1"` equals is 2,
                // the name starts at 1 and the value is the one character at 4.
                const std::size_t nameStart = rest.rfind(' ', equals) + 1;
                const std::size_t valueEnd = rest.find('"', equals + 2);
                // An unclosed value ends the attribute list but keeps the attributes before it,
                // whereas a repeated name fails the whole document.
                if (valueEnd == npos) {
                    break;
                }
                std::string name(rest.substr(nameStart, equals - nameStart));
                for (const auto& attribute : node->attributes) {
                    if (attribute.first == name) {
                        return nullptr;
                    }
                }
                node->attributes.emplace_back(std::move(name), rest.substr(equals + 2, valueEnd - equals - 2));
                k = valueEnd;
            }
        }
        // The address is taken before the move, which leaves node null.
        PlainNode* added = node.get();
        open->children.push_back(std::move(node));
        if (!selfClosing) {
            open = added;
        }
    }
}

// Writes to a volatile must be carried out, so the optimiser cannot drop the getter results added
// to it.
volatile std::size_t sink = 0;

void Check(bool condition) {
    if (!condition) {
        // Unlike assert, the trap also works in builds with NDEBUG.
        __builtin_trap();
    }
}

void CallGetters(const XMLNode& node) {
    for (const XMLNode::Attribute& attribute : node.attributes()) {
        Check(node.HasAttribute(attribute.name));
        // Looking up by name must return this very attribute, because a document with a repeated
        // name never gets this far.
        Check(node.GetAttributeAsString(attribute.name) == attribute.value);
        sink = sink + static_cast<std::size_t>(node.GetAttributeAsInt(attribute.name));
        sink = sink + static_cast<std::size_t>(node.GetAttributeAsFloat(attribute.name, 0.0f) != 0.0f);
        sink = sink + static_cast<std::size_t>(node.GetAttributeAsBool(attribute.name));
        sink = sink + static_cast<std::size_t>(node.GetAttributeAsVector3(attribute.name).x != 0.0f);
    }
    for (const XMLNode* child : node.children()) {
        // Siblings may share a tag name, so the names are compared and not the pointers.
        const XMLNode* first = node.Item(child->tagName());
        Check(first != nullptr && first->tagName() == child->tagName());
    }
}

void Compare(const PlainNode& plain, const XMLNode& node) {
    Check(node.tagName() == plain.tagName);
    Check(node.innerText() == plain.innerText);
    Check(node.cdata() == plain.cdata);
    // Sizes are compared before the loops index both sides.
    Check(node.attributes().size() == plain.attributes.size());
    for (std::size_t i = 0; i < plain.attributes.size(); ++i) {
        Check(node.attributes()[i].name == plain.attributes[i].first);
        Check(node.attributes()[i].value == plain.attributes[i].second);
    }
    CallGetters(node);
    Check(node.children().size() == plain.children.size());
    for (std::size_t i = 0; i < plain.children.size(); ++i) {
        Check(node.children()[i]->parentNode() == &node);
        Compare(*plain.children[i], *node.children()[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    static_cast<void>(quiet);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto root = XOL::XML::XMLReader::read(text);
    const auto plain = PlainRead(text);
    Check((root == nullptr) == (plain == nullptr));
    if (root != nullptr) {
        Check(root->parentNode() == nullptr);
        Compare(*plain, *root);
    }
    return 0;
}
