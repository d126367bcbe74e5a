// The magic effect's dialog (163) on the editor's own resources, driven by
// messages: the archetype decides what the actor value combos hold, the
// tapers follow the no-duration box, counter effects move between the
// candidate combo and the list, a hit shader goes into the hit visuals'
// reference effect, OK twice keeps the counter list as listed, and the
// associated-form combo offers cloak spells and summonable NPCs only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Magic/EffectSetting_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/World/VLTReferenceEffect.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = EffectSettingEditor;

// Drives the magic effect's dialog like a user and checks its controls while it is open and the
// effect after OK. SetUp writes a small plugin with forms under these IDs and loads it, and the
// tests find the forms again by the same IDs. Open, Choose, Click and PressOK stand for the user's
// steps, each sent as a message that has been handled when the call returns. Where a test opens
// the dialog a second time, it starts from what the OK before it stored.
constexpr uint32_t kShaderAID = 0x930;
constexpr uint32_t kShaderBID = 0x931;
constexpr uint32_t kVisualsID = 0x932;
constexpr uint32_t kEditedID = 0x940;
constexpr uint32_t kCounterAID = 0x941;
constexpr uint32_t kCounterBID = 0x942;

// Lets a float travel in a list of 32-bit words: 3.0f goes in as its bit pattern, not as the
// integer 3.
uint32_t Bits(float value) { return QRNRecordBuffer::FloatBits(value); }

// DATA words of a Dispel with no skill, resist or actor values; overrides by word index.
std::string EffectDataChunk(FixtureBuilder& b, const std::vector<std::pair<int, uint32_t>>& overrides) {
  // The chunk is always 38 words, 152 bytes. The overrides are applied last and win over the
  // defaults; an index must be below 38, as the vector does not check it.
  std::vector<uint32_t> words(38, 0);
  words[16] = 2;
  // All bits set reads back as -1 in a signed field, which stands for none. Zero would not do,
  // since 0 is an actor value of its own.
  words[3] = words[4] = words[17] = words[22] = 0xFFFFFFFFu;
  words[20] = 3;
  words[21] = 5;
  words[28] = Bits(1.0f);
  words[35] = 1;
  for (const auto& [index, value] : overrides) words[size_t(index)] = value;
  auto out = b.Sub();
  for (uint32_t word : words) out.U32(word);
  return b.Sub().Chunk("DATA", out.Get()).Get();
}

// The counters go between DATA and DNAM as a finished chunk; left out, the effect has none. DNAM
// is built by count to hold its single zero byte, because a string made from a literal would stop
// before it.
std::string Effect(FixtureBuilder& b, uint32_t id, const char* editorID, const std::string& data,
                   const std::string& counters = "") {
  return b.Record("MGEF", id, b.Text("EDID", editorID) + data + counters +
                                  b.Sub().Chunk("DNAM", std::string(1, '\0')).Get());
}

class MagicEffectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorDialogs();
    FixtureBuilder b(false);
    // The reference effect starts out with ShaderA in its second word, which is what the hit
    // shader test finds and replaces.
    const std::string visualsData = b.Sub().Chunk("DATA", b.Sub().U32(0).U32(kShaderAID).U32(0).Get()).Get();
    // The edited effect: hit visuals set, tapers 3 s / 0.5 / 2, counters CounterA.
    const std::string edited =
        EffectDataChunk(b, {{30, kVisualsID}, {14, Bits(3.0f)}, {7, Bits(0.5f)}, {13, Bits(2.0f)}, {5, 1}});
    // Edited names CounterA, whose record comes later in the same group, so the link can be
    // resolved only once both have been read.
    m_data.WriteFile(
        "Effects.qdp",
        b.File(b.Group(0, CodeOf("EFSH"),
                       b.Record("EFSH", kShaderAID, b.Text("EDID", "ShaderA") + FreshEffectShaderSubRecords(b)) +
                           b.Record("EFSH", kShaderBID, b.Text("EDID", "ShaderB") + FreshEffectShaderSubRecords(b))) +
               b.Group(0, CodeOf("RFCT"), b.Record("RFCT", kVisualsID, b.Text("EDID", "Visuals") + visualsData)) +
               b.Group(0, CodeOf("MGEF"),
                       Effect(b, kEditedID, "Edited", edited, b.Sub().Chunk("ESCE", b.Sub().U32(kCounterAID).Get()).Get()) +
                           Effect(b, kCounterAID, "CounterA", EffectDataChunk(b, {})) +
                           Effect(b, kCounterBID, "CounterB", EffectDataChunk(b, {})))));
    m_data.Select({}, "Effects.qdp");
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use m_effect
    // without checking it.
    ASSERT_TRUE(m_data->LoadFiles(false));
    // A missing form and a form of another type both end as null here.
    m_effect = dynamic_cast<EffectSetting*>(QRNForm::LookupByID(kEditedID));
    ASSERT_NE(m_effect, nullptr);
  }
  // Closes a dialog that a failed ASSERT left open, while m_data and the effect the dialog edits
  // still exist.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // The dialog is looked up by the form it edits. A failure is only recorded here and null is
  // returned, so a test that goes on needs its own ASSERT.
  HWND Open() {
    QRNDialog::OpenFormDialog(m_effect, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(m_effect);
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  // Selects by item data, not by position: 6 picks the archetype whose datum is 6. Windows sends
  // no CBN_SELCHANGE for a selection made by code, so the dialog is told by hand.
  static void Choose(HWND dialog, int control, intptr_t data) {
    ComboBoxSelectByData(GetDlgItem(dialog, control), reinterpret_cast<void*>(data));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, control)));
  }
  // Sends just the notification. It does not switch a check box, so the tests set its state with
  // CheckDlgButton first.
  static void Click(HWND dialog, int control) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), LPARAM(GetDlgItem(dialog, control)));
  }
  // The handle is dead afterwards; to go on, a test must call Open again.
  static void PressOK(HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_FALSE(IsWindow(dialog));
  }
  // Keeps the order and any repeats, so a comparison checks both.
  static std::vector<uint32_t> CounterIDs(const EffectSetting& effect) {
    std::vector<uint32_t> ids;
    for (EffectSetting* counter : effect.GetCounterEffects()) ids.push_back(counter->GetFormID());
    return ids;
  }

  DataFolderScope m_data;
  EffectSetting* m_effect = nullptr;
};

}  // namespace

TEST_F(MagicEffectDialogTest, AFixedActorValueArchetypeStoresItsValueWhateverTheComboShowed) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Dispel works on no actor value: both combos empty and disabled.
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, Editor::kAssociatedCombo1), CB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kAssociatedCombo1)));
  Choose(dialog, Editor::kArchetypeCombo, 6);  // Calm: actor value 0
  HWND first = GetDlgItem(dialog, Editor::kAssociatedCombo1);
  EXPECT_EQ(SendMessageA(first, CB_GETCOUNT, 0, 0), 1);
  // The null is the number 0 read as a pointer, the actor value itself, so the count of one entry
  // above is what shows that the combo is filled.
  EXPECT_EQ(ComboBoxGetSelectedData(first), nullptr);  // datum 0
  EXPECT_FALSE(IsWindowEnabled(first));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kAssociatedCombo2)));
  PressOK(dialog);
  EXPECT_EQ(m_effect->GetArchetype(), 6u);
  // Nothing was picked in the actor value combos; the 0 comes with the archetype, and the second
  // value stays at -1.
  EXPECT_EQ(m_effect->GetPrimaryActorValue(), 0);
  EXPECT_EQ(m_effect->GetSecondActorValue(), -1);
}

TEST_F(MagicEffectDialogTest, TheDualValueModifierWeighsOnlyAChosenSecondActorValue) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Choose(dialog, Editor::kArchetypeCombo, 5);
  HWND second = GetDlgItem(dialog, Editor::kAssociatedCombo2);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kAssociatedCombo1)));
  EXPECT_TRUE(IsWindowEnabled(second));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kSecondWeightEdit)));  // " NONE "
  Choose(dialog, Editor::kAssociatedCombo2, 26);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kSecondWeightEdit)));
  SetDlgItemTextA(dialog, Editor::kSecondWeightEdit, "0.2500");
  Choose(dialog, Editor::kAssociatedCombo1, 24);
  // Entry 0 is picked by position, and as with Choose the dialog hears of it only through the
  // message that follows.
  ComboBoxSetCurSel(GetDlgItem(dialog, Editor::kAssociatedCombo2), 0);  // " NONE "
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kAssociatedCombo2, CBN_SELCHANGE), LPARAM(second));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kSecondWeightEdit)));
  PressOK(dialog);
  EXPECT_EQ(m_effect->GetArchetype(), 5u);
  EXPECT_EQ(m_effect->GetPrimaryActorValue(), 24);
  EXPECT_EQ(m_effect->GetSecondActorValue(), -1);
  // The 0.2500 typed earlier is dropped: without a second actor value the stored weight is 0.
  EXPECT_EQ(m_effect->GetData().m_secondActorValueWeight, 0.0f);

  // The archetype was stored as 5 by the first OK, so the second combo is usable at once and only
  // the value and its weight are entered.
  dialog = Open();
  Choose(dialog, Editor::kAssociatedCombo2, 26);
  SetDlgItemTextA(dialog, Editor::kSecondWeightEdit, "0.2500");
  PressOK(dialog);
  EXPECT_EQ(m_effect->GetSecondActorValue(), 26);
  EXPECT_FLOAT_EQ(m_effect->GetSecondActorValueWeight(), 0.25f);
}

