// The condition function parameter dialog (300) reached through
// QRNParameters::EditInDialog: each row's name, text and control, a list
// choice, an edit box, the reference button's text, a value outside the list,
// rows without a list, OK and Cancel.

#include "Mondrel/QRNForms/AI/ParameterDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/AI/QRNParameters.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTPackageDataSaveableTemplate.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Drives a modal dialog with scripted steps and compares what its controls show with what ends up
// in the parameter record. A test fills a QRNParameters, wraps a lambda in a ModalDialogScript and
// calls EditInDialog, directly or through RunParameterDialog. The lambda acts as the user while
// the dialog is open: it copies control contents into captured locals, sends the messages a click
// would cause, and ends with IDOK or IDCANCEL. Most expectations run after the dialog has closed,
// on those locals and the record. Control ids run parallel by row: lists start at 4011, labels at
// 4014 and value texts at 4017, so the second row uses 4012 and 4018.
constexpr uint16_t kParameterTestGetIsSex = 70;
constexpr uint16_t kParameterTestGetIsReference = 136;
constexpr uint16_t kParameterTestInteger = 437;
constexpr uint16_t kParameterTestGetEventData = 576;
constexpr uint16_t kParameterTestGetIsFormType = 425;
constexpr uint16_t kParameterTestGetVMQuestVariable = 629;
constexpr uint16_t kParameterTestGetZELTValue = 407;
constexpr uint16_t kParameterTestIsFurnitureEntryType = 614;

std::string ParameterTestText(HWND dialog, int id) {
  // The buffer starts empty, so a control that does not exist reads as "" and does not fail by
  // itself. Text beyond 299 characters is cut.
  char text[300] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

// Runs the dialog on the record with one step; the dialog's answer.
bool RunParameterDialog(QRNParameters& parameters, const ModalDialogScript::Step& step, int* opened = nullptr) {
  // The script has to exist before EditInDialog is called and live until it returns, because the
  // call blocks while the dialog is open.
  ModalDialogScript script({step});
  // The owner is null and the mode is kModeNone here; tests that need an owner or a binding mode
  // build their own script and call EditInDialog themselves.
  const bool accepted = parameters.EditInDialog(nullptr, nullptr, QRNParameters::kModeNone);
  if (opened != nullptr) *opened = script.Opened();
  return accepted;
}

}  // namespace

TEST(ParameterDialogTest, AListChoiceShowsInItsRowAndOkStoresIt) {
  QRNParameters parameters;
  // The function decides which parameters the record has, so it is set before a value is stored or
  // the dialog is opened.
  parameters.SetFunction(kParameterTestGetIsSex);
  std::vector<std::pair<std::string, uintptr_t>> entries;
  std::string label, before, after;
  bool secondRowEnabled = true;
  int opened = 0;
  EXPECT_TRUE(RunParameterDialog(parameters, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 4011);
    const int count = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      SendMessageA(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      // The item data is the value that OK writes to the record; the text is only what the user
      // sees.
      entries.emplace_back(text, reinterpret_cast<uintptr_t>(ComboBoxGetItemData(list, i)));
    }
    label = ParameterTestText(dialog, 4014);
    before = ParameterTestText(dialog, 4017);
    secondRowEnabled = IsWindowEnabled(GetDlgItem(dialog, 4012)) != FALSE;
    SendMessageA(list, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL sent from code does not make the combo box notify its parent, so the step sends
    // CBN_SELCHANGE itself. Without it the dialog would not hear of the new choice before the
    // row's text is read.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4011, CBN_SELCHANGE), LPARAM(list));
    after = ParameterTestText(dialog, 4017);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }, &opened));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, uintptr_t>>{{"Male", 0}, {"女性", 1}}));
  EXPECT_EQ(label, "Sex");
  EXPECT_EQ(before, "Male");
  EXPECT_EQ(after, "女性");
  EXPECT_FALSE(secondRowEnabled);
  // Entry 1 carries item data 1, and that number reaches the record.
  EXPECT_EQ(parameters.Get(0), 1u);
}

