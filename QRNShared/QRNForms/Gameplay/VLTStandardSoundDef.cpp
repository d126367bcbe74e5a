/*
 * Implements the standard kind of sound definition: a list of sound files, one of which is picked
 * for each playback, with a category, an output model, an alternate sound, conditions and playback
 * values. Load stores the category and output model as form IDs, and InitItem later turns them
 * into pointers once the forms can be looked up. Until then Save and CopyFrom work with the IDs.
 * Links to other forms register the owning descriptor form as a user, so code that changes a link
 * has to move that record too.
 */
#include "QRNShared/QRNForms/Gameplay/VLTStandardSoundDef.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundOutput.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QXAudio/QXSoundPlayData.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceID.h"

namespace {

// Four single bytes followed by one 16-bit value, as Load and Save lay them out.
constexpr uint32_t kBNAMSize = 6;
// Flag bits of the older FNAM sub-record, which Load moves to their present places. LNAM does not
// use this layout.
constexpr uint32_t kOldLoopBit = 0x10;
constexpr uint32_t kOldFastBit = 0x2000000;
constexpr uint32_t kOldSlowBit = 0x4000000;

// A stored form ID rewritten to the load order of owner's file and looked up
// as Form; the form gets owner as a user. Null when it names none (or no Form).
template <class Form>
Form* ResolveStoredID(uint32_t& id, QRNForm* owner) {
  // The id is rewritten in place, so the caller's warning shows the ID that was really looked up.
  // Without an owner it is looked up as stored.
  if (owner != nullptr) ResolveFormIDLoadOrder(id, owner->GetLastFile());
  auto* form = dynamic_cast<Form*>(QRNForm::LookupByID(id));
  if (form != nullptr && owner != nullptr) form->AddFormUser(owner);
  return form;
}

// Points slot at next, moving owner's user record along.
template <class Form>
void ReplaceUsed(Form*& slot, Form* next, QRNForm* owner) {
  // An unchanged link returns early, so the owner is neither removed nor added a second time. With
  // a null owner only the pointer moves.
  if (slot == next) return;
  if (slot != nullptr && owner != nullptr) slot->RemoveFormUser(owner);
  slot = next;
  if (slot != nullptr && owner != nullptr) slot->AddFormUser(owner);
}

// Gives the warnings something to print when a definition has no owner yet; OwnerFormID does the
// same with 0xFFFFFFFF.
const char* OwnerEditorID(const VLTSoundDescriptorForm* owner) {
  return owner != nullptr ? owner->GetFormEditorID() : "unknown";
}
uint32_t OwnerFormID(const VLTSoundDescriptorForm* owner) {
  return owner != nullptr ? owner->GetFormID() : 0xFFFFFFFFu;
}

}  // namespace

VLTStandardSoundDef::DialogFunctions VLTStandardSoundDef::s_dialogFunctions;

const VLTSoundDescriptor::ClassInfo VLTStandardSoundDef::kClassInfo = {"Standard", kTypeHash, kDialogResource, true};

bool VLTStandardSoundDef::SoundPlaybackCharacteristics::operator==(const SoundPlaybackCharacteristics& other) const {
  return m_frequencyShift == other.m_frequencyShift && m_frequencyVariance == other.m_frequencyVariance &&
         m_priority == other.m_priority && m_dbVariance == other.m_dbVariance &&
         m_staticAttenuation == other.m_staticAttenuation;
}

// Makes the class known to the factory, by which Load in the form can create it, and to the
// editor's class list. Later calls do nothing. The creator and kClassInfo are static because their
// addresses are handed over and must outlive this call.
void VLTStandardSoundDef::Register() {
  static QXTDerivedCreator<VLTStandardSoundDef, VLTSoundDescriptor> creator;
  static bool registered = false;
  if (registered) return;
  registered = true;
  GetFactory().Register(kTypeHash, &creator);
  RegisterEditorClass(&kClassInfo);
}

VLTStandardSoundDef::VLTStandardSoundDef() : m_sourceFile("") {}

VLTStandardSoundDef::~VLTStandardSoundDef() = default;

bool VLTStandardSoundDef::AddSoundFile(const char* path) {
  // The length must stay below the limit, which leaves room for a terminator. The same path may be
  // added twice; it then has two places in the list that playback picks from.
  if (path == nullptr || path[0] == '\0' || std::strlen(path) >= kMaximumPathLength) return false;
  m_soundFiles.Add(QXFixedString(path));
  return true;
}

