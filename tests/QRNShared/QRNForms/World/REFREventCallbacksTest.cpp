// Reference event callbacks: the factory registry, the saved form of a
// callback and its recreation, and the stage-item-finished kind.

#include <gtest/gtest.h>

#include <vector>

#include "QRNShared/QRNForms/Quests/StageItemFinishedCallback.h"
#include "QRNShared/QRNForms/World/REFREventCallbacks.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/QXMemStorage.h"

namespace {

// The name is chosen per instance, so one class serves for ordinary, empty and null names. Only
// the pointer is kept, so the characters must outlive the callback, as string literals do.
class NamedCallback : public REFREventCallbacks::IEventCallback {
 public:
  explicit NamedCallback(const char* name = "NamedCallback") : m_name(name) {}
  void Run() override {}
  const char* GetTypeName() const override { return m_name; }

 private:
  const char* m_name;
};

class Sink : public QXTEventSink<StageItemFinishedEvent> {
 public:
  QXEventResult ProcessEvent(const StageItemFinishedEvent* event, QXTEventSource<StageItemFinishedEvent>*) override {
    // The event is copied because the assertions read its fields after Run has returned.
    m_events.push_back(*event);
    return QXEventResult::Continue;
  }
  std::vector<StageItemFinishedEvent> m_events;
};

}  // namespace

TEST(REFREventCallbacks, ANameRegisteredTwiceInAnyCaseAssertsAndKeepsTheFirst) {
  ReportCapture capture;
  {
    REFREventCallbacks::ConcreteEventCallbackFactory<NamedCallback> first("TestKindOfCallback");
    REFREventCallbacks::ConcreteEventCallbackFactory<NamedCallback> second("testKINDofcallback");
    REFREventCallbacks::RegisterEventCallbackFactory(&first);
    REFREventCallbacks::RegisterEventCallbackFactory(&second);
    // One report after two registrations: the first name is taken silently, the second, differing
    // only in case, is refused.
    EXPECT_EQ(capture.Count("Duplicate event callback factory type"), 1);
    EXPECT_TRUE(REFREventCallbacks::IsRegistered(&first));
    EXPECT_FALSE(REFREventCallbacks::IsRegistered(&second));
    EXPECT_EQ(REFREventCallbacks::FindFactory("TESTKINDOFCALLBACK"), &first);
    REFREventCallbacks::UnregisterEventCallbackFactory(&second);
    EXPECT_EQ(capture.Count("Removing non-existing factory type."), 1);
  }
  // The factory left the registry with its destruction.
  EXPECT_EQ(REFREventCallbacks::FindFactory("TestKindOfCallback"), nullptr);
  // Still the single report from the explicit call above: destroying the factories adds none,
  // although the second was never registered.
  EXPECT_EQ(capture.Count("Removing non-existing factory type."), 1);
}

TEST(REFREventCallbacks, ACallbackSavesItsTypeNameWithALengthInTheStoragesByteOrder) {
  uint8_t bytes[16] = {};
  {
    QXMemStorage storage(bytes, sizeof(bytes));
    NamedCallback empty("");
    EXPECT_TRUE(empty.Save(&storage));
    // An empty name is just its four-byte length of zero. A null name is written the same way and
    // moves the position from 4 to 8.
    EXPECT_EQ(storage.GetPosition(), 4u);
    NamedCallback missing(nullptr);
    EXPECT_TRUE(missing.Save(&storage));
    EXPECT_EQ(storage.GetPosition(), 8u);
    for (uint8_t byte : bytes) EXPECT_EQ(byte, 0);
  }
  {
    QXMemStorage storage(bytes, sizeof(bytes));
    // The buffer is written again from its start. In big-endian order the length 5 becomes 0, 0,
    // 0, 5, while the characters keep their order.
    storage.SetBigEndian(true);
    NamedCallback named("Fives");
    EXPECT_TRUE(named.Save(&storage));
    const uint8_t expected[] = {0, 0, 0, 5, 'F', 'i', 'v', 'e', 's'};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 9), std::vector<uint8_t>(expected, expected + 9));
  }
  {
    // Nine bytes are needed, four for the length and five for the characters. Six leave room for
    // only two characters.
    QXMemStorage full(bytes, 6);
    NamedCallback named("Fives");
    EXPECT_FALSE(named.Save(&full));  // the name does not fit
  }
}

