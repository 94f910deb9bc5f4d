/*
 * Answers service requests from a JSON document: Next picks the scripted outcome of an operation,
 * or the caller's built-in result when the script has none. The constructor loads the config file
 * if there is one; Load, Set, Push and SetSetting change the same document later, and Next removes
 * queued outcomes from it as they are used. Record keeps a separate log, stamped with the frame,
 * that Requests and Count search. The free functions read JSON values tolerantly and read or write
 * whole JSON files.
 */
#include "engine/services/ServiceScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>

namespace eng {

namespace {
// Static, because Settings returns a reference and needs an object that outlives the call when a
// service has no settings.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}
}  // namespace

std::string JsonText(const nlohmann::json& j, std::string_view key, std::string_view fallback) {
    if (!j.is_object()) return std::string(fallback);
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}
double JsonNumber(const nlohmann::json& j, std::string_view key, double fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    return std::isfinite(v) ? v : fallback;
}
std::int64_t JsonInt64(const nlohmann::json& j, std::string_view key, std::int64_t fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    // An unsigned value above INT64_MAX is capped before the cast, which would otherwise turn it
    // negative.
    if (it->is_number_integer()) return it->is_number_unsigned()
        ? static_cast<std::int64_t>(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT64_MAX)) : it->get<std::int64_t>();
    const double v = it->get<double>();
    if (!std::isfinite(v)) return fallback;
    // Casting a double outside the 64-bit range is undefined, so the limits sit just inside it
    // (2^63 is about 9.22e18). Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int64_t>(std::clamp(v, -9.2e18, 9.2e18));
}
int JsonInt(const nlohmann::json& j, std::string_view key, int fallback) {
    // Narrowed only after the 64-bit read, so 5000000000 becomes 2147483647 instead of wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(JsonInt64(j, key, fallback), INT32_MIN, INT32_MAX));
}
bool JsonBool(const nlohmann::json& j, std::string_view key, bool fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string Outcome::Text(std::string_view key, std::string_view fallback) const { return JsonText(params, key, fallback); }
int Outcome::Int(std::string_view key, int fallback) const { return JsonInt(params, key, fallback); }
bool Outcome::Bool(std::string_view key, bool fallback) const { return JsonBool(params, key, fallback); }

ServiceScript::ServiceScript(World& world) : m_world(world), m_storageDir(UserDataFolder()) {
    const std::string path = world.dataDir() + "/config/services.json";
    // The existence test keeps a missing file quiet; LoadFile logs an error when it cannot read or
    // parse one.
    if (std::filesystem::exists(path)) LoadFile(path);
}

void ServiceScript::Load(nlohmann::json doc) {
    // The root must stay an object: Entry and SetSetting index it by name, and the JSON library
    // throws when an array or a plain value is indexed that way.
    m_doc = doc.is_object() ? std::move(doc) : nlohmann::json::object();
}

bool ServiceScript::LoadFile(const std::string& path) {
    nlohmann::json doc;
    // Returns before Load, so a failed read leaves the current script in force.
    if (!ReadJsonFile(path, doc) || !doc.is_object()) {
        LogError("Services: cannot read the outcome script " + path);
        return false;
    }
    Load(std::move(doc));
    return true;
}

// Finds or creates the entry of an operation. A value of the wrong type at either level is
// replaced by an empty object, so callers can index the result by name.
nlohmann::json& ServiceScript::Entry(std::string_view service, std::string_view operation) {
    nlohmann::json& s = m_doc[std::string(service)];
    if (!s.is_object()) s = nlohmann::json::object();
    nlohmann::json& e = s[std::string(operation)];
    if (!e.is_object()) e = nlohmann::json::object();
    return e;
}

void ServiceScript::Set(std::string_view service, std::string_view operation, const nlohmann::json& entry) {
    nlohmann::json& e = Entry(service, operation);
    if (entry.is_array()) {
        e = nlohmann::json{{"outcomes", entry}};
    } else if (entry.is_object() && (entry.contains("outcomes") || entry.contains("default"))) {
        // Only an object with one of these two keys counts as a full entry. { "result": "failure",
        // "delay": 2 } has neither, so it is stored below as the default outcome.
        e = entry;
    } else {
        e = nlohmann::json{{"default", entry}};
    }
}

void ServiceScript::Push(std::string_view service, std::string_view operation, const nlohmann::json& outcome) {
    nlohmann::json& e = Entry(service, operation);
    // Indexing a missing key inserts null, which then becomes an array. The entry's default and
    // delay are left as they were.
    if (!e["outcomes"].is_array()) e["outcomes"] = nlohmann::json::array();
    e["outcomes"].push_back(outcome);
}

// The object form keeps all its keys in params, result and delay included. Anything without a
// string result comes back with an empty one, which Next treats as no outcome.
Outcome ServiceScript::ParseOutcome(const nlohmann::json& j, int defaultDelay) {
    Outcome o;
    o.delay = defaultDelay;
    if (j.is_string()) {
        o.result = j.get<std::string>();
    } else if (j.is_object()) {
        o.params = j;
        if (auto it = j.find("result"); it != j.end() && it->is_string()) o.result = it->get<std::string>();
        o.delay = JsonInt(j, "delay", defaultDelay);
    }
    o.delay = std::max(1, o.delay);
    return o;
}

// Tries the front of the queue, then the default, then builtIn. With outcomes ["failure"] and
// default "success", three calls give failure, success, success. Lookups use find, so asking about
// an unscripted operation adds nothing to the document.
Outcome ServiceScript::Next(std::string_view service, std::string_view operation, std::string_view builtIn) {
    auto s = m_doc.find(std::string(service));
    if (s != m_doc.end() && s->is_object()) {
        auto e = s->find(std::string(operation));
        if (e != s->end() && e->is_object()) {
            const int delay = JsonInt(*e, "delay", 1);
            auto list = e->find("outcomes");
            if (list != e->end() && list->is_array() && !list->empty()) {
                Outcome o = ParseOutcome(list->front(), delay);
                // Erased before the result is checked, so a queued outcome without a result is
                // used up too and this call falls through to the default.
                list->erase(list->begin());
                if (!o.result.empty()) return o;
            }
            if (auto def = e->find("default"); def != e->end()) {
                Outcome o = ParseOutcome(*def, delay);
                if (!o.result.empty()) return o;
            }
            // The entry's delay applies to the built-in answer as well: an entry holding only
            // "delay": 3 gives builtIn after 3 frames.
            Outcome o;
            o.result = builtIn;
            o.delay = std::max(1, delay);
            return o;
        }
    }
    Outcome o;
    o.result = builtIn;
    return o;
}

const nlohmann::json& ServiceScript::Settings(std::string_view service) const {
    auto s = m_doc.find(std::string(service));
    if (s == m_doc.end() || !s->is_object()) return EmptyObject();
    auto st = s->find("settings");
    return st != s->end() && st->is_object() ? *st : EmptyObject();
}

// Creates the missing levels on the way. A reference that Settings returned while there were no
// settings points at the shared empty object and does not see the new value.
void ServiceScript::SetSetting(std::string_view service, std::string_view key, nlohmann::json value) {
    nlohmann::json& s = m_doc[std::string(service)];
    if (!s.is_object()) s = nlohmann::json::object();
    nlohmann::json& st = s["settings"];
    if (!st.is_object()) st = nlohmann::json::object();
    st[std::string(key)] = std::move(value);
}

void ServiceScript::Record(std::string_view service, std::string_view operation, nlohmann::json args) {
    m_requests.push_back(ServiceRequest{std::string(service), std::string(operation), std::move(args),
                                        m_world.time().frameCount});
}

// An empty name matches every request here, whereas Count compares both names exactly.
std::vector<ServiceRequest> ServiceScript::Requests(std::string_view service, std::string_view operation) const {
    std::vector<ServiceRequest> out;
    for (const auto& r : m_requests)
        if ((service.empty() || r.service == service) && (operation.empty() || r.operation == operation))
            out.push_back(r);
    return out;
}

std::size_t ServiceScript::Count(std::string_view service, std::string_view operation) const {
    std::size_t n = 0;
    for (const auto& r : m_requests) n += r.service == service && r.operation == operation;
    return n;
}

// A variable that is set but empty is treated as unset. The last resort is relative to the working
// directory.
std::string UserDataFolder() {
    if (const char* d = std::getenv("MURKVALE_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/murkvale";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/murkvale";
    return ".murkvale";
}

bool ReadJsonFile(const std::string& path, nlohmann::json& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    // The last argument turns exceptions off: bad text gives a discarded value instead. So out is
    // overwritten when parsing fails, but untouched when the file cannot be opened.
    out = nlohmann::json::parse(ss.str(), nullptr, false);
    return !out.is_discarded();
}

bool WriteJsonFileAtomic(const std::string& path, const nlohmann::json& value) {
    std::error_code ec;
    const std::filesystem::path target(path);
    // The error code is not checked here; if the folder could not be made, the open below fails
    // and reports it.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays on one file system, where it
    // replaces the target in one step.
    const std::string tmp = path + ".tmp";
    const std::string text = value.dump(2);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t off = 0;
    bool ok = true;
    // write may accept only part of the data: if it takes 600 of 1000 bytes, the next pass sends
    // the remaining 400.
    while (off < text.size()) {
        const ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n <= 0) { ok = false; break; }
        off += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // unwritten contents.
    ok = ok && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even after a failed write and the
    // descriptor is released.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
