// The world manager's broken-portal check: the question, the cells it visits
// for each answer and the warning of each open portal side.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QXMain/MessageHandler.h"

namespace {

// Boxes allowed, answered from s_answer; the questions are kept.
struct PortalQuestionStart {
  // Runs as a base constructor, before the MessageHandler base of PortalCapture exists, so
  // m_started is read before the capture installs itself.
  PortalQuestionStart() {
    InitMessageHandler(false, false, true, true, &Answer);
    m_started = GetInstalledAssertionHandler();
  }
  // Passed as a plain function pointer, so it has no object to work on; that is why the answer and
  // the question list are static. A question is stored as caption, a bar, then text.
  static int Answer(const char* text, const char* caption, uint32_t) {
    s_questions.push_back(std::string(caption) + "|" + text);
    return s_answer;
  }
  IAssertionHandler* m_started;
  // Not reset between captures: a test that reaches the question sets its own answer first.
  static inline int s_answer = 0;
  static inline std::vector<std::string> s_questions;
};

// The order of the bases matters: PortalQuestionStart must come first so that it sets up the
// message box callback and remembers the installed handler. The capture then takes that handler's
// place for the length of a test and collects warnings instead of showing them.
class PortalCapture : private PortalQuestionStart, public MessageHandler {
 public:
  PortalCapture() {
    s_questions.clear();
    InstallAssertionHandler(this);
  }
  ~PortalCapture() override {
    // The capture takes itself out before the remembered handler is deleted. The static_cast has
    // no run-time check and relies on that handler being a MessageHandler.
    RemoveAssertionHandler(this);
    delete static_cast<MessageHandler*>(m_started);
  }
  // The process's first thread beyond the memory context table is reported
  // once, into whichever test runs then: that report belongs to no test.
  int ReportAssertion(const char* file, int line, const char* message) override {
    // The null check comes first because a std::string cannot be built from a null pointer.
    if (message != nullptr && std::string(message) == "Too many threads for the memory context table") return 0;
    return MessageHandler::ReportAssertion(file, line, message);
  }
  int Warning(const char* text) override {
    // Null text is kept as an empty line, and trailing line breaks are dropped so that tests can
    // compare whole messages.
    std::string line(text != nullptr ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    m_warnings.push_back(line);
    return 0;
  }
  // Sets what the next question returns. It hides the inherited callback of the same name, which
  // is still the one given to InitMessageHandler.
  void Answer(int answer) { s_answer = answer; }
  const std::vector<std::string>& Questions() const { return s_questions; }
  std::vector<std::string> m_warnings;
};

// Marker references with box primitives in an interior cell.
struct PortalScene {
  // Swaps the process-wide portal and room markers for its own. The base object of a reference
  // then decides whether its box stands for a portal or a room.
  explicit PortalScene(QRNDataHandler* handler) : m_handler(handler) {
    m_previousPortal = QRNBuiltInForms::Get(BuiltInForm::PortalMarker);
    m_previousRoom = QRNBuiltInForms::Get(BuiltInForm::RoomMarker);
    m_portalMarker = NewMarker(0x10, "PortalMarker");
    m_roomMarker = NewMarker(0x11, "RoomMarker");
    QRNBuiltInForms::Set(BuiltInForm::PortalMarker, m_portalMarker);
    QRNBuiltInForms::Set(BuiltInForm::RoomMarker, m_roomMarker);
  }
  // Puts the earlier markers back. The tests close the scene's block before they call ClearData,
  // so the built-in slots no longer point at this scene's markers when the handler is cleared.
  ~PortalScene() {
    QRNBuiltInForms::Set(BuiltInForm::PortalMarker, m_previousPortal);
    QRNBuiltInForms::Set(BuiltInForm::RoomMarker, m_previousRoom);
  }
  QRNForm* NewMarker(uint32_t formID, const char* editorID) {
    auto* marker = new QRNBoundObject(kFormTypeSTAT);
    marker->SetFormID(formID, false);
    marker->SetEditorID(editorID);
    m_handler->AddForm(marker);
    return marker;
  }
  // Extents are half sizes, so {100, 100, 100} makes a box 200 units wide, and angleZ is in
  // radians. The new reference is handed to the cell; the returned pointer is for linking it
  // afterwards.
  QRNObjectREFR* AddBox(QRNObjectCELL* cell, QRNForm* base, uint32_t formID, NiPoint3 position, NiPoint3 halfExtents,
                        float angleZ = 0.0f) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(formID, false);
    reference->SetBaseObject(base);
    reference->SetPosition({position.x, position.y, position.z});
    reference->SetAngle({0.0f, 0.0f, angleZ});
    reference->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, halfExtents, {}));
    cell->AddReference(reference);
    return reference;
  }
  static ExtraRefHandle HandleOf(QRNObjectREFR* reference) {
    ExtraRefHandle handle;
    reference->GetHandle(handle);
    return handle;
  }
  // Two 200-unit rooms sharing the wall x = 100 and a thin portal in it,
  // moved along X by offset and turned by angleZ; side 1 joined when asked.
  QRNObjectREFR* AddJoinedRooms(QRNObjectCELL* cell, uint32_t firstID, float offset, float angleZ, bool bothSides) {
    // Uses three form IDs: firstID for the portal, then one for each room. West spans x from -100
    // to 100 and east from 100 to 300; offset and angleZ affect the portal alone.
    QRNObjectREFR* west = AddBox(cell, m_roomMarker, firstID + 1, {0, 0, 0}, {100, 100, 100});
    QRNObjectREFR* east = AddBox(cell, m_roomMarker, firstID + 2, {200, 0, 0}, {100, 100, 100});
    QRNObjectREFR* portal = AddBox(cell, m_portalMarker, firstID, {100 + offset, 0, 0}, {1, 40, 60}, angleZ);
    portal->GetExtraDataList().SetPortalConnection(0, HandleOf(west));
    if (bothSides) portal->GetExtraDataList().SetPortalConnection(1, HandleOf(east));
    return portal;
  }
  QRNDataHandler* m_handler;
  QRNForm* m_previousPortal;
  QRNForm* m_previousRoom;
  QRNForm* m_portalMarker;
  QRNForm* m_roomMarker;
};

}  // namespace

