#include "QRNShared/FormComponents/QRNModelTextureSwap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {
bool IsSwapCode(uint32_t code) {
  return code == MakeChunkID("MODS") || code == MakeChunkID("MO2S") || code == MakeChunkID("MO3S") ||
         code == MakeChunkID("MO4S");
}

uint32_t ReadNative32(const uint8_t* data) {
  uint32_t value;
  std::memcpy(&value, data, 4);
  return value;
}

void AppendNative32(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }

// Depth-first walk counting geometry objects; true when the wanted one was found.
bool FindGeometry(NiAVObject* object, const char* name, int32_t& count) {
  if (object == nullptr) {
    return false;
  }
  if (object->IsGeometry() != nullptr) {
    const char* own = object->GetName().c_str();
    if (own != nullptr && std::strcmp(own, name) == 0) return true;
    ++count;
    return false;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (FindGeometry(node->GetAt(i), name, count)) return true;
    }
  }
  return false;
}

QRNForm* ComponentOwner(QRNModelTextureSwap* component) {
  return dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(component));
}
}  // namespace

void QRNModelTextureSwap::InitComponent() {
  m_swaps.clear();
  QRNModel::InitComponent();
  SetControlIds(kDefaultNameControl, kDefaultDataControl);
  m_displayControlId = kDefaultNameControl;
}

void QRNModelTextureSwap::ResetComponent() {
  m_swaps.clear();
  QRNModel::ResetComponent();
}

void QRNModelTextureSwap::CopyComponent(BaseFormComponent* source) {
  QRNModel::CopyComponent(source);
  QRNModelTextureSwap* other = dynamic_cast<QRNModelTextureSwap*>(source);
  if (other == nullptr || other == this) {
    return;
  }
  QRNForm* owner = ComponentOwner(this);
  RemoveUsers(owner);
  m_swaps = other->m_swaps;
  AddUsers(owner);
}

bool QRNModelTextureSwap::CompareComponent(BaseFormComponent* other) {
  if (QRNModel::CompareComponent(other)) {
    return true;
  }
  QRNModelTextureSwap* theirs = dynamic_cast<QRNModelTextureSwap*>(other);
  if (theirs == nullptr || theirs->m_swaps.size() != m_swaps.size()) {
    return true;
  }
  for (const TEX_SWAP& swap : theirs->m_swaps) {
    const TEX_SWAP* mine = FindSwap(swap.m_geometryIndex);
    if (mine == nullptr || mine->m_textureSet != swap.m_textureSet || mine->m_geometryName != swap.m_geometryName) {
      return true;
    }
  }
  return false;
}

void QRNModelTextureSwap::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr || deletedForm->GetFormType() != kFormTypeTXST) {
    return;
  }
  for (size_t i = 0; i < m_swaps.size();) {
    if (m_swaps[i].m_textureSet == deletedForm) {
      if (i + 1 != m_swaps.size()) m_swaps[i] = std::move(m_swaps.back());
      m_swaps.pop_back();
    } else {
      ++i;
    }
  }
}

bool QRNModelTextureSwap::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = ComponentOwner(this);
  for (const TEX_SWAP& swap : m_swaps) {
    if (swap.m_textureSet != nullptr && !QRNForm::CanCheckInReference(swap.m_textureSet, owner, list)) return false;
  }
  return true;
}

void QRNModelTextureSwap::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = ComponentOwner(this);
  for (const TEX_SWAP& swap : m_swaps) {
    if (swap.m_textureSet != nullptr && !QRNForm::CanCheckInReference(swap.m_textureSet, owner, list)) {
      char piece[300];
      std::snprintf(piece, sizeof piece, "(%08X) '%s', ", swap.m_textureSet->GetFormID(),
                    swap.m_textureSet->GetFormEditorID());
      message.Append(piece);
    }
  }
}

TEX_SWAP* QRNModelTextureSwap::FindSwap(int32_t index) {
  if (index == -1) {
    return nullptr;
  }
  for (TEX_SWAP& swap : m_swaps) {
    if (swap.m_geometryIndex == index) return &swap;
  }
  return nullptr;
}

void QRNModelTextureSwap::AddSwap(const char* name, int32_t index, QRNForm* textureSet) {
  if (name == nullptr || textureSet == nullptr) {
    return;
  }
  if (TEX_SWAP* existing = FindSwap(index)) {
    existing->m_textureSet = textureSet;
    return;
  }
  TEX_SWAP swap;
  swap.m_textureSet = textureSet;
  swap.m_geometryIndex = index;
  swap.m_geometryName = name;
  m_swaps.push_back(std::move(swap));
}

void QRNModelTextureSwap::RemoveSwap(int32_t index) {
  if (index == -1) {
    return;
  }
  for (size_t i = 0; i < m_swaps.size(); ++i) {
    if (m_swaps[i].m_geometryIndex == index) {
      if (i + 1 != m_swaps.size()) m_swaps[i] = std::move(m_swaps.back());
      m_swaps.pop_back();
      return;
    }
  }
}

