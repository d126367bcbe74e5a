/*
 * Copies placed references, either the render window's whole selection in place or one reference
 * at an offset, and supplies the hooks through which the form model reaches the editor's windows.
 * Both copy routes make the copy, put it in a cell, attach it to the world when that cell is
 * loaded and list it in the Cell View. The selection route then redirects links among the copies,
 * selects them and records one undo step. The offset route instead picks a free editor ID and
 * finds or makes the cell at the new place, and it leaves selection and history to its caller.
 */
#include "Mondrel/misc/RenderWindow/ReferenceDuplication.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceLinkLineBatch.h"
#include "QXCore/QXTHashMap.h"

uint32_t DuplicateRenderWindowSelection(VLTRenderWindow& window) {
  VLTRenderWindowSelection& selection = window.GetSelection();
  // The sources are gathered first, so no copying happens while the selection is being walked.
  // References without a parent cell or not editable are left out and do not count in the result.
  std::vector<QRNObjectREFR*> sources;
  selection.Visit([&sources](QRNObjectREFR* reference) {
    if (reference->GetParentCell() != nullptr && reference->IsEditableReference()) sources.push_back(reference);
  });
  QXTHashMap<uint32_t, uint32_t> map;
  std::vector<uint32_t> copies;
  for (QRNObjectREFR* source : sources) {
    QRNObjectREFR* copy = source->CreateCopy(nullptr);
    if (copy == nullptr) continue;
    QRNObjectCELL* cell = source->GetParentCell();
    cell->AddReference(copy);
    // In a cell that is not loaded the copy is only added to the cell's references, with nothing
    // attached to the world.
    if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && QRNObjectCELL::IsLoaded(cell, false)) {
      world->AttachReference(copy, cell, nullptr, 0, nullptr);
    }
    // The copy is listed in the Cell View at once.
    AddReferenceToCellView(copy);
    QXPointerHandle<QRNObjectREFR> sourceHandle;
    QXPointerHandle<QRNObjectREFR> copyHandle;
    source->GetHandle(sourceHandle);
    copy->GetHandle(copyHandle);
    // Keyed by source handle, with the copy's handle as value. If A links to B and both were
    // selected, the map holds A to A' and B to B', which is what lets A' be pointed at B'.
    map.Insert(sourceHandle.GetValue(), copyHandle.GetValue());
    copies.push_back(copyHandle.GetValue());
  }
  if (copies.empty()) return 0;
  // Has to wait until every copy exists, since a source may link to one copied later in the loop.
  // It also comes before the link lines are updated, so those are built from the redirected links.
  FixUpDuplicatedReferences(map);
  // The copies' lines are drawn once each, however many of them link to each other.
  BeginLinkLineBatch();
  for (uint32_t handle : copies) {
    QXHandleRefPointer<QRNObjectREFR> copy = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(handle));
    if (copy.Get() != nullptr) copy->UpdateLinkLines(true);
  }
  EndLinkLineBatch();
  // The selection is swapped for the copies before the undo step is added, because that step takes
  // its references from the selection.
  selection.Clear(false);
  for (uint32_t handle : copies) selection.AddReference(QXPointerHandle<QRNObjectREFR>(handle), false);
  // The copies are one step of the history: undo takes them away again.
  if (UndoStack* history = UndoStack::Get()) history->AddReferenceChange(kUndoReferencesCreated, selection);
  window.UpdateSceneGraph();
  return uint32_t(copies.size());
}

namespace {

constexpr uint32_t kDuplicateInitiallyDisabledFlag = 0x800;
// Longest ID in bytes, without the terminator. Ten bytes are kept for the number, so the prefix is
// cut to 249 and 249 + 10 still fits.
constexpr size_t kDuplicateEditorIDLimit = 259;

}  // namespace

std::string NextFreeDuplicateEditorID(const char* editorID, std::unordered_map<std::string, uint64_t>* counted) {
  if (editorID == nullptr || editorID[0] == '\0') return std::string();
  const size_t length = std::strlen(editorID);
  // Stops at 1 so that the prefix keeps at least one character: "007" splits into the prefix "0"
  // and the number 7, and the first candidate is "0008".
  size_t digits = length;
  while (digits > 1 && std::isdigit(static_cast<unsigned char>(editorID[digits - 1])) != 0) --digits;
  std::string prefix(editorID, digits);
  // A run too long for a number counts from its value capped, never wrapping.
  uint64_t number = 0;
  // Capping at each digit keeps the product far from overflow. A run of twelve nines stays at
  // 999999999 from the ninth digit on, and the first candidate then ends in 1000000000.
  for (size_t i = digits; i < length; ++i) number = std::min<uint64_t>(number * 10 + uint64_t(editorID[i] - '0'), 999999999u);
  if (prefix.size() > kDuplicateEditorIDLimit - 10) prefix.resize(kDuplicateEditorIDLimit - 10);
  if (counted != nullptr) {
    // Looked up by the shortened prefix, the same key that is stored below. With 5 recorded for
    // "Rock", a copy of Rock002 starts from 5 and tries Rock006 first.
    const auto known = counted->find(prefix);
    if (known != counted->end()) number = std::max(number, known->second);
  }
  char name[kDuplicateEditorIDLimit + 1];
  // The number is raised before each try, so the source's own number is not offered again. The
  // bound ends the search at ten digits, the room kept behind the prefix.
  do {
    ++number;
    std::snprintf(name, sizeof(name), "%s%03llu", prefix.c_str(), static_cast<unsigned long long>(number));
  } while (QRNForm::LookupByEditorID(name) != nullptr && number < 9999999999ull);
  if (counted != nullptr) (*counted)[prefix] = number;
  return name;
}

