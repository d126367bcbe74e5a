// Directional materials: which triangles face the material, which shapes are
// converted and swapped into their parents, the projection each shape keeps,
// and the material's properties and values handed to the shapes.

#include "ShaderTestSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXLODMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXMaterialObject.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

using namespace ShaderTest;

namespace {

// One triangle per normal; all three vertices of a triangle share its normal.
NiPointer<NiTriShapeData> FacingData(const std::vector<NiPoint3>& normals) {
  // Triangles share no vertices, so triangle t owns vertices 3t to 3t + 2 and a chosen triangle
  // can be told by its indices.
  std::vector<NiPoint3> positions, vertexNormals;
  std::vector<uint16_t> indices;
  for (const NiPoint3& normal : normals) {
    for (int corner = 0; corner < 3; ++corner) {
      // Must come before the position is added: the current size is the index that the new vertex
      // will get.
      indices.push_back(static_cast<uint16_t>(positions.size()));
      // The corners of a triangle lie on one line, (0,0), (1,1), (2,2) for the first, so the
      // positions give no face normal and the facing can come only from the vertex normals.
      positions.emplace_back(static_cast<float>(corner), static_cast<float>(positions.size()), 0.0f);
      vertexNormals.push_back(normal);
    }
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(static_cast<uint16_t>(positions.size()), positions.data(), vertexNormals.data(), nullptr, nullptr, 0);
  data->SetTriangles(static_cast<uint16_t>(normals.size()), indices.data());
  return data;
}

const NiPoint3 kUp(0, 0, 1);
// Unit length, halfway between up and north: its product with up is 0.7071, the cosine of 45
// degrees.
const NiPoint3 kTilted(0, 0.70710678f, 0.70710678f);
const NiPoint3 kSide(1, 0, 0);
const NiPoint3 kDown(0, 0, -1);
const NiPoint3 kNorth(0, 1, 0);

// Gives the tests a device for building index buffers and a material pointing straight down. The
// device is handed to the utilities as shared state, so its lifetime is tied to the set-up and
// tear-down of a single test.
class DirectionalMaterialTest : public ShaderFixture {
 protected:
  void SetUp() override {
    ShaderFixture::SetUp();
    CreateTestDevice(D3DDEVTYPE_NULLREF, &m_direct3D, &m_device);
    QXMultiIndexTriShapeUtils::SetDevice(m_device);
    m_material.SetDirection(NiPoint3(0, 0, -1));  // falls from above: upward faces take it
  }
  void TearDown() override {
    // Taken away from the utilities before the release, so that they do not keep a pointer to a
    // freed device.
    QXMultiIndexTriShapeUtils::SetDevice(nullptr);
    // Creating the device may have failed, which leaves the pointers null.
    if (m_device != nullptr) m_device->Release();
    if (m_direct3D != nullptr) m_direct3D->Release();
    ShaderFixture::TearDown();
  }

  // A node holding a shape over data with a lighting property.
  static NiPointer<NiNode> NodeWith(NiTriShape* shape) {
    NiPointer<NiNode> node = new NiNode;
    // The property has to be there before a material is applied: a shape without one is reported
    // and left alone.
    shape->SetShaderProperty(new QXLightingShaderProperty);
    node->AttachChild(shape);
    // Brings the world transforms up to date after attaching.
    node->Update(0.0f);
    return node;
  }

  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  QXMaterialObject m_material;
};

}  // namespace

TEST_F(DirectionalMaterialTest, TrianglesFacingTheMaterialWithinTheAngleAreSelected) {
  // Applied to a normal, the rows swap axes: the new z is the old y. North (0, 1, 0) becomes (0,
  // 0, 1), while up becomes (0, -1, 0).
  NiMatrix3 northUp;  // the reference's +y is the world's up
  northUp.SetRow(0, NiPoint3(1, 0, 0));
  northUp.SetRow(1, NiPoint3(0, 0, -1));
  northUp.SetRow(2, NiPoint3(0, 1, 0));
  struct Case {
    uint32_t angle;
    bool rotated;
    uint32_t triangles;  // of up, tilted, side, down, north
  };
  // A triangle is taken when its normal's product with up exceeds the cosine of the angle. At 30
  // degrees the threshold is 0.866, so tilted with 0.707 fails; at 50 it is 0.643 and tilted
  // passes; at 100 it is -0.174, which lets in the products of 0. In the rotated case tilted still
  // gives only 0.707.
  const Case cases[] = {
      {0, false, 0},    // cos 0 = 1: no normal exceeds it
      {30, false, 1},   // up only
      {50, false, 2},   // and the face tilted by 45 degrees
      {90, false, 2},   // threshold 0: faces at right angles stay out
      {100, false, 4},  // side and north join
      {180, false, 5},  // everything, the face turned away too
      {30, true, 1},    // rotated reference: north faces look up
  };
  // Each case builds a new shape and node, because a successful call replaces the shape in its
  // node.
  for (const Case& c : cases) {
    NiPointer<NiTriShape> shape = new NiTriShape(FacingData({kUp, kTilted, kSide, kDown, kNorth}));
    NiPointer<NiNode> node = NodeWith(shape);
    NiTransform transform;
    if (c.rotated) transform.m_Rotate = northUp;
    const bool applied = QXMultiIndexTriShapeUtils::ApplyDirectionalMaterial(node, transform, &m_material, c.angle);
    // The call returns whether some shape took the material, not merely whether it ran.
    EXPECT_EQ(applied, c.triangles != 0) << c.angle;
    auto* converted = NiDynamicCast<QXMultiIndexTriShape>(node->GetAt(0));
    if (c.triangles == 0) {
      EXPECT_EQ(converted, nullptr) << c.angle;
      continue;
    }
    ASSERT_NE(converted, nullptr) << c.angle;
    EXPECT_EQ(converted->GetAdditionalTriangleCount(), c.triangles) << c.angle;
  }
  // The rotated reference chooses the north face (indices 3 to 5).
  NiPointer<NiTriShape> shape = new NiTriShape(FacingData({kUp, kNorth}));
  NiPointer<NiNode> node = NodeWith(shape);
  NiTransform transform;
  transform.m_Rotate = northUp;
  ASSERT_TRUE(QXMultiIndexTriShapeUtils::ApplyDirectionalMaterial(node, transform, &m_material, 30));
  auto* converted = NiDynamicCast<QXMultiIndexTriShape>(node->GetAt(0));
  ASSERT_NE(converted, nullptr);
  // Three 16-bit indices make 6 bytes. Bytes 0 and 4 are the low bytes of the first and third
  // index, so 3 and 5 name the second triangle, the north one.
  const std::vector<uint8_t>& bytes = converted->GetAdditionalIndexBuffer()->GetBytes();
  ASSERT_EQ(bytes.size(), 6u);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[4], 5);
}

