// Land height fields: the kit shape is sampled from a land grid (rows from
// the far edge, raised by the height offset), welds only when asked, and
// the 96-byte block is written field by field in either byte order and
// loads back without vertex data.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXHavok/hkLandSampledHeightFieldShape.h"
#include "QXHavok/phxTriSampledHeightFieldBvTreeShape.h"
#include "QXHavok/phxWorld.h"

namespace {

using Cinfo = phxTriSampledHeightFieldBvTreeShapeCinfo;

// Fixes the read order at construction, before any LoadFromBuffer call: foreign = true means the
// incoming words are byte-swapped relative to this machine.
class HeightFieldStream : public NiStream {
 public:
  explicit HeightFieldStream(bool foreign) { SetReadByteOrderMatches(!foreign); }
};

// A grid of xRes x zRes vertices one unit apart; heights from the list, row by row.
std::vector<float> Grid(int32_t xRes, int32_t zRes, const std::vector<float>& heights) {
  std::vector<float> vertices;
  for (int32_t row = 0; row < zRes; ++row)
    for (int32_t x = 0; x < xRes; ++x) {
      vertices.push_back(float(x));
      vertices.push_back(float(row));
      // The list is indexed row by row, so it must hold at least xRes * zRes heights. In Grid(3,
      // 2, ...) row 1, x 0 reads heights[3], which is 10 in the first test.
      vertices.push_back(heights[size_t(row * xRes + x)]);
    }
  return vertices;
}

// Hands out the shape's own record for filling in. The created flag is dropped, so this suits a
// new shape that still holds its record; the pointer is borrowed and must not be freed here.
Cinfo* Record(phxTriSampledHeightFieldBvTreeShape* shape) {
  bool created = false;
  return static_cast<Cinfo*>(shape->GetCinfo(created));
}

std::vector<char> Save(NiObject* root, bool foreign) {
  NiStream stream;
  stream.SetWriteByteOrderMatches(!foreign);
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size)) << stream.GetLastErrorMessage();
  std::vector<char> bytes(buffer, buffer + size);
  // The stream hands over the buffer it allocated, so it goes back through NiFree once the bytes
  // are copied.
  NiFree(buffer);
  return bytes;
}

// Writes one 32-bit word at a byte offset. For 0x01020304, big shifts by 24, 16, 8, 0 and stores
// 01 02 03 04; little stores 04 03 02 01. The four bytes must already exist, since operator[] does
// not check.
void Put(std::vector<char>& bytes, size_t at, uint32_t word, bool big) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(word >> (big ? 24 - 8 * i : 8 * i));
}

