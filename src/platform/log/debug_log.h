#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace teatime {

// One destination of debug log lines.
class LogSink {
  public:
    virtual ~LogSink() = default;
    // Receives one line of text exactly as it was logged, without a line end.
    virtual void Write(std::string_view line) = 0;
};

// The debug log: plain lines of text ("Start New Life Timer", "RenewField") handed to every sink.
// Lines carry no levels or formats beyond their text. Writing is serialised, so the simulator's
// worker threads may log at once.
class DebugLog {
  public:
    DebugLog() = default;
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    void Write(std::string_view line);

    void AddSink(std::shared_ptr<LogSink> sink);
    void RemoveSink(const LogSink* sink);
    void ClearSinks();

    // The game's own log. It starts with a sink to standard error; the app adds the log file.
    static DebugLog& Default();

  private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

// Writes one line to the game's own log.
void Log(std::string_view line);

// Lines to standard error.
class StderrSink : public LogSink {
  public:
    void Write(std::string_view line) override;
};

// Lines appended to a file, normally "teatime.log" in the persistent data directory. Past
// `max_bytes` the file rolls over: it becomes "<name>.1" (replacing the older one) and a new
// file starts, so the log never holds more than about twice `max_bytes`.
class FileSink : public LogSink {
  public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 4u * 1024u * 1024u;

    explicit FileSink(std::filesystem::path path, std::uintmax_t max_bytes = kDefaultMaxBytes);
    void Write(std::string_view line) override;

    // False when the file could not be opened; lines are then dropped.
    bool is_open() const { return out_.is_open(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    void Open();
    void RollOver();

    std::filesystem::path path_;
    std::uintmax_t max_bytes_;
    std::uintmax_t size_ = 0;
    std::ofstream out_;
};

// Keeps every line it receives; tests read them back.
class CaptureSink : public LogSink {
  public:
    void Write(std::string_view line) override;
    std::vector<std::string> lines() const;
    // True when some line contains `text`.
    bool Contains(std::string_view text) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Captures the lines of a log (the game's own by default) for as long as it lives.
class ScopedLogCapture {
  public:
    explicit ScopedLogCapture(DebugLog& log = DebugLog::Default());
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<std::string> lines() const { return sink_->lines(); }
    bool Contains(std::string_view text) const { return sink_->Contains(text); }

  private:
    DebugLog& log_;
    std::shared_ptr<CaptureSink> sink_;
};

} // namespace teatime
