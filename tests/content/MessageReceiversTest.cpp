#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Messages by method name are checked by nobody at compile time: a name sent that no answer table lists is
// delivered to nobody, silently. This test reads the game's sources, gathers every message name sent as a
// literal and every name an answer table lists, and asks for a receiver for each name sent, apart from the
// names listed below with their reason.
namespace {

// Names sent that nothing answers, each with why.
const std::map<std::string, std::string, std::less<>>& SentToNobody() {
    static const std::map<std::string, std::string, std::less<>> names = {
        // Sent for anyone who cares; nothing in the game does.
        {"GoToOffgame", "broadcast from the level root after the car is wrecked; no level object answers it"},
        {"ObjectOnMoveBefore", "a road object's note to itself around its move; nothing handles it"},
        {"ObjectOnMoveAfter", "a road object's note to itself around its move; nothing handles it"},
        {"OnAllSequencesPlaced", "the tutorial road's note to the road builder, which does not answer it"},
        {"OnBranchChanged", "the road runner's note to the car after a fork; the car does not answer it"},
        {"OnEndRunning", "the road runner's note to the car and the camera; neither answers it"},
        {"OnCheckpointExit", "a checkpoint left; only entering one is handled"},
        {"OnPostInit", "the level root's note to every level object after it is set up; none answers it"},
        {"OnRaceLapChanged", "a vehicle's lap count, to itself; no lap display exists"},
        {"OnRacePosChanged", "a vehicle's race position, to itself; no position display exists"},
        {"OnMapPosChanged", "a marker's place on the mini-map, to itself; no mini-map is drawn"},
        {"OnTutorialActive", "the tutorial road's note to itself when switched; nothing handles it"},
        // Receivers still to come with the menus' screens.
        {"ActivateContinueButton", "the results page's reward bar, which comes with the menus"},
        {"CheckForLastCarUnlockedTracking", "the garage page, which comes with the menus"},
        {"OnLocationReleased", "the garage and rankings pages' change of location, which come with the menus"},
        {"OnShowBar", "the currency bar, which comes with the shops"},
        {"OnExitCurrencyPopup", "the currency shop's leaving over the home button, which comes with the shops"},
        {"PlayBoosterPurchasedAnim", "the boosters' shop card, which comes with the shops"},
        {"ClearSteppers", "the garage and trucks pages' upgrade steppers, which come with the menus"},
        {"DeactivateWebArrows", "the garage and trucks pages' web-build arrows, which come with the menus"},
        {"InitializeButtonsBarStatus", "the garage page, which comes with the menus"},
        {"RefreshVideoButton", "the start page's video button, which comes with the menus"},
        {"ResetPageBeforeFriendsPopup", "the rankings page, which comes with the social screens"},
        {"SetFuelVisibility", "the currency bar, which comes with the shops"},
        {"UpdateNewsfeedButton", "the start page's news button, which comes with the menus"},
    };
    return names;
}

// The folders of the game (the engine sends no game message and answers none by a game name).
constexpr std::string_view kGameFolders[] = {"app",      "content", "core", "data", "race",
                                             "vehicles", "ui",      "services", "faces"};

// Calls whose first argument is the message name.
bool SendsNameFirst(std::string_view call) {
    for (std::string_view exact : {"SendMessage", "BroadcastMessage", "SendMessageUpwards", "Broadcast",
                                   "BroadcastDraft", "ToActivePage", "TweenMessage"}) {
        if (call == exact) {
            return true;
        }
    }
    for (std::string_view prefix : {"SendTo", "SendMessageTo", "BroadcastTo", "BroadcastFrom"}) {
        if (call.size() > prefix.size() && call.starts_with(prefix) && std::isupper(call[prefix.size()]) != 0) {
            return true;
        }
    }
    return false;
}

// Calls that name the method their target is sent later as their last literal argument (a signal's target,
// a flyer's end target; a flyer's first argument names its template).
bool SendsNameLast(std::string_view call) { return call == "AddTarget" || call == "PlayTextFlyer"; }

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool IsMessageName(std::string_view text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front())) != 0) {
        return false;
    }
    for (char c : text) {
        if (!IsIdentifierChar(c)) {
            return false;
        }
    }
    return true;
}

// The text with its comments blanked out (literals kept), so examples in comments count for nothing.
std::string WithoutComments(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"' || out[i] == '\'') {
            const char quote = out[i];
            for (++i; i < out.size() && out[i] != quote; ++i) {
                if (out[i] == '\\') {
                    ++i;
                }
            }
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; ++i) {
                out[i] = ' ';
            }
        } else if (out.compare(i, 2, "/*") == 0) {
            const std::size_t end = out.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i) {
                out[i] = out[i] == '\n' ? '\n' : ' ';
            }
            --i;
        }
    }
    return out;
}

