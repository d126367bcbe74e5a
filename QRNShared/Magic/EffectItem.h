#pragma once
// EffectItem: one effect of a magic item: a magic effect (EffectSetting, not
// owned) applied with a magnitude, an area and a duration, gated by its
// conditions, with a cost derived from those values. The owning magic item
// owns its effect items. Record: EFID (u32 setting ID), EFIT 12 {f32
// magnitude, u32 area, u32 duration}, then the conditions' CTDA groups.
// UI thread.

#include <cstdint>
#include <string>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Magic/EffectSetting.h"

class QRNFile;
#include "QRNShared/QRNForms/QRNForm.h"
class QXString;

class EffectItem {
 public:
  static constexpr uint32_t kEFITSize = 12;
  // Below this record form version EFIT holds the magnitude as an i32.
  static constexpr uint16_t kFloatMagnitudeVersion = 22;
  // Effect flag: the effect is left out of the item's cost.
  static constexpr uint32_t kFlagNoCost = 0x01000000;
  static constexpr uint32_t kFlagNoArea = 0x800;

  EffectItem() = default;
  // From a setting; the stored values start as given (callers pass zeros).
  EffectItem(EffectSetting* setting, float magnitude, int32_t duration, int32_t area);
  // A copy of other (CopyFrom).
  explicit EffectItem(const EffectItem& other);
  EffectItem& operator=(const EffectItem&) = delete;

  EffectSetting* GetEffectSetting() const { return m_setting; }
  // Stores setting (null: none) and recomputes the cost.
  void SetEffectSetting(EffectSetting* setting);
  // The setting's form ID read from EFID while the setting is not loaded yet
  // (magic effects come after spells in a file); 0 once resolved.
  uint32_t GetPendingSettingID() const { return m_pendingSettingID; }
  void SetPendingSettingID(uint32_t id) { m_pendingSettingID = id; }

  // Refused (false, nothing changes) when the setting's no-magnitude,
  // no-area or no-duration flag is set, or the value is negative (or, for
  // the magnitude, not a number); otherwise stored and the cost recomputed.
  bool SetMagnitude(float magnitude);
  bool SetArea(int32_t area);
  bool SetDuration(int32_t duration);
  // The effective values: 0 where the setting's flag says so.
  float GetMagnitude() const;
  int32_t GetArea() const;
  int32_t GetDuration() const;
  // The stored values, as EFIT writes them.
  float GetStoredMagnitude() const { return m_magnitude; }
  int32_t GetStoredArea() const { return m_area; }
  int32_t GetStoredDuration() const { return m_duration; }
  // Effective duration plus the setting's (effective) taper duration.
  float GetTotalDuration() const;
  // The cost rounded down; 0 without a setting.
  int32_t GetCost() const;
  float GetRawCost() const { return m_cost; }
  bool IsHostile() const;
  const char* GetSettingName() const;
  // Stores the flag; when true the stored area becomes the setting's spell-making area.
  void SetAutoCalc(bool autoCalc);
  bool IsAutoCalc() const { return m_autoCalc; }
  void UpdateCost();

  // The dialog context (the effect dialog's filter and opening costs).
  EffectSetting* GetFilter() const { return m_filter; }
  void SetFilter(EffectSetting* filter) { m_filter = filter; }
  int32_t GetOpeningCost() const { return m_openingCost; }
  void SetOpeningCost(int32_t cost) { m_openingCost = cost; }
  int32_t GetItemCost() const { return m_itemCost; }
  void SetItemCost(int32_t cost) { m_itemCost = cost; }

  QRNCondition& GetConditions() { return m_conditions; }
  const QRNCondition& GetConditions() const { return m_conditions; }

  // Takes the other's setting, its effective values where this setting
  // allows them and they are not negative, its conditions (owned by owner)
  // and dialog context.
  void CopyFrom(const EffectItem& other, QRNForm* owner = nullptr);
  // Setting (identity), effective magnitude, area and duration, conditions.
  bool IsDifferent(const EffectItem& other) const;
  // The current sub-record: CTDA to the conditions, EFIT into the values
  // (the record's form version decides the magnitude's type); false for any other.
  bool Load(QRNFile* file, const char* itemName);
  // EFID, EFIT and the conditions, in the save's byte order.
  void Save() const;
  // The setting's description with its <MAG>, <DUR>, <AREA> tags (and any
  // other tag as its name) replaced, each number between prefix and suffix.
  void BuildDescription(std::string& out, const char* prefix, const char* suffix) const;

  // Form uses: the setting and the conditions' forms.
  void InitItem(QRNForm* owner);
  void AddFormUses(QRNForm* owner);
  void RemoveFormUses(QRNForm* owner);
  // Drops form where it is the setting.
  void RemoveReferencesTo(const QRNForm* form);
  bool CheckReferences(QRNForm* owner, const QRNFormList* list) const;
  // "MagicEffect (%08X) '%s', " for a failing setting.
  void ReportReferences(QRNForm* owner, const QRNFormList* list, QXString& text) const;

 private:
  float m_magnitude = 0.0f;
  int32_t m_area = 0;
  int32_t m_duration = 0;
  EffectSetting* m_setting = nullptr;
  uint32_t m_pendingSettingID = 0;
  float m_cost = 0.0f;
  QRNCondition m_conditions;
  EffectSetting* m_filter = nullptr;
  int32_t m_openingCost = 0;
  int32_t m_itemCost = 0;
  bool m_autoCalc = false;
};
