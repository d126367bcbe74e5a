/*
 * Runs a modal dialog that packs a plugin with its archive and ini file into one .twm file and
 * publishes it as a Steam Workshop item. Opening it starts a chain of Steam calls: list the user's
 * published items, read the details and preview of one after another, then delete cloud files that
 * none of them uses. The item that matches this plugin fills the controls and is remembered, which
 * later decides between a new item and an update. OK starts a second chain: build the file, write
 * it to the cloud, share it, share the preview, publish, close. Steam's answers arrive in
 * callbacks, so the state between steps lives in the members.
 */
#include "Mondrel/misc/Workshop/VLTSteamUploaderDialog.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Platform/Ole/OlePicture.h"
#include "Platform/Steam/SteamLocalWorkshop.h"
#include "Platform/Win32/Win32Path.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// Off by default. OnPublished reads it after a new item is published; updates of an existing item
// do not look at it.
SettingT<INISettingCollection> bSubscribeToUploadedMods(false, "bSubscribeToUploadedMods:General");

// The index in this table is the tag number stored as item data in the tag list, and GetTagText
// turns it back into text. The texts themselves go into the tag edit and from there to Steam.
constexpr const char* kTags[VLTSteamUploaderDialog::kTagCount] = {
    "Armor",      "Sound Effects", "Books",    "Characters", "Cheats",    "Clothing",      "Creatures",
    "Dragons",    "Dungeons",      "Factions", "Foliage",    "Followers", "Gameplay",      "Graphics",
    "Houses",     "Landscape",     "Magic",    "Merchants",  "Miscellaneous", "Quests",    "Races",
    "Towns",      "UI",            "Utilities", "Weapons",   "Worlds"};

// The longest temporary file name OnDownloaded will try. It also ends the search for a free name,
// which grows by four characters a turn.
constexpr uint32_t kTempNameLimit = 255;

void ErrorBox(HWND owner, const char* text) { MessageBoxA(owner, text, "Error", MB_OK | MB_ICONERROR); }
void WarningBox(HWND owner, const char* text) { MessageBoxA(owner, text, "Warning", MB_OK | MB_ICONWARNING); }

// With ioFailure set the call itself failed, so m_eResult alone is not enough to go by.
bool IsSuccess(EResult result, bool ioFailure) { return !ioFailure && result == k_EResultOK; }

// Lowers byte by byte. The cast matters: tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The bytes of a data path ("Data\..."), false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes) {
  std::ifstream in(Win32ResolvePath(path.c_str()), std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // For an empty file this sets the fail bit of the string stream, not of the input. An empty file
  // therefore still counts as read and gives an empty string.
  text << in.rdbuf();
  *bytes = text.str();
  return !in.bad();
}

// The size of a data path's file; false when there is none.
bool GetFileSize(const std::string& path, uint64_t* size) {
  std::error_code error;
  const std::filesystem::path resolved = Win32ResolvePath(path.c_str());
  // The overloads taking an error code do not throw. A folder of that name counts as no file.
  if (!std::filesystem::is_regular_file(resolved, error)) return false;
  *size = uint64_t(std::filesystem::file_size(resolved, error));
  return !error;
}

// Appends the value low byte first, whatever the byte order of the machine: 0x12345678 becomes 78
// 56 34 12.
void PutU32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
}

}  // namespace

// ---- helpers --------------------------------------------------------------------------------

const char* VLTSteamUploaderDialog::GetTagText(uint32_t index) { return index < kTagCount ? kTags[index] : ""; }

// Swaps the last count characters for tail; a path shorter than count comes back unchanged. The
// count decides whether the dot goes too: for "Data\A.xyz", 4 with ".twm" and 3 with "twm" both
// give "Data\A.twm".
std::string VLTSteamUploaderDialog::ReplaceTail(const std::string& path, size_t count, const char* tail) {
  if (path.size() < count) return path;
  return path.substr(0, path.size() - count) + tail;
}

