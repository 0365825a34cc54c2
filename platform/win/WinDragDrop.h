// The drag engine: DoDragDrop runs a modal loop on the calling thread with
// the mouse captured, offers the data to the drop target registered for the
// window under the pointer (click-through overlays are looked through) or,
// over no window of the process, to the display's foreign target, and asks
// the source whether to go on and which cursor to show.
#pragma once
#include <string>
#include <vector>

#include "win/WinCOM.h"
#include "win/WinTypes.h"

typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4

#define DRAGDROP_S_DROP ((HRESULT)0x00040100L)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102L)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102L)
#define DV_E_FORMATETC ((HRESULT)0x80040064L)

#define CF_HDROP 15
#define TYMED_HGLOBAL 1
#define DVASPECT_CONTENT 1

typedef WORD CLIPFORMAT;
struct POINTL {
  LONG x, y;
};
struct FORMATETC {
  CLIPFORMAT cfFormat;
  void* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};
// For CF_HDROP, hGlobal holds an HDROP that DragQueryFile reads.
struct STGMEDIUM {
  DWORD tymed;
  HGLOBAL hGlobal;
  IUnknown* pUnkForRelease;
};

extern const IID IID_IDataObject;
extern const IID IID_IDropSource;
extern const IID IID_IDropTarget;

// The part of a data object drags use.
struct IDataObject : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) = 0;
};

struct IDropSource : IUnknown {
  // S_OK to go on, DRAGDROP_S_DROP or DRAGDROP_S_CANCEL.
  virtual HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
  // DRAGDROP_S_USEDEFAULTCURSORS, or S_OK when the source set a cursor itself.
  virtual HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) = 0;
};

// Key states are MK_* flags; points are in screen coordinates; on entry
// *pdwEffect holds the source's allowed effects, on return the target's answer.
struct IDropTarget : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                              DWORD* pdwEffect) = 0;
  virtual HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  virtual HRESULT STDMETHODCALLTYPE DragLeave() = 0;
  virtual HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
};

extern "C" {
// DRAGDROP_S_DROP (with the effect the target chose, DROPEFFECT_NONE when
// the pointer was released over nothing that accepts) or DRAGDROP_S_CANCEL.
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect);
// The target is held (AddRef) until it is revoked or its window goes. A
// target is called on the thread of its window only.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
HRESULT RevokeDragDrop(HWND hwnd);
void ReleaseStgMedium(STGMEDIUM* pmedium);
}

namespace orbit {
// A data object offering Files as CF_HDROP; the caller owns one reference.
IDataObject* CreateFileDataObject(const std::vector<std::string>& Files);
// The files of a data object's CF_HDROP; false when it has none.
bool FilesOfDataObject(IDataObject* Data, std::vector<std::string>* Files);
// The effect the usual keys pick among Allowed: Ctrl copy, Shift move, both
// link, neither move or else copy or else link; none when the pick is not allowed.
DWORD StandardDropEffect(DWORD KeyState, DWORD Allowed);
// The layer's cursor for a drop effect.
HCURSOR DefaultDragCursor(DWORD Effect);
}  // namespace orbit
