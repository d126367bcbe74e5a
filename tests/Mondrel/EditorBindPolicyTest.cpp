// The editor's bind policy without a machine: which objects use which
// script, releasing a quest with its aliases and fragments, the counts it
// gives for property values, copying and remapping; with one, the validation
// of property values; and the modifiable bound
// script that the attached-scripts panes edit, with a quest's alias properties.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/Manager/IScriptUsersListener.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "Mondrel/Script/VLTMRModifiableBoundScript.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/Setting.h"
#include "QXScript/LinkDescription.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptPropertyTypeInfo.h"
#include "QXScript/StubMachine.h"

namespace {

using MRScript::HandlePolicy;
using QXScript::ObjectHandle;
using PropertyValue = QXScriptBoundScript::PropertyValue;
using ScriptList = QXScript::ObjectBindPolicy::ScriptList;

// The IDs differ from one another, so a handle made from one of them names a single form. The
// fixture numbers its own forms with the first five; the last four serve the validation test,
// which creates those forms itself. 0x0A18FFFF, used there as a missing object, is deliberately
// outside this set.
constexpr uint32_t kBaseID = 0x0A184001, kReferenceID = 0x0A184002, kQuestID = 0x0A184003, kPackageID = 0x0A184004,
                   kOtherQuestID = 0x0A184005, kNPCID = 0x0A184006, kListID = 0x0A184007, kItemID = 0x0A184008,
                   kItemReferenceID = 0x0A184009;

// Properties are added in the order of the list, and tests rely on that order when they read them
// back by index. The status is what decides whether the bound object counts as a user of the
// script, so it has no default.
QXScriptBoundScript::Pointer Script(const char* name, int32_t status,
                                    const std::vector<std::pair<const char*, PropertyValue>>& values = {}) {
  QXTArray<QXScriptBoundScript::Property> properties;
  for (const auto& [propertyName, value] : values) {
    QXScriptBoundScript::Property property;
    property.m_name = QXFixedString(propertyName);
    property.m_value = value;
    properties.Add(property);
  }
  QXScriptBoundScript::Pointer script;
  QXScriptBoundScript::Create(script, QXFixedString(name), status, properties);
  return script;
}

PropertyValue Object(ObjectHandle handle) {
  PropertyValue value(PropertyValue::kObject);
  value.SetObjectHandle(handle);
  return value;
}

// The array is sized first and its elements are then written in place, so the value must already
// have the object array type before GetObjectElements is used.
PropertyValue ObjectArray(const std::vector<ObjectHandle>& handles) {
  PropertyValue value;
  value.SetArray(PropertyValue::kObjectArray, uint32_t(handles.size()));
  for (size_t i = 0; i < handles.size(); ++i) value.GetObjectElements()[i] = handles[i];
  return value;
}

PropertyValue Int(int32_t number) {
  PropertyValue value(PropertyValue::kInt);
  value.SetInt(number);
  return value;
}

// Turns each notification into one string so that a whole sequence can be compared at once: names
// A and B in one call become "A,B", while a clearing becomes "cleared". Two calls with one name
// each stay two entries, which tells them apart from one call with both.
struct RecordingListener : MRScript::IScriptUsersListener {
  void OnScriptUsersChanged(const QXTArray<QXFixedString>& names) override {
    std::string text;
    for (uint32_t i = 0; i < names.GetSize(); ++i) text += std::string(i != 0 ? "," : "") + names[i].c_str();
    calls.push_back(text);
  }
  void OnScriptUsersCleared() override { calls.push_back("cleared"); }
  std::vector<std::string> calls;
};

// The policy works on the fragment map and the handle policy, which are declared before it and
// therefore outlive it. The listener and the forms are declared after it and are destroyed first,
// so the destructor has to cut the policy's ties to them while they still exist.
class EditorBindPolicyTest : public ::testing::Test {
 protected:
  EditorBindPolicyTest() : policy(map, handles) {
    base.SetFormType(kFormTypeACTI);
    base.SetFormID(kBaseID, false);
    reference.SetFormType(kFormTypeREFR);
    reference.SetFormID(kReferenceID, false);
    // The reference gets a base object because a placed object is looked at through its base; the
    // validation test expects no warning for a property that points at this one.
    reference.SetBaseObject(&base);
    package.SetFormType(79);
    package.SetFormID(kPackageID, false);
    quest.SetFormID(kQuestID, false);
    otherQuest.SetFormID(kOtherQuestID, false);
    // The alias IDs 1 and 2 matter: the ID becomes the upper half of an alias handle. The two
    // names differ only in the character between the words, so both turn into the same property
    // name when an alias property is filled.
    hero = new VLTRefAlias(nullptr, 1);
    hero->SetName("Hero Two");
    sidekick = new VLTRefAlias(nullptr, 2);
    sidekick->SetName("Hero-Two");
    quest.AddAlias(hero);
    quest.AddAlias(sidekick);
    policy.SetUsersListener(&listener);
  }
  ~EditorBindPolicyTest() override {
    // The listener goes first, so that the release below reports nothing to it and the policy
    // holds no pointer to it once the member is destroyed.
    policy.SetUsersListener(nullptr);
    policy.ReleaseAllObjects();
  }
  void Bind(ObjectHandle handle, const ScriptList& scripts) { policy.BindScripts(handle, scripts); }
  // Asks for the set of handles and returns its size, so an object counts once for a script, and a
  // name without users gives 0.
  size_t Users(const char* name) {
    MRScript::ObjectBindPolicy::HandleSet users;
    policy.GetScriptUsers(QXFixedString(name), users);
    return users.GetCount();
  }
  ObjectHandle AliasHandle(const VLTBaseAlias* alias) const { return handles.GetHandleForObject(136, alias); }

