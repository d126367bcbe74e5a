// Opening a form's dialog and pressing OK changes nothing: in the running
// editor, with the sample plugin active, every row of the Object Window's
// "All" list is opened and closed with OK (and, once more, with Cancel),
// the plugin is saved and compared record by record with the one the
// sample data wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// A plugin's records by signature and form ID: the record header's flags and
// its data, groups left out (they only hold records).
using RecordKey = std::tuple<std::string, uint32_t>;
using RecordMap = std::map<RecordKey, std::string>;

uint32_t ReadU32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The records of a data file (24-byte record and group headers); false when
// the bytes do not parse.
bool ReadRecords(const std::string& bytes, RecordMap* records) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 24) return false;
    const std::string type = bytes.substr(at, 4);
    const uint32_t size = ReadU32(bytes, at + 4);
    if (type == "GRUP") {
      if (size < 24 || size > bytes.size() - at) return false;
      at += 24;  // the group's records follow in place
      continue;
    }
    if (size > bytes.size() - at - 24) return false;
    const uint32_t flags = ReadU32(bytes, at + 8);
    const uint32_t formID = ReadU32(bytes, at + 12);
    std::string flagsText(4, '\0');
    std::memcpy(flagsText.data(), &flags, 4);
    (*records)[{type, formID}] = flagsText + bytes.substr(at + 24, size);
    at += 24 + size;
  }
  return true;
}

// The next object ID of a data file's header (HEDR's third word); 0 without one.
uint32_t HeaderNextObjectID(const std::string& bytes) {
  if (bytes.size() < 42 || bytes.compare(24, 4, "HEDR") != 0) return 0;
  return ReadU32(bytes, 38);
}

std::string Hex(uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof(text), "%08X", value);
  return text;
}

// The sub-records of a record's data (6-byte headers).
std::vector<std::pair<std::string, std::string>> SubRecords(const std::string& data) {
  std::vector<std::pair<std::string, std::string>> subRecords;
  size_t at = 4;  // after the record flags
  while (data.size() - at >= 6) {
    const uint16_t size = uint16_t(uint8_t(data[at + 4]) | uint8_t(data[at + 5]) << 8);
    subRecords.emplace_back(data.substr(at, 4), data.substr(at + 6, size));
    at += 6 + size;
  }
  return subRecords;
}

// The sub-records that differ between two records' data, by signature, as
// "-SIG" (only in the first), "+SIG" (only in the second) or "~SIG".
std::string SubRecordChanges(const std::string& was, const std::string& is) {
  const auto before = SubRecords(was);
  const auto after = SubRecords(is);
  std::string text;
  for (const auto& entry : before) {
    const std::string& signature = entry.first;
    const auto match = std::find_if(after.begin(), after.end(), [&](const auto& sub) { return sub.first == signature; });
    if (match == after.end()) {
      text += " -" + signature;
    } else if (match->second != entry.second) {
      text += " ~" + signature;
    }
  }
  for (const auto& entry : after) {
    const std::string& signature = entry.first;
    if (std::none_of(before.begin(), before.end(), [&](const auto& sub) { return sub.first == signature; })) {
      text += " +" + signature;
    }
  }
  return text;
}

// Names every record of the saved plugin that is not in the original or
// differs from it byte for byte (a master's record saved into the plugin is
// compared with the master's), and every record the plugin lost; empty when
// none. The header is left out: a dialog may take form IDs for its working copies.
// With details, each changed record's line there names its changed sub-records.
std::string DescribeRecordChanges(const std::string& before, const std::string& after, const std::string& master,
                                  std::string* details = nullptr) {
  RecordMap was, is, masters;
  if (!ReadRecords(before, &was)) return "the original plugin does not parse";
  if (!ReadRecords(after, &is)) return "the saved plugin does not parse";
  if (!ReadRecords(master, &masters)) return "the master does not parse";
  std::ostringstream changes;
  for (const auto& [key, data] : is) {
    const auto& [type, formID] = key;
    if (type == "QRN4") continue;
    auto old = was.find(key);
    if (old == was.end()) old = masters.find(key);
    if (old == masters.end()) {
      changes << "added " << type << " " << Hex(formID) << "\n";
    } else if (old->second != data) {
      changes << "changed " << type << " " << Hex(formID) << "\n";
      if (details != nullptr) *details += type + " " + Hex(formID) + ":" + SubRecordChanges(old->second, data) + "\n";
    } else if (was.count(key) == 0 && old->second == data) {
      changes << "copied unchanged " << type << " " << Hex(formID) << "\n";
    }
  }
  for (const auto& [key, data] : was) {
    if (is.count(key) == 0) changes << "lost " << std::get<0>(key) << " " << Hex(std::get<1>(key)) << "\n";
  }
  return changes.str();
}

