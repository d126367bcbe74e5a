// The open/close state of references: the open flag, the "Open" and "Close"
// sequences of their 3D, the navmesh door obstacles and the animation events.
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraOpenCloseActivateRef.h"
#include "QRNShared/ExtraData/ExtraTeleport.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

// A base form with the interface that records what it is told.
class TestOpenCloseBase : public QRNPlaceholderForm, public VLTOpenCloseForm {
 public:
  explicit TestOpenCloseBase(uint8_t type) : QRNPlaceholderForm(type) {}
  void HandleOpen(QRNObjectREFR* reference, QRNObjectREFR* activator) override {
    m_calls.push_back({"open", reference, activator});
  }
  void HandleClose(QRNObjectREFR* reference, QRNObjectREFR* activator) override {
    m_calls.push_back({"close", reference, activator});
  }
  // One notification, with the pointers as received; a test compares them while the references
  // still exist.
  struct Call {
    std::string m_what;
    QRNObjectREFR* m_reference;
    QRNObjectREFR* m_activator;
  };
  std::vector<Call> m_calls;
};

// Keeps a copy of each event, so the tests can look at it after the sender has returned.
class EventRecorder : public OpenCloseEventSink {
 public:
  void HandleOpenCloseEvent(const OpenCloseEvent& event) override { m_events.push_back(event); }
  std::vector<OpenCloseEvent> m_events;
};

std::map<QRNForm*, std::unique_ptr<ExtraDataList>>& Lists() {
  static std::map<QRNForm*, std::unique_ptr<ExtraDataList>> lists;
  return lists;
}

// Creates the list on first use, so callers can add flags or extras without checking for null.
ExtraDataList* ListOf(QRNForm* form) {
  auto& slot = Lists()[form];
  if (slot == nullptr) slot = std::make_unique<ExtraDataList>();
  return slot.get();
}

class OpenCloseStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExtraDataList::SetFormListFunction(&ListOf);
    AIEventSourceTable::AddOpenCloseSink(&m_recorder);
    // The obstacle manager is a singleton that may already exist. The fixture creates one only if
    // there is none, and TearDown destroys it only in that case.
    m_ownsObstacles = !NavMeshObstacleManager::HasSingleton();
    if (m_ownsObstacles) NavMeshObstacleManager::Create();
    NavMeshObstacleManager::GetSingleton()->Clear();
  }
  void TearDown() override {
    // The recorder is a member of the fixture, so it must leave the global table before the
    // fixture is destroyed.
    AIEventSourceTable::RemoveOpenCloseSink(&m_recorder);
    RegisterWorldFormFactories();  // start-up's hooks back
    Lists().clear();
    // Restores the value the other tests count on, even if a test stopped while it was off.
    CutDoors().SetBool(true);
    NavMeshObstacleManager::GetSingleton()->Clear();
    if (m_ownsObstacles) NavMeshObstacleManager::Destroy();
  }
  // Gives the live setting, so SetBool takes effect for the code under test at once. The setting
  // must be registered, as the result of Find is dereferenced directly.
  static Setting& CutDoors() { return *INISettingCollection::GetSingleton()->Find("bCutDoors:Pathfinding"); }
  // A reference of base with 3D whose controller manager has the named sequences.
  std::unique_ptr<QRNObjectREFR> MakeReference(QRNForm* base, bool with3D, std::vector<const char*> sequences) {
    // The base object is set without registering the reference anywhere. With with3D false the
    // sequence names are ignored, because they live in the controller manager below the 3D root.
    auto reference = std::make_unique<QRNObjectREFR>();
    reference->SetBaseObject(base);
    if (with3D) {
      NiPointer<NiNode> root = new NiNode();
      NiControllerManager* manager = new NiControllerManager();
      root->PrependController(manager);
      for (const char* name : sequences) manager->AddSequence(new NiControllerSequence(name));
      reference->Set3D(root, false);
    }
    return reference;
  }
  // Null when the reference has no 3D or no sequence of that name; the transition table depends on
  // this to skip its last check.
  static NiControllerSequence* Sequence(QRNObjectREFR& reference, const char* name) {
    return FindControllerSequence(FindControllerManager(reference.Get3D()), name);
  }

  TestOpenCloseBase m_door{kFormTypeDOOR};
  TestOpenCloseBase m_activator{kFormTypeACTI};
  TestOpenCloseBase m_flora{kFormTypeFLOR};
  EventRecorder m_recorder;
  bool m_ownsObstacles = false;
};

