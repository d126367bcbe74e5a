// QRNNPC's face: FaceGen morphs and tint entries, the body tint, the
// effective head parts, resetting, copying and importing the face, the
// generated face files and the head cache.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QXCore/QXString.h"
#include "QXCore/QXTHashMap.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"
#include "QXSystem/QXFixedString.h"
#include "QXMain/Setting.h"
#include "QRNShared/misc/GameSettingCollection.h"

namespace {

// Row i names the two morphs behind m_morphs[i], and a "Slider<i>" line of an imported face uses
// the same index, so reordering rows changes what stored and imported values mean.
struct SliderRow {
  int control;  // 0: no control
  // Used when the stored value is below zero, with the absolute value as the weight.
  const char* negative;
  const char* positive;  // null: the first name whatever the sign
};

constexpr SliderRow kSliders[QRNNPC::kMorphCount] = {
    {5748, "NoseShort", "NoseLong"},      {5763, "NoseDown", "NoseUp"},        {5751, "JawUp", "JawDown"},
    {5766, "JawNarrow", "JawWide"},       {5750, "JawBack", "JawForward"},     {5749, "CheeksDown", "CheeksUp"},
    {5753, "CheeksIn", "CheeksOut"},      {5754, "EyesMoveDown", "EyesMoveUp"}, {5755, "EyesMoveIn", "EyesMoveOut"},
    {5756, "BrowDown", "BrowUp"},         {5757, "BrowIn", "BrowOut"},         {5752, "BrowBack", "BrowForward"},
    {5758, "LipMoveDown", "LipMoveUp"},   {5759, "LipMoveIn", "LipMoveOut"},   {5760, "ChinThin", "ChinWide"},
    {5761, "ChinMoveUp", "ChinMoveDown"}, {5762, "Overbite", "Underbite"},     {5764, "EyesBack", "EyesForward"},
    {0, "VampireMorph", nullptr},
};
// Index of the last row above. The ordinary slider loop stops before it because its second name is
// null, and ApplyFaceMorphs gives it a weight of its own.
constexpr uint32_t kVampireSlider = 18;

struct FacePartRow {
  int control;
  // Doubles as the stem of the morph name: number 3 in the first row asks for "NoseType3".
  const char* name;
  // Must match a name in the settings table at the end of the file, or the lookup in
  // GetFacePartTypeCount finds nothing and falls back to 10.
  const char* countSetting;
};

constexpr FacePartRow kFaceParts[QRNNPC::kFacePartCount] = {
    {5745, "NoseType", "iNoseMorphCount"},
    {5746, "BrowType", "iBrowMorphCount"},
    {5744, "EyesType", "iEyeMorphCount"},
    {5743, "LipType", "iLipMorphCount"},
};

constexpr uint32_t kWeightMorphCategory = 3;
constexpr uint32_t kFormFlagTemporary = 0x4000;

// Gives null both for a null race and for a form that is not a race, so callers need just one
// check. They pass the masked female flag straight in as the sex index.
const RaceHeadData* HeadDataOf(const QRNForm* race, uint32_t sex) {
  const auto* actual = dynamic_cast<const QRNRace*>(race);
  return actual != nullptr ? actual->GetHeadData(sex) : nullptr;
}

// The counted head nodes by NPC.
struct HeadCache {
  // Guards every access to heads. Finding, inserting and removing all take it first.
  std::mutex lock;
  // The NiPointer holds a reference, so a head stays alive while it is listed. The key is the bare
  // address of the NPC, so an entry must be removed before that NPC goes away, or another one
  // allocated at the same address would find it.
  QXTHashMap<const QRNNPC*, NiPointer<NiNode>> heads;
};

HeadCache& Heads() {
  // Built on the first call, and the language makes that initialisation thread-safe, so the lock
  // inside can be relied on from the start.
  static HeadCache s_cache;
  return s_cache;
}

// A key of the face file: its UTF-8 word, and the same word in the old GBK code page.
struct ImportKey {
  const char* utf8;
  const char* gbk;
};

// The first word is UTF-8 only if the compiler reads and emits this source as UTF-8. The second is
// spelled in escapes and does not depend on that.
constexpr ImportKey kRaceKey = {"种族", "\xD6\xD6\xD7\xE5"};
constexpr ImportKey kWeightKey = {"重量", "\xD6\xD8\xC1\xBF"};
constexpr ImportKey kHeadPartKey = {"头部部件", "\xCD\xB7\xB2\xBF\xB2\xBF\xBC\xFE"};

// A text shorter than the prefix compares unequal, so no length check is needed.
bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

bool MatchesPrefix(const std::string& key, const ImportKey& word) { return StartsWith(key, word.utf8) || StartsWith(key, word.gbk); }

bool MatchesExactly(const std::string& key, const ImportKey& word) { return key == word.utf8 || key == word.gbk; }

// Unreadable text gives 0, and reading stops at the first character that is not a hex digit.
uint32_t ParseHex(const std::string& text) { return uint32_t(std::strtoul(text.c_str(), nullptr, 16)); }

// The number after a key's prefix; -1 when there is none.
long ParseIndex(const std::string& key, size_t prefix) {
  // With a prefix of 6, "Slider7" gives 7, while "Slider" and "Sliderx" both give -1. A minus sign
  // is accepted too, so callers must reject negative numbers themselves.
  if (key.size() <= prefix) return -1;
  char* end = nullptr;
  const long value = std::strtol(key.c_str() + prefix, &end, 10);
  return end != key.c_str() + prefix ? value : -1;
}

}  // namespace

