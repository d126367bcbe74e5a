#pragma once
// VLTMRModifiableBoundScript: the attached-scripts panes' unit of work, a
// counted wrapper that owns one bound script and replaces it by a larger
// or merged one when a property is added or a merge is made (a bound
// script's property count is fixed once made). While it edits, the wrapper
// must hold the bound script's only reference. Also gives a quest's
// fragment script its alias properties ("Alias_<sanitized alias name>",
// object values holding the aliases' handles). UI thread.

#include <string>

#include "QXCore/QXTArray.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class VLTBaseAlias;

namespace QXScript {
class IObjectHandlePolicy;
}

class VLTMRModifiableBoundScript : public QXIntrusiveRefCounted {
 public:
  using Pointer = QXTSmartPointer<VLTMRModifiableBoundScript>;

  // Takes a reference on inner (null makes an empty wrapper).
  explicit VLTMRModifiableBoundScript(const QXScriptBoundScript::Pointer& inner) : m_inner(inner) {}
  // A wrapper of a new bound script of that name and status without properties.
  static Pointer Create(const QXFixedString& scriptName, int32_t status);
  // A wrapper of an own copy of script (the copy's only holder).
  static Pointer CopyOf(const QXScriptBoundScript& script);

  const QXScriptBoundScript::Pointer& GetInner() const { return m_inner; }
  // The script's name; the empty string without a bound script.
  const QXFixedString& GetScriptName() const;
  int32_t GetStatus() const { return m_inner ? m_inner->GetStatus() : 0; }

  // The value of the property of that name (case ignored) into value; false
  // (value untouched) when there is none.
  bool GetPropertyValue(const QXFixedString& name, QXScriptBoundScript::PropertyValue& value) const;
  // Replaces the value of the property of that name, or adds the property
  // last, the bound script being replaced by one with room for it.
  void SetPropertyValue(const QXFixedString& name, const QXScriptBoundScript::PropertyValue& value);
  // Removes the value of the property of that name; false when there is none.
  bool RemovePropertyValue(const QXFixedString& name);
  // The bound script becomes the merge of its properties over other's.
  void MergeFrom(const VLTMRModifiableBoundScript& other);

  // "Alias_%s" of each alias's sanitized name, in order; names is emptied first.
  static void MakeAliasPropertyNames(const QXTArray<const VLTBaseAlias*>& aliases, QXTArray<QXFixedString>& names);
  // Each alias's property on the quest's fragment script holds the alias's
  // handle (handles: the script machine's handle policy).
  static void SetAliasPropertyValues(VLTMRModifiableBoundScript& script, const QXTArray<const VLTBaseAlias*>& aliases,
                                     const QXScript::IObjectHandlePolicy& handles);

 private:
  // Reports when the bound script has another holder (message), and goes on.
  void CheckSoleHolder(const char* message) const;

  QXScriptBoundScript::Pointer m_inner;
};