  MRScript::FragmentScriptMap map;
  HandlePolicy handles;
  MRScript::ObjectBindPolicy policy;
  RecordingListener listener;
  QRNForm base;
  QRNObjectREFR reference;
  QRNForm package;
  QRNQuest quest;
  QRNQuest otherQuest;
  VLTRefAlias* hero = nullptr;
  VLTRefAlias* sidekick = nullptr;
};

}  // namespace

// Binding feeds two results, the table of users and the notifications, and the steps below check
// both after every change. The listener's calls are compared as a whole list, so a surplus
// notification fails as well as a missing one.
TEST_F(EditorBindPolicyTest, OnlyLocalScriptsMakeTheirObjectsUsersAndTheListenerHearsOfThem) {
  ScriptList scripts;
  scripts.Add(Script("A", QXScript::ObjectBindPolicy::kLocal));
  scripts.Add(Script("B", QXScript::ObjectBindPolicy::kRemoved));
  Bind(HandlePolicy::MakeFormHandle(kReferenceID), scripts);
  // Two scripts were bound in one call, yet there is one notification and it names A alone, since
  // B has the removed status.
  EXPECT_EQ(listener.calls, std::vector<std::string>{"A"});
  EXPECT_EQ(Users("A"), 1u);
  EXPECT_EQ(Users("B"), 0u);
  // A second object of A; unbinding one leaves the other, and a script
  // without users is not named.
  ScriptList other;
  other.Add(Script("A", QXScript::ObjectBindPolicy::kLocal));
  Bind(HandlePolicy::MakeFormHandle(kPackageID), other);
  EXPECT_EQ(Users("A"), 2u);
  policy.UnbindScripts(HandlePolicy::MakeFormHandle(kReferenceID));
  EXPECT_EQ(Users("A"), 1u);
  // Losing a user is reported just as gaining one is: the name is sent although the package still
  // uses the script.
  EXPECT_EQ(listener.calls.back(), "A");
  listener.calls.clear();
  ScriptList unknown;
  // A script whose status is removed never enters the user table, so neither binding nor unbinding
  // it has a change to report.
  unknown.Add(Script("C", QXScript::ObjectBindPolicy::kRemoved));
  Bind(HandlePolicy::MakeFormHandle(kReferenceID), unknown);
  policy.UnbindScripts(HandlePolicy::MakeFormHandle(kReferenceID));
  EXPECT_TRUE(listener.calls.empty());
  policy.ResetOwnerData();
  // The package was still a user of A here, so the count really drops from 1 to 0. The reset is
  // announced by one clearing call instead of one call per script name.
  EXPECT_EQ(Users("A"), 0u);
  EXPECT_EQ(listener.calls, std::vector<std::string>{"cleared"});
}

