// Attached-script data the editor cannot read whole (a property of a type it
// does not know, cut data, a version too old, bytes past its layout): the part read is bound, the
// record's bytes are kept as read and the data handler's save writes them
// back unchanged; changing the form's scripts in its pane asks first, since
// that drops the unread part. Renumbered forms and a save in the other byte
// order carry the kept bytes, changed field by field as far as their layout
// is known; so do the object values of a plugin whose masters load elsewhere,
// taken into the loaded numbering.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

constexpr uint32_t kActivatorID = 0x00000D10;

std::string Counted(const std::string& text) { return Bytes().U16(uint16_t(text.size())).Text(text, false).Get(); }

// Two scripts; the first's second property has type 9, which no version
// knows, so nothing after it can be read in step.
std::string UnknownTypeData() {
  return Bytes()
      .U16(5).U16(2).U16(2)
      .Raw(Counted("KeptScript")).U8(0).U16(2)
      .Raw(Counted("Count")).U8(3).U8(1).U32(7)
      .Raw(Counted("Odd")).U8(9).U8(1).U32(0xA1B2C3D4)
      .Raw(Counted("LaterScript")).U8(0).U16(0)
      .Get();
}

constexpr uint32_t kTargetID = 0x00000D20, kRenumberedID = 0x00000D21;
// The activator of a plugin loaded third, behind a master it does not name.
constexpr uint32_t kThirdActivatorID = 0x02000D10;

// What follows a property of unknown type: bytes that cannot be told apart
// (a value, then a script naming a form), the same in either byte order.
std::string UnreadTail() {
  return Bytes().U32(0xA1B2C3D4).Raw(Counted("LaterScript")).U8(0).U16(1).Raw(Counted("Far")).U8(1).U8(1)
      .U16(0).U16(0xFFFF).U32(kTargetID).Get();
}

// In either byte order: an int and an object value naming target, then a
// property of unknown type and the tail.
std::string ObjectThenUnknownType(bool big, uint32_t target) {
  auto text = [big](const std::string& t) { return Layout(big).U16(uint16_t(t.size())).Raw(t).Get(); };
  const std::string status(1, '\0');
  return Layout(big).U16(5).U16(2).U16(2)
      .Raw(text("KeptScript")).Raw(status).U16(3)
      .Raw(text("Count")).Raw("\x03\x01").U32(7)
      .Raw(text("Target")).Raw("\x01\x01").U16(0).U16(0xFFFF).U32(target)
      .Raw(text("Odd")).Raw("\x09\x01")
      .Raw(UnreadTail()).Get();
}

// The VMAD sub-record of the form in the saved plugin ("" when it has none).
std::string SavedScriptData(uint32_t formID = kActivatorID) {
  QRNFile file("Mod.qdp", "Data\\");
  std::string found;
  if (file.LoadHeader() != QRNFile::kErrorNone || !file.OpenQRN(false, false)) return found;
  for (bool more = file.HasCurrentHeader(); more; more = file.NextForm()) {
    const QRNRecordHeader& header = file.GetCurrentHeader();
    if (header.IsGroup() || header.m_formID != formID || !file.LoadRecordData()) continue;
    for (uint32_t code = file.GetChunkType(); code != 0; file.NextChunk(), code = file.GetChunkType()) {
      if (code == MakeChunkID("VMAD")) {
        found.assign(reinterpret_cast<const char*>(file.GetChunkPointer()), file.GetChunkSize());
      }
    }
  }
  file.CloseQRN();
  return found;
}

class UnreadScriptDataTest : public ::testing::Test {
 protected:
  void LoadPlugin(const std::string& scriptData) {
    MondrelVM::Create();
    data.WriteFile("Mod.qdp", BuildDataFile(false, {},
                                            {{"ACTI", kActivatorID, "KeptActivator", 0,
                                              Bytes().Chunk("VMAD", scriptData).Get()}}));
    data.Select({}, "Mod.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
  }
  void TearDown() override {
    bound_scripts::Unbind(kActivatorID);
    bound_scripts::Unbind(kRenumberedID);
    bound_scripts::Unbind(kThirdActivatorID);
  }

  LoadCapture capture;
  DataFolderScope data;
};

}  // namespace

