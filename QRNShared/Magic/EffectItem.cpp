/*
 * Holds one effect's setting, magnitude, area and duration, and keeps a cached cost that is
 * recomputed when they change through the setters, a load or a copy. Stored and effective values
 * differ: the getters give 0 where the setting's flags rule a value out, while Save writes what is
 * stored. Cost, comparison, copying and description text use the effective values. A setting that
 * is not available yet is kept as a pending ID until SetEffectSetting supplies the pointer. The
 * setting is not owned, so user records are added and removed on it in the owning form's name.
 */
#include "QRNShared/Magic/EffectItem.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/GameFormulas.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

constexpr uint32_t kItemEFID = MakeChunkID("EFID");
constexpr uint32_t kItemEFIT = MakeChunkID("EFIT");
constexpr uint32_t kItemCTDA = MakeChunkID("CTDA");
// The actor value flag whose magnitudes are fractions shown as percentages.
constexpr uint32_t kActorValuePercentFlag = 0x200000;
constexpr uint32_t kItemDeliveryAimed = 2;
constexpr uint32_t kItemCastingConcentration = 2;

// A null setting has no flags, so an effect without one accepts and reports its values
// unrestricted.
bool HasSettingFlag(const EffectSetting* setting, uint32_t flag) {
  return setting != nullptr && (setting->GetFlags() & flag) != 0;
}

}  // namespace

EffectItem::EffectItem(EffectSetting* setting, float magnitude, int32_t duration, int32_t area)
    : m_magnitude(magnitude), m_area(area), m_duration(duration), m_setting(setting) {
  UpdateCost();
}

// Starts from the member defaults, so a value that CopyFrom declines to take stays 0 here.
EffectItem::EffectItem(const EffectItem& other) { CopyFrom(other); }

void EffectItem::SetEffectSetting(EffectSetting* setting) {
  m_setting = setting;
  // The pointer now decides the setting; a leftover ID would be saved in its place whenever the
  // pointer is null.
  m_pendingSettingID = 0;
  UpdateCost();
}

bool EffectItem::SetMagnitude(float magnitude) {
  // NaN needs its own test because NaN < 0 is false and would pass the range check.
  if (HasSettingFlag(m_setting, EffectSetting::kFlagNoMagnitude) || std::isnan(magnitude) || magnitude < 0.0f) {
    return false;
  }
  m_magnitude = magnitude;
  UpdateCost();
  return true;
}

bool EffectItem::SetArea(int32_t area) {
  if (HasSettingFlag(m_setting, kFlagNoArea) || area < 0) return false;
  m_area = area;
  UpdateCost();
  return true;
}

bool EffectItem::SetDuration(int32_t duration) {
  if (HasSettingFlag(m_setting, EffectSetting::kFlagNoDuration) || duration < 0) return false;
  m_duration = duration;
  UpdateCost();
  return true;
}

// The stored magnitude survives behind the flag: with 25 stored, a no-magnitude setting gives 0
// here, and switching to a setting without the flag gives 25 again.
float EffectItem::GetMagnitude() const {
  return HasSettingFlag(m_setting, EffectSetting::kFlagNoMagnitude) ? 0.0f : m_magnitude;
}

int32_t EffectItem::GetArea() const { return HasSettingFlag(m_setting, kFlagNoArea) ? 0 : m_area; }

int32_t EffectItem::GetDuration() const {
  return HasSettingFlag(m_setting, EffectSetting::kFlagNoDuration) ? 0 : m_duration;
}

float EffectItem::GetTotalDuration() const {
  // A no-duration setting still contributes its taper. With duration 10 and taper 2.5 the total is
  // 12.5; with the flag set it is 2.5.
  return float(GetDuration()) + (m_setting != nullptr ? m_setting->GetTaperDuration() : 0.0f);
}

// Rounds down for display and sums, so a raw cost of 12.9 counts as 12; GetRawCost keeps the
// fraction.
int32_t EffectItem::GetCost() const { return int32_t(std::floor(m_cost)); }

bool EffectItem::IsHostile() const { return HasSettingFlag(m_setting, EffectSetting::kFlagHostile); }

const char* EffectItem::GetSettingName() const { return m_setting != nullptr ? m_setting->GetFullName() : nullptr; }

