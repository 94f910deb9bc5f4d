/*
 * Draws cameras, full-screen filters and the 2D canvas with OpenGL into an offscreen screen
 * target, which PresentTo scales onto the window. A frame starts with BeginFrame, goes on with
 * DrawCamera, Blit and DrawCanvas, and ends in PresentTo or ReadPixels. TargetOf, TextureOf and
 * MeshOf make the GL object of a resource on first use, keep it in the resource's gpu field and
 * renew it when the version differs. The calls share the clears still owed to the screen and the
 * last camera's depth image, which filters read. The GL context has to be current throughout.
 */
#include <epoxy/gl.h>

#include "engine/render/gl/GlBackend.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/gl/ShaderSources.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

// GPU objects hang off the engine's resources (Mesh::gpu, Texture2D::gpu,
// RenderTexture::gpu). They may outlive the backend, so each holds a weak
// token and skips the GL deletes once the context is gone.
struct Token {};

// The gpu fields are stored as GlObject and read back as GlObject before the cast to the real
// type, so each of the three kinds has to derive from this. The cast is unchecked: a resource type
// must keep to one kind.
struct GlObject {
    const void* owner = nullptr;
    std::weak_ptr<Token> alive;
    virtual ~GlObject() = default;
    bool live() const { return !alive.expired(); }
};

struct GlMesh : GlObject {
    GLuint vao = 0, vbo = 0, ebo = 0;
    // Indices really uploaded, which can be fewer than the mesh lists; see MeshOf.
    GLsizei count = 0;
    std::uint64_t version = 0;
    ~GlMesh() override {
        if (!live()) return;
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
        glDeleteVertexArrays(1, &vao);
    }
};

struct GlTex : GlObject {
    GLuint tex = 0;
    std::uint64_t version = 0;
    ~GlTex() override {
        if (live()) glDeleteTextures(1, &tex);
    }
};

struct GlTarget : GlObject {
    GLuint fbo = 0, color = 0, depth = 0;
    // Kept as requested, since TargetOf compares them with the RenderTexture to see whether the
    // target still fits.
    int w = 0, h = 0, depthBits = 0;
    bool floatColor = false;
    std::uint64_t version = 0;
    ~GlTarget() override { Free(); }
    // Does nothing for a target never set up, whose token is empty. The names go back to zero, so
    // a second call, or the destructor after an explicit Free, deletes nothing twice.
    void Free() {
        if (!live()) return;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteTextures(1, &depth);
        fbo = color = depth = 0;
    }
};

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locs;
    // A name the program lacks is remembered as -1, which glUniform calls ignore, so callers may
    // set a uniform without asking whether it exists. The cache belongs to the id: a Program must
    // not get another id after its first lookup.
    GLint Loc(const std::string& n) {
        auto it = locs.find(n);
        if (it != locs.end()) return it->second;
        const GLint l = glGetUniformLocation(id, n.c_str());
        locs.emplace(n, l);
        return l;
    }
};

// The default covers Copy and also the scene programs, which have no full-screen source.
const char* PostFile(ShaderProgram p) {
    switch (p) {
        case ShaderProgram::Bloom: return "bloom.frag";
        case ShaderProgram::Greyscale: return "greyscale.frag";
        case ShaderProgram::Blueprint: return "blueprint.frag";
        case ShaderProgram::BrokenGlass: return "brokenglass.frag";
        case ShaderProgram::Lens: return "lens.frag";
        case ShaderProgram::Underwater: return "underwater.frag";
        case ShaderProgram::Blur: return "blur.frag";
        case ShaderProgram::ColorGrading: return "colorgrading.frag";
        case ShaderProgram::BloomDof: return "bloomdof.frag";
        case ShaderProgram::Occlusion: return "occlusion.frag";
        case ShaderProgram::Fxaa: return "fxaa.frag";
        default: return "copy.frag";
    }
}

// GLSL wants the version line ahead of all other code, so this leads each source and any #define
// follows it.
constexpr const char* kHeader = "#version 330 core\n";
// Mesh triangles wind clockwise seen from the front (left-handed space).
constexpr GLenum kFrontFace = GL_CW;

}  // namespace

struct GlBackend::Impl {
    World* world = nullptr;
    // The only lasting strong reference. GL objects hold weak ones, so resetting this tells all of
    // them that the context is going.
    std::shared_ptr<Token> token = std::make_shared<Token>();
    GlTarget screen;
    GlTarget scratch;      // for blits whose source is their destination
    // The unlit program shares the fallback's GL id, and lit does too when its own build fails;
    // the destructor has to delete that id once.
    Program lit, unlit, sky, canvas, fallback;
    // Keyed by program family and pass number, because the pass is compiled into the source.
    std::map<std::pair<int, int>, Program> post;
    // For triangles drawn without vertex data: a core profile refuses to draw while no vertex
    // array is bound.
    GLuint emptyVao = 0;
    GLuint canvasVao = 0, canvasVbo = 0;
    // Bound wherever a texture is missing or cannot be loaded.
    GlTex white;
    // Borrowed from the target of the last DrawCamera; zero when that target had no depth image.
    GLuint lastDepth = 0;
    float lastNear = 0.3f, lastFar = 1000.0f;
    // Clears of the screen image owed since BeginFrame. They are done only
    // when something reads or draws over what is there: a camera's own clear
    // or a filter's full-screen write usually makes them unnecessary.
    GLbitfield screenOwed = 0;
    int clears = 0;