TEST(phxTriSampledHeightField, TheLandGridIsReadFromItsLastRowRaisedByTheOffsetAndCompressedWithinAStep) {
  // Row 0 of the vertex array is the far edge: field row 0 reads array row 1.
  const std::vector<float> vertices = Grid(3, 2, {1.0f, 2.0f, 3.0f, 10.0f, 20.0f, 30.0f});
  hkpSampledHeightFieldBaseCinfo base;
  base.m_xRes = 3;
  base.m_zRes = 2;
  hkLandSampledHeightFieldShape land(base, vertices.data(), 0.5f);
  EXPECT_EQ(land.getLastRow(), 1);
  // Field row 0 is array row 1 - 0 = 1, so x 0 gives 10 + 0.5. The next check goes the other way:
  // field row 1 is array row 0, where x 2 gives 3 + 0.5.
  EXPECT_EQ(land.getHeightAt(0, 0), 10.5f);
  EXPECT_EQ(land.getHeightAt(2, 1), 3.5f);
  EXPECT_FALSE(land.getTriangleFlip());

  NiPointer<phxTriSampledHeightFieldBvTreeShape> shape = new phxTriSampledHeightFieldBvTreeShape();
  Cinfo* cinfo = Record(shape);
  cinfo->m_xRes = 3;
  cinfo->m_zRes = 2;
  cinfo->m_heightOffset = 0.5f;
  cinfo->m_material = 7;
  // The count is in vertices, 3 x 2 = 6, not in floats, of which there are 18.
  shape->SetVertexData(vertices.data(), 6);
  // The range has to be in the record before the kit shape is made, because the heights are
  // compressed against it. The offset is included: 1 + 0.5 to 30 + 0.5.
  phxTriSampledHeightFieldBvTreeShape::ComputeHeightRange(*cinfo);
  EXPECT_EQ(cinfo->m_minHeight, 1.5f);
  EXPECT_EQ(cinfo->m_maxHeight, 30.5f);
  shape->CreateHavokObject(cinfo);
  ASSERT_NE(shape->GetShape(), nullptr);
  // Successful creation uses up the held record, so cinfo is not touched after this point.
  EXPECT_EQ(shape->GetHeldCinfo(), nullptr);
  const auto& field = *shape->GetShape()->getShapeCollection()->getHeightFieldShape();
  // Heights are stored as 16-bit fractions of the range, so one step is 29 / 65535, about 0.00044,
  // and inner samples can be off by up to that much.
  const float step = (30.5f - 1.5f) / 65535.0f;
  EXPECT_NEAR(field.getHeightAt(0, 0), 10.5f, step);
  EXPECT_NEAR(field.getHeightAt(1, 1), 2.5f, step);
  // The lowest sample is the bottom of the range itself, so it comes back without rounding and is
  // compared exactly.
  EXPECT_EQ(field.getHeightAt(0, 1), 1.5f);
  // 3 x 2 vertices make 2 x 1 cells, with two triangles in each.
  EXPECT_EQ(shape->GetShape()->getShapeCollection()->getNumTriangles(), 4);
  EXPECT_EQ(shape->GetShape()->getShapeCollection()->getRadius(), 0.005f);
  EXPECT_FALSE(shape->GetShape()->getWantAabbRejectionTest());

  // The record filled back from the kit shape: resolutions, range, material.
  bool created = false;
  // With no record held, GetCinfo builds a new one and reports that through the flag. The caller
  // must then release it with FreeCinfo(true) and stop using the pointer.
  auto* back = static_cast<Cinfo*>(shape->GetCinfo(created));
  EXPECT_TRUE(created);
  EXPECT_EQ(back->m_xRes, 3);
  EXPECT_EQ(back->m_zRes, 2);
  EXPECT_FLOAT_EQ(back->m_minHeight, 1.5f);
  EXPECT_FLOAT_EQ(back->m_maxHeight, 30.5f);
  EXPECT_EQ(back->m_material, 7u);
  EXPECT_EQ(back->m_vertexData, nullptr);
  EXPECT_EQ(back->m_weldNow, 1);
  shape->FreeCinfo(true);

  // A ray straight down into cell (0, 0) meets its first triangle at the
  // height between its corners 10.5, 20.5 (x + 1) and 1.5 (z + 1).
  btCollisionObject object;
  btCollisionShape* bullet = shape->GetShape()->GetBulletShape();
  object.setCollisionShape(bullet);
  const btVector3 from(0.1f, 100.0f, 0.1f), to(0.1f, -100.0f, 0.1f);
  btCollisionWorld::ClosestRayResultCallback hit(from, to);
  btTransform start, end, identity;
  identity.setIdentity();
  start.setIdentity();
  start.setOrigin(from);
  end.setIdentity();
  end.setOrigin(to);
  // Tests this single object directly, so no collision world has to be set up. Heights lie along y
  // here, hence the ray from y 100 to y -100.
  btCollisionWorld::rayTestSingle(start, end, &object, bullet, identity, hit);
  ASSERT_TRUE(hit.hasHit());
  // Interpolated in the first triangle: 10.5 + 0.1 * (20.5 - 10.5) + 0.1 * (1.5 - 10.5) = 10.6.
  EXPECT_NEAR(hit.m_hitPointWorld.y(), 10.6f, 0.01f);

  // A clone collides through the same kit shape and saves the same record.
  NiCloningProcess process;
  NiPointer<NiObject> clone = shape->CreateClone(process);
  // A plain pointer into the clone, valid as long as the smart pointer above holds it.
  auto* copy = NiDynamicCast<phxTriSampledHeightFieldBvTreeShape>(static_cast<NiObject*>(clone));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetShape(), shape->GetShape());
  EXPECT_EQ(copy->GetMaterial(), 7u);
  EXPECT_EQ(copy->GetHeldCinfo(), nullptr);
}

TEST(phxTriSampledHeightField, AFlatGridHasOneHeightWeldingOnlyWhenAskedAndNoGridNoKitShape) {
  const std::vector<float> vertices = Grid(2, 2, {4.0f, 4.0f, 4.0f, 4.0f});
  for (uint8_t weld : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(int(weld));
    NiPointer<phxTriSampledHeightFieldBvTreeShape> shape = new phxTriSampledHeightFieldBvTreeShape();
    Cinfo* cinfo = Record(shape);
    // The resolutions are left as the new record has them, 2 x 2, which matches the four vertices.
    // Each height becomes 4 - 1 = 3, so the range has zero width and still has to decode to
    // exactly 3.
    cinfo->m_heightOffset = -1.0f;
    cinfo->m_weldNow = weld;
    shape->SetVertexData(vertices.data(), 4);
    phxTriSampledHeightFieldBvTreeShape::ComputeHeightRange(*cinfo);
    EXPECT_EQ(cinfo->m_minHeight, 3.0f);
    EXPECT_EQ(cinfo->m_maxHeight, 3.0f);
    shape->CreateHavokObject(cinfo);
    ASSERT_NE(shape->GetShape(), nullptr);
    EXPECT_EQ(shape->GetShape()->getShapeCollection()->getHeightFieldShape()->getHeightAt(1, 1), 3.0f);
    EXPECT_EQ(shape->GetShape()->getWeldingInfo() != nullptr, weld != 0);
  }

  // No grid, a grid too small for the resolutions, or a resolution below 2:
  // no kit shape, and the record stays for the owner.
  struct Case {
    const float* vertices;
    uint32_t count;
    // In order: no vertices at all, 3 vertices where 2 x 2 needs 4, and a single column, which
    // encloses no cell.
    int32_t xRes;
  } cases[] = {{nullptr, 0, 2}, {vertices.data(), 3, 2}, {vertices.data(), 4, 1}};
  for (const Case& test : cases) {
    NiPointer<phxTriSampledHeightFieldBvTreeShape> shape = new phxTriSampledHeightFieldBvTreeShape();
    Cinfo* cinfo = Record(shape);
    cinfo->m_xRes = test.xRes;
    shape->SetVertexData(test.vertices, test.count);
    const float before = cinfo->m_maxHeight;
    phxTriSampledHeightFieldBvTreeShape::ComputeHeightRange(*cinfo);
    // Without vertices the range must stay as it was. For the other two cases the result is left
    // open.
    if (test.vertices == nullptr) {
      EXPECT_EQ(cinfo->m_maxHeight, before);
    }
    shape->CreateHavokObject(cinfo);
    EXPECT_EQ(shape->GetShape(), nullptr);
    // A refused creation does not consume the record, so the owner can correct it and try again.
    EXPECT_EQ(shape->GetHeldCinfo(), cinfo);
  }
}

