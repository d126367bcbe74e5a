// The topic, subtype and category pickers (see TopicPickers.h).

#include "Mondrel/QRNForms/Dialogue/TopicPickers.h"

#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneAction.h"

namespace {

// These equal IDOK and IDCANCEL, which the dialog manager also sends for Enter and Escape.
constexpr int kTopicPickerOK = 1;
constexpr int kTopicPickerCancel = 2;
constexpr uint32_t kNewCommand = 249;
constexpr uint32_t kDeleteCommand = 251;
// Posted by the label-edit start: the edit exists once the list has made it.
constexpr UINT kPickerLabelEditStarted = WM_APP + 31;
// Counted without the terminator, so buffers for an editor ID need one byte more.
constexpr int kEditorIDLimit = 64;
// The scene category: its topics show the scene action that speaks them.
constexpr uint8_t kSceneCategory = 2;

HWND PickerList(HWND window) { return GetDlgItem(window, TopicPickers::kList); }

// Null until AttachContext has run, because messages can reach the procedure before WM_INITDIALOG;
// callers have to check.
TopicPickerContext* PickerContext(HWND window) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<TopicPickerContext*>(data->m_first) : nullptr;
}

// Stores the caller's context by address, not as a copy. That works because the dialog is modal:
// the context passed to Run is still alive when the window is destroyed.
void AttachContext(HWND window, LPARAM lParam) {
  QRNDialog::CreateExtraList(window);
  if (DialogExtraWorkingData* data = QRNDialog::FindOrAddWorkingData(window)) data->m_first = uintptr_t(lParam);
}

// Never returns null, so the result can go straight into "%s" and strcasecmp.
const char* EditorIDText(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetFormEditorID() : nullptr;
  return id != nullptr ? id : "";
}

const char* SubtypeName(uint16_t subtype) {
  const TopicSubtype* entry = DialogueSubtypeTable::GetSubtype(subtype);
  return entry != nullptr ? entry->m_name : "";
}

bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

