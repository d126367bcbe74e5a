// Constraints in model files: every kind's record reads and writes byte for
// byte in both byte orders, old versions are converted, motors keep their
// compact blocks, clones scale what the kind sizes, the breakable
// constraint nests another kind's record, and a loaded joint holds two
// bodies together in a stepped Bullet world.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpConstraintMotor.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxBreakableConstraint.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxConstraintManager.h"
#include "QXHavok/phxFixedConstraint.h"
#include "QXHavok/phxHingeConstraint.h"
#include "QXHavok/phxHingeLimitsConstraint.h"
#include "QXHavok/phxLimitedHingeConstraint.h"
#include "QXHavok/phxMalleableConstraint.h"
#include "QXHavok/phxPointToPathConstraintCinfo.h"
#include "QXHavok/phxPositionConstraintMotor.h"
#include "QXHavok/phxPrismaticConstraint.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxRagdollLimitsConstraint.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSpringDamperConstraintMotor.h"
#include "QXHavok/phxStiffSpringConstraint.h"
#include "QXHavok/phxVelocityConstraintMotor.h"
#include "QXHavok/phxWheelConstraint.h"
#include "QXHavok/phxWorld.h"
#include "tests/QXHavok/PhysicsModelSupport.h"

namespace {

// These tests check constraint records at two levels. The first works on a record alone: it is
// filled, saved to a block, compared with bytes written out by hand, loaded again and saved once
// more, with old versions and clones tested on the same records. The second joins two rigid bodies
// in a small scene, takes the model through NiStream and steps it in a world to see whether the
// joint holds. Small builders such as Filled, Joining and JointModel do the set-up, and assert
// reports are collected in one global list that the fixture clears.
std::vector<std::string> g_constraintReports;
// The report hook is a plain function pointer without room for context, hence the global list. A
// null message is stored as an empty string so that the report is still counted.
void CaptureConstraintReport(const char*, int, const char* message) {
  g_constraintReports.push_back(message != nullptr ? message : "");
}

// The physics block stream, constructed version first as these tests pass it.
class ConstraintBlockStream : public PhysicsModel::BlockStream {
 public:
  // The base class takes the byte order first and the version second. Version and flag convert
  // into each other silently, so arguments in the wrong order would still compile.
  explicit ConstraintBlockStream(uint32_t version = kEngineVersion, bool foreign = false)
      : BlockStream(foreign, version) {}
};

// Little-endian (or big-endian) words of an expected block.
struct Bytes {
  // Has to be set before anything is appended, because each call picks its byte order when it
  // runs.
  bool big = false;
  std::vector<uint8_t> out;
  Bytes& U32(uint32_t v) {
    // For big-endian the shifts run 24, 16, 8, 0 and for little-endian 0, 8, 16, 24, so 0x01020304
    // is appended as 01 02 03 04 or as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (big ? 24 - 8 * i : 8 * i)));
    return *this;
  }
  Bytes& Raw32(uint32_t v) {  // link ids and counts: the stream's own order
    // These words ignore the big flag. In a foreign block the common part therefore starts with 02
    // 00 00 00, while its priority of 1 is written as 00 00 00 01.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  // Going through the bit pattern makes the comparison exact: 1.0f is appended as the word
  // 0x3F800000, and a rounding difference in the last bit would show.
  Bytes& F(float v) { return U32(std::bit_cast<uint32_t>(v)); }
  // A vector takes four floats, 16 bytes, even where only x, y and z matter; w is written as 0.
  Bytes& V(float x, float y, float z, float w = 0.0f) { return F(x).F(y).F(z).F(w); }
  // The identity as three columns of four floats, 48 bytes.
  Bytes& Rotation() { return V(1, 0, 0).V(0, 1, 0).V(0, 0, 1); }
  Bytes& B(uint8_t v) {
    out.push_back(v);
    return *this;
  }
  // The common part: two null links and the priority.
  Bytes& Common(uint32_t priority = 1) { return Raw32(2).Raw32(0xFFFFFFFFu).Raw32(0xFFFFFFFFu).U32(priority); }
};

std::vector<uint8_t> SaveInfo(phxConstraintCinfo& info, bool foreign = false) {
  // The version is always the engine's own here. Old versions are tested from hand-written bytes,
  // as records are only read in them.
  ConstraintBlockStream stream(NiStream::kEngineVersion, foreign);
  stream.StartWriting();
  info.Save(stream);
  return stream.StopWriting();
}

// Loads bytes into a new info of the type; checks the whole block was read.
std::unique_ptr<phxConstraintCinfo> LoadInfo(int32_t type, const std::vector<uint8_t>& bytes,
                                             uint32_t version = NiStream::kEngineVersion, bool foreign = false) {
  // A type without a record gives null, which is passed on so that the caller can assert on it.
  std::unique_ptr<phxConstraintCinfo> info(phxConstraintManager::CreateCinfo(type));
  if (info == nullptr) return info;
  ConstraintBlockStream stream(version, foreign);
  stream.StartReading(bytes);
  info->Load(stream);
  // These are EXPECT checks because the ASSERT macros return without a value and cannot be used in
  // a function that returns one.
  EXPECT_FALSE(stream.HasReadFailed());
  // This also guards the version tests: a motor block that an old version should not have, or one
  // left unread, makes the position differ from the block's size.
  EXPECT_EQ(stream.ReadPosition(), bytes.size());
  return info;
}

template <class Info, class Data>
std::unique_ptr<Info> Filled(const std::function<void(Data&)>& fill) {
  auto info = std::make_unique<Info>();
  // The data object has to exist before fill runs. The cast below is unchecked, so Data must be
  // the type that this record creates for itself.
  info->EnsureData();
  fill(*static_cast<Data*>(info->GetData()));
  return info;
}

class phxConstraintStream : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    g_constraintReports.clear();
    // The previous function is kept and put back in TearDown, so the capture does not outlast the
    // test.
    m_previousReport = NiAssert::SetReportFunction(&CaptureConstraintReport);
  }
  void TearDown() override { NiAssert::SetReportFunction(m_previousReport); }
  NiAssert::ReportFunction m_previousReport = nullptr;
};