TEST(ParameterDialogTest, CancelKeepsTheRecordAndAValueOutsideTheListShowsTheFirstEntry) {
  QRNParameters parameters;
  parameters.SetFunction(kParameterTestGetIsSex);
  // The list offers the values 0 and 1, so 7 matches no entry and forces the fallback.
  parameters.Set(0, 7);
  int selected = -1;
  std::string text;
  EXPECT_FALSE(RunParameterDialog(parameters, [&](HWND dialog) {
    selected = int(SendMessageA(GetDlgItem(dialog, 4011), CB_GETCURSEL, 0, 0));
    text = ParameterTestText(dialog, 4017);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(text, "Male");
  // The fallback to "Male" touches only the controls. Cancel leaves the record alone, so 7 is
  // still there although the row showed the entry for 0.
  EXPECT_EQ(parameters.Get(0), 7u);
}

TEST(ParameterDialogTest, AnIntegerEditsInItsBoxAndAReferenceRowHasItsButton) {
  QRNParameters integer;
  integer.SetFunction(kParameterTestInteger);
  integer.Set(0, 5);
  std::string shown, text;
  bool listVisible = true;
  EXPECT_TRUE(RunParameterDialog(integer, [&](HWND dialog) {
    HWND edit = GetDlgItem(dialog, 4022);
    // The assertion returns from the lambda only, not from the test; it can be used here because
    // the lambda returns void.
    ASSERT_NE(edit, nullptr);
    shown = ParameterTestText(dialog, 4022);
    listVisible = IsWindowVisible(GetDlgItem(dialog, 4011)) != FALSE;
    SetWindowTextA(edit, "-42");
    // SetWindowTextA does not move the focus, so the notification for leaving the box is sent by
    // hand before the row's text is read back.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4022, EN_KILLFOCUS), LPARAM(edit));
    text = ParameterTestText(dialog, 4017);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_EQ(shown, "5");
  EXPECT_FALSE(listVisible);
  EXPECT_EQ(text, "-42");
  // The value is compared as signed: as a 32-bit word -42 is 0xFFFFFFD6, and the cast turns it
  // back into -42.
  EXPECT_EQ(int32_t(integer.Get(0)), -42);

  QRNParameters reference;
  reference.SetFunction(kParameterTestGetIsReference);
  std::string button, label;
  // The answer is not checked because the step cancels; this part is about the captions a
  // reference row shows while no reference is set.
  RunParameterDialog(reference, [&](HWND dialog) {
    button = ParameterTestText(dialog, 4020);
    label = ParameterTestText(dialog, 4014);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(button, "[ TARGET ]");
  EXPECT_EQ(label, "ObjectReferenceID");
}

// A row's entries as text and item data.
std::vector<std::pair<std::string, uintptr_t>> ParameterTestEntries(HWND list) {
  std::vector<std::pair<std::string, uintptr_t>> entries;
  const int count = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT takes no buffer size, so this array must stay longer than the longest entry a
    // tested list can hold.
    char text[128] = "";
    SendMessageA(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text, reinterpret_cast<uintptr_t>(ComboBoxGetItemData(list, i)));
  }
  return entries;
}

// Bound parameters offer the owner's choices: in alias mode a reference
// parameter the named aliases of the owner's quest, in package-data mode the
// package's data of the kind the parameter asks for; a value not offered
// becomes the first entry's.
TEST(ParameterDialogTest, BoundParametersOfferTheOwnersAliasesOrPackageDataOfTheirKind) {
  QRNQuest quest;
  quest.SetFormID(0x900, true);
  auto addAlias = [&](VLTBaseAlias* alias, const char* name) {
    alias->SetName(name);
    quest.AddAlias(alias);
  };
  addAlias(new VLTRefAlias(&quest, 3), "Guard");
  addAlias(new VLTLocAlias(&quest, 1), "Camp");
  // The alias with id 5 has no name and must therefore be missing from the expected entries, while
  // the location alias is offered next to the reference alias.
  addAlias(new VLTRefAlias(&quest, 5), "");
  QRNPackage package;
  package.SetFormID(0x901, true);
  // addDatum dereferences the custom data, so its presence is settled first.
  ASSERT_NE(package.GetCustomData(), nullptr);
  auto addDatum = [&](IPackageData* value, const char* name) {
    // Add receives the pointer by reference; whatever it leaves in owned is freed when the lambda
    // returns.
    std::unique_ptr<IPackageData> owned(value);
    const uint8_t uid = package.GetCustomData()->GetDataList().Add(owned);
    package.GetCustomData()->GetDescriptions()->SetName(uid, name);
    // The uid ties the datum to its name and is also the item data expected in the list, so the
    // cases use the returned uids and assume no numbering.
    return uintptr_t(uid);
  };
  const uintptr_t flag = addDatum(new VLTPackageDataBool(), "Flag");
  const uintptr_t count = addDatum(new VLTPackageDataInt(), "Count");
  const uintptr_t target = addDatum(new VLTPackageDataRef(), "Target");
  using Entries = std::vector<std::pair<std::string, uintptr_t>>;
  // One binding to try: the entries the first row should list, the value OK should store and the
  // text the row should show. The text can differ from the entry: the alias listed as "Guard"
  // shows as "Alias: Guard", while package data shows its bare name.
  struct Case {
    const char* name;
    uint16_t function;
    QRNForm* owner;
    uint32_t mode;
    Entries entries;
    uint32_t stored;
    std::string text;
  };
  const Case cases[] = {
      {"reference by alias", kParameterTestGetIsReference, &quest, QRNParameters::kModeAliases,
       Entries{{"Guard", 3}, {"Camp", 1}}, 3, "Alias: Guard"},
      {"reference by package data", kParameterTestGetIsReference, &package, QRNParameters::kModePackageData,
       Entries{{"Target", target}}, uint32_t(target), "Target"},
      {"number by package data", kParameterTestInteger, &package, QRNParameters::kModePackageData,
       Entries{{"Flag", flag}, {"Count", count}}, uint32_t(flag), "Flag"},
  };
  for (const Case& c : cases) {
    QRNParameters parameters;
    parameters.SetFunction(c.function);
    // No case offers 77, so the row must fall back to its first entry. In the alias case that is
    // Guard with id 3, and OK stores 3 although the step chose nothing.
    parameters.Set(0, 77);
    Entries entries;
    std::string text;
    ModalDialogScript script({[&](HWND dialog) {
      entries = ParameterTestEntries(GetDlgItem(dialog, 4011));
      text = ParameterTestText(dialog, 4017);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }});
    EXPECT_TRUE(parameters.EditInDialog(nullptr, c.owner, c.mode)) << c.name;
    EXPECT_EQ(entries, c.entries) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(parameters.Get(0), c.stored) << c.name;
  }
}

// A script variable after a quest lists " NONE " and, with no compiled
// script types, the current name, selected; choosing " NONE " empties it.
// GetIsFormType lists the object types.
TEST(ParameterDialogTest, AScriptVariableRowOffersNoneAndItsNameAndFormTypesListTheObjectTypes) {
  QRNQuest quest;
  quest.SetFormID(0x900, true);
  QRNParameters parameters;
  parameters.SetFunction(kParameterTestGetVMQuestVariable);
  parameters.SetForm(0, &quest);
  // The second parameter is a string, not a number, so its row is checked through GetString and
  // its list is 4012.
  parameters.SetString(1, "Stage");
  std::vector<std::pair<std::string, uintptr_t>> entries;
  int selected = -1;
  EXPECT_TRUE(RunParameterDialog(parameters, [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 4012);
    entries = ParameterTestEntries(list);
    selected = int(SendMessageA(list, CB_GETCURSEL, 0, 0));
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4012, CBN_SELCHANGE), LPARAM(list));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  // Both entries carry item data 0, so the data cannot tell them apart; the choice has to be
  // followed by position or text.
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, uintptr_t>>{{" NONE ", 0}, {"Stage", 0}}));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(parameters.GetString(1), "");

  QRNParameters formType;
  formType.SetFunction(kParameterTestGetIsFormType);
  std::vector<std::pair<std::string, uintptr_t>> types;
  RunParameterDialog(formType, [&](HWND dialog) {
    types = ParameterTestEntries(GetDlgItem(dialog, 4011));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_FALSE(types.empty());
  // The item data is the object type. Looking up its factory and comparing names checks the
  // pairing of text and value without fixing which type comes first.
  const IFormFactory* first = IFormFactory::FindByObjectType(uint32_t(types[0].second));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(types[0].first, first->GetObjectName());
}

// The start-up call installs the dialog; without it the record opens nothing.
TEST(ParameterDialogTest, TheStartUpCallInstallsTheDialog) {
  EXPECT_NE(Win32FindDialogTemplate(MAKEINTRESOURCEA(kParameterDialogResource)), nullptr);
  QRNParameters parameters;
  parameters.SetFunction(kParameterTestGetIsSex);
  // The hook is static and so shared by the tests in the process. It must be installed again
  // below, or later tests would open no dialog.
  QRNParameters::InstallEditInDialogHook(nullptr);
  // Starting at -1 keeps "never written" distinct from the 0 openings expected below.
  int opened = -1;
  EXPECT_FALSE(RunParameterDialog(parameters, [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); }, &opened));
  EXPECT_EQ(opened, 0);
  // Besides proving that registration installs the dialog, this restores the state the other tests
  // rely on.
  RegisterEditorDialogs();
  EXPECT_TRUE(RunParameterDialog(parameters, [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); }, &opened));
  EXPECT_EQ(opened, 1);
}

namespace {

// Chooses entry of a row's list as the user does.
void ChooseParameterEntry(HWND dialog, int row, int entry) {
  // Rows count from 0, so row 2 is list 4013. The entry is a position in the list, not its item
  // data.
  HWND list = GetDlgItem(dialog, 4011 + row);
  SendMessageA(list, CB_SETCURSEL, WPARAM(entry), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4011 + row, CBN_SELCHANGE), LPARAM(list));
}

}  // namespace

// GetEventData's rows follow the event of the owner's quest: the five
// functions, the members that are no references, and the values the chosen
// function takes; a function without values disables the third row and
// clears it. Without an event the rows hold nothing, and no type is reported
// as lacking its list.
TEST(ParameterDialogTest, EventDataRowsFollowTheOwnersEventAndTheChosenFunction) {
  // The capture is created before either dialog opens, so the counts at the end cover both the
  // owned and the unowned record.
  ReportCapture capture;
  QRNQuest quest;
  quest.SetFormID(0x900, true);
  quest.SetScopeEvent(MakeChunkID("CLOC"));
  using Entries = std::vector<std::pair<std::string, uintptr_t>>;
  // A member's value packs its two characters with the first in the low byte: 'L' is 0x4C and '1'
  // is 0x31, which gives 0x314C; "L2" gives 0x324C.
  const uintptr_t oldLocation = 'L' | ('1' << 8), newLocation = 'L' | ('2' << 8);
  QRNParameters parameters;
  parameters.SetFunction(kParameterTestGetEventData);
  parameters.Set(1, newLocation);
  Entries functions, members, listValues;
  std::string memberText;
  bool valuesEnabled = true, valuesEnabledAfterValue = true;
  ModalDialogScript script({[&](HWND dialog) {
    functions = ParameterTestEntries(GetDlgItem(dialog, 4011));
    members = ParameterTestEntries(GetDlgItem(dialog, 4012));
    memberText = ParameterTestText(dialog, 4018);
    ChooseParameterEntry(dialog, 0, 1);  // IsInList
    // The third list depends on the function chosen in the first, so it is read after that choice
    // and before the next one changes it.
    listValues = ParameterTestEntries(GetDlgItem(dialog, 4013));
    valuesEnabled = IsWindowEnabled(GetDlgItem(dialog, 4013)) != FALSE;
    ChooseParameterEntry(dialog, 0, 2);  // GetValue
    valuesEnabledAfterValue = IsWindowEnabled(GetDlgItem(dialog, 4013)) != FALSE;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }});
  ASSERT_TRUE(parameters.EditInDialog(nullptr, &quest, QRNParameters::kModeNone));
  EXPECT_EQ(functions, (Entries{{"GetIsID", 0}, {"IsInList", 1}, {"GetValue", 2}, {"HasKeyword", 3}, {"GetItemValue", 4}}));
  EXPECT_EQ(members, (Entries{{"Old Location", oldLocation}, {"New Location", newLocation}}));
  EXPECT_EQ(memberText, "New Location");
  ASSERT_FALSE(listValues.empty());
  EXPECT_EQ(listValues[0], (std::pair<std::string, uintptr_t>{" NONE ", 0}));
  EXPECT_TRUE(valuesEnabled);
  EXPECT_FALSE(valuesEnabledAfterValue);
  EXPECT_EQ(parameters.Get(0), 2u);
  EXPECT_EQ(parameters.Get(1), uint32_t(newLocation));
  // The last function chosen, GetValue, takes no value, so the third parameter must be null after
  // OK.
  EXPECT_EQ(parameters.GetForm(2), nullptr);

  QRNParameters unowned;
  unowned.SetFunction(kParameterTestGetEventData);
  Entries unownedFunctions;
  ModalDialogScript none({[&](HWND dialog) {
    unownedFunctions = ParameterTestEntries(GetDlgItem(dialog, 4011));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_FALSE(unowned.EditInDialog(nullptr, nullptr, QRNParameters::kModeNone));
  EXPECT_TRUE(unownedFunctions.empty());
  for (int type : {46, 47, 48}) {
    EXPECT_EQ(capture.Count("Need to add new parameter type " + std::to_string(type) +
                                " to QRNParameters::FillAndInitSelectionComboBox.",
                            int(WarningCategory::Scripts)),
              0)
        << type;
  }
}

// GetZELTValue's second row offers the data of the kind chosen in the first:
// the body parts for "Targeted Part", the weapon types for "Weapon Type Is",
// nothing (disabled) for a kind without data. The furniture entry types
// list with their bits.
TEST(ParameterDialogTest, ZeltDataFollowTheChosenKindAndFurnitureTypesListTheirBits) {
  HandlerTestScope handler;
  // Filling and clearing the shared table are tied to a scope, so a failed assertion that leaves
  // the test early still clears it. Being declared after handler, the object is destroyed first,
  // and the table is emptied while the handler scope still exists.
  struct FilledValues {
    FilledValues() { ActorValueTable::GetSingleton()->Fill(); }
    ~FilledValues() { ActorValueTable::GetSingleton()->Clear(); }
  } values;
  using Entries = std::vector<std::pair<std::string, uintptr_t>>;
  QRNParameters zelt;
  zelt.SetFunction(kParameterTestGetZELTValue);
  Entries kinds, parts, weaponTypes, distance;
  bool distanceEnabled = true;
  std::string partText;
  EXPECT_TRUE(RunParameterDialog(zelt, [&](HWND dialog) {
    kinds = ParameterTestEntries(GetDlgItem(dialog, 4011));
    ChooseParameterEntry(dialog, 0, 5);
    parts = ParameterTestEntries(GetDlgItem(dialog, 4012));
    // Entry 2 is the third body part, LeftAttackCondition with value 48; the row's text must
    // follow at once.
    ChooseParameterEntry(dialog, 1, 2);
    partText = ParameterTestText(dialog, 4018);
    ChooseParameterEntry(dialog, 0, 15);
    weaponTypes = ParameterTestEntries(GetDlgItem(dialog, 4012));
    ChooseParameterEntry(dialog, 0, 4);
    distance = ParameterTestEntries(GetDlgItem(dialog, 4012));
    distanceEnabled = IsWindowEnabled(GetDlgItem(dialog, 4012)) != FALSE;
    // The kind is chosen again before the part because the second list was emptied by the previous
    // kind and has no entry 6 until it is refilled.
    ChooseParameterEntry(dialog, 0, 5);
    ChooseParameterEntry(dialog, 1, 6);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  // The size is asserted before entry 17 is read, since an index past the end of a vector is
  // undefined.
  ASSERT_EQ(kinds.size(), 18u);
  EXPECT_EQ(kinds[0], (std::pair<std::string, uintptr_t>{"Weapon Is", 0}));
  EXPECT_EQ(kinds[17], (std::pair<std::string, uintptr_t>{"Is Paralyzing Palm", 17}));
  EXPECT_EQ(parts, (Entries{{"PerceptionCondition", 46}, {"EnduranceCondition", 47}, {"LeftAttackCondition", 48},
                            {"RightAttackCondition", 49}, {"LeftMobilityCondition", 50}, {"RightMobilityCondition", 51},
                            {"BrainCondition", 52}}));
  EXPECT_EQ(partText, "LeftAttackCondition");
  ASSERT_EQ(weaponTypes.size(), 9u);
  EXPECT_EQ(weaponTypes[8], (std::pair<std::string, uintptr_t>{"Staff", 8}));
  EXPECT_TRUE(distance.empty());
  EXPECT_FALSE(distanceEnabled);
  EXPECT_EQ(zelt.Get(0), 5u);
  // What is stored is the item data of entry 6, BrainCondition with 52, and not the position 6.
  EXPECT_EQ(zelt.Get(1), 52u);

  QRNParameters entry;
  entry.SetFunction(kParameterTestIsFurnitureEntryType);
  Entries entries;
  EXPECT_TRUE(RunParameterDialog(entry, [&](HWND dialog) {
    entries = ParameterTestEntries(GetDlgItem(dialog, 4011));
    ChooseParameterEntry(dialog, 0, 4);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  // The values are single bits that double from entry to entry, from 0x10000 up to 0x100000.
  EXPECT_EQ(entries, (Entries{{"Front", 0x10000}, {"Behind", 0x20000}, {"Right", 0x40000}, {"Left", 0x80000},
                              {"Up", 0x100000}}));
  // Entry 4 stores 0x10000 shifted left by 4, which is 0x100000; a stored 4 would mean the
  // position was saved in place of the bit.
  EXPECT_EQ(entry.Get(0), 0x100000u);
}
