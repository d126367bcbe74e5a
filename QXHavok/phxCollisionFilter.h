#pragma once
// phxCollisionFilter: decides for every pair of bodies and every ray of a
// physics world whether the two may collide, from their 32-bit collision
// filter infos (layer, body part, flags, group) and three tables: which
// layers collide, which body parts of one ragdoll collide, and a fixed group
// per layer. One for the process, made by phxWorld::InitPhysics before any
// world and the default filter of every new world. The kit calls it from
// whichever thread detects collisions or casts; its state changes (a pick
// layer's row, the next group) are atomic.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Havok/hkpCollisionFilter.h"
#include "QXCore/QXTSingleton.h"

class phxCollisionFilter : public hkpCollisionFilter, public QXTSingletonSDMBase<phxCollisionFilter> {
 public:
  // The fields of a collision filter info.
  static constexpr uint32_t kLayerMask = 0x7F;       // layer 0-127; 0-46 named, the matrix covers 0-63
  static constexpr uint32_t kPartMask = 0x1F00;      // body part 0-31
  static constexpr uint32_t kPartShift = 8;
  static constexpr uint32_t kScaledBit = 0x2000;     // belongs to a scaled clone
  static constexpr uint32_t kNoCollisionBit = 0x4000;
  static constexpr uint32_t kLinkBit = 0x8000;       // chain links that skip their neighbours
  static constexpr uint32_t kGroupShift = 16;        // group 0 (none) to 0xFFFF
  static constexpr uint32_t kNamedLayers = 47;
  static constexpr uint32_t kMatrixLayers = 64;
  static constexpr uint32_t kNamedParts = 29;
  static constexpr uint32_t kParts = 32;
  // Layers the filter treats specially.
  static constexpr uint32_t kLayerBiped = 8;
  static constexpr uint32_t kLayerCharController = 30;
  static constexpr uint32_t kLayerDeadBiped = 32;
  static constexpr uint32_t kLayerBipedNoCC = 33;
  static constexpr uint32_t kLayerCustomPick2 = 44;

  // Registers the singleton (a second one reports "QXTSingletonSDMBase is
  // already initialized") and builds the tables with InitLayerMatrix.
  phxCollisionFilter();
  ~phxCollisionFilter() override;

  // The singleton; reports "QXTSingletonSDMBase isn't initialized yet." and answers null without one.
  static phxCollisionFilter* Get() { return GetSingleton(); }

  // The tables as built at construction: every layer row all set, then the
  // named layers' rows, the fixed groups (TREES 4, WATER 2, TERRAIN 3) and
  // the part matrix.
  void InitLayerMatrix();
  // Sets or clears the pair a, b in both rows (layers 0-63; others ignored).
  void SetLayersCollide(uint32_t a, uint32_t b, bool collide);
  // Row a := mask; bit a of every named layer's row follows the mask's bit
  // for that layer (rows 47-63 are not touched). Pick users rewrite the
  // rows of layers 43 and 44 before their casts.
  void SetLayerCollidesWith(uint32_t a, uint64_t mask);
  uint64_t GetLayerMask(uint32_t layer) const;
  uint32_t GetFixedGroup(uint32_t layer) const { return layer < kMatrixLayers ? m_fixedGroups[layer] : 0; }
  bool CanPartsCollide(uint32_t a, uint32_t b) const;

  // Whether infos a and b may collide (a's row decides for pairs outside the symmetric part).
  bool IsCollisionEnabled(uint32_t a, uint32_t b) const;
  bool isCollisionEnabled(uint32_t infoA, uint32_t infoB) const override { return IsCollisionEnabled(infoA, infoB); }
  // A list shape's child against a body or another child: both bodies'
  // infos, each adjusted for its child's key (AdjustForShapeKey).
  bool isCollisionEnabled(const hkpRigidBody& a, uint32_t keyA, const hkpRigidBody& b, uint32_t keyB) const override;
  using hkpCollisionFilter::isCollisionEnabled;
  // The info of a body on the character controller's layer whose list
  // shape's child of key is the bumper ("CharacterBumper") gets all five
  // part bits, which makes it a character bumper; any other is unchanged.
  static uint32_t AdjustForShapeKey(uint32_t info, const hkpRigidBody& body, uint32_t key);
  static constexpr const char* kCharacterBumperName = "CharacterBumper";

  // The layer's debug colour as three components 0-1 (black: no layer has one).
  void GetLayerColor(uint32_t info, float out[3]) const;
  bool IsTriggerLayer(uint32_t layer) const;
  // Puts the layer into the trigger-layer set or takes it out (layers of 64 or more are ignored).
  void SetTriggerLayer(uint32_t layer, bool trigger);
  // The next collision group: 11 first, after 0xFFFF 10 again. Any thread.
  uint32_t NextGroup();

  // Names for debug text ("" for layers 47-63, parts 29-31 and beyond).
  const char* GetLayerName(uint32_t layer) const;
  const char* GetPartName(uint32_t part) const;
  // The info's debug lines: "COLFILTER", "-GROUP", "-LAYER", "-LINK",
  // "-PART" (a ragdoll's part name, a link's number, or none), "-NOCOL", "-SCALED".
  void AppendFilterInfoStrings(uint32_t info, std::vector<std::string>& strings) const;

  static uint32_t LayerOf(uint32_t info) { return info & kLayerMask; }
  static uint32_t PartOf(uint32_t info) { return (info & kPartMask) >> kPartShift; }
  static uint32_t GroupOf(uint32_t info) { return info >> kGroupShift; }

 private:
  std::atomic<uint32_t> m_nextGroup{10};
  std::array<uint32_t, kParts> m_partMatrix{};
  std::array<uint32_t, kMatrixLayers> m_fixedGroups{};
  std::array<std::atomic<uint64_t>, kMatrixLayers> m_layerMasks{};
  uint64_t m_triggerLayers = 0;
  std::array<uint32_t, kMatrixLayers> m_layerColors{};
};
