// The single-reference item components: pick-up and put-down sounds, skin,
// attack damage, equip type, block bash data and menu display object.
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/FormComponents/VLTBlockBashData.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTMenuDisplayObject.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/FormComponents/VLTSkinForm.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QXCore/QXString.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A weapon built of all the components here.
class TestWeapon : public QRNPlaceholderForm,
                   public VLTPickupPutdownSounds,
                   public VLTSkinForm,
                   public QRNAttackDamageForm,
                   public VLTEquipType,
                   public VLTBlockBashData,
                   public VLTMenuDisplayObject {
 public:
  // The type can be chosen because some look-ups go by form type and not by class.
  explicit TestWeapon(uint8_t type = kFormTypeWEAP) : QRNPlaceholderForm(type) {}
  // The components share method names such as LoadChunk, InitItem and CompareComponent, so a bare
  // call on the weapon would be ambiguous. Each of these accessors picks one base.
  VLTPickupPutdownSounds& Sounds() { return *this; }
  VLTSkinForm& Skin() { return *this; }
  QRNAttackDamageForm& Damage() { return *this; }
  VLTEquipType& Equip() { return *this; }
  VLTBlockBashData& Bash() { return *this; }
  VLTMenuDisplayObject& Menu() { return *this; }
};

// Packs a form ID into a pointer, the state a component is in between loading and InitItem. Such a
// pointer must not be dereferenced.
QRNForm* RawID(uint32_t id) { return reinterpret_cast<QRNForm*>(uintptr_t(id)); }
// The array parameter takes a literal of exactly four characters plus its terminator. The result
// is ten bytes: code, two-byte size and four-byte ID.
std::string U32Chunk(const char (&code)[5], uint32_t value) { return Bytes().Chunk(code, Bytes().U32(value).Get()).Get(); }

class ItemReferenceComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The IDs must run on from 0x801 in list order, because Form turns an ID into an index: 0x805
    // gives entry 4, the first impact data set. A new form belongs at the end.
    const std::vector<std::pair<uint8_t, uint32_t>> forms = {
        {kFormTypeSNDR, 0x801}, {kFormTypeSNDR, 0x802}, {kFormTypeARMO, 0x803}, {kFormTypeEQUP, 0x804},
        {kFormTypeIPDS, 0x805}, {kFormTypeMATT, 0x806}, {kFormTypeIPDS, 0x807}, {kFormTypeMISC, 0x808}};
    for (const auto& [type, id] : forms) {
      m_forms.push_back(std::make_unique<QRNPlaceholderForm>(type));
      m_forms.back()->SetFormID(id, false);
    }
    // A menu display object must be a bound object, which the placeholders are not. It is kept
    // outside the list, so Form cannot reach 0x809.
    m_static = std::make_unique<QRNBoundObject>(kFormTypeSTAT);
    m_static->SetFormID(0x809, false);
  }
  // The byte order switch and the record buffer are shared by the whole program, so both are reset
  // even after a failed test.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  // Holds for 0x801 to 0x808; the index is not checked.
  QRNForm* Form(uint32_t id) { return m_forms[id - 0x801].get(); }
  void Load(TestWeapon& weapon, const std::string& chunks) {
    LoadSubRecords(m_folder, chunks, 40, [&](QRNFile& file) {
      // Each sub-record is offered to the components in turn, and the first that takes it ends the
      // search.
      if (weapon.Sounds().LoadChunk(&file) || weapon.Equip().LoadChunk(&file) || weapon.Bash().LoadChunk(&file) ||
          weapon.Menu().LoadChunk(&file)) {
        return;
      }
      // The skin's owner chooses its sub-record code, both here and in SaveAs, so the code is
      // compared before the component may read it.
      if (file.GetChunkType() == MakeChunkID("WNAM")) weapon.Skin().LoadChunk(&file);
    });
  }
  // Turns the IDs left by loading into form pointers, or reports and drops those that don't fit.
  // It has to run after Load and before a save is compared.
  void Init(TestWeapon& weapon) {
    weapon.Sounds().InitItem(&weapon);
    weapon.Skin().InitItem(&weapon);
    weapon.Equip().InitItem(&weapon);
    weapon.Bash().InitItem(&weapon);
    weapon.Menu().InitItem(&weapon);
  }
  // The order of these calls is the order of the bytes: YNAM, ZNAM, WNAM, ETYP, BIDS, BAMT, MDOB.
  // Expected texts in the tests are joined in the same order.
  std::string SaveAll(TestWeapon& weapon, bool swapped = false) {
    return SaveSubRecords(
        [&] {
          weapon.Sounds().SaveSounds();
          weapon.Skin().SaveAs(MakeChunkID("WNAM"));
          weapon.Equip().SaveChunk();
          weapon.Bash().SaveChunks();
          weapon.Menu().SaveChunk();
        },
        swapped);
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x900};
  // The fixture owns these forms, and they are destroyed before the handler declared above them. A
  // test that adds one to the handler therefore has to take it out again.
  std::vector<std::unique_ptr<QRNPlaceholderForm>> m_forms;
  std::unique_ptr<QRNBoundObject> m_static;
  TestWeapon m_owner;
};

