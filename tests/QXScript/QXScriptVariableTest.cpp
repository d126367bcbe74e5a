// Script values and arrays: the forms of a type word, none-ness and text of
// every kind, the quoting and cutting rules, typed setters, references held
// by copies, and the array's text with too little room.

#include "QXScript/QXScriptVariable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "QXScript/QXScriptArray.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "ScriptTestSupport.h"

namespace {

using Word = QXScriptVariable::TypeWord;


// The array comes back with no reference counted for it, so the caller has to hand it to a value
// or call AddRef. After SetArray with a fresh array, the value's own reference is the only one.
QXScriptArray* MakeIntArray(std::initializer_list<int32_t> values) {
  QXScriptArray* array = QXScriptArray::Create(QXScriptVariable::kInt, uint32_t(values.size()));
  uint32_t i = 0;
  for (int32_t value : values) array->GetElement(i++)->SetInt(value);
  return array;
}

// The length passed on must stay within the 64 bytes of the local buffer. The result is read up to
// its terminator, so ToText has to write one even when the text itself does not fit.
std::string Text(const QXScriptVariable& value, uint32_t length = 64, bool quote = true) {
  char buffer[64];
  value.ToText(buffer, length, quote);
  return buffer;
}

TEST(QXScriptVariable, TypeWordsNoneAndText) {
  QXScriptObjectTypeInfo::Pointer type(new QXScriptObjectTypeInfo("GuardScript"));
  CountingHandlePolicy policy;
  // Create leaves the count at zero. With the AddRef below, the test holds exactly one reference,
  // which makes the count at the end meaningful.
  QXScriptObject* guard = QXScriptObject::Create(type.Get(), &policy, 0);
  guard->AddRef();  // the owner's reference
  guard->SetHandle(0xAB);
  const Word typed = QXScriptVariable::MakeTypeWord(type.Get(), false);
  const Word typedArray = QXScriptVariable::MakeTypeWord(type.Get(), true);
  struct Case {
    Word type;
    std::function<void(QXScriptVariable&)> fill;
    uint32_t raw;
    bool none;
    std::string text;
  };
  // Each row gives the type word, an optional setter, the raw type, none-ness and the quoted text.
  // A word made from a type info reads back as raw 1, or 11 for its array. Object and array values
  // without content are none, while an empty string, 0 and False are not. An unset array still
  // prints as "[]" rather than "None".
  const Case cases[] = {
      {0, nullptr, 0, true, "None"},
      {1, nullptr, 1, true, "None"},
      {typed, nullptr, 1, true, "None"},
      {typed, [&](QXScriptVariable& v) { v.SetObject(guard); }, 1, false, "[GuardScript <h:ab>]"},
      {typedArray, nullptr, 11, true, "[]"},
      {2, nullptr, 2, false, "\"\""},
      {2, [](QXScriptVariable& v) { v.SetString("abc"); }, 2, false, "\"abc\""},
      {3, nullptr, 3, false, "0"},
      {3, [](QXScriptVariable& v) { v.SetInt(-42); }, 3, false, "-42"},
      {4, [](QXScriptVariable& v) { v.SetFloat(1.5f); }, 4, false, "1.500000"},
      {5, nullptr, 5, false, "False"},
      {5, [](QXScriptVariable& v) { v.SetBool(true); }, 5, false, "True"},
      {7, nullptr, 7, false, "<unknown type>"},
      {13, nullptr, 13, true, "[]"},
      {13, [](QXScriptVariable& v) { v.SetArray(MakeIntArray({1, 2, 3})); }, 13, false, "[1, 2, 3]"},
  };
  for (const Case& c : cases) {
    // The value lives for one pass only, so its destructor drops the reference that SetObject took
    // on guard. The count of 1 after the loop depends on this.
    QXScriptVariable value;
    value.Initialize(c.type);
    if (c.fill) c.fill(value);
    EXPECT_EQ(value.GetRawType(), c.raw) << c.text;
    EXPECT_EQ(value.IsNone(), c.none) << c.text;
    EXPECT_EQ(Text(value), c.text);
  }
  EXPECT_EQ(QXScriptVariable::GetElementTypeInfo(typedArray), type.Get());
  EXPECT_EQ(QXScriptVariable::GetElementForm(typedArray), typed);
  // An array's raw type is its element's plus 10, so Int 3 becomes 13 and Bool array 15 goes back
  // to 5.
  EXPECT_EQ(QXScriptVariable::GetArrayForm(3), Word(13));
  EXPECT_EQ(QXScriptVariable::GetElementRawType(15), 5u);
  EXPECT_EQ(QXScriptVariable::MakeTypeWord(nullptr, true), Word(11));

  EXPECT_EQ(guard->GetRefCount(), 1u);  // every value let its reference go
  // Reaching zero does not delete the object, so Destroy follows as a separate step. The policy is
  // a local and has to be forgotten before it leaves scope.
  EXPECT_EQ(guard->Release(), 0u);
  QXScriptObject::Destroy(guard);
  QXScriptObject::ForgetHandlePolicy(&policy);
}

TEST(QXScriptVariable, QuotingCutsToTheBufferAndSettersKeepTheirKind) {
  QXScriptVariable text;
  text.Initialize(QXScriptVariable::kString);
  text.SetString("abcdefghij");
  // The length counts both quotes and the terminator, so 8 bytes leave 5 characters. With 2 bytes
  // not even an empty quoted text fits, and the result is empty. Unquoted, 5 bytes hold 4
  // characters.
  EXPECT_EQ(Text(text, 8), "\"abcde\"");
  EXPECT_EQ(Text(text, 2), "");
  EXPECT_EQ(Text(text, 5, false), "abcd");

  QXScriptVariable number;
  number.Initialize(QXScriptVariable::kFloat);
  number.SetFloat(2.0f);
  // SetInt on a float value is ignored instead of converting, and GetInt on it answers 0.
  // SetDefault then resets the number but not the kind.
  number.SetInt(7);
  EXPECT_EQ(number.GetFloat(), 2.0f);
  EXPECT_EQ(number.GetInt(), 0);
  number.SetDefault();
  EXPECT_EQ(number.GetFloat(), 0.0f);

  QXScriptVariable integer;
  integer.Initialize(QXScriptVariable::kInt);
  integer.SetInt(3);
  // Unlike the plain setters, this call replaces the kind as well, turning the Int 3 into an
  // object value that holds nothing.
  integer.SetObjectWithType(nullptr, 0);
  EXPECT_EQ(integer.GetRawType(), uint32_t(QXScriptVariable::kObject));
  EXPECT_TRUE(integer.IsNone());

  // Copies hold their own references on strings and arrays.
  const QXFixedString shared("a value's shared text");
  // Counts are compared with this baseline because the local string already holds a reference
  // itself. The three values first, second and third then add 3.
  const uint32_t before = shared.GetReferenceCount();
  QXScriptVariable first;
  first.Initialize(QXScriptVariable::kString);
  first.SetString(shared);
  {
    QXScriptVariable second(first);
    QXScriptVariable third;
    third = second;
    EXPECT_EQ(shared.GetReferenceCount(), before + 3);
  }
  // The other two values ended with the block, so clearing this one returns the count to the
  // baseline. The value stays a String after the clear.
  first.Clear();
  EXPECT_EQ(shared.GetReferenceCount(), before);
  EXPECT_EQ(first.GetRawType(), uint32_t(QXScriptVariable::kString));

  QXScriptVariable list;
  list.Initialize(QXScriptVariable::kIntArray);
  QXScriptArray* array = MakeIntArray({4});
  list.SetArray(array);
  {
    QXScriptVariable copy = list;
    // Copying a value shares the same array instead of duplicating its elements, hence one array
    // with 2 references.
    EXPECT_EQ(array->GetRefCount(), 2u);
  }
  EXPECT_EQ(array->GetRefCount(), 1u);
}

TEST(QXScriptArray, TextWithLittleRoomAndIndexChecks) {
  QXScriptVariable list;
  list.Initialize(QXScriptVariable::kIntArray);
  list.SetArray(MakeIntArray({1, 2, 3}));
  QXScriptArray* array = list.GetArray();
  // The full text needs only 10 bytes with its terminator, yet 15 bytes already shorten it, so the
  // cut comes before the buffer is really full. One byte less drops the first element too. "[...]"
  // needs exactly 6 bytes, and below that the text is empty.
  const struct {
    uint32_t length;
    std::string text;
  } cases[] = {{64, "[1, 2, 3]"}, {16, "[1, 2, 3]"}, {15, "[1, ...]"}, {14, "[...]"}, {6, "[...]"}, {5, ""}};
  for (const auto& c : cases) {
    char buffer[80];
    // The filler shows whether ToText writes past its length. The buffer is larger than the
    // longest length, 64, so the byte checked at that index is still inside it.
    std::memset(buffer, '#', sizeof(buffer));
    array->ToText(buffer, c.length);
    EXPECT_EQ(std::string(buffer), c.text) << c.length;
    EXPECT_EQ(buffer[c.length], '#');
  }
  // The recorder has to exist before the bad call. Index 3 is the first one outside an array of
  // three elements.
  RecordingAssertions assertions;
  EXPECT_EQ(array->GetElement(3), nullptr);
  EXPECT_TRUE(assertions.Saw("Script array index out of range"));

  // An object array's elements become None; nested arrays are cleared too.
  CountingHandlePolicy policy;
  QXScriptObject* object = QXScriptObject::Create(nullptr, &policy, 0);
  object->AddRef();  // the owner's reference
  QXScriptArray* objects = QXScriptArray::Create(QXScriptVariable::kObject, 2);
  // No script value holds this array, so the test takes a reference itself and releases it below.
  objects->AddRef();
  objects->GetElement(0)->SetObject(object);
  // One reference is the owner's and the other belongs to element 0.
  EXPECT_EQ(object->GetRefCount(), 2u);
  objects->ClearObjectReferences();
  EXPECT_TRUE(objects->GetElement(0)->IsNone());
  EXPECT_EQ(object->GetRefCount(), 1u);
  objects->Release();
  // A result of 0 here shows that releasing the array did not drop the already cleared reference a
  // second time.
  EXPECT_EQ(object->Release(), 0u);
  QXScriptObject::Destroy(object);
  QXScriptObject::ForgetHandlePolicy(&policy);
}

}  // namespace
