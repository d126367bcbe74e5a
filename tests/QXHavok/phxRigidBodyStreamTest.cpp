// Models with collision in model files: collision objects, rigid bodies and
// the box, capsule and transform shapes load, save and clone byte for
// byte; old records and sizes are converted; the body's record is clamped
// and given its quality as the kit body is made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkpConvexShapes.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCapsuleShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxRigidBodyT.h"
#include "QXHavok/phxTransformShape.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"

namespace {

// The report function is a plain function pointer and carries no state, so the captured texts go
// into a global that SetUp clears before each test.
std::vector<std::string> g_bodyStreamReports;
void CaptureBodyStreamReport(const char*, int, const char* message) {
  g_bodyStreamReports.push_back(message != nullptr ? message : "");
}

// Constructing the object is enough to receive the warnings: the fixture makes no other call to
// install it. Its list belongs to one test, since SetUp makes a new one.
class BodyStreamWarnings : public MessageHandler {
 public:
  int Warning(const char* text) override {
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  std::vector<std::string> m_warnings;
};

// A stream that reads its file as if written by another studio version.
class VersionedBodyStream : public NiStream {
 public:
  explicit VersionedBodyStream(uint32_t version) : m_version(version) {}

 protected:
  // The version is replaced after LoadHeader, so that the header's value cannot overwrite it, and
  // before the blocks are read, since they branch on it. The bytes are still those of the version
  // that saved them, so this suits classes whose layout is the same in both. The first step that
  // fails ends the load.
  bool LoadStream() override {
    ResetLoadState();
    if (!LoadHeader()) return false;
    m_uiEngineVersion = m_version;
    return LoadTables() && LoadObjects() && LoadTopLevelObjects() && CheckOwningLinks() && ResolveAndLink();
  }

