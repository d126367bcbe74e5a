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
#include <functional>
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

// What the dialogs' own steps add to a record that lacked it, by signature:
// the NPC dialog gives a working copy without race or class the first ones.
struct DialogAddition {
  const char* signature;
  const char* subRecord;
};
constexpr DialogAddition kDialogAdditions[] = {{"NPC_", "RNAM"}, {"NPC_", "CNAM"}};

bool IsDialogAddition(const std::string& signature, const std::string& subRecord) {
  for (const DialogAddition& addition : kDialogAdditions) {
    if (signature == addition.signature && subRecord == addition.subRecord) return true;
  }
  return false;
}

// Whether the saved record holds what the original did, apart from the
// dialogs' own additions of sub-records the original lacked.
bool SameRecord(const std::string& signature, const std::string& original, const std::string& saved) {
  if (original == saved) return true;
  if (original.compare(0, 4, saved, 0, 4) != 0) return false;  // the record flags
  auto was = SubRecords(original);
  std::vector<std::pair<std::string, std::string>> is;
  for (auto& subRecord : SubRecords(saved)) {
    const bool lacked = std::none_of(was.begin(), was.end(), [&](const auto& old) { return old.first == subRecord.first; });
    if (!(lacked && IsDialogAddition(signature, subRecord.first))) is.push_back(subRecord);
  }
  return was == is;
}

// Names every record of the saved plugin that is not in the original or
// differs from it (a master's record saved into the plugin is compared with
// the master's), and every record the plugin lost; empty when none. The
// header is left out: a dialog may take form IDs for its working copies.
std::string DescribeRecordChanges(const std::string& before, const std::string& after, const std::string& master) {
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
    } else if (!SameRecord(type, old->second, data)) {
      changes << "changed " << type << " " << Hex(formID) << "\n";
    } else if (was.count(key) == 0 && old->second == data) {
      changes << "copied unchanged " << type << " " << Hex(formID) << "\n";
    }
  }
  for (const auto& [key, data] : was) {
    if (is.count(key) == 0) changes << "lost " << std::get<0>(key) << " " << Hex(std::get<1>(key)) << "\n";
  }
  return changes.str();
}

// Loads the master and the plugin (active), runs the steps, saves and closes.
// The message boxes' log is written into root.
std::string SweepScript(const std::filesystem::path& root, const std::string& steps) {
  const std::string& main = kMainWindowCaption;
  return "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "sleep|500\n" + steps +
         "command|" + main + "|40127\n"
         "sleep|500\n"
         "close|" + main + "\n";
}

// The next object ID of a data file's header (its HEDR's third word); 0 when there is none.
uint32_t NextObjectID(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(0, 4, "QRN4") != 0) return 0;
  const std::string header = std::string(4, '\0') + bytes.substr(24, ReadU32(bytes, 4));  // no record flags
  for (const auto& [name, data] : SubRecords(header)) {
    if (name == "HEDR" && data.size() >= 12) return ReadU32(data, 8);
  }
  return 0;
}

struct SweepResult {
  std::string rows;
  std::string changes;
  std::string boxes;
  uint32_t nextObjectIDBefore = 0;
  uint32_t nextObjectIDAfter = 0;
};

// The steps run on the sample data with the Object Window on its "All" list;
// the rows the steps write go into root's rows*.txt.
SweepResult Sweep(const std::function<std::string(const std::filesystem::path&)>& steps) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  EXPECT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditor.ini")
      << "[General]\r\nbUseVersionControl=0\r\nbObjectWindowStartInAll=1\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  const std::string original = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  EXPECT_EQ(WaitForEditor(StartEditorWithScript(root, SweepScript(root, steps(root))), 600), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  SweepResult result;
  std::vector<std::filesystem::path> rowFiles;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("rows", 0) == 0 && entry.path().extension() == ".txt") rowFiles.push_back(entry.path());
  }
  std::sort(rowFiles.begin(), rowFiles.end());
  for (const auto& file : rowFiles) result.rows += ReadWholeFile(file);
  result.boxes = ReadWholeFile(root / "boxes.txt");
  const std::string saved = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  result.changes = DescribeRecordChanges(original, saved, ReadWholeFile(root / "Data" / "Vardel.qdm"));
  result.nextObjectIDBefore = NextObjectID(original);
  result.nextObjectIDAfter = NextObjectID(saved);
  return result;
}

