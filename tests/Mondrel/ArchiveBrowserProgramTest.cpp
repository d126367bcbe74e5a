// The archive browser in the real editor: 40993 lists the altered forms'
// files without a build button; the upload (40994) opens it in building mode,
// where dropped files are checked and listed after the altered forms' files, Delete removes the selected one,
// and the build button has our archive tool write the plugin's archive, which
// the engine's archive reader reads back before the upload goes on. The tool
// is the one the settings name; while it runs a wait window offers Cancel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "Mondrel/ProgramTestSupport.h"
#include "QXResource/Archive.h"
#include "QXResource/QXArchiveHash.h"
#include "QXSystem/QXTSmartPointer.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The bytes of one file of the archive, read through the engine's reader.
std::string ReadArchivedFile(const std::filesystem::path& archivePath, const char* name) {
  // Its files hold the archive by reference: it lives on the heap.
  QXTSmartPointer<Archive> held(new Archive(archivePath.string().c_str(), 0x10000, false, false));
  Archive& archive = *held;
  if (!archive.IsGood() || archive.IsInvalid()) return "(no archive)";
  QXArchiveHash folder;
  QXArchiveHash file;
  QXArchiveHash::FromPath(name, &folder, &file);
  int32_t folderIndex = -1;
  int32_t fileIndex = -1;
  if (!archive.FindFolder(folder, &folderIndex, name) ||
      !archive.FindFileInFolder(folderIndex, file, &fileIndex, name, false))
    return "(not archived)";
  std::string bytes;
  {
    std::unique_ptr<QXFile> stream = archive.OpenFileAt(folderIndex, fileIndex, 0x10000, name);
    if (!stream) return "(unreadable)";
    bytes.assign(stream->GetFileSize(), '\0');
    bytes.resize(stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  return bytes;
}

}  // namespace

TEST(ArchiveBrowserProgram, RequiredFilesMenuShowsTheListWithoutABuildButton) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string browser = "Required files for altered forms";
  const std::string script = "wait|" + kMainWindowCaption + "\n" + "command|" + kMainWindowCaption + "|40993\n" +
                             "wait|" + browser + "\n" +
                             "shown|" + browser + "|1018|" + (root / "list.txt").string() + "\n" +
                             "shown|" + browser + "|3681|" + (root / "build.txt").string() + "\n" +
                             "shown|" + browser + "|2|" + (root / "cancel.txt").string() + "\n" +
                             "click|" + browser + "|2\n" + "gone|" + browser + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "list.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "build.txt"), "0");
  EXPECT_EQ(ReadWholeFile(root / "cancel.txt"), "1");
}