TEST(REFREventCallbacks, AStageItemFinishedCallbackIsRecreatedFromItsSaveAndPostsItsValues) {
  ReportCapture capture;
  RegisterEventCallbackFactories();
  RegisterEventCallbackFactories();  // the start-up registration runs once
  EXPECT_EQ(capture.Count("Duplicate event callback factory type"), 0);
  EXPECT_STREQ(StageItemFinishedCallback::kTypeName, "QuestStage");
  ASSERT_NE(REFREventCallbacks::FindFactory("QuestStage"), nullptr);

  uint8_t bytes[64] = {};
  QXMemStorage storage(bytes, sizeof(bytes));
  StageItemFinishedCallback saved(0x12345678u, 0xBEEF, 7);
  ASSERT_TRUE(saved.Save(&storage));
  // The saved form is the type name after its length.
  const uint8_t name[] = {10, 0, 0, 0, 'Q', 'u', 'e', 's', 't', 'S', 't', 'a', 'g', 'e'};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof name), std::vector<uint8_t>(name, name + sizeof name));
  // Save left the position behind the name, and loading reads from the current position.
  storage.Seek(0, QXStorage::kBegin);
  REFREventCallbacks::CallbackPointer loaded = REFREventCallbacks::LoadCallback(&storage);
  ASSERT_TRUE(loaded);
  EXPECT_STREQ(loaded->GetTypeName(), StageItemFinishedCallback::kTypeName);

  Sink sink;
  // Entry 31 of the AI event-source table carries the event.
  AIEventSourceTable::GetStageItemFinishedSource().AddEventSink(&sink);
  saved.Run();
  // The second Run finds this sink gone, so the list must still hold one event. The sink is a
  // local object and has to leave the source before it is destroyed.
  AIEventSourceTable::GetStageItemFinishedSource().UnregisterSink(&sink);
  saved.Run();
  ASSERT_EQ(sink.m_events.size(), 1u);
  EXPECT_EQ(sink.m_events[0].m_value32, 0x12345678u);
  EXPECT_EQ(sink.m_events[0].m_value16, 0xBEEF);
  EXPECT_EQ(sink.m_events[0].m_value8, 7);

  // An unknown name and a name cut short recreate nothing.
  uint8_t unknown[] = {3, 0, 0, 0, 'A', 'b', 'c'};
  // This name is complete, with three characters after a length of 3, but no factory answers to
  // it.
  QXMemStorage unknownStorage(unknown, sizeof(unknown));
  EXPECT_FALSE(REFREventCallbacks::LoadCallback(&unknownStorage));
  // The length announces 30 characters and only two follow.
  uint8_t cut[] = {30, 0, 0, 0, 'S', 't'};
  QXMemStorage cutStorage(cut, sizeof(cut));
  EXPECT_FALSE(REFREventCallbacks::LoadCallback(&cutStorage));
}

TEST(REFREventCallbacks, DestroyingACallbackThatIsStillCountedIsReported) {
  ReportCapture capture;
  { NamedCallback released("Released"); }
  EXPECT_EQ(capture.Count("Bad refcount"), 0);
  auto* held = new NamedCallback("Held");
  // The count is raised by hand, so the delete meets a callback that still counts as held. Nothing
  // raised the count of the one destroyed above, which goes unreported.
  __atomic_add_fetch(held->GetRefCountWord(), 1, __ATOMIC_SEQ_CST);
  delete held;
  EXPECT_EQ(capture.Count("Bad refcount"), 1);
}
