/*
 * Adds to a model a list of texture swaps, each tying one geometry, by index and name, to a
 * texture set form. ReadSwapData first stores raw form IDs in the pointer fields; InitSwaps must
 * then turn them into real forms before anything follows those pointers. ApplyTextureSwaps walks a
 * loaded scene graph and changes the geometries whose index has a swap. An index is the geometry's
 * place in a depth-first walk, so ApplySwapsBelow and FindGeometry have to count alike. When a
 * model has changed, UpdateSwapIndexes finds the indexes again by name.
 */
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/SettingT.h"
#include "QRNShared/FileIO/QRNModelDB.h"

// Off by default. When it is on, InitSwaps requests the model of each form that has swaps left,
// which adds model loading to form initialisation.
SettingT<INISettingCollection> bUpdateTextureSwapIndexesOnInit(false, "bUpdateTextureSwapIndexesOnInit:General");

namespace {
// Null until it is installed. Without it ApplySwapsBelow can still hide geometries but assigns no
// texture sets.
TextureSwapShaderFunction s_shaderFunction = nullptr;

// Raises the warning-box suppression for the lifetime of the object.
class SuppressWarningBoxes {
 public:
  SuppressWarningBoxes() { IncrementMessageBoxSuppressCount(); }
  ~SuppressWarningBoxes() { DecrementMessageBoxSuppressCount(); }
  // Copying is forbidden because a copy would lower the suppression count a second time in its
  // destructor.
  SuppressWarningBoxes(const SuppressWarningBoxes&) = delete;
  SuppressWarningBoxes& operator=(const SuppressWarningBoxes&) = delete;
};

// The texture set with this exact editor ID, case included, is a marker: a swap to it hides the
// geometry instead of retexturing it.
bool IsNullTextureSet(const QRNForm* set) {
  return set != nullptr && std::strcmp(set->GetEditorID().c_str(), "NullTextureSet") == 0;
}

// Used for warning text only. An object without a parent gives "UNKNOWN", not its own name.
const char* TopAncestorName(NiAVObject* object) {
  NiAVObject* top = object->GetParent();
  if (top == nullptr) {
    return "UNKNOWN";
  }
  while (top->GetParent() != nullptr) top = top->GetParent();
  const char* name = top->GetName().c_str();
  return name != nullptr ? name : "UNKNOWN";
}

// The walk of ApplyTextureSwaps: geometries counted depth first from 0; false once the map is empty.
bool ApplySwapsBelow(NiAVObject* object, std::map<int32_t, const TEX_SWAP*>& pending, int32_t& count) {
  if (object == nullptr) {
    return true;
  }
  if (NiGeometry* geometry = object->IsGeometry()) {
    // The number is taken before the lookup, so geometries without a swap are counted too.
    // Skipping them would shift the index of each geometry that follows.
    const int32_t index = count++;
    auto found = pending.find(index);
    if (found == pending.end()) {
      return true;
    }
    const TEX_SWAP& swap = *found->second;
    const char* current = geometry->GetName().c_str();
    // A different name only causes a warning; the swap is still applied, since the index decides.
    // An empty name on either side skips the check.
    if (swap.m_geometryName.GetLength() != 0 && current != nullptr && current[0] != '\0' &&
        std::strcmp(swap.m_geometryName.c_str(), current) != 0) {
      ReportWarning(WarningCategory::Textures,
                    "QRNModelTextureSwap: Geom at index %i was saved as '%s' but is now '%s'. Object name: '%s'.",
                    int(index), swap.m_geometryName.c_str(), current, TopAncestorName(geometry));
    }
    if (IsNullTextureSet(swap.m_textureSet)) {
      geometry->SetAppCulled(true);
    } else if (s_shaderFunction != nullptr && swap.m_textureSet != nullptr) {
      s_shaderFunction(geometry, swap.m_textureSet);
    }
    // Erasing removes only the map entry, not the swap itself. Returning false once nothing is
    // pending ends the walk early through all levels of the recursion.
    pending.erase(found);
    return !pending.empty();
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (!ApplySwapsBelow(node->GetAt(i), pending, count)) return false;
    }
  }
  return true;
}

bool IsSwapCode(uint32_t code) {
  return code == MakeChunkID("MODS") || code == MakeChunkID("MO2S") || code == MakeChunkID("MO3S") ||
         code == MakeChunkID("MO4S");
}

// Copied byte by byte because the names have any length, so the numbers after them need not be
// aligned.
uint32_t ReadNative32(const uint8_t* data) {
  uint32_t value;
  std::memcpy(&value, data, 4);
  return value;
}

