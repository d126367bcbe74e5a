/*
 * Puts extra-data sub-records that hold one form ID through saving, loading and resolving, with
 * one table row per field. Save collects the bytes a list writes to the shared record buffer, and
 * Load wraps such bytes in a record file and hands its sub-records to LoadChunk. Loading leaves
 * the bare ID in the list; InitItem has to follow, and either turns it into the form or handle or
 * reports it and removes the entry. The byte-order switch and the record buffer are global, so
 * whatever changes them has to put them back.
 */
#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/FormsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Both values share the m_kind byte with the form types, so a row must not use a form type of 0 or
// 1: MakeTarget would build a reference for it.
constexpr uint8_t kReference = 0;  // the field names a reference (pointer)
constexpr uint8_t kHandle = 1;     // the field names a reference by handle

// One sub-record that holds a single form ID, with the form it must name.
struct FormFieldCase {
  // Exactly four characters, because the tests copy four from here whatever the length.
  const char* m_signature;
  uint8_t m_kind;  // a form type, or kReference or kHandle
  // Gets the target as a plain form; rows for references and handles convert it before they call
  // the setter.
  std::function<void(ExtraDataList&, QRNForm*)> m_set;
  // Compare the result, but don't dereference it: between LoadChunk and InitItem it is a bare form
  // ID in pointer shape, and for handle rows it is a number at all times.
  std::function<const void*(const ExtraDataList&)> m_get;  // the form (or handle value) held
  const char* m_missing;  // the warning for an ID that names nothing ("%08X" given 0x00ABCDEF)
};

// Widens the handle's number to a pointer so that handle rows and pointer rows share one getter
// type. A handle that still holds the unresolved ID 0xA10 comes out as the address 0xA10.
const void* HandleValue(const ExtraRefHandle& handle) { return reinterpret_cast<const void*>(uintptr_t(handle.GetValue())); }

// A null form, or one that is not a reference, gives the default handle.
ExtraRefHandle HandleFor(QRNForm* form) {
  ExtraRefHandle handle;
  if (form != nullptr && form->AsReference() != nullptr) form->AsReference()->GetHandle(handle);
  return handle;
}

std::vector<FormFieldCase> Cases() {
  using L = ExtraDataList;
  return {
      {"XCWT", kFormTypeWATR, [](L& l, QRNForm* f) { l.SetCellWaterType(f); }, [](const L& l) -> const void* { return l.GetCellWaterType(); },
       "Unable to find cell water type 00ABCDEF. Water data will be removed."},
      {"XCMO", kFormTypeMUSC, [](L& l, QRNForm* f) { l.SetCellMusicType(f); }, [](const L& l) -> const void* { return l.GetCellMusicType(); },
       "Unable to find cell music type 00ABCDEF. Music data will be removed."},
      {"XCCM", kFormTypeREGN, [](L& l, QRNForm* f) { l.SetCellSkyRegion(f); }, [](const L& l) -> const void* { return l.GetCellSkyRegion(); },
       "Unable to find cell sky region 00ABCDEF. Sky region data will be removed."},
      {"XOWN", kFormTypeNPC_, [](L& l, QRNForm* f) { l.SetOwner(f); }, [](const L& l) -> const void* { return l.GetOwner(); },
       "Unable to find ownership owner form 00ABCDEF. Ownership will be removed."},
      {"XGLB", kFormTypeGLOB, [](L& l, QRNForm* f) { l.SetGlobal(f); }, [](const L& l) -> const void* { return l.GetGlobal(); },
       "Unable to find ownership condition global 00ABCDEF. Ownership will be removed."},
      {"XRTM", kReference, [](L& l, QRNForm* f) { l.SetRandomTeleportMarker(f ? f->AsReference() : nullptr); },
       [](const L& l) -> const void* { return l.GetRandomTeleportMarker(); },
       "Unable to find random door teleport marker 00ABCDEF. Random door teleport marker data will be removed."},
      {"XSPC", kHandle, [](L& l, QRNForm* f) { l.SetSpawnContainer(HandleFor(f)); },
       [](const L& l) -> const void* { ExtraRefHandle h; l.GetSpawnContainer(h); return HandleValue(h); },
       "Unable to find Spawn Container 00ABCDEF. Spawn Container data will be removed."},
      {"XCIM", kFormTypeIMGS, [](L& l, QRNForm* f) { l.SetCellImageSpace(f); }, [](const L& l) -> const void* { return l.GetCellImageSpace(); },
       "Unable to find cell imagespace 00ABCDEF. ImageSpace data will be removed."},
      {"XEMI", kFormTypeLIGH, [](L& l, QRNForm* f) { l.SetEmittanceSource(f); }, [](const L& l) -> const void* { return l.GetEmittanceSource(); },
       "Unable to find emittance source 00ABCDEF. Emittance source data will be removed."},
      {"XEZN", kFormTypeECZN, [](L& l, QRNForm* f) { l.SetEncounterZone(f); }, [](const L& l) -> const void* { return l.GetEncounterZone(); },
       "Unable to find encounter zone 00ABCDEF. Encounter zone data will be removed."},
      {"XHOR", kHandle, [](L& l, QRNForm* f) { l.SetHorse(HandleFor(f)); },
       [](const L& l) -> const void* { ExtraRefHandle h; l.GetHorse(h); return HandleValue(h); },
       "Unable to find horse 00ABCDEF. Horse data will be removed."},
      {"XCAS", kFormTypeASPC, [](L& l, QRNForm* f) { l.SetCellAcousticSpace(f); }, [](const L& l) -> const void* { return l.GetCellAcousticSpace(); },
       "Unable to find cell acoustic space 00ABCDEF. AcousticSpace data will be removed."},
      {"XLCN", kFormTypeLCTN, [](L& l, QRNForm* f) { l.SetLocation(f); }, [](const L& l) -> const void* { return l.GetLocation(); },
       "Unable to find location 00ABCDEF. Location data will be removed."},
      {"XLRT", kFormTypeLCRT, [](L& l, QRNForm* f) { l.SetLocationRefType(f); }, [](const L& l) -> const void* { return l.GetLocationRefType(); },
       "Unable to find location ref type 00ABCDEF. Ref type data will be removed."},
      {"XLIB", kFormTypeLVLI, [](L& l, QRNForm* f) { l.SetLeveledItemBase(f); }, [](const L& l) -> const void* { return l.GetLeveledItemBase(); },
       "Unable to find leveled item base 00ABCDEF. Ref leveled item data will be removed."},
      {"XILL", kFormTypeFLST, [](L& l, QRNForm* f) { l.SetLockList(f); }, [](const L& l) -> const void* { return l.GetLockList(); },
       "Unable to find lock list form 00ABCDEF for cell '' (00000900). Lock List will be removed."},
      {"XTNM", kFormTypeMESG, [](L& l, QRNForm* f) { l.SetTeleportName(f); }, [](const L& l) -> const void* { return l.GetTeleportName(); },
       "Unable to find teleport name (00ABCDEF). Data will be removed."},
      {"XATR", kHandle, [](L& l, QRNForm* f) { l.SetAttachRef(HandleFor(f)); },
       [](const L& l) -> const void* {
         // This row reads the extra itself, so a list without one has to be caught here before
         // GetValue is called.
         const auto* extra = l.Find<ExtraAttachRef>();
         return extra != nullptr ? HandleValue(extra->GetValue()) : nullptr;
       },
       "Unable to find attach ref 00ABCDEF. Attach ref data will be removed."},
  };
}

