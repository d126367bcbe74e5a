/*
 * Decides whether two collidables may touch, from the layer, group, part and flag bits packed into
 * each one's filter info. Text tables are parsed once per InitLayerMatrix into bit masks, one row
 * per layer and one per body part, and the queries only test bits in those rows. The kit enters
 * through isCollisionEnabled, which first marks a character's bumper child in the info and then
 * asks IsCollisionEnabled. Layer masks can be changed at run time through setters that also update
 * the opposite rows.
 */
#include "QXHavok/phxCollisionFilter.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Gamebryo/NiViewerStrings.h"
#include "Platform/Havok/hkpListShape.h"

namespace {

// A named layer: its name and the layers of 0-46 it collides with, either
// "all but" the list or "only" the list (numbers and ranges a-b).
struct phxLayerRow {
  const char* name;
  // Chooses how the list is read: true makes it the complete set of partners, false makes it the
  // exceptions. STAIRHELPER with "only" and "30" collides with layer 30 and nothing else.
  bool only;
  const char* list;
};

// The position of a row is its layer number, so rows cannot be reordered or inserted without
// renumbering the lists. A pair survives only when both rows allow it, since either row's omission
// clears it for both.
const phxLayerRow kPhxLayerRows[phxCollisionFilter::kNamedLayers] = {
    {"UNIDENTIFIED", false, "11, 29-31, 33, 37"},
    {"STATIC", false, "11-12, 15, 18, 21-24, 29, 31, 33-34, 36-38"},
    {"ANIMSTATIC", false, "12, 15, 18, 21-24, 29, 31, 33, 36, 38"},
    {"TRANSPARENT", false, "6-7, 12, 15, 18-19, 21-25, 29, 31, 33, 36-38, 41, 45"},
    {"CLUTTER", false, "8, 15, 18, 21-24, 29, 31, 34-37, 42, 46"},
    {"WEAPON", false, "8, 15, 18, 21-24, 27, 29, 31, 34-37, 39, 42, 46"},
    {"PROJECTILE", false, "3, 7-8, 15-16, 18-19, 21-22, 25, 31, 34-37, 39, 42, 45-46"},
    {"SPELL", true, "0-2, 4-5, 8-14, 17, 20, 27, 30, 32-33, 43-44, 46"},
    {"BIPED", false, "4-6, 10, 15, 18-25, 29-37, 42"},
    {"TREES", false, "11-12, 15, 18, 21-24, 29, 31, 33-34, 36-37"},
    {"PROPS", false, "8, 11-12, 15, 18, 21-24, 29, 31, 34-37, 42"},
    {"WATER", true, "2-8, 14, 26, 28, 30, 32, 36, 38, 42-44"},
    {"TRIGGER", true, "0, 4-8, 14, 20, 27, 30, 32, 34, 38, 43-44"},
    {"TERRAIN", false, "11-12, 15, 18, 21-24, 29, 31, 33-37"},
    {"TRAP", false, "15, 18, 21-24, 29, 31, 33, 36-37, 42"},
    {"NONCOLLIDABLE", true, "0, 27, 38, 40, 46"},
    {"CLOUDTRAP", false, "6-7, 11-12, 15, 18-25, 29, 31, 33, 36-38, 42"},
    {"GROUND", false, "11-12, 15, 18, 21-24, 29, 31, 33-38"},
    {"PORTAL", true, "0, 21, 27, 35-36, 38, 40, 46"},
    {"DEBRIS SMALL", true, "0-2, 4-5, 9-10, 13-14, 17, 19-21, 25, 32, 35, 38, 43-45"},
    {"DEBRIS LARGE", false, "8, 11, 15-16, 18, 22-24, 29, 31, 33, 37, 41"},
    {"ACOUSTIC SPACE", true, "0, 18-20, 22-23, 25, 27, 30, 35-36, 38, 40, 46"},
    {"ACTORZONE", true, "0, 21, 27-28, 30, 32, 38, 43-44"},
    {"PROJECTILEZONE", true, "0, 6, 21, 27, 38, 43-44"},
    {"GASTRAP", true, "0, 6, 27, 30, 38, 43-45"},
    {"SHELLCASING", true, "0-2, 4-5, 9-10, 13-14, 17, 19-21, 25, 32, 35-36, 38, 43-45"},
    {"TRANSPARENT SMALL", false, "7, 12, 15, 18-19, 21-25, 29, 31, 33, 36-38, 41, 45"},
    {"INVISIBLE WALL", false, "5, 11, 19, 25, 29, 31, 33-37, 39, 41, 46"},
    {"TRANSPARENT SMALL ANIM", false, "7, 12, 15, 18-19, 21, 23-25, 29, 31, 33, 36, 38, 41, 45"},
    {"WARD", true, "6, 38"},
    {"CHARCONTROLLER", false, "0, 8, 15, 18-19, 23, 25, 29, 32, 36-37, 41-42"},
    {"STAIRHELPER", true, "30"},
    {"DEADBIP", false, "8, 15, 18, 21, 23-24, 29-31, 33-37, 42, 46"},
    {"BIPED NO CC", true, "4-7, 10, 30, 38"},
    {"AVOIDBOX", true, "0, 2-3, 12, 14, 16, 20, 26, 28, 30, 35, 38, 43-44"},
    {"COLLISIONBOX", true, "0-3, 9, 14, 16, 18-21, 25-26, 28, 30, 34, 38, 42-44, 46"},
    {"CAMERASPHERE", true, "0, 11, 18, 20-21, 25, 40, 46"},
    {"DOORDETECTION", true, "2, 28"},
    {"CONEPROJECTILE", false, "1-3, 7, 16-17, 26, 28, 31, 36-37"},
    {"CAMERAPICK", true, "0-4, 8-10, 13-14, 16-17, 20, 26, 28, 30, 32, 38, 40-41, 43-44"},
    {"ITEMPICK", false, "7, 11-12, 19, 22-25, 29, 31, 33-35, 37, 42, 45"},
    {"LINEOFSIGHT", true, "0-2, 4-6, 8-10, 13-14, 16-17, 32, 38-41, 43-44"},
    {"PATHPICK", true, "0-3, 9, 11, 13, 17, 20, 26-28, 35, 38, 42-44"},
    {"CUSTOMPICK1", false, "15, 18, 21, 29, 31, 33, 36-37, 45"},
    {"CUSTOMPICK2", false, "15, 18, 21, 29, 31, 33, 36-37, 45"},
    {"SPELLEXPLOSION", true, "0-2, 4-5, 8-10, 13-14, 16-17, 19-20, 24-25, 27, 30, 32, 38"},
    {"DROPPINGPICK", false, "4-6, 11-12, 19, 22-25, 27, 29, 31-34, 37, 39, 41-42, 45"},
};

// The layers whose rows are written whole: they miss layers 47-63 too.
constexpr uint32_t kPhxWholeRows[] = {29, 31, 33, 37};

// A body part: its name and the parts of one ragdoll it may collide with.
struct phxPartRow {
  const char* name;
  const char* list;
};

// The position is the part number here too. Unlike the layers, these rows are not mirrored on
// loading, so a pair has to be listed on both sides: HEAD (1) lists 6 and LFOREARM (6) lists 1. An
// empty list means the part collides with no other.
const phxPartRow kPhxPartRows[phxCollisionFilter::kNamedParts] = {
    {"OTHER", ""},
    {"HEAD", "6, 7, 12, 13, 17, 22"},
    {"BODY", "6, 7, 12, 13, 22, 24"},
    {"SPINE1", "6, 7, 12, 13, 22, 24"},
    {"SPINE2", "6, 7, 12, 13, 17, 22, 24"},
    {"LUPPERARM", "12, 13, 22"},
    {"LFOREARM", "1, 2, 3, 4, 8, 11, 12, 13, 14, 17, 22"},
    {"LHAND", "1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 22"},
    {"LTHIGH", "6, 7, 12, 13, 14, 15, 16, 18, 22, 24"},
    {"LCALF", "7, 13, 14, 15, 16, 18, 22, 24"},
    {"LFOOT", "7, 13, 14, 15, 18, 22, 24"},
    {"RUPPERARM", "6, 7, 22"},
    {"RFOREARM", "1, 2, 3, 4, 5, 6, 7, 8, 14, 17, 22"},
    {"RHAND", "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 18, 22"},
    {"RTHIGH", "6, 7, 8, 9, 10, 12, 13, 18, 22, 24"},
    {"RCALF", "7, 8, 9, 10, 13, 18, 22, 24"},
    {"RFOOT", "7, 8, 9, 13, 18, 22, 24"},
    {"TAIL", "1, 4, 6, 12, 22"},
    {"SHIELD", "8, 9, 10, 13, 14, 15, 16, 22"},
    {"QUIVER", ""},
    {"WEAPON", "22"},
    {"PONYTAIL", "22"},
    {"WING", "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21"},
    {"PACK", ""},
    {"CHAIN", "2, 3, 4, 8, 9, 10, 14, 15, 16"},
    {"ADDONHEAD", ""},
    {"ADDONCHEST", ""},
    {"ADDONARM", ""},
    {"ADDONLEG", ""},
};

// The bits of a list of numbers and ranges ("3, 7-8, 15").
uint64_t phxParseLayerList(const char* list) {
  // For "3, 7-8, 15" the result has bits 3, 7, 8 and 15, which is 0x8188. An empty list gives 0.
  // The text may hold only decimal numbers, hyphens, commas and spaces, because strtoul does not
  // move past anything else and the loop relies on that progress.
  uint64_t bits = 0;
  const char* at = list;
  while (*at != '\0') {
    char* end = nullptr;
    const unsigned long first = std::strtoul(at, &end, 10);
    unsigned long last = first;
    at = end;
    if (*at == '-') last = std::strtoul(at + 1, &end, 10), at = end;
    // Numbers of 64 and above are dropped, as a shift that wide is undefined for a 64-bit value.
    for (unsigned long i = first; i <= last && i < 64; ++i) bits |= uint64_t(1) << i;
    while (*at == ',' || *at == ' ') ++at;
  }
  return bits;
}

constexpr uint64_t kPhxNamedLayerBits = (uint64_t(1) << phxCollisionFilter::kNamedLayers) - 1;

// The three layers whose part field is a body part number and is looked up in the part matrix.
bool phxIsRagdollLayer(uint32_t layer) {
  return layer == phxCollisionFilter::kLayerBiped || layer == phxCollisionFilter::kLayerDeadBiped ||
         layer == phxCollisionFilter::kLayerBipedNoCC;
}

}  // namespace

