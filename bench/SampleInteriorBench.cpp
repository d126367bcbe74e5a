// The render window over the sample data, as a new user first meets it: the
// sample Data folder written, its master loaded, the render window made by
// start-up (its dialog made the renderer, llvmpipe over EGL).
//   (a) An idle frame of the sample interior (the barrel, the door, the light's
//       marker): the window's frame timer message, as its 50 ms timer sends it
//       (UpdateFrame, then NiWindow::Render through the shader manager and the
//       batch renderer, and the copy of the picture into the dialog), against
//       a bare OpenGL loop drawing the same triangles (world space, gathered
//       from the window's scene) with the same textures and one directional
//       light into a target of the same size, in a context of its own; both
//       end with a read-back of the whole picture, as the window must read
//       its frame to show it.
//   (b) The first frame after opening an interior of 1,000 references of the
//       sample models (built by the benchmark, 32 x 32 places a metre and a
//       half apart): from ShowCell until a frame has drawn every reference
//       with its 3D. Its parts are counters: show_ms (ShowCell: the cell's
//       attach and the culling set-up), load_3d_ms (the frames until every
//       reference has its 3D from the model loader) and draw_ms (the first
//       frame with all of them: shaders, textures, batches). It runs once a
//       repetition, each time a new hall; the shader programs and the two
//       models stay loaded from whatever ran before in the process (the
//       models' files are read once, so the 3D of the hall is copied from
//       the model cache during ShowCell).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Platform/D3D9/D3D9BlockDecoder.h"
#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/DDSFile.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/AI/AIProcedureRegistration.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/PackageCreator.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/Havok/HavokSystem.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXRendererSetup.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct SampleWorld {
  std::unique_ptr<VLTRenderWindow> m_window;
  EditorSceneRoots m_roots;
  QRNObjectCELL* m_sampleCell = nullptr;
  std::vector<QRNForm*> m_models;  // the sample's forms with models, placed in turn
  int m_halls = 0;
  bool m_ok = false;

  SampleWorld() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-sampleinterior-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    // The registrations of the editor's start-up, before the sample's writer needs them.
    QXStream::RegisterBlockTypes();
    RegisterWorldFormFactories();
    RegisterObjectFormFactories();
    RegisterActorValueInfoFactory();
    RegisterPackageFactory();
    RegisterAIProcedureTypes();
    ActorValueTable::Create();
    RegisterGameSettingFactory();
    RegisterEditorResources();
    RegisterEditorDialogs();
    InitializeHavokSystem();
    const SampleData::Result built = SampleData::BuildSampleDataFolder("Data");
    if (!built.m_ok) {
      Fail("the sample data folder: " + built.m_error);
      return;
    }
    QXResource::Initialize();
    QXResource::GetLocationList()->AddLocation(new QXResource::LooseFileLocation((folder / "Data").string().c_str()), 0);
    QXTextureDB::Initialize();
    QXShaderSDM::Startup();
    WNDCLASSA dialogClass = {};
    if (GetClassInfoA(nullptr, "#32770", &dialogClass)) {
      dialogClass.lpszClassName = "MonitorClass";
      RegisterClassA(&dialogClass);
    }
    m_window = std::make_unique<VLTRenderWindow>();
    m_window->Show(nullptr, nullptr);
    if (QXRendererSetup::GetRenderer() == nullptr || m_window->GetViewport() == nullptr) {
      Fail("no renderer");
      return;
    }
    QXShader::SetCompileOnDemand(true);
    CreateEditorSceneRoots(m_roots);
    m_window->SetSceneRoots(&m_roots);
    if (!QRNDataHandler::HasSingleton()) QRNDataHandler::Create();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    handler->BuildFileList("Data\\");
    if (QRNFile* master = handler->LookupFileByName(SampleData::kMasterName)) master->SetSelected(true);
    if (!handler->LoadFiles(false)) {
      Fail("the master did not load");
      return;
    }
    QRNModelDB::Init();
    QRN::Create(nullptr, m_roots.m_objectRoot, nullptr, m_roots.m_sky, 0);
    // The sample's seed forms: form ID 0x800 plus the form type.
    m_sampleCell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x800 + kFormTypeCELL));
    for (const uint32_t type : {kFormTypeSTAT, kFormTypeDOOR}) {
      if (QRNForm* form = QRNForm::LookupByID(0x800 + type)) m_models.push_back(form);
    }
    if (m_sampleCell == nullptr || m_models.empty()) {
      Fail("no sample cell or models");
      return;
    }
    // One frame applies the size the dialog asked for.
    Frame();
    m_ok = true;
  }

  static void Fail(const std::string& why) { std::fprintf(stderr, "sample world: %s\n", why.c_str()); }

  void Frame() { SendMessageA(m_window->GetWindow(), WM_TIMER, VLTRenderWindow::kFrameTimer, 0); }

  // The references of the cell with and without their 3D.
  static void Count3D(QRNObjectCELL* cell, int* with, int* without) {
    struct Count : QRNObjectCELL::IReferenceFunctor {
      int with = 0, without = 0;
      uint32_t Visit(QRNObjectREFR* reference) override {
        (reference->Get3D() != nullptr ? with : without)++;
        return 1;
      }
    } count;
    cell->ForEachReference(count);
    *with = count.with;
    *without = count.without;
  }

  // Shows the cell and runs frames until the model loader is idle and the
  // references with 3D have stayed the same for ten frames (every reference
  // when all must have it), then one more frame draws them; the parts in
  // milliseconds.
  bool Open(QRNObjectCELL* cell, bool all, double* show, double* load, double* draw) {
    const Clock::time_point start = Clock::now();
    m_window->ShowCell(cell, false);
    const Clock::time_point shown = Clock::now();
    VLTRenderWindowCamera* camera = m_window->GetCameraRig();
    camera->SetView(VLTRenderWindowCamera::kTopView);
    camera->LookAt(NiPoint3(0.0f, 0.0f, 0.0f), all ? 2400.0f : 400.0f);
    const Clock::time_point limit = shown + std::chrono::seconds(60);
    Clock::time_point loaded = shown;
    int steady = 0, last = -1;
    for (;;) {
      ModelLoader* loader = ModelLoader::GetSingletonOrNull();
      int with = 0, without = 0;
      Count3D(cell, &with, &without);
      const bool idle = loader == nullptr || !loader->IsBusy();
      if (with != last || !idle) {
        last = with;
        steady = 0;
        loaded = Clock::now();
      }
      if (idle && (all ? without == 0 : ++steady >= 10)) break;
      if (Clock::now() > limit) return false;
      Frame();
      Sleep(1);
    }
    if (!all) loaded = Clock::now();
    Frame();
    const Clock::time_point drawn = Clock::now();
    *show = Milliseconds(start, shown);
    *load = Milliseconds(shown, loaded);
    *draw = Milliseconds(loaded, drawn);
    return true;
  }

  // A new interior of 1,000 references of the sample models.
  QRNObjectCELL* BuildHall() {
    const std::string name = "BenchHall" + std::to_string(++m_halls);
    QRNObjectCELL* cell = QRNDataHandler::GetSingleton()->NewInteriorCell(name.c_str());
    for (int i = 0; i < 1000; ++i) {
      auto* reference = new QRNObjectREFR();
      reference->SetBaseObject(m_models[size_t(i) % m_models.size()]);
      reference->SetPosition({float(i % 32 - 16) * 150.0f, float(i / 32 - 16) * 150.0f, 0.0f});
      cell->AddReference(reference);
    }
    return cell;
  }
};

