// The quest's registry of its dialogue topics, by category and branch, and of its scenes.

#include <algorithm>
#include <cstdio>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int kQuestTopicsMemoryContext = 107;

}  // namespace

// Categories 0 and 1 are looked up by branch; from 2 on there is one list per category and the
// branch is ignored. Null means an unknown category, a branch not registered, or one without
// topics. The quest owns the list, and RemoveTopic frees a branch's list when its last topic
// leaves, so do not keep the pointer across changes.
const std::vector<QRNTopic*>* QRNQuest::GetTopicList(uint8_t category, const QRNForm* branch) const {
  if (category >= DialogueSubtypeTable::kCategoryCount) return nullptr;
  // The first two categories have no slot in this array: category 2 is at index 0, category 3 at
  // index 1.
  if (category >= 2) return &m_categoryTopics[category - 2];
  for (const BranchTopics& entry : m_branchTopics[category]) {
    if (entry.m_branch == branch) return entry.m_topics.get();
  }
  return nullptr;
}

// Files the topic by the category and branch it has at this moment, so both should be set before
// the call. Nothing here checks whether the topic is already filed.
void QRNQuest::AddTopic(QRNTopic* topic) {
  if (topic == nullptr) return;
  MemoryContextTracker context(kQuestTopicsMemoryContext, true, __FILE__, __LINE__);
  const uint8_t category = topic->GetSubtypeCategory();
  if (category >= DialogueSubtypeTable::kCategoryCount) return;
  // Filing is these three steps together: the list entry, the topic's pointer back to the quest,
  // and the quest as a user of the topic.
  const auto file = [&](std::vector<QRNTopic*>& list) {
    list.push_back(topic);
    topic->SetQuest(this);
    topic->AddFormUser(this);
  };
  if (category >= 2) {
    file(m_categoryTopics[category - 2]);
    return;
  }
  std::vector<BranchTopics>& branches = m_branchTopics[category];
  QRNForm* branch = topic->GetBranch();
  if (branch != nullptr) {
    auto entry = std::find_if(branches.begin(), branches.end(), [&](const BranchTopics& e) { return e.m_branch == branch; });
    if (entry == branches.end()) {
      branches.push_back(BranchTopics{branch, nullptr});
      // The push_back may have moved the array and invalidated the iterator, so it is taken afresh
      // from the end.
      entry = branches.end() - 1;
    }
    // A list is made with its first topic and freed by RemoveTopic with its last, so a branch
    // without topics has a null pointer here and not an empty list.
    if (entry->m_topics == nullptr) entry->m_topics = std::make_unique<std::vector<QRNTopic*>>();
    file(*entry->m_topics);
    return;
  }
  // An orphan joins the category's first branch, or a new one.
  const char* suffix = "";
  QRNForm* container = nullptr;
  if (branches.empty()) {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    container = handler != nullptr ? handler->CreateFormByType(kFormTypeDLBR) : nullptr;
    if (container != nullptr) {
      handler->AddForm(container);
      AddBranch(category, container);
      char editorID[600];
      // A quest with editor ID MyQuest and category 1 names the branch MyQuestNewBranch1.
      std::snprintf(editorID, sizeof editorID, "%sNewBranch%d", GetFormEditorID(), int(category));
      container->SetEditorID(editorID);
      container->TryCheckOut();
      container->SetAltered(true);
      suffix = ". Created new container branch.";
    }
  } else {
    container = branches.front().m_branch;
  }
  ReportWarning(WarningCategory::Quests, "Orphaned topic %08X in quest %s (%08X)%s", topic->GetFormID(), GetFormEditorID(),
                GetFormID(), suffix);
  for (BranchTopics& entry : branches) {
    if (entry.m_branch == container && entry.m_topics != nullptr) {
      file(*entry.m_topics);
      return;
    }
  }
  ReportWarning(WarningCategory::Quests, "Orphaned topic %08X in quest %s (%08X)", topic->GetFormID(), GetFormEditorID(),
                GetFormID());
  topic->SetQuest(nullptr);
}

