// Saving the active file and the autosave: what is written, the refusals,
// and that a failed or interrupted save never loses the previous file.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/resource.h>

#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

namespace {

// The editor ID stays empty when the record has no EDID chunk or its data could not be loaded, so
// an empty string here does not by itself mean damage.
struct SavedRecord {
  std::string m_signature;
  uint32_t m_formID;
  std::string m_editorID;
};

// The records of a data file (header record and groups left out); complete
// is false when the walk did not reach the header's record count or the
// reader reported damage.
struct SavedFile {
  std::vector<SavedRecord> m_records;
  std::vector<std::string> m_masters;
  // Starts false so that each early return of ReadSavedFile counts as an incomplete file; it turns
  // true in one place, after the whole walk.
  bool m_complete = false;
};

// Reads a file back from disk through a QRNFile of its own, so the checks rest on the bytes saved
// and not on the forms in memory. The folder is relative, so the working folder must be the one
// that holds Data. A file whose header does not load or that does not open gives empty lists and
// m_complete false.
SavedFile ReadSavedFile(const char* name, const char* folder = "Data\\") {
  SavedFile result;
  ReportCapture capture;
  QRNFile file(name, folder);
  if (file.LoadHeader() != QRNFile::kErrorNone || !file.OpenQRN(false, false)) return result;
  // Master numbers start at 1 here, while the file byte of a form ID starts at 0 for the same
  // master.
  for (uint32_t i = 1; i <= file.GetMasterCount(); ++i) result.m_masters.push_back(file.GetMasterName(i));
  uint32_t walked = 0;
  bool more = file.HasCurrentHeader();
  while (more) {
    // Groups and the header record are counted too, although they are left out of m_records,
    // because the total is compared with the header's own count below.
    ++walked;
    const QRNRecordHeader& header = file.GetCurrentHeader();
    // The signature is compared as a little-endian number: the bytes Q R N 4 are 51 52 4E 34 in
    // memory and read as 0x344E5251.
    if (!header.IsGroup() && header.m_signature != 0x344E5251 /* QRN4 */) {
      // The four signature bytes are copied in memory order, which gives back readable text such
      // as KYWD. The length is passed because no terminator follows them.
      SavedRecord record{std::string(reinterpret_cast<const char*>(&header.m_signature), 4), header.m_formID, ""};
      if (file.LoadRecordData()) {
        // A chunk type of 0 marks the end of the record's chunks. The chunk pointer belongs to the
        // current chunk, so the text is copied before moving on.
        for (uint32_t code = file.GetChunkType(); code != 0; file.NextChunk(), code = file.GetChunkType()) {
          if (code == 0x44494445 /* EDID */) record.m_editorID = reinterpret_cast<const char*>(file.GetChunkPointer());
        }
      }
      result.m_records.push_back(record);
    }
    more = file.NextForm();
  }
  // The header's count includes the header record itself.
  result.m_complete = walked == file.GetRecordCount() && capture.m_reports.empty();
  file.CloseQRN();
  return result;
}

// A set drops order and duplicates: a form written twice looks the same as one written once. Tests
// that care about order or number use m_records directly.
std::set<std::string> EditorIDs(const SavedFile& file) {
  std::set<std::string> ids;
  for (const SavedRecord& record : file.m_records) ids.insert(record.m_editorID);
  return ids;
}

// The plugin's 0x802 has file byte 0 and so changes the master's keyword Shared, while 0x01000900
// has file byte 1 and is the plugin's own form. MasterKeyword, 0x801, is left alone by the plugin,
// so it must not turn up in a saved plugin.
void WriteMasterAndPlugin(const DataFolderScope& data) {
  const std::string master = BuildDataFile(true, {}, {{"KYWD", 0x801, "MasterKeyword"}, {"KYWD", 0x802, "Shared"}});
  data.WriteFile("Base.qdm", master, 20);
  data.WriteFile("Mod.qdp",
                 BuildDataFile(false, {{"Base.qdm", master.size()}},
                               {{"KYWD", 0x802, "SharedChanged"}, {"GLOB", 0x01000900, "PluginGlobal"}}),
                 10);
}

// A new form of the active file, as the editor makes one.
QRNForm* NewForm(uint8_t type, const char* editorID) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  QRNForm* form = handler->CreateFormByType(type);
  // The ID comes from the handler before the form is added to it, so the form already has its ID
  // and editor ID when AddForm sees it.
  form->SetFormID(handler->GetNextID(), true);
  form->SetEditorID(editorID);
  handler->AddForm(form);
  // Marked after AddForm, with ID and name in place. The order in which forms are marked here is
  // the order the save is expected to keep within a type.
  form->SetAltered(true);
  return form;
}

