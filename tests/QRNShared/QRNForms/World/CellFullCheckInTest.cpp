// The full check-in of a cell: which forms are prepared and how, the cell's
// data handed whole to the master, and the warning when it does not get there.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Runs the full check-in against a fake version control and inspects what it leaves behind.
// PrepareFormForFullCheckIn is tested on single forms through their check-out, ID and version
// entries, their stamp and their file. FullCheckIn is then tested on a cell with references, whose
// serialized data ends in ReplaceFormData, where the fake keeps it for the checks. The master file
// is a function-level static shared by the tests and never deleted, so file pointers held by forms
// stay valid from one test to the next.
QRNFile& FullCheckInMaster() {
  static QRNFile* file = [] {
    auto* f = new QRNFile("FullCheckInMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    f->SetLoadIndex(0);
    return f;
  }();
  return *file;
}

// The version control of these tests, keeping what the master was given.
class MergingVersionControl : public FakeVersionControl {
 public:
  // Copies the bytes, so the checks do not depend on how long the caller's buffer lives. The call
  // is recorded even when m_merges makes it answer false.
  bool ReplaceFormData(QRNVersionControl*, QRNForm* cell, const uint8_t* data, uint32_t length,
                       uint32_t count) override {
    m_merged = cell;
    m_data.assign(reinterpret_cast<const char*>(data), length);
    m_count = count;
    return m_merges;
  }
  // Stays null until ReplaceFormData is called, which lets a test prove that no data was handed
  // over.
  QRNForm* m_merged = nullptr;
  std::string m_data;
  uint32_t m_count = 0;
  bool m_merges = true;
};

// The user number treated as the current user. It appears both as a check-out entry and in the top
// byte of a stamp.
constexpr uint8_t kAda = 3;

struct FullCheckInFixture {
  AskCapture capture;
  HandlerTestScope handler{0x1000};
  MergingVersionControl versionControl;
  // The handles come from versionControl, so they must be declared after it: members are
  // initialized in declaration order.
  QRNBitArrayFile* checkOut = versionControl.Handle(QRNSideFile::kCheckOut);
  QRNBitArrayFile* ids = versionControl.Handle(QRNSideFile::kID);
  QRNBitArrayFile* versions = versionControl.Handle(QRNSideFile::kVersion);

  FullCheckInFixture() { versionControl.m_passFiles = {&FullCheckInMaster()}; }
  ~FullCheckInFixture() { handler->ClearData(); }
  uint8_t Entry(QRNSideFile which, const QRNForm& form) {
    // Entries are keyed by the low 24 bits of the form ID, without the load index: 0x01000ABC is
    // looked up as 0xABC.
    return versionControl.Array(which).m_entries[form.GetFormID() & 0xFFFFFF];
  }
};

}  // namespace

TEST(CellFullCheckIn, OnlyTheCurrentUsersFormsAndAlteredUnownedOnesArePrepared) {
  const struct {
    uint8_t holder;
    bool altered;
    bool prepared;
  } cases[] = {{kAda, false, true}, {255, true, true}, {255, false, false}, {5, true, false}, {0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.holder));
    FullCheckInFixture f;
    PlainForm form;
    form.SetFormID(0x00000A10, false);
    form.SetRevision(6);
    // Puts the holder in the top byte: 3 gives 0x03000000 and 255 gives 0xFF000000. The cast keeps
    // the shift unsigned, since 255 would not fit a signed int.
    form.SetStamp(uint32_t(c.holder) << 24);
    form.SetAltered(c.altered);
    f.versionControl.Array(QRNSideFile::kCheckOut).m_entries[0xA10] = c.holder;
    PrepareFormForFullCheckIn(&form, f.versionControl.Pass(), f.checkOut, f.ids, f.versions);
    EXPECT_EQ(f.Entry(QRNSideFile::kCheckOut, form), c.prepared ? 0 : c.holder);
    EXPECT_EQ(f.Entry(QRNSideFile::kID, form), c.prepared ? 1 : 0);
    // The version entry takes the form's revision, set to 6 above.
    EXPECT_EQ(f.Entry(QRNSideFile::kVersion, form), c.prepared ? 6 : 0);
    if (c.prepared) {
      EXPECT_EQ(form.GetStamp(), QRNVersionControlServices::MakeUserStamp(c.holder));
      EXPECT_EQ(form.GetFile(0), &FullCheckInMaster());
      EXPECT_FALSE(form.IsAltered());
    } else {
      EXPECT_EQ(form.GetStamp(), uint32_t(c.holder) << 24);
      EXPECT_EQ(form.GetFile(0), nullptr);
    }
    form.SetFormID(0, false);
  }
}

