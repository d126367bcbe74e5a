// The batch switches run as the program: each does its job on the sample
// master and the editor closes by itself with exit code 0; menu 245 makes
// the same lip files from the running editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/misc/LipSynchAnim.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const char* const kSampleInfoWav = "Data/Sound/Voice/Vardel.qdm/SampleVTYP/SampleQUST_SampleTopic_0000083E_1.wav";
const char* const kSampleInfoLip = "Data/Sound/Voice/Vardel.qdm/SampleVTYP/SampleQUST_SampleTopic_0000083E_1.lip";

// The lip file read through the resource system, the game folder its only location.
std::unique_ptr<LipSynchAnim> ReadLip(const std::filesystem::path& root, const char* name) {
  QXResource::Initialize();
  auto* location = new QXResource::LooseFileLocation(root.c_str());
  QXResource::GetLocationList()->AddLocation(location, 0);
  std::unique_ptr<LipSynchAnim> lip;
  {
    QXResourceStreamReader reader(name, nullptr);
    if (reader.Succeeded()) lip.reset(LipSynchAnim::Read(reader));
  }
  QXResource::GetLocationList()->RemoveLocation(location);
  QXResource::Shutdown();
  delete location;
  return lip;
}

// The lip file of the sample's tone (kSampleToneSeconds long): 16 targets
// with head rows, 30 frames a second, the mouth shaped while the tone sounds.
void ExpectSampleLip(const std::filesystem::path& root) {
  ASSERT_TRUE(std::filesystem::exists(root / kSampleInfoLip));
  std::unique_ptr<LipSynchAnim> lip = ReadLip(root, kSampleInfoLip);
  ASSERT_NE(lip, nullptr);
  EXPECT_EQ(lip->GetTargetCount(), 16u);
  EXPECT_TRUE(lip->HasExtra());
  EXPECT_EQ(lip->GetFrameCount(), 30u * SampleData::kSampleToneSeconds);
  // The line's words shape the mouth while the tone sounds.
  float open = 0.0f;
  for (uint32_t frame = 0; frame < lip->GetFrameCount(); ++frame) {
    for (uint32_t target = 0; target < 16; ++target) open = std::max(open, lip->GetTargets(int32_t(frame))[target]);
  }
  EXPECT_GT(open, 0.5f);
}

}  // namespace