// ---- FaceGen ------------------------------------------------------------------------

int QRNNPC::GetMorphSliderControl(uint32_t slider) { return slider < kMorphCount ? kSliders[slider].control : 0; }

bool QRNNPC::IsTwoSidedMorph(uint32_t slider) { return slider < kMorphCount && kSliders[slider].positive != nullptr; }

int QRNNPC::GetFacePartControl(uint32_t part) { return part < kFacePartCount ? kFaceParts[part].control : 0; }

const char* QRNNPC::GetFacePartName(uint32_t part) { return part < kFacePartCount ? kFaceParts[part].name : ""; }

// Falls back to 10 when the setting is missing, zero or negative, the same number the settings
// table at the end gives as default. Change both together.
uint32_t QRNNPC::GetFacePartTypeCount(uint32_t part) {
  if (part >= kFacePartCount) return 0;
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(kFaceParts[part].countSetting);
  return setting != nullptr && setting->GetInt() > 0 ? uint32_t(setting->GetInt()) : 10u;
}

// Each step applies named morphs through QXFaceGenManager: the four face parts, then the signed
// sliders, then the vampire morph. The vampire call is made even at weight 0, so the morph is also
// set to nothing for a race without the keyword.
void QRNNPC::ApplyFaceMorphs(const std::vector<VLTHeadPart*>& headParts, NiNode* faceNode) {
  // 1. Face parts: "Default" for 0, else the row's name and number, weight 1.
  for (uint32_t i = 0; i < kFacePartCount; ++i) {
    const uint32_t number = GetFacePart(i);
    char name[32];
    if (number == 0) {
      std::snprintf(name, sizeof name, "Default");
    } else {
      std::snprintf(name, sizeof name, "%s%u", kFaceParts[i].name, number);
    }
    QXFaceGenManager::ApplyNamedMorph(headParts, faceNode, this, QXFixedString(name), 1.0f);
  }
  // 2. Sliders by their sign (0 counts as positive), the absolute value as weight.
  for (uint32_t i = 0; i < kVampireSlider; ++i) {
    const float value = m_morphs[i];
    // A value of -0.4 in the first slider applies "NoseShort" at 0.4, and 0.25 applies "NoseLong"
    // at 0.25.
    const char* name = value < 0.0f ? kSliders[i].negative : kSliders[i].positive;
    QXFaceGenManager::ApplyNamedMorph(headParts, faceNode, this, QXFixedString(name), std::fabs(value));
  }
  // 3. The vampire morph follows the race's keyword, not the stored value.
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  const float vampire = race != nullptr && race->HasVampireKeyword() ? 1.0f : 0.0f;
  QXFaceGenManager::ApplyNamedMorph(headParts, faceNode, this, QXFixedString(kSliders[kVampireSlider].negative),
                                    vampire);
}

// Produces one entry per tint mask of the race, in mask order. The NPC's own layer supplies colour
// and strength where it has one, the mask's defaults otherwise. Layers whose index the race has no
// mask for do not show up, and without head data the list comes back empty.
void QRNNPC::BuildTintLayers(std::vector<NPCTintEntry>& entries) const {
  entries.clear();
  const RaceHeadData* head = HeadDataOf(GetRace(), GetActorBaseFlags() & QRNActorBaseData::kFemale);
  if (head == nullptr) return;
  for (uint32_t i = 0; i < head->GetTintMaskCount(); ++i) {
    const RaceTintMask* mask = head->GetTintMask(i);
    NPCTintEntry entry;
    entry.m_maskTexture = mask->GetTexture().c_str();
    entry.m_maskType = mask->GetMaskType();
    if (const NPCTintLayer* layer = FindTintLayer(mask->GetIndex())) {
      entry.m_color = layer->m_color;
      // Layers store whole percent while entries and mask defaults use fractions: 40 becomes 0.4.
      entry.m_value = float(layer->m_value) * 0.01f;
    } else {
      entry.m_color = mask->GetDefaultColorValue();
      entry.m_value = mask->GetDefaultValue();
    }
    entries.push_back(entry);
  }
}

