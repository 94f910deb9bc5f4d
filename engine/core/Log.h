#pragma once
// Plain-text log lines with subscribers. Lines go to the current world's log
// (and stderr when no world is current or echo is on).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string stackTrace;  // always empty here; kept for subscribers that expect it
};

class Logger {
public:
    using Subscriber = std::function<void(const LogLine&)>;

    void Write(LogLevel level, std::string_view message);
    int Subscribe(Subscriber fn);
    void Unsubscribe(int id);

    // Keeps every line in memory (tests read them back).
    void SetCapture(bool on) { m_capture = on; }
    const std::vector<LogLine>& Captured() const { return m_captured; }
    void ClearCaptured() { m_captured.clear(); }
    bool Contains(std::string_view fragment) const;

    void SetEcho(bool on) { m_echo = on; }

private:
    std::vector<std::pair<int, Subscriber>> m_subscribers;
    std::vector<LogLine> m_captured;
    int m_nextId = 1;
    bool m_capture = false;
    bool m_echo = true;
};

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

}  // namespace eng