// The name a local file has in the cloud: its last path part in lower case, so "Data\MyMod.twm"
// becomes "mymod.twm". Upload, OnShared and Publish must all derive it here, and OnDetails finds
// this plugin's item by comparing with it.
std::string VLTSteamUploaderDialog::GetCloudName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return Lower(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The limits are exclusive, so a value right on one stays in the smaller unit: 1024 gives "1024
// bytes", 1536 gives "1.50 KB" and 1048576 gives "1024.00 KB".
std::string VLTSteamUploaderDialog::FormatSize(const char* prefix, uint64_t bytes) {
  char text[96];
  if (bytes > 1048576) {
    std::snprintf(text, sizeof text, "%s: %.2f MB", prefix, double(bytes) / 1048576.0);
  } else if (bytes > 1024) {
    std::snprintf(text, sizeof text, "%s: %.2f KB", prefix, double(bytes) / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%s: %.0f bytes", prefix, double(bytes));
  }
  return text;
}

// Splits at commas and drops white space everywhere, also inside a tag: "Sound Effects, ,UI" gives
// "SoundEffects" and "UI". Empty tags are skipped, and those past kMaxTags are dropped without a
// message.
std::vector<std::string> VLTSteamUploaderDialog::SplitTags(const std::string& text) {
  std::vector<std::string> tags;
  std::string tag;
  const std::string limited = text.substr(0, kTagTextLimit);
  // Runs one step past the end, where a made-up comma flushes the last tag.
  for (size_t i = 0; i <= limited.size(); ++i) {
    const char c = i < limited.size() ? limited[i] : ',';
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c != ',') {
      tag += c;
      continue;
    }
    if (!tag.empty() && tags.size() < kMaxTags) tags.push_back(tag);
    tag.clear();
  }
  return tags;
}

// Lays the file out as archive size, archive, ini size, ini, plugin. The plugin has no size field,
// so it must stay last: it is whatever follows the ini. A missing archive or ini is stored as size
// 0 with no bytes, while a missing plugin is an error. With no archive, a 10-byte ini and a
// 100-byte plugin the result has 4 + 4 + 10 + 100 = 118 bytes. On failure bytes may hold a partial
// file and must not be used.
bool VLTSteamUploaderDialog::BuildModFile(const std::string& pluginPath, const std::string& archivePath,
                                          const std::string& iniPath, std::string* bytes, std::string* error) {
  std::string plugin;
  if (!ReadWholeFile(pluginPath, &plugin)) {
    *error = "The plugin \"" + pluginPath + "\" could not be read.";
    return false;
  }
  bytes->clear();
  for (const std::string* path : {&archivePath, &iniPath}) {
    uint64_t size = 0;
    std::string part;
    if (GetFileSize(*path, &size)) {
      // The sizes are stored in 32 bits.
      if (size > UINT32_MAX) {
        *error = "\"" + *path + "\" is too large to upload (4 GB or more).";
        return false;
      }
      // The size was taken before the read, so a mismatch means a short read or a file that
      // changed in between.
      if (!ReadWholeFile(*path, &part) || part.size() != size) {
        *error = "\"" + *path + "\" could not be read.";
        return false;
      }
    }
    // part is still empty when the file does not exist, which writes the 0 that keeps the layout
    // fixed.
    PutU32(*bytes, uint32_t(part.size()));
    *bytes += part;
  }
  *bytes += plugin;
  return true;
}

// ---- the dialog ------------------------------------------------------------------------------

VLTSteamUploaderDialog::VLTSteamUploaderDialog(HWND parent, const char* pluginPath)
    : m_pluginPath(pluginPath != nullptr ? pluginPath : "") {
  // The three companion paths differ from the plugin's in the extension alone, which is taken to
  // be three characters long.
  m_modPath = ReplaceTail(m_pluginPath, 4, ".twm");
  m_archivePath = ReplaceTail(m_pluginPath, 3, "qxa");
  m_iniPath = ReplaceTail(m_pluginPath, 3, "ini");
  // Does not return until the dialog has ended, so the whole upload happens inside the
  // constructor. The object travels as the creation parameter and DialogProc stores it in the
  // window.
  DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource), parent, &DialogProc,
                  reinterpret_cast<LPARAM>(this));
}

VLTSteamUploaderDialog::~VLTSteamUploaderDialog() {
  // The slots unregister their pending calls as they go.
  if (m_picture != nullptr) m_picture->Release();
}

// EndDialog only marks the dialog to end; the window goes once control is back in the dialog's
// message loop. Code after a call to Close therefore still runs, which is why callers return right
// after it. Without a window this does nothing.
void VLTSteamUploaderDialog::Close() {
  if (m_dialog != nullptr) EndDialog(m_dialog, IDCANCEL);
}

// The extra character holds the terminating zero, so limit counts text alone. Longer text is cut
// by GetDlgItemTextA.
std::string VLTSteamUploaderDialog::GetControlText(int control, uint32_t limit) const {
  std::vector<char> text(limit + 1, '\0');
  GetDlgItemTextA(m_dialog, control, text.data(), int(text.size()));
  return text.data();
}

// Shows its own message on failure, so callers just close. It is asked again before an upload
// because the user can switch Steam Cloud off while the dialog is open. Both the account's and the
// app's switch must be on.
bool VLTSteamUploaderDialog::HasCloud(bool forUpload) {
  ISteamRemoteStorage* storage = SteamRemoteStorage();
  if (storage == nullptr) {
    ErrorBox(m_dialog, "Steam is not initialized");
    return false;
  }
  if (!storage->IsCloudEnabledForAccount() || !storage->IsCloudEnabledForApp()) {
    ErrorBox(m_dialog, forUpload ? "Failed to upload, Steam Cloud needs to be enabled" : "Steam Cloud needs to be enabled");
    return false;
  }
  return true;
}

