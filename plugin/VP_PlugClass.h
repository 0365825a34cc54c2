// The binary interface between the host and a plug-in instance: the plug-in
// object as the host calls it, the host object as the plug-in calls it, and
// the static info record.
//
// Both objects are C++ classes whose virtual tables are the operation tables
// of the contract, slot for slot. Values that carry pointers or handles travel
// as intptr_t; the field positions scale with the pointer size (a 32-bit
// build reproduces the 32-bit byte positions exactly).
#pragma once
#include <cstddef>
#include <cstdint>
#include "win/WinTypes.h"

struct IStream;

// The static info record (one per library).
struct TVantelPlugInfo {
  int32_t Version;          // version of the interface: 1
  const char* LongName;     // zero-terminated 8-bit text
  const char* ShortName;
  int32_t Flags;            // meaning is the host's
  int32_t NumParams;
  int32_t HostCount;        // host-defined count
  int32_t NumOutputs;       // number of output controllers
  int32_t HostFields[8];    // further host-defined fields, 0
};

// The host object as the plug-in sees it. Only slots 1, 2, 3, 8, 9 and 20 are
// called by the plug-in; the others keep the table positions.
class TVantelHost {
 public:
  virtual intptr_t STDCALL Request(int32_t Tag, int32_t Id, intptr_t Index, intptr_t Value) = 0;  // 1
  virtual void STDCALL ParamEdited(int32_t Tag, int32_t Index, int32_t Value) = 0;               // 2
  virtual void STDCALL ShowHintText(int32_t Tag, const char* Text) = 0;                          // 3
  virtual intptr_t STDCALL HostOp4() { return 0; }
  virtual intptr_t STDCALL HostOp5() { return 0; }
  virtual intptr_t STDCALL HostOp6() { return 0; }
  virtual intptr_t STDCALL HostOp7() { return 0; }
  virtual void STDCALL Lock() = 0;                                                               // 8
  virtual void STDCALL Unlock() = 0;                                                             // 9
  virtual intptr_t STDCALL HostOp10() { return 0; }
  virtual intptr_t STDCALL HostOp11() { return 0; }
  virtual intptr_t STDCALL HostOp12() { return 0; }
  virtual intptr_t STDCALL HostOp13() { return 0; }
  virtual intptr_t STDCALL HostOp14() { return 0; }
  virtual intptr_t STDCALL HostOp15() { return 0; }
  virtual intptr_t STDCALL HostOp16() { return 0; }
  virtual intptr_t STDCALL HostOp17() { return 0; }
  virtual intptr_t STDCALL HostOp18() { return 0; }
  virtual intptr_t STDCALL HostOp19() { return 0; }
  virtual void STDCALL SetOutputValue(int32_t Tag, int32_t Index, int32_t Value) = 0;            // 20

  int32_t HostReserved[2] = {0, 0};  // host-defined
  HWND AppWindow = nullptr;          // the host's application window

 protected:
  ~TVantelHost() = default;  // the host owns its object; never deleted through this view
};

// The plug-in object. Its first 20 virtual functions are the host's operation
// table; there is no virtual destructor before them (DestroyInstance frees).
class TVantelPlug {
 public:
  virtual void STDCALL DestroyInstance() = 0;                                                     // 1
  virtual intptr_t STDCALL HostDispatch(int32_t Id, intptr_t Index, intptr_t Value) = 0;          // 2
  virtual void STDCALL Op3() {}                                                                   // 3
  virtual void STDCALL StoreState(IStream* Stream, int32_t Save) = 0;                             // 4
  virtual void STDCALL GetItemName(int32_t Kind, int32_t Index, intptr_t Value, char* Buffer) = 0; // 5
  virtual intptr_t STDCALL HandleEvent(int32_t Id, intptr_t Value, int32_t Flags) = 0;           // 6
  virtual int32_t STDCALL ProcessParameter(int32_t Index, int32_t Value, int32_t Flags) = 0;      // 7
  // 8..14 and 16..20 are never implemented by this program; a call does
  // nothing and answers 0 (it must not raise across the host boundary).
  virtual intptr_t STDCALL Op8() { return 0; }
  virtual intptr_t STDCALL Op9() { return 0; }
  virtual intptr_t STDCALL Op10() { return 0; }
  virtual intptr_t STDCALL Op11() { return 0; }
  virtual intptr_t STDCALL Op12() { return 0; }
  virtual intptr_t STDCALL Op13() { return 0; }
  virtual intptr_t STDCALL Op14() { return 0; }
  virtual void STDCALL Tick() = 0;                                                                // 15
  virtual intptr_t STDCALL Op16() { return 0; }
  virtual intptr_t STDCALL Op17() { return 0; }
  virtual intptr_t STDCALL Op18() { return 0; }
  virtual intptr_t STDCALL Op19() { return 0; }
  virtual intptr_t STDCALL Op20() { return 0; }