// Turning the flag on overwrites the stored area, and turning it off does not bring the earlier
// one back. Without a setting only the flag changes.
void EffectItem::SetAutoCalc(bool autoCalc) {
  m_autoCalc = autoCalc;
  if (autoCalc && m_setting != nullptr) {
    m_area = m_setting->GetData().m_spellmakingArea;
    UpdateCost();
  }
}

void EffectItem::UpdateCost() {
  // Without a setting there is no base cost nor flags to compute from.
  if (m_setting == nullptr) {
    m_cost = 0.0f;
    return;
  }
  // Effective values go in, so a magnitude, area or duration ruled out by a flag enters the
  // formula as 0. Anything that writes these members directly has to call this method afterwards,
  // or GetCost returns an old figure.
  m_cost = GetMagicCost(m_setting->GetBaseCost(), GetArea(), GetDuration(), GetMagnitude(),
                        m_setting->GetDelivery() == kItemDeliveryAimed,
                        m_setting->GetCastingType() == kItemCastingConcentration);
}

void EffectItem::CopyFrom(const EffectItem& other, QRNForm* owner) {
  // The setting is taken first because the flag tests below must use the new setting's flags, not
  // those of the one being replaced.
  m_setting = other.m_setting;
  m_pendingSettingID = other.m_pendingSettingID;
  const float magnitude = other.GetMagnitude();
  // Where the flag forbids a magnitude, this item keeps its own stored number, not the other's. A
  // negative or NaN magnitude fails the >= test and is skipped as well; area and duration follow
  // the same pattern.
  if (!HasSettingFlag(m_setting, EffectSetting::kFlagNoMagnitude) && magnitude >= 0.0f) m_magnitude = magnitude;
  const int32_t area = other.GetArea();
  if (!HasSettingFlag(m_setting, kFlagNoArea) && area >= 0) m_area = area;
  const int32_t duration = other.GetDuration();
  if (!HasSettingFlag(m_setting, EffectSetting::kFlagNoDuration) && duration >= 0) m_duration = duration;
  // With no owner given, the copied conditions are assigned the owner of the source's conditions.
  m_conditions.CopyFrom(other.m_conditions, owner != nullptr ? owner : other.m_conditions.GetOwner());
  m_filter = other.m_filter;
  m_openingCost = other.m_openingCost;
  m_itemCost = other.m_itemCost;
  m_autoCalc = other.m_autoCalc;
  // The cost is computed anew instead of copied, since the stored values may differ from the
  // source's.
  UpdateCost();
}

bool EffectItem::IsDifferent(const EffectItem& other) const {
  if (m_setting != other.m_setting || m_pendingSettingID != other.m_pendingSettingID) return true;
  // Effective values are compared, so stored magnitudes of 5 and 9 under a no-magnitude setting
  // are equal. The filter, the dialog costs and the auto-calc flag do not count as differences.
  if (GetMagnitude() != other.GetMagnitude() || GetArea() != other.GetArea() || GetDuration() != other.GetDuration()) {
    return true;
  }
  return m_conditions.IsDifferent(other.m_conditions);
}

// Expects a valid file placed on a sub-record. EFID is not handled here and returns false, so the
// caller reads it and sets the setting or the pending ID before EFIT arrives; otherwise the
// warning below is raised.
bool EffectItem::Load(QRNFile* file, const char* itemName) {
  const uint32_t code = file->GetChunkType();
  if (code == kItemCTDA) {
    m_conditions.LoadItem(file);
    return true;
  }
  if (code != kItemEFIT) return false;
  m_magnitude = 0.0f;
  m_area = 0;
  m_duration = 0;
  // A short EFIT gives what it has; the rest stays 0.
  uint8_t block[kEFITSize] = {};
  if (const uint8_t* data = file->GetChunkPointer()) {
    // Copies at most 12 bytes into the zeroed block. An 8-byte EFIT gives magnitude and area with
    // duration 0, and the excess of a longer one is ignored.
    std::memcpy(block, data, std::min<uint32_t>(file->GetChunkSize(), kEFITSize));
  }
  const bool swapped = file->NeedsByteSwap();
  const uint32_t magnitudeWord = QRNRecordBuffer::GetUInt32(block, swapped);
  // The same four bytes are read in two ways. In form version 21 the word 10 is the integer 10 and
  // becomes 10.0; from version 22 on, 10.0 is held as the float bits 0x41200000.
  m_magnitude = file->GetFormVersion() >= kFloatMagnitudeVersion ? QRNRecordBuffer::BitsFloat(magnitudeWord)
                                                                 : float(int32_t(magnitudeWord));
  m_area = int32_t(QRNRecordBuffer::GetUInt32(block + 4, swapped));
  m_duration = int32_t(QRNRecordBuffer::GetUInt32(block + 8, swapped));
  // A setting still to be resolved (named by a later group) is not unknown.
  if (m_setting == nullptr && m_pendingSettingID == 0) {
    ReportWarning(WarningCategory::Magic, "Unknown EffectSetting encountered when loading EffectItem in spell '%s'",
                  itemName != nullptr ? itemName : "{unknown}");
  }
  // While the setting is only a pending ID this gives 0; the real cost comes when SetEffectSetting
  // is called.
  UpdateCost();
  return true;
}