// Every row of the Object Window's "All" list opened and closed with the button.
SweepResult SweepObjectWindow(int button) {
  return Sweep([button](const std::filesystem::path& root) {
    return "dialogs|物件窗口|1041|" + std::to_string(button) + "|" + (root / "rows.txt").string() + "\n";
  });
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

// The Cell View's cell rows: the interior cells' count and, with the sample
// world chosen, its exterior cells' count, as a first run of the editor lists them.
std::pair<int, int> CellViewRowCounts() {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  EXPECT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "wait|单元视野\n"
                             "rows|单元视野|1155|" + (root / "interiors.txt").string() + "\n" +
                             "choose|单元视野|2083|SampleWRLD\n"
                             "sleep|300\n"
                             "rows|单元视野|1155|" + (root / "exteriors.txt").string() + "\n" +
                             "close|" + main + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  auto lines = [](const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); };
  return {lines(ReadWholeFile(root / "interiors.txt")), lines(ReadWholeFile(root / "exteriors.txt"))};
}

// Every cell of the Cell View shown by a double click on its row, interiors
// first, then the sample world's exterior cells; with a button, every row of
// its object list is opened and closed with it.
SweepResult SweepCellView(int button) {
  const auto [interiors, exteriors] = CellViewRowCounts();
  EXPECT_GT(interiors, 0);
  EXPECT_GT(exteriors, 0);
  return Sweep([=](const std::filesystem::path& root) {
    std::string steps = "wait|单元视野\n";
    auto cells = [&](const char* kind, int count) {
      for (int row = 0; row < count; ++row) {
        steps += "notify|单元视野|1155|-3|" + std::to_string(row) + "\nsleep|300\n";
        if (button != 0) {
          const std::string name = std::string("rows_") + kind + "_" + (row < 10 ? "0" : "") + std::to_string(row);
          steps += "dialogs|单元视野|1156|" + std::to_string(button) + "|" + (root / (name + ".txt")).string() + "\n";
        }
      }
    };
    cells("1", interiors);
    steps += "choose|单元视野|2083|SampleWRLD\nsleep|300\n";
    cells("2", exteriors);
    return steps;
  });
}

}  // namespace

// Rows of form types whose dialog this editor does not have yet open none.
TEST(FormDialogOKProgram, EveryObjectWindowRowOpenedAndClosedWithOKLeavesThePluginAsItWas) {
  const SweepResult result = SweepObjectWindow(IDOK);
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
  const SweepResult result = SweepObjectWindow(IDCANCEL);
  EXPECT_EQ(RowsEndingWith(result.rows, "stayed"), "");
  EXPECT_EQ(result.changes, kSampleDataLoadRepairs);
}

// A reference without an editor ID of its own shows an empty ID field, so
// OK renames nothing; no cell, world or base object is written.
TEST(FormDialogOKProgram, EveryCellViewRowOpenedAndClosedWithOKLeavesThePluginAsItWas) {
  const SweepResult result = SweepCellView(IDOK);
  const std::string closed = RowsEndingWith(result.rows, "closed");
  EXPECT_GT(std::count(closed.begin(), closed.end(), '\n'), 20) << result.rows;
  EXPECT_EQ(RowsEndingWith(result.rows, "stayed"), "");
  EXPECT_EQ(result.boxes.find("DUPLICATE"), std::string::npos) << result.boxes;
  EXPECT_EQ(result.changes, kSampleDataLoadRepairs);
}

TEST(FormDialogOKProgram, EveryCellViewRowOpenedAndClosedWithCancelLeavesThePluginAsItWas) {
  const SweepResult result = SweepCellView(IDCANCEL);
  EXPECT_EQ(RowsEndingWith(result.rows, "stayed"), "");
  EXPECT_EQ(result.changes, kSampleDataLoadRepairs);
}

// Showing a cell loads its references' 3D: no record changes (a door's
// bounds stay its record's) and no form ID is taken.
TEST(FormDialogOKProgram, ShowingEveryCellChangesNoRecordAndTakesNoFormID) {
  const SweepResult result = SweepCellView(0);
  EXPECT_EQ(result.changes, kSampleDataLoadRepairs);
  EXPECT_NE(result.nextObjectIDBefore, 0u);
  EXPECT_EQ(result.nextObjectIDAfter, result.nextObjectIDBefore);
}