// A reference that isn't set writes no sub-record, not one with ID 0.
TEST_F(ItemReferenceComponentTest, EmptyComponentsSaveNothing) {
  EXPECT_EQ(SaveAll(m_owner), "");
}

TEST_F(ItemReferenceComponentTest, SavesEachSetReferenceByteExact) {
  struct Case {
    const char* m_name;
    std::function<void(TestWeapon&)> m_set;
    std::string m_expected;
  };
  // The sound and block bash cases also set one reference of a pair alone, and the impact data set
  // is written first even when the material was set first.
  const std::vector<Case> cases = {
      {"put-down sound alone", [&](TestWeapon& w) { w.SetPutdownSound(Form(0x802)); }, U32Chunk("ZNAM", 0x802)},
      {"both sounds", [&](TestWeapon& w) {
         w.SetPickupSound(Form(0x801));
         w.SetPutdownSound(Form(0x802));
       },
       U32Chunk("YNAM", 0x801) + U32Chunk("ZNAM", 0x802)},
      {"skin", [&](TestWeapon& w) { w.SetSkin(Form(0x803)); }, U32Chunk("WNAM", 0x803)},
      {"equip slot", [&](TestWeapon& w) { w.SetEquipSlot(Form(0x804)); }, U32Chunk("ETYP", 0x804)},
      {"material alone", [&](TestWeapon& w) { w.SetAlternateBlockMaterial(Form(0x806)); }, U32Chunk("BAMT", 0x806)},
      {"impact data set before material", [&](TestWeapon& w) {
         w.SetAlternateBlockMaterial(Form(0x806));
         w.SetImpactDataSet(Form(0x805));
       },
       U32Chunk("BIDS", 0x805) + U32Chunk("BAMT", 0x806)},
      {"menu display object", [&](TestWeapon& w) { w.SetMenuDisplayObject(m_static.get()); }, U32Chunk("MDOB", 0x809)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    TestWeapon weapon;
    c.m_set(weapon);
    EXPECT_EQ(SaveAll(weapon), c.m_expected);
  }
  TestWeapon weapon;
  weapon.SetEquipSlot(Form(0x804));
  // Swapping turns the code round (ETYP becomes PYTE) and puts the high byte first: size 4 is 00
  // 04 and 0x804 is 00 00 08 04. The length of 10 is given because the zero bytes would otherwise
  // end the string early.
  EXPECT_EQ(SaveAll(weapon, true), std::string("PYTE\x00\x04\x00\x00\x08\x04", 10));
}

TEST_F(ItemReferenceComponentTest, LoadAndInitResolveOnlyFormsOfTheRightType) {
  struct Case {
    const char* m_name;
    std::string m_chunks;
    std::string m_saved;    // what a save writes after init
    std::string m_warning;  // expected warning text, "" for none
  };
  // A form that is missing or has the wrong type is dropped, so the save after it is empty. The
  // BIDS and BAMT rows give each sub-record the other's type, which shows that the two are not
  // interchangeable.
  const std::vector<Case> cases = {
      {"all found",
       U32Chunk("YNAM", 0x801) + U32Chunk("ZNAM", 0x802) + U32Chunk("WNAM", 0x803) + U32Chunk("ETYP", 0x804) +
           U32Chunk("BIDS", 0x805) + U32Chunk("BAMT", 0x806) + U32Chunk("MDOB", 0x809),
       U32Chunk("YNAM", 0x801) + U32Chunk("ZNAM", 0x802) + U32Chunk("WNAM", 0x803) + U32Chunk("ETYP", 0x804) +
           U32Chunk("BIDS", 0x805) + U32Chunk("BAMT", 0x806) + U32Chunk("MDOB", 0x809),
       ""},
      {"a pick-up sound that is armour", U32Chunk("YNAM", 0x803), "",
       "Unable to find pickup sound (00000803) for owner object \"TestSword\"(00000900)."},
      {"a missing put-down sound", U32Chunk("ZNAM", 0x999), "",
       "Unable to find putdown sound (00000999) for owner object \"TestSword\"(00000900)."},
      {"a skin that is not armour", U32Chunk("WNAM", 0x801), "",
       "Unable to find skin (00000801) on owner object \"TestSword\"."},
      {"an equip slot that is not one", U32Chunk("ETYP", 0x808), "",
       "Unable to find EquipSlot (00000808) for 'TestSword' (00000900)."},
      {"a material type in BIDS is refused", U32Chunk("BIDS", 0x806), "",
       "Unable to find ImpactDataSet (00000806) for 'TestSword' (00000900)."},
      {"an impact data set in BAMT is refused", U32Chunk("BAMT", 0x805), "",
       "Unable to find Material Type (00000805) for 'TestSword' (00000900)."},
      {"a menu object that is not bound", U32Chunk("MDOB", 0x808), "",
       "Unable to find menu display object (00000808) for owner object \"TestSword\"."},
  };
  // Each weapon gets an ID of its own, counting from 0x951.
  uint32_t ownerID = 0x950;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    TestWeapon weapon;
    weapon.SetFormID(++ownerID, false);
    weapon.SetEditorID("TestSword");
    m_reports.m_reports.clear();
    char ownerText[16];
    std::snprintf(ownerText, sizeof ownerText, "(%08X)", ownerID);
    std::string warning = c.m_warning;
    // The table writes the owner as (00000900); those ten characters are replaced by the real ID,
    // so the second row expects (00000952). The skin and menu texts hold no owner ID and stay as
    // they are.
    if (const size_t at = warning.find("(00000900)"); at != std::string::npos) warning.replace(at, 10, ownerText);
    Load(weapon, c.m_chunks);
    Init(weapon);
    EXPECT_EQ(SaveAll(weapon), c.m_saved);
    if (warning.empty()) {
      // The message is evaluated just when the check fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(m_reports.m_reports.empty()) << m_reports.m_reports.front().m_text;
    } else {
      EXPECT_EQ(m_reports.Count(warning), 1) << warning;
      // The exact total shows that the other components said nothing.
      EXPECT_EQ(m_reports.m_reports.size(), 1u);
    }
  }
}

