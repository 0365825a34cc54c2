#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "foundation/WinTools.h"

namespace {
// A COM stream whose reads can be short or fail without setting the count.
struct FakeStream : IStream {
  std::vector<uint8_t> data;
  size_t pos = 0;
  ULONG refs = 1;
  enum { kNormal, kShort, kFailSilently } mode = kNormal;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (mode == kFailSilently) return E_FAIL;  // leaves *pcbRead alone
    ULONG n = (ULONG)std::min<size_t>(cb, data.size() - pos);
    if (mode == kShort && n > 3) n = 3;
    std::memcpy(pv, data.data() + pos, n);
    pos += n;
    if (pcbRead) *pcbRead = n;
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pos + cb > data.size()) data.resize(pos + cb);
    std::memcpy(data.data() + pos, pv, cb);
    pos += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    int64_t base = origin == 0 ? 0 : origin == 1 ? (int64_t)pos : (int64_t)data.size();
    pos = (size_t)(base + move.QuadPart);
    if (newPos) newPos->QuadPart = pos;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};
}  // namespace

TEST(IStreamToStream, ReadsWritesSeeksAndHoldsOneReference) {
  FakeStream com;
  {
    TIStreamToStream s(&com);
    EXPECT_EQ(com.refs, 2u);
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(s.Write(bytes, 8), 8);
    EXPECT_EQ(s.Size(), 8);
    EXPECT_EQ(s.Seek(2, soBeginning), 2);
    uint8_t got[8] = {};
    EXPECT_EQ(s.Read(got, 4), 4);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(s.Seek32(-1, 2), 7);
    EXPECT_EQ(s.Read(got, 4), 1);  // only one byte left
  }
  EXPECT_EQ(com.refs, 1u);
}

TEST(IStreamToStream, ShortAndSilentlyFailedReadsReportTheRealCount) {
  FakeStream com;
  com.data = {9, 8, 7, 6, 5, 4};
  TIStreamToStream s(&com);
  uint8_t buf[6];
  com.mode = FakeStream::kShort;
  EXPECT_EQ(s.Read(buf, 6), 3);
  com.mode = FakeStream::kFailSilently;
  EXPECT_EQ(s.Read(buf, 6), 0);  // a failure that sets no count reads nothing
  EXPECT_THROW(s.ReadBuffer(buf, 2), EReadError);
}
