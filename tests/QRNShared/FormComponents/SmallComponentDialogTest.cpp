// The dialog sides of the small components: each fills its controls from its
// data and reads them back, driven on a page as a form dialog drives them.
#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/FormComponents/QRNImageSpaceModifiableForm.h"
#include "QRNShared/FormComponents/QRNProduceForm.h"
#include "QRNShared/FormComponents/QRNQualityForm.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/VLTAttackDataForm.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/FormComponents/VLTBlockBashData.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/FormComponents/VLTMenuDisplayObject.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/FormComponents/VLTPerkRankArray.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/FormComponents/VLTSkinForm.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormComponents/ComponentPageSupport.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a right click on the perk list does before a command of its menu
// (3131) arrives: the menu is attached and remembers the list.
void OpenPerkMenuOnList(HWND page) {
  AttachComponentPopupMenu(page, 3131);
  // Both calls are needed: the first attaches menu 3131 to the page, the second records that it
  // was opened for control 1487. The tests send their menu commands only after this.
  SetComponentPopupMenuControl(page, 3131, 1487);
}

}  // namespace

namespace {

using component_page::Page;

// One form that carries twelve components at once, so a single item type serves every row of the
// case table below. Each case works on just one of them, which its m_component picks with a cast.
class TestItem : public QRNPlaceholderForm,
                 public QRNRaceForm,
                 public QRNImageSpaceModifiableForm,
                 public QRNQualityForm,
                 public QRNProduceForm,
                 public VLTSkinForm,
                 public QRNAttackDamageForm,
                 public VLTEquipType,
                 public VLTBlockBashData,
                 public VLTMenuDisplayObject,
                 public VLTPickupPutdownSounds,
                 public VLTBipedObjectForm,
                 public VLTOverridePackCollection {
 public:
  explicit TestItem(uint8_t type = kFormTypeARMO) : QRNPlaceholderForm(type) {}
};

// All controls share one position and size and so lie on top of each other. That does no harm,
// because the tests reach them by ID and never by a point on the page.
Win32DialogItem Control(WORD id, const char* className, DWORD style = 0) {
  return {id, className, "", DWORD(WS_VISIBLE | style), 0, 5, 5, 120, 60};
}
Win32DialogItem Combo(WORD id) { return Control(id, "ComboBox", CBS_DROPDOWNLIST); }
Win32DialogItem Edit(WORD id) { return Control(id, "Edit"); }
Win32DialogItem Check(WORD id) { return Control(id, "Button", BS_AUTOCHECKBOX); }

// The buffer starts zeroed, so a missing control reads as an empty string. Text beyond 259
// characters would be cut.
std::string Text(HWND page, int id) {
  char text[260] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}
std::string SelectedText(HWND page, int id) {
  char text[260] = {};
  ComboBoxGetSelectedText(GetDlgItem(page, id), text, sizeof text);
  return text;
}
// Picks the row by its item data, not by its text. The data is a form pointer in most lists and a
// plain number cast to a pointer in the quality and armour type lists.
void Select(HWND page, int id, void* data) { ComboBoxSelectByData(GetDlgItem(page, id), data); }
// Windows sends CBN_SELCHANGE for a choice the user makes, not for one set with CB_SETCURSEL, so
// the tests send it themselves where a component must react to the change. SendMessageA returns
// only after the page has handled it, so the effects can be checked on the next line.
void SelectionChanged(HWND page, int id) {
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(GetDlgItem(page, id)));
}

// What SelectForm hands back in place of a form the user would pick. It is a global because the
// selection hook is a plain function without a context argument; set it before sending the command
// that asks for a form.
QRNForm* s_selectedForm = nullptr;
std::vector<uint8_t> s_selectionTypes;
// Records the form types the component offered and answers at once, without opening a window. The
// assign replaces the earlier list, so s_selectionTypes describes the last request only.
QRNForm* SelectForm(HWND, const uint8_t* types, uint32_t count, QRNForm*) {
  s_selectionTypes.assign(types, types + count);
  return s_selectedForm;
}