TEST(BrokenPortals, NoChecksTheShownInteriorOnlyAndYesEveryCellExteriorsToo) {
  // Declared before the handler scope and therefore destroyed after it, so the capture is still
  // installed while the handler scope is torn down.
  PortalCapture capture;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  {
    PortalScene scene(QRNDataHandler::GetSingleton());
    QRNObjectCELL* hall = handler->NewInteriorCell("Hall");
    scene.AddJoinedRooms(hall, 0xB00, 0.2f, 0.0f, true);
    QRNObjectCELL* vault = handler->NewInteriorCell("Vault");
    scene.AddJoinedRooms(vault, 0xB10, 5.0f, 0.0f, true);
    scene.AddJoinedRooms(vault, 0xB20, 5.0f, 0.0f, false);  // one side only: not checked
    auto* tamr = new QRNWorldSpace();
    tamr->SetFormID(0xC00, false);
    tamr->SetEditorID("Tamr");
    handler->AddForm(tamr);
    auto* field = new QRNObjectCELL();
    field->SetFormID(0xC01, false);
    field->SetEditorID("Field");
    field->SetInterior(false);
    field->SetGridCoordinates(0, 0);
    handler->AddForm(field);
    ASSERT_TRUE(tamr->AddCell(field));
    scene.AddJoinedRooms(field, 0xB30, 5.0f, 0.0f, true);

    world->SetCurrentInteriorCell(hall);
    capture.Answer(IDNO);
    EXPECT_EQ(world->DetectBrokenPortals(), 1u);
    EXPECT_EQ(capture.Questions(),
              (std::vector<std::string>{"Detect broken portals|Yes = all cells. No = loaded area only."}));
    ASSERT_EQ(capture.m_warnings.size(), 1u);
    // A search limited to position 0 is a prefix test. It stops at the bracket because the cell's
    // form ID follows, which the handler chose.
    EXPECT_EQ(capture.m_warnings[0].rfind("Portal 00000B00, room 00000B01, and room 00000B02 in cell Hall (", 0), 0u)
        << capture.m_warnings[0];
    // The portal is shifted but not turned, so the normals agree and only the distance differs. In
    // floats 100 + 0.2 lies just below 100.2, giving about 0.199997, hence the match on 0.19.
    EXPECT_NE(capture.m_warnings[0].find(") are not coplanar. The normals differ by 0.000000 and the D coefficient by "
                                         "0.19"),
              std::string::npos)
        << capture.m_warnings[0];
    capture.m_warnings.clear();
    capture.Answer(IDYES);
    // One each from Hall, Vault and Field; the second Vault portal has only one side joined and
    // adds nothing.
    EXPECT_EQ(world->DetectBrokenPortals(), 3u);
    EXPECT_EQ(capture.m_warnings.size(), 3u);
    capture.m_warnings.clear();
    capture.Answer(0);  // no box (batch mode): nothing is checked
    EXPECT_EQ(world->DetectBrokenPortals(), 0u);
    world->SetCurrentInteriorCell(nullptr);
    capture.Answer(IDNO);  // no interior and no loaded exterior grid: nothing
    EXPECT_EQ(world->DetectBrokenPortals(), 0u);
    EXPECT_TRUE(capture.m_warnings.empty());
  }
  handler->ClearData();
  QRN::Destroy();
}