void EffectItem::Save() const {
  const bool swapped = IsByteSwappedSave();
  // Falls back to the pending ID, so saving before the setting is resolved keeps the link.
  const uint32_t id = m_setting != nullptr ? m_setting->GetFormID() : m_pendingSettingID;
  QRNForm::AddUInt32Chunk(kItemEFID, id, false);
  uint8_t block[kEFITSize];
  // The stored magnitude is written, not the effective one, so a number hidden by a flag survives
  // a save and reload.
  QRNRecordBuffer::PutUInt32(block, QRNRecordBuffer::FloatBits(m_magnitude), swapped);
  QRNRecordBuffer::PutUInt32(block + 4, uint32_t(m_area), swapped);
  QRNRecordBuffer::PutUInt32(block + 8, uint32_t(m_duration), swapped);
  QRNForm::AddChunk(kItemEFIT, block, kEFITSize);
  m_conditions.SaveItems();
}

void EffectItem::BuildDescription(std::string& out, const char* prefix, const char* suffix) const {
  out.clear();
  if (m_setting == nullptr) return;
  const char* text = m_setting->GetDescription().GetText();
  if (text == nullptr) return;
  // Text without a tag is copied as it is, with neither prefix nor suffix.
  if (std::strchr(text, '<') == nullptr) {
    out = text;
    return;
  }
  prefix = prefix != nullptr ? prefix : "";
  suffix = suffix != nullptr ? suffix : "";
  const uint32_t flags = m_setting->GetFlags();
  const char* at = text;
  while (*at != '\0') {
    const char* open = std::strchr(at, '<');
    const char* close = open != nullptr ? std::strchr(open, '>') : nullptr;
    if (open == nullptr || close == nullptr) {
      out += at;  // text after the last tag, or a "<" that is never closed
      break;
    }
    out.append(at, size_t(open - at));
    // Inside the tag: the name, then an optional ".modifier" and "=value".
    const std::string inside(open + 1, size_t(close - open - 1));
    const size_t nameEnd = inside.find_first_of(".=");
    const std::string name = inside.substr(0, nameEnd);
    std::string modifier;
    if (nameEnd != std::string::npos && inside[nameEnd] == '.') {
      const size_t modifierEnd = inside.find('=', nameEnd + 1);
      modifier = inside.substr(nameEnd + 1, modifierEnd == std::string::npos ? std::string::npos
                                                                             : modifierEnd - nameEnd - 1);
    }
    std::string replacement;
    char number[64];
    auto numbered = [&](uint32_t noFlag, int32_t value) {
      // Leaving replacement empty makes the whole tag vanish from the text, prefix and suffix
      // included.
      if ((flags & noFlag) != 0) return;
      std::snprintf(number, sizeof number, "%d", int(value));
      replacement = std::string(prefix) + number + suffix;
    };
    if (strcasecmp(name.c_str(), "MAG") == 0) {
      double magnitude = GetMagnitude();
      const int32_t actorValue = m_setting->GetPrimaryActorValue();
      // An actor value of -1 means none and is not looked up. For a percentage value a magnitude
      // of 0.25 is shown as 25; the cast below then drops any fraction, so 12.7 becomes 12.
      if (actorValue != -1 && HasActorValueFlag(uint32_t(actorValue), kActorValuePercentFlag)) magnitude *= 100.0;
      numbered(EffectSetting::kFlagNoMagnitude, int32_t(magnitude));
    } else if (strcasecmp(name.c_str(), "DUR") == 0) {
      numbered(EffectSetting::kFlagNoDuration, GetDuration());
    } else if (strcasecmp(name.c_str(), "AREA") == 0) {
      numbered(kFlagNoArea, GetArea());
    } else {
      replacement = std::string(prefix) + name + suffix;
    }
    // Tag names match in any case, but "Cap" must be spelt exactly so. The first character of the
    // replacement is raised, which is the prefix's when there is one; the empty test protects the
    // [0] access.
    if (modifier.find("Cap") != std::string::npos && !replacement.empty()) {
      // The cast to unsigned char is required, as toupper is undefined for negative char values.
      replacement[0] = char(std::toupper(static_cast<unsigned char>(replacement[0])));
    }
    out += replacement;
    at = close + 1;
  }
}