// Reads the bytes last stored, without recomputing them; ComputeBodyTint is what refreshes them
// from the tint layers.
NiColor QRNNPC::GetSkinColor() const {
  return NiColor(float(m_textureLighting[0]) / 255.0f, float(m_textureLighting[1]) / 255.0f,
                 float(m_textureLighting[2]) / 255.0f);
}

// Blends the skin tone entry towards mid-grey, stores the result as bytes in m_textureLighting and
// returns the same colour as floats. The checkOut argument affects just the check-out and its
// warning; the bytes are stored either way.
void QRNNPC::ComputeBodyTint(NiColor& color, bool checkOut) {
  static const float kInverse255 = 1.0f / 255.0f;
  // 1.
  if (TakesTraitsFromTemplate()) return;
  // 2.
  std::vector<NPCTintEntry> entries;
  BuildTintLayers(entries);
  const auto skin = std::find_if(entries.begin(), entries.end(),
                                 [](const NPCTintEntry& entry) { return entry.m_maskType == NPCTintEntry::kSkinToneType; });
  // Mid-grey stands in when there is no skin tone entry, and it is also what a strength of 0
  // blends to (127 after truncation).
  std::array<uint8_t, 3> bytes = {128, 128, 128};
  if (skin != entries.end()) {
    const float v = skin->m_value;
    const float kept = std::max(v, 0.0f);
    for (uint32_t c = 0; c < 3; ++c) {
      const float channel = float((skin->m_color >> (8 * c)) & 0xFF) / 255.0f;
      // Strength v mixes the channel with 0.5. For v = 0.4 and a full channel this is (0.4 + 0.6 *
      // 0.5) * 255 = 178.5, stored as 178.
      const float value = (v * channel + (1.0f - kept) * 0.5f) * 255.0f;
      // Clamping comes before the cast because converting an out-of-range float to uint8_t is
      // undefined. The negated comparison also turns a NaN into 0.
      bytes[c] = uint8_t(!(value > 0.0f) ? 0.0f : value >= 255.0f ? 255.0f : value);
    }
  } else if (!entries.empty() && HeadDataOf(GetRace(), GetActorBaseFlags() & QRNActorBaseData::kFemale)->ClaimSkinToneReport()) {
    // Once per race and sex: every head and preview of the session asks again.
    ReportWarning(WarningCategory::FaceGen,
                  "Could not find 'Skin Tone' data from masterfile to apply body tinting for NPC '%s' (%08X). Please "
                  "have an artist add Skin Tone data to this NPC's race.",
                  GetFormEditorID(), GetFormID());
  }
  // 3.
  if (checkOut && !IsMessageHandlerBatchMode()) {
    bool changed = false;
    for (uint32_t c = 0; c < 3; ++c) {
      // The tolerance keeps rounding noise from causing a check-out: a channel that moved by 2
      // steps differs by about 0.0078 and is ignored, while 3 steps give about 0.0118 and count.
      // This must run before m_textureLighting is overwritten below.
      changed = changed || std::fabs(float(bytes[c]) * kInverse255 - float(m_textureLighting[c]) * kInverse255) > 0.01f;
    }
    // Temporary forms are never checked out.
    if (changed && (QRNForm::GetFlags() & kFormFlagTemporary) == 0 && !TryCheckOut()) {
      PrintWarning("Could not check out NPC '%s' (%08X) to update body tint color.", GetFormEditorID(), GetFormID());
    }
  }
  m_textureLighting = bytes;
  // 4.
  color = NiColor(float(bytes[0]) * kInverse255, float(bytes[1]) * kInverse255, float(bytes[2]) * kInverse255);
}

void QRNNPC::ApplyWeightMorph(NiNode* faceNode) {
  // A null node means the head cached for this NPC; when there is none either, nothing happens.
  NiNode* node = faceNode != nullptr ? faceNode : FindCachedHead(this);
  if (node == nullptr) return;
  // The morph runs opposite to the weight: weight 100 gives 0, weight 25 gives 0.75 and weight 0
  // gives the full 1.
  QXFaceGenManager::ApplyMorphToChildren(node, kWeightMorphCategory, 0, 1.0f - m_bodyWeight * 0.01f);
}

// ---- Head parts ---------------------------------------------------------------------

