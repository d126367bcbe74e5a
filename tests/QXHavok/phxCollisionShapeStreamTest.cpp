// Every collision shape kind in model files: each loads, saves again byte
// for byte in both byte orders, converts old units by version, clones with
// scale; the compressed mesh shares its data and tree, the MOPP tree keeps
// its code opaque and welds a mesh without welding; lists hand out their
// filter infos and child materials; bad blocks are refused.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXHavok/CollisionElementCount.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionDisplay.h"
#include "QXHavok/phxTransformShape.h"
#include "QXHavok/phxCapsuleShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCompressedMeshShape.h"
#include "QXHavok/phxConvexSweepShape.h"
#include "QXHavok/phxConvexTransformShape.h"
#include "QXHavok/phxConvexTranslateShape.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxCylinderShape.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxMoppBvTreeShape.h"
#include "QXHavok/phxMultiSphereShape.h"
#include "QXHavok/phxPlaneShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSimpleShapePhantom.h"
#include "QXHavok/phxSphereShape.h"
#include "QXHavok/phxStream.h"
#include "QXHavok/phxTriangleShape.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "tools/Physics/CompressedMeshBuilder.h"

namespace {

std::vector<std::string> g_shapeReports;
// The report hook is a plain function pointer with no room for a context, so the messages go to a
// global. Null is stored as an empty string, because std::string cannot be built from a null
// pointer. SetUp empties the list for each test.
void CaptureShapeReport(const char*, int, const char* message) { g_shapeReports.push_back(message != nullptr ? message : ""); }

// Collects warnings so that a test can check both their number and their text. Tests clear the
// list just before the step they want to count.
class ShapeWarnings : public MessageHandler {
 public:
  int Warning(const char* text) override {
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  std::vector<std::string> m_warnings;
};

// A stream that reads its file as if written by another studio version, in either byte order.
class ShapeStream : public NiStream {
 public:
  // foreign affects reading alone. The file has to be written with the same flag in SaveShape, or
  // the numbers in it come out with their bytes reversed.
  explicit ShapeStream(uint32_t version = kEngineVersion, bool foreign = false) : m_version(version) {
    SetReadByteOrderMatches(!foreign);
  }

 protected:
  // The version is replaced after LoadHeader, so that the number in the header cannot overwrite
  // it, and before the objects are read, because they choose their layout and units by it. The &&
  // chain stops at the first step that fails, and the later steps rely on what the earlier ones
  // loaded.
  bool LoadStream() override {
    ResetLoadState();
    if (!LoadHeader()) return false;
    m_uiEngineVersion = m_version;
    return LoadTables() && LoadObjects() && LoadTopLevelObjects() && CheckOwningLinks() && ResolveAndLink();
  }

 private:
  uint32_t m_version;
};

// Saves one root object to memory and returns a copy of the bytes, so that tests can compare whole
// files. The buffer comes from the engine's allocator and is given back with NiFree once it has
// been copied.
std::vector<char> SaveShape(NiObject* root, bool foreign = false) {
  NiStream stream;
  stream.SetWriteByteOrderMatches(!foreign);
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size)) << stream.GetLastErrorMessage();
  std::vector<char> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

// Returns the first object of the file, or null if the file is empty or the object is of another
// type. The pointer is a plain one to an object the stream loaded, so the caller keeps the stream
// alive while using it, or takes a reference of its own.
template <class T>
T* LoadShape(ShapeStream& stream, const std::vector<char>& bytes) {
  EXPECT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  return stream.GetObjectCount() > 0 ? NiDynamicCast<T>(stream.GetObjectAt(0)) : nullptr;
}

// Tries each offset in turn. The size check comes first because a part longer than the file cannot
// be in it, and the loop adds to i instead of subtracting sizes, which are unsigned and could
// wrap.
bool ContainsBytes(const std::vector<char>& bytes, const std::vector<uint8_t>& part) {
  if (part.size() > bytes.size()) return false;
  for (size_t i = 0; i + part.size() <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, part.data(), part.size()) == 0) return true;
  return false;
}

// Writes the bytes by shifting, so the result does not depend on the machine's own order.
// 0x01020304 becomes 01 02 03 04 when big is set and 04 03 02 01 when it is not.
void Append(std::vector<uint8_t>& out, uint32_t value, bool big) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (big ? 24 - 8 * i : 8 * i)));
}
// Goes through the bit pattern, since a cast to an integer would round the value: 0.5 has to be
// stored as its IEEE bits and not as 0.
void Append(std::vector<uint8_t>& out, float value, bool big) { Append(out, std::bit_cast<uint32_t>(value), big); }

// Wrappers made the way a file's link makes them: the record, then the kit object.
template <class Wrapper, class Cinfo>
NiPointer<Wrapper> Made(const std::function<void(Cinfo&)>& fill) {
  // GetCinfo hands out the wrapper's record, fill sets the fields a test cares about, and
  // CreateHavokObject builds the kit shape from it. Fields that fill leaves alone keep the
  // record's defaults. Cinfo has to be the record type of that Wrapper, as the cast is not
  // checked.
  NiPointer<Wrapper> shape = new Wrapper();
  bool created = false;
  auto* cinfo = static_cast<Cinfo*>(shape->GetCinfo(created));
  fill(*cinfo);
  shape->CreateHavokObject(cinfo);
  return shape;
}

NiPointer<phxSphereShape> Sphere(float radius, uint32_t material = 0) {
  return Made<phxSphereShape, phxSphereShapeCinfo>([=](phxSphereShapeCinfo& c) { c.m_radius = radius, c.m_material = material; });
}

NiPointer<phxBoxShape> Box(float half, uint32_t material = 0) {
  return Made<phxBoxShape, phxBoxShapeCinfo>([=](phxBoxShapeCinfo& c) {
    c.m_halfExtents[0] = c.m_halfExtents[1] = c.m_halfExtents[2] = half;
    c.m_material = material;
  });
}

NiPointer<phxConvexTranslateShape> Translated(phxShape* child, float x) {
  NiPointer<phxConvexTranslateShape> shape = new phxConvexTranslateShape();
  // The child is set before CreateHavokObject, because the kit shape is built around the child's
  // kit shape. A null child is allowed and leaves the wrapper without a kit shape, which some
  // tests want.
  shape->SetChild(child);
  bool created = false;
  auto* cinfo = static_cast<phxConvexTranslateShapeCinfo*>(shape->GetCinfo(created));
  // The 1.0 in the fourth component is not a coordinate. It is stored in the file, and a test
  // below checks that creation clears it in the kit shape.
  cinfo->m_translation[0] = x, cinfo->m_translation[3] = 1.0f;
  shape->CreateHavokObject(cinfo);
  return shape;
}

// The order of the children is the order of their keys. filterInfos may be shorter than children
// or empty; a child without an entry gets the list's default filter info.
NiPointer<phxListShape> ListOf(const std::vector<phxShape*>& children, const std::vector<uint32_t>& filterInfos) {
  return Made<phxListShape, phxListShapeCinfo>([&](phxListShapeCinfo& c) {
    for (phxShape* child : children) c.m_children.push_back(child);
    c.m_filterInfos = filterInfos;
  });
}

// A rock: a closed box of 12 triangles from -1 to 1 (physics units), materials 0 and 1.
CompressedMeshInput RockInput(uint8_t welding = 6) {
  CompressedMeshInput input;
  // The bits of i choose the corner: bit 0 sets x, bit 1 y and bit 2 z. Corner 5, binary 101, is
  // (1, -1, 1).
  for (int i = 0; i < 8; ++i) input.m_vertices.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 0});
  // The corners of each face run anticlockwise as seen from outside, so the triangles face
  // outward. Each face is cut along its first and third corner, giving triangles 2f and 2f + 1 for
  // face f. The second face is the top at z = 1, so its triangles are 2 and 3.
  const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    input.m_triangles.push_back({{f[0], f[1], f[2]}, 0, false});
    input.m_triangles.push_back({{f[0], f[2], f[3]}, 1, false});
  }
  // A triangle holds an index into this table, not the material itself: index 0 leads to material
  // 31 and index 1 to material 32.
  input.m_meshMaterials = {{0x0001, 31}, {0x0002, 32}};
  // With 6 the built mesh carries no welding info, and a MOPP tree made over it adds some. Tests
  // that want the mesh left as it is pass 0.
  input.m_weldingType = welding;
  return input;
}

// The scale goes to the three axes alike. data may be null, which gives a wrapper without a kit
// shape. Several wrappers can stand on one data object, and a change to the data then shows
// through each of them.
NiPointer<phxCompressedMeshShape> MeshOver(phxCompressedMeshShapeData* data, float scale = 1.0f, float radius = 0.0f) {
  return Made<phxCompressedMeshShape, phxCompressedMeshShapeCinfo>([=](phxCompressedMeshShapeCinfo& c) {
    c.m_data = data;
    c.m_radius = radius;
    for (int i = 0; i < 3; ++i) c.m_scale[i] = scale;
  });
}

NiPointer<phxMoppBvTreeShape> MoppOver(phxShape* child) {
  NiPointer<phxMoppBvTreeShape> tree = new phxMoppBvTreeShape();
  // No code is set on the tree, so CreateHavokObject has to build the MOPP code from the child.
  // The child must therefore be in place first.
  tree->SetChild(child);
  bool created = false;
  tree->CreateHavokObject(tree->GetCinfo(created));
  return tree;
}

