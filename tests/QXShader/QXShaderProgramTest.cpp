// Shader programs: the FX entry-point parser, run-time compiles from FX files
// into the shader's maps, program records, constant staging, skin partitions,
// and the first pixels drawn through the batch renderer and read back.

#include "ShaderTestSupport.h"

#include <cstring>
#include <fstream>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "QXMain/GeometryTestSupport.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXFXSimpleParser.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"
#include "QXSystem/QXFile.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/FxpPack/FxpBuilder.h"

using namespace ShaderTest;

namespace {

// The shader manager's error reporter captured for a scope.
struct ShaderFixtureErrors {
  // Clearing first keeps messages left by an earlier test out of this scope's count. The
  // destructor installs no reporter rather than the previous one, so this guard suits tests that
  // have no reporter of their own to get back.
  ShaderFixtureErrors() {
    Errors().clear();
    QXShaderManager::SetErrorReporter(&RecordError);
  }
  ~ShaderFixtureErrors() { QXShaderManager::SetErrorReporter(nullptr); }
};

// --- The parser ---------------------------------------------------------------

TEST(QXFXSimpleParserTest, EntryPointsComeFromTheShaderLinesOfEachTechnique) {
  // The name First appears twice on purpose. The parser keeps a record for each technique line, so
  // the count below is 3 and not 2, and the trailing function must not disturb the last record.
  const std::string text =
      "// a comment\n"
      "technique First\n{\n  pass {\n"
      "    PixelShader = compile ps_3_0 FirstPS();\n"   // pixel line first
      "    VertexShader=compile vs_3_0 Main_2(a, b);\n"  // no spaces around '='; Main_2(a, -> Main_2
      "  }\n}\n"
      "technique Second\n{\n  VertexShader = compile vs_3_0 VS2();\n  PixelShader = compile ps_3_0 PS2();\n}\n"
      "technique First\n{\n  VertexShader = compile vs_3_0 LastVS();\n  PixelShader = compile ps_3_0 LastPS();\n}\n"
      "float4 After() { return 0; }\n";
  // The guard has to exist before the parser, because the whole parse runs in the parser's
  // constructor and reports from there.
  ShaderFixtureErrors errors;
  QXFXSimpleParser parser(text.c_str(), static_cast<uint32_t>(text.size()));
  EXPECT_FALSE(parser.HasFailed());
  EXPECT_EQ(parser.GetTechniqueCount(), 3u);
  EXPECT_STREQ(parser.GetEntryPoint("Second", QXFXSimpleParser::kVertexEntry), "VS2");
  EXPECT_STREQ(parser.GetEntryPoint("Second", QXFXSimpleParser::kPixelEntry), "PS2");
  EXPECT_STREQ(parser.GetEntryPoint("First", QXFXSimpleParser::kVertexEntry), "LastVS");  // the last record wins
  EXPECT_EQ(parser.GetEntryPoint("second", QXFXSimpleParser::kVertexEntry), nullptr);    // case-sensitive
  EXPECT_EQ(parser.GetEntryPoint(nullptr, QXFXSimpleParser::kVertexEntry), nullptr);
  // 3 is neither entry kind, so the lookup answers null instead of reading past the record.
  EXPECT_EQ(parser.GetEntryPoint("Second", 3), nullptr);
  EXPECT_TRUE(Errors().empty());

  // Here the argument list is cut by the end of the line, so the word after the profile is
  // "Main_2(a,". The name must still end at the opening parenthesis.
  const std::string spaced = "technique T\nVertexShader=compile vs_3_0 Main_2(a,\nPixelShader = compile ps_3_0 P();\n";
  QXFXSimpleParser second(spaced.c_str(), static_cast<uint32_t>(spaced.size()));
  EXPECT_STREQ(second.GetEntryPoint("T", QXFXSimpleParser::kVertexEntry), "Main_2");
}

// Each case lists the exact messages in the order they are reported. One technique can yield two,
// the vertex message before the pixel one, while a single missing line yields only its own.
TEST(QXFXSimpleParserTest, ItsErrorsGoToTheErrorReporterAndMarkTheParseFailed) {
  struct Case {
    std::string text;
    std::vector<std::string> errors;
  };
  // Seventeen complete techniques, one more than the limit of 16. Since none lacks an entry point,
  // the limit message is the only error this text can cause.
  std::string seventeen;
  for (int i = 0; i < 17; ++i)
    seventeen += "technique T" + std::to_string(i) + "\nVertexShader = compile vs_3_0 V();\nPixelShader = compile ps_3_0 P();\n";
  const Case cases[] = {
      {"technique NoPixel\nVertexShader = compile vs_3_0 V();\n",
       {"Unable to find pixel shader entry point for technique 'NoPixel'"}},
      // "compile" as the last word of a line has no profile or call after it.
      {"technique Cut\nVertexShader = compile\nPixelShader = compile ps_3_0 P();\n",
       {"Unable to find vertex shader entry point for technique 'Cut'"}},
      {"technique End\n",
       {"Unable to find vertex shader entry point for technique 'End'",
        "Unable to find pixel shader entry point for technique 'End'"}},
      {seventeen,
       {"A shader defines more than 16 techniques.  You need to increase MAX_NUM_TECHNIQUES in QXFXSimpleParser."}},
  };
  for (const Case& c : cases) {
    ShaderFixtureErrors errors;
    QXFXSimpleParser parser(c.text.c_str(), static_cast<uint32_t>(c.text.size()));
    EXPECT_TRUE(parser.HasFailed()) << c.text;
    EXPECT_EQ(Errors(), c.errors) << c.text;
    // Even for the seventeen-technique text the count stays within the table, so the extra
    // technique is reported and not stored.
    EXPECT_LE(parser.GetTechniqueCount(), 16u);
  }
}

// --- Compiles from FX files ------------------------------------------------------

const char kTestFx[] =
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "VARYING vec2 place;\n"
    "uniform vec4 Scale : register(c3);\n"
    "vec4 QuadVS() { place = POSITION.xy; return vec4(POSITION.xy * Scale.xy + Scale.zw, 0.5, 1.0); }\n"
    "#endif\n"
    "#ifdef PSHADER\n"
    "VARYING vec2 place;\n"
    "uniform vec4 Colour : register(c5);\n"
    "uniform vec4 Far : register(c50);\n"
    "#include \"QXTestCommon.fx\"\n"
    "vec4 QuadPS() {\n"
    "#ifdef USE_FAR\n"
    "  return Far;\n"
    "#endif\n"
    "  return vec4(Colour.rgb, place.x > 0.0 ? LOW_ALPHA : 1.0);\n"
    "}\n"
    "#endif\n"
    "technique Quad\n{\n  pass\n  {\n"
    "    PixelShader = compile ps_3_0 QuadPS();\n"
    "    VertexShader=compile vs_3_0 QuadVS();\n"
    "  }\n}\n";

// Index 1 names a constant that QuadVS does not declare. Both stages ask for such a name so that
// the tests can see which value marks a missing constant.
const char* VertexName(uint32_t index) { return index == 0 ? "Scale" : "Missing"; }
uint32_t VertexSize(uint32_t) { return 1; }
// Far is reached only with a constant count of 3, which CreatePixelShader requests for ID 2 alone.
// The other IDs stop at index 1.
const char* PixelName(uint32_t index) { return index == 0 ? "Colour" : index == 1 ? "Missing" : "Far"; }
uint32_t PixelSize(uint32_t, uint32_t) { return 1; }
// No sampler in the test FX file has this name, so the single sampler slot requested keeps the
// value for a missing sampler.
const char* SamplerName(uint32_t) { return "Nothing"; }

// A shader compiled from Shaders\QXTest.fx: technique IDs name its macros
// (1: none, 2: USE_FAR, 3: 18 macros, 4: 17 macros).
class TestShader : public QXShader {
 public:
  TestShader() : QXShader(8) {}
  // The first argument selects the vertex program and the second the pixel program. Using one ID
  // for both means a technique gets its two programs from the same macro list.
  bool SetupTechnique(uint32_t technique) override { return BeginTechnique(technique, technique); }
  void RestoreTechnique(uint32_t) override { EndTechnique(); }
  // Runs with the technique's programs current, since the table offsets are read from them. Both
  // stages are written to staging first and then sent by one commit; values staged after the
  // commit would miss this draw.
  void SetupGeometry(QXRenderPass*) override {
    const float scale[4] = {1.0f, 0.5f, 0.0f, -0.5f};  // the bottom half of the target
    const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // The table holds offsets in floats, four to a register. Scale at c3 is stored as 12, 12 >> 2
    // gives register 3, and 3 * 4 leads back to float 12 of the staging array.
    std::memcpy(GetVertexStaging() + (GetCurrentVertexShader()->m_ausConstants[0] >> 2) * 4, scale, sizeof(scale));
    std::memcpy(GetPixelStaging() + (GetCurrentPixelShader()->m_ausConstants[0] >> 2) * 4, colour, sizeof(colour));
    CommitConstants();
  }
  void RestoreGeometry(QXRenderPass*) override {}
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry*, QXShaderProperty*) override { return m_declaration; }
  void CreateVertexShader(uint32_t id) override {
    // The macro list is a local that outlives the request, which only points into it. It has to
    // stay alive until CompileVertexShader returns.
    std::vector<D3DXMACRO> macros = Macros(id);
    CompileRequest request = Request(id, macros);
    request.m_pfnConstantName = &VertexName;
    request.m_pfnVertexConstantSize = &VertexSize;
    CompileVertexShader(request);
  }
  void CreatePixelShader(uint32_t id) override {
    std::vector<D3DXMACRO> macros = Macros(id);
    CompileRequest request = Request(id, macros);
    // USE_FAR makes QuadPS return Far, so ID 2 asks for a third constant and its register 50 gets
    // looked up. With a count of 2 the lookup would stop before Far.
    request.m_uiConstantCount = id == 2 ? 3 : 2;
    request.m_pfnConstantName = &PixelName;
    request.m_pfnPixelConstantSize = &PixelSize;
    request.m_uiSamplerCount = 1;
    request.m_pfnSamplerName = &SamplerName;
    CompilePixelShader(request);
  }
  // This is an index into the constant table, not a register. Index 0 is Scale at c3, so bone
  // matrices are written from register 3 on.
  uint32_t GetBoneMatrixConstant() override { return 0; }

