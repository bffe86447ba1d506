/*
 * Pins down the tree built from a document, the odd results for loose markup included, and the
 * inputs that give no tree. The table tests parse a document, flatten the tree to one line with
 * Dump and compare that with the expected text, in which NONE is the tag name of the root that the
 * reader puts above the document's elements. Other tests walk the nodes directly to check parents,
 * lookup by name, attribute scanning, and very large or deep input. The last suite compares read
 * with the stricter readWhole.
 */
#include "core/XMLReader.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using XOL::XML::XMLNode;
using XOL::XML::XMLReader;

// name{attr=value;...}'innerText'#cdata#(children...), parts left out when empty.
std::string Dump(const XMLNode& node) {
    std::string out(node.tagName());
    if (!node.attributes().empty()) {
        out += '{';
        for (const XMLNode::Attribute& attribute : node.attributes()) {
            out.append(attribute.name).append("=").append(attribute.value).append(";");
        }
        // Each attribute ended with ';', so the last one is overwritten by the closing brace. This
        // needs at least one attribute, which the check above ensures.
        out.back() = '}';
    }
    if (!node.innerText().empty()) {
        out.append("'").append(node.innerText()).append("'");
    }
    if (!node.cdata().empty()) {
        out.append("#").append(node.cdata()).append("#");
    }
    if (!node.children().empty()) {
        out += '(';
        for (const XMLNode* child : node.children()) {
            // Recurses once per level, so it suits shallow trees only; the deep nesting test walks
            // its tree with a loop instead.
            out.append(Dump(*child)).append(" ");
        }
        out.back() = ')';
    }
    return out;
}

struct TreeCase {
    const char* name;
    std::string_view document;
    std::string_view tree;
};

class XMLReaderTreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(XMLReaderTreeTest, BuildsTree) {
    engine::LogCapture log;
    const auto root = XMLReader::read(GetParam().document);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Dump(*root), GetParam().tree);
    // Loose markup that is tolerated is tolerated silently.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// A tag name ends at the first space, and an attribute name runs back from its '=' to the nearest
