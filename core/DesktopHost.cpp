/*
 * Receives host calls as a class name, a method name and variant arguments, logs and records each
 * one, and answers from a small fixed table. A call that opens an alert also fills the single
 * alert slot, which stays taken until a button press empties it. The press puts a text in the
 * pending queue, and OnFrameStart delivers that queue to the named scene objects, so an answer
 * never reaches the game inside the call that pressed the button.
 */
#include "core/DesktopHost.h"

#include "core/NativeDispatcher.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

// A value of another type gives an empty text, so callers cannot tell it from a text that was
// empty.
std::string TextOf(const DesktopHost::Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : std::string();
}

// Backslashes are escaped as well as quotes, so the end of a text stays unambiguous in the log:
// a"b becomes "a\"b".
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string NumberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

DesktopHost::DesktopHost(engine::World& world) : world(world) {}

DesktopHost* DesktopHost::Current() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? &world->Service<DesktopHost>() : nullptr;
}

DesktopHost::Value DesktopHost::Invoke(std::string_view binding, std::string_view hostClass, std::string_view method,
                                       std::vector<Value> arguments) {
    DesktopHost* host = Current();
    if (host == nullptr) {
        engine::Log::Warning(binding, "no world is running; " + std::string(method) + " not called");
        return {};
    }
    return host->CallStatic(binding, hostClass, method, std::move(arguments));
}

std::string DesktopHost::Describe(const Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(const std::string& text) const { return Quoted(text); }
        std::string operator()(std::int32_t number) const { return std::to_string(number); }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(double number) const { return NumberText(number); }
        std::string operator()(const std::vector<std::string>& texts) const {
            std::string out = "[";
            for (std::size_t i = 0; i < texts.size(); ++i) {
                out += (i > 0 ? ", " : "") + Quoted(texts[i]);
            }
            return out + "]";
        }
        std::string operator()(const Bundle& bundle) const {
            std::string out = "{";
            for (std::size_t i = 0; i < bundle.size(); ++i) {
                out += (i > 0 ? ", " : "") + Quoted(bundle[i].first) + ": " + Quoted(bundle[i].second);
            }
            return out + "}";
        }
    };
    return std::visit(Visitor{}, value);
}

DesktopHost::Value DesktopHost::CallStatic(std::string_view binding, std::string_view hostClass,
                                           std::string_view method, std::vector<Value> arguments) {
    std::string line = std::string(hostClass) + "." + std::string(method) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        line += (i > 0 ? ", " : "") + Describe(arguments[i]);
    }
    // Logged before the arguments are moved into the record below, which leaves the vector
    // unusable here.
    engine::Log::Info(binding, line + ")");

    Call call{std::string(binding), std::string(hostClass), std::string(method), std::move(arguments)};
    // Answered while the call is still whole, since the next line moves it into the history. The
    // 65th call then pushes out the oldest.
    Value answer = Answer(call);
    calls.push_back(std::move(call));
    while (calls.size() > kCallHistory) {
        calls.pop_front();
    }
    return answer;
}

// The host class is checked just for "open"; the other methods are matched by name in whatever
// class they are called. The answer's type matters to a caller that reads the variant: counts are
// int32, the time offset is a double. A method not listed gives null.
DesktopHost::Value DesktopHost::Answer(const Call& call) {
    // The desktop has no news board and no network clock: no messages, no answer from a time server.
    if (call.hostClass == kAlertClass && call.method == "open") {
        Open(call.arguments);
    } else if (call.method == "getUnreadMessages" || call.method == "getTotalMessages" ||
               call.method == "ntpGetResponcesCount") {
        return std::int32_t{0};
    } else if (call.method == "ntpGetTimeOffsetInSeconds") {
        return 0.0;
    }
    return {};
}

