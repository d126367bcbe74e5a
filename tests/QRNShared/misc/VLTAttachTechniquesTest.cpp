// Attach techniques: a model names its techniques in "AttachT"; a table of
// models attached to a target (none named, a node that is missing, a bare
// trailing "&", the physics technique without physics, a multi-technique
// root with two strings) and a multi-technique root attached and detached
// again, with a form owner choosing the technique's text.

#include "QRNShared/misc/VLTAttachTechniques.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiStringsExtraData.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"

namespace {

// Without data the node carries no "AttachT" entry at all, which is a different case from an entry
// with an empty list.
NiPointer<NiNode> Model(const char* name, std::vector<std::string> techniques, bool withData = true) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName(name);
  if (withData) root->AddExtraData(new NiStringsExtraData(NiFixedString("AttachT"), std::move(techniques)));
  return root;
}

// The hand is the target's first child, and a test below fetches it by index 0. The target's
// reference keeps it alive once it is attached.
NiPointer<NiNode> Target() {
  NiPointer<NiNode> target = new NiNode;
  target->SetName("AttachTechniquesTarget");
  NiNode* hand = new NiNode;
  hand->SetName("AttachTechniquesHand");
  target->AttachChild(hand);
  return target;
}

// Offers two forms, of which only the second starts with the model's string "AttachTechniquesFX";
// what follows the underscore is a complete technique text.
class Owner : public QXAttachTechniques::AttachTechniqueOwner {
 public:
  uint32_t GetFormCount() const override { return 2; }
  const char* GetFormEditorID(uint32_t index) const override {
    return index == 0 ? "AttachTechniquesOtherForm" : "AttachTechniquesFX_NamedNode&AttachTechniquesHand";
  }
  const char* GetFurtherFormEditorID() const override { return nullptr; }
};

}  // namespace

