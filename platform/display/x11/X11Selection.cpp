// Selections: the CLIPBOARD for text, and the URI rule of XDND drops
// (X11Dnd.cpp). Other clients' data is untrusted: reads are bounded in time
// and size, text is made valid UTF-8, only local file URIs are dropped.
#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "display/x11/X11Internal.h"
#include "win/WinState.h"

namespace orbit::display::x11 {
namespace {
// Carries clipboard text both ways between the layer and other X clients. Offering stores the text
// and takes the CLIPBOARD selection; later SelectionRequest events are answered from it, large
// text as an INCR transfer driven by PropertyDelete events. Reading starts on a caller's thread,
// which issues the request through RunX and then sleeps on cv while HandleSelection, on the
// backend's thread, moves readState from kWaiting, perhaps through kIncr, to kDone. That state and
// the bytes read are guarded by m. The URI helper stands apart and keeps no state.
constexpr size_t kMaxRead = 16u << 20;
// Covers the whole wait, INCR pieces included; an arriving piece does not restart it.
constexpr auto kReadTimeout = std::chrono::seconds(1);
constexpr size_t kChunk = 64u << 10;  // INCR pieces we send

// Invalid sequences become U+FFFD.
std::string ValidUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned c = (unsigned char)s[i];
    // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so they get
    // length 0, as a stray continuation byte does.
    size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    bool ok = n && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) ok = ((unsigned char)s[i + k] & 0xC0) == 0x80;
    if (ok && n == 3) {
      unsigned c1 = (unsigned char)s[i + 1];
      ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);  // overlong, surrogates
    }
    if (ok && n == 4) {
      unsigned c1 = (unsigned char)s[i + 1];
      // After F0 a second byte below 90 hex is overlong; after F4 one from 90 hex up would pass
      // U+10FFFF.
      ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
    }
    if (ok) {
      out.append(s, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      // Stepping one byte lets decoding resume at the next valid lead; a cut-off E2 82 at the end
      // gives two replacement characters.
      ++i;
    }
  }
  return out;
}

std::string Latin1ToUtf8(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += (char)c;
    } else {
      // A Latin-1 byte is its own code point, so two bytes are enough: E9 becomes C3 A9.
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToLatin1(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned c = (unsigned char)s[i];
    if (c < 0x80) {
      out += (char)c;
      ++i;
      continue;
    }
    size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    // Only two-byte sequences can hold a code point up to FF: C3 A9 gives (3 << 6) | 29 hex = E9.
    // Longer or cut-off ones get 100 hex, which the next line turns into a question mark.
    unsigned cp = n == 2 && i + 1 < s.size() ? ((c & 0x1F) << 6) | ((unsigned char)s[i + 1] & 0x3F) : 0x100;
    out += cp <= 0xFF ? (char)cp : '?';
    i += n;
  }
  return out;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// The local paths of a text/uri-list: only file URIs of this machine,
// percent-decoded; anything else is skipped.
std::vector<std::string> LocalFilesFromUriList(const std::string& List) {
  std::vector<std::string> out;
  char host[256] = {};
  // One byte less than the zeroed buffer, so the name stays terminated even if it is cut.
  gethostname(host, sizeof host - 1);
  size_t pos = 0;
  while (pos < List.size()) {
    size_t end = List.find('\n', pos);
    if (end == std::string::npos) end = List.size();
    std::string line = List.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line.compare(0, 7, "file://") != 0) continue;
    std::string rest = line.substr(7);
    size_t slash = rest.find('/');
    if (slash == std::string::npos) continue;
    std::string authority = rest.substr(0, slash);
    if (!authority.empty() && authority != "localhost" && authority != host) continue;
    std::string path;
    bool bad = false;
    for (size_t i = slash; i < rest.size() && !bad; ++i) {
      if (rest[i] == '\0') {
        bad = true;  // as %00 below: the path would end there
        break;
      }
      if (rest[i] != '%') {
        path += rest[i];
        continue;
      }
      int a = i + 2 < rest.size() ? Hex(rest[i + 1]) : -1, b = i + 2 < rest.size() ? Hex(rest[i + 2]) : -1;
      // A malformed escape or %00 drops the whole URI, not just the character; a%20b decodes to "a
      // b".
      if (a < 0 || b < 0 || (a == 0 && b == 0)) bad = true;
      else path += (char)(a * 16 + b);
      i += 2;
    }
    if (!bad) out.push_back(path);
  }
  return out;
}

