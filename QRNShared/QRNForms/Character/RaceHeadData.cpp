/*
 * Holds, edits, saves, resolves and compares the head data of one sex of a race. After loading,
 * slots hold raw IDs; InitItem turns them into form pointers, clears the IDs and drops what is not
 * found, with CheckHeadParts filtering the head parts by what their forms say. Methods that match
 * a form by its pointer therefore find only resolved slots. Forms keep track of their users, so
 * CopyFrom takes its owner off the old forms before replacing the lists and puts it on the new
 * ones afterwards, through one shared walk over the slots.
 */
#include "QRNShared/QRNForms/Character/RaceHeadData.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/RaceChunkIDs.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

bool HoldsForm(const std::vector<RaceFormSlot>& list, const RaceFormSlot& slot) {
  return std::find(list.begin(), list.end(), slot) != list.end();
}

// Resolves one slot for race; false (with the warning) when nothing of formType is found.
bool ResolveRaceSlot(QRNForm* race, RaceFormSlot& slot, uint8_t formType, const char* missingFormat) {
  if (slot.m_form != nullptr) return true;
  // An ID of 0 is an empty slot, not a failure: there is no warning, and ResolveRaceList tests
  // IsSet itself to drop it.
  if (slot.m_id == 0) return true;
  uint32_t id = 0;
  slot.m_form = ObjectFormLinks::Resolve(race, slot.m_id, formType, id);
  if (slot.m_form == nullptr) {
    ReportWarning(WarningCategory::MasterFile, missingFormat, id, race->GetFormEditorID(), race->GetFormID());
    // Clearing the ID leaves an empty slot, so a later pass does not warn about it again.
    slot.m_id = 0;
    return false;
  }
  slot.m_id = 0;
  return true;
}

