#pragma once
// PackageFlagOverride: the package flags a procedure or a Simultaneous branch
// forces on or off while it runs, and the preferred speed. The record is the
// 16-byte layout of sub-record PFO2 (older files: PFOR, its first 12 bytes).

#include <cstdint>

class QRNFile;

struct PackageFlagOverride {
  static constexpr uint32_t kRecordSize = 16;
  static constexpr uint32_t kOldRecordSize = 12;
  // Preferred speeds.
  static constexpr uint8_t kSpeedWalk = 0;
  static constexpr uint8_t kSpeedJog = 1;
  static constexpr uint8_t kSpeedRun = 2;
  static constexpr uint8_t kSpeedFastWalk = 3;

  uint32_t m_flagsOn = 0;
  uint32_t m_flagsOff = 0;
  uint16_t m_interruptFlagsOn = 0;
  uint16_t m_interruptFlagsOff = 0;
  uint8_t m_preferredSpeed = 0;
  // Bytes 13-15 are padding: not kept, written as zeros.

  // "Walk", "Jog", "Run", "Fast Walk" for speeds 0-3; "" otherwise.
  static const char* GetSpeedName(uint8_t speed);

  // A new record read from the current sub-record when it is PFO2 or PFOR
  // (PFOR has no speed: 2, Run); null for any other sub-record. The caller
  // owns it and moves the file on.
  static PackageFlagOverride* LoadNew(QRNFile* file);
  // PFO2 in the save's byte order.
  void Save() const;
  bool IsDifferent(const PackageFlagOverride& other) const;
};

// True when the sub-record type is PFO2 or PFOR.
bool IsPackageFlagOverrideChunk(uint32_t type);
