/*
 * Emulates global memory handles and a process-wide clipboard built on them, with TClipboard as
 * the object layer above. A handle is the address of a block's record and is looked up in a map
 * before use, so an unknown one is refused instead of followed. The clipboard keeps one handle per
 * format and owns it once set. A writer opens, empties, sets and closes; closing after an empty
 * also offers the text to the display. Where both mutexes are held, the board's lock is taken
 * before GlobalMutex, and new code must keep that order.
 */
#include "win/WinClipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "display/Display.h"
#include "vcl/SysUtils.h"
#include "win/WinSync.h"

namespace {

struct GlobalBlock {
  std::vector<uint8_t> bytes;
  int locks = 0;
};

std::mutex GlobalMutex;
// Allocated once and not destroyed, so the map is still usable while static objects are torn down.
// Callers hold GlobalMutex.
std::map<uintptr_t, std::unique_ptr<GlobalBlock>>& Blocks() {
  static auto* b = new std::map<uintptr_t, std::unique_ptr<GlobalBlock>>;
  return *b;
}

GlobalBlock* FindBlock(HGLOBAL h) {
  auto it = Blocks().find(reinterpret_cast<uintptr_t>(h));
  return it == Blocks().end() ? nullptr : it->second.get();
}

struct ClipboardState {
  std::mutex lock;
  bool open = false;
  std::thread::id opener;
  // Set by EmptyClipboard, reset on open and close. SetClipboardData demands it, and
  // CloseClipboard offers text to the display when it is set.
  bool emptiedByOpener = false;
  std::map<UINT, HGLOBAL> data;
  std::vector<std::string> names;  // index i: format 0xC000 + i
};
ClipboardState& Board() {
  static auto* b = new ClipboardState;
  return *b;
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c; };
           return low(x) == low(y);
         });
}

// Call with b.lock held, since it reads both the open flag and the opener.
bool HeldByMe(ClipboardState& b) { return b.open && b.opener == std::this_thread::get_id(); }

bool IsText(UINT f) { return f == CF_TEXT || f == CF_UNICODETEXT; }

HGLOBAL BlockOf(const void* data, size_t n) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), data, n);
  GlobalUnlock(h);
  return h;
}

// The clipboard's text (UTF-8), from its Unicode block, else its 8-bit one.
std::string TextOf_L(ClipboardState& b) {
  // The caller already holds b.lock. Blocks are read through FindBlock because GlobalLock would
  // take GlobalMutex a second time, which std::mutex does not allow.
  std::lock_guard<std::mutex> gm(GlobalMutex);
  auto u = b.data.find(CF_UNICODETEXT);
  if (u != b.data.end())
    if (GlobalBlock* g = FindBlock(u->second)) {
      // Counts whole UTF-16 units: 7 bytes give 3, the odd byte is dropped. The scan below stops
      // at the first zero or at the end of the block, so a missing terminator does no harm.
      size_t n = g->bytes.size() / 2, len = 0;
      const char16_t* p = reinterpret_cast<const char16_t*>(g->bytes.data());
      std::u16string w(n, 0);
      std::memcpy(w.data(), p, n * 2);
      while (len < n && w[len]) ++len;
      return Utf16ToUtf8(w.data(), len);
    }
  auto t = b.data.find(CF_TEXT);
  if (t != b.data.end())
    if (GlobalBlock* g = FindBlock(t->second))
      return std::string((const char*)g->bytes.data(), strnlen((const char*)g->bytes.data(), g->bytes.size()));
  return std::string();
}

