/*
 * Wraps one bound script record and edits it through a replaceable inner pointer. Changing or
 * removing an existing property works on the held record itself, while adding a property or
 * merging builds another record and moves the pointer to it. A second holder of the old record
 * would miss such a swap, so the editing methods first report a shared one. The alias methods turn
 * a list of quest aliases into object properties by way of the same setter.
 */
#include "Mondrel/Script/VLTMRModifiableBoundScript.h"

#include <cstdio>

#include "Mondrel/Script/Fragments/FragmentSourceFile.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QXCore/QXAssert.h"
#include "QXScript/IObjectHandlePolicy.h"

namespace {

// Object type ID of any quest alias in the handle policy.
constexpr uint32_t kAliasTypeID = 136;

}  // namespace

// The record comes back through inner; should it stay null, the wrapper still exists and its
// methods treat it as having no script.
VLTMRModifiableBoundScript::Pointer VLTMRModifiableBoundScript::Create(const QXFixedString& scriptName,
                                                                       int32_t status) {
  QXScriptBoundScript::Pointer inner;
  QXScriptBoundScript::CreateEmpty(inner, scriptName, status);
  return Pointer(new VLTMRModifiableBoundScript(inner));
}

VLTMRModifiableBoundScript::Pointer VLTMRModifiableBoundScript::CopyOf(const QXScriptBoundScript& script) {
  QXScriptBoundScript::Pointer inner;
  QXScriptBoundScript::Clone(inner, script);
  return Pointer(new VLTMRModifiableBoundScript(inner));
}

const QXFixedString& VLTMRModifiableBoundScript::GetScriptName() const {
  // Static because a reference is returned: it has to outlive the call when there is no inner
  // record.
  static const QXFixedString kEmpty("");
  return m_inner ? m_inner->GetScriptName() : kEmpty;
}

// The count includes m_inner's own reference, so 1 passes and 2 is reported. Callers get no result
// and do not branch on it.
void VLTMRModifiableBoundScript::CheckSoleHolder(const char* message) const {
  if (m_inner && m_inner->m_refCount > 1) QX_REPORT(message);
}

// On false, value keeps what the caller had in it.
bool VLTMRModifiableBoundScript::GetPropertyValue(const QXFixedString& name,
                                                  QXScriptBoundScript::PropertyValue& value) const {
  if (!m_inner) return false;
  const int32_t index = m_inner->FindProperty(name);
  if (index < 0) return false;
  value = m_inner->GetProperty(uint32_t(index))->m_value;
  return true;
}

bool VLTMRModifiableBoundScript::RemovePropertyValue(const QXFixedString& name) {
  if (!m_inner) return false;
  CheckSoleHolder("Should be the only reference to the inner script before removing a property.");
  const int32_t index = m_inner->FindProperty(name);
  if (index < 0) return false;
  m_inner->RemoveProperty(uint32_t(index));
  return true;
}

void VLTMRModifiableBoundScript::SetPropertyValue(const QXFixedString& name,
                                                  const QXScriptBoundScript::PropertyValue& value) {
  if (!m_inner) return;
  CheckSoleHolder("Should be the only reference to the inner script in case we must replace it.");
  const int32_t index = m_inner->FindProperty(name);
  if (index >= 0) {
    // The record stays the same here, so pointers to it remain valid and other holders see the new
    // value.
    m_inner->GetProperty(uint32_t(index))->m_value = value;
    return;
  }
  // A new name needs a larger record: with 3 properties, the array gets room for 4, the old ones
  // are copied in order and the new one goes last. Script name and status carry over.
  const uint32_t count = m_inner->GetPropertyCount();
  QXTArray<QXScriptBoundScript::Property> properties;
  properties.SetAllocSize(count + 1);
  for (uint32_t i = 0; i < count; ++i) properties.Add(*m_inner->GetProperty(i));
  QXScriptBoundScript::Property added;
  added.m_name = name;
  added.m_value = value;
  properties.Add(added);
  QXScriptBoundScript::Pointer larger;
  QXScriptBoundScript::Create(larger, m_inner->GetScriptName(), m_inner->GetStatus(), properties);
  // The new record is held before the old one is let go.
  if (larger) m_inner = larger;
}

void VLTMRModifiableBoundScript::MergeFrom(const VLTMRModifiableBoundScript& other) {
  if (!m_inner) return;
  CheckSoleHolder("Should be the only reference to the inner script, because we're going to replace it.");
  QXScriptBoundScript::Pointer merged;
  QXScriptBoundScript::CreateMerged(merged, m_inner.Get(), other.m_inner.Get());
  // Without a merged record the current one is kept.
  if (merged) m_inner = merged;
}

// Adds a name even for a null alias, built from an empty text, so that names[i] belongs to
// aliases[i].
void VLTMRModifiableBoundScript::MakeAliasPropertyNames(const QXTArray<const VLTBaseAlias*>& aliases,
                                                        QXTArray<QXFixedString>& names) {
  names.SetSize(0);
  for (uint32_t i = 0; i < aliases.GetSize(); ++i) {
    const VLTBaseAlias* alias = aliases[i];
    const std::string sanitized =
        MRScript::FragmentSystem::FragmentSourceFile::SanitizeName(alias != nullptr ? alias->GetName().c_str() : "");
    // "Alias_" takes 6 characters and the terminator 1, leaving 253 for the sanitized name;
    // snprintf cuts off a longer one.
    char name[260];
    std::snprintf(name, sizeof(name), "Alias_%s", sanitized.c_str());
    names.Add(QXFixedString(name));
  }
}

void VLTMRModifiableBoundScript::SetAliasPropertyValues(VLTMRModifiableBoundScript& script,
                                                        const QXTArray<const VLTBaseAlias*>& aliases,
                                                        const QXScript::IObjectHandlePolicy& handles) {
  QXTArray<QXFixedString> names;
  MakeAliasPropertyNames(aliases, names);
  for (uint32_t i = 0; i < aliases.GetSize(); ++i) {
    QXScriptBoundScript::PropertyValue value(QXScriptBoundScript::PropertyValue::kObject);
    value.SetObjectHandle(handles.GetHandleForObject(kAliasTypeID, aliases[i]));
    // The first name the script lacks swaps its inner record, so a record pointer taken before
    // this loop may no longer be the script's.
    script.SetPropertyValue(names[i], value);
  }
}
