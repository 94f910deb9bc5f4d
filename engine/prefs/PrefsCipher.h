#pragma once
// Keys of the encrypted store, derived once from the settings: Argon2id over
// the password with a 16-byte salt (a generic hash of the text salt) gives a
// master key; two subkeys follow from it, one for the keyed hash of key
// names, one for XChaCha20-Poly1305 sealing of values. A sealed value is
// nonce || ciphertext || tag, bound to its name hash as associated data.
#include "engine/prefs/PrefsBackend.h"
#include "engine/prefs/PrefsSettings.h"

#include <array>
#include <memory>

namespace eng {

class PrefsCipher {
public:
    static constexpr std::size_t kNameBytes = 32;
    using Name = std::array<std::uint8_t, kNameBytes>;

    // nullptr when libsodium cannot start or the derivation fails (e.g. the
    // memory limit cannot be allocated).
    static std::unique_ptr<PrefsCipher> Derive(const PrefsSettings& settings);
    ~PrefsCipher();
    PrefsCipher(const PrefsCipher&) = delete;
    PrefsCipher& operator=(const PrefsCipher&) = delete;

    Name HashName(std::string_view key) const;
    Bytes Seal(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> ad) const;
    // nullopt when the data was tampered with, truncated or sealed under other keys.
    std::optional<Bytes> Open(std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad) const;

private:
    PrefsCipher() = default;
    std::array<std::uint8_t, 32> m_nameKey{};
    std::array<std::uint8_t, 32> m_valueKey{};
};

// Short hex form of a name hash for log lines.
std::string NameTag(std::span<const std::uint8_t> name);

}  // namespace eng
