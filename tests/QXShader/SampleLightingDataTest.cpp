// The sample Data folder's lit crate and lighting programs: Crate.nif holds a
// box with a lighting property whose texture set names Crate.dds, the texture
// has its mip chain, and the lighting packages hold their programs.

#include "LightingTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXMain/QXStream.h"
#include "QXShader/Shaders/QXGrassShader.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXSkyShader.h"
#include "QXShader/Shaders/QXUtilityShader.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"


namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

}  // namespace

// No message handler of its own: the crate's texture warnings (no texture database here) are dropped.
TEST(SampleLightingData, TheCrateIsALitBoxWhoseTextureHasMipsAndTheLightingPackagesHoldPrograms) {
  QXShaderSDM::Startup();
  QXShaderManager::RegisterClasses();
  TemporaryWorkingFolder folder;
  const std::filesystem::path data = folder.GetPath() / "Data";
  const SampleData::Result result = SampleData::BuildSampleDataFolder(data.string());
  ASSERT_TRUE(result.m_ok) << result.m_error;

  QXStream::RegisterBlockTypes();
  QXStream stream;
  ASSERT_TRUE(stream.LoadFromFile((data / SampleData::kLooseModel).string().c_str())) << stream.GetLastErrorMessage();
  auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetArrayCount(), 1u);
  NiGeometry* box = root->GetAt(0)->IsGeometry();
  ASSERT_NE(box, nullptr);
  auto* property = NiDynamicCast<QXLightingShaderProperty>(box->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  ASSERT_NE(property->GetLightingMaterial(), nullptr);
  EXPECT_EQ(property->GetLightingMaterial()->GetFeature(), 0);
  ASSERT_NE(property->GetLightingMaterial()->GetTextureSet(), nullptr);
  EXPECT_STREQ(property->GetLightingMaterial()->GetTextureSet()->GetTexturePath(0), "textures\\sample\\crate.dds");
  EXPECT_EQ(box->GetModelData()->GetVertexCount(), 24u);

  // The texture: "DDS ", the header's mip count 3 and all three levels' texels.
  const std::vector<uint8_t> texture = ReadFile(data / SampleData::kLooseTexture);
  EXPECT_EQ(Word(texture, 28), 3u);
  EXPECT_EQ(texture.size(), 128u + (16 + 4 + 1) * 4);

  // The plain lit technique's package: its eight pixel programs (0 to 7 point lights).
  const std::vector<uint8_t> package = ReadFile(data / "shadersfx/Lighting/059/P1.fxp");
  ASSERT_GE(package.size(), 12u);
  EXPECT_EQ(std::memcmp(package.data(), "QXFX", 4), 0);
  EXPECT_EQ(Word(package, 4), 0u);
  EXPECT_EQ(Word(package, 8), 8u);
  for (const char* base : {"V800405.fxp", "VC00401.fxp", "V800400.fxp", "P800C05.fxp"})
    EXPECT_TRUE(std::filesystem::exists(data / "shadersfx/Lighting/059" / base)) << base;
  EXPECT_TRUE(std::filesystem::exists(data / "Shaders/Lighting.fx"));
  EXPECT_TRUE(std::filesystem::exists(data / "Shaders/Effect.fx"));
}

// With a device, the shader manager's start and the lighting shader's base
// packages find every file they read in the sample data: nothing is reported.
class SampleShaderStartTest : public LightingTest::LightingFixture {
 protected:
  void TearDown() override {
    if (QXShaderManager::IsInitialized()) QXShaderManager::Shutdown(true);
    QXTextureDB::Shutdown();
    if (m_location != nullptr) {
      QXResource::GetLocationList()->RemoveLocation(m_location);
      QXResource::Shutdown();
      delete m_location;
    }
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device != nullptr) m_device->Release();
    if (m_direct3D != nullptr) m_direct3D->Release();
    LightingFixture::TearDown();
  }
  TemporaryWorkingFolder m_folder;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  QXResource::LooseFileLocation* m_location = nullptr;
};

