// The dialogue views page's chart menu (3122: its placeholder replaced by
// the commands of what was right-clicked) and its commands, which act on the
// working copy and on the forms it shows.

#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_Editor.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/QRNForms/Dialogue/TopicPickers.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueBranch_Editor.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_EditorState.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace dialogue_view_commands {

using Editor = ::VLTDialogueViewEditor;

// The id serves both to append a menu entry and to delete it again by command; text points at a
// string literal, so copies of an item stay valid.
struct MenuItem {
  int id;
  const char* text;
};

// The commands for what was right-clicked.
std::vector<MenuItem> MenuItemsFor(const VLTDialogueView* view, QRNForm* form, QRNTopic* linkDestination) {
  // The view must not be null, because the empty-chart case reads it; both callers test it first.
  // The order of the pushes is the order the user sees.
  std::vector<MenuItem> items;
  // An arrow is tested first because form is then the info the link starts from, which would
  // otherwise get the info menu.
  if (linkDestination != nullptr) {
    const auto* info = dynamic_cast<const QRNTopicInfo*>(form);
    // Without an info the flags count as 0, so both "Mark" entries are offered.
    const uint16_t flags = info != nullptr ? info->GetInfoFlags() : 0;
    items.push_back({Editor::kBreakLinkCommand, "Break Link"});
    // Each flag gives one of two opposite entries. With only kFlagWalkAway set the menu reads
    // Break Link, Unmark as Walk Away, Mark as Invisible Continue.
    if ((flags & QRNTopicInfo::kFlagWalkAway) != 0)
      items.push_back({Editor::kUnmarkWalkAwayCommand, "Unmark as Walk Away"});
    else
      items.push_back({Editor::kMarkWalkAwayCommand, "Mark as Walk Away"});
    if ((flags & QRNTopicInfo::kFlagSingleLinkTo) != 0)
      items.push_back({Editor::kUnmarkInvisibleContinueCommand, "Unmark as Invisible Continue"});
    else
      items.push_back({Editor::kMarkInvisibleContinueCommand, "Mark as Invisible Continue"});
    return items;
  }
  if (form == nullptr) {
    // Views of category 0 or 1 are built from branches; a view of a higher category takes topics
    // directly.
    if (view->GetCategory() <= 1) {
      items.push_back({Editor::kCreateBranchCommand, "Create branch"});
      items.push_back({Editor::kInsertBranchCommand, "Insert branch into current view"});
    } else {
      items.push_back({Editor::kAddTopicCommand, "Add topic"});
      items.push_back({Editor::kInsertTopicCommand, "Insert topic into current view"});
    }
    // Offered for an empty view only, matching the test SetDialogueType makes before it changes
    // the category.
    if (view->GetBranches().empty() && view->GetTopics().empty())
      items.push_back({Editor::kSetDialogueTypeCommand, "Set dialogue type for current view"});
    return items;
  }
  switch (form->GetFormType()) {
    case kFormTypeDIAL:
      items = {{Editor::kDeleteTopicCommand, "Delete topic"}, {Editor::kEditCommand, "Edit topic"},
               {Editor::kNewInfoCommand, "New info"}};
      break;
    case kFormTypeINFO:
      items = {{Editor::kEditCommand, "Edit info"},        {Editor::kNewInfoCommand, "New info"},
               {Editor::kDeleteInfoCommand, "Delete info"}, {Editor::kCopyInfoCommand, "Copy info"},
               {Editor::kMoveToTopicCommand, "Move to topic"}};
      break;
    case kFormTypeDLBR:
      items = {{Editor::kEditCommand, "Edit branch"},
               {Editor::kAddTopicCommand, "Add topic"},
               {Editor::kRemoveBranchCommand, "Remove branch from current view"},
               {Editor::kDeleteBranchCommand, "Delete branch"}};
      break;
    // Another form type leaves the list empty, and ShowDialogueViewMenu then opens no menu.
    default:
      break;
  }
  return items;
}

