// References as holders of animation graphs: the graph files their models
// name, the graph manager kept in their extra data, graph events, and the
// graphs' set-up and release with the 3D.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXShader/QXShaderManager.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QXAnimation/QXAnimationGraphManager.h"
#include "QRNShared/Animation/VLTFootIkRaycastInterfaceDB.h"
#include "QRNShared/ExtraData/ExtraAnimGraphManager.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraOwnership.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXShader/QXFadeNode.h"
#include "QXResource/FileFinder.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/GraphPhysicsStepListener.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "tests/QXHavok/PhysicsTestSupport.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "tools/SampleData/SampleDataBuilder.h"
#include "tools/SampleData/SampleFootIkCharacter.h"
#include "tools/SampleData/SamplePhysics.h"
#include "tests/QRNShared/Havok/PlacedBoxReference.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"

namespace {

// The warning category as the int that ReportCapture::Count takes. The tests pass -1 in its place
// when they look for a report by its text and name no category.
constexpr int kAnimation = static_cast<int>(WarningCategory::Animation);

// A base object of the type with the model.
class ModelObject : public QRNBoundObject {
 public:
  ModelObject(uint8_t type, const char* model) : QRNBoundObject(type) { SetModelPath(model); }
};

// A reference that counts the graph events it hears.
class ListeningReference : public QRNObjectREFR {
 public:
  // The tag is copied into a std::string first, so the record stays good after the event is gone.
  // The base class then handles the event and its own result is returned, so whether later sinks
  // hear the event depends on the reference's real answer and not on this override.
  QXEventResult ProcessEvent(const QXAnimationGraphEvent* event, QXTEventSource<QXAnimationGraphEvent>* source) override {
    m_heard.push_back(event->m_tag.c_str());
    return QRNObjectREFR::ProcessEvent(event, source);
  }
  std::vector<std::string> m_heard;
};

// Counts the events that reach it and lets them go on. Registered behind another sink, it shows
// whether that sink let the event pass.
class CountingSink : public QXTEventSink<QXAnimationGraphEvent> {
 public:
  QXEventResult ProcessEvent(const QXAnimationGraphEvent*, QXTEventSource<QXAnimationGraphEvent>*) override {
    ++m_count;
    return QXEventResult::Continue;
  }
  int m_count = 0;
};

// A manager over one new (unloaded) graph of the reference.
QXAnimationGraphManagerPtr ManagerFor(QRNObjectREFR& reference, uint32_t graphCount = 1) {
  // The reference itself makes each graph, and whether it managed to is not checked here. The
  // array and the local pointers go at the return, so the caller's pointer is the only holder of
  // the manager: a count of 1, which the foot IK test relies on.
  QXAnimationGraphManager::GraphArray graphs;
  for (uint32_t i = 0; i < graphCount; ++i) {
    QXhkbAnimationGraphPtr graph;
    reference.ConstructAnimationGraph(graph);
    graphs.Add(graph);
  }
  return QXAnimationGraphManagerPtr(new QXAnimationGraphManager(graphs));
}

// Finds a graph by walking the manager with a visitor, which keeps the pointer it is given; the
// answer is null when nothing is visited. The manager is dereferenced without a check, so it must
// not be null. The graph comes back as a bare pointer, good only while something holds the
// manager.
QXhkbAnimationGraph* FirstGraph(const QXAnimationGraphManagerPtr& manager) {
  struct First : QXAnimationGraphManager::GraphVisitor {
    uint32_t Visit(QXhkbAnimationGraph* graph) override {
      m_graph = graph;
      return 0;
    }
    QXhkbAnimationGraph* m_graph = nullptr;
  } first;
  manager->VisitGraphs(first);
  return first.m_graph;
}

// Shows the interior cell (its 3D made, active).
void ShowCell(QRNObjectCELL& cell) {
  cell.SetInterior(true);
  cell.Create3D();
  cell.SetLoadState(QRNObjectCELL::kLoadStateActive);
}

// ...with its physics world, which has no gravity; the world.
phxWorld* ShowCellWithWorld(QRNObjectCELL& cell) {
  // The physics are set up after the cell is shown. The result can be null, so callers assert on
  // it before use. With gravity at zero nothing falls, so any movement of a body that a test
  // measures comes from the animation and not from its weight.
  ShowCell(cell);
  cell.InitCellPhysics();
  phxWorld* world = cell.GetPhysicsWorld();
  if (world != nullptr) world->GetWorld()->setGravity({0, 0, 0, 0});
  return world;
}

// The animation system for a test's scope, made and ended as start-up and shutdown do.
struct AnimationSystemScope {
  AnimationSystemScope() { InitAnimationSystem(); }
  ~AnimationSystemScope() { ShutdownAnimationSystem(); }
  // A copy would run the shutdown a second time at its own end, so copying is ruled out.
  AnimationSystemScope(const AnimationSystemScope&) = delete;
  AnimationSystemScope& operator=(const AnimationSystemScope&) = delete;
};

// A data folder with the files, searched by a file finder of its own.
class AnimationFiles : public testing::Test {
 protected:
  // The animation system comes up first and the finder last, and the Data folder exists before the
  // finder is told to search it. The search folder is handed over with a closing slash, since the
  // names looked up are appended below it.
  void SetUp() override {
    InitAnimationSystem();
    std::filesystem::create_directories(m_folder.GetPath() / "Data");
    m_finder = std::make_unique<FileFinder>(false);
    m_finder->AddSearchFolder(((m_folder.GetPath() / "Data").string() + "/").c_str());
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the finder goes while the animation system is still up.
    m_finder.reset();
    ShutdownAnimationSystem();
    phxWorld::ResetFrameTime();  // the frames' physics time, as a new start has it
  }
  // The content is one plain word and no behaviour project, so such a file serves only to be found
  // by name. A test that needs a graph to load writes its files with the SampleData functions
  // instead.
  void WriteDataFile(const std::string& name) const { m_folder.Write("Data/" + name, "behaviour"); }

  // The data folder's files through the resource system, and the behaviour
  // file database, for the scope's life.
  class LooseData {
   public:
    // The order matters: the resource system must be up before it has a location list to add to,
    // and the database starts last, when the folder can already be reached. Tests write their
    // files first and declare this object before their references, so it outlives everything that
    // reads through it.
    explicit LooseData(const std::filesystem::path& folder) {
      QXResource::Initialize();
      m_location = std::make_unique<QXResource::LooseFileLocation>(folder.string().c_str());
      QXResource::GetLocationList()->AddLocation(m_location.get(), 0);
      QXhkbHkxDB::Initialize();
    }
    ~LooseData() {
      // The reverse of the constructor. The list was handed a bare pointer, so the location leaves
      // it here, while the object still lives; the unique_ptr frees it only after this body has
      // run.
      QXhkbHkxDB::Shutdown();
      QXResource::GetLocationList()->RemoveLocation(m_location.get());
      QXResource::Shutdown();
    }
    LooseData(const LooseData&) = delete;
    LooseData& operator=(const LooseData&) = delete;

   private:
    std::unique_ptr<QXResource::LooseFileLocation> m_location;
  };

  // Declared before the finder, so it is destroyed after it: the folder is still there as long as
  // something may search it.
  TemporaryWorkingFolder m_folder;
  std::unique_ptr<FileFinder> m_finder;
};

}  // namespace