 private:
  uint32_t m_version;
};

using RecordEdit = std::function<void(phxRigidBodyCinfo&)>;

// A body on shape made through its record, as a file's load makes it.
NiPointer<phxRigidBody> BodyOn(phxShape* shape, const RecordEdit& edit) {
  // The shape is set first, then the record is filled, then the kit body is made from both. edit
  // runs after the defaults, so a test overrides just the fields it cares about; an empty edit
  // leaves them all. The filter 0x00030001 holds group 3 in its upper half and layer 1 in its
  // lower.
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(shape);
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  record->m_mass = 10.0f;
  record->m_qualityType = 4;
  record->m_filterInfo = 0x00030001;
  record->m_allowedPenetrationDepth = 0.1f;
  if (edit) edit(*record);
  body->CreateHavokObject(record);
  return body;
}

NiPointer<phxBoxShape> LoadedBox(float x, float y, float z, float radius) {
  NiPointer<phxBoxShape> box = new phxBoxShape();
  bool created = false;
  auto* record = static_cast<phxBoxShapeCinfo*>(box->GetCinfo(created));
  record->m_radius = radius;
  record->m_halfExtents[0] = x, record->m_halfExtents[1] = y, record->m_halfExtents[2] = z;
  record->m_material = 9;
  box->CreateHavokObject(record);
  return box;
}

NiPointer<phxCapsuleShape> LoadedCapsule() {
  NiPointer<phxCapsuleShape> capsule = new phxCapsuleShape();
  bool created = false;
  auto* record = static_cast<phxCapsuleShapeCinfo*>(capsule->GetCinfo(created));
  record->m_radius = 0.25f;
  record->m_vertexA[2] = -0.5f;
  record->m_vertexB[0] = 0.0f, record->m_vertexB[2] = 0.75f;
  capsule->CreateHavokObject(record);
  return capsule;
}

// A model root with one child node carrying the body.
NiPointer<NiNode> ModelWith(phxRigidBody* body, uint16_t flags) {
  // Each link holds the next: root, child, collision object, body. Returning the root is therefore
  // enough to keep the whole chain after the local pointers go.
  NiPointer<NiNode> root = new NiNode();
  root->SetName("Crate");
  NiPointer<NiNode> child = new NiNode();
  child->SetName("CollisionNode");
  root->AttachChild(child);
  NiPointer<phxCollisionObject> collision = new phxCollisionObject();
  collision->SetFlags(flags);
  collision->SetPhysicsObject(body);
  child->SetCollisionObject(collision);
  return root;
}

std::vector<char> SaveBytes(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::vector<char> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

// The caller supplies the stream, so the loaded objects and the last error outlive this call. A
// failed load is recorded without ending the test and may give null, so the result has to be
// checked before it is used.
NiPointer<NiObject> LoadBytes(const std::vector<char>& bytes, NiStream& stream) {
  EXPECT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  return stream.GetObjectCount() > 0 ? stream.GetObjectAt(0) : nullptr;
}

// Walks the chain that ModelWith builds back down to the collision object. Null comes back for a
// root that is no node or has no child slots, and for a collision object of another class; slot 0
// itself must be filled.
phxCollisionObject* CollisionOfChild(NiObject* root) {
  auto* node = NiDynamicCast<NiNode>(root);
  if (node == nullptr || node->GetArrayCount() == 0) return nullptr;
  return NiDynamicCast<phxCollisionObject>(node->GetAt(0)->GetCollisionObject());
}

class phxRigidBodyStream : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    g_bodyStreamReports.clear();
    // The previous report function is kept and put back in TearDown, so that later tests in the
    // same process do not report into this list.
    m_previousReport = NiAssert::SetReportFunction(&CaptureBodyStreamReport);
    InitMessageHandler(true, false, true, true, nullptr);
    // The handler made by InitMessageHandler is fetched before BodyStreamWarnings is constructed,
    // as the fixture has to delete both and could otherwise lose track of the first. TearDown
    // deletes them in reverse order.
    m_initial = GetMessageHandler();
    m_warnings = new BodyStreamWarnings;
  }
  void TearDown() override {
    delete m_warnings;
    delete m_initial;
    NiAssert::SetReportFunction(m_previousReport);
  }
  NiAssert::ReportFunction m_previousReport = nullptr;
  MessageHandler* m_initial = nullptr;
  BodyStreamWarnings* m_warnings = nullptr;
};

TEST_F(phxRigidBodyStream, ModelsWithBodiesOnEachShapeSaveLoadAndSaveAgainByteForByte) {
  struct Case {
    const char* name;
    std::function<NiPointer<phxShape>()> shape;
    RecordEdit edit;
  };
  const Case cases[] = {
      {"dynamic box", [] { return NiPointer<phxShape>(LoadedBox(0.5f, 0.25f, 0.75f, 0.05f)); },
       [](phxRigidBodyCinfo& r) {
         r.m_position[0] = 1.5f, r.m_position[2] = -2.0f;
         r.m_rotation[2] = 0.70710677f, r.m_rotation[3] = 0.70710677f;
         r.m_linearVelocity[1] = 0.5f;
         r.m_friction = 0.8f, r.m_restitution = 0.2f, r.m_linearDamping = 0.1f;
         r.m_inertiaTensor[0] = 2.0f, r.m_centerOfMass[2] = 0.125f;
         r.m_rollingFriction = 0.3f, r.m_gravityFactor = 0.5f;
       }},
      {"keyframed capsule", [] { return NiPointer<phxShape>(LoadedCapsule()); },
       [](phxRigidBodyCinfo& r) {
         // The filter is group 7 and layer 14. FixLoadedRecord sets a massless body on layer 14 to
         // motion type 4, so this record survives the reload unchanged; on layer 1 it would come
         // back as 5 and the bytes would differ. The fixed case below can keep layer 1, which
         // gives 5.
         r.m_motionType = 4, r.m_mass = 0.0f, r.m_filterInfo = 0x0007000E;
         r.m_qualityType = 1;
       }},
      {"fixed transform over a box", [] {
         NiPointer<phxBoxShape> child = LoadedBox(1.0f, 0.5f, 0.5f, 0.0f);
         NiPointer<phxTransformShape> transform = new phxTransformShape();
         bool created = false;
         auto* record = static_cast<phxTransformShapeCinfo*>(transform->GetCinfo(created));
         record->m_translation[0] = 0.25f, record->m_translation[2] = 1.0f;
         record->m_material = 9;
         // The child goes in before the kit shape is made, because the kit shape is built over it.
         transform->SetChild(child);
         transform->CreateHavokObject(record);
         return NiPointer<phxShape>(transform);
       },
       [](phxRigidBodyCinfo& r) { r.m_motionType = 5, r.m_mass = 0.0f, r.m_qualityType = 0; }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NiPointer<phxShape> shape = test.shape();
    NiPointer<phxRigidBody> body = BodyOn(shape, test.edit);
    ASSERT_NE(body->GetBody(), nullptr);
    // Loading sets the bit 0x80 in the flags, as the test of collision objects shows with 0x01 and
    // 0x81. With 0x81 set from the start, the second save can equal the first.
    NiPointer<NiNode> model = ModelWith(body, 0x81);
    const std::vector<char> first = SaveBytes(model);
    NiStream stream;
    NiPointer<NiObject> loaded = LoadBytes(first, stream);
    phxCollisionObject* collision = CollisionOfChild(loaded);
    ASSERT_NE(collision, nullptr);
    ASSERT_NE(collision->GetRigidBody(), nullptr);
    EXPECT_EQ(collision->GetRigidBody()->GetShapeWrapper()->GetRTTI(), shape->GetRTTI());
    EXPECT_EQ(SaveBytes(loaded), first);
    // A clone at scale 1 saves the same bytes as the body in no collision
    // group: a clone starts in group 0.
    NiCloningProcess process;
    NiPointer<NiObject> clone = loaded->Clone(process);
    // The expected body is built afresh on the same shape. The group is masked off after test.edit
    // has run, because edit may set the filter: 0x0007000E becomes 0x0000000E.
    NiPointer<phxRigidBody> ungrouped = BodyOn(shape, [&test](phxRigidBodyCinfo& r) {
      if (test.edit) test.edit(r);
      r.m_filterInfo &= 0xFFFFu;
    });
    EXPECT_EQ(SaveBytes(clone), SaveBytes(ModelWith(ungrouped, 0x81)));
  }
}

// The same bytes are read each time, and just the version they are read as differs. Below 47
// lengths are multiplied by 0.1: the half extent 10 becomes 1, the radius 0.5 becomes 0.05.
// Versions 46 and 47 stand on either side of the limit.
TEST_F(phxRigidBodyStream, ShapeSizesOfFilesBeforeVersion47ArePutIntoTheCurrentScale) {
  struct Case {
    uint32_t version;
    float half;
    float radius;
  };
  const Case cases[] = {{46, 1.0f, 0.05f}, {47, 10.0f, 0.5f}, {83, 10.0f, 0.5f}};
  NiPointer<phxBoxShape> box = LoadedBox(10.0f, 20.0f, 30.0f, 0.5f);
  const std::vector<char> bytes = SaveBytes(box);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.version);
    VersionedBodyStream stream(test.version);
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<phxBoxShape>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(loaded->GetShape()->getHalfExtents().x, test.half);
    EXPECT_FLOAT_EQ(loaded->GetShape()->getHalfExtents().z, test.half * 3.0f);
    EXPECT_FLOAT_EQ(loaded->GetShape()->getRadius(), test.radius);
    EXPECT_EQ(loaded->GetMaterial(), 9u);
  }
}

TEST_F(phxRigidBodyStream, TransformRotationsBeforeVersion50AreMadeOrthonormalAndTranslationsScaledBefore47) {
  NiPointer<phxTransformShape> transform = new phxTransformShape();
  transform->SetChild(LoadedBox(1.0f, 1.0f, 1.0f, 0.0f));
  bool created = false;
  auto* record = static_cast<phxTransformShapeCinfo*>(transform->GetCinfo(created));
  // A rotation of 90 degrees about z, stretched a little.
  const float stretched[12] = {0, 1.02f, 0, 0, -1.02f, 0, 0, 0, 0, 0, 1.02f, 0};
  // The record holds three columns of four floats, the fourth being padding: column 0 is (0, 1.02,
  // 0), column 1 is (-1.02, 0, 0), column 2 is (0, 0, 1.02).
  std::memcpy(record->m_rotation, stretched, sizeof(stretched));
  record->m_translation[0] = 5.0f;
  transform->CreateHavokObject(record);
  const std::vector<char> bytes = SaveBytes(transform);
  struct Case {
    uint32_t version;
    float column0y;
    float translation;
  };
  // Version 46 takes both corrections, 49 the rotation alone, 50 neither. So 1.02 becomes 1.0 up
  // to 49, and the translation 5 becomes 0.5 at 46.
  const Case cases[] = {{46, 1.0f, 0.5f}, {49, 1.0f, 5.0f}, {50, 1.02f, 5.0f}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.version);
    VersionedBodyStream stream(test.version);
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<phxTransformShape>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    const hkTransform& t = loaded->GetShape()->getTransform();
    EXPECT_NEAR(t.m_rotation.m_col0.y, test.column0y, 1e-3);
    EXPECT_NEAR(t.m_rotation.m_col1.x, -test.column0y, 1e-3);
    EXPECT_NEAR(t.m_rotation.m_col2.z, test.column0y == 1.0f ? 1.0f : 1.02f, 1e-3);
    EXPECT_FLOAT_EQ(t.m_translation.x, test.translation);
  }
}

