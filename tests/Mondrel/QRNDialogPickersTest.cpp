// The form and idle pickers, the text input and the editor-ID prompt, run
// modally the way the editor runs them.
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"

#include "ModalDialogScript.h"
#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FormComponents/ComponentPageSupport.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXRendererWindow.h"
#include "QXShader/ShadowSceneNode.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using component_page::Page;
using Rows = std::vector<std::string>;

// The first-column texts of a list, as shown.
Rows RowTexts(HWND list) {
  Rows rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    char text[260] = "";
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    // Texts longer than 259 characters would come back cut, which is ample for the short names
    // used here.
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    rows.emplace_back(text);
  }
  return rows;
}

// Types the filter and lets its timer fire.
void TypeFilter(HWND dialog, const char* text) {
  SetDlgItemTextA(dialog, QRNDialog::kPickerFilterEdit, text);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(QRNDialog::kPickerFilterEdit, EN_CHANGE), 0);
  // The timer message is sent directly, so the test does not wait for real time to pass.
  // SendMessage returns after the dialog has handled it, and the rows can be read at once.
  SendMessageA(dialog, WM_TIMER, 2557, 0);
}

// Sends the notification a click on a column header would cause. The item index is -1 because such
// a click belongs to no row.
void ClickColumn(HWND dialog, int column) {
  NMLISTVIEW click{};
  click.hdr.hwndFrom = GetDlgItem(dialog, QRNDialog::kFormPickerList);
  click.hdr.idFrom = QRNDialog::kFormPickerList;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = column;
  SendMessageA(dialog, WM_NOTIFY, QRNDialog::kFormPickerList, reinterpret_cast<LPARAM>(&click));
}

// Delivers the click synchronously, so its effects are complete when this returns.
void Press(HWND dialog, int button) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

class PickerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Idles belong to idle trees, which the clear destroys; these stand in none, so they go here.
    for (QRNForm* idle : m_idles) {
      // The idle leaves the handler before it is deleted, so that ClearData below meets no pointer
      // to a freed form.
      m_handler->RemoveForm(kFormTypeIDLE, idle);
      delete idle;
    }
    m_handler->ClearData();
  }
  // Adds a placeholder form under the next free ID. Idles are also noted for TearDown, so a test
  // that builds an idle by other means has to add it to m_idles itself.
  QRNForm* AddForm(uint8_t type, const char* editorID) {
    auto* form = new QRNPlaceholderForm(type);
    form->SetFormID(m_handler->GetNextID(), false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    if (type == kFormTypeIDLE) m_idles.push_back(form);
    return form;
  }
  // The names mix upper and lower case on purpose, and three of the four contain "iron". They are
  // added out of alphabetical order, so sorted rows can be told from rows in insertion order.
  QXTArray<QRNForm*> Keywords() {
    QXTArray<QRNForm*> forms;
    for (const char* id : {"IronSword", "ironHelm", "SteelIRONBar", "Steel"}) forms.Add(AddForm(kFormTypeKYWD, id));
    return forms;
  }

  HandlerTestScope m_handler;
  std::vector<QRNForm*> m_idles;
};

TEST_F(PickerTest, FilterListsMatchesInAnyCaseWithTheNewRowLast) {
  QXTArray<QRNForm*> candidates = Keywords();
  Rows filtered;
  Rows broken;
  // The script has to exist before the picker is shown, because the modal call does not return
  // until the dialog closes. For the same reason the step must end by closing the dialog.
  ModalDialogScript script({[&](HWND dialog) {
    TypeFilter(dialog, "iron");
    filtered = RowTexts(GetDlgItem(dialog, QRNDialog::kFormPickerList));
    // A broken wildcard matches nothing and the new row stays.
    TypeFilter(dialog, "[");
    broken = RowTexts(GetDlgItem(dialog, QRNDialog::kFormPickerList));
    Press(dialog, IDCANCEL);
  }});
  EXPECT_EQ(QRNDialog::ShowFormSelectionDialog(nullptr, nullptr, &candidates, nullptr, nullptr, true), nullptr);
  // The order ignores case, which puts ironHelm before IronSword although 'I' has the lower
  // character code.
  EXPECT_EQ(filtered, (Rows{"ironHelm", "IronSword", "SteelIRONBar", " NEW"}));
  EXPECT_EQ(broken, (Rows{" NEW"}));
}

