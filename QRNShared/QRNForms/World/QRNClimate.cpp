/*
 * Loads, saves, copies, compares and sets up a climate: a weather list, two sun textures, a night
 * sky model and a small block of timing bytes. Load takes these from the chunks of a record and
 * SaveData writes them back under matching chunk codes. CopyForm and IsDifferentForm walk the same
 * parts, so a new part has to be added to all four. Dialog calls are passed on to a function table
 * shared by all climates.
 */
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint8_t kInitialTiming[QRNClimate::kTimingSize] = {0, 0, 0, 0, 0, 3};
constexpr uint8_t kDefaultTiming[QRNClimate::kTimingSize] = {36, 42, 108, 114, 0, 195};

// One table serves every climate, so each forwarded call passes this to tell the functions which
// climate the window edits.
QRNClimate::DialogFunctions g_dialogFunctions;

}  // namespace

void QRNClimate::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

bool QRNClimate::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  return g_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNClimate::SetFormDialog(HWND window) { g_dialogFunctions.SetFormDialog(this, window); }

void QRNClimate::GetFormDialog(HWND window) { g_dialogFunctions.GetFormDialog(this, window); }

void QRNClimate::CloseFormDialog(HWND window) { g_dialogFunctions.CloseFormDialog(this, window); }

// InitFormData gives the timing bytes their values here, so they are defined even for a climate
// that is never loaded.
QRNClimate::QRNClimate() {
  SetFormType(kFormTypeCLMT);
  m_nightSky.InitComponent();
  m_sunTexture.InitComponent();
  m_sunGlareTexture.InitComponent();
  SetComponentControlIds();
  InitFormData();
}

QRNClimate::~QRNClimate() {
  m_sunGlareTexture.ResetComponent();
  m_sunTexture.ResetComponent();
  m_weathers.Clear();
  m_nightSky.ResetComponent();
}

// The textures take a third id for a preview control, the night sky just two; the weather list has
// its ids written straight into its fields.
void QRNClimate::SetComponentControlIds() {
  m_nightSky.SetControlIds(kNightSkyPathEdit, int32_t(kNightSkyEditButton));
  m_sunTexture.SetControlIds(kSunTexturePathEdit, kSunTextureEditButton, kSunTexturePreview);
  m_sunGlareTexture.SetControlIds(kGlareTexturePathEdit, kGlareTextureEditButton, kGlareTexturePreview);
  m_weathers.m_uiWeatherListID = kWeatherListView;
  m_weathers.m_uiComboBoxID = kWeatherCombo;
  m_weathers.m_uiAddButtonID = kWeatherAddButton;
  m_weathers.m_uiPopupID = kWeatherPopup;
  m_weathers.m_deleteCommandID = kWeatherDeleteCommand;
}

void QRNClimate::InitFormData() { std::memcpy(m_timing, kInitialTiming, kTimingSize); }

