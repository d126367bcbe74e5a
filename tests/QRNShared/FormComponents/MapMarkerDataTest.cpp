/*
 * Checks how map marker data is saved, loaded, copied, compared, named and edited through dialog
 * controls. The fixture gives each test a working folder, captured reports and a data handler, and
 * its Load helper runs handmade sub-record bytes through the same reading path as a file. Saving
 * and loading are checked against literal bytes, then against each other. The dialog test needs no
 * resource template: it builds bare controls with the expected ids and passes the messages in by
 * hand.
 */
#include "QRNShared/ExtraData/ExtraMapMarker.h"
#include "QRNShared/ExtraData/MapMarkerData.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MapMarkerDataTest : public ::testing::Test {
 protected:
  // Byte-swapped saving and the record buffer outlive a single test, so both are reset here;
  // otherwise a swapped save would change the bytes the next test compares.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  // Loads the marker from chunks; the answer of Load.
  bool Load(MapMarkerData& data, const std::string& chunks) {
    bool loaded = false;
    bool seen = false;
    LoadSubRecords(m_folder, chunks, 40, [&](QRNFile& file) {
      // Load is entered on XMRK and reads the sub-records after it by itself. The seen flag keeps
      // a second XMRK from overwriting the first result, and without any XMRK the answer stays
      // false.
      if (!seen && file.GetChunkType() == MakeChunkID("XMRK")) {
        seen = true;
        loaded = data.Load(&file);
      }
    });
    return loaded;
  }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
};

TEST_F(MapMarkerDataTest, SavesFlagsNameAndTypeByteExact) {
  MapMarkerData data;
  data.SetVisible(true);
  data.SetCanTravelTo(true);
  data.SetName("Tarnwick");
  data.SetType(35);
  // The flag byte 0x03 is visible (1) plus can-travel (2). The name's terminator is appended by
  // hand because a std::string built from a literal stops before it.
  EXPECT_EQ(SaveSubRecords([&] { data.Save(); }),
            Bytes().Chunk("FNAM", "\x03").Chunk("FULL", std::string("Tarnwick") + '\0').Chunk("TNAM", Bytes().U16(35).Get()).Get());
  // TNAM comes last, so the final two bytes are the type: 35 is 0x0023, high byte first when
  // swapped. The explicit length 2 keeps the leading zero byte in the expected string.
  const std::string swapped = SaveSubRecords([&] { data.Save(); }, true);
  EXPECT_EQ(swapped.substr(swapped.size() - 2), std::string("\x00\x23", 2));
}

