/*
 * Loads, links, compares, copies and writes a load screen record whose model part sits in a
 * separately allocated, optional block. Load fills that block with raw values and the static's
 * file ID and marks the form uninitialized; InitItem later turns the ID into a form pointer or
 * drops the block. SaveData and IsDifferentForm read the static through GetStaticID, so they work
 * both before and after that step. Methods that swap or drop the static also keep this form's
 * entry among the static's users in step.
 */
#include "QRNShared/QRNForms/Gameplay/QRNLoadScreen.h"

#include <cstring>
#include <string>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"

// The record's helpers (named, as the unity batches share one scope).
namespace load_screen_record {

constexpr uint32_t kCTDA = MakeChunkID("CTDA");

// Copies the bits instead of converting the number, so 1.0f becomes 0x3F800000. The integer can
// then go through the byte-order handling of the 32-bit chunk writers; BitsFloat is the inverse.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Up to count 16-bit values of the current sub-record, byte-order corrected;
// a short sub-record fills only the values it holds.
void ReadInt16s(QRNFile* file, int16_t* values, uint32_t count) {
  const uint8_t* data = file->GetChunkPointer();
  if (data == nullptr) return;
  // Whole values only: a 5-byte sub-record holds two, so with count 3 the third element keeps what
  // the caller put there.
  const uint32_t held = file->GetChunkSize() / 2;
  for (uint32_t i = 0; i < count && i < held; ++i) {
    values[i] = int16_t(QRNRecordBuffer::GetUInt16(data + 2 * i, file->NeedsByteSwap()));
  }
}

// Up to count floats of the current sub-record, as ReadInt16s.
void ReadFloats(QRNFile* file, float* values, uint32_t count) {
  const uint8_t* data = file->GetChunkPointer();
  if (data == nullptr) return;
  const uint32_t held = file->GetChunkSize() / 4;
  for (uint32_t i = 0; i < count && i < held; ++i) {
    values[i] = BitsFloat(QRNRecordBuffer::GetUInt32(data + 4 * i, file->NeedsByteSwap()));
  }
}

// The current sub-record as text, cut at its first zero; never past its end.
std::string ChunkText(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  if (data == nullptr) return std::string();
  const uint32_t size = file->GetChunkSize();
  // The search is bounded by the sub-record's size, so text without a terminating zero is taken
  // whole and an empty sub-record gives an empty string.
  const void* zero = std::memchr(data, 0, size);
  return std::string(reinterpret_cast<const char*>(data),
                     zero != nullptr ? size_t(static_cast<const uint8_t*>(zero) - data) : size_t(size));
}

}  // namespace load_screen_record

QRNLoadScreen::QRNLoadScreen() {
  SetFormType(kFormTypeLSCR);
  QRNDescription::InitComponent();
  m_conditions.SetOwner(this);
  SetInitialized(true);
}

QRNLoadScreen::~QRNLoadScreen() = default;

LoadScreenModelData& QRNLoadScreen::MakeModelData() {
  // An existing block is returned untouched, which lets Load call this for each model sub-record
  // in whatever order they come without losing values already read.
  if (m_modelData == nullptr) {
    m_modelData = std::make_unique<LoadScreenModelData>();
    m_modelData->m_cameraPath.InitComponent();
  }
  return *m_modelData;
}

void QRNLoadScreen::DeleteModelData() {
  if (m_modelData == nullptr) return;
  // The user entry goes first, since the block holds the pointer to the static and is freed on the
  // next line.
  if (m_modelData->m_static != nullptr) m_modelData->m_static->RemoveFormUser(this);
  m_modelData.reset();
}

void QRNLoadScreen::SetStatic(QRNForm* staticForm) {
  // Clearing the static of a screen without model data must not create a block just to hold
  // nothing.
  if (staticForm == nullptr && m_modelData == nullptr) return;
  LoadScreenModelData& data = MakeModelData();
  ObjectFormLinks::Replace(data.m_static, staticForm, this);
  // GetStaticID falls back to this raw ID when the pointer is null, so an old value left here
  // would bring back a static that was just cleared.
  data.m_staticID = 0;
}

QRNModel* QRNLoadScreen::GetStaticModel() const {
  if (m_modelData == nullptr || m_modelData->m_static == nullptr) return nullptr;
  // A cross-cast from the form to its model component: the result is null when the static's class
  // has no QRNModel base.
  return dynamic_cast<QRNModel*>(m_modelData->m_static);
}