// The owner is named by its editor ID when it has one, otherwise by its form ID, and without an
// owner as unknown.
TEST_F(ItemReferenceComponentTest, SkinWarningWithoutEditorIDNamesTheOwnerID) {
  TestWeapon weapon;
  weapon.SetFormID(0x901, false);
  weapon.SetSkin(RawID(0x999));
  weapon.Skin().InitItem(&weapon);
  EXPECT_EQ(m_reports.Count("Unable to find skin (00000999) on owner object (00000901)."), 1);
  // The first InitItem dropped the ID it could not resolve, so it is set again for the second
  // call.
  weapon.SetSkin(RawID(0x999));
  weapon.Skin().InitItem(nullptr);
  EXPECT_EQ(m_reports.Count("Unable to find skin (00000999) on unknown owner."), 1);
}

TEST_F(ItemReferenceComponentTest, CopyingBlockBashDataMovesTheUsers) {
  TestWeapon source;
  TestWeapon target;
  target.Bash().SetImpactDataSet(Form(0x807));
  // The target is entered by hand as a user of its old set, which gives the copy a user to remove.
  Form(0x807)->AddFormUser(&target);
  source.Bash().SetImpactDataSet(Form(0x805));
  source.Bash().SetAlternateBlockMaterial(Form(0x806));
  EXPECT_TRUE(target.Bash().CompareComponent(&source.Bash()));
  target.Bash().CopyComponent(&source.Bash());
  EXPECT_FALSE(target.Bash().CompareComponent(&source.Bash()));
  // The copy must release the old set and enter the target on both new forms; otherwise the user
  // counts would no longer match the references held.
  EXPECT_EQ(Form(0x807)->GetUserCount(), 0u);
  EXPECT_EQ(Form(0x805)->GetUserCount(), 1u);
  EXPECT_EQ(Form(0x806)->GetUserCount(), 1u);
  // Removing one form clears just the reference that points to it, so the material stays.
  target.Bash().RemoveComponentReferences(Form(0x805));
  EXPECT_EQ(target.GetImpactDataSet(), nullptr);
  EXPECT_EQ(target.GetAlternateBlockMaterial(), Form(0x806));
}

