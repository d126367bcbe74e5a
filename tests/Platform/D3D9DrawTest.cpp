// The shader compiler of our FX dialect, and draws read back from a render target over llvmpipe.

#include "D3D9TestSupport.h"
#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace {

// One text serves both stages: with VSHADER defined the vertex half is compiled, otherwise the
// pixel half. Unused and Base are declared but not read by their programs, which lets the tests
// tell a declaration from a use. Tests that draw with these programs must load Offset at vertex
// register 4 and Tint at pixel register 2.
const char kQuadFx[] =
    "// fx Quad.fx technique Quad\n"
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "in vec4 COLOR0;\n"
    "VARYING vec4 colour;\n"
    "uniform vec4 Offset : register(c4);\n"
    "uniform vec4 Unused : register(c9);\n"
    "vec4 VS() { colour = COLOR0; return POSITION + Offset; }\n"
    "#else\n"
    "VARYING vec4 colour;\n"
    "uniform vec4 Tint : register(c2);\n"
    "uniform sampler2D Base : register(s3);\n"
    "vec4 PS() { return colour * Tint; }\n"
    "#endif\n"
    "technique Quad\n{\n  pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }\n}\n";

// What one compilation gave, copied out of the D3DX objects so that tests need not release
// anything. The result starts as a failure, and the constants hold only those requested names that
// the table knew.
struct Compiled {
  HRESULT result = E_FAIL;
  std::vector<uint8_t> code;
  std::string errors;
  std::map<std::string, D3DXCONSTANT_DESC> constants;
};

// Runs the compiler once and turns its three output objects into plain values. Each object is
// tested for null before use, since a failing source may yield errors without code, and is
// released as soon as it has been copied.
Compiled Compile(const std::string& text, const char* entry, const char* profile, const D3DXMACRO* macros,
                 ID3DXInclude* include = nullptr, const std::vector<std::string>& names = {}) {
  Compiled out;
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ID3DXConstantTable* table = nullptr;
  // The source is passed by length, so its end comes from the size and not from a terminator.
  out.result = D3DXCompileShader(text.data(), static_cast<UINT>(text.size()), macros, include, entry, profile, 0, &code,
                                 &errors, &table);
  if (code != nullptr) {
    const uint8_t* bytes = static_cast<const uint8_t*>(code->GetBufferPointer());
    out.code.assign(bytes, bytes + code->GetBufferSize());
    code->Release();
  }
  if (errors != nullptr) {
    // Read as a C string, so this relies on the error buffer ending in a zero byte.
    out.errors = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
  }
  if (table != nullptr) {
    // A name with no handle is left out instead of being stored empty. The tests can therefore use
    // the size of the map to prove that a constant is absent.
    for (const std::string& name : names) {
      const D3DXHANDLE handle = table->GetConstantByName(0, name.c_str());
      D3DXCONSTANT_DESC description{};
      UINT count = 0;
      if (handle != 0 && table->GetConstantDesc(handle, &description, &count) == D3D_OK)
        out.constants[name] = description;
    }
    table->Release();
  }
  return out;
}

// A null name ends each list. A null definition, as VSHADER has here, must count as defined just
// as an empty one does.
const D3DXMACRO kVertexMacros[] = {{"VSHADER", nullptr}, {nullptr, nullptr}};
// The quad source does not test PSHADER. Its pixel half is chosen because VSHADER is missing from
// this list.
const D3DXMACRO kPixelMacros[] = {{"PSHADER", ""}, {nullptr, nullptr}};

TEST(D3DXCompileShaderTest, TheConstantTableNamesTheRegistersTheProgramUses) {
  // Three names are requested but one is expected back, so the size check covers both reasons for
  // a constant to be missing.
  const Compiled vertex = Compile(kQuadFx, "VS", "vs_3_0", kVertexMacros, nullptr, {"Offset", "Unused", "Tint"});
  ASSERT_EQ(vertex.result, D3D_OK) << vertex.errors;
  ASSERT_EQ(vertex.constants.size(), 1u);  // Unused is declared but not read; Tint is the other stage's
  EXPECT_EQ(vertex.constants.at("Offset").RegisterSet, D3DXRS_FLOAT4);
  EXPECT_EQ(vertex.constants.at("Offset").RegisterIndex, 4u);
  EXPECT_EQ(vertex.constants.at("Offset").RegisterCount, 1u);

  // Base is missing from this table because PS does not sample it, and Offset because it belongs
  // to the vertex half.
  const Compiled pixel = Compile(kQuadFx, "PS", "ps_3_0", kPixelMacros, nullptr, {"Tint", "Base", "Offset"});
  ASSERT_EQ(pixel.result, D3D_OK) << pixel.errors;
  ASSERT_EQ(pixel.constants.size(), 1u);
  EXPECT_EQ(pixel.constants.at("Tint").RegisterIndex, 2u);

  // The blob is tagged GLSL naming its profile, entry point, FX file and technique.
  D3D9ProgramBlob blob;
  ASSERT_TRUE(D3D9ReadProgramBlob(pixel.code.data(), pixel.code.size(), &blob));
  EXPECT_EQ(blob.m_profile, "ps_3_0");
  EXPECT_EQ(blob.m_entry, "PS");
  EXPECT_EQ(blob.m_source, "Quad.fx");
  EXPECT_EQ(blob.m_technique, "Quad");
  // Unlike the constants, the sampler list keeps Base with its register 3 although the program
  // does not read it.
  ASSERT_EQ(blob.m_samplers.size(), 1u);
  EXPECT_EQ(blob.m_samplers[0], std::make_pair(std::string("Base"), 3u));
  // Searching backwards from position 0 can match only there, so this asks whether the GLSL starts
  // with the version line.
  EXPECT_EQ(blob.m_glsl.rfind("#version 330 core\n", 0), 0u);
  EXPECT_EQ(blob.m_glsl.find("compile ps_3_0"), std::string::npos);  // the technique block is gone
  // The device takes programs as DWORD pointers, so the code has to be a whole number of four-byte
  // units.
  EXPECT_EQ(pixel.code.size() % 4, 0u);
  // The float constants the program reads, with their registers, as the constant table has them.
  ASSERT_EQ(blob.m_constants.size(), 1u);
  EXPECT_EQ(blob.m_constants[0].m_name, "Tint");
  EXPECT_EQ(blob.m_constants[0].m_register, 2u);
  EXPECT_EQ(blob.m_constants[0].m_count, 1u);
}

TEST(D3DXCompileShaderTest, ABlobsConstantLinesGiveArrayAndMatrixCountsAndBadOnesRejectTheBlob) {
  // Pair takes one register per element, c5 and c6, and the mat3 one per column, c10 to c12, so
  // the counts expected below are 2 and 3. All of them are read by PS, otherwise they would drop
  // out of the list.
  const char fx[] =
      "uniform vec4 Pair[2] : register(c5);\nuniform mat3 Turn : register(c10);\n"
      "vec4 PS() { return Pair[0] + Pair[1] + vec4(Turn * vec3(1.0), 0.0); }\n";
  const Compiled pixel = Compile(fx, "PS", "ps_3_0", kPixelMacros);
  ASSERT_EQ(pixel.result, D3D_OK) << pixel.errors;
  D3D9ProgramBlob blob;
  ASSERT_TRUE(D3D9ReadProgramBlob(pixel.code.data(), pixel.code.size(), &blob));
  ASSERT_EQ(blob.m_constants.size(), 2u);
  EXPECT_EQ(blob.m_constants[0].m_register, 5u);
  EXPECT_EQ(blob.m_constants[0].m_count, 2u);
  EXPECT_EQ(blob.m_constants[1].m_register, 10u);
  EXPECT_EQ(blob.m_constants[1].m_count, 3u);
  // A damaged line rejects the blob: no count, a count of 0, registers past the file, words for numbers.
  const std::string text(pixel.code.begin(), pixel.code.end());
  // 4294967296 is 2 to the power 32. Cut to 32 bits it would become register 0 with a count of 2,
  // which looks valid, so the reader has to notice the overflow. The last entry has two good
  // numbers and is wrong only by the word after them.
  for (const char* line : {"constant Pair 5\n", "constant Pair 5 0\n", "constant Pair 255 2\n",
                           "constant Pair 4294967296 2\n", "constant Pair five 2\n", "constant Pair 5 2 x\n"}) {
    // Each round starts from the intact text, so exactly one line is damaged at a time.
    std::string damaged = text;
    const size_t at = damaged.find("constant Pair 5 2\n");
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, std::strlen("constant Pair 5 2\n"), line);
    EXPECT_FALSE(D3D9ReadProgramBlob(damaged.data(), damaged.size(), &blob)) << line;
  }
}