// Resolves every slot of a list, dropping what is not found.
void ResolveRaceList(QRNForm* race, std::vector<RaceFormSlot>& list, uint8_t formType, const char* missingFormat) {
  for (size_t i = 0; i < list.size();) {
    if (!ResolveRaceSlot(race, list[i], formType, missingFormat) || !list[i].IsSet()) {
      // i stays, because the next slot has moved into this place.
      list.erase(list.begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
  }
}

void AddUser(QRNForm* form, QRNForm* user) { form->AddFormUser(user); }
void RemoveUser(QRNForm* form, QRNForm* user) { form->RemoveFormUser(user); }

void EraseForm(std::vector<RaceFormSlot>& list, const QRNForm* form) {
  std::erase_if(list, [form](const RaceFormSlot& slot) { return slot.m_form == form; });
}

}  // namespace

RaceHeadData::RaceHeadData() {
  // All bits set means every preset is available, and HasAnyData takes such words as no data.
  for (auto& group : m_morphMasks) std::fill(std::begin(group), std::end(group), 0xFFFFFFFFu);
}

bool RaceHeadData::HasAnyData() const {
  for (const auto& group : m_morphMasks) {
    for (uint32_t word : group) {
      if (word != 0xFFFFFFFFu) return true;
    }
  }
  return !m_tintMasks.empty() || !m_faceTextureSets.empty() || !m_presetNPCs.empty() || !m_hairColors.empty() ||
         !m_headParts.empty() || m_defaultHairColor.IsSet() || m_defaultFaceTextureSet.IsSet();
}

// ---- head parts ----

bool RaceHeadData::AddHeadPart(const RaceFormSlot& part) {
  if (!part.IsSet() || HoldsForm(m_headParts, part) || m_headParts.size() >= kMaxHeadParts) return false;
  m_headParts.push_back(part);
  return true;
}

bool RaceHeadData::RemoveHeadPart(const QRNForm* part) {
  const size_t before = m_headParts.size();
  EraseForm(m_headParts, part);
  return m_headParts.size() != before;
}

bool RaceHeadData::HasHeadPart(const QRNForm* part) const {
  return part != nullptr && std::any_of(m_headParts.begin(), m_headParts.end(),
                                        [part](const RaceFormSlot& slot) { return slot.m_form == part; });
}

QRNForm* RaceHeadData::FindBaseHeadPart(uint32_t type) const {
  for (const RaceFormSlot& slot : m_headParts) {
    // The cast gives null for a slot not yet resolved, so before InitItem no part is found.
    const auto* part = dynamic_cast<const VLTHeadPart*>(slot.m_form);
    if (part != nullptr && part->GetPartType() == type) return slot.m_form;
  }
  return nullptr;
}

// ---- morph presets ----

bool RaceHeadData::IsMorphPresetAvailable(uint32_t group, uint32_t preset) const {
  if (group >= kMorphGroupCount || preset >= kMaxPresets) return false;
  // Preset 70 is bit 6 of word 2, as 70 / 32 is 2 with 6 left over. The range check above keeps
  // the word index below 8.
  return (m_morphMasks[group][preset / 32] >> (preset % 32) & 1u) != 0;
}

void RaceHeadData::SetMorphPresetBit(uint32_t group, uint32_t preset, bool on) {
  if (group >= kMorphGroupCount || preset >= kMaxPresets) return;
  const uint32_t bit = 1u << (preset % 32);
  uint32_t& word = m_morphMasks[group][preset / 32];
  // Turning preset 33 off in a full mask clears bit 1 of word 1: 0xFFFFFFFF becomes 0xFFFFFFFD.
  word = on ? (word | bit) : (word & ~bit);
}

void RaceHeadData::SetMorphMask(uint32_t group, const uint32_t (&words)[kMaskWords]) {
  if (group >= kMorphGroupCount) return;
  std::copy(std::begin(words), std::end(words), m_morphMasks[group]);
}

// ---- lists ----

bool RaceHeadData::AddFaceTextureSet(const RaceFormSlot& set) {
  if (!set.IsSet() || HoldsForm(m_faceTextureSets, set)) return false;
  m_faceTextureSets.push_back(set);
  return true;
}

RaceTintMask* RaceHeadData::FindTintMask(uint16_t index) const {
  for (const auto& mask : m_tintMasks) {
    if (mask->GetIndex() == index) return mask.get();
  }
  return nullptr;
}

bool RaceHeadData::RemoveTintMask(const RaceTintMask* mask) {
  for (auto it = m_tintMasks.begin(); it != m_tintMasks.end(); ++it) {
    if (it->get() == mask) {
      // This destroys the mask, so the caller's pointer is dead from here on.
      m_tintMasks.erase(it);
      return true;
    }
  }
  return false;
}

bool RaceHeadData::MoveTintMask(uint32_t i, bool up) {
  // Of three masks, mask 2 cannot move down (3 >= 3) and mask 0 cannot move up; an empty list
  // fails the first test.
  if (i >= m_tintMasks.size() || (up && i == 0) || (!up && i + 1 >= m_tintMasks.size())) return false;
  // Only the owning pointers change places, so pointers to the masks stay valid.
  std::swap(m_tintMasks[i], m_tintMasks[up ? i - 1 : i + 1]);
  return true;
}

RaceTintMask* RaceHeadData::AddTintMask(std::unique_ptr<RaceTintMask> mask) {
  if (mask == nullptr) return nullptr;
  m_tintMasks.push_back(std::move(mask));
  // The mask lives on the heap, so the returned pointer stays good when the list grows, until the
  // mask is removed or CopyFrom replaces the masks.
  return m_tintMasks.back().get();
}

// ---- record ----

void RaceHeadData::Save(uint32_t sex) const {
    const bool female = sex != 0;
  QRNForm::AddEmptyChunk(kNAM0, false);
  QRNForm::AddEmptyChunk(female ? kFNAM : kMNAM, false);
  for (uint32_t i = 0; i < m_headParts.size(); ++i) {
    // The position is written even for an unset slot, which then has no HEAD after it.
    QRNForm::AddUInt32Chunk(RaceChunks::kINDX, i, false);
    if (m_headParts[i].IsSet()) QRNForm::AddUInt32Chunk(RaceChunks::kHEAD, m_headParts[i].GetID(), false);
  }
  for (uint32_t group = 0; group < kMorphGroupCount; ++group) {
    QRNForm::AddUInt32Chunk(RaceChunks::kMPAI, group, false);
    QRNForm::AddUInt32ArrayChunk(RaceChunks::kMPAV, m_morphMasks[group], kMaskWords, false);
  }
  for (const RaceFormSlot& npc : m_presetNPCs) QRNForm::AddUInt32Chunk(female ? RaceChunks::kRPRF : RaceChunks::kRPRM, npc.GetID(), false);
  for (const RaceFormSlot& color : m_hairColors) QRNForm::AddUInt32Chunk(female ? RaceChunks::kAHCF : RaceChunks::kAHCM, color.GetID(), false);
  for (const RaceFormSlot& set : m_faceTextureSets) QRNForm::AddUInt32Chunk(female ? RaceChunks::kFTSF : RaceChunks::kFTSM, set.GetID(), false);
  if (m_defaultFaceTextureSet.IsSet()) {
    QRNForm::AddUInt32Chunk(female ? RaceChunks::kDFTF : RaceChunks::kDFTM, m_defaultFaceTextureSet.GetID(), false);
  }
  for (const auto& mask : m_tintMasks) mask->Save();
}

// ---- after loading ----

namespace {

// Why part may not be one of sex's head parts (null when it may).
const char* HeadPartRefusal(const VLTHeadPart* part, uint32_t sex) {
  // Tested first, so a part that fails both checks is reported as an extra part. Both texts take
  // part name, part ID, race name and race ID; the second also takes the gender, which
  // CheckHeadParts passes in either case.
  if ((part->GetPartFlags() & VLTHeadPart::kFlagExtraPart) != 0) {
    return "Default hair part %s (%08X) for Race '%s' (%08X) is an extra part and cannot be used.";
  }
  // Sex 0 refuses a part that carries kFlagFemale, sex 1 one that carries kFlagMale; a part with
  // neither flag suits both.
  const uint8_t otherSexOnly = sex == 0 ? VLTHeadPart::kFlagFemale : VLTHeadPart::kFlagMale;
  if ((part->GetPartFlags() & otherSexOnly) != 0) {
    return "Default hair part %s (%08X) for Race '%s' (%08X) is not valid for gender %s and cannot be used.";
  }
  return nullptr;
}

}  // namespace

void RaceHeadData::InitItem(QRNForm* race, uint32_t sex, uint16_t& tintIndexCounter) {
  if (race == nullptr) return;
  // 1. Head parts; CheckHeadParts drops duplicates and invalid ones afterwards.
  for (size_t i = 0; i < m_headParts.size();) {
    RaceFormSlot& slot = m_headParts[i];
    if (slot.m_form == nullptr) {
      uint32_t id = 0;
      slot.m_form = ObjectFormLinks::Resolve(race, slot.m_id, kFormTypeHDPT, id);
      // The form found must also be a VLTHeadPart, since CheckHeadParts reads type and flags
      // through that class.
      if (slot.m_form != nullptr && dynamic_cast<VLTHeadPart*>(slot.m_form) == nullptr) {
        // The race has to leave the form's users while the pointer is still at hand.
        slot.m_form->RemoveFormUser(race);
        slot.m_form = nullptr;
      }
      if (slot.m_form == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Could not find head part (%08X) for race '%s' (%08X).", id,
                      race->GetFormEditorID(), race->GetFormID());
        m_headParts.erase(m_headParts.begin() + std::ptrdiff_t(i));
        continue;
      }
      slot.m_id = 0;
    }
    ++i;
  }
  // Has to follow the loop: it judges parts by their forms and passes over a slot without one.
  CheckHeadParts(race, sex);
  // 2, 3. The defaults.
  ResolveRaceSlot(race, m_defaultHairColor, kFormTypeCLFM, "Could not find hair color form (%08X) for Race '%s' (%08X).");
  ResolveRaceSlot(race, m_defaultFaceTextureSet, kFormTypeTXST,
                  "Could not find face details texture set (%08X) for Race '%s' (%08X).");
  // 4. Face texture sets.
  ResolveRaceList(race, m_faceTextureSets, kFormTypeTXST, "Unable to find complexion texture set (%08X) on '%s' (%08X)");
  // 5. Tint masks: a preset whose colour is gone takes its value and index along.
  for (const auto& mask : m_tintMasks) {
    // The result is not needed: a mask whose default colour is missing stays, with that slot
    // empty.
    ResolveRaceSlot(race, mask->GetDefaultColor(), kFormTypeCLFM, "Unable to find color form (%08X) on '%s' (%08X)");
    std::vector<RaceFormSlot>& colors = mask->GetPresetColors();
    for (uint32_t j = 0; j < colors.size();) {
      if (!ResolveRaceSlot(race, colors[j], kFormTypeCLFM, "Unable to find color form (%08X) on '%s' (%08X)") ||
          !colors[j].IsSet()) {
        mask->RemovePresetAt(j);
        continue;
      }
      ++j;
    }
    // Defaults a record left out stand at 0, so the arrays stay parallel.
    mask->GetPresetDefaults().resize(colors.size(), 0.0f);
    // Indices already there are kept. With the counter at 10, a mask of three presets gets 11, 12
    // and 13, and the next mask without indices goes on at 14, because the counter is the
    // caller's.
    if (mask->GetPresetIndices().empty()) {
      for (uint32_t j = 0; j < colors.size(); ++j) mask->GetPresetIndices().push_back(++tintIndexCounter);
    }
  }
  // 6. Preset NPCs carry the preset-face flag.
  ResolveRaceList(race, m_presetNPCs, kFormTypeNPC_, "Unable to find preset NPC (%08X) on '%s' (%08X)");
  for (const RaceFormSlot& npc : m_presetNPCs) {
    // This marks the NPC form itself. A form of another class stays in the list without the flag.
    if (auto* actor = dynamic_cast<QRNActorBaseData*>(npc.m_form)) actor->SetFlag(QRNActorBase::kFlagPresetFace, true);
  }
  // 7. Hair colours.
  ResolveRaceList(race, m_hairColors, kFormTypeCLFM, "Unable to find hair color form (%08X) on '%s' (%08X)");
}

