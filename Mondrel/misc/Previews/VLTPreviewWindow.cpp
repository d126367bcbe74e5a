/*
 * Runs the modeless preview dialog. ShowObject takes a form and ShowFile a model file; both put
 * their base on one temporary reference through Show3D, which drops the old 3D, loads and measures
 * the new one, fills the animation lists and hands the node to the preview control. That control
 * is made with the first model and found again through the dialog's extra list. A 16 ms timer
 * moves the animation clock and then repaints. The state is shared by the whole file, so it serves
 * one window at a time: WM_INITDIALOG sets it up and WM_DESTROY releases it.
 */
#include "Mondrel/misc/Previews/VLTPreviewWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/Previews/HavokAnimationPreviewControl.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Mondrel/misc/RenderWindow/ModelessToolWindow.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/misc/VLTSceneInfo.h"
#include "QRNShared/misc/VLTTextureUseMap.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXHavok/phxWindListener.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXWindModifier.h"
#include "QXMain/Setting.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXRenderer.h"

namespace {

constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT kPreviewPeriod = 16;

// The temporary reference the window previews (never placed in a cell) and
// the temporary static that carries a previewed file's model path.
QRNObjectREFR* g_previewReference = nullptr;
QRNObjectSTAT* g_fileBase = nullptr;

void SetSubject(HWND window, const std::string& text) { SetDlgItemTextA(window, VLTPreviewWindow::kSubjectControl, text.c_str()); }

// The background the colour fields chose (0x00BBGGRR), or none: the
// renderer's own background.
bool g_previewCustomBackground = false;
uint32_t g_previewBackground = 0;

// The renderer's background as the colour fields hold it.
uint32_t DefaultPreviewBackground() {
  float colour[4] = {};
  QXRenderer::GetBackgroundColor(colour);
  // Clamping comes first so that a channel above 1 cannot spill into its neighbour's byte. The
  // added 0.5 rounds: 0.5 * 255 + 0.5 = 128, stored as 0x80.
  auto byte = [](float channel) { return static_cast<uint32_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return byte(colour[0]) | byte(colour[1]) << 8 | byte(colour[2]) << 16;
}

// The background texture chosen with button 2607 ("Data\Textures\..."), or empty.
std::string g_previewBackgroundTexture;

// Sends the stored background choices to the control. A null control is fine: the choices stay in
// the globals, and EnsurePreviewControl applies them once a control exists.
void ApplyPreviewBackground(QRNPreviewControl* preview) {
  if (preview == nullptr) return;
  preview->SetBackgroundTexture(g_previewBackgroundTexture.c_str());
  if (!g_previewCustomBackground) {
    preview->ClearBackgroundColor();
    return;
  }
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 / 255 = 0.502 and blue 1.
  const uint32_t c = g_previewBackground;
  preview->SetBackgroundColor(NiColor(float(c & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f,
                                      float(c >> 16 & 0xFF) / 255.0f));
}

QRNPreviewControl* PreviewControlOf(HWND window) {
  return window != nullptr ? QRNDialog::FindPreviewControl(window, VLTPreviewWindow::kPreviewItem) : nullptr;
}

// The model's kit animation chosen in list 2416, the time it is shown at
// (seconds), the previous tick (ms) and the pause button's state.
NiControllerSequence* g_currentSequence = nullptr;
float g_animationTime = 0.0f;
DWORD g_lastTick = 0;
bool g_paused = false;

// The shell's animation preview attached to the window (key of its dialog extra).
constexpr uint32_t kAnimationPreviewKey = 1;
const int kAnimationPreviewIDs[4] = {VLTPreviewWindow::kBehaviorAnimationList, 5495, 1118, 5136};
constexpr int kAnimationPreviewMoveBox = 5137;

// Null when the window has no animation preview, which callers test for. The local smart pointer
// ends with this function, so the result relies on the dialog's hold: look it up again for each
// use instead of storing it.
HavokAnimationPreviewControl* AnimationPreviewOf(HWND window) {
  QXTSmartPointer<HavokAnimationPreviewControl> control;
  QRNDialog::GetHavokAnimationPreview(window, kAnimationPreviewKey, control);
  return control.Get();
}

// The LOD level the slider forced (0 until it is first moved; kept for the run).
float g_lodLevel = 0.0f;

// The window's rectangle between openings.
SettingT<INIPrefSettingCollection> iPreviewX(int32_t(0), "iPreviewX:General");
SettingT<INIPrefSettingCollection> iPreviewY(int32_t(0), "iPreviewY:General");
// A width of 0 means that no rectangle has been stored yet; the layout code and InitPreviewWindow
// both test for it.
SettingT<INIPrefSettingCollection> iPreviewW(int32_t(0), "iPreviewW:General");
SettingT<INIPrefSettingCollection> iPreviewH(int32_t(0), "iPreviewH:General");
// The client size at the last layout.
POINT g_previewLayoutSize{0, 0};

// The controller manager of the previewed 3D, or null.
NiControllerManager* PreviewControllerManager() {
  NiAVObject* node = g_previewReference != nullptr ? g_previewReference->Get3D() : nullptr;
  // Searches the controllers of the 3D's top node only, not those of its children, and takes the
  // first manager in the chain.
  for (NiTimeController* controller = node != nullptr ? node->GetControllers() : nullptr; controller != nullptr;
       controller = controller->GetNext()) {
    if (auto* manager = NiDynamicCast<NiControllerManager>(controller)) return manager;
  }
  return nullptr;
}

// The text keys of the chosen animation: time "%.2f", text.
void FillTextKeys(HWND window) {
  HWND list = GetDlgItem(window, VLTPreviewWindow::kTextKeyList);
  if (list == nullptr) return;
  // Emptied before the sequence is tested, so that without a chosen animation the list shows no
  // keys from the previous one.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (g_currentSequence == nullptr) return;
  char time[32];
  for (const NiControllerSequence::NiTextKey& key : g_currentSequence->GetTextKeys()) {
    std::snprintf(time, sizeof(time), "%.2f", static_cast<double>(key.m_fTime));
    const int row = ListViewInsertTextItem(list, time, -1, 0, nullptr);
    const char* text = key.m_kText;
    ListViewSetItemText(list, text != nullptr ? text : "", row, 1);
  }
}

// The behaviour project's animations in the animation preview and its event
// names in 2419: the project named by the node's behaviour-graph extra data,
// else the one beside the model, else for an actor its own behaviour graph.
void FillBehaviorLists(HWND window, NiAVObject* node, const QRNForm* base, const char* modelPath) {
  HWND events = GetDlgItem(window, VLTPreviewWindow::kBehaviorEventList);
  SendMessageA(events, LVM_DELETEALLITEMS, 0, 0);
  HavokAnimationPreviewControl* animationPreview = AnimationPreviewOf(window);
  QXFixedString project;
  auto* root = NiDynamicCast<NiNode>(node);
  // A node that is null or a plain leaf leaves root null, and then neither lookup runs: the
  // project stays unnamed and both lists end up empty.
  bool named = root != nullptr && GetBehaviorGraphFileName(root, modelPath, project);
  // An actor's model names none: its own behaviour graph does.
  if (!named && root != nullptr && base != nullptr && base->GetFormTypeByte() == kFormTypeNPC_)
    named = GetBehaviorGraphPathForForm(base, project);
  if (animationPreview != nullptr) {
    // The empty name is passed on purpose when no project was found; it replaces the source left
    // by the previous model.
    animationPreview->SetSource(named ? project.c_str() : "", root);
    animationPreview->FillAnimationList(window);
  }
  std::vector<std::string> names;
  if (named) ReadBehaviorProjectEvents(project.c_str(), names);
  for (const std::string& name : names) ListViewInsertTextItem(events, name.c_str(), -1, 0, nullptr);
}

// The animation list for the previewed 3D, the text keys emptied.
void FillAnimationLists(HWND window) {
  // Reset before the early return, so the pointer cannot go on naming a sequence of the earlier 3D
  // even in a dialog without the list.
  g_currentSequence = nullptr;
  HWND animations = GetDlgItem(window, VLTPreviewWindow::kAnimationList);
  if (animations == nullptr) return;
  SendMessageA(animations, LVM_DELETEALLITEMS, 0, 0);
  if (NiControllerManager* manager = PreviewControllerManager()) {
    for (uint32_t i = 0; i < manager->GetSequenceCount(); ++i) {
      NiControllerSequence* sequence = manager->GetSequenceAt(i);
      const char* name = sequence != nullptr ? static_cast<const char*>(sequence->GetName()) : nullptr;
      // The row carries the raw sequence pointer, which WM_NOTIFY hands to ChooseSequence. Rows
      // must therefore be gone before the 3D that owns the sequences is dropped.
      if (sequence != nullptr) ListViewInsertTextItem(animations, name != nullptr ? name : "", -1, 0, sequence);
    }
  }
  FillTextKeys(window);
}

// Removes what still points into the shown 3D: the chosen sequence, the animation preview's root
// and the sequence pointers in the list rows. DropPreview3D calls it first for that reason.
void ClearAnimationLists(HWND window) {
  g_currentSequence = nullptr;
  if (HavokAnimationPreviewControl* animationPreview = AnimationPreviewOf(window)) {
    animationPreview->SetSource("", nullptr);
    animationPreview->FillAnimationList(window);
  }
  for (int id : {VLTPreviewWindow::kAnimationList, VLTPreviewWindow::kTextKeyList, VLTPreviewWindow::kBehaviorEventList})
    SendDlgItemMessageA(window, id, LVM_DELETEALLITEMS, 0, 0);
}

// Makes sequence the one shown: the others stop, it plays from its begin
// time, the slider covers its key times in milliseconds.
void ChooseSequence(HWND window, NiControllerSequence* sequence) {
  NiControllerManager* manager = PreviewControllerManager();
  // A sequence of another manager is refused, since the loop below stops only this manager's
  // sequences and the timer updates only this 3D.
  if (manager == nullptr || sequence == nullptr || sequence->GetOwner() != manager) return;
  g_currentSequence = sequence;
  // Kit animations and behaviour animations would drive the same nodes, so choosing one clears the
  // other.
  if (HavokAnimationPreviewControl* animationPreview = AnimationPreviewOf(window)) animationPreview->ClearAnimation();
  for (uint32_t i = 0; i < manager->GetSequenceCount(); ++i) {
    if (NiControllerSequence* other = manager->GetSequenceAt(i); other != nullptr && other->IsActive()) other->Deactivate();
  }
  manager->SetActive(true);
  sequence->Activate(0, 1.0f);
  // Key time follows the preview's own clock.
  sequence->SetTimeOffset(0.0f);
  HWND slider = GetDlgItem(window, VLTPreviewWindow::kTimeSlider);
  // Slider positions are whole milliseconds: keys from 0 to 2.5 s give the range 0 to 2500.
  // TickAnimation converts with the same factor in both directions.
  SendMessageA(slider, TBM_SETRANGE, TRUE,
               MAKELPARAM(int(sequence->GetBeginKeyTime() * 1000.0f + 0.5f), int(sequence->GetEndKeyTime() * 1000.0f + 0.5f)));
  SendMessageA(slider, TBM_SETPOS, TRUE, 0);
  // The clock restarts at the first key, so the next tick continues from there and not from the
  // time the previous animation had reached.
  g_animationTime = sequence->GetBeginKeyTime();
  FillTextKeys(window);
}

// Takes the previewed 3D out of the control and drops it.
void DropPreview3D(HWND window) {
  // The lists go first, while the sequences they point to still exist.
  ClearAnimationLists(window);
  if (g_previewReference == nullptr) return;
  if (NiAVObject* node = g_previewReference->Get3D()) {
    // The control lets go of the node before the reference does; otherwise it would go on showing
    // a node the reference no longer has.
    if (QRNPreviewControl* preview = PreviewControlOf(window)) preview->DetachObject(node);
    g_previewReference->Set3D(nullptr, false);
  }
}

// The 3D item's preview control, made with the first model shown.
QRNPreviewControl* EnsurePreviewControl(HWND window) {
  if (QRNPreviewControl* preview = PreviewControlOf(window)) return preview;
  // The extra list is where the dialog keeps its controls, and PreviewControlOf searches it later,
  // so it must exist before the control is added.
  if (QRNDialog::GetExtraList(window) == nullptr) QRNDialog::CreateExtraList(window);
  // The record is in the order the control's constructor reads it: the item id, then the two words
  // it stores.
  const uint32_t record[3] = {uint32_t(VLTPreviewWindow::kPreviewItem), 0, QRNDialog::CurrentPreviewSizeWord()};
  QRNPreviewControl* preview = QRNDialog::AddPreviewControl(window, record);
  // The boxes as the window shows them.
  if (preview != nullptr && IsDlgButtonChecked(window, VLTPreviewWindow::kGroundBox) == BST_CHECKED) preview->AddGround();
  // Brings in a colour or texture chosen while there was no control yet. A failed creation passes
  // null, which the function accepts.
  ApplyPreviewBackground(preview);
  return preview;
}

// Every dismember skin under object draws all its partitions.
void EnableAllDismemberPartitions(NiAVObject* object) {
  // Empty child slots reach this through the recursion below.
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (auto* skin = NiDynamicCast<QXDismemberSkinInstance>(geometry->GetSkinInstance())) skin->EnableAllPartitions();
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) EnableAllDismemberPartitions(node->GetAt(i));
  }
}

// Loads base's 3D on the preview reference and shows it in the 3D item; the
// triangle count and the memory of its geometry and textures, 0 without a
// model. releasePasses release passes of the model database run between
// dropping the old 3D and loading the new one (enough of them read the
// model again from disk).
uint32_t Show3D(HWND window, QRNForm* base, uint64_t& memory, uint32_t releasePasses = 1) {
  // Set before any return, so a caller that gets 0 triangles also has a memory figure of 0.
  memory = 0;
  if (g_previewReference == nullptr) return 0;
  // The old 3D must go before the release passes; while the reference holds it, its model is still
  // in use and would not be released.
  DropPreview3D(window);
  QRNModelDB::ReleaseUnusedModels(releasePasses);
  g_previewReference->SetBaseObject(base);
  NiAVObject* node = base != nullptr ? g_previewReference->Load3D() : nullptr;
  if (node == nullptr) return 0;
  // Done before the node is measured, counted and shown, so partitions that were switched off take
  // part in the picture.
  EnableAllDismemberPartitions(node);
  // A master particle system emits from its first child node alone.
  if (auto* master = NiDynamicCast<QXMasterParticleSystem>(node)) {
    master->ClearEmitterObjects();
    for (uint32_t i = 0; i < master->GetArrayCount(); ++i) {
      if (NiDynamicCast<NiNode>(master->GetAt(i)) == nullptr) continue;
      master->AddEmitterObject(master->GetAt(i));
      break;
    }
  }
  // A node is shown under a fade node of its own, so the forced LOD level reaches it.
  if (NiDynamicCast<NiNode>(node) != nullptr && NiDynamicCast<QXFadeNode>(node) == nullptr) {
    // The smart pointer keeps the new fade node alive until Set3D has given it to the reference.
    NiPointer<QXFadeNode> fade = new QXFadeNode(node);
    fade->SetOwner(g_previewReference);
    fade->SetMultType(6);
    g_previewReference->Set3D(fade, false);
    // From here on node must be the fade node, because the measuring, the lists, the preview
    // control and the triangle count all take the node that is really shown.
    node = fade;
  }
  // The title's memory figure: the geometry and the textures (each once) of what is shown.
  VLTSceneInfo::MeasureContext measure;
  VLTTextureUseMap textures;
  measure.textureUse = &textures;
  measure.walkActors = true;
  uint64_t counts[VLTSceneInfo::kCategoryCount] = {};
  VLTSceneInfo::MeasureNode(node, base, measure, counts);
  // The use map is filled by MeasureNode through the context, so its total is valid only after
  // that call.
  memory = counts[VLTSceneInfo::kGeometryMemory] + textures.GetTotalSize();
  // Has to follow Set3D: the list is built from the controllers of the reference's current 3D, not
  // from the local node.
  FillAnimationLists(window);
  QXString model;
  // base cannot be null here, since a node is loaded only for a base that is set.
  base->GetModelPath(model);
  FillBehaviorLists(window, node, base, model.c_str());
  if (QRNPreviewControl* preview = EnsurePreviewControl(window)) {
    preview->SetPreviewObject(node, true, g_previewReference);
    preview->ResetCamera();
    // Zero seconds without redrawOnly brings the new node's transforms up to date but does not
    // step the physics.
    preview->Update(0.0f, false);
  }
  // Counted from the node itself, so the figure is right even when no preview control could be
  // made.
  return QRN::CountTriangles(node, false);
}

std::string MemoryFigure(uint64_t bytes) {
  char text[160] = "";
  VLTSceneInfo::FormatMemoryUsage(bytes, text, sizeof(text), false);
  return text;
}

// The forced LOD level reaches the renderer's fade nodes when the previewed 3D is one.
void ApplyPreviewLodLevel(float level) {
  NiAVObject* node = g_previewReference != nullptr ? g_previewReference->Get3D() : nullptr;
  // The override is a static of the fade node class, not a value of this node. It is therefore set
  // again after each load and at each slider move, but left alone when the shown 3D is no fade
  // node.
  if (NiDynamicCast<QXFadeNode>(node) != nullptr) QXFadeNode::SetShaderLODOverride(level);
}

void ShowPreviewLodLevel(HWND window) {
  char text[32];
  std::snprintf(text, sizeof(text), "%1.3f", static_cast<double>(g_lodLevel));
  SetDlgItemTextA(window, VLTPreviewWindow::kLodEdit, text);
}

// Button 2607: a DDS file below "Data\Textures\" becomes the background
// texture and the button's caption; cancelling takes the texture away.
void ChoosePreviewBackgroundTexture(HWND window, QRNPreviewControl* preview) {
  char chosen[MAX_PATH] = "";
  const char* start = g_previewBackgroundTexture.empty() ? nullptr : g_previewBackgroundTexture.c_str();
  if (QRNDialog::ShowIconFileDialog(window, "Data\\Textures\\", nullptr, chosen, sizeof(chosen), start)) {
    // The dialog may return the path with a leading backslash: "\Sky\Day.dds" becomes
    // "Sky\Day.dds", and the prefix then makes it "Data\Textures\Sky\Day.dds".
    const char* path = chosen[0] == '\\' ? chosen + 1 : chosen;
    SetDlgItemTextA(window, VLTPreviewWindow::kBackgroundTextureButton, path);
    g_previewBackgroundTexture = std::string("Data\\Textures\\") + path;
  } else {
    SetDlgItemTextA(window, VLTPreviewWindow::kBackgroundTextureButton, VLTPreviewWindow::kBackgroundTextureCaption);
    g_previewBackgroundTexture.clear();
  }
  ApplyPreviewBackground(preview);
  // Redraw only: a new background changes nothing in the scene.
  if (preview != nullptr) preview->Update(0.0f, true);
}

// The frame height that gives the window a client height of at least kMinimumClientHeight.
int PreviewFrameHeightFor(HWND window, int frameHeight) {
  RECT frame{}, client{};
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  // Title bar and borders: a frame 600 high around a client area of 560 gives 40, which is added
  // to the least client height.
  const int border = (frame.bottom - frame.top) - (client.bottom - client.top);
  return std::max(frameHeight, VLTPreviewWindow::kMinimumClientHeight + border);
}

// On resize: below the least client height the window goes back to its
// stored rectangle; else the 3D item grows with the client area and every
// control below it moves down by the change of height.
void PreviewWindowLayout(HWND window, int width, int height) {
  // Returns without touching g_previewLayoutSize. MoveWindow causes a WM_SIZE of its own, and that
  // call must still measure its change from the last layout that was carried out.
  if (height < VLTPreviewWindow::kMinimumClientHeight) {
    RECT frame{};
    GetWindowRect(window, &frame);
    if (iPreviewW.GetInt() != 0)
      MoveWindow(window, iPreviewX.GetInt(), iPreviewY.GetInt(), iPreviewW.GetInt(),
                 PreviewFrameHeightFor(window, iPreviewH.GetInt()), TRUE);
    else
      MoveWindow(window, frame.left, frame.top, frame.right - frame.left,
                 PreviewFrameHeightFor(window, frame.bottom - frame.top), TRUE);
    return;
  }
  // From 800 x 600 to 900 x 650 this gives dw = 100 and dh = 50: the 3D item grows by both, and
  // the controls below it move down by 50.
  const int dw = width - g_previewLayoutSize.x, dh = height - g_previewLayoutSize.y;
  g_previewLayoutSize = POINT{width, height};
  if (dw == 0 && dh == 0) return;
  HWND item = GetDlgItem(window, VLTPreviewWindow::kPreviewItem);
  RECT itemRect{};
  if (item == nullptr || !GetWindowRect(item, &itemRect)) return;
  // The bottom edge is read before the item grows; afterwards the controls just under it would
  // count as beside it and stay where they are.
  POINT itemBottom{itemRect.left, itemRect.bottom};
  ScreenToClient(window, &itemBottom);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    if (child == item || !GetWindowRect(child, &rect)) continue;
    POINT corner{rect.left, rect.top};
    ScreenToClient(window, &corner);
    // A control that starts exactly at the item's bottom edge moves too; those beside the item
    // keep their place.
    if (corner.y >= itemBottom.y) ModelessToolWindow::ShiftControl(window, child, 0, dh, 0, 0);
  }
  ModelessToolWindow::ShiftControl(window, item, 0, 0, dw, dh);
  // The camera's frustum follows the item's size, so it is set only after the item has been
  // resized.
  if (QRNPreviewControl* preview = PreviewControlOf(window)) preview->UpdateViewport();
  ModelessToolWindow::StorePlacement(window, iPreviewX, iPreviewY, iPreviewW, iPreviewH);
}