phxCollisionFilter::phxCollisionFilter() { InitLayerMatrix(); }

phxCollisionFilter::~phxCollisionFilter() = default;

void phxCollisionFilter::InitLayerMatrix() {
  m_partMatrix.fill(0);
  m_fixedGroups.fill(0);
  // Every pair starts out colliding and the tables only take pairs away. Layers without a name
  // therefore collide with everything, apart from the four whole rows treated below.
  for (auto& row : m_layerMasks) row.store(~uint64_t(0), std::memory_order_relaxed);
  // The named rows lose the pairs their table leaves out, in both rows.
  for (uint32_t i = 0; i < kNamedLayers; ++i) {
    const uint64_t listed = phxParseLayerList(kPhxLayerRows[i].list);
    // The complement is cut to the named layers, so an "all but" row makes no statement about the
    // layers above them.
    const uint64_t collides = kPhxLayerRows[i].only ? listed : (kPhxNamedLayerBits & ~listed);
    for (uint32_t j = 0; j < kNamedLayers; ++j) {
      if ((collides >> j & 1) == 0) SetLayersCollide(i, j, false);
    }
  }
  // Only these rows themselves lose the unnamed layers; the rows of the unnamed layers keep their
  // bits for them.
  for (uint32_t layer : kPhxWholeRows) m_layerMasks[layer].fetch_and(kPhxNamedLayerBits, std::memory_order_relaxed);
  // The index is the layer number. The values stay below 10, the number at which NextGroup resumes
  // after wrapping.
  m_fixedGroups[9] = 4;   // TREES
  m_fixedGroups[11] = 2;  // WATER
  m_fixedGroups[13] = 3;  // TERRAIN
  for (uint32_t i = 0; i < kNamedParts; ++i) m_partMatrix[i] = uint32_t(phxParseLayerList(kPhxPartRows[i].list));
}

