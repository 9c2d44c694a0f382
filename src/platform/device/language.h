#pragma once

#include "platform/files/environment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace teatime {

// The platform's system-language codes, as the localisation tables store them (`lang`,
// `default_lang`, `forse_lang`). The numbers are stored in content and never change.
enum class Language : std::int32_t {
    afrikaans = 0,
    arabic = 1,
    basque = 2,
    belarusian = 3,
    bulgarian = 4,
    catalan = 5,
    chinese = 6,
    czech = 7,
    danish = 8,
    dutch = 9,
    english = 10,
    estonian = 11,
    faroese = 12,
    finnish = 13,
    french = 14,
    german = 15,
    greek = 16,
    hebrew = 17,
    hungarian = 18,
    icelandic = 19,
    indonesian = 20,
    italian = 21,
    japanese = 22,
    korean = 23,
    latvian = 24,
    lithuanian = 25,
    norwegian = 26,
    polish = 27,
    portuguese = 28,
    romanian = 29,
    russian = 30,
    serbo_croatian = 31,
    slovak = 32,
    slovenian = 33,
    spanish = 34,
    swedish = 35,
    thai = 36,
    turkish = 37,
    ukrainian = 38,
    vietnamese = 39,
    chinese_simplified = 40,
    chinese_traditional = 41,
    unknown = 42,
};

// The language a code such as "ru", "pt" or "zh" stands for; `unknown` for codes without one.
Language LanguageFromIso(std::string_view iso);
// The ISO 639-1 code of a language ("ru"); "" for `unknown`.
std::string_view IsoFromLanguage(Language language);
// The language's English name ("Russian").
std::string_view LanguageName(Language language);

// The language part of a locale name, lower case: "ru_RU.UTF-8" -> "ru", "pt-BR" -> "pt",
// "de_DE@euro" -> "de". Nothing for "C", "POSIX", an empty name, or one that does not start
// with a two- or three-letter language code.
std::optional<std::string> LanguageOfLocale(std::string_view locale);

// The user's language from the environment, as an ISO 639-1 code: the first entry of the
// LANGUAGE list, then LC_ALL, LC_MESSAGES, LANG; a variable that is unset, empty, "C" or
// "POSIX" names no language and the next one is asked. "en" when none names one.
std::string SystemLanguageIso(const Environment& env);

} // namespace teatime
