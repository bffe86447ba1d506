/*
 * Reads a script of timed input, one instruction a line, into a list of events ordered by frame.
 * Load takes in the whole file and passes it to Parse, which strips comments and blank lines and
 * hands what remains to ParseLine, which may add no event, one or two. The first bad line ends the
 * reading: the result then holds no script but an error that gains its line number in Parse and
 * its file name in Load. Written frames may repeat but never go back from one line to the next.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <utility>

namespace app {
namespace {

using engine::KeyCode;

struct NamedKey {
    std::string_view name;
    KeyCode key;
};

// The count must match the rows: with fewer rows than it says, the spare entries would have empty
// names, which an empty name matches. F11 is left out because IsWindowKey handles it, so KeyNamed
// answers None for it.
constexpr std::array<NamedKey, 15> kKeys = {{{"Escape", KeyCode::Escape},
                                             {"Left", KeyCode::Left},
                                             {"Right", KeyCode::Right},
                                             {"Up", KeyCode::Up},
                                             {"Down", KeyCode::Down},
                                             {"A", KeyCode::A},
                                             {"D", KeyCode::D},
                                             {"W", KeyCode::W},
                                             {"S", KeyCode::S},
                                             {"Space", KeyCode::Space},
                                             {"Return", KeyCode::Return},
                                             {"P", KeyCode::P},
                                             {"R", KeyCode::R},
                                             {"F1", KeyCode::F1},
                                             {"F12", KeyCode::F12}}};

// Ignores case, so "escape" finds Escape. The sizes are compared first because std::equal reads as
// many characters from b as a has, and the casts are needed because tolower is undefined for
// negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The carriage return counts as space so that files with Windows line ends read the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The text before a comment: a '#' that starts the line or follows a space.
std::string_view WithoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A '#' inside a word is kept, so "click Page/Item#2" stays whole, while "120 key A #
        // pause" is cut to "120 key A ".
        if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The next word, taken off the front of text.
std::string_view NextWord(std::string_view& text) {
    text = Trim(text);
    std::size_t end = 0;
    while (end < text.size() && !IsSpace(text[end])) {
        ++end;
    }
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    // Trimming the rest as well lets callers use text.empty() to ask whether another word follows.
    // When nothing is left, the word returned is empty.
    text = Trim(text);
    return word;
}

// The number must fill the whole word, so "12a" fails. It serves both the 64-bit frame and the
// float fractions of a tap.
template <class T>
bool ParseNumber(std::string_view word, T& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Parses one line that is not blank; an empty text when it was read, else why not.
// lastFrame is the frame written on the line before, and becomes this line's.
std::string ParseLine(std::string_view text, int line, std::int64_t& lastFrame, std::vector<InputScript::Event>& out) {
    using Kind = InputScript::Kind;
    const std::string_view frameWord = NextWord(text);
    std::int64_t frame = 0;
    if (!ParseNumber(frameWord, frame) || frame < 0) {
        return "bad frame number \"" + std::string(frameWord) + "\"";
    }
    // An equal frame is fine, so several lines can act in the same frame.
    if (frame < lastFrame) {
        return "frame " + std::to_string(frame) + " comes before the previous line's " + std::to_string(lastFrame);
    }
    lastFrame = frame;
    const std::string_view verb = NextWord(text);
    InputScript::Event event;
    event.frame = frame;
    event.line = line;
    if (verb == "key" || verb == "keydown" || verb == "keyup") {
        const std::string_view name = NextWord(text);
        if (name.empty() || !text.empty()) {
            return std::string(verb) + " takes one key name";
        }
        event.name = std::string(name);
        // Must come before the lookup by KeyNamed, which would refuse this key as unknown.
        if (InputScript::IsWindowKey(name)) {
            // The window toggles on the press; its release means nothing to it.
            if (verb != "keyup") {
                event.kind = Kind::WindowKeyDown;
                out.push_back(std::move(event));
            }
            return {};
        }
        event.key = InputScript::KeyNamed(name);
        if (event.key == KeyCode::None) {
            return "unknown key \"" + std::string(name) + "\"";
        }
        event.kind = verb == "keyup" ? Kind::KeyUp : Kind::KeyDown;
        // Copied, not moved, because a "key" line uses the event again for the release: "120 key
        // Escape" gives a KeyDown at frame 120 and a KeyUp at 121. lastFrame stays at 120, so the
        // next line may still name frame 120.
        out.push_back(event);
        if (verb == "key") {
            event.kind = Kind::KeyUp;
            event.frame = frame + 1;
            out.push_back(std::move(event));
        }
        return {};
    }
    if (verb == "click") {
        // The whole rest of the line is the path, so object names may contain spaces.
        if (text.empty()) {
            return "click takes an object path";
        }
        event.kind = Kind::Click;
        event.name = std::string(text);
        out.push_back(std::move(event));
        return {};
    }
    if (verb == "tap") {
        const std::string_view xWord = NextWord(text);
        const std::string_view yWord = NextWord(text);
        float x = 0.0f;
        float y = 0.0f;
        if (!ParseNumber(xWord, x) || !ParseNumber(yWord, y) || !text.empty()) {
            return "tap takes two numbers";
        }
        // Phrased as what must hold and then negated, so that "nan", which from_chars accepts, is
        // refused too. Both ends belong to the range.
        if (!(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f)) {
            return "tap's fractions lie outside 0 to 1";
        }
        event.kind = Kind::Tap;
        event.fraction = {x, y};
        out.push_back(std::move(event));
        return {};
    }
    if (verb.empty()) {
        return "no verb after the frame";
    }
    return "unknown verb \"" + std::string(verb) + "\"";
}

}  // namespace

engine::KeyCode InputScript::KeyNamed(std::string_view name) {
    for (const NamedKey& named : kKeys) {
        if (SameName(named.name, name)) {
            return named.key;
        }
    }
    return KeyCode::None;
}

bool InputScript::IsWindowKey(std::string_view name) { return SameName(name, "F11"); }

InputScript::Result InputScript::Parse(std::string_view text) {
    InputScript script;
    std::int64_t lastFrame = 0;
    int line = 0;
    // The test of line lets an empty text through once; it has no content, so the result is a
    // script without events and not an error.
    while (!text.empty() || line == 0) {
        ++line;
        const std::size_t newline = text.find('\n');
        const std::string_view current = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        const std::string_view content = Trim(WithoutComment(current));
        if (content.empty()) {
            // Skipped lines have already been counted, so the numbers in errors match the file.
            continue;
        }
        if (std::string why = ParseLine(content, line, lastFrame, script.events); !why.empty()) {
            return {std::nullopt, "line " + std::to_string(line) + ": " + why};
        }
    }
    // Releases of "key" lines fall one frame later than written; the stable sort keeps each frame's order.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return {std::move(script), {}};
}

InputScript::Result InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {std::nullopt, file.string() + ": cannot be read"};
    }
    // Parse only views this text; the events copy the names they keep, so the script stays valid
    // once the text is gone.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return {std::nullopt, file.string() + ": cannot be read"};
    }
    Result result = Parse(text);
    if (!result.script) {
        result.error = file.string() + ", " + result.error;
    }
    return result;
}

}  // namespace app
