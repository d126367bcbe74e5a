// Loading the data files: the file list, the masters rules, the load order
// and the record reading into forms.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/misc/GameSettingCollection.h"

namespace {

// Type, form ID and editor ID of the records most master files here hold. Base.qdm has no masters,
// so the top byte 0 means the file itself. A plugin that lists Base.qdm as its one master uses
// byte 0 for Base.qdm and byte 1 for its own forms.
const std::vector<TestRecord> kMasterRecords = {
    {"KYWD", 0x00000801, "MasterKeyword"},
    {"KYWD", 0x00000802, "SharedKeyword"},
    {"GLOB", 0x00000803, "MasterGlobal"},
};

// Master "Base.qdm" and plugin "Mod.qdp": the plugin overrides 0x802 (file byte 0) and adds 0x01000900.
void WriteMasterAndPlugin(const DataFolderScope& data) {
  // The master is built first because the plugin's master entry states its size in bytes.
  const std::string master = BuildDataFile(true, {}, kMasterRecords);
  // The last argument is the file's age: the larger the number, the older the file. At 20 against
  // 10 the master is older than the plugin.
  data.WriteFile("Base.qdm", master, 20);
  data.WriteFile("Mod.qdp",
                 BuildDataFile(false, {{"Base.qdm", master.size()}},
                               {{"KYWD", 0x00000802, "SharedKeywordChanged"}, {"KYWD", 0x01000900, "PluginKeyword"}}),
                 10);
}

// Counts lines, not occurrences: a line that holds the text twice adds 1.
int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace

TEST(QRNDataHandlerLoad, FileListPutsMastersFirstThenPluginsOldestFirstAndSkipsEmptyFiles) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string master = BuildDataFile(true, {}, {});
  // The files are written in an order that differs from the expected one, and their names tell
  // their age. Masters sort as 40 then 5, plugins as 30 then 10, and both masters precede the
  // plugins although Late.qdm is the newest file.
  data.WriteFile("New.qdp", BuildDataFile(false, {}, {}), 10);
  data.WriteFile("Old.qdp", BuildDataFile(false, {}, {}), 30);
  data.WriteFile("Late.qdm", master, 5);
  data.WriteFile("Early.qdm", master, 40);
  // At age 50 this file would stand before Old.qdp if its zero size did not keep it off the list.
  data.WriteFile("Empty.qdp", "", 50);
  data.WriteFile("Notes.txt", "x", 60);

  ASSERT_TRUE(data->BuildFileList("Data\\"));
  std::vector<std::string> names;
  for (QRNFile* file : data->GetFiles()) names.push_back(file->GetFileName());
  EXPECT_EQ(names, (std::vector<std::string>{"Early.qdm", "Late.qdm", "Old.qdp", "New.qdp"}));
}

TEST(QRNDataHandlerLoad, FileListMovesAMasterInFrontOfTheMasterThatNeedsIt) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string base = BuildDataFile(true, {}, {});
  data.WriteFile("Base.qdm", base, 5);  // newer, yet needed by Addon.qdm
  data.WriteFile("Addon.qdm", BuildDataFile(true, {{"Base.qdm", base.size()}}, {}), 40);

  ASSERT_TRUE(data->BuildFileList("Data\\"));
  std::vector<std::string> names;
  for (QRNFile* file : data->GetFiles()) names.push_back(file->GetFileName());
  // Age alone would give Addon.qdm (40) before Base.qdm (5). The dependency outranks the age and
  // pulls Base.qdm forward.
  EXPECT_EQ(names, (std::vector<std::string>{"Base.qdm", "Addon.qdm"}));
}

TEST(QRNDataHandlerLoad, TwoMastersThatNameEachOtherAreReportedAndKeptInTheList) {
  LoadCapture capture;
  DataFolderScope data;
  // Each names the other as its master (sizes do not matter to the order).
  data.WriteFile("First.qdm", BuildDataFile(true, {{"Second.qdm", 0}}, {}), 40);
  data.WriteFile("Second.qdm", BuildDataFile(true, {{"First.qdm", 0}}, {}), 5);
  data.WriteFile("Third.qdm", BuildDataFile(true, {{"First.qdm", 0}}, {}), 1);

  ASSERT_TRUE(data->BuildFileList("Data\\"));  // returns: the reorder no longer runs for ever
  std::vector<std::string> names;
  for (QRNFile* file : data->GetFiles()) names.push_back(file->GetFileName());
  // Neither order of the pair can satisfy both files, so the test fixes just the count and the
  // last place, not which of First.qdm and Second.qdm leads.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names.back(), "Third.qdm");  // a master that needs the pair still comes after it
  // One report for the pair, not one from each side of the circle.
  EXPECT_EQ(capture.Count("need each other as masters", int(WarningCategory::MasterFile)), 1);
}

