#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace teatime {

// Reads an environment variable; nothing when it is unset. Code that depends on the environment
// takes one of these so that tests can hand in their own table.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment.
Environment ProcessEnvironment();

} // namespace teatime
