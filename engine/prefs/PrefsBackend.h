#pragma once
// Storage under the preference services: plain rows (key -> typed value) and
// sealed rows (keyed hash of a key name -> nonce + ciphertext). A backend
// applies a list of operations atomically; it never sees secrets beyond what
// an operation carries.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// A stored value: an integer, a float or a string.
using PrefValue = std::variant<std::int64_t, double, std::string>;
using Bytes = std::vector<std::uint8_t>;

struct PrefsOp {
    enum class Kind : std::uint8_t { Set, Delete, DeleteAll };
    Kind kind = Kind::Set;
    bool secure = false;
    // Plain rows: the key and value that are stored. Sealed rows: the clear
    // key and value for the in-memory write record only; the stored row is
    // name/sealed.
    std::string key;
    PrefValue value;
    Bytes name;
    Bytes sealed;
};

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;

    virtual std::optional<PrefValue> GetPlain(std::string_view key) = 0;
    virtual std::optional<Bytes> GetSealed(std::span<const std::uint8_t> name) = 0;
    // All or nothing; false (and nothing changed) on failure.
    virtual bool Apply(std::span<const PrefsOp> ops) = 0;
    // Makes every applied write durable against a power loss.
    virtual bool Flush() = 0;
};

}  // namespace eng