TEST(BrokenPortals, APortalIsReportedOnlyWhenItLeavesTheSharedWall) {
  PortalCapture capture;
  HandlerTestScope handler;
  {
    PortalScene scene(QRNDataHandler::GetSingleton());
    struct Case {
      const char* name;
      float offset;
      float angleZ;
      bool bothSides;
      uint32_t warnings;
    };
    // The offsets 0.05 and 0.2 bracket the tolerance. A half turn reverses the portal's normal but
    // leaves it in the same plane, so it must pass; a quarter turn points the normal along Y and
    // must fail even with no offset.
    const Case cases[] = {
        {"in the wall", 0.0f, 0.0f, true, 0},
        {"0.05 away", 0.05f, 0.0f, true, 0},
        {"0.2 away", 0.2f, 0.0f, true, 1},
        {"turned 180 degrees in the wall", 0.0f, 3.14159265f, true, 0},
        {"turned 180 degrees 0.2 away", -0.2f, 3.14159265f, true, 1},
        {"turned 90 degrees", 0.0f, 1.57079633f, true, 1},
        {"one side only, far away", 30.0f, 0.0f, false, 0},
    };
    uint32_t id = 0xC00;
    for (const Case& c : cases) {
      // A fresh cell for each case keeps earlier portals out of the count, and the step of 0x10
      // keeps the three form IDs of one case clear of the next.
      QRNObjectCELL* cell = handler->NewInteriorCell(c.name);
      scene.AddJoinedRooms(cell, id, c.offset, c.angleZ, c.bothSides);
      id += 0x10;
      capture.m_warnings.clear();
      // Asks the cell directly, so no question is raised and no answer is needed.
      EXPECT_EQ(cell->DetectBrokenPortals(), c.warnings) << c.name;
      EXPECT_EQ(capture.m_warnings.size(), c.warnings) << c.name;
    }
  }
  handler->ClearData();
}

TEST(BrokenPortals, LinkedRoomsThatTouchPassAndRoomsApartAreReported) {
  PortalCapture capture;
  HandlerTestScope handler;
  {
    PortalScene scene(QRNDataHandler::GetSingleton());
    QRNObjectCELL* cell = handler->NewInteriorCell("Cellar");
    QRNObjectREFR* west = scene.AddBox(cell, scene.m_roomMarker, 0xD01, {0, 0, 0}, {100, 100, 100});
    QRNObjectREFR* east = scene.AddBox(cell, scene.m_roomMarker, 0xD02, {200, 0, 0}, {100, 100, 100});
    // Spans x from 100.5 to 300.5 and y from 100 to 300: a gap of 0.5 from west, but a shared face
    // with east at y = 100.
    QRNObjectREFR* far = scene.AddBox(cell, scene.m_roomMarker, 0xD03, {200.5f, 200, 0}, {100, 100, 100});
    // Turned 45 degrees: only a cross-product axis or a face of the turned box could separate it.
    QRNObjectREFR* turned = scene.AddBox(cell, scene.m_roomMarker, 0xD04, {-240, 0, 0}, {100, 100, 100}, 0.78539816f);
    // Links are stored as handle values in the linking room. The cell has no portals, so the
    // single expected warning can only come from these four links.
    west->GetExtraDataList().AddRoomRefDataMember(PortalScene::HandleOf(east).GetValue());  // touching
    west->GetExtraDataList().AddRoomRefDataMember(PortalScene::HandleOf(far).GetValue());   // apart
    west->GetExtraDataList().AddRoomRefDataMember(PortalScene::HandleOf(turned).GetValue());  // corner inside
    east->GetExtraDataList().AddRoomRefDataMember(PortalScene::HandleOf(far).GetValue());     // touching in Y
    EXPECT_EQ(cell->DetectBrokenPortals(), 1u);
    EXPECT_EQ(capture.m_warnings,
              (std::vector<std::string>{"Linked rooms 00000D01 and 00000D03 in cell Cellar (" +
                                        [&] {
                                          // Eight hex digits and the terminator. The ID is read
                                          // from the cell because the handler assigned it.
                                          char id[9];
                                          std::snprintf(id, sizeof(id), "%08X", cell->GetFormID());
                                          return std::string(id);
                                        }() +
                                        ") do not overlap/touch."}));
  }
  handler->ClearData();
}
