/*
 * Keeps addon node records and joins the value nodes of loaded models to a particle master shared
 * by all users of one node index. Load stores the sound as an ID, InitItem turns it into a
 * pointer, and saving and comparing go through GetSoundID, which serves both states. At run time
 * AttachMasterParticleSystems walks a model, looks up the addon node each value node names and
 * passes the value node to AddToMasterParticleSystem. That method attaches it to the existing
 * master or creates one, under the addon node's lock.
 */
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXMasterParticleSystems.h"
#include "QXMain/QXValueNode.h"
#include "QXMain/QXXFlags.h"
#include "QXMain/QXModelDB.h"

VLTAddonNode::VLTAddonNode() : QRNBoundObject(kFormTypeADDN) {
  QRNModelTextureSwap::InitComponent();
  InitFormData();
}

VLTAddonNode::~VLTAddonNode() {
  // The handler may not exist when a node is destroyed, hence the lookup that can return null.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->RemoveAddonNode(this);
}

void VLTAddonNode::InitFormData() {
  m_sound = nullptr;
  m_soundID = 0;
  m_cap = 0;
  m_flags = 0;
  m_reserved = 0;
}

bool VLTAddonNode::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeADDN) return false;
  ReadRecordHeader(file);
  // InitItem returns at once on an initialized form, so without this a newly read sound ID would
  // never be resolved.
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (QRNModel::IsModelChunk(code) || code == MakeChunkID("MODS")) {
      QRNModelTextureSwap::LoadChunk(file);
    } else if (code == kDATA) {
      uint32_t index = 0;
      // The cast brings a stored 0xFFFFFFFF back as -1, the value for no index. An unreadable DATA
      // leaves the index as it was.
      if (file->GetChunkDataUInt32(&index)) m_nodeIndex = int32_t(index);
    } else if (code == kSNAM) {
      uint32_t id = 0;
      if (file->GetChunkDataUInt32(&id)) {
        // The order matters: SetSound also zeroes m_soundID, so the new ID has to be stored after
        // it. The old pointer must go because GetSoundID prefers it and InitItem resolves only
        // when it is null.
        SetSound(nullptr);
        m_soundID = id;
      }
    } else if (code == kDNAM) {
      // A short DNAM replaces only its leading bytes.
      uint8_t bytes[4];
      // The current values are laid out as the file would hold them, the chunk's bytes are put
      // over them, and the result is read back. With a cap of 0x0102 and a one-byte chunk holding
      // 05, an unswapped file gives 02 01, then 05 01, so 0x0105; a swapped one gives 01 02, then
      // 05 02, so 0x0502.
      QRNRecordBuffer::PutUInt16(bytes, m_cap, swapped);
      bytes[2] = m_flags;
      bytes[3] = m_reserved;
      const uint32_t size = file->GetChunkSize();
      const uint8_t* data = file->GetChunkPointer();
      // Bytes past the fourth are ignored, and a null pointer leaves all the values unchanged.
      for (uint32_t i = 0; data != nullptr && i < size && i < 4; ++i) bytes[i] = data[i];
      m_cap = QRNRecordBuffer::GetUInt16(bytes, swapped);
      m_flags = bytes[2];
      m_reserved = bytes[3];
    }
  }
  return true;
}

void VLTAddonNode::SaveData() {
  BeginRecord();
  SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS"));
  AddUInt32Chunk(kDATA, uint32_t(m_nodeIndex), false);
  // Works before and after InitItem: the pointer's form ID when there is one, else the ID still
  // waiting. With 0 the record gets no SNAM.
  const uint32_t sound = GetSoundID();
  if (sound != 0) AddUInt32Chunk(kSNAM, sound, false);
  uint8_t bytes[4];
  QRNRecordBuffer::PutUInt16(bytes, m_cap, IsByteSwappedSave());
  bytes[2] = m_flags;
  bytes[3] = m_reserved;
  AddChunk(kDNAM, bytes, sizeof bytes);
  EndRecord();
}

void VLTAddonNode::InitItem() {
  if (IsInitialized()) return;
  InitSwaps(this);
  if (m_sound == nullptr && m_soundID != 0) {
    uint32_t id = 0;
    m_sound = ObjectFormLinks::ResolveSound(this, m_soundID, id);
    if (m_sound == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find sound (%08X) on addon node '%s'.", id,
                    GetFormEditorID());
    }
    // Cleared whether or not the sound was found. After a failed lookup GetSoundID returns 0, so
    // the next save writes no SNAM.
    m_soundID = 0;
  }
  SetInitialized(true);
}

bool VLTAddonNode::HasMasterParticleSystem() const {
  const char* path = QRNModelTextureSwap::GetModelPath();
  if (path == nullptr || path[0] == '\0' || QXModelDB::GetSingleton() == nullptr) return false;
  char full[QXModelDB::kMaxPath];
  QRNModelDB::MakeMeshesPath(path, full, sizeof full);
  NiPointer<NiNode> root;
  // Loads the model if needed, and root keeps a reference to it while its nodes are searched. A
  // failed load counts as no master.
  if (QXModelDB::Demand(full, root, QXModelDB::DemandArguments()) != QXResource::kResultSuccess) return false;
  return HasMasterParticleSystemNode(root);
}

