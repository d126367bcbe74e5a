// The reference effect form (RFCT): a plugin with art objects, effect shaders
// and reference effects loaded and saved in both byte orders (short DATA,
// an art object ID that names an effect shader, no art object), and copying
// with the user lists.

#include "QRNShared/QRNForms/World/VLTReferenceEffect.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"

namespace {

// The parameter is the byte order of the plugin: true builds it big-endian, false little-endian.
class ReferenceEffectRoundTrip : public ::testing::TestWithParam<bool> {};

// The payload is three 32-bit values, 12 bytes in all, and size cuts it from the end. With 8 the
// art object and shader IDs remain and the flags are missing.
std::string Data(const FixtureBuilder& b, uint32_t art, uint32_t shader, uint32_t flags, size_t size = 12) {
  return b.Sub().Chunk("DATA", b.Sub().U32(art).U32(shader).U32(flags).Get().substr(0, size)).Get();
}

}  // namespace

TEST(ReferenceEffect, TheFactoryIsRegisteredWithItsObjectWindowPlace) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeRFCT);
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(factory->GetName(), "视觉效果");
  EXPECT_EQ(factory->GetObjectCategory(), 89u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 7u);
  // Create hands back a new form that the caller must delete, hence the unique_ptr. The cast
  // checks the class of the object, the line after it the type the form reports.
  std::unique_ptr<QRNForm> form(factory->Create());
  ASSERT_NE(dynamic_cast<VLTReferenceEffect*>(form.get()), nullptr);
  EXPECT_EQ(form->GetFormType(), kFormTypeRFCT);
}

