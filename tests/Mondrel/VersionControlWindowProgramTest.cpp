// The real editor with version control on and a network master folder
// holding a copy of the master and its side files: the version-control
// window (239) lists the forms, checks out a changed form and two forms made
// in the plugin, and checks them in with a comment. The network master read
// back holds the changed record and the two new forms under master IDs; the
// log, the ".cid" file with its "-NEW-" lines and the side files say so, and
// the lock is gone.

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/VersionControlShareSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

constexpr uint32_t kFlagDeleted = 0x20;

uint32_t FlagsOf(const std::string& record) {
  uint32_t flags = 0;
  std::memcpy(&flags, record.data() + 8, 4);
  return flags;
}

// The records of a file whose bytes contain text, by ID.
std::map<uint32_t, std::string> RecordsHolding(const std::map<uint32_t, std::string>& records, const char* text) {
  std::map<uint32_t, std::string> found;
  for (const auto& [id, record] : records) {
    if (record.find(text) != std::string::npos) found[id] = record;
  }
  return found;
}

std::string Hex(uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08X", id);
  return text;
}

// The first record of type wanted after the first record of type after in a
// file's bytes (its ID; 0 when none), with that first record's ID.
uint32_t FirstRecordAfter(const std::string& file, const char* after, const char* wanted, uint32_t* afterID) {
  uint32_t first = 0;
  for (size_t at = 0; at + 24 <= file.size();) {
    uint32_t size = 0, id = 0;
    std::memcpy(&size, file.data() + at + 4, 4);
    std::memcpy(&id, file.data() + at + 12, 4);
    if (file.compare(at, 4, "GRUP") == 0) {
      at += 24;
      continue;
    }
    if (first != 0 && file.compare(at, 4, wanted) == 0) {
      if (afterID != nullptr) *afterID = first;
      return id;
    }
    if (first == 0 && file.compare(at, 4, after) == 0) first = id;
    at += 24 + size;
  }
  return 0;
}

// The text of every ".cid" file the check-ins wrote into the share's backup folder.
std::string ReadCheckInData(const std::filesystem::path& root) {
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(root / "Backup")) {
    if (entry.path().extension() == ".cid") text += ReadWholeFile(entry.path());
  }
  return text;
}

// One editor run: the plugin active, 239, the form checked out in the
// all-forms view, then "My Owned" with the form (or every row) selected and
// checked in to master with comment.
std::string CheckOutAndInScript(const std::filesystem::path& root, uint32_t id, const std::filesystem::path& master,
                                const char* comment, bool selectAll, const std::string& afterCheckIn = "") {
  const std::string& main = kMainWindowCaption;
  const std::string window = "版本控制";
  const std::string select = selectAll ? "click|" + window + "|1018\nsleep|100\n"
                                       : "selecttext|" + window + "|1449|" + Hex(id) + "\n";
  return "boxes|yes\nboxlog|" + (root / "boxes.txt").string() + "\n" + LoadActivePluginScript() + "command|" + main +
         "|239\n" + "wait|" + window + "\n" + "click|" + window + "|1036\nsleep|300\n" + "selecttext|" + window +
         "|1449|" + Hex(id) + "\nclick|" + window + "|1020\nsleep|300\n" + "click|" + window + "|1034\nsleep|300\n" +
         select + "filedialog|" + master.string() + "\n" + "click|" + window + "|1017\n" +
         "wait|Enter Check In Comment\n" + "settext|Enter Check In Comment|1000|" + comment + "\n" +
         "click|Enter Check In Comment|1\n"
         "gone|Enter Check In Comment\n"
         "sleep|1500\n" +
         afterCheckIn + "click|" + window + "|2\ngone|" + window + "\n" + "close|" + main + "\n";
}

// One editor run on a share: the master's copy, the plugin active, 239 opened,
// the plugin's first live override and its two new forms checked out in the
// all-forms view, "My Owned" listed and Select All pressed, then the three
// checked in to the network master with a comment.
struct CheckInRun {
  TemporaryWorkingFolder folder;
  std::filesystem::path root = folder.GetPath();
  std::filesystem::path net = root / "Net";
  std::filesystem::path boxes = root / "boxes.txt";
  std::filesystem::path owned = root / "owned.txt";
  std::filesystem::path after = root / "after.txt";
  std::filesystem::path selectedAll = root / "selected.txt";
  std::filesystem::path shown = root / "shown.txt";
  std::filesystem::path undoOwned = root / "undo.txt";
  uint32_t undoID = 0;
  std::string masterBefore;
  uint32_t changedID = 0;
  std::string changedEditorID;