TEST_F(PickerTest, DescendingOrderSurvivesAFilterChange) {
  QXTArray<QRNForm*> candidates = Keywords();
  Rows start;
  Rows descending;
  ModalDialogScript script({[&](HWND dialog) {
    start = RowTexts(GetDlgItem(dialog, QRNDialog::kFormPickerList));
    ClickColumn(dialog, 0);  // already ascending by the first column: reversed
    // The pattern drops Steel, the one name without an "i", and refills the list; the reversed
    // order must survive that.
    TypeFilter(dialog, "i");
    descending = RowTexts(GetDlgItem(dialog, QRNDialog::kFormPickerList));
    // Row 0 is now the alphabetically last match, so OK must return the form for the row as
    // displayed, not for its place among the candidates.
    ListViewSelectItem(GetDlgItem(dialog, QRNDialog::kFormPickerList), 0, false);
    Press(dialog, IDOK);
  }});
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(nullptr, nullptr, &candidates, nullptr, nullptr, true);
  EXPECT_EQ(start, (Rows{"ironHelm", "IronSword", "Steel", "SteelIRONBar", " NEW"}));
  // The new row keeps the last place in descending order too; it takes no part in the sorting.
  EXPECT_EQ(descending, (Rows{"SteelIRONBar", "IronSword", "ironHelm", " NEW"}));
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen->GetFormEditorID(), "SteelIRONBar");
}

TEST_F(PickerTest, NewRowWhoseNameIsCancelledChoosesNothing) {
  QXTArray<QRNForm*> candidates = Keywords();
  // Compared at the end to show that neither a cancelled name nor a multiple selection created a
  // keyword.
  const uint32_t before = m_handler->GetFormCount(kFormTypeKYWD);
  auto pickNew = [](HWND dialog) {
    HWND list = GetDlgItem(dialog, QRNDialog::kFormPickerList);
    // The new row is the last one, so its index is the item count minus one.
    ListViewSelectItem(list, int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) - 1, false);
    Press(dialog, IDOK);
  };
  auto cancel = [](HWND dialog) { Press(dialog, IDCANCEL); };
  {
    // The steps answer two dialogs in turn: the picker, and the name prompt that the new row
    // opens. Cancelling the prompt makes the picker's result null, and the count of two proves
    // that the prompt did appear.
    ModalDialogScript script({pickNew, cancel});
    EXPECT_EQ(QRNDialog::ShowFormSelectionDialog(nullptr, nullptr, &candidates, nullptr, nullptr, true), nullptr);
    EXPECT_EQ(script.Opened(), 2);
  }
  // With a result list nothing is added: the list holds what it held.
  QXTArray<QRNForm*> results;
  // The result list starts with one form, "Steel", so the test can tell appending from replacing.
  results.Add(candidates[3]);
  {
    ModalDialogScript script({[](HWND dialog) {
      HWND list = GetDlgItem(dialog, QRNDialog::kFormPickerList);
      ListViewSelectItem(list, 0, false);
      // The last argument true extends the selection; false, as in the line before, starts a new
      // one.
      ListViewSelectItem(list, 1, true);
      Press(dialog, IDOK);
    }});
    EXPECT_TRUE(QRNDialog::ShowFormMultiSelectionDialog(nullptr, nullptr, &candidates, &results, nullptr, nullptr));
  }
  // One form held before plus two picked make three. The picks follow the old entry in the order
  // of the displayed rows.
  ASSERT_EQ(results.GetSize(), 3u);
  EXPECT_STREQ(results[1]->GetFormEditorID(), "ironHelm");
  EXPECT_STREQ(results[2]->GetFormEditorID(), "IronSword");
  EXPECT_EQ(m_handler->GetFormCount(kFormTypeKYWD), before);
}