// The clicked form when it is an info, else null. The stored pointer is cast back to QRNForm*, the
// type ShowDialogueViewMenu put there, before the dynamic cast narrows it.
QRNTopicInfo* ContextInfo(HWND page) {
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  return data != nullptr ? dynamic_cast<QRNTopicInfo*>(static_cast<QRNForm*>(data->m_lastClickedItem)) : nullptr;
}

// The pointer is used as stored, with no test that the form still lives. A command that deletes or
// moves the clicked form must therefore reset m_lastClickedItem.
QRNForm* ContextForm(HWND page) {
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  return data != nullptr ? static_cast<QRNForm*>(data->m_lastClickedItem) : nullptr;
}

// The branches of the view linked with branch through its quest, branch first.
std::vector<VLTDialogueBranch*> ConnectedBranches(const VLTDialogueView* view, VLTDialogueBranch* branch) {
  // The result holds at least branch itself, so callers test for a size above 1 to learn whether
  // others are affected.
  std::vector<VLTDialogueBranch*> connected{branch};
  const auto* quest = dynamic_cast<const QRNQuest*>(branch->GetQuest());
  for (QRNForm* form : view->GetBranches()) {
    auto* other = dynamic_cast<VLTDialogueBranch*>(form);
    if (other == nullptr || other == branch || quest == nullptr) continue;
    // Each candidate is compared with the clicked branch, not with the branches already collected.
    // A branch without a quest yields only itself.
    if (quest->AreBranchesLinked(branch, other)) connected.push_back(other);
  }
  return connected;
}

void RemoveBranchFromView(HWND page, VLTDialogueView* view, VLTDialogueBranch* branch) {
  // The chart items go while the view still holds the branch, then the view drops it. The modified
  // mark is what lets ReadPage write the new layout to the view file.
  branch->RemoveViewBoxes(view, Editor::GetChart(page), true);
  view->RemoveBranch(branch);
  view->SetModified(true);
}

bool CheckOutOrSay(HWND page, QRNForm* form) {
  // The check-out is tried only when no other user holds the form; either failure ends in the same
  // message and false, and the caller must then leave the form unchanged.
  if (form->IsNotCheckedOutByOther() && form->TryCheckOut()) return true;
  MessageBoxA(page, "Checkout was unsuccessful.", "Failure", MB_OK | MB_ICONERROR);
  return false;
}

