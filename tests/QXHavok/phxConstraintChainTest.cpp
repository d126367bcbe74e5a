// Constraint chains, group constraints and physics extra data: a chain's
// record carries its pivots and chained bodies before the common part and
// reads back byte for byte, clones double pivots and reset the kit's
// parameters, chained bodies enter the world with body A's group and a
// loaded chain holds a hanging lamp together; a chain or a group constraint
// that cannot be built keeps its record for the save; extra data loads,
// saves and clones the wrappers it lists.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkpConstraintChainInstance.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxBallSocketConstraintChain.h"
#include "QXHavok/phxExtraData.h"
#include "QXHavok/phxGroupConstraint.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "tests/QXHavok/PhysicsModelSupport.h"

namespace {

// These tests push ball-socket chains, group constraints and extra data through saving, loading,
// cloning and a stepped world. The fixture swaps in its own message handler, kit error sink and
// assert report function, so a test can check what was reported as well as what was built. Chains
// and constraints are made by filling the record a wrapper hands out and passing it back to
// CreateHavokObject. The stream tests then save a model to a buffer, load it and compare a second
// save with the first.
template <class T>
T* Raw(const NiPointer<T>& pointer) {
  // NiPointer converts to a raw pointer here, which holds no reference of its own, so the
  // NiPointer must outlive the use of the result.
  return pointer;
}

// The list is global because the report hook is a plain function pointer, which cannot carry the
// fixture with it. SetUp clears it so that one test's reports are not counted in the next.
std::vector<std::string> g_chainReports;
void CaptureChainReport(const char*, int, const char* message) { g_chainReports.push_back(message != nullptr ? message : ""); }

// Keeps the text of each warning for later checks. A null text is stored as an empty string, since
// a std::string cannot be built from null and the number of calls still has to be right.
class ChainWarnings : public MessageHandler {
 public:
  int Warning(const char* text) override {
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  std::vector<std::string> m_warnings;
};

class phxConstraintChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    InitMessageHandler(true, false, true, true, nullptr);
    // The initial handler is remembered before ChainWarnings is constructed, so that TearDown can
    // delete both, the newer one first.
    m_initial = GetMessageHandler();
    m_messages = new ChainWarnings;
    m_kit = new PhysicsModel::KitWarnings();
    // The fixture keeps a raw pointer to the sink for reading its warnings. TearDown installs null
    // in its place and does not delete it itself, so m_kit must not be read after that.
    hkError::replaceInstance(m_kit);
    g_chainReports.clear();
    m_previousReport = NiAssert::SetReportFunction(&CaptureChainReport);
  }
  void TearDown() override {
    NiAssert::SetReportFunction(m_previousReport);
    hkError::replaceInstance(nullptr);
    delete m_messages;
    delete m_initial;
  }
  MessageHandler* m_initial = nullptr;
  ChainWarnings* m_messages = nullptr;
  PhysicsModel::KitWarnings* m_kit = nullptr;
  NiAssert::ReportFunction m_previousReport = nullptr;
};

// A ball-socket chain through bodies (at least two), one link between each pair: pivot A at +x/2 of
// the first, pivot B at -x/2 of the second; tau and the others set off the kit's defaults.
NiPointer<phxBallSocketConstraintChain> Chain(const std::vector<phxRigidBody*>& bodies) {
  NiPointer<phxBallSocketConstraintChain> chain = new phxBallSocketConstraintChain();
  bool built = false;
  // The wrapper hands out its record as the base type; the cast relies on a chain wrapper holding
  // a chain record. The record has to be filled completely before it goes back to
  // CreateHavokObject.
  auto* info = static_cast<phxBallSocketConstraintChainCinfo*>(chain->GetConstraintCinfo(built));
  info->EnsureData();
  hkpBallSocketChainData* data = info->Data();
  // One link fewer than bodies: three bodies give links 0-1 and 1-2. Writing the test as i + 1 <
  // size() also avoids the unsigned wrap that size() - 1 would have on an empty list.
  for (size_t i = 0; i + 1 < bodies.size(); ++i) data->addConstraintInfoInBodySpace({0.5f, 0, 0, 0}, {-0.5f, 0, 0, 0});
  // None of these may equal the kit's default, or the load test could not tell a value that was
  // kept from one that was reset, nor the clone test the reverse.
  data->m_tau = 0.3f, data->m_damping = 0.8f, data->m_cfm = 0.001f, data->m_maxErrorDistance = 0.2f;
  // A null body becomes a null entity in the chain. That is possible from the third body on, since
  // bodies 0 and 1 are dereferenced below as A and B.
  for (phxRigidBody* body : bodies) info->m_chainedEntities.push_back(body != nullptr ? body->GetBody() : nullptr);
  info->m_entityA = bodies[0]->GetBody();
  info->m_entityB = bodies[1]->GetBody();
  chain->CreateHavokObject(info);
  return chain;
}