TEST_F(ItemReferenceComponentTest, CopyAndCompareOfTheValueComponents) {
  TestWeapon source;
  TestWeapon target;
  source.SetAttackDamage(17);
  source.SetPickupSound(Form(0x801));
  source.SetEquipSlot(Form(0x804));
  source.SetSkin(Form(0x803));
  // True means the two differ, so the checks before the copy expect true and those after it false.
  EXPECT_TRUE(target.Damage().CompareComponent(&source.Damage()));
  EXPECT_TRUE(target.Sounds().CompareComponent(&source.Sounds()));
  EXPECT_TRUE(target.Equip().CompareComponent(&source.Equip()));
  target.Damage().CopyComponent(&source.Damage());
  target.Sounds().CopyComponent(&source.Sounds());
  target.Equip().CopyComponent(&source.Equip());
  target.Skin().CopyComponent(&source.Skin());
  EXPECT_FALSE(target.Damage().CompareComponent(&source.Damage()));
  EXPECT_FALSE(target.Sounds().CompareComponent(&source.Sounds()));
  EXPECT_FALSE(target.Equip().CompareComponent(&source.Equip()));
  EXPECT_FALSE(target.Skin().CompareComponent(&source.Skin()));
  // Copying a skin enters the target as a user of it as well.
  EXPECT_EQ(Form(0x803)->GetUserCount(), 1u);
  EXPECT_EQ(QRNAttackDamageForm::GetAttackDamageOf(&target), 17);
  // A form without the damage component gives 0 instead of failing, and below, a null component
  // compares as different.
  EXPECT_EQ(QRNAttackDamageForm::GetAttackDamageOf(Form(0x801)), 0);
  EXPECT_TRUE(target.Damage().CompareComponent(nullptr));
  target.Sounds().RemoveComponentReferences(Form(0x801));
  EXPECT_EQ(target.GetPickupSound(), nullptr);
  target.Equip().RemoveComponentReferences(Form(0x804));
  EXPECT_EQ(SaveSubRecords([&] { target.Equip().SaveChunk(); }), "");
}

// Both objects have the equip component, yet the book gets null and a report: the form type
// decides, not the class. Null gives null, and a form without the component has no slot.
TEST_F(ItemReferenceComponentTest, EquipTypeLookupGoesByFormType) {
  TestWeapon light(kFormTypeLIGH);
  TestWeapon book(kFormTypeBOOK);
  light.SetEquipSlot(Form(0x804));
  EXPECT_EQ(GetFormAsEquipType(&light), &light.Equip());
  EXPECT_EQ(GetFormEquipSlot(&light), Form(0x804));
  EXPECT_EQ(GetFormAsEquipType(&book), nullptr);
  EXPECT_EQ(m_reports.Count("Form type BOOK needs to be added to GetFormAsEquipType.", int(WarningCategory::Forms)),
            1);
  EXPECT_EQ(GetFormAsEquipType(nullptr), nullptr);
  EXPECT_EQ(GetFormEquipSlot(Form(0x801)), nullptr);
}

