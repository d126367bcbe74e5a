// The texture set form's shader texture set: its non-empty paths below
// "Data\Textures\", the empty slots left empty.

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

TEST(TextureSetShaderSetTest, NonEmptySlotsGetTheDataTexturesFolderAndEmptyOnesStayEmpty) {
  VLTTextureSet form;
  form.SetTexturePath(0, "Architecture\\Wall_d.dds");
  form.SetTexturePath(1, "Architecture\\Wall_n.dds");
  form.SetTexturePath(7, "Architecture\\Wall_s.dds");
  NiPointer<QXShaderTextureSet> set = form.CreateShaderTextureSet();
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->GetTexturePath(0), "Data\\Textures\\Architecture\\Wall_d.dds");
  EXPECT_STREQ(set->GetTexturePath(1), "Data\\Textures\\Architecture\\Wall_n.dds");
  EXPECT_STREQ(set->GetTexturePath(7), "Data\\Textures\\Architecture\\Wall_s.dds");
  for (uint32_t slot : {2u, 3u, 4u, 5u, 6u, 8u}) EXPECT_EQ(set->GetTexturePath(slot), nullptr) << slot;
  // Each call makes a set of its own.
  NiPointer<QXShaderTextureSet> other = form.CreateShaderTextureSet();
  EXPECT_NE(static_cast<QXShaderTextureSet*>(other), static_cast<QXShaderTextureSet*>(set));
}
