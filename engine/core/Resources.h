#pragma once
// Resources by path under <data>/resources, with a type test. Modules register
// loaders per resource type; a missing resource, or one of another type,
// yields null and a log line.
#include "engine/core/Types.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class World;

class Resource {
public:
    virtual ~Resource() = default;
    const std::string& path() const { return m_path; }
    void SetPath(std::string p) { m_path = std::move(p); }
private:
    std::string m_path;
};

// Decoded RGBA8 pixels, rows top to bottom (or one coverage byte per pixel
// with alphaOnly: white at that alpha). The renderer uploads them; bump
// version after changing pixels so it uploads again.
class Texture2D : public Resource {
public:
    Texture2D() = default;
    Texture2D(int w, int h, Color fill = Color::White());
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 1;
    bool linearFilter = true;
    bool repeat = false;
    bool alphaOnly = false;
    // Pictures loaded from files hold only their size until something needs
    // the pixels (LoadPixels; the GPU backend calls it before an upload), and
    // let go of them once a GPU backend holds them; set it before the first
    // draw where code reads a loaded picture's pixels. Pictures made in code
    // keep theirs.
    bool keepPixels = true;
    std::string sourceFile;     // the file the pixels come from
    std::shared_ptr<void> gpu;  // owned by the render backend

    int bytesPerPixel() const { return alphaOnly ? 1 : 4; }
    bool hasPixels() const {
        return width > 0 && height > 0 && rgba.size() >= static_cast<std::size_t>(width) * height * bytesPerPixel();
    }
    // Frees the pixels (the size stays); GetPixel then answers clear.
    void ReleasePixels();
    // Decodes sourceFile when the pixels are not here; false without them.
    // A file that no longer decodes to this size is logged once and dropped.
    bool LoadPixels();

    Color GetPixel(int x, int y) const;   // clear outside or without pixels
    void SetPixel(int x, int y, Color c);
};

// A JSON resource as parsed text (templates, materials, skins, ...).
class JsonAsset : public Resource {
public:
    JsonAsset();
    ~JsonAsset() override;
    const nlohmann::json& json() const { return *m_json; }
    nlohmann::json& json() { return *m_json; }
private:
    std::unique_ptr<nlohmann::json> m_json;
};

// Raw text (and bytes) of a file.
class TextAsset : public Resource {
public:
    std::string text;
};

// The file a loader is asked to read.
struct ResourceFile {
    std::string path;        // resource path as asked, e.g. "UI/Control/ui_dot_white"
    std::string filePath;    // found file on disk
    std::string extension;   // ".png", ".json", ...
    std::string kind;        // for JSON files: their "kind" field ("template" when absent)
    // For JSON files: the document, read once while finding the kind, so
    // loaders don't read and parse the file again. Null with jsonError set
    // when the file does not parse.
    std::shared_ptr<JsonAsset> json;
    std::string jsonError;
};

class Resources {
public:
    using Loader = std::function<std::shared_ptr<Resource>(const ResourceFile&, World&)>;

    explicit Resources(World& world);
    ~Resources();

    // Registers a loader for type T from files of these extensions (and, for
    // ".json", of this kind; empty kind = any JSON).
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, std::string jsonKind, Loader loader) {
        RegisterLoaderRaw(typeid(T), std::move(extensions), std::move(jsonKind), std::move(loader));
    }

    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadRaw(typeid(T), path, true));
    }
    // Like Load but without a log line when absent.
    template <class T>
    std::shared_ptr<T> TryLoad(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadRaw(typeid(T), path, false));
    }
    std::shared_ptr<Resource> LoadTyped(std::type_index t, std::string_view path) { return LoadRaw(t, path, true); }
    // Adds an in-memory resource under a path (tests, generated content).
    void Add(std::string path, std::shared_ptr<Resource> res);
    void ClearCache();

    // Finds the file for a resource path: <root>/<path><ext>.
    bool FindFile(std::string_view path, ResourceFile& out) const;
    std::string root() const;

    static std::shared_ptr<JsonAsset> ParseJsonFile(const std::string& filePath, std::string* error);

private:
    static void RegisterLoaderRaw(std::type_index t, std::vector<std::string> exts, std::string kind, Loader loader);
    std::shared_ptr<Resource> LoadRaw(std::type_index t, std::string_view path, bool logMissing);
    World& m_world;
    std::unordered_map<std::string, std::shared_ptr<Resource>> m_cache;  // key: type + path
    std::unordered_map<std::string, std::shared_ptr<Resource>> m_added;
};

// Decodes PNG/JPG bytes (stb_image). Returns false with a message on failure.
bool DecodeImage(const std::string& filePath, Texture2D& out, std::string* error);
// Only the size and the source file, from the header; no pixels yet.
bool ReadImageSize(const std::string& filePath, Texture2D& out, std::string* error);
bool WritePng(const std::string& filePath, const Texture2D& tex);

}  // namespace eng
