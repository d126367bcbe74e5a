// The package target dialog (394) reached through PackageTarget::EditInDialog:
// the radios, the lists offered by the option word, "SingleRef", the count,
// the object filter after its timer, the reference picker, OK and Cancel.

#include "Mondrel/QRNForms/AI/PackageTargetDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QXCore/QXString.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Returns the entries in list order, so tests can compare positions as well as names; an empty
// combo gives an empty vector.
std::vector<std::string> ComboTexts(HWND combo) {
  std::vector<std::string> texts;
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[260] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

// The step runs while EditInDialog is blocking and must close the dialog itself. datumType is
// handed on unchanged; null means that no special datum is named. Checking that one dialog opened
// keeps a skipped step from passing silently.
bool RunTargetDialog(PackageTarget& target, const char* datumType, const ModalDialogScript::Step& step) {
  ModalDialogScript script({step});
  const bool accepted = target.EditInDialog(nullptr, datumType);
  EXPECT_EQ(script.Opened(), 1);
  return accepted;
}

// An object form as the lists take it.
class TestObjectForm : public QRNPlaceholderForm {
 public:
  explicit TestObjectForm(uint8_t type) : QRNPlaceholderForm(type) {}
  bool IsObject() const override { return true; }
};

// Keeps a data handler for each test. TearDown runs before the fixture's members are destroyed, so
// the forms are cleared while the handler scope still exists.
class PackageTargetDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { m_handler->ClearData(); }
  // The form gets its ID and editor ID before it is registered, so the handler receives it
  // complete. The tests use the returned pointer but do not delete it, and it must not be used
  // after ClearData.
  QRNForm* AddForm(uint8_t type, const char* editorID) {
    auto* form = new TestObjectForm(type);
    form->SetFormID(m_handler->GetNextID(), false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  HandlerTestScope m_handler;
};

}  // namespace

TEST_F(PackageTargetDialogTest, EachRadioSetsItsKindAndOkCopiesBackWithTheCount) {
  const std::pair<int, uint8_t> radios[] = {{1988, 0}, {1989, 1}, {1991, 6}};
  for (const auto& [radio, kind] : radios) {
    SCOPED_TRACE(radio);
    PackageTarget target;
    // The option word has to come through OK unchanged, as the last check of the loop shows. With
    // it set the control 1990 is enabled; the target without options further down finds it
    // disabled.
    target.SetOptions(0x10);
    // The init capture copies the structured binding, which C++17 does not let a lambda capture by
    // its plain name.
    EXPECT_TRUE(RunTargetDialog(target, nullptr, [radio = radio](HWND dialog) {
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1990)));
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), LPARAM(GetDlgItem(dialog, radio)));
      SetDlgItemTextA(dialog, 2006, "-3");
      // The count edit is read when it loses focus, and a negative count such as -3 is kept as
      // typed.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2006, EN_KILLFOCUS), 0);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(target.GetKind(), kind);
    EXPECT_EQ(target.GetCount(), -3);
    EXPECT_EQ(target.GetOptions(), 0x10u);
  }
  // Cancel keeps the target; an alias target without a quest opens as a specific reference.
  PackageTarget alias;
  // No owning package is set, so there is no quest from which an alias could be offered.
  alias.SetKind(PackageTarget::kReferenceAlias);
  bool referenceChecked = false;
  EXPECT_FALSE(RunTargetDialog(alias, nullptr, [&](HWND dialog) {
    referenceChecked = IsDlgButtonChecked(dialog, 1988) == BST_CHECKED;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1990)));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  EXPECT_TRUE(referenceChecked);
  // The dialog showed the specific reference radio as checked, yet Cancel leaves the stored kind
  // alone. Pressing OK would write the fallback, as the quest alias test shows.
  EXPECT_EQ(alias.GetKind(), PackageTarget::kReferenceAlias);
}