// Fills the controls and starts the reading chain. The order counts: the plugin's description goes
// in first so that a published item's can replace it later, HasCloud must pass before the storage
// is used, and ReadCloudFiles must run before details arrive, since MarkCloudFileUsed looks names
// up in that list.
void VLTSteamUploaderDialog::OnInitDialog(HWND dialog) {
  m_dialog = dialog;
  for (uint32_t tag = 0; tag < kTagCount; ++tag) {
    const LRESULT item = SendDlgItemMessageA(dialog, kTagList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kTags[tag]));
    // The list box may place a string elsewhere than at the index it was added with, so the tag
    // number is kept with the item instead of being taken from its position.
    if (item >= 0) SendDlgItemMessageA(dialog, kTagList, LB_SETITEMDATA, WPARAM(item), LPARAM(tag));
  }
  // These limits hold for what the user types, not for text set by the program, so descriptions
  // are also cut by hand before they are set.
  SendDlgItemMessageA(dialog, kTitleEdit, EM_LIMITTEXT, kTitleLimit, 0);
  SendDlgItemMessageA(dialog, kDescriptionEdit, EM_LIMITTEXT, kDescriptionLimit, 0);
  SendDlgItemMessageA(dialog, kTagEdit, EM_LIMITTEXT, kTagTextLimit, 0);
  if (SteamUser() == nullptr) {
    ErrorBox(dialog, "Steam is not initialized");
    Close();
    return;
  }
  // The loaded plugin's own description.
  const std::string fileName = m_pluginPath.substr(m_pluginPath.find_last_of("\\/") + 1);
  if (const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetFileCount(); ++i) {
      const QRNFile* file = handler->GetFileAt(i);
      // The data handler's files are matched by bare name without regard to case. If none matches,
      // the description stays empty until a published item supplies one.
      if (file != nullptr && file->GetFileName() != nullptr && strcasecmp(file->GetFileName(), fileName.c_str()) == 0) {
        const char* description = file->GetDescription() != nullptr ? file->GetDescription() : "";
        SetDlgItemTextA(dialog, kDescriptionEdit, std::string(description).substr(0, kDescriptionLimit).c_str());
        break;
      }
    }
  }
  if (!HasCloud(false)) {
    Close();
    return;
  }
  ReadCloudFiles();
  m_enumerateCall.Set(SteamRemoteStorage()->EnumerateUserPublishedFiles(0), this, &VLTSteamUploaderDialog::OnEnumerated);
  SetWindowTextA(dialog, "Getting details on published files...");
  ShowSizes();
}

// Takes the snapshot of cloud files that CleanCloud later works from. Files not taken into it,
// because their name is too long or kMaxCloudFiles is reached, can never be deleted by this
// dialog.
void VLTSteamUploaderDialog::ReadCloudFiles() {
  ISteamRemoteStorage* storage = SteamRemoteStorage();
  m_cloudFiles.clear();
  const int32_t count = storage->GetFileCount();
  for (int32_t i = 0; i < count && m_cloudFiles.size() < kMaxCloudFiles; ++i) {
    int32_t size = 0;
    const char* name = storage->GetFileNameAndSize(i, &size);
    if (name == nullptr) continue;
    // A name that does not fit its slot is left alone, neither used nor cleaned.
    if (std::strlen(name) >= kCloudNameSlot) {
      const std::string text = std::string("The cloud file name is too long and is skipped: ") + name;
      ErrorBox(m_dialog, text.c_str());
      continue;
    }
    CloudFile file;
    file.m_name = name;
    file.m_size = size;
    m_cloudFiles.push_back(file);
  }
}

// Upload does nothing without the plugin file, so without it the required size is shown as 0 even
// when an archive or ini exists. A missing archive or ini adds nothing.
void VLTSteamUploaderDialog::ShowSizes() {
  uint64_t required = 0;
  uint64_t size = 0;
  if (GetFileSize(m_pluginPath, &size)) {
    required = size;
    for (const std::string* path : {&m_archivePath, &m_iniPath}) {
      if (GetFileSize(*path, &size)) required += size;
    }
  }
  SetDlgItemTextA(m_dialog, kRequiredText, FormatSize("Required", required).c_str());
  uint64_t total = 0;
  uint64_t available = 0;
  SteamRemoteStorage()->GetQuota(&total, &available);
  SetDlgItemTextA(m_dialog, kAvailableText, FormatSize("Available", available).c_str());
}

// Collects the item IDs page by page and calls itself again until all of them, or kMaxItems, are
// held. The next page starts at the number already held: with 120 items and pages of 50 the calls
// start at 0, 50 and 100.
void VLTSteamUploaderDialog::OnEnumerated(RemoteStorageEnumerateUserPublishedFilesResult_t* result, bool ioFailure) {
  if (!IsSuccess(result->m_eResult, ioFailure)) {
    char text[128];
    std::snprintf(text, sizeof text, "Failed to enumerate published files! Steam error %d", int(result->m_eResult));
    ErrorBox(m_dialog, text);
    Close();
    return;
  }
  // The count comes from Steam's answer and indexes a fixed array, so it is held to the array's
  // size.
  const int32_t returned = std::clamp(result->m_nResultsReturned, 0, int32_t(k_unEnumeratePublishedFilesMaxResults));
  for (int32_t i = 0; i < returned && m_items.size() < kMaxItems; ++i) m_items.push_back(result->m_rgPublishedFileId[i]);
  const size_t total = size_t(std::max(result->m_nTotalResultCount, 0));
  // An empty page ends the paging even when the total claims more; otherwise the same request
  // would be repeated forever.
  if (m_items.size() < total && m_items.size() < kMaxItems && returned > 0) {
    m_enumerateCall.Set(SteamRemoteStorage()->EnumerateUserPublishedFiles(uint32_t(m_items.size())), this,
                        &VLTSteamUploaderDialog::OnEnumerated);
    return;
  }
  // Items past those held are never read: their files must not be cleaned away.
  if (m_items.size() < total) m_readingIncomplete = true;
  m_currentItem = 0;
  if (!m_items.empty()) ReadNextDetails();
}