TEST_F(phxConstraintStream, EachKindsRecordFollowsItsLayoutAndReadsBackByteForByteInBothOrders) {
  // make builds a filled record and expected appends the bytes it should give. They are functions
  // because each case runs twice, once per byte order, and needs a fresh record and a fresh block
  // each time.
  struct Case {
    const char* name;
    int32_t type;
    std::function<std::unique_ptr<phxConstraintCinfo>()> make;
    std::function<void(Bytes&)> expected;
  };
  const Case cases[] = {
      {"ball and socket", 0,
       [] {
         return Filled<phxBallAndSocketConstraintCinfo, hkpBallAndSocketConstraintData>([](auto& d) {
           d.m_pivots.m_translationA = {1, 2, 3, 0};
           d.m_pivots.m_translationB = {-1, 0, 0.5f, 0};
         });
       },
       [](Bytes& b) { b.Common().V(1, 2, 3).V(-1, 0, 0.5f); }},
      {"stiff spring", 8,
       [] {
         // Pivot B is left alone and is expected as zeros, so the length of 2.5 has to come after
         // both pivots.
         return Filled<phxStiffSpringConstraintCinfo, hkpStiffSpringConstraintData>([](auto& d) {
           d.m_pivots.m_translationA = {0, 0, 1, 0};
           d.m_spring.m_length = 2.5f;
         });
       },
       [](Bytes& b) { b.Common().V(0, 0, 1).V(0, 0, 0).F(2.5f); }},
      {"hinge", 1,
       [] {
         // Each transform is a rotation followed by a translation, A before B. The 4 is set in B,
         // so it has to turn up in the last vector of the block.
         return Filled<phxHingeConstraintCinfo, hkpHingeConstraintData>(
             [](auto& d) { d.m_transforms.m_transformB.m_translation = {4, 0, 0, 0}; });
       },
       [](Bytes& b) { b.Common().Rotation().V(0, 0, 0).Rotation().V(4, 0, 0); }},
      {"wheel", 9,
       [] {
         return Filled<phxWheelConstraintCinfo, hkpWheelConstraintData>([](auto& d) {
           d.m_lin0Limit = {-0.25f, 0.75f};
           d.m_lin0Soft.m_tau = 0.5f;
         });
       },
       [](Bytes& b) {
         // Besides the common part there are two whole transforms, then two rotations without a
         // translation, then two axis vectors. None of these was set, so the values are the kit's
         // defaults.
         b.Common().Rotation().V(0, 0, 0).Rotation().V(0, 0, 0).Rotation().Rotation().V(1, 0, 0).V(0, 0, 1);
         // The limits -0.25 and 0.75 and the tau of 0.5 were set above; the closing 1.0 was not
         // and is a default.
         b.F(-0.25f).F(0.75f).F(0.5f).F(1.0f);
       }},
      {"generic", 10, [] { return Filled<phxGenericConstraintCinfo, hkpGenericConstraintData>([](auto&) {}); },
       [](Bytes& b) { b.Common(); }},
      {"point to path", 3,
       [] {
         // The friction force is written as a float, but the constrained degrees of freedom take a
         // single byte, 3 for this setting. Everything after it is therefore not aligned to four
         // bytes.
         return Filled<phxPointToPathConstraintCinfo, hkpPointToPathConstraintData>([](auto& d) {
           d.m_maxFrictionForce = 3.0f;
           d.m_angularConstrainedDOF = hkpPointToPathConstraintData::CONSTRAIN_ORIENTATION_TO_PATH;
         });
       },
       [](Bytes& b) { b.Common().F(3.0f).B(3).Rotation().V(0, 0, 0).Rotation().V(0, 0, 0); }},
      {"ragdoll with a position motor", 7,
       [] {
         return Filled<phxRagdollConstraintCinfo, hkpRagdollConstraintData>([](auto& d) {
           d.m_coneLimit.m_maxAngle = 0.5f;
           d.m_planesLimit = {-0.25f, 0.25f};
           d.m_twistLimit = {-0.125f, 0.375f};
           d.m_angFriction.m_maxFrictionTorque = 2.0f;
           // The same motor goes into all three slots because the record has room for one motor
           // block only.
           auto* motor = new phxPositionConstraintMotor();
           motor->m_minForce = -5.0f, motor->m_maxForce = 5.0f, motor->m_tau = 0.5f;
           d.setTwistMotor(motor);
           d.setPlaneMotor(motor);
           d.setConeMotor(motor);
           // Drops the reference that came with new. The data holds its own from the three set
           // calls, and without this line the motor would leak.
           motor->removeReference();
           d.m_ragdollMotors.m_isEnabled = true;
         });
       },
       [](Bytes& b) {
         // The order is the cone's maximum, both plane limits, both twist limits and then the
         // friction. The twist limits are lopsided so that swapped pairs would show.
         b.Common().Rotation().V(0, 0, 0).Rotation().V(0, 0, 0).F(0.5f).F(-0.25f).F(0.25f).F(-0.125f).F(0.375f);
         // The motor block is the type byte 1 and six floats, three set above and three defaults.
         // The last byte is not part of it: it is the constraint's own enabled flag.
         b.F(2.0f).B(1).F(-5.0f).F(5.0f).F(0.5f).F(1.0f).F(2.0f).F(1.0f).B(1);
       }},
      {"prismatic with a velocity motor", 6,
       [] {
         return Filled<phxPrismaticConstraintCinfo, hkpPrismaticConstraintData>([](auto& d) {
           d.m_linLimit = {-2.0f, 3.0f};
           d.m_friction.m_maxFrictionForce = 1.5f;
           auto* motor = new phxVelocityConstraintMotor();
           // Set to true so that the flag byte inside the motor block reads 1, while the
           // constraint's enabled byte after it stays 0. The two could otherwise be swapped
           // unnoticed.
           motor->m_useVelocityTargetFromConstraintTargets = true;
           d.setMotor(motor);
           motor->removeReference();
         });
       },
       [](Bytes& b) {
         b.Common().Rotation().V(0, 0, 0).Rotation().V(0, 0, 0).F(-2.0f).F(3.0f).F(1.5f);
         // Type byte 2, four floats that are the motor's defaults, the flag set above, and last
         // the enabled byte, 0 because nothing enabled the motor.
         b.B(2).F(-1000000.0f).F(1000000.0f).F(0.8f).F(1.0f).B(1).B(0);
       }},
      {"limited hinge with a position motor", 2,
       [] {
         return Filled<phxLimitedHingeConstraintCinfo, hkpLimitedHingeConstraintData>([](auto& d) {
           d.m_transforms.m_transformA.m_translation = {1, 0, 0, 0};
           // The limits differ in size as well as in sign, so writing them in the wrong order
           // cannot pass.
           d.m_angLimit = {-0.5f, 1.0f};
           d.setMaxFrictionTorque(2.0f);
           auto* motor = new phxPositionConstraintMotor();
           motor->m_minForce = -5.0f, motor->m_maxForce = 5.0f, motor->m_tau = 0.5f;
           d.setMotor(motor);
           motor->removeReference();
           d.m_angMotor.m_isEnabled = true;
         });
       },
       [](Bytes& b) {
         b.Common().Rotation().V(1, 0, 0).Rotation().V(0, 0, 0).F(-0.5f).F(1.0f).F(2.0f);
         // The same 25-byte position motor block as for the ragdoll, again followed by the
         // constraint's own enabled byte.
         b.B(1).F(-5.0f).F(5.0f).F(0.5f).F(1.0f).F(2.0f).F(1.0f).B(1);
       }},
      {"limited hinge without a motor", 2,
       [] {
         // With no motor the block is the type byte 0 alone, and the enabled byte that would
         // follow a motor is left out too.
         return Filled<phxLimitedHingeConstraintCinfo, hkpLimitedHingeConstraintData>([](auto& d) {
           d.m_angLimit = {0.0f, 0.25f};
           d.setMaxFrictionTorque(0.5f);
         });
       },
       [](Bytes& b) { b.Common().Rotation().V(0, 0, 0).Rotation().V(0, 0, 0).F(0.0f).F(0.25f).F(0.5f).B(0); }},
      {"malleable around a ball and socket", 13,
       [] {
         // The wrapped kind is written in full after the outer common part: its type 0, a common
         // part of its own and its two pivots. The strength follows the nested record.
         return Filled<phxMalleableConstraintCinfo, hkpMalleableConstraintData>([](auto& d) {
           auto* inner = new hkpBallAndSocketConstraintData();
           inner->m_pivots.m_translationA = {0, 0, 2, 0};
           d.setWrappedConstraintData(inner);
           inner->removeReference();
           d.setStrength(0.75f);
         });
       },
       [](Bytes& b) { b.Common().U32(0).Common().V(0, 0, 2).V(0, 0, 0).F(0.75f); }},
  };
  // Two different things are checked. Comparing with the expected bytes tests the writer; loading
  // and saving again tests that the reader puts each value back where the writer takes it from.
  for (const Case& test : cases) {
    for (bool foreign : {false, true}) {
      SCOPED_TRACE(std::string(test.name) + (foreign ? ", other byte order" : ""));
      std::unique_ptr<phxConstraintCinfo> info = test.make();
      const std::vector<uint8_t> bytes = SaveInfo(*info, foreign);
      Bytes expected;
      // The flag has to be set before test.expected runs, since words already appended are not
      // turned round afterwards.
      expected.big = foreign;
      test.expected(expected);
      EXPECT_EQ(bytes, expected.out);
      std::unique_ptr<phxConstraintCinfo> loaded = LoadInfo(test.type, bytes, NiStream::kEngineVersion, foreign);
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(SaveInfo(*loaded, foreign), bytes);
    }
  }
}

TEST_F(phxConstraintStream, LimitKindsWriteTheCommonPartFirstAndKeepTheirAnglesThroughAReload) {
  auto hinge = Filled<phxHingeLimitsConstraintCinfo, hkpHingeLimitsData>([](auto& d) {
    // Only the first column is changed, so the rotation is no longer orthonormal. The expected
    // block repeats (0, 1, 0) in the first two columns: this kind writes its axes as they stand.
    d.m_rotations.m_rotationA.m_col0 = {0, 1, 0, 0};
    d.m_angLimit = {-0.5f, 1.25f};
  });
  Bytes expected;
  // Unlike the full hinge there are no translations: the common part, two rotations and then the
  // two angles.
  expected.Common().V(0, 1, 0).V(0, 1, 0).V(0, 0, 1).Rotation().F(-0.5f).F(1.25f);
  EXPECT_EQ(SaveInfo(*hinge), expected.out);

  auto limits = Filled<phxRagdollLimitsConstraintCinfo, hkpRagdollLimitsData>([](auto& d) {
    d.m_coneLimit.m_maxAngle = 0.75f;
    d.m_twistLimit = {-1.0f, 0.5f};
  });
  for (bool foreign : {false, true}) {
    const std::vector<uint8_t> bytes = SaveInfo(*limits, foreign);
    // 16 bytes of common part, two rotations of 48 bytes each and five floats for the cone, plane
    // and twist limits make 132.
    ASSERT_EQ(bytes.size(), 16u + 96u + 20u);
    phxRagdollLimitsConstraintCinfo loaded;
    ConstraintBlockStream stream(NiStream::kEngineVersion, foreign);
    stream.StartReading(bytes);
    loaded.Load(stream);
    // The values are checked one by one as well, because the comparison of saves alone would miss
    // a reader and a writer that agree on a wrong field.
    EXPECT_EQ(loaded.Data()->m_coneLimit.m_maxAngle, 0.75f);
    EXPECT_EQ(loaded.Data()->m_twistLimit.m_minAngle, -1.0f);
    EXPECT_EQ(SaveInfo(loaded, foreign), bytes);
  }
}