  // False (with the reason in error) when the run could not be made.
  bool Run(const char* missingSideFile, std::string& error) {
    if (!PrepareSampleDataFolder(root)) return (error = "no sample data"), false;
    PrepareShare(root, missingSideFile);
    masterBefore = ReadWholeFile(net / SampleData::kMasterName);
    const auto plugin = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
    for (const auto& [id, record] : RecordsHolding(plugin, "Changed")) {
      if ((id >> 24) == 0 && (FlagsOf(record) & kFlagDeleted) == 0 && changedID == 0) changedID = id;
    }
    if (changedID == 0 || !plugin.count(0x01000800) || !plugin.count(0x01000801)) {
      return (error = "the plugin lacks its forms"), false;
    }
    const std::string& record = plugin.at(changedID);
    changedEditorID = record.c_str() + record.find("EDID") + 6;
    const std::string& main = kMainWindowCaption;
    const std::string window = "版本控制";
    // Without ".fvd" the changed form cannot be checked out, so it is not the user's to check in.
    const bool changedIsOwned = missingSideFile == nullptr || std::string(missingSideFile) != ".fvd";
    const std::string changedSelection =
        changedIsOwned ? "selecttext|" + window + "|1449|" + Hex(changedID) + "\n" : std::string();
    // A form of the master alone, checked out and its check-out undone on the way.
    const auto masterRecords = RecordsByID(masterBefore);
    for (const auto& [id, record] : masterRecords) {
      const std::string signature = record.substr(0, 4);
      if (undoID == 0 && !plugin.count(id) && (signature == "MESG" || signature == "KYWD" || signature == "GLOB" ||
                                               signature == "STAT" || signature == "MISC")) {
        undoID = id;
      }
    }
    if (undoID == 0) return (error = "the master has no form of its own to check out"), false;
    const std::string undoSteps =
        !changedIsOwned ? std::string()
                        : "click|" + window + "|1036\nsleep|300\n" + "selecttext|" + window + "|1449|" + Hex(undoID) +
                              "\nclick|" + window + "|1020\nsleep|300\n" + "click|" + window + "|1034\nsleep|300\n" +
                              "rows|" + window + "|1449|" + undoOwned.string() + "\n" + "selecttext|" + window +
                              "|1449|" + Hex(undoID) + "\nclick|" + window + "|1019\nsleep|300\n";
    const std::string script = "boxes|yes\nboxlog|" + boxes.string() + "\n" + OpenDataDialogWithActivePluginScript() +
                               "click|数据|1\ngone|数据\nwait|" + main + " - [VardelSample.qdp]\n" +
                               "command|" + main + "|239\n" + "wait|" + window + "\n" +
                               "shown|" + window + "|1449|" + shown.string() + "\n" +
                               "click|" + window + "|1036\nsleep|300\n" +
                               "selecttext|" + window + "|1449|" + Hex(changedID) + "\n" +
                               "selecttext|" + window + "|1449|01000800\n" +
                               "selecttext|" + window + "|1449|01000801\n" +
                               "click|" + window + "|1020\nsleep|300\n" + undoSteps +
                               "click|" + window + "|1034\nsleep|300\n" +
                               "rows|" + window + "|1449|" + owned.string() + "\n" +
                               "click|" + window + "|1018\nsleep|100\n" +
                               "selected|" + window + "|1449|" + selectedAll.string() + "\n" +
                               // A fresh view: only the three forms go in.
                               "click|" + window + "|1034\nsleep|300\n" + changedSelection +
                               "selecttext|" + window + "|1449|01000800\n" +
                               "selecttext|" + window + "|1449|01000801\n" +
                               "filedialog|" + (net / SampleData::kMasterName).string() + "\n" +
                               "click|" + window + "|1017\n" +
                               "wait|Enter Check In Comment\n"
                               "settext|Enter Check In Comment|1000|Static and two new forms\n"
                               "click|Enter Check In Comment|1\n"
                               "gone|Enter Check In Comment\n"
                               "sleep|1500\n"
                               "rows|" + window + "|1449|" + after.string() + "\n" +
                               "click|" + window + "|2\ngone|" + window + "\n" +
                               "close|" + main + "\n";
    if (RunEditorWithScript(root, script) != 0) {
      error = ReadWholeFile(root / "EditorWarnings.txt") + ReadWholeFile(boxes);
      return false;
    }
    return true;
  }
};

}  // namespace

