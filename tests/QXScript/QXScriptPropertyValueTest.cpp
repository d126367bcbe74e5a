/*
 * Checks a value that carries a type code, a state and one payload chosen by the code. A setter
 * gives an empty value its type, and a getter for another type answers zero or the empty string
 * instead of converting. Array values need AllocateArray before their elements can be reached, and
 * copying duplicates the block, while strings are interned and counted by reference. Equality
 * looks at the code and then the payload, with a rule for float arrays that differs from the one
 * for single floats.
 */
#include "QXScript/QXScriptBoundScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using PropertyValue = QXScriptBoundScript::PropertyValue;

TEST(PropertyValue, TypeConstructorGivesEmptyPayloads) {
  PropertyValue text(PropertyValue::kString);
  // Starts with a text so that the check sees the getter write the empty string. The empty string
  // and the null handle are different things, and a fresh value holds the former.
  QXFixedString read("not empty");
  text.GetString(read);
  EXPECT_EQ(read, GetEmptyFixedString());
  EXPECT_FALSE(read.IsNull());
  EXPECT_EQ(text.GetState(), PropertyValue::kStateConstructed);

  // The loop relies on the array codes being consecutive from kObjectArray to kBoolArray. The
  // element pointer stays null until an array is allocated.
  for (uint16_t type = PropertyValue::kObjectArray; type <= PropertyValue::kBoolArray; ++type) {
    PropertyValue array(type);
    EXPECT_EQ(array.GetArraySize(), 0u);
    EXPECT_EQ(array.GetIntElements(), nullptr);
  }
  PropertyValue object(PropertyValue::kObject);
  uint64_t handle = 7;
  object.GetObjectHandle(handle);
  EXPECT_EQ(handle, 0u);
}

TEST(PropertyValue, AccessorsReadOnlyTheirOwnType) {
  PropertyValue number(PropertyValue::kNone);
  number.SetFloat(2.5f);
  // The 9 must be overwritten: a getter of the wrong type writes 0 rather than leaving the
  // caller's variable alone.
  int32_t integer = 9;
  number.GetInt(integer);
  EXPECT_EQ(integer, 0);
  float real = 0;
  number.GetFloat(real);
  EXPECT_EQ(real, 2.5f);

  PropertyValue whole(PropertyValue::kNone);
  whole.SetInt(-4);
  QXFixedString read("x");
  whole.GetString(read);
  EXPECT_EQ(read, GetEmptyFixedString());
  whole.GetInt(integer);
  EXPECT_EQ(integer, -4);

  PropertyValue flag(PropertyValue::kNone);
  flag.SetBool(true);
  uint8_t boolean = 0;
  flag.GetBool(boolean);
  EXPECT_EQ(boolean, 1);
  // The value holds -4, but it is an Int, so reading it as a Bool gives 0 and not 1.
  whole.GetBool(boolean);
  EXPECT_EQ(boolean, 0);

  PropertyValue object(PropertyValue::kNone);
  object.SetObjectHandle(0x1122334455667788ull);
  uint64_t handle = 0;
  object.GetObjectHandle(handle);
  EXPECT_EQ(handle, 0x1122334455667788ull);
  EXPECT_EQ(object.GetArraySize(), 0u);
}