TEST_F(phxRigidBodyStream, ATransformShapeWithoutChildWarnsNamingTheFileAndHoldsASphereOfRadiusOne) {
  NiPointer<phxTransformShape> transform = new phxTransformShape();
  bool created = false;
  transform->CreateHavokObject(transform->GetCinfo(created));
  const std::vector<char> bytes = SaveBytes(transform);
  NiStream stream;
  NiPointer<NiObject> loaded = LoadBytes(bytes, stream);
  auto* shape = NiDynamicCast<phxTransformShape>(static_cast<NiObject*>(loaded));
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(shape->GetChild(), nullptr);
  EXPECT_EQ(shape->GetChild()->GetRTTI(), &phxSphereShape::ms_RTTI);
  auto sphere = std::dynamic_pointer_cast<hkpSphereShape>(shape->GetChild()->GetKitShape());
  ASSERT_NE(sphere, nullptr);
  EXPECT_FLOAT_EQ(sphere->getRadius(), 1.0f);
  // One warning is expected for creating, saving and loading together, so the message must not be
  // repeated along the way.
  ASSERT_EQ(m_warnings->m_warnings.size(), 1u);
  EXPECT_NE(m_warnings->m_warnings[0].find("phxTransform shape found with no child shape in asset : "),
            std::string::npos);
  EXPECT_NE(m_warnings->m_warnings[0].find("Temp sphere created."), std::string::npos);
}