// Stands in for the message box: it records caption and text in the vector passed as context and
// answers OK, so no real box blocks the run.
int AnswerOK(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(std::string(caption) + ": " + text);
  return IDOK;
}

TEST_F(PickerTest, EditorIDPromptRefusesATakenIDAndAsksAgain) {
  AddForm(kFormTypeKYWD, "Taken");
  std::vector<std::string> boxes;
  // The hook holds a pointer to the local vector and must be removed before that goes out of
  // scope.
  Win32SetMessageBoxHook(&AnswerOK, &boxes);
  std::string shownAgain;
  // Builds a dialog step that types the given text and presses OK. The text is captured as a
  // pointer, so it must outlive the script; string literals do.
  auto type = [](const char* text) {
    return [text](HWND dialog) {
      SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, text);
      Press(dialog, IDOK);
    };
  };
  char buffer[260] = "start";
  {
    ModalDialogScript script({type("Taken"),
                              [&](HWND dialog) {
                                char text[64] = "";
                                GetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, text, sizeof text);
                                // The second dialog must open with the refused text, so the user
                                // can amend it instead of starting over.
                                shownAgain = text;
                                SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, "Fresh");
                                Press(dialog, IDOK);
                              }});
    // The loop runs twice: "Taken" is refused with a message box and "Fresh" is accepted and
    // written to the buffer over "start".
    EXPECT_TRUE(QRNDialog::PromptUniqueEditorID(nullptr, "New form name", buffer, sizeof buffer, false));
  }
  Win32SetMessageBoxHook(nullptr, nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Invalid Form ID: Editor ID 'Taken' is already in use."}));
  EXPECT_EQ(shownAgain, "Taken");
  EXPECT_STREQ(buffer, "Fresh");
  // An empty text with empty text refused ends with 0 even on OK.
  ModalDialogScript script({type("")});
  // Unlike a taken ID, empty text does not lead to a second prompt: one scripted step is enough,
  // and the call returns false.
  EXPECT_FALSE(QRNDialog::PromptUniqueEditorID(nullptr, "New form name", buffer, sizeof buffer, false));
}

TEST(WildcardFilterText, WrapsTheItemTextWhenItFits) {
  struct Case {
    const char* text;
    // The pattern needs the text plus two asterisks and a terminator. "abcd" takes 4 + 3 = 7 bytes
    // and fits a size of 7, while "abcde" would take 8 and yields no filter.
    uint32_t size;
    const char* expected;  // null: no filter
  };
  const Case cases[] = {
      {"iron", 16, "*iron*"}, {"", 16, nullptr},     {"abcd", 7, "*abcd*"}, {"abcde", 7, nullptr},
      {"a", 3, nullptr},      {"[", 8, "*[*"},       {"ab\\", 8, "*ab\\*"},
  };
  Page page(64371, {component_page::EditItem(2557)}, nullptr);
  for (const Case& c : cases) {
    SetDlgItemTextA(page.Get(), 2557, c.text);
    // The real buffer has 16 bytes whatever size the case claims. The old content shows whether a
    // failed call clears it.
    char buffer[16] = "old";
    const char* result = QRNDialog::GetWildcardFilterText(page.Get(), 2557, buffer, c.size);
    if (c.expected == nullptr) {
      EXPECT_EQ(result, nullptr) << c.text << " " << c.size;
      // A failed call must leave an empty string when the size is above 3; for smaller sizes the
      // test makes no demand on the content.
      if (c.size > 3) {
        EXPECT_STREQ(buffer, "") << c.text;
      }
    } else {
      EXPECT_STREQ(result, c.expected) << c.text;
    }
  }
  // A null buffer is accepted and gives no filter.
  EXPECT_EQ(QRNDialog::GetWildcardFilterText(page.Get(), 2557, nullptr, 16), nullptr);
}