TEST(QRNDataHandlerLoad, MasterAndPluginLoadInLoadOrderIntoForms) {
  LoadCapture capture;
  DataFolderScope data;
  WriteMasterAndPlugin(data);
  // The first argument lists the selected files, the second names the active plugin. Without the
  // second, as in the next test, the load ends with no active file.
  data.Select({"Base.qdm"}, "Mod.qdp");

  ASSERT_TRUE(data->LoadFiles(false));

  ASSERT_EQ(data->GetLoadedFileCount(), 2u);
  EXPECT_STREQ(data->GetLoadedFile(0)->GetFileName(), "Base.qdm");
  EXPECT_STREQ(data->GetLoadedFile(1)->GetFileName(), "Mod.qdp");
  EXPECT_EQ(data->GetActiveFile(), data->GetLoadedFile(1));
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x00000801), "MasterKeyword");
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x00000802), "SharedKeywordChanged");  // the plugin wins
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x00000803), "MasterGlobal");
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x01000900), "PluginKeyword");  // the plugin's own byte → its load index
  // 0x801, 0x802 and 0x01000900. The override changes the existing form 0x802 rather than adding
  // one, and the GLOB record counts under its own type.
  EXPECT_EQ(data->GetFormCount(kFormTypeKYWD), 3u);

  // The override knows both files and is altered (it belongs to the active plugin); the master's own form is not.
  QRNForm* shared = QRNForm::LookupByID(0x802);
  ASSERT_NE(shared, nullptr);
  // A form lists the files that define it in load order, so index 0 is the master and the last
  // entry is the plugin whose values won.
  EXPECT_EQ(shared->GetFile(0), data->GetLoadedFile(0));
  EXPECT_EQ(shared->GetLastFile(), data->GetLoadedFile(1));
  EXPECT_TRUE(shared->IsAltered());
  EXPECT_FALSE(QRNForm::LookupByID(0x801)->IsAltered());
  EXPECT_NE(QRNForm::LookupByID(0x801)->GetFlags() & QRNForm::kFlagMasterFile, 0u);

  // Every file is closed again, the parents are forgotten.
  for (QRNFile* file : data->GetFiles()) EXPECT_FALSE(file->IsOpen());
  // The current cell and the busy mark are state that lives outside the handler. Left set, they
  // would carry over into whatever touches forms after the load.
  EXPECT_EQ(QRNLoadContext::s_currentCell, nullptr);
  EXPECT_FALSE(FormThreadMarks::Get().m_busy);
  EXPECT_TRUE(capture.m_fatalErrors.empty());
}

TEST(QRNDataHandlerLoad, SelectingAPluginAloneLoadsItsMasterToo) {
  LoadCapture capture;
  DataFolderScope data;
  WriteMasterAndPlugin(data);
  // Base.qdm is not selected here; the load has to select it on finding it among the plugin's
  // masters, and must place it first.
  data.Select({"Mod.qdp"});

  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_TRUE(data->LookupFileByName("Base.qdm")->IsSelected());
  ASSERT_EQ(data->GetLoadedFileCount(), 2u);
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x00000801), "MasterKeyword");
  EXPECT_EQ(data->GetActiveFile(), nullptr);
}

TEST(QRNDataHandlerLoad, APluginWhoseMasterIsMissingEndsTheProgram) {
  LoadCapture capture;
  DataFolderScope data;
  data.WriteFile("Mod.qdp", BuildDataFile(false, {{"Gone.qdm", 100}}, {{"KYWD", 0x01000900, "PluginKeyword"}}));
  data.Select({"Mod.qdp"});

  EXPECT_FALSE(data->LoadFiles(false));  // the capture keeps the fatal error instead of ending the process
  ASSERT_EQ(capture.m_fatalErrors.size(), 1u);
  // rfind with start position 0 can match at the very beginning only, so a result of 0 means the
  // message starts with this text. What follows the file name is left open.
  EXPECT_EQ(capture.m_fatalErrors[0].rfind("Unable to find masterfile: Gone.qdm", 0), 0u) << capture.m_fatalErrors[0];
  EXPECT_EQ(capture.Count("Missing Masterfile: Gone.qdm", int(WarningCategory::MasterFile)), 1);
}

