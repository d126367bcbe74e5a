// The texture database: cube maps by name, the ring of release queues, bad
// DDS files, archives, the null stream, queued handles, the kit's texture
// handler and shutdown.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiSourceCubeMap.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXMain/QXTextureDB.h"
#include "tests/Platform/D3D9TestSupport.h"
#include "tests/Platform/DDSTestBuilder.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tests/QXMain/TaskTestSupport.h"

namespace {

// Each test gets a fresh database singleton on top of the folder, messages and reports of
// DatabaseFixture. A renderer exists only in a test that makes one. The tests read three result
// codes: 0 for a texture handed over, 1 for one that cannot be had, and 6 for a request placed in
// the queue.
class QXTextureDBTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    NiSourceTexture::SetUsePreloading(true);
    QXTextureDB::Initialize();
  }
  void TearDown() override {
    // The database goes first, while the renderer its textures may have data in still exists; the
    // renderer goes before the device it was built on, and the device before Direct3D. A test may
    // already have shut the database down itself, so Shutdown has to bear a second call.
    QXTextureDB::Shutdown();
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device != nullptr) m_device->Release();
    if (m_direct3D != nullptr) m_direct3D->Release();
    DatabaseFixture::TearDown();
  }
  // The path is relative to the test folder and needs the textures/ prefix, which a request may
  // leave out. Six faces make a cube map.
  void WriteTexture(const std::string& relative, D3DFORMAT format, uint32_t size, uint32_t levels,
                    uint32_t faces = 1) {
    m_folder.Write(relative, DDSTest::Build(format, size, size, levels, faces));
  }
  void RemoveFile(const std::string& relative) { std::filesystem::remove(m_folder.Path() + "/" + relative); }
  static QXTextureDB* Database() { return QXTextureDB::GetSingleton(); }
  // With byName false a loose file outside the archives gets no entry, and the demand returns 1.
  static uint32_t Demand(const char* path, NiPointer<NiTexture>& texture, bool byName = true) {
    return QXTextureDB::DemandTexture(path, texture, byName, false, 0, false);
  }

  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
};

TEST_F(QXTextureDBTest, APathWithTheEnvironmentSuffixLoadsACubeMapAndAnyOtherAPlainTexture) {
  WriteTexture("textures/sky/clouds_e.dds", D3DFMT_A8R8G8B8, 4, 1, 6);
  WriteTexture("textures/sky/clouds.dds", D3DFMT_DXT1, 8, 4);
  NiPointer<NiTexture> cube;
  NiPointer<NiTexture> plain;
  ASSERT_EQ(Demand("sky\\clouds_e.dds", cube), 0u);
  ASSERT_EQ(Demand("sky\\clouds.dds", plain), 0u);
  // The exact kind matters: a cube map is also a NiSourceTexture, so a dynamic cast to that type
  // would not tell the two apart.
  EXPECT_TRUE(NiIsExactKindOf(&NiSourceCubeMap::ms_RTTI, static_cast<NiTexture*>(cube)));
  EXPECT_TRUE(NiIsExactKindOf(&NiSourceTexture::ms_RTTI, static_cast<NiTexture*>(plain)));
  auto* source = static_cast<NiSourceTexture*>(static_cast<NiTexture*>(plain));
  EXPECT_STREQ(source->GetFilename().c_str(), "textures\\sky\\clouds.dds");
  EXPECT_TRUE(source->GetStatic());
  EXPECT_FALSE(source->IsDDX());
  EXPECT_EQ(source->GetWidth(), 8u);
  NiPointer<NiTexture> again;
  // Case and the textures prefix do not count: both spellings lead to one entry.
  ASSERT_EQ(Demand("Textures\\Sky\\Clouds.dds", again), 0u);
  EXPECT_EQ(again, plain);  // shared
  // A cube map asked for explicitly, reading its image now.
  WriteTexture("textures/sky/dome.dds", D3DFMT_A8R8G8B8, 4, 1);
  NiPointer<NiTexture> dome;
  // The name lacks the _e suffix, so the fourth argument asks for the cube map, and the last one
  // for the image to be read at once.
  ASSERT_EQ(QXTextureDB::DemandTexture("sky\\dome.dds", dome, true, true, 0, true), 0u);
  auto* domeMap = NiDynamicCast<NiSourceCubeMap>(static_cast<NiTexture*>(dome));
  ASSERT_NE(domeMap, nullptr);
  EXPECT_TRUE(domeMap->HasFaces());
}

