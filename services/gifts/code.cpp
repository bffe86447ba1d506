/*
 * Turns a typed gift code into a web request and applies the reply. CheckCode queues a request
 * with its own copy of the code, Update collects the finished ones, and Finish reads the number
 * and grants the reward. SetHost must have stored an accepted address first, since an empty host
 * makes each code wrong. The used mark lives in the preferences under the code's exact text, so
 * upper and lower case count as different codes.
 */
#include "services/gifts/code.h"

#include "data/DeviceClock.h"
#include "data/PlayerPersistentData.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/web/WebAddress.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

constexpr const char* kLog = "code";

// One path segment: everything but the unreserved characters is percent-encoded, '/' and '.' of a typed
// code included, so a code never reaches another path of the host.
std::string EncodeSegment(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The character tests are undefined for negative values, which bytes above 127 can be as
        // plain char; the cast also keeps the hex at two digits. "a/b" becomes "a%2Fb".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '~') {
            out += c;
        } else {
            // Room for the percent sign, two hex digits and the closing zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// A whole 32-bit number with white space around it and an optional sign; none for anything else.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars accepts a minus but neither a plus nor leading space, so both are removed
    // beforehand: " +50\n" reads as 50.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must reach the end of the text: "12.5" stops at the point and gives none, as does a
    // number beyond 32 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string code::SetHost(std::string_view text) {
    // Cleared first, so a refused address also drops the earlier host.
    host.clear();
    std::string address;
    std::string problem = CheckHost(text, address);
    host = address;
    return problem;
}

std::string code::CheckHost(std::string_view text, std::string& out) {
    out.clear();
    std::string address;
    if (std::string problem = engine::WebAddress::Normalise(text, address); !problem.empty()) {
        return problem;
    }
    // An empty setting is no error: the host stays empty and no problem is reported.
    if (address.empty()) {
        return {};
    }
    if (address.starts_with("http://")) {
        const std::string_view rest = std::string_view(address).substr(7);
        const std::string_view hostPart = rest.substr(0, rest.find_first_of("/"));
        // Cuts off the port before the local test. "localhost:8080" gives "localhost"; a bracketed
        // IPv6 address has colons of its own, so "[::1]:8080" is cut after the bracket and gives
        // "[::1]".
        const std::size_t colon = hostPart.starts_with('[') ? hostPart.find("]:") : hostPart.rfind(':');
        const std::string_view name =
            colon == std::string_view::npos ? hostPart : hostPart.substr(0, hostPart.starts_with('[') ? colon + 1 : colon);
        if (!engine::WebAddress::IsLocalHost(name)) {
            return "the gift-code host must be an https address";
        }
    }
    // CheckCode appends "/code/", so a slash left here would be doubled.
    while (address.ends_with('/')) {
        address.pop_back();
    }
    out = address;
    return {};
}

void code::CheckCode() {
    const std::string typed = codeInput;
    // The limit counts bytes, not characters: 64 bytes still pass, and letters outside ASCII use
    // several.
    if (host.empty() || typed.empty() || typed.size() > kMaxCodeLength) {
        engine::Log::Info(kLog, "wrong code");
        ShowWrongCode();
        return;
    }
    // The time in the query changes the address from one second to the next, so a cached reply to
    // an earlier check does not match.
    const std::string url = host + "/code/" + EncodeSegment(typed) + ".txt?t=" + std::to_string(DeviceClock::UtcNow());
    engine::WebClient& client = GetObject().GetWorld().Service<engine::WebService>().Client();
    pending.push_back({client.Get(url), typed});
}

void code::Update() {
    // Finished checks are taken out first: finishing one may end this object or the game.
    std::vector<Check> finished;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->request == nullptr || it->request->IsDone()) {
            finished.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (const Check& check : finished) {
        if (check.request == nullptr) {
            ShowWrongCode();
            continue;
        }
        Finish(*check.request, check.typed);
    }
}

// A failed request or a negative number shows the wrong-code message; a reply that is no number
// leaves the shown message as it was.
void code::Finish(const engine::WebRequest& request, const std::string& typed) {
    if (!request.Error().empty()) {
        engine::Log::Info(kLog, "wrong code");
        ShowWrongCode();
        return;
    }
    const std::optional<std::int32_t> amount = ParseWholeNumber(request.Text());
    if (!amount.has_value()) {
        engine::Log::Info(kLog, "gift code reply is not a whole number; ignored");
        return;
    }
    if (*amount < 0) {
        engine::Log::Info(kLog, "wrong code");
        ShowWrongCode();
        return;
    }
    engine::Log::Info(kLog, "true code " + std::to_string(*amount));
    engine::Preferences& prefs = engine::Preferences::Default();
    const std::string usedKey = "usedcode" + typed;
    // Looked up only after a valid reply, so a used code still costs a request. When the same code
    // was sent twice, the second reply finds the mark set by the first.
    if (prefs.GetInt(usedKey, 0) != 0) {
        logText = std::string(kUsedCode);
        return;
    }
    engine::Log::Debug(kLog, "design event code:" + typed);
    prefs.SetInt(usedKey, 1);
    if (*amount > 0) {
        PlayerPersistentData& player = PlayerPersistentData::Instance();
        // The purse stops at the largest count it can hold.
        const std::int32_t room = std::numeric_limits<std::int32_t>::max() - std::max(player.Diamonds(), 0);
        // With 2147483000 diamonds held the room is 647, so a reply of 1000 adds 647. Counting a
        // negative purse as 0 keeps the subtraction from overflowing.
        player.IncrementCurrency(gamedata::CurrencyType::SecondCurrency, static_cast<float>(std::min(*amount, room)));
        player.Save(true);
        prefs.Save();
        engine::Application::RequestQuit();
        return;
    }
    // Reached only for a reply of 0; the save below writes this switch and the used mark together.
    prefs.SetInt("discount", 1);
    prefs.Save();
    GetObject().SetActive(false);
}

void code::ShowWrongCode() { logText = std::string(kWrongCode); }
