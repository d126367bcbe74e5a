// The model database: paths, sharing, background loads, the error marker,
// preparing, release passes and shutdown, over loose files and archives.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXModelDB.h"
#include "QXResource/QXResourceDirectoryIndex.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tests/QXMain/TaskTestSupport.h"

namespace {

// Global because the prepare function is a plain function pointer without a context argument, and
// atomic because several threads may demand models at once. SetUp resets both counters for each
// test.
std::atomic<int> g_prepared{0};
std::atomic<int> g_preparedMorphing{0};
void CountPrepare(NiAVObject*, bool morphing) {
  g_prepared.fetch_add(1);
  if (morphing) g_preparedMorphing.fetch_add(1);
  Sleep(5);  // long enough for a second demander to see the preparation running
}

// Its count stands for the number of real loads: a model that is shared, found or added ready-made
// does not raise it. The tests compare it to prove that a file was not loaded twice.
class CountingProcessor : public QXModelDB::QXModelProcessor {
 public:
  void ProcessModel(const QXModelDB::Parameters&, const char*, NiPointer<NiNode>&, void*) override {
    m_models.fetch_add(1);
  }
  std::atomic<int> m_models{0};
};

// Sets up the database with loads by name allowed, so that loose files written by a test are found
// without being registered first. Tests that need only known models switch this off themselves.
class QXModelDBTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    InitPerformanceFrequency();
    g_prepared = 0;
    g_preparedMorphing = 0;
    QXModelDB::SetByName(true);
    QXModelDB::SetErrorMarkerPath("Meshes\\Marker_Error.NIF");
    QXModelDB::SetPrepareFunction(&CountPrepare);
    QXModelDB::Initialize();
    // Without this the processor would be skipped and its count could not serve as the load count.
    m_parameters.m_process = true;
  }
  void TearDown() override {
    // The manager goes first, because the database is registered with it and must outlive its use
    // there. The static settings are put back afterwards so that they do not leak into the next
    // test.
    m_manager.reset();
    QXModelDB::Shutdown();
    QXModelDB::SetByName(false);
    QXModelDB::SetPrepareFunction(nullptr);
    DatabaseFixture::TearDown();
  }
  // Passes null on for a missing node, so that a string comparison fails with a message instead of
  // crashing. The text belongs to the node and is valid only while the node keeps its name.
  static const char* NameOf(NiNode* node) { return node != nullptr ? node->GetName().c_str() : nullptr; }

  CountingProcessor m_processor;
  QXModelDB::Parameters m_parameters;
  // Empty in all tests but the one for the IO worker; without a manager, queued loads run on the
  // test's thread when it processes the queues.
  std::unique_ptr<IOManager> m_manager;
};

// Paths are normalised before the lookup: a leading data folder is dropped and a missing meshes
// folder is put in front, so both spellings become meshes\Trees\Oak.nif. Letter case does not
// matter for finding the entry, though MakeModelPath keeps it.
TEST_F(QXModelDBTest, TwoSpellingsOfOnePathShareOneModelLoadedOnce) {
  m_folder.Write("meshes/trees/oak.nif", NamedModel("Oak"));
  NiPointer<NiNode> first;
  NiPointer<NiNode> second;
  EXPECT_EQ(QXModelDB::Demand("Trees\\Oak.nif", first, m_parameters), 0u);
  EXPECT_EQ(QXModelDB::Demand("data\\meshes\\Trees\\Oak.nif", second, m_parameters), 0u);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(NameOf(first), "Oak");
  EXPECT_EQ(m_processor.m_models.load(), 1);
  char buffer[QXModelDB::kMaxPath];
  EXPECT_STREQ(QXModelDB::MakeModelPath("data\\meshes\\Trees\\Oak.nif", buffer), "meshes\\Trees\\Oak.nif");
  EXPECT_STREQ(QXModelDB::MakeModelPath("Trees\\Oak.nif", buffer), "meshes\\Trees\\Oak.nif");
  // GetLoadedModel only looks among the loaded models and does not start a load, so the unknown
  // elm is simply not found.
  EXPECT_TRUE(QXModelDB::GetLoadedModel("trees\\oak.nif", second));
  EXPECT_FALSE(QXModelDB::GetLoadedModel("trees\\elm.nif", second));
}