// The list position is the weapon type's number. The last valid one is 11, and 12 gives null in
// both tables rather than reading past the end.
TEST_F(ItemReferenceComponentTest, WeaponTypeNamesEndAtEleven) {
  const std::vector<std::pair<const char*, const char*>> names = {
      {"HandToHandMelee", "H2H"}, {"OneHandSword", "1HS"}, {"OneHandDagger", "1HD"}, {"OneHandAxe", "1HA"},
      {"OneHandMace", "1HM"},     {"TwoHandSword", "2HS"}, {"TwoHandAxe", "2HA"},    {"Bow", "Bow"},
      {"Staff", "Staff"},         {"咒术", "咒术"},        {"Shield", "Shield"},     {"Torch", "Torch"}};
  for (uint32_t i = 0; i < names.size(); ++i) {
    EXPECT_STREQ(GetWeaponTypeName(i), names[i].first);
    EXPECT_STREQ(GetWeaponTypeShortName(i), names[i].second);
  }
  EXPECT_EQ(GetWeaponTypeName(12), nullptr);
  EXPECT_EQ(GetWeaponTypeShortName(12), nullptr);
}

TEST_F(ItemReferenceComponentTest, DialogValidationNamesTheMissingControl) {
  // A null window has no controls, so each of these validators has to fail and name the one it
  // misses.
  HWND none = nullptr;
  EXPECT_FALSE(m_owner.Sounds().ValidateComponentDialog(none));
  EXPECT_FALSE(m_owner.Skin().ValidateComponentDialog(none));
  EXPECT_FALSE(m_owner.Damage().ValidateComponentDialog(none));
  EXPECT_FALSE(m_owner.Menu().ValidateComponentDialog(none));
  EXPECT_EQ(m_reports.Count("DDialog box missing IDC_PICKUP control for VLTPickupPutdownSounds form component.",
                            int(WarningCategory::Editor)),
            1);
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_SKIN control for VLTSkinForm form component."), 1);
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_ATTACK_DAMAGE control for QRNAttackDamageForm form component."), 1);
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_MENUDISPLAYOBJECT control for VLTMenuDisplayObject form component."),
            1);
}

TEST_F(ItemReferenceComponentTest, ComboBoxesListTheTypeAndReadBackTheSelection) {
  // The combo boxes are filled from the data handler, so the forms must be in it before LoadDialog
  // runs.
  ASSERT_TRUE(m_handler->AddForm(Form(0x805)));
  ASSERT_TRUE(m_handler->AddForm(Form(0x807)));
  ASSERT_TRUE(m_handler->AddForm(Form(0x806)));
  HWND page = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control ID by which the component finds the
  // combo box. No box is made for the material.
  HWND impact = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, page,
                                (HMENU)(intptr_t)VLTBlockBashData::kImpactDataSetControl, nullptr, nullptr);
  TestWeapon weapon;
  weapon.SetImpactDataSet(Form(0x807));
  weapon.SetAlternateBlockMaterial(Form(0x806));
  weapon.Bash().LoadDialog(page);
  EXPECT_EQ(SendMessageA(impact, CB_GETCOUNT, 0, 0), 3);  // the empty entry and two impact data sets
  // Entry 0 is the empty one, 1 is 0x805 and 2 is 0x807, the set the weapon holds.
  EXPECT_EQ(SendMessageA(impact, CB_GETCURSEL, 0, 0), 2);
  // CB_SETCURSEL sends no notification to the parent, so the weapon changes when
  // GetComponentDialog reads the box.
  SendMessageA(impact, CB_SETCURSEL, 1, 0);
  weapon.Bash().GetComponentDialog(page);
  EXPECT_EQ(weapon.GetImpactDataSet(), Form(0x805));
  EXPECT_EQ(weapon.GetAlternateBlockMaterial(), Form(0x806));  // no material combo: kept
  // Choosing the empty entry clears the reference, unlike a missing box, which leaves it alone.
  SendMessageA(impact, CB_SETCURSEL, 0, 0);
  weapon.Bash().GetComponentDialog(page);
  EXPECT_EQ(weapon.GetImpactDataSet(), nullptr);
  // The handler must let go of these forms before the fixture destroys them.
  m_handler->RemoveForm(kFormTypeIPDS, Form(0x805));
  m_handler->RemoveForm(kFormTypeIPDS, Form(0x807));
  m_handler->RemoveForm(kFormTypeMATT, Form(0x806));
  DestroyWindow(page);
}