// Owns the forms that the controls list and registers them with the data handler. Items and pages
// are locals of the test bodies, so they are gone before TearDown takes the forms out of the
// handler.
class SmallComponentDialogTest : public ::testing::Test {
 protected:
  // The form gets its ID and editor ID before the handler sees it. Ownership goes to m_forms; the
  // returned pointer stays valid when the vector grows, because only the unique_ptrs move and not
  // the forms they own.
  QRNForm* Add(std::unique_ptr<QRNForm> form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form.get());
    m_forms.push_back(std::move(form));
    return m_forms.back().get();
  }
  QRNForm* Placeholder(uint8_t type, uint32_t id, const char* editorID) {
    return Add(std::make_unique<QRNPlaceholderForm>(type), id, editorID);
  }
  // As Placeholder, but the form is a QRNBoundObject. The tests use it for the statue and the
  // herb, which are shown as a menu display object and as a produce item.
  QRNForm* Bound(uint8_t type, uint32_t id, const char* editorID) {
    return Add(std::make_unique<QRNBoundObject>(type), id, editorID);
  }
  void TearDown() override {
    // The handler is given plain pointers, so every form is removed from it here, while the forms
    // still exist.
    for (auto& form : m_forms) m_handler->RemoveForm(form->GetFormType(), form.get());
  }

  ReportCapture m_reports;
  DataHandlerScope m_handler{0x900};
  // Declared last and so destroyed first, ahead of the handler scope and the report capture.
  std::vector<std::unique_ptr<QRNForm>> m_forms;
};