TEST(BatchSwitchesProgram, ExportDialogueWritesARowPerResponseAndVoiceTypeAndCloses) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // An older export is replaced without a question.
  std::ofstream(root / "dialogueExport.txt") << "old";
  ASSERT_EQ(RunEditorWithScript(root, "", {"-ExportDialogue:Vardel.qdm"}), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string text = ReadWholeFile(root / "dialogueExport.txt");
  const std::string header =
      "SPEAKER\tNPCID\tGetIsID\tRACE\tVOICE TYPE\tQUEST\tBRANCH\tCATEGORY\tTYPE\tSUBTYPE\tTOPIC\tTOPICINFO\t"
      "RESPONSE INDEX\tFILENAME\tFULL PATH\tFILE FOUND\tMODIFIED SINCE FILE CREATION\tTOPIC TEXT\tPROMPT\t"
      "RESPONSE TEXT\tEMOTION\tPOSTPROCESS\tSCRIPT NOTES\n";
  ASSERT_EQ(text.compare(0, header.size(), header), 0) << text;
  // The first response has its WAV in the sample data, the second none.
  EXPECT_NE(text.find("\tSampleQUST_SampleTopic_0000083E_1\tData\\Sound\\Voice\\Vardel.qdm\\SampleVTYP\\"
                      "SampleQUST_SampleTopic_0000083E_1.wav\tFile Found\t"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\\SampleQUST_SampleTopic_0000083E_2.wav\tFile Not Found\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\tHello there.\t"), std::string::npos) << text;
  EXPECT_EQ(text.find("old"), std::string::npos);
}

TEST(BatchSwitchesProgram, GenerateLipsWritesTheLipBesideTheWavOnceAndCloses) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_TRUE(std::filesystem::exists(root / kSampleInfoWav));
  ASSERT_FALSE(std::filesystem::exists(root / kSampleInfoLip));
  ASSERT_EQ(RunEditorWithScript(root, "", {"-GenerateLips:Vardel.qdm"}), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  ExpectSampleLip(root);
  // The responses without a WAV get none, and a second run leaves a current lip file alone.
  EXPECT_FALSE(std::filesystem::exists(root / "Data/Sound/Voice/Vardel.qdm/SampleVTYP/SampleQUST_SampleTopic_0000083E_2.lip"));
  const auto written = std::filesystem::last_write_time(root / kSampleInfoLip);
  std::filesystem::resize_file(root / kSampleInfoLip, 4);
  std::filesystem::last_write_time(root / kSampleInfoLip, written);
  ASSERT_EQ(RunEditorWithScript(root, "", {"-GenerateLips:Vardel.qdm"}), 0);
  EXPECT_EQ(std::filesystem::file_size(root / kSampleInfoLip), 4u);
}

TEST(BatchSwitchesProgram, GenerateLipsWithoutTheKitFileWritesNothing) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string kit = ReadWholeFile(root / "Data/Sound/Voice/Processing/FonixData.cdf");
  std::filesystem::remove(root / "Data/Sound/Voice/Processing/FonixData.cdf");
  ASSERT_EQ(RunEditorWithScript(root, "", {"-GenerateLips:Vardel.qdm"}), 0);
  EXPECT_FALSE(std::filesystem::exists(root / kSampleInfoLip));
  // The kit's folder is the one sFaceFXPath:Sound names.
  std::filesystem::create_directories(root / "Kit");
  std::ofstream(root / "Kit" / "FonixData.cdf", std::ios::binary) << kit;
  std::ofstream(root / "VardelEditor.ini", std::ios::app) << "[Sound]\r\nsFaceFXPath=Kit\r\n";
  ASSERT_EQ(RunEditorWithScript(root, "", {"-GenerateLips:Vardel.qdm"}), 0);
  ExpectSampleLip(root);
}

TEST(BatchSwitchesProgram, EverySwitchEndsWithItsOwnReportAndCloses) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string master = ReadWholeFile(root / "Data/Vardel.qdm");
  struct Case {
    std::string argument;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"-ExportDialogue", "MASTERFILE: No masterfile specified, aborting automated process."},
      {"-generatelips:Nowhere.qdm", "MASTERFILE: Could not get file pointer for Nowhere.qdm, aborting automated process."},
      // The console copies are read through the in-place editor: without version control the run says why.
      {"-OptimizeMasterFile:Vardel.qdm",
       "MASTERFILE: Version control is off (bUseVersionControl): the master file cannot be opened for the console "
       "copies."},
      {"-BuildShaderList:Vardel.qdm", "SHADERS: Shader list files are not made by this editor; no shader list was written."},
      // A slot holds 259 characters: one more is refused rather than cut to another name.
      {"-ExportDialogue:" + std::string(255, 'n') + ".qdm",
       "MASTERFILE: Could not get file pointer for " + std::string(255, 'n') + ".qdm, aborting automated process."},
      {"-ExportDialogue:" + std::string(256, 'n') + ".qdm",
       "MASTERFILE: The argument of -ExportDialogue is longer than 259 characters; the automated process was not "
       "run."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root / "EditorWarnings.txt");
    EXPECT_EQ(RunEditorWithScript(root, "", {c.argument}), 0) << c.argument;
    const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
    EXPECT_NE(warnings.find(c.report), std::string::npos) << c.argument << "\n" << warnings;
    EXPECT_EQ(warnings.find("New file created."), std::string::npos) << c.argument;
    EXPECT_EQ(warnings.find("The batch process"), std::string::npos) << c.argument;
  }
  // The optimiser's run wrote the cell positions and left the master as it was.
  EXPECT_TRUE(std::filesystem::exists(root / "COCInfo.dat"));
  EXPECT_EQ(ReadWholeFile(root / "Data/Vardel.qdm"), master);
  EXPECT_FALSE(std::filesystem::exists(root / "Data/VardelORIG.qdm"));
}

