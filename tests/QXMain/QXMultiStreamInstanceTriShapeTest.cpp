/*
 * Exercises instanced shape groups: half-float decoding, the limits on a group's size, slot
 * bookkeeping, culling, device binding and the saved record format. Instances reach a shape
 * through an open adding pass, through one call that builds a group at once, through a queue, or
 * from memory and streams; all but the queue end in numbered group slots, which the tests then
 * inspect. The device and the count of pending groups are static, so they outlive a single shape:
 * the device fixture resets the first, and the queue test compares against a starting value. Tests
 * outside that fixture set no device, and groups must work there too.
 */
#include "QXMain/QXMultiStreamInstanceTriShape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXResource/ResourceTestSupport.h"

namespace {

// Shape data of vertexCount vertices and triangleCount triangles (indices cycle through the vertices).
NiPointer<NiTriShapeData> MakeData(uint16_t vertexCount, uint16_t triangleCount) {
  // The indices wrap at vertexCount, so MakeData(4, 2) gives 0, 1, 2 and 3, 0, 1. With triangles
  // present, vertexCount must not be zero, because it is the divisor of the remainder.
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  std::vector<NiPoint3> vertices(vertexCount);
  data->SetData(vertexCount, vertices.data(), nullptr, nullptr, nullptr, 0);
  std::vector<uint16_t> indices(size_t(triangleCount) * 3);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint16_t>(i % vertexCount);
  data->SetTriangles(triangleCount, indices.data());
  return data;
}

// Half-precision bits of small whole numbers (0-2048).
uint16_t Half(int value) {
  // Zero has no leading one bit to normalize, so it leaves early; the search below would otherwise
  // encode it as 1.0.
  if (value == 0) return 0;
  // Finds the position of the highest set bit. A negative value must not be passed, since shifting
  // it right never brings it to zero.
  int exponent = 0;
  while ((value >> (exponent + 1)) != 0) ++exponent;
  // Scales the value so its leading one lands on bit 10, then masks that bit off because the
  // format implies it. For 300 the exponent is 8 and 307200 >> 8 is 1200, leaving a mantissa of
  // 176; the result is 0x5CB0, which reads back as 256 * (1 + 176 / 1024) = 300.
  const int mantissa = ((value << 10) >> exponent) & 0x3FF;
  return static_cast<uint16_t>(((exponent + 15) << 10) | mantissa);
}

// count records of stride 4 at (x, y, z).
std::vector<uint16_t> Records(uint32_t count, int x, int y, int z) {
  std::vector<uint16_t> records;
  // The fourth half is the raw record number, not a converted float. It makes otherwise equal
  // records differ, so a byte comparison also notices records that are swapped or repeated. A
  // record is four halves, or 8 bytes.
  for (uint32_t i = 0; i < count; ++i) records.insert(records.end(), {Half(x), Half(y), Half(z), uint16_t(i)});
  return records;
}

TEST(QXMultiStreamInstanceTriShape, HalfFloatsDecodeWithSubnormalsAndNoInfinities) {
  EXPECT_EQ(QXMultiStreamInstanceTriShape::HalfToFloat(0x3C00), 1.0f);
  EXPECT_EQ(QXMultiStreamInstanceTriShape::HalfToFloat(0xC000), -2.0f);
  // The smallest subnormal, 2 to the power of -24: with a zero exponent field there is no implied
  // leading one.
  EXPECT_EQ(QXMultiStreamInstanceTriShape::HalfToFloat(0x0001), 5.9604645e-8f);
  // Exponent field 31 is decoded like any other, as 2 to the power of 16, where IEEE half
  // precision would give infinity.
  EXPECT_EQ(QXMultiStreamInstanceTriShape::HalfToFloat(0x7C00), 65536.0f);
  EXPECT_EQ(QXMultiStreamInstanceTriShape::HalfToFloat(Half(300)), 300.0f);
}

TEST(QXMultiStreamInstanceTriShape, InstanceLimitsDivide65535ByVerticesAndIndices) {
  // The limit is the smaller of 65535 / vertices and 65535 / (triangles * 3), rounded down. The
  // first and third rows are bound by indices (65535 / 6 = 10922, 65535 / 300 = 218), the second
  // and fourth by vertices (65535 / 100 = 655, 65535 / 163 = 402). The last row is close: its 162
  // indices would allow 404.
  const struct {
    uint16_t m_vertices;
    uint16_t m_triangles;
    uint32_t m_max;
  } cases[] = {{4, 2, 10922}, {100, 10, 655}, {10, 100, 218}, {163, 54, 402}};
  for (const auto& test : cases) {
    uint32_t triangles = 0, maximum = 0;
    QXMultiStreamInstanceTriShape::GetInstanceLimits(MakeData(test.m_vertices, test.m_triangles), triangles, maximum);
    EXPECT_EQ(triangles, test.m_triangles);
    EXPECT_EQ(maximum, test.m_max) << test.m_vertices << " " << test.m_triangles;
  }
}

TEST(QXMultiStreamInstanceTriShape, AnAddThatWouldFillTheBufferIsDroppedWhole) {
  QXMultiStreamInstanceTriShape shape(MakeData(4, 2));
  // The stride counts 16-bit halves, so 8 means 16 bytes for each instance.
  shape.BeginAddingInstances(8);
  EXPECT_TRUE(shape.IsAddingInstances());
  std::vector<uint16_t> records(size_t(16384) * 8, 0);
  // 16383 * 16 = 262,128 bytes, the most that fits: the limit of 262,144 is exclusive, so the
  // single record that would land exactly on it is refused.
  shape.AddInstances(16383, records.data());
  shape.AddInstances(1, records.data());  // would reach 262,144 bytes
  QXTArray<uint32_t> indices;
  shape.DoneAddingInstances(indices);
  EXPECT_FALSE(shape.IsAddingInstances());
  uint32_t total = 0;
  // The total is summed over the slots because 16383 exceeds this shape's limit of 10922
  // instances, so the pass can't end in a single group.
  for (uint32_t i = 0; i < shape.GetGroupSlotCount(); ++i) total += shape.GetGroup(i)->GetInstanceCount();
  EXPECT_EQ(total, 16383u);
}

TEST(QXMultiStreamInstanceTriShape, DoneAddingCutsTheInstancesIntoGroupsOfTheMaximum) {
  QXMultiStreamInstanceTriShape shape(MakeData(163, 54));
  ASSERT_EQ(shape.GetMaxInstancesPerGroup(), 402u);
  const std::vector<uint16_t> records = Records(1000, 10, 20, 30);
  shape.BeginAddingInstances(4);
  shape.AddInstances(1000, records.data());
  QXTArray<uint32_t> indices;
  shape.DoneAddingInstances(indices);
  // 1000 instances at 402 per group give 402 + 402 + 196; the list receives the slot of each new
  // group in that order.
  ASSERT_EQ(indices.GetSize(), 3u);
  EXPECT_EQ(shape.GetGroup(indices[0])->GetInstanceCount(), 402u);
  EXPECT_EQ(shape.GetGroup(indices[1])->GetInstanceCount(), 402u);
  EXPECT_EQ(shape.GetGroup(indices[2])->GetInstanceCount(), 196u);
  EXPECT_EQ(shape.GetGroup(indices[2])->GetTriangleCount(), 196u * 54u);
  EXPECT_TRUE(shape.GetAlwaysDraw());
}

TEST(QXMultiStreamInstanceTriShape, AGroupsBoundHoldsItsInstancesPlusTheMargin) {
  QXMultiStreamInstanceTriShape shape(MakeData(4, 2));
  shape.SetTranslate(NiPoint3(100, 200, 300));
  std::vector<uint16_t> records = Records(1, 10, 20, 30);
  const std::vector<uint16_t> far = Records(1, 50, 60, 70);
  records.insert(records.end(), far.begin(), far.end());
  // The two records average to (30, 40, 50). Adding the translation to x and y gives (130, 240,
  // 50).
  QXMultiStreamInstanceGroup* group = shape.GetGroup(shape.CreateGroup(2, records.data(), 4, 5.0f));
  ASSERT_NE(group, nullptr);
  // x and y are carried by the translation, z is not.
  EXPECT_EQ(group->GetCenter(), NiPoint3(130, 240, 50));
  // Half the spread between the records is 20 on each axis, and the margin of 5 is added to it.
  EXPECT_EQ(group->GetHalfExtents(), NiPoint3(25, 25, 25));
}

TEST(QXMultiStreamInstanceTriShape, ARemovedSlotIsReusedByTheNextGroup) {
  QXMultiStreamInstanceTriShape shape(MakeData(4, 2));
  const std::vector<uint16_t> records = Records(2, 1, 2, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shape.CreateGroup(2, records.data(), 4, 1.0f), uint32_t(i));
  // Removal empties the slot without moving its neighbours, so numbers already handed out stay
  // valid. Callers must expect null for an emptied slot.
  shape.RemoveGroup(1);
  EXPECT_EQ(shape.GetLiveGroupCount(), 2u);
  EXPECT_EQ(shape.GetGroup(1), nullptr);
  EXPECT_EQ(shape.CreateGroup(2, records.data(), 4, 1.0f), 1u);
  EXPECT_EQ(shape.GetLiveGroupCount(), 3u);
  NiViewerStringsArray strings;
  shape.GetViewerStrings(&strings);
  EXPECT_EQ(strings.back(), NiGetViewerString("Num Groups", 3u));
  EXPECT_EQ(strings[strings.size() - 2], "--- QXMultiStreamInstanceTriShape ---");
}

TEST(QXMultiStreamInstanceTriShape, GroupsAddedTogetherFillTheEmptySlotsInOrderAndSkipThoseWithoutBytes) {
  QXMultiStreamInstanceTriShape shape(MakeData(4, 2));
  const std::vector<uint16_t> records = Records(2, 1, 2, 3);
  for (int i = 0; i < 5; ++i) shape.CreateGroup(2, records.data(), 4, 1.0f);
  // Slot 3 is freed before slot 1, yet slot 1 must be filled first: the order is by slot number,
  // not by time of removal.
  shape.RemoveGroup(3);
  shape.RemoveGroup(1);
  // The instance bytes one byte off alignment, as they lie inside a read file.
  std::vector<uint8_t> unaligned(1 + records.size() * 2);
  std::memcpy(unaligned.data() + 1, records.data(), records.size() * 2);
  QXMultiStreamInstanceTriShape::GroupSource source;
  source.m_record.m_kCenter = NiPoint3(7, 8, 9);
  // Deliberately not 2 instances * 2 triangles = 4, so the check further down proves that the
  // count is taken from the record and not recomputed. The centre likewise has nothing to do with
  // the instances' positions.
  source.m_record.m_uiTriangleCount = 99;
  source.m_record.m_uiInstanceCount = 2;
  source.m_record.m_uiStride = 4;
  source.m_records = unaligned.data() + 1;
  QXMultiStreamInstanceTriShape::GroupSource missing = source;
  missing.m_records = nullptr;
  const QXMultiStreamInstanceTriShape::GroupSource sources[] = {source, missing, source, source};
  uint32_t slots[4] = {};
  // Slots 1 and 3 are reused and 5 is appended. The source without bytes takes no slot and reports
  // the invalid index, keeping the results lined up with the sources; three survivors plus three
  // new groups make six.
  shape.AddGroupsFromMemory(sources, 4, slots);
  EXPECT_EQ(slots[0], 1u);
  EXPECT_EQ(slots[1], QXTArrayBase::kInvalidIndex);
  EXPECT_EQ(slots[2], 3u);
  EXPECT_EQ(slots[3], 5u);
  EXPECT_EQ(shape.GetLiveGroupCount(), 6u);
  QXMultiStreamInstanceGroup* group = shape.GetGroup(3);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetCenter(), NiPoint3(7, 8, 9));
  EXPECT_EQ(group->GetTriangleCount(), 99u);
  // The lock must be paired with UnlockBytes, and the pointer is used just between the two.
  const uint8_t* bytes = group->LockBytes();
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, records.data(), records.size() * 2), 0);
  group->UnlockBytes();
  // The slot after the last is the next one's.
  EXPECT_EQ(shape.CreateGroup(2, records.data(), 4, 1.0f), 6u);
}