// An edit's number kept to [low, high] and written back as the window shows it.
float ClampedPreviewEdit(HWND window, int id, float low, float high) {
  char text[64] = "";
  GetDlgItemTextA(window, id, text, sizeof(text));
  // Text without a number reads as 0 and is then clamped like any other value: in the range 0 to
  // 360, "400" becomes 360 and an empty field 0.
  const float value = std::clamp(static_cast<float>(std::strtod(text, nullptr)), low, high);
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
  SetDlgItemTextA(window, id, text);
  return value;
}

// The wind from the two edits: the physics wind and the scene's wind vector.
void ApplyPreviewWind(HWND window) {
  const float direction = ClampedPreviewEdit(window, VLTPreviewWindow::kWindDirectionEdit, 0.0f, 360.0f);
  const float speed = ClampedPreviewEdit(window, VLTPreviewWindow::kWindSpeedEdit, 0.0f, 100.0f);
  // Speed is entered as 0 to 100 and passed on as 0 to 1, direction as degrees turned into
  // radians: 50 and 90 give 0.5 and about 1.571.
  const float strength = speed / 100.0f;
  const float angle = direction * 3.14159265358979323846f / 180.0f;
  phxWindListener::SetWind(strength, angle);
  SetSceneWindVector(strength, angle);
}