void VLTAddonNode::AddToMasterParticleSystem(NiAVObject* particleNode) {
  if ((m_flags & kFlagMasterParticleSystem) == 0) {
    // Making a master from a node that is none would share systems its model does not have.
    ReportAssertionFailure(__FILE__, __LINE__, "Trying to add non master particle system to master particle system manager.");
    return;
  }
  // Held over both lookup and creation: otherwise two threads could each find no master for the
  // index and each create one.
  m_lock.Lock();
  if (QXMasterParticleSystem* master = QXMasterParticleSystems::Find(m_nodeIndex)) {
    QXMasterParticleSystems::AttachNode(master, particleNode);
  } else {
    NiPointer<NiNode> model;
    const char* path = QRNModelTextureSwap::GetModelPath();
    if (path != nullptr && path[0] != '\0' && QXModelDB::GetSingleton() != nullptr) {
      char full[QXModelDB::kMaxPath];
      QRNModelDB::MakeMeshesPath(path, full, sizeof full);
      // A failed demand leaves the model null, as an empty path does, and Create is still called
      // with it.
      if (QXModelDB::Demand(full, model, QXModelDB::DemandArguments()) != QXResource::kResultSuccess) model = nullptr;
    }
    QXMasterParticleSystems::Create(model, (m_flags & kFlagAlwaysLoaded) != 0, m_nodeIndex, m_cap, particleNode);
  }
  m_lock.Unlock();
}

namespace {

// Visits the object and then its children, depth first. Child slots may be empty, which the null
// test at the top absorbs.
void JoinMasters(NiAVObject* object, QRNDataHandler* handler) {
  if (object == nullptr) return;
  if (auto* value = NiDynamicCast<QXValueNode>(object)) {
    // A negative value names no node and is not looked up; a value of 3 asks the table for the
    // addon node of index 3.
    VLTAddonNode* addon = value->GetValue() >= 0 ? handler->GetAddonNode(uint32_t(value->GetValue())) : nullptr;
    // Tested here as well because AddToMasterParticleSystem reports an assertion for a node
    // without the flag, and ordinary addon nodes are normal in a model.
    if (addon != nullptr && (addon->GetNodeFlags() & VLTAddonNode::kFlagMasterParticleSystem) != 0) {
      addon->AddToMasterParticleSystem(value);
    }
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) JoinMasters(node->GetAt(i), handler);
  }
}

}  // namespace

void VLTAddonNode::AttachMasterParticleSystems(NiNode* root) {
  if (root == nullptr) return;
  auto* flags = NiDynamicCast<QXXFlags>(root->FindExtraData("QXX"));
  // Models without the addon bit leave here, before the walk over the whole node tree.
  if (flags == nullptr || (flags->GetFlags() & QXXFlags::ADDON) == 0) return;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  JoinMasters(root, handler);
}

// Drops the waiting ID too; otherwise GetSoundID would return the old ID once the pointer is null.
void VLTAddonNode::SetSound(QRNForm* sound) {
  ObjectFormLinks::Replace(m_sound, sound, this);
  m_soundID = 0;
}

void VLTAddonNode::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTAddonNode*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_nodeIndex = other->m_nodeIndex;
  // Pointer and ID are copied separately, so a source that is not yet resolved passes on its
  // waiting ID.
  ObjectFormLinks::Replace(m_sound, other->m_sound, this);
  m_soundID = other->m_soundID;
  m_cap = other->m_cap;
  m_flags = other->m_flags;
  m_reserved = other->m_reserved;
}

bool VLTAddonNode::IsDifferentForm(QRNForm* other) {
  auto* node = dynamic_cast<VLTAddonNode*>(other);
  // CompareComponents returns true for a difference, so a form of another class and differing
  // components both end here.
  if (node == nullptr || CompareComponents(node)) return true;
  return m_nodeIndex != node->m_nodeIndex || GetSoundID() != node->GetSoundID() || m_cap != node->m_cap ||
         m_flags != node->m_flags || m_reserved != node->m_reserved;
}

void VLTAddonNode::RemoveFormReferences(QRNForm* deletedForm) {
  // Only the pointer is dropped. The ID is already 0 for a sound that InitItem or SetSound put in
  // place.
  if (deletedForm != nullptr && m_sound == deletedForm) m_sound = nullptr;
  QRNForm::RemoveFormReferences(deletedForm);
}

bool VLTAddonNode::CheckFormReferences(const QRNFormList* list) {
  // No sound is no obstacle; a sound that cannot be checked in fails the form before the base is
  // asked.
  if (m_sound != nullptr && !CanCheckInReference(m_sound, this, list)) return false;
  return QRNForm::CheckFormReferences(list);
}

void VLTAddonNode::ReportFormReferences(const QRNFormList* list, QXString& message) {
  ObjectFormLinks::AppendFailing(m_sound, this, list, "Sound (%08X) '%s', ", message);
  QRNForm::ReportFormReferences(list, message);
}