XSelectionEvent SelectionReply(::Display* D, const XSelectionRequestEvent& R) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = D;
  reply.requestor = R.requestor;
  reply.selection = R.selection;
  reply.target = R.target;
  reply.time = R.time;
  reply.property = R.property ? R.property : R.target;
  return reply;
}

void X11::ClipboardOffered(const std::string& Utf8) {
  std::string text = Utf8;
  RunX([&] {
    clipText = text;
    XSetSelectionOwner(dpy, A("CLIPBOARD"), selWin, CurrentTime);
    // Ownership is read back from the server because XSetSelectionOwner does not report whether it
    // took effect.
    ownClipboard = XGetSelectionOwner(dpy, A("CLIPBOARD")) == selWin;
  });
}

// Ends a read and wakes the waiting caller. It locks m itself, so callers must have let go of it.
// An answer that comes after the caller timed out finds kIdle and is dropped.
void X11::FinishRead(bool Ok) {
  std::lock_guard<std::mutex> g(m);
  if (readState == kIdle) return;
  if (!Ok) readData.clear();
  readState = kDone;
  cv.notify_all();
}

bool X11::ForeignClipboardText(std::string* Out) {
  // The answer arrives as events handled on the backend's thread, so waiting there would block the
  // very thread that must deliver it.
  if (std::this_thread::get_id() == xthread) return false;
  bool own = false, none = false;
  RunX([&] {
    ::Window owner = XGetSelectionOwner(dpy, A("CLIPBOARD"));
    own = owner == selWin && ownClipboard;
    none = owner == 0;
    if (own || none) return;
    {
      std::lock_guard<std::mutex> g(m);
      // Set before the request is sent, since HandleSelection ignores a SelectionNotify in any
      // state but kWaiting.
      readState = kWaiting;
      readData.clear();
    }
    XDeleteProperty(dpy, selWin, A("ORBIT_CLIP"));
    XConvertSelection(dpy, A("CLIPBOARD"), A("UTF8_STRING"), A("ORBIT_CLIP"), selWin, CurrentTime);
    XFlush(dpy);
  });
  // False means the text is our own or cannot be read from this thread; no owner, a failed read
  // and a timeout all give true with empty text.
  if (own) return false;
  Out->clear();
  if (none) return true;
  std::unique_lock<std::mutex> lk(m);
  bool done = cv.wait_for(lk, kReadTimeout, [&] { return readState == kDone; });
  std::string data = done ? readData : std::string();
  Atom type = readType;
  // Back to idle even after a timeout, so that late events no longer touch the result.
  readState = kIdle;
  readData.clear();
  lk.unlock();
  *Out = ValidUtf8(type == XA_STRING ? Latin1ToUtf8(data) : data);
  return true;
}

