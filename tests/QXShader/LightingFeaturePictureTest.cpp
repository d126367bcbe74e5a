// What the lighting shader draws beyond the plain lit surface, read back
// from a 64 x 64 target on the device over GL: a skinned quad bent by its two
// bones, a faded box without an alpha property of its own, a rotated
// environment-mapped box lit by the sun in world space, a land quad showing
// its base texture under its weighted layers, fog by distance, leaves swayed
// by their node, and one case per feature or lighting term (environment map,
// eye, glow, face, face tint, hair, parallax, parallax occlusion, multi-layer
// parallax, LOD land, LOD objects, clouds, snow sparkle, projected texture,
// soft, rim, back, anisotropic and ambient specular lighting, the world
// map's overlay and its snow form), and the frame's depth resolved into the
// INTZ texture.

#include "EffectReadBackSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderMaterialGlowmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialHair.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEnvmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEye.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLODLandscape.h"
#include "QXShader/Shaders/QXLightingShaderMaterialMultiLayerParallax.h"
#include "QXShader/Shaders/QXLightingShaderMaterialParallax.h"
#include "QXShader/Shaders/QXLightingShaderMaterialParallaxOcc.h"
#include "QXShader/Shaders/QXLightingShaderMaterialSnow.h"
#include "QXShader/QXLeafAnimNode.h"
#include "QXShader/QXShaderUtil.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "tools/SampleData/SampleDataBuilder.h"

using namespace ReadBackTest;

namespace {

constexpr uint32_t kGrey = 0xFF404040u;

// A tangent-space normal tipped from the surface's normal towards -V, whose
// sun term with the sun overhead of the quad (V down) is its V part, negated,
// over its length.
constexpr uint32_t kTiltedNormal = 0xFF8033E6u;
int TiltedNormalSunTerm() {
  auto component = [](int shift) { return ((kTiltedNormal >> shift) & 0xFF) / 255.0f * 2.0f - 1.0f; };
  const float x = component(16), y = component(8), z = component(0);
  return static_cast<int>(std::lround(255.0f * -y / std::sqrt(x * x + y * y + z * z)));
}

// A rotation about z by angle (radians).
NiMatrix3 FeatureAboutZ(float angle) {
  NiMatrix3 m;
  const float c = std::cos(angle), s = std::sin(angle);
  const float rows[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) m.SetEntry(r, k, rows[r][k]);
  return m;
}

// A rotation about y by angle (radians).
NiMatrix3 FeatureAboutY(float angle) {
  NiMatrix3 m;
  const float c = std::cos(angle), s = std::sin(angle);
  const float rows[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) m.SetEntry(r, k, rows[r][k]);
  return m;
}

// A lighting property whose lit passes carry further technique bits, or
// another feature, than its flags give: for the terms no flag sets.
class FeatureTechniqueProperty : public QXLightingShaderProperty {
 public:
  FeatureTechniqueProperty(uint32_t extraBits, uint32_t feature) : m_uiExtraBits(extraBits), m_uiFeature(feature) {}
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override {
    QXRenderPass** list = QXLightingShaderProperty::GetRenderPasses(geometry, renderMode, accumulator);
    for (QXRenderPass* pass = list != nullptr ? *list : nullptr; pass != nullptr; pass = pass->m_pNext) {
      if (pass->m_pShader != QXLightingShader::GetShader()) continue;
      uint32_t technique = (pass->m_uiTechniqueID - QXLightingShader::kFirstTechnique) | m_uiExtraBits;
      if (m_uiFeature != kKeepFeature) technique = (technique & ~(0x3Fu << 21)) | (m_uiFeature << 21);
      pass->m_uiTechniqueID = QXLightingShader::kFirstTechnique + technique;
    }
    return list;
  }
  static constexpr uint32_t kKeepFeature = 0xFFFFFFFFu;