SampleWorld& GetWorld() {
  static SampleWorld* s_world = new SampleWorld;
  return *s_world;
}

// The bare loop: world-space triangles grouped by texture, one program with
// one directional light, drawn into a target of the window's size.
class BareLoop {
 public:
  bool Build(NiAVObject* root, UINT width, UINT height) {
    m_offset = NiDX9Renderer::GetCameraOffset();
    std::string failure;
    m_context = D3D9GLContext::Create(&failure);
    if (m_context == nullptr || !m_context->BeginFrame()) return false;
    m_width = GLsizei(width);
    m_height = GLsizei(height);
    Gather(root);
    if (m_batches.empty()) return false;
    static const char* kVertex =
        "#version 330 core\n"
        "layout(location = 0) in vec3 position; layout(location = 1) in vec3 normal;\n"
        "layout(location = 2) in vec2 uv; uniform mat4 view; uniform vec4 sides; uniform vec2 depth;\n"
        "out vec3 worldNormal; out vec2 texel;\n"
        "void main() { worldNormal = normal; texel = uv; vec4 e = view * vec4(position, 1.0);\n"
        "  gl_Position = vec4((e.x - sides.x * e.z) / sides.y, (e.y - sides.z * e.z) / sides.w,\n"
        "                     (e.z * (depth.y + depth.x) - 2.0 * depth.x * depth.y) / (depth.y - depth.x), e.z); }\n";
    static const char* kFragment =
        "#version 330 core\n"
        "in vec3 worldNormal; in vec2 texel; uniform sampler2D base; uniform vec3 toLight;\n"
        "out vec4 colour;\n"
        "void main() { float lit = max(dot(normalize(worldNormal), toLight), 0.0) * 0.7 + 0.3;\n"
        "  colour = vec4(texture(base, texel).rgb * lit, 1.0); }\n";
    m_program = glCreateProgram();
    for (const auto& [type, text] : {std::pair{GL_VERTEX_SHADER, kVertex}, std::pair{GL_FRAGMENT_SHADER, kFragment}}) {
      const GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(m_program, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(m_program);
    GLint linked = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (linked == 0) return false;
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(2, m_renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    for (Batch& batch : m_batches) Upload(batch);
    return true;
  }

  ~BareLoop() {
    if (m_context != nullptr) m_context->EndFrame();
  }

  // view: the renderer's view matrix (row-major for row vectors, which GL
  // reads as the same matrix for column vectors); positions are relative to
  // the renderer's camera offset, as the renderer draws them.
  uint32_t Frame(const float* view, const NiFrustum& frustum) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUseProgram(m_program);
    glUniformMatrix4fv(glGetUniformLocation(m_program, "view"), 1, GL_FALSE, view);
    glUniform4f(glGetUniformLocation(m_program, "sides"), (frustum.m_fRight + frustum.m_fLeft) / 2.0f,
                (frustum.m_fRight - frustum.m_fLeft) / 2.0f, (frustum.m_fTop + frustum.m_fBottom) / 2.0f,
                (frustum.m_fTop - frustum.m_fBottom) / 2.0f);
    glUniform2f(glGetUniformLocation(m_program, "depth"), frustum.m_fNear, frustum.m_fFar);
    glUniform3f(glGetUniformLocation(m_program, "toLight"), 0.0f, 0.6f, 0.8f);
    glUniform1i(glGetUniformLocation(m_program, "base"), 0);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : m_batches) {
      glBindVertexArray(batch.array);
      glBindTexture(GL_TEXTURE_2D, batch.texture);
      glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
    }
    m_pixels.resize(size_t(m_width) * size_t(m_height));
    glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, m_pixels.data());
    return m_pixels[m_pixels.size() / 2];
  }

