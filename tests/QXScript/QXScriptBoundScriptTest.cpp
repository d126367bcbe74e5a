/*
 * Checks bound scripts, reference-counted sets of named property values with a status, together
 * with the pair that holds two of them, the map a merge fills and the value type they store.
 * MakeScript builds the scripts, and a BoundScriptPointer or a pair then holds them and lets them
 * go. Where a test looks a name up in another case, it still matches. A merge fills a PropertyMap
 * from an own and a base script, with the own script's status deciding which values enter, and
 * Describe turns the map into sorted text to compare. A value's state tells own values (1) from
 * base values (2).
 */
#include "QXScript/QXScriptBoundScript.h"
#include "QXScript/BoundScriptPair.h"

#include "QXCore/AssertionCapture.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using BoundScript = QXScriptBoundScript;
using QXScript::BoundScriptPair;
using BoundScriptPointer = QXScriptBoundScript::Pointer;
using PropertyValue = QXScriptBoundScript::PropertyValue;

// A script with int properties {name, value} in the given order.
BoundScript* MakeScript(const char* scriptName, int32_t flags, const std::vector<std::pair<const char*, int>>& properties) {
  // The count is passed at allocation and the slots are then filled in place by index, so both
  // must come from the same list. GetProperty gives null for an index at or past the count, which
  // the loop would dereference.
  BoundScript* script = BoundScript::Allocate(QXFixedString(scriptName), flags, uint32_t(properties.size()));
  for (uint32_t i = 0; i < properties.size(); ++i) {
    script->GetProperty(i)->m_name = properties[i].first;
    script->GetProperty(i)->m_value.SetInt(properties[i].second);
  }
  return script;
}

TEST(BoundScript, FindPropertyGivesTheLowestIndexOrNotFound) {
  BoundScriptPointer script(MakeScript("FindScript", 0, {{"Speed", 1}, {"Range", 2}, {"Speed", 3}}));
  // "Speed" stands at 0 and 2 and the lower index wins, so the value 3 is out of reach by name.
  EXPECT_EQ(script->FindProperty(QXFixedString("Speed")), 0);
  EXPECT_EQ(script->FindProperty(QXFixedString("RANGE")), 1);
  EXPECT_EQ(script->FindProperty(QXFixedString("Absent")), BoundScript::kNotFound);
  EXPECT_EQ(script->GetPropertyCount(), 3u);
}

TEST(BoundScript, OutOfRangePropertyIndexIsReported) {
  AssertionCapture capture;
  // With one property, index 1 is the first past the end. The null result comes with exactly one
  // report.
  BoundScriptPointer script(MakeScript("RangeScript", 0, {{"A", 1}}));
  EXPECT_EQ(script->GetProperty(1), nullptr);
  EXPECT_EQ(capture.Count("Property index out of range on BoundScript"), 1);
}

TEST(BoundScript, EqualsIgnoresOrderAndStatus) {
  struct Case {
    const char* name;
    BoundScript* other;
    bool equal;
  };
  BoundScriptPointer base(MakeScript("EqualScript", 1, {{"A", 1}, {"B", 2}}));
  // These pointers keep the scripts alive while the cases below refer to them through raw
  // pointers, so the array has to outlive the table.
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
  // Equality needs the same script name, the same property count and the same value under each
  // name. Property order and the flags passed as status play no part.
  for (const Case& c : cases) EXPECT_EQ(base->Equals(*c.other), c.equal) << c.name;

  BoundScriptPointer emptyA(MakeScript("EmptyScript", 0, {}));
  BoundScriptPointer emptyB(MakeScript("EmptyScript", 2, {}));
  EXPECT_TRUE(emptyA->Equals(*emptyB));
}

TEST(BoundScriptPair, StatusDependsOnWhichScriptsArePresent) {
  struct Case {
    int firstFlags;  // -99: absent
    int secondFlags;
    int32_t expected;
  };
  // With both scripts present the first one's status is the answer, even a negative one: {-2, 0}
  // gives -2. A first script alone turns 1 into 0, a second alone turns 0 into 2, and a lone 3
  // stays 3, which is also the answer for an empty pair.
  const Case cases[] = {
      {-99, -99, 3}, {1, -99, 0}, {3, -99, 3}, {-99, 0, 2}, {-99, 3, 3}, {1, 0, 1}, {-2, 0, -2},
  };
  for (const Case& c : cases) {
    BoundScriptPair pair(c.firstFlags == -99 ? nullptr : MakeScript("First", c.firstFlags, {}),
                         c.secondFlags == -99 ? nullptr : MakeScript("Second", c.secondFlags, {}));
    EXPECT_EQ(pair.GetStatus(), c.expected) << c.firstFlags << " " << c.secondFlags;
  }
  BoundScriptPair none;
  EXPECT_EQ(none.GetScriptName(), GetEmptyFixedString());
  BoundScriptPair onlySecond(nullptr, MakeScript("SecondName", 0, {}));
  // Without a first script the name comes from the second. The comparison ignores case, so
  // "secondname" equals "SecondName".
  EXPECT_EQ(onlySecond.GetScriptName(), "secondname");
}

