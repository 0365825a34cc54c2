// Streams, string lists and threads of the class library.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "vcl/Delegate.h"
#include "vcl/Stream.h"
#include "vcl/SysUtils.h"
#include "win/WinSafeSave.h"
#include "win/WinTypes.h"

// ---- streams ----------------------------------------------------------------

// POSIX file descriptor.
typedef intptr_t THandle;
constexpr THandle INVALID_THANDLE = -1;

// Open modes and share flags of TFileStream.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A stream over an open file descriptor that it does not own.
class THandleStream : public TStream {
 public:
  explicit THandleStream(THandle AHandle) : FHandle(AHandle) {}
  int32_t Read(void* Buffer, int32_t Count) override;   // bytes read (0 at the end or on error)
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;  // -1 on error
  // Truncates or extends the file and moves the position to NewSize.
  void SetSize(int64_t NewSize) override;
  THandle Handle() const { return FHandle; }

 protected:
  THandle FHandle;
};

// A file opened by name. Sharing is advisory (flock): fmShareExclusive and
// fmShareCompat (which denies all sharing) take an exclusive lock,
// fmShareDenyWrite and fmShareDenyRead a shared one, so that two streams of
// this library with conflicting share flags refuse each other;
// fmShareDenyNone takes none. fmCreate empties the file in place, and only
// when no other stream holds it locked. Raises EFOpenError or EFCreateError
// ("Cannot open file "NAME". reason"). Saves use TSaveFileStream instead.
class TFileStream : public THandleStream {
 public:
  TFileStream(const String& AFileName, uint16_t Mode);
  TFileStream(const String& AFileName, uint16_t Mode, uint32_t Rights);
  ~TFileStream() override;
  const String& FileName() const { return FFileName; }

 private:
  void Open(uint16_t Mode, uint32_t Rights);
  String FFileName;
};

// A file saved whole or not at all (orbit::win::TSafeSave): the bytes go to
// a temporary file beside FileName, which Commit puts in its place. Freed
// without Commit, or after a write fell short, the stream leaves the old
// file as it was. Opening raises EFCreateError, Commit EWriteError.
class TSaveFileStream : public THandleStream {
 public:
  explicit TSaveFileStream(const String& AFileName, uint32_t Rights = 0666);
  int32_t Write(const void* Buffer, int32_t Count) override;
  void SetSize(int64_t NewSize) override;
  void Commit();
  const String& FileName() const { return FFileName; }

 private:
  String FFileName;
  orbit::win::TSafeSave FSave;
};

// A growable block of memory; the position may lie beyond the end, and a
// write there fills the gap with zeros.
class TMemoryStream : public TStream {
 public:
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return (int64_t)FData.size(); }
  void SetSize(int64_t NewSize) override;  // EOutOfMemory when it cannot grow
  void* Memory() { return FData.data(); }
  const void* Memory() const { return FData.data(); }
  void Clear();
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void SaveToStream(TStream* Stream);
  void SaveToFile(const String& FileName);  // through TSaveFileStream

 protected:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// A memory stream over the bytes of a string.
class TStringStream : public TMemoryStream {
 public:
  explicit TStringStream(const String& AString = String());
  String DataString() const;
  String ReadString(int32_t Count);
  void WriteString(const String& AString);
};

// ---- string lists -------------------------------------------------------------

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The abstract list of strings with attached objects.
class TStrings : public TPersistent {
 public:
  virtual int32_t Count() const = 0;
  virtual String Get(int32_t Index) const = 0;
  virtual TObject* GetObject(int32_t Index) const;
  virtual void Put(int32_t Index, const String& S);
  virtual void PutObject(int32_t Index, TObject* AObject);
  virtual void Insert(int32_t Index, const String& S) = 0;
  virtual void InsertObject(int32_t Index, const String& S, TObject* AObject);
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual int32_t Add(const String& S);
  virtual int32_t AddObject(const String& S, TObject* AObject);
  virtual int32_t IndexOf(const String& S) const;
  virtual void Exchange(int32_t Index1, int32_t Index2);
  void Move(int32_t CurIndex, int32_t NewIndex);
  void AddStrings(const TStrings* Strings);
  void Assign(TPersistent* Source) override;
  int32_t IndexOfName(const String& Name) const;
  int32_t IndexOfObject(const TObject* AObject) const;
  bool Equals(const TStrings* Strings) const;

  String Strings(int32_t Index) const { return Get(Index); }
  String operator[](int32_t Index) const { return Get(Index); }
  TObject* Objects(int32_t Index) const { return GetObject(Index); }