// space. Tabs and line feeds do not count as that space, so in <A x="1"(tab)y="2"/> the second
// name is x="1"(tab)y. Closing tags go up one level without comparing names, so </X> closes <B>.
// An element with children gets no inner text, and a CDATA section directly before its element's
// closing tag appears both in cdata and, with its markup, in the inner text.
INSTANTIATE_TEST_SUITE_P(
    Documents, XMLReaderTreeTest,
    testing::Values(
        TreeCase{"ElementsAttributesText", R"(<A><B x="1" y="2"/><C>hi</C></A>)", "NONE(A(B{x=1;y=2} C'hi'))"},
        TreeCase{"DeclarationLeavesNoNode", R"(<?xml version="1.0"?><A/>)", "NONE(A)"},
        TreeCase{"EmptyDocument", "", "NONE"},
        TreeCase{"TextWithoutMarkup", "just text", "NONE"},
        TreeCase{"CdataWithMarkupCharacters", "<A><![CDATA[a<b>c]]></A>", "NONE(A'<![CDATA[a<b>c]]>'#a<b>c#)"},
        TreeCase{"CdataGoesToOpenChild", "<A><B><![CDATA[x]]></B></A>", "NONE(A(B'<![CDATA[x]]>'#x#))"},
        TreeCase{"CdataSectionsConcatenate", "<A><![CDATA[one]]><B/><![CDATA[two]]></A>", "NONE(A#onetwo#(B))"},
        // The character after "]]>" is skipped as the next tag's '<', so a space there shifts the tag.
        TreeCase{"SpaceAfterCdataOpensElement", "<A><B><![CDATA[x]]> </B></A>", "NONE(A(B#x#(</B)))"},
        TreeCase{"CommentAfterCdataIsElement", "<A><![CDATA[x]]><!-- c --></A>", "NONE(A#x#(!--))"},
        TreeCase{"CommentLeavesNoNode", "<A><!-- <B/> --><C/></A>", "NONE(A(C))"},
        // The text after a comment starts just after the "-->"'s first character.
        TreeCase{"TextAfterComment", "<A><!-- c -->text</A>", "NONE(A'->text')"},
        TreeCase{"UnclosedCommentDropsRest", "<A><B/><!-- never closed <C/>", "NONE(A(B))"},
        TreeCase{"UnclosedCdataDropsRest", "<A><B/><![CDATA[x <C/>", "NONE(A(B))"},
        TreeCase{"TabInsteadOfSpace", "<A\tx=\"1\"/>", "NONE(A\tx=\"1\")"},
        TreeCase{"TabBeforeAttributeName", "<A x=\"1\"\ty=\"2\"/>", "NONE(A{x=1;x=\"1\"\ty=2})"},
        TreeCase{"LineFeedAndSpacesAfterName", "<A\n    x=\"1\"\n    y=\"2\"/>", "NONE(A{x=1;y=2})"},
        TreeCase{"LineFeedBeforeAttributeName", "<A x=\"1\"\ny=\"2\"/>", "NONE(A{x=1;x=\"1\"\ny=2})"},
        TreeCase{"NameTrimmedButNotOfTabs", "<\r\nA\r\n></A><\tB/>", "NONE(A \tB)"},
        TreeCase{"NameIsTextBeforeFirstSpace", "<\r\n A/>", "NONE()"},
        TreeCase{"SpaceInValueStartsNextName", R"(<A x="1 2"y="3"/>)", "NONE(A{x=1 2;2\"y=3})"},
        TreeCase{"EmptyAttributeName", R"(<A ="v"/>)", "NONE(A{=v})"},
        TreeCase{"UnquotedValueIgnored", R"(<A x=1 y="2"/>)", "NONE(A{y=2})"},
        TreeCase{"UnterminatedValueIgnored", R"(<A x="1/>)", "NONE(A)"},
        TreeCase{"SelfClosingWithSpace", "<A />", "NONE(A)"},
        TreeCase{"EntitiesKept", R"(<A v="a&amp;b">&lt;</A>)", "NONE(A{v=a&amp;b}'&lt;')"},
        TreeCase{"UnclosedElements", "<A><B>", "NONE(A(B))"},
        TreeCase{"EndsInsideTag", "<A><B x=\"1\"", "NONE(A)"},
        TreeCase{"ClosingNameNotCompared", "<A><B></X></A>", "NONE(A(B))"},
        TreeCase{"TextAroundChildrenIgnored", "<A>before<B/>after</A>", "NONE(A(B))"},
        TreeCase{"CharactersOutsideRoot", "junk<A/>more", "NONE(A)"},
        TreeCase{"ClosingTheRootThenOnlyText", "<A/></B>tail", "NONE(A)"},
        TreeCase{"ClosingTheRootAtTheStart", "</A>", "NONE"},
        TreeCase{"ClosingTheRootAfterText", "ab</A>", "NONE'b'"}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    std::string_view document;
};

class XMLReaderErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(XMLReaderErrorTest, GivesNoTreeAndOneWarning) {
    engine::LogCapture log;
    EXPECT_EQ(XMLReader::read(GetParam().document), nullptr);
    // Counts entries of every level, so a failure must be reported exactly once and with nothing
    // beside it.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.Entries()[0].category, "XMLReader");
}

// As closing names are not compared, </B> in <A></A></B><C/> closes the reader's own root, and
// <C/> then has no parent to go to. Plain text after that point is accepted, as the tree table
// shows, but a further tag, comment or CDATA section is an error. A CDATA section must also be
// followed by a complete tag, so ending in "</A" fails. Repeated attribute names are refused even
// when the name is empty.
INSTANTIATE_TEST_SUITE_P(
    Documents, XMLReaderErrorTest,
    testing::Values(ErrorCase{"EmptyTag", "<>"},
                    ErrorCase{"EmptyTagInside", "<A><B/><></A>"},
                    ErrorCase{"CdataAtEnd", "<A><![CDATA[x]]>"},
                    ErrorCase{"CdataNotFollowedByTag", "<A><![CDATA[x]]></A"},
                    ErrorCase{"EmptyTagAfterCdata", "<A><![CDATA[x]]><></A>"},
                    ErrorCase{"RepeatedAttribute", R"(<A x="1" y="2" x="3"/>)"},
                    ErrorCase{"RepeatedEmptyAttributeName", R"(<A ="1" ="2"/>)"},
                    ErrorCase{"ElementAfterRootClosed", "<A></A></B><C/>"},
                    ErrorCase{"ClosingAfterRootClosed", "</A></B>"},
                    ErrorCase{"CdataAfterRootClosed", "<A/></B><![CDATA[x]]><C/>"},
                    ErrorCase{"CommentAfterRootClosed", "<A/></B><!-- c -->"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(XMLReaderTest, NodesKnowTheirParents) {
    const auto root = XMLReader::read("<A><B/><C><D/></C></A>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parentNode(), nullptr);
    const XMLNode* a = root->Item("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parentNode(), root.get());
    const XMLNode* c = a->Item("C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parentNode(), a);
    ASSERT_EQ(c->children().size(), 1u);
    EXPECT_EQ(c->children()[0]->parentNode(), c);
}

TEST(XMLReaderTest, ItemFindsFirstDirectChildByExactName) {
    const auto root = XMLReader::read(R"(<R><e n="1"/><E n="2"/><e n="3"/><g><f/></g></R>)");
    ASSERT_NE(root, nullptr);
    const XMLNode* r = root->Item("R");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->Item("e"), nullptr);
    // Item stops at the first match, so the later <e> with n 3 is reached through children()
    // instead.
    EXPECT_EQ(r->Item("e")->GetAttributeAsInt("n"), 1);
    EXPECT_EQ(r->Item("E")->GetAttributeAsInt("n"), 2);
    EXPECT_EQ(r->children()[2]->GetAttributeAsInt("n"), 3);
    // <f> is a grandchild of <R>, and Item does not search below the direct children.
    EXPECT_EQ(r->Item("f"), nullptr);
    EXPECT_EQ(r->Item("x"), nullptr);
    EXPECT_EQ(root->Item("e"), nullptr);
}

// Attributes are scanned in fixed-size chunks; names, values and the spaces before names may fall on either
// side of a chunk's end.
TEST(XMLReaderTest, AttributesAtEveryOffset) {
    for (std::size_t nameLength = 1; nameLength <= 20; ++nameLength) {
        for (std::size_t valueLength = 0; valueLength <= 20; ++valueLength) {
            const std::string name(nameLength, 'n');
            // Integer division makes neighbouring lengths equal: 4 and 5 both give "vv ww", and 0
            // gives a single space.
            const std::string value = std::string(valueLength / 2, 'v') + " " + std::string(valueLength / 2, 'w');
            // No space separates the closing quote from x, so the name of x runs back to the space
            // inside the previous value. For "vv ww" the attributes are n=vv ww, then ww"x=1, then
            // b=2.
            const std::string tag = "<A " + name + "=\"" + value + "\"x=\"1\" b=\"2\"/>";
            const auto root = XMLReader::read(tag);
            ASSERT_NE(root, nullptr) << tag;
            const std::string expected = "NONE(A{" + name + "=" + value + ";" + std::string(valueLength / 2, 'w') +
                                         "\"x=1;b=2})";
            // Stops at the first of the 420 combinations that fails, with its tag in the message.
            ASSERT_EQ(Dump(*root), expected) << tag;
        }
    }
}

// Trees larger than one allocation block keep document order and parents.
TEST(XMLReaderTest, LargeTreeKeepsOrder) {
    constexpr int kGroups = 3000;
    std::string document = "<R>";
    for (int i = 0; i < kGroups; ++i) {
        const std::string id = std::to_string(i);
        document += "<g i=\"" + id + "\"><c i=\"" + id + "\"/><c i=\"" + id + "\">" + id + "</c></g>";
    }
    document += "</R>";
    const auto root = XMLReader::read(document);
    ASSERT_NE(root, nullptr);
    const XMLNode* r = root->Item("R");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->children().size(), static_cast<std::size_t>(kGroups));
    for (int i = 0; i < kGroups; ++i) {
        const XMLNode* group = r->children()[i];
        ASSERT_EQ(group->parentNode(), r);
        // The default of -1 matches no index; with the usual 0, group 0 would pass even if its
        // attribute were lost.
        ASSERT_EQ(group->GetAttributeAsInt("i", -1), i);
        ASSERT_EQ(group->children().size(), 2u);
        ASSERT_EQ(group->children()[1]->parentNode(), group);
        ASSERT_EQ(group->children()[1]->innerText(), std::to_string(i));
    }
}

// A downloaded document may nest without bound; reading and freeing it must not recurse.
TEST(XMLReaderTest, DeepNestingReadsAndFrees) {
    // The tags are never closed, which read accepts, so the tree is one chain with a single child
    // at each level.
    constexpr std::size_t kDepth = 200000;
    std::string document;
    for (std::size_t i = 0; i < kDepth; ++i) {
        document += "<a>";
    }
    auto root = XMLReader::read(document);
    ASSERT_NE(root, nullptr);
    std::size_t depth = 0;
    for (const XMLNode* node = root.get(); !node->children().empty(); node = node->children()[0]) {
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    // Frees the chain inside the test. A destructor that called itself for each level could run
    // out of stack at this depth.
    root.reset();
}

// Attribute names that are not separated by spaces all run back to the same space; they are distinct
// and must neither be copied nor compared one against another.
TEST(XMLReaderTest, LongRunOfUnspacedAttributes) {
    constexpr std::size_t kCount = 20000;
    std::string document = "<A ";
    for (std::size_t i = 0; i < kCount; ++i) {
        // Each piece is 4 characters and contains no space, so the name of attribute i is all i
        // pieces before it. The names add up to about 800 million characters, though the document
        // holds only about 80,000.
        document += "=\"1\"";
    }
    document += "/>";
    const auto root = XMLReader::read(document);
    ASSERT_NE(root, nullptr);
    const XMLNode* a = root->Item("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->attributes().size(), kCount);
    EXPECT_EQ(a->attributes()[0].name, "");
    EXPECT_EQ(a->attributes()[2].name, "=\"1\"=\"1\"");
    EXPECT_EQ(a->attributes()[kCount - 1].name.size(), 4 * (kCount - 1));
}

TEST(XMLReaderTest, RepeatedNameAmongManyAttributes) {
    std::string tag = "<A";
    for (int i = 0; i < 40; ++i) {
        tag += " k" + std::to_string(i) + "=\"v\"";
    }
    engine::LogCapture log;
    EXPECT_NE(XMLReader::read(tag + "/>"), nullptr);
    // The tag already has k0 to k39, so k17 is repeated far from its first use.
    EXPECT_EQ(XMLReader::read(tag + " k17=\"w\"/>"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"k17\""));
    // A name that overlaps its neighbour ('p="1"x') repeated by a later one.
    log.Clear();
    // The value of q ends at the quote after the second p=, which makes it " p=". The next name,
    // ending at x, therefore runs back to the space inside that value and becomes p="1"x, the same
    // name that the attribute with value 2 already has.
    EXPECT_EQ(XMLReader::read(tag + R"( p="1"x="2" q=" p="1"x="3"/>)"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, R"("p="1"x")"));
}

}  // namespace

namespace {

struct WholeCase {
    const char* name;
    const char* text;
    const char* problem;  // a part of the reason; null: the document reads whole
};

class XMLReaderWholeTest : public ::testing::TestWithParam<WholeCase> {};

// read keeps what a cut-off document gave so far; readWhole refuses it, so a download cut off in transit is
// told from a whole one.
TEST_P(XMLReaderWholeTest, RefusesADocumentThatStopsShortOfItsEnd) {
    const WholeCase& c = GetParam();
    engine::LogCapture log;
    // Starts filled, so the success branch proves that readWhole clears it.
    std::string problem = "stale";
    const auto tree = XMLReader::readWhole(c.text, problem);
    if (c.problem == nullptr) {
        ASSERT_NE(tree, nullptr) << problem;
        EXPECT_EQ(problem, "");
        // The declaration and the comment before <a> leave no node, so <a> is the first child.
        EXPECT_EQ(tree->children().front()->tagName(), "a");
    } else {
        EXPECT_EQ(tree, nullptr);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_NE(XMLReader::read(c.text), nullptr);  // the lenient read still gives what it could
    }
}

// Offsets count characters from 0 to the '<' of the unfinished part: "<a>" and a line feed take 0
// to 3, the <b> tag 4 to 13 and the next line feed 14, which puts <c at 15. When elements are left
// open, the innermost one is named, here <b> and not <a>. A '>' inside a comment or CDATA section
// does not end it.
INSTANTIATE_TEST_SUITE_P(
    Cases, XMLReaderWholeTest,
    ::testing::Values(
        WholeCase{"Whole", "<?xml version=\"1.0\"?>\n<!-- c --><a v=\"1\">\n<b/><c>t</c><![CDATA[x]]></a>\n  ", nullptr},
        WholeCase{"CutInsideATag", "<a>\n<b v=\"1\"/>\n<c v=\"2", "a tag at offset 15 has no end"},
        WholeCase{"CutInsideAClosingTag", "<a>\n<b/>\n</", "a tag at offset 9 has no end"},
        WholeCase{"CutBetweenTags", "<a>\n<b>\n<c/>\n", "the document ends inside <b>"},
        WholeCase{"CutInsideAComment", "<a>\n<!-- a > b", "a comment at offset 4 has no end"},
        WholeCase{"CutInsideCdata", "<a><![CDATA[x > y", "a CDATA section at offset 3 has no end"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