TEST(VersionControlWindowProgram, CheckedOutFormsOfThePluginAreCheckedIntoTheNetworkMasterWithMasterIDs) {
  CheckInRun run;
  std::string error;
  ASSERT_TRUE(run.Run(nullptr, error)) << error;
  const std::filesystem::path& root = run.root;
  const std::filesystem::path& net = run.net;
  const std::filesystem::path& boxes = run.boxes;
  const uint32_t changedID = run.changedID;
  const std::string& masterBefore = run.masterBefore;
  const std::string& changedEditorID = run.changedEditorID;
  ASSERT_EQ(RecordsHolding(RecordsByID(masterBefore), "SampleAdded0").size(), 0u);
  EXPECT_EQ(ReadWholeFile(run.shown), "1");
  // "My Owned" listed the three checked-out forms; after the check-in nothing is the user's.
  const std::string ownedRows = ReadWholeFile(run.owned);
  EXPECT_NE(ownedRows.find(Hex(changedID)), std::string::npos) << ownedRows;
  EXPECT_NE(ownedRows.find("01000800"), std::string::npos) << ownedRows;
  EXPECT_NE(ownedRows.find("01000801"), std::string::npos) << ownedRows;
  // The master's own form was the user's while checked out; the undo gave it back.
  EXPECT_NE(ReadWholeFile(run.undoOwned).find(Hex(run.undoID)), std::string::npos) << ReadWholeFile(run.undoOwned);
  EXPECT_EQ(ownedRows.find(Hex(run.undoID)), std::string::npos) << ownedRows;
  // Select All took every row.
  EXPECT_EQ(SplitWrittenLines(ReadWholeFile(run.selectedAll)).size(), SplitWrittenLines(ownedRows).size());
  const std::string afterRows = ReadWholeFile(run.after);
  for (const std::string id : {Hex(changedID), std::string("01000800"), std::string("01000801")}) {
    EXPECT_EQ(afterRows.find(id), std::string::npos) << id << "\n" << afterRows;
  }

  // The network master holds the changed record and the new forms under master IDs.
  const auto master = RecordsByID(ReadWholeFile(net / SampleData::kMasterName));
  ASSERT_TRUE(master.count(changedID)) << ReadWholeFile(boxes);
  EXPECT_NE(master.at(changedID).find(changedEditorID), std::string::npos);
  for (const char* added : {"SampleAdded0", "SampleAdded1"}) {
    const auto found = RecordsHolding(master, added);
    ASSERT_EQ(found.size(), 1u) << added << "\n" << ReadWholeFile(boxes) << ReadWholeFile(root / "EditorWarnings.txt");
    const uint32_t id = found.begin()->first;
    EXPECT_EQ(id >> 24, 0u) << Hex(id);
    EXPECT_GE(id & 0xFFFFFF, 0x800u) << Hex(id);
    EXPECT_FALSE(RecordsByID(masterBefore).count(id)) << Hex(id);
  }
  // Every other record of the master is as it was.
  for (const auto& [id, record] : RecordsByID(masterBefore)) {
    if (id == changedID) continue;
    ASSERT_TRUE(master.count(id)) << Hex(id);
    EXPECT_EQ(master.at(id), record) << Hex(id);
  }
  // The log, the data file with its "-NEW-" lines, the lock released.
  EXPECT_NE(ReadWholeFile(net / "CheckInLog.txt").find("Static and two new forms"), std::string::npos);
  const std::string checkInData = ReadCheckInData(root);
  EXPECT_NE(checkInData.find("-NEW-"), std::string::npos) << checkInData;
  EXPECT_NE(checkInData.find("Static and two new forms"), std::string::npos) << checkInData;
  for (const auto& entry : std::filesystem::directory_iterator(net)) {
    EXPECT_EQ(entry.path().string().find("CheckInLock"), std::string::npos) << entry.path();
    EXPECT_NE(entry.path().extension(), ".vcedit") << entry.path();
  }
  // The check-in backups of the master and the plugin on the share, the plugin's locally too.
  std::vector<std::string> backups;
  for (const auto& entry : std::filesystem::directory_iterator(net / "CheckInBackups")) {
    backups.push_back(entry.path().extension().string());
  }
  std::sort(backups.begin(), backups.end());
  EXPECT_EQ(backups, (std::vector<std::string>{".qdm", ".qdp"}));
  ASSERT_TRUE(std::filesystem::exists(root / "Data" / "CheckInBackup"));
  EXPECT_FALSE(std::filesystem::is_empty(root / "Data" / "CheckInBackup"));
  // The checked-in form is no longer checked out to anyone in ".fud".
  const std::string base = std::filesystem::path(SampleData::kMasterName).stem().string();
  const std::string users = ReadWholeFile(net / (base + ".fud"));
  ASSERT_EQ(users.size(), 16777215u);
  EXPECT_EQ(users[changedID & 0xFFFFFF], '\0');
  EXPECT_EQ(users[run.undoID & 0xFFFFFF], '\0');
  const std::string ids = ReadWholeFile(net / (base + ".fid"));
  EXPECT_NE(uint8_t(ids[(changedID & 0xFFFFFF) / 8]) & (1u << (changedID % 8)), 0u);
}