TEST_F(QXTextureDBTest, AReleasedTextureComesBackWithoutADiskReadForThirtyOnePassesAndIsFreedByTheThirtySecond) {
  WriteTexture("textures/rock.dds", D3DFMT_A8R8G8B8, 4, 3);
  NiPointer<NiTexture> texture;
  ASSERT_EQ(Demand("rock.dds", texture), 0u);
  NiTexture* raw = texture;
  texture = nullptr;  // the database holds the last reference now
  RemoveFile("textures/rock.dds");
  for (int pass = 0; pass < 20; ++pass) Database()->ReleasePass();
  // The demand is answered from the entry that waits in the ring. It does not restart the count,
  // which is why only 11 more passes, not 31, leave the texture findable below.
  ASSERT_EQ(Demand("rock.dds", texture), 0u);
  EXPECT_EQ(texture, raw);  // not read again: the file is gone
  texture = nullptr;
  // The 32 passes count from the first release.
  for (int pass = 20; pass < 31; ++pass) Database()->ReleasePass();
  // FindTexture looks only at what is loaded. It hands out a reference, which has to be dropped
  // again so that the database is the only holder in the last pass.
  EXPECT_TRUE(QXTextureDB::FindTexture("rock.dds", texture));
  texture = nullptr;
  Database()->ReleasePass();
  EXPECT_EQ(Database()->GetRingIndex(), 0u);  // once round the ring
  EXPECT_FALSE(QXTextureDB::FindTexture("rock.dds", texture));
  EXPECT_EQ(Demand("rock.dds", texture), 1u);  // and now it is gone
}

TEST_F(QXTextureDBTest, ReleaseAllWithForceTakesEveryWaitingTextureOutAlsoOneHeldElsewhere) {
  WriteTexture("textures/a.dds", D3DFMT_L8, 4, 1);
  WriteTexture("textures/b.dds", D3DFMT_L8, 4, 1);
  NiPointer<NiTexture> held;
  NiPointer<NiTexture> other;
  ASSERT_EQ(Demand("a.dds", held), 0u);
  ASSERT_EQ(Demand("b.dds", other), 0u);
  other = nullptr;
  // Without force a texture goes only if the database is its last holder: b.dds qualifies, a.dds
  // does not.
  Database()->ReleaseAll(false);
  NiPointer<NiTexture> found;
  EXPECT_TRUE(QXTextureDB::FindTexture("a.dds", found));  // still used elsewhere
  EXPECT_FALSE(QXTextureDB::FindTexture("b.dds", found));
  found = nullptr;
  // Force removes the entry, not the object: the held pointer keeps the texture alive with a count
  // of 1.
  Database()->ReleaseAll(true);
  EXPECT_FALSE(QXTextureDB::FindTexture("a.dds", found));
  EXPECT_EQ(held->GetRefCount(), 1u);  // ours
  EXPECT_FALSE(Database()->IsThreadReleaseAll());
}

TEST_F(QXTextureDBTest, GetTextureWithNeedMipmapsRefusesAOneLevelTextureWithAWarning) {
  // The test reads the level count from the renderer data, which needs a renderer; the NULLREF
  // device allows one without real drawing.
  CreateTestDevice(D3DDEVTYPE_NULLREF, &m_direct3D, &m_device);
  m_renderer = std::make_unique<NiDX9Renderer>(m_device);
  NiDX9Renderer::SetRenderer(m_renderer.get());
  WriteTexture("textures/flat.dds", D3DFMT_A8R8G8B8, 8, 1);
  WriteTexture("textures/mipped.dds", D3DFMT_A8R8G8B8, 8, 4);
  QXEntryHandle flat;
  QXEntryHandle mipped;
  ASSERT_EQ(QXTextureDB::RequestTexture("flat.dds", flat, true, false, 0, 0, false), 6u);
  ASSERT_EQ(QXTextureDB::RequestTexture("mipped.dds", mipped, true, false, 0, 0, false), 6u);
  Database()->ProcessQueues(nullptr);
  NiPointer<NiTexture> texture;
  QXTextureDB::GetTexture(texture, mipped, true);
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(texture->GetRendererData(), nullptr);
  EXPECT_EQ(texture->GetRendererData()->GetMipmapLevels(), 4u);
  // Order matters: the refusal below empties the handle, so the call that accepts the one-level
  // texture has to come first.
  QXTextureDB::GetTexture(texture, flat, false);
  EXPECT_NE(texture, nullptr);
  QXTextureDB::GetTexture(texture, flat, true);
  EXPECT_EQ(texture, nullptr);
  EXPECT_TRUE(flat.IsEmpty());
  EXPECT_EQ(m_messages->CountWarnings("texture does not contain mipmaps & will not be used : textures\\flat.dds"), 1);
}