TEST_F(ItemReferenceComponentTest, SkinComboSelectsByEditorIDOrWarns) {
  Form(0x803)->SetEditorID("WolfSkin");
  ASSERT_TRUE(m_handler->AddForm(Form(0x803)));
  HWND page = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, page,
                               (HMENU)(intptr_t)VLTSkinForm::kDefaultControl, nullptr, nullptr);
  TestWeapon npc(kFormTypeNPC_);
  npc.SetSkin(Form(0x803));
  npc.Skin().LoadDialog(page);
  // One entry for no skin and one for WolfSkin; the checks on the selected index rely on this
  // count.
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  npc.Skin().GetComponentDialog(page);
  EXPECT_EQ(npc.GetSkin(), Form(0x803));
  // This armour is never added to the handler, so the box cannot list it and LoadDialog has
  // nothing to select.
  auto missing = std::make_unique<QRNPlaceholderForm>(kFormTypeARMO);
  missing->SetFormID(0x820, false);
  missing->SetEditorID("LostSkin");
  npc.SetSkin(missing.get());
  npc.Skin().LoadDialog(page);
  char text[64] = {};
  SendMessageA(combo, CB_GETLBTEXT, WPARAM(SendMessageA(combo, CB_GETCURSEL, 0, 0)), reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, " NONE ");
  EXPECT_EQ(m_reports.Count("Could not select skin \"LostSkin\" (00000820) in LoadDialog for VLTSkinForm form "
                            "component.",
                            int(WarningCategory::Editor)),
            1);
  // Reading the box back now stores the NONE entry, so a skin that could not be selected is lost
  // from the form.
  npc.Skin().GetComponentDialog(page);
  EXPECT_EQ(npc.GetSkin(), nullptr);
  m_handler->RemoveForm(kFormTypeARMO, Form(0x803));
  DestroyWindow(page);
}

TEST_F(ItemReferenceComponentTest, SkinAndDamageExportColumns) {
  TestWeapon weapon;
  weapon.SetAttackDamage(12);
  QXString out;
  // The header call writes the title whatever the component holds. In data rows a component
  // without a skin gives -NONE-, while a null component gives an empty column; both end in a tab,
  // which keeps the columns aligned.
  VLTSkinForm::WriteExportColumn(out, &weapon.Skin(), true);
  VLTSkinForm::WriteExportColumn(out, &weapon.Skin(), false);
  Form(0x803)->SetEditorID("WolfSkin");
  weapon.SetSkin(Form(0x803));
  VLTSkinForm::WriteExportColumn(out, &weapon.Skin(), false);
  VLTSkinForm::WriteExportColumn(out, nullptr, false);
  QRNAttackDamageForm::WriteExportColumn(out, &weapon.Damage(), true);
  QRNAttackDamageForm::WriteExportColumn(out, &weapon.Damage(), false);
  QRNAttackDamageForm::WriteExportColumn(out, nullptr, false);
  EXPECT_STREQ(out.c_str(), "Skin\t-NONE-\tWolfSkin\t\tAttack Damage\t12\t\t");
}

}  // namespace
