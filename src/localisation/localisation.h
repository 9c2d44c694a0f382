#pragma once

// The localised texts of one language: the word table and the dialogue table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teatime {

// One character dialogue: its lines in the order the dialogue window shows them.
struct Dialog {
    std::vector<std::string> text;

    bool operator==(const Dialog&) const = default;
};

// One language. Word n and dialogue n mean the same text in every language.
struct Localisation {
    int32_t lang = 0;

    std::vector<std::string> worlds;
    std::vector<Dialog> dialoges;
    std::string name = {}; // the language's own name ("Deutsch"), as the settings window shows it

    bool operator==(const Localisation&) const = default;
};

// Reads a table from its JSON file text ({"lang": 10, "name": "English", "worlds": [...],
// "dialoges": [{"text": [...]}]}; the name may be left out).
// Returns nothing and fills `error` (naming `source` and the bad member) when the text is not such a table.
std::optional<Localisation> ParseLocalisation(std::string_view json_text, std::string_view source,
                                              std::string* error);

// How the localizator picks its table: the last table of `default_lang` first; then, with `use_system`,
// the last table of `system_lang`, otherwise the last table of `forced_lang`. No match keeps what came
// before, so with no default table either the result is an empty table.
Localisation ChooseLocalisation(const std::vector<Localisation>& tables, bool use_system, int32_t forced_lang,
                                int32_t default_lang, int32_t system_lang);

} // namespace teatime