void QRNNPC::CollectHeadParts(std::vector<VLTHeadPart*>& parts) const {
  parts.clear();
  uint32_t types = 0;
  // A part already collected is skipped, so extra parts naming each other end.
  const auto visit = [&](auto& self, VLTHeadPart* part) -> void {
    if (part == nullptr || std::find(parts.begin(), parts.end(), part) != parts.end()) return;
    const uint32_t type = part->GetPartType();
    // Types of 32 and above get no bit, which avoids an undefined shift; such parts are never
    // turned away for their type.
    const uint32_t bit = type < 32 ? 1u << type : 0u;
    // A part refused here also brings none of its extra parts, since the walk into them comes
    // later.
    if ((types & bit) != 0 && VLTHeadPart::IsSingleInstanceType(type)) return;
    parts.push_back(part);
    types |= bit;
    for (uint32_t i = 0; i < part->GetExtraPartCount(); ++i) self(self, part->GetExtraPart(i));
  };
  for (const HeadPartSlot& slot : m_headParts) visit(visit, slot.m_part);
  if (const RaceHeadData* head = HeadDataOf(GetRace(), GetActorBaseFlags() & QRNActorBaseData::kFemale)) {
    for (const RaceFormSlot& slot : head->GetHeadParts()) visit(visit, dynamic_cast<VLTHeadPart*>(slot.m_form));
  }
}

// Works out the new list in kept and commits it at the end, so a refusal leaves list and form
// users unchanged. The new part goes to the front, where CollectHeadParts meets it first. False
// does not always mean nothing changed: when the race already supplies the part, the NPC's own
// entry and those it would replace are removed and false is returned.
bool QRNNPC::SetHeadPart(VLTHeadPart* part, bool replaceSameType, bool skipRaceDefault) {
  if (part == nullptr) return false;
  // 1.
  const bool single = replaceSameType && VLTHeadPart::IsSingleInstanceType(part->GetPartType());
  std::vector<HeadPartSlot> kept;
  std::vector<VLTHeadPart*> dropped;
  for (const HeadPartSlot& slot : m_headParts) {
    const bool sameType = single && slot.m_part != nullptr && slot.m_part->GetPartType() == part->GetPartType();
    // The part itself moves to the front rather than being listed twice.
    if (sameType || slot.m_part == part) {
      if (slot.m_part != part) dropped.push_back(slot.m_part);
      continue;
    }
    kept.push_back(slot);
  }
  // 2.
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  const uint32_t sex = GetActorBaseFlags() & QRNActorBaseData::kFemale;
  const bool raceDefault = skipRaceDefault && race != nullptr && race->HasHeadPart(sex, part);
  // The part itself is put in neither list, so a shortfall shows it was present: of 3 slots with 1
  // kept and 1 dropped, the third was the part.
  const bool wasListed = kept.size() + dropped.size() != m_headParts.size();
  if (raceDefault) {
    if (!dropped.empty() || wasListed) {
      for (VLTHeadPart* gone : dropped) gone->RemoveFormUser(this);
      if (wasListed) part->RemoveFormUser(this);
      m_headParts = std::move(kept);
    }
    return false;
  }
  // The count is 8 bits wide: a 256th part is refused.
  if (kept.size() >= kMaxHeadParts) return false;
  for (VLTHeadPart* gone : dropped) gone->RemoveFormUser(this);
  kept.insert(kept.begin(), HeadPartSlot{part, 0});
  m_headParts = std::move(kept);
  // Each listed part carries one user entry for this NPC. A part that merely moved to the front
  // already has it.
  if (!wasListed) part->AddFormUser(this);
  return true;
}

// ---- Reset, copy, import ------------------------------------------------------------

void QRNNPC::ResetFaceForRace() {
  // 1.
  for (size_t i = m_headParts.size(); i-- > 0;) {
    VLTHeadPart* part = m_headParts[i].m_part;
    if (part != nullptr && !IsHeadPartValidFor(part)) {
      part->RemoveFormUser(this);
      m_headParts.erase(m_headParts.begin() + std::ptrdiff_t(i));
    }
  }
  // 2.
  if (m_links[kFaceDetails] != nullptr) m_links[kFaceDetails]->RemoveFormUser(this);
  m_links[kFaceDetails] = nullptr;
  m_linkIDs[kFaceDetails] = 0;
  // 3.
  m_tintLayers.reset();
  const RaceHeadData* head = HeadDataOf(GetRace(), GetActorBaseFlags() & QRNActorBaseData::kFemale);
  if (head != nullptr && head->GetTintMaskCount() > 0) {
    for (uint32_t i = 0; i < head->GetTintMaskCount(); ++i) {
      const RaceTintMask* mask = head->GetTintMask(i);
      NPCTintLayer* layer = AddTintLayer(mask->GetIndex());
      layer->m_color = mask->GetDefaultColorValue();
      layer->m_value = int8_t(int32_t(mask->GetDefaultValue() * 100.0f));
      // -1 marks a colour that is not tied to a preset.
      layer->m_preset = -1;
    }
  }
  // 4.
  m_faceParts.fill(0);
}