  // The shader hands this out but does not release it. The fixture creates it in SetUp and
  // releases it in TearDown before dropping the shader.
  IDirect3DVertexDeclaration9* m_declaration = nullptr;
  const char* m_technique = "Quad";

 private:
  // Builds the list ended by a null pair. The entries point into the strings of m_names, so the
  // next call, which clears those strings, makes an earlier list unusable. Each create call
  // finishes its compile before another list is built.
  std::vector<D3DXMACRO> Macros(uint32_t id) {
    m_names.clear();
    const int count = id == 3 ? 18 : id == 4 ? 17 : id == 2 ? 1 : 0;
    // All names are stored before any c_str() is taken. Growing the vector can move its strings,
    // and a short string keeps its characters inside itself, so pointers taken during this loop
    // could dangle.
    for (int i = 0; i < count; ++i) m_names.push_back(id == 2 ? "USE_FAR" : "EXTRA_" + std::to_string(i));
    std::vector<D3DXMACRO> macros;
    for (const std::string& name : m_names) macros.push_back({name.c_str(), "1"});
    macros.push_back({nullptr, nullptr});
    return macros;
  }
  // Fills in what both stages share. The default of two constants covers one name the program has
  // and one it lacks. The request borrows the macro array, so the caller's vector must outlive it.
  CompileRequest Request(uint32_t id, const std::vector<D3DXMACRO>& macros) {
    CompileRequest request;
    request.m_uiTechniqueID = id;
    request.m_pcShaderName = "QXTest";
    request.m_pkMacros = macros.data();
    request.m_pcTechniqueName = m_technique;
    request.m_uiConstantCount = 2;
    return request;
  }
  std::vector<std::string> m_names;
};