TEST(ReferenceAnimationGraph, AReferenceWithoutAGraphAnswersTheDefaults) {
  // The reference has neither base object nor 3D. Each question must answer false and leave the
  // caller's pointer null, and merely asking must not put a manager extra on the list.
  ReportCapture capture;
  AnimationSystemScope animation;
  QRNObjectREFR reference;
  QXAnimationGraphManagerPtr manager;
  EXPECT_FALSE(reference.HasAnimationGraphManager());
  EXPECT_FALSE(reference.GetAnimationGraphManager(manager));
  EXPECT_EQ(manager.Get(), nullptr);
  EXPECT_FALSE(reference.GetExtraDataList().HasType(kExtraAnimGraphManager));
  // Without 3D there is nothing to target; without a manager, setting targets warns.
  IAnimationGraphManagerHolder::NodeArray nodes;
  EXPECT_FALSE(reference.PopulateGraphNodesToTarget(nodes));
  EXPECT_FALSE(reference.SetupAnimationGraphTargets());
  // The NiPointer on the next line holds the new node for the rest of the test, as the array does
  // not own it. With a real node in the array, the refusal and its warning can only come from the
  // missing manager.
  nodes.Add(new NiNode());
  NiPointer<NiAVObject> hold(nodes[0]);
  EXPECT_FALSE(reference.SetAnimationGraphTargets(nodes));
  EXPECT_EQ(capture.Count("Attempting to set targets on null QXAnimationGraphManager, aborting.", kAnimation), 1);
  EXPECT_FALSE(reference.NeedsAnimationUpdate());
  // No node, no graph files.
  IAnimationGraphManagerHolder::PathArray paths;
  EXPECT_FALSE(reference.CollectGraphFiles(nullptr, paths));
  EXPECT_TRUE(paths.IsEmpty());
  // No paths at all is a consistency failure.
  EXPECT_FALSE(reference.CreateAnimationGraphManager(paths));
  EXPECT_EQ(capture.Count("CreateAnimationGraphManager: No project files?", -1), 1);
  EXPECT_FALSE(reference.HasAnimationGraphManager());
}

TEST_F(AnimationFiles, TheGraphFileComesFromTheModelsExtraDataOrTheBaseModelOfTheKindsThatNameOne) {
  // The only file on disk. Horse.hkx, named by the extra data of two cases, is never written, yet
  // both expect it: a name in the extra data is taken without looking for the file. It also counts
  // for a static, whose model path alone gives nothing.
  WriteDataFile("Meshes/Doors/Gate.hkx");
  const struct {
    uint8_t type;
    const char* model;
    const char* extraData;  // the root's behaviour graph extra data, or null
    const char* expected;   // null: none found
  } cases[] = {
      {kFormTypeDOOR, "Doors\\Gate.nif", nullptr, "Doors\\Gate.hkx"},
      {kFormTypeACTI, "doors\\gate.NIF", nullptr, "doors\\gate.hkx"},
      {kFormTypeCONT, "Doors\\Gate.nif", nullptr, "Doors\\Gate.hkx"},
      {kFormTypeMSTT, "Doors\\Gate.nif", nullptr, "Doors\\Gate.hkx"},
      {kFormTypePROJ, "Doors\\Gate.nif", nullptr, "Doors\\Gate.hkx"},
      {kFormTypeHAZD, "Doors\\Gate.nif", nullptr, "Doors\\Gate.hkx"},
      {kFormTypeSTAT, "Doors\\Gate.nif", nullptr, nullptr},        // statics do not name one by their model
      {kFormTypeFURN, "Doors\\Gate.nif", nullptr, nullptr},
      {kFormTypeDOOR, "Doors\\Missing.nif", nullptr, nullptr},     // no such behaviour file
      {kFormTypeDOOR, "Doors\\Gate", nullptr, nullptr},            // no extension
      {kFormTypeSTAT, "Doors\\Gate.nif", "Characters\\Horse.hkx", "Characters\\Horse.hkx"},
      {kFormTypeDOOR, "Doors\\Missing.nif", "Characters\\Horse.hkx", "Characters\\Horse.hkx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.model);
    ModelObject base(c.type, c.model);
    QRNObjectREFR reference;
    reference.SetBaseObject(&base);
    NiPointer<NiNode> root(new NiNode());
    // The root is built by hand, so no model file is read. Without extra data on it, the answer
    // can come only from the base object's type and model path.
    if (c.extraData != nullptr) {
      auto* graph = new QXBehaviorGraphExtraData();
      graph->SetBehaviorGraphFile(NiFixedString(c.extraData));
      root->AddExtraData(graph);
    }
    // The 2 sets aside room and adds no entries: a case that finds nothing expects the array to be
    // empty still.
    IAnimationGraphManagerHolder::PathArray paths(2);
    // For doors\gate.NIF the answer is doors\gate.hkx. The extension is swapped whatever its case,
    // the rest keeps the model's own lettering, and the file is found although it is written on
    // disk as Doors/Gate.hkx. A model path with no extension has nothing to swap and gives no
    // file.
    EXPECT_EQ(reference.CollectGraphFiles(root, paths), c.expected != nullptr);
    if (c.expected != nullptr) {
      ASSERT_EQ(paths.GetSize(), 1u);
      EXPECT_STREQ(paths[0].c_str(), c.expected);
    } else {
      EXPECT_TRUE(paths.IsEmpty());
    }
    reference.SetBaseObject(nullptr);
  }
}

TEST_F(AnimationFiles, LoadingThe3DOfADoorWithABehaviourFileTriesItsGraphAndReportsThatNoProjectLoads) {
  // Only the first of the two doors has a behaviour file beside its model. The second is the
  // control: it must load its 3D without trying a graph or reporting anything.
  WriteDataFile("Meshes/Doors/Gate.hkx");
  for (const char* model : {"Doors\\Gate.nif", "Doors\\Plain.nif"}) {
    SCOPED_TRACE(model);
    ReportCapture capture;
    ModelObject door(kFormTypeDOOR, model);
    QRNObjectREFR reference;
    // The form ID comes back in the expected warning as eight hex digits, 0100ABCD, after the
    // reference's name, which is blank because none is set.
    reference.SetFormID(0x0100ABCD, false);
    reference.SetBaseObject(&door);
    NiPointer<QXFadeNode> root(new QXFadeNode());
    // The 3D is given before the load, so Load3D answers with this same root and the test needs no
    // model file on disk.
    reference.Set3D(root, false);
    EXPECT_EQ(reference.Load3D(), static_cast<NiAVObject*>(root));
    // The behaviour kit finds no project yet: no manager, the 3D keeps its controllers.
    EXPECT_FALSE(reference.HasAnimationGraphManager());
    EXPECT_FALSE(reference.GetExtraDataList().HasType(kExtraAnimGraphManager));
    const bool hasFile = std::string(model) == "Doors\\Gate.nif";
    EXPECT_EQ(capture.Count("There was a problem loading the project data or behavior graph for Doors\\Gate.hkx",
                            kAnimation),
              hasFile ? 1 : 0);
    EXPECT_EQ(capture.Count("Failed initializing behavior graph on '' (0100ABCD).  If no more specific warnings, "
                            "could not find project file.",
                            kAnimation),
              hasFile ? 1 : 0);
    EXPECT_EQ(capture.Count("", kAnimation), hasFile ? 2 : 0);
    reference.Set3D(nullptr, false);
    reference.SetBaseObject(nullptr);
  }
}

TEST_F(AnimationFiles, AReferenceWhoseModelNamesTheSampleProjectGetsAWorkingGraphOnItsBones) {
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleBehaviorProject((m_folder.GetPath() / "Data").string(), written))
      << written.m_error;
  // The behaviour files are read through the resource system from the data folder.
  LooseData data(m_folder.GetPath() / "Data");
  ReportCapture capture;
  ModelObject door(kFormTypeDOOR, "Actors\\Sample\\Sample.nif");
  QRNObjectREFR reference;
  reference.SetFormID(0x0100ABCE, false);
  reference.SetBaseObject(&door);
  NiPointer<QXFadeNode> root(new QXFadeNode());
  // The nodes bear the names of the rig's bones, in a chain of pelvis, spine and head; the bone
  // map checked below has three entries with the spine at index 1. Bare pointers are enough here,
  // since each parent holds its children and the root is held by a NiPointer.
  auto* pelvis = new NiNode();
  pelvis->SetName("Bip01");
  auto* spine = new NiNode();
  spine->SetName("Bip01 Spine");
  auto* head = new NiNode();
  head->SetName("Bip01 Head");
  root->AttachChild(pelvis);
  pelvis->AttachChild(spine);
  spine->AttachChild(head);
  // As the sample creature's model: Bip01 and its spine carry the rig's ragdoll.
  SampleData::AttachRagdollBodies({pelvis, spine}, {-1, 0}, 0.06f);
  reference.Set3D(root, false);
  EXPECT_EQ(reference.Load3D(), static_cast<NiAVObject*>(root));
  // The graph takes the model's bodies over as its ragdoll, without a word.
  EXPECT_EQ(capture.Count("", kAnimation), 0);
  ASSERT_TRUE(reference.HasAnimationGraphManager());
  QXAnimationGraphManagerPtr manager;
  ASSERT_TRUE(reference.GetAnimationGraphManager(manager));
  QXhkbAnimationGraph* graph = FirstGraph(manager);
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->IsActive());
  EXPECT_TRUE(graph->HasRagdoll());
  EXPECT_EQ(graph->GetWorld(), nullptr) << "a reference in no cell has no physics world";
  EXPECT_EQ(graph->GetTarget(), static_cast<NiAVObject*>(root));
  ASSERT_EQ(graph->GetBoneMap().size(), 3u);
  EXPECT_EQ(graph->GetBoneMap()[1], static_cast<NiAVObject*>(spine));
  // Stepped, the idle clip turns the spine.
  QXhkbAnimationGraph::UpdateData step;
  // The reference stands in no cell whose frames would step it, so the graph is stepped directly,
  // by one whole second.
  step.m_timeDelta = 1.0f;
  step.m_forceFullUpdate = true;
  graph->Update(step, nullptr);
  // A turn by an angle a about y leaves entry (1, 1) at 1 and puts cos a at (0, 0). After a
  // quarter turn, cos 90 degrees is 0, so the pair 1 and 0 shows both the axis and the amount.
  EXPECT_NEAR(spine->GetRotate().GetEntry(1, 1), 1.0f, 1e-4f);
  EXPECT_NEAR(spine->GetRotate().GetEntry(0, 0), 0.0f, 1e-4f);
  reference.UnloadAnimationGraphs();
  reference.Set3D(nullptr, false);
  reference.SetBaseObject(nullptr);
  // The bare graph pointer is cleared before the manager is released, because the pointer here may
  // be the manager's last holder and the graph may go with it.
  graph = nullptr;
  manager = nullptr;
}