void RaceHeadData::CheckHeadParts(QRNForm* race, uint32_t sex) {
  bool seenType[VLTHeadPart::kTypeCount] = {};
  for (size_t i = 0; i < m_headParts.size();) {
    auto* part = dynamic_cast<VLTHeadPart*>(m_headParts[i].m_form);
    if (part == nullptr) {
      ++i;
      continue;
    }
    const uint32_t type = part->GetPartType();
    const bool baseType = VLTHeadPart::IsSingleInstanceType(type);
    const char* refusal = nullptr;
    // Among types that allow one part, the first in the list wins. A second one goes without a
    // warning, because refusal stays null; the type is checked against kTypeCount before it
    // indexes seenType.
    bool drop = baseType && type < VLTHeadPart::kTypeCount && seenType[type];
    if (!drop) {
      refusal = HeadPartRefusal(part, sex);
      drop = refusal != nullptr;
    }
    if (refusal != nullptr && race != nullptr) {
      ReportWarning(WarningCategory::MasterFile, refusal, part->GetFormEditorID(), part->GetFormID(),
                    race->GetFormEditorID(), race->GetFormID(), sex == 0 ? "Male" : "女性");
    }
    if (drop) {
      if (race != nullptr) part->RemoveFormUser(race);
      m_headParts.erase(m_headParts.begin() + std::ptrdiff_t(i));
      continue;
    }
    // Noted only for a part that stays, so a refused part does not shut out a valid one of the
    // same type further down.
    if (baseType && type < VLTHeadPart::kTypeCount) seenType[type] = true;
    ++i;
  }
}

