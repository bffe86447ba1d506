#pragma once

#include "engine/scene/World.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// Our own stand-in for the phone host application on the desktop (world.Service<DesktopHost>()). The
// native bindings call static methods of its classes by class and method name; each call is logged under
// the binding's class name, kept in a short history and answered as the desktop can (nothing is posted, no
// news board, no network clock). An alert it is asked to open stays open as an in-game modal state until
// one of its buttons is pressed, and one at a time: a second request while one is open is refused. The
// screens draw it and answer it (they read it here; the host knows nothing of them). The press reaches the
// game the way the phone host's would, as the text "alertButtonClicked|<button title>" sent to "dispatch"
// of "__dispatcher", at the start of the next frame.
class DesktopHost final : public engine::WorldSystem {
public:
    /// Key-value texts, in the order they were put.
    using Bundle = std::vector<std::pair<std::string, std::string>>;
    /// An argument or answer of a host call; monostate is the host's null (and the answer of a void method).
    using Value = std::variant<std::monostate, std::string, std::int32_t, bool, double, std::vector<std::string>,
                               Bundle>;

    struct Call {
        std::string binding;  // the game-side class that made it
        std::string hostClass;
        std::string method;
        std::vector<Value> arguments;
    };

    struct Alert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;  // the main button first, then the others
        bool pauseGame = false;            // asked for by the caller; the desktop keeps running either way
    };

    static constexpr std::size_t kCallHistory = 64;
    static constexpr std::string_view kAlertClass = "com.velmora.AlertDialogBindings";

    explicit DesktopHost(engine::World& world);

    /// The current world's host, or null without a world.
    [[nodiscard]] static DesktopHost* Current();
    /// A call of a host class's static method through the current world's host; without one it is dropped
    /// with a warning and answers null.
    static Value Invoke(std::string_view binding, std::string_view hostClass, std::string_view method,
                        std::vector<Value> arguments = {});

    /// Logs, records and answers one call.
    Value CallStatic(std::string_view binding, std::string_view hostClass, std::string_view method,
                     std::vector<Value> arguments);
    /// The latest calls, oldest first (at most kCallHistory).
    [[nodiscard]] const std::deque<Call>& Calls() const { return calls; }

    // Alerts.
    /// The open alert, or null.
    [[nodiscard]] const Alert* OpenAlert() const { return alert ? &*alert : nullptr; }
    /// Counts the alerts opened so far, so a presenter can tell a new alert from the one it shows.
    [[nodiscard]] std::uint64_t AlertSerial() const { return alertSerial; }
    /// True while an alert is open and in the frame it was answered in: the input of that frame was the
    /// alert's, so nothing behind it may take it as well.
    [[nodiscard]] bool HoldsInput() const;
    /// Closes the front alert and tells the game which button was pressed; false (nothing happens) when no
    /// alert is open or it has no such button.
    bool PressAlertButton(std::string_view title);
    bool PressAlertButton(std::size_t index);

    /// Sends the text to the operation of the named object at the start of the next frame, the way the phone
    /// host reaches the game: on the main thread, one whole text per delivery.
    void SendToGame(std::string objectName, std::string operation, std::string text);

    void OnFrameStart() override;

    /// The text of a value as the log shows it: texts quoted, null, numbers, [arrays], {bundles}.
    [[nodiscard]] static std::string Describe(const Value& value);

private:
    struct Delivery {
        std::string objectName;
        std::string operation;
        std::string text;
    };

    Value Answer(const Call& call);
    void Open(const std::vector<Value>& arguments);

    engine::World& world;
    std::deque<Call> calls;
    std::optional<Alert> alert;
    std::uint64_t alertSerial = 0;
    std::optional<std::int64_t> answeredFrame;
    std::vector<Delivery> pending;
};
