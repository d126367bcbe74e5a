// The export of equipment in perfect condition.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// A CONT form with a container component, so the export can reach items that sit in a container
// and not in a cell.
class TestChest : public QRNBoundObject, public QRNContainer {
 public:
  TestChest() : QRNBoundObject(kFormTypeCONT) {}
};
// A levelled list that accepts entries of every form type, so the type check cannot turn the sword
// away.
class TestLootList : public QRNBoundObject, public QRNLeveledList {
 public:
  TestLootList() : QRNBoundObject(kFormTypeLVLI) {}
  bool IsValidEntryType(uint8_t) const override { return true; }
};

// Sets the ID and editor ID before the form goes to the handler, and returns the concrete type so
// that the tests can go on to call its component methods.
template <class Form>
Form* Add(HandlerTestScope& handler, Form* form, uint32_t formID, const char* editorID) {
  form->SetFormID(formID, false);
  form->SetEditorID(editorID);
  handler->AddForm(form);
  return form;
}

}  // namespace

TEST(EquipmentExport, FullHealthEquipmentIsListedFromReferencesContainersAndLevelledLists) {
  YesCapture capture;
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  auto* sword = Add(handler, new QRNObjectWEAP(), 0x900, "Sword");
  auto* shield = Add(handler, new QRNBoundObject(kFormTypeARMO), 0x901, "Shield");
  auto* rock = Add(handler, new QRNBoundObject(kFormTypeMISC), 0x902, "Rock");
  QRNObjectCELL* cellar = handler->NewInteriorCell("Cellar");
  // The casts give both list elements one type, without which the braced list has no deducible
  // type. The sword is placed as 0xA00 "SwordRef" and the rock as 0xA01 "RockRef".
  for (QRNForm* base : {static_cast<QRNForm*>(sword), static_cast<QRNForm*>(rock)}) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(base == sword ? 0xA00 : 0xA01, false);
    reference->SetEditorID(base == sword ? "SwordRef" : "RockRef");
    reference->SetBaseObject(base);
    cellar->AddReference(reference);
  }
  auto* chest = Add(handler, new TestChest(), 0x910, "Chest");
  ContainerItemExtra worn;
  worn.SetItemCondition(0.5f);
  chest->AddItem(sword, 1, &worn);  // health 0.5: not listed
  // Without extra data no condition is stored, and the shield is expected to count as whole.
  chest->AddItem(shield, 1, nullptr);
  auto* loot = Add(handler, new TestLootList(), 0x920, "Loot");
  loot->AddEntry(1, 1, sword, nullptr);
  // The temporary stream closes at the end of this statement, so the old file is complete on disk
  // before the export finds it and asks.
  std::ofstream(folder.GetPath() / "EquipmentInPerfectCondition.txt") << "old";

  ASSERT_TRUE(world->ExportEquipmentInPerfectCondition());
  ASSERT_EQ(capture.Questions().size(), 1u);
  EXPECT_EQ(capture.Questions()[0], "Export file already exists.  Overwrite?");
  char cellID[16];
  std::snprintf(cellID, sizeof cellID, "%08X", cellar->GetFormID());
  const std::string text = folder.Read("EquipmentInPerfectCondition.txt");
  // With a start position of 0, rfind matches at the very beginning or not at all, so this checks
  // that the header opens the file and that "old" was replaced.
  EXPECT_EQ(text.rfind("REFERENCE ID\tREFERENCE NAME\tCELL ID\tCELL NAME\tCONTAINER ID\tCONTAINER NAME\tOBJECT ID\tOBJECT "
                       "NAME\r\n",
                       0),
            0u);
  // A placed object leaves the two container columns empty: the three tabs after "Cellar" enclose
  // them.
  EXPECT_NE(text.find("00000A00\tSwordRef\t" + std::string(cellID) + "\tCellar\t\t\t00000900\tSword\r\n"), std::string::npos);
  // An item in a container has no reference or cell, so four empty columns come before the chest's
  // ID.
  EXPECT_NE(text.find("\t\t\t\t00000910\tChest\t00000901\tShield\r\n"), std::string::npos);
  // The same row with the sword must be absent, because the chest's sword has a condition of 0.5.
  EXPECT_EQ(text.find("\t\t\t\t00000910\tChest\t00000900\tSword\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t00000920\tLoot\t00000900\tSword\r\n"), std::string::npos);
  // The rock lies in the same cell as the sword, but a MISC form is not equipment.
  EXPECT_EQ(text.find("RockRef"), std::string::npos);
  handler->ClearData();
  QRN::Destroy();
}

// A placed weapon or armour piece is listed only when its own health
// fraction is full (none stored counts as full).
TEST(EquipmentExport, DamagedReferencesAreLeftOut) {
  YesCapture capture;
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  auto* sword = Add(handler, new QRNObjectWEAP(), 0x900, "Sword");
  auto* shield = Add(handler, new QRNBoundObject(kFormTypeARMO), 0x901, "Shield");
  QRNObjectCELL* cellar = handler->NewInteriorCell("Cellar");
  // The two close cases bracket the tolerance: 0.9999 is short of full by 0.0001 and is left out,
  // while 0.999995 is short by 0.000005 and is still listed.
  const struct {
    uint32_t m_formID;
    const char* m_editorID;
    QRNForm* m_base;
    float m_health;  // negative: none stored
    bool m_listed;
  } cases[] = {{0xA10, "WornSword", sword, 0.5f, false},   {0xA11, "WornShield", shield, 0.5f, false},
               {0xA12, "NearlySword", sword, 0.9999f, false}, {0xA13, "FineSword", sword, 0.999995f, true},
               {0xA14, "WholeShield", shield, 1.0f, true},  {0xA15, "PlainShield", shield, -1.0f, true},
               {0xA16, "BrokenSword", sword, 0.0f, false}};
  for (const auto& c : cases) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(c.m_formID, false);
    reference->SetEditorID(c.m_editorID);
    reference->SetBaseObject(c.m_base);
    // Zero passes this test, so "BrokenSword" gets a stored health of 0, whereas the -1 of
    // "PlainShield" leaves its extra data without one.
    if (c.m_health >= 0.0f) reference->GetExtraDataList().SetHealthPerc(c.m_health);
    cellar->AddReference(reference);
  }
  ASSERT_TRUE(world->ExportEquipmentInPerfectCondition());
  const std::string text = folder.Read("EquipmentInPerfectCondition.txt");
  for (const auto& c : cases) {
    // The tabs on both sides make the editor ID match as a whole column. The search result is
    // compared with m_listed, so one line covers listed and unlisted rows.
    EXPECT_EQ(text.find(std::string("\t") + c.m_editorID + "\t") != std::string::npos, c.m_listed) << c.m_editorID;
  }
  handler->ClearData();
  QRN::Destroy();
}


// A file that cannot be written whole is reported by name and the export
// does not answer success.
TEST(EquipmentExport, AWriteThatFailsIsReportedAndNotAnsweredAsDone) {
  YesCapture capture;
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  {
    // The inner block ends the limit before the report is checked and the data is cleared.
    DiskFullScope limit(16);  // the header alone is longer
    EXPECT_FALSE(world->ExportEquipmentInPerfectCondition());
  }
  EXPECT_EQ(capture.Count("Unable to write file \"EquipmentInPerfectCondition.txt\"."), 1);
  handler->ClearData();
  QRN::Destroy();
}
