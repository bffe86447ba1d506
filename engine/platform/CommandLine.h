#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A command line described by a table: each option has a name, an optional value, the default the help
// shows and a function that takes the value. "--name value" and "--name=value" both work; a later
// occurrence of an option overrides an earlier one. The same table reads a settings file's keys
// (engine/platform/SettingsFile.h) for the options marked as settings, so a file and the command line never disagree
// on what a value means.
namespace engine {

struct CommandLineOption {
    /// Takes the value (empty for a flag); returns why it is refused, or an empty text when accepted.
    using Apply = std::function<std::string(std::string_view value)>;

    std::string name;         // without the dashes: "frames" is given as --frames
    std::string valueName;    // "N", "FILE"; empty for a flag, which takes no value
    std::string defaultText;  // shown in the help as "(default: ...)"; empty shows none
    std::string help;         // one line
    Apply apply;
    bool setting = false;     // also read from the settings file, under the option's name
};

class CommandLine {
public:
    CommandLine() = delete;

    /// Applies every argument after the program name. Returns why the command line is refused, naming the
    /// argument, or an empty text. Options before the refused one have been applied.
    static std::string Parse(std::span<const char* const> arguments, const std::vector<CommandLineOption>& options);
    /// The help: the usage line, then one aligned line per option with its default.
    static std::string Help(std::string_view usage, const std::vector<CommandLineOption>& options);
    /// Applies one setting by its key; returns why it is refused, or an empty text.
    static std::string ApplySetting(std::string_view key, std::string_view value,
                                    const std::vector<CommandLineOption>& options);
};

}  // namespace engine