void InitPreviewWindow(HWND window) {
  // No preview control exists yet. EnsurePreviewControl reads this box when it makes one, so the
  // ground appears with the first model.
  CheckDlgButton(window, VLTPreviewWindow::kGroundBox, BST_CHECKED);
  SetDlgItemTextA(window, VLTPreviewWindow::kWindDirectionEdit, "0");
  SetDlgItemTextA(window, VLTPreviewWindow::kWindSpeedEdit, "0");
  HWND ground = GetDlgItem(window, VLTPreviewWindow::kGroundHeightSlider);
  // The middle, 50, is level ground. WM_HSCROLL turns a position into (position - 50) * 2, which
  // gives heights from -100 to 100.
  SendMessageA(ground, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessageA(ground, TBM_SETPOS, TRUE, 50);
  if (QRNDialog::GetExtraList(window) == nullptr) QRNDialog::CreateExtraList(window);
  const ColorControlIDs ids;
  QRNColorControl* colour = QRNDialog::AddColorControl(window, &ids);
  // Flag and colour are set before SetColor below fills the fields, because their change notices
  // come back to the window procedure, which compares against these globals.
  g_previewCustomBackground = false;
  g_previewBackground = DefaultPreviewBackground();
  g_previewBackgroundTexture.clear();
  SetDlgItemTextA(window, VLTPreviewWindow::kBackgroundTextureButton, VLTPreviewWindow::kBackgroundTextureCaption);
  if (colour != nullptr && colour->HasControls()) {
    colour->SetColor(g_previewBackground);
  } else {
    ReportWarning(WarningCategory::Default, "Failed to create valid color control in preview window dialog.");
  }
  if (g_previewReference == nullptr) {
    g_previewReference = new QRNObjectREFR();
    g_previewReference->SetFlags(g_previewReference->GetFlags() | QRNForm::kFlagTemporary);
  }
  if (g_fileBase == nullptr) {
    g_fileBase = new QRNObjectSTAT();
    g_fileBase->SetFlags(g_fileBase->GetFlags() | QRNForm::kFlagTemporary);
  }
  HWND animations = GetDlgItem(window, VLTPreviewWindow::kAnimationList);
  RECT box{};
  GetClientRect(animations, &box);
  ListViewInsertColumn(animations, 0, "Gamebryo Anim", box.right - box.left, 0);
  HWND events = GetDlgItem(window, VLTPreviewWindow::kBehaviorEventList);
  GetClientRect(events, &box);
  ListViewInsertColumn(events, 0, "名称", box.right - box.left, 0);
  QXTSmartPointer<HavokAnimationPreviewControl> animationPreview;
  QRNDialog::AddHavokAnimationPreview(window, kAnimationPreviewKey, kAnimationPreviewIDs, kAnimationPreviewMoveBox, "",
                                      nullptr, animationPreview);
  // The animation preview can be missing; the window then works without it, and later uses test
  // for null as well.
  if (animationPreview.Get() != nullptr) {
    animationPreview->InitControls(window);
    animationPreview->FillAnimationList(window);
  }
  HWND keys = GetDlgItem(window, VLTPreviewWindow::kTextKeyList);
  GetClientRect(keys, &box);
  // Three tenths for the time and seven for the text: a list 200 wide gets columns of 60 and 140.
  ListViewInsertColumn(keys, 0, "时间", (box.right - box.left) * 3 / 10, 0);
  ListViewInsertColumn(keys, 1, "Text", (box.right - box.left) * 7 / 10, 0);
  g_animationTime = 0.0f;
  g_paused = false;
  // Starts the measuring of time here; with 0 left in place the first tick would count all the
  // milliseconds since the system started.
  g_lastTick = GetTickCount();
  SetDlgItemTextA(window, VLTPreviewWindow::kPauseButton, "暂停");
  // The slider only displays the time while the animation runs; the pause button enables it for
  // scrubbing.
  EnableWindow(GetDlgItem(window, VLTPreviewWindow::kTimeSlider), FALSE);
  ClampEditControl(GetDlgItem(window, VLTPreviewWindow::kLodEdit), 0.0f, 0.99f, false, 4);
  HWND lod = GetDlgItem(window, VLTPreviewWindow::kLodSlider);
  SendMessageA(lod, TBM_SETRANGE, TRUE, MAKELPARAM(0, 99));
  // The level outlives the window, so the slider starts from the stored value and not from 0. Its
  // steps are hundredths: 0.25 gives position 25.
  SendMessageA(lod, TBM_SETPOS, TRUE, LPARAM(int(g_lodLevel * 100.0f + 0.5f)));
  ShowPreviewLodLevel(window);
  DragAcceptFiles(window, TRUE);
  // The stored rectangle, never shorter than the least client height.
  RECT client{};
  GetClientRect(window, &client);
  // Recorded before MoveWindow below, so the WM_SIZE it causes is laid out as a change from the
  // dialog's original size.
  g_previewLayoutSize = POINT{client.right, client.bottom};
  RECT frame{};
  GetWindowRect(window, &frame);
  if (iPreviewW.GetInt() != 0)
    MoveWindow(window, iPreviewX.GetInt(), iPreviewY.GetInt(), iPreviewW.GetInt(),
               PreviewFrameHeightFor(window, iPreviewH.GetInt()), FALSE);
  else if (client.bottom < VLTPreviewWindow::kMinimumClientHeight)
    MoveWindow(window, frame.left, frame.top, frame.right - frame.left,
               PreviewFrameHeightFor(window, frame.bottom - frame.top), FALSE);
  SetTimer(window, kPreviewTimer, kPreviewPeriod, nullptr);
  // Starts with no object. This needs the reference and the lists made above.
  VLTPreviewWindow::ShowObject(window, nullptr);
}

// Undoes InitPreviewWindow in a fixed order. The placement is read while the window still has its
// rectangle, and the 3D is dropped while the extra list can still supply the controls that hold
// it.
void ClosePreviewWindow(HWND window) {
  ModelessToolWindow::StorePlacement(window, iPreviewX, iPreviewY, iPreviewW, iPreviewH);
  KillTimer(window, kPreviewTimer);
  DropPreview3D(window);
  if (g_previewReference != nullptr) {
    // The base may be g_fileBase, so the reference lets go of it before that object is deleted
    // below.
    g_previewReference->SetBaseObject(nullptr);
    QRNObjectREFR::Release(g_previewReference);
    g_previewReference = nullptr;
  }
  delete g_fileBase;
  g_fileBase = nullptr;
  // Last, because DropPreview3D finds the preview control and the animation preview through this
  // list.
  if (QRNDialog::GetExtraList(window) != nullptr) QRNDialog::DestroyExtraList(window);
}

}  // namespace

