#pragma once
// MagicItem: the base of the forms that carry magic effects (spells,
// scrolls, enchantments, potions, ingredients): a bound object with a name,
// keywords and an ordered list of owned effect items (at most 255), plus the
// subclass's data block (SPIT or ENIT). Casting type 3 and delivery 5 stand
// for none, as new magic items start.
//
// Record, after EDID, VMAD and OBND: FULL; KSIZ, KWDA; the subclass's
// components (SaveComponentChunks); the data block; then per effect EFID,
// EFIT and its CTDA groups. An EFID may name a magic effect of a later group
// (magic effects come after spells in a file): it is resolved at InitItem.
// UI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/Magic/EffectItem.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class MagicItem;

// Visits the effect list's slots in order while Visit returns 1.
class MagicItemTraversalFunctor {
 public:
  virtual ~MagicItemTraversalFunctor() = default;
  virtual uint32_t Visit(EffectItem* effect) = 0;
};

// Stops at the first effect that Matches; the found index is its position (-1 until found).
class MagicItemFindFunctor : public MagicItemTraversalFunctor {
 public:
  virtual bool Matches(EffectItem* effect) = 0;
  uint32_t Visit(EffectItem* effect) override;
  int32_t m_foundIndex = -1;
  uint32_t m_visitedCount = 0;
};

// A non-null effect whose setting has the keyword.
class MagicItemFindKeywordFunctor : public MagicItemFindFunctor {
 public:
  explicit MagicItemFindKeywordFunctor(const QRNForm* keyword) : m_keyword(keyword) {}
  bool Matches(EffectItem* effect) override;
  const QRNForm* m_keyword;
};

// That very effect item.
class FindEqualsFunctor : public MagicItemFindFunctor {
 public:
  explicit FindEqualsFunctor(const EffectItem* effect) : m_effect(effect) {}
  bool Matches(EffectItem* effect) override { return effect == m_effect; }
  const EffectItem* m_effect;
};

// The costliest effect: a strictly greater cost replaces the best (start -1,
// so the first of equal costs and a cost of 0 can win); effects left out of
// the cost never count; delivery 5 means any.
class GetCostliestEffectFunctor : public MagicItemTraversalFunctor {
 public:
  GetCostliestEffectFunctor(uint32_t delivery, bool requireArea) : m_delivery(delivery), m_requireArea(requireArea) {}
  uint32_t Visit(EffectItem* effect) override;
  EffectItem* m_bestEffect = nullptr;
  int32_t m_bestCost = -1;
  uint32_t m_delivery;
  bool m_requireArea;
};

// Appends each non-empty effect description, one blank between two.
class GetMagicItemDescriptionFunctor : public MagicItemTraversalFunctor {
 public:
  GetMagicItemDescriptionFunctor(std::string& out, const char* prefix, const char* suffix)
      : m_out(out), m_prefix(prefix), m_suffix(suffix) {}
  uint32_t Visit(EffectItem* effect) override;
  std::string& m_out;
  const char* m_prefix;
  const char* m_suffix;
  bool m_wroteAnything = false;
};

class MagicItem : public QRNBoundObject, public QRNFullName, public VLTKeywordForm {
 public:
  static constexpr uint32_t kCastingTypeNone = 3;
  static constexpr uint32_t kDeliveryNone = 5;
  static constexpr uint32_t kDeliverySelf = 0;
  static constexpr uint32_t kDeliveryAimed = 2;
  static constexpr uint32_t kCastingConcentration = 2;
  static constexpr uint32_t kMaxEffects = 255;
  // Data flag (second word of every data block): the cost is entered by hand.
  static constexpr uint32_t kDataFlagHandCost = 0x1;
  static constexpr uint32_t kDataBlockSize = 36;

  explicit MagicItem(uint8_t formType);
  ~MagicItem() override;