// A HAL device made the kit renderer's, the FX files under data\shaders of a
// fresh working folder, compile-on-demand on, and a 64 x 64 render target.
class ShaderProgramTest : public ShaderFixture {
 protected:
  // The renderer needs the device, and the shader needs the renderer and the FX files before its
  // first compile, which happens inside BeginTechnique. The test is skipped when no device that
  // can draw is available.
  void SetUp() override {
    ShaderFixture::SetUp();
    CreateTestDevice(D3DDEVTYPE_HAL, &m_direct3D, &m_device);
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
    std::filesystem::create_directories(m_folder.GetPath() / "data" / "shaders");
    WriteShaderFile("QXTest.fx", kTestFx);
    WriteShaderFile("QXTestCommon.fx", "#define LOW_ALPHA 0.25\n");
    QXShader::SetCompileOnDemand(true);
    m_shader = new TestShader;
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &m_shader->m_declaration), D3D_OK);
  }
  // GoogleTest calls this even when SetUp stopped early, hence the null checks. The order is the
  // reverse of SetUp: the current technique ends first, then the declaration, shader and renderer
  // go, and only then the device. Its count must reach 0, so a reference still held on it fails
  // the test.
  void TearDown() override {
    QXShader::EndTechnique();
    // The switch is static and would otherwise stay on for tests that run later in the same
    // process.
    QXShader::SetCompileOnDemand(false);
    if (m_shader && m_shader->m_declaration) m_shader->m_declaration->Release();
    m_shader = nullptr;
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device) {
      EXPECT_EQ(m_device->Release(), 0u);
    }
    if (m_direct3D) m_direct3D->Release();
    ShaderFixture::TearDown();
  }
  void WriteShaderFile(const char* name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a compile opens it. Opening truncates, which lets a test replace an FX file, and binary mode
    // keeps the line ends as written.
    std::ofstream(m_folder.GetPath() / "data" / "shaders" / name, std::ios::binary) << text;
  }

  TemporaryWorkingFolder m_folder;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  NiPointer<TestShader> m_shader;
};

TEST_F(ShaderProgramTest, AQuadDrawnThroughTheBatchRendererIsReadBackFromTheTarget) {
  IDirect3DTexture9* target = nullptr;
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(m_device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
  ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020u, 1.0f, 0), D3D_OK);

  // A quad over the whole clip square, clockwise on screen; the shader puts it in the bottom half.
  const NiPoint3 corners[4] = {NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, 1, 0)};
  // Corners 3, 2, 1 run top left, top right, bottom right, and 3, 1, 0 run top left, bottom right,
  // bottom left. Both triangles therefore have the same winding and neither is culled apart from
  // the other.
  const uint16_t triangles[6] = {3, 2, 1, 3, 1, 0};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(4, corners, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetFlags(0x200 | (4 << 10));  // test on, GREATER
  // The right half of the quad writes alpha 0.25, about 64 of 255, which is not greater than 128,
  // so its pixels are dropped. The left half writes 255 and passes.
  alpha->SetTestRef(128);
  shape->AttachProperty(alpha);
  shape->Update(0.0f);
  NiPointer<TestProperty> property = new TestProperty;
  shape->SetShaderProperty(property);
  QXRenderPass* pass = QXShaderProperty::AddRenderPass(property->GetRenderPassList(), m_shader, property, shape, 1, 0);

  QXBatchRenderer::DrawPass(pass, 1, true, true);
  QXBatchRenderer::EndCurrentTechnique();
  EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0]);

  // A default-pool render target texture cannot be locked for reading, so its contents are copied
  // into a system-memory surface. GetRenderTargetData requires the same size and format on both
  // sides.
  IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(m_device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  ASSERT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Rows are Pitch bytes apart, which may be more than 64 * 4, so the offset must not be computed
  // from the width. Read as a little-endian integer, a texel has the form 0xAARRGGBB, like the
  // clear colour.
  auto texel = [&](int x, int y) {
    uint32_t value;
    std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    return value;
  };
  EXPECT_EQ(texel(16, 48), 0xFF00FF00u);  // the quad's colour in the middle of its opaque half
  EXPECT_EQ(texel(0, 0), 0xFF202020u);    // the clear colour top left (a flipped origin would put the quad there)
  EXPECT_EQ(texel(16, 16), 0xFF202020u);
  EXPECT_EQ(texel(48, 48), 0xFF202020u);  // alpha 0.25 fails the test and is discarded
  copy->UnlockRect();
  copy->Release();

  // The technique's programs are in the shader's maps, with their tables.
  QXVertexShader* vertex = nullptr;
  QXPixelShader* pixel = nullptr;
  ASSERT_TRUE(m_shader->GetVertexShaders().Find(1, vertex));
  ASSERT_TRUE(m_shader->GetPixelShaders().Find(1, pixel));
  EXPECT_EQ(vertex->m_ausConstants[0], 3 << 2);
  // Each table has its own mark for a missing constant: 960 for the vertex stage here and 128 for
  // the pixel stage below. Both lie beyond the offsets of real constants, which are register << 2.
  EXPECT_EQ(vertex->m_ausConstants[1], 960);  // a constant the program lacks
  // The span is kept in whole registers, unlike the table entries, which are in floats: 3 here
  // against 12 above.
  EXPECT_EQ(vertex->m_usFirstRegister, 3);
  EXPECT_EQ(vertex->m_ucRegisterCount, 1);    // the missing one is not counted
  EXPECT_EQ(pixel->m_ausConstants[0], 5 << 2);
  EXPECT_EQ(pixel->m_ausConstants[1], 128);
  EXPECT_EQ(pixel->m_ucRegisterCount, 1);
  // 15 marks a sampler name that the program does not have.
  EXPECT_EQ(pixel->m_aucSamplers[0], 15);
  EXPECT_EQ(pixel->m_uiTechniqueID, 1u);

  QXShaderProperty::FreeRenderPasses(property->GetRenderPassList());
  m_device->SetRenderTarget(0, surface);
  surface->Release();
  target->Release();
}