void VLTStandardSoundDef::MakeSoundPath(const char* path, QXFixedString& out) {
  // The prefix is 6 characters and a listed path at most kMaximumPathLength - 1, so with the
  // terminator kMaximumPathLength + 6 bytes are needed, within the 8 spare ones.
  char buffer[kMaximumPathLength + 8];
  out = QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), path != nullptr ? path : "", "sound\\");
}

// Starts at the sub-record after CNAM and reads to the end of the record. Nothing is cleared
// first: sound files and conditions add to what is there, so it expects a new definition, such as
// the form's Load creates.
bool VLTStandardSoundDef::Load(QRNFile* file) {
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kGNAM && size >= 4) {
      m_categoryID = QRNRecordBuffer::GetUInt32(data, swapped);
      // The pointer is dropped so that InitItem looks up the ID just read; it skips a category
      // that already has a pointer.
      m_category = nullptr;
    } else if (code == kSNAM && size >= 4) {
      m_alternateSound = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kANAM && size > 0 && size <= kMaximumPathLength) {
      // A path without its terminator is taken up to the sub-record's end.
      const std::string path(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
      AddSoundFile(path.c_str());
    } else if (code == kBNAM && size >= kBNAMSize) {
      // The shift is signed, unlike the other bytes: a stored 0xF6 is read as -10.
      m_characteristics.m_frequencyShift = int8_t(data[0]);
      m_characteristics.m_frequencyVariance = data[1];
      m_characteristics.m_priority = data[2];
      m_characteristics.m_dbVariance = data[3];
      m_characteristics.m_staticAttenuation = QRNRecordBuffer::GetUInt16(data + 4, swapped);
    } else if (code == kFNAM && size >= 4) {
      uint32_t flags = QRNRecordBuffer::GetUInt32(data, swapped);
      const uint32_t old = flags;
      // The old bits are cleared before the present ones are set, and the tests read the untouched
      // copy. A present flag that shares a position with an old bit is thus neither wiped nor
      // misread. An old value of 0x10 ends up as kFlagLoop alone.
      flags &= ~(kOldLoopBit | kOldFastBit | kOldSlowBit);
      if ((old & kOldLoopBit) != 0) flags |= kFlagLoop;
      if ((old & kOldFastBit) != 0) flags |= kFlagEnvelopeFast;
      if ((old & kOldSlowBit) != 0) flags |= kFlagEnvelopeSlow;
      m_flags = flags;
    } else if (code == kLNAM && size >= 4) {
      m_flags = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kONAM && size >= 4) {
      m_outputModelID = QRNRecordBuffer::GetUInt32(data, swapped);
      m_outputModel = nullptr;
    } else if (code == QuestChunk::kCTDA) {
      // One sub-record comes per condition, and all of them go into the same list, made at the
      // first.
      if (!m_conditions) m_conditions = std::make_unique<QRNCondition>();
      m_conditions->LoadItem(file);
    }
  }
  return true;
}

// Runs between the form's BeginRecord and EndRecord, after CNAM. A definition without files is
// still written, with a warning.
void VLTStandardSoundDef::Save() const {
  if (m_soundFiles.GetSize() == 0) {
    ReportWarning(WarningCategory::Audio, "Saving sound descriptor %s(%x) with no filenames", OwnerEditorID(m_owner),
                  OwnerFormID(m_owner));
  }
  if (m_category != nullptr || m_categoryID != 0) {
    // The linked form's current ID comes first. The stored ID is used while InitItem has not run,
    // so saving early does not lose the link; the output model below works the same way.
    QRNForm::AddUInt32Chunk(kGNAM, m_category != nullptr ? m_category->GetFormID() : m_categoryID, false);
  }
  if (m_alternateSound != 0) QRNForm::AddUInt32Chunk(kSNAM, m_alternateSound, false);
  for (uint32_t i = 0; i < m_soundFiles.GetSize(); ++i) {
    QRNForm::AddStringChunk(kANAM, m_soundFiles[i].c_str(), true, false);
  }
  if (m_outputModel != nullptr || m_outputModelID != 0) {
    QRNForm::AddUInt32Chunk(kONAM, m_outputModel != nullptr ? m_outputModel->GetFormID() : m_outputModelID, false);
  }
  if (m_conditions) m_conditions->SaveItems();
  // Flags go out as LNAM in the present layout, so a record read from FNAM is converted by saving
  // it.
  QRNForm::AddUInt32Chunk(kLNAM, m_flags, false);
  uint8_t bytes[kBNAMSize];
  bytes[0] = uint8_t(m_characteristics.m_frequencyShift);
  bytes[1] = m_characteristics.m_frequencyVariance;
  bytes[2] = m_characteristics.m_priority;
  bytes[3] = m_characteristics.m_dbVariance;
  // Swapped by hand because the sub-record goes out as raw bytes; the other four values are single
  // bytes and have no byte order.
  QRNRecordBuffer::PutUInt16(bytes + 4, m_characteristics.m_staticAttenuation, IsByteSwappedSave());
  QRNForm::AddChunk(kBNAM, bytes, kBNAMSize);
}