TEST(QRNDataHandlerLoad, TwoUnrelatedMastersAreRefusedUnlessOneListsTheOther) {
  struct Case {
    bool m_secondListsFirst;
    bool m_allowMultiple;
    bool m_loads;
  };
  // The three rows: two unrelated masters are refused, the same two load when the second lists the
  // first, and they also load unrelated when the setting allows it.
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    LoadCapture capture;
    DataFolderScope data;
    const std::string first = BuildDataFile(true, {}, {{"KYWD", 0x801, "FirstKeyword"}});
    data.WriteFile("First.qdm", first, 30);
    std::vector<std::pair<std::string, uint64_t>> masters;
    if (c.m_secondListsFirst) masters.push_back({"First.qdm", first.size()});
    data.WriteFile("Second.qdm", BuildDataFile(true, masters, {{"KYWD", 0x01000801, "SecondKeyword"}}), 10);
    data.Select({"First.qdm", "Second.qdm"});
    // The setting is shared by the whole run, so it is put back to false at the end of the round.
    // The checks between are EXPECTs because a failed ASSERT would leave the test before that
    // line.
    QRNLoadSettings::bAllowMultipleMasterLoads.SetBool(c.m_allowMultiple);

    EXPECT_EQ(data->LoadFiles(false), c.m_loads) << c.m_secondListsFirst << c.m_allowMultiple;
    // A refused load must stop before it creates forms: 0x801 exists exactly when the load
    // succeeded.
    EXPECT_EQ(QRNForm::LookupByID(0x801) != nullptr, c.m_loads);
    EXPECT_FALSE(FormThreadMarks::Get().m_busy);
    QRNLoadSettings::bAllowMultipleMasterLoads.SetBool(false);
  }
}

TEST(QRNDataHandlerLoad, APluginFormWithAMasterIDThatNoMasterDefinesIsReportedAndStillCreated) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string master = BuildDataFile(true, {}, kMasterRecords);
  data.WriteFile("Base.qdm", master, 20);
  // The top byte 0 of 0x00000999 points at Base.qdm, which defines 0x801 to 0x803 and nothing
  // else. The record therefore claims to override a form that does not exist.
  data.WriteFile("Mod.qdp", BuildDataFile(false, {{"Base.qdm", master.size()}}, {{"KYWD", 0x00000999, "Orphan"}}), 10);
  data.Select({"Mod.qdp"});

  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_EQ(capture.Count("File 'Mod.qdp' contains a form with a master file ID but no match in the master file: "
                          "(00000999)",
                          int(WarningCategory::Forms)),
            1);
  // The form keeps the master-range ID it was written with; the load warns but does not move it
  // into the plugin's own range.
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x00000999), "Orphan");
}

TEST(QRNDataHandlerLoad, TheSameIDTwiceInOnePluginGivesTheSecondRecordANewID) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string master = BuildDataFile(true, {}, kMasterRecords);
  data.WriteFile("Base.qdm", master, 20);
  // Both records carry 0x01000900, the plugin's own range, so neither is an override of a master's
  // form.
  data.WriteFile("Mod.qdp",
                 BuildDataFile(false, {{"Base.qdm", master.size()}},
                               {{"KYWD", 0x01000900, "First"}, {"KYWD", 0x01000900, "Second"}}),
                 10);
  data.Select({"Base.qdm"}, "Mod.qdp");

  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_EQ(capture.Count("Duplicate form ID (01000900) encountered in file 'Mod.qdp'.", int(WarningCategory::Forms)),
            1);
  EXPECT_EQ(capture.Count("Assigning duplicate ID form new ID", int(WarningCategory::Forms)), 1);
  // The second form must get a free ID without being set to the taken one, or the first would lose
  // its place in the ID map.
  EXPECT_EQ(capture.Count("SetFormID bashing"), 0);
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x01000900), "First");
  ASSERT_EQ(data->GetFormCount(kFormTypeKYWD), 4u);  // two of the master, two of the plugin
  // The type's array follows the order of loading: indexes 0 and 1 are the master's keywords, 2 is
  // First and 3 is Second.
  QRNForm* second = data->GetFormAt(kFormTypeKYWD, 3);
  EXPECT_STREQ(second->GetFormEditorID(), "Second");
  EXPECT_NE(second->GetFormID(), 0x01000900u);
  // The new ID must stay within the plugin's load index: the top byte is 1, as in 0x01000900.
  EXPECT_EQ(second->GetFormID() >> 24, 1u);
  EXPECT_EQ(QRNForm::LookupByID(second->GetFormID()), second);
}