TEST_F(phxConstraintChainTest, AChainRecordCarriesItsPivotsAndBodiesBeforeTheCommonPart) {
  phxBallSocketConstraintChainCinfo info;
  info.EnsureData();
  info.Data()->addConstraintInfoInBodySpace({1, 0, 0, 0}, {-1, 0, 0, 0});
  info.Data()->addConstraintInfoInBodySpace({0, 2, 0, 0}, {0, -2, 0, 0});
  info.Data()->m_tau = 0.3f;
  // Two links need three bodies. They are null here, so that the expected bytes do not depend on
  // any link numbering: a null body is written as ~0u.
  info.m_chainedEntities.assign(3, nullptr);
  info.m_priority = 3;
  PhysicsModel::BlockStream out;
  out.StartWriting();
  info.Save(out);
  const std::vector<uint8_t> bytes = out.StopWriting();
  PhysicsModel::Bytes expected;
  // The leading count is of pivots and not of links: two links with two pivots each give 4. The
  // pivots follow in pairs, A then B.
  expected.U32(4).V(1, 0, 0).V(-1, 0, 0).V(0, 2, 0).V(0, -2, 0);
  // Only tau was changed above, to 0.3; the other three values are what EnsureData left in the
  // data.
  expected.F(1.0f).F(0.3f).F(1.192092896e-07f).F(0.1f);  // damping, tau, cfm, maxErrorDistance
  expected.U32(3).U32(~0u).U32(~0u).U32(~0u);            // the chained bodies
  expected.U32(2).U32(~0u).U32(~0u).U32(3);              // the common part
  EXPECT_EQ(bytes, expected.out);

  phxBallSocketConstraintChainCinfo loaded;
  PhysicsModel::BlockStream in;
  in.StartReading(bytes);
  loaded.Load(in);
  EXPECT_FALSE(in.HasReadFailed());
  // The whole block has to be consumed. A reader that stops short would leave the next block of a
  // real file to be read from the wrong place.
  EXPECT_EQ(in.ReadPosition(), bytes.size());
  // The two counts stay separate: three links for the chained bodies, and two in the common part
  // for bodies A and B.
  EXPECT_EQ(loaded.m_chainedLinkCount, 3u);
  EXPECT_EQ(loaded.m_linkCount, 2u);
  ASSERT_EQ(loaded.Data()->m_infos.size(), 2u);
  // The second link's pivot B is the last pivot in the list, so it comes out wrong if pairs are
  // swapped or one is skipped.
  EXPECT_FLOAT_EQ(loaded.Data()->m_infos[1].m_pivotInB.y, -2.0f);
  EXPECT_FLOAT_EQ(loaded.Data()->m_tau, 0.3f);
  EXPECT_EQ(loaded.m_priority, 3u);

  // An odd pivot count cannot be a list of pairs: the block is refused.
  std::vector<uint8_t> odd = bytes;
  // The count is stored low byte first, so changing the first byte turns 4 into 3 and leaves the
  // rest of the block as it was.
  odd[0] = 3;
  phxBallSocketConstraintChainCinfo refused;
  PhysicsModel::BlockStream bad;
  bad.StartReading(odd);
  refused.Load(bad);
  EXPECT_NE(bad.GetLastError(), uint32_t(NiStream::STREAM_OKAY));
}

