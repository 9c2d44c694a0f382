#pragma once

// The system calls of the stored-file code, each run through the caller's hook (atomic_file.h).

#include "platform/files/atomic_file.h"

#include <cerrno>

namespace teatime::files {

// Runs `call`, unless the hook refuses it: the call then fails with EIO, as on a failing disk.
template <class F> auto Call(const CallHook& hook, std::string_view name, F call) -> decltype(call()) {
    if (hook && !hook(name)) {
        errno = EIO;
        return -1;
    }
    return call();
}

} // namespace teatime::files
