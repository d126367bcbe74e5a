// The bind policy: what binding stores for references and other objects,
// merging with the base object, finding scripts and pairs, comparing lists,
// and the owner's and the machine's calls when scripts go.

#include "QXScript/ObjectBindPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ObjectBindPolicyTestSupport.h"
#include "QXScript/IFindBoundObjectFunctor.h"

namespace {

using bind_test::PolicyRig;
using bind_test::TestHandles;
using QXScript::ObjectBindPolicy;
using QXScript::ObjectHandle;

// Runs a bind policy inside a rig whose log collects the calls to the owner and to the binding
// interface in the order they come. Script and List build the input, and Bound and Merged read the
// policy's table back as text, so each expectation is a string compare that covers order, status
// and values at once. Scripts bound to the reference handle are merged with those of the base
// handle, while a plain object stands alone. Tests that check the log clear it after their setup
// binds, because each bind logs a line of its own.
constexpr ObjectHandle kBase = 0x100;
// Works out as 0x10000000100: bit 40 makes it a reference, and its low 32 bits are 0x100, which is
// kBase. What is bound to kBase is therefore the base side of each merge through this handle.
constexpr ObjectHandle kReference = TestHandles::kReferenceBit | kBase;
constexpr ObjectHandle kObject = 0x200;

struct Value {
  const char* name;
  int32_t number;
  // The cases below use 1 for a value set on the script itself and 2 for one taken from the base
  // object. Binding to a reference drops values of state 2.
  uint16_t state;
};

// The statuses in the cases are 0 for local, 1 for override, 2 for inherited and 3 for removed.
QXScriptBoundScript::Pointer Script(const char* name, int32_t status, std::vector<Value> values = {}) {
  QXTArray<QXScriptBoundScript::Property> properties;
  for (const Value& value : values) {
    QXScriptBoundScript::Property property;
    property.m_name = value.name;
    property.m_value.SetInt(value.number);
    property.m_value.SetState(value.state);
    properties.Add(property);
  }
  QXScriptBoundScript::Pointer script;
  QXScriptBoundScript::Create(script, QXFixedString(name), status, properties);
  return script;
}

ObjectBindPolicy::ScriptList List(std::vector<QXScriptBoundScript::Pointer> scripts) {
  ObjectBindPolicy::ScriptList list;
  for (const auto& script : scripts) list.Add(script);
  return list;
}

// "Name:status(property=value/state ...)" per script, comma-separated.
std::string Describe(const QXScriptBoundScript* script) {
  // A pair may lack one side; the dash keeps its place, so "{- S:0}" and "{S:0 -}" stay distinct.
  if (script == nullptr) return "-";
  std::string text = std::string(script->GetScriptName().c_str()) + ":" + std::to_string(script->GetStatus());
  // A script without values gets no parentheses and reads "B:0".
  if (script->GetPropertyCount() != 0) {
    text += "(";
    for (uint32_t i = 0; i < script->GetPropertyCount(); ++i) {
      const QXScriptBoundScript::Property* property = script->GetProperty(i);
      int32_t number = 0;
      property->m_value.GetInt(number);
      // The first operand must be a std::string, since two character pointers cannot be added.
      text += std::string(i != 0 ? " " : "") + property->m_name.c_str() + "=" + std::to_string(number) + "/" +
              std::to_string(property->m_value.GetState());
    }
    text += ")";
  }
  return text;
}

// Reads the handle's own list without merging, in stored order, so an expectation also pins the
// order. No scripts gives an empty string.
std::string Bound(ObjectBindPolicy& policy, ObjectHandle handle) {
  ObjectBindPolicy::ScriptList scripts;
  policy.GetBoundScripts(handle, scripts);
  std::string text;
  for (uint32_t i = 0; i < scripts.GetSize(); ++i) text += (i != 0 ? "," : "") + Describe(scripts[i].Get());
  return text;
}

// Writes each pair as "{own base}status". The number outside the braces is the pair's status, not
// that of either script: "{- S:0}2" is a local base script that the reference merely inherits.
std::string Merged(ObjectBindPolicy& policy, ObjectHandle handle, bool includeRemoved) {
  ObjectBindPolicy::PairList pairs;
  policy.GetMergedScripts(handle, includeRemoved, pairs);
  std::string text;
  for (uint32_t i = 0; i < pairs.GetSize(); ++i) {
    text += std::string(i != 0 ? "," : "") + "{" + Describe(pairs[i].m_first.Get()) + " " +
            Describe(pairs[i].m_second.Get()) + "}" + std::to_string(pairs[i].GetStatus());
  }
  return text;
}

// Accepts the scripts of one name and counts its calls.
class NameFinder : public QXScript::IFindBoundObjectFunctor {
 public:
  explicit NameFinder(const char* name) : m_name(name) {}
  bool operator()(const QXScriptBoundScript& script) override {
    // Counts before comparing, so rejected scripts count too.
    ++m_calls;
    return script.GetScriptName() == m_name;
  }
  int m_calls = 0;