// Compiles small sources that each break one rule and looks for a fragment of the message, so the
// wording around that fragment may change freely. A null reason marks a source that must compile.
TEST(D3DXCompileShaderTest, BadSourcesFailWithTheirReason) {
  struct Case {
    const char* text;
    const char* profile;
    const char* reason;
  };
  // The register cases sit on the limits. A vec4 at c255 uses the last of the 256 vertex registers
  // and passes. A mat4 at c254 needs c254 to c257 and fails. Pixel programs have c0 to c223, so
  // c224 is the first one outside, as s16 is after s0 to s15.
  const Case cases[] = {
      {"vec4 VS() { return vec4(0.0); }\n", "ps_3_0", "entry point PS not found"},
      {"uniform vec4 Far : register(c255);\nvec4 VS() { return Far; }\n", "vs_3_0", nullptr},
      {"uniform mat4 Far : register(c254);\nvec4 VS() { return Far[0]; }\n", "vs_3_0", "past the 256 float registers"},
      {"uniform vec4 Far : register(c224);\nvec4 PS() { return Far; }\n", "ps_3_0", "past the 224 float registers"},
      {"uniform sampler2D S : register(s16);\nvec4 PS() { return vec4(0.0); }\n", "ps_3_0", "s0-s15"},
      {"#include \"Missing.fx\"\nvec4 PS() { return vec4(0.0); }\n", "ps_3_0", "cannot open include file Missing.fx"},
      {"#version 330\nvec4 PS() { return vec4(0.0); }\n", "ps_3_0", "#version"},
      {"#ifdef X\nvec4 PS() { return vec4(0.0); }\n", "ps_3_0", "#if without #endif"},
  };
  for (const Case& c : cases) {
    // The entry point follows the first letter of the profile: vs_3_0 asks for VS, ps_3_0 for PS.
    // The first case relies on this, as it has a VS but is compiled as a pixel program.
    const Compiled compiled = Compile(c.text, c.profile[0] == 'v' ? "VS" : "PS", c.profile, nullptr);
    if (c.reason == nullptr) {
      EXPECT_EQ(compiled.result, D3D_OK) << c.text << compiled.errors;
      continue;
    }
    EXPECT_EQ(compiled.result, D3DXERR_INVALIDDATA) << c.text;
    EXPECT_NE(compiled.errors.find(c.reason), std::string::npos) << c.text << " -> " << compiled.errors;
    // A failed compilation must hand out no code that a caller could go on to use.
    EXPECT_TRUE(compiled.code.empty());
  }
  // With no macros the quad source has no VS either, which would be an INVALIDDATA failure.
  // Getting INVALIDCALL shows that the profile is judged before the source.
  EXPECT_EQ(Compile(kQuadFx, "VS", "vs_2_0", nullptr).result, D3DERR_INVALIDCALL);
}

// Serves included files from a table.
class TableInclude : public ID3DXInclude {
 public:
  // Owns the texts. Open hands out pointers into these strings, so entries must not be changed or
  // removed while a compilation runs.
  std::map<std::string, std::string> m_files;
  // Opens less closes. It is back at 0 after a compilation only if each successful Open was paired
  // with a Close.
  int m_open = 0;
  // Looks the name up as written, ignoring the include type and the parent data. The text is lent,
  // not copied. An unknown name fails without touching the outputs or the count, so no Close is
  // owed for it.
  HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR name, LPCVOID, LPCVOID* data, UINT* bytes) override {
    const auto found = m_files.find(name);
    if (found == m_files.end()) return E_FAIL;
    *data = found->second.data();
    *bytes = static_cast<UINT>(found->second.size());
    ++m_open;
    return S_OK;
  }
  // Has nothing to free, because the data still belongs to the table; only the balance is kept.
  HRESULT Close(LPCVOID) override {
    --m_open;
    return S_OK;
  }
};

// The included text declares Wide under one condition and the main text reads it under another, so
// the macros must reach both and the two conditions must agree for the program to compile.
TEST(D3DXCompileShaderTest, IncludesAndConditionalsFollowTheMacros) {
  TableInclude include;
  include.m_files["Common.fx"] = "#if defined(WIDE) && LEVEL == 2\nuniform vec4 Wide : register(c7);\n#endif\n";
  const std::string text = "#include \"Common.fx\"\nvec4 PS() {\n#ifdef WIDE\n  return Wide;\n#else\n  return vec4(1.0);\n#endif\n}\n";
  // WIDE has an empty value and is only asked about with defined and #ifdef, whereas LEVEL needs
  // its value 2 for the comparison.
  const D3DXMACRO wide[] = {{"WIDE", ""}, {"LEVEL", "2"}, {nullptr, nullptr}};
  const Compiled compiled = Compile(text, "PS", "ps_3_0", wide, &include, {"Wide"});
  ASSERT_EQ(compiled.result, D3D_OK) << compiled.errors;
  ASSERT_EQ(compiled.constants.count("Wide"), 1u);
  EXPECT_EQ(compiled.constants.at("Wide").RegisterIndex, 7u);
  EXPECT_EQ(include.m_open, 0);
  // Without macros LEVEL has no value at all, and the #if must still come out false instead of
  // failing. The program then takes the branch returning white, which reads no constant.
  const Compiled narrow = Compile(text, "PS", "ps_3_0", nullptr, &include, {"Wide"});
  ASSERT_EQ(narrow.result, D3D_OK) << narrow.errors;
  EXPECT_TRUE(narrow.constants.empty());
}

