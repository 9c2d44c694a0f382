#pragma once

// The game's own numbering of languages, used by the localisation tables
// (assets/localisation/README.md lists it). English is 10.

#include <cstdint>
#include <string>
#include <string_view>

namespace teatime {

namespace language_code {
inline constexpr int32_t none = -1;
inline constexpr int32_t english = 10;
inline constexpr int32_t french = 13;
inline constexpr int32_t german = 14;
inline constexpr int32_t russian = 29;
inline constexpr int32_t spanish = 33;
} // namespace language_code

// The code of a language given as the device reports it: an ISO 639-1 code, a full locale
// such as "pt_BR.UTF-8" (only the language part counts), or the English name ("Russian").
// Case does not matter. Unknown languages give language_code::none.
int32_t LanguageCodeFrom(std::string_view language);

// The ISO 639-1 code of a language code, or "" when the code is not one of ours.
std::string_view IsoOfLanguageCode(int32_t code);

} // namespace teatime