// The result depends on which side is a temporary form. A temporary target gets a full set of
// layers for its race; a stored target filled from a temporary one keeps just those that differ
// from the defaults; between two stored NPCs the layers are copied as they are, with presets reset
// to -1. Masks are taken from the race of this NPC, not of the other.
void QRNNPC::CopyTintLayers(const QRNNPC& other) {
  const bool thisTemporary = (QRNForm::GetFlags() & kFormFlagTemporary) != 0;
  const bool otherTemporary = (other.QRNForm::GetFlags() & kFormFlagTemporary) != 0;
  const RaceHeadData* head = HeadDataOf(GetRace(), GetActorBaseFlags() & QRNActorBaseData::kFemale);
  m_tintLayers.reset();
  if (thisTemporary) {
    // A working copy gets one layer per mask of its race.
    m_tintLayers = std::make_unique<std::vector<std::unique_ptr<NPCTintLayer>>>();
    for (uint32_t i = 0; head != nullptr && i < head->GetTintMaskCount(); ++i) {
      const RaceTintMask* mask = head->GetTintMask(i);
      NPCTintLayer* layer = AddTintLayer(mask->GetIndex());
      if (const NPCTintLayer* theirs = other.FindTintLayer(mask->GetIndex())) {
        layer->m_value = theirs->m_value;
        layer->m_preset = theirs->m_preset;
        const std::vector<uint16_t>& indices = mask->GetPresetIndices();
        // The cast lets the signed preset be compared with the unsigned indices; -1 becomes
        // 0xFFFF.
        const auto found = std::find(indices.begin(), indices.end(), uint16_t(layer->m_preset));
        // The preset is unknown to this mask, so the colour itself is carried over and the preset
        // is looked up from it.
        if (found == indices.end()) {
          layer->m_color = theirs->m_color;
          layer->m_preset = int16_t(mask->GetPresetIndex(theirs->m_color));
        } else if (uint16_t(layer->m_preset) != 0xFFFF) {
          // Indices and colours are parallel lists: with indices 3, 7 and 9, preset 7 is at
          // position 1 and takes the second colour. The current colour of that preset is used, not
          // the one saved in the other layer.
          const size_t position = size_t(found - indices.begin());
          if (position < mask->GetPresetColors().size()) {
            layer->m_color = VLTColorForm::GetColorOr(mask->GetPresetColors()[position].m_form, layer->m_color);
          }
        }
      } else {
        layer->m_color = mask->GetDefaultColorValue();
        layer->m_value = int8_t(int32_t(mask->GetDefaultValue() * 100.0f));
        layer->m_preset = int16_t(mask->GetDefaultPresetIndex());
      }
    }
    return;
  }
  // Keeps the difference between no array and an empty one, even if all layers are filtered out
  // below.
  if (other.m_tintLayers != nullptr) m_tintLayers = std::make_unique<std::vector<std::unique_ptr<NPCTintLayer>>>();
  for (uint32_t i = 0; i < other.GetTintLayerCount(); ++i) {
    const NPCTintLayer& theirs = *other.GetTintLayer(i);
    if (otherTemporary) {
      // Back from a working copy: only the layers that differ from the race's default.
      const RaceTintMask* mask = head != nullptr ? head->FindTintMask(theirs.m_tintIndex) : nullptr;
      // The race has no mask for this layer, so it is not carried over.
      if (mask == nullptr) continue;
      // Both colour and strength must equal the default for a layer to be left out. A default of
      // 0.5 is stored as 50 and compares equal again.
      if (theirs.m_color == mask->GetDefaultColorValue() && float(theirs.m_value) * 0.01f == mask->GetDefaultValue()) {
        continue;
      }
      NPCTintLayer* layer = AddTintLayer(theirs.m_tintIndex);
      layer->m_color = theirs.m_color;
      layer->m_preset = int16_t(mask->GetPresetIndex(theirs.m_color));
      layer->m_value = theirs.m_value;
    } else {
      NPCTintLayer* layer = AddTintLayer(theirs.m_tintIndex);
      layer->m_color = theirs.m_color;
      layer->m_value = theirs.m_value;
      layer->m_preset = -1;
    }
  }
}