// A block whose bytes a test gives, saved under a block name of its choosing (the raw record of a layout).
class RawMeshDataBlock : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void SaveBinary(NiStream& stream) override { stream.WriteBytes(m_bytes.data(), uint32_t(m_bytes.size())); }
  std::vector<uint8_t> m_bytes;
};
// The name is that of the real data class. The file then names that class for the block, and on
// loading the real class reads the bytes given here.
const NiRTTI RawMeshDataBlock::ms_RTTI("phxCompressedMeshShapeData", &NiObject::ms_RTTI);

// A test block holding one MOPP code record (read through phxStream).
class MoppRecordBlock : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* Create() { return new MoppRecordBlock(); }
  // Gives back the reference that ReadMoppCode left in m_code. The pointer stays null if the block
  // was never loaded or the read gave no code.
  ~MoppRecordBlock() override {
    if (m_code != nullptr) m_code->removeReference();
  }
  // Loading and saving use different fields: a test fills m_bytes and saves them raw, and the
  // loaded copy has its results in m_code and m_size.
  void LoadBinary(NiStream& stream) override { m_size = phxStream::ReadMoppCode(stream, m_code); }
  void SaveBinary(NiStream& stream) override { stream.WriteBytes(m_bytes.data(), uint32_t(m_bytes.size())); }
  std::vector<uint8_t> m_bytes;
  hkpMoppCode* m_code = nullptr;
  uint32_t m_size = 0;
};
const NiRTTI MoppRecordBlock::ms_RTTI("MoppRecordBlock", &NiObject::ms_RTTI);

class phxCollisionShapeStream : public ::testing::Test {
 protected:
  // The first handler is fetched before the ShapeWarnings object is made, because that object
  // takes the warnings from then on and the first one could no longer be found for deletion. The
  // old report function is kept so that TearDown can put it back.
  void SetUp() override {
    phxWorld::InitPhysics();
    NiStream::RegisterLoader("MoppRecordBlock", &MoppRecordBlock::Create);
    InitMessageHandler(true, false, true, true, nullptr);
    m_initial = GetMessageHandler();
    m_warnings = new ShapeWarnings;
    g_shapeReports.clear();
    m_previousReport = NiAssert::SetReportFunction(&CaptureShapeReport);
  }
  // Undoes what would reach into the next test: the report hook, the extra loader and the display
  // mode, which some tests set to 0 or 2.
  void TearDown() override {
    NiAssert::SetReportFunction(m_previousReport);
    NiStream::UnregisterLoader("MoppRecordBlock");
    SetCollisionDisplayMode(1);
    delete m_warnings;
    delete m_initial;
  }
  MessageHandler* m_initial = nullptr;
  ShapeWarnings* m_warnings = nullptr;
  NiAssert::ReportFunction m_previousReport = nullptr;
};

TEST_F(phxCollisionShapeStream, EveryShapeKindSavesLoadsAndSavesAgainByteForByteInBothByteOrders) {
  struct Case {
    const char* name;
    std::function<NiPointer<phxShape>()> make;
  };
  const Case cases[] = {
      {"sphere", [] { return NiPointer<phxShape>(Sphere(0.5f, 7)); }},
      {"triangle", [] { return NiPointer<phxShape>(Made<phxTriangleShape, phxTriangleShapeCinfo>([](phxTriangleShapeCinfo& c) {
         c.m_material = 3, c.m_radius = 0.01f;
         c.m_vertices[1][0] = 1.0f, c.m_vertices[2][1] = 2.0f;
       })); }},
      {"plane", [] { return NiPointer<phxShape>(Made<phxPlaneShape, phxPlaneShapeCinfo>([](phxPlaneShapeCinfo& c) {
         c.m_plane[2] = 1.0f, c.m_centre[2] = 3.0f, c.m_halfExtents[0] = c.m_halfExtents[1] = 5.0f;
       })); }},
      {"cylinder", [] { return NiPointer<phxShape>(Made<phxCylinderShape, phxCylinderShapeCinfo>([](phxCylinderShapeCinfo& c) {
         c.m_vertexA[2] = -1.0f, c.m_vertexB[0] = 0.0f, c.m_vertexB[2] = 1.5f, c.m_cylinderRadius = 0.75f;
       })); }},
      {"multi-sphere", [] { return NiPointer<phxShape>(Made<phxMultiSphereShape, phxMultiSphereShapeCinfo>([](phxMultiSphereShapeCinfo& c) {
         c.m_spheres = {{0, 0, 1, 0.5f}, {0, 0, -1, 0.25f}};
       })); }},
      {"convex vertices", [] { return NiPointer<phxShape>(Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>([](phxConvexVerticesShapeCinfo& c) {
         c.m_vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
         c.m_planes = {{0, 0, -1, 0}, {0, -1, 0, 0}, {-1, 0, 0, 0}, {0.577f, 0.577f, 0.577f, -0.577f}};
       })); }},
      {"convex translate", [] { return NiPointer<phxShape>(Translated(Sphere(1.0f, 4), 2.0f)); }},
      {"convex transform", [] {
         NiPointer<phxConvexTransformShape> shape = new phxConvexTransformShape();
         shape->SetChild(Box(0.5f, 6));
         bool created = false;
         auto* c = static_cast<phxConvexTransformShapeCinfo*>(shape->GetCinfo(created));
         // A quarter turn about z, stored as three groups of four floats. Its transpose is a
         // different matrix, so rows and columns exchanged on one side only would change the saved
         // bytes.
         const float rotation[12] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0};
         std::memcpy(c->m_rotation, rotation, sizeof(rotation));
         c->m_translation[1] = 3.0f;
         shape->CreateHavokObject(c);
         return NiPointer<phxShape>(shape);
       }},
      {"list", [] { return NiPointer<phxShape>(ListOf({Box(0.5f, 1), Translated(Sphere(0.5f, 2), 1.0f)}, {0x11, 0x22})); }},
      {"compressed mesh under MOPP", [] {
         NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(RockInput(0));
         return NiPointer<phxShape>(MoppOver(MeshOver(data, 1.0f, 0.01f)));
       }},
  };
  for (const Case& test : cases) {
    for (bool foreign : {false, true}) {
      SCOPED_TRACE(std::string(test.name) + (foreign ? " other order" : ""));
      // Each case is made anew for both byte orders, so nothing left by the first round trip can
      // help the second.
      NiPointer<phxShape> shape = test.make();
      ASSERT_NE(shape->GetKitShape(), nullptr);
      const std::vector<char> first = SaveShape(shape, foreign);
      // Written and read with the same flag: the swap on reading must undo the swap on writing. A
      // field left out of one of the two swaps would load with a wrong value.
      ShapeStream stream(NiStream::kEngineVersion, foreign);
      phxShape* loaded = LoadShape<phxShape>(stream, first);
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->GetRTTI(), shape->GetRTTI());
      ASSERT_NE(loaded->GetKitShape(), nullptr);
      EXPECT_EQ(loaded->GetMaterial(), shape->GetMaterial());
      EXPECT_EQ(SaveShape(loaded, foreign), first);
      // A clone at scale 1 saves the same bytes.
      NiCloningProcess process;
      NiPointer<NiObject> clone = loaded->Clone(process);
      EXPECT_EQ(SaveShape(clone, foreign), first);
    }
  }
}

TEST_F(phxCollisionShapeStream, TheCylinderSwapsOnlyItsVectorWordsAndTheKitRadiusIsAlways005) {
  NiPointer<phxCylinderShape> cylinder = Made<phxCylinderShape, phxCylinderShapeCinfo>([](phxCylinderShapeCinfo& c) {
    // The record asks for a radius of 0.2, but the kit shape is given 0.05, and 0.05 is also what
    // the save writes. The cylinder radius is a separate field and keeps its 0.75.
    c.m_material = 0x01020304, c.m_radius = 0.2f, c.m_vertexA[0] = 2.5f, c.m_vertexB[1] = -1.0f, c.m_cylinderRadius = 0.75f;
  });
  EXPECT_FLOAT_EQ(cylinder->GetShape()->getRadius(), 0.05f);
  // big doubles as the foreign flag of the save and the load, so the expected bytes hold for a
  // little-endian machine.
  for (bool big : {false, true}) {
    SCOPED_TRACE(big);
    // The layout: material, radius, 8 reserved, vertex A, vertex B (swapped), cylinder radius (never), 12 reserved.
    std::vector<uint8_t> block;
    Append(block, 0x01020304u, big);
    Append(block, 0.05f, big);
    block.insert(block.end(), 8, 0);
    // Vertex A is (2.5, 0, 0, 0) and vertex B is (1, -1, 0, 0). The 1 in B's x is the record's
    // default, since the fill sets only its y.
    for (float v : {2.5f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 0.0f, 0.0f}) Append(block, v, big);
    // Passing false in both rounds is deliberate: this word stays in the machine's own order even
    // when the rest of the block is swapped.
    Append(block, 0.75f, false);
    block.insert(block.end(), 12, 0);
    const std::vector<char> bytes = SaveShape(cylinder, big);
    EXPECT_TRUE(ContainsBytes(bytes, block));
    ShapeStream stream(NiStream::kEngineVersion, big);
    auto* loaded = LoadShape<phxCylinderShape>(stream, bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->GetShape()->getCylinderRadius(), 0.75f);
    EXPECT_FLOAT_EQ(loaded->GetShape()->getVertex(0).x, 2.5f);
  }
}