QRNForm* NewKeyword(const char* editorID) { return NewForm(kFormTypeKYWD, editorID); }

// The master and the plugin written, the plugin loaded as the active file
// over the master; answers the plugin's bytes as written.
std::string LoadMasterAndActivePlugin(const DataFolderScope& data) {
  WriteMasterAndPlugin(data);
  // Read before loading, so that later comparisons are against bytes that neither the load nor the
  // save has had a chance to touch.
  const std::string written = data.ReadFile("Mod.qdp");
  data.Select({"Base.qdm"}, "Mod.qdp");
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles only
  // in a function returning void. The caller carries on after a failed load.
  EXPECT_TRUE(data->LoadFiles(false));
  return written;
}

// A keyword whose pre-save step answers as told and counts its calls.
class PreSaveKeyword : public QRNPlaceholderForm {
 public:
  explicit PreSaveKeyword(bool prepares) : QRNPlaceholderForm(kFormTypeKYWD), m_prepares(prepares) {}
  bool PreSaveProcess() override {
    ++m_calls;
    // The count is raised first, so the first call sees 1. The check limits the step to one new
    // form, even if the save should ask this form again.
    if (m_makes != nullptr && m_calls == 1) NewKeyword(m_makes);
    return m_prepares;
  }
  // The answer given to the save: false makes the save refuse, true lets it go on.
  bool m_prepares;
  int m_calls = 0;
  // A form the pre-save step makes, as a navmesh split into pieces makes navmeshes.
  const char* m_makes = nullptr;
};

}  // namespace

// A plugin over one master: file byte 0 names the master, 1 the plugin
// itself, anything past that no file. Such an ID is reported with its record,
// kept as stored, and saved back as it was.
TEST(QRNDataHandlerSave, AFormIDWhoseFileByteNamesNoFileIsReportedAndKeptThroughLoadAndSave) {
  LoadCapture capture;
  DataFolderScope data;
  // One row per record: the ID as it stands in the file, the ID the form must have once loaded,
  // and whether loading must report it.
  struct Case {
    uint32_t stored;
    const char* editorID;
    uint32_t loaded;
    bool reported;
  };
  // With one master only file bytes 0 and 1 name a file, so 02 and FF are reported. 0x050007A0 has
  // the bad byte 05 as well, but its low 24 bits are 0x7A0, which is under 0x800: it loads as
  // 0x000007A0 without a report.
  const Case cases[] = {
      {0x00000802, "SharedChanged", 0x00000802, false},
      {0x01000900, "PluginOwn", 0x01000900, false},
      {0x02000901, "PastThePlugin", 0x02000901, true},
      {0xFFFFFFFF, "AllOnes", 0xFFFFFFFF, true},
      {0x050007A0, "BuiltInRange", 0x000007A0, false},  // IDs below 0x800 are the built-in forms'
  };
  const std::string master = BuildDataFile(true, {}, {{"KYWD", 0x801, "MasterKeyword"}, {"KYWD", 0x802, "Shared"}});
  data.WriteFile("Base.qdm", master, 20);
  std::vector<TestRecord> records;
  for (const Case& row : cases) records.push_back({"KYWD", row.stored, row.editorID});
  data.WriteFile("Mod.qdp", BuildDataFile(false, {{"Base.qdm", master.size()}}, records), 10);
  data.Select({"Base.qdm"}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.editorID);
    EXPECT_EQ(DataFolderScope::EditorIDOf(row.loaded), row.editorID);
    char report[160];
    std::snprintf(report, sizeof report, "Record KYWD (%08X) at offset", row.stored);
    // Rows that are not reported are checked for a count of 0, so a needless warning on a good ID
    // fails as well as a missing one.
    EXPECT_EQ(capture.Count(report, int(WarningCategory::MasterFile)), row.reported ? 1 : 0);
  }
  // Two is the number of rows marked as reported, 0x02000901 and 0xFFFFFFFF; a new reported row
  // has to raise it.
  EXPECT_EQ(capture.Count("has a form ID whose file byte names none of the file's 1 masters nor the file itself; the "
                          "ID is kept as it is."),
            2);

  ASSERT_TRUE(data->Save(nullptr));
  const SavedFile saved = ReadSavedFile("Mod.qdp");
  for (const Case& row : cases) {
    // Only the reported rows are compared after the save; nothing is claimed here about the stored
    // form of the others, such as the built-in 0x050007A0.
    if (!row.reported) continue;
    SCOPED_TRACE(row.editorID);
    // The record is looked up by editor ID because its form ID is the thing being checked.
    const auto found = std::find_if(saved.m_records.begin(), saved.m_records.end(),
                                    [&](const SavedRecord& record) { return record.m_editorID == row.editorID; });
    ASSERT_NE(found, saved.m_records.end());
    EXPECT_EQ(found->m_formID, row.stored);
  }
}