class ListKeywordForm : public QRNPlaceholderForm, public VLTKeywordForm {
 public:
  ListKeywordForm() : QRNPlaceholderForm(kFormTypeMISC) {}
  // Returns the keyword part of the form. With two base classes its address can differ from that
  // of the form, and the page has to be given this part.
  VLTKeywordForm& Keywords() { return *this; }
};

TEST_F(PickerTest, InstalledSelectionPicksAKeywordIntoAPage) {
  QXTArray<QRNForm*> candidates = Keywords();
  // A form of another type, to show that the picker offers keywords alone.
  AddForm(kFormTypeWEAP, "NotAKeyword");
  // Installs functions shared by the component pages, so the test clears both again once the
  // picker has run.
  QRNDialog::InstallEditorSelectionFunctions();
  ListKeywordForm form;
  Page page(64372, {component_page::ListViewItem(5320)}, &form.Keywords());
  form.Keywords().LoadDialog(page.Get());
  Rows offered;
  ModalDialogScript script({[&](HWND dialog) {
    HWND list = GetDlgItem(dialog, QRNDialog::kFormPickerList);
    offered = RowTexts(list);
    ListViewSelectItem(list, 2, false);
    Press(dialog, IDOK);
  }});
  // Tells the menu which list it acts on; the command sent next carries no control of its own.
  SetComponentPopupMenuControl(page.Get(), 3131, 5320);
  // The call returns after the picker has opened, been answered by the script and closed, so the
  // form can be checked straight afterwards.
  SendMessageA(page.Get(), WM_COMMAND, 40660, 0);
  SetComponentFormSelectionFunction(nullptr);
  SetIdlePickerFunction(nullptr);
  // There is no " NEW" row here, unlike in the pickers opened directly with the last argument
  // true.
  EXPECT_EQ(offered, (Rows{"ironHelm", "IronSword", "Steel", "SteelIRONBar"}));
  ASSERT_EQ(form.GetKeywordCount(), 1u);
  EXPECT_STREQ(form.GetKeyword(0)->GetFormEditorID(), "Steel");
}

TEST_F(PickerTest, IdlePickerKeepsTheActorChosenTheFirstTime) {
  QRNForm* wave = AddForm(kFormTypeIDLE, "Wave");
  AddForm(kFormTypeIDLE, "Bow");
  QRNForm* actor = AddForm(kFormTypeNPC_, "Guard");
  Rows idles;
  QRNForm* keptActor = nullptr;
  {
    ModalDialogScript script({[&](HWND dialog) {
      HWND combo = GetDlgItem(dialog, QRNDialog::kIdlePickerActorCombo);
      ComboBoxSelectByData(combo, actor);
      // Selecting an entry by message does not make a combo box notify its parent, so the change
      // has to be announced by hand.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(QRNDialog::kIdlePickerActorCombo, CBN_SELCHANGE), LPARAM(combo));
      HWND list = GetDlgItem(dialog, QRNDialog::kIdlePickerList);
      idles = RowTexts(list);
      // Finds the row by its form, so the step does not depend on how the list is sorted.
      ListViewSelectItem(list, ListViewFindItemByData(list, wave), false);
      Press(dialog, IDOK);
    }});
    EXPECT_EQ(QRNDialog::ShowIdlePicker(nullptr, false), wave);
  }
  EXPECT_EQ(idles, (Rows{"Bow", "Wave"}));
  {
    ModalDialogScript script({[&](HWND dialog) {
      // Read before the step changes anything, so this is the actor the second picker opened with,
      // remembered from the first one.
      keptActor = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(dialog, QRNDialog::kIdlePickerActorCombo)));
      Press(dialog, IDCANCEL);
    }});
    EXPECT_EQ(QRNDialog::ShowIdlePicker(nullptr, false), nullptr);
  }
  EXPECT_EQ(keptActor, actor);
  // Without the idle class no idle is known to carry its first flag.
  ModalDialogScript script({[&](HWND dialog) {
    idles = RowTexts(GetDlgItem(dialog, QRNDialog::kIdlePickerList));
    Press(dialog, IDCANCEL);
  }});
  QRNDialog::ShowIdlePicker(nullptr, true);
  EXPECT_TRUE(idles.empty());
}