// While another client holds the display's clipboard, its text stands in
// for the text formats.
void TakeForeignText() {
  std::string text;
  if (!orbit::display::Current()->ForeignClipboardText(&text)) return;
  std::u16string w = Utf8ToUtf16(text);
  // The sizes include the terminator: "abc" takes 4 bytes as CF_TEXT and 8 as CF_UNICODETEXT.
  // Empty foreign text makes no blocks, so both text formats disappear from the board below.
  HGLOBAL t = text.empty() ? nullptr : BlockOf(text.c_str(), text.size() + 1);
  HGLOBAL u = text.empty() ? nullptr : BlockOf(w.c_str(), (w.size() + 1) * 2);
  ClipboardState& b = Board();
  std::vector<HGLOBAL> old;
  {
    std::lock_guard<std::mutex> g(b.lock);
    for (UINT f : {CF_TEXT, CF_UNICODETEXT}) {
      auto it = b.data.find(f);
      if (it != b.data.end()) {
        old.push_back(it->second);
        b.data.erase(it);
      }
    }
    if (t) b.data[CF_TEXT] = t;
    if (u) b.data[CF_UNICODETEXT] = u;
  }
  for (HGLOBAL h : old) GlobalFree(h);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T dwBytes) {
  auto block = std::make_unique<GlobalBlock>();
  try {
    block->bytes.assign(dwBytes ? dwBytes : 1, 0);  // always zeroed
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A zero-byte request still gets a valid handle, but GlobalSize reports 0 for it and GlobalLock
  // returns null.
  if (!dwBytes) block->bytes.clear();
  std::lock_guard<std::mutex> g(GlobalMutex);
  HGLOBAL h = reinterpret_cast<HGLOBAL>(block.get());
  Blocks()[reinterpret_cast<uintptr_t>(h)] = std::move(block);
  return h;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> g(GlobalMutex);
  GlobalBlock* b = FindBlock(hMem);
  if (!b || b->bytes.empty()) return nullptr;
  ++b->locks;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> g(GlobalMutex);
  GlobalBlock* b = FindBlock(hMem);
  if (!b || b->locks == 0) return FALSE;
  // TRUE means still locked: after two locks the first unlock gives TRUE (count 1) and the second
  // FALSE (count 0), the same answer as for an unknown handle.
  return --b->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  std::lock_guard<std::mutex> g(GlobalMutex);
  GlobalBlock* b = FindBlock(hMem);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  // Declared before the guard so that it is destroyed after it: the block's memory is released
  // once GlobalMutex is free again. The lock count is not consulted.
  std::unique_ptr<GlobalBlock> victim;
  std::lock_guard<std::mutex> g(GlobalMutex);
  auto it = Blocks().find(reinterpret_cast<uintptr_t>(hMem));
  if (it == Blocks().end()) return hMem;
  victim = std::move(it->second);
  Blocks().erase(it);
  return nullptr;
}

UINT RegisterClipboardFormat(LPCSTR lpszFormat) {
  if (!lpszFormat || !*lpszFormat) return 0;
  ClipboardState& b = Board();
  std::lock_guard<std::mutex> g(b.lock);
  // The number is the index in names, so entries must not be removed or reordered, or numbers
  // already handed out would change meaning.
  for (size_t i = 0; i < b.names.size(); ++i)
    if (SameName(b.names[i], lpszFormat)) return 0xC000u + (UINT)i;
  // The last number given out is 0xC000 + 0x3FFE = 0xFFFE, which keeps registered formats within
  // 16 bits.
  if (b.names.size() >= 0x3FFF) return 0;
  b.names.push_back(lpszFormat);
  return 0xC000u + (UINT)(b.names.size() - 1);
}

int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount) {
  ClipboardState& b = Board();
  std::lock_guard<std::mutex> g(b.lock);
  if (format < 0xC000u || format - 0xC000u >= b.names.size() || !lpszFormatName || cchMaxCount < 1) return 0;
  const std::string& n = b.names[format - 0xC000u];
  // Cuts a long name to fit: 10 characters into a buffer of 5 store 4 plus the zero, and 4 is
  // returned.
  const int len = std::min<int>((int)n.size(), cchMaxCount - 1);
  std::memcpy(lpszFormatName, n.data(), (size_t)len);
  lpszFormatName[len] = 0;
  return len;
}