  // ---- The subclass slots ----
  virtual uint32_t GetSpellType() const = 0;
  // Writes the effect filter's casting type; the subclasses also store it.
  virtual void SetCastingType(uint32_t castingType);
  virtual uint32_t GetCastingType() const = 0;
  // Writes the effect filter's delivery; the subclasses also store it when allowed.
  virtual void SetDelivery(uint32_t delivery);
  virtual uint32_t GetDelivery() const = 0;
  virtual bool IsDeliveryAllowed(uint32_t /*delivery*/) const { return true; }
  virtual float GetCastDuration() const { return 0.0f; }
  virtual float GetRange() const { return 0.0f; }
  virtual bool IgnoresResistance() const { return false; }
  virtual bool AreaIgnoresLineOfSight() const { return false; }
  virtual bool IsFood() const { return false; }
  virtual bool DisallowsAbsorbReflect() const { return false; }
  virtual bool NoDualCastModification() const { return false; }
  virtual bool IsPoison() const { return GetSpellType() == 5; }
  virtual bool IsMedicine() const { return false; }
  virtual int32_t AdjustCost(int32_t cost, void* /*context*/) const { return cost; }
  virtual float GetChargeTime() const { return 0.0f; }
  // 0: no limit.
  virtual uint32_t GetMaxEffectCount() const { return 0; }
  virtual int32_t GetAssociatedSkill() const { return -1; }
  virtual bool UsesAllParentSlots() const { return false; }
  virtual uint32_t GetDataChunkType() const = 0;
  // The data block's cost (offset 0) and flags (offset 4), common to SPIT and ENIT.
  virtual uint32_t GetDataCost() const = 0;
  virtual void SetDataCost(uint32_t cost) = 0;
  virtual uint32_t GetDataFlags() const = 0;
  virtual void SetDataFlags(uint32_t flags) = 0;
  // Copies the data block from a source of the same form type.
  virtual void CopyData(const MagicItem* source) = 0;
  virtual bool IsDataDifferent(const MagicItem* other) const = 0;
  virtual void SaveComponentChunks() {}
  // The data block in the save's byte order, form slots as their IDs.
  virtual void SaveDataChunk() = 0;
  virtual uint32_t GetDataSize() const { return kDataBlockSize; }
  // The block's typed fields to bytes in the given byte order, and back.
  virtual void WriteDataBlock(uint8_t* block, bool swapped) const = 0;
  virtual void ReadDataBlock(const uint8_t* block, bool swapped) = 0;
  // Every sub-record is offered here too (after the shared ones).
  virtual void LoadChunk(QRNFile* /*file*/, uint32_t /*code*/) {}
  virtual void PostLoadData(QRNFile* /*file*/) {}
  virtual void AddEffectFormUses();
  virtual void RemoveEffectFormUses();

  // ---- QRNForm / QRNObject ----
  bool IsAutoCalc() const override { return (GetDataFlags() & kDataFlagHandCost) == 0; }
  void SetAutoCalc(bool autoCalc) override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The shared part (MagicItem's InitItem); subclasses call InitMagicItem.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }
  // Own keywords, or any effect's setting's.
  bool HasKeyword(const QRNForm* keyword) const override;

  // ---- Effects ----
  // Appends effect (null ignored); refused with the MAGIC warning at 255 effects.
  bool AddEffect(std::unique_ptr<EffectItem> effect);
  // Takes effect out of the list (by identity); null when it is not listed.
  std::unique_ptr<EffectItem> RemoveEffect(EffectItem* effect);
  void ClearEffects();
  uint32_t GetEffectCount() const { return uint32_t(m_effects.size()); }
  EffectItem* GetEffect(uint32_t index) const { return index < m_effects.size() ? m_effects[index].get() : nullptr; }
  const std::vector<std::unique_ptr<EffectItem>>& GetEffects() const { return m_effects; }
  uint32_t GetHostileCount() const { return m_hostileCount; }
  // Calls functor's Visit for each slot while it returns 1; the last result.
  uint32_t Traverse(MagicItemTraversalFunctor& functor) const;

  // ---- Costs ----
  // The hand-entered cost, else the sum of the effects' costs (effects with
  // flag 0x01000000 left out); below 1 gives 0. The context has no use in the editor.
  int32_t GetCost(void* context = nullptr) const;
  EffectItem* GetCostliestEffect(uint32_t delivery, bool requireArea) const;
  // Some effect's setting has any of flags and lacks 0x01000000.
  bool HasEffectWithFlags(uint32_t flags) const;
  // The cost of a magic item form (0 for another form); the value and spell-list components' hook.
  static int32_t GetCostOf(QRNForm* form);
  static int32_t GetSpellCostOf(const QRNForm* form);

  // ---- Texts ----
  // "---" without effects; else one "**name: Mag=... School=..." entry per effect.
  void GetEffectsSummary(std::string& out) const;
  // The current text of the name's game setting; null past the table or without the setting.
  static const char* GetSpellTypeName(uint32_t type);
  static const char* GetCastingTypeName(uint32_t type);
  static const char* GetDeliveryName(uint32_t delivery);
  // "Left", "Right", "Voice", "Instant"; "unknown" above 3.
  static const char* GetCastingSourceName(uint32_t index);
  // "None", "Absorb", "Break"; "unknown" above 2.
  static const char* GetAbsorbStateName(uint32_t index);

  // The dialogs' effect filter: a temporary effect setting of the item's own,
  // never registered or listed; its casting type and delivery mirror the
  // item's. Made on first use.
  EffectSetting* GetEffectFilter();

 protected:
  // MagicItem's InitItem steps (keywords, effects resolved and counted,
  // the two warnings); sets the initialised flag.
  void InitMagicItem();
  // The largest spell-making casting time of the effects' settings (those
  // left out of the cost excepted), from 0.
  float GetLongestCastingTime() const;
  // The full name for load messages; "{unknown}" without one.
  const char* ItemNameForMessages() const;

 private:
  void LoadEffect(QRNFile* file, const char* itemName, EffectItem*& current);
  void ResolvePendingEffects();
  void RecountHostile();

  std::vector<std::unique_ptr<EffectItem>> m_effects;
  uint32_t m_hostileCount = 0;
  std::unique_ptr<EffectSetting> m_effectFilter;
};

// Appends every effect's description (BuildDescription) to out, a blank between two.
void BuildMagicItemDescription(std::string& out, const MagicItem* item, const char* prefix, const char* suffix);
