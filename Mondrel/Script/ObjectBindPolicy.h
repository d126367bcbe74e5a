#pragma once
// MRScript::ObjectBindPolicy: the editor's owner of the script machine's
// bind policy. Over the base's table of bound scripts per object handle it
// keeps which objects use which script (their Local scripts), forgets a
// form's fragments when the form's object goes, writes and reads the
// fragment data that follows the scripts in the attached-script data of
// topic infos, quests, packages, perks and scenes (FragmentExtraData.cpp),
// and offers the editor's maintenance passes over bound scripts: validation,
// property form users, copying and remapping. Without a machine the handle
// policy given at construction stands in for the machine's. UI thread; the
// users table is touched under its own recursive lock.

#include <cstdint>
#include <string>

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTHashMap.h"
#include "QXCore/QXTScatterTable.h"
#include "QXScript/ObjectBindPolicy.h"
#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QRNForm;
class Setting;

namespace MRScript {

class FragmentScriptMap;
class IScriptUsersListener;

class ObjectBindPolicy : public QXScript::ObjectBindPolicy {
 public:
  using ObjectHandle = QXScript::ObjectHandle;
  // A set of object handles (the value is unused).
  using HandleSet = QXTScatterTable<ObjectHandle, uint8_t>;
  // Extra data: the version written, and the form types that have it.
  static constexpr uint8_t kExtraDataVersion = 2;
  // The code a fragment read from a data file holds until its source is read.
  static constexpr const char* kCodeNotLoaded = ";CODE NOT LOADED";
  // Object type IDs of the handle policy used here.
  static constexpr uint32_t kTypeAnyForm = 0;
  static constexpr uint32_t kTypeNPC = 43;
  static constexpr uint32_t kTypeTopicInfo = 76;
  static constexpr uint32_t kTypeQuest = 77;
  static constexpr uint32_t kTypePackage = 79;
  static constexpr uint32_t kTypePerk = 92;
  static constexpr uint32_t kTypeScene = 122;
  static constexpr uint32_t kTypeAlias = 136;

  // fragments: the editor's fragment script map; handles: the handle policy
  // used until a machine is attached. Both outlive the policy.
  ObjectBindPolicy(FragmentScriptMap& fragments, QXScript::IObjectHandlePolicy& handles);
  // Empties the users table, then the base's table.
  ~ObjectBindPolicy() override;

  // ---- the base's operations ----
  void OnScriptsBound(ObjectHandle handle) override;
  void OnScriptsUnbinding(ObjectHandle handle) override;
  // Unregisters the handle's users; a form loses its fragment entry, a
  // quest's aliases are released too.
  void OnObjectReleasing(ObjectHandle handle) override;
  void ResetOwnerData() override;
  // The fragment data (FragmentExtraData.cpp).
  uint32_t GetExtraDataSize(ObjectHandle handle) override;
  void SaveExtraData(ObjectHandle handle, QXScript::IHandleReaderWriter& readerWriter, QXStorage& storage) override;
  void LoadExtraData(ObjectHandle handle, uint32_t handleFormat, QXScript::IHandleReaderWriter& readerWriter,
                     QXStorage& storage, const ScriptList& scripts) override;
  bool IsReleaseBlocked() override { return false; }
  void OwnerOperation(ObjectHandle, uint32_t, uint32_t, void*) override {}
  void OnObjectCreated(ObjectHandle, QXScriptObject*, QXScriptBoundScript*) override {}
  // The editor's script objects take no values from bound scripts: the
  // tables are emptied and only the counts given.
  void GetPropertyValues(ObjectHandle handle, const QXScript::BoundScriptPair& pair,
                         QXScriptBoundScript::PropertyMap& table, uint32_t& count) override;
  void GetScriptPropertyValues(ObjectHandle handle, const QXScriptBoundScript& boundScript,
                               QXScriptBoundScript::PropertyMap& table, uint32_t& count) override;