// Undoes just the list entry. The topic's quest pointer and the form user set by AddTopic stay as
// they are, whereas RemoveScene clears both for a scene.
void QRNQuest::RemoveTopic(QRNTopic* topic) {
  if (topic == nullptr) return;
  // The category the topic has now selects the lists searched, so take a topic out before changing
  // its category; afterwards it would be looked for in the wrong place.
  const uint8_t category = topic->GetSubtypeCategory();
  if (category >= DialogueSubtypeTable::kCategoryCount) return;
  const auto removeFrom = [&](std::vector<QRNTopic*>& list) {
    const auto found = std::find(list.begin(), list.end(), topic);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
  };
  if (category >= 2) {
    removeFrom(m_categoryTopics[category - 2]);
    return;
  }
  // An orphan was filed under another branch than its own: the topic leaves
  // the list it is in, its own branch's first.
  std::vector<BranchTopics>& branches = m_branchTopics[category];
  // Holds pointers into the branch array, which stay valid because the loops below neither add nor
  // remove branch entries.
  std::vector<BranchTopics*> order;
  for (BranchTopics& entry : branches) {
    // With branches A, B and C and a topic of branch B, the order searched is B, A, C.
    if (entry.m_branch == topic->GetBranch()) order.insert(order.begin(), &entry);
    else order.push_back(&entry);
  }
  for (BranchTopics* entry : order) {
    if (entry->m_topics == nullptr || !removeFrom(*entry->m_topics)) continue;
    // Frees the list but keeps the branch entry, so the branch stays registered without topics.
    if (entry->m_topics->empty()) entry->m_topics.reset();
    return;
  }
}

void QRNQuest::AddBranch(uint8_t category, QRNForm* branch) {
  if (branch == nullptr || category > 1) return;
  std::vector<BranchTopics>& branches = m_branchTopics[category];
  // The entry may exist already, since AddTopic makes one on demand for a topic whose branch is
  // not registered yet. A second entry would split the branch's topics, as lookups stop at the
  // first match.
  if (std::none_of(branches.begin(), branches.end(), [&](const BranchTopics& e) { return e.m_branch == branch; })) {
    branches.push_back(BranchTopics{branch, nullptr});
  }
  // The branch becomes a user of the quest; for topics and scenes it is the other way round, with
  // the quest as their user.
  AddFormUser(branch);
}

bool QRNQuest::RemoveBranch(uint8_t category, QRNForm* branch) {
  if (branch == nullptr || category > 1) return false;
  std::vector<BranchTopics>& branches = m_branchTopics[category];
  const auto found = std::find_if(branches.begin(), branches.end(), [&](const BranchTopics& e) { return e.m_branch == branch; });
  if (found == branches.end()) return false;
  // Destroys the branch's topic list with the entry, but not the topics, which are held by plain
  // pointers.
  branches.erase(found);
  RemoveFormUser(branch);
  return true;
}

// A null branch matches topics of any branch.
bool QRNQuest::HasTopicOfSubtype(uint16_t subtype, const QRNForm* branch) const {
  const auto holds = [&](const std::vector<QRNTopic*>& list) {
    return std::any_of(list.begin(), list.end(), [&](const QRNTopic* topic) {
      // Tests the topic's own branch, not the entry it is filed under, because an orphan can be
      // filed under a branch that is not its own.
      return topic->GetSubtype() == subtype && (branch == nullptr || topic->GetBranch() == branch);
    });
  };
  for (const std::vector<BranchTopics>& branches : m_branchTopics) {
    for (const BranchTopics& entry : branches) {
      if (entry.m_topics != nullptr && holds(*entry.m_topics)) return true;
    }
  }
  return std::any_of(std::begin(m_categoryTopics), std::end(m_categoryTopics), holds);
}