TEST(QRNDataHandlerLoad, ARecordOfTheWrongTypeIsSkippedWithItsWarning) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string master = BuildDataFile(true, {}, kMasterRecords);
  data.WriteFile("Base.qdm", master, 20);
  // 0x801 is a KYWD in the master, and the plugin offers a GLOB under that ID. An override may
  // change a form's data but not its type.
  data.WriteFile("Mod.qdp", BuildDataFile(false, {{"Base.qdm", master.size()}}, {{"GLOB", 0x00000801, "NotAGlobal"}}),
                 10);
  data.Select({"Mod.qdp"});

  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_EQ(capture.Count("Form (00000801) in file \"Mod.qdp\" has wrong type.\n\nShould be:\tKYWD\nIs:\t\tGLOB",
                          int(WarningCategory::Forms)),
            1);
  // The skipped record is reported a second time under another category: the first report names
  // the two types, this one that the record was passed over.
  EXPECT_EQ(capture.Count("unrecognized form", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x801), "MasterKeyword");
}

TEST(QRNDataHandlerLoad, ProgressShowsEachPercentageOnceAndNeverZero) {
  LoadCapture capture;
  DataFolderScope data;
  std::vector<TestRecord> records;
  // With 300 records there are about three to each percentage, so a line sent for each record
  // would give far more than the 100 expected.
  for (uint32_t i = 0; i < 300; ++i) records.push_back({"KYWD", 0x801 + i, "Keyword" + std::to_string(i)});
  data.WriteFile("Big.qdm", BuildDataFile(true, {}, records));
  data.Select({"Big.qdm"});

  ASSERT_TRUE(data->LoadFiles(false));
  std::vector<std::string> progress;
  // The capture holds the other status lines of the load too, so the progress lines are picked out
  // by their prefix.
  for (const std::string& text : capture.m_statusTexts) {
    if (text.rfind("读取档案 ", 0) == 0) progress.push_back(text);
  }
  ASSERT_EQ(progress.size(), 100u);
  EXPECT_EQ(progress.front(), "读取档案 1% (Big.qdm)");
  EXPECT_EQ(progress.back(), "读取档案 100% (Big.qdm)");
  EXPECT_EQ(CountContaining(capture.m_statusTexts, "读取档案 0%"), 0);
  EXPECT_EQ(data->GetFormCount(kFormTypeKYWD), 300u);
}

namespace {
// Stands in for the message box: whatever the text, the caption or the flags, the answer is Yes.
int AnswerYes(const char*, const char*, uint32_t) { return IDYES; }
}  // namespace

TEST(QRNDataHandlerLoad, AWrongRecordCountIsCorrectedWhenTheUserAgrees) {
  DataFolderScope data;
  // The last argument makes the header claim 5 records although the file holds 3, which is what
  // brings up the question.
  data.WriteFile("Mod.qdp", BuildDataFile(false, {}, {{"KYWD", 0x900, "Keyword"}}, 5));
  data.Select({"Mod.qdp"});
  InitMessageHandler(false, false, true, true, &AnswerYes);  // boxes answered Yes
  MessageHandler* asking = GetMessageHandler();

  const bool loaded = data->LoadFiles(false);
  // The handler is deleted before the result is checked, because a failed ASSERT returns at once
  // and would leave it installed for the tests that follow.
  delete asking;  // no handler is left behind, as after every other test
  ASSERT_TRUE(loaded);
  // A fresh file object reads the header from disk. The handler's own object could show a
  // corrected count that was never written.
  QRNFile reread("Mod.qdp", "Data\\");
  ASSERT_EQ(reread.LoadHeader(), QRNFile::kErrorNone);
  EXPECT_EQ(reread.GetRecordCount(), 3u);  // the header record, the group and the record
  EXPECT_EQ(reread.GetVersion(), 0.94f);   // the rewrite keeps the file's version
  reread.CloseQRN();
}

TEST(QRNDataHandlerLoad, AHeaderWithoutHEDRIsNotRewrittenByTheCountRepair) {
  LoadCapture capture;
  DataFolderScope data;
  // An old header (CNAM first, no HEDR): its count reads as 0 and does not match.
  const std::string header = Bytes().Chunk("CNAM", std::string("Old author", 11)).Chunk("INTV", Bytes().U32(1).Get()).Get();
  // Drops the builder's whole header, the first 52 bytes, and keeps what follows it, so that the
  // hand-made header can take its place.
  const std::string body = BuildDataFile(false, {}, {{"KYWD", 0x900, "Keyword"}}).substr(24 + 6 + 12 + 10);
  // The second field is the size of the header data, so the header has to be complete before this
  // line is put together.
  const std::string file =
      Bytes().Sig("QRN4").U32(uint32_t(header.size())).U32(0).U32(0).U32(0).U16(40).U16(0).Raw(header).Get() + body;
  data.WriteFile("Old.qdp", file);
  data.Select({"Old.qdp"});
  // Yes would permit the rewrite, so an unchanged file shows that the repair itself held back and
  // not that the user declined.
  InitMessageHandler(false, false, true, true, &AnswerYes);  // the question is answered Yes
  MessageHandler* asking = GetMessageHandler();
  const bool loaded = data->LoadFiles(false);
  delete asking;
  ASSERT_TRUE(loaded);
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x900), "Keyword");
  // The comparison sits inside EXPECT_TRUE so that a failure prints the short message instead of
  // two binary files.
  EXPECT_TRUE(data.ReadFile("Old.qdp") == file) << "the file was changed";
}