// ---- copy, compare, users ----

void RaceHeadData::CopyFrom(const RaceHeadData& other, QRNForm* owner) {
  // Copying onto itself would empty m_tintMasks before they are read.
  if (&other == this) return;
  // Must run while the lists still name the old forms. With a null owner the copy leaves the
  // forms' users alone.
  if (owner != nullptr) RemoveUsers(owner);
  m_defaultHairColor = other.m_defaultHairColor;
  m_defaultFaceTextureSet = other.m_defaultFaceTextureSet;
  m_headParts = other.m_headParts;
  m_tintMasks.clear();
  // New mask objects are made, since each head data owns its masks. m_skinToneReported is not
  // copied.
  for (const auto& mask : other.m_tintMasks) m_tintMasks.push_back(std::make_unique<RaceTintMask>(*mask));
  m_faceTextureSets = other.m_faceTextureSets;
  std::copy(&other.m_morphMasks[0][0], &other.m_morphMasks[0][0] + kMorphGroupCount * kMaskWords, &m_morphMasks[0][0]);
  m_presetNPCs = other.m_presetNPCs;
  m_hairColors = other.m_hairColors;
  if (owner != nullptr) AddUsers(owner);
}

bool RaceHeadData::IsDifferent(const RaceHeadData& other) const {
  // Lists are compared slot by slot in order, so the same head parts in another order count as
  // different. Equal mask counts here let the loop below index both sides.
  if (!(m_defaultHairColor == other.m_defaultHairColor) || !(m_defaultFaceTextureSet == other.m_defaultFaceTextureSet) ||
      m_headParts != other.m_headParts || m_faceTextureSets != other.m_faceTextureSets ||
      m_tintMasks.size() != other.m_tintMasks.size()) {
    return true;
  }
  for (size_t i = 0; i < m_tintMasks.size(); ++i) {
    const RaceTintMask& mine = *m_tintMasks[i];
    const RaceTintMask& theirs = *other.m_tintMasks[i];
    if (mine.GetIndex() != theirs.GetIndex() || mine.GetTexture() != theirs.GetTexture() ||
        !(mine.GetDefaultColor() == theirs.GetDefaultColor()) || mine.GetMaskType() != theirs.GetMaskType() ||
        mine.GetPresetCount() != theirs.GetPresetCount()) {
      return true;
    }
    // Masks get their indices in InitItem if they had none, so indices are compared only when both
    // sides have them.
    const bool compareIndices = !mine.GetPresetIndices().empty() && !theirs.GetPresetIndices().empty();
    for (uint32_t j = 0; j < mine.GetPresetCount(); ++j) {
      if (!(mine.GetPresetColors()[j] == theirs.GetPresetColors()[j])) return true;
      // A missing default counts as 0, the value InitItem fills in.
      const float a = j < mine.GetPresetDefaults().size() ? mine.GetPresetDefaults()[j] : 0.0f;
      const float b = j < theirs.GetPresetDefaults().size() ? theirs.GetPresetDefaults()[j] : 0.0f;
      if (a != b) return true;
      if (compareIndices && j < mine.GetPresetIndices().size() && j < theirs.GetPresetIndices().size() &&
          mine.GetPresetIndices()[j] != theirs.GetPresetIndices()[j]) {
        return true;
      }
    }
  }
  if (!std::equal(&m_morphMasks[0][0], &m_morphMasks[0][0] + kMorphGroupCount * kMaskWords, &other.m_morphMasks[0][0])) {
    return true;
  }
  return m_presetNPCs != other.m_presetNPCs || m_hairColors != other.m_hairColors;
}

