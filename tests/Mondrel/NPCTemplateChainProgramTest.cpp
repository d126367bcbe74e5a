// NPC template chains in the running editor: a plugin holding three chains of
// three NPCs (each taking its statistics from the next), stored in three
// orders, and two NPCs naming each other, loaded through the Data dialog as
// the active file. The editor loads them, warns once for each NPC of the
// loop, lists every NPC in the Object Window and closes normally.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(NPCTemplateChainProgram, ChainsInAnyFileOrderAndALoopLoadThroughTheDataDialog) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  constexpr int kNPCCategory = 13;
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << kNPCCategory << "\r\n";

  // Chain n: ChainnA -> ChainnB -> ChainnC at IDs 0x900 + 3n .. + 2; the loop
  // LoopA <-> LoopB at 0x910 and 0x911.
  FixtureBuilder b(false);
  auto npc = [&](const std::string& name, uint32_t id, uint16_t level, uint32_t templateID) {
    return b.Record("NPC_", id, b.Text("EDID", name.c_str()) + TemplatedNPCSubRecords(b, level, templateID),
                    kNPCNoHealthRecordFlag);
  };
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
  std::string records;
  for (uint32_t chain = 0; chain < orders.size(); ++chain) {
    for (int member : orders[chain]) {
      const uint32_t id = 0x900 + 3 * chain + uint32_t(member);
      const std::string name = "Chain" + std::to_string(chain) + char('A' + member);
      records += npc(name, id, uint16_t(10 * (member + 1)), member < 2 ? id + 1 : 0);
    }
  }
  records += npc("LoopA", 0x910, 5, 0x911) + npc("LoopB", 0x911, 6, 0x910);
  std::ofstream(root / "Data" / "VardelSample.qdp", std::ios::binary) << b.File(b.Group(0, CodeOf("NPC_"), records));

  const std::string& main = kMainWindowCaption;
  const std::string script = "boxes|yes\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|Chain\n"
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "chains.txt").string() + "\n" +
                             "settext|物件窗口|2557|Loop\n"
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "loop.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  for (const char* text : {"template 'LoopB' (00000911) is invalid for actorbase 'LoopA' (00000910) [Looping].",
                           "template 'LoopA' (00000910) is invalid for actorbase 'LoopB' (00000911) [Looping]."}) {
    EXPECT_NE(warnings.find(text), std::string::npos) << text << "\n" << warnings;
  }
  size_t loops = 0;
  for (size_t at = warnings.find("[Looping]"); at != std::string::npos; at = warnings.find("[Looping]", at + 1)) ++loops;
  EXPECT_EQ(loops, 2u) << warnings;

  const std::string chains = ReadWholeFile(root / "chains.txt");
  for (int chain = 0; chain < 3; ++chain) {
    for (char member : {'A', 'B', 'C'}) {
      const std::string name = "Chain" + std::to_string(chain) + member + "\t";
      EXPECT_NE(chains.find(name), std::string::npos) << name << "\n" << chains;
    }
  }
  const std::string loop = ReadWholeFile(root / "loop.txt");
  EXPECT_NE(loop.find("LoopA\t"), std::string::npos) << loop;
  EXPECT_NE(loop.find("LoopB\t"), std::string::npos) << loop;
}