// The cases start from BodyOn's defaults (mass 10, quality 4, depth 0.1) on a box with sides of 1
// and change what they name. A depth of 0 and one of 0.3 both end at 0.15, while 0.1 passes
// unchanged, as the large box at the end shows. A quality of -1 is replaced: by 0 for a massless
// fixed body, by 4 for a fixed one with mass.
TEST_F(phxRigidBodyStream, TheRecordIsClampedAsTheBodyIsMade) {
  struct Case {
    const char* name;
    RecordEdit edit;
    std::function<void(const phxRigidBodyCinfo&)> check;
  };
  const Case cases[] = {
      {"restitution", [](phxRigidBodyCinfo& r) { r.m_restitution = 1.99f; },
       [](const phxRigidBodyCinfo& r) { EXPECT_FLOAT_EQ(r.m_restitution, 1.98f); }},
      {"speed limit", [](phxRigidBodyCinfo& r) { r.m_maxLinearVelocity = 150.0f; },
       [](const phxRigidBodyCinfo& r) { EXPECT_FLOAT_EQ(r.m_maxLinearVelocity, 100.0f); }},
      {"depth 0", [](phxRigidBodyCinfo& r) { r.m_allowedPenetrationDepth = 0.0f; },
       [](const phxRigidBodyCinfo& r) { EXPECT_FLOAT_EQ(r.m_allowedPenetrationDepth, 0.15f); }},
      {"depth 0.3", [](phxRigidBodyCinfo& r) { r.m_allowedPenetrationDepth = 0.3f; },
       [](const phxRigidBodyCinfo& r) { EXPECT_FLOAT_EQ(r.m_allowedPenetrationDepth, 0.15f); }},
      {"fixed with mass keeps it", [](phxRigidBodyCinfo& r) { r.m_motionType = 5, r.m_mass = 2.0f, r.m_qualityType = -1; },
       [](const phxRigidBodyCinfo& r) {
         EXPECT_EQ(r.m_motionType, 5);
         EXPECT_FLOAT_EQ(r.m_mass, 2.0f);
         EXPECT_EQ(r.m_qualityType, 4);
       }},
      {"massless fixed", [](phxRigidBodyCinfo& r) { r.m_motionType = 5, r.m_mass = 0.0f, r.m_qualityType = -1; },
       [](const phxRigidBodyCinfo& r) { EXPECT_EQ(r.m_qualityType, 0); }},
      {"slow bodies are debris", [](phxRigidBodyCinfo& r) { r.m_maxLinearVelocity = 0.2f, r.m_qualityType = 4; },
       [](const phxRigidBodyCinfo& r) { EXPECT_EQ(r.m_qualityType, 2); }},
      {"fast debris moves", [](phxRigidBodyCinfo& r) { r.m_qualityType = 2; },
       [](const phxRigidBodyCinfo& r) {
         // The stored quality is not final: size and speed limit can change it. Here 2 becomes 4,
         // while the case before turns 4 into 2 because its limit is 0.2.
         EXPECT_EQ(r.m_qualityType, 4);
         EXPECT_EQ(r.m_numShapeKeysInContactPointProperties, 3);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NiPointer<phxRigidBody> body = BodyOn(LoadedBox(0.5f, 0.5f, 0.5f, 0.0f), test.edit);
    ASSERT_NE(body->GetBody(), nullptr);
    phxRigidBodyCinfo record;
    // The values are read back from the body into a fresh record, so the check sees what was kept
    // and not what edit wrote.
    body->FillCinfo(record);
    test.check(record);
  }
  // A box of 3 x 3 x 3 is debris whatever its speed limit.
  NiPointer<phxRigidBody> big = BodyOn(LoadedBox(1.5f, 1.5f, 1.5f, 0.0f), nullptr);
  phxRigidBodyCinfo record;
  big->FillCinfo(record);
  // Half extents of 1.5 give sides of 3, and the stored quality 4 gives way to 2.
  EXPECT_EQ(record.m_qualityType, 2);
  EXPECT_FLOAT_EQ(record.m_allowedPenetrationDepth, 0.1f);
}

TEST_F(phxRigidBodyStream, MasslessBodiesTakeTheirMotionFromTheirLayerAsTheyLoad) {
  struct Case {
    uint32_t layer;
    int8_t stored;
    int8_t loaded;
  };
  // Layers 14 and 29 make a massless body keyframed (4), layers 2 and 28 leave the stored type,
  // and the other layers here, 1 and 40, make it fixed (5) whatever was stored.
  const Case cases[] = {{14, 1, 4}, {29, 5, 4}, {2, 1, 1}, {28, 3, 3}, {1, 1, 5}, {40, 4, 5}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.layer);
    phxRigidBodyCinfo record;
    record.m_mass = 0.0f;
    record.m_filterInfo = test.layer;
    record.m_motionType = test.stored;
    phxRigidBody::FixLoadedRecord(record, 83);
    EXPECT_EQ(record.m_motionType, test.loaded);
  }
  phxRigidBodyCinfo heavy;
  // Mass counts before the layer: on layer 14 again, but with a mass of 3, the body keeps its
  // motion type 1. At version 79 the stored gravity factor 0.5 and rolling friction 0.25 are
  // replaced by 1 and 0, and the speed limit is clamped from 300 to 100.
  heavy.m_mass = 3.0f;
  heavy.m_filterInfo = 14;
  heavy.m_gravityFactor = 0.5f, heavy.m_rollingFriction = 0.25f, heavy.m_maxLinearVelocity = 300.0f;
  phxRigidBody::FixLoadedRecord(heavy, 79);
  EXPECT_EQ(heavy.m_motionType, 1);
  EXPECT_FLOAT_EQ(heavy.m_gravityFactor, 1.0f);
  EXPECT_FLOAT_EQ(heavy.m_rollingFriction, 0.0f);
  EXPECT_FLOAT_EQ(heavy.m_maxLinearVelocity, 100.0f);
  // Version 46 and below: the record is made ten times smaller.
  phxRigidBodyCinfo old;
  old.m_mass = 5.0f;
  phxRigidBody::FixLoadedRecord(old, 46);
  EXPECT_FLOAT_EQ(old.m_mass, 0.5f);
  EXPECT_FLOAT_EQ(old.m_inertiaTensor[0], 0.001f);
}

TEST_F(phxRigidBodyStream, OldRecordLayoutsAreReadByVersionWithTheOldMotionNumbering) {
  uint8_t bytes[phxRigidBody::kOldCinfoSize] = {};
  auto put = [&bytes](uint32_t offset, float value) { std::memcpy(bytes + offset, &value, 4); };
  const uint32_t filter = 0x00050003;
  std::memcpy(bytes, &filter, 4);
  put(176, 7.0f);
  put(188, 0.6f);  // time factor from 37, friction before
  put(192, 0.7f);
  put(212, 0.0f);
  struct Case {
    uint32_t version;
    uint32_t motionOffset;
    uint8_t motion;
    uint8_t deactivation;
    int8_t motionLoaded;
    uint8_t deactivationLoaded;
    float friction;
    float timeFactor;
  };
  // At version 34 the motion byte lies at 208, old type 4 becomes 3, and the float at 188 is the
  // friction 0.6, leaving the time factor at 1. At version 58 the motion byte lies at 212, 188
  // holds the time factor 0.6 and 192 the friction 0.7. Motion type 6 becomes 4 at version 36 but
  // is taken as it is at 70. A stored deactivation of 2 loads as 1; 0 and 1 load as 0.
  const Case cases[] = {
      {34, 208, 4, 2, 3, 1, 0.6f, 1.0f}, {36, 208, 6, 1, 4, 0, 0.6f, 1.0f},
      {58, 212, 2, 2, 2, 1, 0.7f, 0.6f}, {70, 212, 6, 0, 6, 0, 0.7f, 0.6f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.version);
    uint8_t copy[phxRigidBody::kOldCinfoSize];
    // Each case gets its own copy, so a motion byte written for one version cannot turn up in the
    // record of the next case.
    std::memcpy(copy, bytes, sizeof(copy));
    copy[test.motionOffset] = test.motion;
    copy[test.motionOffset + 1] = test.deactivation;
    phxRigidBodyCinfo record;
    phxRigidBody::ConvertOldRecord(copy, test.version, record);
    EXPECT_EQ(record.m_filterInfo, filter);
    // The bytes that were not set are zero, so an equal m_kitFilterInfo has to come from the one
    // filter at offset 0.
    EXPECT_EQ(record.m_kitFilterInfo, filter);
    EXPECT_FLOAT_EQ(record.m_mass, 7.0f);
    EXPECT_EQ(record.m_motionType, test.motionLoaded);
    EXPECT_EQ(record.m_enableDeactivation, test.deactivationLoaded);
    EXPECT_FLOAT_EQ(record.m_friction, test.friction);
    EXPECT_FLOAT_EQ(record.m_timeFactor, test.timeFactor);
  }
  EXPECT_EQ(phxRigidBody::ConvertOldMotionType(5), 3);
  EXPECT_EQ(phxRigidBody::ConvertOldMotionType(7), 5);
}

TEST_F(phxRigidBodyStream, ACloneAtScaleTwoHasEightTimesTheInertiaTwiceTheMassAndTheScaledBit) {
  NiPointer<phxRigidBody> body = BodyOn(LoadedBox(0.5f, 0.5f, 0.5f, 0.0f), [](phxRigidBodyCinfo& r) {
    r.m_inertiaTensor[0] = r.m_inertiaTensor[5] = r.m_inertiaTensor[10] = 1.5f;
    r.m_centerOfMass[2] = 0.25f;
  });
  NiPointer<NiNode> model = ModelWith(body, 0x81);
  NiCloningProcess process;
  process.m_afScale[0] = process.m_afScale[1] = process.m_afScale[2] = 2.0f;
  NiPointer<NiObject> clone = model->Clone(process);
  phxCollisionObject* collision = CollisionOfChild(clone);
  ASSERT_NE(collision, nullptr);
  phxRigidBody* cloned = collision->GetRigidBody();
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, static_cast<phxRigidBody*>(body));
  phxRigidBodyCinfo record;
  cloned->FillCinfo(record);
  // A uniform scale of 2 doubles lengths, and here the mass too: 10 becomes 20. Inertia goes with
  // mass times length squared, so the factor is 2 x 4 = 8 and 1.5 becomes 12.
  EXPECT_FLOAT_EQ(record.m_mass, 20.0f);
  EXPECT_FLOAT_EQ(record.m_inertiaTensor[0], 12.0f);
  EXPECT_FLOAT_EQ(record.m_inertiaTensor[10], 12.0f);
  EXPECT_FLOAT_EQ(record.m_centerOfMass[2], 0.5f);
  EXPECT_EQ(record.m_filterInfo & phxRigidBody::kScaledBit, phxRigidBody::kScaledBit);
  auto* box = NiDynamicCast<phxBoxShape>(cloned->GetShapeWrapper());
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->GetShape()->getHalfExtents().x, 1.0f);
  // The source keeps its own sizes.
  EXPECT_FLOAT_EQ(static_cast<phxBoxShape*>(body->GetShapeWrapper())->GetShape()->getHalfExtents().x, 0.5f);
}