TEST_F(phxCollisionShapeStream, FilesBeforeVersion47GiveSizesTenTimesTooLargeExceptMultiSpheres) {
  NiPointer<phxTriangleShape> triangle = Made<phxTriangleShape, phxTriangleShapeCinfo>([](phxTriangleShapeCinfo& c) {
    c.m_radius = 0.5f, c.m_vertices[1][0] = 10.0f, c.m_vertices[2][1] = 20.0f;
  });
  NiPointer<phxMultiSphereShape> spheres = Made<phxMultiSphereShape, phxMultiSphereShapeCinfo>(
      [](phxMultiSphereShapeCinfo& c) { c.m_spheres = {{10, 0, 0, 5}}; });
  NiPointer<phxConvexVerticesShape> hull = Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>(
      [](phxConvexVerticesShapeCinfo& c) {
        c.m_radius = 0.5f;
        c.m_vertices = {{10, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 10, 0}};
        c.m_planes = {{1, 0, 0, -10}};
      });
  NiPointer<phxConvexTranslateShape> translate = Translated(Sphere(1.0f), 10.0f);
  // Each file is saved once and read under both versions, so a difference in the results can come
  // only from the version the stream claims.
  const std::vector<char> triangleBytes = SaveShape(triangle), sphereBytes = SaveShape(spheres),
                          hullBytes = SaveShape(hull), translateBytes = SaveShape(translate);
  for (uint32_t version : {46u, 47u}) {
    SCOPED_TRACE(version);
    // At version 46 a vertex at 10 loads as 1 and a radius of 0.5 as 0.05. A plane keeps its unit
    // normal, and only its distance shrinks, from -10 to -1. The spheres stay at 10 and 5 in both
    // rounds.
    const float f = version < 47 ? 0.1f : 1.0f;
    ShapeStream a(version), b(version), c(version), d(version);
    auto* t = LoadShape<phxTriangleShape>(a, triangleBytes);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->GetShape()->getVertex(1).x, 10.0f * f);
    EXPECT_FLOAT_EQ(t->GetShape()->getVertex(2).y, 20.0f * f);
    EXPECT_FLOAT_EQ(t->GetShape()->getRadius(), 0.5f * f);
    auto* s = LoadShape<phxMultiSphereShape>(b, sphereBytes);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->GetShape()->getSpheres()[0].x, 10.0f);
    EXPECT_FLOAT_EQ(s->GetShape()->getSpheres()[0].w, 5.0f);
    auto* h = LoadShape<phxConvexVerticesShape>(c, hullBytes);
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->GetShape()->getOriginalVertices()[0].x, 10.0f * f);
    EXPECT_FLOAT_EQ(h->GetShape()->getPlaneEquations()[0].x, 1.0f);
    EXPECT_FLOAT_EQ(h->GetShape()->getPlaneEquations()[0].w, -10.0f * f);
    EXPECT_FLOAT_EQ(h->GetShape()->getRadius(), 0.5f * f);
    auto* m = LoadShape<phxConvexTranslateShape>(d, translateBytes);
    ASSERT_NE(m, nullptr);
    // (10, 0, 0, 1): scaled, then w cleared at creation.
    EXPECT_FLOAT_EQ(m->GetShape()->getTranslation().x, 10.0f * f);
    EXPECT_FLOAT_EQ(m->GetShape()->getTranslation().w, 0.0f);
  }
}

TEST_F(phxCollisionShapeStream, MoppRecordsCarryTheirBuildTypeFromVersion81AndOldOnesAreRescaled) {
  // The layout of a record: the code size, the four info floats, from version 81 on a build type
  // byte, and then the code bytes themselves.
  auto record = [](bool withType) {
    std::vector<uint8_t> bytes;
    Append(bytes, 4u, false);
    for (float v : {10.0f, 20.0f, 30.0f, 2.0f}) Append(bytes, v, false);
    if (withType) bytes.push_back(0);
    for (uint8_t b : {1, 2, 3, 4}) bytes.push_back(b);
    return bytes;
  };
  struct Case {
    uint32_t version;
    bool withType;
    int32_t buildType;
    float info[4];
  };
  // Below version 47 the offset is divided by 10 while the fourth value is multiplied by 10, from
  // 2 to 20: it is a factor applied to lengths, so it moves the opposite way. A record without the
  // type byte is given build type 1. The byte of the last case is 0, so a loader that skipped it
  // would show.
  const Case cases[] = {{46, false, 1, {1, 2, 3, 20}}, {80, false, 1, {10, 20, 30, 2}}, {81, true, 0, {10, 20, 30, 2}}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.version);
    NiPointer<MoppRecordBlock> block = new MoppRecordBlock();
    block->m_bytes = record(test.withType);
    const std::vector<char> bytes = SaveShape(block);
    ShapeStream stream(test.version);
    auto* loaded = LoadShape<MoppRecordBlock>(stream, bytes);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->m_code, nullptr);
    EXPECT_EQ(loaded->m_size, 4u);
    EXPECT_EQ(loaded->m_code->m_buildType, test.buildType);
    EXPECT_NEAR(loaded->m_code->m_info.x, test.info[0], 1e-4);
    EXPECT_NEAR(loaded->m_code->m_info.z, test.info[2], 1e-4);
    EXPECT_NEAR(loaded->m_code->m_info.w, test.info[3], 1e-4);
    EXPECT_EQ(*loaded->m_code->m_data, (std::vector<uint8_t>{1, 2, 3, 4}));
  }
  // A code size past the block refuses it; no code writes nothing.
  NiPointer<MoppRecordBlock> block = new MoppRecordBlock();
  block->m_bytes = record(true);
  // Changes the lowest byte of the size from 4 to 255, while only 4 code bytes follow. The reader
  // has to compare the size with what is left of the block before it copies.
  block->m_bytes[0] = 0xFF;
  const std::vector<char> bad = SaveShape(block);
  NiStream stream;
  EXPECT_FALSE(stream.LoadFromBuffer(bad.data(), uint32_t(bad.size())));
  EXPECT_NE(std::string(stream.GetLastErrorMessage()).find("MoppRecordBlock: MOPP code size passes the end of the block."),
            std::string::npos)
      << stream.GetLastErrorMessage();
  EXPECT_EQ(phxStream::WriteMoppCode(stream, nullptr), 0u);
  // Vectors count as equal within a small tolerance: a difference of 0.0005 passes and one of
  // 0.002 does not. Arrays of different lengths are unequal whatever they hold.
  EXPECT_TRUE(phxStream::VectorArraysEqual({{1.0f, 0, 0, 0}}, {{1.0005f, 0, 0, 0}}));
  EXPECT_FALSE(phxStream::VectorArraysEqual({{1.0f, 0, 0, 0}}, {{1.002f, 0, 0, 0}}));
  EXPECT_FALSE(phxStream::VectorArraysEqual({{1.0f, 0, 0, 0}}, {}));
}

