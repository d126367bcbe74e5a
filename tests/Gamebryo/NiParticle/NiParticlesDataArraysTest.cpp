// The particle data's optional per-particle arrays (radii, colours, rotation
// axes and speeds) and its sub-texture offset table: the block says which
// arrays the particles have and stores the table, byte for byte; the arrays
// stay with their particles, and the strip and physics particle classes read
// them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Gamebryo/CoreLibs/NiParticle/QXPSysHavokUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiMeshPSysData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/NiStreamTestSupport.h"

namespace {

// The geometry data's part of a particle block: no vertices, normals, colours or texture sets.
NiStreamTest::Bytes GeometryPart() {
  NiStreamTest::Bytes block;
  block.U16(0).U8(0).U8(0);
  block.F32(0).F32(0).F32(0).F32(0).U8(0).U16(0);
  return block;
}

// A block of capacity 4 with every array and a table of count entries (two
// given: the halves of a 2 x 1 atlas; a larger count claims what is not there).
NiStreamTest::Bytes FullBlock(uint16_t count) {
  NiStreamTest::Bytes block = GeometryPart();
  block.U16(4).U8(1).U8(1);          // capacity, sizes, sub-texture indices
  block.U8(1).U8(1).U8(1).U8(1);     // radii, colours, rotation axes, rotation speeds
  block.U16(count);
  block.F32(0.0f).F32(0.0f).F32(0.5f).F32(1.0f);
  block.F32(0.5f).F32(0.0f).F32(0.5f).F32(1.0f);
  return block;
}

NiStreamTest::Bytes FileOf(const NiStreamTest::Bytes& block) {
  return NiStreamTest::File({"NiParticlesData"}, {{0, block}}, {0});
}

bool LoadBytes(NiStream& stream, const NiStreamTest::Bytes& file) {
  return stream.LoadFromBuffer(reinterpret_cast<const char*>(file.Data().data()), static_cast<uint32_t>(file.Size()));
}

}  // namespace

TEST(NiParticlesDataArrays, ABlockWithEveryArrayAndAnOffsetTableLoadsAndSavesTheSameBytes) {
  const NiStreamTest::Bytes file = FileOf(FullBlock(2));
  NiStream stream;
  ASSERT_TRUE(LoadBytes(stream, file)) << stream.GetLastErrorMessage();
  auto* data = NiDynamicCast<NiParticlesData>(stream.GetObjectAt(0));
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetSubTextureOffsetCount(), 2);
  EXPECT_EQ(data->GetSubTextureOffsets()[1], (NiSubTextureOffset{0.5f, 0.0f, 0.5f, 1.0f}));
  EXPECT_FALSE(data->HasParticleStorage());
  const uint16_t index = data->AddParticle();
  ASSERT_NE(index, NiParticlesData::kInvalidParticle);
  ASSERT_NE(data->GetSizes(), nullptr);
  ASSERT_NE(data->GetSubTextureIndices(), nullptr);
  ASSERT_NE(data->GetRadii(), nullptr);
  ASSERT_NE(data->GetParticleColors(), nullptr);
  ASSERT_NE(data->GetRotationAxes(), nullptr);
  ASSERT_NE(data->GetRotationSpeeds(), nullptr);
  // A new particle's values.
  EXPECT_EQ(data->GetRadii()[index], 1.0f);
  EXPECT_EQ(data->GetParticleColors()[index], NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(data->GetRotationAxes()[index], NiPoint3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(data->GetRotationSpeeds()[index], 0.0f);
  EXPECT_EQ(NiStreamTest::SaveToBytes(data), file.Data());

  // The same data made in code is equal, and its clone keeps the table.
  NiPointer<NiParticlesData> made = new NiParticlesData(4, true, true);
  made->SetHasRadii(true);
  made->SetHasParticleColors(true);
  made->SetHasRotationAxes(true);
  made->SetHasRotationSpeeds(true);
  EXPECT_FALSE(made->IsEqual(data));  // no table yet
  const NiSubTextureOffset halves[2] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}};
  made->SetSubTextureOffsets(halves, 2);
  EXPECT_TRUE(made->IsEqual(data));
  EXPECT_EQ(NiStreamTest::SaveToBytes(made), file.Data());
  NiCloningProcess process;
  NiPointer<NiObject> clone = made->CreateClone(process);
  auto* copy = NiDynamicCast<NiParticlesData>(static_cast<NiObject*>(clone));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEqual(made));
  EXPECT_EQ(copy->GetSubTextureOffsetCount(), 2);
}

