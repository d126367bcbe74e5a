/*
 * Checks the value and weight components of a form: lookup by form, comparison, copying, export
 * columns and dialog fields. ItemForm carries both components, so the lookup functions can be
 * given a plain form pointer. The remaining tests mostly use the components alone. In the dialog
 * test the order matters: validation fails until the edit controls exist, reading takes the typed
 * text into the component, and loading writes the stored number back into the field.
 */
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QXCore/QXString.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>
#include <limits>

namespace {

class ItemForm : public QRNPlaceholderForm, public QRNValueForm, public QRNWeightForm {
 public:
  explicit ItemForm(uint8_t type) : QRNPlaceholderForm(type) {}
};

TEST(ValueWeightComponents, FormWeightAndValueByType) {
  DataHandlerScope handler;
  ItemForm misc(kFormTypeMISC);
  misc.SetValue(25);
  misc.SetWeight(1.5f);
  // Both lookups start from the form pointer and find the component themselves. They answer -1 for
  // "none", which a caller can't tell from a stored -1.
  EXPECT_EQ(GetFormValue(&misc), 25);
  EXPECT_FLOAT_EQ(GetFormWeight(&misc), 1.5f);
  // Types without a weight answer -1 even when the class carries the component.
  ItemForm constructible(kFormTypeCOBJ);
  ItemForm note(kFormTypeNOTE);
  EXPECT_FLOAT_EQ(GetFormWeight(&constructible), -1.0f);
  EXPECT_FLOAT_EQ(GetFormWeight(&note), -1.0f);
  EXPECT_FLOAT_EQ(GetFormWeight(nullptr), -1.0f);
  QRNPlaceholderForm plain(kFormTypeSTAT);
  EXPECT_EQ(GetFormValue(&plain), -1);
  EXPECT_EQ(GetFormValue(nullptr), -1);
}

TEST(ValueWeightComponents, CompareAndCopy) {
  QRNWeightForm a;
  QRNWeightForm b;
  // CompareComponent answers true when the two differ. NaN is unequal even to NaN, so two such
  // weights count as different.
  a.SetWeight(std::numeric_limits<float>::quiet_NaN());
  b.SetWeight(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(a.CompareComponent(&b));
  b.SetWeight(2.0f);
  a.CopyComponent(&b);
  EXPECT_FALSE(a.CompareComponent(&b));
  QRNValueForm value;
  // A component of another kind counts as different in both directions, whatever the numbers are.
  EXPECT_TRUE(a.CompareComponent(&value));
  EXPECT_TRUE(value.CompareComponent(&a));
  QRNValueForm other;
  other.SetValue(7);
  EXPECT_TRUE(value.CompareComponent(&other));
  value.CopyComponent(&other);
  EXPECT_FALSE(value.CompareComponent(&other));
}

TEST(ValueWeightComponents, ExportColumns) {
  ItemForm misc(kFormTypeMISC);
  misc.SetValue(-3);
  misc.SetWeight(0.375f);
  QXString line;
  QRNValueForm::WriteExportColumn(line, nullptr, true);
  QRNWeightForm::WriteExportColumn(line, nullptr, true);
  QRNValueForm::WriteExportColumn(line, &misc, false);
  QRNWeightForm::WriteExportColumn(line, &misc, false);
  QRNValueForm::WriteExportColumn(line, nullptr, false);
  QRNWeightForm::WriteExportColumn(line, nullptr, false);
  // Each column ends in a tab. 0.375 is rounded to two decimals as 0.38, and a null form yields
  // two empty columns, so three tabs follow the weight: its own and those two.
  EXPECT_STREQ(line.c_str(), "Value\tWeight\t-3\t0.38\t\t\t");
}

TEST(ValueWeightComponents, DialogShowsFourDecimalsAndKeepsWhatWasTyped) {
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  ReportCapture reports;
  QRNWeightForm weight;
  QRNValueForm value;
  EXPECT_FALSE(weight.ValidateComponentDialog(dialog));
  EXPECT_FALSE(value.ValidateComponentDialog(dialog));
  EXPECT_EQ(reports.Count("Dialog box missing IDC_WEIGHT control for QRNWeightForm form component."), 1);
  EXPECT_EQ(reports.Count("Dialog box missing IDC_VALUE control for QRNValueForm form component."), 1);
  HWND weightEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, dialog,
                                    reinterpret_cast<HMENU>(intptr_t(QRNWeightForm::kWeightControl)), nullptr, nullptr);
  HWND valueEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 30, 50, 20, dialog,
                                   reinterpret_cast<HMENU>(intptr_t(QRNValueForm::kValueControl)), nullptr, nullptr);
  ASSERT_NE(weightEdit, nullptr);
  ASSERT_NE(valueEdit, nullptr);
  EXPECT_TRUE(weight.ValidateComponentDialog(dialog));
  SetWindowTextA(weightEdit, "1.234567");
  // Larger than a signed 32-bit number can hold: the component stores the bits of -294967296, and
  // the field must show them as unsigned again. The export column, by contrast, writes -3 with its
  // sign.
  SetWindowTextA(valueEdit, "4000000000");
  weight.GetComponentDialog(dialog);
  value.GetComponentDialog(dialog);
  EXPECT_FLOAT_EQ(weight.GetWeight(), 1.234567f);
  EXPECT_EQ(uint32_t(value.GetValue()), 4000000000u);
  weight.LoadDialog(dialog);
  value.LoadDialog(dialog);
  char text[64] = {};
  // The field shows four decimals; it reads through its clamp, which keeps more.
  GetWindowTextA(weightEdit, text, sizeof(text));
  EXPECT_FLOAT_EQ(std::strtof(text, nullptr), 1.2346f);
  GetWindowTextA(valueEdit, text, sizeof(text));
  EXPECT_STREQ(text, "4000000000");
  DestroyWindow(dialog);
}

}  // namespace
