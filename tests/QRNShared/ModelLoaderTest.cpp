// The background model loader and the model database glue: references of
// loaded cells get their 3D from models loaded once on the I/O worker and
// finished on the UI thread, with the error model where a model is missing.

#include "QRNShared/FileIO/ModelLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiDefaultAVObjectPalette.h"
#include "QRNShared/FileIO/QueuedReference.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXBound.h"
#include "QXShader/QXFadeNode.h"

namespace {

class ModelLoaderTest : public WorldTest::WorldFixture {
 protected:
  // Prepares the world and hands back cell (0, 0), but loads nothing yet. A test first places its
  // references and then calls Centre or loads the cell itself.
  QRN* StartOver(QRNObjectCELL*& cell) {
    QRN* world = StartWorld();
    world->SetWorldSpace(m_worldSpace, true);
    cell = Cell(0, 0);
    return world;
  }
  void Centre(QRN* world) {
    // Cells are 4096 units wide, so (100, 100) lies in cell (0, 0), and the grid loads around it.
    const float position[2] = {100.0f, 100.0f};
    world->SetExteriorCentre(position, false);
  }
  // A null node gives an empty name, so a missing object fails the comparison instead of crashing
  // the test. The text belongs to the node and is valid only as long as the node keeps that name.
  static const char* NameOf(NiAVObject* node) { return node != nullptr ? node->GetName().c_str() : ""; }
  static NiAVObject* FirstChild(NiAVObject* node) {
    // IsNode gives null for an object that cannot have children, so a plain geometry also ends in
    // null here.
    NiNode* parent = node != nullptr ? node->IsNode() : nullptr;
    return parent != nullptr ? parent->GetAt(0) : nullptr;
  }
};

// A tree base object with a model path.
class TestTree : public QRNBoundObject {
 public:
  TestTree() : QRNBoundObject(kFormTypeTREE) {}
};

// A task for the loader's own thread that records its background step.
class ProbeTask : public IOTask {
 public:
  explicit ProbeTask(bool pauseFromThread) : IOTask(2), m_pauseFromThread(pauseFromThread) {}
  void Run() override {}
  void Finish() override {}
  bool RunInBackground() override {
    // Pause normally waits for the loader thread to stop. Called on that very thread it would wait
    // for itself forever.
    if (m_pauseFromThread) ModelLoader::GetSingleton()->GetThread().Pause();  // must return at once
    // Set after the pause, so a pause that hangs leaves the flag false and the waiting test fails.
    m_ran.store(true);
    return false;
  }
  std::atomic<bool> m_ran{false};
  bool m_pauseFromThread;
};

bool WaitFor(const std::atomic<bool>& flag) {
  // The number of waits is limited, so a thread that never sets the flag makes the test fail after
  // some seconds.
  for (int i = 0; i < 2000 && !flag.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return flag.load();
}

}  // namespace

TEST_F(ModelLoaderTest, ModelOfManyReferencesLoadsOnceAndEachReferenceGetsItsOwnCopy) {
  QRNObjectCELL* cell = nullptr;
  QRN* world = StartOver(cell);
  QRNObjectSTAT* box = MakeStatic("Box", "Box.nif");
  std::vector<QRNObjectREFR*> references;
  // The references are all placed before the grid loads, so their requests for the one path meet
  // in the loader.
  for (int i = 0; i < 40; ++i) references.push_back(Place(cell, box));
  Centre(world);
  WaitForModels();
  // The processor runs once per loaded model, not per reference, so 40 references must leave it at
  // 1.
  EXPECT_EQ(QRNModelDB::GetProcessor()->GetProcessedCount(), 1u);
  EXPECT_TRUE(QRNModelDB::HasModel("Box.nif"));
  // Statics of the editor hang under "EditorStaticNode", child 0 of "DynamicNode".
  NiNode* statics = cell->GetCellChildNode(QRNObjectCELL::kDynamicNode)->GetAt(0)->IsNode();
  ASSERT_STREQ(NameOf(statics), "EditorStaticNode");
  for (QRNObjectREFR* reference : references) {
    ASSERT_NE(reference->Get3D(), nullptr);
    // The root of each copy is named after the full path, with the meshes folder added. The child
    // keeps the name it has in the model.
    EXPECT_STREQ(NameOf(reference->Get3D()), "BASE meshes\\Box.nif");
    EXPECT_STREQ(NameOf(FirstChild(reference->Get3D())), "BoxChild");
    EXPECT_EQ(reference->Get3D()->GetParent(), statics);
    EXPECT_EQ(reference->Get3DState(), ModelLoader::kLoaded);
    // 2048 is half the cell width of 4096, the middle of cell 0 along x.
    EXPECT_FLOAT_EQ(reference->Get3D()->GetTranslate().x, 2048.0f);
  }
  // The model is shared but the 3D is not. With one common node a reference could not be moved or
  // removed alone.
  EXPECT_NE(references[0]->Get3D(), references[1]->Get3D());
  // The counts of the loader and of the cell must both return to zero. A leftover would make the
  // loader look busy for good.
  EXPECT_EQ(ModelLoader::GetSingleton()->GetQueuedReferenceCount(), 0u);
  EXPECT_EQ(cell->GetQueuedRefCount(), 0);
  EXPECT_FALSE(ModelLoader::GetSingleton()->IsBusy());
}

TEST_F(ModelLoaderTest, TheWorkerMakesTheReferencesCopyAndTheUIThreadOnlyAttachesIt) {
  QRNObjectCELL* cell = nullptr;
  QRN* world = StartOver(cell);
  QRNObjectSTAT* box = MakeStatic("Box", "Box.nif");
  // A swap for a geometry the model lacks: reported when the swaps are applied.
  QRNObjectSTAT textureSet;
  box->AddSwap("Lid", 0, &textureSet);
  QRNObjectREFR* reference = Place(cell, box);
  cell->AttachCell(world->GetObjectRoot());
  // The test builds the task and calls its steps itself instead of queuing it, so it can look at
  // the state between them.
  NiPointer<QueuedReference> task = new QueuedReference(reference, 2);
  ASSERT_TRUE(task->RequestFiles(reference));
  // The ID is set after the request, and the description still shows it, so the text is made when
  // asked for.
  reference->SetEditorID("BoxRef");
  char description[128];
  ASSERT_TRUE(task->GetDescription(description, sizeof(description)));
  char expected[128];
  std::snprintf(expected, sizeof(expected), "Queued ref 'BoxRef' (%08X) of type STAT", reference->GetFormID());
  EXPECT_STREQ(description, expected);
  // The task's run on a worker thread loads the model and copies it there.
  std::thread worker([&task] { task->Run(); });
  // The join orders the worker's writes before the reads below, which therefore need no lock.
  worker.join();
  NiPointer<NiAVObject> copy = task->GetLoaded3D();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(task->GetModel(), nullptr);
  // The worker must have cloned the model. Attaching the shared one would tie it to this single
  // reference.
  EXPECT_NE(copy, static_cast<NiAVObject*>(task->GetModel()));
  EXPECT_STREQ(NameOf(FirstChild(copy)), "BoxChild");
  // Run leaves the reference untouched, because the scene belongs to the UI thread.
  EXPECT_EQ(reference->Get3D(), nullptr);
  // No report yet: the swaps wait for the post-processing, although the copy already exists.
  EXPECT_EQ(m_capture->CountText("Not all texture swaps were performed."), 0);
  // The UI thread's post-processing applies the swaps and gives the reference that very copy.
  task->PostProcess();
  EXPECT_EQ(reference->Get3D(), copy);
  EXPECT_EQ(reference->Get3DState(), ModelLoader::kLoaded);
  EXPECT_EQ(m_capture->CountText("Not all texture swaps were performed."), 1);
}

TEST_F(ModelLoaderTest, MissingModelGivesTheErrorModelAndOneWarning) {
  QRNObjectCELL* cell = nullptr;
  QRN* world = StartOver(cell);
  QRNObjectSTAT* missing = MakeStatic("Gone", "Gone.nif");
  std::vector<QRNObjectREFR*> references;
  for (int i = 0; i < 10; ++i) references.push_back(Place(cell, missing));
  Centre(world);
  WaitForModels();
  for (QRNObjectREFR* reference : references) {
    // Stops the test here if the 3D is missing, as a missing model must still give each reference
    // something to show.
    ASSERT_NE(reference->Get3D(), nullptr);
    EXPECT_STREQ(NameOf(FirstChild(reference->Get3D())), "ErrorChild");
  }
  // One warning for the ten references (the grid's cells, which have water,
  // may warn of the default water model apart from it).
  EXPECT_EQ(m_capture->CountText("Could not find model"), m_capture->CountText("DefaultProceduralWater") + 1);
  // Ten references ask for the same path, so the failure has to be remembered after the first.
  EXPECT_EQ(m_capture->CountText("Gone.nif"), 1);
}

TEST_F(ModelLoaderTest, ReferencesOfCellsLeavingTheBufferLoseTheir3D) {
  QRNObjectCELL* cell = nullptr;
  QRN* world = StartOver(cell);
  // The grid is 5 by 5, so around cell 0 it reaches from -2 to 2, and this cell lies on its edge.
  QRNObjectREFR* reference = Place(Cell(-2, 0), MakeStatic("Box", "Box.nif"));
  Centre(world);
  WaitForModels();
  ASSERT_NE(reference->Get3D(), nullptr);
  // 40 * 4096 + 2048 is the middle of cell 40. The new grid covers 38 to 42 along x and shares no
  // cell with the old one.
  const float position[2] = {40 * 4096.0f + 2048.0f, 2048.0f};
  world->UpdateCentreFromPosition(position, false);
  WaitForModels();
  // The jump detached all 25 cells; 25 new ones push 14 of them out of the 36 places.
  EXPECT_EQ(Cell(-2, 0)->GetLoadState(), QRNObjectCELL::kLoadStateUnloaded);
  EXPECT_EQ(reference->Get3D(), nullptr);
}

TEST_F(ModelLoaderTest, QueuingAQueuedReferenceAgainOnlyChangesItsPriority) {
  QRNObjectCELL* cell = nullptr;
  StartOver(cell);
  QRNObjectREFR* reference = Place(cell, MakeStatic("Box", "Box.nif"));
  cell->Create3D();  // only a loaded cell counts its queued references
  IOManager* manager = IOManager::GetSingleton();
  // Paused so that the task is still waiting when the second request comes.
  ASSERT_TRUE(manager->Pause());
  ModelLoader* loader = ModelLoader::GetSingleton();
  loader->QueueReference(reference, 4, false);
  QueuedReference* task = loader->FindQueuedTask(reference);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->GetPriority(), 4u);
  EXPECT_TRUE(IsReferenceQueued(reference));
  loader->QueueReference(reference, 1, false);
  // The same task must serve both requests. A second one would load the reference twice.
  EXPECT_EQ(loader->FindQueuedTask(reference), task);
  EXPECT_EQ(task->GetPriority(), 1u);
  EXPECT_EQ(loader->GetQueuedReferenceCount(), 1u);
  // The cell counts the reference once. If the repeated request raised this to 2, the single
  // completion could not bring it back to 0.
  EXPECT_EQ(cell->GetQueuedRefCount(), 1);
  ASSERT_TRUE(manager->Resume());
  WaitForModels();
}