// Turns the stored IDs into pointers, with owner added as a user of each form found. A link that
// cannot be found brings a warning and stays null, and the remaining links are still handled.
void VLTStandardSoundDef::InitItem(VLTSoundDescriptorForm* owner) {
  if (m_category == nullptr && m_categoryID != 0) {
    uint32_t id = m_categoryID;
    m_category = ResolveStoredID<VLTSoundCategory>(id, owner);
    if (m_category != nullptr) {
      m_category->InitItem();
    } else {
      ReportWarning(WarningCategory::Forms,
                    "Failed to find Sound Category (%08X) in init for Sound Descriptor '%s' (%08X).", id,
                    OwnerEditorID(owner), OwnerFormID(owner));
    }
    // From here the pointer alone stands for the category, and Save takes the ID from it.
    m_categoryID = 0;
  }
  if (m_alternateSound != 0) {
    uint32_t id = m_alternateSound;
    if (ResolveStoredID<VLTSoundDescriptorForm>(id, owner) == nullptr) {
      ReportWarning(WarningCategory::Forms,
                    "Failed to find Alternate Sound (%08X) in init for Sound Descriptor '%s' (%08X).", id,
                    OwnerEditorID(owner), OwnerFormID(owner));
    }
  }
  // Three cases: neither pointer nor ID gets a warning, an ID alone is looked up, and a pointer
  // that is already set is left alone.
  if (m_outputModel == nullptr && m_outputModelID == 0) {
    ReportWarning(WarningCategory::Forms,
                  "Sound Output Model missing for Sound Descriptor '%s' (%08X). Please open and re-save it.",
                  OwnerEditorID(owner), OwnerFormID(owner));
  } else if (m_outputModel == nullptr) {
    uint32_t id = m_outputModelID;
    m_outputModel = ResolveStoredID<VLTSoundOutput>(id, owner);
    if (m_outputModel == nullptr) {
      ReportWarning(WarningCategory::Forms,
                    "Failed to find Sound Output Model (%08X) in init for Sound Descriptor '%s' (%08X).", id,
                    OwnerEditorID(owner), OwnerFormID(owner));
    }
    m_outputModelID = 0;
  }
  if (m_conditions) m_conditions->InitItems(owner);
  m_owner = owner;
}

// Returns false before writing anything if there are no files. A missing output model is reported,
// but the data is still filled, with a null model.
bool VLTStandardSoundDef::FillPlayData(QXSoundPlayData& playData) {
  if (m_outputModel == nullptr) QX_REPORT("Sound descriptor requires an output model");
  const uint32_t count = m_soundFiles.GetSize();
  if (count == 0) return false;
  uint32_t index = GetSharedRandomNumberGenerator().GetRandom(count);
  // Two playbacks in a row never take the same file when there is a choice.
  if (count > 1 && int32_t(index) == m_lastIndex) index = (index + 1) % count;
  m_lastIndex = int32_t(index);
  playData.m_alternateFormID = m_alternateSound;
  QXFixedString path;
  MakeSoundPath(m_soundFiles[index].c_str(), path);
  playData.m_resourceID = QXResource::ID(path.c_str());
  playData.m_flags = m_flags;
  // Points into this definition rather than copying, so the definition must outlive the use of
  // playData.
  playData.m_playbackCharacteristics = &m_characteristics;
  playData.m_outputModel = m_outputModel;
  playData.m_category = m_category;
  return true;
}

bool VLTStandardSoundDef::IsWithinMaximumDistance(float distance) const {
  if (m_outputModel == nullptr) {
    QX_REPORT("Sound descriptor requires an output model");
    return false;
  }
  // A model that does not attenuate can be heard at any distance. One that does but has no data
  // counts as out of range, and a distance equal to the maximum is out as well.
  if (!m_outputModel->AttenuatesWithDistance()) return true;
  const auto* attenuation = m_outputModel->GetAttenuation();
  return attenuation != nullptr && attenuation->GetMaximumDistance() > distance;
}