TEST_F(phxConstraintChainTest, ALoadedChainKeepsItsBodiesInOrderSavesBackAndHoldsAHangingLampTogether) {
  // The anchor is fixed; the two links of the lamp hang from it along x.
  NiPointer<phxRigidBody> anchor = PhysicsModel::Box({0, 0, 5, 0}, 0.0f);
  // The boxes stand one unit apart, so the pivots at +0.5 and -0.5 meet at x = 0.5 and x = 1.5 and
  // the chain starts without any error to correct.
  NiPointer<phxRigidBody> link = PhysicsModel::Box({1, 0, 5, 0});
  NiPointer<phxRigidBody> lamp = PhysicsModel::Box({2, 0, 5, 0});
  NiPointer<NiNode> model = PhysicsModel::Model({anchor, link, lamp});
  NiPointer<phxBallSocketConstraintChain> chain = Chain({anchor, link, lamp});
  ASSERT_NE(chain->GetChainInstance(), nullptr);
  EXPECT_EQ(chain->GetChainInstance()->getChainAction()->m_userData, phxConstraintChain::kChainActionMarker);
  // The chain is not a child of the scene tree. Saving the model reaches it through the anchor's
  // links, and it is read back below as link 0 of body 0.
  anchor->AddLinked(chain);
  const std::vector<char> bytes = PhysicsModel::Save(model);
  ASSERT_FALSE(bytes.empty());

  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  NiPointer<NiObject> loaded = stream.GetObjectAt(0);
  EXPECT_TRUE(g_chainReports.empty());
  EXPECT_EQ(PhysicsModel::Save(loaded), bytes);
  auto* loadedChain = NiDynamicCast<phxBallSocketConstraintChain>(PhysicsModel::BodyOf(loaded, 0)->GetLinkedAt(0));
  ASSERT_NE(loadedChain, nullptr);
  const std::vector<hkpEntity*> chained = loadedChain->GetChainedEntities();
  ASSERT_EQ(chained.size(), 3u);
  // The order counts as well as the set, because link i joins chained body i to chained body i +
  // 1.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(chained[i], PhysicsModel::BodyOf(loaded, i)->GetBody());
  EXPECT_EQ(loadedChain->GetBody('A'), PhysicsModel::BodyOf(loaded, 0));
  EXPECT_EQ(loadedChain->GetBody('B'), PhysicsModel::BodyOf(loaded, 1));
  const auto* data = static_cast<const hkpBallSocketChainData*>(loadedChain->GetChainInstance()->getData());
  // Loading keeps the stored parameters, unlike cloning, which goes back to the kit's defaults.
  EXPECT_FLOAT_EQ(data->m_tau, 0.3f);
  EXPECT_FLOAT_EQ(data->m_maxErrorDistance, 0.2f);

  // Adding the anchor brings the chain and its other bodies in; the lamp swings on its links.
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  // Only the anchor's collision object is added; the count of 3 shows that the other two bodies
  // came in through the chain.
  world->AddObject(PhysicsModel::CollisionOf(loaded, 0));
  EXPECT_EQ(world->GetObjectCount(), 3u);
  EXPECT_TRUE(m_kit->m_warnings.empty());
  ASSERT_EQ(loadedChain->GetChainInstance()->getNumBuiltLinks(), 2u);
  PhysicsModel::BodyOf(loaded, 2)->GetBody()->setLinearVelocity({0, 2, 0, 0});
  // 120 steps of 1/60 s are two seconds, time enough for the lamp to swing down from z = 5.
  for (int step = 0; step < 120; ++step) world->GetWorld()->stepFixed(1.0f / 60.0f);
  // Takes the body-space point (x, 0, 0) to world space. With y and z zero, only the first
  // rotation column contributes.
  const auto pivot = [&](uint32_t index, float x) {
    const hkTransform t = PhysicsModel::BodyOf(loaded, index)->GetBody()->getTransform();
    return hkVector4{t.m_translation.x + t.m_rotation.m_col0.x * x, t.m_translation.y + t.m_rotation.m_col0.y * x,
                     t.m_translation.z + t.m_rotation.m_col0.z * x, 0};
  };
  // Pivot A of body i has to meet pivot B of body i + 1; the 0.05 allows for the solver's small
  // remaining error.
  for (uint32_t i = 0; i < 2; ++i) {
    const hkVector4 a = pivot(i, 0.5f), b = pivot(i + 1, -0.5f);
    EXPECT_LT(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)), 0.05f);
  }
  EXPECT_LT(PhysicsModel::BodyOf(loaded, 2)->GetBody()->getPosition().z, 4.9f);  // it swung down
  // Taking out the middle body alone is enough to stop the chain being simulated.
  world->RemoveObject(PhysicsModel::CollisionOf(loaded, 1));
  EXPECT_FALSE(loadedChain->GetChainInstance()->isChainSimulated());
}

