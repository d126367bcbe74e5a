// Shared materials: one instance per value set, unique copies by stamp,
// collisions moved to the next key, entries dropped with the last reference.

#include "ShaderTestSupport.h"

#include "QXCore/QXCRC32.h"


using namespace ShaderTest;

namespace {

// A material whose key is always the same: every other value set collides with it.
class CollidingMaterial : public QXShaderMaterial {
 public:
  // Create gives a copy the type of its source, so a copy made through it keeps the constant key
  // too.
  QXShaderMaterial* Create() const override { return new CollidingMaterial; }
  // The argument is ignored, so different values and stamps all lead to the same first key.
  uint32_t ComputeCRC32(uint32_t) const override { return 0x1234u; }
};

// A lighting-style material of feature 5.
class FeatureFiveMaterial : public QXShaderMaterial {
 public:
  QXShaderMaterial* Create() const override { return new FeatureFiveMaterial; }
  int32_t GetFeature() const override { return 5; }
};

// Entries in the cache may outlive a single test, so the tests compare GetCount() with an earlier
// reading and not with a fixed number, and they release what they acquire.
class MaterialCacheTest : public ShaderFixture {};

}  // namespace

TEST_F(MaterialCacheTest, SharingUniqueStampsFeatureFiveAndReacquiring) {
  QXShaderMaterial wanted;
  wanted.m_fTexCoordOffsetU = 0.25f;
  wanted.m_fTexCoordScaleV = 2.0f;
  QXShaderMaterial second;
  second.CopyFrom(&wanted);
  second.m_fCurrentOffsetU = 9.0f;  // the second pairs are not compared

  struct Step {
    const char* what;
    QXShaderMaterial* material;
    uint32_t expectedStamp;
  };
  // The first Acquire puts a copy of wanted into the cache; the second finds that copy by its
  // values and only adds a reference.
  QXShaderMaterial* shared = QXShaderMaterialCache::Acquire(&wanted, false, false);
  QXShaderMaterial* sharedAgain = QXShaderMaterialCache::Acquire(&second, false, false);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared, sharedAgain);
  EXPECT_EQ(shared->GetRefCount(), 2u);
  EXPECT_EQ(wanted.GetRefCount(), 0u);  // the cache keeps its own copy
  // A cache member acquired again is itself, one more reference.
  EXPECT_EQ(QXShaderMaterialCache::Acquire(shared, false, false), shared);
  EXPECT_EQ(shared->GetRefCount(), 3u);

  QXShaderMaterial* unique1 = QXShaderMaterialCache::Acquire(&wanted, true, false);
  QXShaderMaterial* unique2 = QXShaderMaterialCache::Acquire(&wanted, true, false);
  QXShaderMaterial* unique3 = QXShaderMaterialCache::Acquire(&wanted, true, true);
  // The stamps run on from wherever earlier calls left them, so the first one is read here and the
  // next two are expected relative to it.
  const uint32_t first = unique1->GetUniqueStamp();
  EXPECT_NE(unique1, unique2);
  EXPECT_NE(unique1, shared);
  EXPECT_EQ(unique2->GetUniqueStamp(), first + 1);
  // The third argument sets the top bit of the stamp, while the counter below it goes on by one as
  // before.
  EXPECT_EQ(unique3->GetUniqueStamp(), (first + 2) | 0x80000000u);

  FeatureFiveMaterial feature;
  QXShaderMaterial* f1 = QXShaderMaterialCache::Acquire(&feature, false, false);
  QXShaderMaterial* f2 = QXShaderMaterialCache::Acquire(&feature, false, false);
  // A material of feature 5 is not shared even when no unique copy is asked for: two equal
  // requests give two objects, with a stamp other than 0.
  EXPECT_NE(f1, f2);
  EXPECT_NE(f1->GetUniqueStamp(), 0u);

  for (QXShaderMaterial* m : {unique1, unique2, unique3, f1, f2}) QXShaderMaterialCache::Release(m);

  // The last reference removes the entry; the same values come back under the same key.
  const uint32_t key = shared->GetCacheKey();
  const uint32_t before = QXShaderMaterialCache::GetCount();
  // shared was acquired three times, so three releases bring it to zero and take away exactly one
  // entry.
  for (int i = 0; i < 3; ++i) QXShaderMaterialCache::Release(shared);
  EXPECT_EQ(QXShaderMaterialCache::GetCount(), before - 1);
  QXShaderMaterial* again = QXShaderMaterialCache::Acquire(&wanted, false, false);
  EXPECT_EQ(again->GetCacheKey(), key);
  EXPECT_EQ(again->GetRefCount(), 1u);
  QXShaderMaterialCache::Release(again);
  EXPECT_EQ(m_reports.Count("Bad refcount"), 0);
}