TEST(NiParticlesDataArrays, AnOffsetCountPastTheBlocksBytesFailsTheLoad) {
  for (uint16_t count : {uint16_t(3), uint16_t(0xFFFF)}) {
    NiStream stream;
    EXPECT_FALSE(LoadBytes(stream, FileOf(FullBlock(count)))) << count;
    EXPECT_STRNE(stream.GetLastErrorMessage(), "") << count;
  }
  // Cut inside the table.
  const NiStreamTest::Bytes whole = FileOf(FullBlock(2));
  NiStreamTest::Bytes block = GeometryPart();
  block.U16(4).U8(1).U8(1).U8(1).U8(1).U8(1).U8(1).U16(2).F32(0.0f).F32(0.0f);
  NiStream stream;
  EXPECT_FALSE(LoadBytes(stream, FileOf(block)));
}

TEST(NiParticlesDataArrays, RemovingAParticleMovesTheLastOnesArraysIntoItsSlot) {
  NiPointer<NiParticlesData> data = new NiParticlesData(3, false, false);
  data->SetHasRadii(true);
  data->SetHasRotationAxes(true);
  data->SetHasRotationSpeeds(true);
  for (int i = 0; i < 3; ++i) {
    const uint16_t index = data->AddParticle();
    data->GetRadii()[index] = 1.0f + i;
    data->GetRotationAxes()[index] = NiPoint3(float(i), 0.0f, 0.0f);
    data->GetRotationSpeeds()[index] = 10.0f * i;
  }
  data->RemoveParticle(0);
  ASSERT_EQ(data->GetNumParticles(), 2);
  EXPECT_EQ(data->GetRadii()[0], 3.0f);
  EXPECT_EQ(data->GetRotationAxes()[0], NiPoint3(2.0f, 0.0f, 0.0f));
  EXPECT_EQ(data->GetRotationSpeeds()[0], 20.0f);
  EXPECT_EQ(data->GetRadii()[1], 2.0f);
  // A table set from nothing is empty.
  data->SetSubTextureOffsets(nullptr, 5);
  EXPECT_EQ(data->GetSubTextureOffsetCount(), 0);
  EXPECT_EQ(data->GetSubTextureOffsets(), nullptr);
}

TEST(NiParticlesDataArrays, AStripPointTakesTheParticlesSizeAndRadius) {
  NiPointer<QXStripPSysData> data = new QXStripPSysData(1, true, false);
  data->SetStripSettings(60, 0.0f, 0.0f, false);
  const uint16_t index = data->AddParticle();
  data->GetParticleInfo()[index].m_fLifeSpan = 10.0f;
  data->GetSizes()[index] = 4.0f;
  data->UpdateStrip(index, 0.0f, nullptr);
  EXPECT_EQ(data->GetSegmentRadius(index, 0), 1.0f);  // no radii: the size alone
  data->SetHasRadii(true);
  data->GetRadii()[index] = 0.5f;
  data->ResetStrip(index);
  data->UpdateStrip(index, 0.0f, nullptr);
  EXPECT_EQ(data->GetSegmentSize(index, 0), 4.0f);
  EXPECT_EQ(data->GetSegmentRadius(index, 0), 0.5f);
}

namespace {
class SpinRecorder : public QXPSysHavokCreationListener {
 public:
  explicit SpinRecorder(std::vector<NiPoint3>* spins) : m_pkSpins(spins) {}
  void OnParticleCreated(NiAVObject*, const NiPoint3&, const NiPoint3& angular) override {
    m_pkSpins->push_back(angular);
  }
  std::vector<NiPoint3>* m_pkSpins;
};
}  // namespace

TEST(NiParticlesDataArrays, ANewPhysicsParticleSpinsAboutItsAxisAtItsSpeed) {
  NiPointer<QXPSysHavokUpdateModifier> modifier = new QXPSysHavokUpdateModifier;
  modifier->AddMesh(new NiNode);
  std::vector<NiPoint3> spins;
  modifier->SetCreationListener(std::make_unique<SpinRecorder>(&spins));
  NiPointer<NiMeshPSysData> data = new NiMeshPSysData(2, false, false);
  uint16_t index = data->AddParticle();
  modifier->InitializeNewParticle(data, index);  // no axes or speeds: no spin
  data->SetHasRotationAxes(true);
  index = data->AddParticle();
  modifier->InitializeNewParticle(data, index);  // axes alone: no spin
  data->SetHasRotationSpeeds(true);
  data->RemoveAllParticles();
  index = data->AddParticle();
  data->GetRotationAxes()[index] = NiPoint3(0.0f, 1.0f, 0.0f);
  data->GetRotationSpeeds()[index] = 3.0f;
  modifier->InitializeNewParticle(data, index);
  ASSERT_EQ(spins.size(), 3u);
  EXPECT_EQ(spins[0], NiPoint3::ZERO);
  EXPECT_EQ(spins[1], NiPoint3::ZERO);
  EXPECT_EQ(spins[2], NiPoint3(0.0f, 3.0f, 0.0f));
}
