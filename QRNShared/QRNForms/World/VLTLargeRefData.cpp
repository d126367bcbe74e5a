/*
 * Maps a packed cell key to an array of entries, each a reference ID with the key of that
 * reference's own cell. The map fills in two ways: Load merges chunks from a file, and
 * AddReference works the entries out from a placed reference. Save writes one chunk per cell in
 * the layout Load expects: key, count, then two words per entry. The arrays belong to this object
 * and are freed through Clear.
 */
#include "QRNShared/QRNForms/World/VLTLargeRefData.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <cmath>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraPrimitive.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXMain/MessageHandler.h"

// Clear has to come first, since it reaches the arrays through the table; emptying the table
// before that would lose them.
VLTLargeRefData::~VLTLargeRefData() {
  Clear();
  m_cells.Clear();
}

// Null means either no such key or a key that holds a null array, which is why AddEntry removes
// the key before it inserts.
VLTLargeRefData::EntryArray* VLTLargeRefData::FindArray(uint32_t cellKey) const {
  EntryArray* entries = nullptr;
  return m_cells.Lookup(cellKey, entries) ? entries : nullptr;
}

const VLTLargeRefData::EntryArray* VLTLargeRefData::GetEntries(uint32_t cellKey) const { return FindArray(cellKey); }

bool VLTLargeRefData::Load(QRNFile* file) {
  if (file == nullptr) return false;
  const uint32_t size = file->GetChunkSize();
  // Key and count take 8 bytes and each entry 8 more, so 16 bytes is the least: a header and one
  // entry.
  bool valid = size % 8 == 0 && size >= 16;
  if (valid) {
    const uint32_t wordCount = size / 4;
    QXTArray<uint32_t, QXScrapArrayAllocator> words;
    valid = words.SetSize(wordCount) && file->GetChunkUInt32Array(words.GetData(), wordCount);
    const uint32_t count = valid ? words[1] : 0;
    // The count must fit the chunk; words after the last entry are ignored.
    if (valid && count <= (wordCount - 2) / 2) {
      const uint32_t cellKey = words[0];
      if (EntryArray* entries = FindArray(cellKey)) {
        // Room for the case that no entry replaces an older one; the size itself grows only
        // through Add.
        entries->SetAllocSize(entries->GetSize() + count);
        for (uint32_t i = 0; i < count; ++i) {
          const Entry entry{words[2 + 2 * i], words[3 + 2 * i]};
          bool replaced = false;
          for (Entry& held : *entries) {
            // A reference has one entry per cell when chunks merge: the later chunk's entry
            // overwrites the held one in place, and other references are appended.
            if (held.m_referenceID == entry.m_referenceID) {
              held = entry;
              replaced = true;
              break;
            }
          }
          if (!replaced) entries->Add(entry);
        }
      } else {
        auto* created = new EntryArray(count);
        created->SetSize(count);
        for (uint32_t i = 0; i < count; ++i) (*created)[i] = {words[2 + 2 * i], words[3 + 2 * i]};
        m_cells.Insert(cellKey, created);
      }
      return true;
    }
  }
  ReportWarning(WarningCategory::MasterFile, "Invalid format LargeRefData found in file '%s'.", file->GetFileName());
  return false;
}

// Appends without searching, unlike the merge in Load, so adding the same reference twice for one
// cell gives two entries.
void VLTLargeRefData::AddEntry(uint32_t referenceID, uint32_t ownCellKey, uint32_t cellKey) {
  EntryArray* entries = FindArray(cellKey);
  if (entries == nullptr) {
    m_cells.Remove(cellKey);  // a null array leaves its slot to the new one
    entries = new EntryArray();
    entries->SetAllocSize(1);
    m_cells.Insert(cellKey, entries);
  }
  entries->Add({referenceID, ownCellKey});
}

void VLTLargeRefData::AddReference(QRNObjectREFR* reference) {
  // The size test also refuses null, so it must stand before IsDeleted.
  if (!IsLargeReference(reference) || reference->IsDeleted()) return;
  QXTArray<QRNObjectCELL*> cells;
  reference->GetCellsInRadius(cells);
  if (cells.GetSize() == 0) return;
  QRNObjectCELL* parent = reference->GetParentCell();
  // An exterior parent cell gives the key directly. With no parent or an interior one, the key
  // comes from the position and can be kNoCellKey.
  const uint32_t ownKey = parent != nullptr && !parent->IsInterior()
                              ? QRNWorldSpace::PackCoordinates(parent->GetGridX(), parent->GetGridY())
                              : GetCellKey(reference->GetPosition().x, reference->GetPosition().y);
  // Each cell in the radius gets its own entry with the same own key, so a reference reaching 4
  // cells is listed under 4 keys.
  for (QRNObjectCELL* cell : cells) {
    AddEntry(reference->GetFormID(), ownKey, QRNWorldSpace::PackCoordinates(cell->GetGridX(), cell->GetGridY()));
  }
}