void SetChecked(HWND window, int id, bool checked) {
  CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// The topic of a row's item data, or null.
QRNTopic* RowTopic(HWND list, int row) { return static_cast<QRNTopic*>(ListViewGetItemData(list, row)); }

std::vector<int> SelectedRows(HWND list) {
  std::vector<int> rows;
  // A search from -1 starts at the first row, and each later one starts after the row found last,
  // so the rows come out in ascending order.
  int row = -1;
  while ((row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0) rows.push_back(row);
  return rows;
}

// Clears selection and focus everywhere, then gives both to one row and scrolls to it. A negative
// row leaves nothing selected.
void SelectOnly(HWND list, int row) {
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Index -1 addresses all rows; with state left at 0 and both bits in the mask, this clears them.
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
  if (row < 0) return;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
  SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

// The quest a topic row shows: the topic's own.
QRNQuest* TopicQuest(const QRNTopic* topic) {
  return topic != nullptr ? dynamic_cast<QRNQuest*>(topic->GetQuest()) : nullptr;
}

// The first scene of the topic's quest with a dialogue action on it (the action too), or null.
VLTScene* SceneSpeakingTopic(const QRNTopic* topic, VLTSceneAction** action) {
  *action = nullptr;
  const QRNQuest* quest = TopicQuest(topic);
  for (uint32_t i = 0; quest != nullptr && i < quest->GetSceneCount(); ++i) {
    VLTScene* scene = quest->GetSceneAt(i);
    if (scene == nullptr) continue;
    // Scenes are tried in the quest's order and the first match wins, so a topic spoken in two
    // scenes is shown with the earlier one.
    if (VLTSceneAction* found = scene->GetDialogueActionForTopic(topic)) {
      *action = found;
      return scene;
    }
  }
  return nullptr;
}

// The quest of the scope form: a dialogue view's, or the form itself when it is a quest.
QRNQuest* ScopeQuest(QRNForm* form) {
  if (const auto* view = dynamic_cast<const VLTDialogueView*>(form)) return dynamic_cast<QRNQuest*>(view->GetQuest());
  return dynamic_cast<QRNQuest*>(form);
}

// Every topic of the quest through the picker's filter into the list.
void AddQuestTopics(const QRNQuest* quest, const QRNQuest::TopicPickerFilter& filter) {
  if (quest == nullptr) return;
  for (QRNTopic* topic : quest->GetAllTopics()) QRNQuest::FilterPickerTopic(filter, topic);
}

// Appends a row whose item data is a plain number, a subtype or a category, not a pointer. The
// text is asked for later through LVN_GETDISPINFOA and answered by ShowItemCell.
void AddSubtypeRow(HWND list, uint32_t item) {
  LVITEMA row{};
  row.mask = LVIF_TEXT | LVIF_PARAM;
  row.iItem = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  row.pszText = LPSTR_TEXTCALLBACKA;
  row.lParam = LPARAM(item);
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
}

// Every column past the first asks for its text too (the filter fills only the first).
void MakeCellsCallbacks(HWND list) {
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  const int columns = ListViewGetColumnCount(list);
  for (int row = 0; row < rows; ++row) {
    // Starts at 1 because column 0 is the item itself and already has its text set when the row is
    // inserted.
    for (int column = 1; column < columns; ++column) {
      LVITEMA cell{};
      cell.iSubItem = column;
      cell.pszText = LPSTR_TEXTCALLBACKA;
      SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&cell));
    }
  }
}

void FillSubtypeRows(HWND list, const TopicPickerContext& context) {
  // Category 0 offers subtype 0 alone. ItemPickerProc then finds a single row and chooses it at
  // once, so the user is not asked.
  if (context.m_category == 0) {
    AddSubtypeRow(list, 0);
    SelectOnly(list, 0);
    return;
  }
  // Values from kAnyCategory up stand for no restriction, so subtypes of all categories are
  // listed.
  const bool anyCategory = context.m_category >= TopicPickerContext::kAnyCategory;
  for (uint16_t subtype = 0; subtype < DialogueSubtypeTable::kSubtypeCount; ++subtype) {
    const TopicSubtype* entry = DialogueSubtypeTable::GetSubtype(subtype);
    if (entry == nullptr || (!anyCategory && entry->m_category != context.m_category)) continue;
    // A subtype that does not allow multiple topics is left out when the quest already has one.
    // Without a quest in the context this test is skipped and the subtype stays.
    if (!DialogueSubtypeTable::AllowsMultiple(subtype) && context.m_quest != nullptr &&
        context.m_quest->HasTopicOfSubtype(subtype, nullptr)) {
      continue;
    }
    AddSubtypeRow(list, subtype);
  }
  int row = 0;
  if (!anyCategory) {
    const TopicCategory* category = DialogueSubtypeTable::GetCategory(uint8_t(context.m_category));
    // The category's first subtype is preselected when it has a row. If it was left out above, row
    // stays 0 and the top row is selected instead.
    const int first = category != nullptr ? ListViewFindItemByData(list, reinterpret_cast<void*>(uintptr_t(
                                                                                 category->m_firstSubtype)))
                                          : -1;
    // Item data 0 is subtype 0, which the search cannot tell from no row.
    if (first > 0) row = first;
  }
  if (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0) SelectOnly(list, row);
}

// Lists topics from one of three sources: the scope form's quest, the quest of the info's topic,
// or every quest. The scope form goes first, and with neither a scope form nor an info the list
// stays empty. The check boxes are read here, so they must be set before the call.
void FillTopicRows(HWND window, HWND list, const TopicPickerContext& context, QRNForm* select) {
  QRNQuest::TopicPickerFilter filter;
  filter.m_topLevelOnly = IsChecked(window, TopicPickers::kTopLevelOnlyBox) ? 1 : 0;
  filter.m_sameCategory = IsChecked(window, TopicPickers::kCurrentCategoryOnlyBox) ? 1 : 0;
  filter.m_view = context.m_scopeForm;
  filter.m_info = dynamic_cast<const QRNTopicInfo*>(context.m_info);
  filter.m_picker = window;
  filter.m_mode = context.m_mode;
  if (context.m_scopeForm != nullptr) {
    AddQuestTopics(ScopeQuest(context.m_scopeForm), filter);
  } else if (filter.m_info != nullptr) {
    // The current-quest box counts only in this branch; a scope form already fixes the quest.
    if (IsChecked(window, TopicPickers::kCurrentQuestOnlyBox)) {
      AddQuestTopics(TopicQuest(filter.m_info->GetTopic()), filter);
    } else if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* form) -> uint32_t {
        AddQuestTopics(dynamic_cast<QRNQuest*>(form), filter);
        return 1;
      });
    }
  }
  MakeCellsCallbacks(list);
  // LVM_SORTITEMS hands the comparison the rows' item data, which here are topic pointers; the 1
  // asks for ascending order.
  SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&CompareTopicsByQuestAndBranch));
  // The row is looked up only after sorting, since sorting changes the row numbers.
  if (select != nullptr) {
    const int row = ListViewFindItemByData(list, select);
    if (row >= 0) SelectOnly(list, row);
  }
}

