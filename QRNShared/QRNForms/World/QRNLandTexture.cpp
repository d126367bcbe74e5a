/*
 * Reads, resolves, edits, compares and saves land texture records. Load leaves the texture set,
 * material type and grasses as raw form IDs; InitItem later turns them into form pointers and
 * registers this form as a user of each one found. SaveData and IsDifferentForm work on both
 * stages, since each reference is held as a pointer, an ID or neither. CopyForm and AddGrass keep
 * the user registrations in step with the pointers they store. Dialog calls go through a table
 * shared by all land textures and fall back to the base form where a slot is empty.
 */
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {


// Shared by all land textures; SetDefault stores the bare pointer and registers no form user for
// it.
QRNLandTexture* g_defaultLandTexture = nullptr;
QRNLandTexture::DialogFunctions g_dialogFunctions;

// Builds the value byte by byte, so the data needs no alignment. The bytes 14 00 00 00 give 20
// without swap, and 00 00 00 14 give 20 with it.
uint32_t ReadU32(const uint8_t* bytes, bool swap) {
  return swap ? (uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3])
              : (uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// The form of a stored ID when it resolves (through the owner's file) to a form of the type; else null.
QRNForm* ResolveTyped(uint32_t& formID, QRNFile* file, uint8_t formType) {
  if (formID == 0) return nullptr;
  // Rewrites formID in place, so the caller's variable holds the load-order ID even when the
  // lookup then fails.
  ResolveFormIDLoadOrder(formID, file);
  QRNForm* form = QRNForm::LookupByID(formID);
  // The type test rejects an ID that exists but belongs to another kind of form, such as a texture
  // set ID stored in a grass sub-record.
  return form != nullptr && form->GetFormType() == formType ? form : nullptr;
}

// As ResolveTyped; a form found gets owner as its user, an ID that does not
// resolve is reported (MASTERFILE) with the format's (ID, owner's editor ID, owner's form ID).
QRNForm* ResolveUsed(QRNForm* owner, uint32_t id, uint8_t formType, const char* format) {
  // Works on a copy: the caller's stored ID stays as it was, while the warning shows the ID after
  // load-order resolution.
  uint32_t formID = id;
  QRNForm* form = ResolveTyped(formID, owner->GetLastFile(), formType);
  if (form == nullptr) {
    ReportWarning(WarningCategory::MasterFile, format, formID, owner->GetFormEditorID(), owner->GetFormID());
  } else {
    form->AddFormUser(owner);
  }
  return form;
}

}  // namespace

QRNLandTexture::QRNLandTexture() { SetFormType(kFormTypeLTEX); }

QRNLandTexture::~QRNLandTexture() { ClearGrasses(); }

void QRNLandTexture::ClearGrasses() {
  m_grasses.clear();
  m_grassIDs.clear();
}

// Resets the references and the three byte values; the grass lists and the use count are not
// touched here.
void QRNLandTexture::InitFormData() {
  m_textureSet = nullptr;
  m_materialType = nullptr;
  m_textureSetID = 0;
  m_materialTypeID = 0;
  m_friction = kDefaultPhysicsValue;
  m_secondPhysicsValue = kDefaultPhysicsValue;
  m_specularExponent = kDefaultPhysicsValue;
}

void QRNLandTexture::FreeFormData() { ClearGrasses(); }

bool QRNLandTexture::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeLTEX) return false;
  ReadRecordHeader(file);
  const bool swap = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    const uint8_t* data = file->GetChunkPointer();
    // Stays 0 for sub-records without a fixed size, which turns the size check off for them and
    // leaves the size to their own loaders.
    uint32_t expected = 0;
    switch (code) {
      case kTNAM: case kMNAM: case kGNAM: expected = 4; break;
      case kHNAM: expected = 2; break;
      case kSNAM: expected = 1; break;
      default: break;
    }
    // The cases below read data[0] to data[3] without further tests, so they rely on this check
    // for both the length and a non-null pointer.
    if (expected != 0 && (size != expected || data == nullptr)) {
      ReportWarning(WarningCategory::MasterFile, "LandTexture '%s' (%08X) in file '%s': sub-record of %u bytes where %u were expected; skipped.",
                    GetFormEditorID(), GetFormID(), file->GetFileName(), size, expected);
      // Continues the for loop, whose step still calls NextChunk, so a skipped sub-record cannot
      // stall the loop.
      continue;
    }
    switch (code) {
      case kVMAD: LoadScriptData(file); break;
      case kEDID: LoadEditorIDChunk(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kGNAM: {
        const uint32_t grass = ReadU32(data, swap);
        if (grass != 0) m_grassIDs.push_back(grass);
        break;
      }
      case kHNAM:
        m_friction = data[0];
        m_secondPhysicsValue = data[1];
        break;
      // The pointer is cleared along with the new ID because InitItem resolves an ID only while
      // its pointer is null. The texture set below follows the same rule.
      case kMNAM: m_materialTypeID = ReadU32(data, swap); m_materialType = nullptr; break;
      case kSNAM: m_specularExponent = data[0]; break;
      case kTNAM: m_textureSetID = ReadU32(data, swap); m_textureSet = nullptr; break;
      default: break;
    }
  }
  // Lets InitItem run again, which is what turns the IDs just read into forms.
  SetInitialized(false);
  return true;
}

