/*
 * Turns command-line words into a Settings value and gives programs shared ways to answer help,
 * report misuse and pick an exit status. ParseSettings separates options from positional words,
 * checks the options against the declared keys if there are any, and hands each to Apply, which
 * fills a shared field or the options map. Nothing here reports a bad option by throwing: the
 * first refusal fills the error text and ends the parse without a result. The lookups on Settings
 * then read the maps which that pass filled.
 */
#include "platform/settings/settings.h"

#include "platform/device/language.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <set>

namespace teatime {
namespace {

// Returns false so that a check can store its message and fail in one statement. A null `error` is
// allowed and drops the message.
bool Refuse(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The whole text must be the number. Parsing "12x" stops at the "x", so the end does not match and
// it is refused; a sign or a leading space fails as well, and a number above 2^64-1 is reported
// through `ec`.
std::optional<std::uint64_t> ParseSeed(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Applies one option with its value; false with `error` filled when the value is bad.
bool Apply(Settings& settings, const std::string& key, const std::optional<std::string>& value,
           std::string* error) {
    if (key == "dev") {
        if (value) {
            return Refuse(error, "--dev takes no value, not " + Quoted(*value));
        }
        settings.dev = true;
        return true;
    }
    // After this check the branches for these three keys may use the value without testing it
    // again.
    bool known = key == "seed" || key == "data-dir" || key == "lang";
    if (known && !value) {
        return Refuse(error, "--" + key + " needs a value");
    }
    if (key == "seed") {
        auto seed = ParseSeed(*value);
        if (!seed) {
            return Refuse(error, "--seed needs a whole number from 0 to " +
                                     std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " +
                                     Quoted(*value));
        }
        settings.seed = seed;
    } else if (key == "data-dir") {
        if (value->empty()) {
            return Refuse(error, "--data-dir needs a folder, not an empty name");
        }
        settings.data_dir = std::filesystem::path(*value);
    } else if (key == "lang") {
        // The lookup only decides whether the code is accepted; the text is stored as it was
        // given.
        if (!LanguageOfLocale(*value)) {
            return Refuse(
                error, "--lang needs a language code such as \"en\", \"ru\", \"de\", \"fr\" or \"es\", not " +
                           Quoted(*value));
        }
        settings.lang = *value;
    } else {
        // A later value replaces an earlier one, so Value gives the last while Values gives them
        // all. A switch is stored as an empty text, so Has is the way to test for it.
        settings.options[key] = value.value_or(std::string());
    }
    return true;
}

bool Contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

// The views need not end in a zero byte, so each is printed with its length, which the format
// takes as an int.
int RefuseUsage(std::string_view program, std::string_view message, std::string_view usage) {
    std::fprintf(stderr, "%.*s: %.*s\n%.*s", static_cast<int>(program.size()), program.data(),
                 static_cast<int>(message.size()), message.data(), static_cast<int>(usage.size()),
                 usage.data());
    return 2;
}

// Help is tested first and wins when both are given. Both are looked up as ordinary options, so a
// program that declares its values must also declare these two, or the parser refuses them.
std::optional<int> AnswerHelpOrVersion(const Settings& settings, std::string_view program,
                                       std::string_view usage, std::string_view version) {
    if (settings.Has("help")) {
        std::cout << usage;
        return 0;
    }
    if (settings.Has("version")) {
        std::cout << program << ' ' << version << '\n';
        return 0;
    }
    return std::nullopt;
}

// Meant to run after the last output. It flushes both the C++ stream and the C one and tests their
// error states too, because an earlier failed write may leave nothing for the flush to fail on. A
// failure replaces even a nonzero status.
int StatusAfterOutput(std::string_view program, int status) {
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%.*s: cannot write the output\n", static_cast<int>(program.size()),
                     program.data());
        return 1;
    }
    return status;
}

std::vector<std::string> Settings::Values(std::string_view key) const {
    // Only options that came with a value have an entry, so a plain switch gives an empty list.
    // Shared options such as "seed" are recorded here too.
    auto it = repeated.find(key);
    return it == repeated.end() ? std::vector<std::string>{} : it->second;
}

// An option that was not given counts as success with `out` empty, so callers must look at both.
// With limits 1 and 256, the texts "0", "257", "8k" and "" are all refused.
bool Settings::Number(std::string_view key, std::int64_t low, std::int64_t high,
                      std::optional<std::int64_t>& out, std::string* error) const {
    out.reset();
    auto text = Value(key);
    if (!text) {
        return true;
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (text->empty() || ec != std::errc() || end != text->data() + text->size() || value < low ||
        value > high) {
        return Refuse(error, "--" + std::string(key) + " needs a whole number from " + std::to_string(low) +
                                 " to " + std::to_string(high) + ", not " + Quoted(*text));
    }
    out = value;
    return true;
}

// Sees only the options map. The shared options dev, seed, data-dir and lang live in their own
// fields and are not found here or by Value.
bool Settings::Has(std::string_view key) const {
    return options.find(key) != options.end();
}

std::optional<std::string> Settings::Value(std::string_view key) const {
    auto it = options.find(key);
    if (it == options.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<Settings> ParseSettings(std::span<const std::string_view> args, std::string* error,
                                      const SettingsParseOptions& parse) {
    Settings settings;
    // Filled only when the program declares its values; otherwise a repeated option is accepted
    // and its last value stands.
    std::set<std::string> seen;
    auto is_switch = [&parse](const std::string& key) {
        return key == "dev" ||
               std::find(parse.switches.begin(), parse.switches.end(), key) != parse.switches.end();
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--") {
            // The first step skips the "--" itself; the words after it are kept as they are, even
            // those that look like options.
            for (++i; i < args.size(); ++i) {
                settings.positional.emplace_back(args[i]);
            }
            break;
        }
        // A single dash does not make an option, so "-x" is positional here.
        if (!arg.starts_with("--")) {
            settings.positional.emplace_back(arg);
            continue;
        }
        std::string_view body = arg.substr(2);
        std::optional<std::string> value;
        std::string key;
        // Only the first equals sign splits: "--a=b=c" gives key "a" and value "b=c". "--a=" gives
        // an empty value, which is not the same as none.
        if (auto eq = body.find('='); eq != std::string_view::npos) {
            key = std::string(body.substr(0, eq));
            value = std::string(body.substr(eq + 1));
        } else {
            key = std::string(body);
            // Takes the next word as the value and steps over it, so "--jobs 4" uses up two words.
            // A value that itself starts with "--" has to be written with an equals sign.
            if (!is_switch(key) && i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                value = std::string(args[++i]);
            }
        }
        if (key.empty()) {
            Refuse(error, "an option needs a name: " + Quoted(arg));
            return std::nullopt;
        }
        if (parse.values) {
            const bool shared = key == "dev" || key == "seed" || key == "data-dir" || key == "lang";
            const bool takes_value = Contains(*parse.values, key);
            if (!shared && !takes_value && !is_switch(key)) {
                Refuse(error, "unknown option --" + key);
                return std::nullopt;
            }
            if (takes_value && !value) {
                Refuse(error, "--" + key + " needs a value");
                return std::nullopt;
            }
            // The key "dev" is left to Apply, which refuses a value for it whether or not the
            // program declares its options.
            if (is_switch(key) && value && key != "dev") {
                Refuse(error, "--" + key + " takes no value, not " + Quoted(*value));
                return std::nullopt;
            }
            // The insert stands first so that it runs for each key. Shared options count too: a
            // second "--seed" is refused unless it is listed as repeatable.
            if (!seen.insert(key).second && !Contains(parse.repeatable, key)) {
                Refuse(error, "--" + key + " is given twice");
                return std::nullopt;
            }
        }
        if (!Apply(settings, key, value, error)) {
            return std::nullopt;
        }
        // Comes after Apply, so a refused value is never recorded.
        if (value) {
            settings.repeated[key].push_back(*value);
        }
        if (Contains(parse.repeatable, key)) {
            settings.repeated_in_order.emplace_back(key, value.value_or(""));
        }
    }
    // Checked after the loop, so words after "--" count as well. With a limit of 1, the word named
    // is positional[1], the first one too many.
    if (settings.positional.size() > parse.max_positional) {
        Refuse(error, "unexpected argument " + Quoted(settings.positional[parse.max_positional]));
        return std::nullopt;
    }
    return settings;
}

std::optional<Settings> ParseSettings(int argc, const char* const* argv, std::string* error,
                                      const SettingsParseOptions& parse) {
    // The views point into argv, which is enough because the settings copy the text they keep.
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return ParseSettings(args, error, parse);
}

} // namespace teatime
