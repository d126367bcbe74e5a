#pragma once
// VLTProcedureBase: the fields and file handling every procedure shares: the
// parameter slots (ParameterArray), the flag word (bit 0: success completes
// package; other bits kept as read) and the owned flag override. Concrete
// procedures add their parameter table and class constants through
// VLTProcedureTyped. UI thread.

#include "QRNShared/AI/IProcedure.h"
#include "QXCore/QXTArray.h"

#include <cstdint>

class VLTProcedureBase : public IProcedure {
 public:
  // The parameter slots. In index mode (the normal state, the only one that
  // saves, copies or compares) a slot's UID names a value of the owning
  // package's data list, 0xFF none; in pointer mode the slot holds the value
  // itself (null when its UID was not in the list).
  class ParameterArray {
   public:
    static constexpr uint8_t kNoUniqueID = 0xFF;
    struct Slot {
      uint8_t m_uniqueID = kNoUniqueID;
      IPackageData* m_data = nullptr;
    };

    uint32_t GetSize() const { return m_slots.GetSize(); }
    bool IsPointerMode() const { return m_pointerMode; }
    // New slots hold 0xFF / null.
    void SetSize(uint32_t count);
    // Slot index's UID (0xFF past the end).
    uint8_t GetUniqueID(uint32_t index) const;
    // Slot index's value pointer (pointer mode; null past the end).
    IPackageData* GetPointer(uint32_t index) const;
    void SetUniqueID(uint32_t index, uint8_t id);
    void SetPointer(uint32_t index, IPackageData* data);
    void SetPointerMode(const VLTPackageDataList& list, bool on);
    // The slot UIDs, from slot order on; pointer mode is reported first.
    void Save() const;
    void Copy(const ParameterArray& other);
    bool Compare(const ParameterArray& other) const;  // true when different

   private:
    QXTArray<Slot> m_slots;
    bool m_pointerMode = false;
  };

  ~VLTProcedureBase() override;

  void Copy(const IProcedure* other) override;
  bool IsDifferent(const IProcedure* other) const override;
  void Save() const override;
  void Load(QRNFile* file) override;
  void RuntimeHookB(ProcedureRunContext* context, uint32_t value) override;
  bool GetSuccessCompletesPackage() const override { return (m_flags & kSuccessCompletesPackage) != 0; }
  const PackageFlagOverride* GetFlagOverride() const override { return m_flagOverride; }
  void SetFlagOverride(PackageFlagOverride* record) override;
  void SetSuccessCompletesPackage(bool on) override;
  void SetPointerMode(const VLTPackageDataList& list, bool on) override { m_parameters.SetPointerMode(list, on); }

  static constexpr uint32_t kSuccessCompletesPackage = 0x1;
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }

  // Parameter index's bound value, or null: in pointer mode the stored
  // pointer, else list's value of the slot's UID. Past the slots: reported, null.
  IPackageData* GetParameterData(uint32_t index, const VLTPackageDataList& list) const;
  // Binds slot index (the array grows to index + 1): a UID in index mode, a
  // value in pointer mode. In pointer mode data must be a value of the list.
  void SetParameter(uint32_t index, uint8_t uniqueID);
  void SetParameter(uint32_t index, IPackageData* data);
  const ParameterArray& GetParameters() const { return m_parameters; }

 protected:
  VLTProcedureBase() = default;

 private:
  ParameterArray m_parameters;
  uint32_t m_flags = 0;
  PackageFlagOverride* m_flagOverride = nullptr;
};