void AppendNative32(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }

// Depth-first walk counting geometry objects; true when the wanted one was found.
bool FindGeometry(NiAVObject* object, const char* name, int32_t& count) {
  if (object == nullptr) {
    return false;
  }
  if (object->IsGeometry() != nullptr) {
    const char* own = object->GetName().c_str();
    // On a match the count is left alone, so it equals the index of the geometry found. It is
    // raised only for geometries passed over.
    if (own != nullptr && std::strcmp(own, name) == 0) return true;
    ++count;
    return false;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (FindGeometry(node->GetAt(i), name, count)) return true;
    }
  }
  return false;
}

// Finds the form that inherits this component. The result is null when the component is not part
// of a form, and AddUsers and RemoveUsers then do nothing.
QRNForm* ComponentOwner(QRNModelTextureSwap* component) {
  return dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(component));
}
}  // namespace

void SetTextureSwapShaderFunction(TextureSwapShaderFunction function) { s_shaderFunction = function; }
TextureSwapShaderFunction GetTextureSwapShaderFunction() { return s_shaderFunction; }

void QRNModelTextureSwap::InitComponent() {
  m_swaps.clear();
  QRNModel::InitComponent();
  SetControlIds(kDefaultNameControl, kDefaultDataControl);
  m_displayControlId = kDefaultNameControl;
}

void QRNModelTextureSwap::ResetComponent() {
  m_swaps.clear();
  QRNModel::ResetComponent();
}

void QRNModelTextureSwap::CopyComponent(BaseFormComponent* source) {
  QRNModel::CopyComponent(source);
  QRNModelTextureSwap* other = dynamic_cast<QRNModelTextureSwap*>(source);
  // A source without swaps has given its path by now, and the swaps here stay. Copying onto itself
  // ends here as well.
  if (other == nullptr || other == this) {
    return;
  }
  QRNForm* owner = ComponentOwner(this);
  // The order matters because both user calls walk m_swaps: the old texture sets must be released
  // before the list is replaced, and the new ones registered after it.
  RemoveUsers(owner);
  m_swaps = other->m_swaps;
  AddUsers(owner);
}

// Returns true on a difference, as the base does. Swaps are matched by geometry index, so their
// order in the list has no effect; texture sets are compared by pointer, which requires both lists
// to have been through InitSwaps.
bool QRNModelTextureSwap::CompareComponent(BaseFormComponent* other) {
  if (QRNModel::CompareComponent(other)) {
    return true;
  }
  QRNModelTextureSwap* theirs = dynamic_cast<QRNModelTextureSwap*>(other);
  if (theirs == nullptr || theirs->m_swaps.size() != m_swaps.size()) {
    return true;
  }
  for (const TEX_SWAP& swap : theirs->m_swaps) {
    const TEX_SWAP* mine = FindSwap(swap.m_geometryIndex);
    if (mine == nullptr || mine->m_textureSet != swap.m_textureSet || mine->m_geometryName != swap.m_geometryName) {
      return true;
    }
  }
  return false;
}

void QRNModelTextureSwap::RemoveComponentReferences(QRNForm* deletedForm) {
  // Swaps refer only to texture sets, so deleting a form of another type needs no search.
  if (deletedForm == nullptr || deletedForm->GetFormType() != kFormTypeTXST) {
    return;
  }
  for (size_t i = 0; i < m_swaps.size();) {
    if (m_swaps[i].m_textureSet == deletedForm) {
      // The last entry fills the gap, so the order is not kept: removing A from A, B, C leaves C,
      // B. The position is not advanced, because the entry moved in has to be tested too. The size
      // test avoids moving an entry onto itself.
      if (i + 1 != m_swaps.size()) m_swaps[i] = std::move(m_swaps.back());
      m_swaps.pop_back();
    } else {
      ++i;
    }
  }
}

bool QRNModelTextureSwap::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = ComponentOwner(this);
  for (const TEX_SWAP& swap : m_swaps) {
    // One texture set that cannot be checked in is enough to refuse. ReportComponentReferences
    // applies the same test but goes through the whole list to name each of them.
    if (swap.m_textureSet != nullptr && !QRNForm::CanCheckInReference(swap.m_textureSet, owner, list)) return false;
  }
  return true;
}