TEST_F(AnimationFiles, AnAnimatedReferenceInAShownCellPosesItsBonesEachFrameAndLosesItsManagerWithIts3D) {
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleBehaviorProject((m_folder.GetPath() / "Data").string(), written))
      << written.m_error;
  LooseData data(m_folder.GetPath() / "Data");
  ReportCapture capture;
  ModelObject door(kFormTypeDOOR, "Actors\\Sample\\Sample.nif");
  // Made on the heap because it goes into a cell. It is given up through QRNObjectREFR::Release at
  // the end, after the cell has let go of it and its base object is detached.
  auto* reference = new QRNObjectREFR();
  reference->SetFormID(0x0100ABCF, false);
  reference->SetBaseObject(&door);
  NiPointer<QXFadeNode> root(new QXFadeNode());
  auto* pelvis = new NiNode();
  pelvis->SetName("Bip01");
  auto* spine = new NiNode();
  spine->SetName("Bip01 Spine");
  root->AttachChild(pelvis);
  pelvis->AttachChild(spine);
  reference->Set3D(root, false);
  ASSERT_EQ(reference->Load3D(), static_cast<NiAVObject*>(root));
  ASSERT_TRUE(reference->HasAnimationGraphManager());
  QRNObjectCELL cell;
  ShowCell(cell);
  cell.AddReference(reference);
  ASSERT_EQ(cell.GetReferenceCount(), 1u);
  // The cell's frames step the graph: the idle clip turns the spine over its second.
  const float before = spine->GetRotate().GetEntry(0, 0);
  // Twenty frames of 0.05 s cover one second. Frames that differ from the starting pose are
  // counted, and one is enough; checking only the last pose could fail if the clip had come round
  // to its start by then.
  uint32_t posedFrames = 0;
  for (int frame = 0; frame < 20; ++frame) {
    cell.UpdateLoadedCell(0.05f);
    if (spine->GetRotate().GetEntry(0, 0) != before) ++posedFrames;
  }
  EXPECT_GT(posedFrames, 0u);
  // Bad frame times step nothing.
  const NiMatrix3 posed = spine->GetRotate();
  // The comparison that follows is exact, with no tolerance: a negative time must leave the bone
  // untouched, not nearly so.
  cell.UpdateLoadedCell(-1.0f);
  EXPECT_EQ(spine->GetRotate().GetEntry(0, 0), posed.GetEntry(0, 0));
  // Without its 3D the reference holds no manager and the frames go on.
  reference->Set3D(nullptr, false);
  EXPECT_FALSE(reference->HasAnimationGraphManager());
  EXPECT_FALSE(reference->GetExtraDataList().HasType(kExtraAnimGraphManager));
  // The reference is still in the cell but has no 3D and no manager now, so this frame shows that
  // the cell's update copes with such a reference.
  cell.UpdateLoadedCell(0.05f);
  cell.RemoveReference(reference);
  reference->SetBaseObject(nullptr);
  QRNObjectREFR::Release(reference);
  cell.ClearLoadedState();
}

TEST(ReferenceAnimationGraph, TheManagerLivesInTheExtraDataAndItsGraphsJoinAndLeaveTheFootIkDatabase) {
  ReportCapture capture;
  AnimationSystemScope animation;
  VLTFootIkRaycastInterfaceDB* footIk = VLTFootIkRaycastInterfaceDB::GetSingleton();
  ASSERT_NE(footIk, nullptr);
  // The counts below are taken relative to this one, so the test holds whatever the database
  // already contains.
  const uint32_t registered = footIk->GetGraphCount();
  QRNObjectREFR reference;
  // Two graphs, so that joining and leaving are seen to cover the manager's whole set and not just
  // its first graph.
  QXAnimationGraphManagerPtr manager = ManagerFor(reference, 2);
  EXPECT_EQ(manager->GetRefCount(), 1u);
  ASSERT_TRUE(reference.ChangeAnimationGraphManager(manager));
  EXPECT_TRUE(reference.GetExtraDataList().HasType(kExtraAnimGraphManager));
  EXPECT_EQ(manager->GetRefCount(), 2u);  // ours and the extra's
  QXAnimationGraphManagerPtr held;
  EXPECT_TRUE(reference.GetAnimationGraphManager(held));
  EXPECT_EQ(held.Get(), manager.Get());
  // This third holder is let go at once. Otherwise the manager's count after the swap below would
  // be 2 and not the 1 that shows the extra has dropped it.
  held.Release();
  // Both graphs are registered under the reference's handle.
  QXPointerHandle<QRNObjectREFR> handle;
  reference.GetHandle(handle);
  EXPECT_EQ(footIk->GetGraphCount(), registered + 2);
  uint32_t value = 0;
  // The bare pointer stays good through the swaps and the reset below, because this test's own
  // manager pointer keeps the graph alive even when the reference has dropped it.
  QXhkbAnimationGraph* graph = FirstGraph(manager);
  EXPECT_TRUE(footIk->GetReferenceHandle(graph, value));
  EXPECT_EQ(value, handle.GetValue());
  EXPECT_EQ(graph->GetOwner(), static_cast<void*>(&reference));
  // The same manager again changes nothing.
  EXPECT_TRUE(reference.ChangeAnimationGraphManager(manager));
  EXPECT_EQ(footIk->GetGraphCount(), registered + 2);
  // Another manager takes the place of the first: its graph joins, the first's leave.
  QXAnimationGraphManagerPtr other = ManagerFor(reference);
  EXPECT_TRUE(reference.ChangeAnimationGraphManager(other));
  EXPECT_FALSE(footIk->IsRegistered(graph));
  EXPECT_TRUE(footIk->IsRegistered(FirstGraph(other)));
  // Two graphs left and one joined: from registered + 2 to registered + 1.
  EXPECT_EQ(footIk->GetGraphCount(), registered + 1);
  EXPECT_EQ(manager->GetRefCount(), 1u);
  // The first manager goes back in, so the reset below has two graphs to take out and must bring
  // the count all the way down to where it began.
  EXPECT_TRUE(reference.ChangeAnimationGraphManager(manager));
  EXPECT_FALSE(footIk->IsRegistered(FirstGraph(other)));
  // Dropping it takes the graphs out of the database and the extra off the list.
  reference.ResetAnimationGraphManager();
  EXPECT_FALSE(reference.GetExtraDataList().HasType(kExtraAnimGraphManager));
  EXPECT_FALSE(footIk->IsRegistered(graph));
  EXPECT_EQ(footIk->GetGraphCount(), registered);
  EXPECT_EQ(manager->GetRefCount(), 1u);
  EXPECT_EQ(capture.Count("", -1), 0);
}