// Runs each component through the same round: set data, load the page, check the controls, change
// them, read the page back, check the data. The forms are registered once for all cases, so a list
// holds more than the current choice, for example both RaceA and RaceB in the race combo.
TEST_F(SmallComponentDialogTest, ComponentsFillTheirControlsAndReadThemBack) {
  QRNForm* raceA = Placeholder(kFormTypeRACE, 0x801, "RaceA");
  QRNForm* raceB = Placeholder(kFormTypeRACE, 0x802, "RaceB");
  QRNForm* modifier = Placeholder(kFormTypeIMAD, 0x803, "Blur");
  QRNForm* skinA = Placeholder(kFormTypeARMO, 0x804, "SkinA");
  QRNForm* skinB = Placeholder(kFormTypeARMO, 0x805, "SkinB");
  QRNForm* slot = Placeholder(kFormTypeEQUP, 0x806, "EitherHand");
  QRNForm* impact = Placeholder(kFormTypeIPDS, 0x807, "Sparks");
  QRNForm* material = Placeholder(kFormTypeMATT, 0x808, "Stone");
  QRNForm* statue = Bound(kFormTypeSTAT, 0x809, "Statue");
  QRNForm* ping = Placeholder(kFormTypeSNDR, 0x80A, "Ping");
  QRNForm* herb = Bound(kFormTypeINGR, 0x80B, "Herb");
  QRNForm* packs = Placeholder(kFormTypeFLST, 0x80C, "Packs");

  // One row of the table. The functions run in the order of the fields, with LoadDialog called
  // between m_set and m_checkShown and GetComponentDialog between m_edit and m_checkRead.
  struct Case {
    const char* m_name;
    std::vector<Win32DialogItem> m_controls;
    std::function<BaseFormComponent*(TestItem&)> m_component;
    std::function<void(TestItem&)> m_set;            // the data shown
    std::function<void(HWND)> m_checkShown;          // the controls after LoadDialog
    std::function<void(HWND)> m_edit;                // what the user changes
    std::function<void(const TestItem&)> m_checkRead; // the data after GetComponentDialog
  };
  const std::vector<Case> cases = {
      {"race: listed races, read back as chosen", {Combo(1083)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<QRNRaceForm*>(&i); },
       [&](TestItem& i) { i.SetRace(raceB); },
       [](HWND p) { EXPECT_EQ(SelectedText(p, 1083), "RaceB"); },
       [&](HWND p) {
         // Selecting alone changes only the combo; the message after it is what tells the
         // component. The loop still calls GetComponentDialog afterwards, so the final check sees
         // the result of both.
         Select(p, 1083, raceA);
         SelectionChanged(p, 1083);  // reads back at once
       },
       [&](const TestItem& i) { EXPECT_EQ(i.GetRace(), raceA); }},
      {"imagespace modifier: NONE stores none", {Combo(3295)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<QRNImageSpaceModifiableForm*>(&i); },
       [&](TestItem& i) { i.SetModifier(modifier); },
       [](HWND p) { EXPECT_EQ(SelectedText(p, 3295), "Blur"); },
       [](HWND p) { ComboBoxSetCurSel(GetDlgItem(p, 3295), 0); },
       [](const TestItem& i) { EXPECT_EQ(i.GetModifier(), nullptr); }},
      {"quality: the five grades", {Combo(1227)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<QRNQualityForm*>(&i); },
       [](TestItem& i) { i.SetQuality(3); },
       [](HWND p) {
         // The item data of this list is the grade itself, not a form. Grade 3 shows as Expert,
         // and choosing the row that holds 4 reads back as quality 4.
         EXPECT_EQ(SelectedText(p, 1227), "Expert");
         EXPECT_EQ(SendMessageA(GetDlgItem(p, 1227), CB_GETCOUNT, 0, 0), 5);
       },
       [](HWND p) { Select(p, 1227, reinterpret_cast<void*>(uintptr_t(4))); },
       [](const TestItem& i) { EXPECT_EQ(i.GetQuality(), 4u); }},
      {"produce: clearing the item clears sound and chances",
       {Combo(1227), Combo(1228), Edit(1004), Edit(1005), Edit(1006), Edit(1007)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<QRNProduceForm*>(&i); },
       [&](TestItem& i) {
         i.SetProduceItem(herb);
         i.SetHarvestSound(ping);
         // Gives the four chances different values, 10, 20, 30 and 40, so that a mix-up between
         // the edit fields shows. Field 1006 is the third of them, s = 2, and must read 10 * (2 +
         // 1) = 30.
         for (uint32_t s = 0; s < 4; ++s) i.SetChance(s, uint8_t(10 * (s + 1)));
       },
       [](HWND p) {
         EXPECT_EQ(SelectedText(p, 1227), "Herb");
         EXPECT_EQ(SelectedText(p, 1228), "Ping");
         EXPECT_EQ(Text(p, 1006), "30");
         EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, 1004)));
       },
       [](HWND p) {
         // Only the item combo is touched, by choosing its row 0, which stands for no item. The
         // disabled fields, and later the empty sound and the four zero chances, must all follow
         // from that one change. The disabling happens in the handler of the selection message, so
         // it can be checked before the page is read back.
         ComboBoxSetCurSel(GetDlgItem(p, 1227), 0);
         SelectionChanged(p, 1227);
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, 1004)));
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, 1228)));
       },
       [](const TestItem& i) {
         EXPECT_EQ(i.GetProduceItem(), nullptr);
         EXPECT_EQ(i.GetHarvestSound(), nullptr);
         for (uint32_t s = 0; s < 4; ++s) EXPECT_EQ(i.GetChance(s), 0);
       }},
      {"skin: a selection change reads it back", {Combo(1087)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<VLTSkinForm*>(&i); },
       [&](TestItem& i) { i.SetSkin(skinA); },
       [](HWND p) { EXPECT_EQ(SelectedText(p, 1087), "SkinA"); },
       [&](HWND p) {
         Select(p, 1087, skinB);
         SelectionChanged(p, 1087);
       },
       [&](const TestItem& i) { EXPECT_EQ(i.GetSkin(), skinB); }},
      {"attack damage: clamped to 65535", {Edit(1015)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<QRNAttackDamageForm*>(&i); },
       [](TestItem& i) { i.SetAttackDamage(12); },
       [](HWND p) { EXPECT_EQ(Text(p, 1015), "12"); },
       [](HWND p) { SetDlgItemTextA(p, 1015, "70000"); },
       [](const TestItem& i) { EXPECT_EQ(i.GetAttackDamage(), 65535); }},
      {"equip type", {Combo(1101)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<VLTEquipType*>(&i); },
       [&](TestItem& i) { i.SetEquipSlot(slot); },
       [](HWND p) { EXPECT_EQ(SelectedText(p, 1101), "EitherHand"); },
       [](HWND p) { ComboBoxSetCurSel(GetDlgItem(p, 1101), 0); },
       [](const TestItem& i) { EXPECT_EQ(i.GetEquipSlot(), nullptr); }},
      {"block bash data", {Combo(1176), Combo(1175)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<VLTBlockBashData*>(&i); },
       [&](TestItem& i) { i.SetImpactDataSet(impact); },
       [](HWND p) {
         EXPECT_EQ(SelectedText(p, 1176), "Sparks");
         EXPECT_EQ(SelectedText(p, 1175), "");
       },
       [&](HWND p) { Select(p, 1175, material); },
       [&](const TestItem& i) {
         // The user changed only the material, so the impact data set must come back as it was
         // loaded. Reading the page must not lose a choice that nobody touched.
         EXPECT_EQ(i.GetImpactDataSet(), impact);
         EXPECT_EQ(i.GetAlternateBlockMaterial(), material);
       }},
      {"menu display object", {Combo(1021)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<VLTMenuDisplayObject*>(&i); },
       [](TestItem&) {}, [](HWND p) { EXPECT_EQ(SelectedText(p, 1021), ""); },
       [&](HWND p) { Select(p, 1021, statue); },
       [&](const TestItem& i) { EXPECT_EQ(i.GetMenuDisplayObject(), statue); }},
      {"pick-up and put-down sounds by editor ID", {Control(5129, "Button"), Control(5130, "Button")},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<VLTPickupPutdownSounds*>(&i); },
       [&](TestItem& i) { i.SetPickupSound(ping); },
       [](HWND p) {
         // The caption of each button carries the value: the editor ID of the sound, or NONE when
         // there is none.
         EXPECT_EQ(Text(p, 5129), "Ping");
         EXPECT_EQ(Text(p, 5130), "NONE");
       },
       [&](HWND p) {
         // The component reads the caption back, so writing NONE on the button is enough to clear
         // the pick-up sound.
         SetDlgItemTextA(p, 5129, "NONE");
         s_selectedForm = ping;
         SetComponentFormSelectionFunction(&SelectForm);
         // The click runs the selection hook inside this call, which is why the hook and
         // s_selectedForm are set before it and the hook is taken out right after. No sound is set
         // on this button beforehand, so ping can only come from the hook.
         SendMessageA(p, WM_COMMAND, MAKEWPARAM(5130, BN_CLICKED), LPARAM(GetDlgItem(p, 5130)));
         SetComponentFormSelectionFunction(nullptr);
         EXPECT_EQ(s_selectionTypes, std::vector<uint8_t>{kFormTypeSNDR});
       },
       [&](const TestItem& i) {
         EXPECT_EQ(i.GetPickupSound(), nullptr);
         EXPECT_EQ(i.GetPutdownSound(), ping);
       }},
      {"biped object: slots named by the race, playable and armour type",
       {Control(2016, "ListBox", LBS_MULTIPLESEL), Check(1204), Check(1006), Combo(1489)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<VLTBipedObjectForm*>(&i); },
       [](TestItem& i) {
         // Bits 0 and 31 are set, the two ends of the mask. Each bit belongs to the list row of
         // the same number, so rows 0 and 31 start out selected.
         i.SetSlotMask(0x80000001u);
         i.SetBipedFlags(VLTBipedObjectForm::kNotPlayableFlag);
         i.SetArmorType(1);
       },
       [](HWND p) {
         HWND list = GetDlgItem(p, 2016);
         // An ASSERT inside a lambda leaves only that lambda. If the count is wrong, the rest of
         // the case still runs.
         ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 32);
         char text[64] = {};
         SendMessageA(list, LB_GETTEXT, 31, reinterpret_cast<LPARAM>(text));
         // The label of row 31 carries the number 31 + 30 = 61. This item has no race set, and the
         // row reads Unnamed.
         EXPECT_STREQ(text, "61 - Unnamed");
         EXPECT_GT(SendMessageA(list, LB_GETSEL, 31, 0), 0);
         // The check box is the reverse of the flag: kNotPlayableFlag is set in the data, so the
         // box must be clear.
         EXPECT_EQ(IsDlgButtonChecked(p, 1204), BST_UNCHECKED);
         EXPECT_EQ(SelectedText(p, 1489), "Heavy");
       },
       [](HWND p) {
         // LB_SETSEL takes the new state first and the row second. Dropping row 0 and adding row 2
         // turns 0x80000001 into 0x80000004; row 31 is left alone and must survive.
         SendMessageA(GetDlgItem(p, 2016), LB_SETSEL, FALSE, 0);
         SendMessageA(GetDlgItem(p, 2016), LB_SETSEL, TRUE, 2);
         CheckDlgButton(p, 1204, BST_CHECKED);
         CheckDlgButton(p, 1006, BST_CHECKED);
         Select(p, 1489, reinterpret_cast<void*>(uintptr_t(2)));
       },
       [](const TestItem& i) {
         EXPECT_EQ(i.GetSlotMask(), 0x80000004u);
         // Ticking 1204 removed the not-playable flag and ticking 1006 added the option flag, so
         // exactly one flag is left.
         EXPECT_EQ(i.GetBipedFlags(), VLTBipedObjectForm::kOptionFlag);
         EXPECT_EQ(i.GetArmorType(), 2u);
       }},
      {"override package lists", {Combo(5416), Combo(5417), Combo(5418), Combo(5419)},
       [](TestItem& i) -> BaseFormComponent* { return static_cast<VLTOverridePackCollection*>(&i); },
       [&](TestItem& i) { i.SetList(VLTOverridePackCollection::Situation::GuardWarn, packs); },
       [](HWND p) {
         // In the combos the row for no form reads NONE with a space on each side, unlike the bare
         // NONE on the sound buttons.
         EXPECT_EQ(SelectedText(p, 5416), " NONE ");
         EXPECT_EQ(SelectedText(p, 5418), "Packs");
       },
       [&](HWND p) {
         // Moves the list from one situation to another: 5418 belongs to GuardWarn and 5419 to
         // EnterCombat. Checking both shows that no combo is read into its neighbour's place.
         ComboBoxSetCurSel(GetDlgItem(p, 5418), 0);
         Select(p, 5419, packs);
       },
       [&](const TestItem& i) {
         EXPECT_EQ(i.GetList(VLTOverridePackCollection::Situation::GuardWarn), nullptr);
         EXPECT_EQ(i.GetList(VLTOverridePackCollection::Situation::EnterCombat), packs);
       }},
  };
  // Each page gets a resource number of its own. The twelve cases take 64800 to 64811, below the
  // numbers from 64850 on that the other tests here use.
  int resource = 64800;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    // A new item for each case, so nothing set by one row reaches the next. It is declared before
    // the page and so outlives it, which matters because the page is given a pointer to one of the
    // item's components.
    TestItem item;
    c.m_set(item);
    BaseFormComponent* component = c.m_component(item);
    Page page(resource++, c.m_controls, component);
    ASSERT_NE(page.Get(), nullptr);
    EXPECT_TRUE(component->ValidateComponentDialog(page.Get()));
    component->LoadDialog(page.Get());
    c.m_checkShown(page.Get());
    c.m_edit(page.Get());
    component->GetComponentDialog(page.Get());
    c.m_checkRead(item);
  }
  // Checked once for all cases: each form set as current was found in its list. The test about a
  // form missing from the list shows the message this looks for.
  EXPECT_EQ(m_reports.Count("Could not select"), 0);
}