TEST_F(phxConstraintStream, MotorBlocksHaveTheirSizesAndUnknownMotorsAreTheTypeByteAlone) {
  auto* position = new phxPositionConstraintMotor();
  auto* velocity = new phxVelocityConstraintMotor();
  auto* spring = new phxSpringDamperConstraintMotor();
  // A kit motor without a block of its own. It is saved like no motor at all, and so reads back as
  // null.
  auto* callback = new hkpCallbackConstraintMotor();
  struct Case {
    const hkpConstraintMotor* motor;
    size_t size;
    uint8_t readType;  // 0: no motor reads back
  };
  // The sizes include the type byte: 1 + 6 floats = 25, 1 + 4 floats + 1 flag byte = 18, 1 + 4
  // floats = 17. The constraint's enabled byte is not counted, as SaveMotor does not write it.
  const Case cases[] = {{position, 25, 1}, {velocity, 18, 2}, {spring, 17, 3}, {callback, 1, 0}, {nullptr, 1, 0}};
  for (const Case& test : cases) {
    ConstraintBlockStream stream;
    stream.StartWriting();
    phxConstraint::SaveMotor(test.motor, stream);
    const std::vector<uint8_t> bytes = stream.StopWriting();
    EXPECT_EQ(bytes.size(), test.size);
    stream.StartReading(bytes);
    hkpConstraintMotor* read = phxConstraint::LoadMotor(stream);
    // For type 0 the reader has to stop after that one byte, so that the values of the constraint
    // that come next stay in place.
    EXPECT_EQ(stream.ReadPosition(), test.readType == 0 ? 1u : bytes.size());
    EXPECT_EQ(read != nullptr ? read->getType() : 0, test.readType);
    // LoadMotor hands its caller a reference, which has to be given back here.
    if (read != nullptr) read->removeReference();
  }
  EXPECT_EQ(velocity->m_velocityTarget, 1.0f);
  EXPECT_EQ(velocity->m_tau, 0.8f);
  // The list type is spelled out because the four pointers have different types and none could be
  // deduced. This gives back the reference each motor got from new.
  for (hkpConstraintMotor* motor : std::initializer_list<hkpConstraintMotor*>{position, velocity, spring, callback})
    motor->removeReference();
}

// Each motor names its class in its viewer strings and answers every type query with null.
template <class Motor>
void ExpectMotorNamesItselfAndIsNoSceneObject(const char* name) {
  Motor* motor = new Motor();
  EXPECT_STREQ(motor->GetTypeName(), name);
  NiViewerStringsArray strings;
  motor->GetViewerStrings(&strings);
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0], name);
  // These queries are the ones scene objects answer with themselves. A motor goes through the same
  // interface, so it has to say no to each of them.
  EXPECT_EQ(motor->IsObjectNET(), nullptr);
  EXPECT_EQ(motor->IsAVObject(), nullptr);
  EXPECT_EQ(motor->IsNode(), nullptr);
  EXPECT_EQ(motor->IsGeometry(), nullptr);
  EXPECT_FALSE(motor->IsFadeNode());
  // A clone is of the same class.
  hkpConstraintMotor* copy = motor->clone();
  // clone() returns the kit's base type. The cast down holds only if the copy really is of the
  // same class, which is what the name check is for.
  EXPECT_STREQ(static_cast<Motor*>(copy)->GetTypeName(), name);
  copy->removeReference();
  motor->removeReference();
}

TEST_F(phxConstraintStream, MotorsNameTheirClassAndAnswerEveryTypeQueryWithNull) {
  // The expected name is passed in as text, so that renaming a class without its type string makes
  // the test fail.
  ExpectMotorNamesItselfAndIsNoSceneObject<phxPositionConstraintMotor>("phxPositionConstraintMotor");
  ExpectMotorNamesItselfAndIsNoSceneObject<phxVelocityConstraintMotor>("phxVelocityConstraintMotor");
  ExpectMotorNamesItselfAndIsNoSceneObject<phxSpringDamperConstraintMotor>("phxSpringDamperConstraintMotor");
}

TEST_F(phxConstraintStream, RagdollRecordsFollowTheVersionRules) {
  // A ragdoll record as stored: pivot A (10, 0, 0), twist axis A of length 2, the friction and a motor block.
  const auto record = [](float friction, bool motorBlock, uint8_t motorType) {
    // The first two axes have lengths 2 and 3, so that the loader has something to normalise; the
    // third is already a unit axis.
    Bytes b;
    b.Common().V(2, 0, 0).V(0, 3, 0).V(0, 0, 1).V(10, 0, 0).Rotation().V(0, 0, 0);
    b.F(0.5f).F(-0.25f).F(0.25f).F(-0.5f).F(0.5f).F(friction);
    // Records of version 29 have no motor block, so not even a type byte may be written for them.
    if (motorBlock) {
      b.B(motorType);
      // A spring-damper block of four floats, followed by the constraint's enabled byte. For type
      // 0 nothing follows the type.
      if (motorType == 3) b.F(-1).F(1).F(2).F(0.5f).B(1);
    }
    return b.out;
  };
  struct Case {
    uint32_t version;
    float stored;
    bool motorBlock;
    uint8_t motorType;
    float pivot;
    float friction;
    bool hasMotor;
  };
  const Case cases[] = {
      {29, 5.0f, false, 0, 1.0f, 5.0f, false},     // no motor block
      {30, 5.0f, true, 0, 1.0f, 5.0f, false},      // type 0: no enabled byte
      {46, 5.0f, true, 3, 1.0f, 5.0f, true},       // old units
      {47, 5.0f, true, 3, 10.0f, 5.0f, true},      // as stored
      {53, 100.0f, true, 0, 10.0f, 10.0f, false},  // the old friction default
      {54, 100.0f, true, 0, 10.0f, 100.0f, false},
      {83, 0.0f, true, 0, 10.0f, 10.0f, false},    // no friction is repaired always
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.version);
    // LoadInfo also checks that the whole block was read, so a reader that looked for a motor type
    // in version 29 would fail here already.
    std::unique_ptr<phxConstraintCinfo> info =
        LoadInfo(7, record(test.stored, test.motorBlock, test.motorType), test.version);
    const auto* data = static_cast<hkpRagdollConstraintData*>(info->GetData());
    // Up to version 46 the pivot is scaled by 0.1, so the stored 10 becomes 1. From 47 on it is
    // taken as stored.
    EXPECT_FLOAT_EQ(data->m_transforms.m_transformA.m_translation.x, test.pivot);
    // A stored 100 becomes 10 at version 53 and stays 100 at 54. A stored 0 becomes 10 even at
    // version 83.
    EXPECT_EQ(data->m_angFriction.m_maxFrictionTorque, test.friction);
    EXPECT_EQ(data->getTwistMotor() != nullptr, test.hasMotor);
    // The three slots share one motor object, as the record stores just one. Without a motor all
    // three are null and the comparisons still hold.
    EXPECT_EQ(data->getTwistMotor(), data->getConeMotor());
    EXPECT_EQ(data->getTwistMotor(), data->getPlaneMotor());
    // Unit, orthonormal axes.
    const hkRotation& r = data->m_transforms.m_transformA.m_rotation;
    // The stored first axis was (2, 0, 0) and the second (0, 3, 0). Both have to come out with
    // length 1, within rounding.
    EXPECT_NEAR(r.m_col0.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.m_col1.y, 1.0f, 1e-6f);
    EXPECT_NEAR(r.m_col2.z, 1.0f, 1e-6f);
  }
  // Saving writes the normalised axes.
  std::unique_ptr<phxConstraintCinfo> info = LoadInfo(7, record(5.0f, true, 0), 83);
  const std::vector<uint8_t> saved = SaveInfo(*info);
  float axis = 0.0f;
  // Offset 16 is right after the common part, which is four words: the count, two links and the
  // priority. The float there is the x of transform A's first axis.
  std::memcpy(&axis, saved.data() + 16, 4);
  // The record held 2 and the save writes 1. A ragdoll whose axes are not unit length is therefore
  // not saved back byte for byte.
  EXPECT_FLOAT_EQ(axis, 1.0f);
}