TEST(ReferenceAnimationGraph, GraphEventsReachTheReferenceWhichLetsTheOtherSinksHearThemToo) {
  AnimationSystemScope animation;
  ListeningReference reference;
  QXhkbAnimationGraphPtr graph;
  ASSERT_TRUE(reference.ConstructAnimationGraph(graph));
  EXPECT_FALSE(reference.SetupAnimEventSinks(nullptr));
  // The reference is registered before the counting sink. One event heard by both shows that the
  // reference's answer does not stop it on the way.
  ASSERT_TRUE(reference.SetupAnimEventSinks(graph.Get()));
  CountingSink after;
  graph->AddEventSink(&after);
  const QXAnimationGraphEvent event(QXFixedString("SoundPlay"), &reference);
  graph->SendEvent(&event);
  ASSERT_EQ(reference.m_heard.size(), 1u);
  EXPECT_EQ(reference.m_heard[0], "SoundPlay");
  EXPECT_EQ(after.m_count, 1);
  EXPECT_EQ(event.m_holder, &reference);
  EXPECT_STREQ(event.m_payload.c_str(), "");
  // A manager the reference lets go of no longer calls it.
  QXAnimationGraphManager::GraphArray graphs;
  // The graph already has the reference as a sink. It is wrapped in a manager only so that the
  // reference can take that manager and then let it go; the test's own pointer keeps the graph
  // alive afterwards.
  graphs.Add(graph);
  reference.SetAnimationGraphManager(new QXAnimationGraphManager(graphs));
  reference.SetAnimationGraphManager(QXAnimationGraphManagerPtr());
  graph->SendEvent(&event);
  EXPECT_EQ(reference.m_heard.size(), 1u);
  // The second event was really sent, since this sink heard it. The reference's unchanged count
  // therefore means that it was unhooked, not that nothing happened.
  EXPECT_EQ(after.m_count, 2);
  // The sink is a local declared after the graph, so it is destroyed first. It must leave the
  // graph's list before then, or the graph would keep a pointer to a dead object.
  graph->UnregisterSink(&after);
}

TEST(ReferenceAnimationGraph, Setting3DTargetsTheGraphsOnceAndReleasingItDropsTheManager) {
  ReportCapture capture;
  AnimationSystemScope animation;
  QRNBoundObject door(kFormTypeDOOR);
  QRNObjectREFR reference;
  reference.SetBaseObject(&door);
  NiPointer<QXFadeNode> root(new QXFadeNode());
  auto* controllers = new NiControllerManager();
  // The controller starts out active, so that finding it inactive after the set-up means the
  // set-up stopped it.
  controllers->SetFlags(NiTimeController::ACTIVE_MASK);
  controllers->AddSequence(new NiControllerSequence(NiFixedString("Open")));
  root->PrependController(controllers);
  reference.Set3D(root, false);
  QXAnimationGraphManagerPtr manager = ManagerFor(reference);
  // The manager is put in only after the 3D is set, and the set-up is then called directly. That
  // way the targeting can be watched on its own, with a graph that has no behaviour loaded.
  reference.ChangeAnimationGraphManager(manager);
  QXhkbAnimationGraph* graph = FirstGraph(manager);
  // The graph takes the 3D; the model's own controllers stop.
  reference.SetupAnimationGraph();
  EXPECT_EQ(graph->GetTarget(), static_cast<NiAVObject*>(root));
  EXPECT_FALSE(controllers->GetActive());
  // A second set-up would target the graphs again: refused.
  reference.SetupAnimationGraph();
  EXPECT_EQ(capture.Count("Precondition: This function should only be used to set up the targets once.", -1), 1);
  // Releasing the 3D drops the manager first, so the 3D goes without complaint.
  reference.Set3D(nullptr, false);
  EXPECT_EQ(reference.Get3D(), nullptr);
  EXPECT_FALSE(reference.HasAnimationGraphManager());
  // Asking about the graph is still allowed although the reference has dropped its manager,
  // because the local pointer holds it.
  EXPECT_FALSE(VLTFootIkRaycastInterfaceDB::GetSingleton()->IsRegistered(graph));
  EXPECT_EQ(capture.Count("Precondition: If we are clearing the 3D", -1), 0);
  // The manager outlives its place on the reference here too, yet nothing is reported, since the
  // base is a door. The NPC test below does the same with an NPC base and expects the report.
  EXPECT_EQ(capture.Count("dangling references", kAnimation), 0);
  // A deleted reference sets nothing up, though its model names a graph.
  auto* named = new QXFadeNode();
  auto* graphFile = new QXBehaviorGraphExtraData();
  graphFile->SetBehaviorGraphFile(NiFixedString("Doors\\Gate.hkx"));
  named->AddExtraData(graphFile);
  reference.Set3D(named, false);
  // Bit 0x20 is the one IsDeleted reads, as the next line confirms. The reference has a node with
  // a graph name and no manager at this point, so the deleted flag alone keeps the set-up from
  // trying.
  reference.SetFlags(reference.GetFlags() | 0x20);
  ASSERT_TRUE(reference.IsDeleted());
  reference.SetupAnimationGraph();
  EXPECT_EQ(capture.Count("Failed initializing behavior graph", kAnimation), 0);
  // With the flag cleared and all else equal, the same call now tries the graph and reports its
  // failure once. This proves that the silence before came from the flag.
  reference.SetFlags(reference.GetFlags() & ~0x20u);
  reference.SetupAnimationGraph();
  EXPECT_EQ(capture.Count("Failed initializing behavior graph", kAnimation), 1);
  EXPECT_FALSE(reference.HasAnimationGraphManager());
  reference.Set3D(nullptr, false);
  reference.SetBaseObject(nullptr);
}

TEST(ReferenceAnimationGraph, AnNPCsManagerHeldElsewhereIsReportedWhenIts3DGoes) {
  ReportCapture capture;
  AnimationSystemScope animation;
  QRNBoundObject npc(kFormTypeNPC_);
  QRNObjectREFR reference;
  reference.SetBaseObject(&npc);
  reference.Set3D(new QXFadeNode(), false);
  // This second holder is the point of the test: when the 3D goes and the reference drops its
  // manager, the manager lives on here, which for an NPC base is reported.
  QXAnimationGraphManagerPtr elsewhere = ManagerFor(reference);
  reference.ChangeAnimationGraphManager(elsewhere);
  reference.Set3D(nullptr, false);
  EXPECT_FALSE(reference.HasAnimationGraphManager());
  EXPECT_EQ(capture.Count("We are not going to delete the graph manager and may have dangling references to Actors "
                          "(because of channels, if this was an actor).",
                          kAnimation),
            1);
  reference.SetBaseObject(nullptr);
}