TEST_F(DirectionalMaterialTest, AConvertedShapeReplacesTheOldOneInItsParentWithItsList) {
  NiPointer<NiTriShape> shape = new NiTriShape(FacingData({kUp, kDown}));
  shape->SetName("rock");
  NiPointer<NiNode> node = NodeWith(shape);
  NiPointer<NiTriShape> other = new NiTriShape(FacingData({kDown}));
  other->SetShaderProperty(new QXLightingShaderProperty);
  node->AttachChild(other);
  // Fetched before the conversion, to show below that the new shape carries the same property
  // object and not a copy.
  NiProperty* property = shape->GetShaderProperty();

  ASSERT_TRUE(QXMultiIndexTriShapeUtils::ApplyDirectionalMaterial(node, NiTransform(), &m_material, 45));
  // The new shape takes over slot 0 instead of being appended, so the array does not grow and the
  // other shape keeps slot 1.
  ASSERT_EQ(node->GetArrayCount(), 2u);
  ASSERT_TRUE(NiIsExactKindOf(&QXMultiIndexTriShape::ms_RTTI, node->GetAt(0)));
  auto* converted = static_cast<QXMultiIndexTriShape*>(node->GetAt(0));
  EXPECT_EQ(converted->GetParent(), static_cast<NiNode*>(node));
  // The old shape outlives its removal only because the test holds a reference; it must no longer
  // name the node as its parent.
  EXPECT_EQ(shape->GetParent(), nullptr);
  EXPECT_STREQ(converted->GetName().c_str(), "rock");
  EXPECT_EQ(converted->GetShaderProperty(), property);
  EXPECT_EQ(converted->GetAdditionalTriangleCount(), 1u);
  // The list is kept under the material key, and the threshold with the shape.
  NiPoint3 direction(0, 0, 1);
  // The key is packed from the direction towards the material, (0, 0, 1), the opposite of the (0,
  // 0, -1) set on it, together with the angle in degrees.
  const uint32_t key = QXMultiIndexTriShapeUtils::PackMaterialKey(direction, 45);
  QXMultiIndexTriShapeData* data = converted->GetMultiIndexData();
  ASSERT_NE(data, nullptr);
  // (a buffer added under the same key finds the shape's entry and is released)
  EXPECT_EQ(data->GetAdditionalLists().Add(key, 1, QXMultiIndexTriShapeUtils::CreateIndexBuffer(3, nullptr)),
            converted->GetAdditionalTriListIndex());
  // The shape stores the cosine of the angle, about 0.7071, and not the 45 itself.
  EXPECT_NEAR(converted->GetMaterialValue(QXMultiIndexTriShape::kThresholdValue), std::cos(45.0f * 3.14159265f / 180.0f),
              1e-5f);
  // The shape with nothing facing the material stays as it was.
  EXPECT_EQ(node->GetAt(1), static_cast<NiAVObject*>(other));
}