TEST_F(phxConstraintStream, OldHingePivotsAreScaledButAxesAndPrismaticPivotsNeverAre) {
  Bytes hinge;
  hinge.Common().V(2, 0, 0).V(0, 1, 0).V(0, 0, 1).V(10, 0, 0).Rotation().V(0, 20, 0);
  // The two versions on either side of the change of units: 46 is the last one that is scaled.
  for (uint32_t version : {46u, 47u}) {
    std::unique_ptr<phxConstraintCinfo> info = LoadInfo(1, hinge.out, version);
    const auto* data = static_cast<hkpHingeConstraintData*>(info->GetData());
    const float factor = version < 47 ? 0.1f : 1.0f;
    // At version 46 pivot A goes from 10 to 1 and pivot B from 20 to 2; at 47 both stay.
    EXPECT_FLOAT_EQ(data->m_transforms.m_transformA.m_translation.x, 10.0f * factor);
    EXPECT_FLOAT_EQ(data->m_transforms.m_transformB.m_translation.y, 20.0f * factor);
    // The axis keeps its length of 2 at both versions: a hinge, unlike a ragdoll, is not
    // normalised on loading.
    EXPECT_EQ(data->m_transforms.m_transformA.m_rotation.m_col0.x, 2.0f);
  }
  Bytes prismatic;
  prismatic.Common().Rotation().V(10, 0, 0).Rotation().V(0, 0, 0).F(-1).F(1).F(0);
  // Version 29 is well below the change of units, yet the pivot stays 10. The record ends after
  // the friction value, since there is no motor block at that version.
  std::unique_ptr<phxConstraintCinfo> info = LoadInfo(6, prismatic.out, 29);
  EXPECT_EQ(static_cast<hkpPrismaticConstraintData*>(info->GetData())->m_transforms.m_transformA.m_translation.x, 10.0f);
}

TEST_F(phxConstraintStream, ClonesScaleWhatEachKindSizes) {
  NiCloningProcess twice;
  twice.m_afScale[0] = twice.m_afScale[1] = twice.m_afScale[2] = 2.0f;
  // Stiff spring: pivots double, the length stays.
  auto spring = Filled<phxStiffSpringConstraintCinfo, hkpStiffSpringConstraintData>([](auto& d) {
    d.m_pivots.m_translationA = {1, 0, 0, 0};
    d.m_spring.m_length = 3.0f;
  });
  // CloneData works on the record itself: afterwards info holds the scaled copy in place of the
  // data it had, which is why the checks read the same object.
  spring->CloneData(nullptr, twice);
  EXPECT_EQ(spring->Data()->m_pivots.m_translationA.x, 2.0f);
  // The length stays at 3 although the pivots double. Anyone changing this kind should not take
  // the spring for a size that follows the scale.
  EXPECT_EQ(spring->Data()->m_spring.m_length, 3.0f);
  // Prismatic: pivots and both limits double.
  auto prismatic = Filled<phxPrismaticConstraintCinfo, hkpPrismaticConstraintData>([](auto& d) {
    d.m_transforms.m_transformB.m_translation = {0, 1, 0, 0};
    d.m_linLimit = {-1.0f, 0.5f};
  });
  prismatic->CloneData(nullptr, twice);
  EXPECT_EQ(prismatic->Data()->m_transforms.m_transformB.m_translation.y, 2.0f);
  // Prismatic limits are distances along the axis, so they scale with the pivots: -1 becomes -2
  // and 0.5 becomes 1.
  EXPECT_EQ(prismatic->Data()->m_linLimit.m_min, -2.0f);
  EXPECT_EQ(prismatic->Data()->m_linLimit.m_max, 1.0f);
  // Wheel: suspension pivots double, limits and softness are copied, axes are the defaults.
  auto wheel = Filled<phxWheelConstraintCinfo, hkpWheelConstraintData>([](auto& d) {
    d.m_suspensionBase.m_transformA.m_translation = {0, 0, 1, 0};
    // Set off the default on purpose. After cloning, the axle is back at (1, 0, 0), which shows
    // that it was not copied.
    d.m_initialAxleInB = {0, 1, 0, 0};
    d.m_lin0Limit = {-0.1f, 0.2f};
  });
  wheel->CloneData(nullptr, twice);
  EXPECT_EQ(wheel->Data()->m_suspensionBase.m_transformA.m_translation.z, 2.0f);
  EXPECT_EQ(wheel->Data()->m_lin0Limit.m_max, 0.2f);
  EXPECT_EQ(wheel->Data()->m_initialAxleInB.x, 1.0f);
  // Ragdoll: only the pivots double; the three motors are copies of the twist motor.
  auto ragdoll = Filled<phxRagdollConstraintCinfo, hkpRagdollConstraintData>([](auto& d) {
    d.m_transforms.m_transformA.m_translation = {1, 1, 0, 0};
    d.m_coneLimit.m_maxAngle = 0.5f;
    auto* twist = new phxPositionConstraintMotor();
    twist->m_tau = 0.25f;
    // The plane and cone slots get a motor of another class, so the checks below can tell that
    // both were replaced by the copy of the twist motor.
    auto* other = new phxSpringDamperConstraintMotor();
    d.setTwistMotor(twist);
    d.setPlaneMotor(other);
    d.setConeMotor(other);
    twist->removeReference();
    other->removeReference();
  });
  hkpConstraintMotor* sourceTwist = ragdoll->Data()->getTwistMotor();
  // Cloning replaces the data that held this motor. The extra reference keeps it alive, so that
  // its address cannot be reused by the copy and the comparison of pointers stays meaningful.
  sourceTwist->addReference();
  ragdoll->CloneData(nullptr, twice);
  const hkpRagdollConstraintData* cloned = ragdoll->Data();
  EXPECT_EQ(cloned->m_transforms.m_transformA.m_translation.y, 2.0f);
  EXPECT_EQ(cloned->m_coneLimit.m_maxAngle, 0.5f);
  ASSERT_NE(cloned->getTwistMotor(), nullptr);
  // The motor is copied and not shared, so later changes to one constraint's motor leave the other
  // alone.
  EXPECT_NE(cloned->getTwistMotor(), sourceTwist);
  EXPECT_EQ(cloned->getPlaneMotor(), cloned->getTwistMotor());
  EXPECT_EQ(cloned->getConeMotor(), cloned->getTwistMotor());
  // The tau of 0.25 was set on the source's twist motor, so it confirms which motor was copied.
  // The cast relies on the copy being a position motor.
  EXPECT_EQ(static_cast<hkpPositionConstraintMotor*>(cloned->getTwistMotor())->m_tau, 0.25f);
  sourceTwist->removeReference();
}