QRNObjectREFR* DuplicateReferenceWithOffset(QRNObjectREFR& source, const QRNPoint3& offset,
                                            std::unordered_map<std::string, uint64_t>* counted) {
  if (source.GetFormTypeByte() != kFormTypeREFR || source.GetBaseObject() == nullptr) return nullptr;
  // 1.-2.
  QRNObjectREFR* copy = source.CreateCopy(&offset);
  if (copy == nullptr) return nullptr;
  // A source without an editor ID yields an empty name, and the copy is then left unnamed.
  const std::string name = NextFreeDuplicateEditorID(source.GetFormEditorID(), counted);
  if (!name.empty()) copy->SetEditorID(name.c_str());
  // 4. The cell at the copy's place: the shown interior, else the current
  // worldspace's cell (made when missing); without a world manager showing
  // anything, the source's own interior or worldspace.
  QRN* world = QRN::GetSingletonOrNull();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  const QRNPoint3& at = copy->GetPosition();
  bool created = false;
  QRNObjectCELL* cell = handler != nullptr ? handler->GetOrCreateCellAt(at.x, at.y, at.z, &created, nullptr) : nullptr;
  QRNObjectCELL* sourceCell = source.GetParentCell();
  if (cell == nullptr && sourceCell != nullptr) {
    // Reached when the first lookup gave no cell. An interior source keeps its copy in the same
    // cell whatever the offset, while an exterior one has the lookup repeated in its own
    // worldspace.
    if (sourceCell->IsInterior() || handler == nullptr)
      cell = sourceCell;
    else
      cell = handler->GetOrCreateCellAt(at.x, at.y, at.z, &created, sourceCell->GetWorldSpace());
  }
  // Done before the copy is added, so that the IsLoaded test further down sees the new cell in its
  // final state and the copy can be attached.
  if (created && cell != nullptr) {
    if (world != nullptr) world->LoadCellIfInGrid(cell);
    cell->Create3D();
  }
  // 5.-9.
  if (copy->RequiresPersistence(true) || source.IsPersistent()) copy->SetPersistent(true);
  // These steps only switch properties on. Whatever the copy already carries stays, even where the
  // source lacks it.
  if (source.HasDistantLOD() || copy->BaseObjectHasDistantLOD()) copy->SetHasDistantLOD(true);
  uint32_t flags = copy->GetFlags();
  if ((source.GetFlags() & kDuplicateInitiallyDisabledFlag) != 0) flags |= kDuplicateInitiallyDisabledFlag;
  // The sky post flag is kept only for a copy that lands in an exterior cell.
  if ((flags & QRNObjectREFR::kFlagSkyPost) != 0 && (cell == nullptr || cell->IsInterior()))
    flags &= ~QRNObjectREFR::kFlagSkyPost;
  copy->SetFlags(flags);
  if (QRNForm* type = source.GetLocationRefType()) copy->GetExtraDataList().SetLocationRefType(type);
  // No cell has taken the copy at this point, so it must be released here. Past this check the
  // cell holds it.
  if (cell == nullptr) {
    QRNObjectREFR::Release(copy);
    return nullptr;
  }
  cell->AddReference(copy);
  if (world != nullptr && QRNObjectCELL::IsLoaded(cell, false)) world->AttachReference(copy, cell, nullptr, 0, nullptr);
  // A copy in the cell the Cell View lists shows there at once.
  AddReferenceToCellView(copy);
  return copy;
}

// The two lambdas look the render window up on each call, so they can be installed before it
// exists and do nothing while there is none.
void InstallReferenceEditorServices() {
  QRNFormEditorHooks& hooks = QRNFormEditorHooks::Get();
  hooks.m_repaintCellViewReferences = &InvalidateCellViewObjectList;
  hooks.m_updateRenderWindowScene = [] {
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
  };
  hooks.m_requestRenderWindowLightUpdate = [] {
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->RequestLightUpdate();
  };
}