TEST(BatchSwitchesProgram, OptimizeMasterFileWritesTheConsoleCopiesKeepsTheMasterNamedAndCloses) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The copies read the master through the in-place editor, which works with version control on.
  ASSERT_TRUE(UseVersionControlWithMergeRights(root));
  const std::string master = ReadWholeFile(root / "Data/Vardel.qdm");
  ASSERT_EQ(RunEditorWithScript(root, "", {"-OptimizeMasterFile:Vardel.qdm"}), 0);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_NE(warnings.find("New file created."), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("failed"), std::string::npos) << warnings;
  // The cell positions were written; the master keeps its name and changes only by the
  // persistence the optimisation clears through the check-in pass.
  EXPECT_TRUE(std::filesystem::exists(root / "COCInfo.dat"));
  EXPECT_NE(warnings.find("Cleared persistence on "), std::string::npos) << warnings;
  EXPECT_EQ(ReadWholeFile(root / "Data/Vardel.qdm").substr(0, 4), master.substr(0, 4));
  EXPECT_FALSE(std::filesystem::exists(root / "Data/VardelORIG.qdm"));
  // The converted copy reads in the other byte order; the optimised one is marked so.
  ASSERT_TRUE(std::filesystem::exists(root / "Data/VardelENDIAN.qdm"));
  ASSERT_TRUE(std::filesystem::exists(root / "Data/VardelOPT.qdm"));
  const std::string converted = ReadWholeFile(root / "Data/VardelENDIAN.qdm");
  const std::string optimised = ReadWholeFile(root / "Data/VardelOPT.qdm");
  EXPECT_EQ(converted.substr(0, 4), "4NRQ");
  EXPECT_EQ(optimised.substr(0, 4), "4NRQ");
  EXPECT_EQ(uint8_t(optimised[11]) & 0x10, 0x10);  // the header's optimised flag, big-endian
  EXPECT_FALSE(std::filesystem::exists(root / "Data/VardelOPT.qdm.tmp"));
  // Every world of the converted copy holds its cell offset table, each entry at a CELL of that file.
  const auto u32 = [&converted](size_t at) {
    return uint32_t(uint8_t(converted[at])) << 24 | uint32_t(uint8_t(converted[at + 1])) << 16 |
           uint32_t(uint8_t(converted[at + 2])) << 8 | uint32_t(uint8_t(converted[at + 3]));
  };
  int worlds = 0;
  int entries = 0;
  for (size_t at = 0; at + 24 <= converted.size();) {
    const std::string signature = converted.substr(at, 4);
    if (signature == "PURG") {
      at += 24;
      continue;
    }
    const size_t end = at + 24 + u32(at + 4);
    if (signature == "DLRW") {
      ++worlds;
      bool table = false;
      for (size_t sub = at + 24; sub + 6 <= end;) {
        uint64_t length = uint32_t(uint8_t(converted[sub + 4])) << 8 | uint8_t(converted[sub + 5]);
        size_t header = 6;
        if (converted.substr(sub, 4) == "XXXX") {
          length = u32(sub + 6);
          header = 16;
        }
        if (converted.substr(sub + header - 6, 4) == "TSFO") {
          table = true;
          for (size_t value = sub + header; value < sub + header + length; value += 4) {
            const uint32_t offset = u32(value);
            if (offset == 0) continue;
            ++entries;
            ASSERT_LT(at + offset + 4, converted.size());
            EXPECT_EQ(converted.substr(at + offset, 4), "LLEC") << "world at " << at << ", entry " << offset;
          }
        }
        sub += header + length;
      }
      EXPECT_TRUE(table) << "world at " << at;
    }
    at = end;
  }
  EXPECT_GT(worlds, 0);
  EXPECT_GT(entries, 0);
  // The optimised copy walks record by record: groups and TOFT holders are
  // stepped into, and nothing runs past the one that holds it.
  const auto be32 = [&optimised](size_t at) {
    return uint32_t(uint8_t(optimised[at])) << 24 | uint32_t(uint8_t(optimised[at + 1])) << 16 |
           uint32_t(uint8_t(optimised[at + 2])) << 8 | uint32_t(uint8_t(optimised[at + 3]));
  };
  std::vector<uint64_t> holders;
  int moved = 0;
  size_t walked = 0;
  while (walked + 24 <= optimised.size()) {
    while (!holders.empty() && holders.back() <= walked) holders.pop_back();
    const std::string signature = optimised.substr(walked, 4);
    const uint64_t end = signature == "PURG" ? walked + be32(walked + 4) : walked + 24 + be32(walked + 4);
    ASSERT_TRUE(holders.empty() || end <= holders.back()) << signature << " at " << walked;
    if (signature == "PURG" || signature == "TFOT") {
      moved += signature == "TFOT" && be32(walked + 4) != 0 ? 1 : 0;
      holders.push_back(end);
      walked += 24;
    } else {
      walked = size_t(end);
    }
  }
  EXPECT_EQ(walked, optimised.size());
  EXPECT_GT(moved, 0);
}

