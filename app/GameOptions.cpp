/*
 * Builds the table that turns option text into a GameOptions, and checks the finished result. Each
 * row carries a callback that parses its text, writes into the GameOptions it was built for, and
 * returns an empty string on success or the reason for refusal. DesktopGame applies one table
 * twice, first to the settings file and then to the command line, so a later value replaces an
 * earlier one. Check runs after both, since its rules span two options and cannot be judged while
 * only one of them is known.
 */
#include "app/GameOptions.h"

#include "services/platform/DesktopOpener.h"
#include "services/gifts/code.h"

#include "engine/web/WebAddress.h"
#include "engine/platform/Window.h"

#include <charconv>
#include <limits>

namespace app {
namespace {

// Small enough to survive the cast to int that DesktopGame makes when it hands the count to the
// RunReporter.
constexpr long kMaxRuns = 100000;

// A whole decimal number in [low, high], or why not.
std::string ParseNumber(std::string_view text, long low, long high, long& out) {
    long value = 0;
    // from_chars skips no leading space and takes no '+', and ptr must reach the end of the text,
    // so " 5", "+5" and "5x" are all refused. A number too big for a long sets ec as well, and so
    // is reported as not a whole number instead of out of range.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) {
        return "'" + std::string(text) + "' is not a whole number";
    }
    if (value < low || value > high) {
        return std::to_string(value) + " is not from " + std::to_string(low) + " to " + std::to_string(high);
    }
    // Written only once both checks have passed, so a refused text leaves the caller's previous
    // value standing.
    out = value;
    return {};
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a whole number. The sides are first held to what an image can measure, then to the
// smallest window.
std::string ParseSize(std::string_view text, WindowSize& out) {
    const auto x = text.find('x');
    long width = 0;
    long height = 0;
    // ParseNumber's own reasons are dropped for one message about the form, so a side of 0 or one
    // above kMaxSide also gets the WIDTHxHEIGHT text.
    if (x == std::string_view::npos ||
        !ParseNumber(text.substr(0, x), 1, engine::Image::kMaxSide, width).empty() ||
        !ParseNumber(text.substr(x + 1), 1, engine::Image::kMaxSide, height).empty()) {
        return "'" + std::string(text) + "' is not WIDTHxHEIGHT (for example 1280x720)";
    }
    if (width < engine::Window::kMinimumWidth || height < engine::Window::kMinimumHeight) {
        return std::string(text) + " is smaller than the smallest window, " + std::to_string(engine::Window::kMinimumWidth) +
               "x" + std::to_string(engine::Window::kMinimumHeight);
    }
    out = {static_cast<int>(width), static_cast<int>(height)};
    return {};
}

// Matches against the names the log itself uses, exactly and with case counting. A level added to
// the log must be added to this list and to the message below before it can be chosen.
std::string ParseLevel(std::string_view text, engine::LogLevel& out) {
    for (const engine::LogLevel level : {engine::LogLevel::Debug, engine::LogLevel::Info, engine::LogLevel::Warning,
                                         engine::LogLevel::Error}) {
        if (text == engine::Log::LevelName(level)) {
            out = level;
            return {};
        }
    }
    return "'" + std::string(text) + "' is not debug, info, warning or error";
}

// A base address that file names are appended to, so it ends in '/'.
std::string ParseBaseAddress(std::string_view text, std::string& out) {
    std::string address;
    // Normalise works on a local string, so out keeps its old address when the text is refused.
    if (std::string problem = engine::WebAddress::Normalise(text, address); !problem.empty()) {
        return problem;
    }
    // An empty address stays empty, because it stands for no server and a lone '/' would not. An
    // address ending in "/cfg" becomes one ending in "/cfg/".
    if (!address.empty() && !address.ends_with('/')) {
        address += '/';
    }
    out = address;
    return {};
}

// A server address that a path starting with '/' is appended to, so it has no trailing '/'.
std::string ParseServerAddress(std::string_view text, std::string& out) {
    std::string address;
    if (std::string problem = engine::WebAddress::Normalise(text, address); !problem.empty()) {
        return problem;
    }
    // A loop, not a single test, so that an address ending in "/api//" comes out ending in "/api".
    while (address.ends_with('/')) {
        address.pop_back();
    }
    out = address;
    return {};
}

// A store link: empty (none) or an https address the desktop's opener takes as one argument.
std::string ParseStoreLink(std::string_view text, std::string& out) {
    if (!text.empty()) {
        // Refusal gives a reason, or an empty text when the link is acceptable. A reason that
        // begins with "not" reads on directly after "is"; any other gets "refused: " in front so
        // that the sentence still works.
        if (std::string why = DesktopOpener::Refusal(text); !why.empty()) {
            return "'" + std::string(text) + "' is " + (why.starts_with("not") ? why : "refused: " + why);
        }
    }
    out = std::string(text);
    return {};
}

}  // namespace

// The callbacks hold references into o, so o must outlive the returned rows and must not move;
// DesktopGame keeps both in the same function. The texts of a row are the name, the placeholder
// for the value, the default to show and the description. A row without a placeholder ignores the
// text passed to its callback.
std::vector<engine::CommandLineOption> GameOptionTable::For(GameOptions& o) {
    using Option = engine::CommandLineOption;
    // Capturing the reference parameter binds to the member of o that it names, not to the
    // parameter, so the callback stays valid after flag has returned.
    const auto flag = [](bool& target, bool value) {
        return [&target, value](std::string_view) {
            target = value;
            return std::string();
        };
    };
    std::vector<Option> rows;
    rows.push_back({"help", "", "", "show this help and where the game keeps its files", flag(o.help, true)});
    rows.push_back({"version", "", "", "show the version", flag(o.version, true)});
    rows.push_back({"headless", "", "", "run without a window, sound or frame cap (no display needed)",
                    flag(o.headless, true)});
    rows.push_back({"frames", "N", "0", "stop after N frames; 0 runs until quit", [&o](std::string_view v) {
                        return ParseNumber(v, 0, std::numeric_limits<long>::max(), o.frames);
                    }});
    rows.push_back({"seed", "S", "a new one each run", "seed of every random draw; a seed replays a run exactly",
                    [&o](std::string_view v) {
                        // Parsed as a long and narrowed only after the range check against the
                        // largest 32-bit value. The optional stays unset on refusal; 0 is a seed
                        // like the others, and only an unset one makes DesktopGame draw its own.
                        long seed = 0;
                        std::string problem = ParseNumber(v, 0, std::numeric_limits<std::uint32_t>::max(), seed);
                        if (problem.empty()) {
                            o.seed = static_cast<std::uint32_t>(seed);
                        }
                        return problem;
                    }});
    rows.push_back({"data-dir", "DIR", "the data folder below",
                    "keep the saved state and the downloaded configuration in DIR", [&o](std::string_view v) {
                        o.dataDir = std::string(v);
                        // Refused because DesktopGame takes an empty dataDir as not given, and
                        // would quietly use the default folder.
                        return v.empty() ? std::string("the folder is empty") : std::string();
                    }});
    rows.push_back({"log-level", "LEVEL", "info", "least level logged: debug, info, warning or error",
                    [&o](std::string_view v) { return ParseLevel(v, o.logLevel); }});
    rows.push_back({"mute", "", "", "open no sound device", flag(o.mute, true)});
    rows.push_back({"fullscreen", "", "as last time", "start fullscreen; F11 or Alt+Enter switches",
                    [&o](std::string_view) {
                        // Shares one three-state field with --windowed, so whichever callback runs
                        // last decides. Left unset, the field lets the window's last state stand.
                        o.fullscreen = true;
                        return std::string();
                    }});
    rows.push_back({"windowed", "", "", "start in a window", [&o](std::string_view) {
                        o.fullscreen = false;
                        return std::string();
                    }});
    rows.push_back({"size", "WxH", "as last time, else 960x640", "window size in screen points",
                    [&o](std::string_view v) {
                        // Parsed into a local first, so that a refused size does not set the
                        // optional and displace the window's last size.
                        WindowSize size;
                        std::string problem = ParseSize(v, size);
                        if (problem.empty()) {
                            o.size = size;
                        }
                        return problem;
                    }});
    rows.push_back({"screenshot", "FILE", "", "write a PNG of one frame (see --at-frame) to FILE and go on",
                    [&o](std::string_view v) {
                        o.screenshot = std::string(v);
                        // An empty name means no screenshot to DesktopGame, so accepting it would
                        // drop the request without a word.
                        return v.empty() ? std::string("the file name is empty") : std::string();
                    }});
    rows.push_back({"at-frame", "N", std::to_string(GameOptions::kDefaultScreenshotFrame),
                    "the frame --screenshot shows, counted from 1", [&o](std::string_view v) {
                        // Counting starts at 1 because DesktopGame compares this with the number
                        // of finished frames plus one, which makes 1 the very first frame.
                        long frame = 0;
                        std::string problem = ParseNumber(v, 1, std::numeric_limits<long>::max(), frame);
                        if (problem.empty()) {
                            // Stored as an optional so that Check can tell a frame that was asked
                            // for, even one equal to the default, from none given.
                            o.screenshotFrame = frame;
                        }
                        return problem;
                    }});
    rows.push_back({"autopilot", "", "", "a scripted driver steers the car through the car's own inputs and presses the screens' Play buttons",
                    flag(o.autopilot, true)});
    rows.push_back({"autopilot-for", "SECONDS", "the whole run",
                    "the scripted driver lets go after SECONDS of racing in each run, so the run ends by its time-out",
                    [&o](std::string_view v) {
                        float seconds = 0.0f;
                        const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
                        // Written as !(seconds >= 0) because from_chars accepts "nan", which a
                        // plain test for below zero would let through; the upper bound turns away
                        // "inf". Negative numbers are refused since the field uses them for the
                        // whole run, while 0 is accepted.
                        if (ec != std::errc() || ptr != v.data() + v.size() || v.empty() || !(seconds >= 0.0f) ||
                            seconds > 1e9f) {
                            return "'" + std::string(v) + "' is not a number of seconds";
                        }
                        // Implies the scripted driver, so "--autopilot-for 30" works without
                        // --autopilot beside it.
                        o.autopilot = true;
                        o.autopilotFor = seconds;
                        return std::string();
                    }});
    rows.push_back({"report", "FILE", "", "write a JSON summary of the run to FILE when the game ends",
                    [&o](std::string_view v) {
                        o.report = std::string(v);
                        return v.empty() ? std::string("the file name is empty") : std::string();
                    }});
    rows.push_back({"input", "FILE", "",
                    "play timed keys, clicks and taps from FILE, one a line: '120 key Escape', "
                    "'300 click StartPage/AnchorBottomRight/PlayButton', '310 tap 0.8 0.9' (fractions of the "
                    "window from its top left); 'keydown' and 'keyup' hold keys",
                    [&o](std::string_view v) {
                        o.input = std::string(v);
                        return v.empty() ? std::string("the file name is empty") : std::string();
                    }});
    // Starts at 1, not 0, because 0 in this field means the option was not given.
    rows.push_back({"runs", "N", "",
                    "play N runs, each left through the results' Play, then quit; the report lists each run",
                    [&o](std::string_view v) { return ParseNumber(v, 1, kMaxRuns, o.runs); }});
    Option config{"config-server", "URL", "none", "base address of the configuration server, http or https",
                  [&o](std::string_view v) { return ParseBaseAddress(v, o.servers.configuration); }};
    // Each row from here to the end is a named variable first, so that its setting member can be
    // raised before the row is moved into the list. The rows above leave that member at its
    // default.
    config.setting = true;
    rows.push_back(std::move(config));
    Option time{"time-server", "URL", "none", "address of the time server, http or https",
                [&o](std::string_view v) { return ParseServerAddress(v, o.servers.time); }};
    time.setting = true;
    rows.push_back(std::move(time));
    Option social{"social-server", "URL", "none", "base address of the social back end, http or https",
                  [&o](std::string_view v) { return ParseServerAddress(v, o.servers.social); }};
    social.setting = true;
    rows.push_back(std::move(social));
    Option login{"social-login", "KIND", "none",
                 "how the game logs in to the social back end at start-up: none, or guest",
                 [&o](std::string_view v) {
                     // "none" is accepted as well as "guest", so that a later value can switch off
                     // a guest log-in chosen by an earlier one.
                     if (v != "none" && v != "guest") {
                         return "'" + std::string(v) + "' is neither none nor guest";
                     }
                     o.servers.socialGuestLogin = v == "guest";
                     return std::string();
                 }};
    login.setting = true;
    rows.push_back(std::move(login));
    // The keys are the build's unless the settings give the ones of another back end; their values are
    // never shown, in the help or anywhere else.
    Option apiKey{"social-api-key", "KEY", "the build's", "the social back end's key for this game",
                  [&o](std::string_view v) {
                      // Any text is taken, so there is no refusal message that would have to quote
                      // the key.
                      o.servers.socialApiKey = std::string(v);
                      return std::string();
                  }};
    apiKey.setting = true;
    rows.push_back(std::move(apiKey));
    Option hmacKey{"social-hmac-key", "KEY", "the build's", "the social back end's key of the score signature",
                   [&o](std::string_view v) {
                       o.servers.socialHmacKey = std::string(v);
                       return std::string();
                   }};
    hmacKey.setting = true;
    rows.push_back(std::move(hmacKey));
    Option rate{"store-rate-url", "URL", "none", "the store's page for rating the game, https; opened on asking",
                [&o](std::string_view v) { return ParseStoreLink(v, o.platform.storeRateUrl); }};
    rate.setting = true;
    rows.push_back(std::move(rate));
    Option more{"store-more-url", "URL", "none", "the publisher's games in the store, https; opened on asking",
                [&o](std::string_view v) { return ParseStoreLink(v, o.platform.storeMoreUrl); }};
    more.setting = true;
    rows.push_back(std::move(more));
    Option analytics{"analytics-log", "FILE", "none",
                     "append the analytics events to FILE, one JSON object a line (moved to FILE.1 at 1 MiB)",
                     [&o](std::string_view v) {
                         // An empty name is accepted here, unlike for --report or --screenshot, so
                         // a later empty value can replace a file named earlier.
                         o.platform.analyticsLog = std::string(v);
                         return std::string();
                     }};
    analytics.setting = true;
    rows.push_back(std::move(analytics));
    Option gifts{"gift-code-host", "URL", "none", "address of the gift-code host, https",
                 [&o](std::string_view v) { return code::CheckHost(v, o.servers.giftCodes); }};
    gifts.setting = true;
    rows.push_back(std::move(gifts));
    return rows;
}

// Looks only at the final values, so the order in which the options were given does not matter.
// The first broken rule is the one reported: --headless with --at-frame and no file gets the
// --at-frame message.
std::string GameOptionTable::Check(const GameOptions& o) {
    if (o.screenshotFrame && o.screenshot.empty()) {
        return "--at-frame needs --screenshot";
    }
    if (o.headless && !o.screenshot.empty()) {
        return "--screenshot needs a window; a headless run draws nothing";
    }
    return {};
}

}  // namespace app