void QRNModelTextureSwap::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = ComponentOwner(this);
  for (const TEX_SWAP& swap : m_swaps) {
    if (swap.m_textureSet != nullptr && !QRNForm::CanCheckInReference(swap.m_textureSet, owner, list)) {
      // snprintf cuts a very long editor ID to fit this buffer, so the message may lose the end of
      // a name but the buffer is never overrun.
      char piece[300];
      std::snprintf(piece, sizeof piece, "(%08X) '%s', ", swap.m_textureSet->GetFormID(),
                    swap.m_textureSet->GetFormEditorID());
      message.Append(piece);
    }
  }
}

TEX_SWAP* QRNModelTextureSwap::FindSwap(int32_t index) {
  // -1 stands for an unknown geometry. Several swaps can carry it at once, so it cannot identify
  // one of them.
  if (index == -1) {
    return nullptr;
  }
  for (TEX_SWAP& swap : m_swaps) {
    if (swap.m_geometryIndex == index) return &swap;
  }
  return nullptr;
}

void QRNModelTextureSwap::AddSwap(const char* name, int32_t index, QRNForm* textureSet) {
  if (name == nullptr || textureSet == nullptr) {
    return;
  }
  // A known index gets the new texture set but keeps its stored name. With index -1 nothing is
  // found, so such swaps are always appended. No form user is registered here; that is left to
  // AddUsers or InitSwaps.
  if (TEX_SWAP* existing = FindSwap(index)) {
    existing->m_textureSet = textureSet;
    return;
  }
  TEX_SWAP swap;
  swap.m_textureSet = textureSet;
  swap.m_geometryIndex = index;
  swap.m_geometryName = name;
  m_swaps.push_back(std::move(swap));
}

void QRNModelTextureSwap::RemoveSwap(int32_t index) {
  if (index == -1) {
    return;
  }
  for (size_t i = 0; i < m_swaps.size(); ++i) {
    if (m_swaps[i].m_geometryIndex == index) {
      if (i + 1 != m_swaps.size()) m_swaps[i] = std::move(m_swaps.back());
      m_swaps.pop_back();
      return;
    }
  }
}

void QRNModelTextureSwap::AddUsers(QRNForm* form) {
  if (form == nullptr) {
    return;
  }
  for (const TEX_SWAP& swap : m_swaps) {
    if (swap.m_textureSet != nullptr) swap.m_textureSet->AddFormUser(form);
  }
}

void QRNModelTextureSwap::RemoveUsers(QRNForm* form) {
  if (form == nullptr) {
    return;
  }
  for (const TEX_SWAP& swap : m_swaps) {
    if (swap.m_textureSet != nullptr) swap.m_textureSet->RemoveFormUser(form);
  }
}

// The swap data is written even when the path is empty. The result is the base's and speaks only
// of the path.
bool QRNModelTextureSwap::SaveModelChunks(uint32_t pathCode, uint32_t textureCode, uint32_t swapCode) const {
  const bool saved = QRNModel::SaveModelChunks(pathCode, textureCode);
  SaveSwapData(swapCode);
  return saved;
}

// The block holds the number of swaps, then for each one the name length, the name without a
// terminator, the form ID and the geometry index. One swap named "Blade" takes 4 + 4 + 5 + 4 + 4 =
// 21 bytes. An empty list writes no sub-record.
void QRNModelTextureSwap::SaveSwapData(uint32_t swapCode) const {
  if (m_swaps.empty()) {
    return;
  }
  std::string block;
  const uint32_t count = uint32_t(m_swaps.size());
  AppendNative32(block, IsByteSwappedSave() ? QRNRecordBuffer::SwapBytes32(count) : count);
  for (const TEX_SWAP& swap : m_swaps) {
    const uint32_t length = swap.m_geometryName.GetLength();
    AppendNative32(block, length);
    if (length != 0) block.append(swap.m_geometryName.c_str(), length);
    // Follows the pointer to get the ID, so saving is possible only after InitSwaps has replaced
    // the raw IDs.
    AppendNative32(block, swap.m_textureSet != nullptr ? swap.m_textureSet->GetFormID() : 0);
    AppendNative32(block, uint32_t(swap.m_geometryIndex));
  }
  QRNForm::AddChunk(swapCode, block.data(), uint32_t(block.size()));
}

void QRNModelTextureSwap::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  const uint32_t code = file->GetChunkType();
  if (IsSwapCode(code)) {
    // Entries read before the data broke off stay in the list; the warning reports the rest as
    // lost.
    if (!ReadSwapData(file->GetChunkPointer(), file->GetChunkSize(), file->GetFormVersion())) {
      ReportWarning(WarningCategory::MasterFile, "Texture swap data of form (%08X) ends inside an entry.",
                    file->GetFormID());
    }
  } else if (IsModelChunk(code)) {
    QRNModel::LoadChunk(file);
  }
}

