/*
 * Loads, saves, copies and compares a tree record: a model, a name, produce and a block of floats
 * that travels as one CNAM. Load marks the form uninitialised, and InitItem then lets the produce
 * part finish its setup once. A change to the animation values reaches the scene through
 * DeriveAnimationValues, which hands the two flexibilities to the tree manager before it has the
 * references' 3D rebuilt.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"

namespace {

constexpr float kTreeDefaultValues[QRNObjectTREE::kValueCount] = {1.0f,   1.0f,   0.03f,  0.6f, 0.2f, 0.4f,
                                                                   0.075f, 0.025f, 0.035f, 1.0f, 1.0f, 1.0f};
constexpr uint32_t kTreeValueBytes = QRNObjectTREE::kValueCount * 4;

}  // namespace

QRNObjectTREE::QRNObjectTREE() : QRNBoundObject(kFormTypeTREE) {
  QRNModel::InitComponent();
  QRNFullName::InitComponent();
  QRNProduceForm::InitComponent();
  InitFormData();
}

void QRNObjectTREE::InitFormData() {
  std::copy(std::begin(kTreeDefaultValues), std::end(kTreeDefaultValues), std::begin(m_values));
  m_runTimeValue = 2;
}

bool QRNObjectTREE::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeTREE) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swap = file->NeedsByteSwap();
  // The step moves to the next chunk before reading its code, so the continue in the CNAM branch
  // still advances. A code of 0 ends the record.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kPFIG || code == kPFPC || code == kSNAM) {
      QRNProduceForm::LoadChunk(file);
    } else if (code == kMODL || code == kMODT) {
      QRNModel::LoadChunk(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kCNAM) {
      // Only a whole set of values is taken.
      const uint8_t* data = file->GetChunkPointer();
      if (data == nullptr || file->GetChunkSize() != kTreeValueBytes) continue;
      // Value i sits at byte 4 * i, so the leaf amplitude, index 10, comes from bytes 40 to 43.
      for (uint32_t i = 0; i < kValueCount; ++i) {
        m_values[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4 * i, swap));
      }
    }
  }
  return true;
}

void QRNObjectTREE::SaveData() {
  BeginRecord();
  SaveModelChunks(kMODL, kMODT);
  QRNProduceForm::Save();
  SaveFullName();
  const bool swap = IsByteSwappedSave();
  uint8_t bytes[kTreeValueBytes];
  for (uint32_t i = 0; i < kValueCount; ++i) {
    QRNRecordBuffer::PutUInt32(bytes + 4 * i, QRNRecordBuffer::FloatBits(m_values[i]), swap);
  }
  AddChunk(kCNAM, bytes, sizeof bytes);
  EndRecord();
}

void QRNObjectTREE::InitItem() {
  if (IsInitialized()) return;
  QRNProduceForm::InitItem(this);
  SetInitialized(true);
}

void QRNObjectTREE::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectTREE*>(source);
  if (other == nullptr || other == this) return;
  // The pointer to the manager's bone data is not copied, because it belongs with the nodes
  // registered for this tree.
  std::copy(std::begin(other->m_values), std::end(other->m_values), std::begin(m_values));
  CopyComponents(other);
}

bool QRNObjectTREE::IsDifferentForm(QRNForm* other) {
  auto* tree = dynamic_cast<QRNObjectTREE*>(other);
  if (tree == nullptr) return true;
  // Compares the raw bytes of the floats, so 0.0 and -0.0 count as different.
  if (std::memcmp(m_values, tree->m_values, sizeof m_values) != 0) return true;
  return CompareComponents(tree);
}

void QRNObjectTREE::DeriveAnimationValues() {
  // Both flexibilities go in before the reload, so that the rebuilt 3D finds the new values.
  QXTreeManager::SetTreeAnimationValue(this, m_values[kTrunkFlexibility], 0);
  QXTreeManager::SetTreeAnimationValue(this, m_values[kBranchFlexibility], 1);
  ReloadReferences3D();
}

void QRNObjectTREE::ReleaseTree3D(NiAVObject* node) {
  if (QXTreeManager* manager = QXTreeManager::GetSingleton(); manager != nullptr && node != nullptr) {
    manager->RemoveTreeNode(node);
  }
}
