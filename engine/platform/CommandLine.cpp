/*
 * Looks each argument up in the option table and hands its value to that option's apply function.
 * Parse walks the arguments from left to right and stops at the first refusal, while ApplySetting
 * takes one key and value through the same lookup and the same function. Errors travel back as
 * text, and an empty text means success.
 */
#include "engine/platform/CommandLine.h"

#include <algorithm>

namespace engine {
namespace {

// The pointer leads into the caller's vector, so it holds only while that vector is unchanged. Of
// two options with one name, the first is found.
const CommandLineOption* Find(std::string_view name, const std::vector<CommandLineOption>& options) {
    const auto it = std::find_if(options.begin(), options.end(),
                                 [name](const CommandLineOption& o) { return o.name == name; });
    return it == options.end() ? nullptr : &*it;
}

std::string Refused(const CommandLineOption& option, std::string_view reason) {
    return "--" + option.name + ": " + std::string(reason);
}

}  // namespace

std::string CommandLine::Parse(std::span<const char* const> arguments,
                               const std::vector<CommandLineOption>& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i] != nullptr ? arguments[i] : "";
        // The size test also refuses a bare "--", which has no name after the dashes.
        if (argument.size() < 3 || !argument.starts_with("--")) {
            return "unexpected argument '" + std::string(argument) + "'";
        }
        const std::size_t equals = argument.find('=');
        // For "--frames=10" the '=' is at index 8, so the name is the 6 characters from index 2,
        // "frames".
        const std::string_view name = argument.substr(2, equals == std::string_view::npos ? argument.npos : equals - 2);
        const CommandLineOption* option = Find(name, options);
        if (option == nullptr) {
            return "unknown option '--" + std::string(name) + "'";
        }
        std::string_view value;
        if (option->valueName.empty()) {
            if (equals != std::string_view::npos) {
                return "--" + option->name + " takes no value";
            }
        } else if (equals != std::string_view::npos) {
            // Only the first '=' splits, so a value may contain more of them, and "--name=" passes
            // an empty value.
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && arguments[i + 1] != nullptr) {
            // The next argument is taken as it stands, even with leading dashes; advancing i keeps
            // the loop from reading it again as an option.
            value = arguments[++i];
        } else {
            return "--" + option->name + " needs a value (" + option->valueName + ")";
        }
        if (const std::string problem = option->apply ? option->apply(value) : std::string(); !problem.empty()) {
            return Refused(*option, problem);
        }
    }
    return {};
}

std::string CommandLine::ApplySetting(std::string_view key, std::string_view value,
                                      const std::vector<CommandLineOption>& options) {
    const CommandLineOption* option = Find(key, options);
    if (option == nullptr || !option->setting) {
        return "unknown setting '" + std::string(key) + "'";
    }
    const std::string problem = option->apply ? option->apply(value) : std::string();
    return problem.empty() ? problem : std::string(key) + ": " + problem;
}

std::string CommandLine::Help(std::string_view usage, const std::vector<CommandLineOption>& options) {
    std::vector<std::string> left;
    std::size_t width = 0;
    for (const CommandLineOption& o : options) {
        left.push_back("--" + o.name + (o.valueName.empty() ? "" : " " + o.valueName));
        width = std::max(width, left.back().size());
    }
    std::string text = std::string(usage) + "\n\nOptions:\n";
    for (std::size_t i = 0; i < options.size(); ++i) {
        const CommandLineOption& o = options[i];
        // With a width of 10, a left part of 6 characters gets 6 spaces, so the help texts start
        // in one column.
        text += "  " + left[i] + std::string(width - left[i].size() + 2, ' ') + o.help;
        if (!o.defaultText.empty()) {
            text += " (default: " + o.defaultText + ")";
        }
        text += '\n';
    }
    return text;
}

}  // namespace engine
