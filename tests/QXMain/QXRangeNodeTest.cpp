// Range nodes (destruction stages) and the bone LOD and non-uniform scale extra data.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/QXBoneLODExtraData.h"
#include "QXMain/QXNonUniformScaleExtraData.h"
#include "QXMain/QXRangeNode.h"
#include "QXMain/QXSceneNodeEvents.h"
#include "QXMain/QXStream.h"

namespace {

// Exercises range nodes, the name-keyed extra data and the scene node event source, partly by
// calling the objects directly and partly by sending them through an in-memory file. Save turns
// one object into bytes and Load turns bytes back into a new object, so a round trip compares two
// separate instances. The block types have to be registered before a load, because the stream
// creates objects from their type names. The event test works on a shared source instead: its
// recorder is added, receives one post and is removed before it goes out of scope.
std::vector<uint8_t> Save(NiObject* object) {
  NiStream stream;
  stream.InsertObject(object);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

// Uses ADD_FAILURE with a null return because the fatal ASSERT macros need a void function;
// callers therefore check for null themselves. The returned smart pointer keeps the object alive
// after the local stream is destroyed.
NiObjectPtr Load(const std::vector<uint8_t>& bytes) {
  NiStream stream;
  if (!stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()))) {
    ADD_FAILURE() << stream.GetLastErrorMessage();
    return nullptr;
  }
  return stream.GetObjectAt(0);
}

TEST(QXStreamBlockTypes, TheSceneBlockTypesAreRegisteredByTheOneRegistration) {
  QXStream::RegisterBlockTypes();
  for (const char* name : {"NiCamera", "QXMultiBoundNode", "QXMultiBoundAABB", "QXMultiBoundOBB", "QXMultiBoundSphere",
                           "QXMultiBoundCapsule", "QXDebrisNode", "QXBlastNode", "QXDamageStage",
                           "QXNonUniformScaleExtraData", "QXBoneLODExtraData"}) {
    NiObjectPtr object = NiStream::CreateObjectByType(name);
    ASSERT_NE(object, nullptr) << name;
    // The RTTI name must match the requested name, so a type registered with another type's
    // creator is noticed.
    EXPECT_STREQ(object->GetRTTI()->GetName(), name);
  }
  EXPECT_EQ(NiStream::CreateObjectByType("QXRangeNode"), nullptr);  // a base, not created by name
}

TEST(QXRangeNode, TheRangeComesFromTheNameSuffix) {
  // A single number sets both ends, a missing lower number becomes 0 and a missing upper one 255.
  // Reversed numbers are put in order, so "Stage9-2" gives 2 to 9, and a name without digits
  // covers the whole 0 to 255.
  struct Case {
    const char* name;
    uint8_t min, max;
  } cases[] = {{"Stage12", 12, 12}, {"Stage3-7", 3, 7}, {"Stage-7", 0, 7}, {"Stage3-", 3, 255},
               {"Stage9-2", 2, 9},  {"Stage", 0, 255}, {"42", 42, 42}};
  for (const Case& c : cases) {
    NiPointer<QXDebrisNode> node = new QXDebrisNode;
    node->SetName(c.name);
    node->SetRangeFromName();
    EXPECT_EQ(node->GetMin(), c.min) << c.name;
    EXPECT_EQ(node->GetMax(), c.max) << c.name;
  }
}

TEST(QXRangeNode, TheNodeIsShownExactlyWhileTheCurrentValueIsInRange) {
  NiPointer<QXBlastNode> node = new QXBlastNode;
  // A new node accepts the whole byte range: the steps are 0, 51, 102, 153, 204 and 255. The
  // counter is an int because a uint8_t would wrap after 255 and the loop would not end.
  for (int value = 0; value < 256; value += 51) EXPECT_TRUE(node->SetCurrent(static_cast<uint8_t>(value)));
  EXPECT_FALSE(node->GetAppCulled());
  node->SetRange(10, 20);
  EXPECT_FALSE(node->SetCurrent(5));
  EXPECT_TRUE(node->GetAppCulled());
  // Moved while hidden, so the world position stays stale until the value comes back into range.
  node->SetTranslate(NiPoint3(1, 2, 3));
  EXPECT_TRUE(node->SetCurrent(15));
  EXPECT_FALSE(node->GetAppCulled());
  EXPECT_EQ(node->GetWorldTranslate(), NiPoint3(1, 2, 3));  // updated when shown
  // 15 and 16 both lie in 10 to 20, so there is no change from hidden to shown and the world
  // position keeps the earlier translation.
  node->SetTranslate(NiPoint3(4, 5, 6));
  EXPECT_TRUE(node->SetCurrent(16));  // already shown: no update
  EXPECT_EQ(node->GetWorldTranslate(), NiPoint3(1, 2, 3));
}

TEST(QXRangeNode, AHiddenDamageStageIsNotUpdated) {
  NiPointer<QXDamageStage> stage = new QXDamageStage;
  stage->SetRange(1, 1);
  // 0 lies outside the range 1 to 1, which hides the stage before it is moved and updated.
  stage->SetCurrent(0);
  stage->SetTranslate(NiPoint3(7, 0, 0));
  stage->Update(0.0f);
  EXPECT_EQ(stage->GetWorldTranslate(), NiPoint3::ZERO);
  // Coming into range does the update that was skipped while hidden, without another call to
  // Update.
  stage->SetCurrent(1);
  EXPECT_EQ(stage->GetWorldTranslate(), NiPoint3(7, 0, 0));
}