TEST_P(ReferenceEffectRoundTrip, EffectsResolveTheirFormsAndSaveWithTheirIDs) {
  const bool big = GetParam();
  LoadCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records keep their stamps
  // One builder makes both the plugin to load and the file expected after saving. Only record
  // 0x904 depends on the argument, so every other record has to come back byte for byte.
  auto build = [big](bool saved) {
    FixtureBuilder b(big);
    // 0x903 whole; 0x904 an 8-byte DATA whose art object is the effect
    // shader; 0x905 without art object. Saved, 0x904 holds no art object and flags 0.
    std::string effects = b.Record("RFCT", 0x903, b.Text("EDID", "Sparks") + Data(b, 0x901, 0x902, 0x5));
    effects += b.Record("RFCT", 0x904, b.Text("EDID", "Wrong") + (saved ? Data(b, 0, 0x902, 0) : Data(b, 0x902, 0x902, 0, 8)));
    effects += b.Record("RFCT", 0x905, b.Text("EDID", "ShaderOnly") + Data(b, 0, 0x902, 0x2));
    const std::string shaders = b.Record("EFSH", 0x902, b.Text("EDID", "Glow") + FreshEffectShaderSubRecords(b));
    // An art object as its class writes it: bounds and art type 0.
    const std::string art = b.Record("ARTO", 0x901, b.Text("EDID", "Flames") + b.Sub()
                                                                                   .Chunk("OBND", std::string(12, '\0'))
                                                                                   .Chunk("DNAM", b.Sub().U32(0).Get())
                                                                                   .Get());
    // Groups in form-type order: RFCT (57), EFSH (85), ARTO (125).
    return b.File(b.Group(0, CodeOf("RFCT"), effects) + b.Group(0, CodeOf("EFSH"), shaders) +
                  b.Group(0, CodeOf("ARTO"), art));
  };
  // The effects stand ahead of the shader and the art object in the file, so they are read before
  // the forms that their IDs name.
  data.WriteFile("Effects.qdp", build(false));
  data.Select({}, "Effects.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  QRNForm* flames = QRNForm::LookupByID(0x901);
  QRNForm* glow = QRNForm::LookupByID(0x902);
  auto* sparks = dynamic_cast<VLTReferenceEffect*>(QRNForm::LookupByID(0x903));
  auto* wrong = dynamic_cast<VLTReferenceEffect*>(QRNForm::LookupByID(0x904));
  auto* shaderOnly = dynamic_cast<VLTReferenceEffect*>(QRNForm::LookupByID(0x905));
  ASSERT_NE(sparks, nullptr);
  ASSERT_NE(wrong, nullptr);
  ASSERT_NE(shaderOnly, nullptr);
  EXPECT_EQ(sparks->GetArtObject(), flames);
  EXPECT_EQ(sparks->GetEffectShader(), glow);
  EXPECT_EQ(sparks->GetFlags(), 0x5u);
  EXPECT_TRUE(sparks->HasFlag(VLTReferenceEffect::kFlagInheritRotation));
  // The art object ID named an effect shader: reported, dropped; the shader and the flags stay.
  EXPECT_EQ(wrong->GetArtObject(), nullptr);
  EXPECT_EQ(wrong->GetEffectShader(), glow);
  // The 8-byte DATA ends before the flags, so they keep the 0 of a new form.
  EXPECT_EQ(wrong->GetFlags(), 0u);
  EXPECT_EQ(capture.Count("Could not find art object (00000902) for VLTReferenceEffect 'Wrong' (00000904).",
                          int(WarningCategory::MasterFile)),
            1);
  // The shorter text counts every message of this kind. A total of 1 shows that the art object ID
  // of 0 in record 0x905 means none and is not reported.
  EXPECT_EQ(capture.Count("Could not find", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(shaderOnly->GetArtObject(), nullptr);
  ASSERT_NE(glow->GetUsers(), nullptr);
  // The shader is used by all three effects. Record 0x904 names it twice, as art object and as
  // shader, but counts once because the first use was dropped. The art object has one user, the
  // effect 0x903.
  EXPECT_EQ(glow->GetUserCount(), 3u);
  EXPECT_EQ(flames->GetUserCount(), 1u);

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Effects.qdp");
  // The files are compared inside EXPECT_TRUE, so a failure prints the first difference and not
  // two binary strings.
  EXPECT_TRUE(saved == build(true)) << FirstDifference(saved, build(true));
  EXPECT_EQ(saved.size(), build(true).size());
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ReferenceEffectRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(ReferenceEffect, ShortDataKeepsTheFieldsItDoesNotReachInBothByteOrders) {
  for (const bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    ReportCapture capture;
    TemporaryWorkingFolder folder;
    VLTReferenceEffect effect;
    // The flags get a value other than 0 before loading. A load that reset the field, or read past
    // the 8 bytes of DATA, would not leave 0x4 there.
    effect.SetFlags(0x4);  // from before the load
    // The payload and the chunk header around it must be written in the same byte order, so both
    // choose their writer by swap.
    const std::string data = swap ? record_test::SwappedBytes().U32(0x01000A01).U32(0x01000A02).Get()
                                  : Bytes().U32(0x01000A01).U32(0x01000A02).Get();
    const std::string chunk = swap ? record_test::SwappedBytes().Chunk("DATA", data).Get() : Bytes().Chunk("DATA", data).Get();
    record_test::LoadChunks(folder, "RFCT", chunk, [&](QRNFile* file) {
      // The file has to stand on its first chunk before Load starts reading.
      file->FirstChunk();
      effect.Load(file);
    }, swap);
    // Only Load has run and no forms exist here, so the effect is asked for the IDs it read and
    // not for the forms they name.
    EXPECT_EQ(effect.GetArtObjectID(), 0x01000A01u);
    EXPECT_EQ(effect.GetEffectShaderID(), 0x01000A02u);
    EXPECT_EQ(effect.GetFlags(), 0x4u);
  }
}

TEST(ReferenceEffect, CopyingMovesTheUserEntriesAndComparingSeesFormsAndFlags) {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNForm* art = handler->CreateFormByType(kFormTypeARTO);
  QRNForm* shader = handler->CreateFormByType(kFormTypeEFSH);
  QRNForm* otherArt = handler->CreateFormByType(kFormTypeARTO);
  auto* effect = static_cast<VLTReferenceEffect*>(handler->CreateFormByType(kFormTypeRFCT));
  auto* source = static_cast<VLTReferenceEffect*>(handler->CreateFormByType(kFormTypeRFCT));
  for (QRNForm* form : {art, shader, otherArt, static_cast<QRNForm*>(effect), static_cast<QRNForm*>(source)}) {
    handler->AddForm(form);
  }
  // Both effects are still empty, so this covers a copy with neither an art object nor a shader.
  effect->CopyForm(source);
  EXPECT_FALSE(effect->IsDifferentForm(source));
  effect->SetArtObject(otherArt);
  // The user entry is added by hand to match the art object set above. It gives CopyForm an old
  // entry to remove, which the count of 0 for otherArt checks below.
  otherArt->AddFormUser(effect);
  // No user entries are added for the source. The counts of 1 for art and shader after the copy
  // therefore come from the effect alone.
  source->SetArtObject(art);
  source->SetEffectShader(shader);
  source->SetFlags(VLTReferenceEffect::kFlagAttachToCamera);
  EXPECT_TRUE(effect->IsDifferentForm(source));
  effect->CopyForm(source);
  EXPECT_FALSE(effect->IsDifferentForm(source));
  EXPECT_EQ(effect->GetArtObject(), art);
  EXPECT_EQ(effect->GetFlags(), VLTReferenceEffect::kFlagAttachToCamera);
  EXPECT_EQ(otherArt->GetUserCount(), 0u);
  EXPECT_EQ(art->GetUserCount(), 1u);
  EXPECT_EQ(shader->GetUserCount(), 1u);
  // Art object and shader still match after the copy, so the flags alone must be enough to make
  // the two differ.
  source->SetFlags(0);
  EXPECT_TRUE(effect->IsDifferentForm(source));
  // A deleted form is no longer named, so nothing points at it once it goes.
  effect->RemoveFormReferences(art);
  EXPECT_EQ(effect->GetArtObject(), nullptr);
  EXPECT_EQ(effect->GetEffectShader(), shader);
  handler->ClearData();
}