// One item is in work at a time, since there is a single slot for the details call and one for the
// download. m_currentItem is advanced by OnDetails for an item without a preview and by
// OnDownloaded for one with a preview; past the last item the cleaning runs.
void VLTSteamUploaderDialog::ReadNextDetails() {
  if (m_currentItem >= m_items.size()) {
    CleanCloud();
    return;
  }
  m_detailsCall.Set(SteamRemoteStorage()->GetPublishedFileDetails(m_items[m_currentItem], 0), this,
                    &VLTSteamUploaderDialog::OnDetails);
}

// Marks a file that a published item refers to, so that CleanCloud keeps it. Names are compared
// exactly. An unknown name is no error: the file may have been left out of the snapshot.
void VLTSteamUploaderDialog::MarkCloudFileUsed(const char* name) {
  ISteamRemoteStorage* storage = SteamRemoteStorage();
  for (CloudFile& file : m_cloudFiles) {
    if (!file.m_used && file.m_name == name && storage->FilePersisted(file.m_name.c_str())) {
      file.m_used = true;
      return;
    }
  }
}

void VLTSteamUploaderDialog::OnDetails(RemoteStorageGetPublishedFileDetailsResult_t* result, bool ioFailure) {
  // The texts are fixed arrays in Steam's answer. Each is ended here before anything reads it, the
  // error branch included.
  result->m_rgchTitle[k_cchPublishedDocumentTitleMax - 1] = '\0';
  result->m_rgchDescription[k_cchPublishedDocumentDescriptionMax - 1] = '\0';
  result->m_rgchTags[k_cchTagListMax - 1] = '\0';
  result->m_pchFileName[k_cchFilenameMax - 1] = '\0';
  if (!IsSuccess(result->m_eResult, ioFailure)) {
    char text[256];
    if (result->m_rgchTitle[0] != '\0') {
      std::snprintf(text, sizeof text, "Failed to get details for mod \"%s\"! Steam error %d", result->m_rgchTitle,
                    int(result->m_eResult));
    } else {
      std::snprintf(text, sizeof text, "Failed to get details for a published file! Steam error %d",
                    int(result->m_eResult));
    }
    // This item's files stay unknown, so none may be taken for unused.
    m_readingIncomplete = true;
    ErrorBox(m_dialog, text);
    return;
  }
  // The item whose file has this mod's cloud name is the one to update. Its index makes Publish
  // send an update rather than create a second item, and its preview handle lets OnDownloaded tell
  // this preview from those of other items.
  if (GetCloudName(m_modPath) == result->m_pchFileName) {
    m_ownItem = int32_t(m_currentItem);
    m_ownPreview = result->m_hPreviewFile;
    SetDlgItemTextA(m_dialog, kTitleEdit, result->m_rgchTitle);
    SetDlgItemTextA(m_dialog, kDescriptionEdit,
                    std::string(result->m_rgchDescription).substr(0, kDescriptionLimit).c_str());
    SetDlgItemTextA(m_dialog, kTagEdit, result->m_rgchTags);
    // Each listed tag the item has (its tags are joined with ",").
    std::vector<std::string> itemTags;
    std::stringstream tags(result->m_rgchTags);
    for (std::string tag; std::getline(tags, tag, ',');) itemTags.push_back(Lower(tag));
    const int count = int(SendDlgItemMessageA(m_dialog, kTagList, LB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
      const auto tag = uint32_t(SendDlgItemMessageA(m_dialog, kTagList, LB_GETITEMDATA, WPARAM(item), 0));
      const bool has = std::find(itemTags.begin(), itemTags.end(), Lower(GetTagText(tag))) != itemTags.end();
      SendDlgItemMessageA(m_dialog, kTagList, LB_SETSEL, has ? TRUE : FALSE, LPARAM(item));
    }
    InvalidateRect(m_dialog, nullptr, TRUE);
  }
  MarkCloudFileUsed(result->m_pchFileName);
  // With a preview the step to the next item is left to OnDownloaded. Taking it here as well would
  // skip an item.
  if (result->m_hPreviewFile != k_UGCHandleInvalid) {
    m_downloadCall.Set(SteamRemoteStorage()->UGCDownload(result->m_hPreviewFile, 0), this,
                       &VLTSteamUploaderDialog::OnDownloaded);
    return;
  }
  ++m_currentItem;
  ReadNextDetails();
}

// Previews of all items are downloaded, because the answer gives the cloud file name that has to
// be marked as used. Only this plugin's own preview is also shown. Either way, success or not, the
// chain goes on to the next item.
void VLTSteamUploaderDialog::OnDownloaded(RemoteStorageDownloadUGCResult_t* result, bool ioFailure) {
  result->m_pchFileName[k_cchFilenameMax - 1] = '\0';
  if (!IsSuccess(result->m_eResult, ioFailure)) {
    // The preview's cloud file is not known to be in use now: cleaning must not take it.
    m_readingIncomplete = true;
    ErrorBox(m_dialog, "Failed to get details on an uploaded preview image!");
  } else {
    // The store names the file; only a plain file name is used as a path here.
    if (result->m_hFile == m_ownPreview && SteamLocalWorkshop::IsPlainFileName(result->m_pchFileName)) {
      m_previewPath = result->m_pchFileName;
      SetDlgItemTextA(m_dialog, kPreviewPathEdit, m_previewPath.c_str());
      std::string temp = result->m_pchFileName;
      std::error_code error;
      // Looks for a name not yet taken in the current folder, so that no existing file is
      // overwritten: if "a.jpg" exists, "tempa.jpg" is tried, then "temptempa.jpg". A name that
      // grows past the limit means no picture is shown.
      while (temp.size() <= kTempNameLimit && std::filesystem::exists(temp, error)) {
        temp = "temp" + temp;
      }
      const int32_t size = std::max(result->m_nSizeInBytes, 0);
      std::string bytes(size_t(size), '\0');
      const int32_t read = SteamRemoteStorage()->UGCRead(result->m_hFile, bytes.data(), size, 0,
                                                         k_EUGCRead_ContinueReadingUntilFinished);
      // A short read is not shown. The temporary file is needed just while LoadPreviewPicture
      // reads it into memory.
      if (temp.size() <= kTempNameLimit && read == size) {
        std::ofstream(temp, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        LoadPreviewPicture(temp);
        std::filesystem::remove(temp, error);
      }
    }
    MarkCloudFileUsed(result->m_pchFileName);
  }
  ++m_currentItem;
  ReadNextDetails();
}

// The end of the reading chain. A cloud file goes when no item names it as its mod file or
// preview, which is known for certain only if every item was read. One failed details call, one
// failed download or items beyond kMaxItems are enough to skip all deleting.
void VLTSteamUploaderDialog::CleanCloud() {
  if (!m_readingIncomplete) {
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    for (const CloudFile& file : m_cloudFiles) {
      if (file.m_used || !storage->FilePersisted(file.m_name.c_str())) continue;
      if (!storage->FileDelete(file.m_name.c_str())) ErrorBox(m_dialog, "Failed to remove an unpublished file from the cloud!");
    }
  }
  SetWindowTextA(m_dialog, "Upload to Steam");
}

// Replaces the shown picture. The old one is released first, so an unreadable or empty file leaves
// the control blank rather than showing the previous picture.
void VLTSteamUploaderDialog::LoadPreviewPicture(const std::string& path) {
  if (m_picture != nullptr) m_picture->Release();
  m_picture = nullptr;
  std::string bytes;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
  }
  // CreateStreamOnHGlobal needs movable memory. An empty file gets no block, and the steps below
  // are then passed over.
  HGLOBAL memory = !bytes.empty() ? GlobalAlloc(GMEM_MOVEABLE, bytes.size()) : nullptr;
  if (void* block = memory != nullptr ? GlobalLock(memory) : nullptr) {
    std::memcpy(block, bytes.data(), bytes.size());
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release. If the stream cannot
    // be made the block is still ours, and the GlobalFree at the end takes care of it.
    if (SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
      memory = nullptr;  // the stream frees it
      if (FAILED(OleLoadPicture(stream, LONG(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(&m_picture)))) {
        m_picture = nullptr;
      }
      stream->Release();
    }
  }
  if (memory != nullptr) GlobalFree(memory);
  InvalidateRect(GetDlgItem(m_dialog, kPreviewPicture), nullptr, TRUE);
}

void VLTSteamUploaderDialog::ChoosePreview() {
  char folder[MAX_PATH] = "";
  // The file dialog can change the process's current folder, which relative paths depend on, the
  // temporary preview file among them. It is put back whether or not a file was chosen.
  GetCurrentDirectoryA(sizeof folder, folder);
  // Must start out empty: the file dialog takes its first file name from this buffer.
  char path[MAX_PATH] = "";
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = m_dialog;
  dialog.lpstrFilter = "JPG File\0*.JPG\0JPEG File\0*.JPEG\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = sizeof path;
  dialog.lpstrInitialDir = folder;
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  const bool chosen = GetOpenFileNameA(&dialog) != FALSE;
  SetCurrentDirectoryA(folder);
  if (!chosen) return;
  // The filter does not stop the user from typing another name, so the path is checked again, in
  // lower case to accept ".JPG" too.
  const std::string lowered = Lower(path);
  if (lowered.find(".jpg") == std::string::npos && lowered.find(".jpeg") == std::string::npos) {
    MessageBoxA(m_dialog, "File is not a JPEG image.", "Invalid image", MB_OK | MB_ICONERROR);
    return;
  }
  m_previewPath = path;
  SetDlgItemTextA(m_dialog, kPreviewPathEdit, path);
  LoadPreviewPicture(m_previewPath);
}

// Clearing the path is what makes the next Upload go without a preview; the rest is display.
void VLTSteamUploaderDialog::RemovePreview() {
  m_previewPath.clear();
  SetDlgItemTextA(m_dialog, kPreviewPathEdit, "");
  if (m_picture != nullptr) m_picture->Release();
  m_picture = nullptr;
  InvalidateRect(GetDlgItem(m_dialog, kPreviewPicture), nullptr, TRUE);
}

// Rebuilds the tag edit from the list selection, replacing anything typed there. With "UI" and
// "Characters" selected the text is "Characters, UI" if the list shows them in that order. The
// text in the edit, not the selection, is what Publish sends.
void VLTSteamUploaderDialog::UpdateTagText() {
  std::string text;
  int selected[kTagCount] = {};
  const int count = int(SendDlgItemMessageA(m_dialog, kTagList, LB_GETSELITEMS, kTagCount, LPARAM(selected)));
  // The message returns -1 on an error; the clamp turns that into an empty range.
  std::sort(selected, selected + std::clamp(count, 0, int(kTagCount)));
  for (int i = 0; i < count && i < int(kTagCount); ++i) {
    const auto tag = uint32_t(SendDlgItemMessageA(m_dialog, kTagList, LB_GETITEMDATA, WPARAM(selected[i]), 0));
    text += (text.empty() ? "" : ", ") + std::string(GetTagText(tag));
  }
  SetDlgItemTextA(m_dialog, kTagEdit, text.c_str());
}

// Paints the background first, so that any early return leaves an empty control. The bitmap is
// then read as 32-bit pixels and stretched into the item's rectangle.
void VLTSteamUploaderDialog::DrawPreview(const DRAWITEMSTRUCT* draw) const {
  FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_BTNFACE));
  HBITMAP bitmap = nullptr;
  if (m_picture == nullptr || FAILED(m_picture->get_Handle(&bitmap)) || bitmap == nullptr) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  HDC dc = CreateCompatibleDC(draw->hDC);
  // With no buffer and a bit count of 0, GetDIBits only fills in the header. That gives the size
  // needed for the pixel buffer; the width check also protects the division further down.
  if (GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS) == 0 || info.bmiHeader.biWidth <= 0) {
    DeleteDC(dc);
    return;
  }
  const LONG width = info.bmiHeader.biWidth;
  const LONG height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
  // At 32 bits a row needs no padding, so one uint32_t per pixel is exactly enough. The negative
  // height asks for rows from top to bottom.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biHeight = -height;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  const bool read = GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS) == int(height);
  DeleteDC(dc);
  if (!read || height == 0) return;
  // The whole picture, as large as the control holds it without changing its shape, centred.
  const int areaWidth = draw->rcItem.right - draw->rcItem.left;
  const int areaHeight = draw->rcItem.bottom - draw->rcItem.top;
  // Fits the width first and falls back to the height. A 400 x 400 picture in a 200 x 100 area
  // would be 200 high, so it becomes 100 x 100, placed 50 from the left. The 64-bit products keep
  // large pictures from overflowing.
  int shownWidth = areaWidth;
  int shownHeight = int(int64_t(areaWidth) * height / width);
  if (shownHeight > areaHeight) {
    shownHeight = areaHeight;
    shownWidth = int(int64_t(areaHeight) * width / height);
  }
  SetStretchBltMode(draw->hDC, HALFTONE);
  StretchDIBits(draw->hDC, draw->rcItem.left + (areaWidth - shownWidth) / 2,
                draw->rcItem.top + (areaHeight - shownHeight) / 2, shownWidth, shownHeight, 0, 0, int(width),
                int(height), pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// Builds the .twm file, leaves a copy on disk beside the plugin, checks the room in the cloud and
// writes mod and preview there. It then only starts the first share call; OnShared carries on.
// Problems before the cloud write leave the dialog open for another try, except when the cloud is
// unavailable. Without a plugin file nothing happens.
void VLTSteamUploaderDialog::Upload() {
  std::string modFile;
  std::string error;
  uint64_t pluginSize = 0;
  if (!GetFileSize(m_pluginPath, &pluginSize)) return;
  if (!BuildModFile(m_pluginPath, m_archivePath, m_iniPath, &modFile, &error)) {
    ErrorBox(m_dialog, error.c_str());
    return;
  }
  const std::string modOnDisk = Win32ResolvePath(m_modPath.c_str());
  std::error_code removed;
  std::filesystem::remove(modOnDisk, removed);
  {
    std::ofstream out(modOnDisk, std::ios::binary | std::ios::trunc);
    out.write(modFile.data(), std::streamsize(modFile.size()));
    if (!out) {
      ErrorBox(m_dialog, ("The mod file \"" + m_modPath + "\" could not be written.").c_str());
      return;
    }
  }
  if (!HasCloud(true)) {
    Close();
    return;
  }
  ISteamRemoteStorage* storage = SteamRemoteStorage();
  const std::string modCloud = GetCloudName(m_modPath);
  const std::string previewCloud = m_previewPath.empty() ? std::string() : GetCloudName(m_previewPath);
  uint64_t previewSize = 0;
  std::string preview;
  if (!m_previewPath.empty()) {
    std::ifstream in(m_previewPath, std::ios::binary);
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      preview = text.str();
    }
    previewSize = preview.size();
  }
  uint64_t total = 0;
  uint64_t available = 0;
  storage->GetQuota(&total, &available);
  // The cloud copies to be overwritten give their room back.
  const int32_t count = storage->GetFileCount();
  for (int32_t i = 0; i < count; ++i) {
    int32_t size = 0;
    const char* name = storage->GetFileNameAndSize(i, &size);
    if (name == nullptr || !storage->FilePersisted(name)) continue;
    // With 10 MB free and an old copy of 30 MB, a new file of 35 MB still fits, as 40 MB count as
    // available.
    if (modCloud == name || (!previewCloud.empty() && previewCloud == name)) available += uint64_t(std::max(size, 0));
  }
  const uint64_t needed = uint64_t(modFile.size()) + previewSize;
  bool fits = true;
  // Both tests run before returning, so an upload larger than the whole quota can bring up both
  // messages.
  if (total < needed) {
    ErrorBox(m_dialog, "Failed to upload, file & image are too large to ever fit on the cloud");
    fits = false;
  }
  if (available < needed) {
    ErrorBox(m_dialog, "Failed to upload, not enough space left on the cloud");
    fits = false;
  }
  if (!fits) return;
  // FileWrite takes a signed 32-bit size, so a larger file must be refused before the cast.
  const bool written = modFile.size() <= size_t(INT32_MAX) &&
                       storage->FileWrite(modCloud.c_str(), modFile.data(), int32_t(modFile.size()));
  if (written) {
    // Tells OnShared that the next answer belongs to the mod file. The same slot and callback
    // serve the preview afterwards.
    m_previewPhase = false;
    m_shareCall.Set(storage->FileShare(modCloud.c_str()), this, &VLTSteamUploaderDialog::OnShared);
  } else {
    ErrorBox(m_dialog, "Failed to write the mod file to the cloud");
  }
  if (!m_previewPath.empty() && written) {
    m_previewNotShared = false;
    // A preview that fails here does not stop the upload: the mod's share is already under way,
    // and the flag makes OnShared skip the second share.
    if (preview.empty() || preview.size() > size_t(INT32_MAX) ||
        !storage->FileWrite(previewCloud.c_str(), preview.data(), int32_t(preview.size()))) {
      m_previewNotShared = true;
      WarningBox(m_dialog, "Failed to write the preview image to the cloud");
    }
    SetWindowTextA(m_dialog, "Sharing mod with Steam Cloud...");
    return;
  }
  // Reached without a preview or when the mod could not be written. In the first case OnShared
  // goes straight on to Publish; in the second no call is pending, so the dialog closes.
  m_previewNotShared = true;
  if (written) {
    SetWindowTextA(m_dialog, "Sharing mod with Steam Cloud...");
  } else {
    Close();
  }
}