// The steps depend on each other. Each failing compile uses an ID that is not yet in the maps,
// because a program found there is used without compiling, and the last step relies on vertex
// program 4 left by an earlier one.
TEST_F(ShaderProgramTest, CompilesThatCannotSucceedMakeNoProgramAndSaySo) {
  // 18 caller macros are too many; 17 compile.
  EXPECT_FALSE(m_shader->BeginTechnique(3, 3));
  // Two reports, one for each stage: the pixel program is still tried after the vertex program has
  // failed.
  EXPECT_EQ(m_reports.Count("FXTechnique : too many macros"), 2);
  QXVertexShader* vertex = nullptr;
  EXPECT_FALSE(m_shader->GetVertexShaders().Find(3, vertex));
  EXPECT_EQ(QXShader::GetCurrentVertexShader(), nullptr);
  EXPECT_TRUE(m_shader->BeginTechnique(4, 4));
  EXPECT_TRUE(m_shader->GetVertexShaders().Find(4, vertex));

  // A pixel constant at register 50 lies past the 48 staging registers.
  Errors().clear();
  // Only the pixel stage fails here. The vertex program for ID 2 compiles with USE_FAR defined, so
  // exactly one error is expected.
  EXPECT_FALSE(m_shader->BeginTechnique(2, 2));
  QXPixelShader* pixel = nullptr;
  EXPECT_FALSE(m_shader->GetPixelShaders().Find(2, pixel));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "SHADER ERROR : a pixel constant lies at register 48 or above.");

  // A parser error fails the compile and the program goes on.
  Errors().clear();
  // The technique that gets compiled, Quad, is still intact. The added line shows that an error
  // anywhere in the file fails the compile, not just one in the requested technique.
  WriteShaderFile("QXTest.fx", std::string(kTestFx) + "technique Broken\n");
  EXPECT_FALSE(m_shader->BeginTechnique(5, 5));
  EXPECT_EQ(Errors().size(), 4u);  // both entry points, for the vertex and the pixel compile
  EXPECT_EQ(Errors()[0], "Unable to find vertex shader entry point for technique 'Broken'");

  // A missing FX file.
  Errors().clear();
  std::filesystem::remove(m_folder.GetPath() / "data" / "shaders" / "QXTest.fx");
  // The ID is new again, so the file has to be opened. The message gives the path relative to the
  // data folder.
  EXPECT_FALSE(m_shader->BeginTechnique(6, 6));
  ASSERT_FALSE(Errors().empty());
  EXPECT_EQ(Errors()[0], "SHADER ERROR : error opening file : shaders\\QXTest.fx");

  // With compile-on-demand off, a missing program stays missing.
  QXShader::SetCompileOnDemand(false);
  Errors().clear();
  // Vertex program 4 is in the map from the step above and pixel program 7 is not. The FX file is
  // gone by now, so an attempt to compile would report an open error; the empty list shows that
  // none was made.
  EXPECT_FALSE(m_shader->BeginTechnique(4, 7));
  EXPECT_TRUE(Errors().empty());
  EXPECT_NE(QXShader::GetCurrentVertexShader(), nullptr);  // the vertex program stays current until EndTechnique
  QXShader::EndTechnique();
  EXPECT_EQ(QXShader::GetCurrentVertexShader(), nullptr);
}

// --- Program records ----------------------------------------------------------------