 private:
  uint32_t m_uiExtraBits;
  uint32_t m_uiFeature;
};

// The quad of the feature table turned by angle about y: its U where the
// centre pixel's view ray (column offset t in the view's half-width at
// distance 1, 90 degrees across) meets it, and the view's component along
// its U tangent (+z in the model) at that point, as the programs see it.
struct QuadCentreView {
  float m_fU, m_fViewAlongU;
};
QuadCentreView QuadCentre(float angle, float t) {
  const float c = std::cos(angle), s = std::sin(angle);
  // The model point (0, 0, z) lies at (s z + 100, 0, c z) in the world.
  const float z = 100.0f * t / (c - s * t);
  const float x = s * z + 100.0f, depth = c * z;
  const float length = std::sqrt(x * x + depth * depth);
  return {(z + 40.0f) / 80.0f, -(s * x + c * depth) / length};
}
// The ramp texture's colour at U: its columns black, black, white, white,
// filtered linearly between the texel centres 0.375 and 0.625.
int RampAt(float u) { return static_cast<int>(std::lround(255.0f * std::clamp((u - 0.375f) / 0.25f, 0.0f, 1.0f))); }

class LightingFeaturePictureTest : public ReadBackFixture {
 protected:
  void SetUp() override {
    // The shader manager loads its effect textures as it starts: white sparkle
    // normals (they face out of the surface) and a white projected noise.
    std::filesystem::create_directories(m_folder.GetPath() / "data" / "textures" / "effects");
    WriteTexture("data/textures/effects/HighFrequencyNormals.dds", 0xFFFFFFFFu);
    WriteTexture("data/textures/effects/ProjectedNoise.dds", 0xFFFFFFFFu);
    ReadBackFixture::SetUp();
    if (m_device == nullptr) return;
    WriteTexture("data/textures/red.dds", 0xFFC02010u);
    WriteTexture("data/textures/grey.dds", 0xFF808080u);
    WriteTexture("data/textures/clear.dds", 0x00FFFFFFu);
    // Normal maps: one facing straight out of the surface, one tipped towards -V (up the quad).
    WriteTexture("data/textures/flat.dds", 0xFF8080FFu);
    WriteTexture("data/textures/tilted.dds", kTiltedNormal);
    // A cube map named as no environment map is: red on its -x face, blue elsewhere.
    WriteCubeTexture("data/textures/cube.dds", 1, 0xFFC02010u, 0xFF0000FFu);
    WriteCubeTexture("data/textures/blackcube.dds", 1, 0xFF000000u, 0xFF000000u);
    // Three red columns and a white one.
    WriteColumnTexture("data/textures/columns.dds", {0xFFC02010u, 0xFFC02010u, 0xFFC02010u, 0xFFFFFFFFu});
    WriteColumnTexture("data/textures/ramp.dds", {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu});
    WriteColumnTexture("data/textures/rows.dds", {0xFFC02010u, 0xFFC02010u, 0xFFC02010u, 0xFFFFFFFFu}, true);
  }
  // A 4 x 4 cube map with three levels: face in one colour, the others in another.
  void WriteCubeTexture(const char* relative, uint32_t face, uint32_t faceColour, uint32_t otherColour) {
    std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 3, 6);
    constexpr size_t kFaceBytes = (16 + 4 + 1) * 4;
    for (size_t f = 0; f < 6; ++f) {
      const uint32_t colour = f == face ? faceColour : otherColour;
      for (size_t at = 128 + f * kFaceBytes; at < 128 + (f + 1) * kFaceBytes; at += 4) std::memcpy(&bytes[at], &colour, 4);
    }
    WriteBytes(relative, bytes);
  }
  // A 4 x 4 texture with three levels whose texel columns (or, with rows,
  // its texel rows from the top) take the four colours (the smaller levels
  // the first and last).
  void WriteColumnTexture(const char* relative, const std::array<uint32_t, 4>& columns, bool rows = false) {
    std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 3);
    size_t at = 128;
    for (uint32_t size : {4u, 2u, 1u})
      for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x, at += 4) {
          const uint32_t along = rows ? y : x;
          const uint32_t colour = size == 4 ? columns[along] : along + 1 == size && size > 1 ? columns[3] : columns[0];
          std::memcpy(&bytes[at], &colour, 4);
        }
    WriteBytes(relative, bytes);
  }
  void WriteBytes(const char* relative, const std::vector<uint8_t>& bytes) {
    std::ofstream(m_folder.GetPath() / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A texture of the game folder, loaded as a material's.
  static NiPointer<NiTexture> LoadedTexture(const char* name) {
    NiPointer<NiTexture> texture;
    QXShaderManager::GetTexture((std::string("textures\\") + name + ".dds").c_str(), true, texture, true, 0);
    return texture;
  }
  // The quad's tangent frame: its normal -x, U along +z, V down (-y).
  static void SetQuadTangents(NiTriShape* quad) {
    NiPoint3 frame[12];
    for (int v = 0; v < 4; ++v) {
      frame[v] = NiPoint3(-1, 0, 0);
      frame[4 + v] = NiPoint3(0, 0, 1);
      frame[8 + v] = NiPoint3(0, -1, 0);
    }
    quad->GetModelData()->SetNormalTangentSpace(frame);
  }
  // Gives the shape's property a unique copy of material over the textures
  // named per slot (textures\<name>.dds), loaded as a model's.
  static void SetFeatureMaterial(NiTriShape* shape, QXLightingShaderMaterial& material,
                                 std::initializer_list<std::pair<uint32_t, const char*>> slots) {
    NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
    for (const auto& [slot, name] : slots)
      set->SetTexturePath(slot, (std::string("textures\\") + name + ".dds").c_str());
    material.SetTextureSet(set);
    auto* property = NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty());
    property->SetMaterial(&material, true);
    property->GetLightingMaterial()->OnLoadTextureSet(nullptr, nullptr, false);
  }
  // The sun, white, shining along the given direction's rotation.
  void SetSun(const NiMatrix3& rotation) {
    NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
    sun->SetDiffuseColor(NiColor(1.0f, 1.0f, 1.0f));
    sun->SetRotate(rotation);
    sun->Update(0.0f);
    m_node->SetSunLight(sun);
  }
  // A quad facing -x at x = 0, 80 across (z) and 40 high (y); vertices 0, 1 on
  // the left edge (z = -40), 2, 3 on the right. Both windings, so one faces the camera.
  static NiPointer<NiTriShape> Quad(const char* texture, const NiColorA* colours = nullptr) {
    const NiPoint3 positions[4] = {{0, -20, -40}, {0, 20, -40}, {0, -20, 40}, {0, 20, 40}};
    const NiPoint3 normals[4] = {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};
    const NiPoint2 uvs[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    const uint16_t triangles[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
    NiPointer<NiTriShapeData> data = new NiTriShapeData;
    data->SetData(4, positions, normals, colours, uvs, 1);
    data->SetTriangles(4, triangles);
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    shape->SetName("quad");
    shape->SetTranslate(NiPoint3(100, 0, 0));
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    SetTexturedMaterial(property, texture);
    shape->SetShaderProperty(property);
    return shape;
  }
  static QXLightingShaderProperty* PropertyOf(NiTriShape* shape) {
    return NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty());
  }
  // A land quad (flags 14 and 46) of a red base without layers, blending
  // towards the LOD texture lod under a grey noise (x 2 x 0.5: as it is);
  // its blend values (0, 0, 0, 1) and LOD values 0 until the test sets them.
  static NiPointer<NiTriShape> LODBlendQuad(const char* lod) {
    NiPointer<NiTriShape> quad = Quad("white");
    auto* property = PropertyOf(quad);
    QXLightingShaderMaterialLandscape material;
    property->SetMaterial(&material, true);
    NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
    set->SetTexturePath(0, "textures\\red.dds");
    property->SetLandscapeTextureSet(0, set);
    float weights[4 * 8] = {};
    EXPECT_TRUE(QXShaderUtil::SetLandscapeLayerWeights(quad, weights, 4, 8));
    auto* land = static_cast<QXLightingShaderMaterialLandscape*>(property->GetLightingMaterial());
    const float blend[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::copy(blend, blend + 4, land->m_afBlendValues);
    land->m_spBlendTexture = LoadedTexture(lod);
    land->m_spNoiseTexture = LoadedTexture("grey");
    property->SetFlag(14, true);
    property->SetFlag(46, true);
    return quad;
  }
  std::vector<uint32_t> DrawObject(NiAVObject* object, uint32_t background = kGrey) {
    m_node->SetAt(5, object);
    m_node->Update(0.0f);
    QXShaderManager::PrepareObject(object, 0, 0);
    NiPointer<NiCamera> camera = ForwardCamera();
    QXCullingProcess process(nullptr);
    std::vector<uint32_t> pixels = Draw(camera, process, background);
    EXPECT_EQ(At(pixels, 1, 1), background);
    return pixels;
  }
  static void SetAmbient(float value) {
    float colours[18];
    for (float& c : colours) c = value;
    const float tint[3] = {0, 0, 0};
    QXShaderManager::SetDirectionalAmbient(colours, tint, 1.0f);
  }
  static void ExpectColour(uint32_t pixel, const int expected[3], int tolerance, const char* what) {
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(Channel(pixel, 16 - 8 * c), expected[c], tolerance) << what << " channel " << c;
  }
  // Skins the quad (flag 1) to bones standing where the quad does, each
  // lifted along y; palette gives each vertex its one bone.
  void SkinQuad(NiTriShape* quad, std::initializer_list<float> lifts, std::vector<uint8_t> palette) {
    PropertyOf(quad)->SetFlag(1, true);
    std::vector<NiAVObject*> bones;
    std::vector<uint16_t> indices;
    for (float lift : lifts) {
      NiPointer<NiNode> bone = new NiNode;
      bone->SetTranslate(NiPoint3(100, lift, 0));
      bone->Update(0.0f);
      m_bones.push_back(bone);
      indices.push_back(static_cast<uint16_t>(bones.size()));
      bones.push_back(bone);
    }
    NiPointer<NiSkinData> data = new NiSkinData;
    data->SetBones(std::vector<NiSkinData::BoneData>(bones.size()));
    NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
    NiSkinPartition::Partition partition;
    partition.m_pusBones = indices;
    partition.m_pusVertexMap = {0, 1, 2, 3};
    partition.m_usBonesPerVertex = 1;
    partition.m_pfWeights = {1, 1, 1, 1};
    partition.m_pucBonePalette = std::move(palette);
    partition.m_pusTriList = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
    partitions->SetPartitions({partition});
    NiPointer<NiSkinInstance> skin = new NiSkinInstance;
    skin->SetSkinData(data);
    skin->SetSkinPartition(partitions);
    skin->SetBones(bones);
    quad->SetSkinInstance(skin);
  }
  std::vector<NiPointer<NiNode>> m_bones;
};

// A cube map's texel by the view reflected off the surface: at the centre of
// the quad facing the camera the mirror direction is -x.
constexpr int kCubeRed[3] = {0xC0, 0x20, 0x10};

// Where the centre pixel's view ray leaves the camera, in the view's
// half-width at distance 1: pixel 32 samples at the middle of the view
// (Direct3D's pixel centres).
constexpr float kCentreColumnOffset = 0.0f;

}  // namespace

TEST_F(LightingFeaturePictureTest, ASkinnedQuadIsDrawnWhereItsTwoBonesPutIt) {
  NiPointer<NiTriShape> quad = Quad("white");
  // Bone 0 holds the left edge where the quad stands; bone 1 lifts the right edge by 30.
  SkinQuad(quad, {0.0f, 30.0f}, {0, 0, 1, 1});
  const std::vector<uint32_t> pixels = DrawObject(quad);
  // 90 degrees across at distance 100: pixel = 32 + 32 z / 100 across, 32 - 32 y / 100 down.
  EXPECT_EQ(At(pixels, 21, 32), 0xFFFFFFFFu) << "left edge, where bone 0 keeps it";
  EXPECT_EQ(At(pixels, 43, 19), 0xFFFFFFFFu) << "right edge lifted to y = 40 by bone 1";
  EXPECT_EQ(At(pixels, 43, 37), kGrey) << "right edge's old bottom (y = -15) left empty";
  EXPECT_EQ(At(pixels, 21, 19), kGrey) << "above the left edge";
}

TEST_F(LightingFeaturePictureTest, AFadedBoxWithoutAnAlphaPropertyBlendsAtItsFadeAlpha) {
  NiPointer<NiTriShape> box = Box("box", NiPoint3(100, 0, 0), 30.0f, "black");
  auto* property = NiDynamicCast<QXLightingShaderProperty>(box->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  property->SetMaterialAlpha(0.5f);
  const uint32_t pixel = At(DrawObject(box, 0xFFFFFFFFu), 32, 32);
  // Black at half alpha over white.
  const int half[3] = {128, 128, 128};
  ExpectColour(pixel, half, 3, "faded box");
}

TEST_F(LightingFeaturePictureTest, ARotatedEnvironmentMappedBoxIsLitByTheSunInWorldSpace) {
  SetAmbient(0.0f);
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  sun->SetDiffuseColor(NiColor(1.0f, 1.0f, 1.0f));
  // Shining along +z.
  sun->SetRotate(FeatureAboutY(static_cast<float>(-M_PI / 2)));
  sun->Update(0.0f);
  m_node->SetSunLight(sun);
  NiPointer<NiTriShape> box = Box("box", NiPoint3(100, 0, 0), 30.0f, "white");
  box->SetRotate(FeatureAboutY(static_cast<float>(M_PI / 4)));
  PropertyOf(box)->SetFlag(7, true);
  const std::vector<uint32_t> pixels = DrawObject(box);
  // The face turned towards -z (screen left) takes N.L = cos 45 degrees, the other none.
  const int lit = static_cast<int>(std::lround(255.0 * std::sqrt(0.5)));
  const int litColour[3] = {lit, lit, lit};
  const int dark[3] = {0, 0, 0};
  ExpectColour(At(pixels, 23, 32), litColour, 3, "face towards the sun");
  ExpectColour(At(pixels, 41, 32), dark, 3, "face away from the sun");
}

TEST_F(LightingFeaturePictureTest, ALandQuadShowsItsDiffuseTextureUnderItsWeightedLayers) {
  // The land's own set-up: a landscape material over a red base and a white
  // first layer, the layer weights in the vertex data.
  struct Case {
    float m_weight;
    int m_expected[3];  // red + (white - red) x weight
  } cases[] = {{0.0f, {0xC0, 0x20, 0x10}}, {0.5f, {224, 144, 136}}, {1.0f, {255, 255, 255}}};
  for (const Case& c : cases) {
    NiPointer<NiTriShape> quad = Quad("white");
    auto* property = PropertyOf(quad);
    QXLightingShaderMaterialLandscape material;
    property->SetMaterial(&material, true);
    for (const auto& [slot, name] : {std::pair<uint32_t, const char*>{0, "red"}, {1, "white"}}) {
      NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
      set->SetTexturePath(0, (std::string("textures\\") + name + ".dds").c_str());
      property->SetLandscapeTextureSet(slot, set);
    }
    float weights[4 * 8] = {};
    for (int v = 0; v < 4; ++v) weights[v * 8] = c.m_weight;
    ASSERT_TRUE(QXShaderUtil::SetLandscapeLayerWeights(quad, weights, 4, 8));
    property->SetFlag(14, true);
    const std::vector<uint32_t> pixels = DrawObject(quad);
    ExpectColour(At(pixels, 32, 32), c.m_expected, 3, "land quad");
    EXPECT_EQ(At(pixels, 32, 10), kGrey);
  }
}

TEST_F(LightingFeaturePictureTest, ALayerTheLandLacksShowsTheBlackDefaultNotAnEarlierDrawsTexture) {
  // One layer (white) over a red base, the vertices weighting the second,
  // missing layer whole; stage 2, that layer's, holds white from before.
  NiPointer<NiTriShape> quad = Quad("white");
  auto* property = PropertyOf(quad);
  QXLightingShaderMaterialLandscape material;
  property->SetMaterial(&material, true);
  for (const auto& [slot, name] : {std::pair<uint32_t, const char*>{0, "red"}, {1, "white"}}) {
    NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
    set->SetTexturePath(0, (std::string("textures\\") + name + ".dds").c_str());
    property->SetLandscapeTextureSet(slot, set);
  }
  float weights[4 * 8] = {};
  for (int v = 0; v < 4; ++v) weights[v * 8 + 1] = 1.0f;
  ASSERT_TRUE(QXShaderUtil::SetLandscapeLayerWeights(quad, weights, 4, 8));
  property->SetFlag(14, true);
  NiPointer<NiTexture> white = LoadedTexture("white");
  QXShader::SetSamplerTexture(2, white, 1);
  const int black[3] = {0, 0, 0};
  ExpectColour(At(DrawObject(quad), 32, 32), black, 3, "missing layer");
}

TEST_F(LightingFeaturePictureTest, ALandQuadGivesWayToItsLODTextureAwayFromTheBlendCentre) {
  // The LOD-blend landscape (flag 46): a red base, a white LOD texture under
  // a grey noise (x 2 x 0.5: as it is). The blend starts 10 units from the
  // centre and is whole 10 further; the quad's middle (model x, y = 0) stands
  // at world (100, 0). The camera at height 0 picks the near or far centre.
  struct Case {
    const char* m_name;
    float m_near[2], m_far[2];
    float m_start, m_range;
    bool m_blendSwitch;
    float m_length;
    int m_expected[3];
  } cases[] = {
      {"centre at the quad", {100, 0}, {100, 100}, 0, 0, true, 10, {0xC0, 0x20, 0x10}},
      {"centre 100 away", {100, 100}, {100, 0}, 0, 0, true, 10, {255, 255, 255}},
      {"centre 15 away: half way", {100, 15}, {100, 0}, 0, 0, true, 10, {224, 144, 136}},
      {"centre 15 away along x and 5 along y: the further counts", {85, 5}, {100, 0}, 0, 0, true, 10,
       {224, 144, 136}},
      {"camera past the far end: the far centre, at the quad", {100, 100}, {100, 0}, -10, 2, true, 10,
       {0xC0, 0x20, 0x10}},
      {"camera below the start: the near centre, away", {100, 100}, {100, 0}, 10, 2, true, 10, {255, 255, 255}},
      {"blend switch off", {100, 100}, {100, 100}, 0, 0, false, 10, {0xC0, 0x20, 0x10}},
      {"no blend length: no blend", {100, 100}, {100, 100}, 0, 0, true, 0, {0xC0, 0x20, 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    NiPointer<NiTriShape> quad = LODBlendQuad("white");
    auto* land = static_cast<QXLightingShaderMaterialLandscape*>(PropertyOf(quad)->GetLightingMaterial());
    land->m_afLODValues[1] = 10.0f;
    land->m_afLODValues[2] = c.m_length;
    NiDX9Renderer::LandBlend centre;
    std::copy(c.m_near, c.m_near + 2, centre.m_afNearCentre);
    std::copy(c.m_far, c.m_far + 2, centre.m_afFarCentre);
    centre.m_fStart = c.m_start;
    centre.m_fRange = c.m_range;
    m_renderer->SetLandBlend(centre);
    QXShaderManager::SetBlendTerrainLODTextures(c.m_blendSwitch);
    const uint32_t pixel = At(DrawObject(quad), 32, 32);
    QXShaderManager::SetBlendTerrainLODTextures(true);
    m_renderer->SetLandBlend(NiDX9Renderer::LandBlend());
    ExpectColour(pixel, c.m_expected, 3, c.m_name);
  }
}

TEST_F(LightingFeaturePictureTest, ALandQuadAcrossTheBlendsEdgeChangesGraduallyIntoItsLODTexture) {
  // The blend centre 40 units off the quad's middle along y: the quad's
  // width (y from -20 to 20) runs 20 to 60 units from it, and the blend
  // takes the 20 units between 30 and 50, the middle half of the quad.
  NiPointer<NiTriShape> quad = LODBlendQuad("white");
  auto* land = static_cast<QXLightingShaderMaterialLandscape*>(PropertyOf(quad)->GetLightingMaterial());
  land->m_afLODValues[1] = 30.0f;
  land->m_afLODValues[2] = 20.0f;
  NiDX9Renderer::LandBlend centre;
  centre.m_afNearCentre[0] = centre.m_afFarCentre[0] = 100.0f;
  centre.m_afNearCentre[1] = centre.m_afFarCentre[1] = -40.0f;
  m_renderer->SetLandBlend(centre);
  const std::vector<uint32_t> pixels = DrawObject(quad);
  m_renderer->SetLandBlend(NiDX9Renderer::LandBlend());
  // The green channel down the middle column (y runs down the view): 0x20 on
  // the red land, 255 on the LOD texture.
  std::vector<int> greens;
  for (int y = 0; y < 64; ++y) {
    const uint32_t pixel = At(pixels, 32, y);
    if (pixel != kGrey) greens.push_back(Channel(pixel, 8));
  }
  ASSERT_GE(greens.size(), 10u);
  if (greens.front() > greens.back()) std::reverse(greens.begin(), greens.end());
  EXPECT_NEAR(greens.front(), 0x20, 3) << "the near side is the land";
  EXPECT_NEAR(greens.back(), 255, 3) << "the far side is the LOD texture";
  int between = 0;
  for (size_t i = 1; i < greens.size(); ++i) {
    EXPECT_GE(greens[i], greens[i - 1] - 1) << "row " << i;
    EXPECT_LE(greens[i] - greens[i - 1], (255 - 0x20) / 4) << "a hard edge at row " << i;
    if (greens[i] > 0x20 + 8 && greens[i] < 255 - 8) ++between;
  }
  EXPECT_GE(between, int(greens.size()) / 4) << "the blend takes the middle half of the quad";
}

TEST_F(LightingFeaturePictureTest, TheLODTextureIsReadAtTheQuadsCornerPlusItsSteppedTextureCoordinates) {
  // Wholly blended (the centre far off): the LOD texture read at (u, 1 - v)
  // of the blend values plus the quad's texture coordinates (u across the
  // view, 0 at its left) times the step; columns: red, red, red, white from
  // the left; rows: the same from the top.
  struct Case {
    const char* m_name;
    const char* m_texture;
    float m_corner[2];
    float m_step;
    int m_left[3], m_right[3];
  } cases[] = {
      {"corner in the last column", "columns", {0.875f, 0.5f}, 0.0f, {255, 255, 255}, {255, 255, 255}},
      {"corner in the second column", "columns", {0.375f, 0.5f}, 0.0f, {0xC0, 0x20, 0x10}, {0xC0, 0x20, 0x10}},
      {"v runs up from the texture's bottom row", "rows", {0.5f, 0.125f}, 0.0f, {255, 255, 255}, {255, 255, 255}},
      {"and its third row", "rows", {0.5f, 0.375f}, 0.0f, {0xC0, 0x20, 0x10}, {0xC0, 0x20, 0x10}},
      {"the step carries the quad's right side into the last column", "columns", {0.175f, 0.5f}, 0.75f,
       {0xC0, 0x20, 0x10}, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    NiPointer<NiTriShape> quad = LODBlendQuad(c.m_texture);
    auto* land = static_cast<QXLightingShaderMaterialLandscape*>(PropertyOf(quad)->GetLightingMaterial());
    land->m_afBlendValues[0] = c.m_corner[0];
    land->m_afBlendValues[1] = c.m_corner[1];
    land->m_afLODValues[0] = c.m_step;
    land->m_afLODValues[1] = 0.0f;
    land->m_afLODValues[2] = 1.0f;
    NiDX9Renderer::LandBlend centre;
    centre.m_afNearCentre[1] = centre.m_afFarCentre[1] = 10000.0f;
    m_renderer->SetLandBlend(centre);
    const std::vector<uint32_t> pixels = DrawObject(quad);
    m_renderer->SetLandBlend(NiDX9Renderer::LandBlend());
    int left = -1, right = -1;
    for (int x = 0; x < 64; ++x) {
      if (At(pixels, x, 32) == kGrey) continue;
      if (left < 0) left = x;
      right = x;
    }
    ASSERT_GT(right - left, 8);
    ExpectColour(At(pixels, left + 1, 32), c.m_left, 24, "left of the quad");
    ExpectColour(At(pixels, right - 1, 32), c.m_right, 24, "right of the quad");
  }
}

TEST_F(LightingFeaturePictureTest, FogTintsALitQuadByItsDistance) {
  // The quad stands 100 units along the view.
  struct Case {
    float m_start, m_end;
    float m_amount;  // (100 - start) / (end - start), clamped
  } cases[] = {{0.0f, 200.0f, 0.5f}, {50.0f, 150.0f, 0.5f}, {20.0f, 60.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    NiPointer<QXFogProperty> fog = new QXFogProperty;
    fog->SetFogColor(NiColor(0.0f, 1.0f, 0.0f));
    fog->SetFarColor(NiColor(0.0f, 1.0f, 0.0f));
    fog->SetStartDistance(c.m_start);
    fog->SetEndDistance(c.m_end);
    m_node->SetFogProperty(fog);
    const uint32_t pixel = At(DrawObject(Quad("white")), 32, 32);
    // White mixed towards green by the amount.
    const int white = static_cast<int>(std::lround(255.0f * (1.0f - c.m_amount)));
    const int expected[3] = {white, 255, white};
    ExpectColour(pixel, expected, 3, "fogged quad");
  }
  m_node->SetFogProperty(nullptr);
}

// Each feature or lighting term on a quad facing the camera at the centre
// pixel. The sun shines down (N.L = 0), towards the camera (from behind the
// quad, N.L = -1) or not at all; the expected colour follows the programs'
// formula for the case, within rounding.
TEST_F(LightingFeaturePictureTest, EachLightingFeatureDrawsItsOwnTerm) {
  enum class Sun { kNone, kDown, kTowardsCamera, kAlongZ };
  struct Case {
    const char* m_name;
    std::function<QXLightingShaderMaterial*()> m_material;
    std::initializer_list<std::pair<uint32_t, const char*>> m_slots;
    uint32_t m_flag;
    float m_ambient;
    Sun m_sun;
    float m_turn;  // the quad's turn about y (radians)
    int m_expected[3];
    // Further set-up of the quad and its property, after the material.
    std::function<void(NiTriShape*)> m_setUp = {};
    // Technique bits no flag sets, and a feature no flag gives (drawn through FeatureTechniqueProperty).
    uint32_t m_extraBits = 0;
    uint32_t m_feature = FeatureTechniqueProperty::kKeepFeature;
  };
  auto base = [] { return new QXLightingShaderMaterial; };
  // Plain parallax: a fixed shift of the texture coordinates by the view
  // along U x (height x 0.04 - 0.02), read on the ramp's edge with the quad
  // turned 45 degrees.
  const QuadCentreView centre = QuadCentre(static_cast<float>(M_PI / 4), kCentreColumnOffset);
  const int rampPlain = RampAt(centre.m_fU);
  const int rampDeep = RampAt(centre.m_fU + centre.m_fViewAlongU * -0.02f);
  const int rampHigh = RampAt(centre.m_fU + centre.m_fViewAlongU * 0.02f);
  auto parallax = [] {
    auto* material = new QXLightingShaderMaterialParallax;
    material->m_uiClampMode = 0;
    return material;
  };
  auto plainWrapped = [] {
    auto* material = new QXLightingShaderMaterial;
    material->m_uiClampMode = 0;
    return material;
  };
  // The world map's overlay on a LOD object (flags 34 and 55) with the sun
  // overhead: its normals replace the surface's by the strength in the second
  // parameter vector; its snow form takes over by the snow strength and the
  // facing range there (the quad faces sideways: world-up facing 0).
  const int tilted = TiltedNormalSunTerm();
  auto overlay = [this](const char* normal, const char* snow, std::array<float, 4> second) {
    return [this, normal, snow, second](NiTriShape* quad) {
      PropertyOf(quad)->SetFlag(55, true);
      SetQuadTangents(quad);
      QXShaderManager::SetWorldMapOverlayTextures(LoadedTexture(normal), LoadedTexture(snow));
      const float parameters[8] = {1.0f / 512.0f, 1.0f / 512.0f, 0.0f, 0.0f, second[0], second[1], second[2], second[3]};
      m_renderer->SetWorldMapParameters(parameters);
    };
  };
  const Case cases[] = {
      // Glow map: black diffuse in the dark, the glow texel added.
      {"glow", [] { return new QXLightingShaderMaterialGlowmap; }, {{0, "black"}, {2, "red"}}, 38, 0.0f, Sun::kNone,
       0.0f, {0xC0, 0x20, 0x10}},
      // Face: the texel times 4 x detail x tint (grey tint: 2 x the red detail, saturating).
      {"face", [] { return new QXLightingShaderMaterialFace; }, {{0, "white"}, {3, "red"}, {6, "grey"}}, 10, 1.0f,
       Sun::kNone, 0.0f, {255, 64, 32}},
      // Face tint and hair: the texel times the tint colour, under an ambient of 1.
      {"face tint",
       [] {
         auto* material = new QXLightingShaderMaterialFaceTint;
         const float tint[3] = {0.5f, 0.25f, 1.0f};
         std::copy(tint, tint + 3, material->m_afTintColor);
         return material;
       },
       {{0, "white"}}, 21, 1.0f, Sun::kNone, 0.0f, {128, 64, 255}},
      {"hair",
       [] {
         auto* material = new QXLightingShaderMaterialHair;
         const float tint[3] = {1.0f, 0.5f, 0.25f};
         std::copy(tint, tint + 3, material->m_afTintColor);
         return material;
       },
       {{0, "white"}}, 18, 1.0f, Sun::kNone, 0.0f, {255, 128, 64}},
      // Soft lighting: at N.L = 0 with rolloff 1 the light wraps by (0 + 1) / (1 + 1).
      {"soft",
       [] {
         auto* material = new QXLightingShaderMaterial;
         material->m_fSubSurfaceRolloff = 1.0f;
         return material;
       },
       {{0, "white"}, {2, "white"}}, 57, 0.0f, Sun::kDown, 0.0f, {128, 128, 128}},
      // Rim lighting: the quad turned 60 degrees, N.V = 0.5, power 1: (1 - 0.5)^1.
      {"rim",
       [] {
         auto* material = new QXLightingShaderMaterial;
         material->m_fRimLightPower = 1.0f;
         return material;
       },
       {{0, "white"}, {2, "white"}}, 58, 0.0f, Sun::kDown, static_cast<float>(M_PI / 3), {128, 128, 128}},
      // Environment map: black diffuse in the dark, the cube map's -x face whole
      // without a mask, by the grey mask's 0.5 with one.
      {"environment", [] { return new QXLightingShaderMaterialEnvmap; }, {{0, "black"}, {4, "cube"}}, 7, 0.0f,
       Sun::kNone, 0.0f, {kCubeRed[0], kCubeRed[1], kCubeRed[2]}},
      {"environment, masked", [] { return new QXLightingShaderMaterialEnvmap; },
       {{0, "black"}, {4, "cube"}, {5, "grey"}}, 7, 0.0f, Sun::kNone, 0.0f,
       {kCubeRed[0] * 128 / 255, kCubeRed[1] * 128 / 255, kCubeRed[2] * 128 / 255}},
      // Eye (skinned, as eyes are): the normals point away from the eye centre
      // 50 beside the quad's middle along +z, so the sun shining along +z
      // lights the middle where the vertex normals (-x) take none. The middle
      // lies on the diagonal between (0, 20, -40) and (0, -20, 40): N is the
      // mean of their normals, (0, 20, -90) and (0, -20, -10) normalised, and
      // N.L = 0.903.
      {"eye",
       [] {
         auto* material = new QXLightingShaderMaterialEye;
         const float centre[3] = {0.0f, 0.0f, 50.0f};
         std::copy(centre, centre + 3, material->m_afLeftEyeCenter);
         return material;
       },
       {{0, "white"}, {4, "blackcube"}}, 17, 0.0f, Sun::kAlongZ, 0.0f, {230, 230, 230},
       [this](NiTriShape* quad) { SkinQuad(quad, {0.0f}, {0, 0, 0, 0}); }},
      // Parallax occlusion: the quad turned 45 degrees with a black (deepest)
      // height map; the view ray under the centre runs tan 45 = 1 x the scale
      // 0.4 along U, from the red middle columns into the white last column.
      {"parallax occlusion",
       [] {
         auto* material = new QXLightingShaderMaterialParallaxOcc;
         material->m_fScale = 0.4f;
         material->m_fMaxPasses = 8.0f;
         material->m_uiClampMode = 0;
         return material;
       },
       {{0, "columns"}, {3, "black"}}, 28, 1.0f, Sun::kNone, static_cast<float>(M_PI / 4), {255, 255, 255},
       SetQuadTangents},
      {"plain, columns", [] {
         auto* material = new QXLightingShaderMaterial;
         material->m_uiClampMode = 0;
         return material;
       },
       {{0, "columns"}}, 0xFFFF, 1.0f, Sun::kNone, static_cast<float>(M_PI / 4), {0xC0, 0x20, 0x10}, SetQuadTangents},
      {"plain, ramp", plainWrapped, {{0, "ramp"}}, 0xFFFF, 1.0f, Sun::kNone, static_cast<float>(M_PI / 4),
       {rampPlain, rampPlain, rampPlain}, SetQuadTangents},
      {"parallax, deep", parallax, {{0, "ramp"}, {3, "black"}}, 11, 1.0f, Sun::kNone, static_cast<float>(M_PI / 4),
       {rampDeep, rampDeep, rampDeep}, SetQuadTangents},
      {"parallax, high", parallax, {{0, "ramp"}, {3, "white"}}, 11, 1.0f, Sun::kNone, static_cast<float>(M_PI / 4),
       {rampHigh, rampHigh, rampHigh}, SetQuadTangents},
      // Multi-layer parallax: the inner red layer through a clear outer layer.
      {"multi-layer parallax", [] { return new QXLightingShaderMaterialMultiLayerParallax; },
       {{0, "clear"}, {4, "blackcube"}, {6, "red"}}, 56, 1.0f, Sun::kNone, 0.0f, {0xC0, 0x20, 0x10}},
      // LOD land: the parent's red diffuse blended in whole (third LOD value 1),
      // times 2 x the grey noise (0x80 / 255).
      {"LOD land", [] {
         auto* material = new QXLightingShaderMaterialLODLandscape;
         material->m_afLODValues[2] = 1.0f;
         return material;
       },
       {{0, "white"}}, 33, 1.0f, Sun::kNone, 0.0f, {193, 32, 16},
       [](NiTriShape* quad) {
         auto* lod = static_cast<QXLightingShaderMaterialLODLandscape*>(PropertyOf(quad)->GetLightingMaterial());
         lod->m_spParentDiffuse = LoadedTexture("red");
         lod->m_spParentNormal = LoadedTexture("white");
         lod->m_spNoiseTexture = LoadedTexture("grey");
       }},
      // Plain LOD land (feature 9): the parent blended in whole, no noise.
      {"LOD land without noise", [] {
         auto* material = new QXLightingShaderMaterialLODLandscape;
         material->m_afLODValues[2] = 1.0f;
         return material;
       },
       {{0, "white"}}, 33, 1.0f, Sun::kNone, 0.0f, {0xC0, 0x20, 0x10},
       [](NiTriShape* quad) {
         auto* lod = static_cast<QXLightingShaderMaterialLODLandscape*>(PropertyOf(quad)->GetLightingMaterial());
         lod->m_spParentDiffuse = LoadedTexture("red");
         lod->m_spParentNormal = LoadedTexture("white");
         lod->m_spNoiseTexture = LoadedTexture("grey");
       },
       0, 9},
      // Inside the high-detail range (less its 15-unit margin) LOD land leaves
      // the full land its place; within the margin (the quad's middle 90 from
      // the centre of a range 100 across each way) it is drawn.
      {"LOD land inside the high-detail range", [] { return new QXLightingShaderMaterialLODLandscape; },
       {{0, "white"}}, 33, 1.0f, Sun::kNone, 0.0f, {0x40, 0x40, 0x40},
       [](NiTriShape*) {
         const int32_t around[4] = {0, 100, 200, -100};
         QXShaderManager::SetHighDetailRange(around);
       }},
      {"LOD land within the high-detail range's margin", [] { return new QXLightingShaderMaterialLODLandscape; },
       {{0, "white"}}, 33, 1.0f, Sun::kNone, 0.0f, {255, 255, 255},
       [](NiTriShape*) {
         const int32_t margin[4] = {90, 100, 290, -100};
         QXShaderManager::SetHighDetailRange(margin);
       }},
      // With the preferences' blend switch off the parent shows nothing: white x 2 x grey.
      {"LOD land, blend off", [] {
         auto* material = new QXLightingShaderMaterialLODLandscape;
         material->m_afLODValues[2] = 1.0f;
         return material;
       },
       {{0, "white"}}, 33, 1.0f, Sun::kNone, 0.0f, {255, 255, 255},
       [](NiTriShape* quad) {
         auto* lod = static_cast<QXLightingShaderMaterialLODLandscape*>(PropertyOf(quad)->GetLightingMaterial());
         lod->m_spParentDiffuse = LoadedTexture("red");
         lod->m_spParentNormal = LoadedTexture("white");
         lod->m_spNoiseTexture = LoadedTexture("grey");
         QXShaderManager::SetBlendTerrainLODTextures(false);
       }},
      // LOD objects (flag 34), their high-detail form (flag 63) and the
      // instanced clouds (feature 17, which no flag gives) draw the lit
      // surface: white under an ambient of 0.5.
      {"LOD objects", base, {{0, "white"}}, 34, 0.5f, Sun::kNone, 0.0f, {128, 128, 128}},
      {"LOD objects, high detail", base, {{0, "white"}}, 63, 0.5f, Sun::kNone, 0.0f, {128, 128, 128}},
      {"world-map overlay", base, {{0, "white"}}, 34, 0.0f, Sun::kDown, 0.0f, {tilted, tilted, tilted},
       overlay("tilted", "flat", {1.0f, 0.0f, 0.0f, 1.0f})},
      {"world-map overlay, snow", base, {{0, "white"}}, 34, 0.0f, Sun::kDown, 0.0f, {tilted, tilted, tilted},
       overlay("flat", "tilted", {1.0f, 1.0f, -1.0f, 0.5f})},
      {"world-map overlay, no strength", base, {{0, "white"}}, 34, 0.0f, Sun::kDown, 0.0f, {0, 0, 0},
       overlay("tilted", "tilted", {0.0f, 1.0f, -1.0f, 0.5f})},
      // Snow without the sparkle (feature 10, no macros of its own): the lit surface.
      {"snow", [] { return new QXLightingShaderMaterialSnow; }, {{0, "white"}}, 0xFFFF, 0.5f, Sun::kNone, 0.0f,
       {128, 128, 128}, {}, 0, 10},
      {"clouds", base, {{0, "white"}}, 0xFFFF, 0.5f, Sun::kNone, 0.0f, {128, 128, 128}, {}, 0, 17},
      // Anisotropic lighting (flag 53): the sun overhead lies across the
      // grain (U along +z), sin 90 = 1, on the terminator (N.L = 0): x 0.5;
      // the plain term gives nothing there.
      {"anisotropic", base, {{0, "white"}}, 53, 0.0f, Sun::kDown, 0.0f, {128, 128, 128}, SetQuadTangents},
      {"plain, sun overhead", base, {{0, "white"}}, 0xFFFF, 0.0f, Sun::kDown, 0.0f, {0, 0, 0}, SetQuadTangents},
      // Ambient specular (no flag sets it): a white tint, power 1, on the
      // quad turned 60 degrees (N.V = 0.5) over black: (1 - 0.5)^1 x the
      // default normal map's full gloss.
      {"ambient specular", base, {{0, "black"}}, 0xFFFF, 0.0f, Sun::kNone, static_cast<float>(M_PI / 3),
       {128, 128, 128},
       [](NiTriShape*) {
         const float colours[18] = {};
         const float tint[3] = {1.0f, 1.0f, 1.0f};
         QXShaderManager::SetDirectionalAmbient(colours, tint, 1.0f);
       },
       0x40000},
      // Snow: the sparkle of normals facing out (H.N = cos 45 with the sun
      // overhead), strength 0.5, power 1; the specular term's power of 1000
      // leaves nothing of its own.
      {"snow sparkle",
       [] {
         auto* material = new QXLightingShaderMaterialSnow;
         const float sparkle[4] = {0.5f, 1.0f, 1.0f, 1.0f};
         std::copy(sparkle, sparkle + 4, material->m_afSparkleParams);
         material->m_fSpecularPower = 1000.0f;
         return material;
       },
       {{0, "black"}}, 41, 0.0f, Sun::kDown, 0.0f, {90, 90, 90},
       [](NiTriShape* quad) { PropertyOf(quad)->SetFlag(23, true); }},
      // Projected texture: with a strength of 1 at every slope the surface
      // takes the projected colour (0.6, 0.7, 0.8) under an ambient of 1; with
      // no slope start it takes none.
      {"projected", base, {{0, "white"}}, 23, 1.0f, Sun::kNone, 0.0f, {153, 179, 204},
       [](NiTriShape* quad) {
         const float values[4] = {0.0f, 0.0f, 1.0f, 1.0f};
         std::copy(values, values + 4, PropertyOf(quad)->m_afProjectedUVValues);
       }},
      {"projected, no slope", base, {{0, "white"}}, 23, 1.0f, Sun::kNone, 0.0f, {255, 255, 255},
       [](NiTriShape* quad) {
         const float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
         std::copy(values, values + 4, PropertyOf(quad)->m_afProjectedUVValues);
       }},
      // Back lighting: the sun from behind (N.L = -1) through the grey mask.
      {"back", base, {{0, "white"}, {7, "grey"}}, 59, 0.0f, Sun::kTowardsCamera, 0.0f, {128, 128, 128}},
      // Without the term the same set-ups stay dark.
      {"plain, sun from behind", base, {{0, "white"}, {7, "grey"}}, 0xFFFF, 0.0f, Sun::kTowardsCamera, 0.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    SetAmbient(c.m_ambient);
    if (c.m_sun == Sun::kNone) {
      NiPointer<NiDirectionalLight> dark = new NiDirectionalLight;
      dark->SetDiffuseColor(NiColor(0.0f, 0.0f, 0.0f));
      dark->Update(0.0f);
      m_node->SetSunLight(dark);
    }
    if (c.m_sun == Sun::kDown) SetSun(FeatureAboutZ(static_cast<float>(-M_PI / 2)));
    if (c.m_sun == Sun::kTowardsCamera) SetSun(FeatureAboutY(static_cast<float>(M_PI)));
    if (c.m_sun == Sun::kAlongZ) SetSun(FeatureAboutY(static_cast<float>(-M_PI / 2)));
    NiPointer<NiTriShape> quad = Quad("white");
    if (c.m_extraBits != 0 || c.m_feature != FeatureTechniqueProperty::kKeepFeature) {
      NiPointer<QXLightingShaderProperty> property = new FeatureTechniqueProperty(c.m_extraBits, c.m_feature);
      quad->SetShaderProperty(property);
    }
    quad->SetRotate(FeatureAboutY(c.m_turn));
    std::unique_ptr<QXLightingShaderMaterial> material(c.m_material());
    SetFeatureMaterial(quad, *material, c.m_slots);
    if (c.m_flag != 0xFFFF) PropertyOf(quad)->SetFlag(c.m_flag, true);
    if (c.m_setUp) c.m_setUp(quad);
    ExpectColour(At(DrawObject(quad), 32, 32), c.m_expected, 3, c.m_name);
    QXShaderManager::SetBlendTerrainLODTextures(true);
    QXShaderManager::SetWorldMapOverlayTextures(nullptr, nullptr);
    const int32_t noRange[4] = {};
    QXShaderManager::SetHighDetailRange(noRange);
    const float noParameters[8] = {};
    m_renderer->SetWorldMapParameters(noParameters);
  }
}

TEST_F(LightingFeaturePictureTest, ADistantLandChunkIsLitByItsModelSpaceNormalMap) {
  // The distant land's chunk shape: model-space normals (flag 12) and LOD
  // landscape (flag 33), no normals in its vertex data, its positions scaled
  // down by its local scale. Its normal map holds model directions: "out"
  // (0, 0.5, 0.5) is model -x, facing the camera; "flat" (0.5, 0.5, 1) is
  // model +z, along the quad. The sun shines along +x, into the quad.
  WriteTexture("data/textures/out.dds", 0xFF008080u);
  SetAmbient(0.0f);
  SetSun(NiMatrix3::IDENTITY);
  struct Case {
    const char* m_name;
    const char* m_normalMap;
    float m_turn;  // about y (radians)
    int m_expected;
  };
  const int turned = static_cast<int>(std::lround(255.0 * std::sqrt(0.5)));
  const Case cases[] = {
      {"facing the sun", "out", 0.0f, 255},
      {"map along the quad", "flat", 0.0f, 0},
      // The map's normals turn with the shape: 45 degrees from the sun.
      {"turned", "out", static_cast<float>(M_PI / 4), turned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    const NiPoint3 positions[4] = {{0, -5, -10}, {0, 5, -10}, {0, -5, 10}, {0, 5, 10}};
    const NiPoint2 uvs[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    const uint16_t triangles[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
    NiPointer<NiTriShapeData> data = new NiTriShapeData;
    data->SetData(4, positions, nullptr, nullptr, uvs, 1);
    data->SetTriangles(4, triangles);
    NiPointer<NiTriShape> land = new NiTriShape(data);
    land->SetName("land");
    land->SetScale(4.0f);
    land->SetTranslate(NiPoint3(100, 0, 0));
    land->SetRotate(FeatureAboutY(c.m_turn));
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    property->SetFlag(12, true);
    property->SetFlag(33, true);
    land->SetShaderProperty(property);
    QXLightingShaderMaterialLODLandscape material;
    SetFeatureMaterial(land, material, {{0, "white"}, {1, c.m_normalMap}});
    const int expected[3] = {c.m_expected, c.m_expected, c.m_expected};
    ExpectColour(At(DrawObject(land), 32, 32), expected, 3, c.m_name);
  }
}

TEST_F(LightingFeaturePictureTest, LeavesSwayByTheirNodesAmplitude) {
  // Amplitude 20 (the square root of the node's 400), the scene's time value
  // chosen so that the sway's sine is 1: the quad (y -20 to 20) rises by 20.
  NiPointer<QXLeafAnimNode> leaves = new QXLeafAnimNode;
  leaves->SetLeafAmplitude(400.0f);
  m_node->SetTreeAnimationValue(static_cast<float>(M_PI / 2) - 6.0f * leaves->GetLeafPhase());
  // Flutter needs vertex colours: white, whole leaf weight in their alpha.
  const NiColorA white[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  NiPointer<NiTriShape> quad = Quad("white", white);
  PropertyOf(quad)->SetFlag(37, true);
  PropertyOf(quad)->SetFlag(61, true);
  leaves->AttachChild(quad);
  leaves->Update(0.0f);
  const std::vector<uint32_t> pixels = DrawObject(leaves);
  m_node->SetTreeAnimationValue(3.0f);
  // 90 degrees across at distance 100: row = 32 - 32 y / 100.
  EXPECT_EQ(At(pixels, 32, 22), 0xFFFFFFFFu) << "y = 30, above the still quad, inside the swayed one";
  EXPECT_EQ(At(pixels, 32, 29), 0xFFFFFFFFu) << "y = 9, inside both";
  EXPECT_EQ(At(pixels, 32, 36), kGrey) << "y = -12, left by the swayed quad";
}

// A lit decal (dynamic-decal flag 27, vertex colours) lying on a red floor
// in the floor's own plane, as a clipped decal does: its colours' alpha runs
// from 0 on its left edge to 1 on its right, so it fades in across over the
// floor under it.
TEST_F(LightingFeaturePictureTest, ALitDecalsVertexAlphaFadesItOverTheFloorUnderIt) {
  m_bSharedDepth = true;
  NiPointer<NiNode> scene = new NiNode;
  scene->AttachChild(Quad("red"));
  const NiColorA fade[4] = {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  NiPointer<NiTriShape> decal = Quad("white", fade);
  PropertyOf(decal)->SetFlag(27, true);
  PropertyOf(decal)->SetFlag(37, true);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetFlags(236 | 1);  // blending source alpha over its inverse
  decal->AttachProperty(alpha);
  scene->AttachChild(decal);
  const std::vector<uint32_t> pixels = DrawObject(scene);
  m_bSharedDepth = false;
  // Column x shows z = (x + 0.5 - 32) * 100 / 32 of the quad, where the alpha is (z + 40) / 80.
  constexpr int kRed[3] = {0xC0, 0x20, 0x10};
  for (int x : {22, 27, 32, 37, 42}) {
    const float a = std::clamp(((x + 0.5f - 32.0f) * 100.0f / 32.0f + 40.0f) / 80.0f, 0.0f, 1.0f);
    int expected[3];
    for (int c = 0; c < 3; ++c) expected[c] = static_cast<int>(std::lround(255.0f * a + kRed[c] * (1.0f - a)));
    ExpectColour(At(pixels, x, 32), expected, 6, ("column " + std::to_string(x)).c_str());
  }
}

TEST_F(LightingFeaturePictureTest, TheFramesDepthIsResolvedIntoTheINTZTextureOnStageZero) {
  ASSERT_TRUE(QXShaderManager::IsINTZSupported());
  const uint32_t before = m_device->GetRenderStateRecord().m_counts.m_depthResolves;
  m_node->SetAt(5, Quad("white"));
  m_node->Update(0.0f);
  QXShaderManager::PrepareObject(m_node->GetAt(5), 0, 0);
  NiPointer<NiCamera> camera = ForwardCamera();
  QXCullingProcess process(nullptr);
  Draw(camera, process, kGrey, [&process] {
    static_cast<QXShaderAccumulator*>(process.GetAccumulator())->m_bDepthTextureOn = true;
  });
  EXPECT_EQ(m_device->GetRenderStateRecord().m_counts.m_depthResolves, before + 1);
  // The resolve found the texture it copies into on stage 0.
  NiTexture* depth = QXShaderManager::GetINTZDepthTexture(0, 0);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->GetWidth(), 64u);
  IDirect3DBaseTexture9* bound = nullptr;
  ASSERT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
  auto* data = static_cast<NiDX9TextureData*>(depth->GetRendererData());
  EXPECT_EQ(bound, data->GetD3DTexture());
  if (bound != nullptr) bound->Release();
}

// An adapter without INTZ: the quad's extra pass draws its depth into the
// scene depth target, which then is the depth texture; elsewhere it stays far.
TEST_F(LightingFeaturePictureTest, WithoutINTZTheExtraPassesDrawTheFramesDepthIntoTheSceneDepthTarget) {
  m_direct3D->SetINTZOffered(false);
  QXShaderManager::Initialize();
  ASSERT_FALSE(QXShaderManager::IsINTZSupported());
  NiPointer<NiTriShape> quad = Quad("white");
  PropertyOf(quad)->SetFlag(32, true);
  m_node->SetAt(5, quad);
  m_node->Update(0.0f);
  QXShaderManager::PrepareObject(quad, 0, 0);
  NiPointer<NiCamera> camera = ForwardCamera();
  QXCullingProcess process(nullptr);
  const std::vector<uint32_t> scene = Draw(camera, process, kGrey, [&process] {
    auto* accumulator = static_cast<QXShaderAccumulator*>(process.GetAccumulator());
    accumulator->m_bDepthTextureOn = true;
    accumulator->m_bExtraPassesOn = true;
  });
  EXPECT_EQ(At(scene, 32, 32), 0xFFFFFFFFu) << "the scene's target is drawn as before";
  QXRenderTargetGroup* target = ImageSpaceManager::GetSingleton()->GetDepthBuffer();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(QXShaderManager::GetDepthTexture(), target->GetTexture());
  IDirect3DSurface9* surface = target->GetCurrentBuffer()->GetColourSurface();
  D3DSURFACE_DESC description{};
  ASSERT_EQ(surface->GetDesc(&description), D3D_OK);
  IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(m_device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                   D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D3D_OK);
  ASSERT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  auto depthAt = [&](uint32_t x, uint32_t y) {
    float value = 0.0f;
    std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    return value;
  };
  const float centre = depthAt(description.Width / 2, description.Height / 2), corner = depthAt(1, 1);
  copy->UnlockRect();
  copy->Release();
  EXPECT_EQ(description.Format, D3DFMT_R32F);
  EXPECT_FLOAT_EQ(corner, 1.0f);
  // The quad's own depth, nearer than the far plane.
  EXPECT_GT(centre, 0.0f);
  EXPECT_LT(centre, 1.0f);
  m_direct3D->SetINTZOffered(true);
  QXShaderManager::Initialize();
}

TEST_F(LightingFeaturePictureTest, LevelOfDetailShapesDrawNothingWhileTheRendererSuppressesThem) {
  for (const bool suppress : {false, true}) {
    NiPointer<NiTriShape> quad = Quad("white");
    // The same quad as a level-of-detail shape: its four triangles in level 0, mode 1 (the first level).
    NiPointer<QXLODTriShape> lod = new QXLODTriShape(static_cast<NiTriShapeData*>(quad->GetModelData()));
    lod->SetLevelSize(0, 4);
    lod->SetLODMode(1);
    lod->SetTranslate(quad->GetTranslate());
    lod->SetShaderProperty(quad->GetShaderProperty());
    m_renderer->SetSuppressLODShapes(suppress);
    const uint32_t pixel = At(DrawObject(lod), 32, 32);
    m_renderer->SetSuppressLODShapes(false);
    EXPECT_EQ(pixel, suppress ? kGrey : 0xFFFFFFFFu) << suppress;
  }
}

TEST_F(LightingFeaturePictureTest, ASkinnedBarFollowsTheBoneTheSampleIdleClipTurns) {
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleBehaviorProject((m_folder.GetPath() / "data").string(), written)) << written.m_error;
  QXhkbHkxDB::Initialize();
  // The sample skeleton's bones: the bar's left edge hangs on Bip01, its
  // right edge on Bip01 Spine, 10 above it in the bind pose.
  // The clip also holds Bip01 at its model's origin, so the model stands at x = 100.
  NiPointer<NiNode> model = new NiNode;
  model->SetTranslate(NiPoint3(100, 0, 0));
  NiNode* pelvis = new NiNode;
  pelvis->SetName("Bip01");
  NiNode* spine = new NiNode;
  spine->SetName("Bip01 Spine");
  spine->SetTranslate(NiPoint3(0, 0, 10));
  model->AttachChild(pelvis);
  pelvis->AttachChild(spine);
  NiPointer<NiTriShape> bar = Quad("white");
  PropertyOf(bar)->SetFlag(1, true);
  std::vector<NiSkinData::BoneData> bones(2);
  bones[1].m_kSkinToBone.m_Translate = NiPoint3(0, 0, -10);
  NiPointer<NiSkinData> data = new NiSkinData;
  data->SetBones(bones);
  NiSkinPartition::Partition partition;
  partition.m_pusBones = {0, 1};
  partition.m_pusVertexMap = {0, 1, 2, 3};
  partition.m_usBonesPerVertex = 1;
  partition.m_pfWeights = {1, 1, 1, 1};
  partition.m_pucBonePalette = {0, 0, 1, 1};
  partition.m_pusTriList = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
  NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
  partitions->SetPartitions({partition});
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  skin->SetSkinData(data);
  skin->SetSkinPartition(partitions);
  skin->SetBones({pelvis, spine});
  bar->SetSkinInstance(skin);
  model->AttachChild(bar);

  // In its bind pose the bar stands straight across the view.
  std::vector<uint32_t> pixels = DrawObject(model);
  EXPECT_EQ(At(pixels, 25, 32), 0xFFFFFFFFu) << "left half";
  EXPECT_EQ(At(pixels, 43, 32), 0xFFFFFFFFu) << "right edge at z = 40";

  // A second into the idle the spine is turned 90 degrees: the right half
  // swings back along the view and its edge comes in to z = 10.
  {
    QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
    ASSERT_TRUE(graph->Load(SampleData::kSampleBehaviorProject, true));
    ASSERT_TRUE(graph->Activate());
    graph->SetTarget(model);
    QXhkbAnimationGraph::UpdateData step;
    step.m_timeDelta = 1.0f;
    step.m_forceFullUpdate = true;
    graph->Update(step, nullptr);
  }
  pixels = DrawObject(model);
  EXPECT_EQ(At(pixels, 25, 32), 0xFFFFFFFFu) << "left half stays";
  EXPECT_EQ(At(pixels, 43, 32), kGrey) << "right edge turned away";
  m_node->SetAt(5, nullptr);
  QXhkbHkxDB::Shutdown();
}
