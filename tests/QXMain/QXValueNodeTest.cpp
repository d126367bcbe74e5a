/*
 * Checks a node that carries a number and a flag byte: reading the number from the node's name,
 * the billboard mode during a parent's Update, saving and loading, comparing, cloning and the
 * viewer strings. The save and load test compares bytes, so it depends on the order in which the
 * fields are written.
 */
#include "QXMain/QXValueNode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ModelStreamTestSupport.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXStream.h"

namespace {

class QXValueNodeTest : public ::testing::Test {
 protected:
  // Loading creates blocks by their registered type, so registration has to precede the tests.
  static void SetUpTestSuite() { QXStream::RegisterBlockTypes(); }
};

TEST_F(QXValueNodeTest, ParsesTheTrailingRunOfTheName) {
  // The trailing run takes digits, # and @, and its number ends at the first sign that is no
  // digit: Lamp7#2 has the run 7#2 and gives 7, Torch#3 has #3 and gives 0. Without a run the
  // value is still set to 0, which the 99 put in beforehand makes visible.
  struct Case {
    const char* name;
    int32_t value;
    bool found;
  } const cases[] = {
      {"Torch25", 25, true}, {"Torch", 0, false}, {"Torch#3", 0, true},
      {"12", 12, true},      {"Lamp@7", 0, true}, {"Lamp7#2", 7, true},
  };
  for (const Case& c : cases) {
    QXValueNodePtr node = new QXValueNode;
    node->SetValue(99);
    node->SetName(c.name);
    EXPECT_EQ(node->ParseValueFromName(), c.found) << c.name;
    EXPECT_EQ(node->GetValue(), c.value) << c.name;
  }
}

TEST_F(QXValueNodeTest, BillboardKeepsWorldRotationUprightUnderARotatedParent) {
  NiNodePtr parent = new NiNode;
  const float c = std::cos(1.0f);
  const float s = std::sin(1.0f);
  const NiMatrix3 rotation(NiPoint3(c, -s, 0.0f), NiPoint3(s, c, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
  parent->SetRotate(rotation);
  QXValueNode* node = new QXValueNode;
  node->SetTranslate(NiPoint3(10.0f, 0.0f, 0.0f));
  node->SetBillboard(true);
  parent->AttachChild(node);
  parent->Update(0.0f);
  // Only the rotation is held; the parent's turn still moves the node's position.
  EXPECT_EQ(node->GetWorldRotate(), NiMatrix3::IDENTITY);
  const NiPoint3 expected = rotation * NiPoint3(10.0f, 0.0f, 0.0f);
  EXPECT_NEAR(node->GetWorldTranslate().x, expected.x, 1e-5f);
  EXPECT_NEAR(node->GetWorldTranslate().y, expected.y, 1e-5f);

  node->SetBillboard(false);
  parent->Update(1.0f);
  // This equals the parent's rotation only if the local one is still the identity, so billboard
  // mode must not write to it.
  EXPECT_EQ(node->GetWorldRotate(), rotation);
}

TEST_F(QXValueNodeTest, RoundTripKeepsValueAndEveryFlagBit) {
  QXValueNodePtr node = new QXValueNode;
  node->SetName("Node");
  node->SetValue(-42);
  node->SetFlags(0xA5);
  const std::vector<uint8_t> file = ModelStreamTest::Save(node);
  // The block ends with four bytes of value and one of flags.
  const std::vector<uint8_t> tail = ModelStreamTest::LastBlock(file, 5);
  EXPECT_EQ(tail, ModelStreamTest::Bytes().I32(-42).U8(0xA5).Data());
  NiObjectPtr loaded = ModelStreamTest::Load(file);
  auto* copy = NiDynamicCast<QXValueNode>(static_cast<NiObject*>(loaded));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetValue(), -42);
  EXPECT_EQ(copy->GetFlags(), 0xA5);
  EXPECT_TRUE(copy->IsEqual(node));
  EXPECT_EQ(ModelStreamTest::Save(copy), file);
}

TEST_F(QXValueNodeTest, ParticleSystemIsHeldButNotCompared) {
  QXValueNodePtr a = new QXValueNode;
  QXValueNodePtr b = new QXValueNode;
  NiObjectPtr system = new QXValueNode;  // any kit object stands in for the particle system
  a->SetMasterParticleSystem(system);
  EXPECT_EQ(system->GetRefCount(), 2u);
  EXPECT_TRUE(a->IsEqual(b));
  b->SetValue(1);
  EXPECT_FALSE(a->IsEqual(b));

  NiCloningProcess process;
  NiObjectPtr clone = a->CreateClone(process);
  EXPECT_EQ(static_cast<QXValueNode*>(static_cast<NiObject*>(clone))->GetMasterParticleSystem(), system);
  // The clone shares the system instead of copying it: the local pointer, a and the clone each
  // hold one count.
  EXPECT_EQ(system->GetRefCount(), 3u);
  a->SetMasterParticleSystem(nullptr);
  EXPECT_EQ(system->GetRefCount(), 2u);
}

TEST_F(QXValueNodeTest, ViewerStringsShowValueAndBillboard) {
  QXValueNodePtr node = new QXValueNode;
  node->SetValue(7);
  node->SetBillboard(true);
  NiViewerStringsArray strings;
  node->GetViewerStrings(&strings);
  ASSERT_GE(strings.size(), 3u);
  // Other strings may come before these, so the expected ones are counted from the end.
  EXPECT_EQ(strings[strings.size() - 3], "--- QXValueNode ---");
  EXPECT_EQ(strings[strings.size() - 2], "价值 = 7");
  EXPECT_EQ(strings.back(), "Billboard = true");
}

}  // namespace