TEST(QRNDataHandlerLoad, ADamagedRecordIsSkippedAndTheLoadGoesOn) {
  LoadCapture capture;
  DataFolderScope data;
  // A compressed record whose zlib stream is broken, then a sound record.
  TestRecord broken{"KYWD", 0x900, "", QRNFile::kRecordFlagCompressed, Bytes().U32(64).Raw("not a zlib stream").Get()};
  // The broken record stands first on purpose: Sound can be read only if the loader finds the next
  // record after giving up on this one.
  data.WriteFile("Mod.qdp", BuildDataFile(false, {}, {broken, {"KYWD", 0x901, "Sound"}}));
  data.Select({"Mod.qdp"});

  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_EQ(DataFolderScope::EditorIDOf(0x901), "Sound");
  EXPECT_EQ(QRNForm::LookupByID(0x900), nullptr);
  EXPECT_EQ(capture.Count("unrecognized form", int(WarningCategory::MasterFile)), 1);
}

TEST(QRNDataHandlerLoad, GameSettingRecordsSetTheirSettingAndUnknownNamesGetOneOfTheirOwn) {
  // Declared outside the inner block, so the setting outlives the capture and the data folder that
  // worked with it.
  GameSetting known("iTestLoadedGameSetting", int32_t(1));
  {
    LoadCapture capture;
    DataFolderScope data;
    const std::string value42 = Bytes().Chunk("DATA", Bytes().U32(42).Get()).Get();
    const std::string value7 = Bytes().Chunk("DATA", Bytes().U32(7).Get()).Get();
    data.WriteFile("Base.qdm", BuildDataFile(true, {},
                                             {{"GMST", 0x900, "iTestLoadedGameSetting", 0, value42},
                                              {"GMST", 0x901, "iTestUnknownGameSetting", 0, value7}}));
    data.Select({"Base.qdm"});

    ASSERT_TRUE(data->LoadFiles(false));
    // The record finds the program's setting by its editor ID and writes into that object: its
    // value goes from 1 to 42.
    EXPECT_EQ(known.GetInt(), 42);
    EXPECT_EQ(capture.Count("GameSetting 'iTestUnknownGameSetting' in file 'Base.qdm' is not recognized by the "
                            "current EXE.",
                            int(WarningCategory::MasterFile)),
              1);
    // No such setting existed before, so the load made one and registered it in the collection
    // with the value 7 from its record.
    Setting* created = GameSettingCollection::GetSingleton()->Find("iTestUnknownGameSetting");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetInt(), 7);
    // The handler must let go of its forms before the setting is deleted, or the clear would run
    // into a deleted object.
    data->ClearData();
    delete static_cast<GameSetting*>(created);  // kept for the run in the program; this test cleans up
  }
}

namespace {

// A sink that counts how often it is called. It ignores the event and its source, so what is
// tested is the number of events and not their content.
class ScriptsInitializedCounter : public QXTEventSink<ScriptsInitializedEvent> {
 public:
  QXEventResult ProcessEvent(const ScriptsInitializedEvent*, QXTEventSource<ScriptsInitializedEvent>*) override {
    ++m_count;
    return QXEventResult::Continue;
  }
  int m_count = 0;
};

}  // namespace

// Entry 14 of the AI event table tells once per load that the scripts are initialised.
TEST(QRNDataHandlerLoad, EachLoadTellsTheEventTableOnceThatItsScriptsAreInitialised) {
  ScriptsInitializedCounter counter;
  // The event source is not tied to this test while the counter is a local, so the counter has to
  // be taken off the source before it goes out of scope.
  AIEventSourceTable::GetScriptsInitializedSource().AddEventSink(&counter);
  {
    LoadCapture capture;
    DataFolderScope data;
    data.WriteFile("Base.qdm", BuildDataFile(true, {}, {{"KYWD", 0x900, "Keyword"}}));
    data.Select({"Base.qdm"});
    ASSERT_TRUE(data->LoadFiles(false));
    EXPECT_EQ(counter.m_count, 1);
    // The second load runs on the same handler without a clear by the test. The counter is not
    // reset, so going from 1 to 2 means one event for each load.
    ASSERT_TRUE(data->LoadFiles(false));
    EXPECT_EQ(counter.m_count, 2);
  }
  AIEventSourceTable::GetScriptsInitializedSource().UnregisterSink(&counter);
}