TEST_F(DirectionalMaterialTest, OnlyEligibleShapesAreConverted) {
  // The kinds differ in the class of the shape, in its property or in a flag of its data. The
  // geometry is the same for all of them, so the outcome depends on the kind alone.
  enum class Kind { Plain, LOD, Multi, NoProperty, OtherProperty, SkippedData, MarkedPlain, MarkedMulti };
  struct Case {
    Kind kind;
    bool converted;
    const char* report;
  };
  const Case cases[] = {
      {Kind::Plain, true, nullptr},
      {Kind::LOD, true, nullptr},
      {Kind::Multi, true, nullptr},
      {Kind::NoProperty, false, "Empty shader property on geometry causing invalid state."},
      {Kind::OtherProperty, false, nullptr},
      {Kind::SkippedData, false, nullptr},
      {Kind::MarkedPlain, false, nullptr},  // the property carries a material already
      {Kind::MarkedMulti, true, nullptr},
  };
  for (const Case& c : cases) {
    // Reports are counted per case, so those of earlier kinds must go first.
    m_reports.Clear();
    // Faces up, down and up: at 10 degrees the threshold is about 0.985, and two of the three
    // triangles pass.
    NiPointer<NiTriShapeData> data = FacingData({kUp, kDown, kUp});
    NiPointer<NiTriShape> shape;
    if (c.kind == Kind::LOD) {
      auto* lod = new QXLODTriShape(data);
      // One triangle per level, so level 0 holds the first up face, level 1 the down face and
      // level 2 the second up face.
      lod->SetLevelSize(0, 1);
      lod->SetLevelSize(1, 1);
      lod->SetLevelSize(2, 1);
      shape = lod;
    } else if (c.kind == Kind::Multi || c.kind == Kind::MarkedMulti) {
      NiPointer<NiTriShape> source = new NiTriShape(data);
      shape = new QXMultiIndexTriShape(source);
    } else {
      shape = new NiTriShape(data);
    }
    NiPointer<NiNode> node = new NiNode;
    node->AttachChild(shape);
    if (c.kind == Kind::OtherProperty) {
      shape->SetShaderProperty(new TestProperty);
    } else if (c.kind != Kind::NoProperty) {
      NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
      // Flag 26 is what a property gets when a material is applied to it. It rules out a plain
      // shape but not one that is already multi-index.
      if (c.kind == Kind::MarkedPlain || c.kind == Kind::MarkedMulti) property->SetFlag(26, true);
      shape->SetShaderProperty(property);
    }
    // Set on the shared geometry data rather than on the shape, and only after the shape was
    // built.
    if (c.kind == Kind::SkippedData) data->SetDataFlags(0x200);

    const bool applied = QXMultiIndexTriShapeUtils::ApplyDirectionalMaterial(node, NiTransform(), &m_material, 10);
    EXPECT_EQ(applied, c.converted) << static_cast<int>(c.kind);
    auto* converted = NiDynamicCast<QXMultiIndexTriShape>(node->GetAt(0));
    // Checking the class alone would prove nothing for the two multi-index kinds, which have it
    // from the start; the count of 2 shows that the list was built.
    EXPECT_EQ(converted != nullptr && converted->GetAdditionalTriangleCount() == 2, c.converted)
        << static_cast<int>(c.kind);
    if (c.kind == Kind::Multi) {
      // No replacement is made for this kind, so pointers to the shape stay good.
      EXPECT_EQ(node->GetAt(0), static_cast<NiAVObject*>(shape));  // used as it is
    }
    if (c.kind == Kind::LOD) {
      ASSERT_TRUE(NiIsExactKindOf(&QXLODMultiIndexTriShape::ms_RTTI, node->GetAt(0)));
      auto* lod = static_cast<QXLODMultiIndexTriShape*>(node->GetAt(0));
      // The second list is split by level as well: the down face of level 1 drops out, which gives
      // 1, 0 and 1. A level may end up empty.
      EXPECT_EQ(lod->GetLevelSize(0, 1), 1u);
      EXPECT_EQ(lod->GetLevelSize(1, 1), 0u);
      EXPECT_EQ(lod->GetLevelSize(2, 1), 1u);
    }
    if (c.report != nullptr) {
      EXPECT_EQ(m_reports.Count(c.report), 1) << static_cast<int>(c.kind);
    }
  }
}

