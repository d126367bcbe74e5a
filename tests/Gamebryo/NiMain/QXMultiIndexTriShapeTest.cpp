/*
 * Checks how extra triangles are picked from a shape and drawn as a second list beside the main
 * one. The utilities keep the triangles that have a vertex above a threshold in a given direction
 * and write their indices to a Direct3D index buffer, counted by level for a LOD source. The
 * buffer then goes under a key into a list of reference-counted slots, and shapes hold a slot
 * index that their clones share. Making a buffer needs a device, which the utilities hold as
 * shared state.
 */
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXLODMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiVisibleArray.h"

namespace {

// Triangles (0,1,2), (3,4,5), ... over vertices whose normals (and positions)
// point up by the given amounts (z).
NiPointer<NiTriShapeData> MakeData(const std::vector<float>& heights) {
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  std::vector<NiPoint3> vertices;
  for (float z : heights) vertices.emplace_back(0.0f, 0.0f, z);
  data->SetData(static_cast<uint16_t>(vertices.size()), vertices.data(), vertices.data(), nullptr, nullptr, 0);
  std::vector<uint16_t> indices(heights.size() / 3 * 3);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint16_t>(i);
  data->SetTriangles(static_cast<uint16_t>(indices.size() / 3), indices.data());
  return data;
}

const float kUp[4] = {0.0f, 0.0f, 1.0f, 0.0f};

// Lends the utilities a device for the length of one test; a test that needs a real buffer must
// use this fixture.
class QXMultiIndexTriShapeTest : public D3D9DeviceFixture {
 protected:
  void SetUp() override {
    CreateDevice(D3DDEVTYPE_NULLREF);
    QXMultiIndexTriShapeUtils::SetDevice(m_device);
  }
  void TearDown() override {
    // Cleared before the base class takes the device down, so that the utilities don't keep a
    // pointer to a released device.
    QXMultiIndexTriShapeUtils::SetDevice(nullptr);
    D3D9DeviceFixture::TearDown();
  }
  IDirect3DIndexBuffer9* Buffer() { return QXMultiIndexTriShapeUtils::CreateIndexBuffer(3, nullptr); }
};

TEST_F(QXMultiIndexTriShapeTest, VerticesAtOrBelowTheThresholdSelectNothing) {
  // Triangle 0 has heights 0, 1, 1 and triangle 1 has 1, 0, 0. No height is above 1.0, but at 0.5
  // both triangles qualify, since one vertex above the threshold is enough. The result counts
  // indices: 2 * 3 = 6.
  NiPointer<NiTriShape> shape = new NiTriShape(MakeData({0, 1, 1, 1, 0, 0}));
  IDirect3DIndexBuffer9* buffer = nullptr;
  EXPECT_EQ(QXMultiIndexTriShapeUtils::BuildAdditionalTriangles(shape, kUp, 1.0f, buffer, nullptr), 0u);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(QXMultiIndexTriShapeUtils::BuildAdditionalTriangles(shape, kUp, 0.5f, buffer, nullptr), 6u);
  ASSERT_NE(buffer, nullptr);
  const std::vector<uint8_t>& bytes = buffer->GetBytes();
  // Six 16-bit indices take 12 bytes, and byte 10 is the low byte of the last one, vertex 5.
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(bytes[10], 5);
  // A set buffer builds nothing more.
  EXPECT_EQ(QXMultiIndexTriShapeUtils::BuildAdditionalTriangles(shape, kUp, 0.5f, buffer, nullptr), 0u);
  QXMultiIndexTriShapeUtils::ReleaseIndexBuffer(buffer);
}

TEST_F(QXMultiIndexTriShapeTest, LevelsOfALODSourceAreCounted) {
  // Triangles 0, 1 and 3 have a raised vertex; triangle 2 has none. Level 0 holds triangle 0,
  // level 1 holds 1 and 2, and level 2 holds 3, so the 9 indices split into one triangle per
  // level.
  NiPointer<QXLODTriShape> source = new QXLODTriShape(MakeData({1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1}));
  source->SetLevelSize(0, 1);
  source->SetLevelSize(1, 2);
  source->SetLevelSize(2, 1);
  IDirect3DIndexBuffer9* buffer = nullptr;
  uint32_t counts[3] = {0, 0, 0};
  EXPECT_EQ(QXMultiIndexTriShapeUtils::BuildAdditionalTriangles(source, kUp, 0.5f, buffer, counts), 9u);
  EXPECT_EQ(counts[0], 1u);
  EXPECT_EQ(counts[1], 1u);
  EXPECT_EQ(counts[2], 1u);

  NiPointer<QXLODMultiIndexTriShape> shape = new QXLODMultiIndexTriShape(source, counts);
  // The second argument picks the list: 0 is the main one, with the source's two triangles at
  // level 1, and 1 the additional one.
  EXPECT_EQ(shape->GetLevelSize(1, 0), 2u);
  EXPECT_EQ(shape->GetLevelSize(1, 1), 1u);
  EXPECT_EQ(shape->GetLODMode(), 3);
  shape->SetAdditionalTriList(7, 3, buffer);
  EXPECT_EQ(shape->GetAdditionalTriangleCount(), 3u);
  EXPECT_EQ(shape->GetAdditionalIndexBuffer(), buffer);
  EXPECT_EQ(NiDynamicCast<NiTriShapeData>(shape->GetModelData())->GetTriangleCount(), 4u);
  EXPECT_TRUE(NiIsExactKindOf(&NiTriShapeData::ms_RTTI, shape->GetModelData()));
}

TEST_F(QXMultiIndexTriShapeTest, AnExistingKeyKeepsItsEntryAndReleasesTheNewBuffer) {
  QXAdditionalTriList list;
  EXPECT_EQ(list.Add(1, 1, Buffer()), 0);
  IDirect3DIndexBuffer9* duplicate = Buffer();
  // This extra reference keeps the buffer alive after the list lets go, so the test can read the
  // count that remains.
  duplicate->AddRef();
  EXPECT_EQ(list.Add(1, 5, duplicate), 0);
  EXPECT_EQ(duplicate->Release(), 0u);  // the list gave its reference back
  EXPECT_EQ(list.GetTriangleCount(0), 1u);
}

TEST_F(QXMultiIndexTriShapeTest, AFreedSlotIsFilledByTheNextNewKey) {
  QXAdditionalTriList list;
  EXPECT_EQ(list.Add(1, 1, Buffer()), 0);
  EXPECT_EQ(list.Add(2, 1, Buffer()), 1);
  // An added entry starts unreferenced, so taking one reference and dropping it brings the count
  // to zero and frees the slot. The other entry keeps its index, which matters because shapes
  // refer to entries by index.
  list.IncRefCount(0);
  list.DecRefCount(0);
  EXPECT_EQ(list.GetIndexBuffer(0), nullptr);
  EXPECT_EQ(list.Add(3, 1, Buffer()), 0);
  EXPECT_EQ(list.GetSlotCount(), 2u);
}

TEST_F(QXMultiIndexTriShapeTest, ClonesShareTheSelectedEntryByReference) {
  NiPointer<NiTriShape> source = new NiTriShape(MakeData({1, 1, 1}));
  NiPointer<QXMultiIndexTriShape> shape = new QXMultiIndexTriShape(source);
  NiPointer<QXMultiIndexTriShape> empty = new QXMultiIndexTriShape(source);
  shape->SetAdditionalTriList(9, 1, Buffer());
  shape->SetAdditionalParameter(3, 0.25f);
  QXAdditionalTriList& list = shape->GetMultiIndexData()->GetAdditionalLists();
  EXPECT_EQ(list.GetRefCount(0), 1u);
  {
    // The clone's reference lasts until the end of this block, where the count falls from 2 back
    // to 1.
    NiPointer<NiObject> clone = shape->CloneWithDefaultProcess();
    auto* copy = NiDynamicCast<QXMultiIndexTriShape>(static_cast<NiObject*>(clone));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAdditionalTriListIndex(), 0);
    EXPECT_EQ(copy->GetAdditionalParameter(3), 0.25f);
    EXPECT_FALSE(copy->GetDrawAdditional());
    EXPECT_EQ(list.GetRefCount(0), 2u);
  }
  EXPECT_EQ(list.GetRefCount(0), 1u);
  NiPointer<NiObject> emptyClone = empty->CloneWithDefaultProcess();
  EXPECT_EQ(static_cast<QXMultiIndexTriShape*>(static_cast<NiObject*>(emptyClone))->GetAdditionalTriListIndex(), -1);
  shape->ClearAdditionalTriList();
  EXPECT_EQ(list.GetIndexBuffer(0), nullptr);
  EXPECT_EQ(shape->GetAdditionalIndexBuffer(), nullptr);
}

