// The destruction data dialog (resource 321) and the stage dialog (resource
// 337): what they show, what OK and Cancel keep, and the page's button.

#include "Mondrel/QRNForms/FormComponents/VLTDestructibleObjectDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FormComponents/ComponentPageSupport.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace component_page;

namespace {

// Drives the two dialog procedures through real modeless windows: a test fills the controls, sends
// the commands a user's click would cause, and reads back both the controls and the data behind
// them. Each test owns its component or stage and hands its address over as the dialog's LPARAM,
// so that object has to live as long as messages are sent to the dialog. The fixture registers an
// explosion and a debris form before a dialog opens, because the stage dialog's combos are checked
// against those form pointers. Where a click or key opens a nested modal dialog, a
// ModalDialogAnswer is put in place first.
class DestructibleForm : public QRNPlaceholderForm, public VLTDestructibleObjectForm {
 public:
  // The form type is a parameter because the dialogs enable their controls by the type of the
  // owning form; the NPC_ test passes its own.
  explicit DestructibleForm(uint8_t formType = kFormTypeACTI) : QRNPlaceholderForm(formType) {}
  // Gives the component base alone, so a call through it cannot meet a member of the same name in
  // the form base.
  VLTDestructibleObjectForm& Destruction() { return *this; }
};

class DestructibleDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler frees its forms in ClearData, so this pointer and m_debris are good until the
    // end of TearDown.
    m_explosion = new QRNPlaceholderForm(kFormTypeEXPL);
    m_explosion->SetFormID(0x5001, false);
    m_explosion->SetEditorID("FireBlast");
    m_handler->AddForm(m_explosion);
    m_debris = new QRNPlaceholderForm(kFormTypeDEBR);
    m_debris->SetFormID(0x5002, false);
    m_debris->SetEditorID("Rubble");
    m_handler->AddForm(m_debris);
  }
  // Windows go before the data, as their combos still carry pointers to the handler's forms.
  // IsWindow passes over a dialog that failed to open or was destroyed earlier.
  void TearDown() override {
    for (HWND window : m_windows) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    m_handler->ClearData();
  }
  HWND OpenData(VLTDestructibleObjectForm* component) {
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(321), nullptr, &DestructibleObjectDialogProc,
                                     reinterpret_cast<LPARAM>(component));
    m_windows.push_back(dialog);
    return dialog;
  }
  // The stage itself does not name its owner. The NPC_ test therefore passes the owner's data
  // dialog as parent, and expects the locked controls there.
  HWND OpenStage(DestructionStageData* stage, HWND parent = nullptr) {
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(337), parent, &DestructionStageDialogProc,
                                     reinterpret_cast<LPARAM>(stage));
    m_windows.push_back(dialog);
    return dialog;
  }
  static std::unique_ptr<DestructionStageData> Stage(uint8_t percent, uint8_t flags = 0) {
    auto stage = std::make_unique<DestructionStageData>();
    stage->m_healthPercent = percent;
    stage->m_flags = flags;
    return stage;
  }

  // Declared before the handler, so it is destroyed after it and still takes reports made while
  // the handler goes down.
  ReportCapture m_reports;
  HandlerTestScope m_handler;
  QRNForm* m_explosion = nullptr;
  QRNForm* m_debris = nullptr;
  std::vector<HWND> m_windows;
};

// The stages are stored as 50, then 100, and expected as 100, then 50, so the rows follow the
// percentage and not the order in m_stages.
TEST_F(DestructibleDialogTest, DataDialogShowsHealthFlagAndStagesHighestPercentFirst) {
  DestructibleForm form;
  DestructibleObjectData* data = form.EnsureData();
  data->m_health = 250;
  data->m_flags = DestructibleObjectData::kFlagKillCamLocatable;
  auto low = Stage(50, DestructionStageData::kFlagDestroy);
  low->m_explosion = m_explosion;
  low->m_debris = m_debris;
  low->m_debrisCount = 4;
  low->m_modelDamageStage = 3;
  low->EnsureReplacementModel()->SetModelPath("Rocks\\Broken.nif");
  data->m_stages.push_back(std::move(low));
  data->m_stages.push_back(Stage(100, DestructionStageData::kFlagCapDamage));
  HWND dialog = OpenData(&form);
  ASSERT_NE(dialog, nullptr);
  // 2162 stands for having data at all and 2163 for kFlagKillCamLocatable. The next test unchecks
  // each and sees what is lost.
  EXPECT_EQ(IsDlgButtonChecked(dialog, 2162), UINT(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 2163), UINT(BST_CHECKED));
  EXPECT_EQ(GetDlgItemInt(dialog, 1024, nullptr, TRUE), 250u);
  HWND list = GetDlgItem(dialog, 2451);
  EXPECT_EQ(ColumnTitle(list, 0), "健康度％");
  EXPECT_EQ(ColumnTitle(list, 9), "Replacement Model");
  // Flags show as "*", each in its own column. Debris and its count share a cell, so 4 of Rubble
  // reads "Rubble(4)", and what a stage lacks leaves its cell blank.
  const std::vector<std::vector<std::string>> expected = {
      {"100", "0", "*", "", "", "", "", "", "", ""},
      {"50", "0", "", "", "*", "", "3", "FireBlast", "Rubble(4)", "Rocks\\Broken.nif"},
  };
  // Asserted, so that the loop below does not read cells of rows that are missing.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 10; ++column) {
      EXPECT_EQ(CellText(list, row, column), expected[size_t(row)][size_t(column)]) << row << "," << column;
    }
  }
}