TEST(phxTriSampledHeightField, TheBlockIsTheRecordFieldByFieldInEitherByteOrderAndLoadsWithoutVertexData) {
  phxWorld::InitPhysics();
  // Loading finds the factory by class name, so InitPhysics must have registered it before any
  // stream is read.
  EXPECT_EQ(NiStream::GetLoader("phxTriSampledHeightFieldBvTreeShape"),
            &phxTriSampledHeightFieldBvTreeShape::CreateObject);
  const std::vector<float> vertices = Grid(2, 2, {1.0f, 2.0f, 3.0f, 4.0f});
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    NiPointer<phxTriSampledHeightFieldBvTreeShape> shape = new phxTriSampledHeightFieldBvTreeShape();
    Cinfo* cinfo = Record(shape);
    shape->SetMaterial(0x01020304u);
    const float scale[4] = {2.0f, 0.25f, 3.0f, 0.0f};
    std::copy(scale, scale + 4, cinfo->m_scale);
    cinfo->m_xRes = 2;
    cinfo->m_zRes = 2;
    cinfo->m_minHeight = 1.5f;
    cinfo->m_maxHeight = 4.5f;
    cinfo->m_projection = 1;
    cinfo->m_heightOffset = 0.5f;
    cinfo->m_weldNow = 0;
    shape->SetVertexData(vertices.data(), 4);  // never written

    // Little-endian on this machine; the other order is big-endian.
    const bool big = foreign;
    // Starting from zeros also pins the bytes that no field below sets, such as 4 to 15 and 52 to
    // 67: they must be written as zero.
    std::vector<char> expected(96, 0);
    Put(expected, 0, 0x01020304u, big);
    for (int i = 0; i < 4; ++i) Put(expected, 16 + 4 * size_t(i), std::bit_cast<uint32_t>(scale[i]), big);
    Put(expected, 32, 2, big);
    Put(expected, 36, 2, big);
    Put(expected, 40, std::bit_cast<uint32_t>(1.5f), big);
    Put(expected, 44, std::bit_cast<uint32_t>(4.5f), big);
    Put(expected, 48, 1, big);
    Put(expected, 68, std::bit_cast<uint32_t>(0.5f), big);
    // The weld flag is a single byte, so it has no byte order and bypasses Put.
    expected[80] = 0;

    const std::vector<char> bytes = Save(shape, foreign);
    // The block sits somewhere inside the saved stream, so it is searched for as one unbroken run
    // of 96 bytes.
    auto at = std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end());
    ASSERT_NE(at, bytes.end());

    HeightFieldStream stream(foreign);
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<phxTriSampledHeightFieldBvTreeShape>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetShape(), nullptr);  // no vertex data after loading
    auto* back = static_cast<const Cinfo*>(loaded->GetHeldCinfo());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_vertexData, nullptr);
    EXPECT_EQ(back->m_scale[1], 0.25f);
    EXPECT_EQ(back->m_zRes, 2);
    EXPECT_EQ(back->m_maxHeight, 4.5f);
    EXPECT_EQ(back->m_heightOffset, 0.5f);
    EXPECT_EQ(loaded->GetMaterial(), 0x01020304u);
    // Saving the loaded object in the same order must reproduce the whole stream, not just this
    // block.
    EXPECT_EQ(Save(loaded, foreign), bytes);

    // The owner supplies the grid: the loaded shape now collides.
    loaded->SetVertexData(vertices.data(), 4);
    // ComputeHeightRange is not needed again: the loaded range 1.5 to 4.5 already fits heights 1
    // to 4 raised by 0.5. Field (0, 0) then reads array row 1, 3 + 0.5 = 3.5.
    loaded->CreateHavokObject(loaded->GetHeldCinfo());
    ASSERT_NE(loaded->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(loaded->GetShape()->getShapeCollection()->getHeightFieldShape()->getHeightAt(0, 0), 3.5f);
  }
}

}  // namespace