TEST_F(phxConstraintStream, LimitedHingeRecordsFollowTheVersionRulesAndClonesScaleTheirPivots) {
  // Pivot A (10, 0, 0), an axle of length 2 (made unit), the friction and a motor block.
  const auto record = [](float friction, bool motorBlock) {
    Bytes b;
    // The axle has length 2, which the loader makes 1, and pivot A is at 10, which makes the 0.1
    // scaling of old versions easy to see.
    b.Common().V(2, 0, 0).V(0, 1, 0).V(0, 0, 1).V(10, 0, 0).Rotation().V(0, 0, 0);
    b.F(-0.5f).F(0.5f).F(friction);
    // Type 3 with its four floats, then the enabled byte, which is 1 and so has to show up as
    // m_isEnabled after loading.
    if (motorBlock) b.B(3).F(-1).F(1).F(2).F(0.5f).B(1);
    return b.out;
  };
  struct Case {
    uint32_t version;
    float stored;
    bool motorBlock;
    float pivot;
    float friction;
  };
  const Case cases[] = {
      {29, 5.0f, false, 1.0f, 5.0f},    // no motor byte at 29
      {30, 5.0f, true, 1.0f, 5.0f},     // a spring-damper motor from 30
      {46, 0.0f, true, 1.0f, 0.01f},    // old units; no friction becomes 0.01
      {47, 5.0f, true, 10.0f, 5.0f},
      {53, 10.0f, true, 10.0f, 0.01f},  // the old friction default
      {54, 10.0f, true, 10.0f, 10.0f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.version);
    std::unique_ptr<phxConstraintCinfo> info = LoadInfo(2, record(test.stored, test.motorBlock), test.version);
    const auto* data = static_cast<hkpLimitedHingeConstraintData*>(info->GetData());
    EXPECT_FLOAT_EQ(data->m_transforms.m_transformA.m_translation.x, test.pivot);
    // A stored 0 becomes 0.01. So does a stored 10 at version 53, while at 54 the 10 is kept. The
    // values differ from the ragdoll's, where 100 and 0 both turn into 10.
    EXPECT_FLOAT_EQ(data->getMaxFrictionTorque(), test.friction);
    EXPECT_EQ(data->getMotor() != nullptr, test.motorBlock);
    // When the record has no motor block there is no enabled byte either, and the flag has to end
    // up false.
    EXPECT_EQ(data->m_angMotor.m_isEnabled, test.motorBlock);
    EXPECT_NEAR(data->m_transforms.m_transformA.m_rotation.m_col0.x, 1.0f, 1e-6f);
  }
  // Clones: scale 2 doubles both pivots and copies limits, friction and motor.
  std::unique_ptr<phxConstraintCinfo> info = LoadInfo(2, record(5.0f, true), 83);
  NiCloningProcess twice;
  twice.m_afScale[0] = twice.m_afScale[1] = twice.m_afScale[2] = 2.0f;
  const hkpConstraintMotor* motor = static_cast<hkpLimitedHingeConstraintData*>(info->GetData())->getMotor();
  info->CloneData(nullptr, twice);
  const auto* scaled = static_cast<hkpLimitedHingeConstraintData*>(info->GetData());
  EXPECT_FLOAT_EQ(scaled->m_transforms.m_transformA.m_translation.x, 20.0f);
  EXPECT_FLOAT_EQ(scaled->m_angLimit.m_maxAngle, 0.5f);
  EXPECT_FLOAT_EQ(scaled->getMaxFrictionTorque(), 5.0f);
  ASSERT_NE(scaled->getMotor(), nullptr);
  EXPECT_NE(scaled->getMotor(), motor);
  EXPECT_TRUE(scaled->m_angMotor.m_isEnabled);
  // Viewer strings name the limits in degrees and the motor's state.
  NiViewerStringsArray strings;
  info->AddViewerStrings(&strings);
  const auto has = [&](const std::string& start) {
    // rfind with position 0 can match at the start of the line only, so this is a prefix test.
    for (const std::string& line : strings)
      if (line.rfind(start, 0) == 0) return true;
    return false;
  };
  // 0.5 radians are about 28.65 degrees. Matching just the first digits leaves the number of
  // decimals printed open.
  EXPECT_TRUE(has("MaxAngle = 28.6"));
  EXPECT_TRUE(has("Motor = Active"));
}

TEST_F(phxConstraintStream, TheManagerNamesTypesAndABreakableNestsARagdollRecord) {
  EXPECT_STREQ(phxConstraintManager::GetConstraintTypeName(8), "hkStiffSpringConstraintC");
  // 4 and 11 are gaps in the type numbers. An unknown type still gets a name that can be printed,
  // but no record can be created for type 11.
  EXPECT_STREQ(phxConstraintManager::GetConstraintTypeName(4), "Unknown");
  EXPECT_STREQ(phxConstraintManager::GetConstraintTypeName(11), "Unknown");
  EXPECT_EQ(phxConstraintManager::CreateCinfo(11), nullptr);

  phxBreakableConstraintCinfo fresh;
  fresh.EnsureData();
  // The defaults are checked on data that EnsureData has just made, before anything was wrapped or
  // loaded.
  EXPECT_EQ(fresh.Data()->m_solverResultLimit, 10.0f);
  EXPECT_FALSE(fresh.Data()->m_removeWhenBroken);
  EXPECT_FALSE(fresh.Data()->m_revertBackVelocityOnBreak);

  auto breakable = Filled<phxBreakableConstraintCinfo, hkpBreakableConstraintData>([](auto& d) {
    auto* ragdoll = new hkpRagdollConstraintData();
    ragdoll->m_transforms.m_transformA.m_translation = {1, 0, 0, 0};
    ragdoll->m_angFriction.m_maxFrictionTorque = 2.0f;
    // The breakable keeps its own reference to the ragdoll, so the one from new can be dropped on
    // the next line.
    d.setWrappedConstraintData(ragdoll);
    ragdoll->removeReference();
    d.m_solverResultLimit = 50.0f;
    d.m_removeWhenBroken = true;
  });
  // The count of solver results is not set by the test; it is filled in through wrapping the
  // ragdoll.
  EXPECT_GT(breakable->Data()->m_childNumSolverResults, 0);
  for (bool foreign : {false, true}) {
    Bytes expected;
    expected.big = foreign;
    // After the outer common part come the wrapped kind's type 7 and then a complete ragdoll
    // record with a common part of its own.
    expected.Common().U32(7).Common().Rotation().V(1, 0, 0).Rotation().V(0, 0, 0);
    // Six floats of limits and friction, then motor type 0 with no enabled byte after it. The last
    // two values belong to the breakable: the threshold of 50 and the flag for removal.
    expected.F(1.0f).F(-0.5f).F(0.5f).F(-0.5f).F(0.5f).F(2.0f).B(0).F(50.0f).B(1);
    const std::vector<uint8_t> bytes = SaveInfo(*breakable, foreign);
    EXPECT_EQ(bytes, expected.out);
    std::unique_ptr<phxConstraintCinfo> loaded = LoadInfo(12, bytes, NiStream::kEngineVersion, foreign);
    // The nested common part carries two links of its own on top of the outer two. They have to be
    // accounted for, or links read later would be matched to the wrong objects.
    EXPECT_EQ(loaded->GetNestedLinkCount(), 2u);
    EXPECT_EQ(SaveInfo(*loaded, foreign), bytes);
  }
  // Cloning at scale 2 scales the wrapped ragdoll as its kind does and keeps the threshold.
  NiCloningProcess twice;
  // Only the first scale component is set, which is enough here because the pivot lies on the x
  // axis.
  twice.m_afScale[0] = 2.0f;
  breakable->CloneData(nullptr, twice);
  const auto* wrapped = static_cast<hkpRagdollConstraintData*>(breakable->Data()->getWrappedConstraintData());
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->m_transforms.m_transformA.m_translation.x, 2.0f);
  // The threshold of 50 is not a size, so the scale leaves it alone.
  EXPECT_EQ(breakable->Data()->m_solverResultLimit, 50.0f);
}

TEST_F(phxConstraintStream, ANestedTypeWithoutInfoFailsTheLoadAndDataThatCannotBeWrittenFailsTheSave) {
  // Load: a breakable whose nested record is of type 11.
  Bytes bad;
  // The block looks complete apart from its nested type: 11 has no record, so the loader cannot
  // know how long the nested part is and has to give up.
  bad.Common().U32(11).Common().F(10.0f).B(0);
  auto* sink = new PhysicsModel::KitWarnings();
  hkError::replaceInstance(sink);
  phxBreakableConstraintCinfo info;
  ConstraintBlockStream stream;
  stream.StartReading(bad.out);
  info.Load(stream);
  // The warnings are copied while the sink is still installed, since the pointer is not used once
  // it has been replaced.
  const std::vector<std::string> warnings = sink->m_warnings;
  // The sink is taken out before the checks. A failing ASSERT leaves the test at once and would
  // otherwise leave the sink in place for the tests that follow.
  hkError::replaceInstance(nullptr);
  EXPECT_TRUE(stream.HasReadFailed());
  EXPECT_NE(std::string(stream.GetLastErrorMessage()).find("the nested constraint type 11 cannot be read."),
            std::string::npos);
  ASSERT_EQ(warnings.size(), 1u);
  // The same text reaches both the stream's error and the kit's warning.
  EXPECT_EQ(warnings[0], stream.GetLastErrorMessage());

  // Save: a breakable around hinge limits (no nested info) writes no file.
  NiPointer<NiNode> root = new NiNode();
  NiPointer<phxBreakableConstraint> constraint = new phxBreakableConstraint();
  bool built = false;
  auto* held = static_cast<phxBreakableConstraintCinfo*>(constraint->GetConstraintCinfo(built));
  held->EnsureData();
  // Hinge limits can be wrapped and the constraint is built, but there is no nested record to
  // write them with, so the trouble appears only on saving.
  auto* limits = new hkpHingeLimitsData();
  held->Data()->setWrappedConstraintData(limits);
  limits->removeReference();
  constraint->CreateHavokObject(held);
  ASSERT_NE(constraint->GetConstraintInstance(), nullptr);
  NiStream save;
  save.InsertObject(constraint);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_FALSE(save.SaveToBuffer(buffer, size));
  // A failed save hands out no buffer, so there is nothing to free here.
  EXPECT_EQ(buffer, nullptr);
  EXPECT_NE(std::string(save.GetLastErrorMessage()).find(phxBreakableConstraintCinfo::kNothingWrappedMessage),
            std::string::npos);
}

