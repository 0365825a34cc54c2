#include "hosting/AbcString.h"

#include "vcl/SysUtils.h"

namespace {
const char kDuplicateError[] = "An attempt was made to add a duplicate item to the list";
}

Integer TAbcStringlist::Search(const String& Key, bool& Found, bool& Append) const {
  Found = Append = false;
  Integer lo = 0, hi = Count() - 1;
  for (;;) {
    const Integer mid = lo + (hi - lo + 1) / 2;
    if (mid == Count()) {
      Append = true;
      return mid;
    }
    if (hi < lo) return mid;
    String s = Get(mid);
    if (CaseInsensitive && !StoreUpper) s = UpperCase(s);
    const int c = s.compare(Key);
    if (c < 0)
      lo = mid + 1;
    else if (c > 0)
      hi = mid - 1;
    else {
      Found = true;
      return mid;
    }
  }
}

Integer TAbcStringlist::AddSorted(const String& Text) {
  if (Text.empty()) return -1;
  const String key = CaseInsensitive ? UpperCase(Text) : Text;
  const String& stored = StoreUpper ? key : Text;
  bool found, append;
  const Integer mid = Search(key, found, append);
  if (append) {
    Insert(Count(), stored);
    return Count() - 1;
  }
  if (found) {
    if (Duplicates == dupIgnore) return -1;
    if (Duplicates == dupError) throw EStringListError(kDuplicateError);
  }
  Insert(mid, stored);
  return mid;
}

Integer TAbcStringlist::AddSortedObject(const String& Text, TObject* AObject) {
  const Integer i = AddSorted(Text);
  if (i >= 0) PutObject(i, AObject);
  return i;
}

Integer TAbcStringlist::FindSorted(const String& Text) const {
  const String key = CaseInsensitive ? UpperCase(Text) : Text;
  bool found, append;
  const Integer mid = Search(key, found, append);
  return found ? mid : -1;
}

void TAbcStringlist::SetStoreUpper(bool Value) {
  StoreUpper = Value;
  if (Value)
    for (Integer i = 0; i < Count(); ++i) Put(i, UpperCase(Get(i)));
}