// Handles the answers for mod and preview in turn, told apart by m_previewPhase. A mod that cannot
// be shared ends the dialog, while a failed preview costs a warning and publishing goes on.
void VLTSteamUploaderDialog::OnShared(RemoteStorageFileShareResult_t* result, bool ioFailure) {
  char text[128];
  if (!IsSuccess(result->m_eResult, ioFailure)) {
    if (!m_previewPhase) {
      std::snprintf(text, sizeof text, "Failed to share the mod file! Steam error %d", int(result->m_eResult));
      ErrorBox(m_dialog, text);
      Close();
      return;
    }
    std::snprintf(text, sizeof text, "Failed to share the preview image. Steam error %d", int(result->m_eResult));
    WarningBox(m_dialog, text);
    Publish();
    return;
  }
  if (!m_previewPhase) {
    m_previewPhase = true;
    if (!m_previewNotShared) {
      m_shareCall.Set(SteamRemoteStorage()->FileShare(GetCloudName(m_previewPath).c_str()), this,
                      &VLTSteamUploaderDialog::OnShared);
      return;
    }
  }
  Publish();
}

// Reads the controls now rather than at the start of the upload, so edits made while sharing ran
// are included. Then it creates a new item, or updates the one OnDetails found.
void VLTSteamUploaderDialog::Publish() {
  ISteamRemoteStorage* storage = SteamRemoteStorage();
  if (storage == nullptr) return;
  const std::vector<std::string> tags = SplitTags(GetControlText(kTagEdit, kTagTextLimit));
  std::vector<const char*> tagTexts;
  // The array handed to Steam borrows these pointers, so tags must stay unchanged and alive until
  // the calls below are made.
  for (const std::string& tag : tags) tagTexts.push_back(tag.c_str());
  SteamParamStringArray_t tagArray;
  tagArray.m_ppStrings = tagTexts.data();
  tagArray.m_nNumStrings = int32_t(tagTexts.size());
  const std::string description = GetControlText(kDescriptionEdit, kDescriptionLimit);
  const std::string title = GetControlText(kTitleEdit, kTitleLimit);
  const std::string modCloud = GetCloudName(m_modPath);
  const std::string previewCloud = m_previewPath.empty() ? std::string() : GetCloudName(m_previewPath);
  // A negative index means no published item had this mod's file name, so a new public one is
  // created.
  if (m_ownItem < 0) {
    m_publishCall.Set(storage->PublishWorkshopFile(modCloud.c_str(), previewCloud.c_str(), kWorkshopConsumerAppID,
                                                   title.c_str(), description.c_str(),
                                                   k_ERemoteStoragePublishedFileVisibilityPublic, &tagArray,
                                                   k_EWorkshopFileTypeCommunity),
                      this, &VLTSteamUploaderDialog::OnPublished);
    return;
  }
  // The handle gathers the changes one by one; they are submitted together by the commit at the
  // end.
  const PublishedFileUpdateHandle_t update = storage->CreatePublishedFileUpdateRequest(m_items[size_t(m_ownItem)]);
  storage->UpdatePublishedFileFile(update, modCloud.c_str());
  storage->UpdatePublishedFilePreviewFile(update, previewCloud.c_str());
  storage->UpdatePublishedFileTitle(update, title.c_str());
  storage->UpdatePublishedFileDescription(update, description.c_str());
  storage->UpdatePublishedFileTags(update, &tagArray);
  m_updateCall.Set(storage->CommitPublishedFileUpdate(update), this, &VLTSteamUploaderDialog::OnUpdated);
}