// Mirrors the filtering in CopyTintLayers, so a working copy without edits does not count as
// different from its stored NPC. If the default test changes in one, it must change in the other.
// Presets are not compared.
bool QRNNPC::AreTintLayersDifferent(const QRNNPC& other) const {
  const bool thisTemporary = (QRNForm::GetFlags() & kFormFlagTemporary) != 0;
  const bool otherTemporary = (other.QRNForm::GetFlags() & kFormFlagTemporary) != 0;
  if (thisTemporary == otherTemporary) {
    if ((m_tintLayers == nullptr) != (other.m_tintLayers == nullptr) || GetTintLayerCount() != other.GetTintLayerCount()) {
      return true;
    }
    // Two NPCs of the same kind are compared position by position, so the order of the layers
    // matters.
    for (uint32_t i = 0; i < GetTintLayerCount(); ++i) {
      const NPCTintLayer* a = GetTintLayer(i);
      const NPCTintLayer* b = other.GetTintLayer(i);
      if (a->m_value != b->m_value || a->m_color != b->m_color) return true;
    }
    return false;
  }
  const QRNNPC& stored = thisTemporary ? other : *this;
  const QRNNPC& copy = thisTemporary ? *this : other;
  const RaceHeadData* head = HeadDataOf(copy.GetRace(), copy.GetActorBaseFlags() & QRNActorBaseData::kFemale);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < copy.GetTintLayerCount(); ++i) {
    const NPCTintLayer& theirs = *copy.GetTintLayer(i);
    const RaceTintMask* mask = head != nullptr ? head->FindTintMask(theirs.m_tintIndex) : nullptr;
    if (mask == nullptr) continue;
    if (theirs.m_color == mask->GetDefaultColorValue() && float(theirs.m_value) * 0.01f == mask->GetDefaultValue()) {
      continue;
    }
    ++kept;
    const NPCTintLayer* mine = stored.FindTintLayer(theirs.m_tintIndex);
    if (mine == nullptr || mine->m_color != theirs.m_color || mine->m_value != theirs.m_value) return true;
  }
  // Every kept layer has found an equal by now, so a difference in number means the stored NPC has
  // a layer the copy lacks or holds at its default. With 2 kept and 3 stored, the answer is true.
  return kept != stored.GetTintLayerCount();
}

// Copies hair colour, face details, body tint bytes, head parts, morphs, face parts and tint
// layers, but not the race, weight or height. The order matters: users of the old forms are
// released while their pointers are still here, and users of the new ones are added after the
// copy.
void QRNNPC::CopyFaceData(const QRNNPC& other) {
  // 1.
  for (Link link : {kHairColor, kFaceDetails}) {
    if (m_links[link] != nullptr) m_links[link]->RemoveFormUser(this);
  }
  for (const HeadPartSlot& slot : m_headParts) {
    if (slot.m_part != nullptr) slot.m_part->RemoveFormUser(this);
  }
  // 2.
  for (Link link : {kHairColor, kFaceDetails}) {
    m_links[link] = other.m_links[link];
    m_linkIDs[link] = other.m_linkIDs[link];
  }
  m_textureLighting = other.m_textureLighting;
  m_headParts = other.m_headParts;
  m_morphs = other.m_morphs;
  m_faceParts = other.m_faceParts;
  // 3.
  CopyTintLayers(other);
  // 4.
  for (Link link : {kHairColor, kFaceDetails}) {
    if (m_links[link] != nullptr) m_links[link]->AddFormUser(this);
  }
  for (const HeadPartSlot& slot : m_headParts) {
    if (slot.m_part != nullptr) slot.m_part->AddFormUser(this);
  }
}

// Reads the whole file into memory before touching the face, then feeds it line by line to
// ImportFaceLine. Head parts and tint layers start from nothing, but sliders, face parts, hair
// colour and the rest keep their old values unless a line sets them.
void QRNNPC::ImportFaceData(const char* path) {
  if (path == nullptr) return;
  // A file that cannot be read leaves the face as it is.
  QXFile file(path, QXFile::kRead, 10240, false);
  if (!file.Exists() || !file.Open(0, false)) {
    ReportWarning(WarningCategory::MasterFile, "Could not read NPC data from %s. The face is left as it was.", path);
    return;
  }
  std::string contents;
  char chunk[16 * 1024];
  // Chunks are joined first because a line can straddle two of them.
  for (uint32_t read = file.Read(chunk, sizeof chunk); read != 0; read = file.Read(chunk, sizeof chunk)) {
    contents.append(chunk, read);
  }
  // The face is prepared first: no head parts, an empty tint-layer array.
  for (const HeadPartSlot& slot : m_headParts) {
    if (slot.m_part != nullptr) slot.m_part->RemoveFormUser(this);
  }
  m_headParts.clear();
  m_tintLayers = std::make_unique<std::vector<std::unique_ptr<NPCTintLayer>>>();
  constexpr size_t kLineLength = 256;
  for (size_t start = 0; start < contents.size();) {
    size_t end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    // Only the first 256 bytes of a line are used. The rest is dropped rather than read as another
    // line, since start moves past the newline.
    std::string line = contents.substr(start, std::min(end - start, kLineLength));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    // Skips lines with no colon, with nothing before it or with nothing after it.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= line.size()) continue;
    const std::string key = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    std::string third;
    // Splits at the second colon: "TintMask4:FF8040:0.5" yields the key "TintMask4", the value
    // "FF8040" and the third field "0.5". Further colons stay in the third field.
    if (const size_t second = value.find(':'); second != std::string::npos) {
      third = value.substr(second + 1);
      value.resize(second);
    }
    if (value.empty()) continue;
    ImportFaceLine(path, key, value, third);
  }
}