TEST_F(ModelLoaderTest, ReferenceCancelledWhileQueuedNeverGets3D) {
  QRNObjectCELL* cell = nullptr;
  StartOver(cell);
  QRNObjectREFR* reference = Place(cell, MakeStatic("Box", "Box.nif"));
  cell->Create3D();
  cell->SetLoadState(QRNObjectCELL::kLoadStateActive);
  IOManager* manager = IOManager::GetSingleton();
  ASSERT_TRUE(manager->Pause());
  ModelLoader* loader = ModelLoader::GetSingleton();
  loader->QueueReference(reference, 2, false);
  // The manager is paused, so the cancellation surely comes before any work on the task.
  loader->CancelReference(reference);
  EXPECT_EQ(reference->Get3DState(), ModelLoader::kCancelled);
  // The cancellation itself gives the cell its count back, without waiting for the task to be
  // taken.
  EXPECT_EQ(cell->GetQueuedRefCount(), 0);
  ASSERT_TRUE(manager->Resume());
  // After the resume a task that had escaped the cancellation would have time to load, which makes
  // the checks below meaningful.
  WaitForModels();
  EXPECT_EQ(reference->Get3D(), nullptr);
  EXPECT_EQ(loader->GetQueuedReferenceCount(), 0u);
}

TEST_F(ModelLoaderTest, TreeWhoseRootIsAPlainNodeIsReportedAndNotUsed) {
  QRNObjectCELL* cell = nullptr;
  QRN* world = StartOver(cell);
  auto* tree = new TestTree();
  tree->SetEditorID("Oak");
  // The root of this model is an ordinary node, which the loader does not accept for a form of the
  // tree type.
  tree->SetModelPath("Box.nif");
  (*m_handler)->AddForm(tree);
  QRNObjectREFR* reference = Place(cell, tree);
  Centre(world);
  WaitForModels();
  EXPECT_EQ(m_capture->CountText("is not a QXTreeNode or a QXLeafAnimNode. Please re-export this file properly."), 1);
  // The error model does not step in here. It stands for a missing file, and this file was found.
  EXPECT_EQ(reference->Get3D(), nullptr);
}

