// Texture use data: adding users, and reading texture user map files line
// by line with their errors and skipped users.

#include "QRNShared/misc/VLTTextureUseMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTextureHandler.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"

namespace {

// Makes a small texture for every path asked for and remembers the paths.
class TextureUseTestHandler : public NiTextureHandler {
 public:
  // Installed for as long as the object lives, so textures asked for in a test come to this
  // handler; the destructor takes it out again.
  TextureUseTestHandler() { NiTextureHandler::Install(this); }
  ~TextureUseTestHandler() override { NiTextureHandler::Uninstall(this); }
  void SetTexture(NiTexture*) override {}
  bool FindTexture(const char*, NiPointer<NiTexture>&) override { return false; }
  uint32_t DemandTexture(const char* path, NiPointer<NiTexture>& texture, bool, bool, uint32_t, bool) override {
    // Recorded before the check for "missing", so paths that fail are remembered too.
    m_paths.push_back(path);
    if (std::string(path).find("missing") != std::string::npos) {
      texture = nullptr;
      // A null texture with a non-zero result stands for a failed load; the "missing.dds" case
      // below relies on it.
      return 1;
    }
    // The 4 by 4 picture has nothing to do with the sizes the tests expect. Those come from the
    // map file's text, such as 4096 for barrel.dds.
    texture = NiSourceTexture::CreateFromPixelData(new NiPixelData(4, 4, D3DFMT_A8R8G8B8), path,
                                                   NiTexture::GetDefaultFormatPrefs());
    return 0;
  }
  std::vector<std::string> m_paths;
};

// Members are destroyed in reverse order: the forms go first, then the texture handler, the data
// handler scope and last the capture.
struct TextureUseFixture {
  ReportCapture capture;
  HandlerTestScope handler{0x2000};
  TextureUseTestHandler textures;
  PlainForm barrel;
  PlainForm crate;
  TextureUseFixture() {
    barrel.SetFormID(0x1234, false);
    barrel.SetEditorID("Barrel01");
    // An ID with hex letters, so the files below can spell it in both upper and lower case.
    crate.SetFormID(0xABCDEF, false);
    crate.SetEditorID("Crate");
  }
};

// Lines joined with the file's CR, CR, LF.
std::string TextureUseLines(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets the ending too, and an empty string becomes a line with nothing but the
  // ending.
  for (const std::string& line : lines) text += line + "\r\r\n";
  return text;
}

}  // namespace

// Size belongs to the texture and not to its users: a has two users but counts once, so the total
// is 100 + 50 = 150.
TEST(VLTTextureUseMap, AUserIsListedOnceAndSizesAddUp) {
  TextureUseFixture f;
  VLTTextureUseMap map;
  NiPointer<NiTexture> a = NiSourceTexture::Create("a.dds");
  NiPointer<NiTexture> b = NiSourceTexture::Create("b.dds");
  map.AddUser(a, 100, &f.barrel);
  map.AddUser(a, 999, &f.barrel);  // the first size stays
  map.AddUser(a, 999, &f.crate);
  map.AddUser(b, 50, &f.crate);
  ASSERT_EQ(map.GetEntries().size(), 2u);
  const TEX_USER_DATA* entry = map.Find(a);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->size, 100u);
  EXPECT_EQ(entry->userCount, 2u);
  EXPECT_EQ(map.GetTotalSize(), 150u);
  // The list texts: name, size in the largest unit reached, user count.
  const struct {
    uint32_t size;
    const char* text;
  } sizes[] = {{0, "0 bytes"}, {1023, "1023 bytes"}, {1024, "1.00 KB"}, {1536, "1.50 KB"},
               {1024 * 1024, "1.00 MB"}, {5 * 1024 * 1024 + 512 * 1024, "5.50 MB"}};
  // A copy, so trying other sizes leaves the map's entry alone for the checks after the loop.
  TEX_USER_DATA row = *entry;
  for (const auto& c : sizes) {
    row.size = c.size;
    // Column 1 is the size. 1023 is still shown in bytes, 1024 is the first KB value, and 1536 /
    // 1024 gives 1.50.
    EXPECT_EQ(VLTTextureUseMap::GetEntryText(row, 1), c.text);
  }
  EXPECT_EQ(VLTTextureUseMap::GetEntryText(*entry, 0), "a.dds");
  EXPECT_EQ(VLTTextureUseMap::GetEntryText(*entry, 2), "2");
  // A column past the last one gives an empty text.
  EXPECT_EQ(VLTTextureUseMap::GetEntryText(*entry, 3), "");
  map.Clear();
  EXPECT_EQ(map.Find(a), nullptr);
  EXPECT_EQ(map.GetTotalSize(), 0u);
}

