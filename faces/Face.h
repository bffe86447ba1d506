#pragma once

#include <type_traits>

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
namespace faces {

/// The registered implementation of Interface, else the absent one (an Interface built from its own method
/// bodies). Interface must be a concrete class with virtual methods. Registrations are process-wide and
/// main-thread only; a registered object must unregister before it dies.
template <class Interface>
class Face final {
public:
    Face() = delete;

    /// The registered implementation, or the absent service.
    [[nodiscard]] static Interface& Get() {
        static_assert(std::is_polymorphic_v<Interface> && !std::is_abstract_v<Interface>,
                      "a face is a concrete interface whose default bodies are the absent service");
        if (registered != nullptr) {
            return *registered;
        }
        static Interface absent;
        return absent;
    }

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
};

}  // namespace faces