// Only the quest's handle is released; the alias's scripts, the fragment entry and both entries in
// the user table have to follow from that one call.
TEST_F(EditorBindPolicyTest, ReleasingAQuestReleasesItsAliasesAndForgetsItsFragments) {
  ScriptList scripts;
  scripts.Add(Script("HeroScript", QXScript::ObjectBindPolicy::kLocal));
  // The same list goes to the alias and to the quest, so HeroScript has two users. That count is
  // asserted before the release, as is the fragment entry, so the zero and the missing entry
  // afterwards are shown to come from it.
  Bind(AliasHandle(hero), scripts);
  Bind(HandlePolicy::MakeFormHandle(kQuestID), scripts);
  map.SetQuestFragments(kQuestID, "QF_Q", {});
  ASSERT_TRUE(map.HasEntry(kQuestID));
  ASSERT_EQ(Users("HeroScript"), 2u);
  policy.ReleaseObject(HandlePolicy::MakeFormHandle(kQuestID));
  EXPECT_FALSE(policy.HasBoundScripts(AliasHandle(hero)));
  EXPECT_FALSE(policy.HasBoundScripts(HandlePolicy::MakeFormHandle(kQuestID)));
  EXPECT_FALSE(map.HasEntry(kQuestID));
  EXPECT_EQ(Users("HeroScript"), 0u);
}

// The editor's policy leaves the value table empty and gives only the number of properties. The
// table is filled with a stale entry before each call, because an empty table at the end would
// otherwise not show that the call clears it.
TEST_F(EditorBindPolicyTest, ScriptObjectsTakeNoValuesOnlyTheirCounts) {
  QXScriptBoundScript::Pointer own = Script("S", 1, {{"X", Int(1)}, {"Y", Int(2)}});
  QXScriptBoundScript::Pointer inherited = Script("S", 0, {{"Y", Int(3)}, {"Z", Int(4)}});
  QXScriptBoundScript::PropertyMap table;
  table.Insert(QXFixedString("Old"), Int(9));
  uint32_t count = 0;
  policy.GetPropertyValues(HandlePolicy::MakeFormHandle(kReferenceID), QXScript::BoundScriptPair(own.Get(), inherited.Get()),
                           table, count);
  // Own properties X and Y and inherited Y and Z make 3, not 4: Y is in both scripts and counts
  // once.
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(table.GetCount(), 0u);
  table.Insert(QXFixedString("Old"), Int(9));
  policy.GetScriptPropertyValues(HandlePolicy::MakeFormHandle(kReferenceID), *own, table, count);
  // Given a single script there is nothing to merge, so X and Y make 2.
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(table.GetCount(), 0u);
}