// Guards data that the dialog cannot show. Quality 7 matches no row, so nothing is selected, and
// reading the page back must then leave the value alone; otherwise merely opening and closing the
// dialog would change the form.
TEST_F(SmallComponentDialogTest, AQualityGradeWithoutANameSurvivesTheDialog) {
  TestItem item(kFormTypeAPPA);
  item.SetQuality(7);
  Page page(64851, {Combo(1227)}, static_cast<QRNQualityForm*>(&item));
  // Naming the base class picks this component's LoadDialog among those the item inherits.
  item.QRNQualityForm::LoadDialog(page.Get());
  EXPECT_EQ(SendMessageA(page.Item(1227), CB_GETCURSEL, 0, 0), CB_ERR);
  item.QRNQualityForm::GetComponentDialog(page.Get());
  EXPECT_EQ(item.GetQuality(), 7u);
}

TEST_F(SmallComponentDialogTest, ACurrentFormMissingFromTheListKeepsNoneAndWarns) {
  QRNForm* unlisted = Placeholder(kFormTypeIMAD, 0x810, "");  // no editor ID: not listed
  TestItem item;
  item.SetModifier(unlisted);
  Page page(64850, {Combo(3295)}, static_cast<QRNImageSpaceModifiableForm*>(&item));
  item.QRNImageSpaceModifiableForm::LoadDialog(page.Get());
  // With no matching row the combo falls back to its row for no form, and the difference from the
  // data is reported instead of passing in silence.
  EXPECT_EQ(SelectedText(page.Get(), 3295), " NONE ");
  // The message gives the editor ID in quotes, empty here, and the form ID as eight hex digits, so
  // 0x810 appears as 00000810. The second argument limits the count to warnings of the Editor
  // category.
  EXPECT_EQ(m_reports.Count("Could not select imagespace modifier \"\" (00000810) in LoadDialog for "
                            "QRNImageSpaceModifiableForm form component.",
                            int(WarningCategory::Editor)),
            1);
}

