#pragma once

#include "data/EncryptedPlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"

#include <filesystem>
#include <memory>

namespace gametest {

// The saved state a run left, read the way the game reads it (EncryptedPlayerPrefs) while this lives.
class StoredState {
public:
    explicit StoredState(const std::filesystem::path& file) {
        saved = engine::Application::Info();
        engine::ApplicationInfo info = saved;
        info.folderName = "korvane";  // the store's marker names the game
        engine::Application::SetInfo(info);
        store = std::make_unique<engine::Preferences>(file);
        EncryptedPlayerPrefs::UseStore(store.get());
    }
    ~StoredState() {
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Application::SetInfo(saved);
    }
    StoredState(const StoredState&) = delete;
    StoredState& operator=(const StoredState&) = delete;

private:
    engine::ApplicationInfo saved;
    std::unique_ptr<engine::Preferences> store;
};

}  // namespace gametest