bool QRNModelTextureSwap::ReadSwapData(const uint8_t* data, uint32_t size, uint16_t formVersion) {
  // Four bytes or fewer hold at most the count and no entry, which is not treated as an error.
  if (data == nullptr || size <= 4) {
    return true;
  }
  const uint32_t count = ReadNative32(data);
  uint32_t offset = 4;
  for (uint32_t i = 0; i < count; ++i) {
    // The offset never exceeds the size, so this unsigned subtraction cannot wrap. Each field is
    // checked before it is read, which also stops a count larger than the data can hold.
    if (size - offset < 4) return false;
    const uint32_t length = ReadNative32(data + offset);
    offset += 4;
    if (length > kMaxNameLength || length > size - offset) return false;
    const std::string name(reinterpret_cast<const char*>(data + offset), length);
    offset += length;
    if (size - offset < 4) return false;
    const uint32_t id = ReadNative32(data + offset);
    offset += 4;
    // Older form versions store no index. Their swaps keep -1 until UpdateSwapIndexes finds the
    // geometry by name.
    int32_t index = -1;
    if (formVersion >= kIndexFormVersion) {
      if (size - offset < 4) return false;
      index = int32_t(ReadNative32(data + offset));
      offset += 4;
    }
    if (!name.empty() && name[0] != '\0' && id != 0) {
      // The pointer field carries the bare form ID for now and must not be followed before
      // InitSwaps has run. Entries without a name or with ID 0 are read past but not kept.
      AddSwap(name.c_str(), index, reinterpret_cast<QRNForm*>(uintptr_t(id)));
    }
  }
  return true;
}

// Must run once after loading. It takes each pointer field for a raw form ID, so a second run
// would look up the addresses of forms already resolved.
void QRNModelTextureSwap::InitSwaps(QRNForm* form) {
  for (size_t i = 0; i < m_swaps.size();) {
    TEX_SWAP& swap = m_swaps[i];
    // The ID as stored in the file is kept apart from the one adjusted to the load order, so that
    // the warning shows what the file contains.
    const uint32_t raw = uint32_t(reinterpret_cast<uintptr_t>(swap.m_textureSet));
    uint32_t id = raw;
    QRNForm* found = nullptr;
    if (form != nullptr) {
      ResolveFormIDLoadOrder(id, form->GetLastFile());
      found = QRNForm::LookupByID(id);
    }
    // A form of another type is treated like a missing one: the swap is reported and dropped. With
    // a null form nothing can be looked up, so the list ends up empty.
    if (found != nullptr && found->GetFormType() == kFormTypeTXST) {
      swap.m_textureSet = found;
      found->AddFormUser(form);
      ++i;
      continue;
    }
    ReportWarning(WarningCategory::MasterFile,
                  "Failed to find texture set (%08X) in model texture swap init for form '%s' (%08X).", raw,
                  form != nullptr ? form->GetFormEditorID() : "", form != nullptr ? form->GetFormID() : 0u);
    if (i + 1 != m_swaps.size()) m_swaps[i] = std::move(m_swaps.back());
    m_swaps.pop_back();
  }
  if (!bUpdateTextureSwapIndexesOnInit.GetBool() || m_swaps.empty()) {
    return;
  }
  // The count is taken before the update because warning boxes are held back during it. A higher
  // count afterwards leads to a single summary instead of a box for each problem.
  const uint32_t warnings = GetWarningCount();
  bool changed;
  {
    SuppressWarningBoxes suppress;
    changed = UpdateSwapIndexes();
  }
  if (!changed) {
    return;
  }
  const char* editorID = form != nullptr ? form->GetFormEditorID() : "";
  const uint32_t formID = form != nullptr ? form->GetFormID() : 0u;
  if (GetWarningCount() != warnings) {
    ReportWarning(WarningCategory::Textures,
                  "Warnings were encountered updating texture swap indexes for form '%s' (%08X). Check warnings "
                  "file for more details.",
                  editorID, formID);
  }
  // The corrected indexes stay in memory even when the form cannot be checked out.
  if (form == nullptr || !form->TryCheckOut()) {
    ReportWarning(WarningCategory::Textures, "Unable to fix texture swap indexes for form '%s' (%08X).", editorID,
                  formID);
  }
}