TEST_F(phxConstraintChainTest, AChainClonedAtScaleTwoDoublesItsPivotsAndTakesTheKitsDefaults) {
  NiPointer<phxRigidBody> a = PhysicsModel::Box({0, 0, 0, 0});
  NiPointer<phxRigidBody> b = PhysicsModel::Box({1, 0, 0, 0});
  NiPointer<phxRigidBody> c = PhysicsModel::Box({2, 0, 0, 0});
  NiPointer<phxBallSocketConstraintChain> chain = Chain({a, b, c});
  NiCloningProcess process;
  process.m_afScale[0] = process.m_afScale[1] = process.m_afScale[2] = 2.0f;
  // The scale must be set before this call. The process also records which copy belongs to which
  // source, and FindClone reads that below.
  NiPointer<phxBallSocketConstraintChain> clone = static_cast<phxBallSocketConstraintChain*>(chain->CreateClone(process));
  ASSERT_NE(clone->GetChainInstance(), nullptr);
  const auto* data = static_cast<const hkpBallSocketChainData*>(clone->GetChainInstance()->getData());
  ASSERT_EQ(data->m_infos.size(), 2u);
  // The pivots were 0.5 and -0.5, so scale 2 gives 1 and -1.
  EXPECT_FLOAT_EQ(data->m_infos[0].m_pivotInA.x, 1.0f);
  EXPECT_FLOAT_EQ(data->m_infos[1].m_pivotInB.x, -1.0f);
  const hkpBallSocketChainData defaults;
  // Chain() set tau to 0.3 and the other three off their defaults as well, so equality with
  // freshly constructed data shows that none of them was carried over.
  EXPECT_EQ(data->m_tau, defaults.m_tau);
  EXPECT_EQ(data->m_damping, defaults.m_damping);
  EXPECT_EQ(data->m_cfm, defaults.m_cfm);
  EXPECT_EQ(data->m_maxErrorDistance, defaults.m_maxErrorDistance);
  // Every chained body was cloned.
  const std::vector<hkpEntity*> chained = clone->GetChainedEntities();
  ASSERT_EQ(chained.size(), 3u);
  // The test owns the bodies the clone made (a model's clones are owned by their tree).
  std::vector<NiPointer<phxRigidBody>> clonedBodies;
  for (phxRigidBody* body : {Raw(a), Raw(b), Raw(c)}) {
    auto* cloned = NiDynamicCast<phxRigidBody>(process.FindClone(body));
    ASSERT_NE(cloned, nullptr);
    clonedBodies.emplace_back(cloned);
    EXPECT_NE(std::find(chained.begin(), chained.end(), cloned->GetBody()), chained.end());
  }
  // The source keeps its own data.
  const auto* source = static_cast<const hkpBallSocketChainData*>(chain->GetChainInstance()->getData());
  EXPECT_FLOAT_EQ(source->m_infos[0].m_pivotInA.x, 0.5f);
}