TEST_F(QXModelDBTest, AMissingModelIsReportedOnceAndReplacedByTheErrorMarkerWhenAsked) {
  m_folder.Write("meshes/marker_error.nif", NamedModel("Marker"));
  // Starts out non-null to show that a failed demand clears the caller's pointer and does not
  // leave the old model in it.
  NiPointer<NiNode> root = new NiNode;
  EXPECT_EQ(QXModelDB::Demand("Gone.nif", root, m_parameters), 1u);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(m_messages->CountWarnings("Could not find model Gone.nif\n"), 1);

  m_messages->Clear();
  m_parameters.m_useErrorMarker = true;
  // With the marker in place the demand counts as a success, so the caller learns of the missing
  // file only through the warning. Loading the marker adds no warning of its own.
  EXPECT_EQ(QXModelDB::Demand("Lost.nif", root, m_parameters), 0u);
  EXPECT_STREQ(NameOf(root), "Marker");
  EXPECT_EQ(m_messages->CountWarnings("Could not find model Lost.nif\n"), 1);
  EXPECT_EQ(m_messages->Warnings().size(), 1u);

  // The marker also stands in for a request of an unknown model (it is then
  // requested by name, so it is pending).
  QXModelDB::SetByName(false);
  QXEntryHandle handle;
  // With names switched off, an unknown path is reported at the request and not at the load. The
  // handle then refers to the marker's entry, which the forced wait below loads.
  EXPECT_EQ(QXModelDB::RequestEntry("Vanished.nif", handle, m_parameters, 0), 6u);
  EXPECT_EQ(m_messages->CountWarnings("Could not find model Vanished.nif\n"), 1);
  EXPECT_EQ(QXModelDB::GetSingleton()->WaitForEntry(handle, true), 0u);
  EXPECT_STREQ(NameOf(QXModelDB::GetRoot(handle.Get())), "Marker");
  // An empty marker path disables it.
  QXModelDB::SetErrorMarkerPath("");
  EXPECT_EQ(QXModelDB::Demand("Elsewhere.nif", root, m_parameters), 1u);
  EXPECT_EQ(root, nullptr);
}

// The default arguments of a demand: {0, 3, true, false, true, true}; with
// them a model that cannot be found comes back as the error marker.
TEST_F(QXModelDBTest, TheDefaultDemandArgumentsFallBackToTheErrorMarker) {
  const QXModelDB::DemandArguments defaults;
  EXPECT_EQ(defaults.m_requestWord, 0u);
  EXPECT_EQ(defaults.m_loaderValue, 3u);
  EXPECT_TRUE(defaults.m_prepare);
  EXPECT_FALSE(defaults.m_prepareAsMorphing);
  EXPECT_TRUE(defaults.m_useErrorMarker);
  EXPECT_TRUE(defaults.m_process);
  m_folder.Write("meshes/marker_error.nif", NamedModel("Marker"));
  NiPointer<NiNode> root;
  EXPECT_EQ(QXModelDB::Demand("Nowhere.nif", root, QXModelDB::DemandArguments()), 0u);
  EXPECT_STREQ(NameOf(root), "Marker");
  EXPECT_EQ(m_messages->CountWarnings("Could not find model Nowhere.nif\n"), 1);
}

// A model has exactly one root. When the file holds several, a nameless node is created above
// them, which is why the root's own name does not exist.
TEST_F(QXModelDBTest, AFileOfSeveralTopLevelNodesBecomesANewNodeWithThemAsChildrenInFileOrder) {
  NiNodePtr a = new NiNode;
  a->SetName("First");
  NiNodePtr b = new NiNode;
  b->SetName("Second");
  m_folder.Write("meshes/pair.nif", ModelBytes({a, b}));
  NiPointer<NiNode> root;
  ASSERT_EQ(QXModelDB::Demand("pair.nif", root, m_parameters), 0u);
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->GetName().Exists());
  ASSERT_EQ(root->GetChildCount(), 2u);
  EXPECT_STREQ(root->GetAt(0)->GetName().c_str(), "First");
  EXPECT_STREQ(root->GetAt(1)->GetName().c_str(), "Second");
}

