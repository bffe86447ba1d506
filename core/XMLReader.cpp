#include "core/XMLReader.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace XOL::XML {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::string_view kCdataOpen = "![CDATA[";
constexpr std::string_view kCdataClose = "]]>";
constexpr std::string_view kCommentClose = "-->";
constexpr std::size_t kScanWidth = 16;

// Bit i is set when p[i] is c; p must have 16 readable bytes.
std::uint32_t ByteMask(const char* p, char c) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
#else
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kScanWidth; ++i) {
        mask |= static_cast<std::uint32_t>(p[i] == c) << i;
    }
    return mask;
#endif
}

// The bits below n (all of a chunk's bits from 16 on).
std::uint32_t LowBits(std::size_t n) {
    return n >= 32 ? ~0u : (1u << n) - 1u;
}

// Blocks grow from a few items up to sizes that stay clear of the allocator's separately mapped chunks.
constexpr std::size_t kFirstBlockSize = 16;
constexpr std::size_t kLargestNodeBlockSize = 512;
constexpr std::size_t kLargestAttributeBlockSize = 2048;
// Up to this many attributes in one tag are compared pair by pair; more are sorted by hash.
constexpr std::size_t kPairwiseAttributes = 16;

// The characters [begin, end) of text; empty when the range is empty or reversed, never past the end.
std::string_view Slice(std::string_view text, std::size_t begin, std::size_t end) {
    end = std::min(end, text.size());
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

bool IsNameTrim(char c) {
    return c == '\r' || c == '\n' || c == ' ';
}

std::string_view TrimName(std::string_view name) {
    while (!name.empty() && IsNameTrim(name.front())) {
        name.remove_prefix(1);
    }
    while (!name.empty() && IsNameTrim(name.back())) {
        name.remove_suffix(1);
    }
    return name;
}

std::string Excerpt(std::string_view text) {
    constexpr std::size_t kShown = 48;
    return std::string(text.substr(0, kShown)) + (text.size() > kShown ? "..." : "");
}

}  // namespace

// One read of one document; the state of the scan lives here, so XMLReader itself keeps none.
class XMLReader::Parser {
public:
    explicit Parser(std::string_view source) {
        root = std::make_unique<XMLNode>();
        root->storage = std::make_unique<XMLNode::Storage>();
        storage = root->storage.get();
        // The padding lets the scan read whole chunks past the end of the text; it is never part of a view.
        storage->document.reserve(source.size() + kScanWidth);
        storage->document.assign(source);
        storage->document.append(kScanWidth, '\0');
        text = std::string_view(storage->document).substr(0, source.size());
        open = root.get();
    }

    std::unique_ptr<XMLNode> Run() {
        std::size_t p = 0;
        for (;;) {
            const std::size_t previous = p;
            const std::size_t tagOpen = text.find(TAG_START, p);
            if (tagOpen == kNone) {
                break;
            }
            const std::size_t tagClose = text.find(TAG_END, tagOpen + 1);
            if (tagClose == kNone) {
                cutOff = "a tag at offset " + std::to_string(tagOpen) + " has no end";
                break;
            }
            std::size_t tagStart = tagOpen;
            std::string_view tag = Slice(text, tagOpen + 1, tagClose);
            p = tagClose;
            if (tag.empty()) {
                return Fail("empty tag at offset " + std::to_string(tagOpen));
            }
            if (open == nullptr) {
                return Fail("markup at offset " + std::to_string(tagOpen) + " after the root was closed");
            }
            if (tag.front() == '?') {
                continue;
            }
            if (tag.front() == '!') {
                if (!tag.starts_with(kCdataOpen)) {
                    // A comment or another declaration; without its end the rest of the document is dropped.
                    const std::size_t commentEnd = text.find(kCommentClose, tagOpen + 1);
                    if (commentEnd == kNone) {
                        cutOff = "a comment at offset " + std::to_string(tagOpen) + " has no end";
                        break;
                    }
                    p = commentEnd;
                    continue;
                }
                const std::size_t cdataEnd = text.find(kCdataClose, tagOpen + 1);
                if (cdataEnd == kNone) {
                    cutOff = "a CDATA section at offset " + std::to_string(tagOpen) + " has no end";
                    break;
                }
                open->cdataText.append(Slice(text, tagOpen + 1 + kCdataOpen.size(), cdataEnd));
                // The section must be followed directly by a tag, whose '<' is skipped unseen.
                const std::size_t nextTag = cdataEnd + kCdataClose.size() + 1;
                const std::size_t nextClose = nextTag <= text.size() ? text.find(TAG_END, nextTag) : kNone;
                if (nextClose == kNone) {
                    return Fail("CDATA section at offset " + std::to_string(tagOpen) + " is not followed by a tag");
                }
                tagStart = nextTag - 1;
                tag = Slice(text, nextTag, nextClose);
                p = nextClose;
                if (tag.empty()) {
                    return Fail("empty tag at offset " + std::to_string(tagStart));
                }
            }
            if (tag.front() == SLASH) {
                Close(previous, tagStart);
            } else if (!Open(tag)) {
                return nullptr;
            }
        }
        if (cutOff.empty() && open != nullptr && open != root.get()) {
            cutOff = "the document ends inside <" + Excerpt(open->tagNameText) + ">";
        }
        Finish();
        return std::move(root);
    }