TEST(ReferenceAnimationGraph, TheManagerIsNeitherSavedNorCopiedNorCompared) {
  AnimationSystemScope animation;
  QRNBoundObject owner(kFormTypeNPC_);
  QRNObjectREFR reference;
  // The owner puts a second extra on the list, one that does get saved and copied. Without it, the
  // copy below would be empty and prove little.
  reference.GetExtraDataList().SetOwner(&owner);
  // The baseline is taken before the manager goes on. The same bytes afterwards mean that the
  // manager adds nothing to the save.
  const std::string without = record_test::SavedChunks([&] { reference.GetExtraDataList().SaveChunks(); });
  QXAnimationGraphManagerPtr manager = ManagerFor(reference);
  reference.SetAnimationGraphManager(manager);
  EXPECT_EQ(record_test::SavedChunks([&] { reference.GetExtraDataList().SaveChunks(); }), without);
  EXPECT_FALSE(ExtraDataList::IsCopyable(reference.GetExtraDataList().GetExtraData(kExtraAnimGraphManager)));
  ExtraDataList copy;
  copy.CopyList(&reference.GetExtraDataList());
  EXPECT_FALSE(copy.HasType(kExtraAnimGraphManager));
  EXPECT_TRUE(copy.HasType(kExtraOwnership));
  EXPECT_FALSE(copy.CompareList(&reference.GetExtraDataList()));
  // One holder is this test and the other is the extra on the reference. A third would mean that
  // the copied list had taken the manager along.
  EXPECT_EQ(manager->GetRefCount(), 2u);
  // The list's setter replaces the pointer of an existing extra.
  ExtraAnimGraphManager* extra = reference.GetExtraDataList().SetAnimGraphManager(ManagerFor(reference));
  // The setter gives back the very extra it returned before, now pointing at the first manager
  // again. The list therefore stays at two items, the owner and the manager, and does not gain one
  // for each call.
  EXPECT_EQ(reference.GetExtraDataList().SetAnimGraphManager(manager), extra);
  EXPECT_EQ(reference.GetExtraDataList().ItemsInList(), 2u);
  reference.ResetAnimationGraphManager();
  EXPECT_EQ(manager->GetRefCount(), 1u);
}

TEST(ReferenceAnimationGraph, TheManagerChecksItsGraphsAndTargets) {
  ReportCapture capture;
  QRNObjectREFR reference;
  {
    QXAnimationGraphManager::GraphArray none;
    QXAnimationGraphManagerPtr empty(new QXAnimationGraphManager(none));
    EXPECT_EQ(empty->GetGraphCount(), 0u);
    // With no graphs there is no valid index, so even 0 is refused.
    EXPECT_FALSE(empty->SetActiveGraph(0));
  }
  EXPECT_EQ(capture.Count("There is no use constructing a QXAnimationGraphManager with no animation graphs.", -1), 1);
  QXAnimationGraphManager::GraphArray graphs;
  // The null entry goes in first, before the two real graphs. The manager drops it, so three
  // entries give a count of 2, and index 0 is the first real graph.
  graphs.Add(QXhkbAnimationGraphPtr());
  QXhkbAnimationGraphPtr first, second;
  reference.ConstructAnimationGraph(first);
  reference.ConstructAnimationGraph(second);
  graphs.Add(first);
  graphs.Add(second);
  QXAnimationGraphManagerPtr manager(new QXAnimationGraphManager(graphs));
  EXPECT_EQ(capture.Count("There should be no null smart pointers in the animation graph array.", -1), 1);
  EXPECT_EQ(manager->GetGraphCount(), 2u);
  EXPECT_EQ(manager->GetActiveGraphIndex(), 0u);
  // The manager listens to the active graph only.
  EXPECT_EQ(first->GetSinkCount(), 1u);
  EXPECT_TRUE(manager->SetActiveGraph(1));
  EXPECT_EQ(first->GetSinkCount(), 0u);
  EXPECT_EQ(second->GetSinkCount(), 1u);
  // Valid indices run from 0 to the count less one. With two graphs, 2 is already out of range.
  EXPECT_FALSE(manager->SetActiveGraph(2));
  // One node too few changes nothing; a null node leaves that graph out.
  NiPointer<NiNode> node(new NiNode());
  QXTArray<NiAVObject*> nodes;
  nodes.Add(node);
  // The number of nodes is checked before anything is set: one node for two graphs leaves even the
  // first graph without a target.
  EXPECT_FALSE(manager->SetTargets(nodes));
  EXPECT_EQ(capture.Count("Wrong number of nodes passed in when attempting to set targets (passed 1 but was expecting 2)",
                          kAnimation),
            1);
  EXPECT_EQ(first->GetTarget(), nullptr);
  nodes.Add(nullptr);
  // Here the number is right, so the nodes are handled one by one. The result is false because of
  // the null, yet the first graph has taken its node. False from SetTargets thus does not mean
  // that nothing changed.
  EXPECT_FALSE(manager->SetTargets(nodes));
  EXPECT_EQ(capture.Count("Null NiAVObject passed into SetTargets!", kAnimation), 1);
  EXPECT_EQ(first->GetTarget(), static_cast<NiAVObject*>(node));
  EXPECT_EQ(second->GetTarget(), nullptr);
  // Graphs without behaviour do not activate.
  EXPECT_FALSE(manager->Activate());
  EXPECT_FALSE(first->IsActive());
}

TEST(ReferenceAnimationGraph, WithoutTheFootIkDatabaseAManagerChangeIsReported) {
  ReportCapture capture;
  // Remembered so that the system is brought back up at the end only if it was up before; later
  // tests then find it as this one did.
  const bool wasUp = VLTFootIkRaycastInterfaceDB::HasSingleton();
  ShutdownAnimationSystem();
  {
    // The inner scope makes the reference end before the count is read. Setting the manager
    // reports the missing database once, and the reference's end, when the graph would leave,
    // reports it again: 2 in all.
    QRNObjectREFR reference;
    reference.ChangeAnimationGraphManager(ManagerFor(reference));
    EXPECT_TRUE(reference.HasAnimationGraphManager());
  }
  EXPECT_EQ(capture.Count("QXTSingletonSDMBase isn't initialized yet.", -1), 2);  // joining and leaving
  if (wasUp) InitAnimationSystem();
}

