// The model's bound extra data: names, equality, stream round trip, clones.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXBound.h"
#include "QXMain/QXStream.h"

namespace {

class QXBoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QXStream::RegisterBlockTypes(); }

  // All six values are exact in binary floating point, so the tests can compare floats, bytes and
  // printed text without a tolerance.
  static QXBoundPtr MakeBound() {
    QXBoundPtr bound = new QXBound;
    bound->SetCenter(NiPoint3(1.0f, -2.0f, 3.5f));
    bound->SetExtents(NiPoint3(10.0f, 20.0f, 0.25f));
    return bound;
  }
  // Copies the stream's buffer into a vector and frees the original with NiFree, so callers have
  // nothing to release. It uses EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  static std::vector<uint8_t> Save(NiObject* root) {
    QXStream stream;
    stream.InsertObject(root);
    char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    std::vector<uint8_t> bytes(buffer, buffer + size);
    NiFree(buffer);
    return bytes;
  }
};

TEST_F(QXBoundTest, ABoundBuiltInCodeIsNamedBBXAndOneFromTheStreamStartsUnnamed) {
  QXBound bound;
  EXPECT_STREQ(bound.GetName().c_str(), "BBX");
  EXPECT_EQ(bound.GetCenter(), NiPoint3(0, 0, 0));
  EXPECT_EQ(bound.GetExtents(), NiPoint3(0, 0, 0));
  // Goes through the stream's factory, which knows the class only after RegisterBlockTypes. An
  // object made this way has no name yet, unlike one built with the default constructor, which is
  // named BBX.
  NiObjectPtr created = NiStream::CreateObjectByType("QXBound");
  auto* loaded = NiDynamicCast<QXBound>(static_cast<NiObject*>(created));
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(loaded->GetName().Exists());
}

TEST_F(QXBoundTest, EqualityComparesTheNameAndAllSixFloatsExactly) {
  QXBoundPtr a = MakeBound();
  QXBoundPtr b = MakeBound();
  EXPECT_TRUE(a->IsEqual(b));
  // Only the last entry is used. It turns the z extent of 0.25 into about 0.250001, a step that a
  // float can still hold at that size, so a comparison with a tolerance would wrongly report
  // equality.
  const float tiny[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1e-6f};
  // Changes one float per round, in the order centre x, y, z and then extents x, y, z, so a field
  // left out of the comparison is named in the failure text.
  for (int field = 0; field < 6; ++field) {
    QXBoundPtr changed = MakeBound();
    NiPoint3 center = changed->GetCenter();
    NiPoint3 extents = changed->GetExtents();
    // These point into the local copies, so a change reaches the bound only through the two
    // setters below.
    float* values[6] = {&center.x, &center.y, &center.z, &extents.x, &extents.y, &extents.z};
    *values[field] += field == 5 ? tiny[5] : 1.0f;
    changed->SetCenter(center);
    changed->SetExtents(extents);
    EXPECT_FALSE(a->IsEqual(changed)) << "field " << field;
  }
  QXBoundPtr renamed = MakeBound();
  renamed->SetName("Other");
  EXPECT_FALSE(a->IsEqual(renamed));
}

TEST_F(QXBoundTest, ABoundOnAModelRoundTripsWithItsNameAndExactBlockBytes) {
  NiNodePtr root = new NiNode;
  root->SetName("Root");
  QXBoundPtr bound = MakeBound();
  bound->SetName("Custom");
  ASSERT_TRUE(root->AddExtraData(bound));
  std::vector<uint8_t> bytes = Save(root);

  // After the name index the block holds centre and extents as little-endian floats.
  const float values[6] = {1.0f, -2.0f, 3.5f, 10.0f, 20.0f, 0.25f};
  // The pattern is the host's own float layout, so the match with the stream relies on a
  // little-endian host.
  const auto* floats = reinterpret_cast<const uint8_t*>(values);
  // The six floats must lie next to each other as one run of 24 bytes, with no padding or other
  // field between them.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), floats, floats + sizeof(values)), bytes.end());
  const std::string type = "QXBound";
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), type.begin(), type.end()), bytes.end());

  QXStream loader;
  ASSERT_TRUE(loader.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size())))
      << loader.GetLastErrorMessage();
  auto* loadedRoot = NiDynamicCast<NiNode>(loader.GetObjectAt(0));
  ASSERT_NE(loadedRoot, nullptr);
  EXPECT_TRUE(loadedRoot->IsEqual(root));
  // The saved name is used for the lookup, and the BBX check at the end shows that loading does
  // not bring the default name back.
  auto* loaded = NiDynamicCast<QXBound>(loadedRoot->FindExtraData("Custom"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->GetName().c_str(), "Custom");
  EXPECT_EQ(loaded->GetCenter(), NiPoint3(1.0f, -2.0f, 3.5f));
  EXPECT_EQ(loaded->GetExtents(), NiPoint3(10.0f, 20.0f, 0.25f));
  EXPECT_EQ(loadedRoot->FindExtraData("BBX"), nullptr);
}

TEST_F(QXBoundTest, ClonesOfAModelShareTheBound) {
  NiNodePtr root = new NiNode;
  QXBoundPtr bound = MakeBound();
  ASSERT_TRUE(root->AddExtraData(bound));
  NiObjectPtr clone = root->CloneWithDefaultProcess();
  auto* cloneRoot = NiDynamicCast<NiNode>(static_cast<NiObject*>(clone));
  ASSERT_NE(cloneRoot, nullptr);
  // The pointers are compared, not the values: original and clone refer to one object, so a change
  // to the bound through either model shows in both.
  EXPECT_EQ(cloneRoot->FindExtraData("BBX"), bound);
}

TEST_F(QXBoundTest, ViewerStringsShowTheClassCentreAndExtents) {
  QXBoundPtr bound = MakeBound();
  NiViewerStringsArray strings;
  bound->GetViewerStrings(&strings);
  ASSERT_GE(strings.size(), 3u);
  // The class name, centre and extents are the last three lines; anything a base class adds stands
  // before them.
  EXPECT_EQ(strings[strings.size() - 3], "QXBound");
  EXPECT_EQ(strings[strings.size() - 2], "Center = (1, -2, 3.5)");
  EXPECT_EQ(strings[strings.size() - 1], "Extents = (10, 20, 0.25)");
}

}  // namespace