TEST(CellFullCheckIn, APluginsFormTakesAFreeIDOfTheCheckInMaster) {
  FullCheckInFixture f;
  f.versionControl.m_checkInMaster = &FullCheckInMaster();
  PlainForm form;
  // The top byte is 1, so the ID lies outside the master, whose load index is 0. The new ID must
  // therefore be below 0x01000000.
  form.SetFormID(0x01000ABC, false);
  form.SetStamp(uint32_t(kAda) << 24);
  form.SetDeleted(true);
  PrepareFormForFullCheckIn(&form, f.versionControl.Pass(), f.checkOut, f.ids, f.versions);
  EXPECT_LT(form.GetFormID(), 0x01000000u);
  EXPECT_NE(form.GetFormID() & 0xFFFFFF, 0u);
  EXPECT_EQ(form.GetFile(0), &FullCheckInMaster());
  // A deleted form frees its ID and version.
  EXPECT_EQ(f.Entry(QRNSideFile::kID, form), 0);
  EXPECT_EQ(f.Entry(QRNSideFile::kVersion, form), 0);
  form.SetFormID(0, false);
}

TEST(CellFullCheckIn, TheCellGoesWholeToTheMasterAndAnotherUsersReferenceStaysTheirs) {
  FullCheckInFixture f;
  auto* world = new QRNWorldSpace();
  f.handler->AddForm(world);
  auto* base = new QRNObjectSTAT();
  f.handler->AddForm(base);
  QRNObjectCELL* cell = f.handler->GetCellFromCellCoord(1, 1, world, true);
  QRNObjectREFR* references[2] = {};
  for (QRNObjectREFR*& reference : references) {
    reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    reference->SetPosition({4200.0f, 4200.0f, 0.0f});
    cell->AddReference(reference);
  }
  cell->SetStamp(uint32_t(kAda) << 24);
  references[0]->SetStamp(uint32_t(kAda) << 24);
  references[1]->SetStamp(5u << 24);
  // The check-out entry agrees with the stamp, so the second reference counts as held by user 5.
  f.versionControl.Array(QRNSideFile::kCheckOut).m_entries[references[1]->GetFormID() & 0xFFFFFF] = 5;
  uint32_t expectedLength = 0;
  uint32_t expectedCount = 0;
  std::vector<uint8_t> expected(0x10000);
  // Saved before the check-in as the reference for its size. Only the length and the leading
  // record type are compared later, because preparing forms changes their stamps.
  ASSERT_TRUE(cell->SaveFullDataToBuffer(expected.data(), uint32_t(expected.size()), expectedLength, expectedCount));

  cell->FullCheckIn(f.versionControl.Pass(), f.checkOut, f.ids, f.versions);
  EXPECT_EQ(f.versionControl.m_merged, cell);
  // The cell, its group, the temporary group and both references.
  EXPECT_EQ(f.versionControl.m_count, 5u);
  EXPECT_EQ(f.versionControl.m_data.size(), expectedLength);
  EXPECT_EQ(f.versionControl.m_data.substr(0, 4), "CELL");
  EXPECT_EQ(f.Entry(QRNSideFile::kCheckOut, *references[0]), 0);
  EXPECT_EQ(f.Entry(QRNSideFile::kCheckOut, *references[1]), 5);
  EXPECT_EQ(references[1]->GetStamp(), 5u << 24);
  EXPECT_EQ(references[0]->GetFile(0), &FullCheckInMaster());
}

TEST(CellFullCheckIn, AMasterThatDoesNotTakeTheDataIsReportedAsAFailedCheckIn) {
  FullCheckInFixture f;
  ReportCapture reports;
  auto* world = new QRNWorldSpace();
  f.handler->AddForm(world);
  QRNObjectCELL* cell = f.handler->GetCellFromCellCoord(0, 0, world, true);
  // Without a pass the check-in stops before the master is offered anything.
  cell->FullCheckIn(nullptr, f.checkOut, f.ids, f.versions);
  EXPECT_EQ(f.versionControl.m_merged, nullptr);
  EXPECT_EQ(reports.Count("Full check in failed"), 0);  // nothing without all arguments
  f.versionControl.m_merges = false;
  cell->FullCheckIn(f.versionControl.Pass(), f.checkOut, f.ids, f.versions);
  // The data did reach the master, so the warning comes from its refusal and not from a skipped
  // call.
  EXPECT_EQ(f.versionControl.m_merged, cell);
  EXPECT_EQ(reports.Count("ERROR! Full check in failed for ", int(WarningCategory::Plugins)), 1);
  EXPECT_EQ(reports.Count("The FID and FUD files may need to be updated"), 1);
}
