#pragma once

#include "faces/Face.h"

#include "engine/scene/Component.h"

// A scene component that stands in for a higher layer's class behind one face: it registers the face when it
// wakes and unregisters it when it goes, like the real class, so a test of a lower layer can see what the
// lower layer asks of the face. Derive and override the calls the test records.
template <class Interface>
class FaceComponent : public engine::Component, public Interface {
public:
    void Awake() override { faces::Face<Interface>::Register(this); }
    void OnDestroy() override { faces::Face<Interface>::Unregister(this); }
};

// Registers an object that is not a component for the scope of a test.
template <class Interface>
class ScopedFace final {
public:
    explicit ScopedFace(Interface& impl) : impl(&impl) { faces::Face<Interface>::Register(this->impl); }
    ~ScopedFace() { faces::Face<Interface>::Unregister(impl); }
    ScopedFace(const ScopedFace&) = delete;
    ScopedFace& operator=(const ScopedFace&) = delete;

private:
    Interface* impl;
};