TEST(PropertyValue, EqualityComparesCodesThenPayloads) {
  auto makeInt = [](int32_t v) {
    PropertyValue value(PropertyValue::kNone);
    value.SetInt(v);
    return value;
  };
  auto makeFloat = [](float v) {
    PropertyValue value(PropertyValue::kNone);
    value.SetFloat(v);
    return value;
  };
  auto makeFloatArray = [](float v) {
    PropertyValue value(PropertyValue::kFloatArray);
    value.AllocateArray(1);
    value.GetFloatElements()[0] = v;
    return value;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    PropertyValue a;
    PropertyValue b;
    bool equal;
  };
  // Single floats compare as numbers, so 0 equals -0 and NaN differs from itself. Elements of
  // float arrays compare by their bits, which reverses both results. For a code without a payload
  // the equal code is enough.
  const Case cases[] = {
      {"int 5 and float 5", makeInt(5), makeFloat(5.0f), false},
      {"int 5 and int 5", makeInt(5), makeInt(5), true},
      {"float 0 and -0", makeFloat(0.0f), makeFloat(-0.0f), true},
      {"float NaN and itself", makeFloat(nan), makeFloat(nan), false},
      {"float arrays {0} and {-0}", makeFloatArray(0.0f), makeFloatArray(-0.0f), false},
      {"float arrays {NaN} and {NaN}", makeFloatArray(nan), makeFloatArray(nan), true},
      {"empty int arrays", PropertyValue(PropertyValue::kIntArray), PropertyValue(PropertyValue::kIntArray), true},
      {"unknown codes", PropertyValue(7), PropertyValue(7), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.name;

  PropertyValue stateA = makeInt(3);
  PropertyValue stateB = makeInt(3);
  // The state is not part of the comparison; two values of 3 stay equal with different states.
  stateB.SetState(PropertyValue::kStateDefault);
  EXPECT_TRUE(stateA == stateB);

  PropertyValue flagA(PropertyValue::kNone);
  flagA.SetBool(true);
  PropertyValue flagB(PropertyValue::kNone);
  flagB.SetBool(false);
  EXPECT_FALSE(flagA == flagB);

  PropertyValue textA(PropertyValue::kNone);
  textA.SetString(QXFixedString("Name"));
  PropertyValue textB(PropertyValue::kNone);
  textB.SetString(QXFixedString("NAME"));  // interned ignoring case: the same entry
  EXPECT_TRUE(textA == textB);
}

TEST(PropertyValue, StringArrayCopyAddsAReferencePerElementAndClearReleasesThem) {
  // Strings are interned, so the counts below hold only while nothing else in the test program
  // uses these texts. Each starts with the one reference of this array.
  QXFixedString names[3] = {"TaggedAlpha", "TaggedBeta", "TaggedGamma"};
  PropertyValue array(PropertyValue::kStringArray);
  array.AllocateArray(3);
  EXPECT_EQ(array.GetStringElements()[1], GetEmptyFixedString());
  for (int i = 0; i < 3; ++i) array.GetStringElements()[i] = names[i];
  for (const QXFixedString& name : names) EXPECT_EQ(name.GetReferenceCount(), 2u);

  {
    PropertyValue copy(array);
    // The copy has its own block, yet its elements refer to the same interned strings, which
    // raises each count from 2 to 3.
    EXPECT_NE(copy.GetStringElements(), array.GetStringElements());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(copy.GetStringElements()[i], names[i]);
    for (const QXFixedString& name : names) EXPECT_EQ(name.GetReferenceCount(), 3u);
    EXPECT_TRUE(copy == array);
  }
  for (const QXFixedString& name : names) EXPECT_EQ(name.GetReferenceCount(), 2u);

  array.Clear();
  for (const QXFixedString& name : names) EXPECT_EQ(name.GetReferenceCount(), 1u);
  // Clear frees the block and its references but keeps the type, so the value is an empty string
  // array afterwards.
  EXPECT_EQ(array.GetType(), PropertyValue::kStringArray);
  EXPECT_EQ(array.GetArraySize(), 0u);
  EXPECT_EQ(array.GetStringElements(), nullptr);
}

TEST(PropertyValue, CopiesNeverShareBlocksAndStringsCountReferences) {
  PropertyValue ints(PropertyValue::kIntArray);
  ints.AllocateArray(2);
  ints.GetIntElements()[0] = 10;
  ints.GetIntElements()[1] = 20;
  PropertyValue copy(ints);
  // With a shared block this write would also change the original's second element from 20 to 21.
  copy.GetIntElements()[1] = 21;
  EXPECT_EQ(ints.GetIntElements()[1], 20);
  EXPECT_FALSE(copy == ints);
  copy = ints;  // assignment frees the old block and copies again
  EXPECT_TRUE(copy == ints);

  QXFixedString name("PropertyValueName");
  PropertyValue text(PropertyValue::kNone);
  text.SetString(name);
  EXPECT_EQ(name.GetReferenceCount(), 2u);
  {
    PropertyValue other(text);
    EXPECT_EQ(name.GetReferenceCount(), 3u);
  }
  text.Clear();
  EXPECT_EQ(name.GetReferenceCount(), 1u);
  QXFixedString read("y");
  text.GetString(read);
  EXPECT_TRUE(read.IsNull());  // a cleared string holds the null handle
}

}  // namespace