TEST_F(AnimationFiles, TheCreaturesRagdollJoinsItsCellsWorldAndItsBodiesFollowTheIdleThroughPhysicsSteps) {
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleBehaviorProject((m_folder.GetPath() / "Data").string(), written))
      << written.m_error;
  LooseData data(m_folder.GetPath() / "Data");
  // Whether a listener existed before decides what is left behind at the end: the test creates one
  // if there is none, and puts a fresh one back only if there was one.
  const bool ownListener = GraphPhysicsStepListener::Get() == nullptr;
  if (ownListener) GraphPhysicsStepListener::Create();
  // The frames below last 1/30 s, twice this value.
  PhysicsTest::ScopedSetting substep("fMaxTime:HAVOK", 1.0f / 60.0f);
  // The settings must be registered before the drive setting is asked for.
  AnimationSettings::Register();
  AnimationSettings::INISetting* drive = AnimationSettings::DriveRagdollWithGraph();
  ASSERT_NE(drive, nullptr);
  const struct {
    bool drive;
    bool project;
    const char* what;
  } cases[] = {{true, true, "driven"}, {false, true, "drive off"}, {true, false, "no behaviour file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the reference loads its 3D, because that is when its graph is made. With the
    // drive off, the graph is expected to have no ragdoll at all.
    drive->SetBool(c.drive);
    // The project file is deleted and not written again, so the case without a project has to stay
    // last in the table.
    if (!c.project) std::filesystem::remove(m_folder.GetPath() / "Data" / "Meshes" / "Actors" / "Sample" / "Sample.hkx");
    ReportCapture capture;
    ModelObject creature(kFormTypeMSTT, "Actors\\Sample\\Sample.nif");
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(0x0100ABD0, false);
    reference->SetBaseObject(&creature);
    NiPointer<QXFadeNode> root(new QXFadeNode());
    auto* pelvis = new NiNode();
    pelvis->SetName("Bip01");
    auto* spine = new NiNode();
    spine->SetName("Bip01 Spine");
    // The spine stands 10 units above the pelvis, so that its body has a place of its own. The
    // distance check in the loop measures from this point.
    spine->SetTranslate(NiPoint3(0, 0, 10));
    root->AttachChild(pelvis);
    pelvis->AttachChild(spine);
    SampleData::AttachRagdollBodies({pelvis, spine}, {-1, 0}, 0.06f);
    // Kept as a bare pointer for the whole pass. The root pointer holds the nodes with their
    // bodies, so it can still be asked for its world after the reference has given up its 3D.
    hkpRigidBody* spineBody =
        static_cast<phxCollisionObject*>(spine->GetCollisionObject())->GetRigidBody()->GetBody();
    reference->Set3D(root, false);
    ASSERT_EQ(reference->Load3D(), static_cast<NiAVObject*>(root));
    EXPECT_EQ(reference->HasAnimationGraphManager(), c.project);
    QRNObjectCELL cell;
    phxWorld* world = ShowCellWithWorld(cell);
    ASSERT_NE(world, nullptr);
    cell.AddReference(reference);
    EXPECT_EQ(spineBody->getWorld(), world->GetWorld()) << "the creature's collision is in the cell's world";
    QXAnimationGraphManagerPtr manager;
    QXhkbAnimationGraph* graph = nullptr;
    // Without a project the call answers false and the graph stays null, so the checks on the
    // graph are skipped while those on the body still run.
    if (reference->GetAnimationGraphManager(manager)) graph = FirstGraph(manager);
    if (graph != nullptr) {
      EXPECT_EQ(graph->HasRagdoll(), c.drive);
      EXPECT_EQ(graph->GetWorld(), world) << "the graph has its cell's world";
      EXPECT_EQ(graph->IsRagdollInWorld(), c.drive);
    }
    // Frames of the cell: its world steps (driving the ragdoll to the last
    // frame's pose), then the graph poses the bones. The idle turns the
    // spine about y by up to a quarter turn.
    float bodyTurn = 0.0f;
    float boneTurn = 0.0f;
    float farthestMove = 0.0f;
    // The largest values over the 30 frames are kept, as the idle need not end at its widest turn.
    // Signs are dropped, so the direction of the turn does not matter.
    for (int frame = 0; frame < 30; ++frame) {
      phxWorld::SetFrameTime(1.0f / 30.0f, false);
      cell.UpdateLoadedCell(1.0f / 30.0f);
      float rotation[4];
      spineBody->getRotation(rotation);
      // Element 1 of the rotation is the quaternion's y, the sine of half the angle turned about
      // y. The limit of 0.2 is thus about 23 degrees, and a full quarter turn would give 0.707.
      bodyTurn = std::max(bodyTurn, std::fabs(rotation[1]));
      // Entry (0, 2) is, up to its sign, the sine of the whole angle about y. The limit of 0.3 is
      // about 17 degrees.
      boneTurn = std::max(boneTurn, std::fabs(spine->GetRotate().GetEntry(0, 2)));
      const hkVector4 at = spineBody->getPosition();
      farthestMove = std::max(farthestMove, std::fabs(at.x) + std::fabs(at.y) +
                                                std::fabs(at.z - PhysicsGlue::ToPhysics(10.0f)));
    }
    EXPECT_EQ(boneTurn > 0.3f, c.project) << "the idle plays on the bones with a project";
    if (c.drive && c.project) {
      EXPECT_GT(bodyTurn, 0.2f) << "the spine's body turns with its bone";
    } else {
      EXPECT_LT(bodyTurn, 1e-3f) << "an undriven keyframed body stays";
    }
    EXPECT_LT(farthestMove, 1e-2f) << "the spine's body stays at its bone's place";
    EXPECT_EQ(capture.Count("Ragdoll for target", kAnimation), 0);
    // Without its 3D, the ragdoll leaves the world before the manager goes.
    reference->Set3D(nullptr, false);
    // The local manager pointer still holds the graph, so it can be asked after the reference has
    // dropped it. That is also why both pointers are cleared only after these checks.
    if (graph != nullptr) {
      EXPECT_EQ(graph->GetWorld(), nullptr);
      EXPECT_FALSE(graph->IsRagdollInWorld());
    }
    EXPECT_EQ(spineBody->getWorld(), nullptr);
    graph = nullptr;
    manager = nullptr;
    cell.RemoveReference(reference);
    reference->SetBaseObject(nullptr);
    QRNObjectREFR::Release(reference);
    cell.ClearLoadedState();
  }
  // The setting outlives this test, and the table's second case switched it off.
  drive->SetBool(true);
  // The last frame's graph waits in the listener for a step that never comes:
  // the listener goes (and a fresh one stands in) while the files it read live.
  GraphPhysicsStepListener::Destroy();
  if (!ownListener) GraphPhysicsStepListener::Create();
}

TEST_F(AnimationFiles, APlacedCharacterWithFootIkLegsStandsOnItsCellsGroundUnderEachFoot) {
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleFootIkProject((m_folder.GetPath() / "Data").string(), written))
      << written.m_error;
  LooseData data(m_folder.GetPath() / "Data");
  ReportCapture capture;
  // The model of the legs' project; its pelvis carries a small body, through
  // which the reference's world and group are found.
  ModelObject legsBase(kFormTypeMSTT, "Actors\\Legs\\Legs.nif");
  auto* reference = new QRNObjectREFR();
  reference->SetFormID(0x0100ABD1, false);
  reference->SetBaseObject(&legsBase);
  NiPointer<QXFadeNode> root(new QXFadeNode());
  NiPointer<NiNode> legs = SampleData::MakeSampleFootIkModel(NiPoint3(0, 0, 0));
  root->AttachChild(legs);
  // Only the pelvis gets a body, so there is no chain of bodies here and the legs are free to be
  // placed by the foot IK.
  SampleData::AttachRagdollBodies({NiDynamicCast<NiNode>(legs->GetObjectByName("Pelvis"))}, {-1}, 0.01f);
  reference->Set3D(root, false);
  ASSERT_EQ(reference->Load3D(), static_cast<NiAVObject*>(root));
  ASSERT_TRUE(reference->HasAnimationGraphManager());
  QRNObjectCELL cell;
  phxWorld* world = ShowCellWithWorld(cell);
  ASSERT_NE(world, nullptr);
  // Sloping ground in two steps: 4 units high under the left foot, 8 under the right.
  QRNObjectACTI groundBase;
  // The distance from a box's centre to its faces. The left box's centre is at z = 4 - half, so
  // its top is at 4 - half + half = 4, and the right box's top is at 8. Their y centres, at half
  // and -half, make the boxes meet at y = 0, between the feet.
  const float half = 0.5f * 69.99125f;
  PlacedBoxReference left = PlaceBoxReference(world, &groundBase, NiPoint3(0, half, 4 - half), {0.5f, 0.5f, 0.5f, 0},
                                              hkpMotionType::MOTION_FIXED, 0.0f, 1);
  PlacedBoxReference right = PlaceBoxReference(world, &groundBase, NiPoint3(0, -half, 8 - half), {0.5f, 0.5f, 0.5f, 0},
                                               hkpMotionType::MOTION_FIXED, 0.0f, 1);
  cell.AddReference(reference);
  NiAVObject* leftFoot = legs->GetObjectByName(SampleData::kSampleFootIkLeftFoot);
  NiAVObject* rightFoot = legs->GetObjectByName(SampleData::kSampleFootIkRightFoot);
  for (int frame = 0; frame < 60; ++frame) {
    phxWorld::SetFrameTime(1.0f / 30.0f, false);
    cell.UpdateLoadedCell(1.0f / 30.0f);
    // The cell's frame poses the bones through their local transforms. The world positions read
    // after the loop are right only once the tree is updated.
    root->Update(0.0f);
  }
  EXPECT_NEAR(leftFoot->GetWorldTranslate().z, 4.0f, 0.1f);
  EXPECT_NEAR(rightFoot->GetWorldTranslate().z, 8.0f, 0.1f);
  // The pelvis stays at its own height; the legs alone make up for the 4 units between the two
  // steps.
  EXPECT_NEAR(legs->GetObjectByName("Pelvis")->GetWorldTranslate().z, 30.0f, 1e-3f);
  EXPECT_EQ(capture.Count("", kAnimation), 0);
  // Without its 3D the reference's graphs leave the foot IK database.
  QXAnimationGraphManagerPtr manager;
  ASSERT_TRUE(reference->GetAnimationGraphManager(manager));
  QXhkbAnimationGraph* graph = FirstGraph(manager);
  ASSERT_NE(graph, nullptr);
  // The key is taken while the graph still lives. Both local pointers are then cleared so that
  // they do not keep the graph alive when the 3D goes, and the key is afterwards used only for the
  // look-up.
  const void* key = VLTFootIkRaycastInterfaceDB::KeyOf(graph);
  graph = nullptr;
  manager = nullptr;
  reference->Set3D(nullptr, false);
  EXPECT_EQ(VLTFootIkRaycastInterfaceDB::GetSingleton()->GetRaycastInterface(key), nullptr);
  // The boxes were placed straight into the world and never joined the cell, so each is taken out
  // by hand, its collision first and then its 3D.
  for (PlacedBoxReference* placed : {&left, &right}) {
    world->RemoveObject(placed->collision);
    placed->reference->Set3D(nullptr, false);
  }
  cell.RemoveReference(reference);
  reference->SetBaseObject(nullptr);
  QRNObjectREFR::Release(reference);
  cell.ClearLoadedState();
}

