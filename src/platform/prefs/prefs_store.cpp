#include "platform/prefs/prefs_store.h"

#include "platform/files/file_system.h"
#include "platform/log/debug_log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace teatime {
namespace {

constexpr std::string_view kHeader = "teatime-prefs 1\n";
constexpr std::string_view kEndTag = "end ";
// A preferences file holds a few dozen counters; anything this large is not one of ours.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

using Values = std::map<std::string, std::int32_t, std::less<>>;

std::uint32_t Crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

bool NeedsEscape(unsigned char c) {
    return c == '%' || c == '=' || c < 0x20 || c == 0x7F;
}

void AppendEscaped(std::string& out, std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : key) {
        auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Strict: only the escapes the writer makes, in its upper-case form, and nothing left raw that
// it would have escaped.
std::optional<std::string> Unescape(std::string_view text) {
    std::string key;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c != '%') {
            if (NeedsEscape(c)) {
                return std::nullopt;
            }
            key.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int hi = HexDigit(text[i + 1]);
        int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0 || !NeedsEscape(static_cast<unsigned char>(hi * 16 + lo))) {
            return std::nullopt;
        }
        key.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return key;
}

template <typename T> std::optional<T> ParseNumber(std::string_view text, int base = 10) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A decimal number in the writer's own form: no leading zeros, no "-0".
template <typename T> std::optional<T> ParseDecimal(std::string_view text) {
    auto value = ParseNumber<T>(text);
    if (!value || std::to_string(*value) != text) {
        return std::nullopt;
    }
    return value;
}

} // namespace

PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(std::filesystem::path path, LogWriter log, files::CallHook hook)
    : path_(std::move(path)), log_(std::move(log)) {
    Load(std::move(hook));
}

void PrefsStore::Load(files::CallHook hook) {
    files::DurableFileOptions options;
    options.what = "Preferences";
    options.max_bytes = kMaxFileBytes;
    options.check = [](std::span<const std::byte> bytes) -> std::optional<std::string> {
        if (!Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
            return "not a whole preferences file";
        }
        return std::nullopt;
    };
    options.hook = std::move(hook);
    options.log = log_;
    file_.emplace(path_, std::move(options));
    files::DurableLoad loaded = file_->Load();
    set_aside_ = std::move(loaded.kept);
    switch (loaded.origin) {
    case files::DurableOrigin::fresh:
        origin_ = PrefsOrigin::fresh;
        Log("Preferences: no file yet at " + path_.string());
        return;
    case files::DurableOrigin::lost:
        origin_ = PrefsOrigin::recovered;
        Log("Preferences: no valid file or backup; starting with empty preferences", LogSeverity::warning);
        return;
    case files::DurableOrigin::file:
    case files::DurableOrigin::backup:
        break;
    }
    origin_ = loaded.origin == files::DurableOrigin::file ? PrefsOrigin::file : PrefsOrigin::backup;
    values_ =
        *Decode(std::string_view(reinterpret_cast<const char*>(loaded.bytes.data()), loaded.bytes.size()));
}

bool PrefsStore::Has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::int32_t PrefsStore::Get(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void PrefsStore::Set(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        dirty_ = true;
    } else if (it->second != value) {
        it->second = value;
        dirty_ = true;
    }
}

void PrefsStore::Delete(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void PrefsStore::DeleteAll() {
    if (!values_.empty()) {
        values_.clear();
        dirty_ = true;
    }
}

bool PrefsStore::Flush() {
    if (!dirty_) {
        return true;
    }
    if (!file_) {
        dirty_ = false;
        return true;
    }
    if (!file_->writable()) {
        // The damaged file may still be rescued by hand: this run keeps its changes in memory.
        return false;
    }
    std::string text = Encode(values_);
    std::string error;
    auto folder = path_.parent_path();
    bool written = (folder.empty() || files::CreateDirectories(folder, &error)) &&
                   file_->Save(std::as_bytes(std::span(text.data(), text.size())), &error);
    if (!written) {
        if (!write_failed_) {
            Log("Preferences: cannot save " + path_.string() + " (" + error + "); will try again",
                LogSeverity::warning);
        }
        write_failed_ = true;
        return false;
    }
    if (write_failed_) {
        Log("Preferences: saved " + path_.string() + " again");
        write_failed_ = false;
    }
    dirty_ = false;
    return true;
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        keys.push_back(key);
    }
    return keys;
}

std::string PrefsStore::Encode(const Values& values) {
    std::string text(kHeader);
    for (const auto& [key, value] : values) {
        AppendEscaped(text, key);
        text.push_back('=');
        text += std::to_string(value);
        text.push_back('\n');
    }
    char end[40];
    std::snprintf(end, sizeof end, "end %zu %08x\n", values.size(), static_cast<unsigned>(Crc32(text)));
    text += end;
    return text;
}

std::optional<Values> PrefsStore::Decode(std::string_view text) {
    if (!text.starts_with(kHeader) || !text.ends_with('\n')) {
        return std::nullopt;
    }
    Values values;
    size_t pos = kHeader.size();
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol - pos);
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            // Every entry has an '=' (keys escape theirs), so this must be the end line: the last
            // one, with the count and checksum of what came before.
            if (!line.starts_with(kEndTag) || eol + 1 != text.size()) {
                return std::nullopt;
            }
            std::string_view rest = line.substr(kEndTag.size());
            size_t space = rest.find(' ');
            if (space == std::string_view::npos) {
                return std::nullopt;
            }
            auto count = ParseDecimal<std::size_t>(rest.substr(0, space));
            std::string_view crc_text = rest.substr(space + 1);
            auto crc = ParseNumber<std::uint32_t>(crc_text, 16);
            // The writer's own form only: eight lower-case digits.
            const bool lower_hex = std::all_of(crc_text.begin(), crc_text.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
            });
            if (!count || !crc || crc_text.size() != 8 || !lower_hex || *count != values.size() ||
                *crc != Crc32(text.substr(0, pos))) {
                return std::nullopt;
            }
            return values;
        }
        auto key = Unescape(line.substr(0, eq));
        auto value = ParseDecimal<std::int32_t>(line.substr(eq + 1));
        // Keys are written in order, once each; anything else was not written by us.
        if (!key || !value || (!values.empty() && !(values.rbegin()->first < *key))) {
            return std::nullopt;
        }
        values.emplace_hint(values.end(), std::move(*key), *value);
        pos = eol + 1;
    }
    return std::nullopt;
}

} // namespace teatime