// Draws into a 64 x 64 render target of a HAL device.
class D3D9DrawTest : public D3D9DeviceFixture {
 protected:
  // Makes a fresh device and target for each test. The skip comes before any texture is created,
  // so a machine without GL ends here with the members still null.
  void SetUp() override {
    CreateDevice(D3DDEVTYPE_HAL);
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
    ASSERT_EQ(m_device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_target,
                                      nullptr),
              D3D_OK);
    ASSERT_EQ(m_target->GetSurfaceLevel(0, &m_surface), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, m_surface), D3D_OK);
  }
  // Also runs after a skip or a failed SetUp, hence the null checks. The objects go before the
  // base class tears down, since they were made by its device.
  void TearDown() override {
    if (m_quadDeclaration) m_quadDeclaration->Release();
    if (m_quadPS) m_quadPS->Release();
    if (m_quadVS) m_quadVS->Release();
    if (m_surface) m_surface->Release();
    if (m_target) m_target->Release();
    D3D9DeviceFixture::TearDown();
  }

  // The quad file's programs over a position-and-colour declaration, made
  // current with no offset and a white tint; released with the fixture.
  void UseColourQuadPrograms() {
    // The ASSERTs here return only from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE. Call it once per test: a second call would overwrite the members
    // without releasing what they hold.
    const Compiled vertex = Compile(kQuadFx, "VS", "vs_3_0", kVertexMacros);
    const Compiled pixel = Compile(kQuadFx, "PS", "ps_3_0", kPixelMacros);
    ASSERT_EQ(vertex.result, D3D_OK) << vertex.errors;
    ASSERT_EQ(pixel.result, D3D_OK) << pixel.errors;
    ASSERT_EQ(m_device->CreateVertexShader(reinterpret_cast<const DWORD*>(vertex.code.data()), &m_quadVS), D3D_OK);
    ASSERT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(pixel.code.data()), &m_quadPS), D3D_OK);
    // Matches the Vertex struct: three floats fill bytes 0 to 11 and the packed colour starts at
    // byte 12.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          D3DDECL_END()};
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &m_quadDeclaration), D3D_OK);
    m_device->SetVertexShader(m_quadVS);
    m_device->SetPixelShader(m_quadPS);
    m_device->SetVertexDeclaration(m_quadDeclaration);
    const float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f}, white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Registers 4 and 2 are those that kQuadFx gives to Offset and Tint.
    m_device->SetVertexShaderConstantF(4, offset, 1);
    m_device->SetPixelShaderConstantF(2, white, 1);
  }

  // Reads m_surface, whatever target is bound at the moment. A test that draws elsewhere has to
  // copy its picture into m_surface first. The texel at a row and column is at row * 64 + column,
  // with row 0 at the top.
  std::vector<uint32_t> ReadBack() {
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(m_surface, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint32_t> texels(64 * 64);
    // Goes row by row because the pitch of the locked surface may be larger than the 256 bytes a
    // row of texels needs.
    for (int row = 0; row < 64; ++row)
      std::memcpy(&texels[row * 64], static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, 64 * 4);
    copy->UnlockRect();
    copy->Release();
    return texels;
  }

  // The texture and its level 0 are held as separate references, and both are released in
  // TearDown.
  IDirect3DTexture9* m_target = nullptr;
  IDirect3DSurface9* m_surface = nullptr;
  // These three stay null unless UseColourQuadPrograms has run.
  IDirect3DVertexShader9* m_quadVS = nullptr;
  IDirect3DPixelShader9* m_quadPS = nullptr;
  IDirect3DVertexDeclaration9* m_quadDeclaration = nullptr;
};

// Sixteen bytes without padding. Its size is passed as the stride and its offsets are repeated in
// the vertex declarations, so the layout and the declarations must change together.
struct Vertex {
  float x, y, z;
  uint32_t colour;
};

// Draws two quads side by side through real buffers, first with the alpha test and then moved down
// with another tint. The checks use texels well inside each area, so edge rules do not matter.
TEST_F(D3D9DrawTest, AQuadInTheTopHalfLandsInTheTopRowsWithItsConstantsAndTheAlphaTestApplied) {
  const Compiled vertex = Compile(kQuadFx, "VS", "vs_3_0", kVertexMacros);
  const Compiled pixel = Compile(kQuadFx, "PS", "ps_3_0", kPixelMacros);
  ASSERT_EQ(vertex.result, D3D_OK) << vertex.errors;
  ASSERT_EQ(pixel.result, D3D_OK) << pixel.errors;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(m_device->CreateVertexShader(reinterpret_cast<const DWORD*>(vertex.code.data()), &vs), D3D_OK);
  // This overload is told the size of the code; the vertex program above and the refused one below
  // go through the form without it.
  ASSERT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(pixel.code.data()),
                                        static_cast<UINT>(pixel.code.size()), &ps),
            D3D_OK);
  IDirect3DPixelShader9* wrong = nullptr;
  // The blob names its profile, so a vertex program handed in as a pixel program can be told apart
  // and refused.
  EXPECT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(vertex.code.data()), &wrong),
            D3DERR_INVALIDCALL);

  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  // The left half of the quad is opaque red, the right half red with alpha 0x20
  // (a quad from x -0.5 to 0.5 in the top half, clockwise as Direct3D culls).
  const Vertex vertices[8] = {{-0.5f, 1.0f, 0.5f, 0xFFFF0000u}, {0.0f, 1.0f, 0.5f, 0xFFFF0000u},
                              {0.0f, 0.0f, 0.5f, 0xFFFF0000u},  {-0.5f, 0.0f, 0.5f, 0xFFFF0000u},
                              {0.0f, 1.0f, 0.5f, 0x20FF0000u},  {0.5f, 1.0f, 0.5f, 0x20FF0000u},
                              {0.5f, 0.0f, 0.5f, 0x20FF0000u},  {0.0f, 0.0f, 0.5f, 0x20FF0000u}};
  // Each half has its own four corners, because the alpha must change sharply at x 0: corners 0 to
  // 3 serve the left half and 4 to 7 the right one.
  const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  IDirect3DVertexBuffer9* vertexBuffer = nullptr;
  IDirect3DIndexBuffer9* indexBuffer = nullptr;
  ASSERT_EQ(m_device->CreateVertexBuffer(sizeof(vertices), 0, 0, D3DPOOL_MANAGED, &vertexBuffer, nullptr), D3D_OK);
  ASSERT_EQ(m_device->CreateIndexBuffer(sizeof(indices), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indexBuffer, nullptr),
            D3D_OK);
  void* bits = nullptr;
  // An offset and size of 0 lock the whole buffer.
  ASSERT_EQ(vertexBuffer->Lock(0, 0, &bits, 0), D3D_OK);
  std::memcpy(bits, vertices, sizeof(vertices));
  vertexBuffer->Unlock();
  ASSERT_EQ(indexBuffer->Lock(0, 0, &bits, 0), D3D_OK);
  std::memcpy(bits, indices, sizeof(indices));
  indexBuffer->Unlock();

  // With 64 pixels across the range -1 to 1, x -0.5, 0 and 0.5 fall on columns 16, 32 and 48, and
  // y 1 to 0 covers rows 0 to 31. Column 24 is thus in the left half of the quad and column 40 in
  // the right half.
  ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
  m_device->SetVertexShader(vs);
  m_device->SetPixelShader(ps);
  m_device->SetVertexDeclaration(declaration);
  m_device->SetStreamSource(0, vertexBuffer, 0, sizeof(Vertex));
  m_device->SetIndices(indexBuffer);
  const float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};  // red stays red; checks the pixel file reaches the program
  const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  ASSERT_EQ(m_device->SetVertexShaderConstantF(4, offset, 1), D3D_OK);
  ASSERT_EQ(m_device->SetPixelShaderConstantF(2, tint, 1), D3D_OK);
  // Both refused ranges just overstep their limit: pixel registers end at 223, and two registers
  // from 255 would need a 256th index. Neither call may disturb the constants set above, which the
  // draw relies on.
  EXPECT_EQ(m_device->SetPixelShaderConstantF(224, tint, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->SetVertexShaderConstantF(255, tint, 2), D3DERR_INVALIDCALL);
  m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  // The left half's alpha of 0xFF is greater than 0x80 and passes. The right half's 0x20 is not,
  // so the clear colour stays there.
  m_device->SetRenderState(D3DRS_ALPHAREF, 0x80);
  // Eight vertices and four triangles take in both halves with one call.
  ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 4), D3D_OK);

  std::vector<uint32_t> texels = ReadBack();
  EXPECT_EQ(texels[0], 0xFF0000FFu);             // the clear colour top left
  EXPECT_EQ(texels[8 * 64 + 24], 0xFFFF0000u);   // opaque half, top rows
  EXPECT_EQ(texels[8 * 64 + 40], 0xFF0000FFu);   // alpha 0x20 fails GREATER 0x80
  EXPECT_EQ(texels[48 * 64 + 24], 0xFF0000FFu);  // bottom half untouched

  // The first register of the pixel file turns the quad green; the vertex file moves it down.
  m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  // Adding -1 to y takes the quad from 1 to 0 down to 0 to -1, that is from rows 0 to 31 to rows
  // 32 to 63.
  const float down[4] = {0.0f, -1.0f, 0.0f, 0.0f};
  ASSERT_EQ(m_device->SetVertexShaderConstantF(4, down, 1), D3D_OK);
  ASSERT_EQ(m_device->SetPixelShaderConstantF(2, green, 1), D3D_OK);
  ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 4), D3D_OK);
  texels = ReadBack();
  EXPECT_EQ(texels[48 * 64 + 24] & 0x00FFFFFFu, 0x00000000u);  // red * green = black
  EXPECT_EQ(texels[48 * 64 + 24] >> 24, 0xFFu);
  // Nothing was cleared between the draws, so the first quad must still be there. This shows that
  // the second one moved as a whole.
  EXPECT_EQ(texels[8 * 64 + 24], 0xFFFF0000u);
  // Two draws were made; the clear and the read-backs must not be counted.
  EXPECT_EQ(m_device->GetStreamState().m_statistics.m_drawCalls, 2u);

  m_device->SetIndices(nullptr);
  indexBuffer->Release();
  vertexBuffer->Release();
  declaration->Release();
  ps->Release();
  vs->Release();
}