void QRNModelTextureSwap::AddUsers(QRNForm* form) {
  if (form == nullptr) {
    return;
  }
  for (const TEX_SWAP& swap : m_swaps) {
    if (swap.m_textureSet != nullptr) swap.m_textureSet->AddFormUser(form);
  }
}

void QRNModelTextureSwap::RemoveUsers(QRNForm* form) {
  if (form == nullptr) {
    return;
  }
  for (const TEX_SWAP& swap : m_swaps) {
    if (swap.m_textureSet != nullptr) swap.m_textureSet->RemoveFormUser(form);
  }
}

bool QRNModelTextureSwap::SaveModelChunks(uint32_t pathCode, uint32_t textureCode, uint32_t swapCode) const {
  const bool saved = QRNModel::SaveModelChunks(pathCode, textureCode);
  SaveSwapData(swapCode);
  return saved;
}

void QRNModelTextureSwap::SaveSwapData(uint32_t swapCode) const {
  if (m_swaps.empty()) {
    return;
  }
  std::string block;
  const uint32_t count = uint32_t(m_swaps.size());
  AppendNative32(block, IsByteSwappedSave() ? QRNRecordBuffer::SwapBytes32(count) : count);
  for (const TEX_SWAP& swap : m_swaps) {
    const uint32_t length = swap.m_geometryName.GetLength();
    AppendNative32(block, length);
    if (length != 0) block.append(swap.m_geometryName.c_str(), length);
    AppendNative32(block, swap.m_textureSet != nullptr ? swap.m_textureSet->GetFormID() : 0);
    AppendNative32(block, uint32_t(swap.m_geometryIndex));
  }
  QRNForm::AddChunk(swapCode, block.data(), uint32_t(block.size()));
}

void QRNModelTextureSwap::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  const uint32_t code = file->GetChunkType();
  if (IsSwapCode(code)) {
    if (!ReadSwapData(file->GetChunkPointer(), file->GetChunkSize(), file->GetFormVersion())) {
      ReportWarning(WarningCategory::MasterFile, "Texture swap data of form (%08X) ends inside an entry.",
                    file->GetFormID());
    }
  } else if (IsModelChunk(code)) {
    QRNModel::LoadChunk(file);
  }
}

bool QRNModelTextureSwap::ReadSwapData(const uint8_t* data, uint32_t size, uint16_t formVersion) {
  if (data == nullptr || size <= 4) {
    return true;
  }
  const uint32_t count = ReadNative32(data);
  uint32_t offset = 4;
  for (uint32_t i = 0; i < count; ++i) {
    if (size - offset < 4) return false;
    const uint32_t length = ReadNative32(data + offset);
    offset += 4;
    if (length > kMaxNameLength || length > size - offset) return false;
    const std::string name(reinterpret_cast<const char*>(data + offset), length);
    offset += length;
    if (size - offset < 4) return false;
    const uint32_t id = ReadNative32(data + offset);
    offset += 4;
    int32_t index = -1;
    if (formVersion >= kIndexFormVersion) {
      if (size - offset < 4) return false;
      index = int32_t(ReadNative32(data + offset));
      offset += 4;
    }
    if (!name.empty() && name[0] != '\0' && id != 0) {
      AddSwap(name.c_str(), index, reinterpret_cast<QRNForm*>(uintptr_t(id)));
    }
  }
  return true;
}

void QRNModelTextureSwap::InitSwaps(QRNForm* form) {
  for (size_t i = 0; i < m_swaps.size();) {
    TEX_SWAP& swap = m_swaps[i];
    const uint32_t raw = uint32_t(reinterpret_cast<uintptr_t>(swap.m_textureSet));
    uint32_t id = raw;
    QRNForm* found = nullptr;
    if (form != nullptr) {
      ResolveFormIDLoadOrder(id, form->GetLastFile());
      found = QRNForm::LookupByID(id);
    }
    if (found != nullptr && found->GetFormType() == kFormTypeTXST) {
      swap.m_textureSet = found;
      found->AddFormUser(form);
      ++i;
      continue;
    }
    ReportWarning(WarningCategory::MasterFile,
                  "Failed to find texture set (%08X) in model texture swap init for form '%s' (%08X).", raw,
                  form != nullptr ? form->GetFormEditorID() : "", form != nullptr ? form->GetFormID() : 0u);
    if (i + 1 != m_swaps.size()) m_swaps[i] = std::move(m_swaps.back());
    m_swaps.pop_back();
  }
}

int32_t FindGeometryIndexByName(NiAVObject* root, const char* name) {
  if (root == nullptr || name == nullptr) {
    return -1;
  }
  int32_t count = 0;
  return FindGeometry(root, name, count) ? count : -1;
}
