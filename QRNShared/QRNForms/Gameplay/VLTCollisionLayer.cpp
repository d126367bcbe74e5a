/*
 * Links collision layers to one another by pointer and finds them by index. Load leaves the
 * partner IDs raw in m_loadedIDs, so layers can be read in any order; InitItem later turns them
 * into pointers in m_collidesWith, registers this layer as a user of its partners and enters it in
 * a map shared by all layers. An edit reaches the partners through CopyForm, which changes their
 * lists as well as this one. ValidateAll compares names, indices and pointer lists, so it has
 * relations to check only after InitItem has run on the layers.
 */
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

namespace {

constexpr uint32_t kIndexChunk = MakeChunkID("BNAM");
constexpr uint32_t kCountChunk = MakeChunkID("INTV");
// The name is read into a buffer of this size, its terminator included.
constexpr uint32_t kNameBufferSize = 260;

SettingT<INISettingCollection> bEditCodeLayers(false, "bEditCodeLayers:Havok");

// The layers InitItem entered, by index.
std::map<uint32_t, VLTCollisionLayer*>& IndexMap() {
  // Built on first use and shared by all layers. It holds plain pointers, so a layer has to take
  // itself out before it is destroyed.
  static std::map<uint32_t, VLTCollisionLayer*> map;
  return map;
}

// Compares addresses only and never looks inside the form. One entry goes per call, and a layer
// that is not listed changes nothing.
void RemoveFirst(std::vector<VLTCollisionLayer*>& layers, const QRNForm* layer) {
  const auto found = std::find(layers.begin(), layers.end(), layer);
  if (found != layers.end()) layers.erase(found);
}

}  // namespace

VLTCollisionLayer::VLTCollisionLayer() {
  SetFormType(kFormTypeCOLL);
  QRNDescription::InitComponent();
}

VLTCollisionLayer::~VLTCollisionLayer() { LeaveIndexMap(); }

void VLTCollisionLayer::LeaveIndexMap() {
  auto& map = IndexMap();
  const auto found = map.find(m_index);
  // A layer whose index was already taken is not in the map, and the entry found there belongs to
  // another layer. The pointer check keeps that entry in place.
  if (found != map.end() && found->second == this) map.erase(found);
}

void VLTCollisionLayer::FreeFormData() {
  // An overriding record is read into the emptied form: nothing of the earlier one stays.
  LeaveIndexMap();
  // Reset only after LeaveIndexMap, which finds the map entry through m_index.
  m_index = kNoIndex;
  m_debugColor = 0;
  m_flags = 0;
  m_name.clear();
  m_collidesWith.clear();
  m_loadedIDs.clear();
  QRNForm::FreeFormData();
}

bool VLTCollisionLayer::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeCOLL) return false;
  ReadRecordHeader(file);
  // Makes InitItem run again, which is needed to turn the IDs read below into layers.
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  // Wider than the stored u32, so -1 cannot be confused with any count a record holds, not even
  // 0xFFFFFFFF.
  int64_t count = -1;  // no INTV read yet
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    // A value sub-record too short for its u32 is skipped.
    const bool whole = size >= 4;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kDESC) {
      LoadChunk(file);
    } else if (code == kIndexChunk && whole) {
      m_index = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kFNAM && whole) {
      m_debugColor = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kGNAM && whole) {
      m_flags = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kMNAM) {
      // At most 259 characters, ending at the terminator or the sub-record's end.
      uint32_t length = 0;
      while (length < size && length < kNameBufferSize - 1 && data[length] != 0) ++length;
      // A 300-byte name without a terminator is cut to 259 characters; a shorter one ends at its
      // first zero byte.
      m_name.assign(reinterpret_cast<const char*>(data), length);
    } else if (code == kCountChunk && whole) {
      count = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kCNAM) {
      // A count of 0 is valid and gives an empty list; only a missing INTV is reported. The
      // continue still advances to the next sub-record through the loop header.
      if (count < 0) {
        ReportAssertionFailure(__FILE__, __LINE__, "Have not read collides with array size!");
        continue;
      }
      // Only the whole IDs the sub-record holds are read.
      const uint32_t read = uint32_t(std::min<int64_t>(count, size / 4));
      // A count of 5 with 12 bytes of data reads 3 IDs, and a count of 2 with the same data reads
      // 2. A second CNAM replaces the first one's IDs.
      m_loadedIDs.clear();
      m_loadedIDs.reserve(read);
      for (uint32_t i = 0; i < read; ++i) m_loadedIDs.push_back(QRNRecordBuffer::GetUInt32(data + 4 * i, swapped));
    }
  }
  return true;
}