// A file in memory.
class MemoryFile : public QXFile {
 public:
  std::vector<uint8_t> m_bytes;
  // This is the read position only. Write appends at the end and leaves it alone, so a record just
  // written can be read back from its start without a seek.
  uint32_t m_position = 0;
  bool IsGood() override { return true; }
  uint32_t GetPosition() override { return m_position; }
  uint32_t GetFileSize() override { return static_cast<uint32_t>(m_bytes.size()); }
  uint32_t Read(void* buffer, uint32_t count) override {
    // A request beyond the end is cut to what is left, and the short count is returned. That is
    // how the truncated records below reach the reader: with 10 bytes left, a read of 22 copies 10
    // and returns 10.
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(m_bytes.size()) - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
  }
  uint32_t Write(const void* buffer, uint32_t count) override {
    m_bytes.insert(m_bytes.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + count);
    return count;
  }
};

// Low byte first, as the records store their numbers: 256 becomes 00 01. PutU32 does the same with
// four bytes, so the ID 77 becomes 4D 00 00 00.
void PutU16(std::vector<uint8_t>& out, uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// A pixel record laid out by hand: tag, ID, size, code, first, count, 26 constants, 22 samplers.
std::vector<uint8_t> PixelRecord(const char* tag, uint32_t codeSize, uint16_t first, uint16_t count,
                                 uint16_t firstConstant) {
  // Copies four characters and leaves out the string's terminator. Without code a record is 4 + 4
  // + 4 + 2 + 2 + 52 + 22 = 90 bytes, and the code bytes add to that.
  std::vector<uint8_t> out(tag, tag + 4);
  PutU32(out, 77);
  PutU32(out, codeSize);
  // Filler that is no real program. It is enough for Read, which checks sizes and ranges; these
  // records are not bound.
  out.insert(out.end(), codeSize, 0x41);
  PutU16(out, first);
  PutU16(out, count);
  PutU16(out, firstConstant);
  // The remaining 25 constants are marked missing. In the samplers below, slot 0 gets 2 and the
  // other 21 get the missing mark 15.
  for (int i = 1; i < 26; ++i) PutU16(out, 128);
  for (int i = 0; i < 22; ++i) out.push_back(static_cast<uint8_t>(i == 0 ? 2 : 15));
  return out;
}

TEST_F(ShaderProgramTest, ProgramRecordsRoundTripByteForByteAndCountTheirSize) {
  EXPECT_TRUE(m_shader->BeginTechnique(1, 1));
  QXVertexShader* vertex = QXShader::GetCurrentVertexShader();
  ASSERT_NE(vertex, nullptr);
  MemoryFile file;
  // The ID in the record is the one passed here, 9, and not the technique ID 1 the program was
  // compiled under. Read later returns it as its success value.
  ASSERT_TRUE(vertex->Write(file, 9));
  UINT codeSize = 0;
  // With a null buffer GetFunction only reports the size. The fixed part of a vertex record takes
  // the other 48 bytes of the file.
  ASSERT_EQ(vertex->m_pShader->GetFunction(nullptr, &codeSize), D3D_OK);
  ASSERT_EQ(file.m_bytes.size(), 48u + codeSize);
  EXPECT_EQ(std::memcmp(file.m_bytes.data(), "QXVS\x09\x00\x00\x00", 8), 0);
  QXVertexShader copy;
  // Starting at 5 shows that Read adds to the caller's total instead of setting it, so one counter
  // can run over many records.
  uint32_t units = 5;
  EXPECT_EQ(copy.Read(file, "Test.fxp", &units), 9);
  // A unit is 128 bytes, and 163 is added to the code size before the shift. Code of 93 bytes
  // would give 256 >> 7 = 2 units, and 92 bytes would give 1.
  EXPECT_EQ(units, 5u + ((codeSize + 163) >> 7));
  EXPECT_EQ(copy.m_ucSizeUnits, (codeSize + 163) >> 7);
  EXPECT_EQ(copy.m_ausConstants[0], 3 << 2);
  EXPECT_EQ(copy.m_usFirstRegister, 3);
  MemoryFile again;
  ASSERT_TRUE(copy.Write(again, 9));
  EXPECT_EQ(again.m_bytes, file.m_bytes);

  // A pixel record with code size 0 is read; binding its program reports the missing code.
  MemoryFile empty;
  empty.m_bytes = PixelRecord("QXPS", 0, 5, 1, 5 << 2);
  ASSERT_EQ(empty.m_bytes.size(), 90u);
  QXPixelShader pixel;
  units = 0;
  EXPECT_EQ(pixel.Read(empty, "Test.fxp", &units), 77);
  EXPECT_EQ(units, 153u >> 7);
  EXPECT_EQ(pixel.m_aucSamplers[0], 2);
  // Reading succeeded although there was no code, so the failure shows up only here, as one
  // assertion report and a false result. The record can still be written back unchanged.
  EXPECT_FALSE(pixel.Bind());
  EXPECT_EQ(m_reports.Count("Trying to create a pixel shader that wasn't loaded"), 1);
  MemoryFile written;
  ASSERT_TRUE(pixel.Write(written, 77));
  EXPECT_EQ(written.m_bytes, empty.m_bytes);
  // A second pixel record of 103 code bytes counts (103 + 153) >> 7 = 2 units.
  MemoryFile sized;
  // 103 is the smallest code size that reaches a second unit: 102 + 153 = 255, and 255 >> 7 is
  // still 1.
  sized.m_bytes = PixelRecord("QXPS", 103, 5, 1, 5 << 2);
  QXPixelShader second;
  units = 0;
  EXPECT_EQ(second.Read(sized, "Test.fxp", &units), 77);
  EXPECT_EQ(units, 2u);
}

TEST_F(ShaderProgramTest, DamagedRecordsAreRejectedWhole) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* report;  // an assertion report, or null for the error reporter's corruption message
  };
  std::vector<uint8_t> shortRecord = PixelRecord("QXPS", 8, 5, 1, 5 << 2);
  // Drops 3 of the 22 sampler bytes at the end, so the code and constants read fine and only the
  // last part comes up short.
  shortRecord.resize(shortRecord.size() - 3);
  std::vector<uint8_t> longCode = PixelRecord("QXPS", 0, 5, 1, 5 << 2);
  // The size field starts at byte 8, after the tag and the ID. Its low bytes come first, so 00 10
  // 00 00 reads as 0x1000.
  longCode[8] = 0x00;
  longCode[9] = 0x10;  // 4096 code bytes, the file holds 82 after the size
  // Cases sit just past a limit where there is one. Registers 47 and 48 overrun the 48 staging
  // registers, whose last is 47; a table entry of 48 << 2 starts right behind them; and 32615 +
  // 153 = 32768 makes 256 units, one more than a byte can hold. The first case feeds a vertex tag
  // to the pixel reader.
  const Case cases[] = {
      {PixelRecord("QXVS", 0, 5, 1, 5 << 2), nullptr},
      {shortRecord, "Didn't read enough bytes"},
      {longCode, "Didn't read enough bytes"},
      {PixelRecord("QXPS", 0, 5, 256, 5 << 2), "too many constant registers."},
      {PixelRecord("QXPS", 0, 47, 2, 47 << 2), "shader constant registers lie past the staging registers."},
      {PixelRecord("QXPS", 0, 5, 1, 48 << 2), "shader constant registers lie past the staging registers."},
      {PixelRecord("QXPS", 32615, 5, 1, 5 << 2), "shader size is too large."},
  };
  for (const Case& c : cases) {
    MemoryFile file;
    file.m_bytes = c.bytes;
    QXPixelShader pixel;
    uint32_t units = 0;
    Errors().clear();
    // A fresh capture for each case, so the count of 1 below refers to this record alone.
    AssertionCapture reports;
    EXPECT_EQ(pixel.Read(file, "Broken.fxp", &units), -1);
    EXPECT_EQ(units, 0u);
    EXPECT_TRUE(pixel.m_kCode.empty());
    // 128 is the missing mark a new pixel shader starts with. Each record carries another value in
    // slot 0, so finding 128 here proves that the table was not filled before the checks were
    // done.
    EXPECT_EQ(pixel.m_ausConstants[0], 128);  // nothing of the record taken
    if (c.report == nullptr) {
      EXPECT_EQ(Errors(), std::vector<std::string>{"Shader package file Broken.fxp is corrupted\n"});
    } else {
      EXPECT_EQ(reports.Count(c.report), 1) << c.report;
    }
  }
  // 32614 code bytes are still 255 units.
  MemoryFile largest;
  // The upper edge of the size check: 32614 + 153 = 32767, and 32767 >> 7 = 255, the largest value
  // the one-byte unit count can hold.
  largest.m_bytes = PixelRecord("QXPS", 32614, 5, 1, 5 << 2);
  QXPixelShader pixel;
  uint32_t units = 0;
  EXPECT_EQ(pixel.Read(largest, "Big.fxp", &units), 77);
  EXPECT_EQ(units, 255u);
}