// Members are destroyed in reverse order, so m_owner goes while the handler scope, the report
// capture and the folder still exist.
class ExtraDataFormFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    // The XILL row's warning prints the owner's ID as 00000900, so this number and that text have
    // to change together.
    m_owner.SetFormID(0x900, false);
  }
  void TearDown() override {
    // Save resets both on its normal path; this covers a test that is left halfway, so the next
    // one starts in the native byte order with no open record.
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  // Returns the sub-records alone. The header passed to Begin can stay zeroed because its bytes
  // are skipped in the copy.
  static std::string Save(const ExtraDataList& list, bool swapped) {
    QRNRecordHeader header{};
    QRNRecordBuffer::Begin(header);
    // The switch is on for SaveChunks alone; left on, it would also reverse what later saves
    // write.
    SetByteSwappedSave(swapped);
    list.SaveChunks();
    SetByteSwappedSave(false);
    // The copy has to come before Free, as GetData points into the buffer. It takes an explicit
    // length because the data contains zero bytes: a single field gives 4 bytes of signature, 2 of
    // length and 4 of ID, 10 in all.
    std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()) + QRNRecordBuffer::kHeaderSize,
                      QRNRecordBuffer::GetLength() - QRNRecordBuffer::kHeaderSize);
    QRNRecordBuffer::Free();
    return bytes;
  }
  // chunks is one record's data, in the file's byte order (swap: the other one).
  void Load(ExtraDataList& list, const std::string& chunks, bool swap) {
    // The header's five words and two 16-bit values, each reversed in the other byte order.
    const uint32_t words[5] = {MakeChunkID("REFR"), uint32_t(chunks.size()), 0, 0x990, 0};
    Bytes header;
    // With swap set, a data size of 10 (0x0000000A) is written as 0x0A000000, and the file turns
    // it back to 10 while reading.
    for (uint32_t word : words) header.U32(swap ? __builtin_bswap32(word) : word);
    // 40 is 0x0028 and becomes 0x2800 when reversed; the closing 0 reads the same either way. The
    // header comes to 5 * 4 + 2 * 2 = 24 bytes.
    header.U16(swap ? __builtin_bswap16(40) : 40).U16(0);
    // Written under Data/ but opened by its bare name, as QRNFile looks for it in the Data folder.
    m_folder.Write("Data/Fields.qdp", header.Get() + chunks);
    QRNFile file("Fields.qdp");
    // A failed ASSERT leaves only this helper; the calling test goes on with a list that has
    // nothing loaded.
    ASSERT_TRUE(file.OpenForRead());
    // Needed before ReadNextRecord, since the record header is reversed as well as the
    // sub-records.
    file.SetNeedsByteSwap(swap);
    ASSERT_TRUE(file.ReadNextRecord());
    // The first sub-record is already current after ReadNextRecord, so its type is taken before
    // NextChunk is called. A type of 0 ends the loop, for a record without data as well as after
    // the last sub-record.
    for (uint32_t code = file.GetChunkType(); code != 0; code = file.NextChunk() ? file.GetChunkType() : 0) {
      list.LoadChunk(&file, &m_owner);
    }
    file.CloseQRN();
  }
  // The form can be found by its ID once SetFormID has run, which is how InitItem gets to it. The
  // caller owns it and has to keep it alive while lists still refer to it.
  std::unique_ptr<QRNForm> MakeTarget(uint8_t kind, uint32_t formID) {
    std::unique_ptr<QRNForm> form;
    if (kind == kReference || kind == kHandle) {
      form = std::make_unique<QRNObjectREFR>();
    } else {
      form = std::make_unique<QRNPlaceholderForm>(kind);
    }
    form->SetFormID(formID, false);
    return form;
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  QRNObjectREFR m_owner;
};

}  // namespace

