#pragma once
// Helpers for the form component tests: small form classes that combine the
// components with a placeholder form, the sub-records a save writes, and a
// one-record file whose sub-records are handed to a loader.

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

// The helpers live in a namespace of their own so that other test files of
// the same executable may use the same names.
namespace component_test {

// A leveled item list form.
class TestLevItem : public QRNPlaceholderForm, public QRNLeveledList {
 public:
  explicit TestLevItem(uint8_t formType = kFormTypeLVLI) : QRNPlaceholderForm(formType) {}
  bool IsValidEntryType(uint8_t formType) const override { return IsInventoryItemType(formType); }
  int32_t GetLevelDifferenceMax() const override { return m_levelDifference; }
  QRNLeveledList& List() { return *this; }
  int32_t m_levelDifference = 0;
};

// A container form.
class TestContainerForm : public QRNPlaceholderForm, public QRNContainer {
 public:
  TestContainerForm() : QRNPlaceholderForm(kFormTypeCONT) {}
  QRNContainer& Items() { return *this; }
};

inline QRNForm* IDAsForm(uint32_t id) { return reinterpret_cast<QRNForm*>(uintptr_t(id)); }

// The record helpers shared with the other record tests.
using record_test::FloatBits;
using record_test::LoadChunks;
using record_test::SavedChunks;
using record_test::SwappedBytes;

// A bound object of the type with an ID and editor ID, registered in the form maps.
inline std::unique_ptr<QRNBoundObject> MakeItem(uint8_t formType, uint32_t formID, const char* editorID) {
  auto item = std::make_unique<QRNBoundObject>(formType);
  item->SetFormID(formID, false);
  item->SetEditorID(editorID);
  return item;
}

}  // namespace component_test

using namespace component_test;