void VLTLargeRefData::Clear() {
  // Key by key, so that the table keeps its capacity for the rebuild; the
  // keys are taken first because a removal may move entries of a chain.
  QXTArray<uint32_t, QXScrapArrayAllocator> keys;
  for (auto it = m_cells.Begin(); !it.IsEnd(); it.Next()) keys.Add(*it.GetKey());
  for (uint32_t key : keys) {
    EntryArray* entries = nullptr;
    if (m_cells.Remove(key, entries)) delete entries;
  }
}

void VLTLargeRefData::Save(uint32_t code) const {
  QXTArray<uint32_t, QXScrapArrayAllocator> words;
  for (auto it = m_cells.Begin(); !it.IsEnd(); it.Next()) {
    const EntryArray* entries = *it.GetValue();
    // An empty array would make an 8-byte chunk, which Load refuses as too short.
    if (entries == nullptr || entries->GetSize() == 0) continue;
    const uint32_t count = entries->GetSize();
    // The buffer is reused from cell to cell and sized anew: 3 entries take 8 words, or 32 bytes.
    if (!words.SetSize(2 * count + 2)) continue;
    words[0] = *it.GetKey();
    words[1] = count;
    for (uint32_t i = 0; i < count; ++i) {
      words[2 + 2 * i] = (*entries)[i].m_referenceID;
      words[3 + 2 * i] = (*entries)[i].m_ownCellKey;
    }
    QRNForm::AddUInt32ArrayChunk(code, words.GetData(), words.GetSize(), false);
  }
}

// Goes on after a bad entry, so one run reports them all. Size is judged by the present base,
// scale and setting, so an entry that passed before can fail after one of these changes.
bool VLTLargeRefData::Validate() const {
  bool valid = true;
  for (auto it = m_cells.Begin(); !it.IsEnd(); it.Next()) {
    const EntryArray* entries = *it.GetValue();
    if (entries == nullptr) continue;
    for (const Entry& entry : *entries) {
      QRNForm* form = QRNForm::LookupByID(entry.m_referenceID);
      const QRNObjectREFR* reference = form != nullptr ? form->AsReferenceConst() : nullptr;
      if (reference == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Could not find reference (%08X).", entry.m_referenceID);
        valid = false;
      } else if (!IsLargeReference(reference)) {
        ReportWarning(WarningCategory::MasterFile, "Reference (%08X) is not a large ref.", entry.m_referenceID);
        valid = false;
      }
    }
  }
  return valid;
}

bool VLTLargeRefData::IsLargeReference(const QRNObjectREFR* reference) {
  if (reference == nullptr) return false;
  const QRNForm* base = reference->GetBaseObject();
  // Only static bases can be large; every other base type ends here.
  if (base == nullptr || base->GetFormType() != kFormTypeSTAT) return false;
  float radius = 0.0f;
  const ExtraPrimitive* primitive = reference->GetExtraDataList().Find<ExtraPrimitive>();
  if (primitive != nullptr && primitive->GetPrimitive() != nullptr) {
    const NiPoint3& halfExtents = primitive->GetPrimitive()->GetBounds();
    // The length of the half extents is the distance from centre to corner: (600, 800, 300) gives
    // about 1044, which is above a limit of 1024.
    radius = std::sqrt(halfExtents.x * halfExtents.x + halfExtents.y * halfExtents.y + halfExtents.z * halfExtents.z);
  } else {
    const auto* bound = dynamic_cast<const QRNBoundObject*>(base);
    // A bound radius of 600 at scale 2 counts as 1200. A base without bounds counts as 0.
    radius = (bound != nullptr ? bound->GetBoundRadius() : 0.0f) * reference->GetScale();
  }
  // Strictly greater: a radius equal to the limit is not large.
  return radius > GetLargeRefMinSize();
}

uint32_t VLTLargeRefData::GetCellKey(float x, float y) {
  int32_t gridX = 0;
  int32_t gridY = 0;
  // Both coordinates must convert and lie within the grid before they are packed; otherwise the
  // answer is the key that stands for no cell.
  if (!QRNWorldSpace::WorldToGrid(x, &gridX) || !QRNWorldSpace::WorldToGrid(y, &gridY) ||
      gridX < QRNWorldSpace::kMinGrid || gridX > QRNWorldSpace::kMaxGrid || gridY < QRNWorldSpace::kMinGrid ||
      gridY > QRNWorldSpace::kMaxGrid) {
    return QRNWorldSpace::kNoCellKey;
  }
  return QRNWorldSpace::PackCoordinates(gridX, gridY);
}

// Looked up on each call, so a changed setting counts from the next test on. The default serves
// only when the setting is not found.
float VLTLargeRefData::GetLargeRefMinSize() {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fLargeRefMinSize");
  return setting != nullptr ? setting->GetFloat() : kDefaultLargeRefMinSize;
}

namespace {

// The least size of a large reference.
constexpr GameSettingTableEntry kLargeRefGameSettings[] = {
    FloatGameSetting("fLargeRefMinSize", 1024.0f),
};
static_assert(IsGameSettingTableSound(kLargeRefGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> LargeRefGameSettings() { return kLargeRefGameSettings; }
