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

int32_t* CounterFor(PlayerData& counters, BoosterType type) {
    switch (type) {
    case BoosterType::cookie:
        return &counters.black_cookie_count;
    case BoosterType::unstep:
        return &counters.unstep_count;
    case BoosterType::max:
        return &counters.mix_field_count;
    case BoosterType::hammer:
        return &counters.hammer_count;
    case BoosterType::money:
        return &counters.money;
    case BoosterType::level_cup:
        return &counters.level_cups;
    case BoosterType::level_teapot:
        return &counters.level_teapots;
    case BoosterType::level_cookie:
        return &counters.level_cookies;
    }
    return nullptr;
}

bool IsStartBooster(BoosterType type) {
    return type == BoosterType::level_cup || type == BoosterType::level_teapot ||
           type == BoosterType::level_cookie;
}

} // namespace teatime
