/*
 * Groups idles by behaviour graph, with one root per graph file name that holds the idles started
 * by actions, the loose idles and the graph's event names. RegisterIdle queues an idle and links
 * it to its action, InitializeTree then resolves and places the queue, and Clear tears everything
 * down. Other forms find their root by working out a graph file name and looking it up. Within a
 * root, actionRoots and rootsByAction record the same links, by action and by action index, so
 * they must change together.
 */
#include "QRNShared/Actors/IdleTreeManager.h"

#include <string>
#include <strings.h>
#include <unordered_set>

#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXMain/MessageHandler.h"

SettingT<INISettingCollection> IdleTreeManager::bFixDanglingIdles(false, "bFixDanglingIdles:General");

namespace {

std::string Describe(const QRNForm* form) {
  char text[512] = "";
  form->GetDescription(text, sizeof text);
  return text;
}

bool IsEmptyText(const char* text) { return text == nullptr || text[0] == '\0'; }

// Event names that end a clip ("..._end") are not offered.
bool IsOfferedEventName(const std::string& name) {
  if (name.empty()) return false;
  // "Sit_End" has 7 characters, so the compare starts at index 3, finds "_End" and rejects the
  // name. The size test comes first because a shorter name would put the start before the text.
  return name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, "_end") != 0;
}

}  // namespace

IdleTreeManager* IdleTreeManager::GetSingleton() {
  static IdleTreeManager manager;
  return &manager;
}

IdleTreeManager::~IdleTreeManager() {
  // The data handler's clear destroyed the idles; only the roots are left.
  m_roots.ForEach([](const char*, IDLE_ANIM_ROOT* root) { delete root; });
  m_roots.RemoveAll();
}

void IdleTreeManager::Clear() {
  m_clearing = true;
  // Every idle that heads a subtree of its own is destroyed once; an idle
  // found in another's children goes with that idle. An idle registered as
  // an action root also waits in the placement list: one set holds both.
  std::unordered_set<QRNIdleForm*> heads;
  std::unordered_set<QRNIdleForm*> descendants;
  std::vector<QRNIdleForm*> order;
  auto addHead = [&](QRNIdleForm* idle) {
    // The set keeps out repeats, while order keeps the sequence in which the idles were met.
    if (idle != nullptr && heads.insert(idle).second) order.push_back(idle);
  };
  m_roots.ForEach([&](const char*, IDLE_ANIM_ROOT* root) {
    for (QRNIdleForm* idle : root->rootsByAction) addHead(idle);
    for (QRNIdleForm* idle : root->looseIdles) addHead(idle);
  });
  for (QRNIdleForm* idle : m_idles) addHead(idle);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeIDLE, [&](QRNForm* form) {
      addHead(dynamic_cast<QRNIdleForm*>(form));
      return 1u;
    });
  }
  // Children never loop (placement breaks loops), so each walk ends.
  std::vector<QRNIdleForm*> stack(order.begin(), order.end());
  std::unordered_set<QRNIdleForm*> walked;
  while (!stack.empty()) {
    QRNIdleForm* idle = stack.back();
    stack.pop_back();
    if (!walked.insert(idle).second) continue;
    for (uint32_t i = 0; i < idle->GetChildCount(); ++i) {
      if (QRNIdleForm* child = idle->GetChild(i)) {
        descendants.insert(child);
        stack.push_back(child);
      }
    }
  }
  // This comes after the walk, which needed the idles alive, and before the deletes, so that no
  // list still points to a destroyed idle.
  m_roots.ForEach([](const char*, IDLE_ANIM_ROOT* root) {
    root->rootsByAction.Clear(true);
    root->looseIdles.Clear(true);
    root->actionRoots.Clear();
    root->eventNames.Clear(true);
    delete root;
  });
  m_roots.RemoveAll();
  m_idles.Clear(true);
  m_clipboard = nullptr;
  for (QRNIdleForm* idle : order) {
    // If A has child B and B also waits in m_idles, order holds both but descendants holds only B.
    // A alone is deleted here and B goes with it; deleting B too would free it twice.
    if (descendants.count(idle) == 0) delete idle;
  }
  m_clearing = false;
}

// ---- roots ----

IdleTreeManager::IDLE_ANIM_ROOT* IdleTreeManager::FindRoot(const char* name) const {
  IDLE_ANIM_ROOT* root = nullptr;
  if (IsEmptyText(name) || !m_roots.GetAt(name, root)) return nullptr;
  return root;
}