// An NPC with actor base data, for the faction list of its page.
class PickerNPC : public QRNPlaceholderForm, public QRNActorBaseData {
 public:
  PickerNPC() : QRNPlaceholderForm(kFormTypeNPC_) {}
  QRNActorBaseData& Data() { return *this; }
};

TEST_F(PickerTest, FactionListInsertAndNewCommandAddAPickedFactionOnce) {
  QRNForm* guards = AddForm(kFormTypeFACT, "Guards");
  AddForm(kFormTypeFACT, "Bandits");
  AddForm(kFormTypeNPC_, "NotAFaction");
  QRNDialog::InstallEditorSelectionFunctions();
  PickerNPC npc;
  Page page(64373, {component_page::ListViewItem(1088)}, &npc.Data());
  // The menu must be attached before the "new" command further down can be tried.
  ASSERT_NE(AttachComponentPopupMenu(page.Get(), 3136), nullptr);
  Rows offered;
  // Used by two scripts. It picks Guards by item data and notes the offered rows, where the NPC
  // form must not appear.
  auto pickGuards = [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, QRNDialog::kFormPickerList);
    offered = RowTexts(list);
    ListViewSelectItem(list, ListViewFindItemByData(list, guards), false);
    Press(dialog, IDOK);
  };
  {
    ModalDialogScript script({pickGuards});
    // The Insert key on the faction list opens the same picker as the menu command.
    component_page::SendListKey(page.Get(), 1088, VK_INSERT);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(offered, (Rows{"Bandits", "Guards"}));
  ASSERT_EQ(npc.GetFactions().size(), 1u);
  // A newly added faction starts at rank 0.
  EXPECT_EQ(npc.GetFactionRank(guards, false), 0);
  // The page's list must be updated along with the data: one row, carrying the faction as its item
  // data.
  EXPECT_EQ(SendMessageA(page.Item(1088), LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(ListViewFindItemByData(page.Item(1088), guards), 0);

  // Picked again through the menu's "new" command: still listed once, its rank kept.
  npc.SetFactionRank(guards, 3);
  {
    ModalDialogScript script({pickGuards});
    SetComponentPopupMenuControl(page.Get(), 3136, 1088);
    SendMessageA(page.Get(), WM_COMMAND, 249, 0);
    EXPECT_EQ(script.Opened(), 1);
  }
  ASSERT_EQ(npc.GetFactions().size(), 1u);
  // The rank was raised to 3 beforehand, so an insertion that replaced the entry would show up as
  // a fall back to 0.
  EXPECT_EQ(npc.GetFactionRank(guards, false), 3);

  // Cancelling the picker adds nothing.
  {
    ModalDialogScript script({[](HWND dialog) { Press(dialog, IDCANCEL); }});
    component_page::SendListKey(page.Get(), 1088, VK_INSERT);
  }
  EXPECT_EQ(npc.GetFactions().size(), 1u);
  // Clears the installed functions so that later tests do not inherit them.
  SetComponentFormSelectionFunction(nullptr);
  SetIdlePickerFunction(nullptr);
}

// Stands in for the renderer core's window: render targets and draws are counted.
class RecordingRendererWindow : public QXRendererWindow {
 public:
  void SetFrustum(NiCamera*, int, int, float) override {}
  QXRenderTargetGroup* CreateRenderTargetGroup(HWND) override {
    ++m_created;
    // The address serves as a non-null token for the render target; nothing in this class reads
    // through it.
    return reinterpret_cast<QXRenderTargetGroup*>(&m_target);
  }
  void RemoveRenderTargetGroup(QXRenderTargetGroup*) override { ++m_removed; }
  void Draw(NiCamera*, NiNode*, NiCullingProcess*, QXRenderTargetGroup*, ShadowSceneNode*, bool) override {
    ++m_draws;
  }
  int m_created = 0, m_removed = 0, m_draws = 0;
  int m_target = 0;
};

// The defaults describe a picker without a preview: no control, handle 0 and no base form.
struct PreviewState {
  QRNPreviewControl* preview = nullptr;
  uint32_t handle = 0;
  QRNForm* base = nullptr;
  bool temporary = false;
  float facing = 0.0f;
};

// Takes a snapshot of the preview, because the dialog and its reference are gone by the time the
// test compares the values.
PreviewState ReadPreview(HWND dialog) {
  PreviewState state;
  state.preview = QRNDialog::FindPreviewControl(dialog, QRNDialog::kIdlePickerPreview);
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
  if (data == nullptr) return state;
  // The first working value holds the preview reference's handle, not a pointer to it.
  state.handle = uint32_t(data->m_first);
  QXPointerHandle<QRNObjectREFR> handle(state.handle);
  QXHandleRefPointer<QRNObjectREFR> reference;
  // The lookup fails for a handle whose reference is gone, and base then stays null. On success
  // the smart pointer keeps the reference alive while its values are copied.
  if (QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference)) {
    state.base = reference->GetBaseObject();
    state.temporary = reference->IsTemporary();
    state.facing = reference->GetAngle().z;
  }
  return state;
}

// Selects the actor's entry and announces the change. A null actor selects the entry without a
// form, which ends the preview.
void ChooseActor(HWND dialog, QRNForm* actor) {
  HWND combo = GetDlgItem(dialog, QRNDialog::kIdlePickerActorCombo);
  ComboBoxSelectByData(combo, actor);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(QRNDialog::kIdlePickerActorCombo, CBN_SELCHANGE), LPARAM(combo));
}