// ---- list pages ---------------------------------------------------------------------------

class TestIdleMarker : public QRNPlaceholderForm, public VLTIdleCollection {
 public:
  TestIdleMarker() : QRNPlaceholderForm(kFormTypeIDLM) {}
};

QRNForm* s_pickedIdle = nullptr;
// Takes the place of the idle picker and answers with s_pickedIdle, ignoring the flag it is
// passed.
QRNForm* PickIdle(HWND, bool) { return s_pickedIdle; }
// Gives an event to one idle only, so the second column must hold a different text in each row.
const char* EventOf(const QRNForm* idle) { return idle->GetFormID() == 0x820 ? "idleWave" : ""; }

// Drives the idle list by keyboard and checks the component and the list control after every key.
// Each case starts from a fresh marker that holds IdleA and then IdleB.
TEST_F(SmallComponentDialogTest, IdleListKeysMoveInsertAndDeleteIdles) {
  QRNForm* a = Placeholder(kFormTypeIDLE, 0x820, "IdleA");
  QRNForm* b = Placeholder(kFormTypeIDLE, 0x821, "IdleB");
  QRNForm* c = Placeholder(kFormTypeIDLE, 0x822, "IdleC");
  // Both hooks are global, so the functions found here are kept and put back at the end for the
  // tests that follow.
  const IdlePickerFunction startUpPicker = GetIdlePickerFunction();
  const IdleAnimationEventFunction startUpEvent = GetIdleAnimationEventFunction();
  SetIdlePickerFunction(&PickIdle);
  SetIdleAnimationEventFunction(&EventOf);
  struct Case {
    const char* m_name;
    int m_selected;  // -1 for none
    WORD m_key;
    std::vector<QRNForm*> m_after;
  };
  // Left and right move the selected idle by one place and do nothing at the ends. Insert puts the
  // picked idle before the selected row, or at the end when none is selected: with row 0 selected,
  // a, b becomes c, a, b.
  const std::vector<Case> cases = {
      {"left on the first changes nothing", 0, VK_LEFT, {a, b}},
      {"right on the last changes nothing", 1, VK_RIGHT, {a, b}},
      {"right moves the selected idle on", 0, VK_RIGHT, {b, a}},
      {"insert with no selection appends", -1, VK_INSERT, {a, b, c}},
      {"insert with row 0 selected puts it first", 0, VK_INSERT, {c, a, b}},
      {"delete removes the selected idle", 1, VK_DELETE, {a}},
  };
  int resource = 64860;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.m_name);
    TestIdleMarker marker;
    // Index 9 is past the end of the list, and the idle is then appended. The column check below
    // confirms the order IdleA, IdleB.
    marker.InsertIdle(a, 9);
    marker.InsertIdle(b, 9);
    s_pickedIdle = c;
    Page page(resource++, {component_page::ListViewItem(2409)}, static_cast<VLTIdleCollection*>(&marker));
    marker.VLTIdleCollection::LoadDialog(page.Get());
    HWND list = page.Item(2409);
    EXPECT_EQ(component_page::ColumnTexts(list, 0), (std::vector<std::string>{"IdleA", "IdleB"}));
    EXPECT_EQ(component_page::ColumnTexts(list, 1), (std::vector<std::string>{"idleWave", ""}));
    if (test.m_selected >= 0) component_page::SelectRow(list, test.m_selected);
    component_page::SendListKey(page.Get(), 2409, test.m_key);
    // Reads the order from the component itself; the row count after it then shows that the list
    // control was brought up to date too.
    std::vector<QRNForm*> after;
    for (uint32_t i = 0; i < marker.GetIdleCount(); ++i) after.push_back(marker.GetIdle(i));
    EXPECT_EQ(after, test.m_after);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), LRESULT(test.m_after.size()));
  }
  SetIdlePickerFunction(startUpPicker);
  SetIdleAnimationEventFunction(startUpEvent);
}