// User clip plane 0 is a clip-space plane: while D3DRS_CLIPPLANEENABLE has
// bit 0, what lies on its negative side is not drawn; off, the plane is kept
// but cuts nothing.
TEST_F(D3D9DrawTest, TheFirstUserClipPlaneCutsWhatLiesBelowItWhileEnabled) {
  // A fatal failure inside the helper would end only the helper, so the macro passes it on and
  // ends the test.
  ASSERT_NO_FATAL_FAILURE(UseColourQuadPrograms());
  // The whole target, clockwise.
  const Vertex vertices[4] = {{-1.0f, 1.0f, 0.5f, 0xFFFF0000u}, {1.0f, 1.0f, 0.5f, 0xFFFF0000u},
                              {1.0f, -1.0f, 0.5f, 0xFFFF0000u}, {-1.0f, -1.0f, 0.5f, 0xFFFF0000u}};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  struct Case {
    const char* name;
    float plane[4];
    // Bit n switches plane n, so the value 2 asks for plane 1 and must leave plane 0 without
    // effect.
    DWORD enable;
    bool top, bottom;  // rows 4 (y 0.86) and 60 (y -0.86) drawn
  };
  // A point is kept while a*x + b*y + c*z + d*w is not negative, and w is 1 here. The first plane
  // gives 0.5 - y: at row 4 that is 0.5 - 0.86 = -0.36, which is cut, while at row 60 it is
  // positive and stays. The second plane is simply y, so the outcome is reversed.
  const Case cases[] = {
      {"keeps y below 0.5", {0.0f, -1.0f, 0.0f, 0.5f}, 1, false, true},
      {"keeps y above 0", {0.0f, 1.0f, 0.0f, 0.0f}, 1, true, false},
      {"another plane's bit", {0.0f, 1.0f, 0.0f, 0.0f}, 2, true, true},
      {"off", {0.0f, 1.0f, 0.0f, 0.0f}, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared in each round, so red left over from the round before cannot pass for a drawn row.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->SetClipPlane(0, c.plane), D3D_OK);
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, c.enable);
    // Takes vertices and indices straight from the arrays, four vertices and two triangles, so no
    // buffers are needed.
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, vertices,
                                               sizeof(Vertex)),
              D3D_OK);
    const std::vector<uint32_t> texels = ReadBack();
    EXPECT_EQ(texels[4 * 64 + 32], c.top ? 0xFFFF0000u : 0xFF0000FFu);
    EXPECT_EQ(texels[60 * 64 + 32], c.bottom ? 0xFFFF0000u : 0xFF0000FFu);
    EXPECT_EQ(texels[28 * 64 + 32], 0xFFFF0000u);  // y 0.11 lies on the kept side of both planes
  }
  m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

// A shape's vertices stay in a GL buffer between draws and go to the driver
// again only after the data counts a change; however the vertices change,
// the next draw shows them where they are now.
TEST_F(D3D9DrawTest, KeptVerticesAreDrawnWhereTheDataNowHasThem) {
  // Each case draws a shape twice, moves its vertices in its own way and draws again. The picture
  // shows whether the new positions arrived, and the upload counter shows whether the driver was
  // given them only when needed.
  const Compiled vertex = Compile(kQuadFx, "VS", "vs_3_0", kVertexMacros);
  const Compiled pixel = Compile(kQuadFx, "PS", "ps_3_0", kPixelMacros);
  ASSERT_EQ(vertex.result, D3D_OK) << vertex.errors;
  ASSERT_EQ(pixel.result, D3D_OK) << pixel.errors;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(m_device->CreateVertexShader(reinterpret_cast<const DWORD*>(vertex.code.data()), &vs), D3D_OK);
  ASSERT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(pixel.code.data()), &ps), D3D_OK);
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  m_device->SetVertexShader(vs);
  m_device->SetPixelShader(ps);
  const float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  ASSERT_EQ(m_device->SetVertexShaderConstantF(4, offset, 1), D3D_OK);
  ASSERT_EQ(m_device->SetPixelShaderConstantF(2, tint, 1), D3D_OK);
  // Draws through the same device, so it uses the programs and constants set just above.
  NiDX9Renderer renderer(m_device);

  // A red quad over the top-left quarter; each case moves it to the top-right one.
  const NiPoint3 left[4] = {{-1.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.5f}, {0.0f, 0.0f, 0.5f}, {-1.0f, 0.0f, 0.5f}};
  const NiColorA red[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
  const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
  // Shifts x from -1 to 0 over to 0 to 1, which is from columns 0 to 31 to columns 32 to 63. It
  // writes behind the data's back and marks nothing, so each case that uses it has to report the
  // change in its own way.
  const auto moveInPlace = [](NiGeometryData& data) {
    for (uint16_t i = 0; i < data.GetVertexCount(); ++i) data.GetVertices()[i].x += 1.0f;
  };
  // The three ways of changing vertices differ in what reports the change: an explicit mark, the
  // end of a write lock, or the setter itself.
  const struct {
    const char* name;
    std::function<void(NiGeometryData&)> move;
  } cases[] = {
      {"edited in place, then marked", [&](NiGeometryData& data) { moveInPlace(data), data.MarkAsChanged(); }},
      {"edited under the write lock",
       [&](NiGeometryData& data) {
         // No MarkAsChanged follows here. Passing true to both calls makes this a write lock, and
         // that alone has to be enough for the next draw to pick the change up. A failed lock
         // leaves the lambda before anything is moved.
         ASSERT_TRUE(data.LockData(true));
         moveInPlace(data);
         data.UnlockData(true);
       }},
      {"replaced",
       [&](NiGeometryData& data) {
         // Builds the moved corners from the original ones and leaves the shape's old array alone.
         // The triangles are not set again and have to survive the new vertices.
         NiPoint3 right[4];
         for (int i = 0; i < 4; ++i) right[i] = NiPoint3(left[i].x + 1.0f, left[i].y, left[i].z);
         data.SetData(4, right, nullptr, red, nullptr, 0);
       }},
  };
  for (const auto& c : cases) {
    // A new data object and shape for each case, so the first draw always has vertices the driver
    // has not yet received.
    NiPointer<NiTriShapeData> data = new NiTriShapeData();
    data->SetData(4, left, nullptr, red, nullptr, 0);
    data->SetTriangles(2, triangles);
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    // Clears before drawing, so the quad's old place turns blue if it has moved away. It uses
    // EXPECT because an ASSERT cannot be used in a lambda that returns a value.
    const auto draw = [&] {
      EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
      m_device->SetVertexDeclaration(declaration);
      EXPECT_TRUE(renderer.DrawGeometry(shape));
      return ReadBack();
    };
    // The counter runs on across the cases, so each one measures from its own starting point.
    const uint64_t uploads = m_device->GetKeptUploadCount();
    std::vector<uint32_t> texels = draw();
    EXPECT_EQ(texels[8 * 64 + 8], 0xFFFF0000u) << c.name;
    EXPECT_EQ(texels[8 * 64 + 56], 0xFF0000FFu) << c.name;
    // The second draw changes nothing and must show the same picture while the counter stays at
    // one upload above the start.
    texels = draw();
    EXPECT_EQ(texels[8 * 64 + 8], 0xFFFF0000u) << c.name;
    EXPECT_EQ(m_device->GetKeptUploadCount(), uploads + 1) << c.name << ": an unchanged shape is not handed over again";
    c.move(*data);
    texels = draw();
    EXPECT_EQ(texels[8 * 64 + 8], 0xFF0000FFu) << c.name;
    EXPECT_EQ(texels[8 * 64 + 56], 0xFFFF0000u) << c.name;
    // Exactly one more upload for the move. A higher number would mean that a single change was
    // handed over more than once.
    EXPECT_EQ(m_device->GetKeptUploadCount(), uploads + 2) << c.name;
  }
  declaration->Release();
  ps->Release();
  vs->Release();
}