TEST(QXMultiStreamInstanceTriShape, OnlyGroupsInsideTheFrustumMakeTheShapeVisible) {
  NiPointer<NiCamera> camera = new NiCamera;  // at the origin looking down +x
  camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 1000.0f));
  NiPointer<QXMultiStreamInstanceTriShape> shape = new QXMultiStreamInstanceTriShape(MakeData(4, 2));
  const std::vector<uint16_t> behind = Records(1, 0, 0, 0);
  std::vector<uint16_t> negative = behind;
  // Half can't take negative numbers, so the sign bit is set by hand on the x of the first record.
  negative[0] = Half(500) | 0x8000;  // x = -500
  shape->CreateGroup(1, negative.data(), 4, 1.0f);

  NiVisibleArray visible;
  NiCullingProcess culler(&visible);
  culler.SetCamera(camera);
  shape->OnVisible(culler);
  EXPECT_EQ(visible.GetCount(), 0u);
  // A group that culling rejected refuses to bind, so drawing code has to check the result.
  EXPECT_FALSE(shape->BindGroup(0));

  const std::vector<uint16_t> ahead = Records(1, 500, 0, 0);
  // Lies on the view axis at 500, between the near plane at 1 and the far plane at 1000.
  shape->CreateGroup(1, ahead.data(), 4, 1.0f);
  shape->OnVisible(culler);
  EXPECT_EQ(visible.GetCount(), 1u);
  EXPECT_FALSE(shape->BindGroup(0));
  EXPECT_TRUE(shape->BindGroup(1));
  // One visible instance of two triangles; the group behind the camera adds nothing.
  EXPECT_EQ(shape->GetVisibleTriangleCount(), 2u);

  // A draw distance short of the group hides it.
  shape->SetDrawDistance(100.0f);
  // The array keeps its entries between culling runs, so without this the shape found earlier
  // would still be counted.
  visible.RemoveAll();
  shape->OnVisible(culler);
  EXPECT_EQ(visible.GetCount(), 0u);
}