// The model data block and its static stay; only the camera path inside it is reset.
void QRNLoadScreen::FreeFormData() {
  m_conditions.ClearAllItems();
  if (m_modelData != nullptr) m_modelData->m_cameraPath.ResetComponent();
  QRNForm::FreeFormData();
}

bool QRNLoadScreen::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeLSCR) return false;
  ReadRecordHeader(file);
  // InitItem returns at once on an initialized form, so without this the IDs read below would
  // never be resolved.
  SetInitialized(false);
  // The record read replaces what an earlier one left.
  m_conditions.ClearAllItems();
  // Also ends this form's use of a static resolved after an earlier load.
  DeleteModelData();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    uint32_t value = 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kDESC) {
      QRNDescription::LoadChunk(file);
    } else if (code == load_screen_record::kCTDA) {
      m_conditions.LoadItem(file);
    } else if (code == kNNAM) {
      file->GetChunkDataUInt32(&value);
      // Only the ID is stored here; m_static stays null until InitItem looks the form up.
      MakeModelData().m_staticID = value;
    } else if (code == kSNAM) {
      file->GetChunkDataUInt32(&value);
      MakeModelData().m_initialScale = load_screen_record::BitsFloat(value);
    } else if (code == kRNAM) {
      load_screen_record::ReadInt16s(file, MakeModelData().m_initialRotation, 3);
    } else if (code == kONAM) {
      int16_t limits[2] = {-180, 180};
      LoadScreenModelData& data = MakeModelData();
      // The current limits go in first, so a short sub-record keeps the one it lacks: with the
      // defaults, a 2-byte ONAM holding -90 gives -90 to 180.
      limits[0] = data.m_rotationOffsetMin;
      limits[1] = data.m_rotationOffsetMax;
      load_screen_record::ReadInt16s(file, limits, 2);
      data.m_rotationOffsetMin = limits[0];
      data.m_rotationOffsetMax = limits[1];
    } else if (code == kXNAM) {
      load_screen_record::ReadFloats(file, MakeModelData().m_initialTranslation, 3);
    } else if (code == kMOD2) {
      const std::string path = load_screen_record::ChunkText(file);
      // An empty path does not create model data by itself, but it does clear the path of a block
      // that is already there.
      if (!path.empty() || m_modelData != nullptr) MakeModelData().m_cameraPath.SetModelPath(path.c_str());
    }
  }
  return true;
}

void QRNLoadScreen::SaveData() {
  BeginRecord();
  QRNDescription::SaveChunk();
  m_conditions.SaveItems();
  // Before InitItem the ID is the raw one from the file, so a record saved unresolved keeps its
  // static. With an ID of 0 none of the model values are written.
  if (m_modelData != nullptr && m_modelData->GetStaticID() != 0) {
    const LoadScreenModelData& data = *m_modelData;
    AddUInt32Chunk(kNNAM, data.GetStaticID(), false);
    AddUInt32Chunk(kSNAM, load_screen_record::FloatBits(data.m_initialScale), false);
    // The casts keep the 16-bit pattern, so -180 is stored as 0xFF4C and ReadInt16s casts it back
    // to -180.
    const uint16_t rotation[3] = {uint16_t(data.m_initialRotation[0]), uint16_t(data.m_initialRotation[1]),
                                  uint16_t(data.m_initialRotation[2])};
    AddUInt16ArrayChunk(kRNAM, rotation, 3, false);
    const uint16_t limits[2] = {uint16_t(data.m_rotationOffsetMin), uint16_t(data.m_rotationOffsetMax)};
    AddUInt16ArrayChunk(kONAM, limits, 2, false);
    const uint32_t translation[3] = {load_screen_record::FloatBits(data.m_initialTranslation[0]),
                                     load_screen_record::FloatBits(data.m_initialTranslation[1]),
                                     load_screen_record::FloatBits(data.m_initialTranslation[2])};
    AddUInt32ArrayChunk(kXNAM, translation, 3, false);
    data.m_cameraPath.SaveModelChunks(kMOD2, 0);
  }
  EndRecord();
}

void QRNLoadScreen::InitItem() {
  if (IsInitialized()) return;
  m_conditions.InitItems(this);
  if (m_modelData != nullptr) {
    // This reference points into the block that the deletion below frees, so nothing may use it
    // after that line.
    LoadScreenModelData& data = *m_modelData;
    ObjectFormLinks::ResolveSlot(this, data.m_static, data.m_staticID, kFormTypeSTAT,
                                 "Unable to find Static (%08X) for load screen '%s' (%08X).");
    // Model data without a static shows nothing and is never saved.
    if (data.m_static == nullptr) DeleteModelData();
  }
  SetInitialized(true);
}

