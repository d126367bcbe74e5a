// The export of the equipment in perfect condition: placed armour and
// weapons, and those in containers and levelled lists, whose health is full.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "Platform/Win32/Win32Window.h"
#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr char kEquipmentFile[] = "EquipmentInPerfectCondition.txt";
constexpr uint32_t kWriteBuffer = 10240;
constexpr float kPerfect = 0.99999f;
// This is the level handed to Evaluate for every levelled list, so the lines a list yields are
// those for this one level.
constexpr uint16_t kLevel = 20;
constexpr uint32_t kCalculations = 100;

// A null form is simply not equipment, so callers can pass a base object or list result without
// checking it first.
bool IsEquipment(const QRNForm* form) {
  if (form == nullptr) return false;
  const uint8_t type = form->GetFormType();
  return type == kFormTypeARMO || type == kFormTypeWEAP || type == kFormTypeARMA;
}

// Gives an empty string where there is no form or no ID, because the result goes straight to a %s,
// which must not get a null pointer.
const char* EditorID(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetEditorID().c_str() : nullptr;
  return id != nullptr ? id : "";
}
uint32_t FormID(const QRNForm* form) { return form != nullptr ? form->GetFormID() : 0; }

// An absent extra counts as full health.
bool IsPerfect(const ContainerItemExtra* extra) { return extra == nullptr || extra->GetItemCondition() >= kPerfect; }

// False when the file took fewer bytes than the line holds.
bool WriteLine(QXFile& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A line is cut at 1,023 bytes, since vsnprintf returns the length the whole text would have had.
// A text of 1,500 bytes gives length 1500, and min(1500, 1023) bytes are written; the cut then
// also loses the closing line break. A length of zero or less writes nothing and counts as
// success.
bool WriteLine(QXFile& file, const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length <= 0) return true;
  const auto bytes = uint32_t(std::min<size_t>(size_t(length), sizeof line - 1));
  return file.Write(line, bytes) == bytes;
}

}  // namespace

// False covers both a refused overwrite and a failure, but a warning appears only for a failure.
// The file name has no folder, so the export lands in the current directory.
bool QRN::ExportEquipmentInPerfectCondition() {
  MemoryContextTracker scope(7, true, __FILE__, __LINE__);
  std::error_code error;
  // The error_code overloads report trouble through their result instead of throwing. If the check
  // itself fails, exists answers false and the open below decides.
  if (std::filesystem::exists(kEquipmentFile, error)) {
    if (ShowMessageBox("Export file already exists.  Overwrite?", "警告", MB_YESNO) != IDYES) return false;
    if (!std::filesystem::remove(kEquipmentFile, error)) {
      ReportWarning(WarningCategory::Default, "Unable to complete operation due to failure removing previous file.");
      return false;
    }
  }
  QXFile file(kEquipmentFile, QXFile::kWrite, kWriteBuffer, false);
  if (!file.IsGood()) {
    ReportWarning(WarningCategory::Default, "Unable to create file \"%s\".", kEquipmentFile);
    return false;
  }
  // The flag gathers the result of each WriteLine. With &= the call is still made after an earlier
  // failure, so one failed line does not stop the walk, and the outcome is judged once at the end.
  bool written = WriteLine(file, "REFERENCE ID\tREFERENCE NAME\tCELL ID\tCELL NAME\tCONTAINER ID\tCONTAINER NAME\tOBJECT ID\tOBJECT NAME\r\n");
  ForEachFormInFormIDMap([&file, &written](QRNForm* form) {
    QRNObjectREFR* reference = form->GetFormType() == kFormTypeREFR ? form->AsReference() : nullptr;
    if (reference != nullptr) {
      // This return leaves the lambda for one form only; the walk goes on with the next.
      if (form->IsDeleted() || (form->GetFlags() & QRNForm::kFlagTemporary) != 0) return;
      QRNForm* base = reference->GetBaseObject();
      // The reference's health fraction (1 without one).
      if (!IsEquipment(base) || !(reference->GetExtraDataList().GetHealthPerc() >= kPerfect)) return;
      // The cell may be null here: FormID then prints 00000000 and EditorID an empty name, so the
      // columns stay in place.
      const QRNObjectCELL* cell = reference->GetParentCell();
      written &= WriteLine(file, "%08X\t%s\t%08X\t%s\t\t\t%08X\t%s\r\n", FormID(reference), EditorID(reference), FormID(cell),
                EditorID(cell), FormID(base), EditorID(base));
    } else if (auto* container = dynamic_cast<QRNContainer*>(form)) {
      // Four leading tabs leave the reference and cell columns empty. An item's count is not
      // looked at: an entry gives one line however many pieces it holds.
      for (uint32_t i = 0; i < container->GetCount(); ++i) {
        const ContainerObject* entry = container->GetEntry(i);
        if (entry == nullptr || !IsEquipment(entry->m_item) || !IsPerfect(entry->m_extra.get())) continue;
        written &= WriteLine(file, "\t\t\t\t%08X\t%s\t%08X\t%s\r\n", FormID(form), EditorID(form), FormID(entry->m_item),
                  EditorID(entry->m_item));
      }
    } else if (auto* list = dynamic_cast<QRNLeveledList*>(form)) {
      // The results are made anew for each list, so nothing carries over from the list before.
      // Equal results are not merged, and a form that comes up twice gives two lines.
      CalculatedObjectList results;
      list->Evaluate(kLevel, kCalculations, results, 0, 0);
      for (const CalculatedObject& result : results) {
        if (!IsEquipment(result.m_form) || !IsPerfect(&result.m_extra)) continue;
        written &= WriteLine(file, "\t\t%08X\t%s\t%08X\t%s\r\n", FormID(form), EditorID(form), FormID(result.m_form),
                  EditorID(result.m_form));
      }
    }
  });
  file.Close();  // flushes: a full disk shows only now
  // Both tests are needed: written remembers a short write during the walk, while IsGood after
  // Close catches what failed in the flush.
  if (!written || !file.IsGood()) {
    ReportWarning(WarningCategory::Default, "Unable to write file \"%s\".", kEquipmentFile);
    return false;
  }
  return true;
}