TEST(ArchiveBrowserProgram, UploadBuildsThePluginsArchiveFromTheDroppedFilesThroughTheArchiveTool) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::filesystem::create_directories(root / "Data" / "Textures" / "Well");
  std::ofstream(root / "Data" / "Textures" / "Well" / "stone.dds", std::ios::binary) << "DDS stone";
  std::ofstream(root / "Data" / "Textures" / "Well" / "moss.DDS", std::ios::binary) << "DDS moss";
  std::filesystem::create_directories(root / "Outside");
  const std::string browser = "Add/remove files to archive";
  // A texture reached through a folder named DATA; twice; outside Data; no
  // extension; a program; a name climbing out of Data.
  const std::string drops = "drop|" + browser + "|" + (root / "DATA" / "Textures" / "Well" / "stone.dds").string() +
                            "|" + (root / "Data" / "Textures" / "Well" / "stone.dds").string() + "|" +
                            (root / "Outside" / "stray.dds").string() + "|" +
                            (root / "Data" / "Textures" / "README").string() + "|" +
                            (root / "Data" / "tool.exe").string() + "|" +
                            (root / "Data" / ".." / "Outside" / "up.dds").string() + "\n" +
                            "drop|" + browser + "|" + (root / "Data" / "Textures" / "Well" / "moss.DDS").string() +
                            "\n";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + kMainWindowCaption + " - [VardelSample.qdp]\n" +
                             "boxes|yes\n"
                             "command|" + kMainWindowCaption + "|40994\n" +
                             "wait|" + browser + "\n" +
                             "shown|" + browser + "|3681|" + (root / "build.txt").string() + "\n" + drops +
                             "sleep|500\n"
                             "rows|" + browser + "|1018|" + (root / "rows.txt").string() + "\n" +
                             "select|" + browser + "|1018|4\n"
                             "key|" + browser + "|1018|46\n"
                             "sleep|500\n"
                             "rows|" + browser + "|1018|" + (root / "rows_after.txt").string() + "\n" +
                             "click|" + browser + "|3681\n"
                             "gone|" + browser + "\n"
                             "sleep|1500\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "build.txt"), "1");
  // The sample plugin's altered forms need three loose files; the drops follow them.
  const std::string required =
      "Meshes\\Sample\\NavDoor.nif\nSCRIPTS\\PF_SampleSleepPACK_00000894.OEX\nSCRIPTS\\SF_SampleScene_0000087A.OEX\n";
  EXPECT_EQ(ReadWholeFile(root / "rows.txt"), required + "Textures\\Well\\stone.dds\nTextures\\Well\\moss.DDS\n");
  EXPECT_EQ(ReadWholeFile(root / "rows_after.txt"), required + "Textures\\Well\\stone.dds\n");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("No files required"), std::string::npos) << boxes;
  const std::string outside = "Failed to add file|" + (root / "Outside" / "stray.dds").string() +
                              " cannot be added, as all archived files must be in Data\\ or one of its subdirectories.";
  EXPECT_NE(boxes.find(outside), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Failed to add file|" + (root / "Data" / "Textures" / "README").string() +
                       " is not a valid file type."),
            std::string::npos)
      << boxes;
  EXPECT_NE(boxes.find("Failed to add file|" + (root / "Data" / "tool.exe").string() + " is not a valid file type."),
            std::string::npos)
      << boxes;
  EXPECT_NE(boxes.find("Failed to add file|" + (root / "Data" / ".." / "Outside" / "up.dds").string() +
                       " cannot be added"),
            std::string::npos)
      << boxes;
  EXPECT_EQ(boxes.find("Archive process failed"), std::string::npos) << boxes;
  // The built archive goes on to the upload dialog (no store client here).
  EXPECT_NE(boxes.find("Steam is not initialized"), std::string::npos) << boxes;
  const std::filesystem::path archive = root / "Data" / "VardelSample.qxa";
  ASSERT_TRUE(std::filesystem::exists(archive)) << boxes;
  EXPECT_EQ(ReadArchivedFile(archive, "textures\\well\\stone.dds"), "DDS stone");
  EXPECT_EQ(ReadArchivedFile(archive, "textures\\well\\moss.dds"), "(not archived)");
  EXPECT_EQ(ReadArchivedFile(archive, "meshes\\sample\\navdoor.nif"),
            ReadWholeFile(root / "Data" / "Meshes" / "Sample" / "NavDoor.nif"));
  // The tool's inputs are gone; its log names the archive.
  EXPECT_FALSE(std::filesystem::exists(root / "newarchivefg.txt"));
  EXPECT_FALSE(std::filesystem::exists(root / "newarchivescript.txt"));
  EXPECT_NE(ReadWholeFile(root / "Logs" / "Archives" / "ArchiveLog.txt").find("saved Data\\VardelSample.qxa"),
            std::string::npos);
}

namespace {

// The upload's browser after the Data dialog opened the sample plugin; No
// to using the archive already there.
std::string OpenUploadBrowserScript(const std::string& browser) {
  return OpenDataDialogWithActivePluginScript() + "click|数据|1\n" + "gone|数据\n" + "wait|" + kMainWindowCaption +
         " - [VardelSample.qdp]\n" + "boxes|no\n" + "command|" + kMainWindowCaption + "|40994\n" + "wait|" +
         browser + "\n";
}

void WriteEditorSettings(const std::filesystem::path& root, const std::string& tool) {
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\nsArchiveTool=" << tool
                                           << "\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
}

}  // namespace