TEST_F(phxCollisionShapeStream, ClonesScaleWhatGrowsAndKeepWhatDoesNot) {
  NiCloningProcess twice;
  twice.m_afScale[0] = twice.m_afScale[1] = twice.m_afScale[2] = 2.0f;
  NiCloningProcess once;

  NiPointer<phxTriangleShape> triangle = Made<phxTriangleShape, phxTriangleShapeCinfo>([](phxTriangleShapeCinfo& c) {
    c.m_radius = 0.1f, c.m_vertices[1][0] = 1.0f;
  });
  auto* t = static_cast<phxTriangleShape*>(triangle->CreateClone(twice));
  // CreateClone returns a plain pointer. The smart pointer takes the reference, so the clone is
  // released when the test ends. The keep pointers below do the same.
  NiPointer<NiObject> keepT = t;
  EXPECT_FLOAT_EQ(t->GetShape()->getVertex(1).x, 2.0f);
  EXPECT_FLOAT_EQ(t->GetShape()->getRadius(), 0.1f);

  NiPointer<phxPlaneShape> plane = Made<phxPlaneShape, phxPlaneShapeCinfo>([](phxPlaneShapeCinfo& c) {
    // The 99 in the record is a decoy. The kit works the constant out as -(normal . centre) = -(1
    // x 3) = -3, so the plane passes through its centre.
    c.m_plane[2] = 1.0f, c.m_plane[3] = 99.0f, c.m_centre[2] = 3.0f, c.m_halfExtents[0] = 5.0f;
  });
  // The kit's constant comes from normal and centre, not from the record.
  EXPECT_FLOAT_EQ(plane->GetShape()->getPlane().w, -3.0f);
  auto* p = static_cast<phxPlaneShape*>(plane->CreateClone(twice));
  NiPointer<NiObject> keepP = p;
  // A normal is a direction and keeps its length, while the centre goes from 3 to 6 and the half
  // extent from 5 to 10. A scaled normal would no longer be a unit vector.
  EXPECT_FLOAT_EQ(p->GetShape()->getPlane().z, 1.0f);
  EXPECT_FLOAT_EQ(p->GetShape()->getAabbCenter().z, 6.0f);
  EXPECT_FLOAT_EQ(p->GetShape()->getAabbHalfExtents().x, 10.0f);

  NiPointer<phxSphereShape> child = Sphere(1.0f, 5);
  NiPointer<phxConvexTranslateShape> translate = Translated(child, 1.0f);
  auto* shared = static_cast<phxConvexTranslateShape*>(translate->CreateClone(once));
  NiPointer<NiObject> keepS = shared;
  // At scale 1 the clone can share the child, because nothing about it changes. At scale 2 it
  // needs a child of its own: growing the shared one would also change the shape it was cloned
  // from.
  EXPECT_EQ(shared->GetChild(), child);
  EXPECT_EQ(shared->GetMaterial(), 5u);
  auto* grown = static_cast<phxConvexTranslateShape*>(translate->CreateClone(twice));
  NiPointer<NiObject> keepG = grown;
  EXPECT_NE(grown->GetChild(), child);
  EXPECT_FLOAT_EQ(static_cast<phxSphereShape*>(grown->GetChild())->GetShape()->getRadius(), 2.0f);
  EXPECT_FLOAT_EQ(grown->GetShape()->getTranslation().x, 2.0f);

  NiPointer<phxListShape> list = ListOf({Box(0.5f), Sphere(0.5f)}, {});
  auto* sharedList = static_cast<phxListShape*>(list->CreateClone(once));
  NiPointer<NiObject> keepL = sharedList;
  EXPECT_EQ(sharedList->GetChild(0), list->GetChild(0));
  auto* grownList = static_cast<phxListShape*>(list->CreateClone(twice));
  NiPointer<NiObject> keepGL = grownList;
  EXPECT_NE(grownList->GetChild(1), list->GetChild(1));

  // The MOPP tree: offset x2, w /2, the same code bytes; the mesh clone shares its data.
  NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(RockInput(0));
  NiPointer<phxMoppBvTreeShape> tree = MoppOver(MeshOver(data));
  auto* bigTree = static_cast<phxMoppBvTreeShape*>(tree->CreateClone(twice));
  NiPointer<NiObject> keepM = bigTree;
  const hkpMoppCode* code = tree->GetShape()->getMoppCode();
  const hkpMoppCode* bigCode = bigTree->GetShape()->getMoppCode();
  // The offset is a length and doubles. The fourth value turns lengths into the tree's own steps
  // and halves, so a point of the doubled mesh lands on the same step as before and the code can
  // be shared unchanged.
  EXPECT_FLOAT_EQ(bigCode->m_info.x, code->m_info.x * 2.0f);
  EXPECT_FLOAT_EQ(bigCode->m_info.w, code->m_info.w / 2.0f);
  EXPECT_EQ(bigCode->m_data, code->m_data);
  auto* bigMesh = static_cast<phxCompressedMeshShape*>(bigTree->GetChild());
  EXPECT_EQ(bigMesh->GetData(), data);
  EXPECT_FLOAT_EQ(bigMesh->GetShape()->getScale().x, 2.0f);
  EXPECT_EQ(bigMesh->GetShape()->getBvh(), static_cast<phxCompressedMeshShape*>(tree->GetChild())->GetShape()->getBvh());
  bool created = false;
  auto* saved = static_cast<phxMoppBvTreeShapeCinfo*>(bigTree->GetCinfo(created));
  // The saved record carries the growth as a scale of its own. created tells FreeCinfo whether
  // GetCinfo had to make the record for this call.
  EXPECT_FLOAT_EQ(saved->m_scale, 2.0f);
  bigTree->FreeCinfo(created);
}

TEST_F(phxCollisionShapeStream, ACompressedMeshScalesItsBoundsAndDataReadsOldTransformsAsRows) {
  CompressedMeshInput input = RockInput();
  NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(input);
  struct Case {
    float scale[3];
    float radius;
    float low[3];
    float high[3];
  };
  // The bounds are set by hand, so the expected numbers do not depend on the builder. The wrapper
  // works its own bounds out when it is made: 1 x 2.0 + 0.1 = 2.1, with the radius added after the
  // scaling and not scaled itself.
  data->m_bounds = {{-1, -1, -1, 0}, {1, 1, 1, 0}};
  NiPointer<phxCompressedMeshShape> scaled = Made<phxCompressedMeshShape, phxCompressedMeshShapeCinfo>(
      [&](phxCompressedMeshShapeCinfo& c) { c.m_data = data, c.m_radius = 0.1f, c.m_scale[0] = c.m_scale[1] = c.m_scale[2] = 2.0f; });
  EXPECT_NEAR(scaled->GetShape()->m_bounds.m_min.x, -2.1f, 1e-5);
  EXPECT_NEAR(scaled->GetShape()->m_bounds.m_max.z, 2.1f, 1e-5);
  // Changing the data's bounds now does not disturb the first wrapper, which has its own. These
  // bounds begin at 0: scaling about the origin gives 0 to 4 along y, whereas scaling about the
  // middle would give -1 to 3.
  data->m_bounds = {{0, 0, 0, 0}, {2, 2, 2, 0}};
  NiPointer<phxCompressedMeshShape> tall = Made<phxCompressedMeshShape, phxCompressedMeshShapeCinfo>(
      [&](phxCompressedMeshShapeCinfo& c) { c.m_data = data, c.m_scale[1] = 2.0f; });
  EXPECT_NEAR(tall->GetShape()->m_bounds.m_max.y, 4.0f, 1e-5);
  EXPECT_NEAR(tall->GetShape()->m_bounds.m_min.y, 0.0f, 1e-5);
  // A loaded wrapper's material is 0 whatever the block's first word; the keys name the mesh materials.
  EXPECT_EQ(scaled->GetChildMaterial(0xFFFFFFFFu), 0u);
  EXPECT_EQ(scaled->GetChildMaterial(0), 31u);
  EXPECT_EQ(scaled->GetChildMaterial(1), 32u);

  // Field 15 before version 74: a translation and three rows; read back as a quaternion.
  std::vector<uint8_t> block;
  for (uint32_t v : {17u, 18u, 0u, 0u}) Append(block, v, false);
  for (float v : {0.001f, -1.f, -1.f, -1.f, 0.f, 1.f, 1.f, 1.f, 0.f}) Append(block, v, false);
  block.push_back(6), block.push_back(0);
  for (int i = 0; i < 5; ++i) Append(block, 0u, false);  // materials x3, mesh and named materials
  // One transform follows, as 16 floats: the translation (1, 2, 3) and the three rows of an
  // identity rotation, each padded to four floats.
  Append(block, 1u, false);
  for (float v : {1.f, 2.f, 3.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f}) Append(block, v, false);
  for (int i = 0; i < 4; ++i) Append(block, 0u, false);  // big vertices, big triangles, chunks, pieces
  NiPointer<RawMeshDataBlock> raw = new RawMeshDataBlock();
  raw->m_bytes = block;
  const std::vector<char> old = SaveShape(raw);
  // Version 73 is the last one that reads the transform as rows. The same bytes read at 74 would
  // be taken for the shorter layout, and the fields after them would be out of step.
  ShapeStream stream(73);
  auto* loaded = LoadShape<phxCompressedMeshShapeData>(stream, old);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->m_transforms.size(), 1u);
  const hkQsTransform& t = loaded->m_transforms[0];
  EXPECT_NEAR(t.m_rotation.w, 1.0f, 1e-6);
  EXPECT_NEAR(t.m_rotation.x, 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(t.m_translation.y, 2.0f);
  EXPECT_FLOAT_EQ(t.m_scale.x, 1.0f);
  // The old layout has no scale, so the loader has to supply 1 for the axes and 0 for the fourth
  // component.
  EXPECT_FLOAT_EQ(t.m_scale.w, 0.0f);
  // Written back as a quaternion: 32 bytes less, and the same at version 74.
  const std::vector<char> current = SaveShape(loaded);
  // The rows took 16 floats, 64 bytes. The new form is a translation and a quaternion, 8 floats or
  // 32 bytes.
  EXPECT_EQ(current.size() + 32, old.size());
  ShapeStream again(74);
  auto* reread = LoadShape<phxCompressedMeshShapeData>(again, current);
  ASSERT_NE(reread, nullptr);
  EXPECT_NEAR(reread->m_transforms[0].m_rotation.w, 1.0f, 1e-6);
  EXPECT_EQ(SaveShape(reread), current);
}