IdleTreeManager::IDLE_ANIM_ROOT* IdleTreeManager::GetOrCreateRoot(const char* name) {
  if (IsEmptyText(name)) return nullptr;
  // An existing root is returned as it is, so repeated calls for one graph share one root.
  if (IDLE_ANIM_ROOT* root = FindRoot(name)) return root;
  auto* root = new IDLE_ANIM_ROOT();
  root->name.AssignCaseSensitive(name);
  root->rootsByAction.SetAllocSize(VLTAction::GetActionCount() > 0 ? VLTAction::GetActionCount() : 1);
  // The key is the root's own name, which lives as long as the entry.
  m_roots.SetAt(root->name.c_str(), root);
  return root;
}

IdleTreeManager::IDLE_ANIM_ROOT* IdleTreeManager::GetOrCreateRootForIdle(const QRNIdleForm* idle) {
  return idle != nullptr ? GetOrCreateRoot(idle->GetBehaviorGraph().c_str()) : nullptr;
}

// Goes from the form to its race and asks the race for the skeleton, index 1 for female and 0
// otherwise. A form without a race gives an empty path, never null, so callers test for empty
// text.
const char* IdleTreeManager::GetRaceModelPath(const QRNForm* npc) {
  const auto* raceForm = dynamic_cast<const QRNRaceForm*>(npc);
  const auto* race = raceForm != nullptr ? dynamic_cast<const QRNRace*>(raceForm->GetRace()) : nullptr;
  if (race == nullptr) return "";
  const char* path = race->GetSkeletonModelPath(IsFemaleActorBase(npc) ? 1 : 0);
  return path != nullptr ? path : "";
}

QXFixedString IdleTreeManager::GetRaceAnimationPath(const QRNForm* npc) {
  QXFixedString path;
  const char* model = GetRaceModelPath(npc);
  if (IsEmptyText(model) || !GetBehaviorGraphFileName(nullptr, model, path)) path = "";
  return path;
}

IdleTreeManager::IDLE_ANIM_ROOT* IdleTreeManager::GetRootFor(const QRNForm* form) const {
  if (form == nullptr) return nullptr;
  // An NPC is found through its race's skeleton and an idle through the graph it names; only other
  // forms go by their own model path.
  if (form->GetFormType() == kFormTypeNPC_) return FindRoot(GetRaceAnimationPath(form).c_str());
  if (const auto* idle = dynamic_cast<const QRNIdleForm*>(form)) return FindRoot(idle->GetBehaviorGraph().c_str());
  const char* model = GetFormModelPath(const_cast<QRNForm*>(form));
  QXFixedString path;
  if (IsEmptyText(model) || !GetBehaviorGraphFileName(nullptr, model, path)) return nullptr;
  return FindRoot(path.c_str());
}

IdleTreeManager::IDLE_ANIM_ROOT* IdleTreeManager::GetRootForReference(const QRNObjectREFR* reference) const {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  if (base == nullptr) return nullptr;
  NiAVObject* model = reference->Get3D();
  // Without loaded 3D there is no model to read the graph from, so the base object decides; NPCs
  // and idles take that way even when loaded.
  if (base->GetFormType() == kFormTypeNPC_ || base->GetFormType() == kFormTypeIDLE || model == nullptr) {
    return GetRootFor(base);
  }
  QXFixedString path;
  if (!GetBehaviorGraphFileName(model, GetFormModelPath(const_cast<QRNForm*>(base)), path)) return nullptr;
  return FindRoot(path.c_str());
}

QXTArray<QRNIdleForm*>* IdleTreeManager::GetLooseIdles(const QRNForm* form) const {
  IDLE_ANIM_ROOT* root = GetRootFor(form);
  // The caller gets the root's live list, not a copy; the pointer is dead once Clear deletes the
  // root.
  return root != nullptr ? &root->looseIdles : nullptr;
}

IdleTreeManager::IDLE_ANIM_ROOT* IdleTreeManager::FindRootOfIdle(const QRNIdleForm* idle) const {
  return idle != nullptr ? FindRoot(idle->GetBehaviorGraph().c_str()) : nullptr;
}

// ---- action roots and loose idles ----

bool IdleTreeManager::IsActionRoot(const QRNIdleForm* idle, const IDLE_ANIM_ROOT* root) const {
  return idle != nullptr && root != nullptr && root->rootsByAction.Contains(const_cast<QRNIdleForm*>(idle));
}

