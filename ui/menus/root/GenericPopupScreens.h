#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the generic popups that every menu opens by name, in the theme's look, under a parent of the
// screens: the question with OK and cancel ("SinglePopup", and "AreYouSurePopup" for a run's restart or
// quit), the note with one OK ("SingleButtonPopup"), the bought-item feedback ("SingleButtonFeedbackPopup"),
// the plain message ("MsgPopup") and the loading popup ("LoadingPopup"). Their openers write the texts.
class GenericPopupScreens {
public:
    GenericPopupScreens() = delete;

    static void BuildAll(engine::World& world, engine::Object& parent);

    /// "content/popupTextField" with "content/OkButton" and "content/CancelButton", each with its label
    /// "TextField"; cancel closes the popup, OK does what its opener binds to it.
    static engine::Object& BuildQuestionPopup(engine::World& world, engine::Object& parent, const char* name);
    /// "content/popupTextField" with "content/OkButton/TextField", which closes it.
    static engine::Object& BuildSingleButtonPopup(engine::World& world, engine::Object& parent);
    /// "content/titletText", "content/descriptionTextField" and "content/ResumeButton/TextField".
    static engine::Object& BuildFeedbackPopup(engine::World& world, engine::Object& parent);
    /// "MsgPopup": a message and "content/ResumeButton".
    static engine::Object& BuildMessagePopup(engine::World& world, engine::Object& parent);
    /// "LoadingPopup": the turning "content/icon_purchase" and an empty "content/popupTextField".
    static engine::Object& BuildLoadingPopup(engine::World& world, engine::Object& parent);
};