TEST_F(UnreadScriptDataTest, DataThatCannotBeReadWholeLoadsAndSavesByteForByte) {
  struct Case {
    const char* name;
    std::string data;
    std::vector<std::string> bound;
  };
  const Case cases[] = {
      {"unknown property type", UnknownTypeData(), {"KeptScript"}},
      // Cut inside the second script's name.
      {"cut", Bytes().U16(5).U16(2).U16(2).Raw(Counted("First")).U8(0).U16(0).U16(9).Text("Se", false).Get(),
       {"First"}},
      // An array counting more elements than the bytes hold.
      {"array past its end", Bytes().U16(5).U16(2).U16(1).Raw(Counted("Arrays")).U8(0).U16(1)
                                 .Raw(Counted("Many")).U8(13).U8(1).U32(1000).U32(1).Get(),
       {"Arrays"}},
      {"version 1", Bytes().U16(1).U16(2).U16(1).Raw(Counted("Old")).U16(0).Get(), {}},
      // Whole scripts, then bytes no layout accounts for (an activator keeps no fragments).
      {"bytes past the layout", Bytes().U16(5).U16(2).U16(1).Raw(Counted("First")).U8(0).U16(0).U32(0x0BADF00D).Get(),
       {"First"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadPlugin(c.data);
    EXPECT_EQ(bound_scripts::Names(kActivatorID), c.bound);
    EXPECT_TRUE(bound_scripts::Policy().HasUnreadScriptData(bound_scripts::FormHandle(kActivatorID)));
    QRNForm::LookupByID(kActivatorID)->SetAltered(true);
    ASSERT_TRUE(data->Save(nullptr));
    EXPECT_EQ(SavedScriptData(), c.data);
    data->ClearData();
  }
}

TEST_F(UnreadScriptDataTest, ChangingTheScriptsAsksFirstAndOnlyYesDropsTheUnreadPart) {
  LoadPlugin(UnknownTypeData());
  const QXScript::ObjectHandle handle = bound_scripts::FormHandle(kActivatorID);
  MessageBoxRecorder boxes;
  NiPointer<MRScript::ListDlg> pane(new MRScript::ListDlg);
  pane->LoadScriptsFromForm(kActivatorID);

  // Unchanged, the pane applies nothing and asks nothing.
  pane->ApplyScriptsToForm(kActivatorID);
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_TRUE(bound_scripts::Policy().HasUnreadScriptData(handle));

  // A change answered No leaves the form's scripts and their data as read.
  ASSERT_TRUE(pane->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString("AddedScript"), 0)));
  boxes.m_answers.push_back(IDNO);
  pane->ApplyScriptsToForm(kActivatorID);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Attached Scripts");
  EXPECT_NE(boxes.m_boxes[0].text.find("drops the part that was not read"), std::string::npos);
  EXPECT_EQ(bound_scripts::Names(kActivatorID), std::vector<std::string>{"KeptScript"});
  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_EQ(SavedScriptData(), UnknownTypeData());

  // Yes binds the pane's scripts; the save writes them and nothing of the unread part.
  boxes.m_answers.push_back(IDYES);
  pane->ApplyScriptsToForm(kActivatorID);
  EXPECT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(bound_scripts::Names(kActivatorID), (std::vector<std::string>{"KeptScript", "AddedScript"}));
  EXPECT_FALSE(bound_scripts::Policy().HasUnreadScriptData(handle));
  QRNForm::LookupByID(kActivatorID)->SetAltered(true);
  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = SavedScriptData();
  EXPECT_NE(saved, UnknownTypeData());
  EXPECT_NE(saved.find("AddedScript"), std::string::npos);
  EXPECT_EQ(saved.find("LaterScript"), std::string::npos);
}