// Reads the arguments by position: title, message, main button, list of other buttons, their
// count, pause flag. Missing trailing ones keep the Alert defaults, and a title or message of the
// wrong type becomes empty.
void DesktopHost::Open(const std::vector<Value>& arguments) {
    if (alert) {
        // A second question over an unanswered one would leave the first's caller waiting for ever.
        engine::Log::Warning("DesktopHost", "an alert is open (\"" + alert->message + "\"); \"" +
                                                (arguments.size() > 1 ? TextOf(arguments[1]) : std::string()) +
                                                "\" refused");
        return;
    }
    Alert opened;
    if (!arguments.empty()) {
        opened.title = TextOf(arguments[0]);
    }
    if (arguments.size() > 1) {
        opened.message = TextOf(arguments[1]);
    }
    if (arguments.size() > 2) {
        opened.buttons.push_back(TextOf(arguments[2]));
    }
    if (arguments.size() > 4) {
        const auto* others = std::get_if<std::vector<std::string>>(&arguments[3]);
        const auto* count = std::get_if<std::int32_t>(&arguments[4]);
        // The sign is tested before the cast to size_t, where a negative count would turn into a
        // huge one. With two titles and a count of 5, n is 2, so the alert has three buttons with
        // the main one.
        if (others != nullptr && count != nullptr && *count > 0) {
            // Never more buttons than the list holds, whatever count came with it.
            const std::size_t n = std::min(others->size(), static_cast<std::size_t>(*count));
            const auto end = others->begin() + static_cast<std::ptrdiff_t>(n);
            opened.buttons.insert(opened.buttons.end(), others->begin(), end);
        }
    }
    if (arguments.size() > 5) {
        // The flag is accepted as a bool or as a number, where nonzero means true; another type
        // leaves it false.
        if (const auto* flag = std::get_if<bool>(&arguments[5])) {
            opened.pauseGame = *flag;
        } else if (const auto* number = std::get_if<std::int32_t>(&arguments[5])) {
            opened.pauseGame = *number != 0;
        }
    }
    if (opened.buttons.empty()) {
        opened.buttons.push_back("OK");  // an alert without a button could never be closed
    }
    alert = std::move(opened);
    // Reached only when the alert was accepted, so a refused request leaves the serial as it was.
    ++alertSerial;
}

bool DesktopHost::HoldsInput() const {
    // Before the first answer answeredFrame is empty, and an empty optional equals no frame
    // number.
    return alert.has_value() || answeredFrame == world.GetTime().FrameCount();
}

bool DesktopHost::PressAlertButton(std::string_view title) {
    if (!alert) {
        return false;
    }
    const std::vector<std::string>& buttons = alert->buttons;
    // With two buttons of the same title the first one is taken; the game is told the title only,
    // so the result is the same.
    const auto it = std::find(buttons.begin(), buttons.end(), title);
    if (it == buttons.end()) {
        return false;
    }
    return PressAlertButton(static_cast<std::size_t>(it - buttons.begin()));
}

bool DesktopHost::PressAlertButton(std::size_t index) {
    if (!alert || index >= alert->buttons.size()) {
        return false;
    }
    // Copied, because the reset on the next line destroys the button list it comes from.
    const std::string title = alert->buttons[index];
    alert.reset();
    answeredFrame = world.GetTime().FrameCount();
    SendToGame(std::string(NativeDispatcher::kObjectName), "dispatch", "alertButtonClicked|" + title);
    return true;
}

void DesktopHost::SendToGame(std::string objectName, std::string operation, std::string text) {
    // Only queues, so it may be called from inside a delivery. Texts arrive in the order they were
    // sent.
    pending.push_back({std::move(objectName), std::move(operation), std::move(text)});
}

void DesktopHost::OnFrameStart() {
    // Only what was sent before this frame: a handler that makes the host send again waits for the next one.
    std::vector<Delivery> due;
    // The swap also keeps the loop valid: a handler's SendToGame grows pending, not the vector
    // being walked.
    due.swap(pending);
    for (const Delivery& delivery : due) {
        // Looked up at delivery rather than at sending, so the object need only exist by then. A
        // missing one costs its own message and the rest still go out.
        engine::Object* target = world.Find(delivery.objectName);
        if (target == nullptr) {
            engine::Log::Warning("DesktopHost", "no object \"" + delivery.objectName + "\" to take \"" +
                                                    delivery.operation + "\"; message dropped");
            continue;
        }
        target->SendMessage(delivery.operation, delivery.text);
    }
}