TEST_F(PackageTargetDialogTest, TheOptionWordAndSingleRefDecideWhatIsOffered) {
  // One consumable and one weapon are registered, so the option word has something to let through
  // and something to hold back.
  AddForm(kFormTypeALCH, "Potion");
  AddForm(kFormTypeWEAP, "IronSword");
  PackageTarget target;
  target.SetOptions(PackageTarget::kOptionConsumables);
  std::vector<std::string> types, objects;
  EXPECT_TRUE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    types = ComboTexts(GetDlgItem(dialog, 2690));
    objects = ComboTexts(GetDlgItem(dialog, 2689));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  // The empty entry of the type list has a leading space only, while that of the object list also
  // has a trailing one, so the two strings are not interchangeable.
  EXPECT_EQ(types, (std::vector<std::string>{" NONE", "Alchemy", "Food"}));
  // Size 2 means the empty entry plus the potion, so the sword was held back. The assertion also
  // guards the indexing that follows.
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0], " NONE ");
  EXPECT_NE(objects[1].find("Potion"), std::string::npos);

  bool objectRadio = true, objectList = true;
  // The options are the same as before; the datum type alone turns off the object radio and its
  // list.
  EXPECT_TRUE(RunTargetDialog(target, "SingleRef", [&](HWND dialog) {
    objectRadio = IsWindowEnabled(GetDlgItem(dialog, 1989)) != FALSE;
    objectList = IsWindowEnabled(GetDlgItem(dialog, 2689)) != FALSE;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_FALSE(objectRadio);
  EXPECT_FALSE(objectList);
}

TEST_F(PackageTargetDialogTest, TheFilterRefillsTheObjectsWhenItsTimerFires) {
  AddForm(kFormTypeWEAP, "IronSword");
  AddForm(kFormTypeWEAP, "SteelSword");
  PackageTarget target;
  std::vector<std::string> before, after, cleared;
  EXPECT_TRUE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    before = ComboTexts(GetDlgItem(dialog, 2689));
    SetDlgItemTextA(dialog, 1020, "Iron");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1020, EN_CHANGE), 0);
    // Sending WM_TIMER directly runs the refill at once, so the test does not wait for the real
    // interval.
    SendMessageA(dialog, WM_TIMER, kPackageTargetFilterTimer, 0);
    after = ComboTexts(GetDlgItem(dialog, 2689));
    SetDlgItemTextA(dialog, 1020, "");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1020, EN_CHANGE), 0);
    SendMessageA(dialog, WM_TIMER, kPackageTargetFilterTimer, 0);
    cleared = ComboTexts(GetDlgItem(dialog, 2689));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  // Three entries are the empty one and two swords. "Iron" leaves the empty one and IronSword, so
  // the empty entry survives filtering, and clearing the filter brings back all three.
  EXPECT_EQ(before.size(), 3u);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NE(after[1].find("IronSword"), std::string::npos);
  EXPECT_EQ(cleared.size(), 3u);

  // The text is wrapped in stars without doubling one already at the end: "Iron" and "Iron*" both
  // become "*Iron*". Empty text stays empty instead of becoming a pattern of stars.
  const std::pair<const char*, const char*> patterns[] = {{"Iron", "*Iron*"}, {"Iron*", "*Iron*"}, {"", ""}};
  for (const auto& [text, pattern] : patterns) {
    // The buffer starts as "?" so that the empty result has to be written by the call and cannot
    // be left over.
    char made[64] = "?";
    PackageTargetDialog::MakeFilterPattern(text, made, sizeof made);
    EXPECT_STREQ(made, pattern);
  }
}

TEST_F(PackageTargetDialogTest, WeaponsAndActorsComeWithTheirFormListsAndNoBitOffersEveryKindOfObject) {
  AddForm(kFormTypeWEAP, "IronSword");
  AddForm(kFormTypeFACT, "GuardFaction");
  AddForm(kFormTypeSPEL, "Flames");
  PackageTarget target;
  target.SetOptions(PackageTarget::kOptionWeapons);
  std::vector<std::string> weapons, everything;
  EXPECT_FALSE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    weapons = ComboTexts(GetDlgItem(dialog, 2689));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  // An option word of 0 does not mean an empty list: it lifts the restriction, so the faction and
  // the spell appear beside the weapon.
  target.SetOptions(0);
  EXPECT_FALSE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    everything = ComboTexts(GetDlgItem(dialog, 2689));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  // Matches part of an entry, so the check does not depend on what else the entry's text holds
  // besides the editor ID.
  auto lists = [](const std::vector<std::string>& texts, const char* name) {
    return std::any_of(texts.begin(), texts.end(), [name](const std::string& text) { return text.find(name) != std::string::npos; });
  };
  EXPECT_TRUE(lists(weapons, "IronSword"));
  EXPECT_FALSE(lists(weapons, "GuardFaction"));
  EXPECT_TRUE(lists(everything, "IronSword"));
  EXPECT_TRUE(lists(everything, "GuardFaction"));
  EXPECT_TRUE(lists(everything, "Flames"));
}

