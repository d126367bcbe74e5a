// ShadowSceneNode: construction, queued light changes applied by the
// per-frame update, object lighting and the threads that queue meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "LightTestSupport.h"
#include "Platform/Gamebryo/NiAmbientLight.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiSpotLight.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXShader/QXShadowFrustumLight.h"
#include "QXShader/QXShadowParabolicLight.h"

namespace {

using LightTest::DataOf;
using LightTest::LitShape;
using LightTest::PointLight;

// The tests reach the main node through m_node and the collected error reports through m_reports;
// neither is declared here, so both come from the base fixture.
class ShadowSceneNodeTest : public LightTest::LightFixture {
 protected:
  // A node at child index 4 of the main node (the subtree lights reach) holding shape.
  NiNode* PlaceUnderObjects(NiAVObject* object) {
    // The parent is made on the first call only, so several objects placed by one test share it.
    // SetAt replaces whatever an index held, so a second unconditional call would drop the earlier
    // objects.
    if (m_node->GetAt(4) == nullptr) m_node->SetAt(4, new NiNode);
    auto* objects = static_cast<NiNode*>(m_node->GetAt(4));
    objects->AttachChild(object);
    // The world transforms and bounds of the new child come from this update. Without it the
    // lights would be tested against the bounds the shape had before it was attached.
    m_node->Update(0.0f);
    return objects;
  }
};

}  // namespace