// Loads the master and the plugin (active) with the Object Window on its
// "All" list, opens and closes every row with the button, saves and closes.
// The rows' file and the message boxes' log are written into root.
std::string SweepScript(const std::filesystem::path& root, int button) {
  const std::string& main = kMainWindowCaption;
  return "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "sleep|500\n"
         "dialogs|物件窗口|1041|" + std::to_string(button) + "|" + (root / "rows.txt").string() + "\n" +
         "command|" + main + "|40127\n"
         "sleep|500\n"
         "close|" + main + "\n";
}

struct SweepResult {
  std::string rows;
  std::string changes;
  std::string boxes;
};

SweepResult Sweep(int button) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  EXPECT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditor.ini")
      << "[General]\r\nbUseVersionControl=0\r\nbObjectWindowStartInAll=1\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  const std::string original = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  EXPECT_EQ(WaitForEditor(StartEditorWithScript(root, SweepScript(root, button)), 600), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  SweepResult result;
  result.rows = ReadWholeFile(root / "rows.txt");
  result.boxes = ReadWholeFile(root / "boxes.txt");
  result.changes = DescribeRecordChanges(original, ReadWholeFile(root / "Data" / "VardelSample.qdp"),
                                         ReadWholeFile(root / "Data" / "Vardel.qdm"));
  return result;
}

// The rows that end with the word (a window "closed" with the button, or one that "stayed").
std::string RowsEndingWith(const std::string& rows, const std::string& word) {
  std::istringstream lines(rows);
  std::string found;
  const std::string ending = "\t" + word;
  for (std::string line; std::getline(lines, line);) {
    if (line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0) {
      found += line + "\n";
    }
  }
  return found;
}

}  // namespace

// Rows of form types whose dialog this editor does not have yet open none.
TEST(FormDialogOKProgram, EveryObjectWindowRowOpenedAndClosedWithOKLeavesThePluginAsItWas) {
  const SweepResult result = Sweep(IDOK);
  const std::string closed = RowsEndingWith(result.rows, "closed");
  EXPECT_GT(std::count(closed.begin(), closed.end(), '\n'), 100) << result.rows;
  EXPECT_EQ(RowsEndingWith(result.rows, "stayed"), "");
  EXPECT_EQ(result.changes, kSampleDataLoadRepairs);
  // The ragdoll NPC's preview has no skeleton root: the report names the NPC by its own ID.
  const std::string rootBone = "Could not find root bone to init root for BipedAnim on 'SampleRagdollNPC' (";
  for (size_t at = result.boxes.find(rootBone); at != std::string::npos; at = result.boxes.find(rootBone, at + 1)) {
    EXPECT_EQ(result.boxes.compare(at + rootBone.size(), 9, "0000089A)"), 0) << result.boxes.substr(at, 120);
  }
}

TEST(FormDialogOKProgram, EveryObjectWindowRowOpenedAndClosedWithCancelLeavesThePluginAsItWas) {
  const SweepResult result = Sweep(IDCANCEL);
  EXPECT_EQ(RowsEndingWith(result.rows, "stayed"), "");
  EXPECT_EQ(result.changes, kSampleDataLoadRepairs);
}

// The NPCs whose dialog fills in what the record lacks (the built-in Player
// has neither race nor class; the sample NPCs name no attack race): OK
// without an edit writes none of them.
TEST(FormDialogOKProgram, NPCsOpenedAndClosedWithOKAreNotWritten) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=13\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string npc = "角色";
  std::string script = OpenSampleFormScript("SampleNPC", npc) + "click|" + npc + "|1\ngone|" + npc + "\n";
  for (const char* editorID : {"SampleRagdollNPC", "Player"}) {
    script += std::string("settext|物件窗口|2557|") + editorID + "\nsleep|1500\nnotify|物件窗口|1041|-3|0\nwait|" + npc +
              "\nclick|" + npc + "|1\ngone|" + npc + "\n";
  }
  script += "command|" + main + "|40127\nsleep|500\nclose|" + main + "\n";
  const std::string original = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  std::string details;
  const std::string changes = DescribeRecordChanges(original, ReadWholeFile(root / "Data" / "VardelSample.qdp"),
                                                    ReadWholeFile(root / "Data" / "Vardel.qdm"), &details);
  EXPECT_EQ(changes, kSampleDataLoadRepairs) << details;
}

// The sample data is valid data: loaded with its plugin active and closed at
// once, the editor repairs nothing, so closing asks nothing.
TEST(FormDialogOKProgram, TheSampleDataLoadedAndClosedAsksNothing) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\nboxes|no\n" + LoadActivePluginScript() +
                             "sleep|500\nclose|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
}

