// The precipitation shape of a shader particle geometry form: 1000
// camera-facing quads in a 10 x 10 x 10 lattice filling a cube of box size,
// each quad turned and offset on the graphics card through a four-float
// stream per vertex, with a particle shader property and a rain or snow
// emitter that carry the motion.

#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/QRNForms/World/VLTShaderParticleGeometryData.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXCore/QXTArray.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXParticleShaderProperty.h"
#include "QXShader/Shaders/QXParticleShaderRainEmitter.h"
#include "QXShader/Shaders/QXParticleShaderSnowEmitter.h"

namespace {

constexpr uint32_t kLatticeSide = 10;
constexpr uint32_t kParticleCount = kLatticeSide * kLatticeSide * kLatticeSide;
constexpr uint32_t kVertexCount = kParticleCount * 4;
constexpr uint32_t kTriangleCount = kParticleCount * 2;
constexpr uint32_t kExtraFloatsPerVertex = 4;  // rotated corner X, Y, rotated centre offset X, Y
// The kit's element type of a stream of four floats.
constexpr uint32_t kStreamTypeFloat4 = 4;
constexpr uint32_t kShapeFlagPrecipitation = 0x800;
constexpr uint32_t kShaderFlagParticle = 31;
constexpr uint32_t kShaderFlagSecond = 32;
constexpr const char* kDefaultTexture = "textures\\effects\\FXSmokeSoftSub.dds";

// A uniform value in [0, 1): the shared generator's next 32-bit number times 2^-32.
float Random() {
  const uint32_t bits = GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu);
  const float value = float(double(bits) * 0x1p-32);
  return value < 1.0f ? value : 0x1.fffffep-1f;  // rounding to float must not reach 1
}

}  // namespace