// Goes through surfaces that do not fit a call: the wrong size, the wrong kind and the wrong
// format. Between them it clears colour, depth and stencil together to show that the allowed
// pairing works.
TEST_F(D3D9DrawTest, ReadingBackChecksTheSurfaces) {
  IDirect3DSurface9* small = nullptr;
  ASSERT_EQ(m_device->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &small, nullptr), D3D_OK);
  // The sizes must agree: 64 x 64 does not go into 32 x 32, as this call does not scale.
  EXPECT_EQ(m_device->GetRenderTargetData(m_surface, small), D3DERR_INVALIDCALL);
  // Here the sizes do agree, and the call fails because the source is not a render target.
  EXPECT_EQ(m_device->GetRenderTargetData(small, small), D3DERR_INVALIDCALL);
  small->Release();
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(m_device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
            D3D_OK);
  EXPECT_EQ(m_device->SetRenderTarget(0, depth), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
  EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF00FF00u, 1.0f, 0),
            D3D_OK);
  // The last texel of the last row shows that a clear without rectangles reaches the far corner.
  EXPECT_EQ(ReadBack()[63 * 64 + 63], 0xFF00FF00u);
  depth->Release();
  IDirect3DSurface9* dxt = nullptr;
  // Refused, so there is no surface to release.
  EXPECT_EQ(m_device->CreateOffscreenPlainSurface(8, 8, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, &dxt, nullptr),
            D3DERR_INVALIDCALL);
}

}  // namespace

namespace {

// Samples the same point for each pixel. In a 2 x 2 texture, 0.25 is the centre of the first texel
// in both directions, so the whole target takes that one colour wherever the test looks.
const char kTexturedFx[] =
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "vec4 VS() { return vec4(POSITION.xyz, 1.0); }\n"
    "#else\n"
    "uniform sampler2D Base : register(s0);\n"
    "vec4 PS() { return texture(Base, vec2(0.25, 0.25)); }\n"
    "#endif\n";

// Shows that loading textures does not stall behind a frame. The scene keeps the main context from
// BeginScene to EndScene, and in between a second thread creates and fills a texture that the same
// scene then draws.
TEST_F(D3D9DrawTest, AnotherThreadUploadsATextureWhileTheSceneHoldsTheContextAndTheSceneDrawsIt) {
  ASSERT_EQ(m_device->BeginScene(), D3D_OK);
  EXPECT_TRUE(m_device->GetGLContext()->IsHeldByCallingThread());
  // Fatal, and placed before the thread starts: without a second context the loader could wait for
  // the scene while the scene waits in join, and neither would go on.
  ASSERT_TRUE(m_device->GetGLContext()->HasUploadContext());
  IDirect3DTexture9* texture = nullptr;
  // The loader reports through this flag and leaves early on an error, so it stays false unless
  // each step has worked. Reading it after the join needs no lock.
  bool uploaded = false;
  std::thread loader([&] {
    EXPECT_FALSE(m_device->GetGLContext()->IsHeldByCallingThread());
    if (m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) != D3D_OK) return;
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(0, &locked, nullptr, 0) != D3D_OK) return;
    const uint32_t texels[4] = {0xFFFF8000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    // Two rows of two texels, eight bytes each, placed by the pitch, which may be wider than a
    // row.
    for (int row = 0; row < 2; ++row)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, texels + row * 2, 8);
    // The unlock comes first because it does the upload; a nonzero GL name then shows that the
    // texture is not kept in system memory alone.
    uploaded = texture->UnlockRect(0) == D3D_OK && texture->GetGLTexture() != 0;
  });
  loader.join();  // the frame holds the main context: the upload must not wait for it
  ASSERT_TRUE(uploaded);

  const Compiled vertex = Compile(kTexturedFx, "VS", "vs_3_0", kVertexMacros);
  const Compiled pixel = Compile(kTexturedFx, "PS", "ps_3_0", kPixelMacros);
  ASSERT_EQ(pixel.result, D3D_OK) << pixel.errors;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(m_device->CreateVertexShader(reinterpret_cast<const DWORD*>(vertex.code.data()), &vs), D3D_OK);
  ASSERT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(pixel.code.data()), &ps), D3D_OK);
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  // Four corners of three floats, hence the stride of 12 in the draw. There is no colour, so the
  // declaration has the position alone.
  const float corners[12] = {-1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  m_device->SetVertexShader(vs);
  m_device->SetPixelShader(ps);
  m_device->SetVertexDeclaration(declaration);
  m_device->SetTexture(0, texture);
  ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, corners, 12),
            D3D_OK);
  ASSERT_EQ(m_device->EndScene(), D3D_OK);
  // EndScene gives the context back, so that other threads may take it again.
  EXPECT_FALSE(m_device->GetGLContext()->IsHeldByCallingThread());
  EXPECT_EQ(ReadBack()[32 * 64 + 32], 0xFFFF8000u);  // the top-left texel, point sampled

  m_device->SetTexture(0, nullptr);
  texture->Release();
  declaration->Release();
  ps->Release();
  vs->Release();
}

}  // namespace

