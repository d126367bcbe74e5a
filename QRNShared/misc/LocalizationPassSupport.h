#pragma once
// What tagification and delocalisation share while they collect strings and
// rewrite a master: the log's name of the record a string came from, and a
// side file of the master held for one run.

#include <cstdint>
#include <cstdio>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNSideFileScope.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"

// The record a string was read from, as the log names it.
struct LocalizedStringSource {
  explicit LocalizedStringSource(QRNFile* file) : m_formID(file->GetFormID()) {
    const uint8_t type = file->GetCurrentFormType();
    const char* signature =
        type < kFormTypeCount && formEnumString[type].pFormString ? formEnumString[type].pFormString : "";
    std::snprintf(m_type, sizeof(m_type), "%s", signature);
    ChunkIDToString(file->GetCurrentChunkType(), m_chunk, sizeof(m_chunk));
  }
  uint32_t m_formID;
  char m_type[8];
  char m_chunk[8];
};

// One of the master's side files for the run; closed again when this run opened it.
using LocalizationSideFile = QRNSideFileScope;