TEST_F(phxConstraintChainTest, ABatchingWorldNeitherMovesNorWarnsButChainedBodiesTakeBodyAsGroup) {
  // The high half of the filter info is the group and the low half the layer: 0x00070004 is group
  // 7, layer 4. The three bodies start in groups 7, 2 and 3.
  NiPointer<phxRigidBody> a = PhysicsModel::Box({0, 0, 0, 0}, 10.0f, 0x00070004);
  NiPointer<phxRigidBody> b = PhysicsModel::Box({1, 0, 0, 0}, 10.0f, 0x00020005);
  NiPointer<phxRigidBody> c = PhysicsModel::Box({2, 0, 0, 0}, 10.0f, 0x00030006);
  NiPointer<phxBallSocketConstraintChain> chain = Chain({a, b, c});
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  world->BeginAddBatch();
  chain->MoveToWorld(world);
  EXPECT_EQ(b->GetBody()->getWorld(), nullptr);
  EXPECT_EQ(c->GetBody()->getWorld(), nullptr);
  EXPECT_TRUE(m_kit->m_warnings.empty());
  // 0x00020005 becomes 0x00070005: the group comes from body A and the layer 5 stays. This happens
  // even while the body itself is held back by the batch.
  EXPECT_EQ(b->GetBody()->getCollisionFilterInfo(), 0x00070005u);
  EXPECT_EQ(c->GetBody()->getCollisionFilterInfo(), 0x00070006u);
  // The world already owns the chain while it is not simulated, so ownership alone does not mean
  // that the links were built.
  EXPECT_EQ(chain->GetChainInstance()->getOwner(), world->GetWorld());
  EXPECT_FALSE(chain->GetChainInstance()->isChainSimulated());
  world->EndAddBatch();
  // The chain has to leave before the second MoveToWorld, so that the unbatched path starts from a
  // chain in no world.
  EXPECT_TRUE(chain->RemoveFromWorld());

  // Not batching: every chained body is moved in and the links are built.
  chain->MoveToWorld(world);
  EXPECT_EQ(a->GetBody()->getWorld(), world->GetWorld());
  EXPECT_EQ(c->GetBody()->getWorld(), world->GetWorld());
  EXPECT_EQ(chain->GetChainInstance()->getNumBuiltLinks(), 2u);
  EXPECT_TRUE(m_kit->m_warnings.empty());
  EXPECT_TRUE(chain->RemoveFromWorld());
  // RemoveFromWorld takes out the chain and leaves its bodies behind, so the test removes them
  // itself, after the chain.
  for (phxRigidBody* body : {Raw(a), Raw(b), Raw(c)}) world->GetWorld()->removeEntity(body->GetBody());
}