TEST_F(DirectionalMaterialTest, EachShapeStoresItsProjectionIntoTheMaterialsSpace) {
  NiPointer<NiTriShape> source = new NiTriShape(FacingData({kUp}));
  NiPointer<QXMultiIndexTriShape> shape = new QXMultiIndexTriShape(source);
  // Together with the scale of 2 this takes the model point (1, 1, 1) to world (12, 2, 2).
  shape->SetTranslate(NiPoint3(10, 0, 0));
  shape->SetScale(2.0f);
  NiPointer<NiNode> node = new NiNode;
  node->AttachChild(shape);
  // The projection starts from the world transform, so the move and the scale must have reached it
  // before the material is applied.
  node->Update(0.0f);
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  // Given to the shape beforehand, so that the flags set by the projection can be read from it at
  // the end.
  shape->SetDirectionalMaterialProperty(property);
  NiPointer<NiNode> reference = new NiNode;
  reference->SetTranslate(NiPoint3(3, 0, 0));
  reference->Update(0.0f);

  NiTransform material;
  material.m_Translate = NiPoint3(0, 0, 5);
  QXMultiIndexTriShapeUtils::MaterialProjectionSettings settings;
  settings.m_pkTransform = &material;
  settings.m_pkReferenceNode = reference;
  // Model point (1, 1, 1) as a row vector through the stored matrix.
  auto project = [&]() {
    const float* m = shape->GetMaterialProjection();
    NiPoint3 q;
    // The point is (1, 1, 1, 1), so its product with the matrix is the sum of the four rows, taken
    // column by column. The translation therefore sits in the last row. Writing through &q.x
    // relies on x, y and z lying next to each other.
    for (int c = 0; c < 3; ++c) (&q.x)[c] = m[0 * 4 + c] + m[1 * 4 + c] + m[2 * 4 + c] + m[3 * 4 + c];
    return q;
  };
  struct Case {
    bool extra;
    NiPoint3 expected;
  };
  // World (12, 2, 2), less the point (1, 0, 0), less the reference's 3 when
  // the extra transform is on, then the material's 5 up.
  const Case cases[] = {{false, NiPoint3(11, 2, 7)}, {true, NiPoint3(8, 2, 7)}};
  // The switch is shared by the whole process, so its old value is saved and put back after the
  // loop.
  const bool saved = QXMultiIndexTriShapeUtils::GetUseExtraTransform();
  for (const Case& c : cases) {
    QXMultiIndexTriShapeUtils::SetUseExtraTransform(c.extra);
    QXMultiIndexTriShapeUtils::ApplyMaterialProjection(node, NiPoint3(1, 0, 0), settings);
    EXPECT_TRUE(shape->HasMaterialProjection());
    const NiPoint3 q = project();
    EXPECT_NEAR(q.x, c.expected.x, 1e-5f) << c.extra;
    EXPECT_NEAR(q.y, c.expected.y, 1e-5f) << c.extra;
    EXPECT_NEAR(q.z, c.expected.z, 1e-5f) << c.extra;
  }
  QXMultiIndexTriShapeUtils::SetUseExtraTransform(saved);
  // Flags 41 and 23 are set on the shape's material property as a side effect of storing the
  // projection.
  EXPECT_TRUE(property->GetFlag(41));
  EXPECT_TRUE(property->GetFlag(23));
  // A clone keeps the projection.
  NiPointer<NiObject> copy(shape->CloneWithDefaultProcess());
  auto* clone = NiDynamicCast<QXMultiIndexTriShape>(static_cast<NiObject*>(copy));
  ASSERT_NE(clone, nullptr);
  // 64 bytes are the 16 floats of the matrix.
  EXPECT_EQ(std::memcmp(clone->GetMaterialProjection(), shape->GetMaterialProjection(), 64), 0);
}

