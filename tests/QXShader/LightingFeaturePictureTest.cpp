// What the lighting shader draws beyond the plain lit surface, read back
// from a 64 x 64 target on the device over GL: a skinned quad bent by its two
// bones, a faded box without an alpha property of its own, a rotated
// environment-mapped box lit by the sun in world space, a land quad showing
// its base texture under its weighted layers, fog by distance, and one case per feature or lighting
// term (glow, face, face tint, hair, soft, rim and back lighting).

#include "EffectReadBackSupport.h"

#include <cmath>

#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderMaterialGlowmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialHair.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/QXShaderUtil.h"

using namespace ReadBackTest;

namespace {

constexpr uint32_t kGrey = 0xFF404040u;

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

class LightingFeaturePictureTest : public ReadBackFixture {
 protected:
  void SetUp() override {
    ReadBackFixture::SetUp();
    if (m_device == nullptr) return;
    WriteTexture("data/textures/red.dds", 0xFFC02010u);
    WriteTexture("data/textures/grey.dds", 0xFF808080u);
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
  static NiPointer<NiTriShape> Quad(const char* texture) {
    const NiPoint3 positions[4] = {{0, -20, -40}, {0, 20, -40}, {0, -20, 40}, {0, 20, 40}};
    const NiPoint3 normals[4] = {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};
    const NiPoint2 uvs[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    const uint16_t triangles[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
    NiPointer<NiTriShapeData> data = new NiTriShapeData;
    data->SetData(4, positions, normals, nullptr, uvs, 1);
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
  std::vector<NiPointer<NiNode>> m_bones;
};

}  // namespace

TEST_F(LightingFeaturePictureTest, ASkinnedQuadIsDrawnWhereItsTwoBonesPutIt) {
  NiPointer<NiTriShape> quad = Quad("white");
  PropertyOf(quad)->SetFlag(1, true);
  // Bone 0 holds the left edge where the quad stands; bone 1 lifts the right edge by 30.
  std::vector<NiAVObject*> bones;
  for (float lift : {0.0f, 30.0f}) {
    NiPointer<NiNode> bone = new NiNode;
    bone->SetTranslate(NiPoint3(100, lift, 0));
    bone->Update(0.0f);
    m_bones.push_back(bone);
    bones.push_back(bone);
  }
  NiPointer<NiSkinData> data = new NiSkinData;
  data->SetBones(std::vector<NiSkinData::BoneData>(2));
  NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
  NiSkinPartition::Partition partition;
  partition.m_pusBones = {0, 1};
  partition.m_pusVertexMap = {0, 1, 2, 3};
  partition.m_usBonesPerVertex = 1;
  partition.m_pfWeights = {1, 1, 1, 1};
  partition.m_pucBonePalette = {0, 0, 1, 1};
  partition.m_pusTriList = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
  partitions->SetPartitions({partition});
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  skin->SetSkinData(data);
  skin->SetSkinPartition(partitions);
  skin->SetBones(bones);
  quad->SetSkinInstance(skin);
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
  enum class Sun { kNone, kDown, kTowardsCamera };
  struct Case {
    const char* m_name;
    std::function<QXLightingShaderMaterial*()> m_material;
    std::initializer_list<std::pair<uint32_t, const char*>> m_slots;
    uint32_t m_flag;
    float m_ambient;
    Sun m_sun;
    float m_turn;  // the quad's turn about y (radians)
    int m_expected[3];
  };
  auto base = [] { return new QXLightingShaderMaterial; };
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
      // Back lighting: the sun from behind (N.L = -1) through the grey mask.
      {"back", base, {{0, "white"}, {7, "grey"}}, 59, 0.0f, Sun::kTowardsCamera, 0.0f, {128, 128, 128}},
      // Without the term the same set-ups stay dark.
      {"plain, sun from behind", base, {{0, "white"}, {7, "grey"}}, 0xFFFF, 0.0f, Sun::kTowardsCamera, 0.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SetAmbient(c.m_ambient);
    if (c.m_sun == Sun::kDown) SetSun(FeatureAboutZ(static_cast<float>(-M_PI / 2)));
    if (c.m_sun == Sun::kTowardsCamera) SetSun(FeatureAboutY(static_cast<float>(M_PI)));
    NiPointer<NiTriShape> quad = Quad("white");
    quad->SetRotate(FeatureAboutY(c.m_turn));
    std::unique_ptr<QXLightingShaderMaterial> material(c.m_material());
    SetFeatureMaterial(quad, *material, c.m_slots);
    if (c.m_flag != 0xFFFF) PropertyOf(quad)->SetFlag(c.m_flag, true);
    ExpectColour(At(DrawObject(quad), 32, 32), c.m_expected, 3, c.m_name);
  }
}