TEST_F(phxRigidBodyStream, CollisionObjectsReadFromFilesSyncOnUpdatesAndMotionTypesOutsideTheSetAreReported) {
  NiPointer<NiNode> model = ModelWith(BodyOn(LoadedBox(0.5f, 0.5f, 0.5f, 0.0f), nullptr), 0x01);
  NiStream stream;
  NiPointer<NiObject> loaded = LoadBytes(SaveBytes(model), stream);
  phxCollisionObject* collision = CollisionOfChild(loaded);
  ASSERT_NE(collision, nullptr);
  // 0x01 was saved and 0x81 comes back, so loading sets the bit 0x80. An object made by its
  // constructor starts at 0xC1 instead.
  EXPECT_EQ(collision->GetFlags(), 0x81);
  EXPECT_EQ(collision->GetSceneObject(), static_cast<NiNode*>(static_cast<NiObject*>(loaded))->GetAt(0));
  EXPECT_EQ(phxCollisionObject().GetFlags(), 0xC1);

  for (int32_t type : {1, 2, 3, 6}) EXPECT_TRUE(phxRigidBody::IsDynamicMotionType(type)) << type;
  for (int32_t type : {4, 5, 7}) EXPECT_FALSE(phxRigidBody::IsDynamicMotionType(type)) << type;
  // The seven types so far pass in silence. This has to be checked before the call with 8, which
  // is the one that adds a report.
  EXPECT_TRUE(g_bodyStreamReports.empty());
  EXPECT_FALSE(phxRigidBody::IsDynamicMotionType(8));
  ASSERT_EQ(g_bodyStreamReports.size(), 1u);
  EXPECT_EQ(g_bodyStreamReports[0], "Motion Type not in known valid set.");
  EXPECT_STREQ(phxRigidBody::GetMotionTypeName(6), "THIN BOX");
  // IsDynamicMotionType accepts type 7 without a report, yet the type has no name of its own.
  // Quality 3 gives null instead of a text, so a caller must test that result before printing it.
  EXPECT_STREQ(phxRigidBody::GetMotionTypeName(7), "INVALID");
  EXPECT_STREQ(phxRigidBody::GetQualityTypeName(2), "碎片");
  EXPECT_EQ(phxRigidBody::GetQualityTypeName(3), nullptr);
}

TEST_F(phxRigidBodyStream, ALinkedObjectCountPastTheBlockIsRefusedNamingFileAndBlock) {
  NiPointer<phxRigidBody> body = BodyOn(LoadedBox(0.5f, 0.5f, 0.5f, 0.0f), nullptr);
  std::vector<char> bytes = SaveBytes(body);
  // The count follows the 240-byte record; the flag word ends the block.
  // The top-level list (a count and one link) follows the last block.
  const size_t count = bytes.size() - 8 - 2 - 4;
  // 0x40000000 links of four bytes each are 2^32 bytes, which wraps to 0 in 32 bits. Comparing
  // such a product with the rest of the block would let the count pass, so the comparison has to
  // avoid the overflow.
  const uint32_t huge = 0x40000000;
  std::memcpy(bytes.data() + count, &huge, 4);
  NiStream stream;
  EXPECT_FALSE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  EXPECT_NE(std::string(stream.GetLastErrorMessage()).find("phxRigidBody: the linked-object count passes the end of the block."),
            std::string::npos)
      << stream.GetLastErrorMessage();
}

// A wrapper class whose blocks are in the byte order the test says, under its own block name.
template <class Base>
class ForeignOrder : public Base {
 public:
  // A static member of a class template exists once per Base, so the box, capsule and body
  // wrappers each have a flag of their own and each has to be set. Being static, it also reaches
  // the objects that CreateObject makes during a load.
  static inline bool s_foreign = false;
  static NiObject* CreateObject() { return new ForeignOrder(); }
  bool IsForeignByteOrder(const NiStream&) const override { return s_foreign; }
};