// ---- Models: bodies joined by constraints, through the model stream ----

NiPointer<phxRigidBody> DynamicBox(const hkVector4& at, float mass = 10.0f) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.25f, 0.25f, 0.25f, 0.0f}, 0.0f);
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(shape);
  bool created = false;
  // The body hands out its record, which is filled and passed back to CreateHavokObject below. The
  // shape has to be set on the wrapper before that.
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  record->m_position[0] = at.x, record->m_position[1] = at.y, record->m_position[2] = at.z;
  record->m_mass = mass;
  // The mass decides both types: a mass of 10 gives motion 1 and quality 4, and a mass of 0 gives
  // 5 and 0, which the tests use for a body that stays put.
  record->m_motionType = mass > 0.0f ? 1 : 5;
  record->m_qualityType = mass > 0.0f ? 4 : 0;
  record->m_filterInfo = 0x00000001;
  record->m_allowedPenetrationDepth = 0.05f;
  body->CreateHavokObject(record);
  return body;
}

// A model of two nodes with a body each; constraint (made by make) joins them, linked to body A.
NiPointer<NiNode> JointModel(phxRigidBody* a, phxRigidBody* b, phxConstraint* constraint) {
  NiPointer<NiNode> root = new NiNode();
  // The order fixes the indices: body A becomes child 0 and body B child 1, and the tests look
  // them up by those numbers.
  for (phxRigidBody* body : {a, b}) {
    NiPointer<NiNode> child = new NiNode();
    NiPointer<phxCollisionObject> collision = new phxCollisionObject();
    collision->SetFlags(0x81);
    collision->SetPhysicsObject(body);
    child->SetCollisionObject(collision);
    root->AttachChild(child);
  }
  // The constraint is linked to body A alone, so the stream comes to it through that body, and
  // loaded models are expected to have one link there.
  a->AddLinked(constraint);
  return root;
}

template <class Wrapper>
NiPointer<Wrapper> Joining(phxRigidBody* a, phxRigidBody* b, const std::function<void(phxConstraintCinfo&)>& fill) {
  NiPointer<Wrapper> constraint = new Wrapper();
  bool built = false;
  phxConstraintCinfo* info = constraint->GetConstraintCinfo(built);
  // fill writes through GetData(), so the data has to exist before it is called.
  info->EnsureData();
  fill(*info);
  // The entities are set after fill and overwrite anything it put there. A null body is allowed
  // and leaves that side of the constraint empty.
  info->m_entityA = a != nullptr ? a->GetBody() : nullptr;
  info->m_entityB = b != nullptr ? b->GetBody() : nullptr;
  constraint->CreateHavokObject(info);
  return constraint;
}

std::vector<char> SaveModel(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size)) << stream.GetLastErrorMessage();
  // The bytes are copied into the vector first, because the buffer belongs to the caller after the
  // save and is released with NiFree.
  std::vector<char> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

phxRigidBody* BodyOfChild(NiObject* root, uint32_t index) {
  auto* node = NiDynamicCast<NiNode>(root);
  // Returns null when the root is not a node, the index is past its children or the child has no
  // collision object of this kind, so callers can assert on the result.
  if (node == nullptr || node->GetArrayCount() <= index) return nullptr;
  auto* collision = NiDynamicCast<phxCollisionObject>(node->GetAt(index)->GetCollisionObject());
  return collision != nullptr ? collision->GetRigidBody() : nullptr;
}