BOOL OpenClipboard(HWND) {
  ClipboardState& b = Board();
  std::lock_guard<std::mutex> g(b.lock);
  if (b.open && b.opener != std::this_thread::get_id()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  b.open = true;
  b.opener = std::this_thread::get_id();
  // Opening again on the same thread succeeds but clears this, so data can be set only after
  // another EmptyClipboard.
  b.emptiedByOpener = false;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& b = Board();
  std::string offer;
  bool took;
  {
    std::lock_guard<std::mutex> g(b.lock);
    if (!HeldByMe(b)) return FALSE;
    // The text is collected under the lock, and the display is told after it is released, so that
    // call may come back into the clipboard without blocking on it.
    took = b.emptiedByOpener;
    if (took) offer = TextOf_L(b);
    b.open = false;
    b.emptiedByOpener = false;
  }
  // The process owns the clipboard now: other clients may read its text.
  if (took) orbit::display::Current()->ClipboardOffered(offer);
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& b = Board();
  std::map<UINT, HGLOBAL> old;
  {
    std::lock_guard<std::mutex> g(b.lock);
    if (!HeldByMe(b)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // Takes the handles out under the lock and frees them afterwards; no other thread can find a
    // handle on the board that is about to be freed.
    old.swap(b.data);
    b.emptiedByOpener = true;
  }
  for (auto& [f, h] : old) GlobalFree(h);
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  // Refreshes the text formats first, since another client's text may have appeared or gone. The
  // clipboard need not be open for this query.
  if (IsText(format)) TakeForeignText();
  ClipboardState& b = Board();
  std::lock_guard<std::mutex> g(b.lock);
  return b.data.count(format) ? TRUE : FALSE;
}

HANDLE GetClipboardData(UINT uFormat) {
  ClipboardState& b = Board();
  bool mine;
  {
    std::lock_guard<std::mutex> g(b.lock);
    mine = HeldByMe(b);
  }
  // TakeForeignText locks the board itself, so the lock is dropped around it. A thread that does
  // not hold the clipboard skips it and gets null from the second check.
  if (mine && IsText(uFormat)) TakeForeignText();
  std::lock_guard<std::mutex> g(b.lock);
  if (!HeldByMe(b)) return nullptr;
  auto it = b.data.find(uFormat);
  return it == b.data.end() ? nullptr : it->second;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  ClipboardState& b = Board();
  HGLOBAL old = nullptr;
  {
    std::lock_guard<std::mutex> g(b.lock);
    // On failure here or below the block still belongs to the caller, who must free it or use it
    // again.
    if (!HeldByMe(b) || !b.emptiedByOpener || !hMem || uFormat == 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    {
      std::lock_guard<std::mutex> gm(GlobalMutex);
      if (!FindBlock(hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
    }
    auto it = b.data.find(uFormat);
    // Setting the same handle again must not free it, because it stays on the board.
    if (it != b.data.end() && it->second != hMem) old = it->second;
    b.data[uFormat] = hMem;
  }
  if (old) GlobalFree(old);
  return hMem;
}

UINT CountClipboardFormats() {
  ClipboardState& b = Board();
  std::lock_guard<std::mutex> g(b.lock);
  return (UINT)b.data.size();
}

// ---- the clipboard object -------------------------------------------------------

void TClipboard::Open() {
  // The count rises only after a successful open, so a throw leaves the object closed and needs no
  // matching Close.
  if (FOpenRefCount == 0) {
    if (!OpenClipboard(nullptr)) throw EClipboardException("Cannot open clipboard");
    FEmptied = false;
  }
  ++FOpenRefCount;
}

void TClipboard::Close() {
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  try {
    EmptyClipboard();
    // When called inside an outer Open, this keeps a later add from emptying the clipboard again.
    FEmptied = true;
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

bool TClipboard::HasFormat(UINT Format) { return IsClipboardFormatAvailable(Format) != FALSE; }

HANDLE TClipboard::GetAsHandle(UINT Format) {
  Open();
  // The handle stays the clipboard's property after Close; the caller must not free it.
  HANDLE h = GetClipboardData(Format);
  Close();
  return h;
}

void TClipboard::Adding() {
  // Lets one outer Open collect several formats: SetAsText then SetAsHandle empties once and keeps
  // both. Without an outer Open, each call opens afresh and replaces the former contents.
  if (FOpenRefCount != 0 && !FEmptied) {
    EmptyClipboard();
    FEmptied = true;
  }
}

void TClipboard::SetAsHandle(UINT Format, HANDLE Value) {
  Open();
  try {
    Adding();
    if (!SetClipboardData(Format, Value)) throw EClipboardException("Cannot set clipboard data");
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

std::string TClipboard::GetAsText() {
  std::string text;
  Open();
  HANDLE h = GetClipboardData(CF_TEXT);
  if (h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (p) {
      const size_t n = GlobalSize(h);
      // The length is bounded by the block's size because a block set by other code may lack a
      // terminator.
      text.assign(p, strnlen(p, n));
      GlobalUnlock(h);
    }
  }
  Close();
  return text;
}

void TClipboard::SetAsText(const std::string& Value) {
  Open();
  try {
    // At least one byte is requested even for empty text, so GlobalLock below has data to point
    // to.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, Value.size() + 1);
    if (!h) throw EClipboardException("Out of memory");
    char* p = static_cast<char*>(GlobalLock(h));
    std::memcpy(p, Value.c_str(), Value.size() + 1);
    GlobalUnlock(h);
    Adding();
    if (!SetClipboardData(CF_TEXT, h)) {
      // Ownership passes only on success, so a refused block is freed here. SetAsHandle instead
      // leaves a refused handle with its caller.
      GlobalFree(h);
      throw EClipboardException("Cannot set clipboard data");
    }
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

TClipboard* Clipboard() {
  // One object per thread, matching the clipboard's own rule that a thread is the opener; a shared
  // open count would mix up the threads' nesting.
  static thread_local TClipboard board;
  return &board;
}