TEST_F(PackageTargetDialogTest, TheReferencePickerOffersWhatTheOptionsAllowAndOkKeepsThePick) {
  // Paired with Destroy at the end of the test, which comes after ClearData so that the cell and
  // its references go first.
  QRN::Create();
  auto* bowl = new QRNObjectSTAT();
  bowl->SetEditorID("Bowl");
  m_handler->AddForm(bowl);
  auto* chest = new QRNObjectCONT();
  chest->SetEditorID("Chest");
  m_handler->AddForm(chest);
  QRNObjectCELL* room = m_handler->NewInteriorCell("Room");
  QXPointerHandle<QRNObjectREFR> cup, box;
  m_handler->CreateReference(cup, bowl, {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
  MakeReferencePointerFromConstHandle(cup)->SetEditorID("CupRef");
  m_handler->CreateReference(box, chest, {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
  MakeReferencePointerFromConstHandle(box)->SetEditorID("ChestRef");
  // Chooses the cell, then records the references offered and picks the first. A failed ASSERT
  // leaves only this lambda, so the calling step still reaches the command that closes the dialog.
  auto pickIn = [](HWND dialog, std::vector<std::string>& listed) {
    HWND cells = GetDlgItem(dialog, 2063);
    ASSERT_GE(ComboBoxSelectString(cells, "Room"), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2063, CBN_SELCHANGE), LPARAM(cells));
    HWND references = GetDlgItem(dialog, 1983);
    listed = ComboTexts(references);
    SendMessageA(references, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL does not notify the parent, so the dialog learns of the pick only through this
    // message. Index 0 is a real reference, since this list has no empty entry.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1983, CBN_SELCHANGE), LPARAM(references));
  };
  PackageTarget target;
  target.SetKind(PackageTarget::kSpecificReference);
  std::vector<std::string> listed;
  bool marker = false;
  EXPECT_TRUE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    marker = IsWindowEnabled(GetDlgItem(dialog, 1000)) != FALSE;
    pickIn(dialog, listed);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_TRUE(marker);
  // Entries read as the reference's editor ID with its base object in brackets. The chest's
  // reference stands in the same cell but is not offered without the option bit.
  EXPECT_EQ(listed, (std::vector<std::string>{"CupRef (Bowl)"}));  // no container
  EXPECT_EQ(target.GetReferenceHandle().GetValue(), cup.GetValue());

  // Any reference may be picked with option bit 3; another kind turns the picker and the marker off.
  target.SetOptions(PackageTarget::kOptionAnyReference);
  bool pickerOn = true;
  EXPECT_FALSE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    pickIn(dialog, listed);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1991, BN_CLICKED), LPARAM(GetDlgItem(dialog, 1991)));
    // Either control still being enabled makes this true, so the later expectation of false covers
    // both.
    pickerOn = IsWindowEnabled(GetDlgItem(dialog, 1983)) != FALSE || IsWindowEnabled(GetDlgItem(dialog, 1000)) != FALSE;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  EXPECT_EQ(listed, (std::vector<std::string>{"CupRef (Bowl)", "ChestRef (Chest)"}));
  EXPECT_FALSE(pickerOn);
  // The handler is emptied here, ahead of Destroy; the fixture's TearDown then calls ClearData
  // again.
  m_handler->ClearData();
  QRN::Destroy();
}

// A package of type 18 with a quest offers the quest's named reference
// aliases (5390, list 2691); any other package leaves the choice off and an
// alias target opens as a specific reference.
TEST_F(PackageTargetDialogTest, AQuestPackageOffersItsReferenceAliasesAndOkKeepsTheChosenOne) {
  // Quest and package are locals that the target reaches by pointer, so both must outlive every
  // opening of the dialog below.
  QRNQuest quest;
  auto addAlias = [&](VLTBaseAlias* alias, const char* name) {
    alias->SetName(name);
    quest.AddAlias(alias);
  };
  // Of the four aliases only Guard and Boss may be offered: Camp is a location alias and the last
  // one has no name. Alias IDs and list positions therefore differ: Guard has ID 0 but stands at
  // position 1, after the empty entry.
  addAlias(new VLTRefAlias(&quest, 0), "Guard");
  addAlias(new VLTLocAlias(&quest, 1), "Camp");
  addAlias(new VLTRefAlias(&quest, 2), "Boss");
  addAlias(new VLTRefAlias(&quest, 3), "");
  QRNPackage package;
  package.SetPackageType(18);
  package.SetOwnerQuest(&quest);
  PackageTarget target;
  target.SetOwningPackage(&package);
  std::vector<std::string> offered;
  EXPECT_TRUE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 5390)));
    offered = ComboTexts(GetDlgItem(dialog, 2691));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5390, BN_CLICKED), LPARAM(GetDlgItem(dialog, 5390)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 2691)));
    // Position 2 is Boss, whose alias ID is also 2. The selection is set silently, so the change
    // message after it is needed.
    SendMessageA(GetDlgItem(dialog, 2691), CB_SETCURSEL, 2, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2691, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, 2691)));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_EQ(offered, (std::vector<std::string>{" NONE ", "Guard", "Boss"}));
  EXPECT_EQ(target.GetKind(), PackageTarget::kReferenceAlias);
  EXPECT_EQ(target.GetNumber(), 2);
  QXString text;
  // The target stores just the alias number; the name in the text is looked up through the
  // package's quest.
  target.GetText(text, &package);
  EXPECT_STREQ(text.c_str(), "Alias: Boss");

  // Reopened, the alias is selected; on a package of another type the choice is off.
  std::string selected;
  // Cancel leaves the alias target as it is for the last opening.
  EXPECT_FALSE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    char shown[64] = "";
    GetWindowTextA(GetDlgItem(dialog, 2691), shown, sizeof shown);
    selected = shown;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  EXPECT_EQ(selected, "Boss");
  package.SetPackageType(4);
  bool aliasRadio = true;
  // The package is not set on the target again, yet its new type takes effect, so the dialog
  // consults the package at each opening. OK then replaces the stored alias kind with the
  // fallback.
  EXPECT_TRUE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    aliasRadio = IsWindowEnabled(GetDlgItem(dialog, 5390)) != FALSE;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_FALSE(aliasRadio);
  EXPECT_EQ(target.GetKind(), PackageTarget::kSpecificReference);
}