void VLTCollisionLayer::SaveData() {
  BeginRecord();
  QRNDescription::GetDescription().Save(kDESC, true, false);
  AddUInt32Chunk(kIndexChunk, m_index, false);
  AddUInt32Chunk(kFNAM, m_debugColor, false);
  AddUInt32Chunk(kGNAM, m_flags, false);
  if (!m_name.empty()) AddStringChunk(kMNAM, m_name.c_str(), false, false);
  std::vector<uint32_t> ids;
  ids.reserve(m_collidesWith.size() + m_loadedIDs.size());
  // Linked partners come first, then the IDs still waiting for InitItem, so a layer saved before
  // it is initialised keeps its list.
  for (const VLTCollisionLayer* layer : m_collidesWith) ids.push_back(layer->GetFormID());
  ids.insert(ids.end(), m_loadedIDs.begin(), m_loadedIDs.end());
  // Written even when 0 and always ahead of CNAM, because Load rejects a CNAM without a count
  // before it. Two linked layers and one waiting ID give a count of 3 and a 12-byte CNAM.
  AddUInt32Chunk(kCountChunk, uint32_t(ids.size()), false);
  if (!ids.empty()) AddUInt32ArrayChunk(kCNAM, ids.data(), uint32_t(ids.size()), false);
  EndRecord();
}

void VLTCollisionLayer::InitItem() {
  if (IsInitialized()) return;
  // The IDs are moved out and the member is emptied, so SaveData does not write the same partner
  // once as a pointer and again as a raw ID.
  const std::vector<uint32_t> loaded = std::move(m_loadedIDs);
  m_loadedIDs.clear();
  for (uint32_t raw : loaded) {
    uint32_t id = raw;
    // Changes id in place, so the lookup and the warning below both use the resolved ID, not the
    // one in the file.
    ResolveFormIDLoadOrder(id, GetLastFile());
    // The result is null both for an unknown ID and for a form of another type; either way the
    // entry is dropped and the rest are still linked.
    auto* layer = dynamic_cast<VLTCollisionLayer*>(QRNForm::LookupByID(id));
    if (layer == nullptr) {
      ReportWarning(WarningCategory::Forms, "Unable to find collision layer (%08X).", id);
      continue;
    }
    m_collidesWith.push_back(layer);
    if (layer != this) layer->AddFormUser(this);
  }
  // Of two layers with one index the first stays (ValidateAll reports the second).
  IndexMap().emplace(m_index, this);
  SetInitialized(true);
}

void VLTCollisionLayer::SetDeleted(bool deleted) {
  QRNForm::SetDeleted(deleted);
  for (VLTCollisionLayer* layer : m_collidesWith) {
    if (layer != this) layer->RemoveFormUser(this);
  }
}

void VLTCollisionLayer::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTCollisionLayer*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // A working copy takes the list without touching its partners. They change only when the copy is
  // written back to a form that is not temporary.
  const bool partners = !IsTemporary();
  // Working from the other's list: a copy, as the other may list this layer.
  const std::vector<VLTCollisionLayer*> listed = other->m_collidesWith;
  if (partners) {
    // Old partners are detached before new ones are attached. Replacing {A, B} by {B, C} removes
    // this layer from A and B, then adds it to B and C, so B ends up with it at the end of its
    // list.
    for (VLTCollisionLayer* layer : m_collidesWith) {
      // Besides sparing a layer from being its own user, this keeps RemoveFirst from erasing out
      // of the list the loop is walking.
      if (layer == this) continue;
      layer->RemoveFormUser(this);
      RemoveFormUser(layer);
      // The user records above change regardless; only the partner's own list depends on the
      // check-out.
      if (layer->TryCheckOut()) RemoveFirst(layer->m_collidesWith, this);
    }
  }
  m_collidesWith = listed;
  m_loadedIDs = other->m_loadedIDs;
  if (partners) {
    for (VLTCollisionLayer* layer : m_collidesWith) {
      if (layer == this) continue;
      layer->AddFormUser(this);
      AddFormUser(layer);
      // The CollidesWith test prevents a second entry when the partner already lists this layer.
      if (layer->TryCheckOut() && !layer->CollidesWith(this)) layer->m_collidesWith.push_back(this);
    }
  }
  m_index = other->m_index;
  m_debugColor = other->m_debugColor;
  m_name = other->m_name;
  m_flags = other->m_flags;
}

bool VLTCollisionLayer::IsDifferentForm(QRNForm* other) {
  auto* layer = dynamic_cast<VLTCollisionLayer*>(other);
  if (layer == nullptr || CompareComponents(layer)) return true;
  // The lists are compared in order, so {A, B} and {B, A} count as different although they mean
  // the same relation.
  return layer->m_collidesWith != m_collidesWith || layer->m_loadedIDs != m_loadedIDs || layer->m_index != m_index ||
         layer->m_debugColor != m_debugColor || layer->m_name != m_name || layer->m_flags != m_flags;
}

void VLTCollisionLayer::RemoveFormReferences(QRNForm* deletedForm) {
  // The cast serves only as a type test, as only a layer can be in the list; the base class then
  // drops its own references.
  if (dynamic_cast<VLTCollisionLayer*>(deletedForm) != nullptr) RemoveFirst(m_collidesWith, deletedForm);
  QRNForm::RemoveFormReferences(deletedForm);
}