namespace VLTPreviewWindow {

HWND Open(HWND owner, HINSTANCE instance) {
  HWND existing = QRNDialog::GetPreviewWindow();
  // The handle is tested as well as the pointer, so one left from a destroyed window leads to a
  // new window.
  if (existing != nullptr && IsWindow(existing)) {
    ShowWindow(existing, SW_SHOW);
    return existing;
  }
  // WM_INITDIALOG runs inside this call, so during the set-up GetPreviewWindow does not return the
  // new window yet.
  HWND window = CreateDialogParamA(instance, MAKEINTRESOURCEA(kDialogResource), owner, &VLTPreviewWindowProc, 0);
  if (window == nullptr) return nullptr;
  QRNDialog::SetPreviewWindow(window);
  ShowWindow(window, SW_SHOW);
  return window;
}

void ShowObject(HWND window, QRNForm* object) {
  if (window == nullptr) return;
  if (object == nullptr) {
    SetSubject(window, "Preview Object: none");
    DropPreview3D(window);
    return;
  }
  QXString model;
  object->GetModelPath(model);
  std::string text = std::string("Preview Object: ") + object->GetFormEditorID();
  if (model.c_str() != nullptr && model.c_str()[0] != '\0') text += std::string("\r\n") + model.c_str();
  SetSubject(window, text);
  uint64_t memory = 0;
  // Must run before the title is formatted, since it also fills in memory.
  const uint32_t triangles = Show3D(window, object, memory);
  char title[400];
  // The form id is padded to eight hex digits: 0x1A2B appears as 00001A2B.
  std::snprintf(title, sizeof(title), "Preview Object: '%s' (%08X) - %d triangles, M #: %s", object->GetFormEditorID(),
                object->GetFormID(), static_cast<int>(triangles), MemoryFigure(memory).c_str());
  SetWindowTextA(window, title);
  // Follows the load, because the level is applied according to the 3D that is now on the
  // reference.
  ApplyPreviewLodLevel(g_lodLevel);
}

// Turns a file path into a model path relative to the meshes folder, ignoring case and accepting
// both kinds of slash. modelPath is filled only for kAccepted and is empty for the other results.
DroppedFile ModelPathOfFile(const char* path, std::string& modelPath) {
  modelPath.clear();
  const std::string text = path != nullptr ? path : "";
  const size_t dot = text.rfind('.');
  std::string extension = dot == std::string::npos ? "" : text.substr(dot);
  // The cast to unsigned char is needed: toupper is undefined for negative values, which plain
  // char can hold for non-ASCII letters.
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension != ".NIF") return DroppedFile::kIgnored;
  std::string folded = text;
  // Folding replaces characters one for one, so a position found in folded is also valid in text,
  // which keeps the original case.
  for (char& c : folded) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string marker = "DATA\\MESHES\\";
  const size_t at = folded.find(marker);
  if (at == std::string::npos) return DroppedFile::kOutsideMeshes;
  // For "C:/Games/Data/Meshes/Clutter/Cup.nif" the marker is found at 9 and is 12 long, so the
  // rest from 21 is "Clutter/Cup.nif"; the loop below makes it "Clutter\Cup.nif".
  modelPath = text.substr(at + marker.size());
  for (char& c : modelPath) {
    if (c == '/') c = '\\';
  }
  return DroppedFile::kAccepted;
}

