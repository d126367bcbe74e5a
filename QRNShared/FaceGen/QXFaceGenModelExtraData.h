#pragma once
// QXFaceGenModelExtraData ("FMD"): the link from a face geometry copied into a
// head back to the model it was copied from (counted, so the model and its
// morph TRI stay loaded while the head lives) and eight bone names that
// override the names of the skin's bones (empty when created; index 0 to 7).

#include <cstdint>

#include "Platform/Gamebryo/NiExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenModel.h"
#include "QXSystem/QXFixedString.h"

class NiGeometry;
class QXFaceGenMorphDataHead;
struct FaceGenMorphTarget;

class QXFaceGenModelExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kBoneNameCount = 8;

  explicit QXFaceGenModelExtraData(QXFaceGenModel* model);
  ~QXFaceGenModelExtraData() override;
  QXFaceGenModelExtraData(const QXFaceGenModelExtraData&) = delete;
  QXFaceGenModelExtraData& operator=(const QXFaceGenModelExtraData&) = delete;

  bool IsCloneable() const override { return false; }

  QXFaceGenModel* GetModel() const { return m_model; }
  // Empty for an index outside 0 to 7.
  const QXFixedString& GetBoneName(uint32_t index) const;
  void SetBoneName(uint32_t index, const QXFixedString& name);

  // The names of the two FaceGen extra data items: "FMD" and "FOD" (set at
  // start-up, through QXFaceGenManager::SetExtraDataNames; empty before and after).
  static void SetExtraDataNames(bool set);
  static const NiFixedString& GetModelName();
  static const NiFixedString& GetBaseMorphName();

  static QXFaceGenModelExtraData* Find(const NiGeometry* geometry);

 private:
  QXFaceGenModelPtr m_model;
  QXFixedString m_boneNames[kBoneNameCount];
};

// The head morph data of a face geometry's model TRI; null without one or for hair morph data.
const QXFaceGenMorphDataHead* GetHeadMorphData(const NiGeometry* geometry);
// The geometry's displayed vertices and its base shape ("FOD") for a morph; false without geometry data.
bool DescribeFaceGenTarget(NiGeometry* geometry, FaceGenMorphTarget& target);