// Both IDs are asked for before a form is created, so cancelling either prompt leaves no half-made
// branch behind. The point is in document units.
void CreateBranch(HWND page, VLTDialogueView* view, float x, float y) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  auto* quest = dynamic_cast<QRNQuest*>(view->GetQuest());
  Flowchart* chart = Editor::GetChart(page);
  if (handler == nullptr || quest == nullptr || chart == nullptr) return;
  char branchID[261];
  std::snprintf(branchID, sizeof branchID, "%s", quest->GetFormEditorID());
  if (!QRNDialog::PromptUniqueEditorID(page, "New Branch ID", branchID, sizeof branchID, false)) return;
  char topicID[261];
  // The suggestion is built from the branch ID as the first prompt left it: "MQ01Greet" gives
  // "MQ01GreetTopic". An ID that nearly fills the buffer gets a shortened suffix, still
  // terminated.
  std::snprintf(topicID, sizeof topicID, "%sTopic", branchID);
  if (!QRNDialog::PromptUniqueEditorID(page, "New Starting Topic ID", topicID, sizeof topicID, false)) return;
  auto* branch = dynamic_cast<VLTDialogueBranch*>(handler->CreateFormByType(kFormTypeDLBR));
  auto* topic = dynamic_cast<QRNTopic*>(handler->CreateFormByType(kFormTypeDIAL));
  // Neither form has been handed to the data handler yet, so the one that was created is deleted
  // here; deleting the null one does nothing.
  if (branch == nullptr || topic == nullptr) {
    delete branch;
    delete topic;
    return;
  }
  handler->AddForm(branch);
  branch->SetCategory(view->GetCategory());
  branch->SetQuest(quest);
  branch->SetAltered(true);
  branch->SetEditorID(branchID);
  view->AddBranch(branch);
  handler->AddForm(topic);
  topic->SetEditorID(topicID);
  const TopicCategory* category = DialogueSubtypeTable::GetCategory(uint8_t(view->GetCategory()));
  // The new topic takes the first subtype of the view's category, or 0 when the table has no such
  // category.
  topic->SetSubtype(category != nullptr ? category->m_firstSubtype : 0);
  topic->SetAltered(true);
  topic->SetBranch(branch);
  quest->AddTopic(topic);
  branch->SetStartingTopic(topic);
  // LayoutBranch roots its tree at the starting topic's table, so the topic must already be tied
  // to the branch and set as its starting topic.
  Editor::LayoutBranch(view, chart, branch, true);
  // The starting table 25 units right of and below the click, its size kept.
  if (FlowchartBox* table = topic->GetViewNode(view)) {
    // SetBounds takes edges, not a size, so the size is measured first. A 120 by 60 table clicked
    // at (100, 40) ends up from (125, 65) to (245, 125).
    const float width = table->GetRight() - table->GetLeft();
    const float height = table->GetBottom() - table->GetTop();
    table->SetBounds(x + 25.0f, y + 25.0f, x + 25.0f + width, y + 25.0f + height);
  }
  // LayoutBranch fitted the box to the table's old place; the move makes a second fit necessary.
  branch->FitViewBox(view);
  view->SetModified(true);
}

// The topics chosen in the topic picker run in mode for the view's quest.
std::vector<QRNTopic*> PickTopics(HWND page, TopicPickerContext& context) {
  std::vector<QRNTopic*> topics;
  // A cancelled picker gives the same empty list as an OK with nothing chosen, so callers need
  // only one test.
  if (TopicPickers::Run(page, &TopicPickerProc, context) != 1) return topics;
  for (QRNForm* form : context.m_chosenTopics)
    if (auto* topic = dynamic_cast<QRNTopic*>(form)) topics.push_back(topic);
  return topics;
}

void InsertBranches(HWND page, VLTDialogueView* view, Flowchart* chart) {
  BranchPickerRecord record;
  // The view acts as the scope form, so the picker lists branches of the view's quest, narrowed to
  // the view's category.
  record.m_scopeForm = view;
  record.m_category = view->GetCategory();
  if (VLTDialogueBranchEditor::RunBranchPicker(page, record) != 1) return;
  for (VLTDialogueBranch* branch : record.m_chosen) {
    // A branch the view shows already keeps its place (the picker lists every branch of the quest).
    if (branch == nullptr || branch->IsDeleted() || view->HasBranch(branch)) continue;
    view->AddBranch(branch);
    // Each arranged branch starts to the right of what the chart already shows, so several picked
    // branches land side by side in list order.
    Editor::LayoutBranch(view, chart, branch, true);
    // Marked inside the loop, so a choice made up only of branches already shown leaves the view
    // unmodified.
    view->SetModified(true);
  }
}

void InsertTopics(HWND page, VLTDialogueView* view, Flowchart* chart) {
  TopicPickerContext context;
  context.m_mode = TopicPickerContext::kModeViewTopics;
  context.m_category = view->GetCategory();
  context.m_scopeForm = view;
  context.m_quest = dynamic_cast<QRNQuest*>(view->GetQuest());
  for (QRNTopic* topic : PickTopics(page, context)) {
    // The topic joins the view before its layout because LayoutTopic reads the view's topic list:
    // with more than one topic it arranges from the first one that list holds, if that is drawn,
    // else from the new table.
    view->AddTopic(topic);
    Editor::LayoutTopic(view, chart, topic, true);
    view->SetModified(true);
  }
}

