#include "platform/backend/sdl/font_finder.h"

#include <fontconfig/fontconfig.h>

namespace teatime::sdl {

std::string FindFontFile(const std::string& pattern) {
    std::string file;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (wanted == nullptr) {
        return file;
    }
    // Our texts are Latin and Cyrillic; asking for Russian coverage keeps fontconfig from
    // substituting a font that would draw boxes for the Russian localisation.
    FcPatternAddString(wanted, FC_LANG, reinterpret_cast<const FcChar8*>("ru"));
    FcPatternAddBool(wanted, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    if (match != nullptr) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    return file;
}

} // namespace teatime::sdl
