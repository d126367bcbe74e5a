#pragma once
// The form side of records beyond the QRNForm members (which QRNForm.h
// declares and QRNFormRecord.cpp defines): the signature of a form type, the
// DATA component fields of a form, and the seam through which the script
// machine's object bind policy serialises a form's attached scripts ("VMAD").

#include "QRNShared/FormComponents/QRNRecordBuffer.h"

#include <cstdint>

class QRNForm;

// The record signature of a form type (first letter in the low byte); 0 for
// a type outside the table.
uint32_t GetFormTypeSignature(uint8_t formType);

// The header of form's record as the record builder writes it (data size 0):
// signature, the saved flags, form ID, stamp, formVersion, second stamp byte.
QRNRecordHeader MakeRecordHeader(const QRNForm* form, uint16_t formVersion);

// The current user's stamp for a new group: today's day, the month count and
// the current user's index (none until version control knows one) in bytes 0 to 2.
uint32_t GetCurrentUserGroupStamp();

// The value, health, weight and attack-damage fields of form's components,
// null for the components its class lacks.
QRNDataChunkFields GetDataChunkFields(QRNForm* form);

// The script machine's object bind policy as the record code uses it; the
// script machine installs it. Without it no form has script data: VMAD is
// neither written nor bound.
struct QRNScriptDataPolicy {
  // Bytes of the form's serialised script data, 0 when no script is bound.
  uint32_t (*m_getObjectDataSize)(uint8_t formType, QRNForm* form) = nullptr;
  // Serialises exactly size bytes into block (reversed when swapped); false on failure.
  bool (*m_saveObjectData)(uint8_t formType, QRNForm* form, void* block, uint32_t size, bool swapped) = nullptr;
  // Binds the scripts and property values of a VMAD sub-record to the form.
  void (*m_loadObjectData)(uint8_t formType, QRNForm* form, const void* data, uint32_t size, bool swapped) = nullptr;
};
void SetScriptDataPolicy(const QRNScriptDataPolicy& policy);
const QRNScriptDataPolicy& GetScriptDataPolicy();
