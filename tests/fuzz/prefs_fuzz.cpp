// libFuzzer harness for the preferences file. The reading is strict: whatever it accepts is exactly
// the text the store writes for those values, so encoding them again must give the input back.

#include "platform/prefs/prefs_store.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto values = teatime::PrefsStore::Decode(text);
    if (values && teatime::PrefsStore::Encode(*values) != text) {
        std::abort();
    }
    return 0;
}
