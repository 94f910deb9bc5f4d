/*
 * Gives typed access to plain preference rows through the backend of the world's PrefsStore. Reads
 * return the caller's default when the row is absent or holds another type. Writes are wrapped in
 * PrefsOp values and pass through PlayerPrefs::Apply, singly for the direct setters or as one list
 * for a PlayerPrefsBatch, which sends nothing until Commit.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"

#include <limits>

namespace eng {

namespace {
// The kind is not set here, so the default of PrefsOp has to be Set.
PrefsOp SetOp(std::string_view key, PrefValue value) {
    PrefsOp op;
    op.key = std::string(key);
    op.value = std::move(value);
    return op;
}
PrefsOp DeleteOp(std::string_view key) {
    PrefsOp op;
    op.kind = PrefsOp::Kind::Delete;
    op.key = std::string(key);
    return op;
}
}  // namespace

PlayerPrefs::PlayerPrefs(World& world) : m_store(&world.Service<PrefsStore>()) {}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    auto v = m_store->backend().GetPlain(key);
    const auto* i = v ? std::get_if<std::int64_t>(&*v) : nullptr;
    // Integers are stored with 64 bits; a row such as 3000000000 does not fit an int and yields
    // the default instead of a truncated number.
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(*i);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    auto v = m_store->backend().GetPlain(key);
    // Floats are stored as double, which holds each float exactly. An integer row is not converted
    // and gives the default.
    const auto* d = v ? std::get_if<double>(&*v) : nullptr;
    return d ? static_cast<float>(*d) : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto v = m_store->backend().GetPlain(key);
    auto* s = v ? std::get_if<std::string>(&*v) : nullptr;
    // v is a local copy of the row, so its string can be moved out.
    return s ? std::move(*s) : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) const { return m_store->backend().GetPlain(key).has_value(); }

bool PlayerPrefs::Apply(std::span<const PrefsOp> ops) { return m_store->backend().Apply(ops); }

bool PlayerPrefs::SetInt(std::string_view key, int value) {
    PrefsOp op = SetOp(key, std::int64_t{value});
    // The span views the local op and is valid only during this call.
    return Apply({&op, 1});
}
bool PlayerPrefs::SetFloat(std::string_view key, float value) {
    PrefsOp op = SetOp(key, double{value});
    return Apply({&op, 1});
}
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    PrefsOp op = SetOp(key, std::string(value));
    return Apply({&op, 1});
}
bool PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsOp op = DeleteOp(key);
    return Apply({&op, 1});
}
bool PlayerPrefs::DeleteAll() {
    PrefsOp op;
    op.kind = PrefsOp::Kind::DeleteAll;
    return Apply({&op, 1});
}
bool PlayerPrefs::Save() { return m_store->backend().Flush(); }

PlayerPrefsBatch& PlayerPrefsBatch::SetInt(std::string_view key, int value) {
    // SetOp copies the key, so the caller's text need not live until Commit.
    m_ops.push_back(SetOp(key, std::int64_t{value}));
    return *this;
}
PlayerPrefsBatch& PlayerPrefsBatch::SetFloat(std::string_view key, float value) {
    m_ops.push_back(SetOp(key, double{value}));
    return *this;
}
PlayerPrefsBatch& PlayerPrefsBatch::SetString(std::string_view key, std::string_view value) {
    m_ops.push_back(SetOp(key, std::string(value)));
    return *this;
}
PlayerPrefsBatch& PlayerPrefsBatch::DeleteKey(std::string_view key) {
    m_ops.push_back(DeleteOp(key));
    return *this;
}
bool PlayerPrefsBatch::Commit() {
    bool ok = m_prefs->Apply(m_ops);
    // The queue is emptied on failure too; a retry has to queue its changes again.
    m_ops.clear();
    return ok;
}

}  // namespace eng
