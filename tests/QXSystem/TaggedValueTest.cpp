/*
 * Tests a script value that carries a type code, a state and one payload: a number, flag, string,
 * object handle or array. The typed accessors hand out the payload only when the type matches, and
 * copies get array blocks of their own. String ownership is followed through reference counts,
 * which must rise with each copy and fall when a value is cleared or destroyed.
 */
#include "QXSystem/TaggedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using QXScript::TaggedValue;

TEST(TaggedValue, TypeConstructorGivesEmptyPayloads) {
  TaggedValue text(TaggedValue::kString);
  QXFixedString read("not empty");
  text.GetString(read);
  EXPECT_EQ(read, GetEmptyFixedString());
  // A newly made string value holds the empty string, not the null handle that Clear leaves
  // behind.
  EXPECT_FALSE(read.IsNull());
  EXPECT_EQ(text.GetState(), TaggedValue::kStateConstructed);

  // The loop relies on the array type codes being consecutive from kObjectArray to kBoolArray.
  for (uint16_t type = TaggedValue::kObjectArray; type <= TaggedValue::kBoolArray; ++type) {
    TaggedValue array(type);
    EXPECT_EQ(array.GetArraySize(), 0u);
    EXPECT_EQ(array.GetIntElements(), nullptr);
  }
  TaggedValue object(TaggedValue::kObject);
  uint64_t handle = 7;
  object.GetObjectHandle(handle);
  EXPECT_EQ(handle, 0u);
}

TEST(TaggedValue, AccessorsReadOnlyTheirOwnType) {
  TaggedValue number(TaggedValue::kNone);
  number.SetFloat(2.5f);
  // A mismatched read still writes its output: the 9 becomes 0. The float 2.5 is not converted to
  // 2.
  int32_t integer = 9;
  number.GetInt(integer);
  EXPECT_EQ(integer, 0);
  float real = 0;
  number.GetFloat(real);
  EXPECT_EQ(real, 2.5f);

  TaggedValue whole(TaggedValue::kNone);
  whole.SetInt(-4);
  QXFixedString read("x");
  whole.GetString(read);
  EXPECT_EQ(read, GetEmptyFixedString());
  whole.GetInt(integer);
  EXPECT_EQ(integer, -4);

  TaggedValue flag(TaggedValue::kNone);
  flag.SetBool(true);
  uint8_t boolean = 0;
  flag.GetBool(boolean);
  EXPECT_EQ(boolean, 1);
  whole.GetBool(boolean);
  EXPECT_EQ(boolean, 0);

  TaggedValue object(TaggedValue::kNone);
  object.SetObjectHandle(0x1122334455667788ull);
  uint64_t handle = 0;
  object.GetObjectHandle(handle);
  EXPECT_EQ(handle, 0x1122334455667788ull);
  // The handle is not zero, yet a value that is not an array reports size 0.
  EXPECT_EQ(object.GetArraySize(), 0u);
}