  // Lines joined by LineBreak; SetText splits at CR, LF and CR LF.
  virtual String GetText() const;
  virtual void SetText(const String& Value);
  String Text() const { return GetText(); }
  // Comma-separated, items quoted with '"' when they hold blanks, commas
  // or quotes; reading also splits at unquoted blanks.
  String GetCommaText() const;
  void SetCommaText(const String& Value);
  String CommaText() const { return GetCommaText(); }
  // "Name=Value" lines.
  String Names(int32_t Index) const;
  String Values(const String& Name) const;
  void SetValue(const String& Name, const String& Value);  // "" removes the line
  String ValueFromIndex(int32_t Index) const;

  void BeginUpdate();
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }

  // UTF-8 text; a leading byte-order mark is skipped, and saving puts one
  // before text that begins with one, so that the text reads back as saved.
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const String& FileName);  // EFOpenError
  void SaveToFile(const String& FileName) const;  // through TSaveFileStream

  char NameValueSeparator = '=';
  String LineBreak = "\n";

 protected:
  // Compares two items under the list's case rule (case-insensitive here).
  virtual int CompareStrings(const String& S1, const String& S2) const;
  virtual void SetUpdateState(bool Updating) { (void)Updating; }
  void Error(const String& Msg, int32_t Data) const;  // raises EStringListError

 private:
  int32_t FUpdateCount = 0;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  ~TStringList() override;

  int32_t Count() const override { return (int32_t)FList.size(); }
  String Get(int32_t Index) const override;
  TObject* GetObject(int32_t Index) const override;
  void Put(int32_t Index, const String& S) override;
  void PutObject(int32_t Index, TObject* AObject) override;
  void Insert(int32_t Index, const String& S) override;
  void InsertObject(int32_t Index, const String& S, TObject* AObject) override;
  void Delete(int32_t Index) override;
  void Clear() override;
  int32_t Add(const String& S) override;
  int32_t AddObject(const String& S, TObject* AObject) override;
  int32_t IndexOf(const String& S) const override;
  void Exchange(int32_t Index1, int32_t Index2) override;

  // Binary search of a sorted list: true when found; Index is where S is or
  // would be inserted.
  virtual bool Find(const String& S, int32_t& Index) const;
  virtual void Sort();
  using TStringListSortCompare = int (*)(TStringList* List, int32_t Index1, int32_t Index2);
  void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  TDuplicates Duplicates = dupIgnore;
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  int CompareStrings(const String& S1, const String& S2) const override;
  void SetUpdateState(bool Updating) override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct Item {
    String S;
    TObject* Obj;
  };
  void InsertItem(int32_t Index, const String& S, TObject* AObject);
  void CheckIndex(int32_t Index) const;
  std::vector<Item> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
};

// ---- threads ------------------------------------------------------------------

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A thread running Execute. A C++ base constructor cannot start a derived
// Execute, so the thread begins at Start() (or Resume()) also when it was
// created with CreateSuspended = false. OnTerminate runs on the thread
// itself after Execute; with FreeOnTerminate the thread then deletes the
// object. An exception leaving Execute is kept in FatalException.
class TThread : public TObject {
 public:
  explicit TThread(bool CreateSuspended);
  // Terminates and waits for a running thread; a never-started thread does
  // not run.
  ~TThread() override;

  void Start();
  void Resume() { Start(); }
  void Terminate();
  bool Terminated() const;
  // Waits until Execute has returned, answering messages sent to the
  // calling thread meanwhile; ReturnValue. EThread when called by the thread
  // itself or on a FreeOnTerminate thread.
  int32_t WaitFor();
  bool Finished() const;
  bool Started() const;

  TThreadPriority Priority() const;
  // Lower priorities lower the thread's nice value; higher ones apply only
  // where the process may raise it.
  void SetPriority(TThreadPriority Value);

  // A handle for WaitForSingleObject, signalled when the thread has finished.
  HANDLE Handle() const { return FHandle; }
  DWORD ThreadID() const;
  std::exception_ptr FatalException() const { return FFatal; }

  bool FreeOnTerminate = false;
  TNotifyEvent OnTerminate;

 protected:
  virtual void Execute() = 0;
  int32_t ReturnValue = 0;

 private:
  struct State;
  static void Run(TThread* self);
  std::shared_ptr<State> FState;
  HANDLE FHandle = nullptr;
  std::exception_ptr FFatal;
};

// The thread that started the program (the GUI thread).
extern DWORD MainThreadID;
// Hands Method to the main thread, which runs it in CheckSynchronize.
void QueueMainThreadMethod(std::function<void()> Method);
// On the main thread: runs the methods queued so far (no lock held while
// they run); true when one ran.
bool CheckSynchronize();