class TestNPC : public QRNPlaceholderForm, public VLTPerkRankArray {
 public:
  TestNPC() : QRNPlaceholderForm(kFormTypeNPC_) {}
};

// Delete lowers the rank by one and removes the perk only when no rank is left: from rank 2 the
// first press shows 1 and the second empties the list.
TEST_F(SmallComponentDialogTest, PerkListShowsRanksAndDeleteTakesOneRankAtATime) {
  QRNForm* perk = Placeholder(kFormTypePERK, 0x830, "Sneaky");
  TestNPC npc;
  npc.AddPerk(perk);
  npc.FindPerk(perk)->m_rank = 2;
  Page page(64870, {component_page::ListViewItem(1487)}, static_cast<VLTPerkRankArray*>(&npc));
  npc.VLTPerkRankArray::LoadDialog(page.Get());
  HWND list = page.Item(1487);
  EXPECT_EQ(component_page::ColumnTitle(list, 2), "身分");
  EXPECT_EQ(component_page::CellText(list, 0, 0), "Sneaky");
  EXPECT_EQ(component_page::CellText(list, 0, 1), "(00000830)");
  EXPECT_EQ(component_page::CellText(list, 0, 2), "2");
  component_page::SelectRow(list, 0);
  component_page::SendListKey(page.Get(), 1487, VK_DELETE);
  EXPECT_EQ(component_page::CellText(list, 0, 2), "1");
  // Selects the row again, so that the second key press does not depend on the selection surviving
  // the update after the first.
  component_page::SelectRow(list, 0);
  component_page::SendListKey(page.Get(), 1487, VK_DELETE);
  EXPECT_EQ(npc.FindPerk(perk), nullptr);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  // The add command takes a picked perk.
  s_selectedForm = perk;
  SetComponentFormSelectionFunction(&SelectForm);
  // Has to come before the command below, as the list takes a menu command only when the menu was
  // opened for it.
  OpenPerkMenuOnList(page.Get());
  SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(40660, 0), 0);
  SetComponentFormSelectionFunction(nullptr);
  EXPECT_EQ(s_selectionTypes, std::vector<uint8_t>{kFormTypePERK});
  // The list was empty after the two deletions, so this one row is the perk that SelectForm handed
  // back.
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
}