// Lists the topics filed by branch first, then those of the other categories. A topic filed more
// than once keeps its first place.
std::vector<QRNTopic*> QRNQuest::GetAllTopics() const {
  std::vector<QRNTopic*> topics;
  const auto add = [&topics](const std::vector<QRNTopic*>& list) {
    for (QRNTopic* topic : list) {
      if (topic != nullptr && std::find(topics.begin(), topics.end(), topic) == topics.end()) topics.push_back(topic);
    }
  };
  for (const std::vector<BranchTopics>& branches : m_branchTopics) {
    for (const BranchTopics& entry : branches) {
      if (entry.m_topics != nullptr) add(*entry.m_topics);
    }
  }
  for (const std::vector<QRNTopic*>& list : m_categoryTopics) add(list);
  return topics;
}

void QRNQuest::ListDialogueBranches(std::vector<QRNForm*>& rows, uint8_t category, bool topLevelOnly,
                                    const ITopicFilterFunctor* filter) const {
  // Keeps one null row in the list, even when several calls add to the same rows. It is added
  // before the category test, so a category without branches still gets it.
  if (std::find(rows.begin(), rows.end(), nullptr) == rows.end()) rows.push_back(nullptr);
  if (category > 1) return;
  for (const BranchTopics& entry : m_branchTopics[category]) {
    const auto* branch = dynamic_cast<const VLTDialogueBranch*>(entry.m_branch);
    if (branch == nullptr || branch->IsDeleted()) continue;
    if (topLevelOnly && (branch->GetBranchFlags() & VLTDialogueBranch::kFlagTopLevel) == 0) continue;
    if (filter != nullptr) {
      const std::vector<QRNTopic*>* topics = entry.m_topics.get();
      // With a filter, a branch needs at least one accepted topic, so one without topics is left
      // out; without a filter it is listed.
      if (topics == nullptr || std::none_of(topics->begin(), topics->end(), [&](const QRNTopic* topic) {
            return topic != nullptr && (*filter)(topic);
          })) {
        continue;
      }
    }
    rows.push_back(entry.m_branch);
  }
}

void QRNQuest::AddScene(VLTScene* scene) {
  if (scene == nullptr) return;
  scene->SetParentQuest(this);
  scene->AddFormUser(this);
  // Scenes keep the order in which they were added, and AddScenesToList shows them in that order.
  m_scenes.push_back(scene);
}

void QRNQuest::RemoveScene(VLTScene* scene) {
  const auto found = std::find(m_scenes.begin(), m_scenes.end(), scene);
  // A scene this quest does not hold is left untouched, so the parent pointer of another quest's
  // scene is not cleared by mistake.
  if (scene == nullptr || found == m_scenes.end()) return;
  scene->SetParentQuest(nullptr);
  scene->RemoveFormUser(this);
  m_scenes.erase(found);
}

// Climbs to the quest and takes its first scene: an info goes to its topic, the topic to its
// quest. A missing step on the way is passed on as null and ends in null. A scene form is returned
// as it is.
VLTScene* GetSceneForForm(const QRNForm* form) {
  if (form == nullptr) return nullptr;
  // A temporary form is replaced by the one registered under the same ID, so the scene comes from
  // the registered form. If there is none, the temporary form itself is used.
  if (form->IsTemporary()) {
    const QRNForm* real = QRNForm::LookupByID(form->GetFormID());
    if (real != nullptr && real != form) form = real;
  }
  switch (form->GetFormType()) {
    case kFormTypeSCEN: return dynamic_cast<VLTScene*>(const_cast<QRNForm*>(form));
    case kFormTypeQUST: {
      const auto* quest = dynamic_cast<const QRNQuest*>(form);
      return quest != nullptr ? quest->GetFirstScene() : nullptr;
    }
    case kFormTypeDIAL: {
      const auto* topic = dynamic_cast<const QRNTopic*>(form);
      return topic != nullptr ? GetSceneForForm(topic->GetQuest()) : nullptr;
    }
    case kFormTypeINFO: {
      const auto* info = dynamic_cast<const QRNTopicInfo*>(form);
      return info != nullptr ? GetSceneForForm(info->GetOwnerTopic()) : nullptr;
    }
    default: return nullptr;
  }
}
