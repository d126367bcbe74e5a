/*
 * Answers the form model's questions about version control by handing each to the installed
 * services object, or to a default made from the local date when none is installed.
 */
#include "QRNShared/QRNForms/QRNVersionControlServices.h"

#include "Platform/Perforce/PerforceClient.h"

#include "QRNShared/FileIO/QRNLoadContext.h"

#include "Platform/Win32/Win32.h"

bool QRNVersionControlServices::IsVersionControlOn() {
  return s_installed != nullptr && QRNLoadSettings::bUseVersionControl.GetBool();
}

uint32_t QRNVersionControlServices::MakeFormStamp(uint32_t oldStamp) {
  return s_installed != nullptr ? s_installed->GetFormStamp(oldStamp)
                                : ComposeFormStamp(GetLocalDateStamp(), oldStamp, 0);
}

uint32_t QRNVersionControlServices::MakeUserStamp(uint8_t user) {
  return s_installed != nullptr ? s_installed->GetUserStamp(user) : ComposeUserStamp(GetLocalDateStamp(), user);
}

uint32_t QRNVersionControlServices::MakeDateStamp(uint32_t month, uint32_t day, uint32_t lastYearDigit) {
  // Example: 15 March of a year ending in 5 gives (5 + 6) % 10 + 1 = 2 years, so month count 3 +
  // 24 = 27 and stamp 0x1B0F. The highest count, 12 + 120 = 132, still fits its byte.
  const uint32_t years = lastYearDigit <= 9 ? (lastYearDigit + 6) % 10 + 1 : 0;
  return (day & 0xFF) | ((month + 12 * years) & 0xFF) << 8;
}

uint32_t QRNVersionControlServices::GetLocalDateStamp() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  return MakeDateStamp(now.wMonth, now.wDay, uint32_t(now.wYear) % 10);
}

PerforceClient& QRNVersionControlServices::GetPerforceClient() { return ::GetPerforceClient(); }

bool QRNVersionControlServices::CopyDataFile(const char* source, const char* target) {
  return CopyFileA(source, target, FALSE) != FALSE;
}