// A plugin whose first record is not the header loads, reported, as a file
// that is not the active one; a save to it is refused and leaves its bytes.
TEST(QRNDataHandlerSave, APluginWithoutItsHeaderIsNotMadeActiveAndASaveDoesNotWriteOverIt) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string master = BuildDataFile(true, {}, {{"KYWD", 0x801, "MasterKeyword"}});
  data.WriteFile("Base.qdm", master, 20);
  std::string plugin = BuildDataFile(false, {{"Base.qdm", master.size()}}, {{"KYWD", 0x01000900, "PluginKeyword"}});
  uint32_t headerData = 0;
  // The data size is stored right after the four signature bytes and does not include the 24-byte
  // record header. With 40 bytes of data, for example, 64 bytes are cut from the front.
  std::memcpy(&headerData, plugin.data() + 4, 4);
  plugin.erase(0, 24 + headerData);  // the header record goes
  data.WriteFile("Headless.qdp", plugin, 10);
  data.Select({"Base.qdm"}, "Headless.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_EQ(data->GetActiveFile(), nullptr);
  EXPECT_EQ(capture.Count("File 'Headless.qdp' is not a valid data file (its first record is not the file header): it "
                          "is not made the active file, and saving does not write over it.",
                          int(WarningCategory::MasterFile)),
            1);
  // Both ways to a target are tried: naming the file outright, and passing null, which means the
  // active file and here finds none.
  EXPECT_FALSE(data->Save("Headless.qdp"));
  EXPECT_FALSE(data->Save(nullptr));
  EXPECT_EQ(data.ReadFile("Headless.qdp"), plugin);
  EXPECT_EQ(data->GetActiveFile(), nullptr);
}

TEST(QRNDataHandlerSave, SavingTheActivePluginWritesItsFormsWithTheLoadedMastersAndABackup) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string before = LoadMasterAndActivePlugin(data);
  NewKeyword("AddedKeyword");

  ASSERT_TRUE(data->Save(nullptr));

  const SavedFile saved = ReadSavedFile("Mod.qdp");
  EXPECT_TRUE(saved.m_complete);
  EXPECT_EQ(saved.m_masters, std::vector<std::string>{"Base.qdm"});
  // MasterKeyword must be missing: the plugin holds its own forms and its changes to the master's,
  // not a copy of the master.
  EXPECT_EQ(EditorIDs(saved), (std::set<std::string>{"SharedChanged", "PluginGlobal", "AddedKeyword"}));
  for (const SavedRecord& record : saved.m_records) {
    if (record.m_editorID == "SharedChanged") {
      EXPECT_EQ(record.m_formID, 0x802u);  // the master's byte
    }
    if (record.m_editorID == "PluginGlobal") {
      EXPECT_EQ(record.m_formID, 0x01000900u);  // the plugin's own
    }
  }
  // The counter already stands at the slot for the next backup, so the last one is one back,
  // modulo 10: counter 3 gives slot 2, and counter 0 gives slot 9. Adding 9 instead of subtracting
  // 1 keeps the value from going below zero.
  EXPECT_EQ(data.ReadFile("../Backup/Mod.qdp." + std::to_string((QRNFile::GetBackupCounter() + 9) % 10) + ".bak"),
            before);
  EXPECT_FALSE(data.Exists("Data/Mod.qrn"));
  // The master is built again from the same records and compared byte for byte, which relies on
  // BuildDataFile giving the same bytes for the same input.
  EXPECT_EQ(data.ReadFile("Base.qdm"),
            BuildDataFile(true, {}, {{"KYWD", 0x801, "MasterKeyword"}, {"KYWD", 0x802, "Shared"}}));

  // The complete flow is compared, in order, and the capture has been running since before the
  // load. An added, dropped or reworded progress line therefore has to be changed here too.
  const std::vector<std::string> steps = {"...Post Processing Forms", "Begin Saving...",          "...Prepare files",
                                          "...Create backup file",    "...Create temp file",      "...Fill file header",
                                          "...Save header",           "...Sorting forms to save", "...Saving data",
                                          "...Close temp file",       "...Shut down other files", "SAVE COMPLETE."};
  std::vector<std::string> flow;
  // Trailing line ends are stripped so that the comparison is about the text of each step and not
  // how the line was ended.
  for (const std::string& line : capture.m_flow) {
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
    flow.push_back(trimmed);
  }
  EXPECT_EQ(flow, steps);
  EXPECT_EQ(capture.m_statusTexts.back(), "Saving...Done!");
  EXPECT_FALSE(FormThreadMarks::Get().m_busy);
}