void RaceHeadData::ForEachForm(void (*visit)(QRNForm* form, QRNForm* user), QRNForm* user) const {
  if (user == nullptr) return;
  auto one = [&](const RaceFormSlot& slot) {
    // Slots not yet resolved are passed over. A form held in two slots is visited twice, on adding
    // and on removing alike, so the two balance.
    if (slot.m_form != nullptr) visit(slot.m_form, user);
  };
  one(m_defaultHairColor);
  one(m_defaultFaceTextureSet);
  for (const RaceFormSlot& slot : m_headParts) one(slot);
  for (const RaceFormSlot& slot : m_presetNPCs) one(slot);
  for (const RaceFormSlot& slot : m_hairColors) one(slot);
  for (const auto& mask : m_tintMasks) {
    for (const RaceFormSlot& slot : mask->GetPresetColors()) one(slot);
  }
  for (const RaceFormSlot& slot : m_faceTextureSets) one(slot);
}

void RaceHeadData::AddUsers(QRNForm* form) const { ForEachForm(&AddUser, form); }

void RaceHeadData::RemoveUsers(QRNForm* form) const { ForEachForm(&RemoveUser, form); }

void RaceHeadData::RemoveFormReferences(const QRNForm* deletedForm) {
  // Unresolved slots also have a null form, so a null deletedForm would match them and wipe them
  // out.
  if (deletedForm == nullptr) return;
  if (m_defaultHairColor.m_form == deletedForm) m_defaultHairColor = RaceFormSlot();
  if (m_defaultFaceTextureSet.m_form == deletedForm) m_defaultFaceTextureSet = RaceFormSlot();
  EraseForm(m_headParts, deletedForm);
  EraseForm(m_presetNPCs, deletedForm);
  EraseForm(m_hairColors, deletedForm);
  EraseForm(m_faceTextureSets, deletedForm);
  for (const auto& mask : m_tintMasks) {
    if (mask->GetDefaultColor().m_form == deletedForm) mask->GetDefaultColor() = RaceFormSlot();
    std::vector<RaceFormSlot>& colors = mask->GetPresetColors();
    // Goes from the end, so a removal only shifts presets already seen: 3 presets are visited as
    // 2, 1, 0, and an empty list ends at once.
    for (uint32_t j = uint32_t(colors.size()); j-- > 0;) {
      if (colors[j].m_form == deletedForm) mask->RemovePresetAt(j);
    }
  }
}

