/*
 * Keeps named strings in memory and reconciles them with a JSON file by comparing write stamps.
 * Initialize, Load and Save each record the call, take their outcome from the script at once, and
 * hand the real work to the queue with that outcome's delay, so results reach callers through
 * events, not return values. Load and Save report false unless a successful Initialize step with
 * cloud saving on has run first. All strings draw stamps from one shared counter, which loading
 * also moves forward.
 */
#include "engine/services/CloudSave.h"

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/World.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/ServiceScript.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace eng {

namespace {
constexpr std::string_view kService = "cloud";

// Stamps read from the copy stay far from the end of their type.
constexpr std::int64_t kMaxStamp = INT64_MAX / 2;

// Strictly rising write stamps, so that two writes in one microsecond still order.
std::int64_t NextStamp(std::int64_t& last) {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count();
    // With last at 1000 and the clock also at 1000, this gives 1001; if the clock then steps back
    // to 400, the next stamp is 1002.
    last = std::max(now, SaturatingAdd(last, std::int64_t{1}));
    return last;
}

// The copy as an object: an absent file is an empty copy; one that does not
// read is a failure, logged, and the caller must not write over it.
bool ReadCopy(const std::string& path, nlohmann::json& out, std::string_view operation) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        out = nlohmann::json::object();
        return true;
    }
    // Valid JSON that is not an object, such as an array, also counts as unreadable, because the
    // callers look entries up by key.
    if (ReadJsonFile(path, out) && out.is_object()) return true;
    LogError("CloudSave: the cloud copy " + path + " cannot be read; the " + std::string(operation) +
             " fails and the copy is left as it is");
    return false;
}
}  // namespace

void CloudString::Set(std::string value) {
    m_value = std::move(value);
    m_hasValue = true;
    // Setting the same text again still takes a new stamp, so it counts as a later write when
    // merging.
    m_stamp = NextStamp(*m_clock);
}

CloudSave::CloudSave(World& world)
    : m_script(world.Service<ServiceScript>()), m_queue(world.Service<ServiceQueue>()) {}

CloudSave::~CloudSave() = default;

std::string CloudSave::filePath() const {
    std::string file = JsonText(m_script.Settings(kService), "file", "cloud.json");
    // The name must be a plain file name, so that the path stays in the storage folder: "a/b.json"
    // falls back to "cloud.json".
    if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..") file = "cloud.json";
    return m_script.storageDir() + "/" + file;
}

void CloudSave::Initialize(bool cloudSaving, bool autoSignIn, bool autoLoad) {
    m_script.Record(kService, "initialize", {{"cloudSaving", cloudSaving}, {"autoSignIn", autoSignIn}, {"autoLoad", autoLoad}});
    const Outcome o = m_script.Next(kService, "initialize", "success");
    // An outcome of none means no answer: nothing is queued and no handler runs.
    if (o.none()) return;
    if (!o.is("success")) {
        m_queue.Post([] { LogWarning("CloudSave: initialisation failed"); }, o.delay);
        return;
    }
    // The queued step uses this object, so it must still exist when the step runs.
    m_queue.Post([this, cloudSaving, autoLoad] {
        // Both flags are set before the handlers run, so a handler can already call Load or Save.
        m_initialized = true;
        m_cloudSaving = cloudSaving;
        m_initComplete();
        if (autoLoad) Load();
    }, o.delay);
}

CloudString& CloudSave::CreateString(std::string_view key, CloudMergeRule rule, std::string_view defaultValue) {
    auto it = m_strings.find(key);
    // The rule and default passed for an existing key are ignored.
    if (it != m_strings.end()) return *it->second;
    auto s = std::make_unique<CloudString>(std::string(key), rule, std::string(defaultValue), &m_lastStamp);
    CloudString& ref = *s;
    m_strings.emplace(std::string(key), std::move(s));
    return ref;
}

CloudString* CloudSave::Find(std::string_view key) {
    auto it = m_strings.find(key);
    return it == m_strings.end() ? nullptr : it->second.get();
}

void CloudSave::Load() {
    m_script.Record(kService, "load");
    const Outcome o = m_script.Next(kService, "load", "success");
    if (o.none()) return;
    const bool ok = o.is("success");
    m_queue.Post([this, ok] {
        // Checked when the step runs, not when Load is called, so an Initialize still queued at
        // the call can count if its step runs first.
        if (!ok || !m_initialized || !m_cloudSaving) { onLoadComplete(false); return; }
        nlohmann::json remote;
        if (!ReadCopy(filePath(), remote, "load")) { onLoadComplete(false); return; }
        std::vector<std::string> changed;
        for (auto it = remote.begin(); it != remote.end(); ++it) {
            const auto& v = it.value();
            if (!v.is_object() || !v.contains("value") || !v["value"].is_string()) continue;
            const std::int64_t stamp = ClampCounter(JsonInt64(v, "stamp", 0), std::int64_t{0}, kMaxStamp);
            CloudString* s = Find(it.key());
            if (!s) continue;  // keys nobody created stay in the cloud
            // Latest wins; on a tie the cloud copy wins.
            if (s->m_hasValue && s->m_stamp > stamp) continue;
            const std::string value = v["value"].get<std::string>();
            // Compared before the overwrite and through Get, so a first cloud value equal to the
            // default is stored but not reported as new.
            const bool differs = s->Get() != value;
            s->m_value = value;
            s->m_hasValue = true;
            s->m_stamp = stamp;
            // Keeps later local writes ahead of loaded ones: after loading stamp 9000 with the
            // clock at 7000, the next Set gets 9001.
            m_lastStamp = std::max(m_lastStamp, stamp);
            if (differs) changed.push_back(it.key());
        }
        if (!changed.empty()) onNewValues(changed);
        onLoadComplete(true);
    }, o.delay);
}

void CloudSave::Save() {
    m_script.Record(kService, "save");
    const Outcome o = m_script.Next(kService, "save", "success");
    if (o.none()) return;
    const bool scriptedOk = o.is("success");
    m_queue.Post([this, scriptedOk] {
        if (!scriptedOk || !m_initialized || !m_cloudSaving) { onSaveComplete(false); return; }
        nlohmann::json remote;
        if (!ReadCopy(filePath(), remote, "save")) { onSaveComplete(false); return; }
        for (const auto& [key, s] : m_strings) {
            // Strings still on their default are not written.
            if (!s->m_hasValue) continue;
            auto it = remote.find(key);
            const std::int64_t remoteStamp =
                it != remote.end() && it->is_object() ? ClampCounter(JsonInt64(*it, "stamp", 0), std::int64_t{0}, kMaxStamp) : 0;
            // The cloud holds a later value (or another one of the same moment: the cloud wins ties).
            if (it != remote.end() && it->is_object() && remoteStamp >= s->m_stamp &&
                JsonText(*it, "value") != s->m_value)
                continue;
            // Entries are replaced inside the copy just read, so keys not created here survive the
            // save.
            remote[key] = {{"value", s->m_value}, {"stamp", s->m_stamp}};
        }
        onSaveComplete(WriteJsonFileAtomic(filePath(), remote));
    }, o.delay);
}

}  // namespace eng