TEST(QRNDataHandlerSave, FormsAreWrittenByTypeInTheOrderChangedAndASecondSaveWritesTheSameBytes) {
  LoadCapture capture;
  DataFolderScope data;
  LoadMasterAndActivePlugin(data);
  // Globals and keywords are made alternately, so writing them simply in order of creation would
  // give a different file from one grouped by type.
  NewForm(kFormTypeGLOB, "GlobalA");
  NewKeyword("KeywordA");
  NewForm(kFormTypeGLOB, "GlobalB");
  NewKeyword("KeywordB");

  ASSERT_TRUE(data->Save(nullptr));
  const std::string first = data.ReadFile("Mod.qdp");
  std::vector<std::string> order;
  // The loop runs over a member of the returned temporary. Binding to that member keeps the whole
  // SavedFile alive until the loop ends.
  for (const SavedRecord& record : ReadSavedFile("Mod.qdp").m_records) order.push_back(record.m_editorID);
  // Keywords come before globals, and within each type the form loaded from the plugin comes
  // before the ones made afterwards.
  EXPECT_EQ(order, (std::vector<std::string>{"SharedChanged", "KeywordA", "KeywordB", "PluginGlobal", "GlobalA",
                                             "GlobalB"}));

  // Saved again unchanged, the forms are already in file order.
  ASSERT_TRUE(data->Save(nullptr));
  // Equal bytes also mean that nothing in the file may depend on the time or on how often it was
  // saved.
  EXPECT_EQ(data.ReadFile("Mod.qdp"), first);
}

