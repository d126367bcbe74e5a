// The lighting shader's technique table: names, macros, program and package
// keys, the constant and sampler tables, the search for an available
// technique, technique IDs out of range, vertex declarations and the package
// reference table.

#include "LightingTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXLightingShaderDeclarations.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

using namespace LightingTest;

namespace {

// Checks how the lighting shader turns a 32-bit technique into names, compile macros, program keys
// and package keys, and how it behaves without a device or a package manager. The tests call
// static functions for the bit work, and build a shader object where program tables or package
// counts are involved. In a technique, bit 0 is Vc, the point light count starts at bit 4, the
// shadow light count at bit 7 and the feature at bit 21. A technique ID is the technique plus
// 0x4800002D. The current shader, the frame values and the current renderer are process-wide, so
// tests clean up after changing them.
std::string Name(uint32_t technique) {
  char buffer[128];
  QXLightingShader::GetTechniqueName(technique, buffer, sizeof(buffer));
  return buffer;
}

// Copies the macros into strings of the form NAME=value, so that a whole list compares in one go.
// The count leaves out the terminator: D3DX reads a macro array up to an entry with a null name,
// so list[count] must be that entry, and count must stay below kMaxMacros.
std::vector<std::string> Macros(uint32_t technique) {
  D3DXMACRO list[QXLightingShader::kMaxMacros];
  const uint32_t count = QXLightingShader::GetMacros(technique, list);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) names.push_back(std::string(list[i].Name) + "=" + list[i].Definition);
  EXPECT_EQ(list[count].Name, nullptr);
  return names;
}

// Makes techniques available by hand. A technique needs a program under its vertex key and another
// under its pixel key, both in the tables of the same shader.
class LightingShaderTest : public LightingFixture {
 protected:
  // Puts empty programs under the keys of technique, as a package would.
  void MakeAvailable(QXLightingShader& shader, uint32_t technique) {
    // Find wants somewhere to write the program it meets; only its bool result is used here.
    QXVertexShader* vertex = nullptr;
    QXPixelShader* pixel = nullptr;
    // Techniques may share a key: a program already there stays.
    if (!shader.GetVertexShaders().Find(QXLightingShader::GetVertexKey(technique), vertex))
      shader.GetVertexShaders().Insert(QXLightingShader::GetVertexKey(technique), new QXVertexShader);
    // The two tables are checked separately because sharing one key does not mean sharing the
    // other: 0x100000 and 0x6 both have pixel key 0x7, but their vertex keys are 0x0 and 0x6.
    if (!shader.GetPixelShaders().Find(QXLightingShader::GetPixelKey(technique), pixel))
      shader.GetPixelShaders().Insert(QXLightingShader::GetPixelKey(technique), new QXPixelShader);
  }
};

}  // namespace

TEST_F(LightingShaderTest, NamesListTheLightCountsTheBitPartsAndTheFeature) {
  struct Case {
    uint32_t technique;
    const char* name;
  };
  // The two light counts are printed even when they are 0. For 0x200401 the parts are bit 0 (Vc),
  // 0x400 (Spc) and feature 1 (Envmap). Features 10 and 17 print a question mark, and feature 12
  // has a name outside ASCII, so this source file must keep its encoding for the comparison to
  // hold.
  const Case cases[] = {
      {0, "QXLighting0Sh0"},
      {0x200401, "QXLighting0Sh0VcSpcEnvmap"},
      {0x20000, "QXLighting0Sh0"},                      // the anisotropic bit has no name part
      {0x100000, "QXLighting0Sh0Msnspu"},
      {0x1 | (3 << 4) | (2 << 7) | 0xC000, "QXLighting3Sh2VcShdDfSh"},
      {10u << 21, "QXLighting0Sh0?"},
      {17u << 21, "QXLighting0Sh0?"},
      {(12u << 21) | 0x1, "QXLighting0Sh0Vc树木"},
      {(19u << 21) | 0x3000, "QXLighting0Sh0RimBkMTLandLODBlend"},
  };
  for (const Case& c : cases) EXPECT_EQ(Name(c.technique), c.name) << std::hex << c.technique;
  // The shader manager's technique names reach it by ID.
  EXPECT_STREQ(QXShaderManager::GetTechniqueName(0x4800002Du + 0x200401u), "QXLighting0Sh0VcSpcEnvmap");
}