void SetDialogueType(HWND page, VLTDialogueView* view) {
  // The category decides what the view may hold: changed only while it holds nothing.
  if (!view->GetBranches().empty() || !view->GetTopics().empty()) return;
  TopicPickerContext context;
  context.m_mode = TopicPickerContext::kModeCategories;
  context.m_category = view->GetCategory();
  if (TopicPickers::Run(page, &CategoryPickerProc, context) != 1 || context.m_chosenItems.empty()) return;
  const uint32_t category = context.m_chosenItems.front();
  // Only the first chosen item counts. Values from kAnyCategory up are not a category a view can
  // have, and choosing the present category returns before the view is marked modified.
  if (category >= TopicPickerContext::kAnyCategory || category == view->GetCategory()) return;
  view->SetCategory(category);
  view->SetModified(true);
}

// Moves the info to the first topic picked. A null info, a cancelled picker or the info's own
// topic as target changes nothing.
void MoveInfoToTopic(HWND page, VLTDialogueView* view, QRNTopicInfo* info) {
  QRNTopic* from = info != nullptr ? info->GetTopic() : nullptr;
  if (from == nullptr) return;
  TopicPickerContext context;
  context.m_mode = TopicPickerContext::kModeMoveInfos;
  context.m_quest = dynamic_cast<QRNQuest*>(from->GetQuest());
  context.m_info = info;
  const std::vector<QRNTopic*> targets = PickTopics(page, context);
  if (targets.empty() || targets.front() == from) return;
  QRNTopic* target = targets.front();
  if (view->GetSelectedInfo() == info) view->SetSelectedInfo(nullptr);
  if (!from->MoveInfoToTopic(info, target, false)) return;
  // The page's window data is not tested here because HandleCommand has already returned when it
  // is null. Clearing the click keeps a later command from acting on the moved info.
  FlowchartWindowData::Get(page)->m_lastClickedItem = nullptr;
  // Redrawn with arrows, since the links of the moved info no longer start from this table.
  Editor::RedrawTopic(page, from, true);
  // A target shown in the view gains the row too.
  if (target->GetViewNode(view) != nullptr) Editor::RedrawTopic(page, target, true);
}

// A topic of a picked subtype, in the clicked branch or else free in the
// view; its dialog opens and its table lands on the click.
void AddTopic(HWND page, VLTDialogueView* view, Flowchart* chart, QRNForm* form, float x, float y) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  auto* branch = dynamic_cast<VLTDialogueBranch*>(form);
  // A null form means a click on the empty chart and gives a free topic; otherwise the form must
  // be a live branch, and a clicked topic or info ends the command.
  if (handler == nullptr || (form != nullptr && (branch == nullptr || branch->IsDeleted()))) return;
  auto* quest = dynamic_cast<QRNQuest*>(branch != nullptr ? branch->GetQuest() : view->GetQuest());
  if (quest == nullptr) return;
  TopicPickerContext context;
  context.m_mode = TopicPickerContext::kModeTopicListSubtypes;
  context.m_quest = quest;
  context.m_category = view->GetCategory();
  // The clicked branch travels to the subtype picker in m_info; it is null for a free topic.
  context.m_info = branch;
  if (TopicPickers::Run(page, &SubtypePickerProc, context) != 1 || context.m_chosenItems.empty()) return;
  auto* topic = dynamic_cast<QRNTopic*>(handler->CreateFormByType(kFormTypeDIAL));
  if (topic == nullptr) return;
  handler->AddForm(topic);
  topic->SetSubtype(uint16_t(context.m_chosenItems.front()));
  if (branch != nullptr) {
    topic->SetBranch(branch);
    quest->AddTopic(topic);
    // The new topic becomes the starting topic only when the branch has none and can be checked
    // out. If the check-out fails, the topic still belongs to the branch.
    if (branch->GetStartingTopic() == nullptr && branch->IsNotCheckedOutByOther() && branch->TryCheckOut()) {
      branch->SetStartingTopic(topic);
      branch->SetAltered(true);
    }
  } else {
    quest->AddTopic(topic);
    view->AddTopic(topic);
    // No arranging here: the table only has to exist, because its place is set from the click
    // after the page is refilled.
    Editor::LayoutTopic(view, chart, topic, false);
  }
  // FillPage clears the chart and fills it again, so the scroll position is kept here and restored
  // afterwards.
  const float scrollX = chart->GetScrollX();
  const float scrollY = chart->GetScrollY();
  DialoguePanel::OpenTopicDialog(topic, page);
  // The order matters: ReadPage writes the chart's layout to the view file when the copy is
  // modified, and FillPage loads that file. Filling first would replace tables the user has moved
  // with their older places.
  Editor::ReadPage(page, view);
  Editor::FillPage(page, view);
  chart->ScrollTo(scrollX, scrollY);
  // The table is looked up only now, because the refill replaced the chart items and an earlier
  // pointer would be stale.
  if (FlowchartBox* table = topic->GetViewNode(view)) {
    const float width = table->GetRight() - table->GetLeft();
    const float height = table->GetBottom() - table->GetTop();
    table->SetBounds(x, y, x + width, y + height);
  }
  if (branch != nullptr) branch->FitViewBox(view);
  topic->SetAltered(true);
  // The table was moved after ReadPage ran, so the view is marked modified for the next read-back
  // to store the new place.
  view->SetModified(true);
}

