#include "tools/SampleData/SampleSky.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXCore/QXMathConstants.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"
#include "tools/SampleData/SampleBox.h"

namespace SampleData {

namespace {

// A square ARGB texture of side texels (a power of two) with all its
// mipmaps, each texel the colour at its centre (u, v in 0..1).
std::string PatternTexture(uint32_t side, const std::function<uint32_t(float, float)>& colour) {
  uint32_t levels = 1;
  while ((side >> (levels - 1)) > 1) ++levels;
  const uint32_t header[31] = {124, 0x2100F, side, side, side * 4, 0, levels, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x401008, 0, 0, 0, 0};
  std::string dds = "DDS ";
  const auto put = [&dds](uint32_t word) {
    for (int i = 0; i < 4; ++i) dds.push_back(static_cast<char>(word >> (8 * i) & 0xFF));
  };
  for (uint32_t word : header) put(word);
  for (uint32_t size = side; size >= 1; size /= 2) {
    for (uint32_t y = 0; y < size; ++y) {
      for (uint32_t x = 0; x < size; ++x) {
        put(colour((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                   (static_cast<float>(y) + 0.5f) / static_cast<float>(size)));
      }
    }
  }
  return dds;
}

// rgb (0xRRGGBB) with an alpha of 0..1.
uint32_t WithAlpha(uint32_t rgb, float alpha) {
  return static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f) << 24 | (rgb & 0xFFFFFFu);
}

// The distance of (u, v) from the texture's middle, 1 at the middle of an edge.
float FromMiddle(float u, float v) { return 2.0f * std::hypot(u - 0.5f, v - 0.5f); }

// SampleWeather's clouds: one soft white puff in each repeat (a fifth of it
// covered), the rest clear, so that the sky shows between the layers' puffs.
std::string CloudTexture() {
  return PatternTexture(16, [](float u, float v) {
    return WithAlpha(0xFFFFFFu, (0.5f - FromMiddle(u, v)) * 4.0f);
  });
}

// The sun (the file the built-in default climate names too): a yellow disc
// in the middle of its quad, about a seventh of the quad across with a soft
// rim, clear round it, so that only the disc adds its light to the sky (the
// quad, 850 units across 400 units away, fills the view looking up at noon).
std::string SunTexture() {
  return PatternTexture(64, [](float u, float v) { return WithAlpha(0xFFE040u, (0.14f - FromMiddle(u, v)) * 25.0f); });
}

// The sun's glare: a pale halo fading from the middle of its quad to clear
// at half its side, so that a shown glare lights the sky about the sun only.
std::string SunGlareTexture() {
  return PatternTexture(32, [](float u, float v) {
    const float fade = std::max(0.0f, 1.0f - FromMiddle(u, v));
    return WithAlpha(0xFFF0B0u, 0.6f * fade * fade);
  });
}

NiPointer<NiTriShape> SkyGeometry(const char* name, NiTriShapeData* data, uint32_t objectType) {
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetName(name);
  NiPointer<QXSkyShaderProperty> property = new QXSkyShaderProperty();
  property->SetObjectType(objectType);
  shape->SetShaderProperty(property);
  return shape;
}

// The weights of the sky shader's three gradient colours (Horizon,
// Sky-Lower, Sky-Upper in red, green and blue) at height t of the dome, 0
// at its rim and 1 at its top: the horizon colour fades into the lower sky
// by half height, the lower into the upper sky at the top.
NiColorA DomeWeights(float t) {
  const float horizon = std::max(0.0f, 1.0f - 2.0f * t), upper = std::max(0.0f, 2.0f * t - 1.0f);
  return NiColorA(horizon, 1.0f - horizon - upper, upper, 1.0f);
}

// A half sphere of radius r above the origin, its faces turned inwards:
// 16 segments round, 4 rings up, and the top point; the vertex colours
// weigh the three sky colours by height.
NiPointer<NiTriShapeData> DomeData(float r) {
  constexpr int kSegments = 16, kRings = 4;
  std::vector<NiPoint3> positions, normals;
  std::vector<NiColorA> colours;
  std::vector<NiPoint2> uvs;
  for (int ring = 0; ring < kRings; ++ring) {
    const float up = (QXMath::kPi / 2.0f) * static_cast<float>(ring) / kRings;
    for (int segment = 0; segment < kSegments; ++segment) {
      const float round = 2.0f * QXMath::kPi * static_cast<float>(segment) / kSegments;
      const NiPoint3 at(std::cos(up) * std::cos(round), std::cos(up) * std::sin(round), std::sin(up));
      positions.push_back(NiPoint3(at.x * r, at.y * r, at.z * r));
      normals.push_back(NiPoint3(-at.x, -at.y, -at.z));
      colours.push_back(DomeWeights(static_cast<float>(ring) / kRings));
      uvs.push_back(NiPoint2(static_cast<float>(segment) / kSegments, 1.0f - static_cast<float>(ring) / kRings));
    }
  }
  const uint16_t top = static_cast<uint16_t>(positions.size());
  positions.push_back(NiPoint3(0.0f, 0.0f, r));
  normals.push_back(NiPoint3(0.0f, 0.0f, -1.0f));
  colours.push_back(DomeWeights(1.0f));
  uvs.push_back(NiPoint2(0.5f, 0.0f));
  std::vector<uint16_t> triangles;
  const auto index = [](int ring, int segment) { return static_cast<uint16_t>(ring * kSegments + segment % kSegments); };
  for (int ring = 0; ring < kRings; ++ring) {
    for (int segment = 0; segment < kSegments; ++segment) {
      const uint16_t a = index(ring, segment), b = index(ring, segment + 1);
      if (ring + 1 == kRings) {
        triangles.insert(triangles.end(), {a, top, b});
        continue;
      }
      const uint16_t c = index(ring + 1, segment), d = index(ring + 1, segment + 1);
      triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(static_cast<uint16_t>(positions.size()), positions.data(), normals.data(), colours.data(), uvs.data(), 1);
  data->SetTriangles(static_cast<uint16_t>(triangles.size() / 3), triangles.data());
  return data;
}

// A flat square of half-side s at height z, seen from below.
NiPointer<NiTriShapeData> LayerData(float s, float z) {
  const NiPoint3 positions[4] = {NiPoint3(-s, -s, z), NiPoint3(s, -s, z), NiPoint3(-s, s, z), NiPoint3(s, s, z)};
  const NiPoint3 down(0.0f, 0.0f, -1.0f);
  const NiPoint3 normals[4] = {down, down, down, down};
  const NiPoint2 uvs[4] = {NiPoint2(0.0f, 0.0f), NiPoint2(4.0f, 0.0f), NiPoint2(0.0f, 4.0f), NiPoint2(4.0f, 4.0f)};
  const uint16_t triangles[6] = {0, 2, 1, 1, 2, 3};  // facing down
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(4, positions, normals, nullptr, uvs, 1);
  data->SetTriangles(2, triangles);
  return data;
}

// The night sky's stars: small white squares on a sphere of radius r,
// facing its centre, every 4 degrees round and up from 2 to 74 degrees
// above the horizon, each row turned by half a step from the one below.
// The sky shader adds the weather's Stars colour through the white vertex
// colours; between the stars nothing is drawn.
NiPointer<NiTriShapeData> StarsData(float r) {
  constexpr float kHalf = 20.0f, kDegrees = QXMath::kPi / 180.0f;
  std::vector<NiPoint3> positions, normals;
  std::vector<NiColorA> colours;
  std::vector<NiPoint2> uvs;
  std::vector<uint16_t> triangles;
  for (int row = 0; row <= 18; ++row) {
    const float up = (2.0f + 4.0f * static_cast<float>(row)) * kDegrees;
    for (int step = 0; step < 90; ++step) {
      const float round = (4.0f * static_cast<float>(step) + (row % 2 != 0 ? 2.0f : 0.0f)) * kDegrees;
      const NiPoint3 out(std::cos(up) * std::cos(round), std::cos(up) * std::sin(round), std::sin(up));
      // Two directions across the star: along the row, and up the sphere.
      const NiPoint3 along(-std::sin(round), std::cos(round), 0.0f);
      const NiPoint3 rise(-std::sin(up) * std::cos(round), -std::sin(up) * std::sin(round), std::cos(up));
      const uint16_t first = static_cast<uint16_t>(positions.size());
      for (const auto& [a, b] : {std::pair<float, float>{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}}) {
        positions.push_back(NiPoint3(out.x * r + (along.x * a + rise.x * b) * kHalf,
                                     out.y * r + (along.y * a + rise.y * b) * kHalf,
                                     out.z * r + (along.z * a + rise.z * b) * kHalf));
        normals.push_back(NiPoint3(-out.x, -out.y, -out.z));
        colours.push_back(NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
        uvs.push_back(NiPoint2(a > 0.0f ? 1.0f : 0.0f, b > 0.0f ? 1.0f : 0.0f));
      }
      // Both faces, so that no winding hides a star.
      const uint16_t q[4] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                             static_cast<uint16_t>(first + 3)};
      triangles.insert(triangles.end(), {q[0], q[1], q[2], q[1], q[3], q[2], q[0], q[2], q[1], q[1], q[2], q[3]});
    }
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(static_cast<uint16_t>(positions.size()), positions.data(), normals.data(), colours.data(), uvs.data(), 1);
  data->SetTriangles(static_cast<uint16_t>(triangles.size() / 3), triangles.data());
  return data;
}

std::string StarsModel() {
  NiPointer<NiNode> root = new NiNode();
  root->AttachChild(SkyGeometry("Sample Stars", StarsData(3900.0f), QXSkyShaderProperty::kStars));
  return StreamModelBytes(root);
}

std::string DomeModel(const char* name, float radius, uint32_t objectType) {
  NiPointer<NiNode> root = new NiNode();
  root->AttachChild(SkyGeometry(name, DomeData(radius), objectType));
  return StreamModelBytes(root);
}

std::string CloudsModel() {
  NiPointer<NiNode> root = new NiNode();
  for (int layer = 0; layer < kSampleCloudLayerCount; ++layer) {
    const std::string name = "Clouds Layer " + std::to_string(layer);
    root->AttachChild(SkyGeometry(name.c_str(), LayerData(3000.0f, 1500.0f - 100.0f * layer), QXSkyShaderProperty::kClouds));
  }
  return StreamModelBytes(root);
}

// The aurora: a green curtain low over the north-north-eastern horizon,
// drawn by the effect shader (the sky fades it in at night); the northern
// sky west of it stays clear.
std::string AuroraModel() {
  QXShaderSDM::Startup();
  const NiPoint3 positions[4] = {NiPoint3(150.0f, 3500.0f, 100.0f), NiPoint3(2400.0f, 3500.0f, 100.0f),
                                 NiPoint3(150.0f, 3300.0f, 900.0f), NiPoint3(2400.0f, 3300.0f, 900.0f)};
  const NiPoint3 south(0.0f, -1.0f, 0.0f);
  const NiPoint3 normals[4] = {south, south, south, south};
  const NiPoint2 uvs[4] = {NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f), NiPoint2(0.0f, 0.0f), NiPoint2(1.0f, 0.0f)};
  const uint16_t triangles[12] = {0, 1, 2, 1, 3, 2, 0, 2, 1, 1, 2, 3};  // both faces
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(4, positions, normals, nullptr, uvs, 1);
  data->SetTriangles(4, triangles);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetName("Sample Aurora");
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty();
  QXEffectShaderMaterial material;
  const float colour[4] = {0.2f, 0.85f, 0.45f, 0.6f};
  for (int i = 0; i < 4; ++i) material.m_afBaseColor[i] = colour[i];
  property->SetMaterial(&material, true);
  shape->SetShaderProperty(property);
  NiPointer<NiNode> root = new NiNode();
  root->AttachChild(shape);
  return StreamModelBytes(root);
}

// The sky static: an upright white sheet, 1600 wide and 800 high, standing
// on its origin and facing south on both faces, drawn by the effect shader
// in the colour the sky gives it (external emittance): the weather's Sky
// Statics colour.
std::string SkyStaticModel() {
  QXShaderSDM::Startup();
  const NiPoint3 positions[4] = {NiPoint3(-800.0f, 0.0f, 0.0f), NiPoint3(800.0f, 0.0f, 0.0f),
                                 NiPoint3(-800.0f, 0.0f, 800.0f), NiPoint3(800.0f, 0.0f, 800.0f)};
  const NiPoint3 south(0.0f, -1.0f, 0.0f);
  const NiPoint3 normals[4] = {south, south, south, south};
  const NiPoint2 uvs[4] = {NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f), NiPoint2(0.0f, 0.0f), NiPoint2(1.0f, 0.0f)};
  const uint16_t triangles[12] = {0, 1, 2, 1, 3, 2, 0, 2, 1, 1, 2, 3};
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(4, positions, normals, nullptr, uvs, 1);
  data->SetTriangles(4, triangles);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetName("Sample Sky Static");
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty();
  QXEffectShaderMaterial material;
  for (int i = 0; i < 4; ++i) material.m_afBaseColor[i] = 1.0f;
  property->SetMaterial(&material, true);
  property->SetFlag(29, true);  // coloured from outside
  shape->SetShaderProperty(property);
  NiPointer<NiNode> root = new QXFadeNode();  // a placed model's root
  root->AttachChild(shape);
  return StreamModelBytes(root);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SampleSkyFiles(const TextureWriter& texture) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"Meshes/Sky/Atmosphere.nif", DomeModel("Sample Sky Dome", 4000.0f, QXSkyShaderProperty::kSkyDome)},
      {"Meshes/Sky/Clouds.nif", CloudsModel()},
      {"Meshes/Sky/SampleAurora.nif", AuroraModel()},
      {"Meshes/Sky/Stars.nif", StarsModel()},
      {"Meshes/Sky/SampleSkyStatic.nif", SkyStaticModel()},
      {"Textures/Sky/Sun.dds", SunTexture()},
      {"Textures/Sky/SunGlare.dds", SunGlareTexture()},
      {"Textures/Sky/MoonShadow.dds", texture(0xFF101018u, 0xFF101018u)},
      {"Textures/Sky/SampleClouds.dds", CloudTexture()},
  };
  const char* const phases[] = {"full", "three_wan", "half_wan", "one_wan", "one_wax", "half_wax", "three_wax"};
  for (const char* moon : {"Pellun", "Tevira"}) {
    for (const char* phase : phases) {
      files.push_back({std::string("Textures/Sky/") + moon + "_" + phase + ".dds", texture(0xFFE8E8F0u, 0xFFC8C8D8u)});
    }
  }
  for (const auto& file : files) {
    if (file.second.empty()) return {};
  }
  return files;
}

}  // namespace SampleData