TEST_F(ModelLoaderTest, RequestWithoutAPathNamesTheFormAndRequestsNothing) {
  QRNObjectSTAT* empty = MakeStatic("NoModel", "");
  NiPointer<NiNode> root;
  // An empty path and a null path are handled alike: the request returns false, root stays null
  // and a warning is given.
  EXPECT_FALSE(QRNModelDB::RequestModel(empty, "", root));
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(m_capture->CountText("'NoModel' QRNQueuedHandles::AddRequest with no filename."), 1);
  EXPECT_FALSE(QRNModelDB::RequestModel(nullptr, nullptr, root));
  // Both warnings contain this text, and the first one has the form's name before it. Hence 2, one
  // from each call.
  EXPECT_EQ(m_capture->CountText("QRNQueuedHandles::AddRequest with no filename."), 2);
  EXPECT_EQ(QRNModelDB::GetProcessor()->GetProcessedCount(), 0u);
}

TEST_F(ModelLoaderTest, MeshesPrefixIsAddedOnlyWhenMissing) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // A path counts as prefixed when it starts with "meshes" in any case, followed by either slash.
  // "MeshesBox.nif" has no slash there, so it is a file name and gets the folder. A prefixed path
  // keeps its own case and slash.
  const Case cases[] = {{"Box.nif", "meshes\\Box.nif"},
                        {"Meshes\\Box.nif", "Meshes\\Box.nif"},
                        {"meshes/Box.nif", "meshes/Box.nif"},
                        {"MeshesBox.nif", "meshes\\MeshesBox.nif"}};
  for (const Case& test : cases) {
    char out[260];
    QRNModelDB::MakeMeshesPath(test.path, out, sizeof(out));
    EXPECT_STREQ(out, test.expected);
  }
}