TEST(BoundScript, ReleasingTheLastPointerFreesPropertiesAndStrings) {
  QXFixedString name("ReleasedPropertyName");
  {
    BoundScriptPointer script(MakeScript("Released", 0, {}));
    // The pointer takes the new script's count to 1, so the end of this block releases the last
    // reference.
    BoundScriptPointer other(BoundScript::Allocate(QXFixedString("Released"), 0, 1));
    other->GetProperty(0)->m_name = name;
    other->GetProperty(0)->m_value.SetString(name);
    // One reference is the local variable's, one the property name's and one the string value's.
    // After the block just the first is left, which shows that both the name and the value were
    // destroyed.
    EXPECT_EQ(name.GetReferenceCount(), 3u);
    EXPECT_EQ(other->m_refCount, 1u);
  }
  EXPECT_EQ(name.GetReferenceCount(), 1u);
}

TEST(PropertyMap, IsSizedForTheRequestOnTheScrapHeap) {
  QXScriptBoundScript::PropertyMap empty(0);
  EXPECT_EQ(empty.GetCapacity(), 0u);
  EXPECT_EQ(empty.GetEntries(), nullptr);

  QXScriptBoundScript::PropertyMap map(5);
  // A request for 5 entries gives 8 slots, all free, while a request for 0 gives no entry storage.
  EXPECT_EQ(map.GetCapacity(), 8u);
  EXPECT_EQ(map.GetFreeCount(), 8u);
  EXPECT_EQ(map.GetStamp(), 0u);
  // The heap belongs to the calling thread, so it has to be fetched on the thread that built the
  // map for the comparison to hold.
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  EXPECT_EQ(map.GetAllocator().GetHeap(), heap);
  EXPECT_TRUE(heap->Contains(map.GetEntries()));

  PropertyValue value(PropertyValue::kNone);
  value.SetInt(42);
  EXPECT_TRUE(map.Insert(QXFixedString("MapSpeed"), value));
  PropertyValue read(PropertyValue::kNone);
  EXPECT_TRUE(map.Lookup(QXFixedString("MAPSPEED"), read));
  EXPECT_TRUE(read == value);
  EXPECT_FALSE(map.Lookup(QXFixedString("MapRange"), read));
}

}  // namespace