// The return value and the parent are checked separately. A missing node still counts as attached:
// the model falls back to the target itself and a warning is given. The bare ampersand and the
// missing physics object fail without a warning.
TEST(VLTAttachTechniques, EachModelAttachesByTheTechniquesItNames) {
  RegisterAttachTechniques();
  const struct {
    const char* what;
    std::vector<std::string> techniques;
    bool withData;
    bool attached;
    const char* parent;  // null: the model stays unattached
    const char* warning;
  } cases[] = {
      {"no AttachT", {}, false, false, nullptr, nullptr},
      {"named node", {"NamedNode&AttachTechniquesHand"}, true, true, "AttachTechniquesHand", nullptr},
      {"missing node", {"NamedNode&AttachTechniquesNoSuchNode"}, true, true, "AttachTechniquesTarget",
       "Attach Techniques: NamedNode 'AttachTechniquesNoSuchNode' not found!"},
      {"trailing ampersand", {"NamedNode&"}, true, false, nullptr, nullptr},
      {"no physics object", {"HavokGeometry"}, true, false, nullptr, nullptr},
      {"two multi-technique strings", {"MultiTechnique", "NamedNode"}, true, false, nullptr,
       "VLTMultiTechniqueAttach : The root of 'AttachTechniquesModel' must contain a single MultiTechnique "
       "attachment technique. Currently, 2 techniques exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so the counts below hold only that case's reports.
    ReportCapture warnings;
    NiPointer<NiNode> target = Target();
    NiPointer<NiNode> model = Model("AttachTechniquesModel", c.techniques, c.withData);
    AttachTechniqueContext context;
    context.m_target = target;
    context.SetRoot(model);
    AttachTechniquesFunctor attach;
    EXPECT_EQ(ProcessAttachTechniques(context, attach), c.attached);
    if (c.parent == nullptr) {
      EXPECT_EQ(model->GetParent(), nullptr);
    } else {
      // Stops the test here if there is no parent, since the next line reads the parent's name.
      ASSERT_NE(model->GetParent(), nullptr);
      EXPECT_STREQ(model->GetParent()->GetName(), c.parent);
    }
    EXPECT_EQ(warnings.Count(""), c.warning != nullptr ? 1 : 0);
    if (c.warning != nullptr) {
      EXPECT_EQ(warnings.Count(c.warning, int(WarningCategory::Magic)), 1);
    }
  }
}

// Attaching and detaching run through the same function, and the functor passed in decides the
// direction. The detach pass relies on the context that the attach pass filled, so the two must
// share it and run in this order.
TEST(VLTAttachTechniques, AMultiTechniqueRootHandsEachChildToItsOwnTechniqueAndTakesThemBack) {
  RegisterAttachTechniques();
  ReportCapture warnings;
  NiPointer<NiNode> target = Target();
  NiPointer<NiNode> model = Model("AttachTechniquesMulti", {"MultiTechnique"});
  for (const char* name : {"AttachTechniquesPartA", "AttachTechniquesPartB"}) {
    NiPointer<NiNode> part = Model(name, {"NamedNode&AttachTechniquesHand"});
    // An offset other than zero, so that the zero translation checked after attaching shows that
    // it was reset.
    part->SetTranslate(NiPoint3(5, 6, 7));
    model->AttachChild(part);
  }
  AttachTechniqueContext context;
  context.m_target = target;
  context.SetRoot(model);
  AttachTechniquesFunctor attach;
  EXPECT_TRUE(ProcessAttachTechniques(context, attach));
  // The parts are moved, not copied: the root ends up empty while the hand holds both.
  EXPECT_EQ(model->GetChildCount(), 0u);
  NiNode* hand = target->GetAt(0)->IsNode();
  ASSERT_EQ(hand->GetChildCount(), 2u);
  EXPECT_EQ(hand->GetAt(0)->GetTranslate(), NiPoint3(0, 0, 0));
  // The emptied root stays recorded in the context, and it is where the detach pass returns the
  // parts.
  EXPECT_EQ(context.m_root, model);
  DetachTechniquesFunctor detach;
  EXPECT_TRUE(ProcessAttachTechniques(context, detach));
  EXPECT_EQ(model->GetChildCount(), 2u);
  EXPECT_EQ(hand->GetChildCount(), 0u);
  EXPECT_FALSE(ProcessAttachTechniques(context, detach));  // nothing attached any more
  // A root whose child names no technique attaches nothing.
  NiPointer<NiNode> bare = Model("AttachTechniquesBare", {"MultiTechnique"});
  // This child has no "AttachT" entry, and one such child is enough to abort the whole attach.
  bare->AttachChild(new NiNode);
  // Only the root is replaced; the context keeps the target from the first half of the test.
  context.SetRoot(bare);
  EXPECT_FALSE(ProcessAttachTechniques(context, attach));
  EXPECT_EQ(warnings.Count("VLTMultiTechniqueAttach : Not all subroots of 'AttachTechniquesBare' can be attached "
                           "due to missing attach techniques. Attach aborted.",
                           int(WarningCategory::Magic)),
            1);
}

// The model's own string names no node. The owner's second form supplies
// "NamedNode&AttachTechniquesHand", so the model lands under the hand and not under the target.
TEST(VLTAttachTechniques, AnOwnersFormChoosesTheTechniqueTextAfterTheModelsString) {
  RegisterAttachTechniques();
  NiPointer<NiNode> target = Target();
  NiPointer<NiNode> model = Model("AttachTechniquesOwned", {"AttachTechniquesFX"});
  Owner owner;
  AttachTechniqueContext context;
  context.m_target = target;
  // The context holds a bare pointer to this local object, which has to outlive the processing
  // call.
  context.m_owner = &owner;
  context.SetRoot(model);
  AttachTechniquesFunctor attach;
  EXPECT_TRUE(ProcessAttachTechniques(context, attach));
  ASSERT_NE(model->GetParent(), nullptr);
  EXPECT_STREQ(model->GetParent()->GetName(), "AttachTechniquesHand");
}

TEST(VLTAttachTechniques, TheParticleTechniqueExcludesTheListedNames) {
  RegisterGameSettings();  // as start-up does; later calls do nothing
  VLTParticleArrayAttach technique;
  technique.Initialize();
  // Ends the test on a wrong size, because entries 0 and 2 are indexed next.
  ASSERT_EQ(technique.GetExcluded().size(), 3u);
  EXPECT_STREQ(technique.GetExcluded()[0].c_str(), "Node1");
  EXPECT_STREQ(technique.GetExcluded()[2].c_str(), "Node3");
}