void phxCollisionFilter::SetLayersCollide(uint32_t a, uint32_t b, bool collide) {
  if (a >= kMatrixLayers || b >= kMatrixLayers) return;
  if (collide) {
    // IsCollisionEnabled looks only in the row of its first argument, so each pair has to be
    // written in both rows for the order not to matter. The two writes are separate atomic steps,
    // not one.
    m_layerMasks[a].fetch_or(uint64_t(1) << b, std::memory_order_relaxed);
    m_layerMasks[b].fetch_or(uint64_t(1) << a, std::memory_order_relaxed);
  } else {
    m_layerMasks[a].fetch_and(~(uint64_t(1) << b), std::memory_order_relaxed);
    m_layerMasks[b].fetch_and(~(uint64_t(1) << a), std::memory_order_relaxed);
  }
}

void phxCollisionFilter::SetLayerCollidesWith(uint32_t a, uint64_t mask) {
  if (a >= kMatrixLayers) return;
  m_layerMasks[a].store(mask, std::memory_order_relaxed);
  // Mirrors the new row into the column of a, clearing as well as setting: for a = 50 and a mask
  // with only bit 4, row 4 gains bit 50 and the other named rows lose it. Rows of unnamed layers
  // are not touched.
  for (uint32_t layer = 0; layer < kNamedLayers; ++layer) {
    if ((mask >> layer & 1) != 0) {
      m_layerMasks[layer].fetch_or(uint64_t(1) << a, std::memory_order_relaxed);
    } else {
      m_layerMasks[layer].fetch_and(~(uint64_t(1) << a), std::memory_order_relaxed);
    }
  }
}