TEST_F(EditorBindPolicyTest, CopiesNeedTheSameFormTypeAndRemapsRewriteObjectValuesOnly) {
  ScriptList scripts;
  // N is an integer with the same number as the base's form ID. It shows that a remap goes by the
  // value's type: Target must change, N must not, although both hold kBaseID.
  scripts.Add(Script("QF_Q", 0, {{"Target", Object(HandlePolicy::MakeFormHandle(kBaseID))}, {"N", Int(kBaseID)}}));
  scripts.Add(Script("Other", 0));
  Bind(HandlePolicy::MakeFormHandle(kQuestID), scripts);
  ScriptList aliasScripts;
  aliasScripts.Add(Script("HeroScript", 0, {{"Home", Object(HandlePolicy::MakeFormHandle(kBaseID))}}));
  Bind(AliasHandle(hero), aliasScripts);
  // Quest to package: the types differ.
  policy.CopyFormScripts(kQuestID, QXFixedString("QF_Q"), kPackageID, QXFixedString("PF_P"));
  // A refused copy leaves the target without scripts, so not even "Other", which is no fragment
  // script, gets across.
  EXPECT_FALSE(policy.HasBoundScripts(HandlePolicy::MakeFormHandle(kPackageID)));
  // Quest to quest: the fragment script takes the target's name, the alias scripts follow.
  policy.CopyFormScripts(kQuestID, QXFixedString("QF_Q"), kOtherQuestID, QXFixedString("QF_R"));
  ScriptList copied;
  policy.GetBoundScripts(HandlePolicy::MakeFormHandle(kOtherQuestID), copied);
  ASSERT_EQ(copied.GetSize(), 2u);
  // Order is kept and only the script with the given source name is renamed: QF_Q becomes QF_R
  // while "Other" keeps its name.
  EXPECT_EQ(std::string(copied[0]->GetScriptName().c_str()), "QF_R");
  EXPECT_EQ(std::string(copied[1]->GetScriptName().c_str()), "Other");
  // The second quest has no alias object from which a handle could be asked, so it is put together
  // by hand: alias ID 1 in the upper 32 bits, the quest's form ID in the lower. The copy thus keys
  // the scripts by the alias ID they had in the source quest.
  EXPECT_TRUE(policy.HasBoundScripts(uint64_t(1) << 32 | kOtherQuestID));
  // An empty remap changes nothing; a remap rewrites object values of the form and its aliases.
  QXTHashMap<uint32_t, uint32_t> formIDMap;
  policy.RemapPropertyFormIDs({}, formIDMap);
  formIDMap.Insert(kBaseID, kReferenceID);
  QXTArray<uint32_t> forms;
  // Only the quest's form ID is listed. The alias handle has the same lower half, and its scripts
  // are expected to be rewritten along with the quest's own.
  forms.Add(kQuestID);
  policy.RemapPropertyFormIDs(forms, formIDMap);
  ScriptList remapped;
  policy.GetBoundScripts(HandlePolicy::MakeFormHandle(kQuestID), remapped);
  uint64_t handle = 0;
  remapped[0]->GetProperty(0)->m_value.GetObjectHandle(handle);
  EXPECT_EQ(handle, HandlePolicy::MakeFormHandle(kReferenceID));
  int32_t number = 0;
  remapped[0]->GetProperty(1)->m_value.GetInt(number);
  // The property is signed and form IDs are unsigned, hence the cast. The number is still kBaseID,
  // while the object value beside it now points at kReferenceID.
  EXPECT_EQ(uint32_t(number), kBaseID);
  policy.GetBoundScripts(AliasHandle(hero), remapped);
  remapped[0]->GetProperty(0)->m_value.GetObjectHandle(handle);
  EXPECT_EQ(handle, HandlePolicy::MakeFormHandle(kReferenceID));
}