TEST_F(OpenCloseStateTest, TransitionsTableOfStatesAndRequests) {
  struct Case {
    const char* m_name;
    TestOpenCloseBase* m_base;
    bool m_with3D;
    std::vector<const char*> m_sequences;
    bool m_startOpen;
    bool m_open;
    bool m_instant;
    bool m_result;
    int m_state;
  };
  const std::vector<const char*> both = {"Open", "Close"};
  // The result tells whether the request was carried out, and the state what is left behind; the
  // two can disagree. With Close missing, an opening request returns false and plays nothing, but
  // the flag is set, so the state is kOpen. Without 3D a closing request also returns false and
  // still clears the flag. A refused form type reports kNone.
  const std::vector<Case> cases = {
      {"opening plays Open", &m_door, true, both, false, true, false, true, VLTOpenCloseForm::kOpening},
      {"closing plays Close", &m_door, true, both, true, false, false, true, VLTOpenCloseForm::kClosing},
      {"opening instantly is open", &m_door, true, both, false, true, true, true, VLTOpenCloseForm::kOpen},
      {"closing instantly is closed", &m_activator, true, both, true, false, true, true, VLTOpenCloseForm::kClosed},
      {"no Close sequence: flag set, nothing plays", &m_door, true, {"Open"}, false, true, false, false,
       VLTOpenCloseForm::kOpen},
      {"no 3D: flag cleared, false", &m_door, false, {}, true, false, false, false, VLTOpenCloseForm::kClosed},
      {"flora is refused", &m_flora, true, both, false, true, false, false, VLTOpenCloseForm::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    std::unique_ptr<QRNObjectREFR> reference = MakeReference(c.m_base, c.m_with3D, c.m_sequences);
    // Sets the flag directly instead of calling SetOpenState, so no sequence is running when the
    // request under test arrives.
    if (c.m_startOpen) ListOf(reference.get())->AddActionFlags(VLTOpenCloseForm::kOpenActionFlag);
    EXPECT_EQ(VLTOpenCloseForm::SetOpenState(reference.get(), c.m_open, c.m_instant), c.m_result);
    EXPECT_EQ(VLTOpenCloseForm::GetOpenState(reference.get()), c.m_state);
    // A refused reference has no meaningful flag, so it is left out of this check.
    if (c.m_state != VLTOpenCloseForm::kNone) {
      EXPECT_EQ(ListOf(reference.get())->IsActionFlagSet(VLTOpenCloseForm::kOpenActionFlag), c.m_open);
    }
    if (NiControllerSequence* open = Sequence(*reference, "Open")) {
      // Only a sequence that is playing stays active; an instant change leaves both stopped.
      EXPECT_EQ(open->IsActive(), c.m_result && c.m_open && !c.m_instant);
    }
  }
  EXPECT_EQ(VLTOpenCloseForm::GetOpenState(nullptr), VLTOpenCloseForm::kNone);
  EXPECT_FALSE(VLTOpenCloseForm::SetOpenState(nullptr, true, true));
}

TEST_F(OpenCloseStateTest, InstantDoorChangesMoveTheNavMeshObstacleUnlessTheDoorTeleports) {
  NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingleton();
  std::unique_ptr<QRNObjectREFR> door = MakeReference(&m_door, true, {"Open", "Close"});
  door->SetFormID(0x00FE0101, false);
  const uint32_t id = door->GetFormID();
  VLTOpenCloseForm::SetOpenState(door.get(), true, false);
  EXPECT_FALSE(obstacles->IsDoorOpen(id));  // animated changes leave the obstacles alone
  // The open flag is already set by the animated request, yet the instant request still has to
  // update the obstacle.
  VLTOpenCloseForm::SetOpenState(door.get(), true, true);
  EXPECT_TRUE(obstacles->IsDoorOpen(id));
  VLTOpenCloseForm::SetOpenState(door.get(), false, true);
  EXPECT_FALSE(obstacles->IsDoorOpen(id));
  EXPECT_TRUE(obstacles->IsDoorClosed(id));

  // With the setting off, an instant opening does not reach the obstacles, so the door keeps the
  // closed entry made just before.
  CutDoors().SetBool(false);
  VLTOpenCloseForm::SetOpenState(door.get(), true, true);
  EXPECT_TRUE(obstacles->IsDoorClosed(id));
  // Needed before the next check: with the setting off, the load door would stay out of the
  // obstacles for the wrong reason.
  CutDoors().SetBool(true);

  // A load door is never an obstacle.
  std::unique_ptr<QRNObjectREFR> teleport = MakeReference(&m_door, true, {"Open", "Close"});
  teleport->SetFormID(0x00FE0102, false);
  ListOf(teleport.get())->AddExtra(new ExtraTeleport());
  // The request closes the door, because a closed entry is what an ordinary door would get here;
  // its absence shows that the teleport data kept it out.
  VLTOpenCloseForm::SetOpenState(teleport.get(), false, true);
  EXPECT_FALSE(obstacles->IsDoorClosed(teleport->GetFormID()));

  std::unique_ptr<QRNObjectREFR> chest = MakeReference(&m_activator, true, {"Open", "Close"});
  chest->SetFormID(0x00FE0103, false);
  VLTOpenCloseForm::SetOpenState(chest.get(), true, true);
  EXPECT_FALSE(obstacles->IsDoorOpen(chest->GetFormID()));  // only doors are obstacles
}

TEST_F(OpenCloseStateTest, AnimationEventsTellTheFormAndTheListeners) {
  struct Case {
    const char* m_name;
    const char* m_event;
    bool m_withActivator;
    const char* m_call;  // "" for none
    int m_sent;          // -1: nothing sent; else the opened flag
  };
  // The form is told only if an activator was stored, while listeners hear of each recognised
  // event. So Close without an activator gives no call but one event, with a null activator and
  // opened false. Event names are compared with case.
  const std::vector<Case> cases = {
      {"Open with an activator", "Open", true, "open", 1},
      {"Close with an activator", "Close", true, "close", 0},
      {"Close without one", "Close", false, "", 0},
      {"lower case is ignored", "open", true, "", -1},
      {"another event is ignored", "SoundPlay", true, "", -1},
  };
  QRNObjectREFR user;
  QXPointerHandle<QRNObjectREFR> userHandle;
  // The extra data refers to the user through a handle, not a pointer, so the user needs one
  // before the cases run.
  user.GetHandle(userHandle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    // m_door and the recorder serve all cases, so entries of the previous case must go before the
    // counts are checked.
    m_door.m_calls.clear();
    m_recorder.m_events.clear();
    std::unique_ptr<QRNObjectREFR> door = MakeReference(&m_door, true, {"Open", "Close"});
    ExtraDataList* list = ListOf(door.get());
    if (c.m_withActivator) list->AddExtra(new ExtraOpenCloseActivateRef(userHandle));
    VLTOpenCloseForm::HandleAnimationEvent(door.get(), c.m_event);
    // Fatal on purpose: the checks below index the first entry.
    ASSERT_EQ(m_door.m_calls.size(), std::string(c.m_call).empty() ? 0u : 1u);
    if (!m_door.m_calls.empty()) {
      EXPECT_EQ(m_door.m_calls[0].m_what, c.m_call);
      EXPECT_EQ(m_door.m_calls[0].m_reference, door.get());
      EXPECT_EQ(m_door.m_calls[0].m_activator, &user);
      EXPECT_EQ(list->Find<ExtraOpenCloseActivateRef>(), nullptr);  // consumed
    }
    ASSERT_EQ(m_recorder.m_events.size(), c.m_sent < 0 ? 0u : 1u);
    if (c.m_sent >= 0) {
      EXPECT_EQ(m_recorder.m_events[0].reference, door.get());
      EXPECT_EQ(m_recorder.m_events[0].activator, c.m_withActivator ? &user : nullptr);
      EXPECT_EQ(m_recorder.m_events[0].opened, c.m_sent == 1);
    }
  }
  m_recorder.m_events.clear();
  VLTOpenCloseForm::HandleAnimationEvent(nullptr, "Open");
  EXPECT_TRUE(m_recorder.m_events.empty());
}

TEST_F(OpenCloseStateTest, OnlyActivatorsContainersAndDoorsAreOpenCloseTypes) {
  TestOpenCloseBase container(kFormTypeCONT);
  TestOpenCloseBase furniture(kFormTypeFURN);
  // The cast matters: the interface is a second base, so its address is not that of the form
  // itself.
  EXPECT_EQ(GetFormAsOpenCloseForm(&container), static_cast<VLTOpenCloseForm*>(&container));
  // This object implements the interface as well, so the null shows that the form type decides and
  // not the class.
  EXPECT_EQ(GetFormAsOpenCloseForm(&furniture), nullptr);
  EXPECT_FALSE(IsOpenCloseFormType(nullptr));
}

}  // namespace