TEST_F(DirectionalMaterialTest, EachShapeDrawsWithItsOwnCopyOfTheMaterialsPropertyUnderItsOwnFadeNode) {
  // The fade node sits two levels above the shape, so finding it means climbing past the plain
  // node between them.
  NiPointer<QXFadeNode> root = new QXFadeNode;
  NiPointer<NiNode> node = new NiNode;
  root->AttachChild(node);
  NiPointer<NiTriShape> source = new NiTriShape(FacingData({kUp}));
  NiPointer<QXMultiIndexTriShape> shape = new QXMultiIndexTriShape(source);
  node->AttachChild(shape);
  // Set on the shape itself, not on the material: applying the material must fill the other values
  // and leave this one.
  shape->SetMaterialValue(QXMultiIndexTriShape::kThresholdValue, 0.5f);
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  m_material.AddShaderProperty(property);
  m_material.SetValue(0, 0.25f);
  m_material.SetValue(1, 0.75f);
  m_material.SetScale(4.0f);
  // A falloff of 0 is the edge case here: it reaches the shape as the finite 10000 and not as an
  // infinity.
  m_material.SetFalloff(0.0f);
  m_material.SetExtraValue(3.0f);

  QXMultiIndexTriShapeUtils::ApplyMaterialToShaders(node, &m_material);
  auto* own = NiDynamicCast<QXLightingShaderProperty>(shape->GetDirectionalMaterialProperty());
  ASSERT_NE(own, nullptr);
  // Shapes under different fade nodes can share a material only because each draws with its own
  // copy; a single shared property could hold just one fade node.
  EXPECT_NE(own, static_cast<QXLightingShaderProperty*>(property));
  EXPECT_EQ(own->GetFadeNode(), static_cast<QXFadeNode*>(root));
  EXPECT_TRUE(own->GetFlag(26));
  EXPECT_TRUE(property->GetFlag(26));
  const QXFadeNode* materialsFadeNode = QXFadeNode::GetDefault();
  EXPECT_EQ(property->GetFadeNode(), materialsFadeNode);  // the material's own property takes no shape's fade node
  // Values 0 and 1 pass straight through. The scale of 4 arrives as 0.25, the falloff of 0 as
  // 10000 and the extra value as 3, and 0.5 is the shape's own threshold.
  const float expected[6] = {0.25f, 0.75f, 0.25f, 10000.0f, 3.0f, 0.5f};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(shape->GetMaterialValue(i), expected[i]) << i;
  EXPECT_EQ(m_reports.Count("Setting NULL fade node"), 0);

  // A second shape under another fade node, then one under none: each
  // keeps what it was given, the first shape's fade node stays.
  NiPointer<QXFadeNode> otherRoot = new QXFadeNode;
  NiPointer<QXMultiIndexTriShape> otherShape = new QXMultiIndexTriShape(source);
  otherRoot->AttachChild(otherShape);
  QXMultiIndexTriShapeUtils::ApplyMaterialToShaders(otherShape, &m_material);
  NiPointer<NiNode> loose = new NiNode;
  NiPointer<QXMultiIndexTriShape> looseShape = new QXMultiIndexTriShape(source);
  loose->AttachChild(looseShape);
  QXMultiIndexTriShapeUtils::ApplyMaterialToShaders(loose, &m_material);
  // The loose shape has no fade node above it. That is reported once, but the shape still gets its
  // copy of the property.
  EXPECT_EQ(m_reports.Count("Setting NULL fade node"), 1);
  auto* other = NiDynamicCast<QXShaderProperty>(otherShape->GetDirectionalMaterialProperty());
  auto* looseOwn = NiDynamicCast<QXShaderProperty>(looseShape->GetDirectionalMaterialProperty());
  ASSERT_NE(other, nullptr);
  ASSERT_NE(looseOwn, nullptr);
  EXPECT_EQ(other->GetFadeNode(), static_cast<QXFadeNode*>(otherRoot));
  EXPECT_EQ(looseOwn->GetFadeNode(), nullptr);
  // The last use of this pointer: the next application replaces the copy it refers to.
  EXPECT_EQ(own->GetFadeNode(), static_cast<QXFadeNode*>(root));
  EXPECT_EQ(property->GetFadeNode(), materialsFadeNode);
  // Applied again, a shape's copy is replaced without complaint.
  QXMultiIndexTriShapeUtils::ApplyMaterialToShaders(node, &m_material);
  // Replacing the copy this way stays silent, whereas calling CloneAdditionalShaderProperty twice
  // on a shape asserts.
  EXPECT_EQ(m_reports.Count("already has a property"), 0);
}

