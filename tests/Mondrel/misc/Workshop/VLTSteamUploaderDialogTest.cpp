// The workshop upload dialog on the local workshop in a temporary folder:
// the mod file's paths, layout and size texts, the tag text, publishing and
// updating (with titles in use), the cloud quota, and the cleaning of cloud
// files that no published item uses (skipped when the reading was cut short).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Platform/JpegTestBuilder.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32WindowObserver.h"
#include "Mondrel/misc/Workshop/VLTSteamUploaderDialog.h"
#include "Platform/Steam/SteamAPI.h"
#include "Platform/Steam/SteamLocalWorkshop.h"
#include "Platform/Steam/SteamRemoteStorage.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using Dialog = VLTSteamUploaderDialog;

// Lowest byte first, so U32(11) gives the bytes 0B 00 00 00; the mod file tests build the expected
// length fields with it.
std::string U32(uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
  return out;
}

// Each test starts with a 12-byte plugin and a store folder without items. Run opens the dialog
// and drives it, Upload fills in the form inside a step, and BoxHook collects the messages.
// Results are checked after Run returns, against m_boxes and the store.
class WorkshopUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_folder.GetPath() / "Data");
    m_folder.Write("Data/MyMod.qdp", "PLUGIN-BYTES");
    // 1,048,576 bytes, which the dialog shows as 1024.00 KB because the text changes to MB only
    // above that size.
    Open(1u << 20);
    Win32SetMessageBoxHook(&BoxHook, this);
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it must be cleared before the fixture is
    // destroyed.
    Win32SetMessageBoxHook(nullptr, nullptr);
    SteamAPI_Shutdown();
    SteamLocalWorkshop::SetFolder("");
  }
  // A test may call this again to change the quota: the API is shut down first, so that the new
  // folder and quota are set before the next SteamAPI_Init, and m_store is fetched anew. A failed
  // ASSERT here leaves only this helper, not the calling test.
  void Open(uint64_t quota) {
    SteamAPI_Shutdown();
    SteamLocalWorkshop::SetFolder((m_folder.GetPath() / "workshop").string(), quota);
    ASSERT_TRUE(SteamAPI_Init());
    m_store = SteamLocalWorkshop::Get();
  }
  // Static, because the hook is a plain function; the fixture comes back through context. The
  // caption goes in front of the text, so an expected "Error: ..." checks both.
  static int BoxHook(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
    static_cast<WorkshopUploadTest*>(context)->m_boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
  }
  // Delivers results until none waits (each may ask for the next).
  static void Pump() {
    // The limit of 500 rounds keeps a chain of calls that never ends from hanging the test;
    // whatever still waits then stays undelivered.
    for (int i = 0; i < 500 && SteamAPIInternal::GetPendingCallResultCount() != 0; ++i) SteamAPI_RunCallbacks();
  }
  // Opens the dialog for the plugin; step runs once the reading is done, then the dialog is pumped until it closes.
  void Run(const std::function<void(HWND)>& step) {
    // The script has to exist before the dialog is constructed, because the modal dialog runs
    // inside that construction and the steps are played there.
    ModalDialogScript script({[&](HWND dialog) {
      Pump();
      char title[128] = "";
      GetWindowTextA(dialog, title, sizeof title);
      // Taken before step can change anything: "Upload to Steam" means that the reading came to
      // its end, "Getting details on published files..." that it did not.
      m_titleAfterReading = title;
      if (step) step(dialog);
      Pump();
      // The dialog may already have closed itself after a message. One that is still open must be
      // cancelled, or its modal loop would not return to the test.
      if (IsWindow(dialog)) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    Dialog dialog(nullptr, "Data\\MyMod.qdp");
    m_opened = script.Opened();
  }
  static void Upload(HWND dialog, const char* title, const char* tags) {
    SetDlgItemTextA(dialog, Dialog::kTitleEdit, title);
    SetDlgItemTextA(dialog, Dialog::kTagEdit, tags);
    // Only starts the upload. The results it waits for are delivered by the second Pump in Run, so
    // nothing about the outcome can be checked right after this call.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }
  void PutCloudFile(const char* name, const std::string& bytes) {
    ASSERT_TRUE(m_store->WriteCloudFile(name, bytes.data(), bytes.size()));
  }
  // An item of another plugin (its own cloud file), published straight into the store.
  SteamWorkshopItem AddItem(const std::string& file, const std::string& title) {
    PutCloudFile(file.c_str(), "other");
    SteamWorkshopItem item;
    item.m_title = title;
    item.m_file = file;
    // The handle can only be asked for once the cloud file exists, hence the write at the top.
    item.m_fileHandle = m_store->Share(file.c_str());
    EXPECT_TRUE(m_store->WriteItem(&item));
    return item;
  }

  // Also the working folder, which is why the dialog finds the plugin by its relative path.
  TemporaryWorkingFolder m_folder;
  SteamLocalWorkshop* m_store = nullptr;
  // Grows over all runs of a test; a test that runs the dialog again clears it before comparing
  // the whole list.
  std::vector<std::string> m_boxes;
  std::string m_titleAfterReading;
  int m_opened = 0;
};

TEST(WorkshopUploadHelpers, PathsSizesAndTagsAreDerivedAsStated) {
  // The number is how many characters are cut from the end: 4 takes the dot too, so the new tail
  // brings its own, while 3 leaves the dot standing.
  EXPECT_EQ(Dialog::ReplaceTail("Data\\MyMod.qdp", 4, ".twm"), "Data\\MyMod.twm");
  EXPECT_EQ(Dialog::ReplaceTail("Data\\MyMod.qdp", 3, "qxa"), "Data\\MyMod.qxa");
  EXPECT_EQ(Dialog::ReplaceTail("Data\\MyMod.qdp", 3, "ini"), "Data\\MyMod.ini");
  // A path shorter than the cut comes back unchanged.
  EXPECT_EQ(Dialog::ReplaceTail("ab", 3, "ini"), "ab");
  // Both kinds of slash end the folder part, and the rest is put in lower case.
  EXPECT_EQ(Dialog::GetCloudName("Data\\Sub/MyMod.TWM"), "mymod.twm");
  const struct {
    uint64_t bytes;
    const char* text;
  } sizes[] = {{2000000, "Required: 1.91 MB"}, {1048576, "Required: 1024.00 KB"}, {2048, "Required: 2.00 KB"},
               {1024, "Required: 1024 bytes"}, {0, "Required: 0 bytes"}};
  // A larger unit starts above its limit, not at it: 1,024 is still bytes and 1,048,576 still KB.
  // 2,000,000 / 1,048,576 = 1.907, shown as 1.91 MB.
  for (const auto& size : sizes) EXPECT_EQ(Dialog::FormatSize("Required", size.bytes), size.text);
  EXPECT_EQ(Dialog::FormatSize("Available", 2048), "Available: 2.00 KB");
  EXPECT_EQ(Dialog::SplitTags(" Books , Quests,UI "), (std::vector<std::string>{"Books", "Quests", "UI"}));
  // Splitting gives "A", a line break, a tab with "B", and an empty end; pieces with nothing left
  // after trimming are dropped.
  EXPECT_EQ(Dialog::SplitTags("A,\r\n,\tB,"), (std::vector<std::string>{"A", "B"}));
  std::string many;
  // The 120 tags take 30 + 360 + 100 = 490 characters, well under the 1,024 limit, so it is the
  // limit of 100 tags that cuts the list after t99.
  for (int i = 0; i < 120; ++i) many += "t" + std::to_string(i) + ",";
  const std::vector<std::string> kept = Dialog::SplitTags(many);
  ASSERT_EQ(kept.size(), 100u);
  EXPECT_EQ(kept.back(), "t99");
  // Past 1,024 characters the text is not read.
  EXPECT_EQ(Dialog::SplitTags(std::string(1024, 'x') + "y"), std::vector<std::string>{std::string(1024, 'x')});
  // The numbers are the rows of the tag list, starting at 0; the dialog tests select and read rows
  // by them.
  EXPECT_STREQ(Dialog::GetTagText(2), "Books");
  EXPECT_STREQ(Dialog::GetTagText(25), "Worlds");
}

TEST_F(WorkshopUploadTest, TheModFileHoldsTheArchiveAndIniSizesBeforeThePlugin) {
  std::string bytes, error;
  ASSERT_TRUE(Dialog::BuildModFile("Data\\MyMod.qdp", "Data\\MyMod.qxa", "Data\\MyMod.ini", &bytes, &error));
  // A missing archive or ini is no error: its length is written as 0 and no bytes follow. The
  // plugin has no length field, since it runs to the end of the file. That makes 4 + 4 + 12 = 20
  // bytes.
  EXPECT_EQ(bytes, U32(0) + U32(0) + "PLUGIN-BYTES");
  m_folder.Write("Data/MyMod.qxa", "ARCH");
  m_folder.Write("Data/MyMod.ini", "[General]\r\n");
  ASSERT_TRUE(Dialog::BuildModFile("Data\\MyMod.qdp", "Data\\MyMod.qxa", "Data\\MyMod.ini", &bytes, &error));
  EXPECT_EQ(bytes, U32(4) + "ARCH" + U32(11) + "[General]\r\n" + "PLUGIN-BYTES");
  // The plugin itself must exist, unlike the other two, and the error names its path.
  EXPECT_FALSE(Dialog::BuildModFile("Data\\Missing.qdp", "", "", &bytes, &error));
  EXPECT_NE(error.find("Data\\Missing.qdp"), std::string::npos) << error;
  // An archive of 4 GB (a sparse file) does not fit its 32-bit size: refused before anything is read.
  std::filesystem::resize_file(m_folder.GetPath() / "Data/MyMod.qxa", uint64_t(UINT32_MAX) + 1);
  // 4,294,967,296 bytes is the first size that four bytes cannot hold; cut to 32 bits it would be
  // written as 0.
  EXPECT_FALSE(Dialog::BuildModFile("Data\\MyMod.qdp", "Data\\MyMod.qxa", "Data\\MyMod.ini", &bytes, &error));
  EXPECT_NE(error.find("4 GB"), std::string::npos) << error;
  Run([&](HWND dialog) { Upload(dialog, "Huge", ""); });
  ASSERT_EQ(m_boxes.size(), 1u);
  // The dialog passes on the text from BuildModFile unchanged, and stops before an item is made.
  EXPECT_EQ(m_boxes[0], "Error: " + error);
  EXPECT_TRUE(m_store->ReadItems().empty());
  std::filesystem::remove(m_folder.GetPath() / "Data/MyMod.qxa");
}

TEST_F(WorkshopUploadTest, ACloudNameLongerThanItsSlotIsNamedSkippedAndKept) {
  const std::string longName(200, 'n');
  PutCloudFile(longName.c_str(), "x");
  // Without any item the cleaning would not run at all, and the long name would be kept for the
  // wrong reason.
  AddItem("other.twm", "Other");
  Run(nullptr);
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Error: The cloud file name is too long and is skipped: " + longName});
  EXPECT_TRUE(m_store->IsPersisted(longName.c_str()));
}

TEST_F(WorkshopUploadTest, WithoutTheStoreClientTheDialogSaysSoAndCloses) {
  SteamAPI_Shutdown();
  Run(nullptr);
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Error: Steam is not initialized"});
}

TEST_F(WorkshopUploadTest, UploadPublishesANewItemWithTheModFileAndTheTags) {
  m_folder.Write("Data/MyMod.ini", "I");
  std::string required, available;
  Run([&](HWND dialog) {
    char text[128] = "";
    GetDlgItemTextA(dialog, Dialog::kRequiredText, text, sizeof text);
    required = text;
    GetDlgItemTextA(dialog, Dialog::kAvailableText, text, sizeof text);
    available = text;
    // The list's selection writes the tag text in list order.
    SendDlgItemMessageA(dialog, Dialog::kTagList, LB_SETSEL, TRUE, 19);
    // Row 2 is selected after row 19, yet "Books" must come first in the text.
    SendDlgItemMessageA(dialog, Dialog::kTagList, LB_SETSEL, TRUE, 2);
    // A list box does not notify its parent of a selection made by LB_SETSEL, so the notification
    // is sent by hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Dialog::kTagList, LBN_SELCHANGE), 0);
    GetDlgItemTextA(dialog, Dialog::kTagEdit, text, sizeof text);
    EXPECT_STREQ(text, "Books, Quests");
    SetDlgItemTextA(dialog, Dialog::kDescriptionEdit, ("Adds a well." + std::string(300, 'd')).c_str());
    // Replaces the text the selection wrote. "UI" is not selected in the list, so the published
    // tags prove that the edit text counts.
    Upload(dialog, ("My Mod" + std::string(200, 't')).c_str(), " Books , Quests,UI ");
  });
  // With no published item the reading does not end, but uploading works all the same.
  EXPECT_EQ(m_titleAfterReading, "Getting details on published files...");
  // Ini and plugin contents, 1 + 12; the two length fields are not counted, while the file itself
  // has 21 bytes.
  EXPECT_EQ(required, "Required: 13 bytes");
  EXPECT_EQ(available, "Available: 1024.00 KB");
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Success: Publishing was successful"});
  const std::vector<SteamWorkshopItem> items = m_store->ReadItems();
  ASSERT_EQ(items.size(), 1u);
  // Title and description as long as their edits take: 129 and 257 characters.
  EXPECT_EQ(items[0].m_title, ("My Mod" + std::string(200, 't')).substr(0, 129));
  EXPECT_EQ(items[0].m_description, ("Adds a well." + std::string(300, 'd')).substr(0, 257));
  EXPECT_EQ(items[0].m_tags, (std::vector<std::string>{"Books", "Quests", "UI"}));
  EXPECT_EQ(items[0].m_file, "mymod.twm");
  EXPECT_EQ(items[0].m_visibility, 0);
  EXPECT_EQ(items[0].m_consumerApp, kWorkshopConsumerAppID);
  std::string name, bytes;
  ASSERT_TRUE(m_store->ReadShared(items[0].m_fileHandle, &name, &bytes));
  EXPECT_EQ(name, "mymod.twm");
  EXPECT_EQ(bytes, U32(0) + U32(1) + "I" + "PLUGIN-BYTES");
  // The built mod file also stays on disk beside the plugin.
  EXPECT_EQ(m_folder.Read("Data/MyMod.twm"), bytes);
}

TEST_F(WorkshopUploadTest, ThePluginsItemFillsTheFormAndIsUpdatedUnlessItTakesAnotherTitle) {
  AddItem("other.twm", "Taken");
  PutCloudFile("mymod.twm", "old");
  SteamWorkshopItem own;
  own.m_title = "Old title";
  own.m_description = "Old text";
  // "ui" differs in case from the list's "UI", to show that rows are matched without regard to
  // case.
  own.m_tags = {"ui", "Books"};
  own.m_file = "mymod.twm";
  own.m_fileHandle = m_store->Share("mymod.twm");
  ASSERT_TRUE(m_store->WriteItem(&own));
  // The order matters, as both cases work on the same item: the refused title must leave "Old
  // title" in place before the second case replaces it.
  const struct {
    const char* title;
    const char* box;
    const char* kept;
  } cases[] = {{"Taken", "Error: Failed to update the mod file, title is already in use", "Old title"},
               {"New title", "Success: Publishing was successful", "New title"}};
  for (const auto& c : cases) {
    m_boxes.clear();
    std::string title, tags;
    std::vector<int> selected;
    // The form is read before the title is overwritten. The tag edit is left alone, so this sends
    // the form directly instead of using Upload, which would replace the tags.
    Run([&](HWND dialog) {
      char text[256] = "";
      GetDlgItemTextA(dialog, Dialog::kTitleEdit, text, sizeof text);
      title = text;
      GetDlgItemTextA(dialog, Dialog::kTagEdit, text, sizeof text);
      tags = text;
      for (int item = 0; item < int(Dialog::kTagCount); ++item) {
        // LB_GETSEL gives a positive number for a selected row, 0 for others and -1 on error, so
        // the comparison leaves out errors too.
        if (SendDlgItemMessageA(dialog, Dialog::kTagList, LB_GETSEL, item, 0) > 0) selected.push_back(item);
      }
      SetDlgItemTextA(dialog, Dialog::kTitleEdit, c.title);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(m_boxes, std::vector<std::string>{c.box}) << c.title;
    SteamWorkshopItem now;
    // Looked up by the old id, and still two items in all: the update changed the item and did not
    // publish a second one.
    ASSERT_TRUE(m_store->ReadItem(own.m_id, &now));
    EXPECT_EQ(now.m_title, c.kept);
    EXPECT_EQ(m_store->ReadItems().size(), 2u);
    if (std::string(c.title) == "Taken") {
      EXPECT_EQ(title, "Old title");
      EXPECT_EQ(tags, "ui,Books");
      // "Books" (2) and "UI" (22), whatever their case.
      EXPECT_EQ(selected, (std::vector<int>{2, 22}));
    }
  }
}

TEST_F(WorkshopUploadTest, ANewItemWithATitleInUseIsRefusedWith14) {
  AddItem("other.twm", "Taken");
  // The item in the store belongs to other.twm, not to this plugin, so the dialog takes the
  // publishing path, whose message differs from the one for updates.
  Run([&](HWND dialog) { Upload(dialog, "Taken", "UI"); });
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Error: Failed to Publish mod file to Steam, title is already in use"});
  EXPECT_EQ(m_store->ReadItems().size(), 1u);
}

TEST_F(WorkshopUploadTest, AModFileLargerThanTheQuotaOrTheRoomLeftIsNotUploaded) {
  // The mod file is 20 bytes.
  Open(10);
  Run([&](HWND dialog) { Upload(dialog, "My Mod", ""); });
  // 20 bytes exceed both the whole quota of 10 and the room left, and each check shows its own
  // message.
  EXPECT_EQ(m_boxes, (std::vector<std::string>{
                         "Error: Failed to upload, file & image are too large to ever fit on the cloud",
                         "Error: Failed to upload, not enough space left on the cloud"}));
  // Now the file would fit an empty cloud, so only the second message may come. 5 + 10 bytes in
  // use leave 15 of 30, too few for 20; without the filler 25 would be left and the upload would
  // fit.
  Open(30);
  AddItem("other.twm", "Other");  // 5 bytes used, so that an unused file is not what is missing
  PutCloudFile("filler.bin", std::string(10, 'f'));
  m_boxes.clear();
  Run([&](HWND dialog) {
    // The reading removed the unused filler; fill the room again.
    PutCloudFile("filler.bin", std::string(10, 'f'));
    Upload(dialog, "My Mod", "");
  });
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Error: Failed to upload, not enough space left on the cloud"});
  EXPECT_FALSE(m_store->IsPersisted("mymod.twm"));
}

TEST_F(WorkshopUploadTest, CloudFilesNoItemUsesAreRemovedOnlyWhenEveryItemWasRead) {
  // No items: nothing is removed and the reading does not end.
  PutCloudFile("stray.bin", "s");
  Run(nullptr);
  EXPECT_EQ(m_titleAfterReading, "Getting details on published files...");
  EXPECT_TRUE(m_store->IsPersisted("stray.bin"));
  // With an item: its file stays, the stray one goes.
  AddItem("other.twm", "Other");
  Run(nullptr);
  EXPECT_EQ(m_titleAfterReading, "Upload to Steam");
  EXPECT_TRUE(m_store->IsPersisted("other.twm"));
  EXPECT_FALSE(m_store->IsPersisted("stray.bin"));
  // An item whose preview cannot be downloaded: its preview may be live, so nothing is removed.
  PutCloudFile("stray.bin", "s");
  PutCloudFile("shot.jpg", "j");
  SteamWorkshopItem broken;
  broken.m_title = "Broken";
  broken.m_file = "other.twm";
  broken.m_fileHandle = 1;
  broken.m_preview = "shot.jpg";
  // No Share call here returned this handle, so the download of the preview fails.
  broken.m_previewHandle = 999;
  ASSERT_TRUE(m_store->WriteItem(&broken));
  m_boxes.clear();
  Run(nullptr);
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Error: Failed to get details on an uploaded preview image!"});
  // No item names this file, and it stays all the same: one failed preview calls off the whole
  // cleaning.
  EXPECT_TRUE(m_store->IsPersisted("stray.bin"));
  EXPECT_TRUE(m_store->IsPersisted("shot.jpg"));
}

TEST_F(WorkshopUploadTest, MoreItemsThanTheDialogHoldsSkipTheCleaning) {
  PutCloudFile("late.twm", "l");
  for (int i = 0; i < 200; ++i) {
    SteamWorkshopItem item;
    item.m_id = uint64_t(i + 1);
    item.m_title = "Item " + std::to_string(i);
    // None of these items names late.twm, so a cleaning based on the first 200 alone would delete
    // a file that is in use.
    item.m_file = "early.twm";
    ASSERT_TRUE(m_store->WriteItem(&item));
  }
  // The 201st item, never read, uses the cloud file.
  SteamWorkshopItem late;
  late.m_id = 201;
  late.m_title = "Late";
  late.m_file = "late.twm";
  ASSERT_TRUE(m_store->WriteItem(&late));
  Run(nullptr);
  // The reading ends normally and without a message; only the cleaning is left out.
  EXPECT_EQ(m_titleAfterReading, "Upload to Steam");
  EXPECT_TRUE(m_store->IsPersisted("late.twm"));
  EXPECT_TRUE(m_boxes.empty());
}

// The colour at the middle of the picture the preview control paints (0 without one).
COLORREF PreviewMiddle(HWND dialog) {
  HWND control = GetDlgItem(dialog, Dialog::kPreviewPicture);
  RECT client{};
  GetClientRect(control, &client);
  std::vector<Win32PaintOperation> operations;
  // 0 is black, which IsRed rejects, so a control without a picture counts as not red.
  if (!Win32PaintAndRecord(control, &operations)) return 0;
  for (const Win32PaintOperation& op : operations) {
    if (op.kind != Win32PaintOperation::Kind::Image || op.pixels.empty()) continue;
    // Drawn inside the control, keeping the picture's 4:3 shape.
    EXPECT_GE(op.rect.left, client.left);
    EXPECT_GE(op.rect.top, client.top);
    EXPECT_LE(op.rect.right, client.right);
    EXPECT_LE(op.rect.bottom, client.bottom);
    // The rectangle has whole pixels, so the ratio may be slightly off. The check holds only for
    // 4:3 pictures such as the 400 by 300 one used here.
    EXPECT_NEAR(double(op.rect.right - op.rect.left) / double(op.rect.bottom - op.rect.top), 4.0 / 3.0, 0.05);
    // Middle row times width plus middle column: for 400 by 300 pixels, 150 * 400 + 200 = 60,200.
    const uint32_t pixel = op.pixels[size_t(op.imageHeight / 2) * size_t(op.imageWidth) + size_t(op.imageWidth / 2)];
    // The recorded pixel has red in bits 16 to 23, a COLORREF has it in the lowest byte, so the
    // channels are taken apart and put together again.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }
  return 0;
}

// Must be called before the button is pressed, because the file dialog opens and is answered
// within that SendMessageA.
void AnswerFileDialog(const std::string& path) {
  Win32CommonDialogAnswer answer;
  answer.isAccepted = true;
  answer.paths = {path};
  Win32QueueCommonDialogAnswer(answer);
}

// JPEG is lossy, so the 230, 20, 20 of the test picture need not come back exactly; the limits
// leave room for that.
bool IsRed(COLORREF colour) { return GetRValue(colour) > 200 && GetGValue(colour) < 60 && GetBValue(colour) < 60; }

TEST_F(WorkshopUploadTest, AChosenJpegIsDrawnUploadedAsThePreviewAndShownAgainFromTheItem) {
  const std::vector<uint8_t> jpeg = JpegTest::Jpeg(400, 300, 230, 20, 20);
  m_folder.Write("Shot.JPG", std::string(jpeg.begin(), jpeg.end()));
  m_folder.Write("notes.txt", "text");
  COLORREF before = 0, after = 0;
  std::string shownPath;
  Run([&](HWND dialog) {
    before = PreviewMiddle(dialog);
    // The text file comes first, to show that a refused choice leaves the dialog ready for the
    // next one.
    AnswerFileDialog((m_folder.GetPath() / "notes.txt").string());
    SendMessageA(dialog, WM_COMMAND, Dialog::kChooseButton, 0);
    AnswerFileDialog((m_folder.GetPath() / "Shot.JPG").string());
    SendMessageA(dialog, WM_COMMAND, Dialog::kChooseButton, 0);
    after = PreviewMiddle(dialog);
    char text[512] = "";
    GetDlgItemTextA(dialog, Dialog::kPreviewPathEdit, text, sizeof text);
    shownPath = text;
    Upload(dialog, "With a shot", "");
  });
  EXPECT_FALSE(IsRed(before));
  EXPECT_TRUE(IsRed(after)) << std::hex << after;
  EXPECT_EQ(shownPath, (m_folder.GetPath() / "Shot.JPG").string());
  EXPECT_EQ(m_boxes, (std::vector<std::string>{"Invalid image: File is not a JPEG image.",
                                               "Success: Publishing was successful"}));
  const std::vector<SteamWorkshopItem> items = m_store->ReadItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].m_preview, "shot.jpg");
  std::string name, bytes;
  ASSERT_TRUE(m_store->ReadShared(items[0].m_previewHandle, &name, &bytes));
  // The JPEG is uploaded byte for byte, not encoded again.
  EXPECT_EQ(bytes, std::string(jpeg.begin(), jpeg.end()));
  // Opened again, the item's preview is downloaded, shown and kept in the cloud; its temporary copy is gone.
  m_boxes.clear();
  Run([&](HWND dialog) {
    char text[512] = "";
    GetDlgItemTextA(dialog, Dialog::kPreviewPathEdit, text, sizeof text);
    shownPath = text;
    after = PreviewMiddle(dialog);
    // Removing the preview empties the path and the picture.
    SendMessageA(dialog, WM_COMMAND, Dialog::kRemovePreviewButton, 0);
    GetDlgItemTextA(dialog, Dialog::kPreviewPathEdit, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(IsRed(PreviewMiddle(dialog)));
  });
  // The first run showed the full path of the chosen file; a preview that comes from the item
  // shows its cloud name.
  EXPECT_EQ(shownPath, "shot.jpg");
  EXPECT_TRUE(IsRed(after)) << std::hex << after;
  // The preview was removed only in the form, and the dialog was then cancelled without an upload,
  // so the cloud file stays.
  EXPECT_TRUE(m_store->IsPersisted("shot.jpg"));
  EXPECT_FALSE(m_folder.Exists("shot.jpg"));
  EXPECT_TRUE(m_boxes.empty());
}

}  // namespace