 private:
  QXFixedString m_name;
};

}  // namespace

// In the first case status 3 is dropped and status 1 becomes 0, as a plain object has no base to
// override, and X keeps its state 2. In the second the inherited script goes and Own loses X but
// keeps Y, while the removed script stays, since it must hide the base's. In the third B is
// replaced at its old place and C stays, so Alder comes last although it was first in the list
// given.
TEST(ObjectBindPolicy, BindingFiltersByTheKindOfObjectAndReplacesScriptsOfTheSameNameInPlace) {
  const struct {
    const char* name;
    ObjectHandle handle;
    std::vector<QXScriptBoundScript::Pointer> before;
    std::vector<QXScriptBoundScript::Pointer> bound;
    const char* expected;
  } cases[] = {
      {"object: removed goes, override is stored local", kObject, {},
       {Script("Gone", 3), Script("Over", 1, {{"X", 1, 2}})}, "Over:0(X=1/2)"},
      {"reference: inherited goes, base values go", kReference, {},
       {Script("Inh", 2), Script("Own", 1, {{"X", 1, 2}, {"Y", 2, 1}}), Script("Rem", 3)}, "Own:1(Y=2/1),Rem:3"},
      {"new names join after the kept ones", kObject, {Script("B", 0, {{"V", 1, 1}}), Script("C", 0)},
       {Script("Alder", 0), Script("B", 0, {{"V", 2, 1}})}, "B:0(V=2/1),C:0,Alder:0"},
      {"an empty list changes nothing", kObject, {Script("C", 0)}, {}, "C:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolicyRig rig;
    rig.policy.BindScripts(c.handle, List(c.before));
    // The setup bind has already logged a "bound" line, which must not count below.
    rig.log.clear();
    const ObjectBindPolicy::ScriptList scripts = List(c.bound);
    rig.policy.BindScripts(c.handle, scripts);
    EXPECT_EQ(Bound(rig.policy, c.handle), c.expected);
    // The owner hears of it also for an empty list; the caller's scripts are not changed.
    char bound[32];
    // The log prints handles in hex without a prefix, so kObject gives "bound 200". At most 6 + 16
    // characters and the terminator fit the 32 bytes.
    std::snprintf(bound, sizeof(bound), "bound %llx", static_cast<unsigned long long>(c.handle));
    EXPECT_EQ(rig.log, std::vector<std::string>{bound});
    for (uint32_t i = 0; i < scripts.GetSize(); ++i) EXPECT_EQ(scripts[i]->GetStatus(), c.bound[i]->GetStatus());
    EXPECT_EQ(rig.policy.HasBoundScripts(c.handle), std::string(c.expected) != "");
  }
  // The empty handle takes nothing and tells nobody.
  PolicyRig rig;
  rig.policy.BindScripts(TestHandles::kEmpty, List({Script("Alder", 0)}));
  EXPECT_EQ(Bound(rig.policy, TestHandles::kEmpty), "");
  EXPECT_TRUE(rig.log.empty());
}

// The base holds S with V=1 in each case, and the status of the reference's own S decides what is
// seen. Removed hides the base script: the pair lookup returns two empty sides, and only the merge
// that includes removed scripts shows "{S:3 -}3". Local cuts the base off, so V is gone and only W
// remains. Override keeps both sides, and its V=3 wins over the base's V=1.
TEST(ObjectBindPolicy, AReferenceMergesWithItsBaseObjectByTheOwnScriptsStatus) {
  const struct {
    const char* name;
    std::vector<QXScriptBoundScript::Pointer> own;
    const char* merged;
    const char* mergedWithRemoved;
    const char* pair;  // FindBoundScriptPair for S
    bool found;        // FindBoundScript for S
    // With no own script the base's V=1/1 comes out as V=1/2: the state changes because the value
    // is now an inherited one.
    const char* values;
  } cases[] = {
      {"no own scripts", {}, "{- S:0(V=1/1)}2", "{- S:0(V=1/1)}2", "{- S:0(V=1/1)}", true, "V=1/2"},
      {"removed", {Script("S", 3)}, "", "{S:3 -}3", "{- -}", false, ""},
      {"local", {Script("S", 0, {{"W", 2, 1}})}, "{S:0(W=2/1) -}0", "{S:0(W=2/1) -}0", "{S:0(W=2/1) -}", true,
       "W=2/1"},
      {"override", {Script("S", 1, {{"V", 3, 1}})}, "{S:1(V=3/1) S:0(V=1/1)}1", "{S:1(V=3/1) S:0(V=1/1)}1",
       "{S:1(V=3/1) S:0(V=1/1)}", true, "V=3/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolicyRig rig;
    rig.policy.BindScripts(kBase, List({Script("S", 0, {{"V", 1, 1}})}));
    rig.policy.BindScripts(kReference, List(c.own));
    EXPECT_EQ(Merged(rig.policy, kReference, false), c.merged);
    EXPECT_EQ(Merged(rig.policy, kReference, true), c.mergedWithRemoved);
    const QXScript::BoundScriptPair pair = rig.policy.FindBoundScriptPair(kReference, "S");
    EXPECT_EQ("{" + Describe(pair.m_first.Get()) + " " + Describe(pair.m_second.Get()) + "}", c.pair);
    NameFinder finder("S");
    EXPECT_EQ(rig.policy.FindBoundScript(kReference, finder), c.found);
    QXScriptBoundScript::PropertyMap table;
    // Starts at a number no case expects, so the call has to write the count itself, also when it
    // is 0.
    uint32_t count = 99;
    rig.policy.GetInitialPropertyValues(kReference, "S", table, count);
    std::string values;
    // No case yields more than one value, so the map's order does not matter and no separator is
    // needed.
    for (auto it = table.Begin(); !it.IsEnd(); it.Next()) {
      int32_t number = 0;
      it.GetValue()->GetInt(number);
      values += std::string(it.GetKey()->c_str()) + "=" + std::to_string(number) + "/" +
                std::to_string(it.GetValue()->GetState());
    }
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(count, std::string(c.values).empty() ? 0u : 1u);
    // The base object's own list is not merged with anything.
    EXPECT_EQ(Bound(rig.policy, kBase), "S:0(V=1/1)");
  }
}

// The own scripts lead in their order. S takes its base partner along to its own place, and the
// base scripts left over, B1 and B2, follow in base order.
TEST(ObjectBindPolicy, MergingKeepsTheOrderOfFirstAppearanceAndFindingStopsAtTheFirstBaseMatch) {
  PolicyRig rig;
  rig.policy.BindScripts(kBase, List({Script("B1", 0), Script("S", 0), Script("B2", 0)}));
  rig.policy.BindScripts(kReference, List({Script("O", 0), Script("S", 1)}));
  EXPECT_EQ(Merged(rig.policy, kReference, false), "{O:0 -}0,{S:1 S:0}1,{- B1:0}2,{- B2:0}2");
  NameFinder own("O");
  EXPECT_TRUE(rig.policy.FindBoundScript(kReference, own));
  NameFinder missing("Q");
  EXPECT_FALSE(rig.policy.FindBoundScript(kReference, missing));
  // Nothing is named Q, so the finder sees two own and three base scripts. S is offered twice,
  // once from each list.
  EXPECT_EQ(missing.m_calls, 5);
  EXPECT_EQ(Merged(rig.policy, TestHandles::kEmpty, true), "");
}

// The bound list is Alder with V=1 and B. Order, status and the state of a value do not count, and
// of two scripts with one name the later is compared. A candidate of status 3 is left out, so the
// bound B finds no partner and the lists differ.
TEST(ObjectBindPolicy, DiffersFromBoundComparesNamesAndValuesButNotStatuses) {
  const struct {
    const char* name;
    std::vector<QXScriptBoundScript::Pointer> candidates;
    bool differs;
  } cases[] = {
      {"equal", {Script("Alder", 0, {{"V", 1, 1}}), Script("B", 0)}, false},
      {"equal but for the status", {Script("B", 1), Script("Alder", 0, {{"V", 1, 2}})}, false},
      {"a later script of a name counts", {Script("Alder", 0), Script("B", 0), Script("Alder", 0, {{"V", 1, 1}})}, false},
      {"a value differs", {Script("Alder", 0, {{"V", 2, 1}}), Script("B", 0)}, true},
      {"one missing", {Script("Alder", 0, {{"V", 1, 1}})}, true},
      {"one more", {Script("Alder", 0, {{"V", 1, 1}}), Script("B", 0), Script("C", 0)}, true},
      {"a removed one is no candidate", {Script("Alder", 0, {{"V", 1, 1}}), Script("B", 3)}, true},
  };
  PolicyRig rig;
  rig.policy.BindScripts(kObject, List({Script("Alder", 0, {{"V", 1, 1}}), Script("B", 0)}));
  // All cases share one rig, so a comparison that altered the bound list would upset those after
  // it.
  for (const auto& c : cases) {
    EXPECT_EQ(rig.policy.DiffersFromBound(kObject, List(c.candidates)), c.differs) << c.name;
  }
}

// The owner is told before the machine in both paths, but the calls differ: unbinding ends in
// "drop", releasing in "release".
TEST(ObjectBindPolicy, UnbindingAndReleasingTellTheOwnerThenTheMachineAndDropTheEntry) {
  PolicyRig rig;
  const ObjectHandle other = 0x300;
  rig.policy.BindScripts(kObject, List({Script("Alder", 0)}));
  rig.policy.BindScripts(other, List({Script("B", 0)}));
  rig.policy.BindScripts(kBase, List({Script("C", 0)}));
  rig.log.clear();
  rig.policy.UnbindScripts(kObject);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"unbinding 200", "drop 200"}));
  EXPECT_FALSE(rig.policy.HasBoundScripts(kObject));

  // Blocked, nothing happens; then the owner first, the machine second.
  rig.log.clear();
  // The owner's IsReleaseBlocked returns this flag; while it is set, both release calls must leave
  // table and log alone.
  rig.policy.m_blocked = true;
  rig.policy.ReleaseObject(other);
  rig.policy.ReleaseAllObjects();
  EXPECT_TRUE(rig.log.empty());
  EXPECT_TRUE(rig.policy.HasBoundScripts(other));
  rig.policy.m_blocked = false;
  rig.policy.ReleaseObject(other);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"releasing 300", "release 300"}));
  EXPECT_FALSE(rig.policy.HasBoundScripts(other));
  rig.log.clear();
  // Only kBase is left by now, since kObject was unbound and 0x300 released, so one pair of calls
  // is expected.
  rig.policy.ReleaseAllObjects();
  EXPECT_EQ(rig.log, (std::vector<std::string>{"releasing 100", "release 100"}));
  EXPECT_FALSE(rig.policy.HasBoundScripts(kBase));

  rig.log.clear();
  rig.policy.UnbindScripts(TestHandles::kEmpty);
  rig.policy.ReleaseObject(TestHandles::kEmpty);
  // The logging interface ignores the object pointer, so null will do. The trailing 0 in "bind 200
  // 0" is the conditional flag when the caller leaves it out; the rebind passes true and logs 1.
  rig.policy.BindScriptObject(nullptr, kObject);
  rig.policy.RebindScriptObject(nullptr, other, true);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"bind 200 0", "move 300 1"}));
}