void EffectItem::InitItem(QRNForm* owner) {
  // An owner already initialized has its user records in place, so a repeat call must not add them
  // again. The caller therefore runs this before the owner is marked initialized.
  if (owner == nullptr || owner->IsInitialized()) return;
  if (m_setting != nullptr) m_setting->AddFormUser(owner);
  m_conditions.InitItems(owner);
}

// Unlike InitItem this does not look at the owner's state, so each call has to be paired with one
// RemoveFormUses.
void EffectItem::AddFormUses(QRNForm* owner) {
  if (owner != nullptr && m_setting != nullptr) m_setting->AddFormUser(owner);
  m_conditions.AddFormUses(owner);
}

void EffectItem::RemoveFormUses(QRNForm* owner) {
  if (owner != nullptr && m_setting != nullptr) m_setting->RemoveFormUser(owner);
  m_conditions.RemoveFormUses(owner);
}

void EffectItem::RemoveReferencesTo(const QRNForm* form) {
  m_conditions.RemoveFormReferences(form);
  // Only the pointer is dropped, with no RemoveFormUser call on the form that is going away.
  // UpdateCost then sets the cost to 0, as no setting is left.
  if (form != nullptr && m_setting == form) {
    m_setting = nullptr;
    UpdateCost();
  }
}

bool EffectItem::CheckReferences(QRNForm* owner, const QRNFormList* list) const {
  // An effect without a setting has nothing to check in and passes. Only the setting is tested
  // here, not the conditions.
  return m_setting == nullptr || QRNForm::CanCheckInReference(m_setting, owner, list);
}

void EffectItem::ReportReferences(QRNForm* owner, const QRNFormList* list, QXString& text) const {
  ObjectFormLinks::AppendFailing(m_setting, owner, list, "MagicEffect (%08X) '%s', ", text);
}

namespace {

// The words an effect item's text is built from.
constexpr GameSettingTableEntry kEffectItemGameSettings[] = {
    TextGameSetting("sMagicEffectItemFor", "for"),
    TextGameSetting("sMagicEffectItemOn", "on"),
    TextGameSetting("sMagicEffectItemIn", "in"),
    TextGameSetting("sMagicEffectItemSecondsSingular", "sec"),
    TextGameSetting("sMagicEffectItemPercent", "%"),
    TextGameSetting("sMagicEffectItemPointsSingular", "pt"),
    TextGameSetting("sMagicEffectItemSecondsPlural", "secs"),
    TextGameSetting("sMagicEffectItemPointsPlural", "pts"),
    TextGameSetting("sMagicEffectItemFeet", "ft"),
    TextGameSetting("sMagicEffectItemLock", "Lock"),
    TextGameSetting("sMagicEffectItemCreateLock", "Create"),
    TextGameSetting("sMagicEffectItemUpToLevel", "up to level"),
    TextGameSetting("sMagicEffectItemFortify", "Fortify"),
    TextGameSetting("sMagicEffectItemRestore", "Restore"),
    TextGameSetting("sMagicEffectItemDrain", "Drain"),
    TextGameSetting("sMagicEffectItemDamage", "Damage"),
    TextGameSetting("sMagicEffectItemAbsorb", "Absorb"),
    TextGameSetting("sMagicDeliveryStrike", "Strike"),
};
// Checked at compile time, so a table that breaks the rules stops the build.
static_assert(IsGameSettingTableSound(kEffectItemGameSettings));

}  // namespace

// The span points into a table with static storage, so callers may keep it for the life of the
// program.
std::span<const GameSettingTableEntry> EffectItemGameSettings() { return kEffectItemGameSettings; }