// --- Skin partitions --------------------------------------------------------------

TEST_F(ShaderProgramTest, APartitionOf61BonesUploads60BoneMatricesAndWarnsOnce) {
  GeometryTest::WarningCapture* warnings = nullptr;
  InitMessageHandler(true, false, true, true, nullptr);
  MessageHandler* initial = GetMessageHandler();
  warnings = new GeometryTest::WarningCapture;
  // The vertex program must be current before the partition is set up, because the bone constant
  // is found through its table.
  ASSERT_TRUE(m_shader->BeginTechnique(1, 1));

  NiPointer<NiSkinData> data = new NiSkinData;
  std::vector<NiSkinData::BoneData> bones(61);
  std::vector<NiPointer<NiNode>> nodes;
  std::vector<NiAVObject*> boneObjects;
  for (int i = 0; i < 61; ++i) {
    NiPointer<NiNode> node = new NiNode;
    // Bone i sits at x = i, so a translation read back from a matrix tells which bone it belongs
    // to. Update turns the local translation into the world transform.
    node->SetTranslate(NiPoint3(static_cast<float>(i), 0.0f, 0.0f));
    node->Update(0.0f);
    // boneObjects holds raw pointers, so this second list keeps the nodes alive until the test
    // ends.
    nodes.push_back(node);
    boneObjects.push_back(node);
  }
  data->SetBones(bones);
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  skin->SetSkinData(data);
  skin->SetBones(boneObjects);
  NiSkinPartition::Partition partition;
  for (uint16_t i = 0; i < 61; ++i) partition.m_pusBones.push_back(i);

  const float sentinel[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
  float* staging = QXShader::GetVertexStaging();
  const uint32_t first = 3;  // Scale, the bone constant of the test shader
  // A bone matrix takes three registers, so 60 bones fill 180 and the 61st would start at register
  // 3 + 180 = 183. The sentinel is put there to reveal a write past the limit.
  std::memcpy(staging + (first + 180) * 4, sentinel, sizeof(sentinel));
  m_shader->SetupSkinPartition(skin, &partition, NiTransform());
  EXPECT_EQ(warnings->Count("Too many bones found in partition"), 1);
  // Bone 59's translation row reads x = 59; register 180 past the first is untouched.
  EXPECT_FLOAT_EQ(staging[(first + 59 * 3) * 4 + 3], 59.0f);
  EXPECT_FLOAT_EQ(staging[(first + 180) * 4], -7.0f);
  float uploaded[4] = {};
  // Reads the same register from the device, which shows that the matrices were uploaded and not
  // just staged.
  ASSERT_EQ(m_device->GetVertexShaderConstantF(first + 59 * 3, uploaded, 1), D3D_OK);
  EXPECT_FLOAT_EQ(uploaded[3], 59.0f);
  delete warnings;
  delete initial;
}

// --- Constants of several registers ---------------------------------------------------

// A program pair whose one constant per stage takes two registers: the
// vertex pair scales and moves the quad, the pixel pair is summed into the colour.
const char kPairFx[] =
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "uniform vec4 Place[2] : register(c3);\n"
    "vec4 PairVS() { return vec4(POSITION.xy * Place[0].xy + Place[1].xy, 0.5, 1.0); }\n"
    "#endif\n"
    "#ifdef PSHADER\n"
    "uniform vec4 Pair[2] : register(c5);\n"
    "vec4 PairPS() { return Pair[0] + Pair[1]; }\n"
    "#endif\n"
    "technique Pair\n{\n  pass\n  {\n"
    "    VertexShader = compile vs_3_0 PairVS();\n"
    "    PixelShader = compile ps_3_0 PairPS();\n"
    "  }\n}\n";

const char* PairVertexName(uint32_t) { return "Place"; }
const char* PairPixelName(uint32_t) { return "Pair"; }
const char* PairSamplerName(uint32_t) { return "Nothing"; }
// Writes only the terminating null pair and returns 0, the number of macros ahead of it.
uint32_t PairMacros(uint32_t, D3DXMACRO* list) {
  list[0] = {nullptr, nullptr};
  return 0;
}
// Size 0: the compiled program's count.
uint32_t PairVertexSize(uint32_t) { return 0; }
uint32_t PairPixelSize(uint32_t, uint32_t) { return 0; }
// The first entry is the FX file's base name and has to match the QXPair.fx that the tests write.
const QXShaderStaging::ProgramTables kPairTables = {"QXPair", 1, &PairMacros, 1, 1, &PairVertexName, &PairVertexSize,
                                                    1, &PairPixelName, &PairPixelSize, 1, &PairSamplerName};

// Stages both registers of each pair and commits them as the studio's shaders do.
class PairShader : public QXShader {
 public:
  PairShader() : QXShader(8) {}
  bool SetupTechnique(uint32_t technique) override { return BeginTechnique(technique, technique); }
  void RestoreTechnique(uint32_t) override { EndTechnique(); }
  void SetupGeometry(QXRenderPass*) override {
    // The bottom half of the target; a colour of (0.25, 0.75, 0, 1) from its two halves.
    const float place[8] = {1.0f, 0.5f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f};
    // The two registers add up to (0.25, 0.75, 0, 1). Red, green and half of the alpha come from
    // different registers, so losing either one changes the colour.
    const float pair[8] = {0.25f, 0.0f, 0.0f, 0.5f, 0.0f, 0.75f, 0.0f, 0.5f};
    QXShaderStaging::StageVertex(0, place, 2);
    QXShaderStaging::StagePixel(0, pair, 2);
    // Both size functions answer 0, so the commit has to take the register counts from the current
    // programs. Counting one register for each constant would send only half of each pair.
    const QXShaderStaging::ConstantTables tables = {1, &PairVertexSize, 1, 1, &PairPixelSize, false};
    QXShaderStaging::CommitSpans(tables, 0);
  }
  void RestoreGeometry(QXRenderPass*) override {}
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry*, QXShaderProperty*) override { return m_declaration; }
  void CreateVertexShader(uint32_t id) override { QXShaderStaging::CompileProgram(*this, true, id, kPairTables, "Pair"); }
  void CreatePixelShader(uint32_t id) override { QXShaderStaging::CompileProgram(*this, false, id, kPairTables, "Pair"); }
  // One past the single vertex constant at index 0, so it names none of this shader's constants.
  uint32_t GetBoneMatrixConstant() override { return 1; }

  IDirect3DVertexDeclaration9* m_declaration = nullptr;
};

