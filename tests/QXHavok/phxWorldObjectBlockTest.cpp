// The physics wrappers' class tree, their construction-info records in
// scrap memory, the world-object block of model files in both byte orders
// and the model-stream class table.

#include "QXHavok/phxWorldObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Havok/hkReferencedObject.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSimpleShapePhantom.h"
#include "QXHavok/phxWorld.h"

namespace {

// An entity wrapper with a record and no kit object: what it creates is kept
// for the test to look at. Its byte order and block name are the test's.
class BlockTestEntity : public phxEntity {
 public:
  // Chained to phxEntity's record, and returned by GetRTTI, so that the round-trip test's
  // NiDynamicCast can recognise an object the stream gives back as a plain NiObject.
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new BlockTestEntity(); }
  // Static because loading makes its own entity through CreateObject, which takes no arguments: a
  // test never holds that object early enough to set a member on it. SetUp clears both flags, so a
  // setting does not reach the next test.
  static inline bool s_foreign = false;
  static inline bool s_shortRecord = false;

  // Builds the record on the first call and hands the same one out afterwards. The created flag
  // tells the caller whether this call made it, which separates a record built just for saving
  // from one that was already held.
  void* GetCinfo(bool& created) override {
    created = m_cinfo == nullptr;
    if (created) {
      // Placement new only constructs. The memory comes from AllocateCinfo, so the record has to
      // go back through ReleaseCinfo and not through delete.
      m_cinfo = new (AllocateCinfo(sizeof(phxEntityCinfo))) phxEntityCinfo();
      auto* cinfo = static_cast<phxEntityCinfo*>(m_cinfo);
      cinfo->m_filterInfo = m_filterInfo;
      cinfo->m_broadphaseType = 1;
      cinfo->m_collisionResponse = 3;
      // Two different bytes, so that a missing or doubled byte swap shows: 0x1234 would come back
      // as 0x3412.
      cinfo->m_contactPointCallbackDelay = 0x1234;
    }
    return m_cinfo;
  }
  void CreateHavokObject(void* cinfo) override {
    // The copy and the scrap check come before PostCreate because the record does not outlast
    // creation; after a load the entity holds none. The tests read these members long after that.
    m_created = *static_cast<phxEntityCinfo*>(cinfo);
    m_createdInScrap = MemoryManager::GetSingleton().GetThreadScrapHeap()->Contains(cinfo);
    PostCreate(cinfo);
  }
  // With the flag set, four bytes stand in for the whole record, so a later load runs out of block
  // before the record is complete.
  void SaveCinfo(NiStream& stream, void* cinfo) override {
    if (!s_shortRecord) return phxEntity::SaveCinfo(stream, cinfo);
    stream.Write(uint32_t{1});
  }
  // Ignores the stream and answers the same for saving and loading. A file therefore has to be
  // loaded under the flag value it was saved with.
  bool IsForeignByteOrder(const NiStream&) const override { return s_foreign; }

  uint32_t m_filterInfo = 0;
  phxEntityCinfo m_created;
  bool m_createdInScrap = false;
};
const NiRTTI BlockTestEntity::ms_RTTI("BlockTestEntity", &phxEntity::ms_RTTI);

// A counted kit object.
class BlockTestKitObject : public hkReferencedObject {};

// Global because the report hook is a plain function pointer with no room for a context argument.
std::vector<std::string> g_blockTestReports;
void CaptureBlockTestReport(const char*, int, const char* message) {
  // A null message is kept as an empty string, since a std::string must not be built from null;
  // the report still counts.
  g_blockTestReports.push_back(message != nullptr ? message : "");
}

class phxWorldObjectBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    // Files name their classes, and the stream finds the factory by that name, so it has to be
    // registered before a test loads anything.
    NiStream::RegisterLoader("BlockTestEntity", &BlockTestEntity::CreateObject);
    BlockTestEntity::s_foreign = false;
    BlockTestEntity::s_shortRecord = false;
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-phx-XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X's, which is why it gets the string's
    // own writable buffer. The name is kept only after it succeeds.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    g_blockTestReports.clear();
    m_previousReport = NiAssert::SetReportFunction(&CaptureBlockTestReport);
  }
  void TearDown() override {
    NiAssert::SetReportFunction(m_previousReport);
    NiStream::UnregisterLoader("BlockTestEntity");
    // The overload with an error code does not throw when the folder cannot be removed.
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
  }

  // Saves the entity as a file's only object and returns the file's path.
  std::string Save(BlockTestEntity* entity, const char* name) {
    NiStream stream;
    stream.InsertObject(entity);
    const std::string path = m_folder + "/" + name;
    EXPECT_TRUE(stream.SaveToFile(path.c_str()));
    return path;
  }
  static std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
  }
  static bool Contains(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern) {
    // Adding on the left avoids the unsigned wrap that size() - pattern.size() would give for a
    // pattern longer than the data; such a pattern is simply not found.
    for (size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
      if (std::memcmp(bytes.data() + i, pattern.data(), pattern.size()) == 0) return true;
    return false;
  }

  std::string m_folder;
  NiAssert::ReportFunction m_previousReport = nullptr;
};

TEST_F(phxWorldObjectBlock, TheWrapperClassesFormTheTreeUnderTheirNames) {
  struct Case {
    const NiRTTI* rtti;
    // From the class itself towards the root. Only the listed names are compared, so the phantom's
    // chain, which stops at phxSerializable, says nothing of what lies above it.
    std::vector<std::string> chain;
  };
  const Case cases[] = {
      {&phxRigidBody::ms_RTTI,
       {"phxRigidBody", "phxEntity", "phxWorldObject", "phxSerializable", "phxRefObject", "NiObject"}},
      {&phxSimpleShapePhantom::ms_RTTI,
       {"phxSimpleShapePhantom", "phxShapePhantom", "phxPhantom", "phxWorldObject", "phxSerializable"}},
      {&phxBoxShape::ms_RTTI,
       {"phxBoxShape", "phxConvexShape", "phxSphereRepShape", "phxShape", "phxSerializable", "phxRefObject", "NiObject"}},
  };
  for (const Case& test : cases) {
    const NiRTTI* rtti = test.rtti;
    for (const std::string& name : test.chain) {
      // Stops the test when the tree is shorter than the list, before the null base would be read.
      ASSERT_NE(rtti, nullptr) << name;
      EXPECT_EQ(rtti->GetName(), name);
      rtti = rtti->GetBaseRTTI();
    }
  }
}

TEST_F(phxWorldObjectBlock, TheStreamTableHoldsTheFiftyFiveNamesAndNoneLoadsWithoutItsRecord) {
  const phxStreamClass* table = GetPhysicsStreamClasses();
  EXPECT_STREQ(table[0].m_name, "phxBoxShape");
  EXPECT_STREQ(table[9].m_name, "phxpMeshShape");
  EXPECT_STREQ(table[10].m_name, "phxNiTriStripsShape");
  // Two names, one factory: blocks under either name load through the same function.
  EXPECT_EQ(table[9].m_create, table[10].m_create);
  EXPECT_STREQ(table[47].m_name, "phxRigidBody");
  EXPECT_STREQ(table[kPhysicsStreamClassCount - 1].m_name, "phxPoseArray");
  // Loaders are looked up by name, so a name listed twice would leave one of its entries
  // unreachable or ambiguous.
  for (uint32_t i = 0; i < kPhysicsStreamClassCount; ++i) {
    for (uint32_t j = i + 1; j < kPhysicsStreamClassCount; ++j)
      EXPECT_STRNE(table[i].m_name, table[j].m_name) << i << " " << j;
    EXPECT_EQ(NiStream::GetLoader(table[i].m_name), table[i].m_create) << table[i].m_name;
  }

  // A block of a class without a factory (an abstract base) fails naming file and block.
  NiPointer<BlockTestEntity> entity = new BlockTestEntity();
  const std::string path = Save(entity, "body.nif");
  std::vector<uint8_t> bytes = ReadFile(path);
  const std::string from = "BlockTestEntity", to = "phxBinaryAction";  // same length; abstract, no factory
  // Overwriting in place needs names of equal length, here 15 characters. Any other length would
  // shift the bytes that follow and could fail the load for a different reason than the missing
  // factory.
  for (size_t i = 0; i + from.size() <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, from.data(), from.size()) == 0) std::memcpy(bytes.data() + i, to.data(), to.size());
  const std::string renamed = m_folder + "/renamed.nif";
  FILE* file = std::fopen(renamed.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  NiStream stream;
  EXPECT_FALSE(stream.LoadFromFile(renamed.c_str()));
  EXPECT_EQ(stream.GetLastError(), NiStream::NO_CREATE_FUNCTION);
  EXPECT_EQ(std::string(stream.GetLastErrorMessage()), renamed + ": phxBinaryAction: cannot find create function.");
}

