/*
 * Keeps the list that maps a dialogue view to a form's chart box, and builds the colours and texts
 * that show who holds a form. The list helpers search by view pointer and work on a vector the
 * caller owns. The display helpers read the form's stamp, whose top byte is the current holder and
 * whose next byte is the last user, and take names and the current user from the version-control
 * services.
 */
#include "QRNShared/QRNForms/Dialogue/DialogueViewBox.h"

#include <algorithm>
#include <cstdio>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QXMain/INISettingCollection.h"

namespace DialogueViewBoxes {

// The returned pointer is borrowed: the entry keeps the counted reference, so replacing or
// removing the entry may end the box.
FlowchartBox* Find(const std::vector<DialogueViewBox>& boxes, const QRNForm* view) {
  const auto found = std::find_if(boxes.begin(), boxes.end(), [&](const DialogueViewBox& entry) { return entry.m_view == view; });
  return found != boxes.end() ? found->m_box.Get() : nullptr;
}

void Set(std::vector<DialogueViewBox>& boxes, QRNForm* view, FlowchartBox* box) {
  const auto found = std::find_if(boxes.begin(), boxes.end(), [&](const DialogueViewBox& entry) { return entry.m_view == view; });
  if (box == nullptr) {
    if (found != boxes.end()) boxes.erase(found);
    return;
  }
  // Replacing in place keeps one entry per view, which Find relies on because it stops at the
  // first match.
  if (found != boxes.end()) {
    found->m_box = FlowchartBoxRef(box);
  } else {
    boxes.push_back(DialogueViewBox{view, FlowchartBoxRef(box)});
  }
}

namespace {

// An INI colour component by name, its default when the setting is not registered.
uint32_t Component(const char* name, int32_t fallback) {
  const INISettingCollection* settings = INISettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  // Only the low byte counts, so a setting of 300 acts as 44 and cannot spill into the next colour
  // component.
  return uint32_t((setting != nullptr ? setting->GetInt() : fallback) & 0xFF);
}
uint32_t Color(const char* red, const char* green, const char* blue, const int32_t (&fallback)[3]) {
  // Red is the low byte: the fallback {0, 120, 0} gives 0x00007800, and {255, 0, 0} gives
  // 0x000000FF.
  return Component(red, fallback[0]) | Component(green, fallback[1]) << 8 | Component(blue, fallback[2]) << 16;
}

}  // namespace

uint32_t HolderColor(uint32_t stamp) {
  const uint32_t user = stamp >> 24;
  if (user == 0) return 0;
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  // Without services the current user is unknown, so any holder gets the locked colour.
  if (services != nullptr && user == services->GetCurrentUser()) {
    return Color("iTextColorMyFormR:General", "iTextColorMyFormG:General", "iTextColorMyFormB:General", {0, 120, 0});
  }
  return Color("iTextColorLockedFormR:General", "iTextColorLockedFormG:General", "iTextColorLockedFormB:General",
               {255, 0, 0});
}

std::string InUseText(const QRNForm* form) {
  if (form == nullptr || (form->GetStamp() >> 24) == 0) return "";
  char holder[260];
  form->GetCheckOutUserName(holder, sizeof holder);
  return std::string(", in use by ") + holder;
}

std::string LastUserText(const QRNForm* form) {
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  if (form == nullptr || services == nullptr) return "";
  // For the stamp 0x05030000 the holder is 5 and the last user 3; a last user of 0 means none and
  // is not looked up.
  const uint32_t lastUser = (form->GetStamp() >> 16) & 0xFF;
  const char* name = lastUser != 0 ? services->GetUserName(lastUser) : nullptr;
  if (name == nullptr) return "";
  const QRNFile* file = form->GetFile(0);
  char text[600];
  std::snprintf(text, sizeof text, "\n\nLast User:%s\nDate:%d/%d/%d\nFile:%s", name, int(form->GetCheckOutMonth()),
                int(form->GetCheckOutDay()), int(form->GetCheckOutYear()),
                file != nullptr ? file->GetFileName() : "UNKNOWN");
  return text;
}

}  // namespace DialogueViewBoxes