TEST_F(ShaderProgramTest, AConstantOfTwoRegistersReachesTheProgramWholeFromARecordAndFromACompile) {
  WriteShaderFile("QXPair.fx", kPairFx);
  for (const bool fromRecord : {true, false}) {
    SCOPED_TRACE(fromRecord ? "read from a package record" : "compiled at run time");
    NiPointer<PairShader> shader = new PairShader;
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &shader->m_declaration), D3D_OK);
    // With a record, compiling is switched off, so the picture can come only from the programs
    // inserted below. Without one, the maps start empty and the draw itself has to compile them.
    QXShader::SetCompileOnDemand(!fromRecord);
    if (fromRecord) {
      // The package builder's records, read as a package file's.
      for (const bool vertex : {true, false}) {
        FxpPack::ProgramSource source;
        source.m_vertex = vertex;
        source.m_techniqueID = 1;
        source.m_fxPath = (m_folder.GetPath() / "data" / "shaders" / "QXPair.fx").string();
        source.m_technique = "Pair";
        // The position in this list becomes the slot in the constant table, so the one name here
        // matches index 0 used by StageVertex and StagePixel.
        source.m_constants = {vertex ? "Place" : "Pair"};
        FxpPack::Program program;
        std::string error;
        ASSERT_TRUE(FxpPack::CompileProgram(source, &program, &error)) << error;
        MemoryFile file;
        file.m_bytes = FxpPack::RecordBytes(program);
        uint32_t units = 0;
        if (vertex) {
          auto* read = new QXVertexShader;
          ASSERT_EQ(read->Read(file, "Pair.fxp", &units), 1);
          shader->GetVertexShaders().Insert(1, read);
        } else {
          auto* read = new QXPixelShader;
          ASSERT_EQ(read->Read(file, "Pair.fxp", &units), 1);
          shader->GetPixelShaders().Insert(1, read);
        }
      }
    }
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(m_device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020u, 1.0f, 0), D3D_OK);
    // Registers the commit must overwrite: the second of each pair holds something else.
    const float stale[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    // Written straight to the device, bypassing staging. If register 4 kept this value the quad
    // would not move down: it would cover y from -0.5 to 0.5, hitting texel row 16 and missing row
    // 48, so both checks below would fail. Register 6 left stale would turn the colour blue.
    ASSERT_EQ(m_device->SetVertexShaderConstantF(4, stale, 1), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShaderConstantF(6, stale, 1), D3D_OK);

    const NiPoint3 corners[4] = {NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, 1, 0)};
    const uint16_t triangles[6] = {3, 2, 1, 3, 1, 0};
    NiPointer<NiTriShapeData> data = new NiTriShapeData;
    data->SetData(4, corners, nullptr, nullptr, nullptr, 0);
    data->SetTriangles(2, triangles);
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    shape->Update(0.0f);
    NiPointer<TestProperty> property = new TestProperty;
    shape->SetShaderProperty(property);
    QXRenderPass* pass = QXShaderProperty::AddRenderPass(property->GetRenderPassList(), shader, property, shape, 1, 0);
    QXBatchRenderer::DrawPass(pass, 1, true, true);
    QXBatchRenderer::EndCurrentTechnique();

    QXPixelShader* pixel = nullptr;
    QXVertexShader* vertex = nullptr;
    ASSERT_TRUE(shader->GetPixelShaders().Find(1, pixel));
    ASSERT_TRUE(shader->GetVertexShaders().Find(1, vertex));
    // Both paths must arrive at 2: the record read from bytes and the program compiled at run
    // time.
    EXPECT_EQ(pixel->m_aucConstantRegisters[0], 2);
    EXPECT_EQ(vertex->m_aucConstantRegisters[0], 2);

    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    ASSERT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto texel = [&](int x, int y) {
      uint32_t value;
      std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
      return value;
    };
    // Both halves of the colour, in the bottom half where the second place register moved the quad.
    EXPECT_EQ(texel(16, 48), 0xFF40BF00u);
    EXPECT_EQ(texel(16, 16), 0xFF202020u);
    copy->UnlockRect();
    copy->Release();
    QXShaderProperty::FreeRenderPasses(property->GetRenderPassList());
    surface->Release();
    target->Release();
    // The shader does not release its declaration, so each round of the loop gives up its own
    // before the device is checked in TearDown.
    shader->m_declaration->Release();
    shader->m_declaration = nullptr;
  }
}

