#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace teatime {

// How much a line matters. Most lines are the game's own account of what it does (debug); a warning
// reports a problem the game works around (a damaged file replaced by its backup, a refused option, a
// missing sprite), an error one it cannot (no window, a scene that does not load). The text of a line
// never changes with its severity: the severity only decides which sinks take it.
enum class LogSeverity { debug, warning, error };

// Where one line of the log is written: the engine's sink for game code (Engine::Log, Component::Log),
// a function handed to what logs without an engine (the stored-file readers). Made from a function of
// (severity, line), or of the line alone, which then takes every line whatever its severity.
class LogWriter {
  public:
    using Function = std::function<void(LogSeverity severity, std::string_view line)>;

    LogWriter() = default;
    LogWriter(Function write) : write_(std::move(write)) {}
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, LogWriter> &&
             !std::is_same_v<std::remove_cvref_t<F>, Function> && std::is_invocable_v<F&, std::string_view> &&
             !std::is_invocable_v<F&, LogSeverity, std::string_view>) LogWriter(F write)
        : write_([write = std::move(write)](LogSeverity, std::string_view line) mutable { write(line); }) {}

    void operator()(std::string_view line, LogSeverity severity = LogSeverity::debug) const {
        write_(severity, line);
    }
    explicit operator bool() const { return static_cast<bool>(write_); }

  private:
    Function write_;
};

// Writes `line` with `log`, or to standard error when `log` is empty.
void WriteLine(const LogWriter& log, std::string_view line, LogSeverity severity = LogSeverity::debug);

// One destination of debug log lines.
class LogSink {
  public:
    virtual ~LogSink() = default;
    // Receives one line of text exactly as it was logged, without a line end.
    virtual void Write(std::string_view line) = 0;
    // A writer into this sink; the sink must outlive it.
    LogWriter Writer() {
        return [this](std::string_view line) { Write(line); };
    }
};

// A log with several destinations: plain lines of text ("Start New Life Timer", "RenewField") handed
// to every sink that takes their severity (a sink added with `least` = warning takes warnings and
// errors only). Lines carry no levels or formats in their text. Writing is serialised, so one log may be
// written from several threads. The game's own log is the one its application gives the engine; there
// is no process-wide log.
class DebugLog {
  public:
    DebugLog() = default;
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    void Write(std::string_view line, LogSeverity severity = LogSeverity::debug);

    void AddSink(std::shared_ptr<LogSink> sink, LogSeverity least = LogSeverity::debug);
    void RemoveSink(const LogSink* sink);

    // A writer for this log, for Engine::SetLogSink and the stored-file readers; the log must outlive it.
    LogWriter Writer();

  private:
    std::mutex mutex_;
    struct Destination {
        std::shared_ptr<LogSink> sink;
        LogSeverity least;
    };
    std::vector<Destination> sinks_;
};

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

} // namespace teatime