TEST_F(QXTextureDBTest, BadDDSFilesAreRefusedWithAWarningNamingTheFileAndAreMissingTextures) {
  std::vector<uint8_t> good = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 2);
  std::vector<uint8_t> badMagic = good;
  badMagic[1] = 'X';
  // Ten bytes short: the header is intact but promises more pixel data than there is.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
  std::vector<uint8_t> unsupported = good;
  // Past the 4 bytes of magic, offset 76 of the DDS header holds the pixel format flags and offset
  // 80 the four-character code. 0x04 declares the code valid, and one starting with Z matches no
  // format the loader takes.
  unsupported[4 + 76] = 0x04;
  unsupported[4 + 80] = 'Z';
  struct Case {
    const char* file;
    const std::vector<uint8_t>* bytes;
    const char* warning;
  } cases[] = {
      {"bad1.dds", &badMagic, "Could not load texture textures\\bad1.dds: bad magic"},
      {"bad2.dds", &truncated, "Could not load texture textures\\bad2.dds: the sizes do not match the data"},
      {"bad3.dds", &unsupported, "Could not load texture textures\\bad3.dds: unsupported format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    m_folder.Write(std::string("textures/") + c.file, *c.bytes);
    NiPointer<NiTexture> texture = nullptr;
    EXPECT_EQ(Demand(c.file, texture), 1u);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(m_messages->CountWarnings(c.warning), 1);
  }
  EXPECT_EQ(m_reports->Reports().size(), 0u);
}

TEST_F(QXTextureDBTest, TexturesInAnArchiveAreServedWithoutCreatingEntriesByName) {
  WriteArchive("Textures.qxa", {{"textures\\stone\\wall.dds", DDSTest::Build(D3DFMT_DXT5, 8, 8, 2)}});
  NiPointer<NiTexture> texture;
  ASSERT_EQ(Demand("stone\\wall.dds", texture, false), 0u);
  EXPECT_EQ(texture->GetWidth(), 8u);
  WriteTexture("textures/stone/loose.dds", D3DFMT_DXT5, 8, 1);
  EXPECT_EQ(Demand("stone\\loose.dds", texture, false), 1u);
  QXResource::ID id;
  EXPECT_TRUE(QXTextureDB::HasEntry("stone\\wall.dds", id));
  EXPECT_TRUE(id == QXResource::ID("textures\\stone\\wall.dds"));
  EXPECT_FALSE(QXTextureDB::HasEntry("stone\\floor.dds", id));
}

TEST_F(QXTextureDBTest, TheSkyAndTheEmptyPathResolveToTheRootLocationsNullStream) {
  // The null stream is looked for during Initialize, so its file has to exist before the database
  // starts again.
  QXTextureDB::Shutdown();
  m_folder.Write("NullStream", std::string());
  QXTextureDB::Initialize();
  QXResource::ID id;
  ASSERT_TRUE(QXTextureDB::HasEntry("sky", id));
  EXPECT_TRUE(id == QXResource::ID("textures\\sky"));
  EXPECT_TRUE(Database()->ContainsID(QXResource::ID("")));
  QXEntryHandle handle;
  // No sky texture was written; the request is accepted because the ID has an entry. The land path
  // has none and is refused, and the refusal leaves the handle empty although the first request
  // had filled it.
  EXPECT_EQ(QXTextureDB::RequestTexture("textures\\sky", handle, false, false, 0, 0, false), 6u);
  EXPECT_EQ(QXTextureDB::RequestTexture("textures\\land", handle, false, false, 0, 0, false), 1u);
  EXPECT_TRUE(handle.IsEmpty());
  NiPointer<NiTexture> texture;
  EXPECT_EQ(Demand("", texture), 1u);
}