uint64_t phxCollisionFilter::GetLayerMask(uint32_t layer) const {
  return layer < kMatrixLayers ? m_layerMasks[layer].load(std::memory_order_relaxed) : 0;
}

bool phxCollisionFilter::CanPartsCollide(uint32_t a, uint32_t b) const {
  return a < kParts && b < kParts && (m_partMatrix[a] >> b & 1) != 0;
}

bool phxCollisionFilter::IsCollisionEnabled(uint32_t a, uint32_t b) const {
  const uint32_t layerA = LayerOf(a);
  const uint32_t layerB = LayerOf(b);
  // The no-collision bit on either side ends the matter, except when the first info is on the
  // custom pick 2 layer.
  if (layerA != kLayerCustomPick2 && ((a | b) & kNoCollisionBit) != 0) return false;
  // Layers beyond the matrix collide with nothing.
  if (layerA >= kMatrixLayers || layerB >= kMatrixLayers) return false;
  const uint32_t groupA = GroupOf(a);
  const uint32_t groupB = GroupOf(b);
  // Group 0 means no group: such an object collides with any layer of the matrix, and the layer
  // masks are not consulted. This test must stay ahead of the row test.
  if (groupA == 0 || groupB == 0) return true;
  const bool rowAllows = (GetLayerMask(layerA) >> layerB & 1) != 0;
  // The link bit has a second meaning on the character controller layer. It is kept apart here so
  // that the chain rule further down never sees it.
  const bool linkA = layerA == kLayerCharController && (a & kLinkBit) != 0;
  const bool linkB = layerB == kLayerCharController && (b & kLinkBit) != 0;
  if (groupA != groupB) {
    // A character's bumper touches nothing of another layer.
    auto bumper = [](uint32_t layer, uint32_t info) {
      // A part field with all bits set marks the bumper; AdjustForShapeKey puts that value there.
      return layer == kLayerCharController && (info & kPartMask) == kPartMask;
    };
    if (layerA != layerB && (bumper(layerA, a) || bumper(layerB, b))) return false;
    // A controller with the link bit meets objects of other groups only where one of the two
    // layers is a trigger layer, and the row must still allow the pair.
    if ((linkA || linkB) && !IsTriggerLayer(layerA) && !IsTriggerLayer(layerB)) return false;
    return rowAllows;
  }
  // Within one group the default is no collision. Only links that are not neighbours and listed
  // ragdoll parts get past the tests below.
  if (!rowAllows) return false;
  if (linkA || linkB) return false;
  if ((a & kLinkBit) != 0 && (b & kLinkBit) != 0) {
    // Neighbours in a chain do not collide, all other links do.
    const int32_t gap = int32_t(PartOf(a)) - int32_t(PartOf(b));
    // Parts 3 and 4 differ by one and are let through each other; 3 and 5 collide. This answer is
    // final for two links, even on ragdoll layers, so the part matrix is not asked.
    return gap != 1 && gap != -1;
  }
  if (phxIsRagdollLayer(layerA) && phxIsRagdollLayer(layerB)) return CanPartsCollide(PartOf(a), PartOf(b));
  return false;
}