    /// Why the text read last stops short of a whole document (a cut-off tag, an element left open); empty
    /// when it reads to its end.
    [[nodiscard]] const std::string& CutOff() const { return cutOff; }

private:
    std::unique_ptr<XMLNode> Fail(const std::string& message) {
        engine::Log::Warning("XMLReader", message);
        return nullptr;
    }

    // The closing tag's name is not compared with the open element's.
    void Close(std::size_t previousMarkupEnd, std::size_t tagStart) {
        if (open->childCount == 0) {
            open->innerTextView = Slice(text, previousMarkupEnd + 1, tagStart);
        }
        open = open->parent;
    }

    bool Open(std::string_view tag) {
        const bool selfClosing = tag.back() == SLASH;
        if (selfClosing) {
            tag.remove_suffix(1);
        }
        XMLNode* node = NewNode();
        node->parent = open;
        ++open->childCount;
        const std::size_t space = tag.find(SPACE);
        node->tagNameText = TrimName(tag.substr(0, space));
        if (space != kNone && !ReadAttributes(*node, tag.substr(space))) {
            return false;
        }
        if (!selfClosing) {
            open = node;
        }
        return true;
    }

    // rest starts with the space after the tag name, so every name has a space before it. A name runs from
    // the last space before its '="' (a space inside an earlier value counts), a value up to the next quote.
    // Spaces, '="' and quotes are found sixteen bytes at a time, as bit masks.
    bool ReadAttributes(XMLNode& node, std::string_view rest) {
        pending.clear();
        signatures.clear();
        const char* const begin = rest.data();
        const char* const end = begin + rest.size();
        const char* lastSpace = begin;
        const char* pos = begin;      // where the search for the next '="' or quote goes on
        const char* value = nullptr;  // inside a value while set
        for (const char* chunk = begin; chunk < end; chunk += kScanWidth) {
            const std::size_t left = static_cast<std::size_t>(end - chunk);
            const std::uint32_t spaces = ByteMask(chunk, SPACE) & LowBits(left);
            const std::uint32_t quotes = ByteMask(chunk, QUOTE) & LowBits(left);
            const std::uint32_t beginQuotes = ByteMask(chunk, '=') & ByteMask(chunk + 1, QUOTE) & LowBits(left - 1);
            for (;;) {
                const std::uint32_t ahead = pos > chunk ? ~LowBits(static_cast<std::size_t>(pos - chunk)) : ~0u;
                const std::uint32_t found = (value != nullptr ? quotes : beginQuotes) & ahead;
                const int first = std::countr_zero(found);  // 32 when nothing was found
                if (const std::uint32_t passed = spaces & ahead & LowBits(static_cast<std::size_t>(first)); passed != 0) {
                    lastSpace = chunk + (31 - std::countl_zero(passed));
                }
                if (found == 0) {
                    break;
                }
                const char* const at = chunk + first;
                if (value != nullptr) {
                    pending.back().value = std::string_view(value, at);
                    value = nullptr;
                    pos = at + 1;
                } else {
                    const std::string_view name(lastSpace + 1, at);
                    pending.push_back({name, {}});
                    signatures.push_back(Signature(name));
                    value = at + BEGIN_QUOTE.size();
                    pos = value;
                }
            }
        }
        if (value != nullptr) {
            // Its value has no closing quote: the attribute is not read.
            pending.pop_back();
            signatures.pop_back();
        }
        const XMLNode::Attribute* repeated = FindRepeatedName();
        if (repeated != nullptr) {
            Fail("attribute \"" + Excerpt(repeated->name) + "\" repeated in <" + Excerpt(node.tagNameText) + ">");
            return false;
        }
        node.firstAttribute = StoreAttributes();
        node.attributeCount = pending.size();
        return true;
    }

