/*
 * Implements streams over descriptors and memory, string lists, threads, and a queue of work for
 * the main thread. File streams take their lock while opening, and the saving routines write
 * through TSaveFileStream, whose Commit must come last. TStrings builds its text, comma and
 * name/value operations on basic calls such as Get, Insert and Delete, which TStringList supplies
 * over a vector, with a binary search when sorted. A TThread shares its State with the running
 * thread, which signals a waitable object when it ends. Queued methods wait until the main thread
 * calls CheckSynchronize.
 */
#include "vcl/Classes.h"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include "win/WinSync.h"
#include "win/WinWaits.h"

// ---- THandleStream ------------------------------------------------------------

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
  // One system call may deliver less than asked, so the loop goes on until Count bytes, the end of
  // the file or an error. The result alone does not tell the last two apart.
  int32_t done = 0;
  while (done < Count) {
    ssize_t n = ::read((int)FHandle, static_cast<char*>(Buffer) + done, (size_t)(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (int32_t)n;
  }
  return done;
}

// A short result means the system stopped taking data. TSaveFileStream::Write reads errno straight
// afterwards, so nothing that could change errno belongs behind the loop.
int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
  int32_t done = 0;
  while (done < Count) {
    ssize_t n = ::write((int)FHandle, static_cast<const char*>(Buffer) + done, (size_t)(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (int32_t)n;
  }
  return done;
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  return (int64_t)::lseek((int)FHandle, (off_t)Offset, whence);
}

void THandleStream::SetSize(int64_t NewSize) {
  if (NewSize < 0 || ::ftruncate((int)FHandle, (off_t)NewSize) != 0) throw EStreamError("Stream size error");
  // ftruncate does not move the descriptor's offset, so it is set to the new end here.
  // TMemoryStream::SetSize differs: it moves the position only when that lies past the end.
  Seek(NewSize, soBeginning);
}

// ---- TFileStream ------------------------------------------------------------

TFileStream::TFileStream(const String& AFileName, uint16_t Mode) : THandleStream(INVALID_THANDLE), FFileName(AFileName) {
  Open(Mode, 0666);
}

TFileStream::TFileStream(const String& AFileName, uint16_t Mode, uint32_t Rights)
    : THandleStream(INVALID_THANDLE), FFileName(AFileName) {
  Open(Mode, Rights);
}

// Opens, locks and, for a create, empties the file. FHandle is set only on success: when a
// constructor throws, its destructor does not run, so the failure paths after the open close fd
// themselves.
void TFileStream::Open(uint16_t Mode, uint32_t Rights) {
  const bool create = (Mode & fmCreate) == fmCreate;
  const uint16_t share = Mode & 0x00F0;
  int flags = O_CLOEXEC;
  if (create) flags |= O_RDWR | O_CREAT;
  else if ((Mode & 3) == fmOpenWrite) flags |= O_WRONLY;
  else if ((Mode & 3) == fmOpenReadWrite) flags |= O_RDWR;
  else flags |= O_RDONLY;
  auto fail = [&](const char* why) -> void {
    String msg = String(create ? "Cannot create file \"" : "Cannot open file \"") + FFileName + "\". " + why;
    if (create) throw EFCreateError(msg);
    throw EFOpenError(msg);
  };
  // The lock comes before the truncation, so a refused create destroys nothing.
  int fd = ::open(FFileName.c_str(), flags, (mode_t)Rights);
  if (fd < 0) fail(std::strerror(errno));
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail("It is a folder");
  }
  // flock locks belong to the open file description, so two streams conflict even within one
  // process. They are advisory: programs that never call flock do not notice them.
  const int lock = (share == fmShareExclusive || share == fmShareCompat) ? LOCK_EX
                   : (share == fmShareDenyWrite || share == fmShareDenyRead) ? LOCK_SH
                                                                            : 0;
  // Emptying the file needs it free of other streams whatever this one shares.
  const int probe = create ? LOCK_EX : lock;
  bool locked = !probe || flock(fd, probe | LOCK_NB) == 0;
  // A create has just taken the exclusive lock and now trades it for what its mode asks: LOCK_SH
  // for fmShareDenyWrite, LOCK_UN when it denies nothing. An exclusive create keeps the lock it
  // has.
  if (locked && create && probe != lock) locked = flock(fd, (lock ? lock : LOCK_UN) | LOCK_NB) == 0;
  if (!locked) {
    ::close(fd);
    fail("The file is in use by another stream");
  }
  if (create && ::ftruncate(fd, 0) != 0) {
    // Saved first, because close may overwrite errno.
    int e = errno;
    ::close(fd);
    fail(std::strerror(e));
  }
  FHandle = fd;
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close((int)FHandle);
}

// ---- TSaveFileStream ---------------------------------------------------------

TSaveFileStream::TSaveFileStream(const String& AFileName, uint32_t Rights)
    : THandleStream(INVALID_THANDLE), FFileName(AFileName) {
  if (!FSave.Begin(FFileName, Rights)) {
    // Read before the message is built, since an allocation may change errno.
    const int e = errno;
    throw EFCreateError("Cannot create file \"" + FFileName + "\". " +
                        (e == EINVAL ? String("It is no regular file") : String(std::strerror(e))));
  }
  FHandle = FSave.Handle();
}

int32_t TSaveFileStream::Write(const void* Buffer, int32_t Count) {
  const int32_t n = THandleStream::Write(Buffer, Count);
  // Records the failure in FSave, so a caller that ignores the short count still meets it in
  // Commit.
  if (n < Count) FSave.Fail(errno);
  return n;
}

void TSaveFileStream::SetSize(int64_t NewSize) {
  try {
    THandleStream::SetSize(NewSize);
  } catch (...) {
    FSave.Fail(errno);
    throw;
  }
}

void TSaveFileStream::Commit() {
  // Cleared first, so later calls on this stream find no descriptor, whether or not the commit
  // succeeds.
  FHandle = INVALID_THANDLE;
  if (!FSave.Commit()) throw EWriteError("Cannot save file \"" + FFileName + "\". " + std::strerror(errno));
}

// Writes FileName through a TSaveFileStream. A write that falls short
// raises at the commit, which names the file and the system's reason.
template <class Fn>
static void SaveFileThrough(const String& FileName, Fn Write) {
  TSaveFileStream f(FileName);
  try {
    Write(&f);
  } catch (const EWriteError&) {
    f.Commit();  // raises: the save has failed
    throw;
  }
  f.Commit();
}

// ---- TMemoryStream ------------------------------------------------------------

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
  // A position at or past the end, which Seek permits, reads nothing. This also keeps the
  // subtraction below positive.
  if (Count <= 0 || FPosition >= (int64_t)FData.size()) return 0;
  int64_t n = std::min<int64_t>(Count, (int64_t)FData.size() - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, (size_t)n);
  FPosition += n;
  return (int32_t)n;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  int64_t end;
  // Seek can leave the position close to the 64-bit limit, so the sum is tested before it serves
  // as a size.
  if (__builtin_add_overflow(FPosition, (int64_t)Count, &end) || end > (int64_t)PTRDIFF_MAX)
    throw EOutOfMemory("Out of memory while expanding memory stream");
  if (end > (int64_t)FData.size()) {
    try {
      // Growth at least doubles the capacity, so many small writes do not copy the data each time.
      // With capacity 100, an end of 101 reserves 200 and an end of 250 reserves 250.
      if (end > (int64_t)FData.capacity()) FData.reserve((size_t)std::max<int64_t>(end, (int64_t)FData.capacity() * 2));
      FData.resize((size_t)end);
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory("Out of memory while expanding memory stream");
    } catch (const std::length_error&) {
      throw EOutOfMemory("Out of memory while expanding memory stream");
    }
  }
  // FPosition may have been beyond the old end; the resize has then covered the gap as well as the
  // new bytes.
  std::memcpy(FData.data() + FPosition, Buffer, (size_t)Count);
  FPosition = end;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : (int64_t)FData.size();
  int64_t p;
  // A target past the end is accepted and changes no size. One below zero or out of range gives -1
  // and leaves the position alone.
  if (__builtin_add_overflow(base, Offset, &p) || p < 0) return -1;
  FPosition = p;
  return p;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError("Stream size error");
  try {
    FData.resize((size_t)NewSize);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EOutOfMemory("Out of memory while expanding memory stream");
  }
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

namespace {
// Moves Count bytes in pieces that fit the 32-bit counts of the streams.
constexpr int64_t kChunk = 1 << 30;
}  // namespace

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  int64_t size = Stream->GetSize();
  SetSize(size);
  for (int64_t done = 0; done < size;) {
    int32_t n = (int32_t)std::min(kChunk, size - done);
    Stream->ReadBuffer(FData.data() + done, n);
    done += n;
  }
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  // Takes a shared lock: several loads can run together, but a file held by an exclusive stream
  // raises EFOpenError.
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TMemoryStream::SaveToStream(TStream* Stream) {
  const int64_t size = (int64_t)FData.size();
  // Contents of 2.5 GiB go out in pieces of 1, 1 and 0.5 GiB. FPosition is neither used nor moved.
  for (int64_t done = 0; done < size;) {
    int32_t n = (int32_t)std::min(kChunk, size - done);
    Stream->WriteBuffer(FData.data() + done, n);
    done += n;
  }
}

void TMemoryStream::SaveToFile(const String& FileName) {
  SaveFileThrough(FileName, [this](TStream* S) { SaveToStream(S); });
}

// ---- TStringStream ------------------------------------------------------------

TStringStream::TStringStream(const String& AString) {
  FData.assign(AString.begin(), AString.end());
}

String TStringStream::DataString() const { return String(FData.begin(), FData.end()); }

String TStringStream::ReadString(int32_t Count) {
  // Past the end the difference is negative and is raised to 0, so the result is empty and the
  // position stays.
  int64_t n = std::max<int64_t>(0, std::min<int64_t>(Count, (int64_t)FData.size() - FPosition));
  String s(reinterpret_cast<const char*>(FData.data()) + (n ? FPosition : 0), (size_t)n);
  FPosition += n;
  return s;
}

void TStringStream::WriteString(const String& AString) { Write(AString.data(), (int32_t)AString.size()); }

// ---- TStrings -----------------------------------------------------------------

void TStrings::Error(const String& Msg, int32_t Data) const {
  throw EStringListError(Format(Msg, {Data}));
}

TObject* TStrings::GetObject(int32_t) const { return nullptr; }

void TStrings::Put(int32_t Index, const String& S) {
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TStrings::PutObject(int32_t, TObject*) {}

void TStrings::InsertObject(int32_t Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

int32_t TStrings::Add(const String& S) {
  int32_t i = Count();
  Insert(i, S);
  return i;
}

int32_t TStrings::AddObject(const String& S, TObject* AObject) {
  int32_t i = Add(S);
  PutObject(i, AObject);
  return i;
}

int TStrings::CompareStrings(const String& S1, const String& S2) const { return CompareText(S1, S2); }

int32_t TStrings::IndexOf(const String& S) const {
  for (int32_t i = 0, n = Count(); i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int32_t TStrings::IndexOfName(const String& Name) const {
  for (int32_t i = 0, n = Count(); i < n; ++i) {
    String s = Get(i);
    size_t p = s.find(NameValueSeparator);
    // Only the part before the first separator is compared. A line without a separator never
    // matches, even when the whole line equals Name.
    if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int32_t TStrings::IndexOfObject(const TObject* AObject) const {
  for (int32_t i = 0, n = Count(); i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::Exchange(int32_t Index1, int32_t Index2) {
  // The update count must come back down on every path, so the catch calls EndUpdate before
  // raising again. A count left above zero would keep a TStringList from ever firing OnChange.
  BeginUpdate();
  try {
    String s = Get(Index1);
    TObject* o = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  try {
    String s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::AddStrings(const TStrings* Strings) {
  BeginUpdate();
  try {
    for (int32_t i = 0, n = Strings->Count(); i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TStrings*>(Source)) {
    if (src == this) return;
    BeginUpdate();
    try {
      Clear();
      NameValueSeparator = src->NameValueSeparator;
      AddStrings(src);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

bool TStrings::Equals(const TStrings* Strings) const {
  int32_t n = Count();
  if (n != Strings->Count()) return false;
  for (int32_t i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

String TStrings::GetText() const {
  String r;
  // The last item gets a LineBreak too. With a newline there, SetText brings back the same number
  // of items, trailing empty ones included.
  for (int32_t i = 0, n = Count(); i < n; ++i) r += Get(i) + LineBreak;
  return r;
}

void TStrings::SetText(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = Value.size();
    while (i < n) {
      size_t j = i;
      while (j < n && Value[j] != '\n' && Value[j] != '\r') ++j;
      Add(Value.substr(i, j - i));
      // CR, LF and CR LF each end one line, but LF CR ends two: a, CR, LF, b gives two items,
      // while a, LF, CR, b gives three, the middle one empty. A break at the very end adds no
      // empty item.
      if (j < n && Value[j] == '\r') ++j;
      if (j < n && Value[j] == '\n') ++j;
      i = j;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::GetCommaText() const {
  int32_t n = Count();
  // Without this, one empty item would give empty text, which SetCommaText reads as no items. Two
  // empty items need no such case: they give a lone comma.
  if (n == 1 && Get(0).empty()) return "\"\"";
  String r;
  for (int32_t i = 0; i < n; ++i) {
    String s = Get(i);
    // Blanks and control bytes call for quotes because SetCommaText splits at them as well as at
    // commas. The items a b and c become "a b",c. The unsigned cast keeps UTF-8 bytes from passing
    // for control characters.
    bool quote = false;
    for (char c : s)
      if ((unsigned char)c <= ' ' || c == '"' || c == ',') quote = true;
    if (i) r += ',';
    r += quote ? "\"" + StringReplaceAll(s, "\"", "\"\"") + "\"" : s;
  }
  return r;
}

void TStrings::SetCommaText(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = Value.size();
    auto blank = [&](size_t k) { return k < n && (unsigned char)Value[k] <= ' '; };
    while (blank(i)) ++i;
    while (i < n) {
      String item;
      if (Value[i] == '"') {
        ++i;
        while (i < n) {
          if (Value[i] == '"') {
            // A doubled quote stands for one quote inside the item, and a single one closes it.
            // Without a closing quote the item runs to the end of Value.
            if (i + 1 < n && Value[i + 1] == '"') {
              item += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          item += Value[i++];
        }
        // Text glued to the closing quote belongs to the item.
        while (i < n && Value[i] != ',' && !blank(i)) item += Value[i++];
      } else {
        while (i < n && Value[i] != ',' && !blank(i)) item += Value[i++];
      }
      // Added even when empty, so a,,b gives three items. Blanks separate without any comma: a b
      // gives two.
      Add(item);
      while (blank(i)) ++i;
      if (i < n && Value[i] == ',') {
        ++i;
        while (blank(i)) ++i;
        if (i >= n) Add("");  // a trailing comma ends with an empty item
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::Names(int32_t Index) const {
  String s = Get(Index);
  size_t p = s.find(NameValueSeparator);
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::Values(const String& Name) const {
  int32_t i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

String TStrings::ValueFromIndex(int32_t Index) const {
  String s = Get(Index);
  size_t p = s.find(NameValueSeparator);
  // Splits at the first separator, so with = as the separator the line a=b=c has the value b=c.
  return p == String::npos ? String() : s.substr(p + 1);
}

void TStrings::SetValue(const String& Name, const String& Value) {
  int32_t i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  String line = Name + NameValueSeparator + Value;
  if (i < 0) Add(line);
  else Put(i, line);
}

void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // The count reaches zero before the call, so TStringList's Changed sees no update in progress
  // and fires OnChange once for the whole batch. An EndUpdate without a matching BeginUpdate does
  // nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Reads from the current position, not from the start, so text can follow other data in the same
  // stream.
  int64_t size = Stream->GetSize() - Stream->GetPosition();
  String text;
  if (size > 0) {
    text.resize((size_t)size);
    size_t got = 0;
    while ((int64_t)got < size) {
      int32_t n = Stream->Read(text.data() + got, (int32_t)std::min<int64_t>(1 << 30, size - (int64_t)got));
      if (n <= 0) break;
      got += (size_t)n;
    }
    text.resize(got);
  }
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  SetText(text);
}

void TStrings::SaveToStream(TStream* Stream) const {
  String text = GetText();
  // Text that starts with a byte-order mark gets another, which the next
  // load skips instead of the text's own.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.insert(0, "\xEF\xBB\xBF");
  for (size_t done = 0; done < text.size();) {
    int32_t n = (int32_t)std::min<size_t>(1u << 30, text.size() - done);
    Stream->WriteBuffer(text.data() + done, n);
    done += (size_t)n;
  }
}

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TStrings::SaveToFile(const String& FileName) const {
  SaveFileThrough(FileName, [this](TStream* S) { SaveToStream(S); });
}

// ---- TStringList --------------------------------------------------------------

static const char kIndexError[] = "List index out of bounds (%d)";
static const char kSortedError[] = "Operation not allowed on sorted list";
static const char kDupError[] = "String list does not allow duplicates";

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (Item& it : FList) delete it.Obj;
}

void TStringList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count()) Error(kIndexError, Index);
}

String TStringList::Get(int32_t Index) const {
  CheckIndex(Index);
  return FList[(size_t)Index].S;
}

TObject* TStringList::GetObject(int32_t Index) const {
  CheckIndex(Index);
  return FList[(size_t)Index].Obj;
}

void TStringList::Put(int32_t Index, const String& S) {
  // A new text could break the order that Find relies on, so the change is refused before anything
  // is touched.
  if (FSorted) throw EStringListError(kSortedError);
  CheckIndex(Index);
  Changing();
  FList[(size_t)Index].S = S;
  Changed();
}

void TStringList::PutObject(int32_t Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  if (FOwnsObjects && FList[(size_t)Index].Obj != AObject) delete FList[(size_t)Index].Obj;
  FList[(size_t)Index].Obj = AObject;
  Changed();
}

void TStringList::Insert(int32_t Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int32_t Index, const String& S, TObject* AObject) {
  if (FSorted) throw EStringListError(kSortedError);
  if (Index < 0 || Index > Count()) Error(kIndexError, Index);
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int32_t Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Delete(int32_t Index) {
  CheckIndex(Index);
  Changing();
  TObject* obj = FList[(size_t)Index].Obj;
  // The item leaves the list before its object is freed, so a destructor that looks at the list no
  // longer finds it.
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete obj;
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<Item> old;
  // Swapped out first, so the list is already empty while owned objects are destroyed.
  old.swap(FList);
  if (FOwnsObjects)
    for (Item& it : old) delete it.Obj;
  Changed();
}

int32_t TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int32_t TStringList::AddObject(const String& S, TObject* AObject) {
  // In a sorted list Find gives both the answer and the place to insert. Duplicates matters only
  // there; an unsorted list takes any text at its end. Where duplicates are accepted, a new item
  // goes in front of its equals.
  int32_t index;
  if (!FSorted) {
    index = Count();
  } else if (Find(S, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError(kDupError);
  }
  InsertItem(index, S, AObject);
  return index;
}

int32_t TStringList::IndexOf(const String& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int32_t i;
  return Find(S, i) ? i : -1;
}

void TStringList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[(size_t)Index1], FList[(size_t)Index2]);
  Changed();
}

bool TStringList::Find(const String& S, int32_t& Index) const {
  // The first of equal items, as dupAccept lists may hold several.
  int32_t lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    int c = CompareStrings(FList[(size_t)mid].S, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      // An equal item does not end the search: hi moves below it to look for an earlier one.
      // Searching a, b, b, c for b, mid 1 is equal and hi becomes 0; mid 0 is smaller and lo
      // becomes 1, the first b. When nothing is equal, lo is the place where S belongs.
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  Index = lo;
  return found;
}

void TStringList::Sort() {
  Changing();
  std::stable_sort(FList.begin(), FList.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.S, b.S) < 0; });
  Changed();
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (FSorted || Count() < 2) return;
  Changing();
  // Sort a permutation, since the comparer looks items up by index.
  std::vector<int32_t> order((size_t)Count());
  for (size_t i = 0; i < order.size(); ++i) order[i] = (int32_t)i;
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return Compare(this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(FList.size());
  // FList stays untouched until the swap, so Compare sees the same item at each index throughout
  // the sort.
  for (int32_t i : order) sorted.push_back(FList[(size_t)i]);
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting comes before the flag, because once FSorted is set Find trusts the order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // Find compares with CompareStrings, which has just changed its rule, so the old order may no
  // longer fit.
  if (FSorted) Sort();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? CompareStr(S1, S2) : CompareText(S1, S2);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

// ---- TThread ------------------------------------------------------------------

namespace {

// Stays signalled once set, so a wait that begins after the thread has ended returns at once.
class ThreadDone : public orbit::win::KernelObject {
 public:
  void Signal() {
    {
      std::lock_guard<std::mutex> g(m);
      done = true;
      cv.notify_all();
    }
    Signalled();
  }
  DWORD Wait(DWORD ms) override {
    std::unique_lock<std::mutex> l(m);
    if (ms == INFINITE) cv.wait(l, [this] { return done; });
    else if (!cv.wait_for(l, std::chrono::milliseconds(ms), [this] { return done; })) return WAIT_TIMEOUT;
    return WAIT_OBJECT_0;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
};

// The priority's value is the index, so the table must follow the order of the enum. A higher nice
// value means a lower priority.
int NiceOf(TThreadPriority p) {
  static const int kNice[] = {19, 10, 5, 0, -5, -10, -15};
  return kNice[p];
}

}  // namespace

// Shared by the TThread and its Run, so it outlasts an object that deletes itself at the end of
// its own thread. The flags are atomic because other threads read them without taking the lock.
struct TThread::State {
  std::mutex lock;
  std::thread thread;
  std::atomic<bool> terminated{false};
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  std::atomic<pid_t> tid{0};
  std::atomic<int> priority{tpNormal};
  std::shared_ptr<ThreadDone> done = std::make_shared<ThreadDone>();
};

TThread::TThread(bool) : FState(std::make_shared<State>()) { FHandle = orbit::win::MakeHandle(FState->done); }

TThread::~TThread() {
  std::shared_ptr<State> st = FState;
  st->terminated = true;
  // Waits for the thread to end, so an Execute that never looks at Terminated blocks here. A
  // thread that deletes its own object cannot join itself and is detached instead.
  if (st->thread.joinable()) {
    if (st->thread.get_id() == std::this_thread::get_id()) st->thread.detach();  // FreeOnTerminate
    else st->thread.join();
  }
  CloseHandle(FHandle);
}

void TThread::Start() {
  std::lock_guard<std::mutex> g(FState->lock);
  // A second call does nothing, even after the thread has finished: an object runs Execute at most
  // once.
  if (FState->started) return;
  FState->started = true;
  orbit::CountThreadStart();
  FState->thread = std::thread(&TThread::Run, this);
}

void TThread::Run(TThread* self) {
  std::shared_ptr<State> st = self->FState;
  st->tid = (pid_t)syscall(SYS_gettid);
  // tid is stored before the priority is read, while SetPriority stores the priority before it
  // reads tid. Whichever thread is ahead, at least one of them applies the new value.
  int prio = st->priority;
  if (prio != tpNormal) setpriority(PRIO_PROCESS, (id_t)st->tid, NiceOf((TThreadPriority)prio));
  try {
    self->Execute();
  } catch (...) {
    // An exception that left the thread's function would end the process, so it is kept here
    // instead.
    self->FFatal = std::current_exception();
  }
  bool freeIt = self->FreeOnTerminate;
  try {
    if (self->OnTerminate) self->OnTerminate(self);
  } catch (...) {
    if (!self->FFatal) self->FFatal = std::current_exception();
  }
  // Set before the signal, so a waiter released by the handle already finds Finished true.
  st->finished = true;
  st->done->Signal();
  if (freeIt) {
    {
      // Start() may still hold the lock while assigning the thread object.
      std::lock_guard<std::mutex> g(st->lock);
    }
    delete self;
  }
}

// Only sets a flag; Execute has to look at Terminated and return by itself.
void TThread::Terminate() { FState->terminated = true; }
bool TThread::Terminated() const { return FState->terminated; }
bool TThread::Finished() const { return FState->finished; }
bool TThread::Started() const { return FState->started; }
DWORD TThread::ThreadID() const { return (DWORD)FState->tid.load(); }
TThreadPriority TThread::Priority() const { return (TThreadPriority)FState->priority.load(); }

void TThread::SetPriority(TThreadPriority Value) {
  FState->priority = Value;
  pid_t tid = FState->tid;
  // Once the thread has ended, the system may give its id to another one.
  if (tid && !FState->finished) setpriority(PRIO_PROCESS, (id_t)tid, NiceOf(Value));
}

int32_t TThread::WaitFor() {
  // Such an object may be deleted before the wait is over, and ReturnValue with it.
  if (FreeOnTerminate) throw EThread("Cannot call WaitFor on a thread that frees itself");
  std::shared_ptr<State> st = FState;
  if (st->thread.joinable() && st->thread.get_id() == std::this_thread::get_id())
    throw EThread("Thread cannot wait for itself");
  if (!st->started) throw EThread("Cannot wait for a thread that was never started");
  // A thread that sends to this one while it ends is answered meanwhile.
  orbit::win::WaitAnsweringSent(FHandle);
  {
    std::lock_guard<std::mutex> g(st->lock);
    // The lock keeps two waiters from joining the same thread; the second finds it no longer
    // joinable. The join also makes the thread's last write to ReturnValue visible below.
    if (st->thread.joinable()) st->thread.join();
  }
  return ReturnValue;
}

// ---- main-thread queue ---------------------------------------------------------

DWORD MainThreadID = GetCurrentThreadId();

namespace {
std::mutex& MainQueueLock() {
  // Allocated and never freed, like the queue below, so both stay usable by threads still running
  // while statics are destroyed at exit.
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<std::function<void()>>& MainQueue() {
  static auto* q = new std::vector<std::function<void()>>;
  return *q;
}
}  // namespace

void QueueMainThreadMethod(std::function<void()> Method) {
  if (!Method) return;
  std::lock_guard<std::mutex> g(MainQueueLock());
  MainQueue().push_back(std::move(Method));
}

bool CheckSynchronize() {
  if (GetCurrentThreadId() != MainThreadID) return false;
  std::vector<std::function<void()>> run;
  {
    std::lock_guard<std::mutex> g(MainQueueLock());
    // Taking the whole batch lets the methods run without the lock, so one of them may queue
    // another without deadlock. What it adds waits for the next call.
    run.swap(MainQueue());
  }
  for (auto& m : run) m();
  return !run.empty();
}
