/*
 * Holds the memory stream and the file stream to one set of rules by running CheckStreamRules on
 * both, then tests what is special to each: creation, naming, read-only access and reference
 * counts. CheckStreamRules is one long sequence whose steps build on the position and bytes left
 * by earlier ones. It expects an empty stream at position 0 and leaves the four bytes "Jell",
 * which the file test then finds on disk.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "platform/support/TempDir.h"
#include "win/Windows.h"

namespace {

LARGE_INTEGER Li(int64_t v) {
  LARGE_INTEGER l;
  l.QuadPart = v;
  return l;
}
ULARGE_INTEGER Uli(uint64_t v) {
  ULARGE_INTEGER l;
  l.QuadPart = v;
  return l;
}
// A seek by 0 from the current position moves nothing and reports where the stream stands.
uint64_t Pos(IStream* s) {
  ULARGE_INTEGER p;
  EXPECT_EQ(s->Seek(Li(0), STREAM_SEEK_CUR, &p), S_OK);
  return p.QuadPart;
}

// Seek, read and write rules shared by both streams.
void CheckStreamRules(IStream* s) {
  // Preset to a wrong value, so a call that fails to store its count is noticed.
  ULONG n = 99;
  ASSERT_EQ(s->Write("hello world", 11, &n), S_OK);
  EXPECT_EQ(n, 11u);
  ULARGE_INTEGER p;
  EXPECT_EQ(s->Seek(Li(-5), STREAM_SEEK_END, &p), S_OK);
  EXPECT_EQ(p.QuadPart, 6u);
  char buf[32] = {};
  EXPECT_EQ(s->Read(buf, 32, &n), S_FALSE);  // short read: the real count
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(s->Read(buf, 4, &n), S_FALSE);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(s->Seek(Li(-1), STREAM_SEEK_SET, &p), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(Pos(s), 11u);  // a failed seek moves nothing
  EXPECT_EQ(s->Seek(Li(0), 7, nullptr), STG_E_INVALIDFUNCTION);
  // From 11 to 13; the write below then lands at 13, leaves zeros in bytes 11 and 12 and makes the
  // size 14.
  EXPECT_EQ(s->Seek(Li(2), STREAM_SEEK_CUR, nullptr), S_OK);  // beyond the end
  EXPECT_EQ(s->Write("!", 1, nullptr), S_OK);
  s->Seek(Li(0), STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(s->Read(buf, 32, &n), S_FALSE);
  ASSERT_EQ(n, 14u);
  EXPECT_EQ(std::memcmp(buf, "hello world\0\0!", 14), 0);
  s->Seek(Li(0), STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(s->Read(buf, 5, nullptr), S_OK);  // a null count pointer is fine

  // Cuts the stream to "hell" while the position stays at 5, beyond the new end.
  EXPECT_EQ(s->SetSize(Uli(4)), S_OK);
  EXPECT_EQ(Pos(s), 5u);  // SetSize leaves the position
  STATSTG st;
  ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.type, (DWORD)STGTY_STREAM);
  EXPECT_EQ(st.cbSize.QuadPart, 4u);
  EXPECT_EQ(st.pwcsName, nullptr);

  IStream* c = nullptr;
  ASSERT_EQ(s->Clone(&c), S_OK);
  EXPECT_EQ(Pos(c), 5u);
  c->Seek(Li(0), STREAM_SEEK_SET, nullptr);
  c->Write("J", 1, nullptr);  // same bytes, own position
  EXPECT_EQ(Pos(s), 5u);
  s->Seek(Li(0), STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(s->Read(buf, 4, &n), S_OK);
  EXPECT_EQ(std::string(buf, 4), "Jell");
  c->Release();

  IStream* dst = orbit::win::CreateMemoryStream();
  s->Seek(Li(1), STREAM_SEEK_SET, nullptr);
  ULARGE_INTEGER r, w;
  // Only 3 bytes remain from position 1 of 4, and running out before the 100 asked for still
  // counts as success.
  EXPECT_EQ(s->CopyTo(dst, Uli(100), &r, &w), S_OK);
  EXPECT_EQ(r.QuadPart, 3u);
  EXPECT_EQ(w.QuadPart, 3u);
  dst->Seek(Li(0), STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(dst->Read(buf, 10, &n), S_FALSE);
  EXPECT_EQ(std::string(buf, n), "ell");
  dst->Release();
  EXPECT_EQ(s->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(s->LockRegion(Uli(0), Uli(1), 0), STG_E_INVALIDFUNCTION);
}

}  // namespace

TEST(WinCOM, MemoryStreamSeekReadWrite) {
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  CheckStreamRules(s);
  s->Release();
  int dummy;
  EXPECT_EQ(CreateStreamOnHGlobal(reinterpret_cast<HGLOBAL>(&dummy), TRUE, &s), E_INVALIDARG);

  IStream* m = orbit::win::CreateMemoryStream("abc", 3);
  char buf[4] = {};
  ULONG n;
  EXPECT_EQ(m->Read(buf, 3, &n), S_OK);
  EXPECT_STREQ(buf, "abc");
  m->Release();
}

TEST(WinCOM, FileStreamSeekReadWriteAndStat) {
  TempDir t;
  const std::string f = t.File("state.bin");
  IStream* s = nullptr;
  // Without STGM_CREATE a missing file is an error and is not made.
  EXPECT_EQ(SHCreateStreamOnFile(f.c_str(), STGM_READ, &s), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(SHCreateStreamOnFile(f.c_str(), STGM_READWRITE | STGM_CREATE, &s), S_OK);
  CheckStreamRules(s);
  STATSTG st;
  ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
  ASSERT_NE(st.pwcsName, nullptr);
  EXPECT_EQ(std::u16string(st.pwcsName), u"state.bin");
  // Stat allocates the name and the caller frees it.
  CoTaskMemFree(st.pwcsName);
  s->Release();
  EXPECT_EQ(t.Read("state.bin"), "Jell");

  ASSERT_EQ(SHCreateStreamOnFile(f.c_str(), STGM_READ, &s), S_OK);
  ULONG n = 7;
  // A refused write still sets the count, from 7 to 0.
  EXPECT_EQ(s->Write("x", 1, &n), STG_E_ACCESSDENIED);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(s->SetSize(Uli(0)), STG_E_ACCESSDENIED);
  s->Release();
  EXPECT_EQ(SHCreateStreamOnFile(t.Path().c_str(), STGM_READ, &s), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
}

TEST(WinCOM, ReferenceCountingAndInterfaces) {
  IStream* s = orbit::win::CreateMemoryStream();
  EXPECT_EQ(s->AddRef(), 2u);
  IUnknown* u = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u)), S_OK);
  EXPECT_EQ(static_cast<void*>(u), static_cast<void*>(s));
  ISequentialStream* q = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&q)), S_OK);
  // Starts non-null to show that a failed query clears the output pointer.
  void* other = &u;
  const GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(s->QueryInterface(unknown, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // Four references by now: the creator's, the AddRef and one from each successful query. The
  // failed query added none.
  EXPECT_EQ(u->Release(), 3u);
  EXPECT_EQ(q->Release(), 2u);
  EXPECT_EQ(s->Release(), 1u);
  EXPECT_EQ(s->Release(), 0u);  // freed (ASan reports a leak otherwise)
}
