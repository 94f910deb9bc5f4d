/*
 * Resources are looked up by type and path: first in the cache, then among those added at run
 * time, then on disk under the resources folder. For a file, the first registered loader that fits
 * the type, extension and JSON kind builds the resource, which is then cached. Textures are loaded
 * with their size only and decode their pixels later from the remembered source file. JSON is
 * parsed during the file search, because its kind helps pick the loader.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

// ---- texture ----------------------------------------------------------------

Texture2D::Texture2D(int w, int h, Color fill) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(x, y, fill);
}

void Texture2D::ReleasePixels() {
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    // Width, height and sourceFile stay, so LoadPixels can bring the pixels back.
    std::vector<std::uint8_t>().swap(rgba);
}

bool Texture2D::LoadPixels() {
    if (hasPixels()) return true;
    // Alpha-only textures hold one byte per pixel while DecodeImage produces four, so they can't
    // be restored this way.
    if (sourceFile.empty() || alphaOnly) return false;
    // Decoding into a temporary keeps this texture intact on failure. Only rgba is taken over, so
    // version does not change, and a file whose size has changed is refused because width and
    // height are already in use.
    Texture2D again;
    std::string err;
    if (DecodeImage(sourceFile, again, &err) && again.width == width && again.height == height) {
        rgba = std::move(again.rgba);
        return true;
    }
    LogError("Texture '" + sourceFile + "' failed to decode: " + (err.empty() ? "its size changed" : err));
    sourceFile.clear();   // not again every frame
    return false;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Released pixels read as clear, just like coordinates outside the image; nothing is decoded
    // here, so call LoadPixels first when real values matter.
    if (x < 0 || y < 0 || x >= width || y >= height || !hasPixels()) return Color::Clear();
    if (alphaOnly) return {1, 1, 1, rgba[static_cast<std::size_t>(y) * width + x] / 255.0f};
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height || !hasPixels()) return;
    // Clamps, then rounds to the nearest byte: 0.5 becomes 127.5 + 0.5, stored as 128.
    auto b = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    if (alphaOnly) {
        rgba[static_cast<std::size_t>(y) * width + x] = b(c.a);
        return;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    rgba[i] = b(c.r);
    rgba[i + 1] = b(c.g);
    rgba[i + 2] = b(c.b);
    rgba[i + 3] = b(c.a);
}

bool DecodeImage(const std::string& filePath, Texture2D& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the file holds, so the buffer is always RGBA; n receives the
    // file's own count and is not used.
    unsigned char* px = stbi_load(filePath.c_str(), &w, &h, &n, 4);
    if (!px) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "decode failed";
        return false;
    }
    out.width = w;
    out.height = h;
    // Copied, because stb owns its buffer and must free it itself. Up to this point a failure has
    // left out untouched.
    out.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(px);
    out.sourceFile = filePath;
    out.version++;
    return true;
}

// The size from the file's header; the pixels wait for LoadPixels.
bool ReadImageSize(const std::string& filePath, Texture2D& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(filePath.c_str(), &w, &h, &n) || w <= 0 || h <= 0) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable header";
        return false;
    }
    out.width = w;
    out.height = h;
    // Old pixels must go, or the buffer would no longer fit the new width and height.
    out.ReleasePixels();
    out.sourceFile = filePath;
    out.version++;
    return true;
}

bool WritePng(const std::string& filePath, const Texture2D& tex) {
    // Pixels that were released are not decoded here; the caller has to load them first.
    if (!tex.hasPixels()) return false;
    if (tex.alphaOnly) {
        // Alpha-only data is widened to white RGBA: everything starts at 255, then each fourth
        // byte takes the stored alpha.
        std::vector<std::uint8_t> rgba(tex.rgba.size() * 4, 255);
        for (std::size_t i = 0; i < tex.rgba.size(); ++i) rgba[i * 4 + 3] = tex.rgba[i];
        return stbi_write_png(filePath.c_str(), tex.width, tex.height, 4, rgba.data(), tex.width * 4) != 0;
    }
    return stbi_write_png(filePath.c_str(), tex.width, tex.height, 4, tex.rgba.data(), tex.width * 4) != 0;
}

// ---- JSON ---------------------------------------------------------------------

JsonAsset::JsonAsset() : m_json(std::make_unique<nlohmann::json>()) {}
// Defined here, where nlohmann::json is complete, as unique_ptr needs to delete it.
JsonAsset::~JsonAsset() = default;

std::shared_ptr<JsonAsset> Resources::ParseJsonFile(const std::string& filePath, std::string* error) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        if (error) *error = filePath + ": cannot open";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    auto asset = std::make_shared<JsonAsset>();
    try {
        asset->json() = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column for the message.
        std::size_t line = 1, col = 1;
        const std::size_t upto = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        for (std::size_t i = 0; i < upto; ++i) {
            if (text[i] == '\n') { ++line; col = 1; } else { ++col; }
        }
        if (error) {
            std::string what = e.what();
            // Drops the library's bracketed exception id in front of the message.
            const auto colon = what.find("parse error");
            *error = filePath + ": parse error at line " + std::to_string(line) + ", column " + std::to_string(col) +
                     ": " + (colon != std::string::npos ? what.substr(colon) : what);
        }
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number out of range (1e999) is this file's error too.
        if (error) *error = filePath + ": " + e.what();
        return nullptr;
    }
    return asset;
}

// ---- loaders --------------------------------------------------------------------

namespace {
// An empty kind accepts JSON of every kind; for other extensions the kind is ignored.
struct LoaderEntry {
    std::type_index type;
    std::vector<std::string> exts;
    std::string kind;
    Resources::Loader load;
};
std::vector<LoaderEntry>& Loaders() {
    // Created on first use, since loaders are registered during static initialization.
    static std::vector<LoaderEntry> loaders;
    return loaders;
}

const std::vector<std::string>& KnownExtensions() {
    // The order is a priority: when both "a.json" and "a.png" exist, FindFile takes the JSON and
    // never looks at the image, even if a texture was asked for.
    static const std::vector<std::string> exts{".json", ".png", ".jpg", ".wav", ".ogg", ".txt", ".glsl", ".ttf", ".ttc"};
    return exts;
}

bool Matches(const LoaderEntry& e, std::type_index t, const ResourceFile& f) {
    if (e.type != t) return false;
    if (std::find(e.exts.begin(), e.exts.end(), f.extension) == e.exts.end()) return false;
    return f.extension != ".json" || e.kind.empty() || e.kind == f.kind;
}

// Built-in loaders: textures, JSON and text.
struct BuiltinLoaders {
    BuiltinLoaders() {
        Resources::RegisterLoader<Texture2D>({".png", ".jpg"}, "", [](const ResourceFile& f, World&) -> std::shared_ptr<Resource> {
            auto tex = std::make_shared<Texture2D>();
            std::string err;
            if (!ReadImageSize(f.filePath, *tex, &err)) {
                LogError("Texture '" + f.path + "' failed to decode: " + err);
                return nullptr;
            }
            // Decoded when first drawn or read; the GPU copy is enough once uploaded.
            tex->keepPixels = false;
            return tex;
        });
        Resources::RegisterLoader<JsonAsset>({".json"}, "", [](const ResourceFile& f, World&) -> std::shared_ptr<Resource> {
            // Uses the parse FindFile already made; if that failed, f.json is null and the error
            // it kept is logged here.
            if (!f.json) LogError(f.jsonError);
            return f.json;
        });
        Resources::RegisterLoader<TextAsset>({".txt", ".json", ".glsl"}, "", [](const ResourceFile& f, World&) -> std::shared_ptr<Resource> {
            // Reads the raw bytes again, so JSON opened as text works even when it does not parse.
            std::ifstream in(f.filePath, std::ios::binary);
            if (!in) return nullptr;
            auto t = std::make_shared<TextAsset>();
            std::stringstream ss;
            ss << in.rdbuf();
            t->text = ss.str();
            return t;
        });
    }
};
const BuiltinLoaders kBuiltins;
}  // namespace

// Loaders are tried in registration order, so the earlier of two that fit wins.
void Resources::RegisterLoaderRaw(std::type_index t, std::vector<std::string> exts, std::string kind, Loader loader) {
    Loaders().push_back({t, std::move(exts), std::move(kind), std::move(loader)});
}

Resources::Resources(World& world) : m_world(world) {}
Resources::~Resources() = default;

std::string Resources::root() const { return m_world.dataDir() + "/resources"; }

bool Resources::FindFile(std::string_view path, ResourceFile& out) const {
    // Resource paths are relative and never climb out of the data folder.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return false;
    for (const auto& ext : KnownExtensions()) {
        fs::path p = fs::path(root()) / (std::string(path) + ext);
        std::error_code ec;
        // With the error_code overload, a path that can't be examined counts as absent instead of
        // throwing.
        if (fs::is_regular_file(p, ec)) {
            out.path = std::string(path);
            out.filePath = p.string();
            out.extension = ext;
            out.kind.clear();
            out.json.reset();
            out.jsonError.clear();
            if (ext == ".json") {
                // The kind picks the loader; the loader then takes this parse.
                out.json = ParseJsonFile(out.filePath, &out.jsonError);
                // The default for JSON that has no string "kind", and also for JSON that failed to
                // parse. Such a file still counts as found, so the error is left for the loader to
                // report.
                out.kind = "template";
                const auto* j = out.json ? &out.json->json() : nullptr;
                if (j && j->is_object() && j->contains("kind") && (*j)["kind"].is_string())
                    out.kind = (*j)["kind"].get<std::string>();
            }
            return true;
        }
    }
    return false;
}

std::shared_ptr<Resource> Resources::LoadRaw(std::type_index t, std::string_view path, bool logMissing) {
    // The type is part of the key because one path can be loaded as several types, such as the
    // same file as JsonAsset and as TextAsset.
    const std::string key = std::string(t.name()) + "|" + std::string(path);
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    if (auto it = m_added.find(std::string(path)); it != m_added.end()) {
        return it->second;  // the typed Load casts and answers null for another type
    }
    ResourceFile f;
    if (!FindFile(path, f)) {
        if (logMissing) LogWarning("Resource not found: '" + std::string(path) + "'");
        return nullptr;
    }
    for (auto& e : Loaders()) {
        if (!Matches(e, t, f)) continue;
        std::shared_ptr<Resource> res;
        try {
            res = e.load(f, m_world);
        } catch (const nlohmann::json::exception& ex) {
            LogError("Resource '" + std::string(path) + "' (" + f.filePath + "): " + ex.what());
            return nullptr;
        }
        // A null result ends the search without trying later loaders. Failures are not cached, so
        // the next request tries the file again.
        if (!res) return nullptr;
        res->SetPath(std::string(path));
        m_cache[key] = res;
        return res;
    }
    if (logMissing) LogWarning("Resource '" + std::string(path) + "' is not of the requested type");
    return nullptr;
}

void Resources::Add(std::string path, std::shared_ptr<Resource> res) {
    if (!res) return;
    // Must come before the next line, which moves path away. Adding under a path already in use
    // replaces the earlier resource.
    res->SetPath(path);
    m_added[std::move(path)] = std::move(res);
}

// Drops only the cache's own references: resources held elsewhere live on, and the next load
// builds a separate object. Added resources stay, as they may have no file to come back from.
void Resources::ClearCache() { m_cache.clear(); }

}  // namespace eng