// After the default object manager resolves, the default land texture takes
// its landscape material (row 28); without a default land texture nothing changes.
TEST(QRNDataHandlerLoad, TheDefaultLandTextureTakesTheDefaultLandscapeMaterial) {
  // One texture serves both rounds, which makes their order matter. The round without a default
  // comes first and must leave its material null; the other way round, the material set earlier
  // would still be there.
  QRNLandTexture landTexture;
  for (QRNLandTexture* defaultTexture : {static_cast<QRNLandTexture*>(nullptr), &landTexture}) {
    LoadCapture capture;
    DataFolderScope data;
    // The key is taken from the manager's own row, so the DNAM pair below matches that row
    // whatever its key is. The pair then maps this key to form 0x901, the MATT record.
    const uint32_t key =
        VLTDefaultObjectManager::GetDefaultObjectData(VLTDefaultObjectManager::kLandscapeMaterial)->m_key;
    const std::string pairs = Bytes().Chunk("DNAM", Bytes().U32(key).U32(0x901).Get()).Get();
    data.WriteFile("Base.qdm", BuildDataFile(true, {},
                                             {{"KYWD", 0x900, "Keyword"}, {"MATT", 0x901, "Stone"},
                                              {"DOBJ", VLTDefaultObjectManager::kFormID, "", 0, pairs}}));
    data.Select({"Base.qdm"});
    QRNLandTexture::SetDefault(defaultTexture);
    const bool loaded = data->LoadFiles(false);
    // The default is taken back before the ASSERT, so that a failed load does not leave the shared
    // default pointing at this test's local texture.
    QRNLandTexture::SetDefault(nullptr);
    ASSERT_TRUE(loaded);
    QRNForm* material = QRNForm::LookupByID(0x901);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(VLTDefaultObjectManager::kLandscapeMaterial),
              material);
    // Null in the first round, the Stone form in the second. The manager has resolved the material
    // in both, so the difference comes from the default texture alone.
    EXPECT_EQ(landTexture.GetMaterialType(), defaultTexture != nullptr ? material : nullptr);
  }
}