TEST_F(QXMultiIndexTriShapeTest, LODModesChooseTheLevelsDrawn) {
  QXLODMultiIndexTriShape shape;
  const uint32_t sizes[3] = {100, 40, 10};
  for (uint32_t level = 0; level < 3; ++level) shape.SetLevelSize(level, 0, sizes[level]);
  const struct {
    uint8_t m_mode;
    uint32_t m_triangles;
    uint32_t m_start;
  } cases[] = {{0, 0, 0}, {3, 150, 0}, {0x81, 40, 300}, {0x82, 10, 420}};
  for (const auto& test : cases) {
    // The start index comes from the stored mode, whereas the triangle count uses the mode passed
    // in.
    shape.SetLODMode(test.m_mode);
    EXPECT_EQ(shape.GetTriangleCount(test.m_mode, 0), test.m_triangles) << int(test.m_mode);
    EXPECT_EQ(shape.GetStartIndex(0), test.m_start) << int(test.m_mode);
  }
}

TEST_F(QXMultiIndexTriShapeTest, ALODShapeWithoutAdditionalTrianglesAtTheLevelIsNotQueued) {
  NiPointer<QXLODMultiIndexTriShape> shape = new QXLODMultiIndexTriShape;
  // The main list has triangles at level 0, but the additional list has none there; its 4 are at
  // level 1. Selection 1 of type 2 therefore finds nothing to queue, and selection 2 finds the 4.
  shape->SetLevelSize(0, 0, 10);
  shape->SetLevelSize(1, 0, 10);
  shape->SetLevelSize(1, 1, 4);
  NiVisibleArray visible;
  NiCullingProcess culler(&visible);
  shape->SetPassSelection(1, 2);  // level 0 only
  shape->OnVisible(culler);
  EXPECT_EQ(visible.GetCount(), 0u);
  shape->SetPassSelection(2, 2);  // levels 0 and 1
  shape->OnVisible(culler);
  EXPECT_EQ(visible.GetCount(), 1u);

  NiViewerStringsArray strings;
  shape->GetViewerStrings(&strings);
  ASSERT_GE(strings.size(), 7u);
  EXPECT_EQ(strings[strings.size() - 7], NiGetViewerString("LOD Mode", 3u));
  EXPECT_EQ(strings[strings.size() - 2], NiGetViewerString("LOD Level 1 size", 4u));
}