TEST_F(LightingShaderTest, MacrosFollowTheBitsInTheirOrderThenTheFeature) {
  // Both light counts are defined even at 0, so the smallest list has two entries.
  EXPECT_EQ(Macros(0), (std::vector<std::string>{"NUM_POINT_LIGHTS=0", "NUM_POINT_SHADOW_LIGHTS=0"}));
  // The order is not that of the bit values: SHADOW_DIR (0x4000) comes before RIM_LIGHTING
  // (0x1000). Feature 19 adds the last three macros, after those of the bits.
  EXPECT_EQ(Macros(0x1 | (5 << 4) | 0x1000 | 0x4000 | 0x20000 | (19u << 21)),
            (std::vector<std::string>{"NUM_POINT_LIGHTS=5", "NUM_POINT_SHADOW_LIGHTS=0", "VC=", "SHADOW_DIR=",
                                      "RIM_LIGHTING=", "ANISO_LIGHTING=", "MULTI_TEXTURE=", "LANDSCAPE=",
                                      "LOD_LAND_BLEND="}));
  // Bit 20 has a name part but no macro; feature 17 defines two.
  EXPECT_EQ(Macros(0x100000 | (17u << 21)),
            (std::vector<std::string>{"NUM_POINT_LIGHTS=0", "NUM_POINT_SHADOW_LIGHTS=0", "CLOUD=", "INSTANCED="}));
}

TEST_F(LightingShaderTest, ProgramAndPackageKeysReduceTheTechnique) {
  struct Case {
    uint32_t technique;
    uint32_t vertex;
    uint32_t pixel;
  };
  // In the fourth case three point lights (0x30) shrink to the single bit 0x10 in the vertex key,
  // while the pixel key keeps the exact count. Likewise 0x1000 becomes 0x400 for the vertex
  // program but stays 0x1000 for the pixel program. The pixel keys in the table have bit 0 set
  // even where the technique lacks it.
  const Case cases[] = {
      {0x3, 0x3, 0x1},                                         // Vc|Sk: the pixel key keeps Vc alone
      {0x100000, 0x0, 0x7},                                    // Msnspu becomes Sk|Msn
      {0x6, 0x6, 0x7},                                         // Sk stays with Msn
      {0x8 | (3 << 4) | 0x1000, 0x8 + 0x10 + 0x400, 0x1 | (3 << 4) | 0x1000},  // Pt dropped from the pixel key
      {0x40000 | 0x10000 | (1u << 21), 0x10000 | 0x400 | (1u << 21), 0x40000 | 0x10000 | 0x1 | (1u << 21)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QXLightingShader::GetVertexKey(c.technique), c.vertex) << std::hex << c.technique;
    EXPECT_EQ(QXLightingShader::GetPixelKey(c.technique), c.pixel) << std::hex << c.technique;
  }
  // The light counts (0x30 and 0x100) and the 0xC000 bits drop out, which leaves 0x1 and 0x400.
  // Techniques that differ only in these therefore share a package.
  EXPECT_EQ(QXLightingShader::GetPackageKey(0x1 | (3 << 4) | (2 << 7) | 0xC000 | 0x400), 0x401u);
  char name[32];
  // The key is written in hexadecimal without a 0x prefix or padding.
  QXLightingShader::FormatPackageFileName(0x1200005, name, sizeof(name));
  EXPECT_STREQ(name, "P1200005.fxp");
}

TEST_F(LightingShaderTest, ConstantAndSamplerTablesNameEveryEntryAndSayWhatIsMissing) {
  EXPECT_STREQ(QXLightingShader::GetVertexConstantName(0), "WorldViewProj");
  EXPECT_STREQ(QXLightingShader::GetVertexConstantName(15), "WorldMapOverlayParameters");
  // Index 16 is the first past the vertex table. An index past the end gives a readable reminder
  // instead of a null pointer; the pixel table ends the same way after 24 and the sampler table
  // after 20.
  EXPECT_STREQ(QXLightingShader::GetVertexConstantName(16), "Add-your-constant-to-QXLightingShaderVertexConstants::GetString()");
  EXPECT_STREQ(QXLightingShader::GetPixelConstantName(24), "LightingEffectParams");
  EXPECT_STREQ(QXLightingShader::GetPixelConstantName(25), "Add-your-constant-to-QXLightingShaderPixelConstants::GetString()");
  EXPECT_STREQ(QXLightingShader::GetSamplerName(20), "WorldMapOverlayNormalSnowSampler");
  EXPECT_STREQ(QXLightingShader::GetSamplerName(21), "Add-your-texture-to-QXLightingShaderTextures::GetString");
  EXPECT_EQ(QXLightingShader::GetVertexConstantSize(0), 4u);
  EXPECT_EQ(QXLightingShader::GetVertexConstantSize(1), 3u);
  EXPECT_EQ(QXLightingShader::GetVertexConstantSize(12), 3u);
  // An entry with no fixed size here reads 0 rather than failing.
  EXPECT_EQ(QXLightingShader::GetVertexConstantSize(2), 0u);
  const uint32_t threeLights = 3 << 4;
  // Pixel constant sizes are asked for a particular technique. With three point lights, entries 0,
  // 1 and 4 have size 3, while 13 has size 1.
  EXPECT_EQ(QXLightingShader::GetPixelConstantSize(0, threeLights), 3u);
  EXPECT_EQ(QXLightingShader::GetPixelConstantSize(1, threeLights), 3u);
  EXPECT_EQ(QXLightingShader::GetPixelConstantSize(4, threeLights), 3u);
  EXPECT_EQ(QXLightingShader::GetPixelConstantSize(5, threeLights), 0u);
  EXPECT_EQ(QXLightingShader::GetPixelConstantSize(13, threeLights), 1u);
  EXPECT_EQ(QXLightingShader::GetPixelConstantSize(14, threeLights), 0u);
}