TEST_F(phxCollisionShapeStream, BigTrianglesDrawOneMeshAMaterialInTheOrderTheyFirstAppearBuiltOnceForAllClones) {
  CompressedMeshInput input;
  // The points zigzag between y = 0 and y = 1, so three neighbours never lie on one line and no
  // triangle has zero area.
  for (int i = 0; i < 15; ++i) input.m_vertices.push_back({float(i), float(i % 2), 0.0f, 0.0f});
  for (uint32_t material : {5u, 2u, 5u, 2u, 7u}) {
    // Each triangle has three points of its own: they start at 0, 3, 6, 9 and 12 and use up the 15
    // vertices.
    const uint32_t first = uint32_t(input.m_triangles.size()) * 3;
    input.m_triangles.push_back({{first, first + 1, first + 2}, material, true});
  }
  // Index i leads to material 10 x i. The cache therefore holds 50, 20 and 70 for the indices 5, 2
  // and 7, which shows that it is sorted by first use and keeps the material and not the index.
  for (uint32_t i = 0; i < 8; ++i) input.m_meshMaterials.push_back({i, i * 10});
  NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(input);
  NiPointer<phxCompressedMeshShape> mesh = MeshOver(data);
  NiCloningProcess thrice;
  // A negative scale is used on purpose to show that the display takes its size: the clone's node
  // is expected at +3.
  thrice.m_afScale[0] = thrice.m_afScale[1] = thrice.m_afScale[2] = -3.0f;
  NiPointer<NiObject> clone = mesh->CreateClone(thrice);
  NiPointer<NiNode> node = new NiNode();
  mesh->BuildDisplayGeometry(node, NiColorA(1, 0, 0, 1));
  ASSERT_EQ(data->m_displayCache.size(), 3u);
  EXPECT_EQ(data->m_displayCache[0].m_material, 50u);
  EXPECT_EQ(data->m_displayCache[1].m_material, 20u);
  EXPECT_EQ(data->m_displayCache[2].m_material, 70u);
  EXPECT_EQ(node->GetArrayCount(), 3u);
  NiGeometryData* first = data->m_displayCache[0].m_geometry;
  NiPointer<NiNode> cloneNode = new NiNode();
  static_cast<phxShape*>(static_cast<NiObject*>(clone))->BuildDisplayGeometry(cloneNode, NiColorA(1, 0, 0, 1));
  // The same pointer means that the clone found the geometry its source had built. This works
  // because the cache lives in the shared data and is kept unscaled; the clone's scale goes on its
  // display node instead.
  EXPECT_EQ(data->m_displayCache[0].m_geometry, first);
  ASSERT_EQ(cloneNode->GetArrayCount(), 3u);
  EXPECT_FLOAT_EQ(cloneNode->GetAt(0)->GetScale(), 3.0f);
  EXPECT_STREQ(cloneNode->GetAt(0)->GetName(), "phxCompressedMeshShape");
  // Empties the cache in the shared data, so the clone loses it as well.
  mesh->ReleaseDisplayGeometry();
  EXPECT_TRUE(data->m_displayCache.empty());
}

TEST_F(phxCollisionShapeStream, AMoppOverAMeshWithoutWeldingWeldsItAndTheNextSaveStoresTheWelding) {
  NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(RockInput(6));
  ASSERT_FALSE(data->m_chunks.empty());
  EXPECT_TRUE(data->m_chunks[0].m_weldingInfo.empty());
  // Saved before the tree is made, because building the tree writes welding info into the data
  // that this save must not contain.
  const std::vector<char> before = SaveShape(data);
  NiPointer<phxMoppBvTreeShape> tree = MoppOver(MeshOver(data));
  EXPECT_EQ(data->m_weldingType, 0);
  // One entry for each of the rock's 12 triangles. An entry takes 2 bytes in the file, which is
  // why the later save is 12 x 2 = 24 bytes longer.
  ASSERT_EQ(data->m_chunks[0].m_weldingInfo.size(), 12u);
  // Every edge of the closed rock is shared.
  EXPECT_EQ(data->m_chunks[0].m_weldingInfo[0], 7u);
  const std::vector<char> after = SaveShape(data);
  EXPECT_EQ(after.size(), before.size() + 24);
  // A mesh already welded is not welded again.
  data->m_chunks[0].m_weldingInfo[0] = 0x55;
  NiPointer<phxMoppBvTreeShape> second = MoppOver(MeshOver(data));
  EXPECT_EQ(data->m_chunks[0].m_weldingInfo[0], 0x55);
}

TEST_F(phxCollisionShapeStream, WeldingAMeshReadWithPointsPastAnyRangeOrNotANumberStillWeldsEachChunk) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const hkVector4& offset :
       {hkVector4{nan, 0.0f, 0.0f, 0.0f}, hkVector4{1.0e30f, -1.0e30f, inf, 0.0f}}) {
    NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(RockInput(6));
    ASSERT_FALSE(data->m_chunks.empty());
    // Set after the build, as a file could bring it. NaN is not equal even to itself, and 1.0e30
    // is far beyond the range of a 64-bit integer, so neither can be matched or rounded like an
    // ordinary position. The test asks only that each triangle still gets its entry, not what the
    // entry says.
    data->m_chunks[0].m_offset = offset;
    NiPointer<phxMoppBvTreeShape> tree = MoppOver(MeshOver(data));
    EXPECT_EQ(data->m_chunks[0].m_weldingInfo.size(), 12u);
  }
}

TEST_F(phxCollisionShapeStream, ABulletRayHitsALoadedRockOnItsTrianglesAndAClonedRockAtScale2IsTwiceAsLarge) {
  NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(RockInput(0));
  NiPointer<phxMoppBvTreeShape> tree = MoppOver(MeshOver(data));
  ShapeStream stream;
  // The ray is cast at a tree that has been through a file, so the loaded code and mesh data have
  // to be usable as well as equal in bytes.
  auto* loaded = LoadShape<phxMoppBvTreeShape>(stream, SaveShape(tree));
  ASSERT_NE(loaded, nullptr);
  NiCloningProcess twice;
  twice.m_afScale[0] = twice.m_afScale[1] = twice.m_afScale[2] = 2.0f;
  NiPointer<phxShape> big = static_cast<phxShape*>(loaded->CreateClone(twice));
  struct Case {
    phxShape* shape;
    float top;
  };
  for (const Case& test : {Case{loaded, 1.0f}, Case{big, 2.0f}}) {
    hkpWorldCinfo info;
    phxWorldPtr world = new phxWorld(info);
    hkpRigidBodyCinfo bodyInfo;
    bodyInfo.m_shape = test.shape->GetKitShape();
    NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(bodyInfo));
    world->AddObject(object);
    phxPickData pick;
    pick.m_from = {0.25f, 0.25f, 10.0f, 0.0f};
    pick.m_to = {0.25f, 0.25f, -10.0f, 0.0f};
    ASSERT_TRUE(world->PickObject(pick));
    // The ray is 20 long and starts at height 10. The rock's top at 1 is met after 9 / 20 = 0.45,
    // and the top of the doubled one at 2 after 8 / 20 = 0.4.
    EXPECT_NEAR(pick.m_hitFraction, (10.0f - test.top) / 20.0f, 1e-3);
    // The top face's triangles are chunk 0's triangles 2 and 3.
    const uint32_t key = uint32_t(pick.m_shapeKey);
    // The ray comes down at x = y, exactly on the diagonal that cuts the top face in two, so
    // either of its triangles is a right answer.
    EXPECT_TRUE(key == 2u || key == 3u) << key;
    world->RemoveObject(object);
  }
}

TEST_F(phxCollisionShapeStream, AListGivesEachChildItsFilterInfoAndWarnsAtBadKeysAndContainerChildren) {
  NiPointer<phxShape> a(Box(0.5f, 1)), b(Sphere(0.5f, 2)), c(Translated(Sphere(0.5f, 3), 1.0f));
  NiPointer<phxListShape> full = ListOf({a, b, c}, {0xA, 0xB, 0xC});
  NiPointer<phxListShape> shortList = ListOf({a, b, c}, {0xA, 0xB});
  // The infos run 0xA, 0xB, 0xC, so key 2 should give 0xA + 2 = 0xC. In the shorter list the third
  // child has no entry and falls back to the default.
  for (uint32_t key = 0; key < 3; ++key) EXPECT_EQ(full->GetShape()->getCollisionFilterInfo(key), 0xAu + key);
  EXPECT_EQ(shortList->GetShape()->getCollisionFilterInfo(1), 0xBu);
  EXPECT_EQ(shortList->GetShape()->getCollisionFilterInfo(2), hkpListShape::kDefaultFilterInfo);
  // Saving twice writes the same bytes.
  EXPECT_EQ(SaveShape(full), SaveShape(full));
  EXPECT_EQ(full->GetChildMaterial(1), 2u);
  EXPECT_EQ(full->GetChildMaterial(2), 3u);
  // The good keys above must pass in silence, so that the single warning further down belongs to
  // the bad key alone.
  EXPECT_TRUE(m_warnings->m_warnings.empty());
  EXPECT_FALSE(full->HasContainerChild());
  // Key 3 is one past the last child. The list answers with its own material, so the caller still
  // gets a usable value besides the warning.
  EXPECT_EQ(full->GetChildMaterial(3), full->GetMaterial());
  ASSERT_EQ(m_warnings->m_warnings.size(), 1u);
  EXPECT_NE(m_warnings->m_warnings[0].find("List shape passed bad key."), std::string::npos);

  // A list holding a list is reported each time it is linked.
  NiPointer<phxListShape> outer = ListOf({full, a}, {});
  EXPECT_TRUE(outer->HasContainerChild());
  const std::vector<char> bytes = SaveShape(outer);
  // Making and saving the outer list may have warned already. Clearing here lets the count cover
  // the load alone.
  m_warnings->m_warnings.clear();
  ShapeStream stream;
  auto* loaded = LoadShape<phxListShape>(stream, bytes);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(m_warnings->m_warnings.size(), 1u);
  EXPECT_NE(m_warnings->m_warnings[0].find("List shape with child container subshape found in"), std::string::npos);
}

