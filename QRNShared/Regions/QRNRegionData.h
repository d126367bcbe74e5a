#pragma once
// QRNRegionData: the common part of a region's data blocks: the override
// flag, the ignored flag (never saved) and the priority (0 to 100; larger
// values are refused). SaveData writes the RDAT header {u32 kind, u8
// override, u8 priority, 2 zero bytes}; each kind writes its sub-records
// after it. Merge combines another region's block of the same kind into this
// one by the override and priority rules; each kind says how its content is
// taken or combined. UI thread only.

#include <cstdint>
#include <memory>

#include "QXCore/QXTArray.h"

class QRNForm;
using QRNFormList = QXTArray<QRNForm*>;
class QRNRegion;
class QXString;

class QRNRegionData {
 public:
  // Data kinds (GetDataType and the RDAT kind).
  static constexpr uint32_t kObjects = 2;
  static constexpr uint32_t kWeather = 3;
  static constexpr uint32_t kMap = 4;
  static constexpr uint32_t kLandscape = 5;
  static constexpr uint32_t kGrass = 6;
  static constexpr uint32_t kSound = 7;
  static constexpr uint8_t kDefaultPriority = 50;
  static constexpr uint8_t kMaxPriority = 100;
  static constexpr uint32_t kHeaderSize = 8;

  virtual ~QRNRegionData() = default;
  QRNRegionData(const QRNRegionData&) = delete;
  QRNRegionData& operator=(const QRNRegionData&) = delete;

  // The header; each kind adds its sub-records.
  virtual void SaveData() const { SaveHeader(); }
  // The override flag, and the priority when it is at most 100.
  virtual void CopyHeader(const QRNRegionData& other);
  virtual void InitData(QRNRegion*) {}
  virtual void RemoveForm(QRNForm*) {}
  virtual bool CheckReferences(const QRNFormList*, QRNForm*) { return true; }
  virtual void ReportReferences(const QRNFormList*, QXString&, QRNForm*) {}
  virtual uint32_t GetDataType() const = 0;
  // A new block of the same kind with the same header and content.
  virtual std::unique_ptr<QRNRegionData> Clone() const = 0;
  virtual bool IsValid() const = 0;

  // A clone with other merged into it (mode 2).
  std::unique_ptr<QRNRegionData> CreateMerged(const QRNRegionData* other) const;
  // Nothing for null, another kind or mode 0. This block ignored: it takes
  // other's header and content; other ignored: nothing; this one
  // overriding: other's when it overrides with a higher priority; other
  // overriding: other's; neither: the contents combine and the priorities
  // blend.
  void Merge(const QRNRegionData* other, uint32_t mode);
  // The blend of two priorities when neither block overrides.
  static uint8_t BlendPriorities(uint8_t mine, uint8_t other);

  bool IsOverride() const { return m_override; }
  void SetOverride(bool value) { m_override = value; }
  // Set: the block is left out of merging and of the weights at a point.
  bool IsIgnored() const { return m_ignored; }
  void SetIgnored(bool value) { m_ignored = value; }
  uint8_t GetPriority() const { return m_priority; }
  // Stores value when it is at most 100; false (priority kept) otherwise.
  bool SetPriority(uint32_t value);

 protected:
  QRNRegionData() = default;
  // Header and ignored flag of other (for Clone).
  void CopyHeaderFrom(const QRNRegionData& other);
  // Gives copy (a block of the same kind) this block's header and content.
  void CopyInto(QRNRegionData& copy) const {
    copy.CopyHeaderFrom(*this);
    copy.TakeContent(*this);
  }
  void SaveHeader() const;
  // Replaces this block's content by other's (same kind).
  virtual void TakeContent(const QRNRegionData& other) = 0;
  // Combines other's content when neither overrides; priorityBefore is this
  // block's priority before the blend (GetPriority gives the blend).
  virtual void CombineContent(const QRNRegionData& other, uint8_t priorityBefore) = 0;
  // Whether an ignored other leaves this block as it is before this block's own ignored rule.
  virtual bool OtherIgnoredFirst() const { return false; }

 private:
  bool m_override = false;
  bool m_ignored = false;
  uint8_t m_priority = kDefaultPriority;
};