TEST_F(MapMarkerDataTest, LoadsTheSequenceAndStopsOutOfOrder) {
  struct Case {
    const char* m_name;
    std::string m_chunks;
    bool m_loaded;
    uint8_t m_flags;
    const char* m_text;
    uint16_t m_type;
  };
  // FNAM may be missing, but FULL and TNAM must follow in that order. A failed load keeps what it
  // had read up to then: with FULL left out, the flags are 1 while name and type stay empty and 0.
  // In the last row TNAM has one byte instead of two, and the type reads as 0, not 0x1A, with the
  // load still succeeding.
  const std::vector<Case> cases = {
      {"full sequence",
       Bytes().Chunk("XMRK", "").Chunk("FNAM", "\x05").Chunk("FULL", std::string("Cave") + '\0').Chunk("TNAM", Bytes().U16(4).Get()).Get(),
       true, 5, "Cave", 4},
      {"without FNAM the flags stay 0",
       Bytes().Chunk("XMRK", "").Chunk("FULL", std::string("Mine") + '\0').Chunk("TNAM", Bytes().U16(15).Get()).Get(), true,
       0, "Mine", 15},
      {"TNAM missing", Bytes().Chunk("XMRK", "").Chunk("FNAM", "\x01").Chunk("FULL", std::string("Farm") + '\0').Get(), false, 1,
       "Farm", 0},
      {"FULL out of order", Bytes().Chunk("XMRK", "").Chunk("FNAM", "\x01").Chunk("TNAM", Bytes().U16(9).Get()).Get(), false,
       1, "", 0},
      {"XMRK at the end", Bytes().Chunk("XMRK", "").Get(), false, 0, "", 0},
      {"an empty FNAM reads as 0",
       Bytes().Chunk("XMRK", "").Chunk("FNAM", "").Chunk("FULL", std::string("Rock") + '\0').Chunk("TNAM", "\x1A").Get(), true,
       0, "Rock", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    MapMarkerData data;
    EXPECT_EQ(Load(data, c.m_chunks), c.m_loaded);
    EXPECT_EQ(data.GetFlags(), c.m_flags);
    EXPECT_EQ(data.GetLoadedFlags(), c.m_flags);
    EXPECT_STREQ(data.GetName(), c.m_text);
    EXPECT_EQ(data.GetType(), c.m_type);
  }
}

TEST_F(MapMarkerDataTest, RoundTripCopyAndCompare) {
  MapMarkerData data;
  data.SetVisible(true);
  data.SetName("Greyhaven");
  data.SetType(2);
  MapMarkerData loaded;
  // Save writes no XMRK of its own, so the marker that starts loading is put in front here.
  EXPECT_TRUE(Load(loaded, Bytes().Chunk("XMRK", "").Get() + SaveSubRecords([&] { data.Save(); })));
  EXPECT_FALSE(loaded.IsNotEqual(data));

  MapMarkerData copy;
  copy.CopyFrom(data);
  EXPECT_FALSE(copy.IsNotEqual(data));
  // The loaded flags record what came from a file, so copying leaves them at 0 although the copied
  // flags have visible set.
  EXPECT_EQ(copy.GetLoadedFlags(), 0u);
  copy.SetType(3);
  EXPECT_TRUE(copy.IsNotEqual(data));
  // Restoring the type first makes the name the sole difference in the next comparison.
  copy.SetType(2);
  copy.SetName("Greyhaven Keep");
  EXPECT_TRUE(copy.IsNotEqual(data));

  ExtraMapMarker a;
  ExtraMapMarker b;
  a.GetData()->CopyFrom(data);
  EXPECT_TRUE(a.IsNotEqual(&b));
  b.GetData()->CopyFrom(data);
  EXPECT_FALSE(a.IsNotEqual(&b));
  // This is the type of the extra data itself, not the marker type, which is 2 in the copied data.
  EXPECT_EQ(a.GetType(), 44u);
}

TEST_F(MapMarkerDataTest, TypeNames) {
  EXPECT_STREQ(MapMarkerData::GetTypeName(0), "None");
  EXPECT_STREQ(MapMarkerData::GetTypeName(12), "Dragon Lair");
  EXPECT_STREQ(MapMarkerData::GetTypeName(34), "Shrine");
  // From 35 on, names come in pairs, castle at the odd index and capitol right after it, up to 51
  // and 52. The length check comes first because size() - 7 would wrap around on a shorter name.
  for (uint32_t i = 35; i <= 52; i += 2) {
    const std::string castle = MapMarkerData::GetTypeName(i);
    const std::string capitol = MapMarkerData::GetTypeName(i + 1);
    ASSERT_GT(castle.size(), 7u);
    EXPECT_EQ(castle.substr(castle.size() - 7), " Castle");
    EXPECT_EQ(capitol, castle.substr(0, castle.size() - 7) + " Capitol");
  }
  EXPECT_EQ(MapMarkerData::GetTypeName(53), nullptr);
}

TEST_F(MapMarkerDataTest, FastTravelBoxTicksAndLocksTheVisibleBox) {
  // A plain hidden window can stand in for the dialog because the dialog item functions find
  // children by control id.
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  auto child = [&](const char* cls, int id, DWORD style) {
    // For a child window the menu parameter carries the control id, widened to pointer size before
    // the cast.
    return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 50, 20, dialog, reinterpret_cast<HMENU>(intptr_t(id)),
                           nullptr, nullptr);
  };
  child("EDIT", MapMarkerData::kNameField, 0);
  HWND combo = child("COMBOBOX", MapMarkerData::kTypeCombo, CBS_DROPDOWNLIST);
  HWND visible = child("BUTTON", MapMarkerData::kVisibleBox, BS_AUTOCHECKBOX);
  child("BUTTON", MapMarkerData::kTravelBox, BS_AUTOCHECKBOX);
  child("BUTTON", MapMarkerData::kHiddenBox, BS_AUTOCHECKBOX);

  MapMarkerData data;
  data.SetType(4);
  data.LoadDialog(dialog);
  // Types 0 to 52 give 53 entries. The type is read from the item data of the selected entry, not
  // taken from its position.
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 53);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, SendMessageA(combo, CB_GETCURSEL, 0, 0), 0), 4);
  EXPECT_TRUE(IsWindowEnabled(visible));

  INT_PTR result = 0;
  // CheckDlgButton changes the box without sending a click notification, so the handler is called
  // directly afterwards.
  CheckDlgButton(dialog, MapMarkerData::kTravelBox, BST_CHECKED);
  EXPECT_TRUE(data.HandleDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(MapMarkerData::kTravelBox, BN_CLICKED), 0, &result));
  EXPECT_TRUE(data.CanTravelTo());
  EXPECT_TRUE(data.IsVisible());
  EXPECT_EQ(IsDlgButtonChecked(dialog, MapMarkerData::kVisibleBox), UINT(BST_CHECKED));
  EXPECT_FALSE(IsWindowEnabled(visible));

  CheckDlgButton(dialog, MapMarkerData::kTravelBox, BST_UNCHECKED);
  EXPECT_TRUE(data.HandleDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(MapMarkerData::kTravelBox, BN_CLICKED), 0, &result));
  EXPECT_FALSE(data.CanTravelTo());
  EXPECT_TRUE(IsWindowEnabled(visible));
  // Clearing travel unlocks the visible box but doesn't untick it.
  EXPECT_EQ(IsDlgButtonChecked(dialog, MapMarkerData::kVisibleBox), UINT(BST_CHECKED));

  // CB_SETCURSEL sends no CBN_SELCHANGE either, hence the explicit message below.
  SendMessageA(combo, CB_SETCURSEL, 12, 0);
  EXPECT_TRUE(data.HandleDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(MapMarkerData::kTypeCombo, CBN_SELCHANGE), 0, &result));
  EXPECT_EQ(data.GetType(), 12u);

  CheckDlgButton(dialog, MapMarkerData::kHiddenBox, BST_CHECKED);
  data.SaveDialog(dialog);
  // The hidden box was ticked without a message, so SaveDialog has to pick it up from the control:
  // visible 1 plus hidden 4 is 5, with travel (2) clear.
  EXPECT_EQ(data.GetFlags(), 0x5u);
  data.EnableDialog(dialog, false);
  EXPECT_FALSE(IsWindowEnabled(combo));
  DestroyWindow(dialog);
}

}  // namespace
