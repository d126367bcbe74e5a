/*
 * Checks reference-counted scripts with named, tagged property values, pairs of such scripts, and
 * the map that looks values up by name. Most scripts come from MakeScript, which returns a plain
 * pointer that a BoundScriptPointer or a BoundScriptPair then takes over. Names are fixed strings
 * and match whatever their case, which several lookups here depend on. The tests share no scripts,
 * but the map takes its memory from the calling thread's scrap heap.
 */
#include "QXSystem/BoundScript.h"
#include "QXSystem/PropertyMap.h"

#include "QXCore/AssertionCapture.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using QXScript::BoundScript;
using QXScript::BoundScriptPair;
using QXScript::BoundScriptPointer;
using QXScript::TaggedValue;

// A script with int properties {name, value} in the given order.
BoundScript* MakeScript(const char* scriptName, int32_t flags, const std::vector<std::pair<const char*, int>>& properties) {
  // The number of properties is fixed when the script is created, so the loop only fills existing
  // slots. Names are not checked for duplicates, which the FindProperty test makes use of.
  BoundScript* script = BoundScript::Create(QXFixedString(scriptName), flags, uint32_t(properties.size()));
  for (uint32_t i = 0; i < properties.size(); ++i) {
    script->GetProperty(i)->m_name = properties[i].first;
    script->GetProperty(i)->m_value.SetInt(properties[i].second);
  }
  return script;
}

TEST(BoundScript, FindPropertyGivesTheLowestIndexOrNotFound) {
  BoundScriptPointer script(MakeScript("FindScript", 0, {{"Speed", 1}, {"Range", 2}, {"Speed", 3}}));
  // Speed stands at indices 0 and 2, and the lower one is found.
  EXPECT_EQ(script->FindProperty(QXFixedString("Speed")), 0u);
  EXPECT_EQ(script->FindProperty(QXFixedString("RANGE")), 1u);
  EXPECT_EQ(script->FindProperty(QXFixedString("Absent")), BoundScript::kNotFound);
  EXPECT_EQ(script->GetPropertyCount(), 3u);
}

TEST(BoundScript, OutOfRangePropertyIndexIsReported) {
  AssertionCapture capture;
  BoundScriptPointer script(MakeScript("RangeScript", 0, {{"A", 1}}));
  // With one property the only valid index is 0, so 1 is the first value past the end: it gives
  // null and a single report.
  EXPECT_EQ(script->GetProperty(1), nullptr);
  EXPECT_EQ(capture.Count("Property index out of range on BoundScript"), 1);
}