TEST_F(phxCollisionShapeStream, BadBlocksAreRefusedAndShapesWithoutChildOrDataHaveNoKitShape) {
  // Nine spheres: refused with a HAVOK warning naming the file.
  NiPointer<phxMultiSphereShape> nine = new phxMultiSphereShape();
  bool created = false;
  auto* cinfo = static_cast<phxMultiSphereShapeCinfo*>(nine->GetCinfo(created));
  // The record is filled but CreateHavokObject is not called, so the nine spheres can be saved
  // without a kit shape being made from them. The refusal then comes from the loader. FreeCinfo
  // below releases the record that GetCinfo left on the shape.
  cinfo->m_spheres.assign(9, hkVector4{0, 0, 0, 1});
  const std::vector<char> bytes = SaveShape(nine);
  nine->FreeCinfo(true);
  NiStream refused;
  EXPECT_FALSE(refused.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  EXPECT_NE(std::string(refused.GetLastErrorMessage()).find("phxMultiSphereShape: more than 8 spheres."), std::string::npos);
  ASSERT_EQ(m_warnings->m_warnings.size(), 1u);
  EXPECT_NE(m_warnings->m_warnings[0].find("with 9 spheres in <No Name>"), std::string::npos);

  // A vector count past the block.
  NiPointer<phxConvexVerticesShape> hull = Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>(
      [](phxConvexVerticesShapeCinfo& c) { c.m_vertices = {{0, 0, 0, 0}}; });
  std::vector<char> hullBytes = SaveShape(hull);
  // The block's vertex count follows its 32-byte record; the file ends with the block, the plane count and 8 bytes.
  const size_t count = hullBytes.size() - 8 - 4 - 16 - 4;
  const uint32_t huge = 0x01000000;
  // 0x01000000 vectors of 16 bytes would be 256 MB. The loader has to check the count against the
  // block before it sets memory aside for them.
  std::memcpy(hullBytes.data() + count, &huge, 4);
  NiStream tooLong;
  EXPECT_FALSE(tooLong.LoadFromBuffer(hullBytes.data(), uint32_t(hullBytes.size())));
  EXPECT_NE(std::string(tooLong.GetLastErrorMessage()).find("Vector array count passes the end of the block."),
            std::string::npos)
      << tooLong.GetLastErrorMessage();

  // More than 65535 mesh materials.
  NiPointer<phxCompressedMeshShapeData> data = new phxCompressedMeshShapeData();
  // 65536 is the smallest number that is refused. The save does not object to it, so it is the
  // loader that enforces the limit.
  data->m_meshMaterials.assign(65536, hkpMeshMaterial());
  const std::vector<char> manyBytes = SaveShape(data);
  NiStream many;
  EXPECT_FALSE(many.LoadFromBuffer(manyBytes.data(), uint32_t(manyBytes.size())));
  EXPECT_NE(std::string(many.GetLastErrorMessage()).find("more than 65535 mesh materials."), std::string::npos);

  // No child, no data: no kit shape, and callers take null.
  NiPointer<phxConvexTranslateShape> orphan = Translated(nullptr, 1.0f);
  EXPECT_EQ(orphan->GetKitShape(), nullptr);
  NiPointer<phxCompressedMeshShape> empty = MeshOver(nullptr);
  EXPECT_EQ(empty->GetKitShape(), nullptr);
  // One child without a kit shape is enough to leave the whole list without one, although the box
  // before it is good. The list reports this instead of skipping the child, since skipping would
  // shift the keys of the children after it.
  NiPointer<phxListShape> holed = ListOf({Box(0.5f), orphan}, {});
  EXPECT_EQ(holed->GetKitShape(), nullptr);
  EXPECT_NE(std::find(g_shapeReports.begin(), g_shapeReports.end(), "NULL hkObject found in list shape!"),
            g_shapeReports.end());
}

TEST_F(phxCollisionShapeStream, AConvexSweepBlockLoadsWithoutKitShapeAndIsNeverWritten) {
  NiPointer<phxRigidBody> body = new phxRigidBody();
  NiPointer<phxConvexSweepShape> sweep = new phxConvexSweepShape();
  body->SetShapeWrapper(sweep);
  const std::vector<char> bytes = SaveShape(body);
  // The sweep registers nothing: the body's block links nothing and no sweep block is written.
  EXPECT_FALSE(ContainsBytes(bytes, std::vector<uint8_t>{'p', 'h', 'x', 'C', 'o', 'n', 'v', 'e', 'x', 'S', 'w'}));
}

TEST_F(phxCollisionShapeStream, DisplayGeometryFollowsTheCollisionDisplayMode) {
  NiPointer<phxConvexVerticesShape> hull = Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>(
      [](phxConvexVerticesShapeCinfo& c) { c.m_vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}; });
  const NiColorA red(1, 0, 0, 1);
  struct Case {
    int32_t mode;
    NiColorA expected;
  };
  // Mode 1 takes the colour the caller passes, and mode 2 uses its own and ignores the red.
  for (const Case& test : {Case{1, red}, Case{2, kOtherDisplayColour}}) {
    SCOPED_TRACE(test.mode);
    SetCollisionDisplayMode(test.mode);
    NiPointer<NiNode> node = new NiNode();
    hull->BuildDisplayGeometry(node, red);
    ASSERT_EQ(node->GetArrayCount(), 1u);
    auto* shape = NiDynamicCast<NiTriShape>(node->GetAt(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->GetName(), "phxConvexVerticesShape");
    NiGeometryData* data = shape->GetModelData();
    EXPECT_EQ(data->GetVertexCount(), 4u);
    // Four points make a tetrahedron with 4 faces, or 12 indices. The expected 24 is twice that,
    // so each face is counted two times over.
    EXPECT_EQ(static_cast<NiTriShapeData*>(data)->GetTriListLength(), 24u);
    // Scene units: the hull point (1, 0, 0) is 69.99125 units out.
    float furthest = 0.0f;
    for (uint16_t i = 0; i < data->GetVertexCount(); ++i) furthest = std::max(furthest, data->GetVertices()[i].x);
    EXPECT_NEAR(furthest, 69.99125f, 1e-3);
    ASSERT_NE(data->GetColors(), nullptr);
    EXPECT_EQ(data->GetColors()[0], test.expected);
  }
}

}  // namespace

namespace {

// A model root whose child node carries a fixed body on shape.
NiPointer<NiNode> CollisionModel(phxShape* shape, NiPointer<phxCollisionObject>& collision) {
  NiPointer<phxRigidBody> body = new phxRigidBody();
  // The shape goes on before CreateHavokObject, because the kit body is made on the wrapper's kit
  // shape.
  body->SetShapeWrapper(shape);
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  record->m_mass = 0.0f, record->m_motionType = 5, record->m_qualityType = 0, record->m_filterInfo = 1;
  body->CreateHavokObject(record);
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> child = new NiNode();
  root->AttachChild(child);
  collision = new phxCollisionObject();
  collision->SetPhysicsObject(body);
  child->SetCollisionObject(collision);
  // Brings the world transforms of both nodes up to date after they were joined. The collision
  // object sits on the child, not on the root that is returned.
  root->Update(0.0f);
  return root;
}

TEST_F(phxCollisionShapeStream, TheDisplaySwitchBuildsShowsAndHidesEachObjectsDisplayNodeAndTheCountsSeeTheShapes) {
  NiPointer<phxConvexVerticesShape> crate = Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>(
      [](phxConvexVerticesShapeCinfo& c) {
        for (int i = 0; i < 8; ++i) c.m_vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 0});
      });
  NiPointer<phxCollisionObject> crateObject, rockObject;
  NiPointer<NiNode> crateModel = CollisionModel(crate, crateObject);
  NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(RockInput(0));
  NiPointer<NiNode> rockModel = CollisionModel(MoppOver(MeshOver(data)), rockObject);

  CollisionElementCounts counts;
  CountCollisionElements(crateModel, &counts);
  EXPECT_EQ(counts.m_convexVertices, 8u);
  EXPECT_EQ(counts.m_triangles, 0u);
  // The struct from the crate is passed in again. Its 8 convex vertices have gone back to 0, so
  // the function starts its count anew and does not add to what it finds.
  CountCollisionElements(rockModel, &counts);
  EXPECT_EQ(counts.m_convexVertices, 0u);
  EXPECT_EQ(counts.m_triangles, 12u);
  // The budget's collision triangles: a mesh its triangles through its tree,
  // a convex shape 10, a triangle 1, a list the sum of its children; only
  // the object's own collision counts.
  EXPECT_EQ(CountShapeTriangles(crate), 10u);
  EXPECT_EQ(CountShapeTriangles(MoppOver(MeshOver(data))), 12u);
  NiPointer<phxTriangleShape> triangle = Made<phxTriangleShape, phxTriangleShapeCinfo>([](phxTriangleShapeCinfo& c) {
    c.m_vertices[1][0] = 1.0f, c.m_vertices[2][1] = 1.0f;
  });
  // The triangle counts 1 and the crate a flat 10, whatever its real number of faces.
  EXPECT_EQ(CountShapeTriangles(ListOf({triangle, crate}, {})), 11u);
  EXPECT_EQ(CountShapeTriangles(nullptr), 0u);
  // The collision object hangs on the child node, so the child gives 10 and the root 0: the
  // function does not search below the node it is given.
  EXPECT_EQ(CountCollisionTriangles(crateModel->GetAt(0)), 10u);
  EXPECT_EQ(CountCollisionTriangles(crateModel), 0u);

  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  world->AddObject(crateObject);
  EXPECT_EQ(phxWorld::FindDebugDisplayNode(crateObject), nullptr);
  world->SetDebugDisplay(nullptr, true);
  NiNode* display = phxWorld::FindDebugDisplayNode(crateObject);
  ASSERT_NE(display, nullptr);
  EXPECT_FALSE(display->GetAppCulled());
  ASSERT_EQ(display->GetArrayCount(), 1u);
  EXPECT_STREQ(display->GetAt(0)->GetName(), "phxConvexVerticesShape");
  // An object added while the display is on gets its node at once.
  world->AddObject(rockObject);
  NiNode* rockDisplay = phxWorld::FindDebugDisplayNode(rockObject);
  ASSERT_NE(rockDisplay, nullptr);
  EXPECT_EQ(rockDisplay->GetArrayCount(), 1u);
  world->SetDebugDisplay(nullptr, false);
  // Switching the display off hides the nodes but leaves them attached, which is why the pointers
  // are still good here and the next switch finds the same node.
  EXPECT_TRUE(display->GetAppCulled());
  EXPECT_TRUE(rockDisplay->GetAppCulled());
  // On again shows the same node.
  world->SetDebugDisplay(nullptr, true);
  EXPECT_EQ(phxWorld::FindDebugDisplayNode(crateObject), display);
  EXPECT_FALSE(display->GetAppCulled());
  world->RemoveObject(crateObject);
  world->RemoveObject(rockObject);
}

}  // namespace