TEST_F(phxWorldObjectBlock, TheBlockRoundTripsInBothByteOrdersAndSomeLayersDropNoCollision) {
  // The bit 0x4000 is dropped on loading, not on saving: 0x00050008 | 0x4000 stands in the file as
  // 0x00054008 and loads as 0x00050008. Low bytes 0x08, 0x20 and 0x21 lose the bit, while 0x09 and
  // 0x2A keep it. The last row never had it and passes unchanged.
  struct Case {
    bool foreign;
    uint32_t stored;
    uint32_t loaded;
  };
  const Case cases[] = {
      {false, 0x00050008 | 0x4000, 0x00050008},  {true, 0x00050008 | 0x4000, 0x00050008},
      {false, 0x00000020 | 0x4000, 0x00000020},  {true, 0x00000021 | 0x4000, 0x00000021},
      {false, 0x00070009 | 0x4000, 0x00074009},  {true, 0x0007002A | 0x4000, 0x0007402A},
      {false, 0x12340088, 0x12340088},           {true, 0x12340088, 0x12340088},
  };
  for (const Case& test : cases) {
    BlockTestEntity::s_foreign = test.foreign;
    NiPointer<BlockTestEntity> entity = new BlockTestEntity();
    entity->m_filterInfo = test.stored;
    const std::string path = Save(entity, "entity.nif");
    // Saving built a record and freed it again.
    EXPECT_EQ(entity->GetHeldCinfo(), nullptr);
    const std::vector<uint8_t> bytes = ReadFile(path);
    const uint32_t s = test.stored;
    // For 0x00054008 the little-endian bytes are 08 40 05 00 and the big-endian ones 00 05 40 08.
    const std::vector<uint8_t> little = {uint8_t(s), uint8_t(s >> 8), uint8_t(s >> 16), uint8_t(s >> 24)};
    const std::vector<uint8_t> big = {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)};
    // The filter info, the zeroed shape slot, broadphase type 1, the property array.
    std::vector<uint8_t> record = test.foreign ? big : little;
    // These bytes are the same in both orders, so only the filter info before them and the
    // two-byte delay after them are built per order.
    const uint8_t rest[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 3, 0};
    record.insert(record.end(), std::begin(rest), std::end(rest));
    if (test.foreign) {
      record.push_back(0x12);
      record.push_back(0x34);
    } else {
      record.push_back(0x34);
      record.push_back(0x12);
    }
    EXPECT_TRUE(Contains(bytes, record)) << std::hex << test.stored;

    NiStream stream;
    ASSERT_TRUE(stream.LoadFromFile(path.c_str())) << stream.GetLastErrorMessage();
    ASSERT_EQ(stream.GetObjectCount(), 1u);
    auto* loaded = NiDynamicCast<BlockTestEntity>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    // The loaded entity's own m_filterInfo is still 0, so a match here can only come from the
    // file.
    EXPECT_EQ(loaded->m_created.m_filterInfo, test.loaded) << std::hex << test.stored;
    EXPECT_EQ(loaded->m_created.m_broadphaseType, 1);
    EXPECT_EQ(loaded->m_created.m_propertyData, nullptr);
    EXPECT_EQ(loaded->m_created.m_propertySize, 0);
    EXPECT_EQ(loaded->m_created.m_collisionResponse, 3);
    EXPECT_EQ(loaded->m_created.m_contactPointCallbackDelay, 0x1234);
    EXPECT_TRUE(loaded->m_createdInScrap);
    // Creation freed the loaded record.
    EXPECT_EQ(loaded->GetHeldCinfo(), nullptr);
  }
  EXPECT_TRUE(g_blockTestReports.empty());
}

