// The built-in forms and ClearData.

#include "QRNShared/FileIO/QRNDataHandler.h"

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

namespace {

// Walks the handler's array for one type by index and counts the forms whose ID lies between first
// and last, both ends included. Passing the same ID twice, as for 0x3B below, asks how many forms
// of that type carry exactly that ID.
uint32_t CountOfType(QRNDataHandler* handler, uint8_t type, uint32_t first, uint32_t last) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < handler->GetFormCount(type); ++i) {
    const uint32_t id = handler->GetFormAt(type, i)->GetFormID();
    count += id >= first && id <= last ? 1 : 0;
  }
  return count;
}

}  // namespace

TEST(QRNDataHandlerDefaults, BuiltInFormsExistWithTheirIDsNamesAndPointers) {
  ReportCapture capture;
  HandlerTestScope handler;
  handler->CreateDefaultObjects();

  // One expected built-in form per row. A null model skips the path check, while an empty one, as
  // for MultiBoundMarker, is still compared and demands an empty path.
  struct Case {
    uint32_t formID;
    const char* editorID;
    uint8_t type;
    const char* model;  // null: not checked
  };
  const Case cases[] = {
      {0x3B, "XMarker", kFormTypeSTAT, "MarkerX.nif"},
      {0x10, "MapMarker", kFormTypeSTAT, "Marker_Map.NIF"},
      {0x15, "MultiBoundMarker", kFormTypeSTAT, ""},
      {0x4, "PrisonMarker", kFormTypeDOOR, "Marker_Prison.nif"},
      {0xE, "LootBag", kFormTypeCONT, "Clutter\\Sack01.NIF"},
      {0x7, "Player", kFormTypeNPC_, nullptr},
      {0x3A, "TimeScale", kFormTypeGLOB, nullptr},
      {0x28A, "OstrelPersistenceForm", kFormTypeNONE, nullptr},
      {0x1E, "NoZoneZone", kFormTypeECZN, nullptr},
      {0x5B, "Root", kFormTypeSMBN, nullptr},
      {0x161, "DefaultImageSpaceExterior", kFormTypeIMGS, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editorID);
    QRNForm* form = QRNForm::LookupByID(c.formID);
    // Has to be an ASSERT, because the lines below dereference the form; the trace above names the
    // row that failed.
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(form->GetFormEditorID(), c.editorID);
    EXPECT_EQ(form->GetFormType(), c.type);
    EXPECT_FALSE(form->IsAltered());
    if (c.model != nullptr) {
      QXString path;
      form->GetModelPath(path);
      EXPECT_STREQ(path.c_str(), c.model);
    }
  }
  // The built-in slot and the ID map must lead to the same object, not to two forms that look
  // alike.
  EXPECT_EQ(QRNBuiltInForms::Get(BuiltInForm::XMarker), QRNForm::LookupByID(0x3B));
  EXPECT_STREQ(QRNForm::LookupByID(0x1F5)->GetFullName(), "Water Explosion");
  auto* climate = dynamic_cast<QRNClimate*>(QRNForm::LookupByID(0x15F));
  ASSERT_NE(climate, nullptr);
  EXPECT_STREQ(climate->GetSunTexture(), "Sky\\Sun.dds");
  ASSERT_EQ(climate->GetWeatherList().GetCount(), 1u);
  // Compares the climate's weather with the form the ID map gives for 0x15E. The next line is
  // needed because two null pointers would compare equal here.
  EXPECT_EQ(static_cast<QRNForm*>(climate->GetWeatherList().GetEntry(0)->m_weather), QRNForm::LookupByID(0x15E));
  EXPECT_NE(QRNForm::LookupByID(0x15E), nullptr);
  EXPECT_EQ(climate->GetWeatherList().GetEntry(0)->m_chance, 100);

  // DefaultWorld first; the player reference persistent and not in the REFR array.
  ASSERT_GT(handler->GetFormCount(kFormTypeWRLD), 0u);
  EXPECT_STREQ(handler->GetFormAt(kFormTypeWRLD, 0)->GetFormEditorID(), "DefaultWorld");
  QRNObjectREFR* player = QRNBuiltInForms::GetPlayerRef();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetFormID(), 0x14u);
  EXPECT_TRUE(player->IsPersistent());
  EXPECT_TRUE(player->HasHandle());
  EXPECT_EQ(player->GetBaseObject(), QRNForm::LookupByID(0x7));
  // The player reference is reached through its slot and its ID 0x14, so code that walks the REFR
  // array does not meet it.
  EXPECT_EQ(handler->GetFormCount(kFormTypeREFR), 0u);
  EXPECT_EQ(capture.m_reports.size(), 0u);

  handler->ClearData();
  EXPECT_EQ(capture.Count("was not freed"), 0);
  // The clear has to empty the slot as well as the ID map; a slot left filled would point at a
  // form that no longer exists.
  EXPECT_EQ(QRNBuiltInForms::Get(BuiltInForm::XMarker), nullptr);
  EXPECT_EQ(QRNForm::LookupByID(0x3B), nullptr);
}