TEST(QXMultiStreamInstanceTriShape, PendingGroupsAreRemovedByShapeOrByList) {
  QXMultiStreamInstanceTriShape shape(MakeData(4, 2));
  const std::vector<uint16_t> records = Records(3, 1, 2, 3);
  QXTArray<uint32_t> first, second;
  // The queue is shared by all shapes, so the checks are relative to what it held before.
  const uint32_t before = QXMultiStreamInstanceTriShape::GetPendingGroupCount();
  shape.QueueGroup(3, records.data(), 4, &first, 1.0f);
  shape.QueueGroup(3, records.data(), 4, &second, 1.0f);
  EXPECT_EQ(QXMultiStreamInstanceTriShape::GetPendingGroupCount(), before + 2);
  // The address of the result list identifies the entries to drop, which leaves the one queued for
  // the second list.
  QXMultiStreamInstanceTriShape::RemovePendingGroupsForList(&first);
  EXPECT_EQ(QXMultiStreamInstanceTriShape::GetPendingGroupCount(), before + 1);
  QXMultiStreamInstanceTriShape::RemovePendingGroupsOfShape(&shape);
  EXPECT_EQ(QXMultiStreamInstanceTriShape::GetPendingGroupCount(), before);
  // Queueing alone creates no slot, and the entries were withdrawn before anything turned them
  // into groups.
  EXPECT_EQ(shape.GetGroupSlotCount(), 0u);
}

