// The few interfaces of the VST 3 standard that reading its preset files
// needs, declared in the standard's slot order, and its 16-byte class IDs.
#pragma once
#include <cstdint>

#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"
#include "win/WinTypes.h"

typedef int32_t tresult;
typedef Byte TUID[16];

constexpr tresult kResultOk = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kNotImplemented = E_NOTIMPL;
constexpr tresult kInternalError = E_UNEXPECTED;

// The interface identifiers, in the standard's byte order of the Windows
// edition.
extern const TUID FUnknown_iid;
extern const TUID IBStream_iid;

// A class ID. Its text form is 32 hexadecimal digits in the byte order of a
// Windows GUID.
class FUID : public TObject {
 public:
  // True and the value set when Text has exactly 32 characters (a group
  // that is not hexadecimal gives 0); false and the value unchanged
  // otherwise.
  bool FromString(const String& Text);
  bool IsEqual(const TUID Other) const;
  void ToTUID(TUID Out) const;

  TUID Data = {};
};

class FUnknown {
 public:
  virtual tresult queryInterface(const TUID Iid, void** Obj) = 0;
  virtual uint32_t addRef() = 0;
  virtual uint32_t release() = 0;

 protected:
  ~FUnknown() = default;
};

class IBStream : public FUnknown {
 public:
  enum { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
  virtual tresult read(void* Buffer, int32_t NumBytes, int32_t* NumBytesRead) = 0;
  virtual tresult write(void* Buffer, int32_t NumBytes, int32_t* NumBytesWritten) = 0;
  virtual tresult seek(int64_t Pos, int32_t Mode, int64_t* Result) = 0;
  virtual tresult tell(int64_t* Pos) = 0;

 protected:
  ~IBStream() = default;
};

class IPluginBase : public FUnknown {
 public:
  virtual tresult initialize(FUnknown* Context) = 0;
  virtual tresult terminate() = 0;

 protected:
  ~IPluginBase() = default;
};

struct TBusInfo {
  int32_t mediaType;
  int32_t direction;
  int32_t channelCount;
  char16_t name[128];
  int32_t busType;
  uint32_t flags;
};

struct TRoutingInfo {
  int32_t mediaType;
  int32_t busIndex;
  int32_t channel;
};

class IComponent : public IPluginBase {
 public:
  virtual tresult getControllerClassId(TUID ClassId) = 0;
  virtual tresult setIoMode(int32_t Mode) = 0;
  virtual int32_t getBusCount(int32_t Type, int32_t Dir) = 0;
  virtual tresult getBusInfo(int32_t Type, int32_t Dir, int32_t Index, TBusInfo& Bus) = 0;
  virtual tresult getRoutingInfo(TRoutingInfo& InInfo, TRoutingInfo& OutInfo) = 0;
  virtual tresult activateBus(int32_t Type, int32_t Dir, int32_t Index, uint8_t State) = 0;
  virtual tresult setActive(uint8_t State) = 0;
  virtual tresult setState(IBStream* State) = 0;
  virtual tresult getState(IBStream* State) = 0;

 protected:
  ~IComponent() = default;
};

// The edit controller's first slots: those that take a preset's state.
class IEditController : public IPluginBase {
 public:
  virtual tresult setComponentState(IBStream* State) = 0;
  virtual tresult setState(IBStream* State) = 0;
  virtual tresult getState(IBStream* State) = 0;

 protected:
  ~IEditController() = default;
};
