// The physics start-up: the collision display's material colours and the
// materials' names come from the material types (a default colour and no
// name for an unknown material); the kit's files are written through the
// engine's, a snapshot over an older, longer file leaving none of it; an
// engine thread holds kit memory of its own while its body runs, a tasklet
// worker from its start to its end.

#include "QRNShared/Havok/HavokSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Platform/Havok/hkFileSystem.h"
#include "Platform/Havok/hkMemoryRouter.h"
#include "QXCore/QXTaskletManager.h"
#include "QXCore/QXThread.h"
#include "QRNShared/Havok/HavokFileStreambufWriter.h"
#include "QRNShared/Havok/HavokStreambufFactory.h"
#include "QRNShared/Havok/HavokThreadMemorySink.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXHavok/phxCollisionDisplay.h"
#include "QXHavok/phxWorld.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(HavokSystem, StartUpGivesTheDisplayItsMaterialColoursAndNamesFromTheMaterialTypes) {
  ReportCapture capture;
  VLTMaterialType stone(0x5A1E0001u, "MaterialStone");
  stone.SetColour(NiColor(0.25f, 0.5f, 0.75f));
  VLTMaterialType::Register(&stone);
  const int32_t mode = GetCollisionDisplayMode();
  SetCollisionDisplayMode(0);

  struct Case {
    uint32_t material;
    NiColorA colour;
    bool named;
    std::string name;
  };
  const Case cases[] = {{0x5A1E0001u, NiColorA(0.25f, 0.5f, 0.75f, 0.5f), true, "MaterialStone"},
                        {0x5A1E0002u, NiColorA(1.0f, 1.0f, 1.0f, 0.5f), false, ""}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.material);
    // The colour's alpha is the caller's.
    NiColorA colour(0.0f, 0.0f, 0.0f, 0.5f);
    GetMaterialColor(test.material, colour);
    EXPECT_EQ(colour, test.colour);
    std::string name = "before";
    EXPECT_EQ(GetMaterialName(test.material, name), test.named);
    EXPECT_EQ(name, test.name);
  }
  // Installed by start-up: nothing was reported missing.
  EXPECT_EQ(capture.Count("callback function is NULL"), 0);

  SetCollisionDisplayMode(mode);
  VLTMaterialType::Unregister(&stone);
}

TEST(HavokSystem, TheKitsFilesAreWrittenThroughTheEnginesAndASnapshotReplacesALongerFileWhole) {
  TemporaryWorkingFolder folder;
  ASSERT_NE(dynamic_cast<HavokStreambufFactory*>(&hkFileSystem::getInstance()), nullptr);

  // An empty world (the snapshot's 24-byte header), saved over a longer file of an earlier save.
  const std::filesystem::path path = folder.GetPath() / "world.hkx";
  std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  ASSERT_TRUE(world->SaveSnapshot(path.string().c_str()));
  EXPECT_EQ(std::filesystem::file_size(path), 24u);

  // A writer tells and seeks in what it wrote; one whose file cannot be made is not ok.
  hkStreamWriter* writer = hkFileSystem::getInstance().openWriter((folder.GetPath() / "five.bin").string().c_str());
  ASSERT_TRUE(writer->isOk());
  EXPECT_EQ(writer->write("abcde", 5), 5);
  EXPECT_EQ(writer->tell(), 5);
  EXPECT_EQ(writer->seek(1, hkStreamWriter::kSeekSet), hkStreamWriter::kSuccess);
  EXPECT_EQ(writer->tell(), 1);
  writer->removeReference();
  EXPECT_EQ(std::filesystem::file_size(folder.GetPath() / "five.bin"), 5u);
  HavokFileStreambufWriter missing((folder.GetPath() / "no" / "such.bin").string().c_str());
  EXPECT_FALSE(missing.isOk());
  EXPECT_EQ(missing.seek(0, hkStreamWriter::kSeekSet), hkStreamWriter::kFailure);
  EXPECT_EQ(missing.tell(), 0);
  EXPECT_EQ(missing.write("abc", 3), 0);
}

namespace {

// Notes during its body whether it has kit memory and how many threads the sink holds.
class KitMemoryThread : public QXThread {
 public:
  bool m_hadRouter = false;
  size_t m_heldThreads = 0;

 protected:
  uint32_t Run() override {
    m_hadRouter = hkMemoryRouter::getInstancePtr() != nullptr;
    m_heldThreads = HavokSystem::HavokThreadMemorySink::Get()->GetThreadCount();
    return 0;
  }
};

}  // namespace

TEST(HavokSystem, AnEngineThreadHoldsKitMemoryWhileItsBodyRunsAndAThreadWithItsOwnKeepsIt) {
  HavokSystem::HavokThreadMemorySink* sink = HavokSystem::HavokThreadMemorySink::Get();
  ASSERT_NE(sink, nullptr);  // made by the start-up
  const size_t before = sink->GetThreadCount();
  KitMemoryThread thread;
  ASSERT_TRUE(thread.Create(0, "KitMemoryThread"));
  ASSERT_EQ(WaitForSingleObject(thread.GetHandle(), 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(thread.m_hadRouter);
  EXPECT_EQ(thread.m_heldThreads, before + 1);
  EXPECT_EQ(sink->GetThreadCount(), before);

  // A thread that has kit memory when its start is announced keeps the one it has.
  hkMemoryRouter own;
  hkMemoryRouter* previous = hkMemoryRouter::getInstancePtr();
  hkMemoryRouter::replaceInstance(&own);
  KitMemoryThread announced;
  const QXThreadEvent::ThreadEvent started{&announced, QXThreadEvent::kThreadStarted};
  sink->ProcessEvent(&started, nullptr);
  EXPECT_EQ(hkMemoryRouter::getInstancePtr(), &own);
  EXPECT_EQ(sink->GetThreadCount(), before + 1);
  const QXThreadEvent::ThreadEvent ended{&announced, QXThreadEvent::kThreadEnded};
  sink->ProcessEvent(&ended, nullptr);
  EXPECT_EQ(hkMemoryRouter::getInstancePtr(), &own);
  EXPECT_EQ(sink->GetThreadCount(), before);
  hkMemoryRouter::replaceInstance(previous);
}

TEST(HavokSystem, ATaskletWorkerTakesKitMemoryFromTheTableAsItStartsAndGivesItBackAsItEnds) {
  const uint32_t before = phxWorld::GetThreadMemoryCount();
  bool hadRouter = false, hasRouterAfter = true;
  uint32_t during = 0;
  // A worker's life as the tasklet manager runs it: the start hooks, work, the exit hooks.
  std::thread worker([&] {
    QXTaskletThreadHook::CallHooks(false);
    hadRouter = hkMemoryRouter::getInstancePtr() != nullptr;
    during = phxWorld::GetThreadMemoryCount();
    // Once a thread: a second registration takes nothing more.
    EXPECT_FALSE(phxWorld::RegisterThreadMemory());
    QXTaskletThreadHook::CallHooks(true);
    hasRouterAfter = hkMemoryRouter::getInstancePtr() != nullptr;
  });
  worker.join();
  EXPECT_TRUE(hadRouter);
  EXPECT_EQ(during, before + 1);
  EXPECT_FALSE(hasRouterAfter);
  EXPECT_EQ(phxWorld::GetThreadMemoryCount(), before);
}