  size_t GetTriangleCount() const {
    size_t count = 0;
    for (const Batch& batch : m_batches) count += batch.indices.size() / 3;
    return count;
  }

 private:
  struct Batch {
    std::string texturePath;
    std::vector<float> vertices;  // position, normal, uv
    std::vector<uint32_t> indices;
    GLuint array = 0, buffers[2] = {}, texture = 0;
  };

  void Gather(NiAVObject* object) {
    if (object == nullptr || object->GetAppCulled()) return;
    if (auto* node = NiDynamicCast<NiNode>(object)) {
      for (uint32_t i = 0; i < node->GetArrayCount(); ++i) Gather(node->GetAt(i));
      return;
    }
    auto* shape = NiDynamicCast<NiTriShape>(object);
    auto* data = shape != nullptr ? NiDynamicCast<NiTriShapeData>(shape->GetModelData()) : nullptr;
    if (data == nullptr || data->GetVertices() == nullptr || data->GetTriList() == nullptr) return;
    const std::string path = TexturePathOf(shape);
    Batch* batch = nullptr;
    for (Batch& existing : m_batches)
      if (existing.texturePath == path) batch = &existing;
    if (batch == nullptr) batch = &m_batches.emplace_back(), batch->texturePath = path;
    const NiTransform& world = shape->GetWorldTransform();
    const uint32_t first = uint32_t(batch->vertices.size() / 8);
    const NiPoint3* normals = data->GetNormals();
    const NiPoint2* uvs = data->GetTextureSet(0);
    for (uint16_t v = 0; v < data->GetVertexCount(); ++v) {
      const NiPoint3 p = world * data->GetVertices()[v] - m_offset;
      const NiPoint3 n = normals != nullptr ? world.m_Rotate * normals[v] : NiPoint3(0.0f, 0.0f, 1.0f);
      const NiPoint2 t = uvs != nullptr ? uvs[v] : NiPoint2(0.0f, 0.0f);
      batch->vertices.insert(batch->vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    const uint16_t* list = data->GetTriList();
    for (uint32_t i = 0; i < uint32_t(data->GetTriangleCount()) * 3; ++i) batch->indices.push_back(first + list[i]);
  }

  static std::string TexturePathOf(NiTriShape* shape) {
    auto* property = dynamic_cast<QXShaderProperty*>(shape->GetShaderProperty());
    auto* material = property != nullptr ? dynamic_cast<QXLightingShaderMaterial*>(property->GetMaterial()) : nullptr;
    QXShaderTextureSet* set = material != nullptr ? material->GetTextureSet() : nullptr;
    const char* path = set != nullptr ? set->GetTexturePath(0) : nullptr;
    return path != nullptr ? path : "";
  }

  // The levels of a DDS file read through the resource system, as A8R8G8B8.
  static bool ReadLevels(const std::string& path, std::vector<std::vector<uint32_t>>* levels, UINT* width, UINT* height) {
    QXResource::StreamPtr stream;
    if (QXResource::OpenStream(path.c_str(), stream, 0) != QXResource::kResultSuccess ||
        stream->Open(QXResource::StreamBase::kBuffered) != QXResource::kResultSuccess)
      return false;
    std::vector<uint8_t> bytes(stream->GetSize());
    uint64_t got = 0;
    stream->DoRead(bytes.data(), bytes.size(), &got);
    stream->Close();
    DDSImage image;
    if (got != bytes.size() || FAILED(DDSFile::Parse(bytes.data(), bytes.size(), &image))) return false;
    *width = image.width;
    *height = image.height;
    for (UINT level = 0; level < image.levels; ++level) {
      const UINT w = image.LevelWidth(level), h = image.LevelHeight(level);
      std::vector<uint32_t>& texels = levels->emplace_back(size_t(w) * h);
      const uint8_t* source = image.LevelData(0, level);
      if (image.format == D3DFMT_A8R8G8B8) {
        std::memcpy(texels.data(), source, texels.size() * 4);
      } else if (image.format == D3DFMT_DXT1 || image.format == D3DFMT_DXT3 || image.format == D3DFMT_DXT5) {
        const UINT pitch = (w + 3) / 4 * (image.format == D3DFMT_DXT1 ? 8 : 16);
        D3D9BlockDecoder::DecodeSurface(image.format, source, pitch, w, h, texels.data());
      } else {
        return false;
      }
    }
    return !levels->empty();
  }

  void Upload(Batch& batch) {
    glGenVertexArrays(1, &batch.array);
    glBindVertexArray(batch.array);
    glGenBuffers(2, batch.buffers);
    glBindBuffer(GL_ARRAY_BUFFER, batch.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices.size() * sizeof(float)), batch.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indices.size() * sizeof(uint32_t)), batch.indices.data(),
                 GL_STATIC_DRAW);
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
      static const GLint kSizes[3] = {3, 3, 2};
      static const size_t kOffsets[3] = {0, 3, 6};
      glEnableVertexAttribArray(attribute);
      glVertexAttribPointer(attribute, kSizes[attribute], GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                            reinterpret_cast<const void*>(kOffsets[attribute] * sizeof(float)));
    }
    // The texture's texels as the file holds them (A8R8G8B8 after decoding),
    // with its mips; a white texel where the shape names none.
    std::vector<uint32_t> white(1, 0xFFFFFFFFu);
    glGenTextures(1, &batch.texture);
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    bool uploaded = false;
    std::vector<std::vector<uint32_t>> levels;
    UINT width = 0, height = 0;
    if (!batch.texturePath.empty() && ReadLevels(batch.texturePath, &levels, &width, &height)) {
      for (size_t level = 0; level < levels.size(); ++level) {
        glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, GLsizei(std::max(width >> level, 1u)),
                     GLsizei(std::max(height >> level, 1u)), 0, GL_BGRA, GL_UNSIGNED_BYTE, levels[level].data());
      }
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size()) - 1);
      uploaded = true;
    }
    if (!uploaded) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }

  std::unique_ptr<D3D9GLContext> m_context;
  std::vector<Batch> m_batches;
  std::vector<uint32_t> m_pixels;
  NiPoint3 m_offset;
  GLsizei m_width = 0, m_height = 0;
  GLuint m_program = 0, m_framebuffer = 0, m_renderbuffers[2] = {};
};