// The two spellings lead to one entry, so the second request answers 6 as well but takes no
// further record from the pool.
TEST_F(QXModelDBTest, ARequestForAModelAlreadyQueuedAnswersPendingAndItLoadsOnce) {
  m_folder.Write("meshes/rock.nif", NamedModel("Rock"));
  QXEntryHandle first;
  QXEntryHandle second;
  EXPECT_EQ(QXModelDB::RequestEntry("rock.nif", first, m_parameters, 2), 6u);
  EXPECT_EQ(QXModelDB::RequestEntry("Meshes\\Rock.nif", second, m_parameters, 2), 6u);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(QXModelDB::GetSingleton()->GetFreeRecordCount(), QXLoadingEntryDB::kPendingRecordCount - 1);
  // No manager is set, so this call does the loading here, and the first handle becomes available
  // without any waiting.
  QXModelDB::GetSingleton()->ProcessQueues(nullptr);
  EXPECT_TRUE(first.IsAvailable());
  EXPECT_EQ(m_processor.m_models.load(), 1);
  QXEntryHandle third;
  EXPECT_EQ(QXModelDB::RequestEntry("rock.nif", third, m_parameters, 2), 0u);
  EXPECT_STREQ(NameOf(QXModelDB::GetRoot(third.Get())), "Rock");
  // An empty path is refused with 1, the same answer as for a model that cannot be found.
  EXPECT_EQ(QXModelDB::RequestEntry("", third, m_parameters, 2), 1u);
}

// The demand overtakes the queued request. The pass afterwards only returns the record, so the
// load count stays at 1 and the free record count is back at its full value.
TEST_F(QXModelDBTest, ADemandLoadsAQueuedRequestOnceAndTheLoadPassDoesNotLoadItAgain) {
  m_folder.Write("meshes/chair.nif", NamedModel("Chair"));
  QXEntryHandle queued;
  ASSERT_EQ(QXModelDB::RequestEntry("chair.nif", queued, m_parameters, 0), 6u);
  NiPointer<NiNode> root;
  ASSERT_EQ(QXModelDB::Demand("chair.nif", root, m_parameters), 0u);
  EXPECT_STREQ(NameOf(root), "Chair");
  QXModelDB::GetSingleton()->ProcessQueues(nullptr);
  EXPECT_EQ(m_processor.m_models.load(), 1);
  EXPECT_EQ(QXModelDB::GetRoot(queued.Get()), root);
  EXPECT_EQ(QXModelDB::GetSingleton()->GetFreeRecordCount(), QXLoadingEntryDB::kPendingRecordCount);
}