class TestRace : public QRNPlaceholderForm, public VLTAttackDataForm {
 public:
  TestRace() : QRNPlaceholderForm(kFormTypeRACE) {}
};

TEST_F(SmallComponentDialogTest, AttackDataPageListsSortedAttacksAndEditsTheSelectedOne) {
  TestRace race;
  race.EnsureMap();
  // The names are added in the reverse of their sorted order, so the list can only show
  // AttackStart first if it sorts them.
  for (const char* name : {"bashStart", "AttackStart"}) {
    auto attack = std::make_unique<VLTAttackData>();
    attack->eventName = name;
    race.GetMap()->Add(std::move(attack));
  }
  std::vector<Win32DialogItem> controls = {component_page::ListViewItem(5422), Edit(5420), Edit(5421),
                                           Check(5709), Combo(5416), Combo(5417), Edit(5427)};
  Page page(64880, controls, static_cast<VLTAttackDataForm*>(&race));
  race.VLTAttackDataForm::LoadDialog(page.Get());
  HWND list = page.Item(5422);
  EXPECT_EQ(component_page::ColumnTexts(list, 1), (std::vector<std::string>{"AttackStart", "bashStart"}));
  EXPECT_EQ(component_page::CellText(list, 0, 2), "1.00");
  EXPECT_EQ(component_page::CellText(list, 0, 8), "None");
  // No row is selected after loading, so there is no attack to edit and the fields are disabled.
  EXPECT_FALSE(IsWindowEnabled(page.Item(5420)));
  // Selecting the row fills the fields from that attack, here bashStart in row 1 of the sorted
  // list, and enables them.
  component_page::SelectRow(list, 1);
  EXPECT_EQ(Text(page.Get(), 5427), "bashStart");
  EXPECT_TRUE(IsWindowEnabled(page.Item(5420)));  // a race edits every attack
  SetDlgItemTextA(page.Get(), 5420, "2.5");
  CheckDlgButton(page.Get(), 5709, BST_CHECKED);
  // Writes the fields into the attack of the selected row. The attack is looked up by name
  // afterwards, so the check does not depend on its place in the map.
  race.VLTAttackDataForm::GetComponentDialog(page.Get());
  const VLTAttackData* bash = race.GetMap()->Find("bashStart");
  EXPECT_FLOAT_EQ(bash->damageMultiplier, 2.5f);
  EXPECT_EQ(bash->flags, VLTAttackData::kFlagBash);
}

}  // namespace

namespace {

TEST_F(SmallComponentDialogTest, IdleMenuCommandsActOnTheListTheMenuWasOpenedFor) {
  QRNForm* a = Placeholder(kFormTypeIDLE, 0x840, "IdleA");
  QRNForm* b = Placeholder(kFormTypeIDLE, 0x841, "IdleB");
  SetIdlePickerFunction(&PickIdle);
  s_pickedIdle = b;
  TestIdleMarker marker;
  marker.InsertIdle(a, 0);
  Page page(64890, {component_page::ListViewItem(2409)}, static_cast<VLTIdleCollection*>(&marker));
  marker.VLTIdleCollection::LoadDialog(page.Get());
  // Without the menu opened for the list the command is not the list's.
  SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(VLTIdleCollection::kNewCommand, 0), 0);
  // Still one idle: PickIdle is installed and would have returned b, so it was the missing menu
  // that stopped the command.
  EXPECT_EQ(marker.GetIdleCount(), 1u);
  component_page::SendListNotify(page.Get(), VLTIdleCollection::kListControl, NM_RCLICK);  // opens menu 270
  ASSERT_EQ(GetComponentPopupMenuControl(page.Get(), VLTIdleCollection::kPopupMenu), VLTIdleCollection::kListControl);
  SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(VLTIdleCollection::kNewCommand, 0), 0);
  ASSERT_EQ(marker.GetIdleCount(), 2u);
  // No row is selected, so the new idle goes to the end, behind a.
  EXPECT_EQ(marker.GetIdle(1), b);
  // The command uses up the link between the menu and the list. Another command needs another
  // right click first.
  EXPECT_EQ(GetComponentPopupMenuControl(page.Get(), VLTIdleCollection::kPopupMenu), 0);
  SetIdlePickerFunction(nullptr);
}

// Has a race of its own beside the attack data, which TestRace lacks. The attack page takes the
// race it shows at first from here.
class TestAttackNPC : public QRNPlaceholderForm, public QRNRaceForm, public VLTAttackDataForm {
 public:
  TestAttackNPC() : QRNPlaceholderForm(kFormTypeNPC_) {}
};

