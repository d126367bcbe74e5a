// Whether an actor base may carry scripts: levelled lists that use it, and
// template children that take their scripts from it; whose scripts an actor
// base carries; whether an object fits a property's script type, and the
// clean-up of the property values a script no longer declares or whose
// objects no longer fit.

#include "Mondrel/Script/Properties/ScriptPropertyChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXScript/LinkDescription.h"
#include "QXScript/QXScriptPropertyTypeInfo.h"
#include "QXScript/StubMachine.h"

namespace {

// Builds small webs of actor bases, levelled lists, placed references and script types in memory
// and puts them to the script checks, without a window or script files. The first two tests need
// only forms and the links between them, which Forms holds. The others run over PropertyMachine,
// whose types are linked by hand, with a fixture that places references and binds scripts to two
// of them. User links and bindings are taken off again before the forms they concern are
// destroyed. The constant turns the flag's bit number into the mask that SetTemplateFlags takes.
constexpr uint16_t kScriptsFromTemplate = 1u << QRNActorBaseData::kUseScript;

// Forms that use one another; the users are taken off again at the end.
class Forms {
 public:
  // This body runs before the members are destroyed, so both ends of every recorded link still
  // exist when it is removed.
  ~Forms() {
    for (auto& [form, user] : m_uses) form->RemoveFormUser(user);
  }
  // A plain form whose type number alone makes it a levelled list to the check.
  QRNForm* Leveled() {
    m_forms.push_back(std::make_unique<QRNForm>());
    m_forms.back()->SetFormType(44);
    return m_forms.back().get();
  }
  // An actor base; with a template it takes its scripts from it when scripts is set.
  QRNNPC* Actor(QRNForm* templateForm = nullptr, bool scripts = true) {
    // Setting a template does not register the actor as a user of it. A case that wants the check
    // to find the child from its base has to call Use as well.
    auto npc = std::make_unique<QRNNPC>();
    npc->QRNActorBaseData::SetTemplate(templateForm);
    npc->QRNActorBaseData::SetTemplateFlags(scripts ? kScriptsFromTemplate : 0);
    m_forms.push_back(std::move(npc));
    // The local pointer has been moved from, so the actor is fetched back from the vector. The
    // cast holds because the last entry is the one just added.
    return static_cast<QRNNPC*>(m_forms.back().get());
  }
  // The second argument is the one that uses the first: Use(base, list) puts the base into the
  // list. The pair is remembered so that the destructor can undo it.
  void Use(QRNForm* form, QRNForm* user) {
    form->AddFormUser(user);
    m_uses.emplace_back(form, user);
  }

 private:
  std::vector<std::unique_ptr<QRNForm>> m_forms;
  std::vector<std::pair<QRNForm*, QRNForm*>> m_uses;
};

}  // namespace

// The check goes from a base to its users. A levelled list among them rules scripts out, and a
// child that takes its scripts from the base is searched in turn.
TEST(ScriptPropertyChecks, AnActorBaseCannotBeScriptedWhenALevelledListUsesItOrATemplateChildOfIt) {
  const struct Case {
    const char* what;
    void (*build)(Forms& forms, QRNForm* base);
    bool expected;
  } cases[] = {
      {"no users", [](Forms&, QRNForm*) {}, true},
      {"a levelled list", [](Forms& f, QRNForm* base) { f.Use(base, f.Leveled()); }, false},
      {"a template child without users", [](Forms& f, QRNForm* base) { f.Use(base, f.Actor(base)); }, true},
      {"a levelled list before a template child",
       [](Forms& f, QRNForm* base) {
         // The list is added ahead of the child, so the answer must not depend on a child being
         // the last user looked at.
         f.Use(base, f.Leveled());
         f.Use(base, f.Actor(base));
       },
       false},
      {"a template child in a levelled list",
       [](Forms& f, QRNForm* base) {
         QRNNPC* child = f.Actor(base);
         f.Use(base, child);
         // The list uses the child and not the base, so false can only come from following the
         // child's own users.
         f.Use(child, f.Leveled());
       },
       false},
      {"a child not taking its scripts from the template",
       [](Forms& f, QRNForm* base) {
         // The same shape as the case above, but the child does not take its scripts from the
         // base. The search stops there, and the list behind it does not count.
         QRNNPC* child = f.Actor(base, false);
         f.Use(base, child);
         f.Use(child, f.Leveled());
       },
       true},
      {"a loop of templates",
       [](Forms& f, QRNForm* base) {
         QRNNPC* child = f.Actor(base);
         // Base and child become each other's template and user. The search has to notice the loop
         // to come to an end, and with no list in it the answer is true.
         static_cast<QRNNPC*>(base)->QRNActorBaseData::SetTemplate(child);
         static_cast<QRNNPC*>(base)->QRNActorBaseData::SetTemplateFlags(kScriptsFromTemplate);
         f.Use(base, child);
         f.Use(child, base);
       },
       true},
  };
  for (const Case& c : cases) {
    // A new set for each case, so that users added by one do not show up in the next.
    Forms forms;
    QRNNPC* base = forms.Actor();
    c.build(forms, base);
    EXPECT_EQ(MRScript::CanActorBaseBeScripted(base), c.expected) << c.what;
  }
  EXPECT_FALSE(MRScript::CanActorBaseBeScripted(nullptr));
}