TEST_F(QXTextureDBTest, QueuedHandlesLoadThroughTheQueuesAndReportWhatTheyCannotQueue) {
  // With its full paths stored, so that a file requested by ID has its name.
  WriteArchive("Queued.qxa",
               {{"textures\\q\\one.dds", DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 1)},
                {"textures\\q\\two.ddx", DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 1)}},
               Qxa::QxaWriter::kFolderNames | Qxa::QxaWriter::kFileNames | Qxa::QxaWriter::kEmbeddedNames);
  NiPointer<QXTextureDB::QueuedHandles> collection(new QXTextureDB::QueuedHandles(2, nullptr));
  collection->QueueTexture("q\\one.dds", false, false, 0, false);
  // A file that cannot be found takes no slot and is only reported, so the four calls leave the
  // counts below at 2.
  collection->QueueTexture("q\\none.dds", false, false, 0, false);
  collection->QueueTextureID(QXResource::ID("textures\\q\\two.ddx"), false, false, 0, false);
  const QXResource::ID missing("textures\\q\\gone.dds");
  collection->QueueTextureID(missing, false, false, 0, false);
  EXPECT_EQ(collection->GetRequestCount(), 2u);
  EXPECT_EQ(collection->GetPending(), 2);
  EXPECT_EQ(m_messages->CountWarnings("Could not queue texture q\\none.dds\n"), 1);
  char expected[64];
  // A request by ID has no name to report, so the file part of the ID is printed. %8x pads with
  // blanks, not zeros, and the expected text has to be made the same way.
  std::snprintf(expected, sizeof(expected), "Could not queue texture 0x%8x\n", missing.m_file);
  EXPECT_EQ(m_messages->CountWarnings(expected), 1);
  collection->QueueMe();
  EXPECT_EQ(IOTask::GetClassOfKey(collection->GetKey()), QXTextureDB::QueuedHandles::kTaskClass);
  Database()->ProcessQueues(nullptr);
  EXPECT_EQ(collection->GetFileState(), QueuedFile::kFileComplete);
  NiPointer<NiTexture> texture;
  QXEntryHandle second = collection->GetRequest(1).m_handle;
  QXTextureDB::GetTexture(texture, second, false);
  auto* source = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(texture));
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->IsDDX());
  EXPECT_STREQ(source->GetFilename().c_str(), "textures\\q\\two.ddx");
}

TEST_F(QXTextureDBTest, ARequestedTextureLoadsOnTheIOWorker) {
  InitPerformanceFrequency();
  WriteTexture("textures/worker.dds", D3DFMT_A8R8G8B8, 4, 2);
  auto manager = std::make_unique<IOManager>();
  IOManager::SetSingleton(manager.get());
  // Registering lets the worker serve this database's queues; nothing in the test calls
  // ProcessQueues.
  manager->RegisterEntryDB(Database());
  QXEntryHandle handle;
  ASSERT_EQ(QXTextureDB::RequestTexture("worker.dds", handle, true, false, 0, 1, false), 6u);
  ASSERT_TRUE(WaitUntil([&] { return handle.IsAvailable(); }));
  NiPointer<NiTexture> texture;
  QXTextureDB::GetTexture(texture, handle, true);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 4u);
  // The handle is released first, then the manager ends, both before TearDown shuts down the
  // database that was registered with it.
  handle.Release();
  manager.reset();
  IOManager::SetSingleton(nullptr);
}

// The expander is a plain function pointer and cannot capture, so the bytes it saw go into a
// global.
std::string g_tiledBytes;
NiTexture* ExpandForTest(QXResourceStreamReader& reader, IDirect3DDevice9*) {
  char buffer[16] = {};
  // Asks for 16 bytes and gets the 5 of the file; the count read, not the buffer size, limits the
  // copy.
  const uint32_t read = reader.Read(buffer, sizeof(buffer));
  g_tiledBytes.assign(buffer, read);
  return NiSourceTexture::CreateFromPixelData(new NiPixelData(2, 2, D3DFMT_A8R8G8B8), "textures\\tile.ztx",
                                              NiTexture::GetDefaultFormatPrefs());
}

