/*
 * Checks the texture components from stored path to dialog: loading and saving the path as a
 * sub-record, comparing, collecting asset paths, deriving the normal map's name and editing
 * through controls. A path loses one leading backslash both when it is loaded and when it is read
 * from the dialog, so later steps see it relative to the texture folder. QRNIcon and
 * QRNTexture1024 vary the shared texture behaviour, while VLTMessageIcon wraps an icon and saves
 * it under a tag the caller passes.
 */
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/FormComponents/QRNTexture1024.h"
#include "QRNShared/FormComponents/VLTMessageIcon.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TextureComponentTest : public ::testing::Test {
 protected:
  void TearDown() override { QRNRecordBuffer::Free(); }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
};

TEST_F(TextureComponentTest, LoadsIconTextsDroppingOneLeadingBackslash) {
  struct Case {
    std::string m_data;
    const char* m_path;
  };
  // Just one backslash is dropped, so a path that starts with two keeps one.
  const Case cases[] = {
      {std::string("\\Items\\Cup.dds") + '\0', "Items\\Cup.dds"},
      {std::string("\\\\Items\\Cup.dds") + '\0', "\\Items\\Cup.dds"},
      {std::string("Items\\Cup.dds") + '\0', "Items\\Cup.dds"},
      {"Items\\Cup.dds", "Items\\Cup.dds"},  // no terminator: read within the sub-record
      {"", ""},
  };
  for (const Case& c : cases) {
    QRNIcon icon;
    // A previous path shows that loading replaces it, above all for the empty chunk, which must
    // leave an empty path and not the old one.
    icon.SetPath("Old.dds");
    LoadSubRecords(m_folder, Bytes().Chunk("ICON", c.m_data).Get(), 40,
                   [&](QRNFile& file) { EXPECT_TRUE(QRNTexture::LoadChunk(&icon, &file)); });
    EXPECT_STREQ(icon.GetPath(), c.m_path);
  }
  // Both arguments are null, so the call has to return false before it touches the file.
  EXPECT_FALSE(QRNTexture::LoadChunk(nullptr, nullptr));
}

TEST_F(TextureComponentTest, SavesThePathAsAStringSubRecord) {
  QRNIcon icon;
  icon.InitComponent();
  // An empty path writes no sub-record at all, not one with an empty string.
  EXPECT_EQ(SaveSubRecords([&] { QRNTexture::SaveChunk(&icon, MakeChunkID("ICON")); }), "");
  icon.SetPath("Items\\Cup.dds");
  EXPECT_EQ(SaveSubRecords([&] { QRNTexture::SaveChunk(&icon, MakeChunkID("ICON")); }),
            Bytes().Chunk("ICON", std::string("Items\\Cup.dds") + '\0').Get());
  VLTMessageIcon message;
  message.InitComponent();
  message.GetIcon().SetPath("Msg\\A.dds");
  EXPECT_EQ(SaveSubRecords([&] { VLTMessageIcon::SaveChunk(&message, MakeChunkID("MICO")); }),
            Bytes().Chunk("MICO", std::string("Msg\\A.dds") + '\0').Get());
  // MICO is not recognised as a texture chunk, so a loader that asks this function has to pick out
  // the message icon by its own tag.
  EXPECT_TRUE(QRNTexture::IsTextureChunk(MakeChunkID("ICON")));
  EXPECT_FALSE(QRNTexture::IsTextureChunk(MakeChunkID("MICO")));
}

TEST_F(TextureComponentTest, CompareIgnoresCase) {
  struct Case {
    const char* m_a;
    const char* m_b;
    bool m_different;
  };
  const Case cases[] = {{"A\\B.dds", "a\\b.DDS", false}, {"", "", false}, {"", "a.dds", true}, {"a.dds", "b.dds", true}};
  for (const Case& c : cases) {
    QRNTexture a;
    QRNIcon b;
    a.SetPath(c.m_a);
    b.SetPath(c.m_b);
    // True means different. The two sides are a texture and an icon, so the derived type alone
    // makes no difference.
    EXPECT_EQ(a.CompareComponent(&b), c.m_different) << c.m_a << " / " << c.m_b;
  }
  VLTMessageIcon m1;
  VLTMessageIcon m2;
  m1.GetIcon().SetPath("X.dds");
  m2.GetIcon().SetPath("x.DDS");
  EXPECT_FALSE(m1.CompareComponent(&m2));
  QRNTexture plain;
  EXPECT_TRUE(m1.CompareComponent(&plain));
}