TEST_F(SmallComponentDialogTest, AnNPCAttackPageAdoptsItsRaceAndTheRaceComboCopiesOrReleases) {
  auto owned = std::make_unique<TestRace>();
  TestRace* race = owned.get();
  // Add returns a plain QRNForm pointer, so the typed one is kept before ownership is handed over.
  // Registering the race is what puts it in the combo.
  Add(std::move(owned), 0x850, "Nord");
  race->EnsureMap();
  auto attack = std::make_unique<VLTAttackData>();
  attack->eventName = "attackStart";
  race->GetMap()->Add(std::move(attack));
  TestAttackNPC npc;
  npc.SetRace(race);
  Page page(64891, {component_page::ListViewItem(5422), Combo(5425)}, static_cast<VLTAttackDataForm*>(&npc));
  npc.VLTAttackDataForm::LoadDialog(page.Get());
  ASSERT_NE(npc.GetMap(), nullptr);
  // The race is shown and its attacks listed; the map takes it only when chosen.
  EXPECT_EQ(npc.GetMap()->GetRace(), nullptr);
  EXPECT_EQ(SelectedText(page.Get(), 5425), "Nord");
  EXPECT_EQ(component_page::ColumnTexts(page.Item(5422), 1), (std::vector<std::string>{"attackStart"}));

  // Choosing the row for no race releases the NPC's map altogether. The selection message does
  // this, as the page is never read back in this test.
  ComboBoxSetCurSel(page.Item(5425), 0);
  SelectionChanged(page.Get(), 5425);
  EXPECT_EQ(npc.GetMap(), nullptr);
  Select(page.Get(), 5425, race);
  SelectionChanged(page.Get(), 5425);
  ASSERT_NE(npc.GetMap(), nullptr);
  // Choosing the race gives the NPC a map of its own with the race's one attack in it, not a
  // pointer to the race's map. The new map also records the race it came from.
  EXPECT_NE(npc.GetMap(), race->GetMap());
  EXPECT_EQ(npc.GetMap()->GetCount(), 1u);
  EXPECT_EQ(npc.GetMap()->GetRace(), race);
}

}  // namespace

namespace {

// Answers three ranks for any perk, which leaves room for the second AddPerk below to raise the
// rank to 2.
uint8_t ThreeRanks(const QRNForm*) { return 3; }

TEST_F(SmallComponentDialogTest, PerkStackCopyAndPasteGoThroughTheObjectCollection) {
  QRNForm* perk = Placeholder(kFormTypePERK, 0x860, "Archer");
  QRNForm* idle = Placeholder(kFormTypeIDLE, 0x861, "NotAPerk");
  VLTPerkRankArray::SetRankCountQuery(&ThreeRanks);
  TestNPC source;
  // Adding the same perk twice makes one entry of rank 2, not two entries.
  source.AddPerk(perk);
  source.AddPerk(perk);
  Page page(64895, {component_page::ListViewItem(1487)}, static_cast<VLTPerkRankArray*>(&source));
  source.VLTPerkRankArray::LoadDialog(page.Get());
  OpenPerkMenuOnList(page.Get());
  SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(40915, 0), 0);
  EXPECT_EQ(ObjectWindow::GetDragGroup().GetObjects(), (std::vector<QRNForm*>{perk, perk}));  // once per rank

  TestNPC target;
  Page second(64896, {component_page::ListViewItem(1487)}, static_cast<VLTPerkRankArray*>(&target));
  target.VLTPerkRankArray::LoadDialog(second.Get());
  // Puts a form that is no perk among the copied ones. Paste must pass over it, which the entry
  // count of 1 confirms.
  ObjectWindow::GetDragGroup().AddObject(idle, false);
  OpenPerkMenuOnList(second.Get());
  SendMessageA(second.Get(), WM_COMMAND, MAKEWPARAM(40917, 0), 0);
  ASSERT_NE(target.FindPerk(perk), nullptr);
  // Paste adds the perk once for each time it occurs in the group, so the two copies build up rank
  // 2 again in a single entry.
  EXPECT_EQ(target.FindPerk(perk)->m_rank, 2);
  EXPECT_EQ(target.GetEntryCount(), 1u);
  EXPECT_EQ(SendMessageA(second.Item(1487), LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(second.Get(), WM_USER + 8, kFormTypePERK, LPARAM(second.Item(1487))), 1);
  // The drag group and the rank query outlive this test, so both are reset for the next one.
  ObjectWindow::GetDragGroup().Clear(false);
  VLTPerkRankArray::SetRankCountQuery(nullptr);
}

}  // namespace
