// The decals a texture-set reference projects (see ReferenceDecals.h).

#include "QRNShared/QRNForms/World/ReferenceDecals.h"

#include <memory>
#include <random>
#include <vector>

#include "QRNShared/ExtraData/ExtraDecalGroup.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Gameplay/DecalData.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/DecalRequest.h"
#include "QRNShared/misc/VLTDecalManager.h"
#include "QXHavok/DecalCaster.h"

namespace {

constexpr float kPlacedAngleThreshold = 90.0f;

// One generator with a fixed seed serves sizes and sub-textures alike, so the same order of calls
// gives the same decals in each run.
std::minstd_rand& DecalRandom() {
  static std::minstd_rand random(0x5EED);
  return random;
}

// Uniform in [low, high]; low when the range is empty or reversed.
float RandomBetween(float low, float high) {
  // Written as a negation so that a NaN bound also yields low; the distribution requires low not
  // to exceed high.
  if (!(high > low)) return low;
  return std::uniform_real_distribution<float>(low, high)(DecalRandom());
}

NiPoint3 Column(const NiMatrix3& m, int column) {
  return NiPoint3(m.GetEntry(0, column), m.GetEntry(1, column), m.GetEntry(2, column));
}

}  // namespace

namespace ReferenceDecals {

NiPoint3 GetDirection(const QRNObjectREFR* reference) {
  NiPoint3 direction = Column(reference->GetRotationMatrix(), 1);
  direction.Unitize();
  return direction;
}

void Apply(QRNObjectREFR* reference) {
  if (reference == nullptr) return;
  // The cast gives null for a base object of another kind, which ends Apply at the test below.
  auto* set = dynamic_cast<VLTTextureSet*>(reference->GetBaseObject());
  VLTDecalManager* manager = VLTDecalManager::GetSingletonOrNull();
  QRNObjectCELL* cell = reference->GetParentCell();
  phxWorld* world = cell != nullptr ? cell->GetPhysicsWorld() : nullptr;
  if (set == nullptr || manager == nullptr || world == nullptr) return;
  DecalGroupRecord* group = reference->GetDecalGroup();
  if (group == nullptr) {
    auto made = std::make_unique<DecalGroupRecord>();
    made->m_permanent = true;
    // The plain pointer is taken before the move, because made is empty afterwards. The group is
    // attached before the probe, so a reference that hits nothing still gets an empty one.
    group = made.get();
    reference->GetExtraDataList().SetDecalGroup(std::move(made));
  }
  const DecalData& data = set->GetDecalData() != nullptr ? *set->GetDecalData() : DecalData::GetDefault();
  const QRNPoint3& at = reference->GetPosition();
  const NiPoint3 position(at.x, at.y, at.z);
  const NiPoint3 forward = GetDirection(reference);
  // The probe works on copies: the requests below use the reference's own position and direction,
  // and only the target list is read back.
  NiPoint3 hit = position;
  NiPoint3 hitNormal = forward;
  std::vector<NiAVObject*> targets;
  DecalCaster::FindTargets(world, hit, hitNormal, targets);
  // The decal's frame: across along the reference's x axis, the normal back towards the reference.
  const NiPoint3 normal = -forward;
  NiPoint3 across = Column(reference->GetRotationMatrix(), 0);
  // Takes out the part of across that lies along the normal, leaving the two perpendicular. A zero
  // length means nothing was left, and a fixed axis stands in.
  across = across - normal * across.Dot(normal);
  if (across.Unitize() == 0.0f) across = NiPoint3(1.0f, 0.0f, 0.0f);
  // Needs no scaling, as both inputs are unit length and perpendicular. With an unrotated
  // reference, forward is (0, 1, 0), normal (0, -1, 0) and across (1, 0, 0), which gives up = (0,
  // 0, 1).
  const NiPoint3 up = normal.Cross(across);
  for (NiAVObject* target : targets) {
    DecalRequest request;
    request.m_origin = position;
    request.m_direction = forward;  // the way the decal is thrown, into the surface
    request.m_target = target;
    request.m_textureSet = set;
    // Sizes are drawn per target, so one reference can leave decals of different sizes on the
    // objects it hits.
    request.m_width = RandomBetween(data.m_minWidth, data.m_maxWidth);
    request.m_height = RandomBetween(data.m_minHeight, data.m_maxHeight);
    request.m_depth = data.m_depth;
    for (int row = 0; row < 3; ++row) {
      request.m_orientation.SetEntry(row, 0, (&across.x)[row]);
      request.m_orientation.SetEntry(row, 1, (&up.x)[row]);
      request.m_orientation.SetEntry(row, 2, (&normal.x)[row]);
    }
    request.m_cell = cell;
    request.m_shininess = data.m_shininess;
    request.m_parallaxScale = data.m_parallaxScale;
    request.m_parallaxPasses = data.m_parallaxPasses;
    request.m_parallax = (data.m_flags & DecalData::kFlagParallax) != 0;
    request.m_alphaBlending = (data.m_flags & DecalData::kFlagAlphaBlending) != 0;
    request.m_alphaTesting = (data.m_flags & DecalData::kFlagAlphaTesting) != 0;
    // Red sits in the lowest byte: 0x0000FF80 gives red 128 / 255, about 0.5, green 1 and blue 0.
    request.m_color = NiColor(float(data.m_color & 0xFF) / 255.0f, float(data.m_color >> 8 & 0xFF) / 255.0f,
                              float(data.m_color >> 16 & 0xFF) / 255.0f);
    // Unless the flag asks for the whole texture, one of the sub-textures 0 to 3 is picked at
    // random for each target.
    request.m_subTexture = (data.m_flags & DecalData::kFlagNoSubTextures) != 0
                               ? DecalRequest::kWholeTexture
                               : uint8_t(std::uniform_int_distribution<int>(0, 3)(DecalRandom()));
    request.m_angleThreshold = kPlacedAngleThreshold;
    request.m_permanent = true;
    manager->AddDecal(request, true, group);
  }
}

}  // namespace ReferenceDecals