// The templates are followed for as long as the script flag is set: child leads to middle and on
// to root. own has a template too, but without the flag, so it carries its own scripts.
TEST(ScriptPropertyChecks, AnActorBaseCarriesTheScriptsOfTheTemplatesItTakesItsScriptsFrom) {
  Forms forms;
  QRNNPC* root = forms.Actor();
  QRNNPC* middle = forms.Actor(root);
  QRNNPC* child = forms.Actor(middle);
  QRNNPC* own = forms.Actor(root, false);
  EXPECT_EQ(MRScript::GetScriptTemplateActorBase(root), root);
  EXPECT_EQ(MRScript::GetScriptTemplateActorBase(child), root);
  EXPECT_EQ(MRScript::GetScriptTemplateActorBase(own), own);
  EXPECT_EQ(MRScript::GetScriptTemplateActorBase(nullptr), nullptr);
}

namespace {

using bound_scripts::PropertyValue;
using QXScript::ObjectHandle;

// A machine that knows the test's script types, a few of them native under
// the form types' IDs, with the editor's handle and bind policies.
class PropertyMachine : public StubMachine {
 public:
  // The handle policy is a member of this machine. The bind policy is the shared one of the test
  // support, so scripts bound through bound_scripts::Bind are seen by checks that ask this
  // machine.
  PropertyMachine() : m_binds(&bound_scripts::Policy()) { SetHandlePolicy(&m_handles); }
  // A linked type with its parent and declared properties (type words).
  QXScriptObjectTypeInfo* Type(const char* name, QXScriptObjectTypeInfo* parent,
                               const std::vector<std::pair<const char*, QXScriptVariable::TypeWord>>& properties = {}) {
    QXScript::LinkDescription description;
    description.m_valid = true;
    description.m_className = name;
    description.m_parent = parent;
    for (const auto& [property, word] : properties) {
      description.m_properties[QXFixedString(property)] =
          QXScriptPropertyTypeInfo(name, property, word, 0, nullptr, nullptr, -1, 0, "");
    }
    QXScriptObjectTypeInfo::Pointer type(new QXScriptObjectTypeInfo(QXFixedString(name)));
    // The type is put into the linking state before Link fills it from the description, and only
    // then handed to the machine.
    type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
    type->Link(description, nullptr);
    AddLinkedType(type.Get());
    // The raw pointer stays usable because the machine keeps the type after the local reference is
    // gone.
    return type.Get();
  }
  // Gives a name a form type ID and nothing more. A native type also needs a call to Type before
  // it can be looked up or used as a parent.
  void Native(const char* name, uint32_t typeID) { m_native[name] = typeID; }

  // An unknown name returns false and leaves typeID as it was.
  bool GetTypeID(const QXFixedString& name, uint32_t& typeID) override {
    const auto found = m_native.find(name.c_str());
    if (found == m_native.end()) return false;
    typeID = found->second;
    return true;
  }
  // Starts at the parent, so a type is not counted as its own ancestor. LockedDoorScript passes
  // DoorScript, which has no ID, and ends at ObjectReference with the reference type; HolderScript
  // has no parent and gives false.
  bool GetAncestorTypeID(const QXFixedString& name, uint32_t& typeID) override {
    QXScriptObjectTypeInfo::Pointer type;
    if (!GetLinkedType(name, type)) return false;
    for (QXScriptObjectTypeInfo* at = type->GetParent(); at != nullptr; at = at->GetParent()) {
      if (GetTypeID(at->GetName(), typeID)) return true;
    }
    return false;
  }
  // Nothing is loaded here: a name that was not added through Type fails, which the NoSuchScript
  // checks rely on.
  bool GetOrLoadType(const QXFixedString& name, QXScriptObjectTypeInfo::Pointer& type) override {
    return GetLinkedType(name, type);
  }
  QXScript::ObjectBindPolicy* GetBindPolicy() override { return m_binds; }