TEST(VLTTextureUseMap, AFileListsItsTexturesWithTheirUsersAndSkipsUnknownUsers) {
  TextureUseFixture f;
  const std::string folder = testing::TempDir();
  const std::string path = folder + "/texture_users.txt";
  {
    // Binary mode keeps the line endings exactly as built, and the block closes the stream so that
    // the text is on disk before the load.
    std::ofstream out(path, std::ios::binary);
    // A texture line holds path, size and a third column, split by tabs; its users follow until an
    // empty line. Users are read from the end of the line, so "x" and "y" before the editor ID do
    // no harm and "Gone" needs no column before it. NotCrate carries the crate's ID under another
    // name and is skipped.
    out << TextureUseLines({"Textures\\barrel.dds\t4096 bytes\tDXT1", "Static\tBarrel01\t00001234",
                            "x\ty\tcrate\tABCDEF", "Other\tNotCrate\tABCDEF", "Gone\t00777777", "",
                            "Textures\\wall.dds\t10 b\tc", "Wall\tCrate\tabcdef"});
  }
  VLTTextureUseMap map;
  ASSERT_TRUE(map.LoadFromFile(path.c_str()));
  ASSERT_EQ(map.GetEntries().size(), 2u);
  // The handler is asked for the path in the file with "Data\" put in front.
  EXPECT_EQ(f.textures.m_paths[0], "Data\\Textures\\barrel.dds");
  // Refers into the map, so it is used only before the failing load below empties the entries.
  const TEX_USER_DATA& barrel = map.GetEntries()[0];
  EXPECT_EQ(barrel.size, 4096u);
  ASSERT_EQ(barrel.userCount, 2u);  // the editor ID compares without regard to case
  EXPECT_EQ(barrel.users[0], &f.barrel);
  EXPECT_EQ(barrel.users[1], &f.crate);
  EXPECT_EQ(map.GetEntries()[1].size, 10u);
  // The lower-case "abcdef" finds the crate as well. The same form may be a user of several
  // textures, as it already is of the first.
  EXPECT_EQ(map.GetEntries()[1].userCount, 1u);
  EXPECT_EQ(map.GetTotalSize(), 4106u);
  EXPECT_EQ(f.capture.Count("Failed to find texture user 'NotCrate' (00ABCDEF). QDM may not match map file. ",
                            static_cast<int>(WarningCategory::Textures)),
            1);
  EXPECT_EQ(f.capture.Count("Failed to find texture user 'Gone' (00777777)."), 1);
  // A file that cannot be read empties the map and fails.
  EXPECT_FALSE(map.LoadFromFile((folder + "/no_such_map.txt").c_str()));
  EXPECT_TRUE(map.GetEntries().empty());
}

// Unlike an unknown user, which is skipped with a warning, each of these errors makes the whole
// load return false.
TEST(VLTTextureUseMap, ALineErrorStopsTheLoadWithItsLineNumber) {
  const struct {
    std::string text;
    const char* warning;
    WarningCategory category;
  } cases[] = {
      {TextureUseLines({"a.dds\t1 b\tc"}) + "Static\tBarrel01\t1234", "Failed to find of line 2",
       WarningCategory::MasterFile},
      {TextureUseLines({"", "a.dds 1 b c"}), "Failed to texture on line 2", WarningCategory::Textures},
      {TextureUseLines({"missing.dds\t1 b\tc"}), "Failed to create texture 'Data\\missing.dds' on line 1",
       WarningCategory::Textures},
      {TextureUseLines({"a.dds\t1b\tc"}), "Failed to find texture size on line 1", WarningCategory::Textures},
      {TextureUseLines({"a.dds\t1 b c"}), "Failed to find texture size on line 1", WarningCategory::Textures},
      {TextureUseLines({"a.dds\t1x b\tc"}), "Failed to translate texture size on line 1", WarningCategory::Textures},
      {TextureUseLines({"a.dds\t99999999999 b\tc"}), "Failed to translate texture size on line 1",
       WarningCategory::Textures},
      {TextureUseLines({"a.dds\t1 b\tc", "Barrel01 1234"}), "Failed to find form ID on line 2",
       WarningCategory::Forms},
      {TextureUseLines({"a.dds\t1 b\tc", "Static\t\t1234"}), "Failed to find editor ID on line 2",
       WarningCategory::Editor},
      {TextureUseLines({"a.dds\t1 b\tc", "Static\tBarrel01\t12G4"}), "Invalid form ID (12G4) on line 2",
       WarningCategory::Forms},
      {TextureUseLines({"a.dds\t1 b\tc", "Static\tBarrel01\t0"}), "Invalid form ID (0) on line 2",
       WarningCategory::Forms},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps the captured warnings apart, so the count of 1 covers this
    // load alone.
    TextureUseFixture f;
    VLTTextureUseMap map;
    EXPECT_FALSE(map.LoadFromText(c.text.data(), c.text.size())) << c.warning;
    EXPECT_EQ(f.capture.Count(c.warning, static_cast<int>(c.category)), 1) << c.warning;
  }
}