bool X11::HandleSelection(XEvent& E) {
  if (HandleDnd(E)) return true;
  switch (E.type) {
    case SelectionClear:
      if (E.xselectionclear.window == selWin && E.xselectionclear.selection == A("CLIPBOARD")) ownClipboard = false;
      return E.xselectionclear.window == selWin;
    case SelectionRequest: {
      XSelectionRequestEvent& r = E.xselectionrequest;
      XSelectionEvent reply = SelectionReply(dpy, r);
      bool ok = r.selection == A("CLIPBOARD") && ownClipboard;
      if (ok && r.target == A("TARGETS")) {
        Atom t[] = {A("TARGETS"), A("UTF8_STRING"), A("STRING"), A("TEXT")};
        XChangeProperty(dpy, r.requestor, reply.property, XA_ATOM, 32, PropModeReplace, (unsigned char*)t, 4);
      } else if (ok && (r.target == A("UTF8_STRING") || r.target == A("STRING") || r.target == A("TEXT"))) {
        Atom type = r.target == A("STRING") ? XA_STRING : A("UTF8_STRING");
        std::string data = type == XA_STRING ? Utf8ToLatin1(clipText) : clipText;
        // Up to 256 KiB goes out in one property; 300000 bytes would take four full pieces, one of
        // 37856 and an empty one.
        if (data.size() > kChunk * 4) {
          // Large: in pieces, each after the requestor deleted the last.
          XSelectInput(dpy, r.requestor, PropertyChangeMask);
          // Xlib takes format 32 data as an array of long, whatever the size of long, so this must
          // not become a 32-bit type.
          long size = (long)data.size();
          XChangeProperty(dpy, r.requestor, reply.property, A("INCR"), 32, PropModeReplace, (unsigned char*)&size, 1);
          outgoing.push_back(Outgoing{r.requestor, reply.property, type, std::move(data), 0});
        } else {
          XChangeProperty(dpy, r.requestor, reply.property, type, 8, PropModeReplace,
                          (const unsigned char*)data.data(), (int)data.size());
        }
      } else {
        // A reply naming no property tells the requestor that the conversion was refused.
        reply.property = None;
      }
      XSendEvent(dpy, r.requestor, False, 0, (XEvent*)&reply);
      XFlush(dpy);
      return true;
    }
    case SelectionNotify: {
      XSelectionEvent& s = E.xselection;
      if (s.requestor != selWin) return false;
      {
        std::lock_guard<std::mutex> g(m);
        if (readState != kWaiting) return true;
      }
      if (!s.property) {
        FinishRead(false);
        return true;
      }
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char* data = nullptr;
      // The length counts 4-byte units, so this asks for 4 bytes more than kMaxRead; a larger
      // property shows up as n above the limit or a nonzero remainder. Deleting the property on
      // reading is also what tells an INCR sender to go on.
      if (XGetWindowProperty(dpy, selWin, s.property, 0, (long)(kMaxRead / 4) + 1, True, AnyPropertyType, &type,
                             &format, &n, &after, &data) != Success) {
        FinishRead(false);
        return true;
      }
      if (type == A("INCR")) {
        if (data) XFree(data);
        std::lock_guard<std::mutex> g(m);
        // The INCR property holds no text; the pieces follow as PropertyNotify events, and the
        // caller keeps waiting.
        readState = kIncr;
        return true;
      }
      bool ok = data && format == 8 && !after && n <= kMaxRead;
      {
        std::lock_guard<std::mutex> g(m);
        if (ok) readData.assign((char*)data, n);
        readType = type;
      }
      if (data) XFree(data);
      FinishRead(ok);
      return true;
    }
    case PropertyNotify: {
      XPropertyEvent& p = E.xproperty;
      if (p.window == selWin && p.atom == A("ORBIT_CLIP") && p.state == PropertyNewValue) {
        {
          std::lock_guard<std::mutex> g(m);
          if (readState != kIncr) return true;
        }
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, selWin, p.atom, 0, (long)(kMaxRead / 4) + 1, True, AnyPropertyType, &type, &format,
                               &n, &after, &data) != Success) {
          FinishRead(false);
          return true;
        }
        // A zero-length piece is the sender's end mark, so it completes the read.
        bool end = n == 0;
        bool over = false;
        {
          std::lock_guard<std::mutex> g(m);
          readType = type;
          if (!end && data) {
            over = readData.size() + n > kMaxRead || after;
            if (!over) readData.append((char*)data, n);
          }
        }
        if (data) XFree(data);
        if (over) FinishRead(false);
        else if (end) FinishRead(true);
        return true;
      }
      if (p.state == PropertyDelete) {
        for (auto it = outgoing.begin(); it != outgoing.end(); ++it) {
          if (it->requestor != p.window || it->property != p.atom) continue;
          // Once offset reaches the end n is 0, and that empty write is still sent before the
          // entry is erased.
          size_t n = std::min(kChunk, it->data.size() - it->offset);
          XChangeProperty(dpy, it->requestor, it->property, it->type, 8, PropModeReplace,
                          (const unsigned char*)it->data.data() + it->offset, (int)n);
          it->offset += n;
          if (n == 0) outgoing.erase(it);  // the empty piece ends the transfer
          XFlush(dpy);
          return true;
        }
      }
      return p.window == selWin;
    }
  }
  return false;
}

}  // namespace orbit::display::x11
