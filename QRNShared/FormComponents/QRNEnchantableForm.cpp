// Enchantment and charge of an object (see QRNEnchantableForm.h).

#include "QRNShared/FormComponents/QRNEnchantableForm.h"

#include "QRNShared/ExtraData/BaseExtraList.h"
#include "QRNShared/ExtraData/ExtraEnchantment.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <cstdio>

namespace {

// Null until start-up code installs a test, and while it is null IsValidEnchantmentForObject
// accepts any enchantment that is not null.
EnchantmentValidityFunction s_validity = nullptr;

// The cast goes sideways from the form to its component base. Null comes back both for a null form
// and for a form whose class lacks this component, so callers need a single test.
QRNEnchantableForm* EnchantableOf(QRNForm* form) {
  return form != nullptr ? dynamic_cast<QRNEnchantableForm*>(form) : nullptr;
}

// The static_cast is unchecked: it relies on a list holding nothing but ExtraEnchantment objects
// under kExtraEnchantment.
const ExtraEnchantment* EnchantmentExtraOf(const BaseExtraList* list) {
  if (list == nullptr) return nullptr;
  return static_cast<const ExtraEnchantment*>(list->GetExtraData(kExtraEnchantment));
}

}  // namespace

// The component is a base class of the form, so the owner is found by casting across the same
// object. The result is null when the object is not a QRNForm, which is why CopyComponent tests
// it.
QRNForm* QRNEnchantableForm::GetOwner() { return dynamic_cast<QRNForm*>(this); }

void QRNEnchantableForm::InitComponent() {
  m_enchantment = nullptr;
  m_carriedValue = 3;
  m_amount = 0;
}

void QRNEnchantableForm::ResetComponent() {}

// Keeps the user registration in step with the pointer: the owner leaves the old enchantment
// before it joins the new one. Both components must have been through InitItem first, because
// until then m_enchantment holds a raw form ID and the calls through it would dereference that
// number.
void QRNEnchantableForm::CopyComponent(BaseFormComponent* source) {
  auto* other = dynamic_cast<QRNEnchantableForm*>(source);
  // Copying onto itself stops here, as does a source of another component kind, which leaves the
  // fields and registrations as they were.
  if (other == nullptr || other == this) return;
  QRNForm* owner = GetOwner();
  if (owner != nullptr && m_enchantment != nullptr) m_enchantment->RemoveFormUser(owner);
  if (owner != nullptr && other->m_enchantment != nullptr) other->m_enchantment->AddFormUser(owner);
  m_enchantment = other->m_enchantment;
  m_amount = other->m_amount;
  // Read through the virtual getter, so that a subclass of the source that overrides it decides
  // which value is copied.
  m_carriedValue = other->GetCarriedValue();
}

// True means different, and that includes a component of another kind. The carried value takes no
// part, so two components that differ only in it compare as equal.
bool QRNEnchantableForm::CompareComponent(BaseFormComponent* other) {
  auto* enchantable = dynamic_cast<QRNEnchantableForm*>(other);
  return enchantable == nullptr || m_enchantment != enchantable->m_enchantment || m_amount != enchantable->m_amount;
}

// Only the pointer is dropped. There is no RemoveFormUser call here, and the amount keeps its
// value.
void QRNEnchantableForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr && m_enchantment == deletedForm) m_enchantment = nullptr;
}

bool QRNEnchantableForm::CheckComponentReferences(const QRNFormList* list) {
  return m_enchantment == nullptr || QRNForm::CanCheckInReference(m_enchantment, GetOwner(), list);
}

void QRNEnchantableForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  // A failed check also proves that m_enchantment is not null, since a null enchantment passes it.
  // The formatting below dereferences the pointer on that ground.
  if (CheckComponentReferences(list)) return;
  char piece[512];
  // Each piece ends in a comma and a space so that the reports of several components can follow
  // one another in message. A long editor ID is cut to fit the 512 bytes.
  std::snprintf(piece, sizeof piece, "(%08X) '%s', ", m_enchantment->GetFormID(), m_enchantment->GetFormEditorID());
  message.Append(piece);
}

bool QRNEnchantableForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNEnchantableForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNEnchantableForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNEnchantableForm::CollectAssetPaths(QXTArray<QXFixedString>&) {}

// Works from bytes the caller has already read, unlike LoadChunk, which reads from the file. A
// recognised code returns true even when its data is too short, so true means that the code was
// known, not that a value was stored.
bool QRNEnchantableForm::LoadOldEnchantmentChunk(uint32_t code, const uint8_t* data, uint32_t size, bool swapped) {
  if (code == MakeChunkID("ENAM")) {
    ReportAssertionFailure(__FILE__, __LINE__, "found old data!");
    if (data != nullptr && size >= 4) {
      m_enchantment = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(data, swapped)));
    }
    return true;
  }
  if (code == MakeChunkID("ANAM")) {
    ReportAssertionFailure(__FILE__, __LINE__, "found old data!");
    if (data != nullptr && size >= 2) m_amount = QRNRecordBuffer::GetUInt16(data, swapped);
    return true;
  }
  return false;
}

// Returns true for a known code even if ReadComponentChunk fails; the field then keeps its earlier
// value.
bool QRNEnchantableForm::LoadChunk(QRNFile* file) {
  if (file == nullptr) return false;
  const uint32_t code = file->GetChunkType();
  uint8_t data[4] = {};
  if (code == MakeChunkID("EITM")) {
    if (ReadComponentChunk(file, data, 4)) {
      // The ID is parked in the pointer, widened through uintptr_t, and InitItem narrows it back
      // to 32 bits. Nothing may dereference m_enchantment between these two steps.
      m_enchantment = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap())));
    }
  } else if (code == MakeChunkID("EAMT")) {
    if (ReadComponentChunk(file, data, 2)) m_amount = QRNRecordBuffer::GetUInt16(data, file->NeedsByteSwap());
  } else {
    return false;
  }
  return true;
}

