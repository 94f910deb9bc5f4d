/*
 * Turns the password and salt into two keys, then uses one to hash key names and the other to seal
 * and open values. Derive is the only way to get an instance, so a cipher that exists has both
 * keys set. The keys stay unchanged until the destructor wipes them.
 */
#include "engine/prefs/PrefsCipher.h"

#include <sodium.h>

namespace eng {

namespace {
// Eight characters plus the terminator. Changing the context or the subkey numbers in Derive
// yields other keys, and stored rows can no longer be found or opened.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "mkvprefs";
static_assert(crypto_pwhash_SALTBYTES == 16);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);
static_assert(crypto_kdf_KEYBYTES == 32);
}  // namespace

std::unique_ptr<PrefsCipher> PrefsCipher::Derive(const PrefsSettings& settings) {
    if (sodium_init() < 0) return nullptr;
    std::uint8_t salt[crypto_pwhash_SALTBYTES];
    // Argon2id takes a salt of exactly 16 bytes, so the text is hashed to that length.
    crypto_generichash(salt, sizeof salt, reinterpret_cast<const unsigned char*>(settings.salt.data()),
                       settings.salt.size(), nullptr, 0);
    std::uint8_t master[crypto_kdf_KEYBYTES];
    if (crypto_pwhash(master, sizeof master, settings.password.data(), settings.password.size(), salt,
                      settings.opsLimit, settings.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        sodium_memzero(master, sizeof master);
        return nullptr;
    }
    std::unique_ptr<PrefsCipher> c(new PrefsCipher());
    crypto_kdf_derive_from_key(c->m_nameKey.data(), c->m_nameKey.size(), 1, kKdfContext, master);
    crypto_kdf_derive_from_key(c->m_valueKey.data(), c->m_valueKey.size(), 2, kKdfContext, master);
    // sodium_memzero is not optimised away, as a plain memset before return could be.
    sodium_memzero(master, sizeof master);
    return c;
}

PrefsCipher::~PrefsCipher() {
    sodium_memzero(m_nameKey.data(), m_nameKey.size());
    sodium_memzero(m_valueKey.data(), m_valueKey.size());
}

// Deterministic, unlike Seal: the same key name has to give the same 32 bytes each time, or its
// row would not be found.
PrefsCipher::Name PrefsCipher::HashName(std::string_view key) const {
    Name out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       m_nameKey.data(), m_nameKey.size());
    return out;
}

// The result is 24 nonce bytes, the ciphertext and a 16-byte tag, so a 9-byte payload becomes 49
// bytes. The nonce is drawn anew on each call, so sealing equal values twice gives different
// bytes.
Bytes PrefsCipher::Seal(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> ad) const {
    constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    Bytes out(nonceBytes + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    randombytes_buf(out.data(), nonceBytes);
    unsigned long long len = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + nonceBytes, &len, plain.data(), plain.size(), ad.data(),
                                               ad.size(), nullptr, out.data(), m_valueKey.data());
    out.resize(nonceBytes + len);
    return out;
}

std::optional<Bytes> PrefsCipher::Open(std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad) const {
    constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    constexpr std::size_t tagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Checked first because the subtraction below is unsigned and would wrap. Exactly 40 bytes is
    // valid: an empty payload.
    if (sealed.size() < nonceBytes + tagBytes) return std::nullopt;
    Bytes out(sealed.size() - nonceBytes - tagBytes);
    unsigned long long len = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(out.data(), &len, nullptr, sealed.data() + nonceBytes,
                                                   sealed.size() - nonceBytes, ad.data(), ad.size(), sealed.data(),
                                                   m_valueKey.data()) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

std::string NameTag(std::span<const std::uint8_t> name) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string s;
    // At most 8 bytes, giving 16 digits; a byte 0xa7 becomes "a7".
    for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
        s += hex[name[i] >> 4];
        s += hex[name[i] & 15];
    }
    return s;
}

}  // namespace eng
