#include "platform/log/debug_log.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace teatime {

void DebugLog::Write(std::string_view line, LogSeverity severity) {
    std::lock_guard lock(mutex_);
    for (const auto& destination : sinks_) {
        if (severity >= destination.least) {
            destination.sink->Write(line);
        }
    }
}

void DebugLog::AddSink(std::shared_ptr<LogSink> sink, LogSeverity least) {
    if (!sink) {
        return;
    }
    std::lock_guard lock(mutex_);
    sinks_.push_back({std::move(sink), least});
}

void DebugLog::RemoveSink(const LogSink* sink) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [sink](const Destination& d) { return d.sink.get() == sink; });
}

void WriteLine(const LogWriter& log, std::string_view line, LogSeverity severity) {
    if (log) {
        log(line, severity);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

LogWriter DebugLog::Writer() {
    return LogWriter::Function(
        [this](LogSeverity severity, std::string_view line) { Write(line, severity); });
}

void StderrSink::Write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

FileSink::FileSink(std::filesystem::path path, std::uintmax_t max_bytes)
    : path_(std::move(path)), max_bytes_(max_bytes) {
    Open();
}

void FileSink::Open() {
    std::error_code ec;
    auto size = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : size;
    out_.open(path_, std::ios::binary | std::ios::app);
}

void FileSink::RollOver() {
    out_.close();
    std::filesystem::path older = path_;
    older += ".1";
    std::error_code ec;
    std::filesystem::rename(path_, older, ec);
    if (ec) {
        // Without the rename the file would grow for ever; start it again instead.
        out_.open(path_, std::ios::binary | std::ios::trunc);
        size_ = 0;
        return;
    }
    Open();
}

void FileSink::Write(std::string_view line) {
    if (!out_.is_open()) {
        return;
    }
    if (size_ > 0 && size_ + line.size() + 1 > max_bytes_) {
        RollOver();
        if (!out_.is_open()) {
            return;
        }
    }
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.put('\n');
    // Flushed per line: the lines that matter most are the ones written just before a crash.
    out_.flush();
    size_ += line.size() + 1;
}

void CaptureSink::Write(std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
}

std::vector<std::string> CaptureSink::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool CaptureSink::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [text](const std::string& line) { return line.find(text) != std::string::npos; });
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace teatime