TEST_F(LightingShaderTest, TheBestTechniqueDropsLightingTermsThenTheFeature) {
  NiPointer<QXLightingShader> shader = new QXLightingShader;
  // Vc, Spc and feature 1 together, 0x200401.
  const uint32_t envmap = 0x1 | 0x400 | (1u << 21);
  // An unavailable Envmap technique whose feature-0 form without Spc exists.
  MakeAvailable(*shader, 0x1);
  // The result has lost both 0x400 and the feature, the only form whose programs were inserted so
  // far. This search has to run before the programs of envmap itself are added below.
  EXPECT_EQ(shader->FindBestTechnique(envmap), 0x1u);
  // The technique itself first.
  MakeAvailable(*shader, envmap);
  EXPECT_EQ(shader->FindBestTechnique(envmap), envmap);
  // Each mask is taken from the technique, not from the last attempt: Rim alone is removed.
  const uint32_t rimBack = 0x1 | 0x1000 | 0x2000;
  MakeAvailable(*shader, 0x1 | 0x2000);
  // 0x3001 without 0x1000 is 0x2001. Had the masks piled up, 0x2000 could be gone as well, and the
  // search would have settled on 0x1, which is also available.
  EXPECT_EQ(shader->FindBestTechnique(rimBack), 0x1u | 0x2000u);
  // Feature 14 keeps its feature when nothing fits.
  const uint32_t snow = 0x1 | 0x800 | (14u << 21);
  // Technique 0x1 is available in this shader, yet it is not chosen: for feature 14 the search
  // does not fall back to feature 0, and the technique comes back unchanged with its 0x800 bit.
  EXPECT_EQ(shader->FindBestTechnique(snow), snow);
  // Nothing available at all: the last technique tried.
  NiPointer<QXLightingShader> empty = new QXLightingShader;
  // 0x200401 loses its feature to become 0x401, then the lighting bits 0x23C00 to become 0x1. A
  // returned technique is thus no proof that its programs exist.
  EXPECT_EQ(empty->FindBestTechnique(envmap), (envmap & ~(0x3Fu << 21)) & ~0x23C00u);
}

TEST_F(LightingShaderTest, ATechniqueIdOutOfRangeAssertsAndIsNotSetUp) {
  NiPointer<QXLightingShader> shader = new QXLightingShader;
  // Technique 0 has programs, so an ID wrongly reduced to 0 would find some and miss the expected
  // assertion.
  MakeAvailable(*shader, 0);
  // 0x2800000 is 20 << 21, the first feature past 19, and 0x3000000 is feature 24. The last ID
  // lies one below the base, so subtracting the base from it as unsigned wraps to 0xFFFFFFFF.
  for (uint32_t id : {0x4800002Du + 0x2800000u, 0x4800002Du + 0x3000000u, 0x4800002Cu}) {
    AssertionCapture reports;
    EXPECT_FALSE(shader->SetupTechnique(id)) << std::hex << id;
    EXPECT_EQ(reports.Count("Bad technique id in lighting shader."), 1);
  }
  // A technique whose programs are missing is not set up either (no device: nothing compiles).
  AssertionCapture reports;
  // Feature 2 is in range, so the refusal here must come without the range assertion.
  EXPECT_FALSE(shader->SetupTechnique(0x4800002Du + 0x400u + (2u << 21)));
  EXPECT_EQ(reports.Count("Bad technique id in lighting shader."), 0);
}