TEST_F(PickerTest, IdlePickerPreviewsTheChosenActorOnItsOwnControl) {
  AddForm(kFormTypeIDLE, "Wave");
  QRNForm* guard = AddForm(kFormTypeNPC_, "Guard");
  QRNForm* smith = AddForm(kFormTypeNPC_, "Smith");
  ReportCapture reports;
  RecordingRendererWindow renderer;
  // The installed window is a local object and is taken out after the picker has closed, since
  // closing still has to reach it to remove the render target.
  QXRenderer::SetRendererWindow(&renderer);
  PreviewState first, same, other, none;
  uint32_t lastHandle = 0;
  {
    ModalDialogScript script({[&](HWND dialog) {
      ChooseActor(dialog, guard);
      first = ReadPreview(dialog);
      ChooseActor(dialog, guard);
      same = ReadPreview(dialog);
      ChooseActor(dialog, smith);
      other = ReadPreview(dialog);
      lastHandle = other.handle;
      ChooseActor(dialog, nullptr);
      none = ReadPreview(dialog);
      ChooseActor(dialog, smith);
      // The picker is cancelled with Smith still chosen, so this handle belongs to a reference
      // that closing the dialog has to free.
      lastHandle = ReadPreview(dialog).handle;
      // The owner-drawn item's paint goes on to the preview half, which draws the picker's preview.
      const int draws = renderer.m_draws;
      SendMessageA(dialog, WM_DRAWITEM, WPARAM(QRNDialog::kIdlePickerPreview), 0);
      // Draws may also have happened earlier, so the count is compared with the value just before
      // the message.
      EXPECT_GT(renderer.m_draws, draws);
      Press(dialog, IDCANCEL);
    }});
    EXPECT_EQ(QRNDialog::ShowIdlePicker(nullptr, false), nullptr);
  }
  QXRenderer::SetRendererWindow(nullptr);
  ShadowSceneNode::DestroyMain();
  EXPECT_EQ(reports.Count("Failed to create QRNRenderControl - could not find NiWindow."), 0);
  ASSERT_NE(first.preview, nullptr);
  // One render target serves the whole picker, however often the actor changes, and it is removed
  // once on closing.
  EXPECT_EQ(renderer.m_created, 1);
  EXPECT_EQ(renderer.m_removed, 1);
  EXPECT_NE(first.handle, 0u);
  EXPECT_EQ(first.base, guard);
  EXPECT_TRUE(first.temporary);
  // The angle is half a turn in radians about the z axis.
  EXPECT_FLOAT_EQ(first.facing, 3.1415927f);
  EXPECT_EQ(same.handle, first.handle);  // the same actor keeps its reference
  EXPECT_EQ(other.base, smith);
  EXPECT_NE(other.handle, first.handle);
  EXPECT_EQ(none.handle, 0u);
  EXPECT_EQ(none.base, nullptr);
  // Closing the picker frees its preview reference.
  QXPointerHandle<QRNObjectREFR> handle(lastHandle);
  QXHandleRefPointer<QRNObjectREFR> reference;
  // A failed lookup shows that the reference went with the dialog and was not left behind in the
  // handle manager.
  EXPECT_FALSE(QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference));
}