TEST(QRNDataHandlerDefaults, AnExistingFormOfTheRowsClassIsKeptAndPublished) {
  ReportCapture capture;
  HandlerTestScope handler;
  // As a master that defines XMarker would have loaded it before.
  auto* loaded = new QRNObjectSTAT();
  // The form takes the ID of the XMarker row before the defaults are created. That is what lets
  // CreateDefaultObjects find it and keep it instead of making its own.
  loaded->SetFormID(0x3B, true);
  loaded->SetEditorID("XMarker");
  loaded->SetModelPath("Custom.nif");
  handler->AddForm(loaded);
  // A DefaultWorld that is not first is moved to the front.
  QRNForm* other = new QRNWorldSpace();
  auto* defaultWorld = new QRNWorldSpace();
  defaultWorld->SetFormID(0x3C, true);
  handler->AddForm(defaultWorld);
  handler->AddForm(other);

  handler->CreateDefaultObjects();
  EXPECT_EQ(QRNForm::LookupByID(0x3B), loaded);
  EXPECT_EQ(QRNBuiltInForms::Get(BuiltInForm::XMarker), loaded);
  // The default row would have given MarkerX.nif, so the custom path shows that the loaded form
  // was not overwritten.
  EXPECT_STREQ(loaded->GetModelPathText(), "Custom.nif");
  // CountOfType takes a plain handler pointer, which the scope object hands out through its arrow
  // operator. A count of 2 would mean a second marker had been added beside the loaded one.
  EXPECT_EQ(CountOfType(handler.operator->(), kFormTypeSTAT, 0x3B, 0x3B), 1u);
  EXPECT_EQ(handler->GetFormAt(kFormTypeWRLD, 0), defaultWorld);
  // Two worlds went in and two are there, so no further DefaultWorld was created beside the one
  // with ID 0x3C.
  EXPECT_EQ(handler->GetFormCount(kFormTypeWRLD), 2u);
  handler->ClearData();
  EXPECT_EQ(capture.Count("was not freed"), 0);
}

TEST(QRNDataHandlerDefaults, EachCallAfterAClearGivesOneHelpMessagePerSlot) {
  ReportCapture capture;
  HandlerTestScope handler;
  // The second round starts from what ClearData left behind. Slots or IDs surviving the first
  // round would show up as a wrong count, a leak report or a bashing report.
  for (int round = 0; round < 2; ++round) {
    handler->CreateDefaultObjects();
    // The range 0x168 to 0x187 spans 32 IDs, of which 16 must belong to MESG forms; forms of other
    // types in the range are not counted.
    EXPECT_EQ(CountOfType(handler.operator->(), kFormTypeMESG, 0x168, 0x187), 16u);
    EXPECT_STREQ(QRNForm::LookupByID(0x168 + 5)->GetFormEditorID(), "HelpKelboxItems");
    handler->ClearData();
  }
  EXPECT_EQ(capture.Count("was not freed"), 0);
  EXPECT_EQ(capture.Count("bashing"), 0);
}

TEST(QRNDataHandlerClear, NothingLoadedClearsWithoutWarningsAndKeepsTheCounter) {
  ReportCapture capture;
  // The scope starts the form ID counter at 0x900. With no active file to let go of, the clear
  // must leave that value alone.
  HandlerTestScope handler(0x00000900);
  EXPECT_TRUE(handler->ClearData());
  EXPECT_EQ(handler->GetNextFormIDCounter(), 0x900u);
  EXPECT_EQ(capture.m_reports.size(), 0u);
}

TEST(QRNDataHandlerClear, GameSettingsKeepTheirValueButLoseTheirFormID) {
  ReportCapture capture;
  HandlerTestScope handler;
  // The setting lives on the stack, so the clear must let go of it without deleting it. Its value
  // stays at 42 while its form ID returns to 0.
  GameSetting setting("iClearTestValue", int32_t(42));
  setting.SetFormID(0x123, true);
  handler->AddForm(&setting);
  handler->ClearData();
  EXPECT_EQ(setting.GetInt(), 42);
  EXPECT_EQ(setting.GetFormID(), 0u);
  EXPECT_EQ(capture.Count("was not freed"), 0);
}

TEST(QRNDataHandlerClear, AFormNobodyFreedIsReportedOnceWithTheSummary) {
  ReportCapture capture;
  HandlerTestScope handler;
  // This form gets an ID but is never passed to AddForm, so no list of the handler's leads to it.
  // The clear can then only report it, and the test still owns it and deletes it at the end.
  auto* orphan = new QRNPlaceholderForm(kFormTypeMISC);
  orphan->SetFormID(0x4242, true);
  orphan->SetEditorID("Orphan");
  handler->ClearData();
  EXPECT_EQ(capture.Count("Form 'Orphan' (00004242) of type MISC in file 'UNKNOWN' was not freed."), 1);
  EXPECT_EQ(capture.Count("Forms were leaked during ClearData. Check Warnings file for more info."), 1);
  delete orphan;
}