void FillCategoryRows(HWND list) {
  // Category 2, the scene category, is not offered.
  for (uint32_t category : {0u, 1u, 3u, 4u, 5u, 6u, 7u}) AddSubtypeRow(list, category);
  SelectOnly(list, 0);
}

void RefillKeepingSelection(HWND window) {
  TopicPickerContext* context = PickerContext(window);
  if (context == nullptr) return;
  HWND list = PickerList(window);
  QRNForm* selected = nullptr;
  // In these three modes the item data is a number, so it must not be treated as a form pointer.
  // The refill then gets no row to restore and picks its own default.
  if (context->m_mode != TopicPickerContext::kModeTopicListSubtypes &&
      context->m_mode != TopicPickerContext::kModeBranchListSubtypes &&
      context->m_mode != TopicPickerContext::kModeCategories) {
    selected = static_cast<QRNForm*>(ListViewGetSelectedData(list));
  }
  FillPickerList(window, context, selected);
}

void ShowTopicCell(const TopicPickerContext*, NMLVDISPINFOA* info) {
  auto* topic = reinterpret_cast<QRNTopic*>(info->item.lParam);
  // The list also asks for things other than text, and only a text request comes with a buffer to
  // write into.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  char* out = info->item.pszText;
  const size_t size = size_t(info->item.cchTextMax);
  out[0] = '\0';
  if (topic == nullptr) return;
  // Scene topics show their scene and action in columns 1 and 2, where other topics show their
  // branch and their own editor ID.
  const bool sceneTopic = topic->GetSubtypeCategory() == kSceneCategory;
  switch (info->item.iSubItem) {
    case 0:
      std::snprintf(out, size, "%s", EditorIDText(topic->GetQuest()));
      break;
    case 1:
      if (sceneTopic) {
        VLTSceneAction* action = nullptr;
        const VLTScene* scene = SceneSpeakingTopic(topic, &action);
        // "--" marks a topic for which no scene, or in the other branch no dialogue branch, was
        // found.
        std::snprintf(out, size, "%s", scene != nullptr ? EditorIDText(scene) : "--");
      } else {
        std::snprintf(out, size, "%s", topic->GetBranch() != nullptr ? EditorIDText(topic->GetBranch()) : "--");
      }
      break;
    case 2:
      if (sceneTopic) {
        VLTSceneAction* action = nullptr;
        if (SceneSpeakingTopic(topic, &action) == nullptr || action == nullptr) {
          std::snprintf(out, size, "Unknown action");
        } else if (action->GetName().empty()) {
          // An unnamed action shows its index alone, such as "Action 3"; a named one adds the
          // name, as in "Action 3 (Greet)".
          std::snprintf(out, size, "Action %d", int(action->GetIndex()));
        } else {
          std::snprintf(out, size, "Action %d (%s)", int(action->GetIndex()), action->GetName().c_str());
        }
      } else {
        std::snprintf(out, size, "%s", EditorIDText(topic));
      }
      break;
    case 3:
      std::snprintf(out, size, "%08X", topic->GetFormID());
      break;
    case 4:
      std::snprintf(out, size, "%s", SubtypeName(topic->GetSubtype()));
      break;
    default:
      break;
  }
}