TEST(ArchiveBrowserProgram, TheSettingsToolBuildsUnderAWaitWindowWhoseCancelStopsItAndDeleteTakesEverySelectedRow) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path textures = root / "Data" / "Textures" / "Well";
  std::filesystem::create_directories(textures);
  std::ofstream(textures / "stone.dds", std::ios::binary) << "DDS stone";
  std::ofstream(textures / "moss.dds", std::ios::binary) << "DDS moss";
  // The tool blocks reading a pipe nobody writes to: it runs until it is stopped.
  ASSERT_EQ(mkfifo((textures / "slow.dds").c_str(), 0600), 0);
  const std::filesystem::path archive = root / "Data" / "VardelSample.qxa";
  std::ofstream(archive, std::ios::binary) << "the archive of before";
  const std::string browser = "Add/remove files to archive";
  const std::string drops = "drop|" + browser + "|" + (textures / "stone.dds").string() + "|" +
                            (textures / "moss.dds").string() + "|" + (textures / "slow.dds").string() + "\n";

  // A setting naming no program: the build fails although "archive" lies beside the editor.
  WriteEditorSettings(root, (root / "Tools" / "missing").string());
  std::string script = "boxlog|" + (root / "boxes1.txt").string() + "\n" + OpenUploadBrowserScript(browser) +
                       "drop|" + browser + "|" + (textures / "stone.dds").string() + "\n" + "sleep|300\n" + "click|" +
                       browser + "|3681\n" + "gone|" + browser + "\n" + "sleep|500\n" + "close|" +
                       kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string firstBoxes = ReadWholeFile(root / "boxes1.txt");
  EXPECT_NE(firstBoxes.find("Archive Data\\VardelSample.qxa already exists. Use it?"), std::string::npos) << firstBoxes;
  EXPECT_NE(firstBoxes.find("Archive process failed"), std::string::npos) << firstBoxes;
  EXPECT_EQ(ReadWholeFile(archive), "the archive of before");

  // The named copy of our tool: Cancel in the wait window stops it, the
  // browser stays; then two selected rows go with one Delete and it builds.
  std::filesystem::create_directories(root / "Tools");
  std::filesystem::copy_file(ProgramBuildFolder() / "Mondrel" / "archive", root / "Tools" / "packer");
  WriteEditorSettings(root, (root / "Tools" / "packer").string());
  const std::string wait = "Building archive";
  script = "boxlog|" + (root / "boxes2.txt").string() + "\n" + OpenUploadBrowserScript(browser) + drops +
           "sleep|300\n" + "click|" + browser + "|3681\n" + "wait|" + wait + "\n" + "sleep|500\n" +
           "text|" + wait + "|2217|" + (root / "waitname.txt").string() + "\n" + "click|" + wait + "|2\n" +
           "gone|" + wait + "\n" + "rows|" + browser + "|1018|" + (root / "rows_cancelled.txt").string() + "\n" +
           "select|" + browser + "|1018|4\n" + "selecttext|" + browser + "|1018|Textures\\Well\\slow.dds\n" +
           "key|" + browser + "|1018|46\n" + "sleep|300\n" + "rows|" + browser + "|1018|" +
           (root / "rows_deleted.txt").string() + "\n" + "click|" + browser + "|3681\n" + "gone|" + browser + "\n" +
           "sleep|1500\n" + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string required =
      "Meshes\\Sample\\NavDoor.nif\nSCRIPTS\\PF_SampleSleepPACK_00000894.OEX\nSCRIPTS\\SF_SampleScene_0000087A.OEX\n";
  EXPECT_EQ(ReadWholeFile(root / "waitname.txt"), "Data\\VardelSample.qxa");
  EXPECT_EQ(ReadWholeFile(root / "rows_cancelled.txt"),
            required + "Textures\\Well\\stone.dds\nTextures\\Well\\moss.dds\nTextures\\Well\\slow.dds\n");
  EXPECT_EQ(ReadWholeFile(root / "rows_deleted.txt"), required + "Textures\\Well\\stone.dds\n");
  const std::string boxes = ReadWholeFile(root / "boxes2.txt");
  EXPECT_EQ(boxes.find("Archive process failed"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Steam is not initialized"), std::string::npos) << boxes;
  EXPECT_EQ(ReadArchivedFile(archive, "textures\\well\\stone.dds"), "DDS stone");
  EXPECT_EQ(ReadArchivedFile(archive, "textures\\well\\moss.dds"), "(not archived)");
  EXPECT_FALSE(std::filesystem::exists(root / "Data" / "VardelSample.qxa.building"));
  EXPECT_FALSE(std::filesystem::exists(root / "newarchivefg.txt"));
  EXPECT_FALSE(std::filesystem::exists(root / "newarchivescript.txt"));
  // The stopped run saved nothing: the log holds the one save.
  const std::string log = ReadWholeFile(root / "Logs" / "Archives" / "ArchiveLog.txt");
  EXPECT_EQ(log.find("saved Data\\VardelSample.qxa"), log.rfind("saved Data\\VardelSample.qxa")) << log;
  EXPECT_NE(log.find("saved Data\\VardelSample.qxa"), std::string::npos) << log;
}