TEST(BoundScript, IsEqualIgnoresOrderAndFlags) {
  struct Case {
    const char* name;
    BoundScript* other;
    bool equal;
  };
  BoundScriptPointer base(MakeScript("EqualScript", 1, {{"A", 1}, {"B", 2}}));
  // Holds the references, since the cases below store only plain pointers. Each script differs
  // from base in one respect, so a wrong result points to one rule.
  BoundScriptPointer keep[] = {
      MakeScript("EqualScript", 1, {{"B", 2}, {"A", 1}}),
      MakeScript("EqualScript", 3, {{"A", 1}, {"B", 2}}),
      MakeScript("EqualScript", 1, {{"A", 1}, {"B", 5}}),
      MakeScript("EqualScript", 1, {{"A", 1}, {"C", 2}}),
      MakeScript("OtherScript", 1, {{"A", 1}, {"B", 2}}),
      MakeScript("EqualScript", 1, {{"A", 1}}),
  };
  const Case cases[] = {
      {"another order", keep[0].Get(), true},   {"other flags", keep[1].Get(), true},
      {"one value differs", keep[2].Get(), false}, {"one name differs", keep[3].Get(), false},
      {"other script name", keep[4].Get(), false}, {"other count", keep[5].Get(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(base->IsEqual(*c.other), c.equal) << c.name;

  // Scripts without properties are equal when their names match, even with flags 0 and 2.
  BoundScriptPointer emptyA(MakeScript("EmptyScript", 0, {}));
  BoundScriptPointer emptyB(MakeScript("EmptyScript", 2, {}));
  EXPECT_TRUE(emptyA->IsEqual(*emptyB));
}

TEST(BoundScriptPair, FlagsDependOnWhichScriptsArePresent) {
  struct Case {
    int firstFlags;  // -99: absent
    int secondFlags;
    int32_t expected;
  };
  // With both scripts present the first one's flags come back: {1, 0} gives 1 and {-2, 0} gives
  // -2. A script on its own does not simply return its flags: a first script with 1 gives 0, and a
  // second with 0 gives 2. No script at all gives 3.
  const Case cases[] = {
      {-99, -99, 3}, {1, -99, 0}, {3, -99, 3}, {-99, 0, 2}, {-99, 3, 3}, {1, 0, 1}, {-2, 0, -2},
  };
  for (const Case& c : cases) {
    // -99 can mark an absent script because no case uses it as a real flag value, while -2 is a
    // real one.
    BoundScriptPair pair(c.firstFlags == -99 ? nullptr : MakeScript("First", c.firstFlags, {}),
                         c.secondFlags == -99 ? nullptr : MakeScript("Second", c.secondFlags, {}));
    EXPECT_EQ(pair.GetFlags(), c.expected) << c.firstFlags << " " << c.secondFlags;
  }
  BoundScriptPair none;
  EXPECT_EQ(none.GetScriptName(), GetEmptyFixedString());
  BoundScriptPair onlySecond(nullptr, MakeScript("SecondName", 0, {}));
  // Without a first script the name comes from the second.
  EXPECT_EQ(onlySecond.GetScriptName(), "secondname");
}

TEST(BoundScript, ReleasingTheLastPointerFreesPropertiesAndStrings) {
  QXFixedString name("ReleasedPropertyName");
  {
    BoundScriptPointer script(MakeScript("Released", 0, {}));
    BoundScriptPointer other(BoundScript::Create(QXFixedString("Released"), 0, 1));
    other->GetProperty(0)->m_name = name;
    other->GetProperty(0)->m_value.SetString(name);
    // Three holders: the local name, the property's name and the property's value. Releasing the
    // script has to drop two of them, which leaves 1 after the block.
    EXPECT_EQ(name.GetReferenceCount(), 3u);
    EXPECT_EQ(other->m_refCount, 1u);
  }
  EXPECT_EQ(name.GetReferenceCount(), 1u);
}

TEST(PropertyMap, IsSizedForTheRequestOnTheScrapHeap) {
  // A request for 0 allocates nothing, so the entries are null.
  QXScript::PropertyMap empty(0);
  EXPECT_EQ(empty.GetCapacity(), 0u);
  EXPECT_EQ(empty.GetEntries(), nullptr);

  QXScript::PropertyMap map(5);
  // The capacity may exceed the request: 5 becomes 8, all of them free at first.
  EXPECT_EQ(map.GetCapacity(), 8u);
  EXPECT_EQ(map.GetFreeCount(), 8u);
  EXPECT_EQ(map.GetStamp(), 0u);
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  EXPECT_EQ(map.GetAllocator().GetHeap(), heap);
  EXPECT_TRUE(heap->Contains(map.GetEntries()));

  TaggedValue value(TaggedValue::kNone);
  value.SetInt(42);
  EXPECT_TRUE(map.Insert(QXFixedString("MapSpeed"), value));
  TaggedValue read(TaggedValue::kNone);
  EXPECT_TRUE(map.Lookup(QXFixedString("MAPSPEED"), read));
  // Compared before the next lookup, which uses the same variable for a name that is not in the
  // map.
  EXPECT_TRUE(read == value);
  EXPECT_FALSE(map.Lookup(QXFixedString("MapRange"), read));
}

}  // namespace