TEST_F(phxCollisionShapeStream, ShrinkingAListGivesEachChildWrapperItsShrunkShapeAndLeavesATreeBelowWhole) {
  // A box, a translated box, a unit-cube hull, a sphere and a MOPP tree (convex radius 0.05 each).
  NiPointer<phxBoxShape> box = Box(1.0f);
  NiPointer<phxBoxShape> inner = Box(0.5f);
  NiPointer<phxConvexTranslateShape> moved = Translated(inner, 2.0f);
  NiPointer<phxConvexVerticesShape> hull = Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>([](phxConvexVerticesShapeCinfo& c) {
    for (int i = 0; i < 8; ++i) c.m_vertices.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 0});
    c.m_planes = {{1, 0, 0, -1}, {-1, 0, 0, -1}, {0, 1, 0, -1}, {0, -1, 0, -1}, {0, 0, 1, -1}, {0, 0, -1, -1}};
  });
  NiPointer<phxSphereShape> ball = Sphere(0.5f);
  NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(RockInput(0));
  NiPointer<phxMoppBvTreeShape> tree = MoppOver(MeshOver(data));
  NiPointer<phxListShape> list = ListOf({box, moved, hull, ball, tree}, {7, 8, 9, 10, 11});
  // Holding the old shapes keeps them alive. Were they freed, a new shape could be given the same
  // address, and the comparisons below could no longer tell a replaced shape from a kept one.
  const std::shared_ptr<hkpShape> oldList = list->GetKitShape();
  const std::shared_ptr<hkpShape> oldTree = tree->GetKitShape();
  const std::shared_ptr<hkpShape> oldBall = ball->GetKitShape();

  // The box, the inner box, its translate shape, the hull and the list take replacements.
  EXPECT_EQ(phxUtilFunctions::ShrinkShape(list, true), 5u);
  // Shrinking takes the convex radius off the half extents, 1 - 0.05 = 0.95 and 0.5 - 0.05 = 0.45,
  // so that core and radius together reach as far as the box was meant to.
  EXPECT_FLOAT_EQ(box->GetShape()->getHalfExtents().x, 0.95f);
  EXPECT_FLOAT_EQ(box->GetShape()->getRadius(), 0.05f);
  EXPECT_FLOAT_EQ(inner->GetShape()->getHalfExtents().z, 0.45f);
  // A kit translate shape holds its child, so it has to be made again around the shrunk box.
  // Otherwise the wrapper's child and the kit's child would be two different shapes.
  EXPECT_EQ(moved->GetShape()->getChildShape(), inner->GetKitShape());
  EXPECT_FLOAT_EQ(moved->GetShape()->getTranslation().x, 2.0f);
  for (const hkVector4& point : hull->GetShape()->getOriginalVertices()) EXPECT_NEAR(std::fabs(point.y), 0.95f, 1e-5f);
  // The planes have to move in along with the points: the distance goes from -1 to -0.95 while the
  // normal stays.
  EXPECT_FLOAT_EQ(hull->GetShape()->getPlaneEquations()[0].w, -0.95f);
  EXPECT_NE(list->GetKitShape(), oldList);
  const hkpListShape& shrunk = *list->GetShape();
  ASSERT_EQ(shrunk.getNumChildShapes(), 5);
  EXPECT_EQ(shrunk.getChildShapeInl(0), box->GetKitShape());
  EXPECT_EQ(shrunk.getChildShapeInl(1), moved->GetKitShape());
  EXPECT_EQ(shrunk.getChildShapeInl(3), oldBall);
  EXPECT_EQ(shrunk.getChildShapeInl(4), oldTree);
  EXPECT_EQ(tree->GetKitShape(), oldTree);
  // The new list must take over the filter infos of the old one: the hull at key 2 keeps its 9.
  EXPECT_EQ(shrunk.getCollisionFilterInfo(2), 9u);
  // Shrunk once: a second call changes nothing.
  EXPECT_EQ(phxUtilFunctions::ShrinkShape(list, true), 0u);
  EXPECT_FLOAT_EQ(box->GetShape()->getHalfExtents().x, 0.95f);
  // A box thinner than its radius keeps its outer size with a smaller radius.
  NiPointer<phxBoxShape> thin = Made<phxBoxShape, phxBoxShapeCinfo>([](phxBoxShapeCinfo& c) {
    c.m_halfExtents[0] = c.m_halfExtents[1] = 1.0f, c.m_halfExtents[2] = 0.01f;
  });
  // Taking 0.05 off 0.01 would leave -0.04, which is no box. Here the radius gives way instead, so
  // that half extent and radius add up to the old 0.01 and the extent stays above 0.
  EXPECT_EQ(phxUtilFunctions::ShrinkShape(thin, false), 1u);
  EXPECT_NEAR(thin->GetShape()->getHalfExtents().z + thin->GetShape()->getRadius(), 0.01f, 1e-6f);
  EXPECT_GT(thin->GetShape()->getHalfExtents().z, 0.0f);
}

TEST_F(phxCollisionShapeStream, APhantomOfAFileBeforeVersion49HasItsShapeShrunkAsItLinks) {
  NiPointer<phxBoxShape> box = Box(1.0f);
  phxSimpleShapePhantomCinfo record;
  NiPointer<phxSimpleShapePhantom> phantom = new phxSimpleShapePhantom(record, box);
  const std::vector<char> bytes = SaveShape(phantom);
  for (uint32_t version : {48u, 49u}) {
    SCOPED_TRACE(version);
    ShapeStream load(version);
    ASSERT_TRUE(load.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << load.GetLastErrorMessage();
    phxSimpleShapePhantom* loaded = nullptr;
    // Looks for the phantom by type, because the file holds its shape as well and the test does
    // not rely on the order of the two.
    for (uint32_t i = 0; i < load.GetObjectCount() && loaded == nullptr; ++i)
      loaded = NiDynamicCast<phxSimpleShapePhantom>(load.GetObjectAt(i));
    ASSERT_NE(loaded, nullptr);
    auto* shape = NiDynamicCast<phxBoxShape>(loaded->GetShapeWrapper());
    ASSERT_NE(shape, nullptr);
    // Read as version 48 the box loses its radius of 0.05 from each half extent; read as 49 it
    // comes back as it was saved.
    EXPECT_FLOAT_EQ(shape->GetShape()->getHalfExtents().x, version < 49 ? 0.95f : 1.0f);
    // The kit phantom was made on the wrapper's shape as it is after the link.
    ASSERT_NE(loaded->GetPhantom(), nullptr);
    // The order during linking matters: shrinking replaces the wrapper's kit shape, so a phantom
    // made earlier would still hold the old one.
    EXPECT_EQ(loaded->GetPhantom()->getShape(), shape->GetKitShape().get());
  }
}

TEST_F(phxCollisionShapeStream, ATreeOrListOverAChildWithoutKitShapeKeepsItsRecordThroughLoadSaveAndClones) {
  // The MOPP code of a tree over a box, put on a tree whose child has no kit shape.
  NiPointer<phxMoppBvTreeShape> built = MoppOver(Box(0.5f));
  bool created = false;
  auto* builtInfo = static_cast<phxMoppBvTreeShapeCinfo*>(built->GetCinfo(created));
  ASSERT_NE(builtInfo->m_code, nullptr);
  NiPointer<phxMoppBvTreeShape> tree = new phxMoppBvTreeShape();
  tree->SetChild(Translated(nullptr, 1.0f));
  // The tree takes the code over before the record it came from is given back in the next step.
  tree->SetCode(builtInfo->m_code);
  built->FreeCinfo(created);
  // The child has no kit shape, so no tree can be built. The record with the code has to stay on
  // the wrapper, or a later save would have nothing to write.
  tree->CreateHavokObject(tree->GetCinfo(created));
  NiPointer<phxListShape> list = ListOf({Box(0.5f, 1), Translated(nullptr, 1.0f), Sphere(0.5f, 2)}, {0xA, 0xB, 0xC});

  struct Case {
    const char* name;
    phxShape* shape;
  };
  for (const Case& test : {Case{"tree", tree}, Case{"list", list}}) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(test.shape->GetKitShape(), nullptr);
    const std::vector<char> bytes = SaveShape(test.shape);
    ShapeStream stream;
    phxShape* loaded = LoadShape<phxShape>(stream, bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetKitShape(), nullptr);
    EXPECT_EQ(SaveShape(loaded), bytes);
    // Every clone writes the same file, and so does the shape it was cloned from.
    for (int i = 0; i < 2; ++i) {
      // Two clones are made in turn. If the first one took the record away from its source, the
      // second clone or the last save would differ.
      NiCloningProcess process;
      NiPointer<NiObject> clone = loaded->CreateClone(process);
      EXPECT_EQ(SaveShape(clone), bytes) << "clone " << i;
    }
    EXPECT_EQ(SaveShape(loaded), bytes);
  }
  auto* treeInfo = static_cast<phxMoppBvTreeShapeCinfo*>(tree->GetCinfo(created));
  EXPECT_NE(treeInfo->m_code, nullptr);
  // The record is the one the tree has kept since it was made, not one made for this call, so
  // there is nothing to free here.
  EXPECT_FALSE(created);
}