// Code written before it carried its constant lines still loads; its constants count one register.
TEST_F(ShaderProgramTest, CodeWithoutConstantLinesLoadsWithUnknownRegisterCounts) {
  WriteShaderFile("QXPair.fx", kPairFx);
  FxpPack::ProgramSource source;
  source.m_vertex = false;
  source.m_techniqueID = 1;
  source.m_fxPath = (m_folder.GetPath() / "data" / "shaders" / "QXPair.fx").string();
  source.m_technique = "Pair";
  source.m_constants = {"Pair"};
  FxpPack::Program program;
  std::string error;
  ASSERT_TRUE(FxpPack::CompileProgram(source, &program, &error)) << error;
  std::string code(program.m_record.m_kCode.begin(), program.m_record.m_kCode.end());
  // The code is text here, and this line gives the constant's name, its first register and its
  // register count, matching Pair[2] at c5.
  const size_t line = code.find("constant Pair 5 2\n");
  // Stops the test if the line is not found, since erasing at npos would throw.
  ASSERT_NE(line, std::string::npos);
  code.erase(line, std::strlen("constant Pair 5 2\n"));
  // The shortened code goes back before RecordBytes runs, so that the record is built from the
  // edited code.
  program.m_record.m_kCode.assign(code.begin(), code.end());
  MemoryFile file;
  file.m_bytes = FxpPack::RecordBytes(program);
  QXPixelShader pixel;
  uint32_t units = 0;
  ASSERT_EQ(pixel.Read(file, "Old.fxp", &units), 1);
  // The register still comes from the record's own table, which the edit left alone. Only the
  // count depended on the erased line, and 0 stands for unknown.
  EXPECT_EQ(pixel.m_ausConstants[0], 5 << 2);
  EXPECT_EQ(pixel.m_aucConstantRegisters[0], 0);
  // The program can still be created without that line.
  ASSERT_TRUE(pixel.Bind());
}

}  // namespace