TEST_F(phxConstraintChainTest, AChainWithABodyThatHasNoWrapperSavesANullLinkAndLoadsWithoutAKitChain) {
  NiPointer<phxRigidBody> a = PhysicsModel::Box({0, 0, 0, 0});
  NiPointer<phxRigidBody> b = PhysicsModel::Box({1, 0, 0, 0});
  // A kit body no wrapper owns.
  hkpRigidBodyCinfo bare;
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.25f, 0.25f, 0.25f, 0.0f}, 0.0f);
  bare.m_shape = shape->GetShape();
  bare.m_mass = 1.0f;
  hkpRigidBody loose(bare);
  NiPointer<NiNode> model = PhysicsModel::Model({a, b});
  // The chain is built by hand because Chain() takes wrappers, and the middle body here has none.
  NiPointer<phxBallSocketConstraintChain> chain = new phxBallSocketConstraintChain();
  bool built = false;
  auto* info = static_cast<phxBallSocketConstraintChainCinfo*>(chain->GetConstraintCinfo(built));
  info->EnsureData();
  info->Data()->addConstraintInfoInBodySpace({0.5f, 0, 0, 0}, {-0.5f, 0, 0, 0});
  info->Data()->addConstraintInfoInBodySpace({0.5f, 0, 0, 0}, {-0.5f, 0, 0, 0});
  // The loose body sits between two wrapped ones. Its slot is written as a null link, while A and
  // B still resolve on loading.
  info->m_chainedEntities = {a->GetBody(), &loose, b->GetBody()};
  info->m_entityA = a->GetBody(), info->m_entityB = b->GetBody();
  chain->CreateHavokObject(info);
  a->AddLinked(chain);
  const std::vector<char> bytes = PhysicsModel::Save(model);
  ASSERT_FALSE(bytes.empty());

  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  NiPointer<NiObject> loaded = stream.GetObjectAt(0);
  auto* loadedChain = NiDynamicCast<phxBallSocketConstraintChain>(PhysicsModel::BodyOf(loaded, 0)->GetLinkedAt(0));
  ASSERT_NE(loadedChain, nullptr);
  // The wrapper stays in body A's links although no kit constraint was built, which is what lets
  // the next save write it again.
  EXPECT_EQ(loadedChain->GetConstraintInstance(), nullptr);
  ASSERT_EQ(m_messages->m_warnings.size(), 1u);
  EXPECT_NE(m_messages->m_warnings[0].find("constraint chain block"), std::string::npos);
  // The kept record writes back what was read: the pivots, the null link, bodies A and B.
  EXPECT_EQ(PhysicsModel::Save(loaded), bytes);
  // Each clone keeps a record of its own, and the model it came from still writes the whole chain.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // A fresh process each time makes the second pass a real second clone. It would show if the
    // first clone had taken the record away from the source.
    NiCloningProcess process;
    NiPointer<NiObject> copy = loaded->CreateClone(process);
    auto* clonedChain = NiDynamicCast<phxBallSocketConstraintChain>(PhysicsModel::BodyOf(copy, 0)->GetLinkedAt(0));
    ASSERT_NE(clonedChain, nullptr);
    EXPECT_NE(clonedChain, loadedChain);
    EXPECT_EQ(clonedChain->GetConstraintInstance(), nullptr);
    EXPECT_EQ(PhysicsModel::Save(copy).size(), bytes.size());
    EXPECT_EQ(PhysicsModel::Save(loaded), bytes);
  }
  // A chain that cannot be built is a warning and not an assert report. front() is evaluated only
  // when the expectation fails, so the list is not empty then.
  EXPECT_TRUE(g_chainReports.empty()) << g_chainReports.front();
}

TEST_F(phxConstraintChainTest, AGroupConstraintReportsItsMissingDataAndKeepsItsLinksAndPriority) {
  NiPointer<phxRigidBody> a = PhysicsModel::Box({0, 0, 0, 0});
  NiPointer<phxRigidBody> b = PhysicsModel::Box({1, 0, 0, 0});
  NiPointer<NiNode> model = PhysicsModel::Model({a, b});
  NiPointer<phxGroupConstraint> group = new phxGroupConstraint();
  bool built = false;
  phxConstraintCinfo* info = group->GetConstraintCinfo(built);
  // This kind has no kit data, so CreateHavokObject below has nothing to build from and reports
  // it.
  EXPECT_EQ(info->GetData(), nullptr);
  EXPECT_EQ(info->m_priority, 1u);
  // 3 differs from the default of 1, so finding 3 after the reload shows that it came from the
  // file.
  info->m_priority = 3;
  info->m_entityA = a->GetBody(), info->m_entityB = b->GetBody();
  group->CreateHavokObject(info);
  ASSERT_EQ(g_chainReports.size(), 1u);
  EXPECT_EQ(g_chainReports[0], phxConstraint::kBadCinfoMessage);
  EXPECT_EQ(group->GetConstraintInstance(), nullptr);
  a->AddLinked(group);
  const std::vector<char> bytes = PhysicsModel::Save(model);
  ASSERT_FALSE(bytes.empty());

  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  NiPointer<NiObject> loaded = stream.GetObjectAt(0);
  auto* loadedGroup = NiDynamicCast<phxGroupConstraint>(PhysicsModel::BodyOf(loaded, 0)->GetLinkedAt(0));
  ASSERT_NE(loadedGroup, nullptr);
  // Loading tries to build the constraint again and reports once more, on top of the one report
  // from above.
  EXPECT_EQ(g_chainReports.size(), 2u);
  const auto* kept = static_cast<const phxConstraintCinfo*>(loadedGroup->GetHeldCinfo());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetData(), nullptr);
  EXPECT_EQ(kept->m_priority, 3u);
  // The kept record's links were resolved to the loaded bodies, so it holds usable entities and
  // not just link ids.
  EXPECT_EQ(kept->m_entityA, PhysicsModel::BodyOf(loaded, 0)->GetBody());
  EXPECT_EQ(kept->m_entityB, PhysicsModel::BodyOf(loaded, 1)->GetBody());
  EXPECT_EQ(PhysicsModel::Save(loaded), bytes);
  NiViewerStringsArray strings;
  loadedGroup->GetViewerStrings(&strings);
  EXPECT_NE(std::find(strings.begin(), strings.end(), NiGetViewerString("EntityB Original Group", 0)), strings.end());
}

