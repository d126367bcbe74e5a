#pragma once
// The spell checker of edit controls: a session-based interface in the
// style of the SSCE engine the editor was written against, backed by
// Hunspell. One session at a time; UI thread only.
//
// Lexicons: the main lexicon folder holds Hunspell dictionaries (name.aff and
// name.dic). A main lexicon file "name.ext" in the list selects the pair
// "name.aff"/"name.dic" in that folder; when none of the listed files has a
// pair, the system's English dictionary (en_US) is used. User lexicon files
// are plain word lists (one word per line, UTF-8) in the user lexicon folder;
// the words of every listed file that exists are accepted as correct.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Window.h"

// Results of the SSCE-style calls.
constexpr int16_t SSCE_OK = 0;
constexpr int16_t SSCE_CANCEL = 1;          // the user cancelled the check dialog
constexpr int16_t SSCE_TOO_MANY_SESSIONS_ERR = -11;
constexpr int16_t SSCE_INVALID_SESSION_ERR = -13;
constexpr int16_t SSCE_FILE_OPEN_ERR = -2;
constexpr int16_t SSCE_BAD_ARGUMENT_ERR = -9;

// Opens the session; its handle (0 or more) or a negative error.
int16_t SSCE_OpenSession();
// Closes the session (its dictionaries are freed). SSCE_OK or an error.
int16_t SSCE_CloseSession(int16_t session);
// Lexicon settings of the session; each takes effect at the next check. The
// file lists are comma-separated names.
int16_t SSCE_SetMainLexPath(const char* path);
int16_t SSCE_SetMainLexFiles(const char* files);
int16_t SSCE_SetUserLexPath(const char* path);
int16_t SSCE_SetUserLexFiles(const char* files);
int16_t SSCE_SetSelUserLexFile(const char* file);

// Checks the text of an edit control word by word. For each word not in the
// lexicons a Yes/No/Cancel box "Spelling" (owned by parent) offers the first
// suggestion: Yes replaces the word in the control, No keeps it, Cancel stops
// (SSCE_CANCEL). Without a suggestion the box only tells (OK). SSCE_OK when
// the whole text was checked; a negative error without a session or control.
int16_t SSCE_CheckCtrlDlg(HWND parent, HWND control, int16_t selectedTextOnly);

// Word queries of the open session (tests, tools): true when the word is
// spelt right; the suggestions for a word.
bool SSCE_CheckWord(const char* word);
std::vector<std::string> SSCE_Suggest(const char* word);
