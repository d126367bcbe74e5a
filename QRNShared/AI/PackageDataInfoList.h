#pragma once
// PackageDataInfoList: for each package data unique ID its display name and
// whether it is public (a package built from the template may set its own
// value). Shared by a package and its copies (std::shared_ptr). Saved as one
// UNAM (the ID), BNAM (the name, zero-terminated) and PNAM (u32, 1 when
// public) per entry. An ID without an entry is public and named "<unknown>".
// UI thread.

#include "QXSystem/QXFixedString.h"

#include <cstdint>
#include <vector>

class QRNFile;

struct PackageDataInfo {
  QXFixedString m_name;
  uint8_t m_uniqueID = 255;
  uint8_t m_public = 1;
};

class PackageDataInfoList {
 public:
  static constexpr uint32_t kMaxNameLength = 260;

  // Reads entries while the sub-record after the current one is UNAM; the
  // file stays on the last sub-record read.
  void Load(QRNFile* file);
  // The same when the first UNAM is the current sub-record.
  void LoadFromCurrent(QRNFile* file);
  void Save() const;

  bool IsPublic(uint8_t id) const;
  const char* GetName(uint8_t id) const;
  // The first entry whose name equals name ignoring case; 255 when none.
  uint8_t GetUniqueIDByName(const char* name) const;
  void SetPublic(uint8_t id, bool isPublic);
  void SetName(uint8_t id, const char* name);
  bool Remove(uint8_t id);
  void CopyFrom(const PackageDataInfoList& other) { m_entries = other.m_entries; }
  bool IsDifferent(const PackageDataInfoList& other) const;
  const std::vector<PackageDataInfo>& GetEntries() const { return m_entries; }

 private:
  // The entry whose UNAM is current, with its BNAM and PNAM.
  void ReadEntry(QRNFile* file);
  const PackageDataInfo* Find(uint8_t id) const;
  PackageDataInfo& FindOrAdd(uint8_t id);

  std::vector<PackageDataInfo> m_entries;
};