bool RaceHeadData::CanCheckIn(const QRNFormList* list, QRNForm* race) const {
  auto ok = [&](const RaceFormSlot& slot) {
    // A slot without a form refers to nothing yet and does not block the check-in.
    return slot.m_form == nullptr || QRNForm::CanCheckInReference(slot.m_form, race, list);
  };
  auto allOk = [&](const std::vector<RaceFormSlot>& slots) { return std::all_of(slots.begin(), slots.end(), ok); };
  if (!ok(m_defaultHairColor) || !ok(m_defaultFaceTextureSet) || !allOk(m_headParts) || !allOk(m_faceTextureSets)) {
    return false;
  }
  for (const auto& mask : m_tintMasks) {
    if (!allOk(mask->GetPresetColors())) return false;
  }
  return allOk(m_presetNPCs) && allOk(m_hairColors);
}

// Goes through the same slots as CanCheckIn but does not stop at the first failure, so that
// message can name more than one form.
void RaceHeadData::ReportReferences(const QRNFormList* list, QRNForm* race, QXString& message) const {
  auto report = [&](const RaceFormSlot& slot, const char* format) {
    ObjectFormLinks::AppendFailing(slot.m_form, race, list, format, message);
  };
  report(m_defaultHairColor, "DefHairColor (%08X) '%s', ");
  report(m_defaultFaceTextureSet, "DefaultFaceDetailsTextureSet (%08X) '%s', ");
  for (const RaceFormSlot& slot : m_headParts) report(slot, "head part (%08X) '%s', ");
  for (const RaceFormSlot& slot : m_faceTextureSets) report(slot, "texture set (%08X) '%s', ");
  for (const auto& mask : m_tintMasks) {
    for (const RaceFormSlot& slot : mask->GetPresetColors()) report(slot, "color form (%08X) '%s', ");
  }
  for (const RaceFormSlot& slot : m_presetNPCs) report(slot, "NPC (%08X) '%s', ");
  for (const RaceFormSlot& slot : m_hairColors) report(slot, "hair color (%08X) '%s', ");
}
