// The workshop upload in the real editor over the local workshop: with the
// sample plugin active and an archive named like it, 40994 uses the archive
// and opens the upload dialog; the title and tags typed there and Upload
// publish an item whose mod file holds the archive, the INI file and the
// plugin. Without the local workshop the dialog says that Steam is not running.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/misc/Workshop/VLTSteamUploaderDialog.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

std::string U32(size_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
  return out;
}

// Script lines: the plugin made active, 40994 with the archive taken as it is.
std::string StartUploadScript(const std::filesystem::path& root) {
  return "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + kMainWindowCaption + " - [VardelSample.qdp]\n" +
         "boxes|yes\n"
         "command|" + kMainWindowCaption + "|40994\n";
}

}  // namespace

TEST(WorkshopUploadProgram, UploadPublishesTheActivePluginWithItsArchiveAndIniToTheLocalWorkshop) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path workshop = root / "workshop";
  std::ofstream(root / "VardelEditorCustom.ini", std::ios::app)
      << "[Steam]\r\nsLocalWorkshopFolder=" << workshop.string() << "\r\n";
  // The archive named like the plugin is one our archive tool wrote for the sample.
  std::filesystem::copy_file(root / "Data" / SampleData::kArchiveName, root / "Data" / "VardelSample.qxa");
  std::ofstream(root / "Data" / "VardelSample.ini", std::ios::binary) << "[General]\r\nbSample=1\r\n";
  const std::string dialog = "Getting details on published files...";
  const int controls[] = {5836, 5833, 5837, 5831, 5832, 5834, 5835, 5838, 1034, 3681, 1, 2};
  std::string shown;
  for (int control : controls) {
    shown += "shown|" + dialog + "|" + std::to_string(control) + "|" +
             (root / ("shown_" + std::to_string(control) + ".txt")).string() + "\n";
  }
  const std::string script = StartUploadScript(root) + "wait|" + dialog + "\n" + shown +
                             "text|" + dialog + "|5834|" + (root / "required.txt").string() + "\n" +
                             "text|" + dialog + "|5835|" + (root / "available.txt").string() + "\n" +
                             "settext|" + dialog + "|5836|Sample Well\n"
                             "settext|" + dialog + "|5831| Books , Quests,UI \n"
                             "click|" + dialog + "|1\n"
                             "sleep|2000\n"
                             "gone|" + dialog + "\n"
                             "gone|Sharing mod with Steam Cloud...\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  for (int control : controls) {
    EXPECT_EQ(ReadWholeFile(root / ("shown_" + std::to_string(control) + ".txt")), "1") << control;
  }
  // The plugin, archive and INI together; the local workshop's empty 1 GiB cloud.
  EXPECT_EQ(ReadWholeFile(root / "available.txt"), "Available: 1024.00 MB");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Use it?"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Publishing was successful"), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("Error"), std::string::npos) << boxes;
  // The one published item, read back from the store's folder.
  const std::string item = ReadWholeFile(workshop / "items" / "1.txt");
  EXPECT_NE(item.find("title=Sample Well\n"), std::string::npos) << item;
  EXPECT_NE(item.find("tag=Books\ntag=Quests\ntag=UI\n"), std::string::npos) << item;
  EXPECT_NE(item.find("file=vardelsample.twm\n"), std::string::npos) << item;
  EXPECT_NE(item.find("visibility=0\n"), std::string::npos) << item;
  const std::string archive = ReadWholeFile(root / "Data" / "VardelSample.qxa");
  const std::string ini = ReadWholeFile(root / "Data" / "VardelSample.ini");
  const std::string plugin = ReadWholeFile(root / "Data" / SampleData::kPluginName);
  ASSERT_FALSE(plugin.empty());
  const std::string expected = U32(archive.size()) + archive + U32(ini.size()) + ini + plugin;
  EXPECT_EQ(ReadWholeFile(root / "required.txt"),
            VLTSteamUploaderDialog::FormatSize("Required", archive.size() + ini.size() + plugin.size()));
  std::string shared;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(workshop / "shared")) {
    if (entry.path().filename() == "vardelsample.twm") shared = ReadWholeFile(entry.path());
  }
  EXPECT_EQ(shared.size(), expected.size());
  EXPECT_TRUE(shared == expected);
  EXPECT_TRUE(ReadWholeFile(root / "Data" / "VardelSample.twm") == expected);
}

TEST(WorkshopUploadProgram, WithoutTheLocalWorkshopTheDialogSaysSteamIsNotRunning) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::filesystem::copy_file(root / "Data" / SampleData::kArchiveName, root / "Data" / "VardelSample.qxa");
  const std::string script = StartUploadScript(root) + "sleep|1500\n" + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Steam is not initialized"), std::string::npos) << boxes;
  EXPECT_FALSE(std::filesystem::exists(root / "workshop"));
}