  int32_t Tag = 0;                           // the host's tag, first argument of host calls
  const TVantelPlugInfo* PlugInfo = nullptr; // set by the controller's constructor
  HWND EditorWindow = nullptr;               // root panel's window while embedded
  int32_t HostFields[33] = {};               // host-defined, never touched

 protected:
  TVantelPlug() = default;
  ~TVantelPlug() = default;
};

// Host name sizes: buffers handed to GetItemName hold at least this many
// bytes; the plug-in never writes more.
constexpr int kPlugNameBufferSize = 256;

// The host bitmap of dispatcher request 35 (supplied and owned by the host):
// 24-bit pixels (blue, green, red), rows bottom-up, each row exactly
// 3 x width bytes.
struct TVantelBitmap {
  uint8_t* Pixels;
  int32_t MaxWidth;
  int32_t MaxHeight;
  int32_t HostReserved;  // not touched by the plug-in
  int32_t OutWidth;
  int32_t OutHeight;
};

// An entry of the host's parameter menu (answer to request 18); the record
// stays the host's.
struct TVantelMenuEntry {
  const char* Caption;  // zero-terminated UTF-8
  int32_t Flags;        // bit 0 disabled, bit 1 checked
};

// Number of operation slots of each table.
constexpr int kPlugOperationCount = 20;
constexpr int kHostOperationCount = 20;

// Layout of the contract as a function of the pointer size P; a 32-bit build
// (P = 4) gives the byte positions 4, 8, 12, 16..147 of the plug-in object,
// 12 of the host's window and 4, 8, 12, 16, 20, 24 of the info record.
namespace vantel_layout {
constexpr size_t AlignUp(size_t v, size_t a) { return (v + a - 1) / a * a; }
constexpr size_t PlugTag(size_t P) { return P; }
constexpr size_t PlugInfo(size_t P) { return AlignUp(PlugTag(P) + 4, P); }
constexpr size_t PlugEditorWindow(size_t P) { return PlugInfo(P) + P; }
constexpr size_t PlugHostFields(size_t P) { return PlugEditorWindow(P) + P; }
constexpr size_t PlugSize(size_t P) { return AlignUp(PlugHostFields(P) + 33 * 4, P); }
constexpr size_t HostAppWindow(size_t P) { return AlignUp(P + 8, P); }
constexpr size_t InfoLongName(size_t P) { return AlignUp(4, P); }
constexpr size_t InfoShortName(size_t P) { return InfoLongName(P) + P; }
constexpr size_t InfoFlags(size_t P) { return InfoShortName(P) + P; }
constexpr size_t InfoNumParams(size_t P) { return InfoFlags(P) + 4; }
constexpr size_t InfoHostCount(size_t P) { return InfoFlags(P) + 8; }
constexpr size_t InfoNumOutputs(size_t P) { return InfoFlags(P) + 12; }
constexpr size_t InfoHostFields(size_t P) { return InfoFlags(P) + 16; }
constexpr size_t P = sizeof(void*);
}  // namespace vantel_layout

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TVantelPlug, Tag) == vantel_layout::PlugTag(vantel_layout::P));
static_assert(offsetof(TVantelPlug, PlugInfo) == vantel_layout::PlugInfo(vantel_layout::P));
static_assert(offsetof(TVantelPlug, EditorWindow) == vantel_layout::PlugEditorWindow(vantel_layout::P));
static_assert(offsetof(TVantelPlug, HostFields) == vantel_layout::PlugHostFields(vantel_layout::P));
static_assert(sizeof(TVantelPlug) == vantel_layout::PlugSize(vantel_layout::P));
static_assert(offsetof(TVantelHost, AppWindow) == vantel_layout::HostAppWindow(vantel_layout::P));
#pragma GCC diagnostic pop
static_assert(offsetof(TVantelPlugInfo, LongName) == vantel_layout::InfoLongName(vantel_layout::P));
static_assert(offsetof(TVantelPlugInfo, ShortName) == vantel_layout::InfoShortName(vantel_layout::P));
static_assert(offsetof(TVantelPlugInfo, Flags) == vantel_layout::InfoFlags(vantel_layout::P));
static_assert(offsetof(TVantelPlugInfo, NumParams) == vantel_layout::InfoNumParams(vantel_layout::P));
static_assert(offsetof(TVantelPlugInfo, HostCount) == vantel_layout::InfoHostCount(vantel_layout::P));
static_assert(offsetof(TVantelPlugInfo, NumOutputs) == vantel_layout::InfoNumOutputs(vantel_layout::P));
static_assert(offsetof(TVantelPlugInfo, HostFields) == vantel_layout::InfoHostFields(vantel_layout::P));

// The exported entry: creates an instance for the host object with the tag.
// The host owns the result and ends it with DestroyInstance.
typedef TVantelPlug* (STDCALL* TCreatePlugInstance)(TVantelHost* Host, int32_t Tag);
extern "C" TVantelPlug* STDCALL CreatePlugInstance(TVantelHost* Host, int32_t Tag);

// The library's info record.
extern const TVantelPlugInfo VantelPlugInfo;