TEST_F(MaterialCacheTest, ACollisionMovesToTheNextFreeKey) {
  CollidingMaterial a, b;
  b.m_fTexCoordOffsetU = 1.0f;
  QXShaderMaterial* first = QXShaderMaterialCache::Acquire(&a, false, false);
  QXShaderMaterial* second = QXShaderMaterialCache::Acquire(&b, false, false);
  EXPECT_EQ(first->GetCacheKey(), 0x1234u);
  // 0x1234 is held by a material with other values, so the search goes on to 0x1234 + 1.
  EXPECT_EQ(second->GetCacheKey(), 0x1235u);
  EXPECT_NE(first, second);
  // Equal values still find the first.
  QXShaderMaterial* firstAgain = QXShaderMaterialCache::Acquire(&a, false, false);
  EXPECT_EQ(firstAgain, first);
  // firstAgain is the same object as first, but with a reference of its own, so it is released as
  // well.
  for (QXShaderMaterial* m : {first, second, firstAgain}) QXShaderMaterialCache::Release(m);
}

TEST_F(MaterialCacheTest, ReleasingAtCountZeroReportsBadRefcountAndChangesNothing) {
  QXShaderMaterial* material = SharedMaterial(77);
  const uint32_t count = QXShaderMaterialCache::GetCount();
  QXShaderMaterialCache::Release(material);  // gone now
  EXPECT_EQ(QXShaderMaterialCache::GetCount(), count - 1);
  QXShaderMaterial loose;
  // loose is on the stack, was not acquired and has count 0. The release must stop at the report:
  // counting down would wrap the unsigned count, and deleting would free an object that is not on
  // the heap.
  QXShaderMaterialCache::Release(&loose);
  EXPECT_EQ(m_reports.Count("Bad refcount"), 1);
  EXPECT_EQ(loose.GetRefCount(), 0u);
  EXPECT_EQ(QXShaderMaterialCache::GetCount(), count - 1);
}

TEST_F(MaterialCacheTest, TheKeyIsTheCRCOfTheTwentyFourBytesInTheirLayout) {
  QXShaderMaterial material;
  material.m_fTexCoordOffsetU = 1.0f;  // 0x3F800000
  // The bytes are little-endian, so 1.0 is 00 00 80 3F. They hold the offset pair 1 and 0, two
  // more values of 1.0 that a new material has, the argument 7 as four bytes, and four zero bytes.
  uint8_t bytes[24] = {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 7, 0, 0, 0, 0, 0, 0, 0};
  uint32_t expected = 0;
  CalculateCRC32(expected, bytes, sizeof(bytes));
  EXPECT_EQ(material.ComputeCRC32(7), expected);
}

TEST_F(MaterialCacheTest, APropertysMaterialIsSharedAndSetMaterialNullReleasesIt) {
  NiPointer<TestProperty> a = new TestProperty, b = new TestProperty;
  ASSERT_NE(a->GetMaterial(), nullptr);
  // A new property starts with the one shared base material, not with none.
  EXPECT_EQ(a->GetMaterial(), QXShaderMaterial::GetBaseDefault());
  QXShaderMaterial* material = SharedMaterial(5);
  a->SetMaterial(material);
  b->SetMaterial(material);
  EXPECT_EQ(a->GetMaterial(), b->GetMaterial());
  // Three references: the one SharedMaterial returned and one for each property.
  EXPECT_EQ(material->GetRefCount(), 3u);
  a->SetMaterial(nullptr);
  EXPECT_EQ(a->GetMaterial(), nullptr);
  EXPECT_EQ(material->GetRefCount(), 2u);
  // Dropping the last pointer to b destroys the property, which gives its reference back just as
  // SetMaterial(nullptr) did for a.
  b = nullptr;
  EXPECT_EQ(material->GetRefCount(), 1u);
  QXShaderMaterialCache::Release(material);
}