TEST_F(ShadowSceneNodeTest, ANewNodeHoldsItsSunFogShadowSlotsAndHiddenDebugChild) {
  EXPECT_EQ(ShadowSceneNode::Get(0), m_node);
  EXPECT_EQ(QXShaderManager::GetShadowSceneNode(0), m_node);
  EXPECT_STREQ(m_node->GetName().c_str(), "shadow scene node");
  // Comparing the masked value with the whole mask asks for both bits. A plain non-zero test would
  // pass with one of them set.
  EXPECT_EQ(m_node->GetFlags() & 0x2800u, 0x2800u);
  EXPECT_EQ(m_node->GetWorldBound().GetRadius(), 1.0f);
  NiAVObject* debug = m_node->GetAt(0);
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug, m_node->GetDebugGeometry());
  EXPECT_STREQ(debug->GetName().c_str(), "DebugGeometry");
  EXPECT_TRUE(debug->GetAppCulled());
  for (uint32_t slot = 0; slot < ShadowSceneNode::kShadowSlotCount; ++slot) {
    EXPECT_EQ(m_node->GetShadowSlotLight(slot), nullptr);
  }
  EXPECT_EQ(m_node->GetShadowSlotLight(10), nullptr);
  // The sun and its two-split shadow light share one directional light.
  ASSERT_NE(m_node->GetSunLight(), nullptr);
  ASSERT_NE(m_node->GetSunShadowLight(), nullptr);
  EXPECT_TRUE(NiIsExactKindOf(&NiDirectionalLight::ms_RTTI, m_node->GetSunLight()->GetLight()));
  // The two records are separate objects but must point at the same NiLight, so that moving or
  // colouring the sun also moves the light its shadows are cast from.
  EXPECT_EQ(m_node->GetSunShadowLight()->GetLight(), m_node->GetSunLight()->GetLight());
  EXPECT_EQ(m_node->GetSunShadowLight()->GetSplitCount(), 2u);
  // 255 is also the value a shadow light gets back when another one takes over its slot.
  EXPECT_EQ(m_node->GetSunShadowLight()->GetMaskIndex(), 255u);
  EXPECT_EQ(m_node->GetSecondaryDirectionalLight(), nullptr);
  // The sun does not count as one of the node's lights: it exists at this point and the list is
  // still reported empty.
  EXPECT_FALSE(m_node->HasLights());
  EXPECT_EQ(m_node->GetTreeAnimationValue(), 3.0f);
  EXPECT_TRUE(m_node->IsAccepting());

  // The fog: start and end 0, further distances 500000, grey.
  QXFogProperty* fog = m_node->GetFogProperty();
  ASSERT_NE(fog, nullptr);
  EXPECT_EQ(fog->GetStartDistance(), 0.0f);
  EXPECT_EQ(fog->GetEndDistance(), 0.0f);
  EXPECT_EQ(fog->GetFurtherDistance(0), 500000.0f);
  EXPECT_EQ(fog->GetFurtherDistance(1), 500000.0f);
  EXPECT_EQ(fog->GetFogColor(), NiColor(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(fog->GetFarColor(), NiColor(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(fog->GetExtraColor(), NiColor(0.5f, 0.5f, 0.5f));
  // Passing null does not leave the node without fog. Another property takes its place, with start
  // and end both at 500000 and a factor of 1. From here on the old pointer is only compared as an
  // address and not read.
  m_node->SetFogProperty(nullptr);
  EXPECT_NE(m_node->GetFogProperty(), fog);
  EXPECT_EQ(m_node->GetFogProperty()->GetStartDistance(), 500000.0f);
  EXPECT_EQ(m_node->GetFogProperty()->GetEndDistance(), 500000.0f);
  EXPECT_EQ(m_node->GetFogProperty()->GetFactor(1), 1.0f);
  // A bare fog property starts from the kit's depth.
  QXFogPropertyPtr bare = new QXFogProperty;
  // The product is (1 - 0.83) * 163840, about 27852.8, which rounding can shift by a last digit,
  // so this one is compared as a float while the end distance below is exact.
  EXPECT_FLOAT_EQ(bare->GetStartDistance(), (1.0f - 0.83f) * 163840.0f);
  EXPECT_EQ(bare->GetEndDistance(), 163840.0f);
  NiViewerStringsArray strings;
  bare->GetViewerStrings(&strings);
  ASSERT_GE(strings.size(), 2u);
  // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
  // two fog strings are counted from the end because the strings of the base classes may come
  // before them.
  EXPECT_EQ(strings[strings.size() - 1].rfind("fog end distance", 0), 0u);
  EXPECT_EQ(strings[strings.size() - 2].rfind("fog start distance", 0), 0u);
  NiCloningProcess cloning;
  NiPointer<NiObject> clone = bare->CreateClone(cloning);
  // The exact test matters: a clone made by a base class would still be a kind of property but not
  // a QXFogProperty.
  EXPECT_TRUE(NiIsExactKindOf(&QXFogProperty::ms_RTTI, clone.operator->()));

  // The destructor clears its entry.
  ShadowSceneNode::DestroyMain();
  // The manager's entry is asked, not m_node, because the node behind m_node has been destroyed by
  // now.
  EXPECT_EQ(QXShaderManager::GetShadowSceneNode(0), nullptr);
}

TEST_F(ShadowSceneNodeTest, OnlyDirectionalAndPointLightsAreAddedAndOnlyAtTheNextUpdate) {
  NiPointer<NiSpotLight> spot = new NiSpotLight;
  NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
  // A spot light is a kind of point light in Gamebryo, yet it is refused just like the ambient
  // light and null. The answer is null each time, and the report count at the end shows that a
  // refusal stays silent.
  EXPECT_EQ(m_node->AddLight(spot, false), nullptr);
  EXPECT_EQ(m_node->AddLight(ambient, false), nullptr);
  EXPECT_EQ(m_node->AddLight(nullptr, false), nullptr);
  NiPointer<NiPointLight> point = PointLight(100.0f);
  // The caller gets the record at once, but the node's own list does not know it until the update:
  // HasLights and FindLight still answer as if nothing had been added. After the update FindLight
  // gives back this same record. The second argument ends up as the record's dynamic mark.
  QXLight* light = m_node->AddLight(point, true);
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(light->IsDynamic());
  EXPECT_TRUE(light->IsPointLight());
  EXPECT_FALSE(m_node->HasLights());
  EXPECT_EQ(m_node->FindLight(point), nullptr);
  m_node->UpdateLighting(nullptr);
  EXPECT_EQ(m_node->GetLightCount(), 1u);
  EXPECT_EQ(m_node->FindLight(point), light);
  EXPECT_EQ(m_node->FindLight(spot), nullptr);
  EXPECT_EQ(m_reports.Reports().size(), 0u);
}

TEST_F(ShadowSceneNodeTest, TheFieldOfViewChoosesTheShadowLightKind) {
  struct Case {
    float fieldOfView;
    bool frustum;
    uint32_t maps;
  };
  const float pi = std::numbers::pi_v<float>;
  // The cases sit on the borders. A field of view of exactly pi is already parabolic, and exactly
  // 2 pi already needs two maps; 1.5 pi lies between them with one map, and 7.0, a little more
  // than a full circle (about 6.28), is treated like 2 pi.
  const Case cases[] = {{1.0f, true, 1}, {pi, false, 1}, {1.5f * pi, false, 1}, {2.0f * pi, false, 2}, {7.0f, false, 2}};
  for (const Case& test : cases) {
    NiPointer<NiPointLight> point = PointLight(100.0f);
    ShadowSceneNode::LightParams params;
    params.m_bCastsShadow = true;
    params.m_fFieldOfView = test.fieldOfView;
    params.m_fShadowBias = 2.5f;
    QXLight* light = m_node->AddLight(point, params);
    ASSERT_NE(light, nullptr);
    // This has to hold before the cast below, which does no check of its own. It must be an
    // assertion that ends the test, since the lines after it read members of the shadow light.
    ASSERT_TRUE(light->IsShadowLight());
    auto* shadow = static_cast<QXShadowLight*>(light);
    EXPECT_EQ(shadow->IsFrustumLight(), test.frustum) << test.fieldOfView;
    EXPECT_EQ(shadow->IsParabolicLight(), !test.frustum) << test.fieldOfView;
    EXPECT_EQ(shadow->IsDualParabolic(), test.maps == 2) << test.fieldOfView;
    EXPECT_EQ(shadow->GetShadowMapCount(), test.maps) << test.fieldOfView;
    EXPECT_EQ(shadow->GetShadowBias(), 2.5f);
    EXPECT_EQ(shadow->GetMaskIndex(), 255u);
  }
  m_node->UpdateLighting(nullptr);
  // Shadow lights are counted apart from plain ones, so the five records appear here and the plain
  // count stays 0. The NiPointLight pointers of the loop are out of scope by this time, and the
  // update still attaches all five.
  EXPECT_EQ(m_node->GetShadowLightCount(), 5u);
  EXPECT_EQ(m_node->GetLightCount(), 0u);
}

TEST_F(ShadowSceneNodeTest, AQueuedLightQueuedForRemovalIsAttachedAndRemovedInTheSameUpdate) {
  NiPointer<NiPointLight> point = PointLight(100.0f);
  // The smart pointer keeps the record alive on the test's side, whatever the node does with it.
  QXLightPtr light = m_node->AddLight(point, false);
  // Only queued: RemoveLight by its NiLight finds nothing.
  m_node->RemoveLight(point);
  m_node->UpdateLighting(nullptr);
  EXPECT_EQ(m_node->FindLight(point), light);

  NiPointer<NiPointLight> other = PointLight(100.0f);
  QXLightPtr second = m_node->AddLight(other, false);
  // QueueLightRemoval takes the record itself, so unlike RemoveLight it can name a light that is
  // still waiting. The update has to attach waiting lights before it works through the removals:
  // the other way round, the removal would find nothing and the light would stay.
  m_node->QueueLightRemoval(second);
  m_node->UpdateLighting(nullptr);
  EXPECT_EQ(m_node->FindLight(other), nullptr);
  // The one light left is the first, whose early RemoveLight had no effect.
  EXPECT_EQ(m_node->GetLightCount(), 1u);
}

TEST_F(ShadowSceneNodeTest, AddingALightQueuedForRemovalAnswersTheQueuedRecordAndItIsStillRemoved) {
  NiPointer<NiPointLight> point = PointLight(100.0f);
  QXLightPtr light = m_node->AddLight(point, false);
  m_node->UpdateLighting(nullptr);
  // This only queues the removal. The record is still attached, which is why the AddLight that
  // follows can find it and answer with it instead of making a new one.
  m_node->RemoveLight(point);
  EXPECT_EQ(m_node->AddLight(point, false), light);
  EXPECT_EQ(m_reports.Count("Attempting to add a light that is also queued to be removed."), 1);
  // Adding the light again did not cancel the removal, so the pointer AddLight returned names a
  // record that leaves the node here.
  m_node->UpdateLighting(nullptr);
  EXPECT_EQ(m_node->FindLight(point), nullptr);
  EXPECT_FALSE(m_node->HasLights());
}

TEST_F(ShadowSceneNodeTest, ALightWhoseNiLightNobodyElseHoldsVanishesAtTheNextUpdate) {
  NiPointer<NiPointLight> point = PointLight(100.0f);
  m_node->AddLight(point, false);
  m_node->UpdateLighting(nullptr);
  EXPECT_EQ(m_node->GetLightCount(), 1u);
  // This was the last reference outside the light's own record. An update drops records whose
  // NiLight has no other holder, so tests that need their lights over several updates keep the
  // NiLight pointers.
  point = nullptr;
  m_node->UpdateLighting(nullptr);
  EXPECT_EQ(m_node->GetLightCount(), 0u);
}

TEST_F(ShadowSceneNodeTest, AnAddedLightReachesTheGeometryInRangeAndADetachTakesItAway) {
  // With a light of radius 100 at the origin, the shape at 50 is in reach and the one at 500 is
  // not, although both hang under the same model.
  NiPointer<NiTriShape> near = LitShape("near", NiPoint3(50.0f, 0.0f, 0.0f));
  NiPointer<NiTriShape> far = LitShape("far", NiPoint3(500.0f, 0.0f, 0.0f));
  NiNodePtr model = new NiNode;
  model->AttachChild(near);
  model->AttachChild(far);
  PlaceUnderObjects(model);
  NiPointer<NiPointLight> point = PointLight(100.0f);
  QXLight* light = m_node->AddLight(point, false);
  m_node->UpdateLighting(nullptr);
  EXPECT_TRUE(light->HasGeometry(near));
  EXPECT_FALSE(light->HasGeometry(far));
  // The link is kept on both sides: the light lists the geometry and the shape's light data lists
  // the light. Attaching and detaching must change both, and the end of the test looks at both
  // again.
  EXPECT_TRUE(DataOf(near).HasLight(light));
  // The model's 3D goes: its geometry leaves the light at the next update.
  m_node->UnregisterObject(model);
  // Unregistering is queued like the light changes, so the link is still there until the update
  // runs.
  EXPECT_TRUE(light->HasGeometry(near));
  m_node->UpdateLighting(nullptr);
  EXPECT_FALSE(light->HasGeometry(near));
  EXPECT_EQ(DataOf(near).GetLightCount(), 0u);
}

TEST_F(ShadowSceneNodeTest, ARegisteredObjectIsLitByTheNodesLightsSortedOrOneByOne) {
  // The NiLights are kept here because an update would otherwise drop the records. The plain
  // pointers in the other vector stay valid only while the node holds those records.
  std::vector<NiPointer<NiPointLight>> kits;
  std::vector<QXLight*> lights;
  // Seen from the shape at x = 50, these lights are 50, 10 and 950 away. With a radius of 100 the
  // first two reach it and the third does not, hence the count of 2 below.
  for (float x : {0.0f, 40.0f, 1000.0f}) {
    kits.push_back(PointLight(100.0f, NiPoint3(x, 0.0f, 0.0f)));
    lights.push_back(m_node->AddLight(kits.back(), false));
  }
  m_node->UpdateLighting(nullptr);
  for (bool small : {true, false}) {
    NiPointer<NiTriShape> shape = LitShape("shape", NiPoint3(50.0f, 0.0f, 0.0f));
    NiNodePtr model = new NiNode;
    model->AttachChild(shape);
    // The second shape stretches the model from about -400 to 50, so its bound has a radius of at
    // least 225. That takes the model over the 150 checked below, and its lights are then applied
    // one by one instead of sorted.
    if (!small) model->AttachChild(LitShape("big", NiPoint3(-400.0f, 0.0f, 0.0f)));
    model->Update(0.0f);
    ASSERT_EQ(model->GetWorldBound().GetRadius() < 150.0f, small);
    m_node->RegisterObject(model, false);
    // A registration lasts for one update only: it is there now and gone once UpdateLighting has
    // lit the object.
    EXPECT_TRUE(m_node->IsObjectRegistered(model, false));
    m_node->UpdateLighting(nullptr);
    EXPECT_FALSE(m_node->IsObjectRegistered(model, false));
    QXShaderPropertyLightData& data = DataOf(shape);
    ASSERT_EQ(data.GetLightCount(), 2u) << small;
    EXPECT_TRUE(data.HasLight(lights[0]) && data.HasLight(lights[1])) << small;
    EXPECT_TRUE(lights[1]->HasGeometry(shape)) << small;
    // Bit 22 ends up on the lit shape and not on the model node above it.
    EXPECT_TRUE((model->GetFlags() & (1u << 22)) == 0);
    EXPECT_TRUE((shape->GetFlags() & (1u << 22)) != 0);
    // Sorted candidates come by descending key: the farther light first.
    if (small) {
      // The light at x = 0 is 50 away from the shape and the one at x = 40 only 10, so the first
      // must lead. For the large model no order is checked.
      EXPECT_EQ(data.GetLightAt(0), lights[0]);
    }
    // The update counts the outcome.
    m_node->RegisterObject(model, false);
    // The object is registered again because the earlier update used up its registration. The
    // counters do not carry over from the first pass: in the second, PlainSorted is back at 0.
    ShadowSceneNode::UpdateAllLighting(nullptr);
    EXPECT_EQ(ShadowSceneNode::GetStatistic(ShadowSceneNode::Statistic::PlainSorted), small ? 1u : 0u);
    EXPECT_EQ(ShadowSceneNode::GetStatistic(ShadowSceneNode::Statistic::PlainUnsorted), small ? 0u : 1u);
    EXPECT_EQ(ShadowSceneNode::GetStatistic(ShadowSceneNode::Statistic::OtherObjects), 1u);
  }
}

TEST_F(ShadowSceneNodeTest, AnObjectUnderARoomIsLitOnlyByTheRoomsLights) {
  // Both lights have a radius of 1000 and the shape is only 10 from the origin, so distance
  // excludes neither. Only the room above the shape can decide which one it gets.
  NiPointer<NiPointLight> nodeKit = PointLight(1000.0f);
  QXLight* nodeLight = m_node->AddLight(nodeKit, false);
  m_node->UpdateLighting(nullptr);
  NiPointer<NiPointLight> roomKit = PointLight(1000.0f);
  QXLightPtr roomLight = LightTest::Record(roomKit);
  NiPointer<QXMultiBoundRoom> room = new QXMultiBoundRoom;
  room->GetLights().Add(roomLight);
  NiPointer<NiTriShape> shape = LitShape("shape", NiPoint3(10.0f, 0.0f, 0.0f));
  room->AttachChild(shape);
  // This lights the shape directly, without registering it or waiting for an update.
  EXPECT_TRUE(ShadowSceneNode::UpdateObjectLighting(shape, m_node, false, false));
  QXShaderPropertyLightData& data = DataOf(shape);
  EXPECT_EQ(data.GetLightCount(), 1u);
  EXPECT_TRUE(data.HasLight(roomLight));
  EXPECT_FALSE(data.HasLight(nodeLight));
  EXPECT_EQ(ShadowSceneNode::GetStatistic(ShadowSceneNode::Statistic::RoomObjects), 1u);
  room->GetLights().Clear(true);
  // Without a node the main node stands in, reported.
  NiPointer<NiTriShape> loose = LitShape("loose");
  ShadowSceneNode::UpdateObjectLighting(loose, nullptr, false, false);
  EXPECT_EQ(m_reports.Count("LIGHTING ERROR : Trying to update object lighting on object not in any shader scene node"), 1);
  EXPECT_TRUE(DataOf(loose).HasLight(nodeLight));
}

TEST_F(ShadowSceneNodeTest, TheDebugStringsCountPlainLightsOnly) {
  NiPointer<NiPointLight> plain = PointLight(100.0f);
  NiPointer<NiPointLight> casting = PointLight(100.0f);
  m_node->AddLight(plain, false);
  ShadowSceneNode::LightParams params;
  params.m_bCastsShadow = true;
  m_node->AddLight(casting, params);
  m_node->UpdateLighting(nullptr);
  NiViewerStringsArray strings;
  m_node->GetViewerStrings(&strings);
  ASSERT_GE(strings.size(), 2u);
  EXPECT_EQ(strings[strings.size() - 2].rfind("ShadowSceneNode", 0), 0u);
  // The expected text is built by the same helper the node uses for its strings, so the test does
  // not depend on how a number is written out. Two lights are attached, and the count of 1 leaves
  // out the one that casts shadows.
  EXPECT_EQ(strings.back(), NiGetViewerString("light count", 1u));
}

TEST_F(ShadowSceneNodeTest, ShadowSlotsGiveReplacedLightsMaskIndex255AndRemovalEmptiesThem) {
  NiPointer<NiPointLight> first = PointLight(100.0f);
  NiPointer<NiPointLight> second = PointLight(100.0f);
  ShadowSceneNode::LightParams params;
  params.m_bCastsShadow = true;
  // The cast relies on m_bCastsShadow being set in params. The smart pointers matter too, as b is
  // still used after the node has let it go.
  NiPointer<QXShadowLight> a = static_cast<QXShadowLight*>(m_node->AddLight(first, params));
  NiPointer<QXShadowLight> b = static_cast<QXShadowLight*>(m_node->AddLight(second, params));
  m_node->UpdateLighting(nullptr);
  // Light a takes two slots starting at 2, so slots 2 and 3 both name it.
  m_node->AssignShadowSlots(a, 2, 2);
  a->SetMaskIndex(1);
  // Light b takes over slot 3 only. Losing that one slot is enough to set a's mask index from 1
  // back to 255, even though slot 2 still holds a.
  m_node->AssignShadowSlots(b, 3, 1);
  EXPECT_EQ(a->GetMaskIndex(), 255u);
  EXPECT_EQ(m_node->GetShadowSlotLight(2), static_cast<QXLight*>(a));
  EXPECT_EQ(m_node->GetShadowSlotLight(3), static_cast<QXLight*>(b));
  EXPECT_TRUE(m_node->IsLightInShadowSlots(second));
  m_node->RemoveLight(second);
  m_node->UpdateLighting(nullptr);
  // Removing the light also empties its slot, at the update and not before. Slot 2 keeps a until
  // ClearShadowSlots.
  EXPECT_EQ(m_node->GetShadowSlotLight(3), nullptr);
  EXPECT_FALSE(m_node->IsLightInShadowSlots(second));
  b->SetMaskIndex(2);
  m_node->ClearShadowSlots();
  EXPECT_EQ(m_node->GetShadowSlotLight(2), nullptr);
}

TEST_F(ShadowSceneNodeTest, LoaderThreadsQueueLightsAndObjectsWhileTheUpdateRuns) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 25;
  NiPointer<NiTriShape> shape = LitShape("shape");
  NiNodePtr model = new NiNode;
  model->AttachChild(shape);
  PlaceUnderObjects(model);
  std::vector<NiPointer<NiPointLight>> kits;
  // All NiLights exist before the first thread starts, and the vector does not change afterwards,
  // so the threads can read it without a lock.
  for (int i = 0; i < kThreads * kPerThread; ++i) kits.push_back(PointLight(100.0f));
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the thread runs. The rest may be
    // captured by reference, since the threads are joined before those variables go out of scope.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Each thread has its own range of 25 lights: thread 2, for example, adds numbers 50 to
        // 74.
        m_node->AddLight(kits[t * kPerThread + i], false);
        m_node->RegisterObject(model, (i & 1) != 0);
        // The light marked is the first of the thread's own range, so it may be waiting or already
        // attached when the call comes.
        m_node->MarkLightDirty(static_cast<NiLight*>(kits[t * kPerThread]));
      }
      // The count drops only after the thread's last queued change, so once the loop below reads
      // 0, everything has been queued.
      running.fetch_sub(1);
    });
  }
  while (running.load() > 0) m_node->UpdateLighting(nullptr);
  for (std::thread& thread : threads) thread.join();
  // Changes queued while the last update of the loop was running may still be waiting, and this
  // one takes them in. The shape must then hold each of the 100 lights once, however often its
  // model was registered.
  m_node->UpdateLighting(nullptr);
  EXPECT_EQ(m_node->GetLightCount(), static_cast<uint32_t>(kThreads * kPerThread));
  EXPECT_EQ(DataOf(shape).GetLightCount(), static_cast<uint32_t>(kThreads * kPerThread));
  EXPECT_EQ(m_reports.Reports().size(), 0u);
}