// The end for a new item. A title already in use gets its own message, as the user can mend that.
// With the subscribe setting on, the dialog stays until OnSubscribed has the answer.
void VLTSteamUploaderDialog::OnPublished(RemoteStoragePublishFileResult_t* result, bool ioFailure) {
  if (!IsSuccess(result->m_eResult, ioFailure)) {
    char text[128];
    if (result->m_eResult == k_EResultDuplicateName) {
      std::snprintf(text, sizeof text, "Failed to Publish mod file to Steam, title is already in use");
    } else {
      std::snprintf(text, sizeof text, "Publishing the mod file to Steam failed! Steam error %d", int(result->m_eResult));
    }
    ErrorBox(m_dialog, text);
    Close();
    return;
  }
  MessageBoxA(m_dialog, "Publishing was successful", "Success", MB_OK | MB_ICONINFORMATION);
  if (bSubscribeToUploadedMods.GetBool()) {
    m_subscribeCall.Set(SteamRemoteStorage()->SubscribePublishedFile(result->m_nPublishedFileId), this,
                        &VLTSteamUploaderDialog::OnSubscribed);
    return;
  }
  Close();
}

// A failure is reported, but the item is published by now, so the dialog closes either way.
void VLTSteamUploaderDialog::OnSubscribed(RemoteStorageSubscribePublishedFileResult_t* result, bool ioFailure) {
  if (!IsSuccess(result->m_eResult, ioFailure)) ErrorBox(m_dialog, "Failed to subscribe to the file you just published!");
  Close();
}