namespace {

// Gives one "name=value/state " piece per entry, so an own X of 5 reads "X=5/1 ". The rows are
// sorted because the map's walk order is not the insertion order to rely on. Each row ends in a
// space, the last included, and an empty map gives an empty string.
std::string Describe(const QXScriptBoundScript::PropertyMap& table) {
  std::vector<std::string> rows;
  for (auto it = table.Begin(); !it.IsEnd(); it.Next()) {
    int32_t value = 0;
    it.GetValue()->GetInt(value);
    rows.push_back(std::string(it.GetKey()->c_str()) + "=" + std::to_string(value) + "/" +
                   std::to_string(it.GetValue()->GetState()));
  }
  std::sort(rows.begin(), rows.end());
  std::string text;
  for (const std::string& row : rows) text += row + " ";
  return text;
}

TEST(BoundScript, RemoveMovesTheLastIntoTheGapAndClearKeepsTheStatus) {
  BoundScriptPointer script(MakeScript("RemoveScript", 2, {{"A", 1}, {"B", 2}, {"C", 3}}));
  // Removing A moves C from index 2 to 0 and leaves B at 1; the result is the count that remains.
  // An index found before a removal may therefore name another property afterwards.
  EXPECT_EQ(script->RemoveProperty(0), 2);
  ASSERT_EQ(script->GetPropertyCount(), 2u);
  EXPECT_STREQ(script->GetProperty(0)->m_name.c_str(), "C");
  EXPECT_STREQ(script->GetProperty(1)->m_name.c_str(), "B");
  // An index past the end changes nothing and gives the unchanged count.
  EXPECT_EQ(script->RemoveProperty(5), 2);
  EXPECT_EQ(script->GetPropertyCount(), 2u);
  script->ClearProperties();
  EXPECT_EQ(script->GetPropertyCount(), 0u);
  EXPECT_EQ(script->GetStatus(), 2);
}

TEST(BoundScript, MergeTakesTheBaseThenTheOwnValuesByStatus) {
  BoundScriptPointer own(MakeScript("MergeScript", 1, {{"X", 5}}));
  BoundScriptPointer base(MakeScript("MergeScript", 0, {{"X", 3}, {"Y", 7}}));
  BoundScriptPointer local(MakeScript("MergeScript", 0, {{"X", 5}}));
  BoundScriptPointer inherited(MakeScript("MergeScript", 2, {{"X", 5}}));
  BoundScriptPointer odd(MakeScript("MergeScript", 4, {{"X", 5}}));
  // Status 1 takes the base values and lays the own ones over them: X becomes 5 with state 1, Y
  // stays 7 with state 2. Status 0 takes only own values; status 2 or a null own script takes only
  // the base. Two nulls give an empty table, and status 4 leaves the table as it was.
  const struct {
    const BoundScript* own;
    const BoundScript* base;
    std::string table;
  } cases[] = {{own.Get(), base.Get(), "X=5/1 Y=7/2 "},      {local.Get(), base.Get(), "X=5/1 "},
               {inherited.Get(), base.Get(), "X=3/2 Y=7/2 "}, {nullptr, base.Get(), "X=3/2 Y=7/2 "},
               {nullptr, nullptr, ""},                        {odd.Get(), base.Get(), "Z=1/1 "}};
  for (const auto& c : cases) {
    QXScriptBoundScript::PropertyMap table;
    // Z is put in beforehand to show whether the merge empties the table. It survives only in the
    // case with status 4.
    QXScriptBoundScript::PropertyValue keep(QXScriptBoundScript::PropertyValue::kInt);
    keep.SetInt(1);
    table.Insert("Z", keep);
    BoundScript::MergeProperties(c.own, c.base, table);
    EXPECT_EQ(Describe(table), c.table);
  }
  BoundScriptPointer merged;
  BoundScript::CreateMerged(merged, own.Get(), base.Get());
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->GetStatus(), 1);
  EXPECT_EQ(merged->GetPropertyCount(), 2u);
  // X occurs in both scripts but counts once, so the answer is 2 and not 3.
  EXPECT_EQ(BoundScript::CountPropertyNames(own.Get(), base.Get()), 2u);
  BoundScriptPointer owned;
  // Of the merged X and Y only X has the own state, so Y, which came from the base, is left out of
  // the clone.
  BoundScript::CloneOwnValues(owned, *merged);
  ASSERT_EQ(owned->GetPropertyCount(), 1u);
  EXPECT_STREQ(owned->GetProperty(0)->m_name.c_str(), "X");
  BoundScriptPointer renamed;
  // The properties are copied under the given name and status. The name alone makes the two
  // unequal, since Equals ignores the status.
  BoundScript::CreateRenamed(renamed, "OtherScript", 3, *base);
  EXPECT_EQ(renamed->GetStatus(), 3);
  EXPECT_EQ(renamed->GetPropertyCount(), 2u);
  EXPECT_FALSE(renamed->Equals(*base));
  BoundScriptPointer clone;
  BoundScript::Clone(clone, *base);
  EXPECT_TRUE(clone->Equals(*base));
}

TEST(PropertyValue, ZeroAndNegativeZeroAreEqualAloneButNotInArrays) {
  PropertyValue zero(PropertyValue::kFloat), negative(PropertyValue::kFloat);
  zero.SetFloat(0.0f);
  negative.SetFloat(-0.0f);
  // The two zeros compare equal as floats although their sign bits differ; the arrays below do
  // tell them apart.
  EXPECT_TRUE(zero.Equals(negative));
  QXTArray<PropertyValue> zeros, negatives;
  zeros.Add(zero);
  negatives.Add(negative);
  PropertyValue first(PropertyValue::kNone), second(PropertyValue::kNone);
  // The array type follows the first element, so a float there turns a value of type none into a
  // float array.
  first.SetArrayFromValues(zeros);
  second.SetArrayFromValues(negatives);
  EXPECT_EQ(first.GetType(), PropertyValue::kFloatArray);
  EXPECT_FALSE(first.Equals(second));

  // Elements are converted to the first value's type; a bad first type gives none.
  QXTArray<PropertyValue> mixed;
  PropertyValue number(PropertyValue::kInt);
  number.SetInt(4);
  mixed.Add(number);
  mixed.Add(zero);
  PropertyValue array(PropertyValue::kNone);
  array.SetArrayFromValues(mixed);
  QXTArray<PropertyValue> back;
  array.GetArrayAsValues(back);
  ASSERT_EQ(back.GetSize(), 2u);
  // Starting at -1, and holding 4 before the second read, the variable shows that each GetInt
  // really wrote its result.
  int32_t value = -1;
  back[0].GetInt(value);
  EXPECT_EQ(value, 4);
  back[1].GetInt(value);
  EXPECT_EQ(value, 0);
  QXTArray<PropertyValue> none;
  // An empty list has no first element to take a type from, so the former integer array becomes
  // none.
  array.SetArrayFromValues(none);
  EXPECT_EQ(array.GetType(), PropertyValue::kNone);
}

}  // namespace
