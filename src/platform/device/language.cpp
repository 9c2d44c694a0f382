#include "platform/device/language.h"

#include <array>
#include <cctype>

namespace teatime {
namespace {

struct LanguageEntry {
    Language language;
    std::string_view iso;
    std::string_view name;
};

constexpr std::array<LanguageEntry, 43> kLanguages = {{
    {Language::afrikaans, "af", "Afrikaans"},
    {Language::arabic, "ar", "Arabic"},
    {Language::basque, "eu", "Basque"},
    {Language::belarusian, "be", "Belarusian"},
    {Language::bulgarian, "bg", "Bulgarian"},
    {Language::catalan, "ca", "Catalan"},
    {Language::chinese, "zh", "Chinese"},
    {Language::czech, "cs", "Czech"},
    {Language::danish, "da", "Danish"},
    {Language::dutch, "nl", "Dutch"},
    {Language::english, "en", "English"},
    {Language::estonian, "et", "Estonian"},
    {Language::faroese, "fo", "Faroese"},
    {Language::finnish, "fi", "Finnish"},
    {Language::french, "fr", "French"},
    {Language::german, "de", "German"},
    {Language::greek, "el", "Greek"},
    {Language::hebrew, "he", "Hebrew"},
    {Language::hungarian, "hu", "Hungarian"},
    {Language::icelandic, "is", "Icelandic"},
    {Language::indonesian, "id", "Indonesian"},
    {Language::italian, "it", "Italian"},
    {Language::japanese, "ja", "Japanese"},
    {Language::korean, "ko", "Korean"},
    {Language::latvian, "lv", "Latvian"},
    {Language::lithuanian, "lt", "Lithuanian"},
    {Language::norwegian, "no", "Norwegian"},
    {Language::polish, "pl", "Polish"},
    {Language::portuguese, "pt", "Portuguese"},
    {Language::romanian, "ro", "Romanian"},
    {Language::russian, "ru", "Russian"},
    {Language::serbo_croatian, "sh", "Serbo-Croatian"},
    {Language::slovak, "sk", "Slovak"},
    {Language::slovenian, "sl", "Slovenian"},
    {Language::spanish, "es", "Spanish"},
    {Language::swedish, "sv", "Swedish"},
    {Language::thai, "th", "Thai"},
    {Language::turkish, "tr", "Turkish"},
    {Language::ukrainian, "uk", "Ukrainian"},
    {Language::vietnamese, "vi", "Vietnamese"},
    {Language::chinese_simplified, "", "Chinese (Simplified)"},
    {Language::chinese_traditional, "", "Chinese (Traditional)"},
    {Language::unknown, "", "Unknown"},
}};

// Codes that name a language of the table under another code: the older Hebrew and Indonesian
// codes, the Norwegian written standards, and the languages that make up Serbo-Croatian.
struct Alias {
    std::string_view iso;
    Language language;
};
constexpr std::array<Alias, 7> kAliases = {{
    {"iw", Language::hebrew},
    {"in", Language::indonesian},
    {"nb", Language::norwegian},
    {"nn", Language::norwegian},
    {"sr", Language::serbo_croatian},
    {"hr", Language::serbo_croatian},
    {"bs", Language::serbo_croatian},
}};

const LanguageEntry& Entry(Language language) {
    for (const auto& entry : kLanguages) {
        if (entry.language == language) {
            return entry;
        }
    }
    return kLanguages.back();
}

} // namespace

Language LanguageFromIso(std::string_view iso) {
    std::string lower;
    for (char c : iso) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (lower.empty()) {
        return Language::unknown;
    }
    for (const auto& entry : kLanguages) {
        if (entry.iso == lower) {
            return entry.language;
        }
    }
    for (const auto& alias : kAliases) {
        if (alias.iso == lower) {
            return alias.language;
        }
    }
    return Language::unknown;
}

std::string_view IsoFromLanguage(Language language) {
    switch (language) {
    case Language::chinese_simplified:
    case Language::chinese_traditional:
        return "zh";
    default:
        return Entry(language).iso;
    }
}

std::string_view LanguageName(Language language) {
    return Entry(language).name;
}

std::optional<std::string> LanguageOfLocale(std::string_view locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.") ||
        locale.starts_with("POSIX.")) {
        return std::nullopt;
    }
    std::string code;
    size_t i = 0;
    for (; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i) {
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i]))));
    }
    bool ends_well =
        i == locale.size() || locale[i] == '_' || locale[i] == '-' || locale[i] == '.' || locale[i] == '@';
    if (code.size() < 2 || code.size() > 3 || !ends_well) {
        return std::nullopt;
    }
    return code;
}

std::string SystemLanguageIso(const Environment& env) {
    auto from = [&env](std::string_view name) -> std::optional<std::string> {
        auto value = env(name);
        if (!value) {
            return std::nullopt;
        }
        if (name == "LANGUAGE") {
            // A list of preferences such as "ru:en"; the first entry is the user's choice.
            value = value->substr(0, value->find(':'));
        }
        return LanguageOfLocale(*value);
    };
    for (std::string_view name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto code = from(name)) {
            return *code;
        }
    }
    return "en";
}

} // namespace teatime