namespace {

// A node whose portal-graph rebuild switch the test sets.
class RebuildingNode : public ShadowSceneNode {
 public:
  // SetAccepting is made public here for the test.
  RebuildingNode() : ShadowSceneNode(0, 0, 0, 0, 0, 0) {}
  using ShadowSceneNode::SetAccepting;
};

}  // namespace

TEST_F(ShadowSceneNodeTest, RemovalsQueuedWhileTheNodeIsNotAcceptingAreDroppedAndOthersCanBeProcessedAtOnce) {
  NiPointer<RebuildingNode> node = new RebuildingNode;
  NiPointer<NiPointLight> point = PointLight(100.0f);
  QXLightPtr light = node->AddLight(point, false);
  node->UpdateLighting(nullptr);
  node->SetAccepting(false);
  // A removal that arrives while the node is not accepting is lost, not postponed: accepting again
  // and processing the queue leaves the light attached.
  node->QueueLightRemoval(light);
  node->SetAccepting(true);
  node->ProcessQueuedRemovals();
  EXPECT_EQ(node->FindLight(point), light);
  // Queued while accepting: gone at once, without an update.
  node->QueueLightRemoval(light);
  node->ProcessQueuedRemovals();
  EXPECT_EQ(node->FindLight(point), nullptr);
  // A second ShadowSceneNode was built in this test, and the main node has kept its entry all the
  // same.
  EXPECT_EQ(QXShaderManager::GetShadowSceneNode(0), m_node);
}

TEST_F(ShadowSceneNodeTest, TheSunTakesTheGivenDirectionalLightOrAFreshOne) {
  NiPointer<NiDirectionalLight> sky = new NiDirectionalLight;
  m_node->SetSunLight(sky);
  EXPECT_EQ(m_node->GetSunLight()->GetLight(), sky);
  EXPECT_EQ(m_node->GetSunShadowLight()->GetLight(), sky);
  m_node->SetSunLight(nullptr);
  NiLight* own = m_node->GetSunLight()->GetLight();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, sky);
  EXPECT_TRUE(NiIsExactKindOf(&NiDirectionalLight::ms_RTTI, own));
  EXPECT_EQ(own->GetDiffuseColor(), own->GetAmbientColor());
  // Null replaces the light of the sun only. The shadow light keeps the last one it was given, so
  // the two no longer share a light as they do in a new node.
  EXPECT_EQ(m_node->GetSunShadowLight()->GetLight(), sky);
  EXPECT_EQ(m_node->GetSunLight()->GetFade(), 1.0f);
}