float Distance(const hkVector4& a, const hkVector4& b) {
  // The w components are left out; they are no part of a position.
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(phxConstraintStream, ALoadedJointOfEachKindKeepsTwoBodiesJoinedOver120BulletSteps) {
  using Make = std::function<NiPointer<phxConstraint>(phxRigidBody*, phxRigidBody*)>;
  const std::pair<const char*, Make> kinds[] = {
      {"ball and socket",
       [](phxRigidBody* a, phxRigidBody* b) {
         return NiPointer<phxConstraint>(Joining<phxBallAndSocketConstraint>(a, b, [](phxConstraintCinfo& info) {
           auto* data = static_cast<hkpBallAndSocketConstraintData*>(info.GetData());
           // The boxes stand at x = 0 and x = 1, so both pivots start at x = 0.5 and any gap
           // measured later comes from the simulation.
           data->m_pivots.m_translationA = {0.5f, 0, 0, 0};
           data->m_pivots.m_translationB = {-0.5f, 0, 0, 0};
         }));
       }},
      {"motorised ragdoll",
       [](phxRigidBody* a, phxRigidBody* b) {
         return NiPointer<phxConstraint>(Joining<phxRagdollConstraint>(a, b, [](phxConstraintCinfo& info) {
           auto* data = static_cast<hkpRagdollConstraintData*>(info.GetData());
           data->m_transforms.m_transformA.m_translation = {0.5f, 0, 0, 0};
           data->m_transforms.m_transformB.m_translation = {-0.5f, 0, 0, 0};
           // The friction must not be 0: loading would change it to 10, and the second save would
           // no longer match the first.
           data->m_angFriction.m_maxFrictionTorque = 1.0f;
           auto* motor = new phxPositionConstraintMotor();
           motor->m_maxForce = 20.0f, motor->m_minForce = -20.0f;
           data->setTwistMotor(motor);
           data->setPlaneMotor(motor);
           data->setConeMotor(motor);
           motor->removeReference();
           data->m_ragdollMotors.m_isEnabled = true;
         }));
       }},
      {"limited hinge",
       [](phxRigidBody* a, phxRigidBody* b) {
         return NiPointer<phxConstraint>(Joining<phxLimitedHingeConstraint>(a, b, [](phxConstraintCinfo& info) {
           auto* data = static_cast<hkpLimitedHingeConstraintData*>(info.GetData());
           data->m_transforms.m_transformA.m_translation = {0.5f, 0, 0, 0};
           data->m_transforms.m_transformB.m_translation = {-0.5f, 0, 0, 0};
           data->m_angLimit = {-1.0f, 1.0f};
           // Kept off 0 for the same reason as the ragdoll's friction: a limited hinge would load
           // it as 0.01.
           data->setMaxFrictionTorque(0.5f);
         }));
       }},
      {"malleable ball and socket at full strength",
       [](phxRigidBody* a, phxRigidBody* b) {
         return NiPointer<phxConstraint>(Joining<phxMalleableConstraint>(a, b, [](phxConstraintCinfo& info) {
           auto* inner = new hkpBallAndSocketConstraintData();
           inner->m_pivots.m_translationA = {0.5f, 0, 0, 0};
           inner->m_pivots.m_translationB = {-0.5f, 0, 0, 0};
           auto* data = static_cast<hkpMalleableConstraintData*>(info.GetData());
           data->setWrappedConstraintData(inner);
           inner->removeReference();
           // At full strength the wrapper should hold as firmly as the bare ball and socket, so it
           // has to meet the same limit of 0.05.
           data->setStrength(1.0f);
         }));
       }},
  };
  for (const auto& [name, make] : kinds) {
    SCOPED_TRACE(name);
    NiPointer<phxRigidBody> a = DynamicBox({0, 0, 5, 0});
    NiPointer<phxRigidBody> b = DynamicBox({1, 0, 5, 0});
    NiPointer<NiNode> model = JointModel(a, b, make(a, b));
    const std::vector<char> bytes = SaveModel(model);

    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
    NiPointer<NiObject> loaded = stream.GetObjectAt(0);
    EXPECT_TRUE(g_constraintReports.empty());
    auto* root = static_cast<NiNode*>(static_cast<NiObject*>(loaded));
    phxRigidBody* bodyA = BodyOfChild(loaded, 0);
    phxRigidBody* bodyB = BodyOfChild(loaded, 1);
    ASSERT_NE(bodyA, nullptr);
    ASSERT_NE(bodyB, nullptr);
    // Exactly one link: a second would mean that the loader had added the constraint again to a
    // body that already had it from the file.
    ASSERT_EQ(bodyA->GetLinkedCount(), 1u);
    auto* constraint = NiDynamicCast<phxConstraint>(bodyA->GetLinkedAt(0));
    ASSERT_NE(constraint, nullptr);
    EXPECT_EQ(constraint->GetBody('A'), bodyA);
    EXPECT_EQ(constraint->GetBody('B'), bodyB);
    EXPECT_EQ(SaveModel(loaded), bytes);

    // A world without ground: the joined pair falls and swings, the pivots stay together.
    NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
    auto collisionOf = [&](uint32_t i) { return static_cast<phxCollisionObject*>(root->GetAt(i)->GetCollisionObject()); };
    world->AddObject(collisionOf(0));
    // With body A alone in the world the constraint has to wait. It is simulated only once the
    // second body has been added.
    EXPECT_FALSE(constraint->GetConstraintInstance()->isSimulated());
    world->AddObject(collisionOf(1));
    ASSERT_TRUE(constraint->GetConstraintInstance()->isSimulated());
    // B is pushed sideways and up, away from A's motion, so the joint has to do work. Two bodies
    // falling side by side would stay together without it.
    bodyB->GetBody()->setLinearVelocity({0, 3, 2, 0});
    for (int step = 0; step < 120; ++step) world->GetWorld()->stepFixed(1.0f / 60.0f);
    const hkTransform ta = bodyA->GetBody()->getTransform();
    const hkTransform tb = bodyB->GetBody()->getTransform();
    // Applies the transform to the point (x, 0, 0). The other two columns are left out because y
    // and z are 0.
    const auto pivotInWorld = [](const hkTransform& t, float x) {
      return hkVector4{t.m_translation.x + t.m_rotation.m_col0.x * x, t.m_translation.y + t.m_rotation.m_col0.y * x,
                       t.m_translation.z + t.m_rotation.m_col0.z * x, 0};
    };
    EXPECT_LT(Distance(pivotInWorld(ta, 0.5f), pivotInWorld(tb, -0.5f)), 0.05f);
    EXPECT_LT(ta.m_translation.z, 4.0f);  // it fell
    world->RemoveObject(collisionOf(0));
    // Body B is still in the world at this point. Removing A is enough to take the constraint out
    // with it.
    EXPECT_EQ(world->GetWorld()->getNumConstraints(), 0u);
  }
}

TEST_F(phxConstraintStream, AHingedDoorSwingsOnlyWithinItsLimitsAndAWeakMalleableJointGivesWay) {
  // The frame (A) is fixed; the door (B) hangs one metre off a vertical axle and is pushed round it.
  NiPointer<phxRigidBody> frame = DynamicBox({0, 0, 5, 0}, 0.0f);
  NiPointer<phxRigidBody> door = DynamicBox({1, 0, 5, 0});
  // The hinge turns about the first column, so that one points along z. The others are permuted in
  // step and the rotation stays right-handed: z cross x is y.
  const auto axleZ = [](hkTransform& t) {
    t.m_rotation.m_col0 = {0, 0, 1, 0};
    t.m_rotation.m_col1 = {1, 0, 0, 0};
    t.m_rotation.m_col2 = {0, 1, 0, 0};
  };
  NiPointer<phxLimitedHingeConstraint> hinge =
      Joining<phxLimitedHingeConstraint>(frame, door, [&](phxConstraintCinfo& info) {
        auto* data = static_cast<hkpLimitedHingeConstraintData*>(info.GetData());
        axleZ(data->m_transforms.m_transformA);
        axleZ(data->m_transforms.m_transformB);
        // The door's centre is at x = 1, so a pivot at -1 in its own space puts the axle through
        // the frame's origin. That is why the angle and the radius below can be taken from the
        // world position.
        data->m_transforms.m_transformB.m_translation = {-1, 0, 0, 0};
        // The limits are unequal, so a hinge that turned the wrong way round would overshoot one
        // of them.
        data->m_angLimit = {-0.25f, 0.5f};
        data->setMaxFrictionTorque(0.01f);
      });
  NiPointer<NiNode> model = JointModel(frame, door, hinge);
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  for (uint32_t i = 0; i < 2; ++i) world->AddObject(static_cast<phxCollisionObject*>(model->GetAt(i)->GetCollisionObject()));
  ASSERT_TRUE(hinge->GetConstraintInstance()->isSimulated());
  float widest = 0.0f;
  for (int push = 0; push < 2; ++push) {
    // The first push drives the door towards the upper limit and the second, the other way,
    // towards the lower one.
    door->GetBody()->setLinearVelocity({0, push == 0 ? 4.0f : -4.0f, 0, 0});
    for (int step = 0; step < 90; ++step) {
      world->GetWorld()->stepFixed(1.0f / 60.0f);
      const hkVector4 at = door->GetBody()->getPosition();
      const float angle = std::atan2(at.y, at.x);
      EXPECT_GT(angle, -0.25f - 0.1f);  // Bullet's limits give a little at 4 m/s
      EXPECT_LT(angle, 0.5f + 0.1f);
      // The widest swing is recorded because a door that is stuck would stay inside its limits as
      // well; the check after the loops rules that out.
      widest = std::max(widest, std::fabs(angle));
      // The door's centre has to stay one unit from the axle, so the pivot holds while the limits
      // are being hit.
      EXPECT_NEAR(std::sqrt(at.x * at.x + at.y * at.y), 1.0f, 0.05f);
    }
  }
  EXPECT_GT(widest, 0.2f);  // it did swing

  // A malleable ball and socket of strength 0.01 sags under a weight where one of strength 1 holds.
  const auto drift = [](float strength) {
    NiPointer<phxRigidBody> anchor = DynamicBox({0, 0, 5, 0}, 0.0f);
    NiPointer<phxRigidBody> weight = DynamicBox({1, 0, 5, 0}, 50.0f);
    NiPointer<phxMalleableConstraint> joint =
        Joining<phxMalleableConstraint>(anchor, weight, [strength](phxConstraintCinfo& info) {
          auto* inner = new hkpBallAndSocketConstraintData();
          // Pivot B stays at the weight's centre, and pivot A at x = 1 is where that centre
          // starts. The joint is satisfied at first, and whatever it sags is the solver giving
          // way.
          inner->m_pivots.m_translationA = {1, 0, 0, 0};
          auto* data = static_cast<hkpMalleableConstraintData*>(info.GetData());
          data->setWrappedConstraintData(inner);
          inner->removeReference();
          data->setStrength(strength);
        });
    NiPointer<NiNode> pair = JointModel(anchor, weight, joint);
    NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
    for (uint32_t i = 0; i < 2; ++i) world->AddObject(static_cast<phxCollisionObject*>(pair->GetAt(i)->GetCollisionObject()));
    for (int step = 0; step < 60; ++step) world->GetWorld()->stepFixed(1.0f / 60.0f);
    // How far the weight has dropped from its starting height of 5 after one second.
    return 5.0f - weight->GetBody()->getPosition().z;
  };
  const float firm = drift(1.0f);
  const float weak = drift(0.01f);
  // Each check prints the other drift when it fails, as the two numbers make sense only side by
  // side.
  EXPECT_LT(firm, 0.02f) << weak;
  EXPECT_GT(weak, firm + 0.05f) << firm;
}

TEST_F(phxConstraintStream, ABreakableAroundARagdollLoadsLinksAndClonesWithoutStrayLinks) {
  NiPointer<phxRigidBody> a = DynamicBox({0, 0, 0, 0});
  NiPointer<phxRigidBody> b = DynamicBox({0, 0, 1, 0});
  NiPointer<phxBreakableConstraint> breakable = Joining<phxBreakableConstraint>(a, b, [](phxConstraintCinfo& info) {
    auto* ragdoll = new hkpRagdollConstraintData();
    // The bodies are at z = 0 and z = 1, so both pivots meet at z = 0.5.
    ragdoll->m_transforms.m_transformA.m_translation = {0, 0, 0.5f, 0};
    ragdoll->m_transforms.m_transformB.m_translation = {0, 0, -0.5f, 0};
    ragdoll->m_angFriction.m_maxFrictionTorque = 2.0f;  // 0 would be repaired to 10 on load
    static_cast<hkpBreakableConstraintData*>(info.GetData())->setWrappedConstraintData(ragdoll);
    ragdoll->removeReference();
  });
  NiPointer<NiNode> model = JointModel(a, b, breakable);
  const std::vector<char> bytes = SaveModel(model);
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  NiPointer<NiObject> loaded = stream.GetObjectAt(0);
  EXPECT_TRUE(g_constraintReports.empty()) << g_constraintReports.front();
  phxRigidBody* bodyA = BodyOfChild(loaded, 0);
  ASSERT_EQ(bodyA->GetLinkedCount(), 1u);
  auto* constraint = NiDynamicCast<phxBreakableConstraint>(bodyA->GetLinkedAt(0));
  ASSERT_NE(constraint, nullptr);
  EXPECT_EQ(constraint->GetBody('B'), BodyOfChild(loaded, 1));
  EXPECT_EQ(SaveModel(loaded), bytes);

  // A clone at scale 1 shares the kit data; at scale 2 the wrapped pivots double.
  for (float scale : {1.0f, 2.0f}) {
    // A new process for each scale: it remembers the copies it made, and the second pass needs
    // copies of its own.
    NiCloningProcess process;
    process.m_afScale[0] = process.m_afScale[1] = process.m_afScale[2] = scale;
    NiPointer<NiObject> clone = static_cast<NiNode*>(static_cast<NiObject*>(loaded))->CreateClone(process);
    phxRigidBody* cloneA = BodyOfChild(clone, 0);
    ASSERT_NE(cloneA, nullptr);
    ASSERT_EQ(cloneA->GetLinkedCount(), 1u);
    auto* cloned = NiDynamicCast<phxBreakableConstraint>(cloneA->GetLinkedAt(0));
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetBody('A'), cloneA);
    // Both ends must lead to bodies of the clone. An end that still pointed at the source's body
    // would tie the two models together.
    EXPECT_EQ(cloned->GetBody('B'), BodyOfChild(clone, 1));
    hkpConstraintData* data = cloned->GetConstraintInstance()->getData();
    if (scale == 1.0f) {
      // Nothing has to change at scale 1, so source and clone hold the same data object, and a
      // change made through one is seen by the other.
      EXPECT_EQ(data, constraint->GetConstraintInstance()->getData());
    } else {
      auto* wrapped =
          static_cast<hkpRagdollConstraintData*>(static_cast<hkpBreakableConstraintData*>(data)->getWrappedConstraintData());
      // The wrapped pivot was at 0.5 and scale 2 gives 1. The breakable passes the scale on to the
      // kind it wraps.
      EXPECT_EQ(wrapped->m_transforms.m_transformA.m_translation.z, 1.0f);
    }
  }
}