VLTAction* IdleTreeManager::FindActionForRoot(const QRNIdleForm* idle, const IDLE_ANIM_ROOT* root) const {
  // Action roots have no parent, so an idle with one is turned away before the search, which has
  // to go by value because the map is keyed by action.
  if (idle == nullptr || root == nullptr || idle->GetParent() != nullptr) return nullptr;
  for (auto it = root->actionRoots.Begin(); !it.IsEnd(); it.Next()) {
    if (*it.GetValue() == idle) return *it.GetKey();
  }
  return nullptr;
}

void IdleTreeManager::SetActionRoot(QRNIdleForm* idle, VLTAction* action, IDLE_ANIM_ROOT* root) {
  if (idle == nullptr || action == nullptr || root == nullptr) return;
  root->actionRoots.Remove(action);
  root->actionRoots.Insert(action, idle);
  const uint32_t index = action->GetActionIndex();
  if (index >= root->rootsByAction.GetSize()) {
    const uint32_t old = root->rootsByAction.GetSize();
    // With 3 slots and action index 5 the array grows to 6, slots 3 to 5 are set to null, and slot
    // 5 then gets the idle. Readers take null to mean an action without an idle.
    root->rootsByAction.SetSize(index + 1);
    for (uint32_t i = old; i <= index; ++i) root->rootsByAction[i] = nullptr;
  }
  root->rootsByAction[index] = idle;
}

void IdleTreeManager::RemoveActionRoot(QRNIdleForm* idle) {
  // The root comes from the idle's current behaviour graph, so this must run before that graph
  // name changes; otherwise the links in the old root stay behind.
  IDLE_ANIM_ROOT* root = FindRootOfIdle(idle);
  if (root == nullptr) return;
  for (auto it = root->actionRoots.Begin(); !it.IsEnd(); it.Next()) {
    if (*it.GetValue() == idle) {
      root->actionRoots.Remove(*it.GetKey());
      break;
    }
  }
  for (QRNIdleForm*& slot : root->rootsByAction) {
    // Slots are nulled, not taken out, because a slot's position is the action index.
    if (slot == idle) slot = nullptr;
  }
}

void IdleTreeManager::RemoveLooseIdle(QRNIdleForm* idle) {
  IDLE_ANIM_ROOT* root = FindRootOfIdle(idle);
  if (root == nullptr) return;
  const uint32_t index = root->looseIdles.IndexOf(idle);
  if (index != QXTArray<QRNIdleForm*>::kInvalidIndex) root->looseIdles.RemoveRange(index, 1);
}

// Covers only the waiting list and the clipboard; links held by a root are cut by RemoveActionRoot
// and RemoveLooseIdle.
void IdleTreeManager::ForgetIdle(QRNIdleForm* idle) {
  const uint32_t index = m_idles.IndexOf(idle);
  if (index != QXTArray<QRNIdleForm*>::kInvalidIndex) m_idles.RemoveRange(index, 1);
  if (m_clipboard == idle) m_clipboard = nullptr;
}

// ---- load and placement ----

void IdleTreeManager::RegisterIdle(QRNIdleForm* idle) {
  if (idle == nullptr) return;
  m_idles.AddUnique(idle);
  uint32_t id = idle->GetRawParentID();
  if (id == 0) return;
  // Only the local copy is mapped to the load order; the idle keeps its raw ID unless the parent
  // proves to be an action.
  ResolveFormIDLoadOrder(id, idle->GetLastFile());
  QRNForm* parent = QRNForm::LookupByID(id);
  auto* action = parent != nullptr && parent->GetFormType() == kFormTypeAACT ? dynamic_cast<VLTAction*>(parent) : nullptr;
  if (action == nullptr) return;
  SetActionRoot(idle, action, GetOrCreateRootForIdle(idle));
  action->AddFormUser(idle);
  idle->ClearRawParentID();
}

void IdleTreeManager::CreateRootsForNPCs() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  std::unordered_set<std::string> models;
  std::unordered_set<std::string> graphs;
  handler->ForEachFormOfType(kFormTypeNPC_, [&](QRNForm* npc) {
    std::string model = GetRaceModelPath(npc);
    for (char& c : model) c = char(std::tolower(static_cast<unsigned char>(c)));
    // NPCs can share a skeleton, so the set spares the graph lookup for a model already seen.
    if (model.empty() || !models.insert(model).second) return 1u;
    const QXFixedString graph = GetRaceAnimationPath(npc);
    if (IsEmptyText(graph.c_str())) return 1u;
    std::string key = graph.c_str();
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Two skeletons can lead to one graph, hence the second set. The key is lower case, but the
    // root gets the graph's own spelling.
    if (graphs.insert(key).second) GetOrCreateRoot(graph.c_str());
    return 1u;
  });
}

