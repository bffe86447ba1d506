#pragma once

#include <concepts>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

#ifndef NDEBUG
#include "engine/platform/Log.h"
#endif

// faces/: what a lower layer may see of a higher one.
//
// The layers call downward only (engine, core, faces, data, race, vehicles, the screens, the services,
// portal, content, app). This folder sits just above core and holds two kinds of thing:
//  - Faces: small interfaces of classes that live higher up (the screen root, the page transitions, the
//    online services), named after the class with an I in front (faces::IUIRoot for UIRoot). A lower layer
//    calls faces::Face<IFoo>::Get().Method(); the real class derives from IFoo, registers itself when it
//    wakes and unregisters when it goes. An interface's own method bodies are the absent service: they do
//    nothing, and answer failure at once where a caller waits for an answer, so callers never test for
//    presence.
//  - The enumerations and small value types that several layers share (car ids, environments, the
//    interstitial trigger points, ...), declared apart from the class that owns them. The owner derives
//    from or aliases them, so its public names (KorvaneGameplay::CarId) stay what they were.
// Nothing here includes a header above core. Messages by method name need no face.
//
// An interface opts in as a face by naming itself as its FaceInterface:
//     class IUIRoot { public: using FaceInterface = IUIRoot; ... };
// Interfaces of components (a car's driving, a pursuer's behaviour) are found on their object with
// GetComponent and do not opt in, so Face<IPlayerKinematics> does not compile: read as a face it would be a
// car that is never there. A class derived from a face does not opt in by inheriting the alias.
namespace faces {

/// An interface that opted in as a face, concrete so that its own bodies can be the absent service.
template <class Interface>
concept FaceInterface = std::is_polymorphic_v<Interface> && !std::is_abstract_v<Interface> &&
                        requires { typename Interface::FaceInterface; } &&
                        std::same_as<typename Interface::FaceInterface, Interface>;

namespace detail {

/// The interface's name as the compiler spells it ("faces::IUIRoot"), for the absent-face line.
template <class Interface>
[[nodiscard]] std::string_view FaceName() {
    const std::string_view function = std::source_location::current().function_name();
    const std::string_view key = "Interface = ";
    const std::size_t start = function.find(key);
    if (start == std::string_view::npos) {
        return function;
    }
    const std::string_view rest = function.substr(start + key.size());
    return rest.substr(0, rest.find_first_of(";]"));
}

}  // namespace detail

/// The registered implementation of Interface, else the absent one (an Interface built from its own method
/// bodies). Registrations are process-wide and main-thread only; a registered object must unregister before
/// it dies.
template <FaceInterface Interface>
class Face final {
public:
    Face() = delete;

    /// The registered implementation, or the absent service. Debug builds log the first call that meets the
    /// absent service, with its caller, so a face nobody registered shows instead of quietly doing nothing.
    [[nodiscard]] static Interface& Get(std::source_location caller = std::source_location::current()) {
        if (registered != nullptr) {
            return *registered;
        }
#ifndef NDEBUG
        if (!absentLogged) {
            absentLogged = true;
            engine::Log::Debug("Face", std::string("absent ") + std::string(detail::FaceName<Interface>()) +
                                           " used from " + caller.file_name() + ":" +
                                           std::to_string(caller.line()) + " (" + caller.function_name() + ")");
        }
#else
        static_cast<void>(caller);
#endif
        static Interface absent;
        return absent;
    }

    /// True while an implementation is registered (for checks of the wiring; callers never need it).
    [[nodiscard]] static bool Registered() { return registered != nullptr; }

    /// The real class calls it when it wakes; a later registration replaces an earlier one.
    static void Register(Interface* impl) { registered = impl; }

    /// The real class calls it when it goes; it clears the face only while impl is the registered one, so
    /// an older object going away does not take the face from a newer one.
    static void Unregister(Interface* impl) {
        if (registered == impl) {
            registered = nullptr;
        }
    }

private:
    static inline Interface* registered = nullptr;
#ifndef NDEBUG
    static inline bool absentLogged = false;
#endif
};

}  // namespace faces