TEST(QXMultiIndexTriShapeUtils, MaterialKeysRoundTripTheQuantisedDirection) {
  const uint32_t key = QXMultiIndexTriShapeUtils::PackMaterialKey(NiPoint3(0.0f, 0.0f, 1.0f), 45);
  // The key has six bits for a component: x in bits 0 to 5, z in bits 12 to 17, and the angle from
  // bit 18 up. A component of 0 becomes 31 and 1 becomes 63.
  EXPECT_EQ(key & 0x3F, 31u);
  EXPECT_EQ((key >> 12) & 0x3F, 63u);
  EXPECT_EQ(key >> 18, 45u);
  NiPoint3 direction;
  uint32_t angle = 0;
  QXMultiIndexTriShapeUtils::UnpackMaterialKey(key, direction, angle);
  EXPECT_EQ(angle, 45u);
  // 31 isn't the exact middle of 0 to 63, so x and y may return slightly off zero; length and z
  // are checked with a tolerance.
  EXPECT_NEAR(direction.Length(), 1.0f, 1e-5f);
  EXPECT_GT(direction.z, 0.99f);
}

TEST(QXMultiIndexTriShapeUtils, WithoutADeviceNoBufferIsMade) {
  EXPECT_EQ(QXMultiIndexTriShapeUtils::CreateIndexBuffer(3, nullptr), nullptr);
}

}  // namespace
