// The quest's answers to other windows: the Object Window's alias names and
// whether two dialogue branches are linked through their topics' infos.

#include <algorithm>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"

void QRNQuest::GetAliasNamesText(std::string& text) const {
  text.clear();
  if (m_aliases.empty()) {
    text = "-NONE-";
    return;
  }
  for (size_t i = 0; i < m_aliases.size(); ++i) {
    if (i > 0) text += ", ";
    const char* name = m_aliases[i]->GetName().c_str();
    if (name != nullptr) text += name;
  }
}

namespace {

// from reaches to when it is to, or when a link-to topic of an info of one of
// its topics has a branch that reaches to. Each branch is walked once.
bool BranchReaches(const QRNQuest& quest, const QRNForm* from, const QRNForm* to, std::vector<const QRNForm*>& visited) {
  if (from == to) return true;
  if (from == nullptr || std::find(visited.begin(), visited.end(), from) != visited.end()) return false;
  visited.push_back(from);
  for (uint8_t category : {uint8_t(0), uint8_t(1)}) {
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

bool QRNQuest::AreBranchesLinked(const QRNForm* first, const QRNForm* second) const {
  std::vector<const QRNForm*> visited;
  if (BranchReaches(*this, first, second, visited)) return true;
  visited.clear();
  return BranchReaches(*this, second, first, visited);
}