// FLT_MAX stands for no limit, so callers can compare against the result without a special case.
float VLTStandardSoundDef::GetMaximumDistance() const {
  if (m_outputModel == nullptr) {
    QX_REPORT("Sound descriptor requires an output model");
    return FLT_MAX;
  }
  const auto* attenuation = m_outputModel->GetAttenuation();
  if (m_outputModel->AttenuatesWithDistance() && attenuation != nullptr) return attenuation->GetMaximumDistance();
  return FLT_MAX;
}

void VLTStandardSoundDef::CopyFrom(const VLTSoundDescriptor* source, VLTSoundDescriptorForm* owner) {
  if (source == nullptr) return;
  // The hash check is what makes the static_cast below valid; IsDifferent relies on the same test.
  if (source->GetTypeHash() != kTypeHash) {
    QX_REPORT("Attempting to copy one type of sound definiton into another.");
    return;
  }
  const auto* other = static_cast<const VLTStandardSoundDef*>(source);
  if (other == this) return;
  // Only the receiving side's user records move: owner leaves the old category and joins the new
  // one.
  ReplaceUsed(m_category, other->m_category, owner);
  m_categoryID = other->m_categoryID;
  // The alternate sound is held as an ID, so ReplaceUsed cannot serve it and both forms are looked
  // up here. This has to come before the assignment below, while the old ID is still known.
  if (m_alternateSound != other->m_alternateSound && owner != nullptr) {
    if (auto* old = dynamic_cast<VLTSoundDescriptorForm*>(QRNForm::LookupByID(m_alternateSound))) {
      old->RemoveFormUser(owner);
    }
    if (auto* next = dynamic_cast<VLTSoundDescriptorForm*>(QRNForm::LookupByID(other->m_alternateSound))) {
      next->AddFormUser(owner);
    }
  }
  m_alternateSound = other->m_alternateSound;
  m_soundFiles = other->m_soundFiles;
  m_flags = other->m_flags;
  m_characteristics = other->m_characteristics;
  ReplaceUsed(m_outputModel, other->m_outputModel, owner);
  m_outputModelID = other->m_outputModelID;
  if (other->m_conditions) {
    // Conditions are copied into a new list, so later edits to one definition do not show in the
    // other.
    m_conditions = std::make_unique<QRNCondition>();
    m_conditions->CopyFrom(*other->m_conditions, owner);
  } else {
    m_conditions.reset();
  }
  m_owner = other->m_owner;
}

bool VLTStandardSoundDef::IsDifferent(const VLTSoundDescriptor* source) const {
  if (source == nullptr || source->GetTypeHash() != kTypeHash) return true;
  const auto* other = static_cast<const VLTStandardSoundDef*>(source);
  // Pointer and stored ID both count, so a definition that has run InitItem can differ from one
  // that has not, even if both name the same category.
  if (m_category != other->m_category || m_categoryID != other->m_categoryID ||
      m_alternateSound != other->m_alternateSound) {
    return true;
  }
  if (m_soundFiles.GetSize() != other->m_soundFiles.GetSize()) return true;
  // Compared place by place, so the same files in another order count as a difference.
  for (uint32_t i = 0; i < m_soundFiles.GetSize(); ++i) {
    if (m_soundFiles[i] != other->m_soundFiles[i]) return true;
  }
  if (m_outputModel != other->m_outputModel || m_outputModelID != other->m_outputModelID ||
      m_flags != other->m_flags || !(m_characteristics == other->m_characteristics)) {
    return true;
  }
  if ((m_conditions == nullptr) != (other->m_conditions == nullptr)) return true;
  return m_conditions && m_conditions->IsDifferent(*other->m_conditions);
}

void VLTStandardSoundDef::AddConditionUses(QRNForm* form) {
  if (m_conditions) m_conditions->AddFormUses(form);
}

void VLTStandardSoundDef::RemoveConditionUses(QRNForm* form) {
  if (m_conditions) m_conditions->RemoveFormUses(form);
}

// Clears links to a form that is being deleted, so no pointer to it remains. The alternate sound
// has no pointer and is matched by form ID instead.
void VLTStandardSoundDef::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  if (m_conditions) m_conditions->RemoveFormReferences(deletedForm);
  if (m_category == deletedForm) m_category = nullptr;
  if (m_outputModel == deletedForm) m_outputModel = nullptr;
  if (m_alternateSound != 0 && m_alternateSound == deletedForm->GetFormID()) m_alternateSound = 0;
}