TEST_F(ExtraDataFormFieldsTest, EachFormFieldIsOneWordThatRoundTripsInBothByteOrders) {
  for (const FormFieldCase& c : Cases()) {
    SCOPED_TRACE(c.m_signature);
    std::unique_ptr<QRNForm> target = MakeTarget(c.m_kind, 0xA10);
    ExtraDataList list;
    c.m_set(list, target.get());
    const std::string sig(c.m_signature, 4);
    // Native order puts the lowest byte first: the signature, 04 00 for the length, then 10 0A 00
    // 00 for the ID.
    EXPECT_EQ(Save(list, false), Bytes().Raw(sig).U16(4).U32(0xA10).Get());
    const std::string swapped = Save(list, true);
    // A signature is written as one 32-bit word, so the other byte order turns its letters round:
    // XCWT becomes TWCX.
    const std::string reversedSig(sig.rbegin(), sig.rend());
    // The length 6 is spelled out because the literal starts with a zero byte and would otherwise
    // end there.
    EXPECT_EQ(swapped, reversedSig + std::string("\0\4\0\0\x0A\x10", 6));
    for (bool swap : {false, true}) {
      ExtraDataList loaded;
      Load(loaded, swap ? swapped : Save(list, false), swap);
      EXPECT_EQ(uintptr_t(c.m_get(loaded)), uintptr_t(0xA10)) << "stored raw until resolved";
      loaded.InitItem(&m_owner);
      // Compared with the source list, not with target, because handle rows return a handle value
      // and not the form's address.
      EXPECT_EQ(c.m_get(loaded), c.m_get(list));
      // CompareList returns true for a difference, so false is the match wanted here.
      EXPECT_FALSE(list.CompareList(&loaded));
      // Resolving also enters the owner among the target's users, for handle rows as well as for
      // pointer rows.
      ASSERT_NE(target->GetUsers(), nullptr);
      EXPECT_TRUE(target->GetUsers()->Contains(&m_owner));
    }
  }
}

TEST_F(ExtraDataFormFieldsTest, AFormFieldThatNamesNothingIsReportedAndRemoved) {
  for (const FormFieldCase& c : Cases()) {
    SCOPED_TRACE(c.m_signature);
    ExtraDataList loaded;
    Load(loaded, Bytes().Raw(std::string(c.m_signature, 4)).U16(4).U32(0x00ABCDEF).Get(), false);
    // The entry is still there after loading: an unknown ID is noticed in InitItem, not in
    // LoadChunk.
    EXPECT_EQ(loaded.ItemsInList(), 1u);
    loaded.InitItem(&m_owner);
    // The capture gathers reports over the whole loop, so a count of 1 holds only while the rows'
    // warnings differ from one another.
    EXPECT_EQ(m_reports.Count(c.m_missing, int(WarningCategory::MasterFile)), 1);
    EXPECT_EQ(loaded.ItemsInList(), 0u);
  }
}

// The ID 0xA20 does exist here, but as a MISC form where XGLB needs a GLOB, and the outcome is the
// same as for an unknown ID.
TEST_F(ExtraDataFormFieldsTest, AFormOfTheWrongKindCountsAsMissing) {
  std::unique_ptr<QRNForm> misc = MakeTarget(kFormTypeMISC, 0xA20);
  ExtraDataList loaded;
  Load(loaded, Bytes().Chunk("XGLB", Bytes().U32(0xA20).Get()).Get(), false);
  loaded.InitItem(&m_owner);
  // Only the start of the warning is given; Count accepts a part of the text.
  EXPECT_EQ(m_reports.Count("Unable to find ownership condition global 00000A20."), 1);
  EXPECT_EQ(loaded.GetGlobal(), nullptr);
  // The rejected form must not list the owner as a user, so the type check has to come before the
  // user is recorded.
  EXPECT_EQ(misc->GetUsers(), nullptr);
}
