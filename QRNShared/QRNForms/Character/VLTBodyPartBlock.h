#pragma once
// VLTBodyPartBlock: the numeric data of one body part (the 84-byte BPND
// sub-record), field by field. Its six form slots hold the file's IDs until
// the owning form resolves them.
//
// Layout (offset: field): 0 f32 damage multiplier; 4 u8 flags; 5 u8 part
// type; 6 u8 health percent; 7 i8 actor value; 8 u8 to-hit chance; 9 u8
// explode chance; 10 u8 explodable debris count; 11 reserved; 12 explodable
// debris; 16 explodable explosion; 20 f32 IK tracking angle; 24 f32
// explodable debris scale; 28 u8 severable debris count; 29-31 reserved; 32
// severable debris; 36 severable explosion; 40 f32 severable debris scale;
// 44 3 f32 gore translation; 56 3 f32 gore rotation (radians); 68 severable
// impact data set; 72 explodable impact data set; 76 u8 severable decal
// count; 77 u8 explodable decal count; 78-79 reserved; 80 f32 limb
// replacement scale.
//
// In files of the other byte order only the eleven 32-bit numbers (0, 20,
// 24, 40, 44-64, 80) are reversed; the six form-ID words stay in little-endian
// order in both byte orders, as stored files hold them.

#include <cstdint>

class QRNForm;

struct VLTBodyPartBlock {
  static constexpr uint32_t kSize = 84;
  static constexpr uint8_t kFlagSeverable = 0x01;
  static constexpr uint8_t kFlagIKData = 0x02;
  static constexpr uint8_t kFlagIKSkeletonData = 0x04;
  static constexpr uint8_t kFlagExplodable = 0x08;
  static constexpr uint8_t kFlagIKIsHead = 0x10;
  static constexpr uint8_t kFlagIKHeadTracking = 0x20;
  static constexpr uint8_t kFlagAbsoluteExplodeChance = 0x40;
  // The form slots, in the order of their file offsets.
  enum Slot : uint32_t {
    kExplodableDebris,
    kExplodableExplosion,
    kSeverableDebris,
    kSeverableExplosion,
    kSeverableImpactDataSet,
    kExplodableImpactDataSet,
    kSlotCount
  };
  static constexpr uint32_t kSlotOffsets[kSlotCount] = {12, 16, 32, 36, 68, 72};

  float m_damageMult = 1.0f;
  uint8_t m_flags = 0;
  uint8_t m_partType = 0;
  uint8_t m_healthPercent = 5;
  int8_t m_actorValue = -1;
  uint8_t m_toHitChance = 100;
  uint8_t m_explodeChance = 0;
  uint8_t m_explodableDebrisCount = 0;
  uint8_t m_reserved11 = 0;
  float m_ikAngle = 0.0f;
  float m_explodableDebrisScale = 1.0f;
  uint8_t m_severableDebrisCount = 0;
  uint8_t m_reserved29[3] = {0, 0, 0};
  float m_severableDebrisScale = 1.0f;
  float m_goreTranslation[3] = {0, 0, 0};
  float m_goreRotation[3] = {0, 0, 0};
  uint8_t m_severableDecalCount = 0;
  uint8_t m_explodableDecalCount = 0;
  uint8_t m_reserved78[2] = {0, 0};
  float m_limbScale = 1.0f;
  QRNForm* m_forms[kSlotCount] = {};
  // The stored IDs of slots not resolved yet.
  uint32_t m_formIDs[kSlotCount] = {};

  // Fills the block from size bytes of file data (at most kSize are read; a
  // shorter chunk leaves the other fields as they are); swap reverses the
  // eleven numbers. The form slots become unresolved IDs.
  void Read(const uint8_t* data, uint32_t size, bool swap);
  // The kSize bytes of the file (the resolved forms' IDs, else the stored ones).
  void Write(uint8_t (&out)[kSize], bool swap) const;
  uint32_t GetFormIDOf(uint32_t slot) const;
  // True when any field differs (forms by identity, unresolved ones by ID).
  bool IsDifferent(const VLTBodyPartBlock& other) const;
};