TEST_F(QXTextureDBTest, TiledTexturesAreExpandedByTheInstalledExpanderFromAStreamReader) {
  m_folder.Write("textures/tile.ztx", std::string("tiles"));
  NiPointer<NiTexture> texture;
  EXPECT_EQ(Demand("tile.ztx", texture), 1u);  // no expander installed yet
  // A new database, so that nothing left of the failed demand can answer the next one.
  QXTextureDB::Shutdown();
  QXTextureDB::Initialize();
  QXTextureDB::SetZTXExpander(&ExpandForTest);
  EXPECT_EQ(Demand("Tile.ZTX", texture), 0u);
  // Taken out before the ASSERT below, which could leave the test early with it still installed.
  QXTextureDB::SetZTXExpander(nullptr);
  EXPECT_EQ(g_tiledBytes, "tiles");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 2u);
}

TEST_F(QXTextureDBTest, TheDatabaseIsTheKitsTextureHandlerAndTakesTexturesMadeElsewhere) {
  ASSERT_NE(NiTextureHandler::GetInstanceOrNull(), nullptr);
  WriteTexture("textures/kit.dds", D3DFMT_A8R8G8B8, 4, 1);
  // Create goes through the installed handler, which adds the textures prefix as a demand does, so
  // the kit and the database share one object.
  NiPointer<NiTexture> byKit = NiSourceTexture::Create("kit.dds");
  ASSERT_NE(byKit, nullptr);
  NiPointer<NiTexture> byDatabase;
  ASSERT_EQ(Demand("kit.dds", byDatabase), 0u);
  EXPECT_EQ(byKit, byDatabase);

  NiPointer<NiTexture> made = NiSourceTexture::CreateFromPixelData(new NiPixelData(4, 4, D3DFMT_A8R8G8B8, 2),
                                                                  "textures\\made.dds",
                                                                  NiTexture::GetDefaultFormatPrefs());
  // SetTexture files the texture under its own file name, so the lookup without the prefix finds
  // it. A texture with no name has nothing to be filed under and is reported instead.
  NiTextureHandler::GetInstance()->SetTexture(made);
  NiPointer<NiTexture> found;
  EXPECT_TRUE(NiTextureHandler::GetInstance()->FindTexture("made.dds", found));
  EXPECT_EQ(found, made);
  NiPointer<NiTexture> unnamed = NiSourceTexture::CreateFromPixelData(new NiPixelData(4, 4, D3DFMT_A8R8G8B8), nullptr,
                                                                     NiTexture::GetDefaultFormatPrefs());
  QXTextureDB::SetTexture(unnamed);
  EXPECT_EQ(m_reports->Count("Texture must have file name to set!"), 1);
}

TEST_F(QXTextureDBTest, ShutdownListsTexturesStillHeldThroughHandles) {
  WriteTexture("textures/kept.dds", D3DFMT_A8R8G8B8, 4, 1);
  // A handle still held at shutdown, in storage that is never destroyed
  // since its entry goes with the database.
  alignas(QXEntryHandle) unsigned char storage[sizeof(QXEntryHandle)];
  QXEntryHandle* held = new (storage) QXEntryHandle;
  ASSERT_EQ(QXTextureDB::RequestTexture("kept.dds", *held, true, false, 0, 0, false), 6u);
  Database()->ProcessQueues(nullptr);
  NiPointer<NiTexture> texture = QXTextureDB::GetEntryTexture(held->Get());
  ASSERT_NE(texture, nullptr);
  QXTextureDB::Shutdown();
  EXPECT_EQ(NiTextureHandler::GetInstanceOrNull(), nullptr);
  const std::vector<std::string> lines = m_messages->Debugger();
  ASSERT_EQ(lines.size(), 1u);
  // Count 2 is the database's reference and the local pointer; the handle is listed separately.
  // rfind from position 0 tests only how the line begins. The count of 1 afterwards shows that the
  // database gave up its own reference in spite of the handle.
  EXPECT_EQ(lines[0].rfind("Still in cache: textures\\kept.dds (count 2, outstanding handles 1)\n", 0), 0u);
  EXPECT_EQ(texture->GetRefCount(), 1u);
  EXPECT_EQ(m_reports->Count("Free list leak"), 0);
}

}  // namespace
