#include "progress/player_data.h"

namespace teatime {

std::string_view BoosterTypeName(BoosterType type) {
    switch (type) {
    case BoosterType::cookie:
        return "cookie";
    case BoosterType::unstep:
        return "unstep";
    case BoosterType::max:
        return "max";
    case BoosterType::hammer:
        return "hammer";
    case BoosterType::money:
        return "money";
    case BoosterType::level_cup:
        return "level_cup";
    case BoosterType::level_teapot:
        return "level_teapot";
    case BoosterType::level_cookie:
        return "level_cookie";
    }
    return {};
}

} // namespace teatime