bool QRNModelTextureSwap::UpdateSwapIndexes() {
  char path[QRNModel::kFarPathLimit + 8];
  QRNModelDB::MakeMeshesPath(GetModelPath(), path, sizeof path);
  NiPointer<NiNode> root;
  if (QXModelDB::GetSingleton() != nullptr) {
    QXModelDB::Demand(path, root, QXModelDB::DemandArguments());
  }
  if (root == nullptr) {
    // A model that cannot be read says nothing about its geometries: the swaps stay.
    return false;
  }
  const bool changed = UpdateSwapIndexes(root);
  // Releases the model reference; the swaps hold only numbers and names, so nothing in them
  // depends on the model staying loaded.
  root = nullptr;
  return changed;
}

// Named swaps get the index of the geometry that bears their name now: if "Blade" was saved as 2
// and is now the second geometry, it becomes 1. Nameless swaps keep their index. A null root would
// give -1 for each named swap and so remove them, which is why the caller above returns before
// this without a model.
bool QRNModelTextureSwap::UpdateSwapIndexes(NiAVObject* root) {
  bool changed = false;
  for (TEX_SWAP& swap : m_swaps) {
    if (swap.m_geometryName.GetLength() == 0) continue;
    const int32_t index = FindGeometryIndexByName(root, swap.m_geometryName.c_str());
    if (index != swap.m_geometryIndex) {
      swap.m_geometryIndex = index;
      changed = true;
    }
  }
  // Removal waits until the indexes have been renewed, so a swap loaded with -1 is kept if its
  // name was found. What still has -1 here matches no geometry.
  for (size_t i = 0; i < m_swaps.size();) {
    if (m_swaps[i].m_geometryIndex != -1) {
      ++i;
      continue;
    }
    ReportWarning(WarningCategory::Textures, "Removing invalid texture swap for object '%s'",
                  m_swaps[i].m_geometryName.c_str());
    if (i + 1 != m_swaps.size()) m_swaps[i] = std::move(m_swaps.back());
    m_swaps.pop_back();
    changed = true;
  }
  return changed;
}

void QRNModelTextureSwap::ApplyBaseObjectSwaps(QRNForm* baseObject, NiAVObject* root) {
  auto* model = dynamic_cast<QRNModel*>(baseObject);
  QRNModel* swaps = model != nullptr ? model->GetAsTextureSwap() : nullptr;
  // The static cast relies on GetAsTextureSwap returning nothing but a QRNModelTextureSwap or
  // null, as the base version does with null.
  if (swaps != nullptr && root != nullptr) static_cast<QRNModelTextureSwap*>(swaps)->ApplyTextureSwaps(root);
}

void QRNModelTextureSwap::ApplyTextureSwaps(NiAVObject* root) {
  const uint32_t warnings = GetWarningCount();
  {
    // The inner block ends the suppression before the summary below, so the summary is not held
    // back with the single warnings.
    SuppressWarningBoxes suppress;
    std::map<int32_t, const TEX_SWAP*> pending;
    for (const TEX_SWAP& swap : m_swaps) {
      if (swap.m_geometryIndex == -1) {
        ReportWarning(WarningCategory::Textures, "Found invalid swap index.");
        continue;
      }
      // The map points into m_swaps, so that list must not change during the walk. If two swaps
      // share an index, emplace keeps the first.
      pending.emplace(swap.m_geometryIndex, &swap);
    }
    if (!pending.empty()) {
      int32_t count = 0;
      ApplySwapsBelow(root, pending, count);
      // Whatever is left had an index the walk never reached, such as 5 in a model with three
      // geometries.
      if (!pending.empty()) {
        ReportWarning(WarningCategory::Textures, "Not all texture swaps were performed.");
      }
    }
  }
  if (GetWarningCount() != warnings) {
    ReportWarning(WarningCategory::Textures,
                  "Warnings were encountered during texture swap for model '%s'. Check warnings file for more "
                  "details.",
                  GetModelPath());
  }
}

bool QRNModelTextureSwap::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                       INT_PTR* result) {
  // Uses this class's own set of slots, because the base's set is private and takes a plain
  // QRNModel.
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNModelTextureSwap::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNModelTextureSwap::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

int32_t FindGeometryIndexByName(NiAVObject* root, const char* name) {
  if (root == nullptr || name == nullptr) {
    return -1;
  }
  int32_t count = 0;
  // The count left by the search is the index: with geometries "Grip", "Blade" and "Gem", "Blade"
  // gives 1. If a name occurs twice, the first in depth-first order is taken. The name must match
  // in case.
  return FindGeometry(root, name, count) ? count : -1;
}