// Unlike the remap of property values, which leaves scripts on their objects, this one moves them
// to another handle. Three things must change together: the handle the scripts are bound to, the
// object values that point at renumbered forms, and the names of fragment scripts.
TEST_F(EditorBindPolicyTest, RenumberedFormsTakeTheirObjectsScriptsAndValuesAlong) {
  ScriptList scripts;
  // The script points at its own quest, so the form ID being replaced is both the key of the
  // binding and a value inside it.
  scripts.Add(Script("QF_Q", 0, {{"Self", Object(HandlePolicy::MakeFormHandle(kQuestID))}}));
  Bind(HandlePolicy::MakeFormHandle(kQuestID), scripts);
  ScriptList aliasScripts;
  aliasScripts.Add(Script("HeroScript", 0));
  Bind(AliasHandle(hero), aliasScripts);
  QXTHashMap<QXFixedString, QXFixedString> names;
  names.Insert(QXFixedString("QF_Q"), QXFixedString("QF_R"));
  // Without form IDs to map nothing changes, names or not.
  policy.RemapBoundObjects(QXTHashMap<uint32_t, uint32_t>(), names);
  EXPECT_TRUE(policy.HasBoundScripts(HandlePolicy::MakeFormHandle(kQuestID)));
  QXTHashMap<uint32_t, uint32_t> formIDs;
  formIDs.Insert(kQuestID, kOtherQuestID);
  policy.RemapBoundObjects(formIDs, names);
  EXPECT_FALSE(policy.HasBoundScripts(HandlePolicy::MakeFormHandle(kQuestID)));
  EXPECT_FALSE(policy.HasBoundScripts(AliasHandle(hero)));
  // Only the lower half of the alias handle is renumbered; alias ID 1 in the upper half stays.
  EXPECT_TRUE(policy.HasBoundScripts(uint64_t(1) << 32 | kOtherQuestID));
  ScriptList moved;
  policy.GetBoundScripts(HandlePolicy::MakeFormHandle(kOtherQuestID), moved);
  ASSERT_EQ(moved.GetSize(), 1u);
  EXPECT_STREQ(moved[0]->GetScriptName().c_str(), "QF_R");
  EXPECT_EQ(moved[0]->GetProperty(0)->m_value, Object(HandlePolicy::MakeFormHandle(kOtherQuestID)));
}

// Covers the three outcomes of setting a property, then a failed lookup, then filling properties
// from aliases. Each case starts with properties P0, P1 and so on, whose value is their index.
TEST_F(EditorBindPolicyTest, AModifiableScriptAddsAndReplacesPropertiesAndFillsAliasProperties) {
  struct Case {
    uint32_t before;
    const char* name;
    uint32_t after;
  };
  // "New" makes 3 properties into 4. "p1" matches P1 because names are compared without regard to
  // case, so there are still 3. "Only" checks the first property of an empty script.
  for (const Case& c : std::vector<Case>{{3, "New", 4}, {3, "p1", 3}, {0, "Only", 1}}) {
    SCOPED_TRACE(c.name);
    VLTMRModifiableBoundScript::Pointer script = VLTMRModifiableBoundScript::Create(QXFixedString("S"), 0);
    for (uint32_t i = 0; i < c.before; ++i) {
      script->SetPropertyValue(QXFixedString(("P" + std::to_string(i)).c_str()), Int(int32_t(i)));
    }
    script->SetPropertyValue(QXFixedString(c.name), Int(42));
    // Taken after the property is set, since setting one may put another inner script in the
    // wrapper's place and leave an earlier reference behind.
    const QXScriptBoundScript& inner = *script->GetInner();
    ASSERT_EQ(inner.GetPropertyCount(), c.after);
    for (uint32_t i = 0; i < c.before; ++i) {
      // The old properties keep their places and spelling: after "p1" was set, the property at
      // index 1 is still called P1 and just has the value 42.
      EXPECT_EQ(std::string(inner.GetProperty(i)->m_name.c_str()), "P" + std::to_string(i));
    }
    PropertyValue value;
    ASSERT_TRUE(script->GetPropertyValue(QXFixedString(c.name), value));
    EXPECT_EQ(value, Int(42));
  }
  VLTMRModifiableBoundScript::Pointer script = VLTMRModifiableBoundScript::Create(QXFixedString("QF_Q"), 0);
  PropertyValue untouched = Int(7);
  EXPECT_FALSE(script->GetPropertyValue(QXFixedString("Missing"), untouched));
  // A failed lookup must leave the caller's value alone, which is why it starts as 7 and not as an
  // empty value.
  EXPECT_EQ(untouched, Int(7));
  // A quest without aliases changes nothing; two names that sanitize alike set one property, the later alias's.
  VLTMRModifiableBoundScript::SetAliasPropertyValues(*script, {}, handles);
  EXPECT_EQ(script->GetInner()->GetPropertyCount(), 0u);
  QXTArray<const VLTBaseAlias*> aliases;
  aliases.Add(hero);
  aliases.Add(sidekick);
  VLTMRModifiableBoundScript::SetAliasPropertyValues(*script, aliases, handles);
  ASSERT_EQ(script->GetInner()->GetPropertyCount(), 1u);
  PropertyValue alias;
  // "Hero Two" and "Hero-Two" both become Alias_Hero_Two. The sidekick is added after the hero, so
  // its handle is the one that remains.
  ASSERT_TRUE(script->GetPropertyValue(QXFixedString("Alias_Hero_Two"), alias));
  EXPECT_EQ(alias, Object(AliasHandle(sidekick)));
}