void QRNLandTexture::SaveData() {
  BeginRecord();
  // A resolved form supplies its current ID; the stored ID serves only before InitItem, which sets
  // it to 0. Both 0 means the sub-record is left out.
  const uint32_t textureSet = m_textureSet != nullptr ? m_textureSet->GetFormID() : m_textureSetID;
  const uint32_t materialType = m_materialType != nullptr ? m_materialType->GetFormID() : m_materialTypeID;
  if (textureSet != 0) AddUInt32Chunk(kTNAM, textureSet, false);
  if (materialType != 0) AddUInt32Chunk(kMNAM, materialType, false);
  const uint8_t physics[2] = {m_friction, m_secondPhysicsValue};
  AddChunk(kHNAM, physics, 2);
  AddChunk(kSNAM, &m_specularExponent, 1);
  // Resolved grasses come first, then those still held as IDs. After InitItem the ID list is
  // empty, so the list order is the file order.
  for (QRNForm* grass : m_grasses) AddUInt32Chunk(kGNAM, grass->GetFormID(), false);
  for (uint32_t grass : m_grassIDs) AddUInt32Chunk(kGNAM, grass, false);
  EndRecord();
}

void QRNLandTexture::InitItem() {
  if (IsInitialized()) return;
  // Grasses, in order; one that does not resolve is dropped.
  for (uint32_t id : m_grassIDs) {
    QRNForm* grass = ResolveUsed(this, id, kFormTypeGRAS, "Could not find Grass (%08X) for LandTexture '%s' (%08X).");
    // Appending keeps the file order: for IDs A, B, C where B is not found, the list becomes A, C.
    if (grass != nullptr) m_grasses.push_back(grass);
  }
  m_grassIDs.clear();
  // The texture set and its two maps.
  if (m_textureSet == nullptr && m_textureSetID != 0) {
    m_textureSet = ResolveUsed(this, m_textureSetID, kFormTypeTXST,
                               "Could not find Texture Set (%08X) for LandTexture '%s' (%08X).");
    // Cleared whether or not the form was found, so an ID that failed is neither tried again nor
    // written by SaveData.
    m_textureSetID = 0;
  }
  // Skipped when there is no set or its class is not VLTTextureSet. A missing map is only
  // reported; the set stays assigned.
  if (VLTTextureSet* set = GetTextureSet()) {
    if (set->GetTexturePath(0) == nullptr) {
      ReportWarning(WarningCategory::MasterFile,
                    "TextureSet '%s' (%08X) missing diffuse texture (required for landscape textures).",
                    set->GetFormEditorID(), set->GetFormID());
    }
    if (set->GetTexturePath(1) == nullptr) {
      ReportWarning(WarningCategory::MasterFile,
                    "TextureSet '%s' (%08X) missing normal texture (required for landscape textures).",
                    set->GetFormEditorID(), set->GetFormID());
    }
  }
  // The material type.
  if (m_materialType == nullptr && m_materialTypeID != 0) {
    m_materialType = ResolveUsed(this, m_materialTypeID, kFormTypeMATT,
                                 "Unable to find material type (%08X) for texture '%s' (%08X).");
    m_materialTypeID = 0;
  }
  SetInitialized(true);
}

void QRNLandTexture::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNLandTexture*>(source);
  // Copying from itself must stop here, since the steps below would empty the grass list before
  // reading it.
  if (other == nullptr || other == this) return;
  // The old references are released while the pointers are still known. A form used by both
  // textures gets one removal here and one addition below, so it stays registered.
  for (QRNForm* grass : m_grasses) grass->RemoveFormUser(this);
  if (m_textureSet != nullptr) m_textureSet->RemoveFormUser(this);
  if (m_materialType != nullptr) m_materialType->RemoveFormUser(this);
  ClearGrasses();
  CopyComponents(other);
  m_friction = other->m_friction;
  m_secondPhysicsValue = other->m_secondPhysicsValue;
  m_specularExponent = other->m_specularExponent;
  m_textureSet = other->m_textureSet;
  m_materialType = other->m_materialType;
  m_textureSetID = other->m_textureSetID;
  m_materialTypeID = other->m_materialTypeID;
  if (m_textureSet != nullptr) m_textureSet->AddFormUser(this);
  if (m_materialType != nullptr) m_materialType->AddFormUser(this);
  for (QRNForm* grass : other->m_grasses) {
    m_grasses.push_back(grass);
    grass->AddFormUser(this);
  }
  // Unresolved IDs are copied too, so a source that has not been through InitItem loses no
  // grasses. The use count is not copied, as it belongs to this form's own quads.
  m_grassIDs = other->m_grassIDs;
}