// Without the master's ".fvd" side file the changed form cannot be checked
// out, and the check-in, which gives the new forms master IDs first, cannot
// open the side files: nothing is written, the new forms get their plugin IDs
// back and stay checked out, the plugin still holds them, and the lock is
// released.
TEST(VersionControlWindowProgram, ACheckInThatCannotOpenTheSideFilesWritesNothingAndKeepsTheForms) {
  CheckInRun run;
  std::string error;
  ASSERT_TRUE(run.Run(".fvd", error)) << error;
  EXPECT_EQ(ReadWholeFile(run.net / SampleData::kMasterName), run.masterBefore);
  const std::string ownedRows = ReadWholeFile(run.owned);
  EXPECT_EQ(ownedRows.find(Hex(run.changedID)), std::string::npos) << ownedRows;
  const std::string afterRows = ReadWholeFile(run.after);
  for (const char* id : {"01000800", "01000801"}) {
    EXPECT_NE(ownedRows.find(id), std::string::npos) << id << "\n" << ownedRows;
    EXPECT_NE(afterRows.find(id), std::string::npos) << id << "\n" << afterRows;
  }
  const auto plugin = RecordsByID(ReadWholeFile(run.root / "Data" / SampleData::kPluginName));
  ASSERT_TRUE(plugin.count(0x01000800) && plugin.count(0x01000801));
  EXPECT_NE(plugin.at(0x01000800).find("SampleAdded0"), std::string::npos);
  EXPECT_NE(plugin.at(0x01000801).find("SampleAdded1"), std::string::npos);
  EXPECT_NE(ReadWholeFile(run.boxes).find("nothing was written to the master file"), std::string::npos)
      << ReadWholeFile(run.boxes);
  for (const auto& entry : std::filesystem::directory_iterator(run.net)) {
    EXPECT_EQ(entry.path().string().find("CheckInLock"), std::string::npos) << entry.path();
    EXPECT_NE(entry.path().extension(), ".vcedit") << entry.path();
  }
  for (const auto& entry : std::filesystem::directory_iterator(run.root / "Backup")) {
    EXPECT_NE(entry.path().extension(), ".cid") << entry.path();
  }
}

// An exterior cell of the sample world checked out and checked in: the
// network master's world record then ends with its cell offset table, whose
// entries stand at the world's exterior cells in that file.
TEST(VersionControlWindowProgram, ACheckedInExteriorCellGivesItsWorldACellOffsetTable) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  PrepareShare(root, nullptr);
  const std::filesystem::path master = root / "Net" / SampleData::kMasterName;
  // The world and the first cell after it.
  uint32_t worldID = 0;
  const uint32_t cellID = FirstRecordAfter(ReadWholeFile(master), "WRLD", "CELL", &worldID);
  ASSERT_NE(cellID, 0u);
  ASSERT_EQ(ReadWholeFile(master).find("OFST"), std::string::npos);
  const std::string script = CheckOutAndInScript(root, cellID, master, "The cell", false);
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string file = ReadWholeFile(master);
  const auto u32 = [&file](size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, file.data() + at, 4);
    return value;
  };
  size_t worldAt = std::string::npos;
  for (size_t at = 0; at + 24 <= file.size();) {
    if (file.compare(at, 4, "GRUP") == 0) {
      at += 24;
      continue;
    }
    if (file.compare(at, 4, "WRLD") == 0 && u32(at + 12) == worldID) {
      worldAt = at;
      break;
    }
    at += 24 + u32(at + 4);
  }
  ASSERT_NE(worldAt, std::string::npos) << ReadWholeFile(root / "boxes.txt");
  const size_t end = worldAt + 24 + u32(worldAt + 4);
  // The table is the record's last sub-record.
  size_t table = worldAt + 24;
  while (table + 6 < end && file.compare(table, 4, "OFST") != 0) {
    table += 6 + (uint8_t(file[table + 4]) | uint8_t(file[table + 5]) << 8);
  }
  ASSERT_LT(table + 6, end) << ReadWholeFile(root / "EditorWarnings.txt") << ReadWholeFile(root / "boxes.txt");
  const size_t length = uint8_t(file[table + 4]) | uint8_t(file[table + 5]) << 8;
  EXPECT_EQ(table + 6 + length, end);
  int cells = 0;
  for (size_t value = table + 6; value < end; value += 4) {
    if (u32(value) == 0) continue;
    ++cells;
    EXPECT_EQ(file.substr(worldAt + u32(value), 4), "CELL") << u32(value);
  }
  EXPECT_GT(cells, 0);
}