// True means that the path was accepted and passed to Show3D. It does not promise a model: if
// loading fails, the title shows 0 triangles.
bool ShowFile(HWND window, const char* path) {
  if (window == nullptr) return false;
  if (path == nullptr || path[0] == '\0') {
    SetWindowTextA(window, "Preview Fie: none");
    return false;
  }
  std::string modelPath;
  switch (ModelPathOfFile(path, modelPath)) {
    case DroppedFile::kIgnored:
      return false;
    case DroppedFile::kOutsideMeshes:
      MessageBoxA(window, "无效的目录。", "文件错误", MB_ICONWARNING);
      return false;
    case DroppedFile::kAccepted:
      break;
  }
  // The static exists only between InitPreviewWindow and ClosePreviewWindow.
  if (g_fileBase == nullptr) return false;
  // One static serves every file; a new path simply replaces the last one, and Show3D then loads
  // from it.
  g_fileBase->SetModelPath(modelPath.c_str());
  SetSubject(window, "Preview File: " + modelPath);
  uint64_t memory = 0;
  const uint32_t triangles = Show3D(window, g_fileBase, memory);
  char title[600];
  std::snprintf(title, sizeof(title), "Preview File: \"%s\" - %d triangles, M #: %s", modelPath.c_str(),
                static_cast<int>(triangles), MemoryFigure(memory).c_str());
  SetWindowTextA(window, title);
  ApplyPreviewLodLevel(g_lodLevel);
  return true;
}