bool QRNLandTexture::IsDifferentForm(QRNForm* other) {
  auto* texture = dynamic_cast<QRNLandTexture*>(other);
  if (texture == nullptr) return true;
  if (CompareComponents(texture)) return true;
  // Vector comparison makes order count: grasses A, B differ from B, A. A loaded form also differs
  // from its resolved twin, because one holds IDs and the other pointers.
  return m_friction != texture->m_friction || m_secondPhysicsValue != texture->m_secondPhysicsValue ||
         m_specularExponent != texture->m_specularExponent || m_textureSet != texture->m_textureSet ||
         m_materialType != texture->m_materialType || m_grasses != texture->m_grasses ||
         m_grassIDs != texture->m_grassIDs;
}

void QRNLandTexture::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  // Any deleted form may be passed; one that is not in the list changes nothing.
  RemoveGrass(deletedForm);
  if (m_textureSet == deletedForm) m_textureSet = nullptr;
}

// The cast gives null both for no texture set and for a form of another class, so callers need a
// single test.
VLTTextureSet* QRNLandTexture::GetTextureSet() const { return dynamic_cast<VLTTextureSet*>(m_textureSet); }

const char* QRNLandTexture::GetDiffusePath() const {
  const VLTTextureSet* set = GetTextureSet();
  const char* path = set != nullptr ? set->GetTexturePath(0) : nullptr;
  return path != nullptr ? path : "";
}

bool QRNLandTexture::AddGrass(QRNForm* grass) {
  if (grass == nullptr || grass->GetFormType() != kFormTypeGRAS) return false;
  // Searches the resolved list only, so grasses still held as IDs are not seen as duplicates.
  if (std::find(m_grasses.begin(), m_grasses.end(), grass) != m_grasses.end()) return false;
  m_grasses.insert(m_grasses.begin(), grass);
  grass->AddFormUser(this);
  return true;
}

bool QRNLandTexture::RemoveGrass(QRNForm* grass) {
  auto it = std::find(m_grasses.begin(), m_grasses.end(), grass);
  if (it == m_grasses.end()) return false;
  // Erasing keeps the order of the remaining grasses, which is the order SaveData writes.
  m_grasses.erase(it);
  return true;
}

bool QRNLandTexture::MoveGrass(uint32_t index, int direction) {
  if (index >= m_grasses.size() || (direction != -1 && direction != 1)) return false;
  if ((direction < 0 && index == 0) || (direction > 0 && index + 1 == m_grasses.size())) return false;
  // A direction of -1 wraps in unsigned arithmetic: index 2 gives 2 + 0xFFFFFFFF = 1. The end
  // checks above keep the result inside the list.
  std::swap(m_grasses[index], m_grasses[index + direction]);
  return true;
}

QRNLandTexture* QRNLandTexture::GetDefault() { return g_defaultLandTexture; }
void QRNLandTexture::SetDefault(QRNLandTexture* texture) { g_defaultLandTexture = texture; }

bool QRNLandTexture::CheckFormReferences(const QRNFormList* list) {
  bool result = QRNForm::CheckFormReferences(list);
  // The call stands left of &&, so each reference is checked even after an earlier one has failed.
  for (QRNForm* grass : m_grasses) result = CanCheckInReference(grass, this, list) && result;
  if (m_textureSet != nullptr) result = CanCheckInReference(m_textureSet, this, list) && result;
  if (m_materialType != nullptr) result = CanCheckInReference(m_materialType, this, list) && result;
  return result;
}

void QRNLandTexture::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  char text[600];
  auto report = [&](QRNForm* form, const char* format) {
    // Uses the same test as CheckFormReferences, so the forms named here are those that made it
    // return false.
    if (form == nullptr || CanCheckInReference(form, this, list)) return;
    // snprintf cuts an entry at 599 characters plus the terminator, so a very long editor ID is
    // shortened.
    std::snprintf(text, sizeof(text), format, form->GetFormID(), form->GetFormEditorID());
    message.Append(text);
  };
  for (QRNForm* grass : m_grasses) report(grass, "草 (%08X) '%s',");
  report(m_textureSet, "Texture Set (%08X) '%s', ");
  report(m_materialType, "Material Type (%08X) '%s', ");
}

void QRNLandTexture::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

bool QRNLandTexture::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                         INT_PTR* result) {
  // Each slot is tested on its own, so a partly filled table works: the missing handlers use the
  // base form's behaviour.
  if (g_dialogFunctions.m_handleMessage != nullptr) {
    return g_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result);
  }
  return QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void QRNLandTexture::SetFormDialog(HWND window) {
  if (g_dialogFunctions.m_setFormDialog != nullptr) {
    g_dialogFunctions.m_setFormDialog(this, window);
  } else {
    QRNForm::SetFormDialog(window);
  }
}

void QRNLandTexture::GetFormDialog(HWND window) {
  if (g_dialogFunctions.m_getFormDialog != nullptr) {
    g_dialogFunctions.m_getFormDialog(this, window);
  } else {
    QRNForm::GetFormDialog(window);
  }
}

void QRNLandTexture::CloseFormDialog(HWND window) {
  if (g_dialogFunctions.m_closeFormDialog != nullptr) {
    g_dialogFunctions.m_closeFormDialog(this, window);
  } else {
    QRNForm::CloseFormDialog(window);
  }
}