// The literals written directly in the argument list that opens at text[open] (not those of nested calls).
std::vector<std::string> TopLevelLiterals(const std::string& text, std::size_t open) {
    std::vector<std::string> literals;
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                break;
            }
            if (depth == 1) {
                literals.emplace_back(text.substr(i + 1, end - i - 1));
            }
            i = end;
        } else if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) {
                break;
            }
        } else if (c == ';') {
            break;
        }
    }
    return literals;
}

struct Wiring {
    std::map<std::string, std::set<std::string>, std::less<>> sent;  // name: the files that send it
    std::set<std::string, std::less<>> answered;
};

void Read(const std::filesystem::path& file, const std::string& shownAs, Wiring& wiring) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = WithoutComments(buffer.str());

    for (std::size_t at = text.find("Answer<"); at != std::string::npos; at = text.find("Answer<", at + 1)) {
        std::size_t i = at + 7;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
            ++i;
        }
        if (i < text.size() && text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            wiring.answered.insert(text.substr(i + 1, end - i - 1));
        }
    }

    for (std::size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
        std::size_t start = open;
        while (start > 0 && IsIdentifierChar(text[start - 1])) {
            --start;
        }
        const std::string_view call(text.data() + start, open - start);
        if (call.empty() || (start > 0 && text[start - 1] == '~')) {
            continue;
        }
        const bool first = SendsNameFirst(call);
        if (!first && !SendsNameLast(call)) {
            continue;
        }
        std::size_t i = open + 1;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
            ++i;
        }
        std::vector<std::string> literals = TopLevelLiterals(text, open);
        std::string name;
        if (first) {
            if (i < text.size() && text[i] == '"' && !literals.empty()) {
                name = literals.front();
            }
        } else if (call == "PlayTextFlyer") {
            if (literals.size() >= 2) {
                name = literals.back();  // the first names the flyer's template
            }
        } else if (!literals.empty()) {
            name = literals.back();
        }
        if (IsMessageName(name)) {
            wiring.sent[name].insert(shownAs);
        }
    }
}

Wiring ReadSources(const std::filesystem::path& root) {
    Wiring wiring;
    for (std::string_view folder : kGameFolders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) {
                Read(entry.path(), std::filesystem::relative(entry.path(), root).string(), wiring);
            }
        }
    }
    return wiring;
}

const Wiring& GameWiring() {
    static const Wiring wiring = [] {
        const char* root = std::getenv("KORVANE_SOURCE_DIR");
        return root != nullptr ? ReadSources(root) : Wiring{};
    }();
    return wiring;
}

class MessageReceiversTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("KORVANE_SOURCE_DIR"), nullptr) << "CTest sets KORVANE_SOURCE_DIR";
    }
};

// The reading finds what is written, in each form a name is sent in (else an empty result would pass).
TEST_F(MessageReceiversTest, TheSourcesAreReadInEachFormANameIsSentIn) {
    const Wiring& wiring = GameWiring();
    struct Case {
        const char* name;
        const char* sentFrom;
    };
    for (const Case& c : {Case{"ActivateShadow", "vehicles/OpponentKinematics.cpp"},        // BroadcastMessage
                          Case{"OnGameover", "race/road/NeverendingTutorial.cpp"},          // Broadcast
                          Case{"DestroyLiveNewsFlyer", "vehicles/HelicopterBehaviour.cpp"},  // a helper
                          Case{"ShowMenuCamera", "content/RaceScene.cpp"},                   // a signal target
                          Case{"OnGoEnded", "ui/menus/root/UIRoot.cpp"}}) {                  // a flyer's end
        const auto found = wiring.sent.find(c.name);
        ASSERT_NE(found, wiring.sent.end()) << c.name;
        EXPECT_TRUE(found->second.contains(c.sentFrom)) << c.name;
    }
    EXPECT_FALSE(wiring.sent.contains("SimpleFlyer")) << "a flyer's template is no message";
    for (const char* answered : {"ActivateShadow", "OnGameover", "LoadNewLevel", "Signal_OnEnter"}) {
        EXPECT_TRUE(wiring.answered.contains(answered)) << answered;
    }
}

TEST_F(MessageReceiversTest, EveryMessageNameSentHasAReceiver) {
    const Wiring& wiring = GameWiring();
    for (const auto& [name, files] : wiring.sent) {
        if (wiring.answered.contains(name) || SentToNobody().contains(name)) {
            continue;
        }
        std::string from;
        for (const std::string& file : files) {
            from += " " + file;
        }
        ADD_FAILURE() << "\"" << name << "\" is sent but no answer table lists it; sent from" << from;
    }
}

// The list above stays true: a name on it is still sent, and still to nobody.
TEST_F(MessageReceiversTest, EveryNameSentToNobodyIsStillSentAndStillUnanswered) {
    const Wiring& wiring = GameWiring();
    for (const auto& [name, why] : SentToNobody()) {
        EXPECT_TRUE(wiring.sent.contains(name)) << "\"" << name << "\" is no longer sent; take it off the list";
        EXPECT_FALSE(wiring.answered.contains(name)) << "\"" << name << "\" has a receiver now; take it off the list";
    }
}

}  // namespace