// A null file or a record of another type is refused before anything changes, so the climate keeps
// its contents when this returns false. Past that point the form counts as uninitialised until the
// last chunk is read.
bool QRNClimate::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeCLMT) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // A record read again (a plugin's override) holds what it says alone: the
  // weathers, textures and model of the record read before go.
  m_weathers.Clear();
  m_sunTexture.SetPath(nullptr);
  m_sunGlareTexture.SetPath(nullptr);
  m_nightSky.ResetComponent();
  m_nightSky.SetModelPath(nullptr);
  // Chunk type 0 ends the record. Chunks may come in any order, and codes not handled here are
  // stepped over.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    // Model chunks are recognised by QRNModel rather than by a case below, so they are taken out
    // before the switch.
    if (QRNModel::IsModelChunk(code)) {
      m_nightSky.LoadChunk(file);
      continue;
    }
    switch (code) {
      case kVMAD: LoadScriptData(file); break;
      case kEDID: LoadEditorIDChunk(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kFNAM: QRNTexture::LoadChunk(&m_sunTexture, file); break;
      case kGNAM: QRNTexture::LoadChunk(&m_sunGlareTexture, file); break;
      case kTNAM: {
        // A shorter chunk leaves the bytes it does not reach.
        const uint8_t* bytes = file->GetChunkPointer();
        // The smaller size wins, so a long chunk cannot write past m_timing: 8 bytes give 6
        // copied. With 4 bytes on a newly built climate, the first four are replaced and the last
        // two stay 0 and 3.
        if (bytes != nullptr) std::memcpy(m_timing, bytes, std::min(file->GetChunkSize(), kTimingSize));
        break;
      }
      case kWLST: {
        // The list's warnings go to the log only; one warning here names the climate.
        const uint32_t warningsBefore = GetWarningCount();
        // The suppress count must be lowered again after the list is read, and before the summary
        // warning, so that this one is not held back with the others.
        IncrementMessageBoxSuppressCount();
        m_weathers.Load(file, this);
        DecrementMessageBoxSuppressCount();
        // Comparing counts yields one summary however many warnings the list raised: 2 before and
        // 5 after still gives a single message.
        if (GetWarningCount() > warningsBefore) {
          ReportWarning(WarningCategory::MasterFile,
                        "Warnings were encountered while loading weather list chunk from climate %s",
                        GetFormEditorID());
        }
        break;
      }
      default: break;
    }
  }
  // Taken after the loop, since the EDID chunk that brings the editor ID is read inside it.
  m_name = GetFormEditorID();
  SetInitialized(true);
  return true;
}

void QRNClimate::SaveData() {
  BeginRecord();
  m_weathers.Save(kWLST);
  QRNTexture::SaveChunk(&m_sunTexture, kFNAM);
  QRNTexture::SaveChunk(&m_sunGlareTexture, kGNAM);
  m_nightSky.SaveModelChunks(kMODL, kMODT);
  AddChunk(kTNAM, m_timing, kTimingSize);
  EndRecord();
}

// A source that is null, not a climate or this climate itself leaves everything as it was.
void QRNClimate::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNClimate*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_weathers.Copy(other->m_weathers, false);
  m_sunTexture.CopyComponent(&other->m_sunTexture);
  m_sunGlareTexture.CopyComponent(&other->m_sunGlareTexture);
  m_nightSky.CopyComponent(&other->m_nightSky);
  std::memcpy(m_timing, other->m_timing, kTimingSize);
}

// Null or a form of another type counts as different. The timing bytes are compared last, once all
// other parts match.
bool QRNClimate::IsDifferentForm(QRNForm* other) {
  auto* climate = dynamic_cast<QRNClimate*>(other);
  if (climate == nullptr || CompareComponents(climate)) return true;
  if (m_sunTexture.CompareComponent(&climate->m_sunTexture) ||
      m_sunGlareTexture.CompareComponent(&climate->m_sunGlareTexture) ||
      m_nightSky.CompareComponent(&climate->m_nightSky) || m_weathers.Compare(&climate->m_weathers)) {
    return true;
  }
  return std::memcmp(m_timing, climate->m_timing, kTimingSize) != 0;
}

// Textures, model and timing are set before the weather is looked up, so a failed lookup still
// leaves them in place, with an empty weather list and a warning.
void QRNClimate::MakeDefault() {
  m_sunTexture.SetPath("Sky\\Sun.dds");
  m_sunGlareTexture.SetPath("Sky\\SunGlare.dds");
  m_nightSky.SetModelPath("Sky\\Stars.nif");
  std::memcpy(m_timing, kDefaultTiming, kTimingSize);
  // Clearing first keeps a repeated call from adding the default weather to entries already there.
  m_weathers.Clear();
  auto* weather = dynamic_cast<QRNWeather*>(QRNForm::LookupByID(kDefaultWeatherID));
  if (weather == nullptr) {
    ReportWarning(WarningCategory::Default, "Unable to add default weather to default climate.  ( QRNClimate::MakeDefault() )");
    return;
  }
  m_weathers.AddEntry(weather, 100, nullptr);
}