// Showing cells in the render window from the Cell View (an interior whose
// door has no bounds of its own, and the exterior cells) changes no record.
TEST(FormDialogOKProgram, ShowingCellsFromTheCellViewChangesNoRecord) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = "单元视野";
  std::string script = OpenDataDialogWithActivePluginScript() + "click|数据|1\ngone|数据\nwait|" + main +
                       " - [VardelSample.qdp]\nwait|" + view + "\n" + "notify|" + view + "|1155|-3|1\nsleep|1500\n" +
                       "choose|" + view + "|2083|SampleWRLD\nsleep|500\n";
  for (int row = 0; row < 4; ++row) script += "notify|" + view + "|1155|-3|" + std::to_string(row) + "\nsleep|1500\n";
  script += "command|" + main + "|40127\nsleep|500\nclose|" + main + "\n";
  const std::string original = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string saved = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  std::string details;
  EXPECT_EQ(DescribeRecordChanges(original, saved, ReadWholeFile(root / "Data" / "Vardel.qdm"), &details),
            kSampleDataLoadRepairs)
      << details;
  // The cells and land made for the worldspace's empty squares were never saved: the header gives out no ID for them.
  EXPECT_NE(HeaderNextObjectID(original), 0u);
  EXPECT_EQ(Hex(HeaderNextObjectID(saved)), Hex(HeaderNextObjectID(original)));
}

// Every reference the Cell View lists (the interiors and the sample
// worldspace's cells), opened with its popup menu's Edit and closed with OK,
// leaves the plugin as it was.
TEST(FormDialogOKProgram, EveryCellViewReferenceOpenedAndClosedWithOKLeavesThePluginAsItWas) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = "单元视野";
  const std::string loaded = OpenDataDialogWithActivePluginScript() + "click|数据|1\ngone|数据\nwait|" + main +
                             " - [VardelSample.qdp]\nwait|" + view + "\nsleep|500\n";
  const std::string exterior = "choose|" + view + "|2083|SampleWRLD\nsleep|500\n";
  // The cells listed, interiors first.
  const std::filesystem::path interiors = root / "interiors.txt", exteriors = root / "exteriors.txt";
  ASSERT_EQ(RunEditorWithScript(root, loaded + "rows|" + view + "|1155|" + interiors.string() + "\n" + exterior +
                                          "rows|" + view + "|1155|" + exteriors.string() + "\nclose|" + main + "\n"),
            0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  const auto count = [](const std::filesystem::path& rows) {
    const std::string text = ReadWholeFile(rows);
    return int(std::count(text.begin(), text.end(), '\n'));
  };
  const int interiorCount = count(interiors), exteriorCount = count(exteriors);
  ASSERT_GT(interiorCount, 0);
  ASSERT_GT(exteriorCount, 0);

  // Each cell selected, each of its rows edited through the popup menu (command 250) and closed with OK.
  std::string script = loaded;
  const auto sweepCells = [&](const char* prefix, int cells) {
    for (int cell = 0; cell < cells; ++cell) {
      const std::string rows = (root / (prefix + std::to_string(cell) + ".txt")).string();
      script += "select|" + view + "|1155|" + std::to_string(cell) + "\nsleep|300\ndialogs|" + view + "|1156|1|" + rows +
                "|250\n";
    }
  };
  sweepCells("interior-", interiorCount);
  script += exterior;
  sweepCells("exterior-", exteriorCount);
  script += "command|" + main + "|40127\nsleep|500\nclose|" + main + "\n";
  const std::string original = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  std::string all;
  for (int cell = 0; cell < interiorCount; ++cell) all += ReadWholeFile(root / ("interior-" + std::to_string(cell) + ".txt"));
  for (int cell = 0; cell < exteriorCount; ++cell) all += ReadWholeFile(root / ("exterior-" + std::to_string(cell) + ".txt"));
  const std::string closed = RowsEndingWith(all, "closed");
  EXPECT_GE(std::count(closed.begin(), closed.end(), '\n'), 29) << all;
  EXPECT_EQ(RowsEndingWith(all, "stayed"), "") << all;
  // Actor references open the reference dialog too.
  EXPECT_NE(all.find("SampleNPC\tReference\tclosed"), std::string::npos) << all;
  std::string details;
  EXPECT_EQ(DescribeRecordChanges(original, ReadWholeFile(root / "Data" / "VardelSample.qdp"),
                                  ReadWholeFile(root / "Data" / "Vardel.qdm"), &details),
            kSampleDataLoadRepairs)
      << details << all;
}
