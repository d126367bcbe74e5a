// Undo and redo in the real editor: after loading the sample master the user
// opens the sample interior cell in the Cell View, deletes the static's
// reference there, then presses Ctrl+Z and Ctrl+Y in the main window; the Cell View's
// object list shows the reference gone, back and gone again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(UndoProgram, CtrlZBringsBackAReferenceDeletedInTheCellViewAndCtrlYDeletesItAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  auto rows = [&](const char* name) { return "rows|单元视野|1156|" + (root / name).string() + "\n"; };
  // The main toolbar (control 1) has the keyboard; the keys pass through the
  // program's message loop as typed keys do.
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "sleep|500\n" +
                             rows("before.txt") +
                             // Row 12: the sample static, after the cell's navmesh, the sample creature, the doll,
                             // the sample door, the two grounds, the legs, the light, the action model and the three
                             // physics models.
                             "select|单元视野|1156|12\n"
                             "boxes|yes\n"
                             "key|单元视野|1156|46\n"
                             "sleep|500\n"
                             // Typing a filter refills the object list (the
                             // sample door and light stand beside the static).
                             "settext|单元视野|2557|SampleSTAT\n" +
                             rows("deleted.txt") +
                             "key|" + main + "|1|90|ctrl\n" +
                             "sleep|500\n" +
                             rows("undone.txt") +
                             "key|" + main + "|1|89|ctrl\n" +
                             "sleep|500\n" +
                             rows("redone.txt") +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The cell holds its navmesh, the creature, the doll, the door, the grounds, the legs, the light, the action and physics
  // models and the barrel, listed by name (the tween, the water crate, the water pool, the canopy it reflects and
  // its current marker after them).
  const std::string listed = ReadWholeFile(root / "before.txt");
  std::string before = listed;
  for (const char* name : {"NavMesh  (2 Tris ISLAND) (AutoGen)\t", "SampleCreature\t", "SampleDoll\t", "SampleDOOR\t", "SampleGround\t", "SampleGround\t", "SampleLegs\t", "SampleLIGH\t", "SamplePhysicsActions\t", "SamplePhysicsCrate\t", "SamplePhysicsCylinders\t",
                           "SamplePhysicsRock\t"}) {
    ASSERT_EQ(before.rfind(name, 0), 0u) << listed;
    before = before.substr(before.find('\n') + 1);
  }
  ASSERT_EQ(before.rfind("SampleSTAT\t", 0), 0u) << listed;
  EXPECT_EQ(ReadWholeFile(root / "deleted.txt"), "");
  // Back in the list by its form ID, marked altered ("*") by the undo.
  const std::string formID = before.substr(before.find('\t'), before.find('\t', before.find('\t') + 1) - before.find('\t') + 1);
  const std::string undone = ReadWholeFile(root / "undone.txt");
  EXPECT_EQ(undone.rfind("SampleSTAT *" + formID, 0), 0u) << undone;
  EXPECT_EQ(undone.find('\n'), undone.size() - 1) << undone;
  EXPECT_EQ(ReadWholeFile(root / "redone.txt"), "");
}
