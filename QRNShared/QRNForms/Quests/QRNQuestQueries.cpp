// The quest's answers to other windows (the Object Window's alias names,
// whether it holds an alias, its scenes as list rows, whether two dialogue
// branches are linked, the topic picker's filter) and the story-manager
// check after loading.

#include <algorithm>
#include <string>
#include <vector>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/Quests/QuestFormWalks.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {
// The story manager's root branch node.
constexpr uint32_t kStoryManagerRootID = 0x5B;
}  // namespace

// Joins the alias names in list order with ", ", so aliases Boss and Door give "Boss, Door"; a
// quest without aliases gives "-NONE-" instead of an empty text.
void QRNQuest::GetAliasNamesText(std::string& text) const {
  text.clear();
  if (m_aliases.empty()) {
    text = "-NONE-";
    return;
  }
  for (size_t i = 0; i < m_aliases.size(); ++i) {
    if (i > 0) text += ", ";
    // A null name adds nothing, but its separator has already been written, so the number of
    // places in the text still matches the number of aliases.
    const char* name = m_aliases[i]->GetName().c_str();
    if (name != nullptr) text += name;
  }
}

// Compares addresses, not names or IDs: a copy of an alias this quest holds is not itself held.
bool QRNQuest::HasAlias(const VLTBaseAlias* alias) const {
  return alias != nullptr && std::any_of(m_aliases.begin(), m_aliases.end(),
                                         [alias](const std::unique_ptr<VLTBaseAlias>& held) { return held.get() == alias; });
}

void QRNQuest::AddScenesToList(HWND listView) const {
  for (VLTScene* scene : m_scenes) AppendCallbackRow(listView, static_cast<QRNForm*>(scene));
}