void IdleTreeManager::InitializeTree() {
  // 1. Resolve the waiting idles; those already resolved are placed already.
  for (uint32_t i = 0; i < m_idles.GetSize();) {
    QRNIdleForm* idle = m_idles[i];
    if (idle == nullptr || idle->IsInitialized()) {
      // Removal moves the next idle into slot i, so the index stays; stepping on would skip it.
      m_idles.RemoveRange(i, 1);
      continue;
    }
    // Resolving has a pass of its own, so that the whole queue is resolved before the first idle
    // is placed.
    idle->InitItem();
    ++i;
  }
  // 2. Place them; the ones that fit nowhere keep waiting (the next Clear destroys them).
  for (uint32_t i = 0; i < m_idles.GetSize();) {
    if (m_idles[i]->InsertIntoTree()) {
      m_idles.RemoveRange(i, 1);
    } else {
      ++i;
    }
  }
  // 3. The action roots and everything below them.
  m_roots.ForEach([](const char*, IDLE_ANIM_ROOT* root) {
    for (QRNIdleForm* idle : root->rootsByAction) {
      if (idle == nullptr) continue;
      if (idle->GetParent() != nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Invalid parent idle on root idle %s", Describe(idle).c_str());
      }
      (void)idle->ValidateSiblingLinks(&root->rootsByAction);
    }
  });
}

// ---- lists ----

void IdleTreeManager::CollectIdles(bool looseOnly, QXTArray<QRNIdleForm*>& list) const {
  m_roots.ForEach([&](const char*, IDLE_ANIM_ROOT* root) {
    // The idles found are added to list, which is not emptied first. With looseOnly set, the
    // action roots are left out and an idle in looseIdles counts only if it still reports itself
    // loose.
    if (!looseOnly) {
      for (auto it = root->actionRoots.Begin(); !it.IsEnd(); it.Next()) {
        if (QRNIdleForm* idle = *it.GetValue()) idle->CollectSubtree(list);
      }
    }
    for (QRNIdleForm* idle : root->looseIdles) {
      if (idle != nullptr && (!looseOnly || idle->IsLoose())) idle->CollectSubtree(list);
    }
  });
}

void IdleTreeManager::LoadEventNames(IDLE_ANIM_ROOT* root) {
  if (root == nullptr || root->eventNamesLoaded) return;
  // Set before loading, so a graph that fails to load is not tried again at every search.
  root->eventNamesLoaded = true;
  QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
  if (!graph->Load(root->name.c_str(), false)) return;
  QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(graph->GetProjectEntry().Get());
  const QXhkbHkxDB::ProjectDBData* project = data != nullptr ? data->GetProjectData() : nullptr;
  if (project != nullptr) {
    for (const std::string& name : project->GetEventNames()) {
      if (IsOfferedEventName(name)) root->eventNames.AddUnique(QXFixedString(name.c_str()));
    }
  }
  graph->Unload();
}

IdleTreeManager::IDLE_ANIM_ROOT* IdleTreeManager::FindRootForEvent(const char* eventName) {
  if (IsEmptyText(eventName)) return nullptr;
  IDLE_ANIM_ROOT* found = nullptr;
  m_roots.ForEach([&](const char*, IDLE_ANIM_ROOT* root) {
    // The walk over the roots is not broken off after a match, so this test makes the later rounds
    // do nothing and saves loading their graphs.
    if (found != nullptr) return;
    // The first search may load one graph after another up to the match; later searches use the
    // kept names. Names ending in "_end" are not kept, so asking for one gives null.
    LoadEventNames(root);
    for (const QXFixedString& name : root->eventNames) {
      if (strcasecmp(name.c_str(), eventName) == 0) {
        found = root;
        return;
      }
    }
  });
  return found;
}

bool SameIdleRoot(const QRNForm* a, const QRNForm* b) {
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  const IdleTreeManager::IDLE_ANIM_ROOT* root = manager->GetRootFor(a);
  // Two forms that both lack a root would compare equal as null, so that case is ruled out first.
  return root != nullptr && root == manager->GetRootFor(b);
}