TEST(QXMultiStreamInstanceTriShape, AddingOutsideAPassReportsAndAddsNothing) {
  QXMultiStreamInstanceTriShape shape(MakeData(4, 2));
  const std::vector<uint16_t> records = Records(1, 1, 2, 3);
  // No BeginAddingInstances came first; the call must return without opening a pass by itself.
  shape.AddInstances(1, records.data());
  EXPECT_FALSE(shape.IsAddingInstances());
}

class QXMultiStreamInstanceDeviceTest : public D3D9DeviceFixture {
 protected:
  // The device must exist before it is handed to the groups, which share this one static pointer.
  void SetUp() override {
    CreateDevice(D3DDEVTYPE_NULLREF);
    QXMultiStreamInstanceGroup::SetDevice(m_device);
  }
  // The static pointer is cleared before the base class tears the device down, so later tests
  // never see a stale one.
  void TearDown() override {
    QXMultiStreamInstanceGroup::SetDevice(nullptr);
    D3D9DeviceFixture::TearDown();
  }
};

TEST_F(QXMultiStreamInstanceDeviceTest, BindingAGroupSetsTheInstanceStreamAndItsFrequencies) {
  {
    // The inner scope destroys the shape, and with it the groups' buffers, while the device is
    // still alive.
    QXMultiStreamInstanceTriShape shape(MakeData(4, 2));
    const std::vector<uint16_t> records = Records(7, 1, 2, 3);
    const uint32_t slot = shape.CreateGroup(7, records.data(), 4, 1.0f);
    QXMultiStreamInstanceGroup* group = shape.GetGroup(slot);
    ASSERT_NE(group->GetInstanceBuffer(), nullptr);
    EXPECT_EQ(group->GetInstanceBuffer()->GetBytes().size(), 7u * 8u);
    EXPECT_EQ(std::memcmp(group->GetInstanceBuffer()->GetBytes().data(), records.data(), 56), 0);
    // No culling has run on this shape, and a fresh group is still expected to bind.
    ASSERT_TRUE(shape.BindGroup(slot));
    UINT setting = 0;
    m_device->GetStreamSourceFreq(0, &setting);
    // Stream 0 carries the indexed mesh and is repeated once per instance, here 7 times; stream 1
    // moves on by one record for each instance.
    EXPECT_EQ(setting, D3DSTREAMSOURCE_INDEXEDDATA | 7u);
    m_device->GetStreamSourceFreq(1, &setting);
    EXPECT_EQ(setting, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
    IDirect3DVertexBuffer9* bound = nullptr;
    UINT offset = 0, stride = 0;
    m_device->GetStreamSource(1, &bound, &offset, &stride);
    EXPECT_EQ(bound, group->GetInstanceBuffer());
    EXPECT_EQ(stride, 8u);
    // GetStreamSource adds a reference to the buffer it returns, which has to be given back.
    bound->Release();
  }
  // The shape released its groups' buffers: the fixture's device release finds no other reference.
}

TEST_F(QXMultiStreamInstanceDeviceTest, AFilledGroupHoldsItsBytesInTheDevicesBufferOrElseBesideItself) {
  const std::vector<uint16_t> records = Records(3, 4, 5, 6);
  // The second round runs without a device: GetInstanceBuffer is then null, but LockBytes must
  // still deliver the same bytes.
  for (bool device : {true, false}) {
    QXMultiStreamInstanceGroup::SetDevice(device ? m_device : nullptr);
    const uint32_t objects = NiRefObject::GetTotalObjectCount();
    // Unlike CreateGroup, this takes the stride in bytes: 3 instances of 8 bytes match the 12
    // halves in the records.
    QXMultiStreamInstanceGroup* group =
        QXMultiStreamInstanceGroup::CreateFilled(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), 3, 8, 6, records.data());
    ASSERT_NE(group, nullptr) << device;
    // The raw pointer holds no reference of its own. Taking one here lets the DecRefCount below
    // destroy the group, which the object count then confirms.
    group->IncRefCount();
    EXPECT_EQ(group->GetInstanceBuffer() != nullptr, device);
    const uint8_t* bytes = group->LockBytes();
    ASSERT_NE(bytes, nullptr) << device;
    EXPECT_EQ(std::memcmp(bytes, records.data(), 3 * 8), 0) << device;
    group->UnlockBytes();
    EXPECT_EQ(group->GetTriangleCount(), 6u);
    group->DecRefCount();
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), objects) << device;
  }
  // Bytes too many for 32 bits, or none to copy, make no group.
  EXPECT_EQ(QXMultiStreamInstanceGroup::CreateFilled(NiPoint3(), NiPoint3(), 0x10000, 0x10000, 0, records.data()),
            nullptr);
  EXPECT_EQ(QXMultiStreamInstanceGroup::CreateFilled(NiPoint3(), NiPoint3(), 3, 8, 6, nullptr), nullptr);
}