    void Clear(GLbitfield bits) {
        glClear(bits);
        ++clears;
    }
    int width = 1, height = 1;
    GlBackend* self = nullptr;

    // Leaves the new framebuffer bound and its contents undefined. Any depthBits above zero gives
    // a 24-bit depth image, but the number asked for is what gets stored: a request for 16 stores
    // 16, and TargetOf's comparison still matches.
    void InitTarget(GlTarget& t, int w, int h, int depthBits, bool linear, bool floatColor = false) {
        // Has to come before the fields change, since the old names are still needed for the
        // delete.
        t.Free();
        t.owner = this;
        t.alive = token;
        t.w = w;
        t.h = h;
        t.depthBits = depthBits;
        t.floatColor = floatColor;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        if (floatColor) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
        else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps. None are made here, so without this the
        // texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        if (depthBits > 0) {
            // A texture rather than a renderbuffer, because Blit samples it as _DepthTex.
            glGenTextures(1, &t.depth);
            glBindTexture(GL_TEXTURE_2D, t.depth);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) LogError("GL: incomplete render target");
    }

    // Made by this backend. A later backend may sit at a dead one's address:
    // the token, not the address, tells their objects apart.
    bool Mine(const GlObject& o) const {
        // When neither orders before the other, both share one control block. This holds for
        // expired tokens too, and as long as a weak reference exists its block cannot be reused
        // for a new token.
        return o.owner == this && !o.alive.owner_before(token) && !token.owner_before(o.alive);
    }

    // Null means the screen. Any difference in size, depth, colour format or version builds a new
    // target, and the old picture is lost. The reference is good until rt->gpu is replaced.
    GlTarget& TargetOf(RenderTexture* rt) {
        if (!rt) return screen;
        GlTarget* t = rt->gpu ? static_cast<GlTarget*>(static_cast<GlObject*>(rt->gpu.get())) : nullptr;
        if (!t || !Mine(*t) || t->w != rt->width || t->h != rt->height || t->version != rt->version ||
            t->depthBits != rt->depth || t->floatColor != rt->floatColor) {
            auto fresh = std::make_shared<GlTarget>();
            InitTarget(*fresh, std::max(1, rt->width), std::max(1, rt->height), rt->depth, rt->linearFilter, rt->floatColor);
            fresh->version = rt->version;
            // Drops the previous target, whose destructor frees its GL names if the backend that
            // made it still lives.
            rt->gpu = std::static_pointer_cast<GlObject>(fresh);
            t = fresh.get();
        }
        return *t;
    }

    void Bind(GlTarget& t) {
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, t.w, t.h);
    }

    // Makes the owed clears of `bits` happen if `t` is the screen.
    void Settle(GlTarget& t, GLbitfield bits) {
        // Only bits both owed and asked for are cleared. With colour and depth owed, a request for
        // colour leaves the depth clear owed for later.
        if (&t != &screen || !(screenOwed & bits)) return;
        const GLbitfield now = screenOwed & bits;
        glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
        // glClear obeys the scissor and the write masks, so whatever an earlier draw left behind
        // is undone first. The screen's framebuffer stays bound, and callers bind their own target
        // afterwards.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        Clear(now);
        screenOwed &= ~now;
    }

    // Drops owed clears that a write about to cover the whole screen makes moot.
    void Covered(GlTarget& t, GLbitfield bits) {
        // Helps only when called before Settle, which would otherwise already have done the clear.
        if (&t == &screen) screenOwed &= ~bits;
    }

    GLuint TextureOf(const Texture2D* tex) {
        if (!tex || tex->width <= 0 || tex->height <= 0) return white.tex;
        auto* mut = const_cast<Texture2D*>(tex);   // gpu is the backend's cache
        GlTex* t = mut->gpu ? static_cast<GlTex*>(static_cast<GlObject*>(mut->gpu.get())) : nullptr;
        // The usual path: nothing is decoded or uploaded while the version stands.
        if (t && Mine(*t) && t->version == tex->version) return t->tex;
        // A file picture not yet decoded, or let go after another backend's upload.
        if (!mut->LoadPixels()) return white.tex;
        // A texture of our own with an old version keeps its GL name and is only filled again.
        if (!t || !Mine(*t)) {
            auto fresh = std::make_shared<GlTex>();
            fresh->owner = this;
            fresh->alive = token;
            glGenTextures(1, &fresh->tex);
            mut->gpu = std::static_pointer_cast<GlObject>(fresh);
            t = fresh.get();
        }
        {
            // Rows arrive top to bottom; GL's v runs bottom to top. Pixels
            // about to be let go are turned over where they lie.
            const std::size_t row = static_cast<std::size_t>(tex->width) * tex->bytesPerPixel();
            std::vector<std::uint8_t> flipped;
            const std::uint8_t* upload = nullptr;
            // Pixels that are kept must stay top to bottom for their other readers, so the flip
            // goes into a copy. With four rows, upload row 0 is source row 3.
            if (tex->keepPixels) {
                flipped.resize(static_cast<std::size_t>(tex->height) * row);
                for (int y = 0; y < tex->height; ++y)
                    std::memcpy(&flipped[y * row], &tex->rgba[(tex->height - 1 - y) * row], row);
                upload = flipped.data();
            } else {
                // Swaps rows from both ends towards the middle: with five rows, 0 and 4 then 1 and
                // 3 change places, and row 2 stays.
                for (int y = 0; y < tex->height / 2; ++y)
                    std::swap_ranges(mut->rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                                     mut->rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                                     mut->rgba.begin() + static_cast<std::ptrdiff_t>((tex->height - 1 - y) * row));
                upload = mut->rgba.data();
            }
            glBindTexture(GL_TEXTURE_2D, t->tex);
            // GL assumes rows padded to four bytes by default, which would skew a one-byte texture
            // of width 5, for example.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (tex->alphaOnly) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tex->width, tex->height, 0, GL_RED, GL_UNSIGNED_BYTE, upload);
                // The single channel is read as alpha and the colour as full white, so an
                // alpha-only picture samples like any RGBA one. The local hides the member of the
                // same name in this block.
                const GLint white[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
                glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white);
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, upload);
            }
            // glTexImage2D has copied the data by now. A later upload gets the pixels back through
            // LoadPixels.
            if (!tex->keepPixels) mut->ReleasePixels();
            // Filter and wrap are set only along with an upload, so a change to them shows once
            // the version changes too.
            const GLint f = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
            const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            t->version = tex->version;
        }
        return t->tex;
    }

    // A render texture takes precedence over the plain texture in the reference.
    GLuint TextureOf(const TextureRef& r) {
        if (RenderTexture* rt = r.render()) return TargetOf(rt).color;
        return TextureOf(r.texture.get());
    }

    GlMesh& MeshOf(const Mesh& mesh) {
        auto* mut = const_cast<Mesh*>(&mesh);
        GlMesh* g = mut->gpu ? static_cast<GlMesh*>(static_cast<GlObject*>(mut->gpu.get())) : nullptr;
        if (!g || !Mine(*g)) {
            auto fresh = std::make_shared<GlMesh>();
            fresh->owner = this;
            fresh->alive = token;
            glGenVertexArrays(1, &fresh->vao);
            glGenBuffers(1, &fresh->vbo);
            glGenBuffers(1, &fresh->ebo);
            glBindVertexArray(fresh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
            // The vertex array records this binding, so DrawItem needs to bind nothing but the
            // vertex array.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ebo);
            // Twelve floats to a vertex: position at 0, normal at 3, uv at 6 and colour at 8,
            // which is bytes 0, 12, 24 and 32. The fill loop below and the inputs of mesh.vert
            // have to agree with it.
            const GLsizei stride = 12 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
            glBindVertexArray(0);
            mut->gpu = std::static_pointer_cast<GlObject>(fresh);
            g = fresh.get();
        }
        // Buffers are refilled whole; a mesh changed in place is drawn with its old data until its
        // version changes.
        if (g->version != mesh.version) {
            const std::size_t n = mesh.vertices.size();
            std::vector<float> data(n * 12);
            for (std::size_t i = 0; i < n; ++i) {
                float* d = &data[i * 12];
                const Vec3 p = mesh.vertices[i];
                // Attribute arrays may be shorter than the positions. The rest get an upward
                // normal, a zero uv and white.
                const Vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
                const Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0);
                const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
                d[0] = p.x; d[1] = p.y; d[2] = p.z;
                d[3] = nn.x; d[4] = nn.y; d[5] = nn.z;
                d[6] = uv.x; d[7] = uv.y;
                d[8] = c.r; d[9] = c.g; d[10] = c.b; d[11] = c.a;
            }
            std::vector<std::uint32_t> idx;
            // An index past the last vertex would make GL read outside the buffer, so it is
            // dropped. The count is then cut to whole triangles: of 10 remaining indices, 9 are
            // kept.
            for (std::uint32_t i : mesh.indices)
                if (i < n) idx.push_back(i);
            idx.resize(idx.size() - idx.size() % 3);
            // Bound before the element buffer, whose binding would otherwise be recorded in
            // whichever vertex array happened to be current.
            glBindVertexArray(g->vao);
            glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_DYNAMIC_DRAW);
            glBindVertexArray(0);
            g->count = static_cast<GLsizei>(idx.size());
            g->version = mesh.version;
        }
        return *g;
    }

    GLuint Compile(GLenum kind, std::string_view src, std::string& log) {
        GLuint s = glCreateShader(kind);
        const char* p = src.data();
        const GLint len = static_cast<GLint>(src.size());
        // A string_view need not end in a zero, so the length is passed along.
        glShaderSource(s, 1, &p, &len);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // Zero-filled and read one byte short, so the text ends properly even when GL writes
            // nothing.
            char buf[2048] = {};
            glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
            log = buf;
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    GLuint Link(std::string_view name, std::string_view vs, std::string_view fs, bool logFailure) {
        std::string log;
        GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
        // Skipped when the vertex stage failed, so log still holds that first error.
        GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
        GLuint prog = 0;
        if (v && f) {
            prog = glCreateProgram();
            glAttachShader(prog, v);
            glAttachShader(prog, f);
            glLinkProgram(prog);
            GLint ok = 0;
            glGetProgramiv(prog, GL_LINK_STATUS, &ok);
            if (!ok) {
                char buf[2048] = {};
                glGetProgramInfoLog(prog, sizeof buf - 1, nullptr, buf);
                log = buf;
                glDeleteProgram(prog);
                prog = 0;
            }
        }
        // Deleting only marks a shader that is attached; GL keeps it until the program itself
        // goes.
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        if (!prog && logFailure) LogError("Shader '" + std::string(name) + "' failed to build: " + log);
        return prog;
    }

    static std::string Cat(std::initializer_list<std::string_view> parts) {
        std::string s;
        for (auto p : parts) s += p;
        return s;
    }

    void Init() {
        using shaders::Source;
        const std::string vs = Cat({kHeader, Source("mesh.vert")});
        // Built first, because the unlit program is this one and a failed lit program falls back
        // on it.
        fallback.id = Link("Unlit", vs, Cat({kHeader, Source("common.glsl"), Source("unlit.frag")}), true);
        unlit.id = fallback.id;
        lit.id = Link("Lit", vs, Cat({kHeader, Source("common.glsl"), Source("lit.frag")}), true);
        if (!lit.id) lit.id = fallback.id;
        // One file holds both stages; VERTEX is defined to build the vertex half. The canvas
        // source works the same way.
        sky.id = Link("Skybox", Cat({kHeader, "#define VERTEX\n", Source("skybox.glsl")}), Cat({kHeader, Source("skybox.glsl")}), true);
        canvas.id = Link("Canvas", Cat({kHeader, "#define VERTEX\n", Source("canvas.glsl")}), Cat({kHeader, Source("canvas.glsl")}), true);
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &canvasVao);
        glGenBuffers(1, &canvasVbo);
        glBindVertexArray(canvasVao);
        glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
        const GLsizei stride = sizeof(Vertex2D);
        glEnableVertexAttribArray(0);
        // offsetof follows a reordered Vertex2D, but the locations 0 to 2 must match canvas.glsl.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
        glBindVertexArray(0);
        white.owner = this;
        white.alive = token;
        glGenTextures(1, &white.tex);
        glBindTexture(GL_TEXTURE_2D, white.tex);
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        white.version = 1;
    }

    // Builds a filter pass when it is first needed and keeps it, so a bloom of three passes ends
    // up as three programs. The reference stays valid, as a std::map does not move its entries.
    Program& PostProgram(ShaderProgram p, int pass) {
        auto key = std::make_pair(static_cast<int>(p), pass);
        auto it = post.find(key);
        if (it != post.end()) return it->second;
        using shaders::Source;
        const std::string fs = Cat({kHeader, "#define PASS ", std::to_string(pass), "\n", Source("post_common.glsl"), Source(PostFile(p))});
        Program prog;
        prog.id = Link(std::string(PostFile(p)) + " pass " + std::to_string(pass), Cat({kHeader, Source("post.vert")}), fs, true);
        // The copy program is stored under the failed pass's key, so the picture still gets
        // through and the error is logged once rather than at each use.
        if (!prog.id) {
            prog.id = Link("copy.frag", Cat({kHeader, Source("post.vert")}),
                           Cat({kHeader, "#define PASS 0\n", Source("post_common.glsl"), Source("copy.frag")}), true);
        }
        return post.emplace(key, std::move(prog)).first->second;
    }

    // Sets every material property the program declares; textures from unit 2 on.
    void SetMaterialUniforms(Program& p, const Material& m, int& unit) {
        for (const auto& [n, v] : m.vectors())
            if (GLint l = p.Loc(n); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
        for (const auto& [n, v] : m.floats())
            if (GLint l = p.Loc(n); l >= 0) glUniform1f(l, v);
        for (const auto& [n, t] : m.textures()) {
            // Blit has already bound its source picture to this sampler; a texture set on the
            // material must not replace it.
            if (n == "_MainTex") continue;
            const GLint l = p.Loc(n);
            if (l < 0) continue;
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, t ? TextureOf(t) : white.tex);
            glUniform1i(l, unit);
            // Advances only for samplers the program really has, so unused textures take up no
            // unit.
            ++unit;
        }
    }

    // Expects a mesh and a material, which DrawCamera checks. Uniforms stay in the program from
    // one draw to the next, so each value is set on every call, with a default where the material
    // has none.
    void DrawItem(const CameraPass& pass, const eng::DrawItem& item, const Mat4& viewProj, bool outlinePass) {
        const Material& m = *item.material;
        const Shader* sh = m.shader().get();
        const ShaderProgram kind = sh ? sh->program : ShaderProgram::Lit;
        // Everything outside the Lit family goes to the unlit program, and so does a broken lit
        // shader. A material with no shader counts as Lit.
        Program& p = (kind == ShaderProgram::Lit && !(sh && sh->broken)) ? lit : unlit;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.Loc("uModel"), 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(p.Loc("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
        glUniform4f(p.Loc("uMainST"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
        glUniform3f(p.Loc("uEye"), pass.eye.x, pass.eye.y, pass.eye.z);
        glUniform4f(p.Loc("uFogColor"), pass.fogColor.r, pass.fogColor.g, pass.fogColor.b, 1);
        // The first component is the fog mode, with zero for no fog.
        glUniform4f(p.Loc("uFogParams"), pass.fog ? static_cast<float>(pass.fogMode) : 0.0f, pass.fogDensity, pass.fogStart, pass.fogEnd);
        const Color col = m.GetColor("_Color");
        glUniform4f(p.Loc("_Color"), col.r, col.g, col.b, col.a);
        // The shader takes the tint times two, so half grey changes nothing.
        const Color tint = m.HasProperty("_TintColor") ? m.GetColor("_TintColor") : Color(0.5f, 0.5f, 0.5f, 0.5f);
        glUniform4f(p.Loc("_TintColor"), tint.r, tint.g, tint.b, tint.a);
        const TextureRef mainTex = m.mainTexture();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mainTex ? TextureOf(mainTex) : white.tex);
        glUniform1i(p.Loc("_MainTex"), 0);
        glUniform1f(p.Loc("uHasMainTex"), mainTex ? 1.0f : 0.0f);
        // With no _Outline on the material, 0.005 times 10 gives 0.05. Zero in the normal pass
        // leaves the mesh at its own size.
        glUniform1f(p.Loc("uExtrude"), outlinePass ? (m.HasProperty("_Outline") ? m.GetFloat("_Outline") : 0.005f) * 10.0f : 0.0f);
        // Zero (the default of a uniform never set) leaves the alpha alone.
        glUniform1f(p.Loc("uFade"), sh && sh->phaseAlpha ? 1.0f - std::clamp(m.GetFloat("_Phase"), 0.0f, 1.0f) : 0.0f);
        if (&p == &unlit) {
            glUniform1i(p.Loc("uMode"), kind == ShaderProgram::Additive ? 1 : kind == ShaderProgram::Text ? 2 : 0);
            glUniform1f(p.Loc("uTinted"), sh && sh->tinted ? 1.0f : 0.0f);
        } else {
            glUniform4f(p.Loc("uAmbient"), pass.ambient.r, pass.ambient.g, pass.ambient.b, 1);
            // The program takes eight lights; further ones in the pass are dropped in list order.
            const int n = std::min<int>(8, static_cast<int>(pass.lights.size()));
            glUniform1i(p.Loc("uLightCount"), n);
            for (int i = 0; i < n; ++i) {
                const LightData& l = pass.lights[i];
                const std::string idx = "[" + std::to_string(i) + "]";
                // The last component tells the kinds apart: 0 goes with a direction, 1 with a
                // position.
                if (l.type == 1) glUniform4f(p.Loc("uLightPos" + idx), l.direction.x, l.direction.y, l.direction.z, 0);
                else glUniform4f(p.Loc("uLightPos" + idx), l.position.x, l.position.y, l.position.z, 1);
                // Intensity is multiplied into the colour, which frees the fourth component for
                // the range.
                glUniform4f(p.Loc("uLightColor" + idx), l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, l.range);
            }
            const bool specular = sh && sh->specular;
            glUniform1f(p.Loc("uSpecular"), specular ? 1.0f : 0.0f);
            // _Glossiness wins over _Shininess, and 0.5 serves when the material has neither.
            float gloss = m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : m.HasProperty("_Shininess") ? m.GetFloat("_Shininess") : 0.5f;
            glUniform1f(p.Loc("uGloss"), gloss);
            const Color sc = m.HasProperty("_SpecColor") ? m.GetColor("_SpecColor") : Color(0.3f, 0.3f, 0.3f, 1);
            glUniform4f(p.Loc("_SpecColor"), sc.r, sc.g, sc.b, 1);
            glUniform1f(p.Loc("uRim"), sh && sh->rim ? 1.0f : 0.0f);
            const Color rc = m.GetColor("_RimColor");
            glUniform4f(p.Loc("_RimColor"), rc.r, rc.g, rc.b, 1);
            glUniform1f(p.Loc("_RimPower"), m.HasProperty("_RimPower") ? m.GetFloat("_RimPower") : 3.0f);
            glUniform1f(p.Loc("uDissolve"), sh && sh->dissolve ? 1.0f : 0.0f);
            // With progressCut the amount runs the other way: a _Progress of 1 cuts nothing, 0.25
            // gives a cut of 0.75.
            glUniform1f(p.Loc("_SliceAmount"), sh && sh->progressCut ? 1.0f - m.GetFloat("_Progress") : m.GetFloat("_SliceAmount"));
            const TextureRef guide = m.GetTexture("_SliceGuide");
            // Unit 0 holds the main texture, so the guide takes unit 1.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, guide ? TextureOf(guide) : white.tex);
            glUniform1i(p.Loc("_SliceGuide"), 1);
            glUniform1f(p.Loc("uHasSliceGuide"), guide ? 1.0f : 0.0f);
            glUniform1f(p.Loc("uOutlinePass"), outlinePass ? 1.0f : 0.0f);
            const Color oc = m.HasProperty("_OutlineColor") ? m.GetColor("_OutlineColor") : Color::Black();
            glUniform4f(p.Loc("_OutlineColor"), oc.r, oc.g, oc.b, 1);
            const Color ec = m.GetColor("_EmissionColor");
            glUniform4f(p.Loc("_EmissionColor"), ec.r, ec.g, ec.b, 1);
        }
        GlMesh& g = MeshOf(*item.mesh);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }

    void SetBlend(BlendMode b) {
        if (b == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // The alpha channel gets its own factors so that an opaque target stays opaque: alpha
            // 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
            if (b == BlendMode::Additive) glBlendFunc(GL_ONE, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }

    // Needs pass.skybox to be set, which DrawCamera checks. It has to run before the items, since
    // it covers the whole viewport.
    void DrawSky(const CameraPass& pass) {
        const Material* m = pass.skybox;
        glUseProgram(sky.id);
        const Mat4 inv = glm::inverse(pass.projection * pass.view);
        glUniformMatrix4fv(sky.Loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        auto col = [&](const char* n, Color d) { return m->HasProperty(n) ? m->GetColor(n) : d; };
        const Color skyC = col("_SkyTint", {0.33f, 0.52f, 0.86f, 1}), hor = col("_HorizonColor", {0.82f, 0.86f, 0.92f, 1}),
                    gnd = col("_GroundColor", {0.36f, 0.33f, 0.30f, 1});
        glUniform4f(sky.Loc("_SkyTint"), skyC.r, skyC.g, skyC.b, 1);
        glUniform4f(sky.Loc("_HorizonColor"), hor.r, hor.g, hor.b, 1);
        glUniform4f(sky.Loc("_GroundColor"), gnd.r, gnd.g, gnd.b, 1);
        glUniform1f(sky.Loc("_Exposure"), m->HasProperty("_Exposure") ? m->GetFloat("_Exposure") : 1.0f);
        Vec3 sun(0, 1, 0);
        Color sunC = Color::Black();
        // The first directional light in the list is the sun. Its direction is turned round to
        // point towards it, and without one the sun is black.
        for (const auto& l : pass.lights)
            if (l.type == 1) { sun = -l.direction; sunC = l.color * l.intensity; break; }
        glUniform3f(sky.Loc("uSunDir"), sun.x, sun.y, sun.z);
        glUniform4f(sky.Loc("uSunColor"), sunC.r, sunC.g, sunC.b, 1);
        // The sky leaves the depth image as cleared, so every item drawn later lies in front of
        // it.
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
};

GlBackend::GlBackend(World& world) : m_impl(std::make_unique<Impl>()) {
    m_impl->world = &world;
    m_impl->self = this;
    m_impl->Init();
}

// The order matters: Free deletes only while the token lives, so the targets go before the reset.
GlBackend::~GlBackend() {
    Impl& d = *m_impl;
    d.screen.Free();
    d.scratch.Free();
    for (auto& [k, p] : d.post) glDeleteProgram(p.id);
    // Leaves out a lit program that is really the fallback, which is deleted once below.
    for (GLuint id : {d.lit.id, d.sky.id, d.canvas.id})
        if (id && id != d.fallback.id) glDeleteProgram(id);
    if (d.fallback.id) glDeleteProgram(d.fallback.id);
    glDeleteVertexArrays(1, &d.emptyVao);
    glDeleteVertexArrays(1, &d.canvasVao);
    glDeleteBuffers(1, &d.canvasVbo);
    d.token.reset();   // objects still held by resources now skip their deletes
    // Deleted by hand, because the destructor of white runs after the token is gone and skips its
    // delete.
    glDeleteTextures(1, &d.white.tex);
}

// A failed build gives the fallback, so a caller can notice it by comparing with unlitProgram().
unsigned GlBackend::BuildProgram(std::string_view name, std::string_view vertex, std::string_view fragment) {
    const GLuint p = m_impl->Link(name, vertex, fragment, true);
    return p ? p : m_impl->fallback.id;
}

unsigned GlBackend::unlitProgram() const { return m_impl->fallback.id; }

bool GlBackend::SupportsShader(const Shader& s) const { return !s.broken; }

void GlBackend::BeginFrame(int width, int height) {
    Impl& d = *m_impl;
    // A window of size zero still gets a target of one pixel, as GL cannot complete an empty one.
    d.width = std::max(1, width);
    d.height = std::max(1, height);
    if (d.screen.w != d.width || d.screen.h != d.height || !d.screen.fbo) d.InitTarget(d.screen, d.width, d.height, 24, true);
    d.Bind(d.screen);
    // Nothing is cleared yet; Settle or Covered decides later what becomes of these.
    d.screenOwed = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    d.clears = 0;
}

int GlBackend::clearsThisFrame() const { return m_impl->clears; }

void GlBackend::DrawCamera(const CameraPass& pass, RenderTexture* target) {
    Impl& d = *m_impl;
    GlTarget& t = d.TargetOf(target);
    const GLint x = static_cast<GLint>(pass.pixelRect.x), y = static_cast<GLint>(pass.pixelRect.y);
    const GLsizei w = std::max(1, static_cast<GLsizei>(pass.pixelRect.width)), h = std::max(1, static_cast<GLsizei>(pass.pixelRect.height));
    // True when the rectangle covers the target: 0, 0, 800, 600 on an 800 by 600 image does, its
    // left half does not.
    const bool whole = x <= 0 && y <= 0 && x + w >= t.w && y + h >= t.h;
    GLbitfield ownClear = 0;
    if (pass.clear == CameraClear::Skybox || pass.clear == CameraClear::SolidColor) ownClear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    else if (pass.clear == CameraClear::Depth) ownClear = GL_DEPTH_BUFFER_BIT;
    // Forgetting comes before settling. A full-screen camera with a solid background pays only for
    // its own clear, and one that clears depth alone still gets the owed colour clear. A partial
    // camera drops nothing, so the area around it becomes black.
    if (whole) d.Covered(t, ownClear);
    d.Settle(t, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(x, y, w, h);
    // The viewport does not limit glClear; without the scissor a split-screen camera would wipe
    // its neighbour.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // A depth clear has no effect while depth writes are off.
    glDepthMask(GL_TRUE);
    switch (pass.clear) {
        case CameraClear::Skybox:
        case CameraClear::SolidColor:
            glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
            d.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Depth: d.Clear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }
    // Closed meshes show their outside only: half the fragments of a solid.
    // Blended surfaces (particles, glass, text) show both sides.
    glFrontFace(kFrontFace);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Without a skybox material the background colour cleared above remains.
    if (pass.clear == CameraClear::Skybox && pass.skybox) d.DrawSky(pass);
    const Mat4 viewProj = pass.projection * pass.view;
    // Items are drawn in the order given, so blended ones must already come sorted.
    for (const auto& item : pass.items) {
        if (!item.mesh || !item.material) continue;
        const Shader* sh = item.material->shader().get();
        const BlendMode blend = sh ? sh->blend : BlendMode::Opaque;
        // The queue decides about depth writes and the shader about blending, independently of
        // each other.
        const bool transparent = item.material->renderQueue() >= 2500;
        if (sh && sh->outline) {
            // The shell: back faces of the extruded mesh, behind the body.
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            // The shell writes no depth, so the body drawn next covers it and only the rim that
            // sticks out remains.
            glDepthMask(GL_FALSE);
            d.SetBlend(BlendMode::Opaque);
            d.DrawItem(pass, item, viewProj, true);
            glCullFace(GL_BACK);
        }
        if (blend == BlendMode::Opaque) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        d.SetBlend(blend);
        glDepthMask(transparent ? GL_FALSE : GL_TRUE);
        d.DrawItem(pass, item, viewProj, false);
    }
    // The next depth clear relies on writes being on again.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    d.lastDepth = t.depth;
    d.lastNear = pass.nearClip;
    d.lastFar = pass.farClip;
}

// Null stands for the screen on either side. A negative pass runs all passes; any other is
// clamped, so pass 5 of a shader with three runs the last, number 2.
void GlBackend::Blit(RenderTexture* src, RenderTexture* dst, const Material* material, int pass) {
    Impl& d = *m_impl;
    GlTarget& out = d.TargetOf(dst);
    // Must precede Covered: when source and destination are both the screen, the clear has to
    // happen before it may be forgotten.
    d.Settle(d.TargetOf(src), GL_COLOR_BUFFER_BIT);
    d.Covered(out, GL_COLOR_BUFFER_BIT);   // every pass writes every pixel
    GLuint srcTex = d.TargetOf(src).color;
    if (&d.TargetOf(src) == &out) {
        // Reading and writing one image: go through a copy.
        if (d.scratch.w != out.w || d.scratch.h != out.h || !d.scratch.fbo) d.InitTarget(d.scratch, out.w, out.h, 0, true);
        // Sampling an image while drawing into it is undefined in GL.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, out.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.scratch.fbo);
        glBlitFramebuffer(0, 0, out.w, out.h, 0, 0, out.w, out.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        srcTex = d.scratch.color;
    }
    const Shader* sh = material ? material->shader().get() : nullptr;
    const ShaderProgram kind = sh && !sh->broken ? sh->program : ShaderProgram::Copy;
    const int passes = sh ? std::max(1, sh->passCount) : 1;
    const int first = pass >= 0 ? std::min(pass, passes - 1) : 0;
    const int last = pass >= 0 ? first : passes - 1;
    d.Bind(out);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(d.emptyVao);
    // Each pass reads srcTex, not the result of the one before, and overwrites the output. Passes
    // that build on each other need a Blit each, with a pass number.
    for (int ps = first; ps <= last; ++ps) {
        const bool scene = kind == ShaderProgram::Lit || kind == ShaderProgram::Unlit || kind == ShaderProgram::Additive ||
                           kind == ShaderProgram::Text || kind == ShaderProgram::Skybox;
        Program& p = d.PostProgram(scene ? ShaderProgram::Copy : kind, ps);
        glUseProgram(p.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, srcTex);
        glUniform1i(p.Loc("_MainTex"), 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, d.lastDepth ? d.lastDepth : d.white.tex);
        glUniform1i(p.Loc("_DepthTex"), 1);
        glUniform4f(p.Loc("uDepthParams"), d.lastNear, d.lastFar, d.lastDepth ? 1.0f : 0.0f, 0);
        const float sw = static_cast<float>(src ? src->width : d.width), shh = static_cast<float>(src ? src->height : d.height);
        // Describes the source, not the destination: a picture 200 by 100 gives 0.005, 0.01, 200,
        // 100.
        glUniform4f(p.Loc("_TexelSize"), 1.0f / sw, 1.0f / shh, sw, shh);
        int unit = 2;
        // Set after the built-in uniforms, so a material vector or float of the same name replaces
        // them. Textures begin at unit 2, behind the source and the depth.
        if (material) d.SetMaterialUniforms(p, *material, unit);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GlBackend::DrawCanvas(const Canvas2D& canvas, int width, int height) {
    Impl& d = *m_impl;
    const auto verts = canvas.vertices();
    if (verts.empty()) return;
    // Only colour is settled, as the canvas neither tests nor writes depth.
    d.Settle(d.screen, GL_COLOR_BUFFER_BIT);
    d.Bind(d.screen);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.canvas.id);
    glUniform2f(d.canvas.Loc("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(d.canvas.Loc("uTex"), 0);
    glBindVertexArray(d.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.canvasVbo);
    // GUI uvs have v = 0 at the top of the picture; textures are stored bottom-up.
    std::vector<Vertex2D> flipped(verts.begin(), verts.end());
    for (auto& v : flipped) v.uv.y = 1.0f - v.uv.y;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flipped.size() * sizeof(Vertex2D)), flipped.data(), GL_STREAM_DRAW);
    for (const auto& b : canvas.batches()) {
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            const Rect& r = *b.clip;
            // Clip rectangles count from the top and GL from the bottom: at a height of 600, y =
            // 50 with a height of 100 starts at 450. GL rejects negative sizes, hence the clamp.
            glScissor(static_cast<GLint>(r.x), static_cast<GLint>(height - (r.y + r.height)), static_cast<GLsizei>(std::max(0.0f, r.width)),
                      static_cast<GLsizei>(std::max(0.0f, r.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        // TextureOf may bind and upload while the argument is worked out; the outer bind comes
        // after that and holds for the draw.
        glBindTexture(GL_TEXTURE_2D, d.TextureOf(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GlBackend::EndFrame() { glFlush(); }

// Blocks until GL has carried out everything, where EndFrame merely hands the commands over.
void GlBackend::Finish() { glFinish(); }

bool GlBackend::ReadPixels(RenderTexture* src, Texture2D& out) {
    Impl& d = *m_impl;
    GlTarget& t = d.TargetOf(src);
    // Before the first BeginFrame the screen has no framebuffer; out is then left as it was.
    if (!t.fbo) return false;
    d.Settle(t, GL_COLOR_BUFFER_BIT);
    out.width = t.w;
    out.height = t.h;
    out.rgba.assign(static_cast<std::size_t>(t.w) * t.h * 4, 0);
    std::vector<std::uint8_t> raw(out.rgba.size());
    // Wait for every queued draw: the software rasterizer's threads may
    // still be writing the image otherwise.
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.w, t.h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::size_t row = static_cast<std::size_t>(t.w) * 4;
    // GL returns the bottom row first, while Texture2D keeps its rows from the top, as TextureOf
    // expects.
    for (int y = 0; y < t.h; ++y) std::memcpy(&out.rgba[y * row], &raw[(t.h - 1 - y) * row], row);
    // Makes TextureOf upload the new pixels if out has been drawn before.
    ++out.version;
    return true;
}

void GlBackend::PresentTo(int dw, int dh) {
    Impl& d = *m_impl;
    // In a frame where nothing was drawn, this is what makes the picture black.
    d.Settle(d.screen, GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.screen.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    // The scaled copy covers the whole drawable: nothing to clear first.
    glBlitFramebuffer(0, 0, d.screen.w, d.screen.h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace eng