void phxCollisionFilter::GetLayerColor(uint32_t info, float out[3]) const {
  const uint32_t layer = LayerOf(info);
  const uint32_t color = layer < kMatrixLayers ? m_layerColors[layer] : 0;
  // The lowest byte is the first component: 0x0000FF80 gives about 0.502, 1.0 and 0. A layer
  // outside the matrix comes out black.
  out[0] = float(color & 0xFF) / 255.0f;
  out[1] = float((color >> 8) & 0xFF) / 255.0f;
  out[2] = float((color >> 16) & 0xFF) / 255.0f;
}

bool phxCollisionFilter::IsTriggerLayer(uint32_t layer) const {
  return layer < kMatrixLayers && (m_triggerLayers >> layer & 1) != 0;
}

void phxCollisionFilter::SetTriggerLayer(uint32_t layer, bool trigger) {
  if (layer >= kMatrixLayers) return;
  const uint64_t bit = uint64_t(1) << layer;
  m_triggerLayers = trigger ? (m_triggerLayers | bit) : (m_triggerLayers & ~bit);
}

uint32_t phxCollisionFilter::NextGroup() {
  uint32_t current = m_nextGroup.load(std::memory_order_relaxed);
  uint32_t next = 0;
  do {
    next = (current + 1) & 0xFFFF;
    // After 0xFFFF the counter goes on at 10. It must skip 0, which would collide with everything,
    // and it passes over the low numbers that hold the fixed groups. Numbers can repeat after a
    // wrap.
    if (next == 0) next = 10;
  } while (!m_nextGroup.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return next;
}

const char* phxCollisionFilter::GetLayerName(uint32_t layer) const {
  return layer < kNamedLayers ? kPhxLayerRows[layer].name : "";
}

const char* phxCollisionFilter::GetPartName(uint32_t part) const {
  return part < kNamedParts ? kPhxPartRows[part].name : "";
}

void phxCollisionFilter::AppendFilterInfoStrings(uint32_t info, std::vector<std::string>& strings) const {
  char text[64];
  auto line = [&strings](const char* name, const char* value) { strings.push_back(NiFormatViewerString("%s = %s", name, value)); };
  auto flag = [&strings](const char* name, bool on) { strings.push_back(NiGetViewerString(name, on)); };
  std::snprintf(text, sizeof(text), "0x%08X", info);
  line("COLFILTER", text);
  std::snprintf(text, sizeof(text), "0x%X", GroupOf(info));
  line("-GROUP", text);
  line("-LAYER", GetLayerName(LayerOf(info)));
  flag("-LINK", (info & kLinkBit) != 0);
  // The part field is shown as a name on ragdoll layers and as a plain number for other links; for
  // the rest the line is left out.
  if (phxIsRagdollLayer(LayerOf(info))) {
    line("-PART", GetPartName(PartOf(info)));
  } else if ((info & kLinkBit) != 0) {
    std::snprintf(text, sizeof(text), "%u", PartOf(info));
    line("-PART", text);
  }
  flag("-NOCOL", (info & kNoCollisionBit) != 0);
  flag("-SCALED", (info & kScaledBit) != 0);
}

uint32_t phxCollisionFilter::AdjustForShapeKey(uint32_t info, const hkpRigidBody& body, uint32_t key) {
  // Only a character controller's info depends on which child was hit, so the other layers skip
  // the cast and the name comparison.
  if (key == kInvalidShapeKey || LayerOf(info) != kLayerCharController) return info;
  const auto* list = dynamic_cast<const hkpListShape*>(body.getShape());
  const hkpShape* child = list != nullptr ? list->getChildShape(key) : nullptr;
  // A shape that is not a list, a key without a child and a child of another name all leave the
  // info as it was.
  if (child == nullptr || child->getName() != kCharacterBumperName) return info;
  // The mark goes only into the returned copy; the body's stored info keeps its own part number.
  return info | kPartMask;
}

bool phxCollisionFilter::isCollisionEnabled(const hkpRigidBody& a, uint32_t keyA, const hkpRigidBody& b,
                                            uint32_t keyB) const {
  return IsCollisionEnabled(AdjustForShapeKey(a.getCollisionFilterInfo(), a, keyA),
                            AdjustForShapeKey(b.getCollisionFilterInfo(), b, keyB));
}