namespace {

// Shows a depth texture as grey. The vertex half turns x from -1..1 into u 0..1 and flips y so
// that the top of the target reads v 0. Each pixel thus reads the texel at its own place, and the
// depth comes from the red channel.
const char kDepthViewFx[] =
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "VARYING vec2 uv;\n"
    "vec4 VS() { uv = vec2(POSITION.x * 0.5 + 0.5, 0.5 - POSITION.y * 0.5); return vec4(POSITION.xy, 0.0, 1.0); }\n"
    "#else\n"
    "VARYING vec2 uv;\n"
    "uniform sampler2D Depth : register(s0);\n"
    "vec4 PS() { float d = texture(Depth, uv).r; return vec4(d, d, d, 1.0); }\n"
    "#endif\n";

// A quad drawn with a negative depth bias lies nearer than its plane: a
// black quad drawn after it in the same plane does not cover it, while
// without the bias it does (the depth test passes on equal depths).
TEST_F(D3D9DrawTest, ADepthBiasedQuadIsNotCoveredByALaterQuadInItsPlane) {
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(m_device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
            D3D_OK);
  ASSERT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
  ASSERT_NO_FATAL_FAILURE(UseColourQuadPrograms());
  const Vertex white[4] = {{-1.0f, 1.0f, 0.5f, 0xFFFFFFFFu}, {1.0f, 1.0f, 0.5f, 0xFFFFFFFFu},
                           {1.0f, -1.0f, 0.5f, 0xFFFFFFFFu}, {-1.0f, -1.0f, 0.5f, 0xFFFFFFFFu}};
  const Vertex black[4] = {{-1.0f, 1.0f, 0.5f, 0xFF000000u}, {1.0f, 1.0f, 0.5f, 0xFF000000u},
                           {1.0f, -1.0f, 0.5f, 0xFF000000u}, {-1.0f, -1.0f, 0.5f, 0xFF000000u}};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  // The depth test has to be on for the bias to matter. Culling is turned off so that the winding
  // of the quads plays no part.
  m_device->SetRenderState(D3DRS_ZENABLE, 1);
  m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const float bias = -1.0e-5f;  // the engine's depth-bias constant
  DWORD biasBits = 0;
  // The render state takes the bit pattern of the float in a DWORD. A plain conversion would cut
  // -0.00001 to 0 and lose the bias.
  std::memcpy(&biasBits, &bias, sizeof biasBits);
  // The run without bias is the control: it shows that the later quad does win on equal depth, so
  // the first result can come only from the bias.
  for (const bool biased : {true, false}) {
    SCOPED_TRACE(biased);
    // Grey is neither of the quads' colours, so a draw that failed to appear cannot look like a
    // pass.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080u, 1.0f, 0), D3D_OK);
    // A 24-bit depth buffer has steps of about 0.00000006, so this bias is worth roughly 168
    // steps: small, but well clear of rounding.
    m_device->SetRenderState(D3DRS_DEPTHBIAS, biased ? biasBits : 0u);
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, white, sizeof(Vertex)),
              D3D_OK);
    // Back to 0 before the black quad. If both were shifted they would lie in one plane again and
    // the black one would win.
    m_device->SetRenderState(D3DRS_DEPTHBIAS, 0u);
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, black, sizeof(Vertex)),
              D3D_OK);
    const std::vector<uint32_t> texels = ReadBack();
    // Biased, white is stored just below 0.5 and black at 0.5 fails the test. Unbiased, both are
    // at 0.5 and black passes.
    EXPECT_EQ(texels[32 * 64 + 32], biased ? 0xFFFFFFFFu : 0xFF000000u);
  }
  // Taken off the device before the last reference held here is given up.
  m_device->SetDepthStencilSurface(nullptr);
  depth->Release();
}

// Draws into an ordinary depth buffer, has it copied into an INTZ texture and displays that
// texture as grey, so that depth values can be checked as colours. Afterwards the texture's own
// level is tried as a depth buffer.
TEST_F(D3D9DrawTest, TheDepthResolveRequestCopiesTheDepthBufferIntoAnINTZTextureThatShadersSample) {
  EXPECT_EQ(m_direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                          D3DRTYPE_TEXTURE, D3DFMT_INTZ),
            D3D_OK);
  EXPECT_EQ(uint32_t(D3DFMT_INTZ), 0x5A544E49u);
  IDirect3DTexture9* wrongPool = nullptr;
  // A depth texture is accepted only outside the managed pool; the same call with the default pool
  // succeeds further down.
  EXPECT_EQ(m_device->CreateTexture(64, 64, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_INTZ, D3DPOOL_MANAGED, &wrongPool, nullptr),
            D3DERR_INVALIDCALL);
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(m_device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
            D3D_OK);
  // The scene's depth goes here and not into the INTZ texture, so the texture can receive it only
  // through the copy.
  ASSERT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
  IDirect3DTexture9* intz = nullptr;
  ASSERT_EQ(m_device->CreateTexture(64, 64, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_INTZ, D3DPOOL_DEFAULT, &intz, nullptr),
            D3D_OK);

  // The quad of the top half at depth 0.5 over a cleared depth of 1.
  const Compiled vertex = Compile(kQuadFx, "VS", "vs_3_0", kVertexMacros);
  const Compiled pixel = Compile(kQuadFx, "PS", "ps_3_0", kPixelMacros);
  const Compiled viewVertex = Compile(kDepthViewFx, "VS", "vs_3_0", kVertexMacros);
  const Compiled viewPixel = Compile(kDepthViewFx, "PS", "ps_3_0", kPixelMacros);
  ASSERT_EQ(viewPixel.result, D3D_OK) << viewPixel.errors;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  IDirect3DVertexShader9* viewVs = nullptr;
  IDirect3DPixelShader9* viewPs = nullptr;
  ASSERT_EQ(m_device->CreateVertexShader(reinterpret_cast<const DWORD*>(vertex.code.data()), &vs), D3D_OK);
  ASSERT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(pixel.code.data()), &ps), D3D_OK);
  ASSERT_EQ(m_device->CreateVertexShader(reinterpret_cast<const DWORD*>(viewVertex.code.data()), &viewVs), D3D_OK);
  ASSERT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(viewPixel.code.data()), &viewPs), D3D_OK);
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  const Vertex top[4] = {{-1.0f, 1.0f, 0.5f, 0xFFFFFFFFu}, {1.0f, 1.0f, 0.5f, 0xFFFFFFFFu},
                         {1.0f, 0.0f, 0.5f, 0xFFFFFFFFu}, {-1.0f, 0.0f, 0.5f, 0xFFFFFFFFu}};
  // The view program takes only x and y from these corners and sets the depth itself. The zero
  // colours are there to fit the shared layout.
  const Vertex whole[4] = {{-1.0f, 1.0f, 0.0f, 0u}, {1.0f, 1.0f, 0.0f, 0u}, {1.0f, -1.0f, 0.0f, 0u}, {-1.0f, -1.0f, 0.0f, 0u}};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), D3D_OK);
  m_device->SetVertexDeclaration(declaration);
  m_device->SetVertexShader(vs);
  m_device->SetPixelShader(ps);
  const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  m_device->SetVertexShaderConstantF(4, zero, 1);
  m_device->SetPixelShaderConstantF(2, one, 1);
  ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, top, sizeof(Vertex)),
            D3D_OK);

  // The resolve request with the INTZ texture at sampler 0, then the depth drawn as grey.
  m_device->SetTexture(0, intz);
  // Writing this particular value to the point-size state starts a copy instead of setting a size.
  // It has to come after the draw whose depth is wanted, and the texture must already be bound.
  EXPECT_EQ(m_device->SetRenderState(D3DRS_POINTSIZE, kD3DDepthResolveRequest), D3D_OK);
  // The view quad covers the whole target and should neither be tested against the scene's depth
  // nor change it.
  m_device->SetRenderState(D3DRS_ZENABLE, 0);
  m_device->SetVertexShader(viewVs);
  m_device->SetPixelShader(viewPs);
  ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, whole, sizeof(Vertex)),
            D3D_OK);
  const std::vector<uint32_t> texels = ReadBack();
  // A depth of 0.5 becomes 127.5 on the 0 to 255 scale, so either neighbour is accepted. Row 16
  // lies within the quad, which covers rows 0 to 31.
  EXPECT_NEAR(double(texels[16 * 64 + 32] & 0xFF), 128.0, 1.0);  // depth 0.5 where the quad was
  EXPECT_EQ(texels[48 * 64 + 32], 0xFFFFFFFFu);                  // the cleared depth 1

  // The INTZ level itself serves as the depth buffer.
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(intz->GetSurfaceLevel(0, &level), D3D_OK);
  // Unbound before its level becomes the depth buffer, so the texture is not read and written at
  // once.
  m_device->SetTexture(0, nullptr);
  EXPECT_EQ(m_device->SetDepthStencilSurface(level), D3D_OK);
  EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  EXPECT_EQ(m_device->SetDepthStencilSurface(m_surface), D3DERR_INVALIDCALL);  // a colour level is refused
  m_device->SetDepthStencilSurface(nullptr);
  level->Release();
  declaration->Release();
  for (IDirect3DVertexShader9* shader : {vs, viewVs}) shader->Release();
  for (IDirect3DPixelShader9* shader : {ps, viewPs}) shader->Release();
  intz->Release();
  depth->Release();
}

}  // namespace