TEST_F(DirectionalMaterialTest, TheAdditionalPropertyIsAClonedLightingPropertyWithItsOwnMaterialAndTheShapesState) {
  NiPointer<NiTriShape> source = new NiTriShape(FacingData({kUp}));
  NiPointer<QXLightingShaderProperty> shapeProperty = new QXLightingShaderProperty;
  // Flags 5 and 8 are given opposite states, so that both a set and a cleared flag can be followed
  // into the clone.
  shapeProperty->SetFlag(5, true);  // bit 0x20 of the first word
  shapeProperty->SetFlag(8, false);
  source->SetShaderProperty(shapeProperty);
  NiPointer<QXMultiIndexTriShape> shape = new QXMultiIndexTriShape(source);
  NiPointer<QXLightingShaderProperty> layer = new QXLightingShaderProperty;
  // Set only on the layer, to find out whether the layer's own state survives the cloning.
  layer->SetFlag(40, true);

  // Anything but exactly a lighting property gives no additional property.
  shape->CloneAdditionalShaderProperty(nullptr);
  EXPECT_EQ(shape->GetDirectionalMaterialProperty(), nullptr);
  shape->CloneAdditionalShaderProperty(layer);
  auto* clone = NiDynamicCast<QXLightingShaderProperty>(shape->GetDirectionalMaterialProperty());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, static_cast<QXLightingShaderProperty*>(layer));
  ASSERT_NE(clone->GetMaterial(), nullptr);
  // With a shared material, a later change for one shape would show on the layer too.
  EXPECT_NE(clone->GetMaterial(), layer->GetMaterial());
  EXPECT_NE(clone->GetMaterial()->GetUniqueStamp(), 0u);
  EXPECT_TRUE(clone->GetFlag(37));
  // Flag 40 was on in the layer and is off in the clone, so the layer's state is not simply kept.
  // Flags 37 and 40 lie 32 above the 5 and 8 set on the shape's property, the same bits one word
  // further on.
  EXPECT_FALSE(clone->GetFlag(40));
  // A second clone replaces the first, with the assertion.
  shape->CloneAdditionalShaderProperty(layer);
  EXPECT_EQ(m_reports.Count("Cloning additional shader property for a multiindex trishape that already has a property."),
            1);
  EXPECT_NE(shape->GetDirectionalMaterialProperty(), static_cast<NiProperty*>(clone));
  // The fade node: stored; null is reported and stored all the same. A
  // clone of the shape gets no additional property.
  NiPointer<QXFadeNode> fadeNode = new QXFadeNode;
  shape->SetAdditionalPropertyFadeNode(fadeNode);
  auto* current = NiDynamicCast<QXShaderProperty>(shape->GetDirectionalMaterialProperty());
  EXPECT_EQ(current->GetFadeNode(), static_cast<QXFadeNode*>(fadeNode));
  shape->SetAdditionalPropertyFadeNode(nullptr);
  // A null fade node is no refusal: the report comes first and the pointer is overwritten anyway,
  // so code reading it must cope with null.
  EXPECT_EQ(m_reports.Count("Setting NULL fade node"), 1);
  EXPECT_EQ(current->GetFadeNode(), nullptr);
  NiPointer<NiObject> copy(shape->CloneWithDefaultProcess());
  auto* shapeClone = NiDynamicCast<QXMultiIndexTriShape>(static_cast<NiObject*>(copy));
  ASSERT_NE(shapeClone, nullptr);
  // The additional property belongs to one shape, so whoever clones a shape has to give the copy a
  // property of its own.
  EXPECT_EQ(shapeClone->GetDirectionalMaterialProperty(), nullptr);
}