// The wrapper may have to replace its inner script to change the properties. Another holder of the
// old script would not see the replacement, so the wrapper reports an assertion when it is not the
// sole holder, and still carries out the change.
TEST_F(EditorBindPolicyTest, AWrapperSharingItsScriptSaysSoAndTheOtherHolderKeepsTheOldOne) {
  AssertionCapture capture;
  VLTMRModifiableBoundScript::Pointer script = VLTMRModifiableBoundScript::Create(QXFixedString("S"), 0);
  // This second reference is what makes the inner script shared; it also keeps the old script
  // alive for the check at the end.
  QXScriptBoundScript::Pointer shared = script->GetInner();
  script->SetPropertyValue(QXFixedString("Added"), Int(1));
  script->MergeFrom(*VLTMRModifiableBoundScript::Create(QXFixedString("S"), 0));
  // Two changes but one report: setting the property left the wrapper with a new inner script that
  // nobody else holds, so the merge finds nothing shared. Merging an empty script also leaves
  // "Added" in place, hence the count of 1 below.
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].m_message, "Should be the only reference to the inner script in case we must replace it.");
  EXPECT_EQ(shared->GetPropertyCount(), 0u);
  EXPECT_EQ(script->GetInner()->GetPropertyCount(), 1u);
}

namespace {

// A machine whose types are the linked ones it is given, with the native type IDs registered.
class TypedMachine : public StubMachine {
 public:
  // Nothing is loaded here. A type that was not added beforehand counts as missing, which the
  // validation cases with script S depend on.
  bool GetOrLoadType(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type) override {
    return GetLinkedType(name, type);
  }
  bool RegisterTypeID(uint32_t typeID, const QXFixedString& typeName) override {
    m_typeIDs[typeName.c_str()] = typeID;
    return true;
  }
  // Looks the name up by its exact spelling and leaves typeID untouched when there is no entry.
  bool GetTypeID(const QXFixedString& name, uint32_t& typeID) override {
    const auto found = m_typeIDs.find(name.c_str());
    if (found == m_typeIDs.end()) return false;
    typeID = found->second;
    return true;
  }

 private:
  std::map<std::string, uint32_t> m_typeIDs;
};

// A linked type whose properties are of the given types and have no functions.
QXScriptObjectTypeInfo::Pointer TypeWithProperties(
    const char* name, const std::vector<std::pair<const char*, QXScriptVariable::TypeWord>>& properties,
    QXScriptObjectTypeInfo* parent = nullptr) {
  // The parent may be null, for a type at the root of its chain. It is passed as a plain pointer,
  // so the caller keeps the parent's own pointer while the child is in use.
  QXScript::LinkDescription description;
  description.m_valid = true;
  description.m_className = QXFixedString(name);
  description.m_parent = parent;
  for (const auto& [propertyName, typeWord] : properties) {
    description.m_properties[QXFixedString(propertyName)] =
        QXScriptPropertyTypeInfo(QXFixedString(name), QXFixedString(propertyName), typeWord, 0, nullptr, nullptr, -1,
                                 0, QXFixedString(""));
  }
  QXScriptObjectTypeInfo::Pointer type(new QXScriptObjectTypeInfo(QXFixedString(name)));
  type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
  type->Link(description, nullptr);
  return type;
}

}  // namespace

