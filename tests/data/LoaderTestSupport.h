#pragma once

#include "data/BuildSettings.h"
#include "data/KorvaneDataLoader.h"
#include "engine/platform/Device.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Fixtures shared by the configuration loader's tests: a private data folder and preference store, archives
// built with the build's password, and a loader woken inside a scene build so its settings are in place.
namespace loadertest {

// The data folder and the default preference store point into a fresh temporary folder while it lives.
class TempDataFolder {
public:
    TempDataFolder() : path(TestFolder("korvane-loader-")) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        engine::Paths::SetDataFolder(path);
        engine::Preferences::Default().Open(path / "prefs.json");
    }
    ~TempDataFolder() {
        engine::Preferences::Default().Open(path / "unused.json");
        engine::Paths::SetDataFolder({});
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    std::filesystem::path path;
};

// The archive password as the loader derives it from the build settings.
inline std::string ArchivePassword() {
    std::string password;
    for (const char16_t unit : KorvaneDataLoader::OBFS(data::BuildSettings::ConfigArchivePasswordStored())) {
        password.push_back(static_cast<char>(unit));
    }
    return password;
}

struct Entry {
    std::string name;
    std::string bytes;
};

// Writes a ZIP archive whose entries are encrypted with the password (none when it is empty).
inline void WriteArchive(const std::filesystem::path& file, const std::vector<Entry>& entries,
                         const std::string& password = ArchivePassword(),
                         zip_uint16_t method = ZIP_EM_AES_256) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << "zip_open " << error;
    for (const Entry& entry : entries) {
        // The source keeps a pointer to the bytes until zip_close; entries outlive it.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        if (!password.empty()) {
            ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), method, password.c_str()), 0)
                << zip_strerror(archive);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A game-data document with a version and the number of locations as its marker value.
inline std::string ConfigDocument(int version, int tiersCount) {
    return "<config version=\"" + std::to_string(version) + "\">\n<general>\n<tiers_count value=\"" +
           std::to_string(tiersCount) + "\"/>\n</general>\n</config>\n";
}

// A translations document whose English "hello" is the marker text.
inline std::string TranslationsDocument(int version, const std::string& hello) {
    return "<translations version=\"" + std::to_string(version) + "\">\n<language id=\"en\">\n<hello><![CDATA[" +
           hello + "]]></hello>\n</language>\n</translations>\n";
}

// Builds the scene "loader" with one loader object, lets setup change its settings before it wakes, and
// runs the frame that wakes it.
inline KorvaneDataLoader& WakeLoader(engine::World& world, std::function<void(KorvaneDataLoader&)> setup) {
    world.RegisterScene("loader", [setup = std::move(setup)](engine::World& w, engine::Scene&) {
        auto& loader = w.CreateObject("DataLoader").AddComponent<KorvaneDataLoader>();
        setup(loader);
    });
    world.LoadScene("loader");
    world.Step();
    KorvaneDataLoader* loader = world.FindObjectOfType<KorvaneDataLoader>();
    EXPECT_NE(loader, nullptr);
    return *loader;
}

}  // namespace loadertest
