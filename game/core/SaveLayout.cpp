/*
 * Builds the per-character and per-weapon keys and their fallback records, joining fields with
 * slashes.
 */
#include "game/core/SaveLayout.h"

namespace save_layout {

std::string CharKey(int c) { return "USERCHAR" + std::to_string(c); }

std::string CharFallback(int c) { return std::to_string(c) + "/0/1"; }

std::string ItemKey(int c, int w) { return "USER" + std::to_string(c) + "ITEM" + std::to_string(w); }

// Character 0 gives "0/1/1/0/0/0/0" for weapon 1 but "0/2/0/0/0/0/0" for weapon 2.
std::string ItemFallback(int c, int w) {
    return std::to_string(c) + "/" + std::to_string(w) + "/" + (w <= 1 ? "1" : "0") + "/0/0/0/0";
}

std::string UserKey(int c, const SaveKey& key) { return "USER" + std::to_string(c) + std::string(key.name); }

}  // namespace save_layout