    // Equal names have equal signatures (their length and first and last eight characters), so the names of
    // one tag are nearly always told apart without comparing them.
    static std::uint64_t Signature(std::string_view name) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        if (name.size() >= 8) {
            std::memcpy(&head, name.data(), 8);
            std::memcpy(&tail, name.data() + name.size() - 8, 8);
        } else {
            for (const char c : name) {
                head = (head << 8) | static_cast<unsigned char>(c);
            }
        }
        return head ^ std::rotl(tail, 29) ^ (std::uint64_t{name.size()} * 0x9E3779B97F4A7C15ull);
    }

    // Names without a space between them overlap (each runs back to the same space), so a long tag can
    // hold many long names; hashing each name only past the previous one keeps the check linear.
    const XMLNode::Attribute* FindRepeatedName() {
        const std::size_t count = pending.size();
        if (count <= kPairwiseAttributes) {
            for (std::size_t i = 1; i < count; ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    if (signatures[i] == signatures[j] && pending[i].name == pending[j].name) {
                        return &pending[i];
                    }
                }
            }
            return nullptr;
        }
        hashes.clear();
        const char* hashedStart = nullptr;
        std::size_t hashedLength = 0;
        std::uint64_t hash = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view name = pending[i].name;
            if (name.data() != hashedStart || name.size() < hashedLength) {
                hashedStart = name.data();
                hashedLength = 0;
                hash = 14695981039346656037ull;  // FNV-1a
            }
            for (; hashedLength < name.size(); ++hashedLength) {
                hash = (hash ^ static_cast<unsigned char>(name[hashedLength])) * 1099511628211ull;
            }
            hashes.emplace_back(hash ^ (name.size() * 0x9E3779B97F4A7C15ull), i);
        }
        std::sort(hashes.begin(), hashes.end());
        for (std::size_t run = 0; run < hashes.size();) {
            std::size_t runEnd = run + 1;
            while (runEnd < hashes.size() && hashes[runEnd].first == hashes[run].first) {
                ++runEnd;
            }
            for (std::size_t i = run + 1; i < runEnd; ++i) {
                for (std::size_t j = run; j < i; ++j) {
                    if (pending[hashes[i].second].name == pending[hashes[j].second].name) {
                        return &pending[hashes[i].second];
                    }
                }
            }
            run = runEnd;
        }
        return nullptr;
    }

    // Takes count items from the last block, or from a new one that holds at least that many.
    template <typename T>
    static T* Allocate(std::vector<XMLNode::Storage::Block<T>>& blocks, std::size_t count, std::size_t firstSize,
                       std::size_t largestSize) {
        if (blocks.empty() || blocks.back().size - blocks.back().used < count) {
            const std::size_t grown = blocks.empty() ? firstSize : std::min(blocks.back().size * 2, largestSize);
            const std::size_t size = std::max(grown, count);
            blocks.push_back({std::make_unique_for_overwrite<T[]>(size), size, 0});
        }
        XMLNode::Storage::Block<T>& block = blocks.back();
        T* items = &block.items[block.used];
        block.used += count;
        return items;
    }

    const XMLNode::Attribute* StoreAttributes() {
        if (pending.empty()) {
            return nullptr;
        }
        XMLNode::Attribute* stored =
            Allocate(storage->attributes, pending.size(), kFirstBlockSize, kLargestAttributeBlockSize);
        std::copy(pending.begin(), pending.end(), stored);
        return stored;
    }

    XMLNode* NewNode() {
        ++nodeCount;
        return Allocate(storage->nodes, 1, kFirstBlockSize, kLargestNodeBlockSize);
    }

    template <typename Visit>
    void ForEachNode(Visit visit) {
        for (XMLNode::Storage::Block<XMLNode>& block : storage->nodes) {
            for (std::size_t i = 0; i < block.used; ++i) {
                visit(block.items[i]);
            }
        }
    }

    // Children go into one flat array only now, when the sizes of all runs are known. Nodes were made in
    // document order, so filling each parent's run in that order keeps siblings in order.
    void Finish() {
        storage->children.resize(nodeCount);
        const XMLNode** cursor = storage->children.data();
        const auto reserveRun = [&cursor](XMLNode& node) {
            node.firstChild = cursor;
            cursor += node.childCount;
            node.childCount = 0;
        };
        reserveRun(*root);
        ForEachNode(reserveRun);
        ForEachNode([](XMLNode& node) { node.parent->firstChild[node.parent->childCount++] = &node; });
    }

    std::unique_ptr<XMLNode> root;
    XMLNode::Storage* storage = nullptr;
    std::string_view text;
    XMLNode* open = nullptr;
    std::size_t nodeCount = 0;
    std::vector<XMLNode::Attribute> pending;  // the tag being read
    std::vector<std::uint64_t> signatures;    // of pending's names
    std::vector<std::pair<std::uint64_t, std::size_t>> hashes;
    std::string cutOff;
};

std::unique_ptr<XMLNode> XMLReader::read(std::string_view text) {
    try {
        return Parser(text).Run();
    } catch (const std::exception& e) {
        // Only allocation can throw here, on a document too large for memory.
        engine::Log::Warning("XMLReader", std::string("document not read: ") + e.what());
        return nullptr;
    }
}

std::unique_ptr<XMLNode> XMLReader::readWhole(std::string_view text, std::string& problem) {
    problem.clear();
    try {
        Parser parser(text);
        std::unique_ptr<XMLNode> tree = parser.Run();
        if (tree == nullptr) {
            problem = "the document does not read (see the warning before)";
        } else if (!parser.CutOff().empty()) {
            problem = parser.CutOff();
            tree.reset();
        }
        return tree;
    } catch (const std::exception& e) {
        problem = std::string("document not read: ") + e.what();
        return nullptr;
    }
}

}  // namespace XOL::XML
