// The kit's file access goes through the file finder: a model of studio
// blocks inside a .qxa archive, or loose under Data, loads by its game path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelStreamTestSupport.h"
#include "Platform/Gamebryo/NiFile.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXXFlags.h"
#include "QXResource/ArchiveTestSupport.h"
#include "QXResource/QXSearchPath.h"

namespace {

using StreamInArchives = ArchiveManagerTest::ArchiveFixture;

std::string FlaggedModel(uint32_t flags) {
  NiNodePtr root = new NiNode;
  root->SetName("Flagged");
  NiPointer<QXXFlags> extra = new QXXFlags;
  extra->SetValue(static_cast<int32_t>(flags));
  root->AddExtraData(extra);
  const std::vector<uint8_t> bytes = ModelStreamTest::Save(root);
  return std::string(bytes.begin(), bytes.end());
}

uint32_t FlagsOf(QXStream& stream) {
  auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  QXXFlags* flags = root ? QXXFlags::FindIn(root) : nullptr;
  return flags ? static_cast<uint32_t>(flags->GetValue()) : 0;
}

TEST_F(StreamInArchives, AModelInAnArchiveOrUnderDataLoadsByItsGamePath) {
  QXStream::RegisterBlockTypes();
  WriteArchive("Meshes.qxa", {{"meshes\\sample\\flagged.nif", FlaggedModel(0x21)}});
  m_folder.Write("Data/meshes/sample/loose.nif", FlaggedModel(0x40));
  Configure("Meshes.qxa");
  ASSERT_TRUE(QXArchiveManager::OpenArchives());

  QXStream archived;
  ASSERT_TRUE(archived.LoadFromFile("meshes\\sample\\flagged.nif")) << archived.GetLastErrorMessage();
  EXPECT_EQ(FlagsOf(archived), 0x21u);
  QXStream loose;
  ASSERT_TRUE(loose.LoadFromFile("meshes\\sample\\loose.nif")) << loose.GetLastErrorMessage();
  EXPECT_EQ(FlagsOf(loose), 0x40u);
  EXPECT_TRUE(NiFile::Access("meshes\\sample\\flagged.nif", NiFile::READ_ONLY));
  EXPECT_FALSE(NiFile::Access("meshes\\sample\\missing.nif", NiFile::READ_ONLY));

  // Without a finder the kit opens paths as they stand again.
  m_finder.reset();
  QXStream unfound;
  EXPECT_FALSE(unfound.LoadFromFile("meshes\\sample\\flagged.nif"));
  EXPECT_FALSE(NiFile::Access("meshes\\sample\\loose.nif", NiFile::READ_ONLY));
}

TEST(QXSearchPath, AnswersTheReferencedPathOnceAndThenNothing) {
  QXSearchPath search;
  search.SetFilePath("textures\\sample\\barrel.dds");
  char candidate[NiSearchPath::kMaxPath];
  ASSERT_TRUE(search.GetNextSearchPath(candidate));
  EXPECT_STREQ(candidate, "textures\\sample\\barrel.dds");
  EXPECT_FALSE(search.GetNextSearchPath(candidate));
  // The kit's own search also tries the file name alone.
  NiSearchPath kit;
  kit.SetFilePath("textures\\sample\\barrel.dds");
  ASSERT_TRUE(kit.GetNextSearchPath(candidate));
  ASSERT_TRUE(kit.GetNextSearchPath(candidate));
  EXPECT_STREQ(candidate, "barrel.dds");
  EXPECT_FALSE(kit.GetNextSearchPath(candidate));
  // Installed, the kit's factory makes the engine's search path.
  QXSearchPath::Install();
  std::unique_ptr<NiSearchPath> made(NiSearchPath::Create());
  EXPECT_NE(dynamic_cast<QXSearchPath*>(made.get()), nullptr);
  NiSearchPath::SetCreateFunction(nullptr);
}

}  // namespace