TEST_F(TextureComponentTest, CollectsPathsBelowTheTextureFolderOnce) {
  // The folder is put in front only when the path does not already start with it, in any case and
  // with either slash. A path that has it is kept exactly as written.
  const std::pair<const char*, const char*> cases[] = {
      {"Items\\Cup.dds", "Textures\\Items\\Cup.dds"},
      {"textures\\Items\\Cup.dds", "textures\\Items\\Cup.dds"},
      {"TEXTURES/Items/Cup.dds", "TEXTURES/Items/Cup.dds"},
  };
  for (const auto& [path, expected] : cases) {
    QRNTexture texture;
    texture.SetPath(path);
    QXTArray<QXFixedString> paths;
    texture.CollectAssetPaths(paths);
    // Collecting a second time must not add a duplicate, hence the size of 1 below.
    texture.CollectAssetPaths(paths);
    ASSERT_EQ(paths.GetSize(), 1u);
    EXPECT_STREQ(paths[0].c_str(), expected);
  }
  QRNTexture empty;
  QXTArray<QXFixedString> paths;
  empty.CollectAssetPaths(paths);
  EXPECT_EQ(paths.GetSize(), 0u);
}

TEST_F(TextureComponentTest, NormalMapPathAndVariants) {
  QRNTexture texture;
  texture.SetPath("Armor\\Iron\\Helmet.dds");
  QXString normal;
  EXPECT_TRUE(texture.GetNormalMapPath(normal));
  // The _n goes between the name and the extension. Without an extension there is no place for it,
  // and the call returns false.
  EXPECT_STREQ(normal.c_str(), "Armor\\Iron\\Helmet_n.dds");
  texture.SetPath("Armor\\Iron\\Helmet");
  EXPECT_FALSE(texture.GetNormalMapPath(normal));
  QRNIcon icon;
  QRNTexture1024 big;
  // The texture's root ends with a backslash and the icon's does not, so code that appends a path
  // must not assume either form.
  EXPECT_STREQ(texture.GetRootFolder(), "Data\\Textures\\");
  EXPECT_STREQ(icon.GetRootFolder(), "Data\\Textures");
  EXPECT_STREQ(icon.GetBrowseCaption(), "Add Icon Image");
  EXPECT_EQ(big.GetPreviewSize(), 1024);
  EXPECT_EQ(texture.GetPreviewSize(), 0);
  VLTMessageIcon message;
  message.InitComponent();
  EXPECT_EQ(message.GetIcon().GetNameControl(), 2497u);
  EXPECT_EQ(message.GetIcon().GetBrowseControl(), 2424u);
  EXPECT_EQ(message.GetIcon().GetPictureControl(), 2618u);
}

TEST_F(TextureComponentTest, DialogValidatesInOrderAndReadsThePath) {
  // The window stays hidden; it serves as the parent of the controls, which are added one at a
  // time.
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  QRNTexture texture;
  texture.InitComponent();
  EXPECT_FALSE(texture.ValidateComponentDialog(dialog));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_TEXTURE_NAME (2496) control for QRNTexture form component."), 1);
  // For a child window the menu argument carries the control ID, here 2496, which is how the
  // dialog code finds the control.
  HWND name = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(intptr_t(2496)),
                              nullptr, nullptr);
  EXPECT_FALSE(texture.ValidateComponentDialog(dialog));
  // A count of 1 after two calls also shows that the first call stopped at the missing name
  // control and did not go on to this one.
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_TEXTURE_DATA (2423) control for QRNTexture form component."), 1);
  HWND browse = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 50, 20, dialog,
                                reinterpret_cast<HMENU>(intptr_t(2423)), nullptr, nullptr);
  EXPECT_FALSE(texture.ValidateComponentDialog(dialog));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_TEXTURE_ICON (1058) control for QRNTexture form component."), 1);
  CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(intptr_t(1058)), nullptr,
                  nullptr);
  EXPECT_TRUE(texture.ValidateComponentDialog(dialog));

  SetWindowTextA(name, "\\Items\\Cup.dds");
  texture.GetComponentDialog(dialog);
  EXPECT_STREQ(texture.GetPath(), "Items\\Cup.dds");
  texture.CloseComponentDialog(dialog);
  // Closing disables the browse button, and LoadDialog has to enable it again.
  EXPECT_FALSE(IsWindowEnabled(browse));
  char caption[64] = {};
  GetWindowTextA(browse, caption, sizeof(caption));
  EXPECT_STREQ(caption, "Add Image File");
  texture.LoadDialog(dialog);
  EXPECT_TRUE(IsWindowEnabled(browse));
  SetWindowTextA(name, "");
  texture.GetComponentDialog(dialog);
  EXPECT_STREQ(texture.GetPath(), "");
  // Destroying the parent destroys its child controls too, so they need no calls of their own.
  DestroyWindow(dialog);
}

}  // namespace
