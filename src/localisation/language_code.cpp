#include "localisation/language_code.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace teatime {
namespace {

struct Language {
    std::string_view iso;
    std::string_view name;
};

// Index = code. Alphabetical by English name; appending keeps every stored code valid.
constexpr std::array<Language, 39> kLanguages{{
    {"ar", "arabic"},    {"eu", "basque"},   {"be", "belarusian"}, {"bg", "bulgarian"},  {"ca", "catalan"},
    {"zh", "chinese"},   {"hr", "croatian"}, {"cs", "czech"},      {"da", "danish"},     {"nl", "dutch"},
    {"en", "english"},   {"et", "estonian"}, {"fi", "finnish"},    {"fr", "french"},     {"de", "german"},
    {"el", "greek"},     {"he", "hebrew"},   {"hu", "hungarian"},  {"is", "icelandic"},  {"id", "indonesian"},
    {"it", "italian"},   {"ja", "japanese"}, {"ko", "korean"},     {"lv", "latvian"},    {"lt", "lithuanian"},
    {"no", "norwegian"}, {"pl", "polish"},   {"pt", "portuguese"}, {"ro", "romanian"},   {"ru", "russian"},
    {"sr", "serbian"},   {"sk", "slovak"},   {"sl", "slovenian"},  {"es", "spanish"},    {"sv", "swedish"},
    {"th", "thai"},      {"tr", "turkish"},  {"uk", "ukrainian"},  {"vi", "vietnamese"},
}};

std::string Lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

int32_t LanguageCodeFrom(std::string_view language) {
    // "pt_BR.UTF-8@euro", "pt-BR": the language is what stands before the region.
    const auto cut = language.find_first_of("_-.@");
    std::string key = Lowered(language.substr(0, cut));
    // Norwegian Bokmål and Nynorsk share one table.
    if (key == "nb" || key == "nn") {
        key = "no";
    }
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (key == kLanguages[i].iso || key == kLanguages[i].name) {
            return static_cast<int32_t>(i);
        }
    }
    return language_code::none;
}

std::string_view IsoOfLanguageCode(int32_t code) {
    if (code < 0 || static_cast<size_t>(code) >= kLanguages.size()) {
        return {};
    }
    return kLanguages[static_cast<size_t>(code)].iso;
}

} // namespace teatime
