#include "platform/scene/operation.h"

namespace teatime {

const std::string& OperationArg::String() const {
    static const std::string empty;
    return IsString() ? std::get<std::string>(value_) : empty;
}

} // namespace teatime