TEST_F(MagicEffectDialogTest, NoDurationZeroesAndDisablesTheTapersWhichComeBackWhenItIsCleared) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  char text[32] = {};
  GetDlgItemTextA(dialog, Editor::kTaperDurationEdit, text, sizeof text);
  EXPECT_STREQ(text, "3.00");
  // Two steps, as for a real click: the box changes its state, then the dialog is notified and
  // reads it.
  CheckDlgButton(dialog, Editor::kNoDurationCheck, BST_CHECKED);
  Click(dialog, Editor::kNoDurationCheck);
  for (int control : {Editor::kTaperDurationEdit, Editor::kTaperWeightEdit, Editor::kTaperCurveEdit}) {
    GetDlgItemTextA(dialog, control, text, sizeof text);
    EXPECT_STREQ(text, "0.00") << control;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, control))) << control;
  }
  // The zeros shown are not the tapers: clearing the box shows them again.
  CheckDlgButton(dialog, Editor::kNoDurationCheck, BST_UNCHECKED);
  Click(dialog, Editor::kNoDurationCheck);
  GetDlgItemTextA(dialog, Editor::kTaperWeightEdit, text, sizeof text);
  EXPECT_STREQ(text, "0.50");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kTaperWeightEdit)));
  PressOK(dialog);
  // The tapers come back as 3, 0.5 and 2, so the zeros shown in between never reached the effect.
  EXPECT_FLOAT_EQ(m_effect->GetTaperDuration(), 3.0f);
  EXPECT_FLOAT_EQ(m_effect->GetTaperWeight(), 0.5f);
  EXPECT_FLOAT_EQ(m_effect->GetTaperCurve(), 2.0f);

  dialog = Open();
  CheckDlgButton(dialog, Editor::kNoDurationCheck, BST_CHECKED);
  Click(dialog, Editor::kNoDurationCheck);
  // This time the box is still checked at OK, so the flag is stored and the taper duration becomes
  // 0.
  PressOK(dialog);
  EXPECT_NE(m_effect->GetFlags() & EffectSetting::kFlagNoDuration, 0u);
  EXPECT_EQ(m_effect->GetTaperDuration(), 0.0f);
}

TEST_F(MagicEffectDialogTest, CounterEffectsMoveBetweenTheCandidatesAndTheListAndOKTwiceKeepsThem) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, Editor::kCounterList);
  HWND candidates = GetDlgItem(dialog, Editor::kCandidateCombo);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  // Neither the edited effect nor its counter is offered.
  ASSERT_EQ(SendMessageA(candidates, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(ComboBoxGetSelectedData(candidates), QRNForm::LookupByID(kCounterBID));
  // Takes the last candidate, so there is nothing more to add and both the combo and its button go
  // grey.
  Click(dialog, Editor::kAddCounterButton);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(candidates, CB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(IsWindowEnabled(candidates));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kAddCounterButton)));

  ListViewSelectItem(list, 0, false);  // CounterA
  // Remove acts on the selected row. CounterA returns to the candidates, which enables the combo
  // again, and the selection passes to the row that is left.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kRemoveCommand, 0), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(ListViewGetItemData(list, 0), QRNForm::LookupByID(kCounterBID));
  EXPECT_EQ(ListViewGetSelectedIndex(list), 0);
  EXPECT_TRUE(IsWindowEnabled(candidates));
  EXPECT_EQ(ComboBoxGetSelectedData(candidates), QRNForm::LookupByID(kCounterAID));
  // CounterA goes back in behind CounterB, so this OK stores B, A: the order of the list, not a
  // sorted one.
  Click(dialog, Editor::kAddCounterButton);
  PressOK(dialog);
  const std::vector<uint32_t> listed = {kCounterBID, kCounterAID};
  EXPECT_EQ(CounterIDs(*m_effect), listed);
  EXPECT_EQ(m_effect->GetCounterEffectCount(), 2u);

  // Opened and confirmed with no change. The list sorts its rows as it is filled, so the stored
  // order turns from B, A into A, B, and another round leaves it so.
  PressOK(Open());
  // The list shows them sorted by editor ID; OK stores them as listed, no repeats.
  const std::vector<uint32_t> sorted = {kCounterAID, kCounterBID};
  EXPECT_EQ(CounterIDs(*m_effect), sorted);
  PressOK(Open());
  EXPECT_EQ(CounterIDs(*m_effect), sorted);
}