 private:
  MRScript::HandlePolicy m_handles;
  // Borrowed and not owned, unlike the handle policy above.
  MRScript::ObjectBindPolicy* m_binds;
  std::map<std::string, uint32_t> m_native;
};

// Builds the declared type of a property: one object of the given script type or, with array set,
// an array of them.
QXScriptVariable::TypeWord Word(const QXScriptObjectTypeInfo* type, bool array = false) {
  return QXScriptVariable::MakeTypeWord(type, array);
}

// The script types, the forms (in the form map under IDs of their own) and
// the scripts bound to them; the bindings go at the end.
class PropertyChecksTest : public ::testing::Test {
 protected:
  PropertyChecksTest() : m_machine(new PropertyMachine) {
    // The member is held as the interface, which lacks Type and Native, so the concrete class is
    // needed for the setup.
    PropertyMachine& machine = *static_cast<PropertyMachine*>(m_machine.Get());
    machine.Native("ObjectReference", kFormTypeREFR);
    machine.Native("ActorBase", kFormTypeNPC_);
    reference = machine.Type("ObjectReference", nullptr);
    machine.Type("ActorBase", nullptr);
    door = machine.Type("DoorScript", reference);
    lockedDoor = machine.Type("LockedDoorScript", door);
    // Not native itself but derived from the reference type. An NPC's reference fits it without
    // any script bound to it, as the case table shows.
    actor = machine.Type("角色", reference);
    // One property for each kind of declaration the clean-up meets: single object types, an array,
    // an int, and one with no declared type.
    holder = machine.Type("HolderScript", nullptr,
                          {{"Door", Word(door)}, {"Ref", Word(reference)}, {"Refs", Word(reference, true)},
                           {"Actor", Word(actor)}, {"Count", QXScriptVariable::kInt}, {"Any", QXScriptVariable::kNone},
                           {"Plain", QXScriptVariable::kObject}});
    // Declares only Extra, so any other property of a HolderChildScript has to be found through
    // the parent.
    holderChild = machine.Type("HolderChildScript", holder, {{"Extra", Word(reference)}});

    npc = Make<QRNNPC>();
    npc->SetFormType(kFormTypeNPC_);
    npcReference = Place(npc);
    staticForm = Make<QRNForm>();
    staticForm->SetFormType(kFormTypeSTAT);
    staticReference = Place(staticForm);
    // The three references share one base and differ only in what is bound to them: nothing,
    // DoorScript, or the script derived from it.
    doorReference = Place(staticForm);
    lockedReference = Place(staticForm);
    bound_scripts::Bind(doorReference->GetFormID(), bound_scripts::Script("DoorScript"));
    bound_scripts::Bind(lockedReference->GetFormID(), bound_scripts::Script("LockedDoorScript"));
  }
  // The bindings are filed under form IDs, so they are removed while the forms can still give
  // theirs. The forms then go from the back of the list, where a reference always stands after its
  // base.
  ~PropertyChecksTest() override {
    for (QRNForm* form : {static_cast<QRNForm*>(doorReference), static_cast<QRNForm*>(lockedReference)}) {
      bound_scripts::Unbind(form->GetFormID());
    }
    while (!m_forms.empty()) m_forms.pop_back();  // references before their bases
  }
  // Gives each form the next ID and keeps it in m_forms. The raw pointer stays valid as the vector
  // grows, because only the owning pointers move.
  template <class T>
  T* Make() {
    auto form = std::make_unique<T>();
    form->SetFormID(m_nextID++, false);
    T* raw = form.get();
    m_forms.push_back(std::move(form));
    return raw;
  }
  // The base has to be made before the call, which also places it earlier in m_forms and so has it
  // destroyed later.
  QRNObjectREFR* Place(QRNForm* base) {
    QRNObjectREFR* placed = Make<QRNObjectREFR>();
    placed->SetFormType(kFormTypeREFR);
    placed->SetBaseObject(base);
    return placed;
  }
  static ObjectHandle Handle(const QRNForm* form) { return MRScript::HandlePolicy::MakeFormHandle(form->GetFormID()); }
  // The array is allocated to its full size before the elements are written by index. The handles
  // are taken as given, empty ones included.
  static PropertyValue Objects(const std::vector<ObjectHandle>& handles) {
    PropertyValue value(PropertyValue::kObjectArray);
    value.AllocateArray(uint32_t(handles.size()));
    for (size_t i = 0; i < handles.size(); ++i) value.GetObjectElements()[i] = handles[i];
    return value;
  }
  QXScriptIVirtualMachine* Machine() const { return m_machine.Get(); }