// Handles one line by its key; unknown keys are ignored. Sex, race and head data are fetched
// afresh each time, so sex and race lines affect just the lines after them and need to come first
// in the file. The value must not be empty, because its first character is read directly.
void QRNNPC::ImportFaceLine(const char* path, const std::string& key, const std::string& value,
                            const std::string& third) {
  const uint32_t sex = GetActorBaseFlags() & QRNActorBaseData::kFemale;
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  const RaceHeadData* head = race != nullptr ? race->GetHeadData(sex) : nullptr;
  const auto lookup = [&](const std::string& text) {
    uint32_t id = ParseHex(text);
    ResolveFormIDLoadOrder(id, GetLastFile());
    return std::make_pair(id, QRNForm::LookupByID(id));
  };
  const auto listed = [](const std::vector<RaceFormSlot>* list, const QRNForm* form) {
    // A null list, meaning no head data, counts as not listed. That lets the branches below use
    // head unchecked once this test has passed.
    return list != nullptr && std::any_of(list->begin(), list->end(), [form](const RaceFormSlot& slot) { return slot.m_form == form; });
  };
  if (StartsWith(key, "Sex")) {
    // Any other first letter leaves the sex as it is.
    if (value[0] == 'F') SetFlag(QRNActorBaseData::kFemale, true);
    if (value[0] == 'M') SetFlag(QRNActorBaseData::kFemale, false);
  } else if (MatchesPrefix(key, kRaceKey)) {
    const auto [id, form] = lookup(value);
    if (dynamic_cast<QRNRace*>(form) == nullptr || form->GetFormType() != kFormTypeRACE) {
      ReportWarning(WarningCategory::MasterFile, "Could not find race form (%08X) when importing NPC data from %s.", id,
                    path);
    } else {
      SetRace(form);
    }
  } else if (StartsWith(key, "Slider")) {
    const long n = ParseIndex(key, 6);
    if (n >= 0 && n < long(kMorphCount)) m_morphs[size_t(n)] = std::strtof(value.c_str(), nullptr);
  } else if (StartsWith(key, "Preset")) {
    const long n = ParseIndex(key, 6);
    if (n >= 0 && n < long(kFacePartCount)) m_faceParts[size_t(n)] = uint32_t(std::strtoul(value.c_str(), nullptr, 10));
  } else if (MatchesExactly(key, kWeightKey)) {
    SetBodyWeight(std::strtof(value.c_str(), nullptr));
  } else if (StartsWith(key, "Height")) {
    SetHeight(std::strtof(value.c_str(), nullptr));
  } else if (StartsWith(key, "HairColor")) {
    const auto [id, form] = lookup(value);
    if (form == nullptr || form->GetFormType() != kFormTypeCLFM) {
      ReportWarning(WarningCategory::MasterFile,
                    "Could not find hair color form (%08X) when importing NPC data from %s.", id, path);
    } else if (!listed(head != nullptr ? &head->GetHairColors() : nullptr, form)) {
      ReportWarning(WarningCategory::MasterFile,
                    "Encountered invalid hair color form (%08X) when importing NPC data from %s.", id, path);
    } else {
      // The race's default is stored as null rather than as an explicit choice; the complexion
      // below is treated the same way.
      SetHairColor(head->GetDefaultHairColor().m_form == form ? nullptr : form);
    }
  } else if (StartsWith(key, "Complexion")) {
    const auto [id, form] = lookup(value);
    if (form == nullptr || form->GetFormType() != kFormTypeTXST) {
      ReportWarning(WarningCategory::MasterFile,
                    "Could not find face details texture set (%08X) when importing NPC data from %s.", id, path);
    } else if (!listed(head != nullptr ? &head->GetFaceTextureSets() : nullptr, form)) {
      ReportWarning(WarningCategory::MasterFile,
                    "Encountered invalid face details texture set '%s' (%08X) when importing NPC data from %s.",
                    form->GetFormEditorID(), id, path);
    } else {
      SetFaceDetails(head->GetDefaultFaceTextureSet().m_form == form ? nullptr : form);
    }
  } else if (MatchesPrefix(key, kHeadPartKey)) {
    const auto [id, form] = lookup(value);
    auto* part = dynamic_cast<VLTHeadPart*>(form);
    if (part == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Could not find head part (%08X) when importing NPC data from %s.", id,
                    path);
    } else if (part->IsExtraPart()) {
      // Extra parts come with the parts that name them.
    } else if (!part->IsValidRace(race)) {
      ReportWarning(WarningCategory::MasterFile,
                    "Encountered invalid head part '%s' (%08X) when importing NPC data from %s.",
                    part->GetFormEditorID(), id, path);
    } else if (race == nullptr || !race->HasHeadPart(sex, part)) {
      SetHeadPart(part, true, true);
    }
  } else if (StartsWith(key, "TintMask")) {
    // Without a race there are no masks: the line is skipped silently.
    if (race == nullptr) return;
    // 8 is the length of "TintMask". The number is a position in the race's mask list, and the
    // layer is then stored under that mask's own index.
    const long n = ParseIndex(key, 8);
    const uint32_t count = head != nullptr ? head->GetTintMaskCount() : 0;
    if (n < 0 || n >= long(count)) {
      ReportWarning(WarningCategory::MasterFile, "Encountered invalid tinting entry %d when importing NPC data from %s.",
                    int(n), path);
      return;
    }
    // A missing third field reads as 0, so the layer is added with no strength.
    const float strength = std::strtof(third.c_str(), nullptr);
    NPCTintLayer* layer = AddTintLayer(head->GetTintMask(uint32_t(n))->GetIndex());
    layer->m_color = ParseHex(value);
    const float percent = strength * 100.0f;
    // Clamped to whole percent before the narrowing cast: 0.5 gives 50, 1.5 gives 100, and
    // negative or NaN input gives 0.
    layer->m_value = int8_t(!(percent > 0.0f) ? 0 : percent >= 100.0f ? 100 : int32_t(percent));
    layer->m_preset = -1;
  }
}