// Each writer has a handle of its own, so the final state is known although the threads interleave
// freely. Until the joins, only bounds that hold at every moment can be checked.
TEST(ObjectBindPolicy, ThreadsBindingMergingAndFindingShareTheTable) {
  PolicyRig rig;
  constexpr int kRounds = 300;
  std::thread baseWriter([&] {
    for (int i = 0; i < kRounds; ++i) rig.policy.BindScripts(kBase, List({Script("S", 0, {{"V", i, 1}})}));
  });
  std::thread referenceWriter([&] {
    for (int i = 0; i < kRounds; ++i) {
      rig.policy.BindScripts(kReference, List({Script("S", 1, {{"W", i, 1}}), Script("R", 0)}));
      ObjectBindPolicy::PairList pairs;
      rig.policy.GetMergedScripts(kReference, false, pairs);
      // S and R are both in the reference's own list, so two pairs exist whether or not the base
      // is bound yet.
      EXPECT_GE(pairs.GetSize(), 2u);
    }
  });
  std::thread reader([&] {
    for (int i = 0; i < kRounds; ++i) {
      NameFinder finder("S");
      // The result is not checked, as the reader may run before either writer has bound anything.
      rig.policy.FindBoundScript(kReference, finder);
      QXScriptBoundScript::PropertyMap table;
      uint32_t count = 0;
      rig.policy.GetInitialPropertyValues(kReference, "S", table, count);
      // At most V from the base and W from the reference.
      EXPECT_LE(count, 2u);
      // Nothing is bound to kObject; releasing it in rounds 0, 50 and so on up to 250 mixes
      // another table operation into the reads.
      if (i % 50 == 0) rig.policy.ReleaseObject(kObject);
    }
  });
  baseWriter.join();
  referenceWriter.join();
  reader.join();
  // The last round writes 299, and nothing may change it after the joins.
  EXPECT_EQ(Bound(rig.policy, kBase), "S:0(V=" + std::to_string(kRounds - 1) + "/1)");
  EXPECT_EQ(Merged(rig.policy, kReference, false),
            "{S:1(W=" + std::to_string(kRounds - 1) + "/1) S:0(V=" + std::to_string(kRounds - 1) + "/1)}1,{R:0 -}0");
}