  QXScriptIVirtualMachine::Pointer m_machine;
  // These type pointers do not own anything; they are valid for as long as m_machine lives. The
  // form pointers further down depend on m_forms in the same way.
  QXScriptObjectTypeInfo* reference = nullptr;
  QXScriptObjectTypeInfo* door = nullptr;
  QXScriptObjectTypeInfo* lockedDoor = nullptr;
  QXScriptObjectTypeInfo* actor = nullptr;
  QXScriptObjectTypeInfo* holder = nullptr;
  QXScriptObjectTypeInfo* holderChild = nullptr;
  QRNNPC* npc = nullptr;
  QRNForm* staticForm = nullptr;
  QRNObjectREFR* npcReference = nullptr;
  QRNObjectREFR* staticReference = nullptr;
  QRNObjectREFR* doorReference = nullptr;
  QRNObjectREFR* lockedReference = nullptr;

 private:
  std::vector<std::unique_ptr<QRNForm>> m_forms;
  uint32_t m_nextID = 0x0A207000;
};

}  // namespace

TEST_F(PropertyChecksTest, AnObjectFitsANativeTypeByItsKindAndADerivedTypeByItsBoundScripts) {
  const struct Case {
    const char* what;
    QXScriptObjectTypeInfo* type;
    const QRNForm* object;
    // isNative says that the type or one of its ancestors has a form type ID; throughParent says
    // that the ID came from an ancestor. DoorScript sets both, ObjectReference only the first, and
    // HolderScript neither.
    bool fits, isNative, throughParent;
  } cases[] = {
      {"a reference, native reference type", reference, staticReference, true, true, false},
      {"an actor base, native reference type", reference, npc, false, true, false},
      {"a reference with the script", door, doorReference, true, true, true},
      {"a reference with a script derived from it", door, lockedReference, true, true, true},
      {"a reference with a parent's script", lockedDoor, doorReference, false, true, true},
      {"a reference without the script", door, staticReference, false, true, true},
      {"an actor base, derived type", door, npc, false, true, true},
      {"an NPC's reference, actor type", actor, npcReference, true, true, true},
      {"another reference, actor type", actor, staticReference, false, true, true},
      {"a reference, a type without native ancestor", holder, staticReference, false, false, false},
      {"no type", nullptr, staticReference, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags start as the opposite of what is expected, so a call that does not write them
    // fails the case.
    bool isNative = !c.isNative;
    bool throughParent = !c.throughParent;
    uint32_t typeID = 0;
    EXPECT_EQ(MRScript::IsObjectOfScriptType(Handle(c.object), c.type, isNative, throughParent, typeID, Machine()),
              c.fits);
    EXPECT_EQ(isNative, c.isNative);
    EXPECT_EQ(throughParent, c.throughParent);
    // The ID means something only when a native type was found. All such types in the table lead
    // to ObjectReference, hence the one expected value.
    if (c.isNative) {
      EXPECT_EQ(typeID, uint32_t(kFormTypeREFR));
    }
    // The shorter checks have to agree with the full one, whether the type is given as a pointer,
    // a name or a type word.
    EXPECT_EQ(MRScript::ObjectFitsScriptType(Handle(c.object), c.type, Machine()), c.fits);
    // The case without a type has neither a name nor a type word to ask with.
    if (c.type != nullptr) {
      EXPECT_EQ(MRScript::ObjectFitsNamedScriptType(Handle(c.object), c.type->GetName(), Machine()), c.fits);
      // The declared word of an object property of the type.
      EXPECT_EQ(MRScript::ObjectFitsPropertyType(Handle(c.object), Word(c.type), Machine()), c.fits);
    }
  }
  EXPECT_FALSE(MRScript::ObjectFitsNamedScriptType(Handle(staticReference), "NoSuchScript", Machine()));
  // No declared type takes any object; a plain object word names no type to test; other kinds take none.
  EXPECT_TRUE(MRScript::ObjectFitsPropertyType(Handle(npc), QXScriptVariable::kNone, Machine()));
  EXPECT_TRUE(MRScript::ObjectFitsPropertyType(Handle(npc), QXScriptVariable::kObject, Machine()));
  EXPECT_FALSE(MRScript::ObjectFitsPropertyType(Handle(staticReference), QXScriptVariable::kInt, Machine()));
  // A single object does not fit a property declared as an array, even when it would fit the
  // element type.
  EXPECT_FALSE(MRScript::ObjectFitsPropertyType(Handle(staticReference), Word(reference, true), Machine()));
  EXPECT_EQ(MRScript::GetObjectTypeInfoFromTypeWord(Word(door)), door);
  EXPECT_EQ(MRScript::GetObjectTypeInfoFromTypeWord(Word(door, true)), nullptr);
  EXPECT_EQ(MRScript::GetObjectTypeInfoFromTypeWord(QXScriptVariable::kObject), nullptr);
}

// type is both input and output: it starts as the type to search from and ends as the one that
// declares the property. For Door it moves from holderChild to holder.
TEST_F(PropertyChecksTest, APropertyIsFoundInTheFirstTypeOfTheChainThatDeclaresIt) {
  QXScriptObjectTypeInfo::Pointer type(holderChild);
  QXScriptVariable::TypeWord declared = 0;
  ASSERT_TRUE(MRScript::FindPropertyInTypeChain("Extra", type, declared));
  EXPECT_EQ(type.Get(), holderChild);
  EXPECT_EQ(declared, Word(reference));
  ASSERT_TRUE(MRScript::FindPropertyInTypeChain("Door", type = holderChild, declared));
  EXPECT_EQ(type.Get(), holder);
  EXPECT_EQ(declared, Word(door));
  // The search for Door left type at holder, so it is set back before the failing search. That
  // search must then leave it unchanged.
  type = holderChild;
  EXPECT_FALSE(MRScript::FindPropertyInTypeChain("Missing", type, declared));
  EXPECT_EQ(type.Get(), holderChild);
}

TEST_F(PropertyChecksTest, TheCleanUpRemovesUndeclaredAndUnfittingValuesAndEmptiesOnlyTheUnfittingElements) {
  using bound_scripts::Object;
  // Stale is not declared any more than Gone is, but its value has state 3 and stays. The window's
  // Clear leaves the same state on a value when there is a parent's script.
  PropertyValue kept = Object(staticForm->GetFormID());
  kept.SetState(3);
  PropertyValue count(PropertyValue::kInt);
  count.SetInt(4);
  const ObjectHandle empty = MRScript::HandlePolicy::kEmptyHandle;
  const ObjectHandle a = Handle(staticReference);
  const ObjectHandle b = Handle(doorReference);
  // Gone moves the last entry (Ref) into its place, which is checked there and goes too.
  QXScriptBoundScript::Pointer script = bound_scripts::Script(
      "HolderChildScript", {{"Gone", Object(staticReference->GetFormID())},
                            {"Door", Object(doorReference->GetFormID())},
                            {"Stale", kept},
                            {"Count", count},
                            {"Refs", Objects({a, Handle(npc), b, empty})},
                            {"Extra", Objects({Handle(npc)})},
                            {"Actor", Object(npcReference->GetFormID())},
                            {"Any", Object(npc->GetFormID())},
                            {"Ref", Object(npc->GetFormID())}});
  // Nine values go in and six remain. Gone is undeclared, Extra holds an array where a single
  // reference is declared, and Ref holds an actor base, which is no reference. Any takes the same
  // actor base because it has no declared type.
  MRScript::CleanBoundScriptProperties(script, Machine());

  // Keyed by name, since removal changes the order of the entries. The map points into the
  // script's own values, so the script must not be changed while it is in use.
  std::map<std::string, const PropertyValue*> left;
  for (uint32_t i = 0; i < script->GetPropertyCount(); ++i) {
    left[script->GetProperty(i)->m_name.c_str()] = &script->GetProperty(i)->m_value;
  }
  std::vector<std::string> names;
  for (const auto& [name, value] : left) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Actor", "Any", "Count", "Door", "Refs", "Stale"}));
  ASSERT_EQ(left.count("Refs"), 1u);
  const PropertyValue& refs = *left["Refs"];
  // The size stays at 4: an unfitting element is emptied in place, so the others keep their
  // positions.
  ASSERT_EQ(refs.GetArraySize(), 4u);
  EXPECT_EQ(refs.GetObjectElements()[0], a);
  EXPECT_EQ(refs.GetObjectElements()[1], empty);  // only the actor base's element was emptied
  EXPECT_EQ(refs.GetObjectElements()[2], b);
  EXPECT_EQ(refs.GetObjectElements()[3], empty);

  // A script the machine has no type for is left alone.
  QXScriptBoundScript::Pointer unknown = bound_scripts::Script("NoSuchScript", {{"Gone", count}});
  MRScript::CleanBoundScriptProperties(unknown, Machine());
  // Without a type there is nothing to tell declared properties from undeclared ones, so even Gone
  // stays.
  EXPECT_EQ(unknown->GetPropertyCount(), 1u);
  // A null script is accepted and counts as nothing removed.
  EXPECT_EQ(MRScript::RemoveInvalidPropertyValues(nullptr, {}), 0u);
}