namespace {

// Draws a triangle over the top-left half of a 64 x 64 target (cleared blue, or as asked) in opaque red.
void DrawHalfTriangle(IDirect3DDevice9* device, IDirect3DVertexShader9* vs, IDirect3DPixelShader9* ps,
                      IDirect3DVertexDeclaration9* declaration, D3DCOLOR clear = 0xFF0000FFu) {
  // The long edge runs from the top right to the bottom left corner, so pixels whose column plus
  // row is well below 63 are red and those well above keep the clear colour. The caller binds the
  // target and any depth surface; the programs must be built from kQuadFx, since registers 4 and 2
  // are loaded here.
  const Vertex vertices[3] = {{-1.0f, 1.0f, 0.5f, 0xFFFF0000u}, {1.0f, 1.0f, 0.5f, 0xFFFF0000u},
                              {-1.0f, -1.0f, 0.5f, 0xFFFF0000u}};
  const uint16_t indices[3] = {0, 1, 2};
  const float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  device->SetVertexShader(vs);
  device->SetPixelShader(ps);
  device->SetVertexDeclaration(declaration);
  device->SetVertexShaderConstantF(4, offset, 1);
  device->SetPixelShaderConstantF(2, tint, 1);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // Depth is cleared along with the colour even when the caller has bound no depth surface, and
  // the call must succeed then too. A failed ASSERT ends this helper, not the calling test.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16, vertices,
                                           sizeof(Vertex)),
            D3D_OK);
}

}  // namespace

// Compares the same triangle drawn with four samples and with one. The first must show blended
// pixels along its slanted edge after the resolve, the second none at all, and the copy between
// surfaces is tried with rectangles it has to refuse.
TEST_F(D3D9DrawTest, AFourSampleTargetDrawsSmoothEdgesThatTheResolveCopiesIntoTheTexture) {
  for (D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_8_SAMPLES}) {
    DWORD quality = 0;
    EXPECT_EQ(m_direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE,
                                                     samples, &quality),
              D3D_OK);
    // One quality level means that 0 is the only quality to ask for, and the surfaces below do so.
    // Callers not interested in the number may pass null, as the next call does.
    EXPECT_EQ(quality, 1u);
    EXPECT_EQ(m_direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_D24S8, TRUE, samples,
                                                     nullptr),
              D3D_OK);
  }
  EXPECT_EQ(m_direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE,
                                                   static_cast<D3DMULTISAMPLE_TYPE>(3), nullptr),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(m_direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_DXT1, TRUE,
                                                   D3DMULTISAMPLE_4_SAMPLES, nullptr),
            D3DERR_NOTAVAILABLE);

  const Compiled vertex = Compile(kQuadFx, "VS", "vs_3_0", kVertexMacros);
  const Compiled pixel = Compile(kQuadFx, "PS", "ps_3_0", kPixelMacros);
  ASSERT_EQ(vertex.result, D3D_OK) << vertex.errors;
  ASSERT_EQ(pixel.result, D3D_OK) << pixel.errors;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(m_device->CreateVertexShader(reinterpret_cast<const DWORD*>(vertex.code.data()), &vs), D3D_OK);
  ASSERT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(pixel.code.data()), &ps), D3D_OK);
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);

  IDirect3DSurface9* multisampled = nullptr;
  IDirect3DSurface9* depth = nullptr;
  // The colour and depth surfaces have the same size and sample count, as they are used together.
  ASSERT_EQ(m_device->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_4_SAMPLES, 0, FALSE, &multisampled,
                                         nullptr),
            D3D_OK);
  ASSERT_EQ(m_device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_4_SAMPLES, 0, FALSE, &depth,
                                                nullptr),
            D3D_OK);
  D3DSURFACE_DESC description{};
  ASSERT_EQ(multisampled->GetDesc(&description), D3D_OK);
  EXPECT_EQ(description.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
  EXPECT_EQ(description.Usage, DWORD(D3DUSAGE_RENDERTARGET));
  ASSERT_EQ(m_device->SetRenderTarget(0, multisampled), D3D_OK);
  ASSERT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
  IDirect3DSurface9* bound = nullptr;
  ASSERT_EQ(m_device->GetRenderTarget(0, &bound), D3D_OK);
  EXPECT_EQ(bound, multisampled);
  // GetRenderTarget hands out a reference of its own, which must be given back separately from the
  // one held in multisampled.
  bound->Release();
  m_device->SetRenderState(D3DRS_ZENABLE, 1);
  DrawHalfTriangle(m_device, vs, ps, declaration);

  // A resolve copies pixel for pixel; it cannot scale, nor go into a multisampled surface.
  const RECT half{0, 0, 32, 32};
  EXPECT_EQ(m_device->StretchRect(multisampled, nullptr, m_surface, &half, D3DTEXF_NONE), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->StretchRect(m_surface, nullptr, multisampled, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
  // One pixel too wide for the surface. Source and destination use the same rectangle, so scaling
  // cannot be the reason for the refusal.
  const RECT outside{0, 0, 65, 64};
  EXPECT_EQ(m_device->StretchRect(multisampled, &outside, m_surface, &outside, D3DTEXF_NONE), D3DERR_INVALIDCALL);
  // Needed before looking at the result, because ReadBack reads m_surface and not the multisampled
  // target.
  ASSERT_EQ(m_device->StretchRect(multisampled, nullptr, m_surface, nullptr, D3DTEXF_NONE), D3D_OK);
  const std::vector<uint32_t> texels = ReadBack();
  EXPECT_EQ(texels[2 * 64 + 2], 0xFFFF0000u);     // inside, near the top left
  EXPECT_EQ(texels[61 * 64 + 61], 0xFF0000FFu);   // outside, near the bottom right
  // Along the diagonal edge some pixels are covered in part: red and blue mixed.
  int mixed = 0;
  for (int row = 8; row < 56; ++row)
    for (int column = 0; column < 64; ++column) {
      // With a red triangle on blue, a partly covered pixel holds some of both. The limits 0x10
      // and 0xF0 shut out pixels that are pure apart from rounding.
      const uint32_t red = (texels[row * 64 + column] >> 16) & 0xFFu, blue = texels[row * 64 + column] & 0xFFu;
      if (red > 0x10 && red < 0xF0 && blue > 0x10 && blue < 0xF0) ++mixed;
    }
  // The edge crosses each of the 48 rows looked at, so a smooth edge gives far more than 20 such
  // pixels and a hard one gives none.
  EXPECT_GT(mixed, 20);

  // A one-sample render-target surface draws hard edges; stretching it scales.
  IDirect3DSurface9* single = nullptr;
  ASSERT_EQ(m_device->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &single, nullptr),
            D3D_OK);
  ASSERT_EQ(m_device->SetRenderTarget(0, single), D3D_OK);
  // The depth surface has four samples and does not fit a target with one, so it is taken off
  // first.
  ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), D3D_OK);
  DrawHalfTriangle(m_device, vs, ps, declaration);
  ASSERT_EQ(m_device->StretchRect(single, nullptr, m_surface, nullptr, D3DTEXF_POINT), D3D_OK);
  const std::vector<uint32_t> hard = ReadBack();
  // Looks at the whole target: without samples to blend, each pixel is either triangle or
  // background.
  for (uint32_t texel : hard) EXPECT_TRUE(texel == 0xFFFF0000u || texel == 0xFF0000FFu) << std::hex << texel;
  // The top-right 4 x 4 corner: its top-left texel is inside, its bottom-right one outside.
  const RECT corner{60, 0, 64, 4};
  ASSERT_EQ(m_device->StretchRect(single, &corner, m_surface, nullptr, D3DTEXF_POINT), D3D_OK);
  const std::vector<uint32_t> scaled = ReadBack();
  EXPECT_EQ(scaled[0], 0xFFFF0000u);
  EXPECT_EQ(scaled[63 * 64 + 63], 0xFF0000FFu);

  // The variable is only a place for the output here; the call fails, so there is nothing to
  // release. The next call is refused for asking for a lockable target.
  EXPECT_EQ(m_device->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, static_cast<D3DMULTISAMPLE_TYPE>(3), 0, FALSE,
                                         &bound, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &bound, nullptr),
            D3DERR_INVALIDCALL);
  // Makes the fixture's surface the target again before the surfaces of this test are released.
  ASSERT_EQ(m_device->SetRenderTarget(0, m_surface), D3D_OK);
  single->Release();
  depth->Release();
  multisampled->Release();
  declaration->Release();
  ps->Release();
  vs->Release();
}

