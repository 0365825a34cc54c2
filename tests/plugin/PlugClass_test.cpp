// The binary contract: table slots, field positions, the info record and the
// exported entry.
#include <gtest/gtest.h>
#include <cstring>
#include <stdexcept>
#include "foundation/AllTools.h"
#include "plugin/VP_PlugBase.h"
#include "plugin/VP_PlugClass.h"
#include "support/FakeHost.h"

namespace {
namespace L = vantel_layout;

// The byte positions of a 32-bit build, from the contract's tables.
static_assert(L::PlugTag(4) == 4 && L::PlugInfo(4) == 8 && L::PlugEditorWindow(4) == 12);
// The two agree: the 33 host fields of 4 bytes take 132 bytes, and 16 + 132 = 148, with nothing
// after them.
static_assert(L::PlugHostFields(4) == 16 && L::PlugSize(4) == 148);
static_assert(L::HostAppWindow(4) == 12);
static_assert(L::InfoLongName(4) == 4 && L::InfoShortName(4) == 8 && L::InfoFlags(4) == 12);
static_assert(L::InfoNumParams(4) == 16 && L::InfoHostCount(4) == 20 && L::InfoNumOutputs(4) == 24);
static_assert(L::InfoHostFields(4) == 28);

// Reads the table pointer at the start of the object. Slots are counted from 1 as in the contract,
// so slot 1 is entry 0.
void* Slot(const void* obj, int n) { return (*reinterpret_cast<void* const* const*>(obj))[n - 1]; }

// Calls as a host does that knows nothing but the table: the object goes in as the first argument.
// Callers name the argument types in full, because a plain literal would be deduced as int where
// the operation takes an intptr_t.
template <class R, class... A>
R CallSlot(void* obj, int n, A... args) {
  return reinterpret_cast<R (*)(void*, A...)>(Slot(obj, n))(obj, args...);
}

// Records which named operation a table slot reached.
class SlotProbe : public TVantelPlug {
 public:
  // Holds the number of the slot whose operation ran last, so a test can compare it with the slot
  // it called. Zero means that none was reached.
  int Hit = 0;
  intptr_t A = 0, B = 0, C = 0;
  void* Ptr = nullptr;
  void STDCALL DestroyInstance() override { Hit = 1; }
  intptr_t STDCALL HostDispatch(int32_t Id, intptr_t Index, intptr_t Value) override {
    Hit = 2, A = Id, B = Index, C = Value;
    return 1234;
  }
  // The stream is recorded as an address and not used, which lets the test pass a pointer to a
  // plain int.
  void STDCALL StoreState(IStream* S, int32_t Save) override { Hit = 4, Ptr = S, A = Save; }
  void STDCALL GetItemName(int32_t Kind, int32_t Index, intptr_t Value, char* Buf) override {
    Hit = 5, A = Kind, B = Index, C = Value, Ptr = Buf;
  }
  intptr_t STDCALL HandleEvent(int32_t Id, intptr_t Value, int32_t Flags) override {
    Hit = 6, A = Id, B = Value, C = Flags;
    return 66;
  }
  int32_t STDCALL ProcessParameter(int32_t Index, int32_t Value, int32_t Flags) override {
    Hit = 7, A = Index, B = Value, C = Flags;
    return 77;
  }
  void STDCALL Tick() override { Hit = 15; }
};
}  // namespace

TEST(PlugClass, TableSlotsReachTheOperationsInOrder) {
  SlotProbe p;
  CallSlot<void>(&p, 1);
  EXPECT_EQ(p.Hit, 1);
  EXPECT_EQ((CallSlot<intptr_t, int32_t, intptr_t, intptr_t>(&p, 2, 5, 6, 7)), 1234);
  EXPECT_EQ(p.Hit, 2);
  EXPECT_EQ(p.A + p.B + p.C, 18);
  int dummy;
  CallSlot<void, void*, int32_t>(&p, 4, &dummy, 1);
  EXPECT_EQ(p.Hit, 4);
  EXPECT_EQ(p.Ptr, &dummy);
  char buf[8];
  CallSlot<void, int32_t, int32_t, intptr_t, char*>(&p, 5, 7, 2, 0, buf);
  EXPECT_EQ(p.Hit, 5);
  EXPECT_EQ(p.Ptr, buf);
  EXPECT_EQ((CallSlot<intptr_t, int32_t, intptr_t, int32_t>(&p, 6, 1, 2, 3)), 66);
  EXPECT_EQ(p.Hit, 6);
  EXPECT_EQ((CallSlot<int32_t, int32_t, int32_t, int32_t>(&p, 7, 1, 2, 3)), 77);
  EXPECT_EQ(p.Hit, 7);
  CallSlot<void>(&p, 15);
  EXPECT_EQ(p.Hit, 15);
}

TEST(PlugClass, UnimplementedSlotsDoNothingAndAnswerZero) {
  SlotProbe p;
  // Slot 3 is called apart from the others because it returns nothing that could be checked.
  CallSlot<void>(&p, 3);
  // These are the slots up to 20 without an operation in SlotProbe. Adding or moving a virtual
  // method in TVantelPlug shifts the ones behind it, and this list or the test above then fails.
  for (int n : {8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20}) {
    EXPECT_EQ(CallSlot<intptr_t>(&p, n), 0) << "slot " << n;
  }
  EXPECT_EQ(p.Hit, 0);
}

