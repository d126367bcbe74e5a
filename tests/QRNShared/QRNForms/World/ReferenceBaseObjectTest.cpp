// What a reference's new base object brings: a multibound or room marker
// base gives it fresh marker extents, keeping the base it has keeps them.

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

// Each row gives a reference one built-in base, stores chosen extents, sets a second base and
// checks which extents remain. Only a change to a marker base replaces them: from XMarker to
// RoomMarker the defaults come back, while RoomMarker set again, or RoomMarker changed to XMarker,
// leaves x at 30 and z at 50.
TEST(ReferenceBaseObject, AMarkerBaseBringsFreshExtentsAndTheSameBaseKeepsThem) {
  HandlerTestScope handler;
  handler->CreateDefaultObjects();
  const NiPoint3 chosen(30.0f, 40.0f, 50.0f);
  const NiPoint3 fresh = MultiBoundMarkerData::GetDefaultHalfExtents();
  struct Case {
    const char* what;
    BuiltInForm from;
    BuiltInForm to;
    bool replaced;
  };
  const Case cases[] = {
      {"to a multibound marker", BuiltInForm::XMarker, BuiltInForm::MultiBoundMarker, true},
      {"to a room marker", BuiltInForm::XMarker, BuiltInForm::RoomMarker, true},
      {"the same marker again", BuiltInForm::RoomMarker, BuiltInForm::RoomMarker, false},
      {"to another kind", BuiltInForm::RoomMarker, BuiltInForm::XMarker, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    QRNObjectREFR reference;
    // The first base goes on before the chosen extents are stored, since a marker base brings
    // extents of its own that would otherwise overwrite them.
    reference.SetBaseObject(QRNBuiltInForms::Get(row.from));
    auto data = std::make_unique<MultiBoundMarkerData>();
    data->SetHalfExtents(chosen);
    reference.GetExtraDataList().SetMultiBoundData(std::move(data));
    reference.SetBaseObject(QRNBuiltInForms::Get(row.to));
    EXPECT_EQ(reference.GetBaseObject(), QRNBuiltInForms::Get(row.to));
    // The data is looked up again after the second base is set, because that call may have put a
    // new object in place of the one moved in above.
    const MultiBoundMarkerData* now = reference.GetExtraDataList().GetMultiBoundData();
    ASSERT_NE(now, nullptr);
    const NiPoint3& expected = row.replaced ? fresh : chosen;
    EXPECT_EQ(now->GetHalfExtents().x, expected.x);
    EXPECT_EQ(now->GetHalfExtents().z, expected.z);
  }
}
