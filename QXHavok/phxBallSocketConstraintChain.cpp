/*
 * Creates, clones and streams the data of a chain of ball joints, held as one pivot pair per link.
 * In the stream the pivots form one flat array, followed by four floats and then the base's part,
 * so Load and Save must keep the same order.
 */
#include "QXHavok/phxBallSocketConstraintChain.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/phxStream.h"

const NiRTTI phxBallSocketConstraintChain::ms_RTTI("phxBallSocketConstraintChain", &phxConstraintChain::ms_RTTI);

uint32_t phxBallSocketConstraintChainCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpBallSocketChainData();
    SetData(data);
    data->removeReference();
  }
  return sizeof(hkpBallSocketChainData);
}

void phxBallSocketConstraintChainCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  if (target == nullptr) {
    auto* data = new hkpBallSocketChainData();
    const float scale = GetCloningScale(cloning);
    if (const hkpBallSocketChainData* from = Data()) {
      // Copying the whole list keeps the link order; scaling then changes the copies, not the
      // source's pivots.
      data->m_infos = from->m_infos;
      if (scale != 1.0f) {
        for (hkpBallSocketChainData::ConstraintInfo& info : data->m_infos) {
          Scale(info.m_pivotInA, scale);
          Scale(info.m_pivotInB, scale);
        }
      }
    }
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxBallSocketConstraintChainCinfo::Load(NiStream& stream) {
  // Unlike a fixed-size joint, the pivots have to be stored as they are read, so the data must
  // exist first.
  EnsureData();
  hkpBallSocketChainData* data = Data();
  std::vector<hkVector4> pivots;
  phxStream::ReadVectorArray(stream, pivots);
  // An odd count would leave a pivot without its partner. The block is refused before the old
  // links are cleared or the floats are read.
  if (pivots.size() % 2 != 0) {
    stream.RefuseBlock("the chain's pivot count is odd (two pivots a link).");
    return;
  }
  data->m_infos.clear();
  // Neighbouring entries form a link: 6 vectors give the pairs (0,1), (2,3) and (4,5), thus 3
  // links. An empty array gives none.
  for (size_t i = 0; i + 1 < pivots.size(); i += 2) data->addConstraintInfoInBodySpace(pivots[i], pivots[i + 1]);
  data->m_damping = phxReadFloat(stream);
  data->m_tau = phxReadFloat(stream);
  data->m_cfm = phxReadFloat(stream);
  data->m_maxErrorDistance = phxReadFloat(stream);
  phxConstraintChainCinfo::Load(stream);
}

void phxBallSocketConstraintChainCinfo::Save(NiStream& stream) {
  EnsureData();
  const hkpBallSocketChainData* data = Data();
  std::vector<hkVector4> pivots;
  for (const hkpBallSocketChainData::ConstraintInfo& info : data->m_infos) {
    pivots.push_back(info.m_pivotInA);
    pivots.push_back(info.m_pivotInB);
  }
  phxStream::WriteVectorArray(stream, pivots);
  phxWriteFloat(stream, data->m_damping);
  phxWriteFloat(stream, data->m_tau);
  phxWriteFloat(stream, data->m_cfm);
  phxWriteFloat(stream, data->m_maxErrorDistance);
  phxConstraintChainCinfo::Save(stream);
}