// Tests the conditions and the category, the same two that ReportFormReferences describes, so a
// false result here has a matching text there. Change the two together.
bool VLTStandardSoundDef::CheckFormReferences(const QRNFormList* list, QRNForm* owner) {
  if (m_conditions && !m_conditions->CheckFormsValid(owner, list)) return false;
  return m_category == nullptr || QRNForm::CanCheckInReference(m_category, owner, list);
}

void VLTStandardSoundDef::ReportFormReferences(const QRNFormList* list, QXString& message, QRNForm* owner) {
  if (m_conditions) {
    std::string text;
    m_conditions->DescribeInvalidForms(owner, list, text);
    message.Append(text.c_str());
  }
  if (m_category != nullptr && !QRNForm::CanCheckInReference(m_category, owner, list)) {
    // A fixed buffer: snprintf cuts off an editor ID that is too long rather than writing past the
    // end.
    char text[kMaximumPathLength];
    std::snprintf(text, sizeof(text), "Sound Category(%08X) '%s', ", m_category->GetFormID(),
                  m_category->GetFormEditorID());
    message.Append(text);
  }
}

bool VLTStandardSoundDef::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                              INT_PTR* result) {
  // Without a registered handler the message counts as not handled.
  return s_dialogFunctions.m_handle != nullptr &&
         s_dialogFunctions.m_handle(this, window, message, wParam, lParam, result);
}

void VLTStandardSoundDef::AddDialogTabs(HWND window, int32_t* tabIndex) {
  TCITEMA item = {};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  // Each tab carries the type hash, which ties it to this class of definition.
  item.lParam = LPARAM(kTypeHash);
  HWND tabs = GetDlgItem(window, 1777);
  for (const char* text : {"音效", "条件"}) {
    item.pszText = const_cast<char*>(text);
    SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(*tabIndex), LPARAM(&item));
    // The caller's index is moved past each new tab, so it ends at the place for the next one.
    ++*tabIndex;
  }
}

void VLTStandardSoundDef::GetDialog(HWND window) {
  if (s_dialogFunctions.m_get != nullptr) s_dialogFunctions.m_get(this, window);
}

void VLTStandardSoundDef::RemoveDialogTabs(HWND window, int32_t* tabIndex) {
  HWND tabs = GetDlgItem(window, 1777);
  for (int i = 0; i < 3; ++i) SendMessageA(tabs, TCM_DELETEITEM, WPARAM(*tabIndex), 0);
}

void VLTStandardSoundDef::SetOwner(VLTSoundDescriptorForm* owner) {
  m_owner = owner;
  // Conditions that already exist need the new owner as well; SetHasConditions passes it to those
  // made later.
  if (m_conditions) m_conditions->SetOwner(owner);
}

void VLTStandardSoundDef::SetSourceFile(const QXFixedString& text) {
  // A descriptor made from a dropped file plays that file.
  if (text.c_str() != nullptr && text.c_str()[0] != '\0') AddSoundFile(text.c_str());
}

void VLTStandardSoundDef::SetPriority(const uint8_t* priority) {
  if (priority != nullptr) m_characteristics.m_priority = *priority;
}

void VLTStandardSoundDef::CollectAssetPaths(QXTArray<QXFixedString>& paths) const {
  for (uint32_t i = 0; i < m_soundFiles.GetSize(); ++i) {
    QXFixedString path;
    // Goes through the same path building as FillPlayData, so the collected paths match those used
    // for playback.
    MakeSoundPath(m_soundFiles[i].c_str(), path);
    paths.Add(path);
  }
}

void VLTStandardSoundDef::SetCategory(VLTSoundCategory* category, QRNForm* owner) {
  // A leftover stored ID would be written by Save, or looked up again by InitItem, after the
  // category was set to null. SetOutputModel clears its ID for the same reason.
  m_categoryID = 0;
  ReplaceUsed(m_category, category, owner);
}

void VLTStandardSoundDef::SetOutputModel(VLTSoundOutput* model, QRNForm* owner) {
  m_outputModelID = 0;
  ReplaceUsed(m_outputModel, model, owner);
}

// Turning conditions off discards the list. Turning them on when they exist keeps it, so repeated
// calls with true lose nothing.
void VLTStandardSoundDef::SetHasConditions(bool has) {
  if (!has) {
    m_conditions.reset();
  } else if (!m_conditions) {
    m_conditions = std::make_unique<QRNCondition>();
    if (m_owner != nullptr) m_conditions->SetOwner(m_owner);
  }
}