// A reference taken out of its cell (as a revert's first step does) and not
// put back is still the data's: the clear lets it go like the cells' own,
// without a leak report, and nothing finds it by name or handle afterwards.
TEST(QRNDataHandlerClear, AReferenceNoCellHoldsAnyLongerGoesWithTheData) {
  ReportCapture capture;
  HandlerTestScope handler;
  handler->CreateDefaultObjects();
  QRNObjectCELL* interior = handler->NewInteriorCell("StrayRoom");
  QXPointerHandle<QRNObjectREFR> stray, kept;
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::XMarker);
  handler->CreateReference(stray, marker, {10, 10, 0}, {}, interior, nullptr, nullptr, nullptr, nullptr, false);
  handler->CreateReference(kept, marker, {20, 10, 0}, {}, interior, nullptr, nullptr, nullptr, nullptr, false);
  MakeReferencePointerFromConstHandle(stray)->SetEditorID("StrayMarker");
  // ClearFileList takes the reference out of its cell: the parent becomes null and the cell's
  // count drops from 2 to 1, while the handle still resolves.
  MakeReferencePointerFromConstHandle(stray)->ClearFileList();
  ASSERT_EQ(MakeReferencePointerFromConstHandle(stray)->GetParentCell(), nullptr);
  ASSERT_EQ(interior->GetReferenceCount(), 1u);
  // One the cell took back is the cell's to let go of, and once only.
  MakeReferencePointerFromConstHandle(kept)->ClearFileList();
  interior->AddReference(MakeReferencePointerFromConstHandle(kept).Get());
  ASSERT_EQ(interior->GetReferenceCount(), 1u);
  const uint32_t liveBefore = QRNForm::GetLiveFormCount();
  handler->ClearData();
  EXPECT_EQ(capture.Count("was not freed"), 0);
  EXPECT_EQ(capture.Count("Forms were leaked"), 0);
  EXPECT_EQ(QRNForm::LookupByEditorID("StrayMarker"), nullptr);
  QXHandleRefPointer<QRNObjectREFR> resolved;
  // A handle must stop resolving once its reference is gone. Both ways out are checked, the stray
  // one and the one its cell held.
  EXPECT_FALSE(QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(stray, resolved));
  EXPECT_FALSE(QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(kept, resolved));
  EXPECT_LT(QRNForm::GetLiveFormCount(), liveBefore);
}

TEST(QRNDataHandlerClear, TheActivePluginLosesItsActiveFlagButStaysListed) {
  ReportCapture capture;
  // The counter starts in the range of load index 1. After the clear it must stand at 0x800,
  // unlike the clear without an active file above, which keeps its 0x900.
  HandlerTestScope handler(0x01000900);
  auto* plugin = new QRNFile("Plugin.qdp");
  plugin->SetStateFlags(QRNFile::kStateSelected | QRNFile::kStateActive);
  handler->AddFileToList(plugin);
  handler->AddLoadedFile(plugin);
  handler->SetActiveFile(plugin);
  handler->ClearData();
  EXPECT_FALSE(plugin->GetStateFlag3());
  EXPECT_EQ(handler->GetActiveFile(), nullptr);
  EXPECT_EQ(handler->GetNextFormIDCounter(), 0x800u);
  // The same file object is still found by name, so the file list outlives the clear and a later
  // load can use it again.
  EXPECT_EQ(handler->LookupFileByName("Plugin.qdp"), plugin);
}

TEST(QRNDataHandlerClear, CellsAndTheirReferencesAreDestroyedWithoutLeaks) {
  ReportCapture capture;
  HandlerTestScope handler;
  handler->CreateDefaultObjects();
  auto* world = dynamic_cast<QRNWorldSpace*>(handler->GetFormAt(kFormTypeWRLD, 0));
  ASSERT_NE(world, nullptr);
  QRNObjectCELL* interior = handler->NewInteriorCell("TestInterior");
  QXPointerHandle<QRNObjectREFR> inside;
  QXPointerHandle<QRNObjectREFR> outside;
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::XMarker);
  handler->CreateReference(inside, marker, {10, 10, 0}, {}, interior, nullptr, nullptr, nullptr, nullptr, false);
  // The world needs a cell at 0, 0 before the next call, which passes a world and no cell and
  // places its reference at 100, 100.
  handler->NewCell("", 0, 0, world);
  handler->CreateReference(outside, marker, {100, 100, 0}, {}, nullptr, world, nullptr, nullptr, nullptr, false);
  // Both handles must be filled first; an empty handle would fail to resolve later for the wrong
  // reason.
  EXPECT_FALSE(inside.IsNull());
  EXPECT_FALSE(outside.IsNull());
  handler->ClearData();
  EXPECT_EQ(capture.Count("was not freed"), 0);
  QXHandleRefPointer<QRNObjectREFR> resolved;
  EXPECT_FALSE(QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(inside, resolved));
  EXPECT_EQ(handler->GetInteriorCellCount(), 0u);
}