TEST_F(DestructibleDialogTest, OkReadsHealthAndFlagCancelDoesNotAndUncheckingDropsTheData) {
  struct Case {
    int button;
    int32_t health;
    uint8_t flags;
  };
  // Both cases make the same edits and differ in the button: OK stores 75 and clears the flag,
  // Cancel leaves 10 and the flag as set before opening.
  const Case cases[] = {{IDOK, 75, 0}, {IDCANCEL, 10, DestructibleObjectData::kFlagKillCamLocatable}};
  for (const Case& c : cases) {
    DestructibleForm form;
    form.EnsureData()->m_health = 10;
    form.GetData()->m_flags = DestructibleObjectData::kFlagKillCamLocatable;
    HWND dialog = OpenData(&form);
    SetDlgItemTextA(dialog, 1024, "75");
    CheckDlgButton(dialog, 2163, BST_UNCHECKED);
    // A bare button ID leaves the high word 0, which is BN_CLICKED, so this equals a click.
    SendMessageA(dialog, WM_COMMAND, c.button, 0);
    EXPECT_EQ(form.GetData()->m_health, c.health);
    EXPECT_EQ(form.GetData()->m_flags, c.flags);
  }

  DestructibleForm form;
  form.EnsureData()->m_stages.push_back(Stage(40));
  HWND dialog = OpenData(&form);
  CheckDlgButton(dialog, 2162, BST_UNCHECKED);
  // CheckDlgButton changes the box but sends no notification, so the click is sent by hand.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2162, BN_CLICKED), LPARAM(GetDlgItem(dialog, 2162)));
  // The data and its stage go at the click itself, without waiting for OK. The health field then
  // shows 1, and the emptied list is disabled.
  EXPECT_EQ(form.GetData(), nullptr);
  EXPECT_EQ(GetDlgItemInt(dialog, 1024, nullptr, TRUE), 1u);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2451)));
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 2451), LVM_GETITEMCOUNT, 0, 0), 0);
  CheckDlgButton(dialog, 2162, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2162, BN_CLICKED), LPARAM(GetDlgItem(dialog, 2162)));
  // Checking the box again creates data at once and enables the fields.
  EXPECT_NE(form.GetData(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1024)));
}

TEST_F(DestructibleDialogTest, DeleteKeyRemovesTheSelectedStage) {
  DestructibleForm form;
  form.EnsureData()->m_stages.push_back(Stage(90));
  form.GetData()->m_stages.push_back(Stage(30));
  HWND dialog = OpenData(&form);
  // Row 0 is the 90 stage, so the stage of 30 has to be left both in the data and in the list.
  SelectRow(GetDlgItem(dialog, 2451), 0);
  SendListKey(dialog, 2451, VK_DELETE);
  ASSERT_EQ(form.GetStageCount(), 1u);
  EXPECT_EQ(form.GetStage(0)->m_healthPercent, 30);
  EXPECT_EQ(ColumnTexts(GetDlgItem(dialog, 2451), 0), (std::vector<std::string>{"30"}));
}

TEST_F(DestructibleDialogTest, InsertAddsTheNewStageOnlyWhenItsDialogEndsWithOk) {
  DestructibleForm form;
  // Without data the stage list is disabled, so the data has to exist before a key is sent to it.
  form.EnsureData();
  HWND dialog = OpenData(&form);
  {
    ModalDialogAnswer cancel(IDCANCEL);
    SendListKey(dialog, 2451, VK_INSERT);
  }
  EXPECT_EQ(form.GetStageCount(), 0u);
  {
    ModalDialogAnswer ok(IDOK);
    SendListKey(dialog, 2451, VK_INSERT);
    // Shows that the stage came by way of its dialog and was not added by the key alone.
    EXPECT_EQ(ModalDialogAnswer::Opened(), 1);
  }
  EXPECT_EQ(form.GetStageCount(), 1u);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 2451), LVM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(DestructibleDialogTest, PageButtonRunsTheDataDialogAndRecaptionsItself) {
  DestructibleForm form;
  Page page(64350, {ButtonItem(2034)}, &form.Destruction());
  form.Destruction().LoadDialog(page.Get());
  // Starts at a value the handler is not expected to give, so the 0 below proves that it was
  // written.
  INT_PTR result = -1;
  {
    ModalDialogAnswer ok(IDOK);
    // The data dialog is answered at once: no data is added.
    EXPECT_TRUE(form.Destruction().HandleComponentDialogMessage(page.Get(), WM_COMMAND, MAKEWPARAM(2034, BN_CLICKED),
                                                                0, &result));
  }
  EXPECT_EQ(result, 0);
  char caption[64] = {};
  GetDlgItemTextA(page.Get(), 2034, caption, sizeof caption);
  EXPECT_STREQ(caption, "添加可破坏物件数据");
  // With data present the same click has to change the caption from adding to editing.
  form.EnsureData();
  {
    ModalDialogAnswer ok(IDOK);
    form.Destruction().HandleComponentDialogMessage(page.Get(), WM_COMMAND, MAKEWPARAM(2034, BN_CLICKED), 0, &result);
  }
  GetDlgItemTextA(page.Get(), 2034, caption, sizeof caption);
  EXPECT_STREQ(caption, "编辑可破坏物件数据");
}

