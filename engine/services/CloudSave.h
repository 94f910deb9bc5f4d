#pragma once
// Cloud key-value save: named strings with a merge rule and a default, a
// storage load and save, and handlers for their completion. A local file in
// the storage folder stands in for the remote copy; the outcome script can
// make each operation fail or go unanswered. A copy that does not read fails
// the load or save with a log line and is never written over.
#include "engine/services/Event.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;
class ServiceScript;
class ServiceQueue;

enum class CloudMergeRule { LatestWins };

class CloudString {
public:
    CloudString(std::string key, CloudMergeRule rule, std::string defaultValue, std::int64_t* clock)
        : m_key(std::move(key)), m_rule(rule), m_default(std::move(defaultValue)), m_clock(clock) {}
    const std::string& key() const { return m_key; }
    CloudMergeRule rule() const { return m_rule; }
    const std::string& defaultValue() const { return m_default; }
    // The default until a value was set or loaded.
    const std::string& Get() const { return m_hasValue ? m_value : m_default; }
    void Set(std::string value);
    bool hasValue() const { return m_hasValue; }
    std::int64_t stamp() const { return m_stamp; }

private:
    friend class CloudSave;
    std::string m_key;
    CloudMergeRule m_rule;
    std::string m_default;
    std::string m_value;
    bool m_hasValue = false;
    std::int64_t m_stamp = 0;   // when the value was written (µs, strictly rising)
    std::int64_t* m_clock;      // the owning service's last stamp
};

class CloudSave {
public:
    explicit CloudSave(World& world);
    ~CloudSave();

    int AddInitializeCompleteHandler(std::function<void()> fn) { return m_initComplete.Add(std::move(fn)); }
    bool RemoveInitializeCompleteHandler(int id) { return m_initComplete.Remove(id); }
    Event<bool> onLoadComplete;
    Event<bool> onSaveComplete;
    Event<const std::vector<std::string>&> onNewValues;

    void Initialize(bool cloudSaving, bool autoSignIn, bool autoLoad);
    bool initialized() const { return m_initialized; }

    // Creating an existing key returns the existing string.
    CloudString& CreateString(std::string_view key, CloudMergeRule rule, std::string_view defaultValue);
    CloudString* Find(std::string_view key);

    // Storage load: newer remote values replace local ones (new-values handlers
    // get their keys), then load-complete(success).
    void Load();
    // Storage save: local values newer than the remote ones are written, then
    // save-complete(success).
    void Save();

    std::string filePath() const;

private:
    ServiceScript& m_script;
    ServiceQueue& m_queue;
    Event<> m_initComplete;
    bool m_initialized = false;
    bool m_cloudSaving = false;
    std::int64_t m_lastStamp = 0;
    std::map<std::string, std::unique_ptr<CloudString>, std::less<>> m_strings;
};

}  // namespace eng