// A body the stream never registers: its links are written empty.
class UnsavedBody : public phxRigidBody {
 public:
  bool RegisterStreamables(NiStream&) override { return false; }
};

TEST_F(phxConstraintChainTest, ExtraDataDropsANullLinkAndCloningANodeClonesBothListedConstraints) {
  NiPointer<phxRigidBody> a = PhysicsModel::Box({0, 0, 0, 0});
  NiPointer<phxRigidBody> b = PhysicsModel::Box({1, 0, 0, 0});
  NiPointer<NiNode> model = PhysicsModel::Model({a, b});
  NiPointer<phxExtraData> extra = new phxExtraData();
  // The default name matters: the loaded and the cloned extra data are both looked up by it below.
  EXPECT_EQ(extra->GetName(), NiFixedString("HKE"));
  for (int i = 0; i < 2; ++i) {
    NiPointer<phxBallAndSocketConstraint> joint = new phxBallAndSocketConstraint();
    bool built = false;
    phxConstraintCinfo* info = joint->GetConstraintCinfo(built);
    info->EnsureData();
    info->m_entityA = a->GetBody(), info->m_entityB = b->GetBody();
    joint->CreateHavokObject(info);
    // The joints are listed in the extra data alone and are not linked to a body, so whatever is
    // loaded or cloned below came through that list.
    extra->AddObject(joint);
  }
  NiPointer<UnsavedBody> unsaved = new UnsavedBody();
  extra->AddObject(unsaved);
  model->AddExtraData(extra);
  const std::vector<char> bytes = PhysicsModel::Save(model);
  ASSERT_FALSE(bytes.empty());

  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  NiPointer<NiObject> loaded = stream.GetObjectAt(0);
  auto* root = static_cast<NiNode*>(static_cast<NiObject*>(loaded));
  auto* loadedExtra = NiDynamicCast<phxExtraData>(root->FindExtraData(NiFixedString("HKE")));
  ASSERT_NE(loadedExtra, nullptr);
  EXPECT_EQ(loadedExtra->GetObjectCount(), 2u);  // three links read, the null one left out
  const std::vector<char> again = PhysicsModel::Save(loaded);
  // The first save wrote three link ids and the second writes two, so it is shorter by one id of 4
  // bytes.
  EXPECT_EQ(again.size() + 4, bytes.size());

  NiCloningProcess process;
  NiPointer<NiNode> clone = static_cast<NiNode*>(root->CreateClone(process));
  auto* clonedExtra = NiDynamicCast<phxExtraData>(clone->FindExtraData(NiFixedString("HKE")));
  ASSERT_NE(clonedExtra, nullptr);
  ASSERT_EQ(clonedExtra->GetObjectCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    // Each entry has to be a new object. Sharing the source's constraints would tie the clone to
    // the source's bodies.
    EXPECT_NE(clonedExtra->GetObjectAt(i), loadedExtra->GetObjectAt(i));
    EXPECT_TRUE(clonedExtra->GetObjectAt(i)->IsKindOf(&phxBallAndSocketConstraint::ms_RTTI));
  }
}

}  // namespace