TEST_F(DestructibleDialogTest, AComponentOfNoFormIsReported) {
  // This component is not the base of any form, so the dialog finds no owner to work for.
  VLTDestructibleObjectForm loose;
  HWND dialog = OpenData(&loose);
  EXPECT_GE(m_reports.Count("No form for destructible object"), 1);
  // The test holds whether or not the dialog was created; TearDown skips the handle once its
  // window is gone.
  if (dialog != nullptr) DestroyWindow(dialog);
}

TEST_F(DestructibleDialogTest, StageDialogShowsTheStageAndOkCopiesTheEditsCancelKeepsIt) {
  for (int button : {IDOK, IDCANCEL}) {
    auto stage = Stage(60, DestructionStageData::kFlagDisable);
    stage->m_selfDamagePerSecond = 12;
    stage->m_debrisCount = 2;
    stage->m_modelDamageStage = 5;
    stage->m_explosion = m_explosion;
    HWND dialog = OpenStage(stage.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetDlgItemInt(dialog, 2449, nullptr, FALSE), 60u);
    EXPECT_EQ(GetDlgItemInt(dialog, 2450, nullptr, FALSE), 12u);
    // In this dialog 2451 is the debris count, while in the data dialog it is the stage list.
    // Control IDs are distinct within one dialog only.
    EXPECT_EQ(GetDlgItemInt(dialog, 2451, nullptr, FALSE), 2u);
    // The entries of this combo carry the stage number itself as their data pointer, hence the
    // cast of 5.
    EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, 1022)), reinterpret_cast<void*>(5));
    EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, 1020)), m_explosion);
    EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, 1021)), nullptr);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1007), UINT(BST_CHECKED));

    SetDlgItemTextA(dialog, 2449, "150");  // clamped to 100
    SetDlgItemTextA(dialog, 2451, "7");
    CheckDlgButton(dialog, 1007, BST_UNCHECKED);
    CheckDlgButton(dialog, 1008, BST_CHECKED);
    ComboBoxSelectByData(GetDlgItem(dialog, 1021), m_debris);
    ComboBoxSelectByData(GetDlgItem(dialog, 1020), nullptr);
    SendMessageA(dialog, WM_COMMAND, button, 0);
    if (button == IDOK) {
      EXPECT_EQ(stage->m_healthPercent, 100);
      EXPECT_EQ(stage->m_debrisCount, 7);
      // The flags are compared whole: the cleared Disable bit must be gone and Destroy must be the
      // one bit set.
      EXPECT_EQ(stage->m_flags, DestructionStageData::kFlagDestroy);
      EXPECT_EQ(stage->m_debris, m_debris);
      EXPECT_EQ(stage->m_explosion, nullptr);
      // Not edited, so 12 has to survive the way through its control and back.
      EXPECT_EQ(stage->m_selfDamagePerSecond, 12);
    } else {
      EXPECT_EQ(stage->m_healthPercent, 60);
      EXPECT_EQ(stage->m_flags, DestructionStageData::kFlagDisable);
      EXPECT_EQ(stage->m_explosion, m_explosion);
    }
  }
}

TEST_F(DestructibleDialogTest, StageFormsThatAreNotListedAreReported) {
  // Kept out of the handler, so the explosion combo has no entry for it.
  QRNPlaceholderForm unlisted(kFormTypeEXPL);
  unlisted.SetFormID(0x4321, false);
  unlisted.SetEditorID("Unlisted");
  auto stage = Stage(10);
  stage->m_explosion = &unlisted;
  OpenStage(stage.get());
  EXPECT_EQ(m_reports.Count("Could not select explosion \"Unlisted\" (00004321) in InitDialog for "
                            "VLTDestructibleObjectForm form component.",
                            int(WarningCategory::Editor)),
            1);
}

TEST_F(DestructibleDialogTest, StageDialogOfAnNpcLocksTheModelAndTheCapAndDestroyFlags) {
  DestructibleForm npc(kFormTypeNPC_);
  npc.EnsureData();
  HWND data = OpenData(&npc);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(data, 1024)));
  auto stage = Stage(10);
  HWND dialog = OpenStage(stage.get(), data);
  // 1008 is the Destroy box, as the stage test above shows; Disable (1007) and the health
  // percentage (2449) stay open to an NPC.
  for (int id : {2421, 2420, 1006, 1008}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
  for (int id : {1007, 1009, 2449}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
}

}  // namespace
