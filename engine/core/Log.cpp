/*
 * Sends each log line to stderr when echo is on, to the captured lines when capture is on, and
 * then to the subscribers. The free functions choose the current world's logger, or print straight
 * to stderr when there is none.
 */
#include "engine/core/Log.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>

namespace eng {

void Logger::Write(LogLevel level, std::string_view message) {
    LogLine line{level, std::string(message), {}};
    if (m_echo) std::fprintf(stderr, "%s\n", line.message.c_str());
    if (m_capture) m_captured.push_back(line);
    // Copy: a subscriber may unsubscribe while we notify.
    auto subs = m_subscribers;
    // A subscriber removed during this loop still gets the line, and one added gets its first line
    // from the next Write.
    for (auto& [id, fn] : subs) fn(line);
}

int Logger::Subscribe(Subscriber fn) {
    m_subscribers.emplace_back(m_nextId, std::move(fn));
    return m_nextId++;
}

void Logger::Unsubscribe(int id) {
    std::erase_if(m_subscribers, [id](const auto& s) { return s.first == id; });
}

bool Logger::Contains(std::string_view fragment) const {
    return std::any_of(m_captured.begin(), m_captured.end(),
                       [&](const LogLine& l) { return l.message.find(fragment) != std::string::npos; });
}

static void WriteCurrent(LogLevel level, std::string_view message) {
    // Without a world the level is dropped. The view may lack a terminating zero, so its length is
    // passed to the print call.
    if (World* w = World::currentOrNull())
        w->log().Write(level, message);
    else
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

void Log(std::string_view message) { WriteCurrent(LogLevel::Info, message); }
void LogWarning(std::string_view message) { WriteCurrent(LogLevel::Warning, message); }
void LogError(std::string_view message) { WriteCurrent(LogLevel::Error, message); }

}  // namespace eng