TEST_F(phxRigidBodyStream, BodyAndShapeBlocksRoundTripInBothByteOrders) {
  // The table's own factories come back however the test ends.
  struct RestoreFactories {
    // A destructor also runs when an ASSERT returns from the test early. Registering the classes
    // again replaces the three test factories, which would otherwise serve later tests.
    ~RestoreFactories() {
      ForeignOrder<phxBoxShape>::s_foreign = false;
      ForeignOrder<phxCapsuleShape>::s_foreign = false;
      ForeignOrder<phxRigidBody>::s_foreign = false;
      RegisterPhysicsStreamClasses();
    }
  } restore;
  // The factories are entered under the real block names, so loading a saved file makes
  // ForeignOrder objects that read in the same order they were written in.
  NiStream::RegisterLoader("phxBoxShape", &ForeignOrder<phxBoxShape>::CreateObject);
  NiStream::RegisterLoader("phxCapsuleShape", &ForeignOrder<phxCapsuleShape>::CreateObject);
  NiStream::RegisterLoader("phxRigidBody", &ForeignOrder<phxRigidBody>::CreateObject);
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    ForeignOrder<phxBoxShape>::s_foreign = foreign;
    ForeignOrder<phxCapsuleShape>::s_foreign = foreign;
    ForeignOrder<phxRigidBody>::s_foreign = foreign;
    NiPointer<ForeignOrder<phxBoxShape>> box = new ForeignOrder<phxBoxShape>();
    bool created = false;
    auto* boxRecord = static_cast<phxBoxShapeCinfo*>(box->GetCinfo(created));
    // The four bytes of the material all differ, so its place in the file shows the byte order.
    boxRecord->m_halfExtents[0] = 0.5f, boxRecord->m_halfExtents[1] = 0.25f, boxRecord->m_material = 0x01020304;
    box->CreateHavokObject(boxRecord);
    NiPointer<ForeignOrder<phxRigidBody>> body = new ForeignOrder<phxRigidBody>();
    body->SetShapeWrapper(box);
    auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
    record->m_mass = 10.0f, record->m_qualityType = 4, record->m_allowedPenetrationDepth = 0.1f;
    record->m_position[0] = 1.5f, record->m_friction = 0.75f, record->m_contactPointCallbackDelay = 0x1234;
    body->CreateHavokObject(record);
    NiPointer<ForeignOrder<phxCapsuleShape>> capsule = new ForeignOrder<phxCapsuleShape>();
    auto* capsuleRecord = static_cast<phxCapsuleShapeCinfo*>(capsule->GetCinfo(created));
    capsuleRecord->m_vertexB[2] = 2.0f;
    capsule->CreateHavokObject(capsuleRecord);

    for (NiObject* object : std::initializer_list<NiObject*>{body, capsule}) {
      const std::vector<char> first = SaveBytes(object);
      NiStream stream;
      NiPointer<NiObject> loaded = LoadBytes(first, stream);
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(SaveBytes(loaded), first);
    }
    // The box's material and the body's friction lie in the file in the chosen order.
    const std::vector<char> bytes = SaveBytes(body);
    const uint8_t little[] = {0x04, 0x03, 0x02, 0x01};
    const uint8_t big[] = {0x01, 0x02, 0x03, 0x04};
    const uint8_t* material = foreign ? big : little;
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), material, material + 4), bytes.end());
    uint32_t friction = 0;
    const float value = 0.75f;
    std::memcpy(&friction, &value, 4);
    // 0.75 is 0x3F400000. A little-endian machine keeps it as 00 00 40 3F, so it is swapped to 3F
    // 40 00 00 when the file is to be in the other order.
    if (foreign) friction = __builtin_bswap32(friction);
    const uint8_t* frictionBytes = reinterpret_cast<const uint8_t*>(&friction);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), frictionBytes, frictionBytes + 4), bytes.end());
    // Read back in the same order, the values are the ones written.
    NiStream stream;
    // The pointer LoadBytes returns ends with this statement, so loaded stays valid through the
    // stream, which must remain in scope.
    auto* loaded = NiDynamicCast<phxRigidBody>(static_cast<NiObject*>(LoadBytes(bytes, stream)));
    ASSERT_NE(loaded, nullptr);
    phxRigidBodyCinfo back;
    loaded->FillCinfo(back);
    EXPECT_FLOAT_EQ(back.m_friction, 0.75f);
    EXPECT_FLOAT_EQ(back.m_position[0], 1.5f);
    EXPECT_EQ(back.m_contactPointCallbackDelay, 0x1234);
    EXPECT_EQ(static_cast<phxShape*>(loaded->GetShapeWrapper())->GetMaterial(), 0x01020304u);
  }
}

TEST_F(phxRigidBodyStream, AMotionTypeChangeAnswersWhetherItChangedAndABodyWithoutKitBodyCountsAsFixed) {
  NiPointer<phxRigidBody> body = BodyOn(LoadedBox(0.5f, 0.5f, 0.5f, 0.0f), [](phxRigidBodyCinfo& r) {
    // The mass of 2 matters: a massless fixed body would refuse to become dynamic.
    r.m_mass = 2.0f, r.m_motionType = 5;
  });
  EXPECT_EQ(body->GetMotionType(), hkpMotionType::MOTION_FIXED);
  EXPECT_TRUE(body->SetMotionType(hkpMotionType::MOTION_DYNAMIC));
  EXPECT_FALSE(body->SetMotionType(hkpMotionType::MOTION_DYNAMIC));
  EXPECT_EQ(body->GetMotionType(), hkpMotionType::MOTION_DYNAMIC);
  EXPECT_FALSE(phxRigidBody().SetMotionType(hkpMotionType::MOTION_DYNAMIC));
  EXPECT_EQ(phxRigidBody().GetMotionType(), hkpMotionType::MOTION_FIXED);
}

}  // namespace

namespace {

// For this class the position and rotation in the record are the local offset between the owner's
// frame and the kit body, not a place in the world. CreateHavokObject takes them over and leaves
// the kit body at the origin, unturned.
NiPointer<phxRigidBodyT> OffsetBody(phxShape* shape, const hkVector4& translation, const hkQuaternion& rotation) {
  NiPointer<phxRigidBodyT> body = new phxRigidBodyT();
  body->SetShapeWrapper(shape);
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  record->m_mass = 10.0f, record->m_qualityType = 4, record->m_allowedPenetrationDepth = 0.1f;
  record->m_position[0] = translation.x, record->m_position[1] = translation.y, record->m_position[2] = translation.z;
  record->m_rotation[0] = rotation.x, record->m_rotation[1] = rotation.y;
  record->m_rotation[2] = rotation.z, record->m_rotation[3] = rotation.w;
  body->CreateHavokObject(record);
  return body;
}

TEST_F(phxRigidBodyStream, ABodyWithALocalOffsetKeepsItThroughSaveLoadAndCloneAndPlacesItsKitBodyByIt) {
  NiPointer<phxBoxShape> box = LoadedBox(0.5f, 0.5f, 0.5f, 0.0f);
  const hkQuaternion quarter = {0.0f, 0.0f, 0.70710677f, 0.70710677f};  // 90 degrees about z
  NiPointer<phxRigidBodyT> body = OffsetBody(box, {1.0f, 0.0f, 0.0f, 0.0f}, quarter);
  ASSERT_NE(body->GetBody(), nullptr);
  // The kit body starts at the origin, unrotated: the owner frame is at -t.
  EXPECT_EQ(body->GetBody()->getPosition().x, 0.0f);
  // The offset is undone to find the owner: conj(q) turns (1, 0, 0) into (0, -1, 0), and the sign
  // change gives (0, 1, 0).
  EXPECT_NEAR(body->GetPosition().x, 0.0f, 1e-6f);
  EXPECT_NEAR(body->GetPosition().y, 1.0f, 1e-6f);  // -rotate(conj(q), t) = (0, 1, 0)
  // Placed in the owner frame: B = W + rotate(W.rotation, t), B.rotation = W.rotation x q.
  body->SetPositionAndRotation({5.0f, 0.0f, 0.0f, 0.0f}, hkQuaternion());
  EXPECT_NEAR(body->GetBody()->getPosition().x, 6.0f, 1e-5f);
  EXPECT_NEAR(body->GetPosition().x, 5.0f, 1e-5f);
  EXPECT_NEAR(body->GetRotation().w, 1.0f, 1e-5f);

  // Save, reload: the same offset, the kit body back at the origin.
  NiPointer<NiNode> model = ModelWith(body, 0x81);
  // The owner now stands at (5, 0, 0), but what the record saves is the offset. The place is not
  // part of the file, so the reloaded kit body is back at 0.
  const std::vector<char> first = SaveBytes(model);
  NiStream stream;
  NiPointer<NiObject> loaded = LoadBytes(first, stream);
  auto* reloaded = NiDynamicCast<phxRigidBodyT>(CollisionOfChild(loaded)->GetRigidBody());
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->GetLocalTranslation().x, 1.0f);
  EXPECT_EQ(reloaded->GetLocalRotation().z, 0.70710677f);
  EXPECT_EQ(reloaded->GetBody()->getPosition().x, 0.0f);
  EXPECT_EQ(SaveBytes(loaded), first);