TEST_F(UnreadScriptDataTest, RenumberedFormsRenameTheObjectValuesOfKeptDataAsFarAsItsLayoutIsKnown) {
  struct Case {
    const char* name;
    std::string data;
    std::string renumbered;
    uint32_t unwalked;  // bytes past the known layout, reported
  };
  const std::string version1 = Bytes().U16(1).U16(2).U16(1).Raw(Counted("Old")).U16(0).U16(0).U16(0xFFFF)
                                   .U32(kTargetID).Get();
  // Cut inside an object array: the elements there are renumbered, nothing is left over.
  auto cutArray = [](uint32_t target) {
    return Bytes().U16(5).U16(2).U16(1).Raw(Counted("Arrays")).U8(0).U16(1)
        .Raw(Counted("Many")).U8(11).U8(1).U32(3).U16(0).U16(0xFFFF).U32(target).Get();
  };
  const Case cases[] = {
      {"unknown property type", ObjectThenUnknownType(false, kTargetID), ObjectThenUnknownType(false, kRenumberedID),
       uint32_t(UnreadTail().size())},
      {"cut object array", cutArray(kTargetID), cutArray(kRenumberedID), 0},
      {"version 1", version1, version1, uint32_t(version1.size() - 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.m_reports.clear();
    LoadPlugin(c.data);
    QXTHashMap<uint32_t, uint32_t> formIDs;
    formIDs.Insert(kTargetID, kRenumberedID);
    bound_scripts::Policy().RemapBoundObjects(formIDs, QXTHashMap<QXFixedString, QXFixedString>());
    EXPECT_TRUE(bound_scripts::Policy().HasUnreadScriptData(bound_scripts::FormHandle(kActivatorID)));
    const std::string warning = "Attached-script data of KeptActivator (00000D10) could not be read whole: object "
                                "values in its last " + std::to_string(c.unwalked) + " bytes keep their old form IDs";
    EXPECT_EQ(capture.Count(warning, int(WarningCategory::Scripts)), c.unwalked != 0 ? 1 : 0);
    QRNForm::LookupByID(kActivatorID)->SetAltered(true);
    ASSERT_TRUE(data->Save(nullptr));
    EXPECT_EQ(SavedScriptData(), c.renumbered);
    data->ClearData();
  }

  // A renumbered form takes its kept data along.
  LoadPlugin(UnknownTypeData());
  QXTHashMap<uint32_t, uint32_t> formIDs;
  formIDs.Insert(kActivatorID, kRenumberedID);
  bound_scripts::Policy().RemapBoundObjects(formIDs, QXTHashMap<QXFixedString, QXFixedString>());
  EXPECT_FALSE(bound_scripts::Policy().HasUnreadScriptData(bound_scripts::FormHandle(kActivatorID)));
  EXPECT_TRUE(bound_scripts::Policy().HasUnreadScriptData(bound_scripts::FormHandle(kRenumberedID)));
  EXPECT_EQ(bound_scripts::Policy().GetScriptDataSize(bound_scripts::FormHandle(kRenumberedID)),
            UnknownTypeData().size());
}

TEST_F(UnreadScriptDataTest, KeptDataOfAFileInTheOtherByteOrderIsSwappedFieldByFieldAsFarAsItsLayoutIsKnown) {
  // The activator comes from a master in the other byte order; changed, it is saved into the plugin.
  FixtureBuilder big(true);
  const std::string record =
      big.Record("ACTI", kActivatorID,
                 big.Text("EDID", "KeptActivator") +
                     big.Sub().Chunk("VMAD", ObjectThenUnknownType(true, kTargetID)).Get());
  const std::string group = big.Group(0, uint32_t('A') | uint32_t('C') << 8 | uint32_t('T') << 16 | uint32_t('I') << 24,
                                      record);
  MondrelVM::Create();
  data.WriteFile("Other.qdm", big.File(group), 10);
  data.WriteFile("Mod.qdp", BuildDataFile(false, {}, {}));
  data.Select({"Other.qdm"}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  ASSERT_EQ(bound_scripts::Names(kActivatorID), std::vector<std::string>{"KeptScript"});
  ASSERT_TRUE(bound_scripts::Policy().HasUnreadScriptData(bound_scripts::FormHandle(kActivatorID)));
  capture.m_reports.clear();
  QRNForm::LookupByID(kActivatorID)->SetAltered(true);
  ASSERT_TRUE(data->Save(nullptr));
  // Every field up to the unknown property in this order; the bytes past it as read.
  EXPECT_EQ(SavedScriptData(), ObjectThenUnknownType(false, kTargetID));
  EXPECT_EQ(capture.Count("Attached-script data of KeptActivator (00000D10) could not be read whole: its last " +
                              std::to_string(UnreadTail().size()) + " bytes are saved in the byte order they were "
                                                                    "read in",
                          int(WarningCategory::Scripts)),
            1);
}

TEST_F(UnreadScriptDataTest, KeptDataOfAPluginWhoseMasterLoadsElsewhereNamesItsFormsInTheLoadedNumbering) {
  // The plugin names only Second.qdm as its master; First.qdm, Second's own
  // master, loads before it, so the plugin's 00 (Second's forms) is 01
  // loaded, and its own 01 is 02.
  MondrelVM::Create();
  const std::string first = BuildDataFile(true, {}, {{"KYWD", 0x00000800, "FirstKeyword"}});
  const std::string second =
      BuildDataFile(true, {{"First.qdm", first.size()}}, {{"KYWD", 0x01000000 | kTargetID, "SecondKeyword"}});
  data.WriteFile("First.qdm", first, 30);
  data.WriteFile("Second.qdm", second, 20);
  data.WriteFile("Mod.qdp", BuildDataFile(false, {{"Second.qdm", second.size()}},
                                          {{"ACTI", 0x01000D10, "KeptActivator", 0,
                                            Bytes().Chunk("VMAD", ObjectThenUnknownType(false, kTargetID)).Get()}}),
                 10);
  data.Select({"First.qdm", "Second.qdm"}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The bytes past the unknown property cannot be renumbered: the load says so.
  EXPECT_EQ(capture.Count("Attached-script data of KeptActivator (02000D10) could not be read whole: object values in "
                          "its last " + std::to_string(UnreadTail().size()) + " bytes keep the form IDs of the file "
                          "it was read from",
                          int(WarningCategory::Scripts)),
            1);
  ASSERT_EQ(DataFolderScope::EditorIDOf(0x01000000 | kTargetID), "SecondKeyword");
  ASSERT_EQ(bound_scripts::Names(kThirdActivatorID), std::vector<std::string>{"KeptScript"});
  EXPECT_TRUE(bound_scripts::Policy().HasUnreadScriptData(bound_scripts::FormHandle(kThirdActivatorID)));
  // Saved with both masters, the object value names Second's keyword as 01; the bytes past the unknown property stay.
  QRNForm::LookupByID(kThirdActivatorID)->SetAltered(true);
  ASSERT_TRUE(data->Save(nullptr));
  EXPECT_EQ(SavedScriptData(kThirdActivatorID), ObjectThenUnknownType(false, 0x01000000 | kTargetID));
}