void ShowItemCell(bool categories, NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const uint32_t item = uint32_t(info->item.lParam);
  const char* text = "";
  if (categories) {
    const TopicCategory* category = DialogueSubtypeTable::GetCategory(uint8_t(item));
    // The range test uses the full item number, because the lookup above narrows it to a byte and
    // would take 256 for category 0.
    if (item < DialogueSubtypeTable::kCategoryCount && category != nullptr) text = category->m_displayName;
  } else if (item < DialogueSubtypeTable::kSubtypeCount) {
    text = SubtypeName(uint16_t(item));
  }
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
}

// The category a topic made in the picker gets: the context's, or for "any"
// the category of the info's own topic (none when the info has no topic).
bool CategoryForNewTopic(const TopicPickerContext& context, uint8_t& category) {
  if (context.m_category < DialogueSubtypeTable::kCategoryCount) {
    category = uint8_t(context.m_category);
    return true;
  }
  const auto* info = dynamic_cast<const QRNTopicInfo*>(context.m_info);
  const QRNTopic* owner = info != nullptr ? info->GetTopic() : nullptr;
  if (owner == nullptr) return false;
  category = owner->GetSubtypeCategory();
  return category < DialogueSubtypeTable::kCategoryCount;
}

// Insert: a new topic of the context's quest, named by the user, whose row then goes into label editing.
void InsertTopic(HWND window) {
  TopicPickerContext* context = PickerContext(window);
  // A context without an info makes no topic, even though the quest alone could name one.
  if (context == nullptr || context->m_info == nullptr) return;
  uint8_t category = 0;
  if (!CategoryForNewTopic(*context, category)) return;
  char editorID[kEditorIDLimit + 1] = "";
  // The prompt starts with the quest's editor ID as a prefix to type on from; a longer ID is cut
  // at 64 characters.
  std::snprintf(editorID, sizeof editorID, "%s", EditorIDText(context->m_quest));
  QRNDialog::TextInputParams input;
  input.m_title = "New Topic ID";
  input.m_size = sizeof editorID;
  input.m_buffer = editorID;
  // The name is asked for before anything is created, so cancelling leaves no form behind to
  // remove.
  if (DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(QRNDialog::kTextInputDialog), window,
                      &QRNDialog::TextInputDlgProc, reinterpret_cast<LPARAM>(&input)) != 1) {
    return;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  auto* topic = dynamic_cast<QRNTopic*>(handler->CreateFormByType(kFormTypeDIAL));
  if (topic == nullptr) return;
  handler->AddForm(topic);
  const TopicCategory* entry = DialogueSubtypeTable::GetCategory(category);
  topic->SetCategory(category);
  // The topic starts with its category's first subtype, or with 0 when the category has no table
  // entry.
  topic->SetSubtype(entry != nullptr ? entry->m_firstSubtype : 0);
  topic->SetEditorID(editorID);
  topic->SetAltered(true);
  const auto* info = dynamic_cast<const QRNTopicInfo*>(context->m_info);
  const QRNTopic* owner = info != nullptr ? info->GetTopic() : nullptr;
  // The new topic joins the branch of the info's own topic, if that has one.
  if (owner != nullptr && owner->GetBranch() != nullptr) topic->SetBranch(owner->GetBranch());
  if (context->m_quest != nullptr) context->m_quest->AddTopic(topic);
  FileTopicByPriority(topic);
  HWND list = PickerList(window);
  // The row is added by hand at the end of the list instead of through a refill, so it appears
  // whatever the check boxes say and is sorted in only by the next fill.
  LVITEMA row{};
  row.mask = LVIF_TEXT | LVIF_PARAM;
  row.iItem = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  row.pszText = LPSTR_TEXTCALLBACKA;
  row.lParam = reinterpret_cast<LPARAM>(topic);
  const int index = int(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)));
  if (index < 0) return;
  for (int column = 1; column < ListViewGetColumnCount(list); ++column) {
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(index), reinterpret_cast<LPARAM>(&cell));
  }
  SelectOnly(list, index);
  // The list must have the focus before LVM_EDITLABELA, or no label edit starts. The edit then
  // comes back as LVN_BEGINLABELEDITA.
  SetFocus(list);
  SendMessageA(list, LVM_EDITLABELA, WPARAM(index), 0);
}