  // A clone at scale 2 doubles the offset's translation.
  NiCloningProcess process;
  process.m_afScale[0] = process.m_afScale[1] = process.m_afScale[2] = 2.0f;
  NiPointer<NiObject> clone = reloaded->CreateClone(process);
  auto* cloned = NiDynamicCast<phxRigidBodyT>(static_cast<NiObject*>(clone));
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->GetLocalTranslation().x, 2.0f);
  EXPECT_EQ(reloaded->GetLocalTranslation().x, 1.0f);
}

TEST_F(phxRigidBodyStream, ABodyWithoutOffsetBehavesAsARigidBodyAndOneWithoutKitBodyStaysAtTheOrigin) {
  NiPointer<phxBoxShape> box = LoadedBox(0.5f, 0.5f, 0.5f, 0.0f);
  NiPointer<phxRigidBodyT> body = OffsetBody(box, {}, hkQuaternion());
  body->SetPositionAndRotation({1.0f, 2.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.70710677f, 0.70710677f});
  EXPECT_NEAR(body->GetBody()->getPosition().y, 2.0f, 1e-6f);
  EXPECT_NEAR(body->GetPosition().z, 3.0f, 1e-6f);
  EXPECT_NEAR(body->GetCenterOfMass().x, body->GetBody()->getCenterOfMassInWorld().x, 1e-6f);
  NiPointer<phxRigidBodyT> empty = new phxRigidBodyT();
  // Without a kit body there is nothing to place, so SetPosition has no effect and the position
  // still reads as zero.
  empty->SetPosition({1.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(empty->GetPosition().x, 0.0f);
}

}  // namespace

namespace {

TEST_F(phxRigidBodyStream, AnOffsetBodyPlacesItsKitBodyByTheOffsetAndDrawsAtItsOffset) {
  NiPointer<phxBoxShape> box = LoadedBox(0.5f, 0.5f, 0.5f, 0.0f);
  // Translation (0, 1, 0): placed at (5, 0, 0), the kit body stands at (5, 1, 0).
  NiPointer<phxRigidBodyT> body = OffsetBody(box, {0.0f, 1.0f, 0.0f, 0.0f}, hkQuaternion());
  body->SetPosition({5.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(body->GetBody()->getPosition().x, 5.0f, 1e-5f);
  EXPECT_NEAR(body->GetBody()->getPosition().y, 1.0f, 1e-5f);
  EXPECT_NEAR(body->GetPosition().x, 5.0f, 1e-5f);
  EXPECT_NEAR(body->GetPosition().y, 0.0f, 1e-5f);
  // A local turn of 90 degrees about z: an unturned owner leaves the kit body turned.
  const hkQuaternion quarter = {0.0f, 0.0f, 0.70710677f, 0.70710677f};
  NiPointer<phxRigidBodyT> turned = OffsetBody(box, {}, quarter);
  turned->SetRotation(hkQuaternion());
  float q[4];
  turned->GetBody()->getRotation(q);
  // The kit body's turn is the owner's times the offset's. An unturned owner thus leaves the 90
  // degrees of the offset, and GetRotation takes them out again.
  EXPECT_NEAR(q[2], 0.70710677f, 1e-5f);
  EXPECT_NEAR(turned->GetRotation().w, 1.0f, 1e-5f);

  // Its display: one child "phxRigidBodyT" under a named node, at the offset in world units.
  NiPointer<NiNode> parent = new NiNode();
  parent->SetName("phxColDisp");
  NiPointer<NiNode> display = body->CreateDisplayNode(parent);
  ASSERT_EQ(parent->GetChildCount(), 1u);
  EXPECT_EQ(parent->GetAt(0), display);
  EXPECT_TRUE(display->GetName().Equals("phxRigidBodyT"));
  // One kit unit along y is 69.99125 world units here, so the offset (0, 1, 0) gives this
  // translation.
  EXPECT_NEAR(display->GetTranslate().y, 69.99125f, 1e-3f);
  EXPECT_GT(display->GetChildCount(), 0u);  // the box
  // An unnamed node is used itself.
  NiPointer<NiNode> unnamed = new NiNode();
  EXPECT_EQ(body->CreateDisplayNode(unnamed), unnamed);
  EXPECT_TRUE(unnamed->GetName().Equals("phxRigidBodyT"));
}

}  // namespace

namespace {

// A stream reading one block's bytes directly at a studio version of the test's choice.
class OffsetBodyBlockStream : public NiStream {
 public:
  // Header and tables are skipped: the constructor sets the version and points the base class's
  // reader at the bytes. It points at the stream's own copy, so the vector passed in need not
  // outlive the stream.
  explicit OffsetBodyBlockStream(uint32_t version, const std::vector<uint8_t>& bytes) : m_bytes(bytes) {
    m_uiEngineVersion = version;
    m_objectTypes.assign(2, 0);
    m_pInput = m_bytes.data();
    m_uiInputSize = uint32_t(m_bytes.size());
    m_position = 0;
    m_limit = m_bytes.size();
  }
  size_t ReadPosition() const { return m_position; }

 private:
  std::vector<uint8_t> m_bytes;
};

TEST_F(phxRigidBodyStream, AnOffsetBodyOfVersion46HasItsStoredOffsetInOldUnitsAndFrom47AsStored) {
  // An old-layout block (224-byte record, up to version 76): no shape link,
  // mass 10 at offset 176, the offset's translation (20, 30, -40) at 48,
  // no linked objects, a 32-bit flag word.
  std::vector<uint8_t> block(4 + phxRigidBody::kOldCinfoSize + 8, 0);
  auto put = [&block](size_t at, float value) { std::memcpy(block.data() + at, &value, 4); };
  // A link of 0xFFFFFFFF stands for no object. The record starts after these four bytes, which is
  // why 4 is added to each offset below.
  std::memset(block.data(), 0xFF, 4);
  put(4 + 48, 20.0f), put(4 + 52, 30.0f), put(4 + 56, -40.0f);
  put(4 + 64 + 12, 1.0f);  // rotation w
  put(4 + 176, 10.0f);
  NiPointer<phxBoxShape> box = LoadedBox(0.5f, 0.5f, 0.5f, 0.0f);
  for (uint32_t version : {46u, 47u}) {
    SCOPED_TRACE(version);
    OffsetBodyBlockStream stream(version, block);
    NiPointer<phxRigidBodyT> body = new phxRigidBodyT();
    body->LoadBinary(stream);
    EXPECT_FALSE(stream.HasReadFailed());
    // The block is 4 + 224 + 8 = 236 bytes. Stopping anywhere else would make the next block of a
    // real file start at the wrong place.
    EXPECT_EQ(stream.ReadPosition(), block.size());
    // LoadBinary reads the record and leaves it held by the wrapper; the kit body comes later,
    // once the shape is set, from this same record.
    auto* record = static_cast<phxRigidBodyCinfo*>(body->GetHeldCinfo());
    ASSERT_NE(record, nullptr);
    const float factor = version < 47 ? 0.1f : 1.0f;
    EXPECT_FLOAT_EQ(record->m_position[0], 20.0f * factor);
    EXPECT_FLOAT_EQ(record->m_position[2], -40.0f * factor);
    // The kit body made from it takes the offset and stands at the origin.
    body->SetShapeWrapper(box);
    body->CreateHavokObject(record);
    ASSERT_NE(body->GetBody(), nullptr);
    EXPECT_FLOAT_EQ(body->GetLocalTranslation().y, 30.0f * factor);
    EXPECT_EQ(body->GetBody()->getPosition().y, 0.0f);
  }
}

}  // namespace

TEST_F(phxRigidBodyStream, ADynamicListBodyOfAFileBeforeVersion83WeighsEachChildOnce) {
  // Builds a body of mass 10 over a list of two boxes; the body keeps the list after the local
  // pointer ends.
  const auto listBody = [](int8_t motion) {
    NiPointer<phxListShape> list = new phxListShape();
    bool created = false;
    auto* record = static_cast<phxListShapeCinfo*>(list->GetCinfo(created));
    record->m_children.emplace_back(LoadedBox(0.5f, 0.5f, 0.5f, 0.05f));
    record->m_children.emplace_back(LoadedBox(0.25f, 0.25f, 0.25f, 0.05f));
    list->CreateHavokObject(record);
    return BodyOn(list, [motion](phxRigidBodyCinfo& r) { r.m_motionType = motion; });
  };
  struct Case {
    uint32_t version;
    int8_t motion;
    float mass;
  };
  // Read as version 82, the mass 10 of a dynamic body is divided by its two children and gives 5.
  // Version 83 and the keyframed body of motion type 4 keep the 10.
  const Case cases[] = {{82, 1, 5.0f}, {83, 1, 10.0f}, {82, 4, 10.0f}};
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.version) + " motion " + std::to_string(test.motion));
    NiPointer<phxRigidBody> body = listBody(test.motion);
    const std::vector<char> bytes = SaveBytes(ModelWith(body, 0));
    VersionedBodyStream stream(test.version);
    NiPointer<NiObject> loaded = LoadBytes(bytes, stream);
    phxCollisionObject* collision = CollisionOfChild(loaded);
    ASSERT_NE(collision, nullptr);
    ASSERT_NE(collision->GetRigidBody()->GetBody(), nullptr);
    EXPECT_FLOAT_EQ(collision->GetRigidBody()->GetMass(), test.mass);
  }
}