// The program's own settings have no form ID until something gives them one:
// with "bCheckOutNewStringGameSettings:General" the load gives every string
// setting its ID (the other types keep none); a setting that takes a changed
// value from a working copy gets one too, so that it can be saved.
TEST(QRNDataHandlerLoad, NewStringGameSettingsGetFormIDsAfterTheLoadWhenAskedAndAChangedSettingGetsOne) {
  // The same load runs with the option off and then on. The settings are created anew each round,
  // so an ID given in one cannot be seen in the other.
  for (const bool assign : {false, true}) {
    GameSetting text("sTestNewStringGameSetting", "old text");
    GameSetting number("iTestNewIntGameSetting", int32_t(3));
    LoadCapture capture;
    DataFolderScope data;
    data.WriteFile("Base.qdm", BuildDataFile(true, {}, {{"KYWD", 0x900, "Keyword"}}));
    data.Select({"Base.qdm"});
    QRNLoadSettings::bCheckOutNewStringGameSettings.SetBool(assign);
    const bool loaded = data->LoadFiles(false);
    QRNLoadSettings::bCheckOutNewStringGameSettings.SetBool(false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(text.GetFormID() != 0, assign);
    // Holds in both rounds, because the option concerns string settings. It also shows that the ID
    // checked further down comes from copying the value back.
    EXPECT_EQ(number.GetFormID(), 0u);
    EXPECT_EQ(capture.Count("Assigning ID for GameSetting 'sTestNewStringGameSetting'.", int(WarningCategory::Default)),
              assign ? 1 : 0);
    if (assign) {
      EXPECT_EQ(QRNForm::LookupByID(text.GetFormID()), static_cast<QRNForm*>(&text));
    }

    // The list window's working copy hands a changed value back.
    std::unique_ptr<QRNForm> copyForm(data->CreateFormByType(kFormTypeGMST));
    ASSERT_NE(copyForm, nullptr);
    copyForm->MakeTemporary();
    auto* copy = dynamic_cast<GameSetting*>(copyForm.get());
    ASSERT_NE(copy, nullptr);
    copy->CopyForm(&number);
    // Copying takes over the value but not the name: the working copy is still called iDefault and
    // not iTestNewIntGameSetting.
    EXPECT_STREQ(copy->GetName(), "iDefault");
    copy->SetInt(12);
    // The way back changes 3 to 12. This change is what gives the setting its form ID, and the
    // lookup below shows that the ID is registered as well.
    number.CopyForm(copy);
    EXPECT_EQ(number.GetInt(), 12);
    EXPECT_NE(number.GetFormID(), 0u);
    EXPECT_EQ(QRNForm::LookupByID(number.GetFormID()), static_cast<QRNForm*>(&number));
  }
}

TEST(QRNDataHandlerLoad, MoreThan254FilesBesideTheActivePluginEndTheProgram) {
  // The active plugin comes on top of the number given: 253 plus 1 makes 254 files and loads, 254
  // plus 1 makes 255 and is refused.
  for (const auto& [plugins, fatal] : {std::pair<int, bool>{253, false}, std::pair<int, bool>{254, true}}) {
    LoadCapture capture;
    DataFolderScope data;
    std::vector<std::string> names;
    for (int i = 0; i < plugins; ++i) {
      names.push_back("Plugin" + std::to_string(i) + ".qdp");
      // The ages fall from 1000, so Plugin0 is the oldest and the plugins sort in the order of
      // their numbers.
      data.WriteFile(names.back(), BuildDataFile(false, {}, {}), 1000 - i);
    }
    data.WriteFile("Active.qdp", BuildDataFile(false, {}, {{"KYWD", 0x900, "ActiveKeyword"}}));
    data.Select(names, "Active.qdp");

    EXPECT_EQ(data->LoadFiles(false), !fatal) << plugins;
    EXPECT_EQ(capture.m_fatalErrors.size(), fatal ? 1u : 0u) << plugins;
    if (fatal) {
      EXPECT_EQ(capture.m_fatalErrors[0].rfind("Too many selected files to compile!", 0), 0u);
    } else {
      EXPECT_EQ(data->GetLoadedFileCount(), 254u);
      // With 254 files the indexes run from 0 to 253, and the active plugin takes the last one.
      // 253 is 0xFD, so its record 0x900 becomes form 0xFD000900.
      EXPECT_EQ(data->GetActiveFile()->GetLoadIndex(), 253u);
      EXPECT_EQ(DataFolderScope::EditorIDOf(0xFD000900), "ActiveKeyword");
    }
  }
}

TEST(QRNDataHandlerLoad, TheFileListCreatesTheUsersOwnPluginWhenAsked) {
  LoadCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bLoadTheUserPlugin.SetBool(true);
  const bool built = data->BuildFileList("Data\\");
  // Switched off before the result is checked; a failed ASSERT would otherwise leave the option on
  // for later tests.
  QRNLoadSettings::bLoadTheUserPlugin.SetBool(false);
  ASSERT_TRUE(built);
  char user[200];
  // GetUserNameA reads the buffer size from this variable and writes the length of the name back
  // into it, so it must be set before the call.
  DWORD length = sizeof(user);
  ASSERT_TRUE(GetUserNameA(user, &length));
  const std::string name = std::string(user) + ".qdp";
  EXPECT_EQ(capture.Count("Creating new user plugin '" + name + ".", int(WarningCategory::InGame)), 1);
  ASSERT_NE(data->LookupFileByName(name.c_str()), nullptr);
  // Reading the header from disk proves that the plugin was written as a valid file and not merely
  // entered in the list.
  QRNFile reread(name.c_str(), "Data\\");
  EXPECT_EQ(reread.LoadHeader(), QRNFile::kErrorNone);
  EXPECT_EQ(reread.GetRecordCount(), 1u);  // the header record, which the count includes
  reread.CloseQRN();
}

namespace {

// Version control on, with the network master folder "Net/" of the data folder's parent.
class NetworkFolderServices : public FakeVersionControl {
 public:
  // Version control is switched on for the lifetime of this object and off again by the
  // destructor, so each case leaves the shared setting as the next test expects it.
  explicit NetworkFolderServices(std::string folder) : m_networkFolder(std::move(folder)) {
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
  ~NetworkFolderServices() override { QRNLoadSettings::bUseVersionControl.SetBool(false); }
  const char* GetNetworkDataFolder() const override { return m_networkFolder.c_str(); }

 private:
  std::string m_networkFolder;
};

// Answers each question by its caption and records the captions asked.
struct NetworkBoxes {
  // The message handler takes a plain function pointer, so the answers and the record of what was
  // asked have to be static members.
  static int Answer(const char* text, const char* caption, uint32_t) {
    // Returns before anything is recorded, so that log lines shown as boxes do not add to the
    // number of questions a case expects.
    if (caption != nullptr && std::string(caption) == "Warning") return IDOK;  // the load's log lines
    s_captions.push_back(caption != nullptr ? caption : "");
    s_texts.push_back(text != nullptr ? text : "");
    // Looks at the caption just stored, in which a null has already become an empty string and can
    // be compared without a further check.
    if (s_captions.back() == "File Update Available") return s_updateAnswer;
    if (s_captions.back() == "Come On. Update. Trust me.") return s_delocalizedAnswer;
    return IDOK;
  }
  static inline std::vector<std::string> s_captions;
  static inline std::vector<std::string> s_texts;
  static inline int s_updateAnswer = IDNO;
  static inline int s_delocalizedAnswer = IDNO;
};

}  // namespace

// A selected master whose network copy has another time: Yes takes the
// network version (the local one kept in "Backup"), No keeps the local one,
// Cancel stops the load; a delocalised master asks a second time on No.
TEST(QRNDataHandlerLoad, AMasterOfAnotherTimeOnTheNetworkIsTakenWhenTheUserAgrees) {
  struct Case {
    bool m_localized;
    int m_updateAnswer;
    int m_delocalizedAnswer;
    bool m_loads;
    bool m_takesNetwork;
    size_t m_boxes;
  };
  // The fourth row, for example: a localized network question is answered No, the second question
  // Yes, so the network file is taken after two boxes. Cancel in the third row stops after one box
  // with nothing loaded.
  const Case cases[] = {
      {false, IDYES, IDNO, true, true, 1},    {false, IDNO, IDNO, true, false, 1},
      {false, IDCANCEL, IDNO, false, false, 1}, {true, IDNO, IDYES, true, true, 2},
      {true, IDNO, IDNO, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.m_updateAnswer << " localized " << c.m_localized);
    LoadCapture capture;
    DataFolderScope data;
    std::string local = BuildDataFile(true, {}, {{"KYWD", 0x801, "LocalKeyword"}});
    // Offset 8 is the record header's third field, after the four-byte signature and the four-byte
    // size. Setting 0x80 in its lowest byte marks the local master as localized; the network copy
    // stays without the mark, so the two files differ there too.
    if (c.m_localized) local[8] = char(local[8] | 0x80);
    const std::string network = BuildDataFile(true, {}, {{"KYWD", 0x801, "NetworkKeyword"}});
    // The age of 100 gives the local file another time than the network copy, which is written
    // just now. Without that difference no question would come up.
    data.WriteFile("Base.qdm", local, 100);
    std::filesystem::create_directories(data.GetPath() / "Net");
    {
      std::ofstream out(data.GetPath() / "Net" / "Base.qdm", std::ios::binary);
      out << network;
    }
    // The trailing slash is added here because the folder is handed out as a prefix for file
    // names.
    NetworkFolderServices services((data.GetPath() / "Net").string() + "/");
    NetworkBoxes::s_captions.clear();
    NetworkBoxes::s_updateAnswer = c.m_updateAnswer;
    NetworkBoxes::s_delocalizedAnswer = c.m_delocalizedAnswer;
    InitMessageHandler(false, false, true, true, &NetworkBoxes::Answer);
    MessageHandler* asking = GetMessageHandler();
    data.Select({"Base.qdm"});

    const bool loaded = data->LoadFiles(false);
    EXPECT_EQ(loaded, c.m_loads);
    EXPECT_EQ(NetworkBoxes::s_captions.size(), c.m_boxes) << testing::PrintToString(NetworkBoxes::s_texts);
    EXPECT_FALSE(FormThreadMarks::Get().m_busy);
    if (c.m_loads) {
      EXPECT_EQ(DataFolderScope::EditorIDOf(0x801), c.m_takesNetwork ? "NetworkKeyword" : "LocalKeyword");
    }
    // Checked for the cancelled load as well: without a Yes, the local file must remain byte for
    // byte as it was.
    EXPECT_EQ(data.ReadFile("Base.qdm"), c.m_takesNetwork ? network : local);
    EXPECT_EQ(std::filesystem::exists(data.GetPath() / "Backup" / "Base.qdm"), c.m_takesNetwork);
    if (c.m_takesNetwork) {
      // The old local file is kept, and the copy now counts as the network version: no question next time.
      std::ifstream backup(data.GetPath() / "Backup" / "Base.qdm", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), local);
      // The captions are emptied so that the check after the second load sees new questions only.
      // The clear lets that load read the copied file from the start.
      NetworkBoxes::s_captions.clear();
      data->ClearData();
      EXPECT_TRUE(data->LoadFiles(false));
      EXPECT_TRUE(NetworkBoxes::s_captions.empty());
      EXPECT_TRUE(data->LookupFileByName("Base.qdm")->IsNetworkCopyCurrent());
    }
    // Deleted at the very end, since the second load above still needs the handler to record a
    // question if one came up.
    delete asking;
  }
}