TEST_F(phxConstraintStream, EveryKindWithAFactoryLoadsFromItsBlockName) {
  for (const char* name : {"phxBallAndSocketConstraint", "phxHingeConstraint", "phxHingeLimitsConstraint",
                           "phxFixedConstraint", "phxPrismaticConstraint", "phxRagdollConstraint",
                           "phxRagdollLimitsConstraint", "phxStiffSpringConstraint", "phxWheelConstraint",
                           "phxBreakableConstraint", "phxLimitedHingeConstraint", "phxMalleableConstraint"}) {
    NiPointer<NiObject> object = NiStream::CreateObjectByType(name);
    ASSERT_NE(object, nullptr) << name;
    // The created object has to report the very name it was asked for, which catches a factory
    // registered under another kind's name.
    EXPECT_STREQ(object->GetRTTI()->GetName(), name);
    EXPECT_TRUE(object->IsKindOf(&phxConstraint::ms_RTTI));
  }
}

TEST_F(phxConstraintStream, AFixedConstraintHoldsABodyToTheWorldAndAMissingBodyBIsAbsent) {
  NiPointer<phxRigidBody> a = DynamicBox({0, 0, 3, 0});
  NiPointer<phxFixedConstraint> fixed = Joining<phxFixedConstraint>(a, nullptr, [](phxConstraintCinfo&) {});
  // A missing body is reported as null here, before the constraint has been in a world.
  EXPECT_EQ(fixed->GetEntityB(), nullptr);
  phxWorld* world = new phxWorld(hkpWorldCinfo());
  // The world is used through a raw pointer below; this NiPointer keeps it alive until the test
  // ends.
  NiPointer<phxWorld> holder = world;
  // The body and the constraint go straight into the kit's world here, so the test takes the write
  // lock that it would not need around the wrapper's own calls.
  world->LockForWrite();
  world->GetWorld()->addEntity(a->GetBody());
  EXPECT_TRUE(world->GetWorld()->addConstraint(fixed->GetConstraintInstance()));
  world->UnlockWrite();
  EXPECT_TRUE(fixed->GetConstraintInstance()->isSimulated());
  for (int step = 0; step < 60; ++step) world->GetWorld()->stepFixed(1.0f / 60.0f);
  // One second of free fall would take the body well below 3, so staying there shows that the
  // constraint holds it without a body B.
  EXPECT_NEAR(a->GetBody()->getPosition().z, 3.0f, 0.05f);
  NiViewerStringsArray strings;
  fixed->GetViewerStrings(&strings);
  bool typeLine = false;
  // A fixed constraint shows up under the generic kit type and not under a name of its own.
  for (const std::string& line : strings) typeLine = typeLine || line.find("hkGenericConstraint") != std::string::npos;
  EXPECT_TRUE(typeLine);
  world->LockForWrite();
  world->GetWorld()->removeEntity(a->GetBody());
  world->UnlockWrite();
  // Removing the body also took the constraint out of the world, without a call of its own.
  EXPECT_EQ(fixed->GetConstraintInstance()->getOwner(), nullptr);
}

TEST_F(phxConstraintStream, AConstraintEntersAndLeavesAWorldByItselfKeepsItsEnabledStateAndBringsBodyBInWithItsGroup) {
  NiPointer<phxRigidBody> a = DynamicBox({0, 0, 3, 0});
  NiPointer<phxRigidBody> b = DynamicBox({0, 0, 4, 0});
  // Body A is in group 7 on layer 1 and body B in group 0 on layer 2, so it can be seen which half
  // of the value moves.
  a->GetBody()->setCollisionFilterInfo(0x00070001u);
  b->GetBody()->setCollisionFilterInfo(0x00000002u);
  NiPointer<phxFixedConstraint> joint = Joining<phxFixedConstraint>(a, b, [](phxConstraintCinfo&) {});
  NiPointer<phxFixedConstraint> alone = Joining<phxFixedConstraint>(a, nullptr, [](phxConstraintCinfo&) {});
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  // The result is not a success flag. It is true when the constraint has entered a world, and
  // false when it was there already or is leaving, as the owner check near the end shows.
  EXPECT_FALSE(joint->SetWorld(nullptr));  // in no world: nothing to leave
  // Disabled before it is in a world: the joint comes in disabled.
  EXPECT_TRUE(joint->SetEnabled(false));
  EXPECT_TRUE(joint->SetWorld(world));
  EXPECT_FALSE(joint->SetWorld(world));  // already there
  EXPECT_EQ(joint->GetConstraintInstance()->getOwner(), world->GetWorld());
  // Body B, in no world yet, joined body A's group, kept its layer and came into the world.
  EXPECT_EQ(b->GetBody()->getCollisionFilterInfo(), 0x00070002u);
  EXPECT_EQ(b->GetBody()->getWorld(), world->GetWorld());
  world->LockForWrite();
  // Entering the world brought in body B but not body A, so the test adds A itself. After that
  // both ends are present and the constraint is simulated.
  world->GetWorld()->addEntity(a->GetBody());
  world->UnlockWrite();
  ASSERT_TRUE(joint->GetConstraintInstance()->isSimulated());
  // The disabled state was set before there was a world to apply it in, so the wrapper has to
  // remember it until the constraint comes in.
  EXPECT_FALSE(joint->GetConstraintInstance()->isEnabled());
  EXPECT_TRUE(joint->SetEnabled(true));
  EXPECT_TRUE(joint->GetConstraintInstance()->isEnabled());
  // Without body B it takes the world's fixed body as entity B while it is in the world.
  EXPECT_TRUE(alone->SetWorld(world));
  EXPECT_TRUE(alone->GetConstraintInstance()->isSimulated());
  ASSERT_NE(world->GetFixedBody(), nullptr);
  EXPECT_EQ(alone->GetEntityB(), world->GetFixedBody());
  EXPECT_EQ(alone->GetBody('B'), nullptr);
  for (int step = 0; step < 60; ++step) world->GetWorld()->stepFixed(1.0f / 60.0f);
  EXPECT_NEAR(a->GetBody()->getPosition().z, 3.0f, 0.05f);
  EXPECT_TRUE(alone->RemoveFromWorld());
  EXPECT_EQ(alone->GetConstraintInstance()->getOwner(), nullptr);
  // On leaving, the world's fixed body is dropped again. The constraint could otherwise keep an
  // entity of a world it is no longer in.
  EXPECT_EQ(alone->GetEntityB(), nullptr);
  EXPECT_FALSE(joint->SetWorld(nullptr));
  EXPECT_EQ(joint->GetConstraintInstance()->getOwner(), nullptr);
  // A wrapper that was never given a record has no kit constraint. Both calls have to cope with
  // that and return false.
  NiPointer<phxFixedConstraint> empty = new phxFixedConstraint();
  EXPECT_FALSE(empty->SetEnabled(false));
  EXPECT_FALSE(empty->SetWorld(world));
  world->LockForWrite();
  // Both bodies are still in the world after the constraints have left, so they are taken out
  // before the world goes.
  world->GetWorld()->removeEntity(a->GetBody());
  world->GetWorld()->removeEntity(b->GetBody());
  world->UnlockWrite();
}

}  // namespace