namespace {

// Places the texture over the target as the depth view does, but passes on all four channels, so a
// format's missing or default channels can be seen.
const char kSampleFx[] =
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "VARYING vec2 uv;\n"
    "vec4 VS() { uv = vec2(POSITION.x * 0.5 + 0.5, 0.5 - POSITION.y * 0.5); return vec4(POSITION.xy, 0.0, 1.0); }\n"
    "#else\n"
    "VARYING vec2 uv;\n"
    "uniform sampler2D Base : register(s0);\n"
    "vec4 PS() { return texture(Base, uv); }\n"
    "#endif\n";

}  // namespace

// For each small format, draws the triangle into a texture, reads its raw bytes through a surface
// of that format, then draws the texture into the A8R8G8B8 target. The two checks separate how a
// format is stored from what a shader sees.
TEST_F(D3D9DrawTest, AlphaAndThreeThreeTwoTargetsAreDrawnIntoReadBackInTheirFormatAndSampled) {
  const Compiled vertex = Compile(kQuadFx, "VS", "vs_3_0", kVertexMacros);
  const Compiled pixel = Compile(kQuadFx, "PS", "ps_3_0", kPixelMacros);
  const Compiled sampleVertex = Compile(kSampleFx, "VS", "vs_3_0", kVertexMacros);
  const Compiled samplePixel = Compile(kSampleFx, "PS", "ps_3_0", kPixelMacros);
  ASSERT_EQ(samplePixel.result, D3D_OK) << samplePixel.errors;
  IDirect3DVertexShader9 *vs = nullptr, *sampleVs = nullptr;
  IDirect3DPixelShader9 *ps = nullptr, *samplePs = nullptr;
  ASSERT_EQ(m_device->CreateVertexShader(reinterpret_cast<const DWORD*>(vertex.code.data()), &vs), D3D_OK);
  ASSERT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(pixel.code.data()), &ps), D3D_OK);
  ASSERT_EQ(m_device->CreateVertexShader(reinterpret_cast<const DWORD*>(sampleVertex.code.data()), &sampleVs), D3D_OK);
  ASSERT_EQ(m_device->CreatePixelShader(reinterpret_cast<const DWORD*>(samplePixel.code.data()), &samplePs), D3D_OK);
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  const Vertex whole[4] = {{-1.0f, 1.0f, 0.0f, 0u}, {1.0f, 1.0f, 0.0f, 0u}, {1.0f, -1.0f, 0.0f, 0u}, {-1.0f, -1.0f, 0.0f, 0u}};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  // Inside the triangle opaque red, outside the clear colour: in the format's own bytes
  // when read back, as A8R8G8B8 when sampled.
  const struct {
    D3DFORMAT format;
    D3DCOLOR clear;
    // Full red in three bits at the top of a byte is 7 * 32 = 0xE0, and full blue in the lowest
    // two bits is 3. With alpha in the upper byte, the clear colour 0x400000FF is therefore stored
    // as 0x4003.
    uint32_t inside, outside;
    // Channels a format lacks are filled in when sampled: A8 gives black with its alpha, and
    // R3G3B2 gives an alpha of 0xFF.
    uint32_t sampledInside, sampledOutside;
  } cases[] = {
      {D3DFMT_A8, 0x000000FFu, 0xFF, 0x00, 0xFF000000u, 0x00000000u},
      {D3DFMT_R3G3B2, 0xFF0000FFu, 0xE0, 0x03, 0xFFFF0000u, 0xFF0000FFu},
      {D3DFMT_A8R3G3B2, 0x400000FFu, 0xFFE0, 0x4003, 0xFFFF0000u, 0x400000FFu},
  };
  for (const auto& c : cases) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    // The helper draws into whatever is bound, so the texture's level has to be the target before
    // it is called.
    ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
    DrawHalfTriangle(m_device, vs, ps, declaration, c.clear);
    IDirect3DSurface9* copy = nullptr;
    // The copy has the same format as the target, so the bytes can be compared without a
    // conversion.
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(64, 64, c.format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const UINT bytes = c.format == D3DFMT_A8R3G3B2 ? 2 : 1;
    // Rows must lie close together: 64 bytes for the one-byte formats and 128 for the two-byte
    // one.
    EXPECT_EQ(locked.Pitch, INT(64 * bytes));
    // Two-byte texels are put together low byte first, so the bytes 0x03, 0x40 read as 0x4003.
    auto texelAt = [&](int row, int column) {
      const uint8_t* at = static_cast<const uint8_t*>(locked.pBits) + row * locked.Pitch + column * bytes;
      return bytes == 2 ? uint32_t(at[0]) | uint32_t(at[1]) << 8 : uint32_t(at[0]);
    };
    // Row and column 2 lie far inside the triangle, and 61 and 61 far outside it, so the rules for
    // edge pixels do not matter.
    EXPECT_EQ(texelAt(2, 2), c.inside) << c.format;
    EXPECT_EQ(texelAt(61, 61), c.outside) << c.format;
    copy->UnlockRect();
    copy->Release();

    // Sampled into the A8R8G8B8 target through the format's channels.
    ASSERT_EQ(m_device->SetRenderTarget(0, m_surface), D3D_OK);
    m_device->SetVertexShader(sampleVs);
    m_device->SetPixelShader(samplePs);
    m_device->SetTexture(0, texture);
    // Texture and target are both 64 x 64, so point filtering gives each pixel its own texel and
    // mixes no colours.
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // No clear is needed, because the quad overwrites the whole target, including what the
    // previous format left there.
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, whole,
                                               sizeof(Vertex)),
              D3D_OK);
    // Unbound before the texture is released and the next round draws into a new one.
    m_device->SetTexture(0, nullptr);
    const std::vector<uint32_t> texels = ReadBack();
    EXPECT_EQ(texels[2 * 64 + 2], c.sampledInside) << c.format;
    EXPECT_EQ(texels[61 * 64 + 61], c.sampledOutside) << c.format;
    surface->Release();
    texture->Release();
  }
  declaration->Release();
  samplePs->Release();
  sampleVs->Release();
  ps->Release();
  vs->Release();
}
