// The rich edit control: the edit control plus per-character formats, the
// EM_EX* selection messages, text ranges, search, streams and the event mask.

#include "Platform/Win32/Win32RichEdit.h"
#include "Platform/Win32/Win32RichEditParagraph.h"

#include "Platform/Win32/Win32ControlEdit.h"
#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace Win32Internal;

namespace {

// One set of character attributes. RichEditState keeps the distinct sets in m_formats, and the
// bytes of the text refer to them by 16-bit index. A stretch of text is reformatted by copying the
// entry of each byte, changing the copy with Merge and turning it back into an index with Intern.
struct Format {
  DWORD effects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
  LONG height = 200;  // twips: 10 points
  LONG offset = 0;
  COLORREF colour = 0;
  COLORREF back = 0;
  BYTE charSet = 1;
  BYTE pitchAndFamily = 0;
  std::string face = "MS Shell Dlg";
  WORD weight = 400;

  // Intern relies on this to recognise a format it already holds. A field added to Format has to
  // be compared here too, or two formats that differ only in that field would collapse into one
  // entry.
  bool operator==(const Format& o) const {
    return effects == o.effects && height == o.height && offset == o.offset && colour == o.colour && back == o.back &&
           charSet == o.charSet && pitchAndFamily == o.pitchAndFamily && face == o.face && weight == o.weight;
  }
};

// Two parallel structures describe the formatting: m_formatOf has one entry per byte of m_text,
// and each entry is an index into m_formats. Whatever changes the text must bring m_formatOf back
// to the same length, which RichEditProc does after handing a message to EditProc.
class RichEditState : public EditState {
 public:
  // Grows through Intern and is never compacted, so indices stay valid. Slot 0 exists from the
  // start and is what new, unformatted or out-of-range text falls back to.
  std::vector<Format> m_formats{Format{}};  // [0] is the default format
  std::vector<std::uint16_t> m_formatOf;   // per byte of the text
  bool m_hasInsertion = false;
  // Meaningful only while m_hasInsertion is set. EM_SETCHARFORMAT on an empty selection sets it;
  // moving the selection with EM_EXSETSEL or changing the text drops it.
  std::uint16_t m_insertion = 0;            // format of the next typed text
  COLORREF m_background = 0;
  // While false, EM_SETBKGNDCOLOR reports the system window colour as the previous one, whatever
  // m_background holds.
  bool m_hasBackground = false;
  DWORD m_options = 0;
  std::vector<LONG> m_tabStops;  // twips; none: the default stops
};

// Returns the index of an equal entry or appends a new one. The search is linear, so its cost
// grows with the number of distinct formats, and EM_SETCHARFORMAT runs it once per byte of the
// range.
std::uint16_t Intern(RichEditState& state, const Format& format) {
  for (size_t i = 0; i < state.m_formats.size(); ++i)
    if (state.m_formats[i] == format) return (std::uint16_t)i;
  // Indices are 16 bits wide. Once the table holds 65535 entries nothing more is added, and a new
  // format degrades to the default at index 0.
  if (state.m_formats.size() >= 0xFFFF) return 0;
  state.m_formats.push_back(format);
  return (std::uint16_t)(state.m_formats.size() - 1);
}

// Applies only the attributes named in cf.dwMask and leaves the others of f alone, so a request
// for bold keeps face, size and colour.
void Merge(Format& f, const CHARFORMAT2A& cf, bool isFormat2) {
  DWORD mask = cf.dwMask;
  const DWORD effectBits = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED | CFE_LINK;
  // The mask and effect constants of these attributes share bit values, so one expression handles
  // them all. With f bold and italic, a mask of CFM_BOLD and dwEffects 0, the bold bit is cleared
  // and italic survives because its bit is not in the mask.
  f.effects = (f.effects & ~(mask & effectBits)) | (cf.dwEffects & mask & effectBits);
  if (mask & CFM_COLOR) f.effects = (f.effects & ~CFE_AUTOCOLOR) | (cf.dwEffects & CFE_AUTOCOLOR);
  // With the automatic colour requested, the explicit colour is left as it was; the CFE_AUTOCOLOR
  // bit tells which of the two applies.
  if ((mask & CFM_COLOR) && !(cf.dwEffects & CFE_AUTOCOLOR)) f.colour = cf.crTextColor;
  if (mask & CFM_SIZE) f.height = cf.yHeight;
  if (mask & CFM_OFFSET) f.offset = cf.yOffset;
  if (mask & CFM_CHARSET) f.charSet = cf.bCharSet;
  if (mask & CFM_FACE) {
    f.face.assign(cf.szFaceName, strnlen(cf.szFaceName, sizeof cf.szFaceName));
    f.pitchAndFamily = cf.bPitchAndFamily;
  }
  // Back colour and weight are fields of the larger structure only. For a caller who passed a
  // CHARFORMATA they hold zeros, so they must not be applied.
  if (isFormat2) {
    if (mask & CFM_BACKCOLOR) {
      f.effects = (f.effects & ~CFE_AUTOBACKCOLOR) | (cf.dwEffects & CFE_AUTOBACKCOLOR);
      if (!(cf.dwEffects & CFE_AUTOBACKCOLOR)) f.back = cf.crBackColor;
    }
    if (mask & CFM_WEIGHT) {
      f.weight = cf.wWeight;
      // Weight and the bold bit are kept in step, and the weight wins when both are given: bold
      // set together with wWeight 400 first gains the bit in the general effects step, then loses
      // it here.
      f.effects = cf.wWeight >= 700 ? (f.effects | CFE_BOLD) : (f.effects & ~CFE_BOLD);
    }
  }
  // The other direction: bold given without a weight picks 700 or 400, so that a later query sees
  // matching values for both.
  if ((mask & CFM_BOLD) && !(isFormat2 && (mask & CFM_WEIGHT))) f.weight = (cf.dwEffects & CFE_BOLD) ? 700 : 400;
}

// Writes every attribute of f regardless of mask; mask only tells the reader which of them hold
// for the whole range asked about.
void Fill(const Format& f, CHARFORMAT2A* out, bool isFormat2, DWORD mask) {
  UINT size = out->cbSize;
  // Clears only as many bytes as the caller's version of the structure has. A caller with the
  // smaller CHARFORMATA owns no memory beyond it, which is also why the last two fields are
  // written for the larger version only.
  memset((char*)out + sizeof(UINT), 0, (isFormat2 ? sizeof(CHARFORMAT2A) : sizeof(CHARFORMATA)) - sizeof(UINT));
  out->cbSize = size;
  out->dwMask = mask;
  out->dwEffects = f.effects;
  out->yHeight = f.height;
  out->yOffset = f.offset;
  out->crTextColor = f.colour;
  out->bCharSet = f.charSet;
  out->bPitchAndFamily = f.pitchAndFamily;
  // A face name longer than the field is cut, and the terminating zero is kept.
  snprintf(out->szFaceName, sizeof out->szFaceName, "%s", f.face.c_str());
  if (isFormat2) {
    out->wWeight = f.weight;
    out->crBackColor = f.back;
  }
}

// Keeps the per-byte formats in step after the edit control changed the text:
// the changed middle (between the common prefix and suffix) takes the format
// of the text typed there.
void Reconcile(RichEditState& state, const std::string& before, std::uint16_t insertion) {
  // Replacing text with identical text changes no formats, and a key that leaves the text alone
  // ends here as well.
  const std::string& after = state.m_text;
  if (after == before) return;
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  // The suffix may not reach into the prefix. From "aa" to "aaa" the prefix is already 2, so the
  // suffix stays 0 and one new byte remains. Without the two limits the same bytes would be
  // counted twice and the size of the middle would underflow.
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  std::vector<std::uint16_t>& f = state.m_formatOf;
  // The iterators below assume one entry per byte of the old text, so the vector is first brought
  // to that length, with the default format for any entry added.
  f.resize(before.size(), 0);
  std::vector<std::uint16_t> next(f.begin(), f.begin() + (long)prefix);
  // From "abc" to "abXc" the prefix is 2 and the suffix 1, so 4 - 2 - 1 = 1 entry takes the
  // insertion format. For a pure deletion the count is 0 and the kept ends simply join.
  next.insert(next.end(), after.size() - prefix - suffix, insertion);
  next.insert(next.end(), f.end() - (long)suffix, f.end());
  f = std::move(next);
}

// Picks the format that newly typed text will get: a pending one first, then that of the byte
// before the selection, then that of the first byte when the caret is at the very start, and the
// default for empty text.
std::uint16_t InsertionFormat(const RichEditState& state) {
  if (state.m_hasInsertion) return state.m_insertion;
  size_t start = std::min(state.m_selectionStart, state.m_selectionEnd);
  if (start > 0 && start <= state.m_formatOf.size()) return state.m_formatOf[start - 1];
  if (!state.m_formatOf.empty()) return state.m_formatOf[0];
  return 0;
}

// Names the messages after which RichEditProc compares the text with a copy taken before. A
// message that can alter the text but is absent here would leave m_formatOf out of step with it.
bool ChangesText(UINT message) {
  switch (message) {
    case WM_SETTEXT: case WM_CHAR: case WM_KEYDOWN: case EM_REPLACESEL: case WM_CUT: case WM_PASTE:
    case WM_CLEAR: case WM_UNDO: case EM_UNDO:
      return true;
    default:
      return false;
  }
}

// The event-mask bit under which the parent sees message before the control.
DWORD FilterEventOf(UINT message) {
  switch (message) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
      return ENM_KEYEVENTS;
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MOUSEMOVE:
      return ENM_MOUSEEVENTS;
    default:
      return 0;
  }
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. The two
// bytes C3 A9 of an accented e count as one.
LONG CountCharacters(const std::string& text) {
  LONG n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

namespace Win32Internal {

// A message passes through up to three stages: the parent may swallow or rewrite it, the rich edit
// messages are answered in the switch, and the rest goes to EditProc. Messages that can change the
// text get their formats repaired afterwards. Positions and lengths are byte offsets into m_text,
// apart from the character count of EM_GETTEXTLENGTHEX.
LRESULT CALLBACK RichEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The state is attached and marked rich before EditProc sees the message. The formats follow
    // afterwards, because only then is any initial text in place.
    RichEditState* created = AttachControl<RichEditState>(window);
    if (created) created->m_isRich = true;
    LRESULT result = EditProc(window, message, wParam, lParam);
    if (created) created->m_formatOf.assign(created->m_text.size(), 0);
    return result;
  }
  RichEditState* state = ControlOf<RichEditState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  if (const DWORD event = FilterEventOf(message); event != 0 && (state->m_eventMask & event) != 0) {
    MSGFILTER filter{};
    filter.msg = message;
    filter.wParam = wParam;
    filter.lParam = lParam;
    // A nonzero answer means the parent has dealt with the message, and the control never acts on
    // it.
    if (NotifyParent(window, &filter.nmhdr, EN_MSGFILTER) != 0) return 0;
    // The parent may have destroyed the control or rewritten the message.
    state = ControlOf<RichEditState>(window);
    if (!state) return 0;
    message = filter.msg;
    wParam = filter.wParam;
    lParam = filter.lParam;
  }
  switch (message) {
    case EM_EXSETSEL: {
      auto* range = (const CHARRANGE*)lParam;
      if (!range) return 0;
      LONG size = (LONG)state->m_text.size();
      size_t before = state->m_selectionStart, beforeEnd = state->m_selectionEnd;
      if (range->cpMin < 0) {
        // A negative cpMin selects nothing: the selection collapses to its end, and cpMax is
        // ignored.
        state->m_selectionStart = state->m_selectionEnd;
      } else {
        // A negative or too large cpMax means the end of the text. With 10 bytes, {0, -1} selects
        // 0 to 10, {20, -1} gives an empty selection at 10, and {4, 2} is swapped to 2 to 4.
        LONG end = (range->cpMax < 0 || range->cpMax > size) ? size : range->cpMax;
        LONG start = std::min(range->cpMin, size);
        state->m_selectionStart = (size_t)std::min(start, end);
        state->m_selectionEnd = (size_t)std::max(start, end);
      }
      // A format chosen for typing belongs to the caret position where it was set, so it does not
      // travel with the selection.
      state->m_hasInsertion = false;
      Notify(window, Win32WindowChange::Selection);
      // The parent hears only of a selection that really moved; setting the same range again sends
      // no EN_SELCHANGE.
      if ((state->m_eventMask & ENM_SELCHANGE) &&
          (before != state->m_selectionStart || beforeEnd != state->m_selectionEnd)) {
        SELCHANGE change{};
        change.chrg = CHARRANGE{(LONG)state->m_selectionStart, (LONG)state->m_selectionEnd};
        change.seltyp = state->m_selectionStart == state->m_selectionEnd ? SEL_EMPTY : SEL_TEXT;
        NotifyParent(window, &change.nmhdr, EN_SELCHANGE);
      }
      return (LRESULT)state->m_selectionEnd;
    }
    case EM_EXGETSEL: {
      auto* range = (CHARRANGE*)lParam;
      // The stored start can lie behind the stored end, so the two are ordered before they are
      // reported.
      if (range)
        *range = CHARRANGE{(LONG)std::min(state->m_selectionStart, state->m_selectionEnd),
                           (LONG)std::max(state->m_selectionStart, state->m_selectionEnd)};
      return 0;
    }
    case EM_EXLIMITTEXT:
      // Zero stands for a limit of 65536 here, not for no text at all.
      state->m_limit = lParam ? (size_t)lParam : 65536;
      return 0;
    case EM_EXLINEFROMCHAR:
      // The rich message carries the position in lParam, while EM_LINEFROMCHAR expects it in
      // wParam.
      return EditProc(window, EM_LINEFROMCHAR, (WPARAM)lParam, 0);
    case EM_SETCHARFORMAT: {
      auto* cf = (const CHARFORMAT2A*)lParam;
      // The size field decides which version of the structure the caller passed, so any size other
      // than these two is refused.
      if (!cf || (cf->cbSize != sizeof(CHARFORMATA) && cf->cbSize != sizeof(CHARFORMAT2A))) return FALSE;
      bool isFormat2 = cf->cbSize == sizeof(CHARFORMAT2A);
      CHARFORMAT2A full{};
      // Copying just cbSize bytes into a zeroed larger structure lets Merge take a single type
      // without reading past a caller's CHARFORMATA.
      memcpy(&full, cf, cf->cbSize);
      state->m_formatOf.resize(state->m_text.size(), 0);
      auto apply = [&](size_t from, size_t to) {
        for (size_t i = from; i < to && i < state->m_formatOf.size(); ++i) {
          // This has to be a copy: Merge must not alter an entry other bytes share, and Intern may
          // reallocate m_formats, which would leave a reference dangling.
          Format f = state->m_formats[state->m_formatOf[i]];
          Merge(f, full, isFormat2);
          state->m_formatOf[i] = Intern(*state, f);
        }
      };
      if (wParam & SCF_ALL) {
        // Runs while slot 0 still holds the old default. Bytes at index 0 that the request changes
        // therefore move to an entry of their own, and only then does the default take the same
        // change.
        apply(0, state->m_formatOf.size());
        Merge(state->m_formats[0], full, isFormat2);
      } else if (wParam & SCF_SELECTION) {
        size_t start = std::min(state->m_selectionStart, state->m_selectionEnd);
        size_t end = std::max(state->m_selectionStart, state->m_selectionEnd);
        // Widens a local copy of the range to the nearest whitespace and leaves the real selection
        // alone. In "one two" with the caret at 5, the range becomes 4 to 7. A caret with
        // whitespace on both sides stays empty and falls through to the typing format.
        if (wParam & SCF_WORD) {
          while (start > 0 && !isspace((unsigned char)state->m_text[start - 1])) --start;
          while (end < state->m_text.size() && !isspace((unsigned char)state->m_text[end])) ++end;
        }
        if (start == end) {
          // Starts from the pending format if there is one, so bold followed by italic on the same
          // caret gives text that is both.
          Format f = state->m_formats[InsertionFormat(*state)];
          Merge(f, full, isFormat2);
          state->m_insertion = Intern(*state, f);
          state->m_hasInsertion = true;
        } else {
          apply(start, end);
        }
      } else {
        // The default format: text without a format of its own follows it.
        Format old = state->m_formats[0];
        Merge(state->m_formats[0], full, isFormat2);
        for (size_t i = 1; i < state->m_formats.size(); ++i)
          if (state->m_formats[i] == state->m_formats[0]) state->m_formats[i] = old;
      }
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case EM_GETCHARFORMAT: {
      auto* cf = (CHARFORMAT2A*)lParam;
      if (!cf || (cf->cbSize != sizeof(CHARFORMATA) && cf->cbSize != sizeof(CHARFORMAT2A))) return 0;
      bool isFormat2 = cf->cbSize == sizeof(CHARFORMAT2A);
      // Back colour and weight are claimed only when the caller's structure has room for them.
      DWORD all = CFM_EFFECTS | CFM_SIZE | CFM_OFFSET | CFM_CHARSET | CFM_FACE |
                  (isFormat2 ? (CFM_BACKCOLOR | CFM_WEIGHT) : 0);
      if (!(wParam & SCF_SELECTION)) {
        Fill(state->m_formats[0], cf, isFormat2, all);
        return all;
      }
      size_t start = std::min(state->m_selectionStart, state->m_selectionEnd);
      size_t end = std::max(state->m_selectionStart, state->m_selectionEnd);
      state->m_formatOf.resize(state->m_text.size(), 0);
      // At a caret the answer is the format that typing would use, including one that is still
      // pending.
      if (start == end) {
        Fill(state->m_formats[InsertionFormat(*state)], cf, isFormat2, all);
        return all;
      }
      // A reference is enough here, since nothing in this branch adds to m_formats.
      const Format& first = state->m_formats[state->m_formatOf[start]];
      DWORD mask = all;
      // Every byte is compared with the first one, and a difference removes that attribute's bit
      // for good. For a selection of bold and plain text of one size, CFM_BOLD and CFM_WEIGHT are
      // dropped while CFM_SIZE stays. The structure itself then carries the values of the first
      // byte.
      for (size_t i = start + 1; i < end; ++i) {
        const Format& f = state->m_formats[state->m_formatOf[i]];
        // Attributes that differ across the selection are reported as mixed.
        if ((f.effects ^ first.effects) & CFE_BOLD) mask &= ~CFM_BOLD;
        if ((f.effects ^ first.effects) & CFE_ITALIC) mask &= ~CFM_ITALIC;
        if ((f.effects ^ first.effects) & CFE_UNDERLINE) mask &= ~CFM_UNDERLINE;
        if ((f.effects ^ first.effects) & CFE_STRIKEOUT) mask &= ~CFM_STRIKEOUT;
        if (f.colour != first.colour || ((f.effects ^ first.effects) & CFE_AUTOCOLOR)) mask &= ~CFM_COLOR;
        if (f.height != first.height) mask &= ~CFM_SIZE;
        if (f.face != first.face) mask &= ~CFM_FACE;
        if (f.weight != first.weight) mask &= ~CFM_WEIGHT;
        if (f.back != first.back) mask &= ~CFM_BACKCOLOR;
      }
      Fill(first, cf, isFormat2, mask);
      return mask;
    }
    // The mask governs what RichEditProc tells the parent: the key and mouse bits enable
    // EN_MSGFILTER, and ENM_SELCHANGE enables EN_SELCHANGE. The old mask is returned so that a
    // caller can put it back.
    case EM_SETEVENTMASK: {
      DWORD old = state->m_eventMask;
      state->m_eventMask = (DWORD)lParam;
      return old;
    }
    case EM_GETEVENTMASK:
      return state->m_eventMask;
    case EM_SETPARAFORMAT: {
      const auto* format = (const PARAFORMAT*)lParam;
      // Bounding the count here keeps m_tabStops within MAX_TAB_STOPS entries, and
      // EM_GETPARAFORMAT depends on that when it copies them all into the fixed array.
      if (!format || format->cbSize < sizeof(PARAFORMAT) || format->cTabCount < 0 ||
          format->cTabCount > MAX_TAB_STOPS)
        return FALSE;
      // The stops belong to the whole control, not to the selected paragraphs. A count of 0
      // empties the list, which means the default stops; without this mask bit the list is kept.
      if (format->dwMask & PFM_TABSTOPS)
        state->m_tabStops.assign(format->rgxTabs, format->rgxTabs + format->cTabCount);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case EM_GETPARAFORMAT: {
      auto* format = (PARAFORMAT*)lParam;
      if (!format || format->cbSize < sizeof(PARAFORMAT)) return 0;
      // A caller may pass a larger structure, but only the PARAFORMAT part of it is cleared and
      // filled.
      memset((char*)format + sizeof(UINT), 0, sizeof(PARAFORMAT) - sizeof(UINT));
      format->dwMask = PFM_TABSTOPS;
      format->cTabCount = (SHORT)state->m_tabStops.size();
      std::copy(state->m_tabStops.begin(), state->m_tabStops.end(), format->rgxTabs);
      return PFM_TABSTOPS;
    }
    case EM_SETBKGNDCOLOR: {
      COLORREF old = state->m_hasBackground ? state->m_background : GetSysColor(COLOR_WINDOW);
      // A nonzero wParam goes back to the system colour, and lParam then has no effect on what is
      // reported.
      state->m_hasBackground = wParam == 0;
      state->m_background = (COLORREF)lParam;
      Notify(window, Win32WindowChange::Content);
      return old;
    }
    case EM_GETTEXTRANGE: {
      auto* range = (TEXTRANGEA*)lParam;
      if (!range || !range->lpstrText) return 0;
      LONG size = (LONG)state->m_text.size();
      LONG end = range->chrg.cpMax < 0 || range->chrg.cpMax > size ? size : range->chrg.cpMax;
      // The end is settled first, because the start is clamped to it. With 5 bytes, {3, 1} gives
      // end 1 and start 1, so the result is an empty string and not a negative length.
      LONG start = std::clamp<LONG>(range->chrg.cpMin, 0, end);
      // The message carries no buffer size: the caller must provide room for the range plus a
      // terminating zero.
      memcpy(range->lpstrText, state->m_text.data() + start, (size_t)(end - start));
      range->lpstrText[end - start] = 0;
      return end - start;
    }
    case EM_GETSELTEXT: {
      if (!lParam) return 0;
      size_t start = std::min(state->m_selectionStart, state->m_selectionEnd);
      size_t end = std::max(state->m_selectionStart, state->m_selectionEnd);
      // As with a text range, the caller's buffer must hold the whole selection and a terminating
      // zero.
      memcpy((char*)lParam, state->m_text.data() + start, end - start);
      ((char*)lParam)[end - start] = 0;
      return (LRESULT)(end - start);
    }
    case EM_GETTEXTLENGTHEX: {
      auto* how = (const GETTEXTLENGTHEX*)wParam;
      if (how && (how->flags & GTL_NUMCHARS)) return CountCharacters(state->m_text);
      return (LRESULT)state->m_text.size();
    }
    case EM_SETTEXTEX: {
      auto* how = (const SETTEXTEX*)wParam;
      // Both cases go back through RichEditProc and not straight to EditProc, so the formats are
      // brought in step with the new text.
      if (how && (how->flags & ST_SELECTION)) return RichEditProc(window, EM_REPLACESEL, TRUE, lParam);
      return RichEditProc(window, WM_SETTEXT, 0, lParam);
    }
    case EM_FINDTEXT:
    case EM_FINDTEXTEX: {
      auto* find = (FINDTEXTEXA*)lParam;  // FINDTEXTA is its prefix
      if (!find || !find->lpstrText) return -1;
      std::string needle = find->lpstrText;
      const std::string& text = state->m_text;
      LONG size = (LONG)text.size();
      LONG a = std::clamp<LONG>(find->chrg.cpMin, 0, size);
      LONG b = find->chrg.cpMax < 0 ? size : std::clamp<LONG>(find->chrg.cpMax, 0, size);
      bool down = (wParam & FR_DOWN) != 0;
      // The two ends may come in either order, as they do for an upward search from 10 to 0; the
      // direction comes from FR_DOWN alone.
      LONG low = std::min(a, b), high = std::max(a, b);
      auto matches = [&](LONG at) {
        // A match has to lie wholly inside the range: with "ab" and a range of 0 to 5, the last
        // possible start is 3.
        if (at < 0 || at + (LONG)needle.size() > high) return false;
        bool equal = (wParam & FR_MATCHCASE) ? text.compare((size_t)at, needle.size(), needle) == 0
                                             : strncasecmp(text.c_str() + at, needle.c_str(), needle.size()) == 0;
        if (!equal) return false;
        // The neighbours are read from the whole text, even outside the search range. "cat" is
        // rejected in "cats" because an s follows, and the start or end of the text counts as a
        // word boundary.
        if (wParam & FR_WHOLEWORD) {
          auto word = [](char c) { return isalnum((unsigned char)c) || c == '_'; };
          if (at > 0 && word(text[(size_t)at - 1])) return false;
          size_t after = (size_t)at + needle.size();
          if (after < text.size() && word(text[after])) return false;
        }
        return true;
      };
      if (needle.empty()) return -1;
      // Going down starts at the low end, going up at the last position where the needle still
      // fits. A needle longer than the range ends the loop before its first step.
      for (LONG i = down ? low : high - (LONG)needle.size(); down ? i <= high - (LONG)needle.size() : i >= low;
           i += down ? 1 : -1)
        if (matches(i)) {
          // FINDTEXTA has no chrgText, so writing it for EM_FINDTEXT would go past the caller's
          // structure.
          if (message == EM_FINDTEXTEX) find->chrgText = CHARRANGE{i, i + (LONG)needle.size()};
          return i;
        }
      return -1;
    }
    case EM_STREAMIN: {
      auto* stream = (EDITSTREAM*)lParam;
      if (!stream || !stream->pfnCallback) return 0;
      std::string text;
      BYTE buffer[4096];
      // Reads until the callback reports an error or delivers nothing. What arrived before an
      // error is still put into the control, and dwError tells the caller about it.
      for (;;) {
        LONG done = 0;
        stream->dwError = stream->pfnCallback(stream->dwCookie, buffer, (LONG)sizeof buffer, &done);
        if (stream->dwError || done <= 0) break;
        text.append((const char*)buffer, (size_t)done);
      }
      // The stream is gathered completely before the text changes, so the formats are reconciled
      // once. The nested call looks up the state again, so nothing found before the callbacks is
      // relied on.
      if (wParam & SFF_SELECTION)
        RichEditProc(window, EM_REPLACESEL, TRUE, (LPARAM)text.c_str());
      else
        RichEditProc(window, WM_SETTEXT, 0, (LPARAM)text.c_str());
      return (LRESULT)text.size();
    }
    case EM_STREAMOUT: {
      auto* stream = (EDITSTREAM*)lParam;
      if (!stream || !stream->pfnCallback) return 0;
      // Works on a copy, so a callback that changes the control does not disturb what is being
      // written.
      std::string text = state->m_text;
      if (wParam & SFF_SELECTION) {
        size_t start = std::min(state->m_selectionStart, state->m_selectionEnd);
        size_t end = std::max(state->m_selectionStart, state->m_selectionEnd);
        text = text.substr(start, end - start);
      }
      size_t written = 0;
      // The callback may take less than it was offered, so the position advances by what it
      // reports. If it takes everything, 10000 bytes go out as 4096, 4096 and 1808. Empty text
      // never reaches the callback.
      while (written < text.size()) {
        LONG chunk = (LONG)std::min<size_t>(4096, text.size() - written), done = 0;
        stream->dwError = stream->pfnCallback(stream->dwCookie, (LPBYTE)text.data() + written, chunk, &done);
        if (stream->dwError || done <= 0) break;
        written += (size_t)done;
      }
      return (LRESULT)written;
    }
    // The options are only stored and combined here. An unknown operation changes nothing, and the
    // current value is returned in each case.
    case EM_SETOPTIONS: {
      // ECOOP_SET 1, ECOOP_OR 2, ECOOP_AND 3, ECOOP_XOR 4.
      switch (wParam) {
        case 1: state->m_options = (DWORD)lParam; break;
        case 2: state->m_options |= (DWORD)lParam; break;
        case 3: state->m_options &= (DWORD)lParam; break;
        case 4: state->m_options ^= (DWORD)lParam; break;
        default: break;
      }
      return state->m_options;
    }
    case EM_GETOPTIONS:
      return state->m_options;
    // Accepted without effect.
    case EM_HIDESELECTION:
    case EM_AUTOURLDETECT:
    case EM_SETTARGETDEVICE:
      return 0;
    case EM_CANPASTE:
      return IsClipboardFormatAvailable(CF_TEXT);
    case WM_GETDLGCODE: {
      LRESULT code = EditProc(window, message, wParam, lParam);
      // A multi-line rich edit keeps Enter.
      if (GetWindowLongA(window, GWL_STYLE) & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
    default:
      break;
  }
  if (ChangesText(message)) {
    // The copy, the insertion format and the selection all have to be taken before EditProc runs,
    // which may change the text and move the caret.
    std::string before = state->m_text;
    std::uint16_t insertion = message == WM_SETTEXT ? 0 : InsertionFormat(*state);
    size_t selectionStart = state->m_selectionStart, selectionEnd = state->m_selectionEnd;
    LRESULT result = EditProc(window, message, wParam, lParam);
    // Handling the message can end with the control destroyed. The state pointer is dead then, so
    // only the result may be used.
    if (!ControlOf<RichEditState>(window)) return result;
    if (message == WM_SETTEXT) {
      // New text as a whole starts in the default format, even where it repeats parts of the old
      // text.
      state->m_formatOf.assign(state->m_text.size(), 0);
    } else {
      Reconcile(*state, before, insertion);
    }
    // The pending format has done its work after the first insertion: the next typed text inherits
    // it from the byte before the caret.
    if (state->m_text != before) state->m_hasInsertion = false;
    if ((state->m_eventMask & ENM_SELCHANGE) &&
        (selectionStart != state->m_selectionStart || selectionEnd != state->m_selectionEnd)) {
      SELCHANGE change{};
      change.chrg = CHARRANGE{(LONG)state->m_selectionStart, (LONG)state->m_selectionEnd};
      change.seltyp = state->m_selectionStart == state->m_selectionEnd ? SEL_EMPTY : SEL_TEXT;
      NotifyParent(window, &change.nmhdr, EN_SELCHANGE);
    }
    return result;
  }
  return EditProc(window, message, wParam, lParam);
}

}  // namespace Win32Internal

// Reports the format of the byte at position. A position outside the text, including a negative
// one, gives the default format. The function sets cbSize itself, so the caller has to supply a
// full CHARFORMAT2A.
BOOL Win32GetRichEditFormat(HWND richEdit, LONG position, CHARFORMAT2A* format) {
  RichEditState* state = ControlOf<RichEditState>(richEdit);
  if (!state || !format) return FALSE;
  format->cbSize = sizeof(CHARFORMAT2A);
  std::uint16_t index = position >= 0 && (size_t)position < state->m_formatOf.size() ? state->m_formatOf[(size_t)position] : 0;
  Fill(state->m_formats[index], format, true,
       CFM_EFFECTS | CFM_SIZE | CFM_OFFSET | CFM_CHARSET | CFM_FACE | CFM_BACKCOLOR | CFM_WEIGHT);
  return TRUE;
}