void QRNLoadScreen::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNLoadScreen*>(source);
  // Copying a form onto itself is refused, because the steps below give up the target's uses and
  // items before taking the source's.
  if (other == nullptr || other == this) return;
  // The uses are dropped while the old conditions are still held and added again once the new ones
  // are in, so the user entries match the items on both sides of the copy.
  m_conditions.RemoveFormUses(this);
  m_conditions.CopyFrom(other->m_conditions, this);
  m_conditions.AddFormUses(this);
  if (other->m_modelData == nullptr) {
    DeleteModelData();
  } else {
    const LoadScreenModelData& from = *other->m_modelData;
    LoadScreenModelData& data = MakeModelData();
    // Moves the user entry from the old static to the new one; a plain assignment of the pointer
    // would leave the users wrong.
    ObjectFormLinks::Replace(data.m_static, from.m_static, this);
    data.m_staticID = from.m_staticID;
    data.m_initialScale = from.m_initialScale;
    std::memcpy(data.m_initialRotation, from.m_initialRotation, sizeof data.m_initialRotation);
    data.m_rotationOffsetMin = from.m_rotationOffsetMin;
    data.m_rotationOffsetMax = from.m_rotationOffsetMax;
    std::memcpy(data.m_initialTranslation, from.m_initialTranslation, sizeof data.m_initialTranslation);
    data.m_cameraPath.CopyComponent(const_cast<QRNModel*>(&from.m_cameraPath));
  }
  CopyComponents(other);
}

bool QRNLoadScreen::IsDifferentForm(QRNForm* other) {
  auto* screen = dynamic_cast<QRNLoadScreen*>(other);
  // A form of another class counts as different, as does null.
  if (screen == nullptr || m_conditions.IsDifferent(screen->m_conditions)) return true;
  if ((m_modelData == nullptr) != (screen->m_modelData == nullptr)) return true;
  if (m_modelData != nullptr) {
    const LoadScreenModelData& mine = *m_modelData;
    const LoadScreenModelData& theirs = *screen->m_modelData;
    // The statics are compared by ID, so a resolved form and a still unresolved one with the same
    // ID are equal.
    if (mine.GetStaticID() != theirs.GetStaticID() || mine.m_initialScale != theirs.m_initialScale ||
        std::memcmp(mine.m_initialRotation, theirs.m_initialRotation, sizeof mine.m_initialRotation) != 0 ||
        mine.m_rotationOffsetMin != theirs.m_rotationOffsetMin ||
        mine.m_rotationOffsetMax != theirs.m_rotationOffsetMax) {
      return true;
    }
    // Compared as numbers, not as bytes: 0.0 and -0.0 count as equal although their bits differ.
    for (int i = 0; i < 3; ++i) {
      if (mine.m_initialTranslation[i] != theirs.m_initialTranslation[i]) return true;
    }
    if (m_modelData->m_cameraPath.CompareComponent(&screen->m_modelData->m_cameraPath)) return true;
  }
  return CompareComponents(screen);
}

void QRNLoadScreen::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  m_conditions.RemoveFormReferences(deletedForm);
  // The block stays with its scale, rotation and path. With m_staticID at 0, as SetStatic leaves
  // it, GetStaticID then gives 0 and SaveData skips the model.
  if (m_modelData != nullptr && m_modelData->m_static == deletedForm) m_modelData->m_static = nullptr;
  QRNForm::RemoveFormReferences(deletedForm);
}

bool QRNLoadScreen::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  if (!m_conditions.CheckFormsValid(this, list)) return false;
  QRNForm* shown = m_modelData != nullptr ? m_modelData->m_static : nullptr;
  // A screen without a static has nothing more to check and passes.
  return shown == nullptr || CanCheckInReference(shown, this, list);
}

// Unlike CheckFormReferences this does not stop at the first failure, so the message gathers the
// base form's, the conditions' and the static's entries in that order.
void QRNLoadScreen::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  std::string conditions;
  m_conditions.DescribeInvalidForms(this, list, conditions);
  message.Append(conditions.c_str());
  if (m_modelData != nullptr) {
    ObjectFormLinks::AppendFailing(m_modelData->m_static, this, list, "Loading NIF (%08X) '%s', ", message);
  }
}
