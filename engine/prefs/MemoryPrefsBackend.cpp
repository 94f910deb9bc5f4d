/*
 * Stores preference rows in two ordered maps, one plain and one sealed, which the getters read and
 * Apply changes op by op. Each applied op is also added to the write log under its batch's commit
 * number.
 */
#include "engine/prefs/MemoryPrefsBackend.h"

namespace eng {

std::optional<PrefValue> MemoryPrefsBackend::GetPlain(std::string_view key) {
    auto it = m_plain.find(key);
    if (it == m_plain.end()) return std::nullopt;
    return it->second;
}

std::optional<Bytes> MemoryPrefsBackend::GetSealed(std::span<const std::uint8_t> name) {
    // The sealed map is ordered by BytesLess, which compares only Bytes, so the span is copied
    // into a key.
    auto it = m_sealed.find(Bytes(name.begin(), name.end()));
    if (it == m_sealed.end()) return std::nullopt;
    return it->second;
}

bool MemoryPrefsBackend::Apply(std::span<const PrefsOp> ops) {
    // Refused before the counter moves, so a failed batch uses no commit number and logs nothing.
    if (m_failWrites) return false;
    const int commit = ++m_commits;
    for (const PrefsOp& op : ops) {
        switch (op.kind) {
        case PrefsOp::Kind::Set:
            if (op.secure) m_sealed[op.name] = op.sealed;
            else m_plain[op.key] = op.value;
            break;
        case PrefsOp::Kind::Delete:
            if (op.secure) m_sealed.erase(op.name);
            else if (auto it = m_plain.find(op.key); it != m_plain.end()) m_plain.erase(it);
            break;
        case PrefsOp::Kind::DeleteAll:
            if (op.secure) m_sealed.clear();
            else m_plain.clear();
            break;
        }
        m_writes.push_back({op.kind, op.secure, op.kind == PrefsOp::Kind::DeleteAll ? std::string() : op.key,
                            op.value, commit});
    }
    return true;
}

bool MemoryPrefsBackend::Flush() {
    ++m_flushes;
    return true;
}

}  // namespace eng