class QXMultiStreamInstanceTriShapeFileTest : public ResourceTest::ResourceSystemTest {};

TEST_F(QXMultiStreamInstanceTriShapeFileTest, SavedGroupsSwapEveryFieldAndLoadBack) {
  QXMultiStreamInstanceTriShape shape(MakeData(4, 2));
  const std::vector<uint16_t> records = Records(2, 10, 20, 30);
  const uint32_t slot = shape.CreateGroup(2, records.data(), 4, 1.0f);
  {
    // The streams are closed by the end of this scope, before the files are read back.
    QXResourceStreamReader plain("plain.gid", nullptr, true);
    ASSERT_TRUE(shape.WriteGroup(slot, plain, 4, false));
    QXResourceStreamReader swapped("swapped.gid", nullptr, true);
    ASSERT_TRUE(shape.WriteGroup(slot, swapped, 4, true));
  }
  const std::string plain = ReadAll("plain.gid");
  const std::string swapped = ReadAll("swapped.gid");
  // A 36-byte record comes first, with triangles at offset 24, instances at 28 and stride at 32.
  // The instances follow: 2 records of 4 halves of 2 bytes, 16 bytes in all.
  ASSERT_EQ(plain.size(), 36u + 2 * 4 * 2);
  ASSERT_EQ(swapped.size(), plain.size());
  for (size_t i = 0; i < 36; i += 4) {
    // The reverse iterators walk from byte i + 3 down to byte i, so each four-byte field of the
    // record must appear mirrored.
    EXPECT_EQ(swapped.substr(i, 4), std::string(plain.rbegin() + (plain.size() - i - 4), plain.rbegin() + (plain.size() - i)));
  }
  // Instance data is swapped in pairs, since it consists of 16-bit values and not of four-byte
  // fields.
  for (size_t i = 36; i < plain.size(); i += 2) {
    EXPECT_EQ(swapped[i], plain[i + 1]);
    EXPECT_EQ(swapped[i + 1], plain[i]);
  }
  uint32_t triangles, instances, stride;
  std::memcpy(&triangles, plain.data() + 24, 4);
  std::memcpy(&instances, plain.data() + 28, 4);
  std::memcpy(&stride, plain.data() + 32, 4);
  EXPECT_EQ(triangles, 4u);
  EXPECT_EQ(instances, 2u);
  EXPECT_EQ(stride, 4u);
  // The buffer itself is unchanged by the swapped save.
  EXPECT_EQ(plain.substr(36), std::string(reinterpret_cast<const char*>(records.data()), 16));

  QXMultiStreamInstanceTriShape loaded(MakeData(4, 2));
  QXResourceStreamReader reader("plain.gid", nullptr);
  ASSERT_TRUE(loaded.AddGroupFromStream(reader));
  QXMultiStreamInstanceGroup* group = loaded.GetGroup(0);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetInstanceCount(), 2u);
  EXPECT_EQ(group->GetCenter(), shape.GetGroup(slot)->GetCenter());
  // The first load consumed the whole file, so a second one from the same reader must fail.
  EXPECT_FALSE(loaded.AddGroupFromStream(reader));  // nothing left
}