// Choosing an actor lists only the idles whose conditions hold for it; no
// actor lists them all again.
TEST_F(PickerTest, IdlePickerListsTheIdlesTheChosenActorPasses) {
  // The actors and the conditioned idle are built by hand, because AddForm would create mere
  // placeholders and conditions have to be evaluated here.
  auto* guard = new QRNNPC();
  guard->SetFormID(m_handler->GetNextID(), false);
  guard->SetEditorID("Guard");
  m_handler->AddForm(guard);
  auto* smith = new QRNNPC();
  smith->SetFormID(m_handler->GetNextID(), false);
  smith->SetEditorID("Smith");
  m_handler->AddForm(smith);
  AddForm(kFormTypeIDLE, "Wave");
  auto* salute = new QRNIdleForm();
  salute->SetFormID(m_handler->GetNextID(), false);
  salute->SetEditorID("GuardSalute");
  QRNConditionItem isGuard;
  // The condition asks whether the subject is Guard and compares the answer with 1, so Guard
  // passes and Smith does not.
  isGuard.m_parameters.SetFunction(ConditionFunctionTable::kGetIsID);
  isGuard.m_parameters.SetForm(0, guard);
  isGuard.m_comparisonValue = 1.0f;
  isGuard.SetOperator(0);
  salute->GetConditions().AppendItem(isGuard);
  m_handler->AddForm(salute);
  // The idle did not come from AddForm, so it is registered for TearDown here.
  m_idles.push_back(salute);
  Rows asGuard, asSmith, asNobody;
  ModalDialogScript script({[&](HWND dialog) {
    HWND list = GetDlgItem(dialog, QRNDialog::kIdlePickerList);
    ChooseActor(dialog, guard);
    asGuard = RowTexts(list);
    ChooseActor(dialog, smith);
    asSmith = RowTexts(list);
    ChooseActor(dialog, nullptr);
    asNobody = RowTexts(list);
    Press(dialog, IDCANCEL);
  }});
  QRNDialog::ShowIdlePicker(nullptr, false);
  EXPECT_EQ(asGuard, (Rows{"GuardSalute", "Wave"}));
  // Wave has no conditions and stays listed for both actors; GuardSalute drops out for Smith.
  EXPECT_EQ(asSmith, (Rows{"Wave"}));
  // With no actor chosen the conditions are not applied, so the idle hidden for Smith returns.
  EXPECT_EQ(asNobody, (Rows{"GuardSalute", "Wave"}));
}

}  // namespace
