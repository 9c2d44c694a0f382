#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace teatime {

// What a run was started with, shared by the game and the tools:
//   --dev           run inside the development environment
//   --seed N        the random seed (0 .. 2^64-1)
//   --data-dir P    the persistent data directory instead of the usual one
//   --lang CODE     the system language instead of the locale's ("ru", "pt_BR")
// Any other "--key value" or "--key=value" is kept for the program that wants it; a "--key" not
// followed by a value (the next word starts with "--", or there is none) is a switch. Words that
// are not options, and everything after "--", are positional.
struct Settings {
    bool dev = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::string> lang;

    // The other options by key (without the dashes); a switch has an empty value.
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> positional;

    bool Has(std::string_view key) const;
    std::optional<std::string> Value(std::string_view key) const;
};

struct SettingsParseOptions {
    // Keys that never take a value, so "--save FILE" leaves FILE positional.
    std::vector<std::string> switches;
};

// Parses the arguments after the program name. Nothing, with a message such as
// "--seed needs a whole number from 0 to 18446744073709551615, not \"abc\"" in `error`, when a
// known option is missing its value or has a bad one.
std::optional<Settings> ParseSettings(std::span<const std::string_view> args, std::string* error,
                                      const SettingsParseOptions& parse = {});
// The same for main's arguments (argv[0] is skipped).
std::optional<Settings> ParseSettings(int argc, const char* const* argv, std::string* error,
                                      const SettingsParseOptions& parse = {});

} // namespace teatime