TEST_F(SampleShaderStartTest, WithADeviceTheShadersStartOnTheSampleDataWithoutAReport) {
  const SampleData::Result result = SampleData::BuildSampleDataFolder("Data");
  ASSERT_TRUE(result.m_ok) << result.m_error;
  CreateTestDevice(D3DDEVTYPE_HAL, &m_direct3D, &m_device);
  D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
  m_renderer = std::make_unique<NiDX9Renderer>(m_device);
  NiDX9Renderer::SetRenderer(m_renderer.get());
  ASSERT_TRUE(m_renderer->CreateDefaultRenderTargetGroup(64, 64));
  // The editor's resource set-up: the Data folder as the root.
  QXResource::Initialize();
  m_location = new QXResource::LooseFileLocation((m_folder.GetPath() / "Data").string().c_str());
  QXResource::GetLocationList()->AddLocation(m_location, 0);
  QXResource::AddGlobalPath("Data");
  QXTextureDB::Initialize();

  QXShaderManager::Initialize();
  ASSERT_NE(QXLightingShader::GetShader(), nullptr);
  QXLightingShader::GetShader()->LoadBasePackages();
  EXPECT_EQ(ShaderTest::Errors(), std::vector<std::string>{});
  EXPECT_EQ(m_warnings->Count(""), 0);
  EXPECT_NE(QXShaderManager::GetDefaultTexture("Data\\Textures\\Effects\\ProjectedNoise.dds"), nullptr);
}

// The utility programs: every mask, shadow-map and depth kind compiles from
// the sample's "Utility.fx".
TEST(SampleLightingData, EveryUtilityProgramKindCompilesFromTheSampleUtilityFx) {
  TemporaryWorkingFolder folder;
  const SampleData::Result result = SampleData::BuildSampleDataFolder((folder.GetPath() / "Data").string());
  ASSERT_TRUE(result.m_ok) << result.m_error;
  const std::string fx = (folder.GetPath() / "Data" / "Shaders/Utility.fx").string();
  ASSERT_TRUE(std::filesystem::exists(fx));
  const uint32_t kinds[] = {0x1A,     0x401A,    0x801A,    0x1801A,   0x2801A,   0x201A,    0x41A,
                            0x40001A, 0x80001A,  0x100001A, 0x200001A, 0x4001A,   0x80001A,  0x20001A,
                            0x40011A, 0x20001A,  0x4000002, 0x20000002, 0x41E,    0x1000001A};
  for (uint32_t descriptor : kinds) {
    for (bool vertex : {true, false}) {
      FxpPack::Program program;
      std::string error;
      const uint32_t id = vertex ? QXUtilityShader::GetVertexProgramID(descriptor)
                                 : QXUtilityShader::GetPixelProgramID(descriptor);
      EXPECT_TRUE(SampleData::CompileUtilityProgram(fx.c_str(), vertex, id, &program, &error))
          << std::hex << descriptor << " " << vertex << ": " << error;
    }
  }
}

// The grass and distant-tree programs: the shared package's distant-tree
// section (the second) holds both pairs, and every shader index compiles
// from the sample's "Grass.fx" and "DistantTree.fx".
TEST(SampleLightingData, TheGrassAndDistantTreeProgramsComeWithTheSampleData) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path data = folder.GetPath() / "Data";
  const SampleData::Result result = SampleData::BuildSampleDataFolder(data.string());
  ASSERT_TRUE(result.m_ok) << result.m_error;
  const std::vector<uint8_t> shared = ReadFile(data / SampleData::kSharedShaderPackage);
  // The blood-splatter section is empty (counts 0 and 0); then two vertex and two pixel programs.
  EXPECT_EQ(Word(shared, 0), 0u);
  EXPECT_EQ(Word(shared, 4), 0u);
  EXPECT_EQ(Word(shared, 8), 2u);
  EXPECT_EQ(Word(shared, 12), 2u);
  const std::string grass = (data / "Shaders/Grass.fx").string();
  const std::string trees = (data / "Shaders/DistantTree.fx").string();
  for (bool vertex : {true, false}) {
    for (uint32_t index = 0; index < QXGrassShader::kShaderIndexCount; ++index) {
      FxpPack::Program program;
      std::string error;
      EXPECT_TRUE(SampleData::CompileGrassProgram(grass.c_str(), vertex, index, &program, &error))
          << index << " " << vertex << ": " << error;
    }
    for (uint32_t index = 0; index < 2; ++index) {
      FxpPack::Program program;
      std::string error;
      EXPECT_TRUE(SampleData::CompileDistantTreeProgram(trees.c_str(), vertex, index, &program, &error))
          << index << " " << vertex << ": " << error;
    }
  }
}