// Saving the plugin with version control on changes no form's owner: the
// forms the user owns before the save are the ones owned after it.
TEST(VersionControlWindowProgram, SavingThePluginLeavesTheUsersFormsAsTheyWere) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  PrepareShare(root, nullptr);
  const std::string& main = kMainWindowCaption;
  const std::string window = "版本控制";
  const std::filesystem::path before = root / "before.txt";
  const std::filesystem::path after = root / "after.txt";
  const std::filesystem::path alteredBefore = root / "altered-before.txt";
  const std::filesystem::path alteredAfter = root / "altered-after.txt";
  const std::string script = "boxes|yes\nboxlog|" + (root / "boxes.txt").string() + "\n" + LoadActivePluginScript() +
                             "command|" + main + "|239\n" + "wait|" + window + "\n" + "click|" + window +
                             "|1034\nsleep|300\n" + "rows|" + window + "|1449|" + before.string() + "\n" +
                             "click|" + window + "|1033\nsleep|300\n" + "rows|" + window + "|1449|" +
                             alteredBefore.string() + "\n" + "click|" + window + "|2\ngone|" + window + "\n" +
                             "command|" + main + "|40127\nsleep|1000\n" + "command|" + main + "|239\n" + "wait|" +
                             window + "\n" + "click|" + window + "|1034\nsleep|300\n" + "rows|" + window + "|1449|" +
                             after.string() + "\n" + "click|" + window + "|1033\nsleep|300\n" + "rows|" + window +
                             "|1449|" + alteredAfter.string() + "\n" + "click|" + window + "|2\ngone|" + window +
                             "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(after), ReadWholeFile(before)) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(alteredAfter), ReadWholeFile(alteredBefore));
}

// A deploy version file naming a newer editor refuses the check-in with the
// old-editor box, and nothing reaches the master; a user who may merge, or a
// share without that file, checks in.
TEST(VersionControlWindowProgram, AnOutOfDateEditorCannotCheckInUnlessTheUserMayMerge) {
  struct Case {
    const char* published;  // null: no version file
    bool mayMerge;
    bool refused;
  };
  const Case cases[] = {{"99.0.0.0", false, true}, {"99.0.0.0", true, false}, {"1.0.0.0", false, false},
                        {nullptr, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.published != nullptr ? c.published : "none") + (c.mayMerge ? " merge" : ""));
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    PrepareShare(root, nullptr);
    if (c.published != nullptr) {
      // "<network path>..\Deploy\PC\DevVersion.txt", the network path being "Net".
      std::filesystem::create_directories(root / "Net.." / "Deploy" / "PC");
      std::ofstream(root / "Net.." / "Deploy" / "PC" / "DevVersion.txt") << c.published << "\n";
    }
    if (c.mayMerge) {
      const passwd* account = getpwuid(getuid());
      ASSERT_NE(account, nullptr);
      std::ofstream(root / "VardelEditorPrefs.ini", std::ios::app) << "[WhoCanMerge]\r\n" << account->pw_name << "=1\r\n";
    }
    const std::filesystem::path master = root / "Net" / SampleData::kMasterName;
    const std::string before = ReadWholeFile(master);
    const std::string script = CheckOutAndInScript(root, 0x01000800, master, "New form", false);
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string boxes = ReadWholeFile(root / "boxes.txt");
    EXPECT_EQ(boxes.find("Old editor warning|Your 'Tarnwick.exe' is old and you must update from the network before "
                         "check in is allowed.") != std::string::npos,
              c.refused)
        << boxes;
    EXPECT_EQ(ReadWholeFile(master) == before, c.refused);
    EXPECT_EQ(RecordsHolding(RecordsByID(ReadWholeFile(master)), "SampleAdded0").size(), c.refused ? 0u : 1u);
  }
}

