// A string list kept sorted by its own binary search (not the list's Sorted
// mode): AddSorted inserts where the search ends, FindSorted finds by the
// same search. With CaseInsensitive the search compares upper-cased texts;
// with StoreUpper the list holds them upper-cased.
#pragma once
#include "vcl/Classes.h"

class TAbcStringlist : public TStringList {
 public:
  TAbcStringlist() = default;
  explicit TAbcStringlist(bool AOwnsObjects) : TStringList(AOwnsObjects) {}

  // The index the text went to, or -1 (empty text, or a duplicate ignored).
  // A duplicate under dupError raises EStringListError.
  Integer AddSorted(const String& Text);
  Integer AddSortedObject(const String& Text, TObject* AObject);
  Integer FindSorted(const String& Text) const;  // index or -1
  // True also upper-cases every present string.
  void SetStoreUpper(bool Value);

  bool CaseInsensitive = false;
  bool StoreUpper = false;

 private:
  // Lo..Hi search of Key; Found tells whether Mid holds it.
  Integer Search(const String& Key, bool& Found, bool& Append) const;
};
