#pragma once
// The outcome script of the platform services, their settings, and the
// record of every request they received.
//
// One schema for every service (docs/services.md):
//   { "<service>": { "settings": {...},
//                    "<operation>": { "outcomes": [outcome...], "default": outcome, "delay": frames } } }
// An outcome is a result name ("success") or an object
// { "result": "failure", "delay": 2, ...parameters }. Outcomes are consumed in
// order; when they run out the default answers every further call. The result
// "none" means no answer at all.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

struct Outcome {
    std::string result;
    int delay = 1;             // frames until the answer is delivered (at least 1)
    nlohmann::json params = nlohmann::json::object();

    bool is(std::string_view r) const { return result == r; }
    bool none() const { return result == "none"; }
    std::string Text(std::string_view key, std::string_view fallback = {}) const;
    int Int(std::string_view key, int fallback = 0) const;
    bool Bool(std::string_view key, bool fallback = false) const;
};

struct ServiceRequest {
    std::string service;
    std::string operation;
    nlohmann::json args;
    long frame = 0;
};

class ServiceScript {
public:
    // Loads <data>/config/services.json (a missing file means built-in defaults).
    explicit ServiceScript(World& world);

    // Replaces the whole script (tests; the same schema as the file).
    void Load(nlohmann::json doc);
    bool LoadFile(const std::string& path);
    const nlohmann::json& document() const { return m_doc; }

    // Replaces one operation's entry: a list of outcomes, one outcome, or a
    // full { "outcomes", "default", "delay" } object.
    void Set(std::string_view service, std::string_view operation, const nlohmann::json& entry);
    // Appends outcomes to the queue of one operation.
    void Push(std::string_view service, std::string_view operation, const nlohmann::json& outcome);

    // The next outcome of an operation; builtIn answers when the script has
    // neither an outcome left nor a default.
    Outcome Next(std::string_view service, std::string_view operation, std::string_view builtIn);

    // A service's "settings" object (empty object when absent).
    const nlohmann::json& Settings(std::string_view service) const;
    void SetSetting(std::string_view service, std::string_view key, nlohmann::json value);

    // Folder of the files that stand in for remote state (purchase ledger,
    // cloud copy). Default: the user data folder.
    const std::string& storageDir() const { return m_storageDir; }
    void SetStorageDir(std::string dir) { m_storageDir = std::move(dir); }

    // ---- request record ----
    void Record(std::string_view service, std::string_view operation, nlohmann::json args = nlohmann::json::object());
    // All requests, or those of one service (and operation).
    std::vector<ServiceRequest> Requests(std::string_view service = {}, std::string_view operation = {}) const;
    std::size_t Count(std::string_view service, std::string_view operation) const;
    void ClearRequests() { m_requests.clear(); }

    static Outcome ParseOutcome(const nlohmann::json& j, int defaultDelay);

private:
    nlohmann::json& Entry(std::string_view service, std::string_view operation);
    World& m_world;
    nlohmann::json m_doc = nlohmann::json::object();
    std::string m_storageDir;
    std::vector<ServiceRequest> m_requests;
};

// Tolerant reads of data values: a missing key, a non-object or a value of
// another type gives the fallback; numbers are clamped to the result's range.
std::string JsonText(const nlohmann::json& j, std::string_view key, std::string_view fallback = {});
double JsonNumber(const nlohmann::json& j, std::string_view key, double fallback);
int JsonInt(const nlohmann::json& j, std::string_view key, int fallback);
std::int64_t JsonInt64(const nlohmann::json& j, std::string_view key, std::int64_t fallback);
bool JsonBool(const nlohmann::json& j, std::string_view key, bool fallback);

// $MURKVALE_DATA_DIR, else $XDG_DATA_HOME/murkvale, else ~/.local/share/murkvale.
std::string UserDataFolder();

// Whole-file JSON helpers. The write goes to a temporary file that is
// flushed and renamed over the target, so a crash leaves the old or the new
// file, never a torn one.
bool ReadJsonFile(const std::string& path, nlohmann::json& out);
bool WriteJsonFileAtomic(const std::string& path, const nlohmann::json& value);

}  // namespace eng