// With a full-cell threshold of 0 a reference checked in with the whole list
// takes its cell in whole: the cell's record and children group are written
// again in one run, every record of the master is kept, the checked-in
// reference carries the user's stamp, and the header counts every record and
// group of the file.
TEST(VersionControlWindowProgram, AReferenceOverTheFullCellThresholdChecksInItsWholeCell) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  PrepareShare(root, nullptr);
  // The share's settings with a threshold of 0 and the program flow written.
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=1\r\nsNetwork Path=Net\r\n"
                                              "sNetworkMasterPath=Net\\\r\nsNewVersionBackupPath=Backup\\\r\n"
                                              "iFullSaveCellThreshhold=0\r\n[MESSAGES]\r\nbSkipInitializationFlows=0\r\n"
                                              "[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  const std::filesystem::path master = root / "Net" / SampleData::kMasterName;
  const std::string before = ReadWholeFile(master);
  // The first reference after the first cell of the master.
  uint32_t cellID = 0;
  const uint32_t referenceID = FirstRecordAfter(before, "CELL", "REFR", &cellID);
  ASSERT_NE(referenceID, 0u);
  const std::string script = CheckOutAndInScript(root, referenceID, master, "Whole cell", true);
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("Full check in failed"), std::string::npos) << warnings;
  const std::string after = ReadWholeFile(master);
  ASSERT_NE(after, before) << ReadWholeFile(root / "boxes.txt") << warnings;
  const auto was = RecordsByID(before);
  const auto now = RecordsByID(after);
  ASSERT_EQ(now.size(), was.size());
  for (const auto& [id, record] : was) {
    ASSERT_TRUE(now.count(id)) << Hex(id);
    // A record's bytes past its stamp are as they were; the reference's stamp is the user's now.
    EXPECT_EQ(now.at(id).substr(24), record.substr(24)) << Hex(id);
  }
  EXPECT_NE(now.at(referenceID).substr(16, 4), was.at(referenceID).substr(16, 4));
  // The cell went in whole, in one run.
  const std::string flow = ReadWholeFile(root / "EditorProgramFlow.txt");
  EXPECT_NE(flow.find("......running full check ins"), std::string::npos) << flow;
  EXPECT_NE(flow.find("Merging full data to file..."), std::string::npos) << flow;
  // The ".cid" file names the whole cell after the form lines, with the reference.
  const std::string checkInData = ReadCheckInData(root);
  const size_t blocks = checkInData.find("-----\r\n");
  ASSERT_NE(blocks, std::string::npos) << checkInData;
  const std::string block = checkInData.substr(blocks + 7);
  EXPECT_EQ(block.rfind("CELL\t", 0), 0u) << block;
  EXPECT_NE(block.find("(" + Hex(cellID) + ")"), std::string::npos) << block;
  EXPECT_NE(block.find("(" + Hex(referenceID) + ")"), std::string::npos) << block;
  // The header's count: every record and group but the header itself.
  uint32_t counted = 0;
  for (size_t at = 0; at + 24 <= after.size();) {
    uint32_t size = 0;
    std::memcpy(&size, after.data() + at + 4, 4);
    const bool group = after.compare(at, 4, "GRUP") == 0;
    counted += at == 0 ? 0 : 1;
    at += group ? 24 : 24 + size;
  }
  uint32_t count = 0;
  std::memcpy(&count, after.data() + 34, 4);
  EXPECT_EQ(count, counted + 1);
}

// A form the plugin deletes, checked into a master without masters: its
// record leaves the network master, the "Form Deletion" box appears, and the
// running editor no longer holds the form: the all-forms view listed it
// before the check-in and does not after it, while the other forms stay; the
// editor then saves the plugin and closes as usual.
TEST(VersionControlWindowProgram, ADeletedFormCheckedInLeavesTheMasterAndTheRunningEditor) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  PrepareShare(root, nullptr);
  const std::filesystem::path master = root / "Net" / SampleData::kMasterName;
  uint32_t deletedID = 0;
  for (const auto& [id, record] : RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName))) {
    if ((id >> 24) == 0 && (FlagsOf(record) & kFlagDeleted) != 0 && deletedID == 0) deletedID = id;
  }
  ASSERT_NE(deletedID, 0u);
  const auto before = RecordsByID(ReadWholeFile(master));
  ASSERT_TRUE(before.count(deletedID));
  const std::string window = "版本控制";
  const std::filesystem::path listedBefore = root / "before.txt";
  const std::filesystem::path listedAfter = root / "after.txt";
  // The all-forms view before the check-out, and again after the check-in.
  std::string script = CheckOutAndInScript(root, deletedID, master, "Gone", false,
                                           "click|" + window + "|1036\nsleep|300\n" + "rows|" + window + "|1449|" +
                                               listedAfter.string() + "\n");
  const std::string firstView = "click|" + window + "|1036\nsleep|300\n";
  const size_t at = script.find(firstView);
  ASSERT_NE(at, std::string::npos);
  script.insert(at + firstView.size(), "rows|" + window + "|1449|" + listedBefore.string() + "\n");
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  const auto after = RecordsByID(ReadWholeFile(master));
  EXPECT_FALSE(after.count(deletedID)) << boxes;
  EXPECT_EQ(after.size() + 1, before.size());
  EXPECT_NE(boxes.find("Form Deletion|Some forms marked for deletion were checked in."), std::string::npos) << boxes;
  const std::string rowsBefore = ReadWholeFile(listedBefore);
  const std::string rowsAfter = ReadWholeFile(listedAfter);
  EXPECT_NE(rowsBefore.find(Hex(deletedID)), std::string::npos) << rowsBefore;
  EXPECT_EQ(rowsAfter.find(Hex(deletedID)), std::string::npos) << rowsAfter;
  EXPECT_EQ(SplitWrittenLines(rowsAfter).size() + 1, SplitWrittenLines(rowsBefore).size());
  // The plugin saved after the check-in no longer carries the form.
  EXPECT_FALSE(RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName)).count(deletedID));
}

