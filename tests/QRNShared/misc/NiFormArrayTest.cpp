// The form array: slots with holes, finding, resizing, compacting and inserting.

#include <gtest/gtest.h>

#include <vector>

#include "QRNShared/misc/NiFormArray.h"
#include "tests/QXCore/AssertionCapture.h"

namespace {

// Distinct addresses stand for forms; the array never looks inside them.
QRNForm* Form(int n) {
  // Eight bytes give eight distinct addresses, so n must stay within 0 to 7. The storage is
  // static, so the same n yields the same pointer on each call and the results can be compared.
  static char s_forms[8];
  return reinterpret_cast<QRNForm*>(&s_forms[n]);
}

std::vector<QRNForm*> Slots(const NiFormArray& array) {
  std::vector<QRNForm*> slots;
  // Walking to GetSize() rather than GetCount() keeps the holes, which come out as null entries.
  for (uint32_t i = 0; i < array.GetSize(); ++i) slots.push_back(array.GetAt(i));
  return slots;
}

TEST(NiFormArrayTest, SlotsKeepSizeAndCountAndRefuseIndicesPastTheCapacity) {
  NiFormArray array(8, 2);
  EXPECT_EQ(array.Find(Form(1)), -1);
  EXPECT_EQ(array.Find(nullptr), -1);
  // Size is one past the highest used slot, so filling slot 5 alone gives 6, while the count takes
  // in only the filled slots.
  EXPECT_EQ(array.SetAt(5, Form(1)), 5u);
  EXPECT_EQ(array.GetSize(), 6u);
  EXPECT_EQ(array.GetCount(), 1u);
  array.SetAt(2, Form(2));
  array.SetAt(5, Form(3));
  array.SetAt(2, nullptr);
  // Replacing the form in slot 5 leaves the count at 2, and clearing slot 2 brings it to 1. Slot 5
  // is still filled, so the size holds at 6.
  EXPECT_EQ(array.GetSize(), 6u);
  EXPECT_EQ(array.GetCount(), 1u);
  EXPECT_EQ(array.Find(Form(3)), 5);
  EXPECT_EQ(array.Find(Form(1)), -1);
  EXPECT_EQ(array.GetAt(6), nullptr);
  {
    AssertionCapture reports;
    // With a capacity of 8 the last valid index is 7. SetAt reports index 8 and does not grow the
    // array, unlike InsertAt.
    array.SetAt(8, Form(4));
    EXPECT_EQ(reports.Count("Index out of range"), 1);
  }
  EXPECT_EQ(array.GetSize(), 6u);
  EXPECT_EQ(array.GetCount(), 1u);
  EXPECT_EQ(array.GetCapacity(), 8u);
}

TEST(NiFormArrayTest, ResizingCompactingAndInsertingKeepTheOrder) {
  NiFormArray array(6, 2);
  array.SetAt(0, Form(1));
  array.SetAt(2, Form(2));
  array.SetAt(4, Form(3));
  // Cutting to three slots drops the form in slot 4 but keeps the hole at 1, so shrinking does not
  // compact.
  array.SetCapacity(3);
  EXPECT_EQ(Slots(array), (std::vector<QRNForm*>{Form(1), nullptr, Form(2)}));
  EXPECT_EQ(array.GetCount(), 2u);
  // Inserting removes the holes first: index 1 comes after Form(1).
  array.InsertAt(1, Form(4));
  EXPECT_EQ(Slots(array), (std::vector<QRNForm*>{Form(1), Form(4), Form(2)}));
  EXPECT_EQ(array.GetCount(), 3u);
  EXPECT_EQ(array.GetCapacity(), 5u);
  // Index 7 lies past the three forms held, so slots 3 to 6 become holes and the size jumps to 8.
  array.InsertAt(7, Form(5));
  EXPECT_EQ(array.GetSize(), 8u);
  EXPECT_EQ(array.GetCapacity(), 9u);
  EXPECT_EQ(array.GetAt(7), Form(5));
  array.Compact();
  EXPECT_EQ(Slots(array), (std::vector<QRNForm*>{Form(1), Form(4), Form(2), Form(5)}));
  EXPECT_EQ(array.GetCapacity(), 4u);
  NiFormArray empty(4, 1);
  // Storing null in an empty array fills nothing, so Compact has no form to keep and gives up all
  // four slots.
  empty.SetAt(3, nullptr);
  empty.Compact();
  EXPECT_EQ(empty.GetCapacity(), 0u);
  EXPECT_EQ(empty.GetSize(), 0u);
}

}  // namespace
