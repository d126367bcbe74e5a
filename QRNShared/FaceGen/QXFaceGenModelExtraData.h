#pragma once
// QXFaceGenModelExtraData ("FMD"): the link from a face geometry copied into a
// head back to what it was copied from: the model's morph TRI (counted, so the
// morphs stay loaded while the head lives) and eight bone names that override
// the names of the skin's bones (empty when created; index 0 to 7).

#include <cstdint>

#include "Platform/Gamebryo/NiExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QXSystem/QXFixedString.h"

class NiGeometry;
class QXFaceGenMorphDataHead;

class QXFaceGenModelExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kBoneNameCount = 8;

  explicit QXFaceGenModelExtraData(QXFaceGenDB::TRI::TriData* tri);
  ~QXFaceGenModelExtraData() override;
  QXFaceGenModelExtraData(const QXFaceGenModelExtraData&) = delete;
  QXFaceGenModelExtraData& operator=(const QXFaceGenModelExtraData&) = delete;

  bool IsCloneable() const override { return false; }

  QXFaceGenDB::TRI::TriData* GetTriData() const { return m_tri; }
  // Empty for an index outside 0 to 7.
  const QXFixedString& GetBoneName(uint32_t index) const;
  void SetBoneName(uint32_t index, const QXFixedString& name);

  // The names of the two FaceGen extra data items: "FMD" and "FOD".
  static const NiFixedString& GetModelName();
  static const NiFixedString& GetBaseMorphName();

  static QXFaceGenModelExtraData* Find(const NiGeometry* geometry);

 private:
  QXFaceGenDB::TRI::TriData* m_tri = nullptr;
  QXFixedString m_boneNames[kBoneNameCount];
};

// The head morph data of a face geometry's model TRI; null without one or for hair morph data.
const QXFaceGenMorphDataHead* GetHeadMorphData(const NiGeometry* geometry);