// ---- Generated face files and the head cache ------------------------------------------

namespace {

// The path is emptied first, so an NPC without a file yields an empty path and callers can test
// for that.
void FacePath(const QRNForm& npc, const char* format, QXString& path) {
  path = "";
  const QRNFile* file = npc.GetFile(0);
  if (file == nullptr) return;
  char text[512];
  // Drops the top byte of the form ID, so the name does not depend on it: 0201A696 becomes
  // 0001A696. Output longer than the buffer is cut off, not overrun.
  std::snprintf(text, sizeof text, format, file->GetFileName(), npc.GetFormID() & 0xFFFFFFu);
  path = text;
}

}  // namespace

// This path starts with "data\", while the geometry path starts at "Meshes\", so the two cannot be
// prefixed in the same way.
void QRNNPC::GetFaceTintPath(QXString& path) const {
  FacePath(*this, "data\\Textures\\Actors\\Character\\FaceGenData\\FaceTint\\%s\\%08X.dds", path);
}

void QRNNPC::GetFaceGeometryPath(QXString& path) const {
  FacePath(*this, "Meshes\\Actors\\Character\\FaceGenData\\FaceGeom\\%s\\%08X.NIF", path);
}

NiNode* QRNNPC::FindCachedHead(const QRNNPC* npc) {
  HeadCache& cache = Heads();
  std::lock_guard guard(cache.lock);
  NiPointer<NiNode>* head = cache.heads.GetValuePointer(npc);
  return head != nullptr ? static_cast<NiNode*>(*head) : nullptr;
}

// Passing null removes the entry, the same as DropCachedHead.
void QRNNPC::CacheHead(NiNode* head) {
  HeadCache& cache = Heads();
  std::lock_guard guard(cache.lock);
  if (head == nullptr) {
    cache.heads.Remove(this);
  } else {
    cache.heads.Insert(this, NiPointer<NiNode>(head));
  }
}

void QRNNPC::DropCachedHead() {
  HeadCache& cache = Heads();
  std::lock_guard guard(cache.lock);
  cache.heads.Remove(this);
}

namespace {

// The face parts' morph counts.
constexpr GameSettingTableEntry kNPCFaceGameSettings[] = {
    IntGameSetting("iNoseMorphCount", 10),
    IntGameSetting("iBrowMorphCount", 10),
    IntGameSetting("iEyeMorphCount", 10),
    IntGameSetting("iLipMorphCount", 10),
};
// Checked at compile time, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kNPCFaceGameSettings));

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> NPCFaceGameSettings() { return kNPCFaceGameSettings; }