void VLTSteamUploaderDialog::OnUpdated(RemoteStorageUpdatePublishedFileResult_t* result, bool ioFailure) {
  if (!IsSuccess(result->m_eResult, ioFailure)) {
    char text[128];
    if (result->m_eResult == k_EResultDuplicateName) {
      std::snprintf(text, sizeof text, "Failed to update the mod file, title is already in use");
    } else {
      std::snprintf(text, sizeof text, "Failed to update the mod file on Steam! Steam error %d", int(result->m_eResult));
    }
    ErrorBox(m_dialog, text);
  } else {
    MessageBoxA(m_dialog, "Publishing was successful", "Success", MB_OK | MB_ICONINFORMATION);
  }
  Close();
}

INT_PTR CALLBACK VLTSteamUploaderDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the object; messages can arrive before that, so each case
  // checks it.
  auto* self = reinterpret_cast<VLTSteamUploaderDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      self = reinterpret_cast<VLTSteamUploaderDialog*>(lParam);
      if (self != nullptr) self->OnInitDialog(dialog);
      return TRUE;
    case WM_COMMAND: {
      if (self == nullptr) return FALSE;
      const int control = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (control == IDOK) {
        self->Upload();
      } else if (control == IDCANCEL) {
        self->Close();
      } else if (control == kChooseButton) {
        self->ChoosePreview();
      } else if (control == kRemovePreviewButton) {
        // The tag edit follows the list on a changed as well as on a cancelled selection. Other
        // notifications are left to the default handling.
        self->RemovePreview();
      } else if (control == kTagList && (code == LBN_SELCHANGE || code == LBN_SELCANCEL)) {
        self->UpdateTagText();
      } else {
        return FALSE;
      }
      return TRUE;
    }
    case WM_DRAWITEM:
      if (self == nullptr || wParam != WPARAM(kPreviewPicture)) return FALSE;
      self->DrawPreview(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CLOSE:
      if (self != nullptr) self->Close();
      return TRUE;
    case WM_DESTROY:
      // From here on the handle is dead. Clearing it keeps a later Close from ending a window that
      // no longer exists.
      if (self != nullptr) self->m_dialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}
