/*
 * Loads a small plugin and keeps its one cell, so that derived tests can add references at run
 * time and edit them through real dialog windows. A test places references, opens a dialog on one
 * of them, sends it choices and clicks, then reads the result from the dialog's working copy, not
 * from the placed reference. Reference entries in the combos are compared by handle value, which
 * HandleOf, Data and Lists pass between integer and pointer form. SetUp must have found the cell
 * before anything is placed, and TearDown closes the dialogs while the loaded data still exists.
 */
#pragma once
// The reference dialog's pages driven through the window layer: a plugin of
// doors, chests, a rock, a coin, a key, a message, two keywords and a light
// in the interior cell "Hall", references placed in it by the test, and the
// messages a user's clicks, choices and keys send.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "Mondrel/ReferenceDialogDriving.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

class ReferencePagesFixture : public ::testing::Test {
 protected:
  // Form IDs of the records SetUp writes. The cell takes 0x801 and WaterBase 0x950, so a placed
  // reference needs an ID outside all of these.
  static constexpr uint32_t kDoor = 0x902, kChest = 0x905, kRock = 0x906, kCoin = 0x909, kKey = 0x910,
                            kMessage = 0x911, kKeywordA = 0x912, kKeywordB = 0x913, kLight = 0x904;

  // A fatal failure in SetUp keeps the test body from running, which is why the helpers and tests
  // use m_hall without checking it.
  void SetUp() override {
    ReferenceDialog::Install();
    FixtureBuilder b(false);
    // Four 32-bit values, the second being 200, and 32 zero bytes make a DATA chunk of 48 bytes.
    const std::string light =
        b.Sub().Chunk("DATA", b.Sub().U32(0).U32(200).U32(0).U32(0).Get() + std::string(32, '\0')).Get();
    const std::string objects =
        b.Group(0, CodeOf("KYWD"), b.Record("KYWD", kKeywordA, b.Text("EDID", "LinkA")) +
                                       b.Record("KYWD", kKeywordB, b.Text("EDID", "LinkB"))) +
        b.Group(0, CodeOf("DOOR"), b.Record("DOOR", kDoor, b.Text("EDID", "PlainDoor"))) +
        b.Group(0, CodeOf("LIGH"), b.Record("LIGH", kLight, b.Text("EDID", "WetLight") + light)) +
        b.Group(0, CodeOf("CONT"), b.Record("CONT", kChest, b.Text("EDID", "Chest"))) +
        b.Group(0, CodeOf("STAT"), b.Record("STAT", kRock, b.Text("EDID", "Rock"))) +
        b.Group(0, CodeOf("MISC"), b.Record("MISC", kCoin, b.Text("EDID", "Coin"))) +
        b.Group(0, CodeOf("KEYM"), b.Record("KEYM", kKey, b.Text("EDID", "IronKey"))) +
        b.Group(0, CodeOf("MESG"), b.Record("MESG", kMessage, b.Text("EDID", "CellarName"))) +
        b.Group(0, CodeOf("CELL"), b.Group(2, 1, b.Group(3, 0, InteriorCellRecord(b, 0x801, "Hall"))));
    m_data.WriteFile("Pages.qdp", b.File(objects));
    m_data.Select({}, "Pages.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both for a missing ID and for a form of another class, so the one
    // assertion below covers both.
    m_hall = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x801));
    ASSERT_NE(m_hall, nullptr);
  }
  // Runs before the members are destroyed, so a dialog left open by a failed assertion also goes
  // before m_data does.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // The ID, base and optional editor ID are set before the cell receives the reference; a null
  // editorID leaves it unnamed.
  QRNObjectREFR* Place(QRNForm* base, uint32_t formID, const char* editorID = nullptr) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(formID, true);
    reference->SetBaseObject(base);
    if (editorID != nullptr) reference->SetEditorID(editorID);
    m_hall->AddReference(reference);
    return reference;
  }
  QRNObjectREFR* Place(uint32_t baseID, uint32_t formID, const char* editorID = nullptr) {
    return Place(QRNForm::LookupByID(baseID), formID, editorID);
  }
  // An activator carrying water, as the activator class will once it reads its water type.
  QRNForm* WaterBase() {
    // Built on the first call and kept, so a second call returns the same form and does not
    // register 0x950 twice.
    if (m_water == nullptr) {
      auto* pond = new QRNObjectACTI();
      pond->SetFormID(0x950, true);
      pond->SetEditorID("Pond");
      m_data->AddForm(pond);
      // The water slot holds the rock static, since the plugin has no water record.
      pond->SetWaterForm(QRNForm::LookupByID(kRock));
      m_water = pond;
    }
    return m_water;
  }
  static HWND Open(QRNObjectREFR* reference) {
    QRNDialog::OpenFormDialog(reference, nullptr, false, 1);
    return QRNDialog::FindFormDialog(reference);
  }
  // Edits made through the dialog land on this copy, and the placed reference keeps its own state
  // meanwhile.
  static QRNObjectREFR* Copy(HWND dialog) { return QRNDialog::GetLocalCopyForm(dialog)->AsReference(); }
  static uint32_t HandleOf(QRNObjectREFR* reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    return handle.GetValue();
  }
  // Widening through uintptr_t first makes a 32-bit handle fit a pointer of any size; Lists
  // narrows it back the same way.
  static void* Data(uint32_t value) { return reinterpret_cast<void*>(uintptr_t(value)); }
  static void ChoosePage(HWND dialog, int page) { ReferenceDialogDriving::ChoosePage(dialog, page); }
  // Sets a check box as a click does and sends the click.
  static void Click(HWND dialog, int id, bool checked) {
    // CheckDlgButton changes the box without notifying the dialog, so the state is set first and
    // the click sent after it.
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
    Click(dialog, id);
  }
  static void Click(HWND dialog, int id) { ReferenceDialogDriving::Click(dialog, id); }
  static void Choose(HWND dialog, int combo, void* data) { ReferenceDialogDriving::Choose(dialog, combo, data); }
  static std::vector<void*> ComboData(HWND dialog, int combo) {
    HWND item = GetDlgItem(dialog, combo);
    std::vector<void*> data;
    // A missing control gives 0 and an error gives a negative count; either way the loop is
    // skipped and the result is empty.
    const int count = int(SendMessageA(item, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) data.push_back(ComboBoxGetItemData(item, i));
    return data;
  }
  static bool Lists(HWND dialog, int combo, QRNObjectREFR* reference) {
    for (void* data : ComboData(dialog, combo)) {
      if (uint32_t(uintptr_t(data)) == HandleOf(reference)) return true;
    }
    return false;
  }
  static std::string DialogText(HWND dialog, int id) { return ReferenceDialogDriving::DialogText(dialog, id); }
  static bool Checked(HWND dialog, int id) { return ReferenceDialogDriving::Checked(dialog, id); }
  static bool Enabled(HWND dialog, int id) { return ReferenceDialogDriving::Enabled(dialog, id); }
  // The reports of a category whose text contains part.
  int Reported(WarningCategory category, const std::string& part) const {
    int count = 0;
    for (const CapturedReport& report : m_capture.m_reports) {
      // Each comparison adds 0 or 1. An empty part matches every report of the category.
      count += report.m_category == int(category) && report.m_text.find(part) != std::string::npos;
    }
    return count;
  }
  // The last report's text without its line end.
  std::string LastReport() const {
    // Calling back() on an empty vector is undefined, so having no reports yields an empty string
    // instead.
    std::string text = m_capture.m_reports.empty() ? "" : m_capture.m_reports.back().m_text;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

  // Members are destroyed in reverse order, so the capture outlives m_data and is still there
  // while the data folder is torn down.
  YesCapture m_capture;
  DataFolderScope m_data;
  QRNObjectCELL* m_hall = nullptr;
  QRNForm* m_water = nullptr;
};
