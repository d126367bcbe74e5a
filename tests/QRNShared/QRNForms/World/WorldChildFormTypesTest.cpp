// What the version-control tools ask of worldspaces and cells: which form
// types stand in a worldspace's groups, whether a form is persistent, and
// the event callback registry's test for a type name registered twice.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/REFREventCallbacks.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Checks three rules that hold without loading a plugin: which form type numbers a worldspace
// accepts as children, how the persistent flag shows through the form interface, and when two
// event callback factories count as the same type. The first two create forms inside a
// HandlerTestScope, while the third works on the callback registry alone. This callback does
// nothing; it only gives the factory template a type to build.
class Callback : public REFREventCallbacks::IEventCallback {
 public:
  void Run() override {}
  const char* GetTypeName() const override { return "Callback"; }
};

}  // namespace

TEST(WorldChildFormTypes, AWorldspaceTakesCellsTerrainLODAndWhatACellHolds) {
  HandlerTestScope handler;
  QRNWorldSpace world;
  VLTKeyword keyword;
  const QRNForm& asWorld = world;
  const QRNForm& asKeyword = keyword;
  struct Case {
    uint8_t type;
    bool worldChild;
  };
  const Case cases[] = {{kFormTypeCELL, true}, {kFormTypeTLOD, true}, {kFormTypeREFR, true}, {70, true},
                        {kFormTypeLAND, true}, {kFormTypeNAVM, true}, {71, false},          {kFormTypeWRLD, false},
                        {kFormTypeINFO, false}, {59, false},          {75, false},          {0, false}};
  for (const Case& c : cases) {
    // The static test and the virtual call through the base class must agree, while a keyword,
    // which has no children, refuses each type.
    EXPECT_EQ(QRNWorldSpace::IsWorldChildFormType(c.type), c.worldChild) << int(c.type);
    EXPECT_EQ(asWorld.HoldsChildType(c.type), c.worldChild) << int(c.type);
    EXPECT_FALSE(asKeyword.HoldsChildType(c.type)) << int(c.type);
  }
}

TEST(WorldChildFormTypes, PersistenceIsTheFormsFlagForEveryKindOfForm) {
  HandlerTestScope handler;
  QRNObjectCELL cell;
  VLTKeyword keyword;
  for (QRNForm* form : {static_cast<QRNForm*>(&cell), static_cast<QRNForm*>(&keyword)}) {
    EXPECT_FALSE(form->IsPersistent());
    form->SetFlags(form->GetFlags() | QRNForm::kFlagPersistent);
    EXPECT_TRUE(form->IsPersistent());
  }
  // Relies on the loop above having left the flag set on the cell.
  EXPECT_TRUE(cell.IsPersistentCell());
  cell.SetFlags(cell.GetFlags() & ~QRNForm::kFlagPersistent);
  EXPECT_FALSE(cell.IsPersistentCell());
}

TEST(WorldChildFormTypes, CallbackTypeNamesAreComparedOverTheirFirst80CharactersInAnyCase) {
  // With 79 characters in the stem, the first letter added is the 80th and the next one the 81st.
  const std::string stem(79, 'k');
  struct Case {
    std::string first, second;
    bool duplicate;
  };
  const Case cases[] = {{stem + "aX", stem + "Ay", true},  // the 81st character does not count
                        {stem + "a", stem + "b", false},   // the 80th does
                        {"Short", "SHORT", true},
                        {"Short", "Shorter", false}};
  for (const Case& c : cases) {
    ReportCapture capture;
    // Both factories live for one case only. The second case starts with a name that matches the
    // first case's over 80 characters, so its registration succeeds only if the earlier one is
    // gone by then.
    REFREventCallbacks::ConcreteEventCallbackFactory<Callback> first(c.first.c_str());
    REFREventCallbacks::ConcreteEventCallbackFactory<Callback> second(c.second.c_str());
    REFREventCallbacks::RegisterEventCallbackFactory(&first);
    REFREventCallbacks::RegisterEventCallbackFactory(&second);
    EXPECT_EQ(capture.Count("Duplicate event callback factory type"), c.duplicate ? 1 : 0) << c.second;
    EXPECT_TRUE(REFREventCallbacks::IsRegistered(&first));
    // A duplicate is reported and left out, and the factory registered first stays.
    EXPECT_EQ(REFREventCallbacks::IsRegistered(&second), !c.duplicate) << c.second;
  }
}