// Delete: the selected topic's deleted state turns over (so a deleted topic comes back).
void ToggleSelectedTopicDeleted(HWND window) {
  HWND list = PickerList(window);
  auto* topic = static_cast<QRNTopic*>(ListViewGetSelectedData(list));
  if (topic == nullptr) return;
  // Only a topic that holds infos asks first; an empty one changes at once.
  if (topic->GetInfoCount() > 0) {
    char question[512];
    std::snprintf(question, sizeof question, "Topic '%s' is used by quest %s.\n\nAre you sure you wish to delete it?",
                  EditorIDText(topic), EditorIDText(topic->GetQuest()));
    if (MessageBoxA(window, question, "Are you sure?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  // The checkout comes last, so a topic that is held by someone else or cannot be deleted is not
  // checked out for nothing.
  if (!topic->IsNotCheckedOutByOther() || !topic->CanDelete() || !topic->TryCheckOut()) return;
  const bool deleted = !topic->IsDeleted();
  // The child forms change first. If that is refused the topic's own flag stays as it was, so the
  // parent does not change without its children.
  if (!topic->SetChildFormsDeleted(deleted, nullptr, nullptr)) return;
  // Only the deleted bit is set or cleared; the other flags keep their values.
  topic->SetFlags(deleted ? (topic->GetFlags() | QRNForm::kFlagDeleted) : (topic->GetFlags() & ~QRNForm::kFlagDeleted));
  topic->SetAltered(true);
  FillPickerList(window, PickerContext(window), topic);
}

// The end of a label edit: the topic takes the new editor ID (and as display text when it had none).
void RenameTopic(HWND window, const NMLVDISPINFOA* info) {
  auto* topic = reinterpret_cast<QRNTopic*>(info->item.lParam);
  // Windows passes a null text when the edit was cancelled, in which case neither the topic nor
  // the list changes.
  if (topic == nullptr || info->item.pszText == nullptr) return;
  if (topic->TryCheckOut()) {
    std::string text(info->item.pszText);
    if (text.size() > size_t(kEditorIDLimit)) text.resize(size_t(kEditorIDLimit));
    topic->SetEditorID(text.c_str());
    const char* shown = topic->GetText();
    // Display text that already exists is kept, so renaming alters it only while it is empty.
    if (shown == nullptr || shown[0] == '\0') topic->SetText(text.c_str());
    topic->SetAltered(true);
  }
  // Refills even when the checkout failed, so the cell returns to the stored text. After a rename
  // the topic may sort to another row, so it is selected again by pointer.
  FillPickerList(window, PickerContext(window), topic);
}

// OK or a double click in the topic picker.
void ChooseTopics(HWND window) {
  TopicPickerContext* context = PickerContext(window);
  bool chosen = false;
  if (context != nullptr) {
    HWND list = PickerList(window);
    for (int row : SelectedRows(list)) {
      QRNTopic* topic = RowTopic(list, row);
      // Deleted topics can be listed and selected but are not handed to the caller.
      if (topic == nullptr || topic->IsDeleted()) continue;
      // PushBack stands before "|| chosen" on purpose: the other way round, the first success
      // would short-circuit the test and later topics would not be added.
      chosen = context->m_chosenTopics.PushBack(topic) || chosen;
    }
  }
  // OK with nothing usable selected ends with 0, the same result as Cancel.
  EndDialog(window, chosen ? 1 : 0);
}

// OK or a double click in the subtype and category pickers.
void ChooseItems(HWND window) {
  TopicPickerContext* context = PickerContext(window);
  bool chosen = false;
  if (context != nullptr) {
    HWND list = PickerList(window);
    for (int row : SelectedRows(list)) {
      // Item data 0 is a valid choice, subtype or category 0, so it is not skipped as an empty row
      // would be.
      context->m_chosenItems.push_back(uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, row))));
      chosen = true;
    }
  }
  EndDialog(window, chosen ? 1 : 0);
}

