/*
 * Opens the font on the first font() call and keeps the outcome, success or failure, until
 * SetFontFile clears it.
 */
#include "engine/text/TextSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace eng {

TextSystem::TextSystem(World& world) {
    std::ifstream in(world.dataDir() + "/config/game.json");
    if (!in) return;
    // With exceptions off, malformed JSON gives a discarded value, which fails is_object() and
    // leaves the setting empty.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("font") && j["font"].is_string()) m_setting = j["font"].get<std::string>();
}

void TextSystem::SetFontFile(std::string path) {
    m_setting = std::move(path);
    m_font.reset();
    m_tried = false;
}

FontAtlas* TextSystem::font() {
    if (m_font || m_tried) return m_font.get();
    // Set before the search, so a failure is not retried, nor its warning logged again, on later
    // calls.
    m_tried = true;
    const std::string file = FindFontFile(m_setting);
    if (file.empty()) {
        LogWarning("No font file found (set MURKVALE_FONT or install fonts-wqy-microhei); text is not drawn");
        return nullptr;
    }
    std::string error;
    m_font = FontAtlas::Open(file, &error);
    if (!m_font) LogWarning("Font could not be opened: " + error);
    return m_font.get();
}

}  // namespace eng
