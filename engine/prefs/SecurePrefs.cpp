/*
 * Encrypts preferences on their way to the shared store and decrypts them on the way back. A write
 * is encoded, sealed and turned into an operation by MakeSet, then goes through Apply either alone
 * or as part of a batch; a read runs the same steps backwards in Read. The cipher doubles as the
 * enabled flag: without it reads find nothing and writes fail.
 */
#include "engine/prefs/SecurePrefs.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"

#include <sodium.h>

#include <cstring>
#include <limits>

namespace eng {

namespace {

// Sealed payload: one type byte, then an 8-byte little-endian integer or the
// string's bytes.
constexpr std::uint8_t kTypeInt = 0;
// Both type bytes equal the PrefValue index of their alternative, 0 and 2; index 1, the double,
// has no payload form. They are part of the stored data, so they must keep their values.
constexpr std::uint8_t kTypeString = 2;

// The integer 258 becomes 00 02 01 followed by six zero bytes. Accepts only integers and strings:
// std::get throws for a double.
Bytes Encode(const PrefValue& v) {
    Bytes out;
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        out.push_back(kTypeInt);
        auto u = static_cast<std::uint64_t>(*i);
        for (int b = 0; b < 8; ++b) out.push_back(static_cast<std::uint8_t>(u >> (8 * b)));
    } else {
        const std::string& s = std::get<std::string>(v);
        out.reserve(1 + s.size());
        out.push_back(kTypeString);
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

std::optional<PrefValue> Decode(const Bytes& b) {
    if (b.empty()) return std::nullopt;
    // The exact size keeps the loop below within the payload.
    if (b[0] == kTypeInt && b.size() == 9) {
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= std::uint64_t{b[1 + i]} << (8 * i);
        return PrefValue(std::in_place_index<0>, static_cast<std::int64_t>(u));
    }
    // A lone type byte is a stored empty string, which differs from an absent key.
    if (b[0] == kTypeString) return PrefValue(std::in_place_index<2>, std::string(b.begin() + 1, b.end()));
    return std::nullopt;
}

void Wipe(Bytes& b) {
    if (!b.empty()) sodium_memzero(b.data(), b.size());
}

}  // namespace

SecurePrefs::SecurePrefs(World& world)
    : SecurePrefs(world.Service<PrefsStore>(), PrefsSettings::Load(world.dataDir() + "/config/prefs.json")) {}

// Keeps a pointer to the store, which must outlive this object. Derivation is meant to be slow, so
// it runs once here and not per access.
SecurePrefs::SecurePrefs(PrefsStore& store, const std::optional<PrefsSettings>& settings) : m_store(&store) {
    if (settings) m_cipher = PrefsCipher::Derive(*settings);
    if (!m_cipher) LogError("prefs: the encrypted store is disabled: its key could not be set up");
}

SecurePrefs::~SecurePrefs() = default;

std::optional<PrefValue> SecurePrefs::Read(std::string_view key) const {
    if (!m_cipher) return std::nullopt;
    const PrefsCipher::Name name = m_cipher->HashName(key);
    auto sealed = m_store->backend().GetSealed(name);
    if (!sealed) return std::nullopt;
    // The name hash is authenticated along with the value, so a sealed value copied to another
    // key's row does not open.
    auto plain = m_cipher->Open(*sealed, name);
    std::optional<PrefValue> v = plain ? Decode(*plain) : std::nullopt;
    // Decode has made its own copy, so the clear buffer can be wiped before it is freed.
    if (plain) Wipe(*plain);
    if (!v) LogWarning("prefs: the encrypted value of key #" + NameTag(name) + " does not open; reading it as absent");
    return v;
}

std::string SecurePrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto v = Read(key);
    // An integer stored under this key gives null here, and so the default.
    auto* s = v ? std::get_if<std::string>(&*v) : nullptr;
    return s ? std::move(*s) : std::string(defaultValue);
}

int SecurePrefs::GetInt(std::string_view key, int defaultValue) const {
    auto v = Read(key);
    const auto* i = v ? std::get_if<std::int64_t>(&*v) : nullptr;
    // The payload holds 64 bits; a value such as 3000000000 would not survive the cast, so it
    // reads as the default.
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(*i);
}

// Opens and decodes the value, so a row that exists but cannot be opened counts as absent,
// matching what the getters return.
bool SecurePrefs::HasKey(std::string_view key) const { return Read(key).has_value(); }

// Builds the operation without writing anything. The value is sealed at this point, so a batch
// holds finished rows while it waits for Commit.
std::optional<PrefsOp> SecurePrefs::MakeSet(std::string_view key, PrefValue value) const {
    if (!m_cipher) return std::nullopt;
    PrefsOp op;
    op.secure = true;
    const PrefsCipher::Name name = m_cipher->HashName(key);
    op.name.assign(name.begin(), name.end());
    Bytes plain = Encode(value);
    op.sealed = m_cipher->Seal(plain, name);
    Wipe(plain);
    op.key = std::string(key);
    // Moved last, since Encode above still needs the value.
    op.value = std::move(value);
    return op;
}

std::optional<PrefsOp> SecurePrefs::MakeDelete(std::string_view key) const {
    if (!m_cipher) return std::nullopt;
    PrefsOp op;
    op.kind = PrefsOp::Kind::Delete;
    op.secure = true;
    const PrefsCipher::Name name = m_cipher->HashName(key);
    op.name.assign(name.begin(), name.end());
    op.key = std::string(key);
    return op;
}

// The cipher test matters for batches: when the store is disabled their setters queue nothing, and
// an empty list could otherwise pass as a successful commit.
bool SecurePrefs::Apply(std::span<const PrefsOp> ops) { return m_cipher && m_store->backend().Apply(ops); }

bool SecurePrefs::SetString(std::string_view key, std::string_view value) {
    auto op = MakeSet(key, std::string(value));
    return op && Apply({&*op, 1});
}

bool SecurePrefs::SetInt(std::string_view key, int value) {
    auto op = MakeSet(key, std::int64_t{value});
    return op && Apply({&*op, 1});
}

bool SecurePrefs::DeleteKey(std::string_view key) {
    auto op = MakeDelete(key);
    return op && Apply({&*op, 1});
}

// Needs no key itself, but goes through Apply and so is refused while the store is disabled.
bool SecurePrefs::DeleteAll() {
    PrefsOp op;
    op.kind = PrefsOp::Kind::DeleteAll;
    op.secure = true;
    return Apply({&op, 1});
}

SecurePrefsBatch& SecurePrefsBatch::SetString(std::string_view key, std::string_view value) {
    if (auto op = m_prefs->MakeSet(key, std::string(value))) m_ops.push_back(std::move(*op));
    return *this;
}

SecurePrefsBatch& SecurePrefsBatch::SetInt(std::string_view key, int value) {
    if (auto op = m_prefs->MakeSet(key, std::int64_t{value})) m_ops.push_back(std::move(*op));
    return *this;
}

SecurePrefsBatch& SecurePrefsBatch::DeleteKey(std::string_view key) {
    if (auto op = m_prefs->MakeDelete(key)) m_ops.push_back(std::move(*op));
    return *this;
}

bool SecurePrefsBatch::Commit() {
    bool ok = m_prefs->Apply(m_ops);
    // Cleared after a failure too, so a retry has to queue its operations again.
    m_ops.clear();
    return ok;
}

}  // namespace eng