TEST_F(AnimationFiles, AMovedOrTurnedReferencesGraphCharacterStandsWhereIts3DNowStands) {
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleFootIkProject((m_folder.GetPath() / "Data").string(), written))
      << written.m_error;
  LooseData data(m_folder.GetPath() / "Data");
  ModelObject legsBase(kFormTypeMSTT, SampleData::kSampleLegsModel);
  QRNObjectREFR reference;
  reference.SetFormID(0x0100ABD2, false);
  reference.SetBaseObject(&legsBase);
  // The position is set and carried over to the 3D before the load, so the graph's character
  // starts at x = 10 and not at the origin.
  reference.SetPosition({10.0f, 20.0f, 0.0f});
  NiPointer<QXFadeNode> root(new QXFadeNode());
  root->AttachChild(SampleData::MakeSampleFootIkModel(NiPoint3(0, 0, 0)));
  reference.Set3D(root, false);
  reference.Update3DPosition();
  ASSERT_EQ(reference.Load3D(), static_cast<NiAVObject*>(root));
  QXAnimationGraphManagerPtr manager;
  ASSERT_TRUE(reference.GetAnimationGraphManager(manager));
  QXhkbAnimationGraph* graph = FirstGraph(manager);
  ASSERT_NE(graph, nullptr);
  // A C++ reference into the live character and not a copy, so the checks below see each change
  // without asking again. It is good only as long as the manager holds the graph.
  const hkQsTransform& character = graph->GetCharacter()->m_worldFromModel;
  EXPECT_NEAR(character.m_translation.x, 10.0f, 1e-4f);
  // Each way a user moves a reference ends in its 3D's new placement; the
  // graph's character follows before the next step, and the step (a clip
  // with no motion) leaves the reference where the user put it.
  reference.SetPosition({-300.0f, 45.0f, 12.0f});
  EXPECT_NEAR(character.m_translation.x, -300.0f, 1e-4f);
  EXPECT_NEAR(character.m_translation.y, 45.0f, 1e-4f);
  EXPECT_NEAR(character.m_translation.z, 12.0f, 1e-4f);
  reference.SetAngle({0.0f, 0.0f, 1.5707964f});
  // There is no cell to run frames, so the reference's graphs are stepped directly.
  reference.UpdateAnimationGraphs(1.0f / 30.0f);
  EXPECT_NEAR(character.m_translation.x, -300.0f, 1e-3f);
  EXPECT_NEAR(character.m_translation.y, 45.0f, 1e-3f);
  // A quarter turn about z: the rotation's w and z are both sqrt(1/2).
  EXPECT_NEAR(std::fabs(character.m_rotation.z), 0.70710677f, 1e-4f);
  // The signs are dropped in both checks, because a quaternion and its negative stand for the same
  // rotation.
  EXPECT_NEAR(std::fabs(character.m_rotation.w), 0.70710677f, 1e-4f);
  EXPECT_NEAR(reference.GetPosition().x, -300.0f, 1e-3f);
  EXPECT_NEAR(reference.GetPosition().y, 45.0f, 1e-3f);
  EXPECT_NEAR(reference.GetAngle().z, 1.5707964f, 1e-4f);
  graph = nullptr;
  manager = nullptr;
  reference.Set3D(nullptr, false);
  reference.SetBaseObject(nullptr);
}

TEST_F(AnimationFiles, TheSampleTweenSlidesItsReferenceAndIts3DOntoTheMarkOverItsDuration) {
  SampleData::Result written;
  const std::string folder = (m_folder.GetPath() / "Data").string();
  // The tween's model stands on the same legs as the foot IK project, so both projects are
  // written. The && stops at the first failure, which leaves that step's error in the message.
  ASSERT_TRUE(SampleData::WriteSampleFootIkProject(folder, written) &&
              SampleData::WriteSampleTweenProject(folder, written))
      << written.m_error;
  LooseData data(m_folder.GetPath() / "Data");
  ReportCapture capture;
  ModelObject tweenBase(kFormTypeMSTT, SampleData::kSampleTweenModel);
  auto* reference = new QRNObjectREFR();
  reference->SetFormID(0x0100ABD3, false);
  reference->SetBaseObject(&tweenBase);
  const float* start = SampleData::kSampleTweenStart;
  const float* mark = SampleData::kSampleTweenMark;
  // The reference must stand at the start before its graph is loaded and stepped, because the
  // tween sets out from where the reference is.
  reference->SetPosition({start[0], start[1], start[2]});
  NiPointer<QXFadeNode> root(new QXFadeNode());
  root->AttachChild(SampleData::MakeSampleFootIkModel(NiPoint3(0, 0, 0)));
  reference->Set3D(root, false);
  reference->Update3DPosition();
  ASSERT_EQ(reference->Load3D(), static_cast<NiAVObject*>(root));
  ASSERT_TRUE(reference->HasAnimationGraphManager());
  QRNObjectCELL cell;
  ShowCell(cell);
  cell.AddReference(reference);
  // The first step starts the tween where the reference stands; a step of
  // no time moves nothing.
  cell.UpdateLoadedCell(0.0f);
  cell.UpdateLoadedCell(0.0f);
  EXPECT_NEAR(reference->GetPosition().x, start[0], 1e-3f);
  EXPECT_NEAR(reference->GetPosition().y, start[1], 1e-3f);
  // Half the duration: halfway; the 3D goes with the reference.
  const float step = SampleData::kSampleTweenSeconds / 10.0f;
  for (int frame = 0; frame < 5; ++frame) cell.UpdateLoadedCell(step);
  EXPECT_NEAR(reference->GetPosition().x, 0.5f * (start[0] + mark[0]), 1e-2f);
  EXPECT_NEAR(reference->GetPosition().y, 0.5f * (start[1] + mark[1]), 1e-2f);
  EXPECT_NEAR(root->GetTranslate().x, reference->GetPosition().x, 1e-4f);
  // Past the duration it stays on the mark.
  for (int frame = 0; frame < 20; ++frame) cell.UpdateLoadedCell(step);
  EXPECT_NEAR(reference->GetPosition().x, mark[0], 1e-2f);
  EXPECT_NEAR(reference->GetPosition().y, mark[1], 1e-2f);
  EXPECT_NEAR(reference->GetPosition().z, mark[2], 1e-2f);
  EXPECT_NEAR(root->GetWorldTranslate().x, mark[0], 1e-2f);
  EXPECT_NEAR(reference->GetAngle().z, 0.0f, 1e-5f) << "the tween turns nothing";
  EXPECT_EQ(capture.Count("", kAnimation), 0);
  reference->Set3D(nullptr, false);
  cell.RemoveReference(reference);
  reference->SetBaseObject(nullptr);
  QRNObjectREFR::Release(reference);
  cell.ClearLoadedState();
}