// With only the master loaded and version control on, the exterior cell
// adjustment window (40448) deletes a cell of the sample world in the master
// itself: after the question, the master on disk no longer holds the cell
// (its neighbour and the world stay), the editor says the deletion is
// complete and then closes as usual.
TEST(VersionControlWindowProgram, TheCellAdjustmentWindowDeletesACellInTheMaster) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  PrepareShare(root, nullptr);
  const std::filesystem::path master = root / "Data" / SampleData::kMasterName;
  const auto before = RecordsByID(ReadWholeFile(master));
  // The sample world's cells (0, 0) and, east of it, (1, 0).
  constexpr uint32_t kWest = 0x888, kEast = 0x980;
  ASSERT_TRUE(before.count(kWest) && before.count(kEast));
  const std::string& main = kMainWindowCaption;
  const std::string window = "室外单元调整";
  std::string script = "boxes|yes\nboxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() + "command|" +
                       main + "|40448\nwait|" + window + "\nchoose|" + window + "|2250|SampleWRLD\n";
  for (const auto& [id, value] : {std::pair<int, const char*>{2235, "1"}, {2236, "0"}, {2237, "1"}, {2238, "0"}}) {
    script += "settext|" + window + "|" + std::to_string(id) + "|" + value + "\n";
  }
  // The forms the deletion checked out are not saved into a new plugin at the close.
  script += "click|" + window + "|1155\nsleep|1500\nclose|" + window + "\ngone|" + window + "\nboxes|no\nclose|" +
            main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt")
                                                  << ReadWholeFile(root / "boxes.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Delete all the cells in the described Move From region?"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Cell deletion complete."), std::string::npos) << boxes << ReadWholeFile(root / "EditorWarnings.txt");
  const auto after = RecordsByID(ReadWholeFile(master));
  EXPECT_FALSE(after.count(kEast));
  EXPECT_TRUE(after.count(kWest));
  EXPECT_TRUE(after.count(0x847));
}

// A share whose master is of another time than the local one: the load asks
// whether to take the network version, and Yes puts it in the data folder
// (the local master kept in "Backup" beside it) before the files are read.
TEST(VersionControlWindowProgram, ALoadOffersTheSharesMasterOfAnotherTimeAndTakesItOnYes) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  PrepareShare(root, nullptr);
  const std::filesystem::path local = root / "Data" / SampleData::kMasterName;
  const std::filesystem::path network = root / "Net" / SampleData::kMasterName;
  const std::string before = ReadWholeFile(local);
  // The share's version: one editor ID letter differs, and it is an hour newer.
  std::string shared = before;
  const size_t edid = shared.find("EDID", 24);
  ASSERT_NE(edid, std::string::npos);
  shared[edid + 6] = shared[edid + 6] == 'Q' ? 'R' : 'Q';
  std::ofstream(network, std::ios::binary | std::ios::trunc) << shared;
  std::filesystem::last_write_time(network, std::filesystem::last_write_time(local) + std::chrono::hours(1));
  const std::string script = "boxes|yes\nboxlog|" + (root / "boxes.txt").string() + "\n" + LoadActivePluginScript() +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find(std::string("File Update Available|Master File ") + SampleData::kMasterName +
                       " does not match the one on the network. Copy network version to local directory?"),
            std::string::npos)
      << boxes;
  EXPECT_EQ(ReadWholeFile(local) == shared, true);
  EXPECT_EQ(ReadWholeFile(root / "Backup" / SampleData::kMasterName) == before, true);
  EXPECT_EQ(std::filesystem::last_write_time(local), std::filesystem::last_write_time(network));
}