// Use Info and the check-out commands on the clicked form, whose colours then follow.
void RunFormListCommand(VLTDialogueView* view, QRNForm* form, int command) {
  // The command can change the form's check-out state, so a topic's table or a branch's box is
  // refreshed afterwards; for an info nothing is redrawn here.
  QRNDialog::HandleFormListMenuCommand(form, uint32_t(command));
  if (auto* topic = dynamic_cast<QRNTopic*>(form))
    topic->ColorViewNode(view);
  else if (auto* branch = dynamic_cast<VLTDialogueBranch*>(form))
    branch->UpdateViewBox(view);
}

}  // namespace dialogue_view_commands

// Built from the same list as the visible menu, so the two cannot disagree. A null view gives no
// commands.
std::vector<int> VLTDialogueViewEditor::GetMenuCommands(const VLTDialogueView* view, QRNForm* form,
                                                       QRNTopic* linkDestination) {
  std::vector<int> ids;
  if (view == nullptr) return ids;
  for (const dialogue_view_commands::MenuItem& item : dialogue_view_commands::MenuItemsFor(view, form, linkDestination))
    ids.push_back(item.id);
  return ids;
}

// Stores what was clicked, fills the shared menu for it, shows it and empties it again. The point
// comes in document units and is converted only for placing the menu.
void VLTDialogueViewEditor::ShowDialogueViewMenu(HWND page, float x, float y, QRNForm* form,
                                                 QRNTopic* linkDestination) {
  VLTDialogueView* view = GetWorkingCopy(page);
  Flowchart* chart = GetChart(page);
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  dialogue_views_page::PageState* state = dialogue_views_page::State(page);
  if (view == nullptr || chart == nullptr || data == nullptr || state == nullptr) return;
  // The click is recorded before the menu opens because HandleCommand receives only a command
  // number and takes its form, point and link destination from here.
  data->m_lastClickedItem = form;
  // The fraction is cut off: a click at 120.7 is stored as 120, and CreateBranch then places its
  // table at 145.
  data->m_lastClickedPoint = POINT{LONG(x), LONG(y)};
  // Stored even when null, so the arrow of an earlier click cannot be taken for the target of this
  // one.
  state->m_linkDestination = linkDestination;
  DialogExtraPopupMenu* extra = QRNDialog::FindPopupMenu(page, kMenu);
  HMENU menu = extra != nullptr ? extra->m_subMenu : nullptr;
  if (menu == nullptr) return;
  // The placeholder exists only until the first showing; on later calls the deletion finds nothing
  // and has no effect.
  DeleteMenu(menu, kPlaceholderCommand, MF_BYCOMMAND);
  const std::vector<dialogue_view_commands::MenuItem> items = dialogue_view_commands::MenuItemsFor(view, form, linkDestination);
  if (items.empty()) return;
  for (const dialogue_view_commands::MenuItem& item : items) AppendMenuA(menu, MF_STRING, UINT_PTR(item.id), item.text);
  // The menu functions want screen coordinates, so the point goes from document to the chart
  // window's client area and then to the screen.
  POINT screen = chart->DocToClient(x, y);
  ClientToScreen(FlowchartWindow::WindowOf(chart), &screen);
  // A clicked form gets its menu through TrackFormPopupMenu, which is handed the form; an arrow or
  // the empty chart uses the plain Windows call, which sends the choice to the page as WM_COMMAND.
  if (form != nullptr && linkDestination == nullptr)
    QRNDialog::TrackFormPopupMenu(menu, screen, page, form);
  else
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, page, nullptr);
  // The menu is kept by the page and used again, so without this the entries of every earlier
  // click would pile up in it.
  for (const dialogue_view_commands::MenuItem& item : items) DeleteMenu(menu, UINT(item.id), MF_BYCOMMAND);
}