void VLTShaderParticleGeometryData::BuildPrecipitation(float windSpeed, float windDirection,
                                                       NiPointer<NiTriShape>& out) {
  // A form edited in its dialog may hold 0 subtextures or a box of 0, which
  // the lattice below divides by: the load's fix-ups hold here too.
  ApplyLoadFixUps();

  // Buffers; the extra records are assembled on the thread's scrap heap.
  std::vector<NiPoint3> positions(kVertexCount);
  std::vector<NiPoint2> textures(kVertexCount);
  std::vector<uint16_t> indices(kTriangleCount * 3);
  QXTArray<float, QXScrapArrayAllocator> extra;
  extra.SetSize(kVertexCount * kExtraFloatsPerVertex);

  // The lattice.
  const float box = float(GetUInt(kBoxSize));
  const float cell = box / 9.0f;
  const float jitter = cell / 2.0f;
  const float span = GetFloat(kCenterOffsetMax) - GetFloat(kCenterOffsetMin);
  const uint32_t columns = GetUInt(kSubtextureCountX);
  const uint32_t rows = GetUInt(kSubtextureCountY);

  // The corners of a quad, in vertex order, and of its subtexture.
  const float sizeX = GetFloat(kParticleSizeX);
  const float sizeY = GetFloat(kParticleSizeY);
  const float corners[4][2] = {{sizeX, sizeY}, {sizeX, -sizeY}, {-sizeX, -sizeY}, {-sizeX, sizeY}};
  const float textureCorners[4][2] = {
      {1.0f / float(columns), 1.0f / float(rows)}, {1.0f / float(columns), 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f / float(rows)}};
  const float rotationRange = GetFloat(kInitialRotationRange);

  // The particles, 100 a + 10 b + c.
  uint32_t vertex = 0;
  uint32_t index = 0;
  for (uint32_t a = 0; a < kLatticeSide; ++a) {
    for (uint32_t b = 0; b < kLatticeSide; ++b) {
      for (uint32_t c = 0; c < kLatticeSide; ++c) {
        NiPoint3 position{box + cell * float(a), box + cell * float(b), box + cell * float(c)};
        position.x += jitter * (2.0f * Random() - 1.0f);
        position.y += jitter * (2.0f * Random() - 1.0f);
        position.z += jitter * (2.0f * Random() - 1.0f);
        // The outer layers' jitter may leave the box: they wrap back into box..2 box.
        const auto outer = [](uint32_t value) { return value == 0 || value == kLatticeSide - 1; };
        if (outer(a) || outer(b) || outer(c)) {
          position.x = std::fmod(position.x, box) + box;
          position.y = std::fmod(position.y, box) + box;
          position.z = std::fmod(position.z, box) + box;
        }
        const float rotation = (Random() - 0.5f) * rotationRange * QXMath::kPi / 180.0f;
        const float sine = std::sin(rotation);
        const float cosine = std::cos(rotation);
        const float offset = Random() * span;
        const uint32_t subtexture = GetSharedRandomNumberGenerator().GetRandom(columns * rows);
        const float uBase = float(subtexture % columns) / float(columns);
        const float vBase = float(subtexture / columns) / float(rows);
        for (uint32_t corner = 0; corner < 4; ++corner) {
          const float cornerX = corners[corner][0];
          const float cornerY = corners[corner][1];
          positions[vertex + corner] = position;
          float* record = extra.GetData() + size_t{vertex + corner} * kExtraFloatsPerVertex;
          record[0] = cornerX * cosine + cornerY * sine;
          record[1] = cornerY * cosine - cornerX * sine;
          record[2] = offset * cosine;
          record[3] = -offset * sine;
          textures[vertex + corner] = {uBase + textureCorners[corner][0], vBase + textureCorners[corner][1]};
        }
        const uint16_t first = uint16_t(vertex);
        const uint16_t triangles[6] = {uint16_t(first + 1), first, uint16_t(first + 2),
                                       uint16_t(first + 2), first, uint16_t(first + 3)};
        for (uint16_t value : triangles) indices[index++] = value;
        vertex += 4;
      }
    }
  }

  // The shape with its extra stream.
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(uint16_t(kVertexCount), positions.data(), nullptr, nullptr, textures.data(), 1);
  data->SetTriangles(uint16_t(kTriangleCount), indices.data());
  NiAdditionalGeometryData::DataStream stream;
  stream.m_uiType = kStreamTypeFloat4;
  stream.m_uiUnitSize = sizeof(float);
  stream.m_uiStride = kExtraFloatsPerVertex * sizeof(float);
  const auto* bytes = reinterpret_cast<const uint8_t*>(extra.GetData());
  stream.m_kData.assign(bytes, bytes + size_t{kVertexCount} * stream.m_uiStride);
  NiPointer<NiAdditionalGeometryData> additional = new NiAdditionalGeometryData();
  std::vector<NiAdditionalGeometryData::DataStream> streams;
  streams.push_back(std::move(stream));
  additional->SetStreams(uint16_t(kVertexCount), std::move(streams));
  data->SetAdditionalGeometryData(additional);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetFlags(shape->GetFlags() | kShapeFlagPrecipitation);

  // The shader property and its texture.
  NiPointer<QXParticleShaderProperty> property = new QXParticleShaderProperty();
  property->SetFlag(kShaderFlagParticle, true);
  property->SetFlag(kShaderFlagSecond, false);
  const char* path = HasPath() ? GetPath() : kDefaultTexture;
  NiPointer<NiTexture> texture;
  QXShaderManager::GetTexture(path, true, texture, false, 0);
  if (texture == nullptr) {
    // The renderer has no error texture to stand in: the slot stays empty.
    ReportWarning(WarningCategory::Textures, "Precipitation, failed to load %s", path);
  }
  property->SetTexture(texture);
  shape->SetShaderProperty(property);

  // The emitter of the particle type.
  const uint32_t type = GetUInt(kParticleType);
  NiPointer<QXParticleShaderCubeEmitter> emitter;
  if (type == kTypeSnow) {
    emitter = new QXParticleShaderSnowEmitter();
  } else {
    if (type != kTypeRain) QX_REPORT("Invalid particle type for VLTShaderParticleGeometryData");
    emitter = new QXParticleShaderRainEmitter();
  }
  property->AddEmitter(emitter);

  // Its parameters.
  emitter->SetWindVelocity({std::cos(windDirection) * windSpeed, std::sin(windDirection) * windSpeed, 0.0f});
  emitter->SetGravity({0.0f, 0.0f, -GetFloat(kGravityVelocity)});
  emitter->SetRotationVelocity(GetFloat(kRotationVelocity) * QXMath::kPi / 180.0f);
  emitter->SetBoxSize(box);
  emitter->SetPassValue(0.0f);
  for (uint32_t i = 0; i < QXParticleShaderCubeEmitter::kRandomOffsetCount; ++i) {
    const float x = Random() * box;
    const float y = Random() * box;
    const float z = Random() * box;
    emitter->SetRandomOffset(i, {x, y, z});
  }

  // The shape goes to the caller, prepared for drawing.
  out = shape;
  QXShaderManager::PrepareObject(shape, 0, 0);
}

namespace {

// How strongly the wind drives falling rain and snow.
constexpr GameSettingTableEntry kPrecipitationGameSettings[] = {FloatGameSetting("fPrecipWindMult", 500.0f)};
static_assert(IsGameSettingTableSound(kPrecipitationGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> PrecipitationGameSettings() { return kPrecipitationGameSettings; }