// A group record whose instances need more bytes than the file holds is
// refused before its buffer is made (here 4 GiB - 2 bytes for 36 + 16 bytes).
TEST_F(QXMultiStreamInstanceTriShapeFileTest, AGroupLargerThanTheRestOfTheFileIsRefusedBeforeAllocating) {
  QXMultiStreamInstanceTriShape shape(MakeData(4, 2));
  const std::vector<uint16_t> records = Records(2, 10, 20, 30);
  const uint32_t slot = shape.CreateGroup(2, records.data(), 4, 1.0f);
  {
    QXResourceStreamReader plain("plain.gid", nullptr, true);
    ASSERT_TRUE(shape.WriteGroup(slot, plain, 4, false));
  }
  std::string bytes = ReadAll("plain.gid");
  const uint32_t instances = 0x7FFFFFFF;  // times stride 4 times 2 bytes: past the file and past 32 bits
  // With stride 1 the size is 0x7FFFFFFF * 2 = 4,294,967,294 bytes, which still fits in 32 bits.
  // An overflow check alone would let it pass; the size has to be compared with the 16 bytes that
  // remain.
  const uint32_t stride = 1;
  // Patches the instance count and the stride in place; the file was saved unswapped, so native
  // byte order is right.
  std::memcpy(&bytes[28], &instances, 4);
  std::memcpy(&bytes[32], &stride, 4);
  m_folder.Write("hostile.gid", bytes);
  QXMultiStreamInstanceTriShape loaded(MakeData(4, 2));
  QXResourceStreamReader reader("hostile.gid", nullptr);
  EXPECT_FALSE(loaded.AddGroupFromStream(reader));
  EXPECT_EQ(loaded.GetGroup(0), nullptr);
}

}  // namespace
