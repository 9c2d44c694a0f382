#include "localisation/localisation.h"

#include <nlohmann/json.hpp>

namespace teatime {
namespace {

bool ReadStrings(const nlohmann::json& array, std::vector<std::string>& out) {
    if (!array.is_array()) {
        return false;
    }
    for (const auto& item : array) {
        if (!item.is_string()) {
            return false;
        }
        out.push_back(item.get<std::string>());
    }
    return true;
}

} // namespace

std::optional<Localisation> ParseLocalisation(std::string_view json_text, std::string_view source,
                                              std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<Localisation> {
        if (error) {
            *error = std::string(source) + ": " + what;
        }
        return std::nullopt;
    };
    const auto doc = nlohmann::json::parse(json_text, nullptr, false);
    if (doc.is_discarded()) {
        return fail("not valid JSON");
    }
    if (!doc.is_object()) {
        return fail("expected an object with \"lang\", \"worlds\" and \"dialoges\"");
    }
    Localisation table;
    const auto lang = doc.find("lang");
    if (lang == doc.end() || !lang->is_number_integer()) {
        return fail("\"lang\" must be an integer language code");
    }
    table.lang = lang->get<int32_t>();
    if (const auto name = doc.find("name"); name != doc.end()) {
        if (!name->is_string()) {
            return fail("\"name\" must be a string");
        }
        table.name = name->get<std::string>();
    }
    const auto worlds = doc.find("worlds");
    if (worlds == doc.end() || !ReadStrings(*worlds, table.worlds)) {
        return fail("\"worlds\" must be an array of strings");
    }
    if (const auto dialoges = doc.find("dialoges"); dialoges != doc.end()) {
        if (!dialoges->is_array()) {
            return fail("\"dialoges\" must be an array");
        }
        for (size_t i = 0; i < dialoges->size(); ++i) {
            const auto& entry = (*dialoges)[i];
            Dialog dialog;
            const auto text = entry.is_object() ? entry.find("text") : entry.end();
            if (!entry.is_object() || text == entry.end() || !ReadStrings(*text, dialog.text)) {
                return fail("dialogue " + std::to_string(i) + " must be {\"text\": [strings]}");
            }
            table.dialoges.push_back(std::move(dialog));
        }
    }
    return table;
}

Localisation ChooseLocalisation(const std::vector<Localisation>& tables, bool use_system, int32_t forced_lang,
                                int32_t default_lang, int32_t system_lang) {
    Localisation chosen;
    for (const auto& table : tables) {
        if (table.lang == default_lang) {
            chosen = table;
        }
    }
    const int32_t wanted = use_system ? system_lang : forced_lang;
    for (const auto& table : tables) {
        if (table.lang == wanted) {
            chosen = table;
        }
    }
    return chosen;
}

} // namespace teatime