TEST_F(phxWorldObjectBlock, SavingKeepsAHeldRecordAndAShortBlockFailsNamingFileAndBlock) {
  NiPointer<BlockTestEntity> entity = new BlockTestEntity();
  bool created = false;
  // Building the record before the save makes the entity its holder. Save must then leave it
  // alone, unlike the round-trip test's record, which was made for the save and is gone
  // afterwards.
  void* held = entity->GetCinfo(created);
  EXPECT_TRUE(created);
  Save(entity, "held.nif");
  EXPECT_EQ(entity->GetHeldCinfo(), held);

  BlockTestEntity::s_shortRecord = true;
  NiPointer<BlockTestEntity> shortened = new BlockTestEntity();
  const std::string path = Save(shortened, "short.nif");
  NiStream stream;
  EXPECT_FALSE(stream.LoadFromFile(path.c_str()));
  EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE);
  EXPECT_EQ(std::string(stream.GetLastErrorMessage()), path + ": BlockTestEntity: the block is shorter than its record.");
}

TEST_F(phxWorldObjectBlock, ARecordOutsideScrapMemoryIsReportedAndFreed) {
  void* scrap = phxSerializable::AllocateCinfo(40);
  ASSERT_NE(scrap, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(scrap) % 16, 0u);
  EXPECT_TRUE(MemoryManager::GetSingleton().GetThreadScrapHeap()->Contains(scrap));
  phxSerializable::ReleaseCinfo(scrap);
  // Nothing reported so far, so the single report counted below belongs to the second release.
  EXPECT_TRUE(g_blockTestReports.empty());

  void* outside = MemoryManager::GetSingleton().Allocate(40, 16, false);
  phxSerializable::ReleaseCinfo(outside);
  ASSERT_EQ(g_blockTestReports.size(), 1u);
  EXPECT_EQ(g_blockTestReports[0], "Construction info object are expected to only be created in scrap memory!");
}

TEST_F(phxWorldObjectBlock, SettingTheHeldKitObjectMovesOneReference) {
  BlockTestKitObject* first = new BlockTestKitObject();
  BlockTestKitObject* second = new BlockTestKitObject();
  {
    NiPointer<BlockTestEntity> entity = new BlockTestEntity();
    entity->SetReferencedObject(first);
    // The creator's reference plus the entity's. Setting the same object again must leave the
    // count at 2, and setting another gives the first one's reference back. The test keeps its own
    // references so that the counts can still be read after the entity is gone.
    EXPECT_EQ(first->getReferenceCount(), 2);
    entity->SetReferencedObject(first);
    EXPECT_EQ(first->getReferenceCount(), 2);
    entity->SetReferencedObject(second);
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(second->getReferenceCount(), 2);
  }
  EXPECT_EQ(second->getReferenceCount(), 1);
  first->removeReference();
  second->removeReference();
}

TEST_F(phxWorldObjectBlock, DebugTextNamesEachClassThenItsKitObjectAndShape) {
  BlockTestKitObject* object = new BlockTestKitObject();
  NiPointer<BlockTestEntity> entity = new BlockTestEntity();
  NiViewerStringsArray bare;
  entity->GetViewerStrings(&bare);
  const std::vector<std::string> headers = {"BlockTestEntity", "phxRefObject", "phxSerializable", "phxWorldObject"};
  EXPECT_EQ(bare, headers);

  entity->SetReferencedObject(object);
  // Only after the entity has taken its reference, or the object would be deleted here. The
  // entity's is then the only one left, hence "hkRefcount = 1" below.
  object->removeReference();
  NiPointer<phxBoxShape> shape = new phxBoxShape(NiPoint3(1.0f, 1.0f, 1.0f));
  entity->SetShapeWrapper(shape);
  NiViewerStringsArray strings;
  entity->GetViewerStrings(&strings);
  // The four headers of the bare entity, two lines for the kit object and one for the shape.
  ASSERT_EQ(strings.size(), 7u);
  char address[32];
  std::snprintf(address, sizeof(address), "0x%08llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
  EXPECT_EQ(strings[2], std::string("hkObject = ") + address);
  EXPECT_EQ(strings[3], "hkRefcount = 1");
  EXPECT_EQ(strings[4], "phxSerializable");
  EXPECT_EQ(strings[5], "phxWorldObject");
  // Padded with spaces here but with zeros for the kit object: an address of 0x1234 would read "0x
  // 1234" here and "0x00001234" there. Addresses of eight or more digits look alike in both.
  std::snprintf(address, sizeof(address), "0x%8llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(static_cast<phxBoxShape*>(shape))));
  EXPECT_EQ(strings[6], std::string("Shape = phxBoxShape: ") + address);
}

}  // namespace