TEST_F(ModelLoaderTest, PausingFromTheLoaderThreadItselfReturnsAtOnce) {
  StartWorld();
  NiPointer<ProbeTask> task = new ProbeTask(true);
  ModelLoader::GetSingleton()->QueueToThread(task);
  EXPECT_TRUE(WaitFor(task->m_ran));
}

TEST_F(ModelLoaderTest, TaskCancelledWhileQueuedOnTheThreadIsSkipped) {
  StartWorld();
  BackgroundProcessThread& thread = ModelLoader::GetSingleton()->GetThread();
  NiPointer<ProbeTask> cancelled = new ProbeTask(false);
  NiPointer<ProbeTask> after = new ProbeTask(false);
  // Both tasks are queued while the thread stands still, so the first is cancelled before the
  // thread can reach it.
  thread.Pause();
  ModelLoader::GetSingleton()->QueueToThread(cancelled);
  ModelLoader::GetSingleton()->QueueToThread(after);
  cancelled->SetState(QXTask::kStateCancelled);
  thread.Resume();
  // The second task shows that the thread has gone past the first. Without it, a false m_ran could
  // just mean that the thread had not got there yet.
  EXPECT_TRUE(WaitFor(after->m_ran));
  EXPECT_FALSE(cancelled->m_ran.load());
}