TEST_F(LightingShaderTest, TheDeclarationsCountTheirEntriesByAttributes) {
  QXLightingShaderDeclarations declarations;
  struct Case {
    uint32_t attributes;
    size_t entries;
  };
  // (a & 3) + 2 with Msn, + 4 with Pt, + 5 otherwise.
  const Case cases[] = {{0, 5}, {1, 6}, {2, 7}, {3, 8}, {4, 2}, {7, 5}, {8, 4}, {11, 7}, {12, 2}, {15, 5}};
  // Indices go in pairs: twice the attributes gives the full-float layout and the next odd index
  // the half-float one, with equal entry counts. Attributes 12 set both Msn and Pt and still give
  // 2 entries, so Msn wins.
  for (const Case& c : cases) {
    EXPECT_EQ(declarations.GetEntries(2 * c.attributes).size(), c.entries) << c.attributes;
    EXPECT_EQ(declarations.GetEntries(2 * c.attributes + 1).size(), c.entries) << c.attributes;
  }
  EXPECT_EQ(declarations.GetEntries(0)[0].m_ucType, 2);      // full-float position: FLOAT3
  EXPECT_EQ(declarations.GetEntries(1)[0].m_ucType, 16);     // half floats: FLOAT16_4
  // Attributes 0 to 15 take up indices 0 to 31; 32 and 33 are two further layouts outside the
  // formula.
  EXPECT_EQ(declarations.GetEntries(32).size(), 8u);
  EXPECT_EQ(declarations.GetEntries(32)[7].m_ucParameter, 65);
  EXPECT_EQ(declarations.GetEntries(33).size(), 8u);
  EXPECT_EQ(declarations.GetEntries(33)[7].m_ucType, 0);     // FLOAT1
  EXPECT_EQ(declarations.GetDeclaration(0), nullptr);        // no device, no Direct3D object
}

TEST_F(LightingShaderTest, PackageReferencesStartAtTwoAndTheQueueDropsItsOwn) {
  NiPointer<QXLightingShader> shader = new QXLightingShader;
  EXPECT_EQ(QXLightingShader::GetShader(), shader);
  shader->RequestPackage(0x401);
  // The first request counts twice, once for the caller and once for the load queue. The second
  // request adds only the caller's, hence 3.
  EXPECT_EQ(shader->GetPackageCount(0x401), 2u);
  shader->RequestPackage(0x401);
  EXPECT_EQ(shader->GetPackageCount(0x401), 3u);
  // Without a package manager the flush loads nothing but drops the queue's reference.
  shader->FlushPackageQueue();
  EXPECT_EQ(shader->GetPackageCount(0x401), 2u);
  shader->ReleasePackage(0x401);
  shader->ReleasePackage(0x401);
  EXPECT_EQ(shader->GetPackageCount(0x401), 0u);
  // The shutdown's release drops one reference of each of its keys.
  shader->RequestPackage(0x1200005);
  shader->RequestPackage(0x800C05);
  shader->ReleaseAll();
  // 0x1200005 went from 2 to 1 because it is among the keys the shutdown releases; 0x800C05 is not
  // and stays at 2. Neither was flushed, so the queue's references are still counted.
  EXPECT_EQ(shader->GetPackageCount(0x1200005), 1u);
  EXPECT_EQ(shader->GetPackageCount(0x800C05), 2u);
  // Dropping the last reference destroys the shader, which must also withdraw itself as the
  // current one.
  shader = nullptr;
  EXPECT_EQ(QXLightingShader::GetShader(), nullptr);
}