TEST(BatchSwitchesProgram, InstallRegistersTheFlowchartClassWithoutBoxes) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_EQ(RunEditorWithScript(root, "boxlog|" + (root / "boxes.txt").string() + "\n", {"-Install"}), 0);
  std::string registry;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / ".config")) {
    if (entry.is_regular_file()) registry += ReadWholeFile(entry.path());
  }
  EXPECT_NE(registry.find("{5E0A4C21-7B3D-4F1E-9A62-3C8D1B7F0E45}\\InprocServer32]\n@=sz:\"FlowchartX32.dll\""),
            std::string::npos)
      << registry;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("FlowchartX32"), std::string::npos);
}

TEST(BatchSwitchesProgram, FacialAnimationMenuAsksAndWritesTheLipFiles) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  // No: only missing lip files are made.
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "sleep|1500\n"
                             "boxes|no\n"
                             "command|" + main + "|245\n"
                             "sleep|1500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Facial Animation|Do you want to forcibly recreate all facial animation files?"),
            std::string::npos)
      << boxes;
  ExpectSampleLip(root);
}

TEST(BatchSwitchesProgram, TheDialogueMenuExportAsksThenWritesTheRowsOfTheVoiceTypesThatCanSpeak) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "dialogueExport.txt") << "old";
  const std::string& main = kMainWindowCaption;
  // OK to the export's box, Yes to replacing the older file.
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "command|" + main + "|40959\n"
                             "sleep|1500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Export Dialogue|Dialogue export will be saved to:"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Dialogue export file already exists.  Overwrite?"), std::string::npos) << boxes;
  const std::string text = ReadWholeFile(root / "dialogueExport.txt");
  EXPECT_EQ(text.find("old"), std::string::npos);
  std::vector<std::string> rows;
  for (const std::string& line : SplitWrittenLines(text)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    if (fields.size() >= 13) rows.push_back(fields[11] + " " + fields[12] + " " + fields[4] + " " + fields[1]);
  }
  // The info whose condition names the sample NPC speaks with its voice; the
  // speaker's info names the speaker; the scene's line goes to the alias the
  // sample NPC fills; the sample voice takes no default dialogue, so the
  // other infos without a speaker condition get no rows.
  const std::vector<std::string> expected = {"TOPICINFO RESPONSE INDEX VOICE TYPE NPCID",
                                             "FormID 0000083E 1 SampleVTYP --", "FormID 0000083E 2 SampleVTYP --",
                                             "FormID 0000083F 1 SampleVTYP SampleNPC", "FormID 00000842 1 SampleVTYP --"};
  EXPECT_EQ(rows, expected) << text;
  EXPECT_NE(text.find("\tGetIsID == 1\t--\tSampleVTYP\tSampleQUST\t"), std::string::npos) << text;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_NE(warnings.find("DIALOGUE: Info 00000840 under Topic 'Hello' (0000083D) in quest 'SampleQUST' (0000084D) "
                          "cannot be said by any voice types."),
            std::string::npos)
      << warnings;
}
