// Taking forms whose records left a master out of the running editor (see
// VersionControlCheckIn.h). Everything that shows or remembers forms lets go
// of them before the first one goes, and is filled again afterwards.
#include <algorithm>
#include <unordered_set>

#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace VersionControlCheckIn {

namespace {

// What the world showed before it was cleared, to open it again.
struct ShownWorld {
  QRNObjectCELL* interior = nullptr;
  QRNWorldSpace* space = nullptr;
  float position[3] = {};
};

ShownWorld ClearShownWorld() {
  ShownWorld shown;
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr) {
    shown.interior = world->GetCurrentInteriorCell();
    shown.space = world->GetCurrentWorldSpace();
  }
  if (const VLTRenderWindow* window = VLTRenderWindow::Get()) {
    std::copy(window->GetCameraPosition(), window->GetCameraPosition() + 3, shown.position);
  }
  // The Cell View, the selection, the Object Windows, the list dialogs, the
  // remembered reference and the undo history hold forms: all let go.
  ResetEditorState();
  if (world != nullptr) QRN::ClearWorld();
  return shown;
}

// The world as it was shown, unless what it showed is gone.
void ReopenShownWorld(const ShownWorld& shown, const std::unordered_set<const void*>& removed) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr) {
    if (shown.interior != nullptr && removed.count(shown.interior) == 0) {
      world->SetInteriorCell(shown.interior, shown.position);
    } else if (shown.interior == nullptr && shown.space != nullptr && removed.count(shown.space) == 0) {
      world->SetWorldSpace(shown.space, true);
      world->LoadExteriorGrid(shown.position, true);
    }
  }
  RefreshWindowsAfterLoad();
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) {
    window->ClearSelection(true);
    window->UpdateSceneGraph();
  }
}

// Every form that names form drops it (as a reload of the master would find it missing).
void DropLinksTo(QRNForm* form) {
  const QRNFormList* users = form->GetUsers();
  if (users == nullptr) return;
  const std::vector<QRNForm*> copy(users->GetData(), users->GetData() + users->GetSize());
  for (QRNForm* user : copy) {
    if (user != nullptr && user != form) user->RemoveFormReferences(form);
  }
}

// The order of removal: references first (they reach their base and cells
// while they go), then land and navmeshes, cells, and the rest.
int RemovalRank(QRNForm* form) {
  if (form->AsReference() != nullptr) return 0;
  const uint8_t type = form->GetFormType();
  if (type == kFormTypeLAND || type == kFormTypeNAVM) return 1;
  if (type == kFormTypeCELL) return 2;
  return 3;
}

// The idles below idle, each once (a damaged tree's loop is not followed).
void CollectIdleSubtree(QRNIdleForm* idle, std::vector<QRNForm*>& below, std::unordered_set<const void*>& seen) {
  for (uint32_t i = 0; i < idle->GetChildCount(); ++i) {
    QRNIdleForm* child = idle->GetChild(i);
    if (child == nullptr || !seen.insert(child).second) continue;
    below.push_back(child);
    CollectIdleSubtree(child, below, seen);
  }
}

// Whether an idle above this one in its tree is taken out too (it then takes this one along).
bool HasIdleAncestorIn(const QRNForm* form, const std::unordered_set<const void*>& idles) {
  const auto* idle = dynamic_cast<const QRNIdleForm*>(form);
  uint32_t depth = 0;
  for (const QRNIdleForm* parent = idle != nullptr ? idle->GetParent() : nullptr;
       parent != nullptr && depth < QRNIdleForm::kMaxTreeDepth; parent = parent->GetParent(), ++depth) {
    if (idles.count(parent) != 0) return true;
  }
  return false;
}

void TakeOut(QRNForm* form, QRNDataHandler* handler) {
  if (QRNObjectREFR* reference = form->AsReference()) {
    if (QRNObjectCELL* persistent = reference->GetExtraDataList().GetPersistentCell()) {
      persistent->RemoveReference(reference);
    }
    if (QRNObjectCELL* cell = reference->GetParentCell()) cell->RemoveReference(reference);
    if (handler != nullptr) handler->RemoveFormFromLists(reference);
    // Handles to it find nothing from now on.
    QRNObjectREFR::Release(reference);
    return;
  }
  const uint8_t type = form->GetFormType();
  if (type == kFormTypeLAND) {
    auto* land = static_cast<QRNObjectLAND*>(form);
    QRNObjectCELL* cell = land->GetParentCell();
    if (handler != nullptr) handler->RemoveFormFromLists(land);
    if (cell != nullptr && cell->GetLand() == land) {
      cell->SetLand(nullptr);  // the cell destroys its land
    } else {
      delete land;
    }
    return;
  }
  if (type == kFormTypeNAVM) {
    auto* navMesh = dynamic_cast<NavMesh*>(form);
    if (navMesh == nullptr) return;
    // The last hold on it lets it go.
    const QXTSmartPointer<NavMesh> held(navMesh);
    if (handler != nullptr) handler->RemoveFormFromLists(navMesh);
    if (QRNObjectCELL* cell = navMesh->GetParentCell()) cell->GetNavMeshArray().RemoveNavMesh(held);
    return;
  }
  // A cell leaves its worldspace (or the interiors) and takes its contents
  // with it; a worldspace its cells; a topic its infos.
  if (handler != nullptr) handler->RemoveFormFromLists(form);
  delete form;
}

}  // namespace

void RemoveFormsFromEditor(const std::vector<QRNForm*>& forms) {
  std::vector<QRNForm*> ordered;
  std::unordered_set<const void*> removed;
  // An idle takes the idles below it along (it destroys them as it goes):
  // they are not taken out on their own. A camera path lets its children go.
  std::unordered_set<const void*> idles;
  for (QRNForm* form : forms) {
    if (form != nullptr && form->GetFormType() == kFormTypeIDLE) idles.insert(form);
  }
  std::vector<QRNForm*> carried;
  std::unordered_set<const void*> seen;
  for (QRNForm* form : forms) {
    if (form == nullptr || (form->GetFormType() == kFormTypeIDLE && HasIdleAncestorIn(form, idles))) continue;
    if (IsHeldByAny(form, forms) || !removed.insert(form).second) continue;
    ordered.push_back(form);
    if (auto* idle = dynamic_cast<QRNIdleForm*>(form)) CollectIdleSubtree(idle, carried, seen);
  }
  if (ordered.empty()) return;
  for (QRNForm* form : carried) removed.insert(form);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](QRNForm* a, QRNForm* b) { return RemovalRank(a) < RemovalRank(b); });
  const ShownWorld shown = ClearShownWorld();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  for (QRNForm* form : ordered) DropLinksTo(form);
  for (QRNForm* form : carried) {
    DropLinksTo(form);
    if (handler != nullptr) handler->RemoveFormFromLists(form);
  }
  for (QRNForm* form : ordered) TakeOut(form, handler);
  ReopenShownWorld(shown, removed);
}

}  // namespace VersionControlCheckIn