  // ---- the editor's ----
  // The objects that have the script bound as their own (Local); users is emptied first.
  void GetScriptUsers(const QXFixedString& scriptName, HandleSet& users);
  // Told of user changes (the script manager); null for none.
  void SetUsersListener(IScriptUsersListener* listener) { m_listener = listener; }
  // Each form the object property values of the form's scripts (and its
  // aliases' for a quest) name gains, respectively loses, the form as a user.
  void AddPropertyFormUsers(uint32_t formID);
  void RemovePropertyFormUsers(uint32_t formID);
  // Copies the source form's scripts onto the target form of the same type
  // (the source's fragment script renamed to the target's); a quest's alias
  // scripts follow onto the same alias IDs.
  void CopyFormScripts(uint32_t sourceID, const QXFixedString& sourceScriptName, uint32_t targetID,
                       const QXFixedString& targetScriptName);
  // Object property values of the listed forms' scripts (and their aliases')
  // naming a key of the map name its value instead.
  void RemapPropertyFormIDs(const QXTArray<uint32_t>& formIDs, const QXTHashMap<uint32_t, uint32_t>& formIDMap);
  // Rebuilds the whole table after forms were renumbered: each object moves
  // to its mapped form ID (keeping its alias word), scripts named in the
  // script name map take their new names, object values are remapped.
  // Nothing for an empty form ID map.
  void RemapBoundObjects(const QXTHashMap<uint32_t, uint32_t>& formIDMap,
                         const QXTHashMap<QXFixedString, QXFixedString>& scriptNameMap);

  // Checks every bound script's property values against its script's type
  // and the objects they name; bad values are reported as SCRIPTS warnings,
  // or removed (with a program-flow line) when "bFixPropertiesOnLoad:Ostrel"
  // is set and the owning form checks out. Without a machine it does nothing.
  void ValidateBoundScripts();
  // "bFixPropertiesOnLoad:Ostrel" and "bExtraWarningsEnabled:Ostrel".
  static Setting& GetFixPropertiesOnLoad();
  static Setting& GetExtraWarningsEnabled();

  FragmentScriptMap& GetFragmentScriptMap() { return m_fragments; }

 protected:
  // Without a machine to post to, the machine's messages go to the program-flow log.
  void ReportError(const char* message, uint32_t severity) const override;
  // Kept data: the fragment data's layout (FragmentExtraData.cpp); an
  // alias's data lies in its quest's; unwalked bytes are a SCRIPTS warning.
  bool CopyExtraData(ObjectHandle handle, uint32_t handleFormat, QXScript::ScriptDataCopier& copier) override;
  ObjectHandle GetUnreadDataOwner(ObjectHandle handle) const override;
  void ReportUnwalkedData(ObjectHandle handle, uint32_t bytes, UnwalkedUse use) const override;
  // Kept data stands while the form's fragments are as they were when it
  // was kept; a change lets it go with a SCRIPTS warning (FragmentExtraData.cpp).
  void OnUnreadDataKept(ObjectHandle handle) override;
  bool KeepsUnreadData(ObjectHandle handle) override;

 private:
  // One script's users: a counted set of handles.
  class ScriptUsers : public QXIntrusiveRefCounted {
   public:
    HandleSet m_handles;
  };
  using UsersPointer = QXTSmartPointer<ScriptUsers>;

  // The form behind a form handle, else null.
  QRNForm* FindForm(ObjectHandle handle) const;
  // Adds (add) or removes the handle from its Local scripts' users; the names touched.
  void ChangeUsers(ObjectHandle handle, bool add, QXTArray<QXFixedString>& names);
  void ChangePropertyFormUsers(uint32_t formID, bool add);
  // Whether a value may stand for the declared type word (0: any); reason
  // receives the failure's text (empty when the types differ).
  bool CheckPropertyValue(const QXScriptBoundScript::PropertyValue& value, QXScriptVariable::TypeWord declaredType,
                          std::string& reason) const;
  // One object value (or array element) against the declared type word.
  bool CheckObjectValue(uint64_t value, QXScriptVariable::TypeWord declaredType, std::string& reason) const;
  // Whether the object of an existing handle may stand for the declared
  // script type (of an object or object-array word): the type's nearest
  // native type (itself or the nearest parent the machine has a type ID
  // for) decides through the handle policy. A plain object word, a type
  // without a native ancestor or no machine let it pass.
  bool IsObjectOfScriptType(uint64_t value, QXScriptVariable::TypeWord declaredType) const;
  // Rewrites the object values of the handle's scripts through the map.
  void RemapHandleScripts(ObjectHandle handle, const QXTHashMap<uint32_t, uint32_t>& formIDMap);

  // The form's fragment part as the map holds it now, in the layout the
  // extra data stores it (a leading 1 when the map has an entry for the
  // form); false for a handle of no form with fragment data.
  bool GetFragmentImage(ObjectHandle handle, QXTArray<uint8_t>& image) const;

  FragmentScriptMap& m_fragments;
  // Per handle with kept data, its form's fragment image when it was kept; under m_usersLock.
  QXTScatterTable<ObjectHandle, QXTArray<uint8_t>> m_keptFragments;
  IScriptUsersListener* m_listener = nullptr;
  QXSpinLock m_usersLock;
  QXTScatterTable<QXFixedString, UsersPointer> m_users;
};

}  // namespace MRScript