TEST_F(phxRigidBodyStream, AMasslessKeyframedOrFixedBodyRefusesToBecomeDynamic) {
  struct Case {
    int8_t motion;
    float mass;
    hkpMotionType wanted;
    bool taken;
  };
  // A body needs mass to become dynamic, whether it was fixed or keyframed. A massless one may
  // still go from fixed to keyframed, as neither is moved by forces.
  const Case cases[] = {
      {5, 0.0f, hkpMotionType::MOTION_DYNAMIC, false},
      {4, 0.0f, hkpMotionType::MOTION_DYNAMIC, false},
      {5, 0.0f, hkpMotionType::MOTION_KEYFRAMED, true},
      {5, 2.0f, hkpMotionType::MOTION_DYNAMIC, true},
      {4, 2.0f, hkpMotionType::MOTION_DYNAMIC, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.motion) + " mass " + std::to_string(test.mass));
    NiPointer<phxRigidBody> body = BodyOn(LoadedBox(0.5f, 0.5f, 0.5f, 0.05f), [&test](phxRigidBodyCinfo& r) {
      r.m_motionType = test.motion;
      r.m_mass = test.mass;
      r.m_filterInfo = 0x00030001;
    });
    const hkpMotionType before = body->GetMotionType();
    EXPECT_EQ(body->SetMotionType(test.wanted), test.taken);
    // A refusal must leave the body as it was, so the old type is read before the call and
    // compared with afterwards.
    EXPECT_EQ(body->GetMotionType(), test.taken ? test.wanted : before);
  }
}