namespace {

// from reaches to when it is to, or when a link-to topic of an info of one of
// its topics has a branch that reaches to. Each branch is walked once.
bool BranchReaches(const QRNQuest& quest, const QRNForm* from, const QRNForm* to, std::vector<const QRNForm*>& visited) {
  // Tested before null and before the visited list, so the target ends the walk wherever it turns
  // up, and two null branches count as reaching each other.
  if (from == to) return true;
  if (from == nullptr || std::find(visited.begin(), visited.end(), from) != visited.end()) return false;
  // Marked before its links are followed, so a ring such as A to B to A ends. The mark stays after
  // a failed walk, because a branch that did not lead to the target once need not be walked again.
  visited.push_back(from);
  // Only these two categories file their topics by branch. For the higher ones GetTopicList
  // ignores the branch and would return the same topics for each branch walked.
  for (uint8_t category : {uint8_t(0), uint8_t(1)}) {
    // Looks in this quest's lists alone. A branch the quest does not hold yields null for both
    // categories, so the walk ends there unless that branch is the target itself.
    const std::vector<QRNTopic*>* topics = quest.GetTopicList(category, from);
    if (topics == nullptr) continue;
    for (const QRNTopic* topic : *topics) {
      for (uint32_t i = 0; topic != nullptr && i < topic->GetInfoCount(); ++i) {
        const QRNTopicInfo* info = topic->GetInfoAt(i);
        if (info == nullptr) continue;
        for (const AliasFormSlot& link : info->GetLinkToTopics()) {
          const auto* linked = dynamic_cast<const QRNTopic*>(link.m_form);
          if (linked != nullptr && linked->GetBranch() != nullptr &&
              BranchReaches(quest, linked->GetBranch(), to, visited)) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

}  // namespace

// Links have a direction, so the walk is tried from each end; one success is enough.
bool QRNQuest::AreBranchesLinked(const QRNForm* first, const QRNForm* second) const {
  std::vector<const QRNForm*> visited;
  if (BranchReaches(*this, first, second, visited)) return true;
  // Marks of the first walk would cut off the second. Say first and X link to each other and
  // second links to X: the first walk marks X without finding second, and with that mark left the
  // path from second over X to first would be missed.
  visited.clear();
  return BranchReaches(*this, second, first, visited);
}

// Each mode first applies its own exclusions; a topic that passes them must then also pass the
// top-level test shared by the modes. An unknown mode keeps no topic.
bool QRNQuest::PickerKeepsTopic(const TopicPickerFilter& filter, const QRNTopic* topic) {
  if (topic == nullptr) return false;
  const QRNTopicInfo* info = filter.m_info;
  const QRNTopic* infoTopic = info != nullptr ? info->GetTopic() : nullptr;
  switch (filter.m_mode) {
    case kPickLinkTopic: {
      if (topic->GetSubtypeCategory() != 0) return false;
      // Topics the info already links to are left out, so a link cannot be picked twice. Without
      // an info there is nothing to exclude and the category test alone decides.
      if (info != nullptr) {
        for (const AliasFormSlot& link : info->GetLinkToTopics()) {
          if (link.m_form == topic) return false;
        }
      }
      break;
    }
    case kPickInfoTopic:
      // The category can be compared only when the info has a topic; otherwise this restriction is
      // dropped and topics of other categories stay.
      if (filter.m_sameCategory != 0 && infoTopic != nullptr &&
          topic->GetSubtypeCategory() != infoTopic->GetSubtypeCategory()) {
        return false;
      }
      if (infoTopic == topic) return false;
      break;
    case kPickViewTopic: {
      const auto* view = dynamic_cast<const VLTDialogueView*>(filter.m_view);
      // Without a dialogue view there is no category to match, so this mode then keeps no topic.
      if (view == nullptr || view->GetCategory() != topic->GetSubtypeCategory()) return false;
      const std::vector<QRNForm*>& topics = view->GetTopics();
      if (std::find(topics.begin(), topics.end(), topic) != topics.end()) return false;
      break;
    }
    default: return false;
  }
  if (filter.m_topLevelOnly != 0) {
    const auto* branch = dynamic_cast<const VLTDialogueBranch*>(topic->GetBranch());
    // Rejects only a topic whose branch is known and lacks the flag; a topic without a branch
    // passes even when top-level topics alone are asked for.
    if (branch != nullptr && (branch->GetBranchFlags() & VLTDialogueBranch::kFlagTopLevel) == 0) return false;
  }
  return true;
}

// Adds a row to the picker's list for a topic that PickerKeepsTopic accepts. The result is true on
// every path, so it does not tell whether a row was added.
bool QRNQuest::FilterPickerTopic(const TopicPickerFilter& filter, QRNTopic* topic) {
  if (!PickerKeepsTopic(filter, topic)) return true;
  HWND list = filter.m_picker != nullptr ? GetDlgItem(filter.m_picker, 1018) : nullptr;
  if (list == nullptr) return true;
  LVITEMA row{};
  row.mask = LVIF_TEXT | LVIF_PARAM;
  // The current row count is the index just past the last row: with 5 rows the new one asks for
  // index 5.
  row.iItem = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // The list stores no text and asks its parent for it when a row is drawn. The topic in lParam is
  // what identifies the row, so it must outlive the row.
  row.pszText = LPSTR_TEXTCALLBACKA;
  row.lParam = reinterpret_cast<LPARAM>(topic);
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
  return true;
}

// For each dialogue view of the quest, passes a null box for that view to every topic and branch
// of the data handler, not just to those the quest has registered. The cost is therefore the
// quest's views times all topics and branches.
void QRNQuest::ClearDialogueViewBoxes(const QRNQuest* quest) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || quest == nullptr) return;
  handler->ForEachFormOfType(kFormTypeDLVW, [&](QRNForm* form) -> uint32_t {
    const auto* view = dynamic_cast<const VLTDialogueView*>(form);
    if (view == nullptr || view->GetQuest() != quest) return 1;
    handler->ForEachFormOfType(kFormTypeDIAL, [&](QRNForm* topic) -> uint32_t {
      if (auto* dialogue = dynamic_cast<QRNTopic*>(topic)) dialogue->SetViewNode(form, nullptr);
      return 1;
    });
    handler->ForEachFormOfType(kFormTypeDLBR, [&](QRNForm* branch) -> uint32_t {
      if (auto* dialogueBranch = dynamic_cast<VLTDialogueBranch*>(branch)) dialogueBranch->SetViewBox(form, nullptr);
      return 1;
    });
    return 1;
  });
}

// Works from the quest's own registry, unlike ClearDialogueViewBoxes, and for one view. Topics of
// both kinds of list are covered: those filed by branch and those filed by category.
void QRNQuest::RemoveFromDialogueView(QRNForm* view) const {
  if (view == nullptr) return;
  for (const std::vector<BranchTopics>& branches : m_branchTopics) {
    for (const BranchTopics& entry : branches) {
      // Done before the topic list is checked, because a branch without topics can still have a
      // box in the view.
      if (auto* branch = dynamic_cast<VLTDialogueBranch*>(entry.m_branch)) branch->SetViewBox(view, nullptr);
      if (entry.m_topics == nullptr) continue;
      for (QRNTopic* topic : *entry.m_topics) {
        if (topic != nullptr) topic->RemoveViewNode(view);
      }
    }
  }
  for (const std::vector<QRNTopic*>& topics : m_categoryTopics) {
    for (QRNTopic* topic : topics) {
      if (topic != nullptr) topic->RemoveViewNode(view);
    }
  }
}