// Needs a resolved enchantment, because the form ID is fetched through the pointer. The two
// sub-records are independent: an amount without an enchantment still writes EAMT.
void QRNEnchantableForm::Save() const {
  if (m_enchantment != nullptr) QRNForm::AddUInt32Chunk(MakeChunkID("EITM"), m_enchantment->GetFormID(), false);
  if (m_amount != 0) QRNForm::AddShortChunk(MakeChunkID("EAMT"), m_amount, false);
}

// Turns the raw ID left by loading into a form pointer, and must run once per load. On a component
// already resolved, it would take the low 32 bits of a real pointer for a form ID.
void QRNEnchantableForm::InitItem(QRNForm* owner) {
  const uint32_t storedID = uint32_t(reinterpret_cast<uintptr_t>(m_enchantment));
  if (storedID == 0) return;
  uint32_t id = storedID;
  // The stored ID depends on the load order of the owner's file, so it has to be resolved before
  // the lookup by ID.
  ResolveFormIDLoadOrder(id, owner != nullptr ? owner->GetLastFile() : nullptr);
  QRNForm* found = QRNForm::LookupByID(id);
  // A form of any other type is treated like a missing one and ends in the same warning.
  m_enchantment = found != nullptr && found->GetFormType() == kFormTypeENCH ? found : nullptr;
  if (m_enchantment == nullptr) {
    if (owner == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find enchanting (%08X) on unknown owner.", id);
    } else if (owner->GetFormEditorID()[0] != '\0') {
      ReportWarning(WarningCategory::MasterFile, "Unable to find enchanting (%08X) on owner object \"%s\".", id,
                    owner->GetFormEditorID());
    } else {
      ReportWarning(WarningCategory::MasterFile, "Unable to find enchanting (%08X) on owner object (%08X).", id,
                    owner->GetFormID());
    }
    return;
  }
  // Without an owner there is nothing to test against, so the enchantment is kept unchecked and no
  // user is registered.
  if (owner != nullptr && !IsValidEnchantmentForObject(m_enchantment, owner)) {
    ReportWarning(WarningCategory::MasterFile,
                  "Enchanting (%08X) '%s' has invalid cast type or magic effect for object (%08X) '%s'.",
                  m_enchantment->GetFormID(), m_enchantment->GetFormEditorID(), owner->GetFormID(),
                  owner->GetFormEditorID());
    m_enchantment = nullptr;
    return;
  }
  // Registration comes last, so a rejected enchantment never has to be unregistered. CopyComponent
  // later removes this same entry.
  if (owner != nullptr) m_enchantment->AddFormUser(owner);
}

void SetEnchantmentValidityFunction(EnchantmentValidityFunction function) { s_validity = function; }
EnchantmentValidityFunction GetEnchantmentValidityFunction() { return s_validity; }

bool IsValidEnchantmentForObject(const QRNForm* enchantment, const QRNForm* object) {
  if (enchantment == nullptr) return false;
  return s_validity == nullptr || object == nullptr || s_validity(enchantment, object);
}

// The enchantment and its charge are looked up separately, each with its own fallback. A form with
// its own enchantment but amount 0, and extra data with a charge of 500, gives the form's
// enchantment here and 500 from GetEnchantmentAmount.
QRNForm* QRNEnchantableForm::GetEnchantment(QRNForm* form, const BaseExtraList* extraList) {
  if (const QRNEnchantableForm* own = EnchantableOf(form); own != nullptr && own->m_enchantment != nullptr) {
    return own->m_enchantment;
  }
  const ExtraEnchantment* extra = EnchantmentExtraOf(extraList);
  return extra != nullptr ? extra->m_enchantment : nullptr;
}

uint16_t QRNEnchantableForm::GetEnchantmentAmount(QRNForm* form, const BaseExtraList* extraList) {
  if (const QRNEnchantableForm* own = EnchantableOf(form); own != nullptr && own->m_amount != 0) return own->m_amount;
  const ExtraEnchantment* extra = EnchantmentExtraOf(extraList);
  return extra != nullptr ? extra->m_charge : 0;
}

// Looks at the form alone: an enchantment that is present only in extra data yields an empty
// string.
const char* QRNEnchantableForm::GetEnchantmentName(QRNForm* form) {
  const QRNEnchantableForm* own = EnchantableOf(form);
  return own != nullptr && own->m_enchantment != nullptr ? own->m_enchantment->GetFormEditorID() : "";
}

// Header, empty row and filled row each emit exactly two tabs, which keeps the columns that follow
// aligned. An amount of 500 without an enchantment becomes 500 and two tabs.
void QRNEnchantableForm::WriteExportColumn(QXString& out, const QRNEnchantableForm* component, bool header) {
  if (header) {
    out.Append("Max Enchantment\t");
    out.Append("Enchanting\t");
    return;
  }
  if (component == nullptr) {
    out.Append("\t\t");
    return;
  }
  char piece[512];
  std::snprintf(piece, sizeof piece, "%i\t", int(component->m_amount));
  out.Append(piece);
  if (component->m_enchantment != nullptr) {
    std::snprintf(piece, sizeof piece, "%s\t", component->m_enchantment->GetFormEditorID());
    out.Append(piece);
  } else {
    out.Append("\t");
  }
}