TEST(QRNDataHandlerSave, SavingWithoutAnActiveFileCreatesTheNamedPluginAndMakesItActive) {
  LoadCapture capture;
  DataFolderScope data;
  WriteMasterAndPlugin(data);
  // No second argument, so the master is loaded and no file is active.
  data.Select({"Base.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  NewKeyword("FirstNew");

  ASSERT_TRUE(data->Save("New.qdp"));
  ASSERT_NE(data->GetActiveFile(), nullptr);
  EXPECT_STREQ(data->GetActiveFile()->GetFileName(), "New.qdp");
  // The autosave test expects this same flag on the active file, so a plugin created by saving
  // must end up in the same state as one loaded as active.
  EXPECT_TRUE(data->GetActiveFile()->GetStateFlag3());
  EXPECT_EQ(EditorIDs(ReadSavedFile("New.qdp")), std::set<std::string>{"FirstNew"});

  NewKeyword("SecondNew");
  ASSERT_TRUE(data->Save("Ignored.qdp"));  // the active file is the target now
  EXPECT_EQ(EditorIDs(ReadSavedFile("New.qdp")), (std::set<std::string>{"FirstNew", "SecondNew"}));
  EXPECT_FALSE(data.Exists("Data/Ignored.qdp"));
}

TEST(QRNDataHandlerSave, SavingUnderTheNameOfALoadedPluginOrAMasterIsRefused) {
  // The two names reach the handler differently: Mod.qdp is selected, while Base.qdm is only named
  // as the plugin's master. Each pass gets a fresh data folder and handler state through its own
  // scopes.
  for (const char* name : {"Mod.qdp", "Base.qdm"}) {
    LoadCapture capture;
    DataFolderScope data;
    WriteMasterAndPlugin(data);
    const std::string before = data.ReadFile(name);
    data.Select({"Mod.qdp"});
    ASSERT_TRUE(data->LoadFiles(false));
    // Gives the save something to write, so that the refusal cannot be put down to there being no
    // changes.
    NewKeyword("Unsaved");

    EXPECT_FALSE(data->Save(name)) << name;
    EXPECT_EQ(data->GetActiveFile(), nullptr);
    EXPECT_EQ(data.ReadFile(name), before);
  }
}

TEST(QRNDataHandlerSave, AFailingPreSaveStepRefusesTheSaveAfterEveryFormWasAsked) {
  LoadCapture capture;
  DataFolderScope data;
  WriteMasterAndPlugin(data);
  const std::string before = data.ReadFile("Mod.qdp");
  data.Select({}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The failing forms stand on both sides of the one that succeeds. A save that stopped at the
  // first failure would leave the later two with no calls and no message for FailsToo.
  PreSaveKeyword* forms[3] = {new PreSaveKeyword(false), new PreSaveKeyword(true), new PreSaveKeyword(false)};
  const char* names[3] = {"FailsFirst", "Prepares", "FailsToo"};
  for (int i = 0; i < 3; ++i) {
    // The steps of NewForm are repeated here because CreateFormByType would make an ordinary form
    // and not this subclass.
    forms[i]->SetFormID(data->GetNextID(), true);
    forms[i]->SetEditorID(names[i]);
    data->AddForm(forms[i]);
    forms[i]->SetAltered(true);
  }

  EXPECT_FALSE(data->Save(nullptr));
  for (PreSaveKeyword* form : forms) EXPECT_EQ(form->m_calls, 1);
  EXPECT_EQ(capture.Count("Pre-processing failed on form 'FailsFirst'. Save aborted.", int(WarningCategory::Plugins)),
            1);
  EXPECT_EQ(capture.Count("Pre-processing failed on form 'FailsToo'. Save aborted.", int(WarningCategory::Plugins)), 1);
  EXPECT_EQ(data.ReadFile("Mod.qdp"), before);
}

TEST(QRNDataHandlerSave, FormsThatThePreSaveStepsMakeAreSavedWithTheRest) {
  LoadCapture capture;
  DataFolderScope data;
  WriteMasterAndPlugin(data);
  data.Select({}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* maker = new PreSaveKeyword(true);
  // NewKeyword then runs in the middle of the save's pre-save pass, so the set of altered forms
  // grows while the save is working through it.
  maker->m_makes = "MadeWhileSaving";
  maker->SetFormID(data->GetNextID(), true);
  maker->SetEditorID("Maker");
  data->AddForm(maker);
  maker->SetAltered(true);

  ASSERT_TRUE(data->Save(nullptr));
  // The added form must not cause the pass to start again for forms that were already asked.
  EXPECT_EQ(maker->m_calls, 1);
  const std::set<std::string> saved = EditorIDs(ReadSavedFile("Mod.qdp"));
  EXPECT_EQ(saved.count("Maker"), 1u);
  EXPECT_EQ(saved.count("MadeWhileSaving"), 1u);
}

TEST(QRNDataHandlerSave, ASaveWhileTheThreadIsBusyIsRefusedAndLeavesTheBusyFlagSet) {
  LoadCapture capture;
  DataFolderScope data;
  WriteMasterAndPlugin(data);
  data.Select({}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  std::vector<uint32_t> events;
  // The sink only records the event codes in order and lets the event go on to other sinks.
  struct Sink : QXTEventSink<QRNDataHandlerEditorEvent> {
    std::vector<uint32_t>* m_events = nullptr;
    QXEventResult ProcessEvent(const QRNDataHandlerEditorEvent* event,
                               QXTEventSource<QRNDataHandlerEditorEvent>*) override {
      m_events->push_back(event->m_code);
      return QXEventResult::Continue;
    }
  } sink;
  sink.m_events = &events;
  data->GetEditorEvents().AddEventSink(&sink);

  // Set by hand to stand for a save already under way on this thread.
  FormThreadMarks::Get().m_busy = true;
  EXPECT_FALSE(data->Save(nullptr));
  // The flag belongs to the save that set it; if a refused call cleared it, a third call could
  // start while the first was still running.
  EXPECT_TRUE(FormThreadMarks::Get().m_busy);
  EXPECT_EQ(capture.Count("Save restarted before previous Save was finished.", int(WarningCategory::Plugins)), 1);
  // Both events are sent even though the save is refused, so listeners that pair the two codes are
  // not left waiting for the second.
  EXPECT_EQ(events, (std::vector<uint32_t>{0, 1}));
  // The sink lives on the stack and must be taken off before it goes out of scope. The checks
  // above are EXPECTs, so a failure there still reaches this line and the reset of the busy flag.
  data->GetEditorEvents().UnregisterSink(&sink);
  FormThreadMarks::Get().m_busy = false;
}

TEST(QRNDataHandlerSave, AnAutosaveWritesABackupAndLeavesTheActivePluginActiveAndUntouched) {
  LoadCapture capture;
  DataFolderScope data;
  WriteMasterAndPlugin(data);
  const std::string before = data.ReadFile("Mod.qdp");
  data.Select({"Base.qdm"}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // Kept to check that the very same file object is active afterwards, not another one opened
  // under the same name.
  QRNFile* active = data->GetActiveFile();
  NewKeyword("NotYetSaved");

  data->AutoSave();

  EXPECT_EQ(data->GetActiveFile(), active);
  EXPECT_TRUE(active->GetStateFlag3());
  EXPECT_FALSE(data->IsAutosaving());
  EXPECT_EQ(data.ReadFile("Mod.qdp"), before);
  char user[200];
  // The length goes in as the buffer size. The name makes up part of the autosave's file name: the
  // user tester would get AutoSavetester.bak.
  DWORD length = sizeof(user);
  ASSERT_TRUE(GetUserNameA(user, &length));
  const std::string name = std::string("AutoSave") + user + ".bak";
  // Autosaves go to Data\Backup, whereas the numbered backups of an ordinary save go to the Backup
  // folder beside Data.
  const SavedFile saved = ReadSavedFile(name.c_str(), "Data\\Backup\\");
  EXPECT_TRUE(saved.m_complete);
  EXPECT_EQ(EditorIDs(saved), (std::set<std::string>{"SharedChanged", "PluginGlobal", "NotYetSaved"}));
}

TEST(QRNDataHandlerSave, ASaveThatRunsOutOfDiskSpaceLeavesThePreviousFileUntouchedAndSaysSo) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string before = LoadMasterAndActivePlugin(data);
  // Makes the file far larger than the limit below: the 24-byte record headers of 400 forms alone
  // take 9600 bytes, against 4096 allowed.
  for (int i = 0; i < 400; ++i) NewKeyword(("Filler" + std::to_string(i)).c_str());

  // The process may not write past 4 KiB in any file: the disk is "full" for the new file.
  const bool saved = SaveWithDiskFullAfter(4096);

  EXPECT_FALSE(saved);
  EXPECT_EQ(data.ReadFile("Mod.qdp"), before);
  EXPECT_FALSE(data.Exists("Data/Mod.qrn"));
  EXPECT_GE(capture.Count("Write Error in QRN file", int(WarningCategory::MasterFile)), 1);
  // Either message will do, since the two are summed; what matters is that the user is told the
  // save did not happen.
  EXPECT_GE(capture.Count("was not saved", int(WarningCategory::MasterFile)) +
                capture.Count("The previous file was left unchanged.", int(WarningCategory::Plugins)),
            1);
  EXPECT_FALSE(FormThreadMarks::Get().m_busy);
}

// ---- A save killed at any moment ------------------------------------------------------------------

namespace {

// Shared by child and parent: the child makes this many forms and the parent expects exactly as
// many records. A larger number makes each save longer and so easier to hit with a kill.
constexpr uint32_t kChildForms = 3000;
const char kChildArgument[] = "--save-child-folder=";

// The folder the parent gave this process, "" when it is not a save child.
std::string ChildFolder() {
  const std::string line = GetCommandLineA();
  const size_t at = line.find(kChildArgument);
  if (at == std::string::npos) return "";
  size_t end = line.find(' ', at);
  // sizeof counts the terminating zero, so the 20-character argument has size 21 and the value
  // starts at offset 20. With the argument at 50 and a space at 76, the result is the 6 characters
  // from 70. Without a space the value runs to the end of the line.
  return line.substr(at + sizeof(kChildArgument) - 1,
                     end == std::string::npos ? std::string::npos : end - at - sizeof(kChildArgument) + 1);
}

}  // namespace

// The child: saves its forms over and over, alternating two versions of
// their editor IDs, until the parent kills it.
TEST(QRNDataHandlerSaveChild, SavesOverAndOverUntilKilled) {
  const std::string folder = ChildFolder();
  // In an ordinary run the argument is missing and the test is skipped; otherwise the endless loop
  // below would hang the whole suite.
  if (folder.empty()) GTEST_SKIP() << "runs only as the child of the kill test";
  // The parent starts the child without setting a working folder, so the child moves there itself.
  // Both the Data folder and the ready file are relative to it.
  ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
  ReportCapture capture;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  QRNDataHandler::Create();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  // Test.qdp does not exist yet. It is registered and made active by hand instead of being loaded,
  // and the first save creates it.
  auto* file = new QRNFile("Test.qdp", "Data\\");
  handler->AddFileToList(file);
  file->SetSelected(true);
  file->SetActive(true);
  handler->SetActiveFile(file);
  std::vector<QRNForm*> forms;
  for (uint32_t i = 0; i < kChildForms; ++i) forms.push_back(NewKeyword(("A" + std::to_string(i)).c_str()));
  for (uint32_t round = 0;; ++round) {
    ASSERT_TRUE(handler->Save(nullptr));
    // The marker appears only after a complete first save, so whenever the parent kills the child
    // there is already a whole file that must survive.
    if (round == 0) {
      HANDLE ready = CreateFileA("ready", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      CloseHandle(ready);
    }
    // Round 0 saves the A names and then renames to B, round 1 saves B and renames to A. Renaming
    // happens only between saves, so each save sees a single prefix and a file with both can only
    // come from two saves mixed together.
    const char prefix = (round % 2 == 0) ? 'B' : 'A';
    for (uint32_t i = 0; i < kChildForms; ++i) forms[i]->SetEditorID((prefix + std::to_string(i)).c_str());
  }
}

// Takes the shard settings out of the environment for its lifetime, so that
// a child started from a sharded run still runs the test it is asked for.
class WithoutShardSettings {
 public:
  WithoutShardSettings() {
    for (size_t i = 0; i < 2; ++i) {
      const char* value = std::getenv(kNames[i]);
      // Remembers whether the variable was set at all, so that one set to an empty string can be
      // told from one that was missing.
      m_had[i] = value != nullptr;
      // Copied before unsetenv, as the pointer from getenv may no longer be valid once the
      // environment changes.
      if (m_had[i]) m_values[i] = value;
      unsetenv(kNames[i]);
    }
  }
  ~WithoutShardSettings() {
    for (size_t i = 0; i < 2; ++i) {
      // Only variables that were there before are put back; the others stay unset.
      if (m_had[i]) setenv(kNames[i], m_values[i].c_str(), 1);
    }
  }

 private:
  static constexpr const char* kNames[2] = {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"};
  bool m_had[2] = {};
  std::string m_values[2];
};

TEST(QRNDataHandlerSave, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFileComplete) {
  // Must live for the whole test, since each child inherits the environment as it is when
  // CreateProcessA is called.
  const WithoutShardSettings unsharded;
  char program[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof(program)), 0u);
  // The growing delays spread the kills over different points of the saves that follow the first
  // one.
  for (DWORD delay : {0u, 1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u}) {
    TemporaryWorkingFolder folder;
    std::filesystem::create_directories(folder.GetPath() / "Data");
    std::string line = std::string("\"") + program + "\" --gtest_filter=QRNDataHandlerSaveChild.* " + kChildArgument +
                       folder.GetPath().string();
    // CreateProcessA takes a writable command line, so the string is copied to a buffer of its own
    // with a terminating zero.
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &child));
    // Polls about once a millisecond, up to 30000 times, so a child that never gets ready fails
    // the test after some 30 seconds or more instead of blocking it.
    for (int wait = 0; wait < 30000 && !folder.Exists("ready"); ++wait) Sleep(1);
    ASSERT_TRUE(folder.Exists("ready")) << "the child did not finish its first save";
    Sleep(delay);
    TerminateProcess(child.hProcess, 99);
    // TerminateProcess only starts the ending. The file is read after the process is really gone,
    // so that none of its writes are still under way.
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);

    const SavedFile saved = ReadSavedFile("Test.qdp");
    EXPECT_TRUE(saved.m_complete) << "killed after " << delay << " ms";
    // An ASSERT, because the next line reads the first record and needs the list not to be empty.
    ASSERT_EQ(saved.m_records.size(), kChildForms) << "killed after " << delay << " ms";
    const char prefix = saved.m_records[0].m_editorID[0];
    uint32_t sameVersion = 0;
    for (const SavedRecord& record : saved.m_records) sameVersion += record.m_editorID[0] == prefix ? 1 : 0;
    // Either version is accepted, A or B, since the kill may fall before or after the replacement;
    // what counts is that all 3000 records agree with the first.
    EXPECT_EQ(sameVersion, kChildForms) << "a mixed file after " << delay << " ms";
  }
}

// ---- The backups of a save ----------------------------------------------------------------------

namespace {

// The backup that the last save made of Mod.qdp.
std::string LastBackupName() {
  // Worked out from the current counter, so it has to be called before another save moves the
  // counter on.
  return "../Backup/Mod.qdp." + std::to_string((QRNFile::GetBackupCounter() + 9) % 10) + ".bak";
}

}  // namespace

TEST(QRNDataHandlerSave, EachSaveBacksUpTheFileItReplacesAndTheBackupsStayTheOldFiles) {
  DataFolderScope data;
  const std::string original = LoadMasterAndActivePlugin(data);
  NewKeyword("FirstAdded");

  ASSERT_TRUE(data->Save(nullptr));
  // The name is kept now, because after the second save LastBackupName gives the second backup.
  const std::string firstBackup = LastBackupName();
  const std::string firstSaved = data.ReadFile("Mod.qdp");
  NewKeyword("SecondAdded");
  ASSERT_TRUE(data->Save(nullptr));
  const std::string secondBackup = LastBackupName();

  EXPECT_EQ(data.ReadFile(firstBackup), original);
  EXPECT_EQ(data.ReadFile(secondBackup), firstSaved);
  EXPECT_EQ(EditorIDs(ReadSavedFile("Mod.qdp")),
            (std::set<std::string>{"SharedChanged", "PluginGlobal", "FirstAdded", "SecondAdded"}));
  // Every file stands on its own: changing the plugin in place leaves the backups as they are.
  const std::filesystem::path folder = data.GetPath() / "Data";
  // A link count of 1 shows that the backup is a real copy. A hard link would have the same
  // content at this point, but would change along with the plugin on the write below.
  EXPECT_EQ(std::filesystem::hard_link_count(folder / "Mod.qdp"), 1u);
  EXPECT_EQ(std::filesystem::hard_link_count(folder / firstBackup), 1u);
  EXPECT_EQ(std::filesystem::hard_link_count(folder / secondBackup), 1u);
  data.WriteFile("Mod.qdp", "changed in place");
  EXPECT_EQ(data.ReadFile(secondBackup), firstSaved);
}

TEST(QRNDataHandlerSave, AFailedSaveLeavesABackupOfItsOwnBesideTheUntouchedFile) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string before = LoadMasterAndActivePlugin(data);
  for (int i = 0; i < 400; ++i) NewKeyword(("Filler" + std::to_string(i)).c_str());

  ASSERT_FALSE(SaveWithDiskFullAfter(4096));

  EXPECT_EQ(data.ReadFile("Mod.qdp"), before);
  // The backup is made before the new file is written, so it is there, and the counter has moved
  // on, even though the save failed.
  EXPECT_EQ(data.ReadFile(LastBackupName()), before);
  EXPECT_FALSE(data.Exists("Data/Mod.qrn"));
  EXPECT_EQ(std::filesystem::hard_link_count(data.GetPath() / "Data" / "Mod.qdp"), 1u);
  EXPECT_EQ(std::filesystem::hard_link_count(data.GetPath() / "Data" / LastBackupName()), 1u);
  EXPECT_GE(capture.Count("Write Error in QRN file", int(WarningCategory::MasterFile)), 1);
}

TEST(QRNDataHandlerSave, AFirstSaveOfANewPluginMakesNoBackup) {
  DataFolderScope data;
  WriteMasterAndPlugin(data);
  data.Select({"Base.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  NewKeyword("InTheNewPlugin");

  ASSERT_TRUE(data->Save("New.qdp"));

  EXPECT_TRUE(data.Exists("Data/New.qdp"));
  // All ten slots are checked, so the result does not depend on where the counter stands when the
  // test starts.
  for (int n = 0; n < 10; ++n) EXPECT_FALSE(data.Exists("Backup/New.qdp." + std::to_string(n) + ".bak"));
}