TEST(PlugClass, FieldsSitAtTheirPositions) {
  SlotProbe p;
  p.Tag = 0x11223344;
  p.PlugInfo = &VantelPlugInfo;
  p.EditorWindow = reinterpret_cast<HWND>(&p);
  const char* base = reinterpret_cast<const char*>(&p);
  int32_t tag;
  // Copies from the computed position and not through the member, so it checks the layout formulas
  // against the real object. L::P is the pointer size of this build, where the assertions above
  // use 4.
  std::memcpy(&tag, base + L::PlugTag(L::P), 4);
  EXPECT_EQ(tag, 0x11223344);
  const void* info;
  std::memcpy(&info, base + L::PlugInfo(L::P), sizeof info);
  EXPECT_EQ(info, &VantelPlugInfo);
  HWND wnd;
  std::memcpy(&wnd, base + L::PlugEditorWindow(L::P), sizeof wnd);
  EXPECT_EQ(wnd, p.EditorWindow);
  // The 33 host-defined fields are zero at creation.
  for (int i = 0; i < 33; ++i) EXPECT_EQ(p.HostFields[i], 0);
}

TEST(PlugClass, HostTableSlotsAndWindow) {
  FakeHost h;
  // The fake host is called through its table as well, as plug-in code compiled elsewhere would do
  // it. The log must then show the six calls in the order they were made.
  EXPECT_EQ((CallSlot<intptr_t, int32_t, int32_t, intptr_t, intptr_t>(&h, 1, 9, 13, 0, 0)), 0);
  CallSlot<void, int32_t, int32_t, int32_t>(&h, 2, 9, 3, 100);
  CallSlot<void, int32_t, const char*>(&h, 3, 9, "hello");
  CallSlot<void>(&h, 8);
  CallSlot<void>(&h, 9);
  CallSlot<void, int32_t, int32_t, int32_t>(&h, 20, 9, 2, 65536);
  ASSERT_EQ(h.Calls.size(), 6u);
  const char* ops[] = {"request", "edited", "hint", "lock", "unlock", "out"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(h.Calls[i].Op, ops[i]);
  EXPECT_EQ(h.Calls[2].Text, "hello");
  EXPECT_EQ(h.Calls[5].Index, 2);
  EXPECT_EQ(h.Calls[5].Value, 65536);
  HWND wnd;
  std::memcpy(&wnd, reinterpret_cast<const char*>(&h) + L::HostAppWindow(L::P), sizeof wnd);
  EXPECT_EQ(wnd, h.AppWindow);
}

TEST(PlugClass, InfoRecord) {
  const TVantelPlugInfo& i = VantelPlugInfo;
  EXPECT_EQ(i.Version, 1);
  // Compares the characters, as the record holds C strings. The plug-in folder's name in the base
  // tests is built from this same text.
  EXPECT_STREQ(i.LongName, "Vantel Orbit Controller");
  EXPECT_STREQ(i.ShortName, "Orbit Controller");
  EXPECT_EQ(i.Flags, 0x00400060);
  EXPECT_EQ(i.NumParams, 11);
  EXPECT_EQ(i.HostCount, 0);
  EXPECT_EQ(i.NumOutputs, 3);
  for (int32_t f : i.HostFields) EXPECT_EQ(f, 0);
}

TEST(PlugClass, EntryCreatesAnInstanceWithTagAndInfo) {
  FakeHost h;
  TVantelPlug* p = CreatePlugInstance(&h, 42);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Tag, 42);
  EXPECT_EQ(p->PlugInfo, &VantelPlugInfo);
  // The entry creates the object without an editor. The field stays null until the host shows one.
  EXPECT_EQ(p->EditorWindow, nullptr);
  for (const FakeCall& c : h.Calls) {
    if (c.Op == "lock" || c.Op == "unlock") continue;  // the lock calls carry no tag
    EXPECT_EQ(c.Tag, 42);
  }
  p->DestroyInstance();
}

TEST(PlugClass, EntryAnswersNilWhenConstructionThrowsAndListsNothing) {
  // A host whose answer to one construction request throws.
  struct ThrowingHost : FakeHost {
    int32_t ThrowAt;
    explicit ThrowingHost(int32_t Id) : ThrowAt(Id) {}
    intptr_t STDCALL Request(int32_t Tag, int32_t Id, intptr_t Index, intptr_t Value) override {
      if (Id == ThrowAt) throw std::runtime_error("host failure");
      // Other requests are answered as usual, so construction gets exactly as far as the chosen
      // one before it fails.
      return FakeHost::Request(Tag, Id, Index, Value);
    }
  };
  FakeHost liveHost;
  // One good instance stays alive throughout, so that the list and the progress callback have
  // something valid to go back to after each failure.
  TVantelPlug* live = CreatePlugInstance(&liveHost, 1);
  ASSERT_NE(live, nullptr);
  const Integer before = PlugHelper->Instances->Count;
  // 13 comes first, 46, 71 and 29 from the base, 33 ends the controller's
  // construction.
  for (int32_t id : {13, 46, 71, 29, 33}) {
    ThrowingHost h(id);
    EXPECT_EQ(CreatePlugInstance(&h, 2), nullptr) << "request " << id;
    // An instance that threw half way must not stay listed, or the helper would later call into
    // freed memory.
    EXPECT_EQ(PlugHelper->Instances->Count, before) << "request " << id;
    EXPECT_GE(PlugHelper->Instances->IndexOf(live), 0);
    // The thread's progress callback points at a live instance.
    EXPECT_EQ(ThreadProgressEvent.Data(), static_cast<void*>(PlugHelper->Instance(0))) << "request " << id;
  }
  // Destroyed by hand while liveHost, declared before it, still exists.
  live->DestroyInstance();
}