void Reset(HWND window) {
  if (window == nullptr || g_previewReference == nullptr) return;
  QRNForm* base = g_previewReference->GetBaseObject();
  // Nothing to reload before the first object or file has been shown.
  if (base == nullptr) return;
  // Two release passes and a burst of 32 more, so the model is read again from disk.
  g_previewReference->SetPosition({0.0f, 0.0f, 0.0f});
  g_previewReference->SetAngle({0.0f, 0.0f, 0.0f});
  uint64_t memory = 0;
  (void)Show3D(window, base, memory, 34);
  ApplyPreviewLodLevel(g_lodLevel);
}

void TickAnimation(HWND window) {
  const DWORD now = GetTickCount();
  // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32 ms.
  const float seconds = float(now - g_lastTick) / 1000.0f;
  // Updated while paused too, so resuming does not add the length of the pause to the clock.
  g_lastTick = now;
  HWND slider = GetDlgItem(window, kTimeSlider);
  if (g_paused) {
    // Paused, the slider is the source of the time: position 1250 means 1.25 s. Running, the
    // direction is reversed and the slider is set from the clock below.
    g_animationTime = float(SendMessageA(slider, TBM_GETPOS, 0, 0)) * 0.001f;
  } else {
    // "fAnimationPreviewSpeed:General" scales the animation clock.
    g_animationTime += seconds * AnimationPreviewSpeed().GetFloat();
    if (HavokAnimationPreviewControl* animationPreview = AnimationPreviewOf(window)) animationPreview->Update(seconds);
  }
  NiAVObject* node = g_previewReference != nullptr ? g_previewReference->Get3D() : nullptr;
  if (node == nullptr || g_currentSequence == nullptr) return;
  // The update takes the absolute time, not a step, so scrubbing backwards works as well.
  node->Update(g_animationTime);
  if (!g_paused)
    SendMessageA(slider, TBM_SETPOS, TRUE, LPARAM(int(g_currentSequence->ComputeScaledTime(g_animationTime) * 1000.0f + 0.5f)));
}