TEST_F(MagicEffectDialogTest, AHitShaderGoesIntoTheHitVisualsReferenceEffect) {
  auto* visuals = dynamic_cast<VLTReferenceEffect*>(QRNForm::LookupByID(kVisualsID));
  ASSERT_NE(visuals, nullptr);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND shaders = GetDlgItem(dialog, Editor::kHitShaderCombo);
  EXPECT_EQ(ComboBoxGetSelectedData(shaders), QRNForm::LookupByID(kShaderAID));  // the effective hit shader
  // No change message is sent here, so the new shader must be read from the combo at OK.
  ComboBoxSelectByData(shaders, QRNForm::LookupByID(kShaderBID));
  PressOK(dialog);
  EXPECT_EQ(visuals->GetEffectShader(), QRNForm::LookupByID(kShaderBID));
  // The effect's own hit shader stays null. GetHitShader still gives ShaderB because it goes by
  // the hit visuals, whose reference effect now holds it.
  EXPECT_EQ(m_effect->GetData().m_hitShader, nullptr);
  EXPECT_EQ(m_effect->GetHitShader(), QRNForm::LookupByID(kShaderBID));
}

TEST_F(MagicEffectDialogTest, CloakOffersCloakSpellsAndSummonCreatureOnlySummonableNPCs) {
  // Both spells share the casting type and differ in delivery, 1 for FlameCloak and 0 for
  // SelfWard, so delivery alone decides which one is offered.
  auto addSpell = [this](const char* editorID, uint32_t delivery) {
    auto* spell = new SpellItem();
    spell->SetEditorID(editorID);
    spell->SetCastingType(2);
    spell->SetDelivery(delivery);
    m_data->AddForm(spell);
    return spell;
  };
  // The two NPCs differ in the summonable flag in the same way.
  auto addNPC = [this](const char* editorID, bool summonable) {
    auto* npc = new QRNNPC();
    npc->SetEditorID(editorID);
    npc->SetFlag(QRNActorBaseData::kSummonable, summonable);
    m_data->AddForm(npc);
    return npc;
  };
  SpellItem* cloak = addSpell("FlameCloak", 1);
  addSpell("SelfWard", 0);
  QRNNPC* atronach = addNPC("Atronach", true);
  addNPC("Guard", false);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND first = GetDlgItem(dialog, Editor::kAssociatedCombo1);
  // Reads the combo afresh on each call, since choosing an archetype fills the same control with
  // other forms.
  auto listed = [first]() {
    std::vector<void*> forms;
    for (int i = 0; i < int(SendMessageA(first, CB_GETCOUNT, 0, 0)); ++i) {
      forms.push_back(reinterpret_cast<void*>(SendMessageA(first, CB_GETITEMDATA, WPARAM(i), 0)));
    }
    return forms;
  };
  Choose(dialog, Editor::kArchetypeCombo, 35);  // Cloak
  // The leading null is the entry for no form. SelfWard is missing, and after the next choice the
  // cloak spell has to be gone too.
  EXPECT_EQ(listed(), (std::vector<void*>{nullptr, cloak}));
  Choose(dialog, Editor::kArchetypeCombo, 18);  // Summon Creature
  EXPECT_EQ(listed(), (std::vector<void*>{nullptr, atronach}));
}