bool VLTCollisionLayer::CanDelete() {
  // Index 46 needs the setting and 47 does not. A layer without an index passes too, as kNoIndex
  // is the largest value. The base class can still refuse.
  return (m_index >= kFirstUserIndex || CanEditCodeLayers()) && QRNForm::CanDelete();
}

bool VLTCollisionLayer::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (VLTCollisionLayer* layer : m_collidesWith) {
    // The first partner that cannot be checked in settles the answer, whereas ReportFormReferences
    // goes through the whole list to build its message.
    if (!CanCheckInReference(layer, this, list)) return false;
  }
  return true;
}

void VLTCollisionLayer::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (VLTCollisionLayer* layer : m_collidesWith) {
    ObjectFormLinks::AppendFailing(layer, this, list, "form (%08X) '%s', ", message);
  }
}

// Looks in one direction only: true says that this layer lists the other, not that the other lists
// it back.
bool VLTCollisionLayer::CollidesWith(const VLTCollisionLayer* layer) const {
  return std::find(m_collidesWith.begin(), m_collidesWith.end(), layer) != m_collidesWith.end();
}

VLTCollisionLayer* VLTCollisionLayer::GetLayerByIndex(uint32_t index) {
  const auto found = IndexMap().find(index);
  return found != IndexMap().end() ? found->second : nullptr;
}

uint32_t VLTCollisionLayer::ResolveIndex(uint32_t index, const VLTCollisionLayer* except) {
  // A real index is only clamped, not tested for use: 12 stays 12 and 70 becomes 63.
  if (index != kNoIndex) return std::min(index, kIndexCount - 1);
  bool used[kIndexCount] = {};
  for (const VLTCollisionLayer* layer : GetLoadedLayers()) {
    // Indices of 64 and above, kNoIndex among them, occupy no slot and would run past the array.
    // Skipping except lets a layer get back the index it holds itself.
    if (layer != except && layer->m_index < kIndexCount) used[layer->m_index] = true;
  }
  for (uint32_t i = 0; i < kIndexCount; ++i) {
    // With 0, 1 and 3 in use the result is 2.
    if (!used[i]) return i;
  }
  return kIndexCount - 1;
}

std::vector<VLTCollisionLayer*> VLTCollisionLayer::GetLoadedLayers() {
  std::vector<VLTCollisionLayer*> layers;
  // Without a data handler the list is empty, so ResolveIndex then finds 0 free and ValidateAll
  // reports nothing.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeCOLL, [&layers](QRNForm* form) {
      if (auto* layer = dynamic_cast<VLTCollisionLayer*>(form)) layers.push_back(layer);
      return 1u;
    });
  }
  return layers;
}

bool VLTCollisionLayer::CanEditCodeLayers() { return bEditCodeLayers.GetBool(); }

void VLTCollisionLayer::ValidateAll() {
  std::unordered_map<std::string, VLTCollisionLayer*> names;
  std::unordered_map<uint32_t, VLTCollisionLayer*> indices;
  for (VLTCollisionLayer* layer : GetLoadedLayers()) {
    // An unnamed layer clashes with no other.
    const auto named = layer->m_name.empty() ? std::make_pair(names.end(), true) : names.emplace(layer->m_name, layer);
    // The map keeps the first layer seen with a name, so three layers sharing one give two
    // warnings, both naming that first layer.
    if (!named.second) {
      const VLTCollisionLayer* first = named.first->second;
      ReportWarning(WarningCategory::Forms,
                    "Collision Layer Name %s for material type '%s' (%08X) is already in use by Collision Layer '%s' "
                    "(%08X).",
                    layer->m_name.c_str(), layer->GetFormEditorID(), layer->GetFormID(), first->GetFormEditorID(),
                    first->GetFormID());
    }
    for (const VLTCollisionLayer* partner : layer->m_collidesWith) {
      // A one-sided relation is reported once, from the side that lists the other. A layer listing
      // itself passes, since it is its own partner.
      if (partner->CollidesWith(layer)) continue;
      ReportWarning(WarningCategory::Forms,
                    "Collision Layer '%s' (%08X) is set to collide with Collision Layer '%s' (%08X).  But Collision "
                    "Layer '%s' (%08X) is NOT set to collide with Collision Layer '%s' (%08X).",
                    layer->GetFormEditorID(), layer->GetFormID(), partner->GetFormEditorID(), partner->GetFormID(),
                    partner->GetFormEditorID(), partner->GetFormID(), layer->GetFormEditorID(), layer->GetFormID());
    }
    // Unlike names, a missing index is not exempt: two layers left at kNoIndex count as a clash,
    // and the warning prints that index as -1.
    const auto indexed = indices.emplace(layer->m_index, layer);
    if (!indexed.second) {
      const VLTCollisionLayer* first = indexed.first->second;
      ReportWarning(WarningCategory::Forms,
                    "Collision Layer index %i for material type '%s' (%08X) is already in use by Collision Layer '%s' "
                    "(%08X).",
                    int(layer->m_index), layer->GetFormEditorID(), layer->GetFormID(), first->GetFormEditorID(),
                    first->GetFormID());
    }
  }
}