// True means the command belongs to this page, even when it was refused or had nothing to act on;
// false leaves it to the caller.
bool VLTDialogueViewEditor::HandleCommand(HWND page, int command) {
  VLTDialogueView* view = GetWorkingCopy(page);
  Flowchart* chart = GetChart(page);
  FlowchartWindowData* data = FlowchartWindowData::Get(page);
  dialogue_views_page::PageState* state = dialogue_views_page::State(page);
  if (view == nullptr || chart == nullptr || data == nullptr || state == nullptr) return false;
  const float x = float(data->m_lastClickedPoint.x);
  const float y = float(data->m_lastClickedPoint.y);
  // form and info come from the same stored click: info is set only when that form is an info. For
  // an arrow, info is where the link starts and destination is where it ends.
  QRNForm* form = dialogue_view_commands::ContextForm(page);
  QRNTopicInfo* info = dialogue_view_commands::ContextInfo(page);
  QRNTopic* destination = state->m_linkDestination;
  switch (command) {
    case kCreateBranchCommand:
      dialogue_view_commands::CreateBranch(page, view, x, y);
      return true;
    case kDeleteTopicCommand: {
      auto* topic = dynamic_cast<QRNTopic*>(form);
      if (topic == nullptr) return true;
      // Deleted first: a refused deletion leaves the topic in its quest and on the chart.
      if (!topic->IsNotCheckedOutByOther() || !topic->TryCheckOut()) return true;
      topic->SetDeleted(true);
      // SetDeleted can be refused without a return value, so the flag is read back before anything
      // is taken apart.
      if (!topic->IsDeleted()) return true;
      if (auto* quest = dynamic_cast<QRNQuest*>(topic->GetQuest())) quest->RemoveTopic(topic);
      // The table is fetched and deleted before RemoveViewNode, which makes the topic forget which
      // item was its own.
      if (FlowchartBox* table = topic->GetViewNode(view)) chart->DeleteItem(table);
      topic->RemoveViewNode(view);
      data->m_lastClickedItem = nullptr;
      view->SetModified(true);
      return true;
    }
    case kNewInfoCommand: {
      // A click on an info adds to that info's topic, a click on a table to the topic itself.
      QRNTopic* topic = info != nullptr ? info->GetTopic() : dynamic_cast<QRNTopic*>(form);
      if (topic == nullptr) return true;
      // The count is used as the index, so the info goes to the end: with three infos at 0 to 2
      // the new one gets 3.
      if (QRNTopicInfo* created = topic->CreateInfoAt(topic->GetInfoCount())) {
        // The new row is drawn before the dialog opens; EditViewInfo draws the table again once
        // the dialog has closed.
        RedrawTopic(page, topic, true);
        EditViewInfo(page, created);
      }
      return true;
    }
    case kEditCommand: {
      if (destination != nullptr) return true;  // not for an arrow
      if (auto* branch = dynamic_cast<VLTDialogueBranch*>(form)) {
        QRNDialog::OpenFormDialog(branch, page, true, 1);
        branch->UpdateViewBox(view);
      } else if (auto* topic = dynamic_cast<QRNTopic*>(form)) {
        // The topic dialog can change infos and links, so the whole page is read back and
        // refilled, whereas an edited branch needs only its box updated.
        const float scrollX = chart->GetScrollX();
        const float scrollY = chart->GetScrollY();
        DialoguePanel::OpenTopicDialog(topic, page);
        ReadPage(page, view);
        FillPage(page, view);
        chart->ScrollTo(scrollX, scrollY);
      } else if (info != nullptr) {
        EditViewInfo(page, info);
      }
      return true;
    }
    case kDeleteInfoCommand: {
      if (info == nullptr || !info->IsNotCheckedOutByOther() || !info->TryCheckOut()) return true;
      info->SetDeleted(true);
      if (!info->IsDeleted()) return true;
      // The rows shift: the view is read back and drawn again where it was scrolled to.
      const float scrollX = chart->GetScrollX();
      const float scrollY = chart->GetScrollY();
      // Both references to the deleted info, the click and the selection, are dropped before the
      // page is filled again.
      data->m_lastClickedItem = nullptr;
      if (view->GetSelectedInfo() == info) view->SetSelectedInfo(nullptr);
      ReadPage(page, view);
      FillPage(page, view);
      chart->ScrollTo(scrollX, scrollY);
      return true;
    }
    case kCopyInfoCommand:
      if (info == nullptr || info->GetTopic() == nullptr) return true;
      // A result of 0 means nothing was duplicated, so the table stays as drawn.
      if (info->GetTopic()->DuplicateInfos({info}, nullptr) != 0) RedrawTopic(page, info->GetTopic(), true);
      return true;
    case kBreakLinkCommand: {
      if (info == nullptr || destination == nullptr || !info->IsNotCheckedOutByOther() || !info->TryCheckOut())
        return true;
      const std::vector<AliasFormSlot>& links = info->GetLinkToTopics();
      // Runs backwards because each removal shifts the later entries down. With links A, B, B and
      // destination B, index 2 goes, then 1, and A stays; a forward loop would step over the
      // second B. An empty list never enters the body.
      for (size_t i = links.size(); i-- > 0;)
        if (links[i].m_form == destination) info->RemoveLinkToTopicAt(i);
      info->SetAltered(true);
      RedrawTopic(page, info->GetTopic(), true);
      return true;
    }
    case kMarkWalkAwayCommand:
    case kUnmarkWalkAwayCommand: {
      if (info == nullptr || !dialogue_view_commands::CheckOutOrSay(page, info)) return true;
      const bool mark = command == kMarkWalkAwayCommand;
      const uint16_t flags = info->GetInfoFlags();
      info->SetInfoFlags(mark ? uint16_t(flags | QRNTopicInfo::kFlagWalkAway)
                              : uint16_t(flags & ~QRNTopicInfo::kFlagWalkAway));
      // The flag and the topic change together: marking stores the arrow's end as the walk-away
      // topic, unmarking clears it. The list of links is not touched.
      info->SetWalkAwayTopic(mark ? destination : nullptr);
      info->SetAltered(true);
      RedrawTopic(page, info->GetTopic(), true);
      return true;
    }
    case kMarkInvisibleContinueCommand: {
      if (info == nullptr || destination == nullptr || !info->IsNotCheckedOutByOther()) return true;
      // Asked before the check-out, so answering No leaves the info neither changed nor checked
      // out.
      if (MessageBoxA(page, "This will remove all other links from this info.", "Continue?", MB_YESNO) != IDYES)
        return true;
      if (!dialogue_view_commands::CheckOutOrSay(page, info)) return true;
      info->SetInfoFlags(uint16_t(info->GetInfoFlags() | QRNTopicInfo::kFlagSingleLinkTo));
      info->SetAltered(true);
      // The list is emptied and only the clicked destination put back: links A, B, C with the
      // arrow to B become just B.
      info->ClearLinkToTopics();
      info->AddLinkToTopic(destination);
      RedrawTopic(page, info->GetTopic(), true);
      return true;
    }
    case kUnmarkInvisibleContinueCommand: {
      if (info == nullptr || !dialogue_view_commands::CheckOutOrSay(page, info)) return true;
      // Only the flag is cleared; links removed when it was set do not come back.
      info->SetInfoFlags(uint16_t(info->GetInfoFlags() & ~QRNTopicInfo::kFlagSingleLinkTo));
      info->SetAltered(true);
      RedrawTopic(page, info->GetTopic(), true);
      return true;
    }
    case kRemoveBranchCommand: {
      auto* branch = dynamic_cast<VLTDialogueBranch*>(form);
      if (branch == nullptr) {
        // A topic also works as the clicked form and stands for the branch it belongs to.
        if (auto* topic = dynamic_cast<QRNTopic*>(form)) branch = dynamic_cast<VLTDialogueBranch*>(topic->GetBranch());
      }
      if (branch == nullptr) return true;
      // Collected before the first removal, since RemoveBranchFromView changes the view's list of
      // branches. A single entry means no other branch is affected and no question is asked.
      const std::vector<VLTDialogueBranch*> connected = dialogue_view_commands::ConnectedBranches(view, branch);
      if (connected.size() > 1 &&
          MessageBoxA(page, "Removing this branch will also remove all connected branches. Continue?", "警告",
                      MB_YESNO | MB_ICONWARNING) != IDYES)
        return true;
      for (VLTDialogueBranch* each : connected) dialogue_view_commands::RemoveBranchFromView(page, view, each);
      data->m_lastClickedItem = nullptr;
      return true;
    }
    case kDeleteBranchCommand: {
      auto* branch = dynamic_cast<VLTDialogueBranch*>(form);
      if (branch == nullptr) return true;
      const std::vector<VLTDialogueBranch*> connected = dialogue_view_commands::ConnectedBranches(view, branch);
      if (connected.size() > 1 &&
          MessageBoxA(page, "Deleting and removing this branch will also remove all connected branches. Continue?",
                      "警告", MB_YESNO | MB_ICONWARNING) != IDYES)
        return true;
      // The check-out and the deletion come before any removal, so a refusal at either step leaves
      // the view and its chart whole.
      if (!branch->IsNotCheckedOutByOther() || !branch->TryCheckOut()) return true;
      branch->SetDeleted(true);
      if (!branch->IsDeleted()) return true;
      // Only the clicked branch is deleted; the connected ones just leave this view.
      for (VLTDialogueBranch* each : connected) dialogue_view_commands::RemoveBranchFromView(page, view, each);
      branch->SetAltered(true);
      data->m_lastClickedItem = nullptr;
      return true;
    }
    case kInsertBranchCommand:
      dialogue_view_commands::InsertBranches(page, view, chart);
      return true;
    case kInsertTopicCommand:
      dialogue_view_commands::InsertTopics(page, view, chart);
      return true;
    case kSetDialogueTypeCommand:
      dialogue_view_commands::SetDialogueType(page, view);
      return true;
    case kMoveToTopicCommand:
      dialogue_view_commands::MoveInfoToTopic(page, view, info);
      return true;
    case kAddTopicCommand:
      dialogue_view_commands::AddTopic(page, view, chart, form, x, y);
      return true;
    default:
      // Other numbers are accepted only as form list commands and only with a clicked form;
      // anything else is reported as not handled.
      if (form != nullptr && QRNDialog::IsFormListMenuCommand(uint32_t(command))) {
        dialogue_view_commands::RunFormListCommand(view, form, command);
        return true;
      }
      return false;
  }
}