TEST_F(ModelLoaderTest, TheProcessorBindsTheObjectPaletteOfANamedRootOnly) {
  // The four cases cross a name with a path. The results follow the name alone, so a null path
  // does not prevent the binding.
  const struct {
    const char* name;
    const char* path;
    bool bound;
  } cases[] = {{"Door", "Door.nif", true}, {"Door", nullptr, true}, {"", "Door.nif", false}, {"", nullptr, false}};
  for (const auto& c : cases) {
    NiPointer<NiNode> root = new NiNode();
    root->SetName(c.name);
    auto* manager = new NiControllerManager();
    // The root takes the controller into its reference-counted list, so the raw pointer needs no
    // delete.
    root->PrependController(manager);
    NiDefaultAVObjectPalettePtr palette = new NiDefaultAVObjectPalette();
    // The palette starts without a scene. The processor has to reach it through the root's
    // controller to set the scene.
    manager->SetObjectPalette(palette);
    QRNModelDB::GetProcessor()->ProcessModel({}, c.path, root, nullptr);
    EXPECT_EQ(palette->GetScene(), c.bound ? static_cast<NiAVObject*>(root) : nullptr) << c.name << " " << (c.path != nullptr);
  }
}

TEST_F(ModelLoaderTest, TheProcessorGivesAFadeNodeRootItsFadeDistancesFromItsBound) {
  // Without a bound radius the "BBX" box's top half sizes it: (100 + 300) / 2 = 200.
  NiPointer<NiNode> boxed = new QXFadeNode();
  auto* box = new QXBound();
  box->SetCenter(NiPoint3(0.0f, 0.0f, 100.0f));
  // The extents are half sizes measured from the centre. The top therefore lies at 100 + 300 =
  // 400, and half of that is the 200 used as size.
  box->SetExtents(NiPoint3(50.0f, 50.0f, 300.0f));
  boxed->AddExtraData(box);
  QRNModelDB::GetProcessor()->ProcessModel({}, "Boxed.nif", boxed, nullptr);
  auto* fade = static_cast<QXFadeNode*>(static_cast<NiNode*>(boxed));
  // From the size of 200, the far distance comes out at ten times, 2000, and the near one at six
  // times, 1200.
  EXPECT_FLOAT_EQ(fade->GetFarDistance(), 2000.0f);
  EXPECT_FLOAT_EQ(fade->GetNearDistance(), 1200.0f);
  // No radius and no box: the model never fades.
  NiPointer<NiNode> bare = new QXFadeNode();
  QRNModelDB::GetProcessor()->ProcessModel({}, "Bare.nif", bare, nullptr);
  EXPECT_EQ(static_cast<QXFadeNode*>(static_cast<NiNode*>(bare))->GetFarDistance(), QXFadeNode::kDisabled);
}

// The priority class a base object's model loads with: inventory items 2, a
// light 2 only when it can be carried, NPCs 3, everything else 1.
TEST(ModelLoaderPriority, EachBaseObjectTypeLoadsAtItsPriorityClass) {
  // Only the form type differs between these objects, so the priority cannot depend on anything
  // else in them.
  const struct {
    uint8_t formType;
    uint32_t priority;
  } cases[] = {{23, 2}, {26, 2}, {27, 2}, {30, 2}, {32, 2}, {41, 2}, {42, 2}, {45, 2}, {46, 2}, {51, 2},
               {52, 2}, {43, 3}, {34, 1}, {29, 1}, {24, 1}, {38, 1}};
  for (const auto& entry : cases) {
    QRNBoundObject object(entry.formType);
    EXPECT_EQ(ModelLoader::GetObjectPriority(&object), entry.priority) << int(entry.formType);
  }
  // A light needs its own check, because its type alone does not decide. The same object moves
  // from 1 to 2 when the flag is set.
  QRNObjectLIGH light;
  EXPECT_EQ(ModelLoader::GetObjectPriority(&light), 1u);
  light.SetLightFlagWord(QRNObjectLIGH::kFlagCanBeCarried);
  EXPECT_EQ(ModelLoader::GetObjectPriority(&light), 2u);
  // A missing object gets the ordinary priority, so a caller need not test for null first.
  EXPECT_EQ(ModelLoader::GetObjectPriority(nullptr), 1u);
}
