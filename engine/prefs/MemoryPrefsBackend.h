#pragma once
// Backend kept in memory with the semantics of the file store: the same rows,
// the same atomic batches. It records every write (with clear keys and values,
// sealed ones included) so tests can check what a component stored.
#include "engine/prefs/PrefsBackend.h"

#include <map>

namespace eng {

struct PrefsWrite {
    PrefsOp::Kind kind = PrefsOp::Kind::Set;
    bool secure = false;
    std::string key;   // empty for DeleteAll
    PrefValue value;   // meaningful for Set
    int commit = 0;    // writes of one batch share a commit number
};

// Byte-wise order (written out: GCC 12 warns falsely on the library's).
struct BytesLess {
    bool operator()(const Bytes& a, const Bytes& b) const {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return a[i] < b[i];
        return a.size() < b.size();
    }
};

class MemoryPrefsBackend final : public PrefsBackend {
public:
    std::optional<PrefValue> GetPlain(std::string_view key) override;
    std::optional<Bytes> GetSealed(std::span<const std::uint8_t> name) override;
    bool Apply(std::span<const PrefsOp> ops) override;
    bool Flush() override;

    const std::vector<PrefsWrite>& writes() const { return m_writes; }
    void ClearWrites() { m_writes.clear(); }
    int flushes() const { return m_flushes; }
    // While set, every Apply fails without changing anything.
    void SetFailWrites(bool fail) { m_failWrites = fail; }

    // Raw rows, for tests that tamper with stored data.
    std::map<std::string, PrefValue, std::less<>>& plainRows() { return m_plain; }
    std::map<Bytes, Bytes, BytesLess>& sealedRows() { return m_sealed; }

private:
    std::map<std::string, PrefValue, std::less<>> m_plain;
    std::map<Bytes, Bytes, BytesLess> m_sealed;
    std::vector<PrefsWrite> m_writes;
    int m_commits = 0;
    int m_flushes = 0;
    bool m_failWrites = false;
};

}  // namespace eng