// The threads race for one new model: one of them loads it and the others must wait for that
// result. The pause in CountPrepare keeps the preparation running long enough for a second thread
// to run into it, which would show a double preparation in the counter.
TEST_F(QXModelDBTest, ThreadsDemandingTheSameNewModelLoadAndPrepareItOnceAndShareTheRoot) {
  m_folder.Write("meshes/statue.nif", NamedModel("Statue"));
  m_parameters.m_prepare = true;
  constexpr int kThreads = 4;
  NiPointer<NiNode> roots[kThreads];
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // its own element of roots, and the results are read after all joins, so the array needs no
    // lock.
    threads.emplace_back([&, i] {
      MemoryContextTracker context(12, true, __FILE__, __LINE__);
      EXPECT_EQ(QXModelDB::Demand("statue.nif", roots[i], m_parameters), 0u);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(roots[i], roots[0]);
  ASSERT_NE(roots[0], nullptr);
  EXPECT_EQ(m_processor.m_models.load(), 1);
  EXPECT_EQ(g_prepared.load(), 1);
  EXPECT_EQ(g_preparedMorphing.load(), 0);
}

// Preparing is separate from loading. The first demand loads without it, the second prepares the
// model that is already there, and the third finds that done, so the counter stops at 1.
TEST_F(QXModelDBTest, PreparingAsMorphingPassesTheFlagAndAModelIsPreparedOnlyWhenAsked) {
  m_folder.Write("meshes/face.nif", NamedModel("Face"));
  NiPointer<NiNode> root;
  ASSERT_EQ(QXModelDB::Demand("face.nif", root, m_parameters), 0u);
  EXPECT_EQ(g_prepared.load(), 0);
  m_parameters.m_prepare = true;
  m_parameters.m_prepareAsMorphing = true;
  ASSERT_EQ(QXModelDB::Demand("face.nif", root, m_parameters), 0u);
  ASSERT_EQ(QXModelDB::Demand("face.nif", root, m_parameters), 0u);
  EXPECT_EQ(g_prepared.load(), 1);
  EXPECT_EQ(g_preparedMorphing.load(), 1);
  // The answer comes from the model and not from the flag it was prepared with: this one was
  // prepared as morphing and still has no such controller.
  EXPECT_FALSE(QXModelDB::HasMorphController(root));
}

TEST_F(QXModelDBTest, AModelIsFreedByTheReleasePassesAfterItsLastReferenceOnly) {
  m_folder.Write("meshes/barrel.nif", NamedModel("Barrel"));
  QXModelDB* database = QXModelDB::GetSingleton();
  NiPointer<NiNode> root;
  ASSERT_EQ(QXModelDB::Demand("barrel.nif", root, m_parameters), 0u);
  // Taken while the model is loaded, as the base for the two comparisons below: equal after the
  // caller lets go, smaller once the passes have freed it.
  const uint32_t objects = NiRefObject::GetTotalObjectCount();
  // Held by the caller: the passes keep it.
  database->ReleasePass();
  database->ReleasePass();
  NiPointer<NiNode> again;
  EXPECT_TRUE(QXModelDB::GetLoadedModel("barrel.nif", again));
  EXPECT_EQ(again, root);
  // Both pointers must go, since either of them alone would keep the model through the passes.
  again = nullptr;
  root = nullptr;
  EXPECT_EQ(NiRefObject::GetTotalObjectCount(), objects);  // the database still holds it
  // One pass is not enough: an entry is freed when the second pass still finds it unreferenced.
  database->ReleasePass();
  database->ReleasePass();
  EXPECT_FALSE(QXModelDB::GetLoadedModel("barrel.nif", again));
  EXPECT_LT(NiRefObject::GetTotalObjectCount(), objects);
  // Requested again, it is loaded again.
  ASSERT_EQ(QXModelDB::Demand("barrel.nif", root, m_parameters), 0u);
  // The second load proves that the passes really removed the model and that the demand did not
  // find a leftover.
  EXPECT_EQ(m_processor.m_models.load(), 2);
}

// Files in an archive are known to the database once the archive is added, so they load with names
// switched off. The loose file exists on disk but was never entered, and the demand answers 1.
TEST_F(QXModelDBTest, ModelsInAnArchiveLoadWithoutCreatingEntriesByName) {
  QXModelDB::SetByName(false);
  WriteArchive("Models.qxa", {{"meshes\\clutter\\cup.nif", NamedModel("Cup")}});
  NiPointer<NiNode> root;
  ASSERT_EQ(QXModelDB::Demand("Clutter\\Cup.nif", root, m_parameters), 0u);
  EXPECT_STREQ(NameOf(root), "Cup");
  m_folder.Write("meshes/loose.nif", NamedModel("Loose"));
  EXPECT_EQ(QXModelDB::Demand("loose.nif", root, m_parameters), 1u);  // unknown and not by name
}

// The directory index lists a folder's models from archives and loose files
// (not those of its subfolders or of other extensions); entered under another
// folder's key each file loads a second time as a model of its own, whose
// conversion word is claimed once and then marked converted.
TEST_F(QXModelDBTest, AFolderListedByTheDirectoryIndexLoadsAgainUnderAnotherFoldersKey) {
  WriteArchive("Grass.qxa", {{"meshes\\landscape\\grass\\fern.nif", NamedModel("Fern")}});
  m_folder.Write("meshes/Landscape/Grass/Reed.nif", NamedModel("Reed"));
  m_folder.Write("meshes/Landscape/Grass/Deep/moss.nif", NamedModel("Moss"));
  m_folder.Write("meshes/Landscape/Grass/readme.txt", "x");
  const std::vector<QXResource::DirectoryIndex::Item> items =
      QXResource::DirectoryIndex::List("meshes\\landscape\\grass", "nif");
  ASSERT_EQ(items.size(), 2u);
  // Only the folder part of this ID is used; x.nif merely completes the path and does not have to
  // exist.
  const uint32_t other = QXResource::ID("meshes\\other\\x.nif").m_dir;
  for (const QXResource::DirectoryIndex::Item& item : items) {
    // The file and extension keys stay and only the folder key is exchanged, while the stream
    // still points at the original data. That is how Other\Reed.nif can load although no such file
    // was written.
    EXPECT_EQ(QXModelDB::AddResourceEntry(QXResource::ID(item.m_id.m_file, item.m_id.m_ext, other), item.m_stream),
              0u);
  }
  NiPointer<NiNode> plain;
  NiPointer<NiNode> copy;
  ASSERT_EQ(QXModelDB::Demand("Landscape\\Grass\\Reed.nif", plain, m_parameters), 0u);
  ASSERT_EQ(QXModelDB::Demand("Other\\Reed.nif", copy, m_parameters), 0u);
  EXPECT_STREQ(NameOf(copy), "Reed");
  // The copy has its own ID and so its own entry and root; changing one model leaves the other as
  // it was.
  EXPECT_NE(plain, copy);
  // Moss lies in the subfolder and was not listed, so it never got an entry under the other
  // folder.
  EXPECT_EQ(QXModelDB::Demand("Other\\Moss.nif", copy, m_parameters), 1u);

  QXEntryHandle handle;
  ASSERT_EQ(QXModelDB::DemandEntry("Other\\Fern.nif", handle, m_parameters), 0u);
  EXPECT_STREQ(NameOf(QXModelDB::GetRoot(handle.Get())), "Fern");
  // The word moves one way, from unconverted to claimed to converted. Finishing without a claim
  // fails, and so does a second claim, before and after the conversion, so only one caller ever
  // does the work.
  EXPECT_EQ(QXModelDB::GetConversionState(handle), uint32_t(QXModelDB::kUnconverted));
  EXPECT_FALSE(QXModelDB::FinishConversion(handle));
  EXPECT_TRUE(QXModelDB::ClaimConversion(handle));
  EXPECT_FALSE(QXModelDB::ClaimConversion(handle));
  EXPECT_TRUE(QXModelDB::FinishConversion(handle));
  EXPECT_EQ(QXModelDB::GetConversionState(handle), uint32_t(QXModelDB::kConverted));
  EXPECT_FALSE(QXModelDB::ClaimConversion(handle));
}

// Half of the bytes are cut off, so the file is found but cannot be read to its end. The marker
// replaces it here although m_useErrorMarker was not set, unlike for a missing file, where the
// same parameters make the demand answer 1.
TEST_F(QXModelDBTest, ACorruptModelIsReportedWithItsNameAndReplacedByTheMarker) {
  m_folder.Write("meshes/marker_error.nif", NamedModel("Marker"));
  std::vector<uint8_t> truncated = NamedModel("Broken");
  truncated.resize(truncated.size() / 2);
  m_folder.Write("meshes/broken.nif", truncated);
  NiPointer<NiNode> root;
  EXPECT_EQ(QXModelDB::Demand("broken.nif", root, m_parameters), 0u);
  EXPECT_STREQ(NameOf(root), "Marker");
  EXPECT_EQ(m_messages->CountWarnings("meshes\\broken.nif"), 1);
}

// AddModel stores a finished node as if it had been loaded from the path. The demand then returns
// the very same node, and the later lookup finds it with the meshes folder spelled out, since the
// path is normalised here too.
TEST_F(QXModelDBTest, AddModelPutsABuiltModelUnderAPathAndDumpListsReferencedModels) {
  NiNodePtr built = new NiNode;
  built->SetName("Built");
  QXEntryHandle handle;
  EXPECT_EQ(QXModelDB::AddModel("generated\\thing.nif", built, handle, 0), 0u);
  EXPECT_TRUE(handle.IsAvailable());
  NiPointer<NiNode> root;
  EXPECT_EQ(QXModelDB::Demand("generated\\thing.nif", root, m_parameters), 0u);
  EXPECT_EQ(root, built);
  EXPECT_EQ(m_processor.m_models.load(), 0);  // never loaded
  QXEntryHandle found;
  EXPECT_TRUE(QXModelDB::FindLoadedEntry("meshes\\generated\\thing.nif", found));
  EXPECT_FALSE(QXModelDB::FindLoadedEntry("", found));

  std::string output;
  // A model is listed only when its reference count is above the threshold: a count of 4 appears
  // with threshold 3 and no longer with 4. The line goes both to the string and to the warnings.
  QXModelDB::DumpRecord record{&output, 3};
  QXModelDB::DumpModelCounts(record);
  // The entry, built, root and the dump's own reference.
  EXPECT_EQ(output, "\t   4\tBuilt\t1.00\r\n");
  EXPECT_EQ(m_messages->CountWarnings("\t   4\tBuilt\t1.00"), 1);
  record.m_threshold = 4;
  output.clear();
  QXModelDB::DumpModelCounts(record);
  EXPECT_EQ(output, "");
}

// With kRequestFlag the release passes take the entry out of the loaded table but leave its data.
// Looking it up fails afterwards, yet a demand returns the same node without loading, which no
// file on disk could have supplied.
TEST_F(QXModelDBTest, AModelAddedWithTheKeepFlagLeavesTheLoadedTableButKeepsItsData) {
  NiNodePtr built = new NiNode;
  built->SetName("Kept");
  {
    QXEntryHandle handle;
    ASSERT_EQ(QXModelDB::AddModel("generated\\kept.nif", built, handle, QXResource::Entry::kRequestFlag), 0u);
  }
  // Kept only to compare addresses later; it holds no reference, so the entry is the node's sole
  // owner during the passes.
  NiNode* raw = built;
  built = nullptr;  // held by the entry alone
  QXModelDB::GetSingleton()->ReleasePass();
  QXModelDB::GetSingleton()->ReleasePass();
  QXEntryHandle found;
  EXPECT_FALSE(QXModelDB::FindLoadedEntry("generated\\kept.nif", found));
  NiPointer<NiNode> root;
  EXPECT_EQ(QXModelDB::Demand("generated\\kept.nif", root, m_parameters), 0u);
  EXPECT_EQ(root, raw);
  EXPECT_EQ(m_processor.m_models.load(), 0);
}

TEST_F(QXModelDBTest, ShutdownListsEveryModelStillReferenced) {
  m_folder.Write("meshes/held.nif", NamedModel("Held"));
  m_folder.Write("meshes/dropped.nif", NamedModel("Dropped"));
  // A handle still held at shutdown: kept in storage that is never destroyed,
  // since its entry goes with the database.
  alignas(QXEntryHandle) unsigned char storage[sizeof(QXEntryHandle)];
  QXEntryHandle* held = new (storage) QXEntryHandle;
  ASSERT_EQ(QXModelDB::DemandEntry("held.nif", *held, m_parameters), 0u);
  NiPointer<NiNode> root = QXModelDB::GetRoot(held->Get());
  NiPointer<NiNode> dropped;
  ASSERT_EQ(QXModelDB::Demand("dropped.nif", dropped, m_parameters), 0u);
  // Shut down within the test so that the messages can be checked. TearDown calls Shutdown again,
  // which therefore has to work when the database is already gone.
  QXModelDB::Shutdown();
  EXPECT_EQ(QXModelDB::GetSingleton(), nullptr);
  const std::vector<std::string> lines = m_messages->Debugger();
  ASSERT_EQ(lines.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks how the line
  // begins and leaves the rest of it open.
  EXPECT_EQ(lines[0].rfind("Still in cache: Held\n", 0), 0u);
  EXPECT_STREQ(NameOf(root), "Held");  // the callers' own references survive
  EXPECT_STREQ(NameOf(dropped), "Dropped");
  EXPECT_EQ(m_reports->Count("Free list leak"), 0);
  EXPECT_EQ(m_reports->Count("Still referenced!"), 1);  // the handle kept above
}

// Covers the background path: with a manager registered, a request is loaded by the worker without
// the test processing any queue, so every result has to be waited for.
TEST_F(QXModelDBTest, RequestsLoadOnTheIOWorkerAndHandleCollectionsReportWhatTheyCannotQueue) {
  m_folder.Write("meshes/lamp.nif", NamedModel("Lamp"));
  m_manager = std::make_unique<IOManager>();
  IOManager::SetSingleton(m_manager.get());
  // Must come after the manager is set as the singleton and before the first request, so that the
  // worker knows the database when the load is queued.
  m_manager->RegisterEntryDB(QXModelDB::GetSingleton());
  QXEntryHandle handle;
  ASSERT_EQ(QXModelDB::RequestEntry("lamp.nif", handle, m_parameters, 1), 6u);
  ASSERT_TRUE(WaitUntil([&] { return handle.IsAvailable(); }));
  EXPECT_STREQ(NameOf(QXModelDB::GetRoot(handle.Get())), "Lamp");

  // Only known models are served now: the desk comes from an archive.
  QXModelDB::SetByName(false);
  WriteArchive("Desk.qxa", {{"meshes\\desk.nif", NamedModel("Desk")}});
  NiPointer<QXModelDB::QueuedHandles> collection(new QXModelDB::QueuedHandles(1, nullptr));
  collection->QueueModel("desk.nif", m_parameters);
  collection->QueueModel("nowhere\\missing.nif", m_parameters);
  collection->QueueModel("", m_parameters);
  // Three paths were given, but the missing model and the empty path add no request, so index 0
  // below is the desk.
  EXPECT_EQ(collection->GetRequestCount(), 1u);
  EXPECT_EQ(m_messages->CountWarnings("Could not queue model nowhere\\missing.nif\n"), 1);
  // Queued only after all models have been added, since the collection completes once its requests
  // are done.
  collection->QueueMe();
  m_manager->WaitForCompletion(1);
  ASSERT_TRUE(WaitUntil([&] { return collection->GetFileState() == QueuedFile::kFileComplete; }));
  // A collection whose models were all there at once completes without the
  // manager, so the task class is checked on a key it is given directly.
  NiPointer<QXModelDB::QueuedHandles> keyed(new QXModelDB::QueuedHandles(1, nullptr));
  // The key carries the task class, and assigning the sequence is what fills it in without
  // queueing the task.
  keyed->AssignSequence();
  EXPECT_EQ(IOTask::GetClassOfKey(keyed->GetKey()), QXModelDB::QueuedHandles::kTaskClass);
  EXPECT_TRUE(collection->GetRequest(0).m_handle.IsAvailable());
  EXPECT_STREQ(NameOf(QXModelDB::GetRoot(collection->GetRequest(0).m_handle.Get())), "Desk");
  // The collection and the manager are let go before the singleton is cleared, so that both can
  // still reach it while they are destroyed. The reset in TearDown then has nothing left to do.
  collection = nullptr;
  m_manager.reset();
  IOManager::SetSingleton(nullptr);
}

}  // namespace