void ShowPopupMenu(HWND window) {
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, TopicPickers::kPopupMenu);
  if (menu == nullptr || menu->m_subMenu == nullptr) return;
  // The cursor position is in screen coordinates and is passed on as it is.
  POINT cursor{};
  GetCursorPos(&cursor);
  QRNDialog::TrackSelectedFormPopupMenu(menu->m_subMenu, cursor, window, PickerList(window));
}

// Prepares the edit control once it exists. Label editing works on column 0, which shows the
// quest, so the text is replaced with the topic's own editor ID before the user types.
void StartLabelEdit(HWND window, const QRNTopic* topic) {
  HWND list = PickerList(window);
  HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0));
  // The message was posted, so the edit may have ended before it arrived.
  if (edit == nullptr) return;
  SendMessageA(edit, EM_LIMITTEXT, WPARAM(kEditorIDLimit), 0);
  SetWindowTextA(edit, EditorIDText(topic));
  // Selects the whole text, so typing replaces it.
  SendMessageA(edit, EM_SETSEL, 0, -1);
}

void SetupTopicColumns(HWND list) {
  // A mask of 0 makes the list take the whole style value, not just selected bits.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  ListViewInsertColumn(list, 0, "任务", 100, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Branch/Scene", 100, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "Topic", 140, LVCFMT_LEFT);
  ListViewInsertColumn(list, 3, "ID", 70, LVCFMT_LEFT);
  ListViewInsertColumn(list, 4, "Subtype", 80, LVCFMT_LEFT);
}

// WM_NOTIFY from list 1018 in the topic picker.
INT_PTR OnTopicListNotify(HWND window, NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA:
      ShowTopicCell(PickerContext(window), reinterpret_cast<NMLVDISPINFOA*>(header));
      return TRUE;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      // The Insert and Delete keys run the same functions as menu commands 249 and 251.
      if (key == VK_INSERT) InsertTopic(window);
      if (key == VK_DELETE) ToggleSelectedTopicDeleted(window);
      return TRUE;
    }
    case LVN_BEGINLABELEDITA:
      // Posted rather than called, and the topic travels in wParam, so StartLabelEdit does not
      // have to work out the edited row.
      PostMessageA(window, kPickerLabelEditStarted, WPARAM(reinterpret_cast<NMLVDISPINFOA*>(header)->item.lParam), 0);
      // FALSE lets the edit begin; TRUE would cancel it, as ItemPickerProc does.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, FALSE);
      return TRUE;
    case LVN_ENDLABELEDITA:
      RenameTopic(window, reinterpret_cast<NMLVDISPINFOA*>(header));
      // The refill shows the new texts; the old row is gone.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, FALSE);
      return TRUE;
    case NM_DBLCLK:
      ChooseTopics(window);
      return TRUE;
    case NM_RCLICK:
      ShowPopupMenu(window);
      return TRUE;
    case NM_CUSTOMDRAW:
      SetWindowLongPtrA(window, DWLP_MSGRESULT,
                        QRNDialog::HandleFormListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header)));
      return TRUE;
    case LVN_GETINFOTIPA:
      QRNDialog::HandleFormListInfoTip(reinterpret_cast<NMLVGETINFOTIPA*>(header));
      return TRUE;
    default:
      return FALSE;
  }
}

