#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace teatime {

// What a run was started with, shared by the game and the tools:
//   --dev           run inside the development environment
//   --seed N        the random seed (0 .. 2^64-1)
//   --data-dir P    the persistent data directory instead of the usual one
//   --lang CODE     the system language instead of the locale's ("en", "ru", "de", "fr", "es")
// Any other "--key value" or "--key=value" is kept for the program that wants it; a "--key" not
// followed by a value (the next word starts with "--", or there is none) is a switch. Words that
// are not options, and everything after "--", are positional. A program that declares its options
// (SettingsParseOptions::values) has every other option, a repeated one and a stray word refused.
struct Settings {
    bool dev = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::string> lang;

    // The other options by key (without the dashes); a switch has an empty value.
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> positional;

    // Every value of a repeatable option, in the order given.
    std::map<std::string, std::vector<std::string>, std::less<>> repeated;
    // Every repeatable option in the order given, whatever its key: the key and its value (empty for a
    // switch), so that options of several keys keep their order among each other.
    std::vector<std::pair<std::string, std::string>> repeated_in_order;

    bool Has(std::string_view key) const;
    std::optional<std::string> Value(std::string_view key) const;
    std::vector<std::string> Values(std::string_view key) const;

    // The option's value as a whole number from `low` to `high`: nothing when the option was not
    // given; false with `error` filled ("--jobs needs a whole number from 1 to 256, not \"0\"")
    // when its value is not one.
    bool Number(std::string_view key, std::int64_t low, std::int64_t high, std::optional<std::int64_t>& out,
                std::string* error) const;
};

struct SettingsParseOptions {
    // Keys that never take a value, so "--save FILE" leaves FILE positional.
    std::vector<std::string> switches;
    // When given, the keys that take a value; any key that is neither one of these, a switch, nor a
    // shared option is refused, and so is a key given twice unless it is `repeatable`.
    std::optional<std::vector<std::string>> values;
    std::vector<std::string> repeatable;
    // The most positional words accepted.
    size_t max_positional = static_cast<size_t>(-1);
};

// What a program with a command line says when it is used wrongly: "<program>: <message>" and the
// usage on standard error. Returns 2, the exit code of bad usage.
int RefuseUsage(std::string_view program, std::string_view message, std::string_view usage);

// "--help" prints the usage and "--version" "<program> <version>", both on standard output. Returns
// the exit code (0) when one of them was asked for, nothing when the program should go on.
std::optional<int> AnswerHelpOrVersion(const Settings& settings, std::string_view program,
                                       std::string_view usage, std::string_view version);

// A command-line program's exit status once its standard output is flushed: output that did not reach
// its reader (a full disk, a closed pipe) turns `status` into 1, with a line on standard error.
int StatusAfterOutput(std::string_view program, int status);

// Parses the arguments after the program name. Nothing, with a message such as
// "--seed needs a whole number from 0 to 18446744073709551615, not \"abc\"" in `error`, when a
// known option is missing its value or has a bad one.
std::optional<Settings> ParseSettings(std::span<const std::string_view> args, std::string* error,
                                      const SettingsParseOptions& parse = {});
// The same for main's arguments (argv[0] is skipped).
std::optional<Settings> ParseSettings(int argc, const char* const* argv, std::string* error,
                                      const SettingsParseOptions& parse = {});

} // namespace teatime