// Each case binds one script to one object, validates everything bound and compares the warnings,
// the number of properties left and the program-flow entries. The forms set up first give the
// checks something to find: a user for the NPC, and an enable-state parent for the item.
TEST_F(EditorBindPolicyTest, ValidationReportsBadValuesOrRemovesThemWhenAskedAndTheFormChecksOut) {
  // An NPC a levelled list uses, and a placed item with an enable-state parent.
  QRNForm npc;
  npc.SetFormType(kFormTypeNPC_);
  npc.SetFormID(kNPCID, false);
  QRNForm list;
  list.SetFormType(44);
  list.SetFormID(kListID, false);
  npc.AddFormUser(&list);
  QRNForm item;
  item.SetFormType(kFormTypeMISC);
  item.SetFormID(kItemID, false);
  QRNObjectREFR placedItem;
  placedItem.SetFormType(kFormTypeREFR);
  placedItem.SetFormID(kItemReferenceID, false);
  placedItem.SetBaseObject(&item);
  // The fixture's reference serves as the parent; only its handle is stored in the item's extra
  // data.
  QXPointerHandle<QRNObjectREFR> parent;
  reference.GetHandle(parent);
  placedItem.GetExtraDataList().SetEnableStateParent(parent);
  TypedMachine machine;
  machine.SetHandlePolicy(&handles);
  // "Hero" stands on the native NPC type; "Loose" has no native ancestor.
  const QXScriptObjectTypeInfo::Pointer npcType = TypeWithProperties("NPCType", {});
  const QXScriptObjectTypeInfo::Pointer heroType = TypeWithProperties("Hero", {}, npcType.Get());
  const QXScriptObjectTypeInfo::Pointer looseType = TypeWithProperties("Loose", {});
  // The form type is registered under the name NPCType only. Hero reaches it through its parent,
  // so an NPC fits a Hero property and a package does not; Loose reaches none, so there is no form
  // type to compare an object with.
  machine.RegisterTypeID(kFormTypeNPC_, QXFixedString("NPCType"));
  machine.AddLinkedType(TypeWithProperties("Typed", {{"Scale", QXScriptVariable::kFloat},
                                                     {"Who", QXScriptVariable::MakeTypeWord(heroType.Get(), false)},
                                                     {"Crowd", QXScriptVariable::MakeTypeWord(heroType.Get(), true)},
                                                     {"Any", QXScriptVariable::MakeTypeWord(looseType.Get(), false)}})
                            .Get());
  policy.AttachMachine(&machine, nullptr);
  // The warning is a format whose %s takes the description of the bound object, so the text
  // follows whatever the handle policy calls it. A null warning means that no script warning at
  // all may appear.
  struct Case {
    const char* name;
    ObjectHandle handle;
    QXScriptBoundScript::Pointer script;
    bool fix;
    bool extra;
    const char* warning;  // the expected text, or null for none
    uint32_t propertiesLeft;
  };
  const ObjectHandle package = HandlePolicy::MakeFormHandle(kPackageID);
  const ObjectHandle placed = HandlePolicy::MakeFormHandle(kReferenceID);
  // Script S has no type in the machine, so its cases show the checks that work without one; those
  // with Typed compare values with declared properties. In "invalid object removed" the script
  // starts with Target and N. With fixing on, Target is taken out, N stays, and so one property is
  // left and there is no warning.
  const std::vector<Case> cases = {
      {"invalid object", package, Script("S", 0, {{"Target", Object(HandlePolicy::MakeFormHandle(0x0A18FFFF))}}), false,
       false, "Property Target on script S on %s is pointing at an invalid object", 1},
      {"invalid object removed", package,
       Script("S", 0, {{"Target", Object(HandlePolicy::MakeFormHandle(0x0A18FFFF))}, {"N", Int(1)}}), true, false,
       nullptr, 1},
      {"int for float", package, Script("Typed", 0, {{"Scale", Int(1)}}), false, false,
       "Property Scale on script Typed on %s ", 1},
      {"no such property", package, Script("Typed", 0, {{"Size", Int(1)}}), false, false,
       "Property Size does not exist on script Typed but is given a value on %s", 1},
      {"pick-up with an enable parent", package,
       Script("S", 0, {{"Target", Object(HandlePolicy::MakeFormHandle(kItemReferenceID))}}), false, false,
       "Property Target on script S on %s is pointing at an object that can be picked up and has an enable state "
       "parent", 1},
      {"a placed object", package, Script("S", 0, {{"Target", Object(placed)}}), false, false, nullptr, 1},
      {"NPC in a levelled list", HandlePolicy::MakeFormHandle(kNPCID), Script("S", 0), false, false,
       "%s cannot be scripted, but has scripts attached to it", 0},
      {"empty handle", package, Script("S", 0, {{"Target", Object(HandlePolicy::kEmptyHandle)}}), false, false, nullptr,
       1},
      {"removed without parent", placed, Script("R", QXScript::ObjectBindPolicy::kRemoved), false, false,
       "Script R on %s is marked as deleted, but the parent object doesn't have one", 0},
      {"missing type, extra warnings", package, Script("S", 0), false, true,
       "Failed to load script S attached to %s - file may be missing or not compiled", 0},
      {"missing type, no extra warnings", package, Script("S", 0), false, false, nullptr, 0},
      {"an NPC for its native type's parent", package,
       Script("Typed", 0, {{"Who", Object(HandlePolicy::MakeFormHandle(kNPCID))}}), false, false, nullptr, 1},
      {"a package for an NPC type", package, Script("Typed", 0, {{"Who", Object(package)}}), false, false,
       "Property Who on script Typed on %s ", 1},
      {"a package among NPCs", package,
       Script("Typed", 0, {{"Crowd", ObjectArray({HandlePolicy::MakeFormHandle(kNPCID), package})}}), false, false,
       "Property Crowd on script Typed on %s ", 1},
      {"any object for a type without a native ancestor", package, Script("Typed", 0, {{"Any", Object(package)}}),
       false, false, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are shared by the whole program and not kept by the policy, so every case sets
    // both, and they are switched off again after the loop.
    MRScript::ObjectBindPolicy::GetFixPropertiesOnLoad().SetBool(c.fix);
    MRScript::ObjectBindPolicy::GetExtraWarningsEnabled().SetBool(c.extra);
    ScriptList scripts;
    scripts.Add(c.script);
    Bind(c.handle, scripts);
    // Created after binding, so that it collects only what the validation reports.
    LoadCapture reports;
    policy.ValidateBoundScripts();
    QXFixedString description;
    handles.DescribeHandle(c.handle, description);
    ScriptList bound;
    policy.GetBoundScripts(c.handle, bound);
    // Validation takes out properties at most; the script itself stays bound, even in the cases
    // where it has the removed status or the object cannot be scripted.
    ASSERT_EQ(bound.GetSize(), 1u);
    EXPECT_EQ(bound[0]->GetPropertyCount(), c.propertiesLeft);
    const int scriptWarnings = reports.Count("", int(WarningCategory::Scripts));
    if (c.warning == nullptr) {
      EXPECT_EQ(scriptWarnings, 0);
    } else {
      char expected[512];
      std::snprintf(expected, sizeof(expected), c.warning, description.c_str());
      // The empty text above counts every warning of the category. One in total and one with the
      // expected text together mean that no other check spoke up for the same value.
      EXPECT_EQ(scriptWarnings, 1);
      EXPECT_EQ(reports.Count(expected, int(WarningCategory::Scripts)), 1) << expected;
    }
    // A removal goes to the program-flow log with the message it replaces.
    EXPECT_EQ(reports.m_flow.size(), c.fix ? 1u : 0u);
    // Validation is not given a handle and goes through whatever is bound, so a script left here
    // would add its warnings to the next case.
    policy.UnbindScripts(c.handle);
  }
  MRScript::ObjectBindPolicy::GetFixPropertiesOnLoad().SetBool(false);
  MRScript::ObjectBindPolicy::GetExtraWarningsEnabled().SetBool(false);
  // The machine is local to this test while the policy belongs to the fixture and lives longer, so
  // it must be detached before the machine goes.
  policy.AttachMachine(nullptr, nullptr);
  // The list is declared after the NPC and is destroyed before it, so the NPC must not still name
  // it as a user by then.
  npc.RemoveFormUser(&list);
}