namespace {
// Knows material 7 alone. For others it returns false and leaves name untouched, and the shape
// then prints its error text with the number.
bool NameMaterial(uint32_t material, std::string& name) {
  if (material != 7) return false;
  name = "Stone";
  return true;
}
bool StairsMaterial(uint32_t material) { return material == 9; }

// Looks for a whole string, so a longer one that merely contains the text does not count. The
// order of the strings is not checked.
bool HasLine(const NiViewerStringsArray& strings, const std::string& line) {
  return std::find(strings.begin(), strings.end(), line) != strings.end();
}
}  // namespace

TEST_F(phxCollisionShapeStream, ShapesNameTheirMaterialAndStairsAndModeTwoColoursStairsYellowAndTheRestBlack) {
  // Both callbacks are global. They are cleared at the end of the test, so that later tests do not
  // see these materials.
  SetMaterialNameCallback(&NameMaterial);
  phxUtilFunctions::SetMaterialIsStairsCallback(&StairsMaterial);
  NiPointer<phxBoxShape> stone = Box(0.5f, 7);
  NiPointer<phxBoxShape> stairs = Box(0.5f, 9);
  NiPointer<phxCapsuleShape> capsule = Made<phxCapsuleShape, phxCapsuleShapeCinfo>([](phxCapsuleShapeCinfo& c) {
    c.m_vertexA[2] = -1.0f, c.m_vertexB[0] = 0.0f, c.m_vertexB[2] = 1.0f;
    c.m_radius = 0.5f;
  });
  NiPointer<phxTransformShape> placed = new phxTransformShape();
  placed->SetChild(stone);
  bool created = false;
  auto* record = static_cast<phxTransformShapeCinfo*>(placed->GetCinfo(created));
  record->m_translation[0] = 1.0f;
  placed->CreateHavokObject(record);
  struct Case {
    const char* name;
    phxShape* shape;
    std::vector<std::string> lines;
  };
  // The record holds the translation in physics units, and the viewer shows it in scene units, so
  // the 1.0 is converted for the expected text.
  const std::string trans = NiGetViewerString("Trans", NiPoint3(PhysicsGlue::ToWorld(1.0f), 0.0f, 0.0f));
  const Case cases[] = {
      {"stone box", stone, {"phxShape", "Material = Stone (7)", "Stairs = No", "phxBoxShape"}},
      {"stairs box", stairs, {"Material = Error: Unable to find material in editor!  (9)", "Stairs = Yes"}},
      {"capsule", capsule, {"phxShape", "phxConvexShape", NiGetViewerString("范围", PhysicsGlue::ToWorld(0.5f)), "phxCapsuleShape"}},
      {"transform", placed, {"phxTransformShape", trans, "Rot = (1, 0, 0) (0, 1, 0) (0, 0, 1)", "Material = Stone (7)"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NiViewerStringsArray strings;
    test.shape->GetViewerStrings(&strings);
    for (const std::string& line : test.lines) EXPECT_TRUE(HasLine(strings, line)) << line;
  }
  SetCollisionDisplayMode(2);
  // Starts at grey, so both the yellow and the black below can only have been written by the
  // calls.
  NiColorA colour(0.5f, 0.5f, 0.5f, 1.0f);
  GetMaterialColor(9, colour);
  EXPECT_EQ(colour.r, 1.0f);
  EXPECT_EQ(colour.g, 1.0f);
  EXPECT_EQ(colour.b, 0.0f);
  GetMaterialColor(7, colour);
  EXPECT_EQ(colour.r, 0.0f);
  EXPECT_EQ(colour.g, 0.0f);
  EXPECT_EQ(colour.b, 0.0f);
  // Without a colour callback mode 0 warns and leaves the colour alone.
  SetCollisionDisplayMode(0);
  // The colour still holds the black of the call before. Staying at 0 together with the warning
  // shows that the function gave up without writing.
  SetMaterialColorCallback(nullptr);
  m_warnings->m_warnings.clear();
  GetMaterialColor(7, colour);
  EXPECT_EQ(colour.r, 0.0f);
  ASSERT_EQ(m_warnings->m_warnings.size(), 1u);
  EXPECT_NE(m_warnings->m_warnings[0].find("phxShape::GetMaterialColor() callback function is NULL! "), std::string::npos);
  SetMaterialNameCallback(nullptr);
  phxUtilFunctions::SetMaterialIsStairsCallback(nullptr);
}

TEST_F(phxCollisionShapeStream, ACapsulesMeshIsClosedOnItsSurfaceAndFacesOutward) {
  NiPointer<phxCapsuleShape> capsule = Made<phxCapsuleShape, phxCapsuleShapeCinfo>([](phxCapsuleShapeCinfo& c) {
    c.m_vertexA[0] = 0.0f, c.m_vertexA[1] = -1.0f;
    c.m_vertexB[0] = 0.0f, c.m_vertexB[1] = 2.0f;
    c.m_radius = 0.5f;
  });
  std::vector<hkVector4> vertices;
  std::vector<std::array<uint32_t, 4>> triangles;
  capsule->GetTriangles(vertices, triangles);
  // Two poles and six rings of six; every edge shared by exactly two triangles.
  ASSERT_EQ(vertices.size(), 38u);
  ASSERT_EQ(triangles.size(), 72u);
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (const auto& t : triangles) {
    EXPECT_EQ(t[3], 0u);
    // minmax puts the smaller index first, so an edge has one key whichever way a triangle runs
    // along it. A count of 1 would be a hole, and more than 2 an extra sheet.
    for (int i = 0; i < 3; ++i) ++edges[std::minmax(t[i], t[(i + 1) % 3])];
  }
  for (const auto& [edge, count] : edges) EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
  // Each vertex lies on the surface: half a unit from the segment x = z = 0, y in [-1, 2].
  const auto closest = [](const hkVector4& p) { return hkVector4{0.0f, std::clamp(p.y, -1.0f, 2.0f), 0.0f, 0.0f}; };
  for (const hkVector4& p : vertices) {
    const hkVector4 c = closest(p);
    EXPECT_NEAR(std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z)), 0.5f, 1e-4f);
  }
  // Faces turn outward: the normal points away from the segment.
  for (const auto& t : triangles) {
    const hkVector4 &a = vertices[t[0]], &b = vertices[t[1]], &c = vertices[t[2]];
    const hkVector4 e1{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f}, e2{c.x - a.x, c.y - a.y, c.z - a.z, 0.0f};
    // The cross product of two edges, whose direction depends on the order of the corners. Its dot
    // product with the way from the segment to the triangle's middle has to be above 0, which also
    // rules out triangles of zero area, as their normal is 0.
    const hkVector4 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x, 0.0f};
    const hkVector4 mid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3, 0.0f};
    const hkVector4 in = closest(mid);
    EXPECT_GT(n.x * (mid.x - in.x) + n.y * (mid.y - in.y) + n.z * (mid.z - in.z), 0.0f);
  }
  // The display is the same mesh under a node named after the class.
  NiPointer<NiNode> node = new NiNode();
  capsule->BuildDisplayGeometry(node, NiColorA(1, 0, 0, 1));
  ASSERT_GT(node->GetArrayCount(), 0u);
  EXPECT_STREQ(node->GetAt(0)->GetName(), "phxCapsuleShape");
}
