#include "QRNShared/QRNForms/QRNVersionControlServices.h"

#include "Platform/Perforce/PerforceClient.h"

#include "QRNShared/FileIO/QRNLoadContext.h"

#include "Platform/Win32/Win32.h"

namespace {

// Today's day and month count from the local clock, for stamps made without
// the editor's version control (the month count runs over ten years: a year
// ending in 4 is the first, one ending in 3 the tenth).
uint32_t LocalDateStamp() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  const uint32_t years = (uint32_t(now.wYear) % 10 + 6) % 10 + 1;
  const uint32_t monthCount = uint32_t(now.wMonth) + 12 * years;
  return (uint32_t(now.wDay) & 0xFF) | (monthCount & 0xFF) << 8;
}

uint32_t DateStamp() {
  const QRNVersionControlServices* services = QRNVersionControlServices::Get();
  return services != nullptr ? (services->GetDateStamp() & 0xFFFF) : LocalDateStamp();
}

}  // namespace

bool QRNVersionControlServices::IsVersionControlOn() {
  return s_installed != nullptr && QRNLoadSettings::bUseVersionControl.GetBool();
}

uint32_t QRNVersionControlServices::MakeFormStamp(uint32_t oldStamp) {
  const uint32_t user = s_installed != nullptr ? s_installed->GetCurrentUser() : 0;
  return DateStamp() | (oldStamp & 0x00FF0000) | user << 24;
}

uint32_t QRNVersionControlServices::MakeUserStamp(uint8_t user) { return DateStamp() | uint32_t(user) << 16; }

PerforceClient& QRNVersionControlServices::GetPerforceClient() { return ::GetPerforceClient(); }

bool QRNVersionControlServices::CopyDataFile(const char* source, const char* target) {
  return CopyFileA(source, target, FALSE) != FALSE;
}