// The sky and water sources: every sky shader index and every water key of
// the model test's technique list compiles from the sample's FX files.
TEST(SampleLightingData, EverySkyIndexAndWaterKeyCompilesFromTheSampleFx) {
  TemporaryWorkingFolder folder;
  const SampleData::Result result = SampleData::BuildSampleDataFolder((folder.GetPath() / "Data").string());
  ASSERT_TRUE(result.m_ok) << result.m_error;
  const std::string sky = (folder.GetPath() / "Data" / "Shaders/Sky.fx").string();
  const std::string water = (folder.GetPath() / "Data" / "Shaders/Water.fx").string();
  for (uint32_t index = 0; index < QXSkyShader::kShaderCount; ++index) {
    for (bool vertex : {true, false}) {
      FxpPack::Program program;
      std::string error;
      EXPECT_TRUE(SampleData::CompileSkyProgram(sky.c_str(), vertex, index, &program, &error)) << index << ": " << error;
    }
  }
  std::set<uint32_t> keys;
  QXWaterShaderProperty::CollectAllTechniques(keys);
  for (uint32_t key : keys) {
    for (bool vertex : {true, false}) {
      FxpPack::Program program;
      std::string error;
      EXPECT_TRUE(SampleData::CompileWaterProgram(water.c_str(), vertex, key, &program, &error))
          << std::hex << key << " " << vertex << ": " << error;
    }
  }
}

namespace {

// The technique IDs of the vertex and pixel records of a shared package's
// section: each section is two counts, then the records (a vertex record
// takes 48 bytes besides its code, a pixel record 90).
void SectionTechniques(const std::vector<uint8_t>& shared, size_t section, std::set<uint32_t>* vertices,
                       std::set<uint32_t>* pixels) {
  size_t at = 0;
  for (size_t k = 0; k <= section && at + 8 <= shared.size(); ++k) {
    const uint32_t counts[2] = {Word(shared, at), Word(shared, at + 4)};
    at += 8;
    for (int kind = 0; kind < 2; ++kind) {
      for (uint32_t i = 0; i < counts[kind] && at + 12 <= shared.size(); ++i) {
        if (k == section) (kind == 0 ? vertices : pixels)->insert(Word(shared, at + 4));
        at += (kind == 0 ? 48u : 90u) + Word(shared, at + 8);
      }
    }
  }
}

}  // namespace

// The land drawn with its blend towards the distant land finds its programs
// in the shared package's lighting section (the seventh) as the plain land
// does: vertex colours, no light or the sun, with and without the shadow mask.
TEST(SampleLightingData, TheLandsProgramsWithAndWithoutTheDistantLandBlendComeWithTheSampleData) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path data = folder.GetPath() / "Data";
  const SampleData::Result result = SampleData::BuildSampleDataFolder(data.string());
  ASSERT_TRUE(result.m_ok) << result.m_error;
  std::set<uint32_t> vertices, pixels;
  SectionTechniques(ReadFile(data / SampleData::kSharedShaderPackage), 6, &vertices, &pixels);
  for (uint32_t feature : {8u, 19u}) {
    for (uint32_t shadowMask : {0x0u, 0xC000u}) {
      for (uint32_t lights = 0; lights < 2; ++lights) {
        const uint32_t technique = (feature << 21) | 0x1u | shadowMask | (lights << 4);
        EXPECT_EQ(vertices.count(QXLightingShader::GetVertexKey(technique)), 1u) << std::hex << technique;
        EXPECT_EQ(pixels.count(QXLightingShader::GetPixelKey(technique)), 1u) << std::hex << technique;
      }
    }
  }
  // The blend's programs are its own.
  EXPECT_NE(QXLightingShader::GetPixelKey((19u << 21) | 0x1u), QXLightingShader::GetPixelKey((8u << 21) | 0x1u));
  EXPECT_NE(QXLightingShader::GetVertexKey((19u << 21) | 0x1u), QXLightingShader::GetVertexKey((8u << 21) | 0x1u));
}