// The subtype and category pickers' shared handling; categories tells which rows they show.
INT_PTR ItemPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool categories) {
  switch (message) {
    case WM_INITDIALOG: {
      AttachContext(window, lParam);
      HWND list = PickerList(window);
      SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      ListViewInsertColumn(list, 0, "话题", 100, LVCFMT_LEFT);
      // The subtype and category pickers share the topic picker's dialog resource, so its boxes
      // that mean nothing here are hidden.
      ShowWindow(GetDlgItem(window, TopicPickers::kCurrentQuestOnlyBox), SW_HIDE);
      ShowWindow(GetDlgItem(window, TopicPickers::kTopLevelOnlyBox), SW_HIDE);
      FillPickerList(window, PickerContext(window), nullptr);
      // With a single column this style stretches it over the rest of the list's width.
      SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
      // The subtype picker skips a pointless question: no rows ends with 0 and one row is chosen
      // directly. Ending during WM_INITDIALOG closes the dialog before it is shown. The category
      // picker has a fixed set of seven rows and goes without this test.
      if (!categories) {
        const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        if (rows == 0) {
          EndDialog(window, 0);
        } else if (rows == 1) {
          SelectOnly(list, 0);
          ChooseItems(window);
        }
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(TopicPickers::kList)) return FALSE;
      if (header->code == LVN_GETDISPINFOA) {
        ShowItemCell(categories, reinterpret_cast<NMLVDISPINFOA*>(header));
        return TRUE;
      }
      if (header->code == NM_DBLCLK) {
        ChooseItems(window);
        return TRUE;
      }
      if (header->code == LVN_BEGINLABELEDITA) {
        // Subtype and category names are not edited here.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kTopicPickerOK:
          ChooseItems(window);
          return TRUE;
        case kTopicPickerCancel:
          EndDialog(window, 0);
          return TRUE;
        case TopicPickers::kTopLevelOnlyBox:
        case TopicPickers::kCurrentQuestOnlyBox:
          if (HIWORD(wParam) == BN_CLICKED) FillPickerList(window, PickerContext(window), nullptr);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      // Frees the window's extra data, including the record that holds the context's address; the
      // context itself belongs to the caller.
      QRNDialog::DestroyExtraList(window);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Returns what the procedure gave EndDialog: 1 when something was chosen, 0 when not.
// DialogBoxParamA returns -1 when the dialog could not be created, so callers should test for 1
// and not for nonzero.
INT_PTR TopicPickers::Run(HWND parent, DLGPROC procedure, TopicPickerContext& context) {
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource), parent, procedure,
                         reinterpret_cast<LPARAM>(&context));
}

// Orders by quest, then branch, then subtype name, and by the topic's editor ID only within one
// subtype. Letter case is ignored throughout.
int CALLBACK CompareTopicsByQuestAndBranch(LPARAM first, LPARAM second, LPARAM order) {
  const auto* a = reinterpret_cast<const QRNTopic*>(first);
  const auto* b = reinterpret_cast<const QRNTopic*>(second);
  int result = 0;
  if (a == nullptr || b == nullptr) {
    // Null topics come first and equal each other, which keeps the order consistent for the sort.
    result = a == b ? 0 : (a == nullptr ? -1 : 1);
  } else {
    result = strcasecmp(EditorIDText(a->GetQuest()), EditorIDText(b->GetQuest()));
    if (result == 0) {
      // Topics without a branch compare as "--", which puts them ahead of branch names that start
      // with a letter or digit.
      const char* branchA = a->GetBranch() != nullptr ? EditorIDText(a->GetBranch()) : "--";
      const char* branchB = b->GetBranch() != nullptr ? EditorIDText(b->GetBranch()) : "--";
      result = strcasecmp(branchA, branchB);
    }
    if (result == 0) {
      result = a->GetSubtype() != b->GetSubtype() ? strcasecmp(SubtypeName(a->GetSubtype()), SubtypeName(b->GetSubtype()))
                                                  : strcasecmp(EditorIDText(a), EditorIDText(b));
    }
  }
  // Only the sign of order counts: negative reverses the result, zero and above leave it.
  return order < 0 ? -result : result;
}

// Empties the list and fills it again for the context's mode. Only the topic modes use select; the
// subtype and category modes choose their own row.
void FillPickerList(HWND window, TopicPickerContext* context, QRNForm* select) {
  HWND list = PickerList(window);
  if (list == nullptr) return;
  // Clearing comes before the context test, so a window without a context shows an empty list
  // instead of old rows.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (context == nullptr) return;
  switch (context->m_mode) {
    case TopicPickerContext::kModeTopicListSubtypes:
    case TopicPickerContext::kModeBranchListSubtypes:
      FillSubtypeRows(list, *context);
      break;
    case TopicPickerContext::kModeLinkTopics:
    case TopicPickerContext::kModeMoveInfos:
    case TopicPickerContext::kModeViewTopics:
      FillTopicRows(window, list, *context, select);
      break;
    case TopicPickerContext::kModeCategories:
      FillCategoryRows(list);
      break;
    default:
      break;
  }
}

INT_PTR CALLBACK TopicPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      AttachContext(window, lParam);
      TopicPickerContext* context = PickerContext(window);
      QRNDialog::AddPopupMenu(window, TopicPickers::kPopupMenu);
      SetupTopicColumns(PickerList(window));
      // Linking starts limited to the current quest and category. The user can lift the quest
      // limit, but the category box is disabled and stays checked.
      if (context != nullptr && context->m_mode == TopicPickerContext::kModeLinkTopics) {
        EnableWindow(GetDlgItem(window, TopicPickers::kCurrentCategoryOnlyBox), FALSE);
        SetChecked(window, TopicPickers::kCurrentQuestOnlyBox, true);
        SetChecked(window, TopicPickers::kCurrentCategoryOnlyBox, true);
      } else if (context != nullptr && context->m_mode == TopicPickerContext::kModeMoveInfos) {
        const auto* info = dynamic_cast<const QRNTopicInfo*>(context->m_info);
        // An info that links to other topics can only be moved within its quest, so the box is
        // checked and locked. An info without links leaves it free.
        if (info != nullptr && !info->GetLinkToTopics().empty()) {
          SetChecked(window, TopicPickers::kCurrentQuestOnlyBox, true);
          EnableWindow(GetDlgItem(window, TopicPickers::kCurrentQuestOnlyBox), FALSE);
        }
        EnableWindow(GetDlgItem(window, TopicPickers::kCurrentCategoryOnlyBox), TRUE);
      }
      // Comes after the boxes are set, because the fill reads them. Setting them from code sends
      // no BN_CLICKED, so nothing is filled twice.
      FillPickerList(window, context, nullptr);
      return TRUE;
    }
    case kPickerLabelEditStarted:
      StartLabelEdit(window, reinterpret_cast<const QRNTopic*>(wParam));
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Notifications from other controls are left to the default handling.
      if (header == nullptr || header->idFrom != UINT_PTR(TopicPickers::kList)) return FALSE;
      return OnTopicListNotify(window, header);
    }
    case WM_COMMAND: {
      const uint32_t command = LOWORD(wParam);
      switch (command) {
        case kTopicPickerOK:
          ChooseTopics(window);
          return TRUE;
        case kTopicPickerCancel:
          EndDialog(window, 0);
          return TRUE;
        case kNewCommand:
          InsertTopic(window);
          return TRUE;
        case kDeleteCommand:
          ToggleSelectedTopicDeleted(window);
          return TRUE;
        case TopicPickers::kTopLevelOnlyBox:
        case TopicPickers::kCurrentQuestOnlyBox:
        case TopicPickers::kCurrentCategoryOnlyBox:
          // Goes through the refill that remembers the selection, so the chosen topic stays
          // selected if it still passes the new filter.
          if (HIWORD(wParam) == BN_CLICKED) RefillKeepingSelection(window);
          return TRUE;
        default:
          // Tested last, so the picker's own commands take precedence over the shared form-list
          // menu commands.
          if (QRNDialog::IsFormListMenuCommand(command)) {
            QRNDialog::HandleFormListMenuCommandForSelection(PickerList(window), command);
            return TRUE;
          }
          return FALSE;
      }
    }
    case WM_DESTROY:
      QRNDialog::DestroyExtraList(window);
      return FALSE;
    default:
      return FALSE;
  }
}

// Rows are subtype numbers, which the caller finds in m_chosenItems after the dialog ends with 1.
INT_PTR CALLBACK SubtypePickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ItemPickerProc(window, message, wParam, lParam, false);
}

// Rows are category numbers, returned through the same m_chosenItems, so the context's mode tells
// the caller how to read them.
INT_PTR CALLBACK CategoryPickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ItemPickerProc(window, message, wParam, lParam, true);
}