namespace {

// A master of no records that names the sample master as its own master.
std::string SecondMasterBytes(uint64_t sampleSize) {
  std::string data;
  const auto u16 = [&data](uint16_t v) { data.append(reinterpret_cast<const char*>(&v), 2); };
  const auto u32 = [&data](uint32_t v) { data.append(reinterpret_cast<const char*>(&v), 4); };
  const float version = 0.94f;
  data += "HEDR";
  u16(12);
  data.append(reinterpret_cast<const char*>(&version), 4);
  u32(1);
  u32(0x800);
  const std::string name = std::string(SampleData::kMasterName) + '\0';
  data += "MAST";
  u16(uint16_t(name.size()));
  data += name;
  data += "DATA";
  u16(8);
  data.append(reinterpret_cast<const char*>(&sampleSize), 8);
  std::string file = "QRN4";
  const uint32_t header[] = {uint32_t(data.size()), 1u /* master */, 0u, 0u, 0u};
  file.append(reinterpret_cast<const char*>(header), sizeof(header));
  return file + data;
}

}  // namespace

// With a second master on the share (and loaded), a form of the sample
// master checked out and checked in to the second one with "move" checked
// leaves the sample master on the share and stands in the second one.
TEST(VersionControlWindowProgram, AFormMovedToAnotherMasterLeavesItsOldMasterOnTheShare) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  PrepareShare(root, nullptr);
  const std::filesystem::path net = root / "Net";
  const std::string second = "VardelSecond.qdm";
  const std::string secondBytes = SecondMasterBytes(std::filesystem::file_size(root / "Data" / SampleData::kMasterName));
  std::ofstream(root / "Data" / second, std::ios::binary) << secondBytes;
  std::ofstream(net / second, std::ios::binary) << secondBytes;
  // Newer than the sample files, so it lists after the sample master and before the plugin.
  const auto when = std::filesystem::last_write_time(root / "Data" / SampleData::kPluginName) - std::chrono::seconds(1);
  std::filesystem::last_write_time(root / "Data" / second, when);
  std::filesystem::last_write_time(net / second, when);
  MakeSideFiles(net, second, nullptr);
  // A global of the sample master that the plugin does not change.
  const auto plugin = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  const auto masterBefore = RecordsByID(ReadWholeFile(net / SampleData::kMasterName));
  uint32_t movedID = 0;
  for (const auto& [id, record] : masterBefore) {
    if (movedID == 0 && record.compare(0, 4, "GLOB") == 0 && !plugin.count(id)) movedID = id;
  }
  ASSERT_NE(movedID, 0u);
  const std::string& record = masterBefore.at(movedID);
  const std::string editorID = record.c_str() + record.find("EDID") + 6;
  const std::string& main = kMainWindowCaption;
  const std::string window = "版本控制";
  const std::string script =
      "boxes|yes\nboxlog|" + (root / "boxes.txt").string() + "\n" + "wait|" + main + "\n" + "command|" + main +
      "|40017\nwait|数据\nnotify|数据|1056|-3|1\nnotify|数据|1056|-3|2\nnotify|数据|1056|-6|2\n" +
      "click|数据|1\ngone|数据\nwait|" + main + " - [VardelSample.qdp]\n" + "command|" + main + "|239\nwait|" + window +
      "\nclick|" + window + "|1036\nsleep|300\nselecttext|" + window + "|1449|" + Hex(movedID) + "\nclick|" + window +
      "|1020\nsleep|300\nclick|" + window + "|1034\nsleep|300\nselecttext|" + window + "|1449|" + Hex(movedID) +
      "\nclick|" + window + "|5274\nfiledialog|" + (net / second).string() + "\nclick|" + window +
      "|1017\nwait|Enter Check In Comment\nsettext|Enter Check In Comment|1000|Moved\n"
      "click|Enter Check In Comment|1\ngone|Enter Check In Comment\nsleep|1500\nclick|" +
      window + "|2\ngone|" + window + "\nclose|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_FALSE(RecordsByID(ReadWholeFile(net / SampleData::kMasterName)).count(movedID)) << boxes;
  const auto moved = RecordsHolding(RecordsByID(ReadWholeFile(net / second)), editorID.c_str());
  ASSERT_EQ(moved.size(), 1u) << boxes << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(moved.begin()->second.compare(0, 4, "GLOB"), 0);
}