TEST_F(AnimationFiles, TheSampleLegsStandEachFootOnTheSampleGroundsSlope) {
  const std::string folder = (m_folder.GetPath() / "Data").string();
  ASSERT_TRUE(SampleData::BuildSampleDataFolder(folder).m_ok);
  LooseData data(m_folder.GetPath() / "Data");
  // Done before the model files are read, so that the stream can make the shader classes they
  // name.
  QXShaderManager::RegisterClasses();
  phxWorld::InitPhysics();
  // Reads a model of the sample data into a node tree. The model paths use backslashes, which are
  // turned into slashes to find the file. A missing or unreadable file, or a first object that is
  // not a node, gives null, which the caller asserts on. The returned pointer keeps the tree alive
  // after the stream is gone.
  const auto load = [&](const char* relative) {
    std::string path = std::string("Data/Meshes/") + relative;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string bytes = m_folder.Read(path);
    NiStream stream;
    NiPointer<NiNode> root;
    if (!bytes.empty() && stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())))
      root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    return root;
  };
  // The same frames with the graphs' kit part on the physics workers stand the legs the same way.
  float feet[2][2] = {};
  for (const bool workers : {false, true}) {
    SCOPED_TRACE(workers ? "graphs on the physics workers" : "graphs on the calling thread");
    PhysicsTest::ScopedWorkerSystem system;
    // The thread count is set before the worker system is created two lines below.
    PhysicsTest::ScopedSetting threads("iNumThreads:HAVOK", uint32_t(3));
    if (workers) system.Get()->EnsureCreated();
    // Makes sure that the pass runs in the mode it claims. If the workers were left over from
    // before, or did not start, the two passes would compare a mode with itself.
    ASSERT_EQ(phxMultithreadedSystem::GetIfCreated() != nullptr, workers);
    NiPointer<NiNode> legs = load(SampleData::kSampleLegsModel);
    NiPointer<NiNode> ground = load(SampleData::kSampleGroundModel);
    ASSERT_NE(legs, nullptr);
    ASSERT_NE(ground, nullptr);
    QRNObjectCELL cell;
    phxWorld* world = ShowCellWithWorld(cell);
    ASSERT_NE(world, nullptr);
    // Both stand where the sample cell places them.
    const float* at = SampleData::kSampleLegsPosition;
    ModelObject legsBase(kFormTypeMSTT, SampleData::kSampleLegsModel);
    ModelObject groundBase(kFormTypeMSTT, SampleData::kSampleGroundModel);
    QRNObjectREFR* references[2] = {new QRNObjectREFR(), new QRNObjectREFR()};
    // The ground comes first, so that its collision is in the world before the legs arrive. This
    // order also fixes the indices: references[1] is the legs.
    const std::pair<ModelObject*, NiNode*> placed[] = {{&groundBase, ground}, {&legsBase, legs}};
    for (int i = 0; i < 2; ++i) {
      references[i]->SetFormID(0x0100ABE0 + uint32_t(i), false);
      references[i]->SetBaseObject(placed[i].first);
      references[i]->SetPosition({at[0], at[1], at[2]});
      references[i]->Set3D(placed[i].second, false);
      // The placement goes from the reference to its 3D, and Update then works out the world
      // transforms. Both come before Load3D and AddCollision, so that graph and collision start
      // from the placed position and not from the origin.
      references[i]->Update3DPosition();
      placed[i].second->Update(0.0f);
      ASSERT_EQ(references[i]->Load3D(), static_cast<NiAVObject*>(placed[i].second));
      cell.AddReference(references[i]);
      references[i]->AddCollision();
    }
    ASSERT_TRUE(references[1]->HasAnimationGraphManager());
    NiAVObject* leftFoot = legs->GetObjectByName(SampleData::kSampleFootIkLeftFoot);
    NiAVObject* rightFoot = legs->GetObjectByName(SampleData::kSampleFootIkRightFoot);
    for (int frame = 0; frame < 60; ++frame) {
      phxWorld::SetFrameTime(1.0f / 30.0f, false);
      cell.UpdateLoadedCell(1.0f / 30.0f);
      legs->Update(0.0f);
    }
    // The slope rises one unit per unit towards +y, the left foot's side.
    EXPECT_NEAR(leftFoot->GetWorldTranslate().z, SampleData::kSampleGroundHeight + SampleData::kSampleFootIkFootSide, 0.2f);
    // The feet stand at equal distances on either side of the middle. At one unit of rise per
    // unit, the right foot is as far below the middle height as the left is above it.
    EXPECT_NEAR(rightFoot->GetWorldTranslate().z, SampleData::kSampleGroundHeight - SampleData::kSampleFootIkFootSide, 0.2f);
    // The flag serves as the row: row 0 is the pass on the calling thread and row 1 the pass on
    // the workers.
    feet[workers][0] = leftFoot->GetWorldTranslate().z;
    feet[workers][1] = rightFoot->GetWorldTranslate().z;
    for (QRNObjectREFR* reference : references) {
      // The collision is found through the reference's 3D, so it has to leave the world before the
      // 3D is cleared.
      world->RemoveNodeCollision(reference->Get3D());
      reference->Set3D(nullptr, false);
      cell.RemoveReference(reference);
      reference->SetBaseObject(nullptr);
      QRNObjectREFR::Release(reference);
    }
    cell.ClearLoadedState();
  }
  // Compared exactly and without a tolerance: spreading the work over threads may change who
  // computes a pose, but not a single bit of the result.
  EXPECT_EQ(feet[1][0], feet[0][0]);
  EXPECT_EQ(feet[1][1], feet[0][1]);
}

// The sample master's studio creature: its model's name gives it the
// studio-node project, whose bone switch raises the arm a quarter turn about
// z from the upper-body clip while the idle keeps the rest.
TEST_F(AnimationFiles, TheStudioCreaturesModelPlaysTheStudioNodeProjectOnItsBones) {
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleCreatureProject((m_folder.GetPath() / "Data").string(), written))
      << written.m_error;
  LooseData data(m_folder.GetPath() / "Data");
  ReportCapture capture;
  ModelObject creature(kFormTypeMSTT, SampleData::kSampleStudioCreatureModel);
  QRNObjectREFR reference;
  reference.SetFormID(0x0100ABD0, false);
  reference.SetBaseObject(&creature);
  NiPointer<NiNode> root = SampleData::SampleStudioCreatureModel();
  reference.Set3D(root, false);
  ASSERT_EQ(reference.Load3D(), static_cast<NiAVObject*>(root));
  QXAnimationGraphManagerPtr manager;
  ASSERT_TRUE(reference.GetAnimationGraphManager(manager));
  QXhkbAnimationGraph* graph = FirstGraph(manager);
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->IsActive());
  EXPECT_STREQ(graph->GetProjectName().c_str(), "SampleCreature");
  NiAVObject* arm = root->GetObjectByName(NiFixedString("Bip01 Arm"));
  ASSERT_NE(arm, nullptr);
  // With no turn, entry (0, 0) is cos 0 = 1. This starting value shows that the load alone has not
  // posed the arm and that the step below does it.
  EXPECT_NEAR(arm->GetRotate().GetEntry(0, 0), 1.0f, 1e-4f) << "the model's own pose";
  QXhkbAnimationGraph::UpdateData step;
  step.m_timeDelta = 0.1f;
  step.m_forceFullUpdate = true;
  graph->Update(step, nullptr);
  // After a quarter turn about z, entry (0, 0) is cos 90 degrees = 0, and (0, 1) is the sine, 1 in
  // size. Its sign depends on the direction of the turn, so it is dropped.
  EXPECT_NEAR(arm->GetRotate().GetEntry(0, 0), 0.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(arm->GetRotate().GetEntry(0, 1)), 1.0f, 1e-3f);
  EXPECT_EQ(capture.Count("", kAnimation), 0);
  reference.UnloadAnimationGraphs();
  reference.Set3D(nullptr, false);
  reference.SetBaseObject(nullptr);
}