TEST_F(LightingShaderTest, TheRenderWindowsFrameValuesAndSwitchesAreKeptProcessWide) {
  EXPECT_FALSE(QXShaderManager::GetBrightLight());
  EXPECT_FLOAT_EQ(QXShaderManager::GetBrightLightColor()[0], 1.0f);
  // The starting parity depends on what ran before, so the test compares against it and flips
  // twice to leave it as found.
  const uint32_t parity = QXShaderManager::GetFrameParity();
  QXShaderManager::FlipFrameParity();
  EXPECT_EQ(QXShaderManager::GetFrameParity(), parity ^ 1u);
  QXShaderManager::FlipFrameParity();
  QXShaderManager::SetFrameTime(0.05f);
  EXPECT_FLOAT_EQ(QXShaderManager::GetFrameTime(), 0.05f);
  // Without a callback the five timers read 0; with one they take its values.
  QXShaderManager::UpdateFrameTimers();
  EXPECT_EQ(QXShaderManager::GetFrameTimer(0), 0.0f);
  QXShaderManager::SetFrameTimerCallback([](uint32_t index) { return 10.0f + static_cast<float>(index); });
  QXShaderManager::UpdateFrameTimers();
  EXPECT_EQ(QXShaderManager::GetFrameTimer(4), 14.0f);
  // Index 5 is one past the five timers and reads 0, although the callback would give 15 for it.
  EXPECT_EQ(QXShaderManager::GetFrameTimer(5), 0.0f);
  // Removing the callback alone would leave the old values in the timers; the update after it sets
  // them back to 0.
  QXShaderManager::SetFrameTimerCallback(nullptr);
  QXShaderManager::UpdateFrameTimers();
  QXShaderManager::SetFrameTime(0.0f);
}

TEST_F(LightingShaderTest, TheCommonPackagesAreRequestedInOneBatchAndTheShutdownReleasesItsOwn) {
  const std::vector<uint32_t>& keys = QXLightingShader::GetCommonPackageKeys();
  // Stops here on a short list, since the comparison of the first 16 keys would otherwise run past
  // its end.
  ASSERT_EQ(keys.size(), 106u);
  const std::vector<uint32_t> first = {0x1,       0x401,     0x5,       0x7,       0x10001,   0x1200005,
                                       0x1800001, 0x800807,  0x1000001, 0x2600001, 0x1280005, 0x2480005,
                                       0x1A80001, 0x1A90001, 0x1E80001, 0x1E90001};
  EXPECT_EQ(std::vector<uint32_t>(keys.begin(), keys.begin() + 16), first);
  for (uint32_t key : keys) {
    EXPECT_EQ(key & 1u, 1u) << std::hex << key;  // every one with vertex colours
    // A key that changed under GetPackageKey could not be reached from any technique, as requests
    // made through that function would use the reduced key.
    EXPECT_EQ(QXLightingShader::GetPackageKey(key), key) << std::hex << key;
    // Features end at 19, which 0x2600001 reaches: 0x2600000 is 19 << 21.
    EXPECT_LT(key >> 21, 20u) << std::hex << key;
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << std::hex << key;
  }
  NiPointer<QXLightingShader> shader = new QXLightingShader;
  shader->BatchLoadCommonPackages();
  // The flush dropped the batch's reference: the caller's stays.
  for (uint32_t key : keys) EXPECT_EQ(shader->GetPackageCount(key), 1u) << std::hex << key;
  shader->ReleaseAll();
  // 1 after the batch, less the one reference the shutdown drops.
  EXPECT_EQ(shader->GetPackageCount(0x1200005), 0u);
  EXPECT_EQ(shader->GetPackageCount(0x800807), 1u);  // not one of the shutdown's keys
}

namespace {
// Assigns the inherited diffuse texture directly, so the test needs no texture set or file.
struct TexturedMaterial : public QXLightingShaderMaterial {
  void SetDiffuse(NiTexture* texture) { m_spDiffuseTexture = texture; }
};
}  // namespace

TEST_F(LightingShaderTest, PrecachingAPropertyQueuesItsTexturesForTheNextFrame) {
  // Lives on the stack and is installed as the global renderer, so it must be taken out again
  // before this function returns.
  NiDX9Renderer renderer(nullptr);
  NiDX9Renderer::SetRenderer(&renderer);
  NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, D3DFMT_A8R8G8B8);
  NiPointer<NiTexture> texture = NiSourceTexture::CreateFromPixelData(pixels, "diffuse.dds", NiTexture::FormatPrefs());
  auto* material = new TexturedMaterial;
  material->SetDiffuse(texture);
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  property->SetMaterialDirect(material);
  // Taken once the material holds the texture, so the later differences show the queue's reference
  // alone.
  const uint32_t held = texture->GetRefCount();
  property->PrecacheTextures();
  EXPECT_EQ(renderer.GetPrecacheCount(), 1u);
  EXPECT_EQ(texture->GetRefCount(), held + 1);
  renderer.PerformPrecache();
  EXPECT_EQ(renderer.GetPrecacheCount(), 0u);
  EXPECT_EQ(texture->GetRefCount(), held);
  // Releases the property while the renderer is still installed, then clears the global pointer
  // before the object behind it goes away.
  property = nullptr;
  NiDX9Renderer::SetRenderer(nullptr);
}