TEST(TaggedValue, EqualityComparesCodesThenPayloads) {
  auto makeInt = [](int32_t v) {
    TaggedValue value(TaggedValue::kNone);
    value.SetInt(v);
    return value;
  };
  auto makeFloat = [](float v) {
    TaggedValue value(TaggedValue::kNone);
    value.SetFloat(v);
    return value;
  };
  // The type must be set before AllocateArray, which then makes the block for one float.
  auto makeFloatArray = [](float v) {
    TaggedValue value(TaggedValue::kFloatArray);
    value.AllocateArray(1);
    value.GetFloatElements()[0] = v;
    return value;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    TaggedValue a;
    TaggedValue b;
    bool equal;
  };
  // Single floats compare as numbers, so 0 equals -0 and NaN differs from itself. Float arrays
  // compare by their bits, which turns both results round: -0 has its sign bit set, while the two
  // NaNs are the same pattern.
  const Case cases[] = {
      {"int 5 and float 5", makeInt(5), makeFloat(5.0f), false},
      {"int 5 and int 5", makeInt(5), makeInt(5), true},
      {"float 0 and -0", makeFloat(0.0f), makeFloat(-0.0f), true},
      {"float NaN and itself", makeFloat(nan), makeFloat(nan), false},
      {"float arrays {0} and {-0}", makeFloatArray(0.0f), makeFloatArray(-0.0f), false},
      {"float arrays {NaN} and {NaN}", makeFloatArray(nan), makeFloatArray(nan), true},
      {"empty int arrays", TaggedValue(TaggedValue::kIntArray), TaggedValue(TaggedValue::kIntArray), true},
      {"unknown codes", TaggedValue(7), TaggedValue(7), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.name;

  TaggedValue stateA = makeInt(3);
  TaggedValue stateB = makeInt(3);
  // Equality ignores the state: both values hold int 3 and stay equal although their states
  // differ.
  stateB.SetState(TaggedValue::kStateDefault);
  EXPECT_TRUE(stateA == stateB);

  TaggedValue flagA(TaggedValue::kNone);
  flagA.SetBool(true);
  TaggedValue flagB(TaggedValue::kNone);
  flagB.SetBool(false);
  EXPECT_FALSE(flagA == flagB);

  TaggedValue textA(TaggedValue::kNone);
  textA.SetString(QXFixedString("Name"));
  TaggedValue textB(TaggedValue::kNone);
  textB.SetString(QXFixedString("NAME"));  // interned ignoring case: the same entry
  EXPECT_TRUE(textA == textB);
}

TEST(TaggedValue, StringArrayCopyAddsAReferencePerElementAndClearReleasesThem) {
  QXFixedString names[3] = {"TaggedAlpha", "TaggedBeta", "TaggedGamma"};
  TaggedValue array(TaggedValue::kStringArray);
  array.AllocateArray(3);
  // New elements start as the empty string, so they can be assigned to straight away.
  EXPECT_EQ(array.GetStringElements()[1], GetEmptyFixedString());
  for (int i = 0; i < 3; ++i) array.GetStringElements()[i] = names[i];
  // One reference belongs to names and one to the array. The copy below makes it 3 until its scope
  // ends.
  for (const QXFixedString& name : names) EXPECT_EQ(name.GetReferenceCount(), 2u);

  {
    TaggedValue copy(array);
    EXPECT_NE(copy.GetStringElements(), array.GetStringElements());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(copy.GetStringElements()[i], names[i]);
    for (const QXFixedString& name : names) EXPECT_EQ(name.GetReferenceCount(), 3u);
    EXPECT_TRUE(copy == array);
  }
  for (const QXFixedString& name : names) EXPECT_EQ(name.GetReferenceCount(), 2u);

  array.Clear();
  for (const QXFixedString& name : names) EXPECT_EQ(name.GetReferenceCount(), 1u);
  // Clear frees the elements but keeps the type, so the value is still a string array, now without
  // a block.
  EXPECT_EQ(array.GetType(), TaggedValue::kStringArray);
  EXPECT_EQ(array.GetArraySize(), 0u);
  EXPECT_EQ(array.GetStringElements(), nullptr);
}

TEST(TaggedValue, CopiesNeverShareBlocksAndStringsCountReferences) {
  TaggedValue ints(TaggedValue::kIntArray);
  ints.AllocateArray(2);
  ints.GetIntElements()[0] = 10;
  ints.GetIntElements()[1] = 20;
  TaggedValue copy(ints);
  // Writing 21 through the copy must leave the 20 in the original, which shows that the blocks are
  // separate.
  copy.GetIntElements()[1] = 21;
  EXPECT_EQ(ints.GetIntElements()[1], 20);
  EXPECT_FALSE(copy == ints);
  copy = ints;  // assignment frees the old block and copies again
  EXPECT_TRUE(copy == ints);

  QXFixedString name("TaggedValueName");
  TaggedValue text(TaggedValue::kNone);
  text.SetString(name);
  EXPECT_EQ(name.GetReferenceCount(), 2u);
  {
    TaggedValue other(text);
    EXPECT_EQ(name.GetReferenceCount(), 3u);
  }
  text.Clear();
  EXPECT_EQ(name.GetReferenceCount(), 1u);
  QXFixedString read("y");
  text.GetString(read);
  EXPECT_TRUE(read.IsNull());  // a cleared string holds the null handle
}

}  // namespace