void BM_SampleInteriorIdleFrame(benchmark::State& state) {
  SampleWorld& world = GetWorld();
  if (!world.m_ok) {
    state.SkipWithError("no sample world (no EGL display or OpenGL 3.3 core context, or the sample data did not load)");
    return;
  }
  double show = 0.0, load = 0.0, draw = 0.0;
  if (!world.Open(world.m_sampleCell, false, &show, &load, &draw)) {
    state.SkipWithError("the sample interior's references got no 3D");
    return;
  }
  for (auto _ : state) {
    world.Frame();
    benchmark::DoNotOptimize(world.m_window->GetViewport()->GetPresentedPixels().data());
  }
}

void BM_BareGLFrameOfTheSampleInterior(benchmark::State& state) {
  SampleWorld& world = GetWorld();
  if (!world.m_ok) {
    state.SkipWithError("no sample world (no EGL display or OpenGL 3.3 core context, or the sample data did not load)");
    return;
  }
  double show = 0.0, load = 0.0, draw = 0.0;
  if (!world.Open(world.m_sampleCell, false, &show, &load, &draw)) {
    state.SkipWithError("the sample interior's references got no 3D");
    return;
  }
  NiWindow* viewport = world.m_window->GetViewport();
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  float view[16];
  std::memcpy(view, renderer->GetViewMatrix(), sizeof(view));
  const NiFrustum frustum = world.m_window->GetCameraRig()->GetSceneCamera()->GetViewFrustum();
  BareLoop loop;
  if (!loop.Build(world.m_roots.m_objectRoot, viewport->GetPresentedWidth(), viewport->GetPresentedHeight())) {
    state.SkipWithError("the bare loop could not be set up");
    return;
  }
  uint32_t pixel = 0;
  for (auto _ : state) pixel = loop.Frame(view, frustum);
  benchmark::DoNotOptimize(pixel);
  state.counters["triangles"] = double(loop.GetTriangleCount());
}

void BM_FirstFrameOfAnInteriorOf1000References(benchmark::State& state) {
  SampleWorld& world = GetWorld();
  if (!world.m_ok) {
    state.SkipWithError("no sample world (no EGL display or OpenGL 3.3 core context, or the sample data did not load)");
    return;
  }
  double show = 0.0, load = 0.0, draw = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    QRNObjectCELL* hall = world.BuildHall();
    state.ResumeTiming();
    if (!world.Open(hall, true, &show, &load, &draw)) {
      state.SkipWithError("the hall's references got no 3D within a minute");
      return;
    }
  }
  state.counters["show_ms"] = show;
  state.counters["load_3d_ms"] = load;
  state.counters["draw_ms"] = draw;
}

}  // namespace

BENCHMARK(BM_SampleInteriorIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareGLFrameOfTheSampleInterior)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FirstFrameOfAnInteriorOf1000References)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