TEST(QXRangeNode, LoadingAppliesTheCurrentValueAndClonesKeepTheirClass) {
  QXStream::RegisterBlockTypes();
  NiPointer<QXDamageStage> stage = new QXDamageStage;
  stage->SetRange(3, 4);
  // 9 is outside 3 to 4, so the saved stage is hidden. The loaded copy must work out its culled
  // state from the loaded range and value, with no SetCurrent call from the test.
  stage->SetCurrent(9);
  NiObjectPtr loaded = Load(Save(stage));
  ASSERT_NE(loaded, nullptr);
  auto* copy = NiDynamicCast<QXDamageStage>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEqual(stage));
  EXPECT_TRUE(copy->GetAppCulled());
  EXPECT_EQ(copy->GetCurrent(), 9);
  NiObjectPtr clone = stage->CloneWithDefaultProcess();
  // Tests for the exact class, so a clone created as one of the base classes would fail here.
  EXPECT_TRUE(NiIsExactKindOf(&QXDamageStage::ms_RTTI, static_cast<NiObject*>(clone)));
  EXPECT_TRUE(clone->IsEqual(stage));
}

TEST(QXNonUniformScaleExtraData, RoundTripsAndComparesByExactClass) {
  QXStream::RegisterBlockTypes();
  NiPointer<QXNonUniformScaleExtraData> scale = new QXNonUniformScaleExtraData;
  EXPECT_STREQ(scale->GetName().c_str(), "QXNUScale");
  scale->SetScale(NiPoint3(1, 2, 3));
  NiNodePtr node = new NiNode;
  node->AddExtraData(scale);
  NiObjectPtr loaded = Load(Save(node));
  ASSERT_NE(loaded, nullptr);
  // The cast is unchecked; it relies on the root of the file being the NiNode that was just saved.
  auto* copy = static_cast<NiNode*>(static_cast<NiObject*>(loaded));
  auto* data = NiDynamicCast<QXNonUniformScaleExtraData>(copy->FindExtraData("QXNUScale"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetScale(), NiPoint3(1, 2, 3));
  // Has the same name as the scale data, so the class is what makes the two unequal.
  NiPointer<NiExtraData> plain = new NiExtraData("QXNUScale");
  EXPECT_FALSE(scale->IsEqual(plain));
}

TEST(QXBoneLODExtraData, RoundTripsItsTableAndAnEmptyOne) {
  QXStream::RegisterBlockTypes();
  NiPointer<QXBoneLODExtraData> table = new QXBoneLODExtraData;
  // The count is set first because SetEntry addresses entries by index.
  table->SetEntryCount(2);
  table->SetEntry(0, 100, "Bip01 Head");
  table->SetEntry(1, 2500, "Bip01 Tail");
  NiObjectPtr loaded = Load(Save(table));
  ASSERT_NE(loaded, nullptr);
  auto* copy = NiDynamicCast<QXBoneLODExtraData>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetEntryCount(), 2u);
  EXPECT_EQ(copy->GetEntry(1).m_uiDistance, 2500u);
  EXPECT_STREQ(copy->GetEntry(0).m_kBoneName.c_str(), "Bip01 Head");
  EXPECT_STREQ(copy->GetName().c_str(), "QXBoneLOD");

  // A table without entries must still write and read its zero count.
  NiPointer<QXBoneLODExtraData> empty = new QXBoneLODExtraData;
  NiObjectPtr emptyCopy = Load(Save(empty));
  ASSERT_NE(emptyCopy, nullptr);
  EXPECT_EQ(static_cast<QXBoneLODExtraData*>(static_cast<NiObject*>(emptyCopy))->GetEntryCount(), 0u);
}

}  // namespace

namespace {

class EventRecorder : public QXTEventSink<QXSceneNodeEvent> {
 public:
  // Reads the reference count inside the callback, since references held just for the delivery
  // would be gone once Post returns. An event without a node records 0.
  QXEventResult ProcessEvent(const QXSceneNodeEvent* event, QXTEventSource<QXSceneNodeEvent>*) override {
    m_events.push_back(*event);
    m_references = event->m_pkNode ? event->m_pkNode->GetRefCount() : 0;
    return QXEventResult::Continue;
  }
  std::vector<QXSceneNodeEvent> m_events;
  uint32_t m_references = 0;
};

TEST(QXSceneNodeEvents, PostedEventsReachTheSinksWithTheNodeHeld) {
  EventRecorder recorder;
  QXSceneNodeEvents::GetSource().AddEventSink(&recorder);
  NiNodePtr node = new NiNode;
  QXSceneNodeEvents::Post(node, 1, 0);
  // The recorder lives on the stack while the source is shared, so leaving it registered would
  // keep a dangling pointer.
  QXSceneNodeEvents::GetSource().UnregisterSink(&recorder);
  ASSERT_EQ(recorder.m_events.size(), 1u);
  EXPECT_EQ(recorder.m_events[0].m_pkNode, node);
  EXPECT_EQ(recorder.m_events[0].m_uiFirst, 1u);
  // The local pointer accounts for one reference; the second shows that the node was also held
  // elsewhere while the sink ran.
  EXPECT_EQ(recorder.m_references, 2u);
}

}  // namespace