float GetAnimationTime() { return g_animationTime; }

void LoadModel(HWND window, const char* path) {
  if (window == nullptr) return;
  const char* name = path != nullptr ? path : "";
  std::string modelPath;
  // The path is tested first so that a file outside the meshes folder does not bring up ShowFile's
  // message box; it falls through to the text below.
  if (ModelPathOfFile(name, modelPath) == DroppedFile::kAccepted && ShowFile(window, name)) return;
  // The file as given on the command line (the shell's View association).
  const bool found = name[0] != '\0' && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
  SetSubject(window, std::string(found ? "Model: " : "Model not found: ") + name);
  SetWindowTextA(window, (std::string("预览 - ") + name).c_str());
}

}  // namespace VLTPreviewWindow

INT_PTR CALLBACK VLTPreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Looked up for each message. It is null until the first model has been shown, so the branches
  // test it.
  QRNPreviewControl* preview = PreviewControlOf(window);
  switch (message) {
    case WM_INITDIALOG:
      InitPreviewWindow(window);
      return TRUE;
    case WM_TIMER:
      // The clock moves first, so the repaint requested below already shows the new pose.
      if (wParam == kPreviewTimer) VLTPreviewWindow::TickAnimation(window);
      if (wParam == kPreviewTimer && preview != nullptr) {
        // With the physics simulation on, the scene advances by the time since the last tick.
        const float seconds = preview->TakeElapsedSeconds();
        // The elapsed time was taken above even if the box is clear. Otherwise the first tick
        // after switching physics on would step the world by the whole time it was off.
        if (IsDlgButtonChecked(window, VLTPreviewWindow::kPhysicsBox) == BST_CHECKED)
          preview->Update(seconds, false);
        else
          preview->Update(0.0f, true);
        return TRUE;
      }
      return FALSE;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      char path[1024] = "";
      // Index 0 takes the first file of a drop; further files are ignored.
      if (DragQueryFileA(drop, 0, path, sizeof(path)) > 0) VLTPreviewWindow::ShowFile(window, path);
      DragFinish(drop);
      return TRUE;
    }
    case WM_COMMAND:
      // Without a preview control the click only changes the box, which EnsurePreviewControl reads
      // later.
      if (LOWORD(wParam) == VLTPreviewWindow::kGroundBox && preview != nullptr) {
        if (IsDlgButtonChecked(window, VLTPreviewWindow::kGroundBox) == BST_CHECKED)
          preview->AddGround();
        else
          preview->RemoveGround();
        return TRUE;
      }
      if (LOWORD(wParam) == VLTPreviewWindow::kPhysicsBox && preview != nullptr) {
        preview->SetPhysicsActive(IsDlgButtonChecked(window, VLTPreviewWindow::kPhysicsBox) == BST_CHECKED);
        return TRUE;
      }
      if ((LOWORD(wParam) == VLTPreviewWindow::kWindDirectionEdit ||
           LOWORD(wParam) == VLTPreviewWindow::kWindSpeedEdit) &&
          HIWORD(wParam) == EN_KILLFOCUS) {
        // Applied when an edit loses the focus, not at each keystroke, because the clamped number
        // is written back and would disturb the typing.
        ApplyPreviewWind(window);
        return TRUE;
      }
      if (LOWORD(wParam) == VLTPreviewWindow::kDefaultColourButton && HIWORD(wParam) == BN_CLICKED) {
        // The fields first: their change notices must not take the colour back.
        g_previewBackground = DefaultPreviewBackground();
        if (QRNColorControl* colour = QRNDialog::FindColorControl(window, uint32_t(ColorControlIDs().m_red)))
          colour->SetColor(g_previewBackground);
        // Cleared after the fields are written: they may report a mixed colour while they change,
        // and the handler at the end of this procedure would set the flag for it.
        g_previewCustomBackground = false;
        ApplyPreviewBackground(preview);
        if (preview != nullptr) preview->Update(0.0f, true);
        return TRUE;
      }
      if (LOWORD(wParam) == VLTPreviewWindow::kBackgroundTextureButton && HIWORD(wParam) == BN_CLICKED) {
        ChoosePreviewBackgroundTexture(window, preview);
        return TRUE;
      }
      if (LOWORD(wParam) == VLTPreviewWindow::kPauseButton && HIWORD(wParam) == BN_CLICKED) {
        // While paused the slider scrubs the animation.
        g_paused = !g_paused;
        SetDlgItemTextA(window, VLTPreviewWindow::kPauseButton, g_paused ? "播放" : "暂停");
        EnableWindow(GetDlgItem(window, VLTPreviewWindow::kTimeSlider), g_paused ? TRUE : FALSE);
        return TRUE;
      }
      if (LOWORD(wParam) == VLTPreviewWindow::kResetButton) {
        VLTPreviewWindow::Reset(window);
        return TRUE;
      }
      break;
    case WM_SIZE:
      // A height of 0 means that no layout has been recorded yet. Minimizing reports a tiny client
      // area, which the layout would take for a window that is too small and move.
      if (g_previewLayoutSize.y != 0 && wParam != SIZE_MINIMIZED) PreviewWindowLayout(window, LOWORD(lParam), HIWORD(lParam));
      return FALSE;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, VLTPreviewWindow::kLodSlider)) {
        // The slider counts hundredths: position 35 is level 0.35.
        g_lodLevel = float(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0)) * 0.01f;
        ApplyPreviewLodLevel(g_lodLevel);
        ShowPreviewLodLevel(window);
        if (preview != nullptr) preview->Update(0.0f, true);
        return TRUE;
      }
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, VLTPreviewWindow::kGroundHeightSlider)) {
        // The ground moves two units a step from level at the slider's middle.
        const int position = static_cast<int>(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
        if (preview != nullptr) {
          // Position 75 raises the ground by 50 units, and position 0 lowers it by 100.
          preview->SetGroundHeight(static_cast<float>(position - 50) * 2.0f);
          preview->Update(0.0f, true);
        }
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(VLTPreviewWindow::kAnimationList)) break;
      int row = -1;
      if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // One selection can send several change notices; only the one in which the row becomes
        // selected starts the animation.
        if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0) row = change->iItem;
      } else if (header->code == NM_DBLCLK) {
        // A double-click restarts the animation of a row that is already selected. Beside the rows
        // iItem is -1, and the test below ends the case.
        row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
      }
      if (row < 0) break;
      ChooseSequence(window, static_cast<NiControllerSequence*>(ListViewGetItemData(header->hwndFrom, row)));
      return TRUE;
    }
    case QRNRenderControl::kRefreshMessage:  // F5 on the 3D item
      VLTPreviewWindow::Reset(window);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return TRUE;
    case WM_DESTROY: {
      // The extra list through which preview was found is destroyed in this call, so preview must
      // not be used after it. The case returns without reaching the handlers below the switch.
      ClosePreviewWindow(window);
      // Compared first, so that closing this window does not clear the entry of another one.
      if (QRNDialog::GetPreviewWindow() == window) QRNDialog::SetPreviewWindow(nullptr);
      // The model viewer is this window: closing it ends the program.
      HWND mainWindow = EditorStartupState::GetMainWindow();
      // With the main window already closing, a second WM_CLOSE is not posted.
      if (EditorStartupState::IsModelViewer() && mainWindow != nullptr && !MainWindow::IsClosing()) {
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
      }
      return FALSE;
    }
    default:
      break;
  }
  // The rest goes to the colour fields (a new colour is the background), then to the preview's camera.
  INT_PTR result = 0;
  if (QRNDialog::HandleColorControls(window, message, wParam, lParam, &result)) {
    QRNColorControl* colour = QRNDialog::FindColorControl(window, uint32_t(ColorControlIDs().m_red));
    if (colour != nullptr && (message == WM_COMMAND || message == WM_NOTIFY) &&
        (!g_previewCustomBackground || colour->GetColor() != g_previewBackground) &&
        colour->GetColor() != DefaultPreviewBackground()) {
      // Reached for a colour that is new and differs from the renderer's own background. Filling
      // the fields with the default therefore never counts as a choice.
      g_previewCustomBackground = true;
      g_previewBackground = colour->GetColor();
      ApplyPreviewBackground(preview);
      if (preview != nullptr) preview->Update(0.0f, true);
    }
    return result;
  }
  // The control reports true only for messages it consumed; the others, such as button presses and
  // moves, go on to the animation preview.
  if (preview != nullptr && preview->HandleMessage(window, message, wParam, lParam, &result)) return result;
  if (HavokAnimationPreviewControl* animationPreview = AnimationPreviewOf(window))
    if (animationPreview->HandleMessage(window, message, wParam, lParam, &result)) return result;
  return FALSE;
}
