// The set of choices behind a combo box or a drop-down cell: per entry its
// position in the drop-down list (index), the stored code (id), a number and
// the display text, optional dependent lists, the current selection and the
// optional bindings to the data member that holds the chosen entry.
// Free of window code; filling a combo box lives in foundation/qt.
#pragma once
#include <string>
#include <vector>

#include "foundation/CoordRecords.h"

class ChoiceList {
 public:
  ChoiceList() = default;
  // A copy takes everything, the selection and the bindings included, so it
  // is bound to the same data members.
  ChoiceList(const ChoiceList&) = default;
  ChoiceList(ChoiceList&&) = default;
  ChoiceList& operator=(const ChoiceList&) = default;
  ChoiceList& operator=(ChoiceList&&) = default;
  ~ChoiceList() = default;

  // Takes the source's entries and sub-lists; keeps this list's selection
  // and bindings. Returns a copy of the list as it is afterwards.
  ChoiceList Assign(const ChoiceList& src);

  // ---- Filling (count = number of entries before the call)
  void Add(int index, int id, double value, const std::string& text);
  void Add(int id, double value, const std::string& text);  // index count
  void Add(int id, const std::string& text);                // index and value count
  void Add(double value, const std::string& text);          // index and id count
  void Add(const std::string& text);                        // index, id and value count
  void AddStrings(const STRVector& texts);                  // one Add(text) each

  // Empties entries and sub-lists; selection and bindings stay.
  void Clear();
  // Removes the first entry with this id together with its sub-lists and
  // numbers the rest 0 .. n-1. An id that is not in the list removes
  // nothing. Returns the number of entries afterwards.
  int RemoveById(int id);

  // ---- Lookups (the default is returned when nothing matches)
  int FindIndex(int index) const;  // position of the entry with this index, -1 when none
  int IndexOfId(int id, int deflt) const;
  int IndexOfValue(double x, int deflt) const;  // exact equality
  int IndexOfText(const std::string& text, int deflt) const;  // exact, case-sensitive
  int IdOfIndex(int index, int deflt) const;
  double ValueOfIndex(int index, double deflt) const;
  std::string TextOfIndex(int index, const std::string& deflt) const;
  int IdOfText(const std::string& text, int deflt) const;

  int GetCount() const { return static_cast<int>(ids.size()); }
  INTVector GetIndices() const { return indices; }
  INTVector GetIds() const { return ids; }
  DBLVector GetValues() const { return values; }
  STRVector GetTextVector() const { return texts; }
  void GetTexts(STRVector& out) const { out = texts; }

  // ---- Dependent lists, one slot per entry, found by the entry's id.
  // An id that is not in the list has no slot: the getters answer an empty
  // list and nullptr, the setters change nothing and answer false.
  ChoiceList GetSubList(int id) const;
  // The borrowed list stored for the entry; nullptr when none was stored.
  ChoiceList* GetSubListPtr(int id) const;
  // The owned slots grow with empty lists up to the entry; the slot's list
  // takes the entries of `list` (Assign).
  bool SetSubList(int id, const ChoiceList& list);
  // The borrowed slots grow with nullptr up to the entry; never deleted here.
  bool SetSubListPtr(int id, ChoiceList* p);

  // ---- Binding protocol of the pages' data exchange
  // Before the list is shown: the selection from the bound members, text,
  // then value, then id, each overriding the one before. An unbound list
  // keeps its selection.
  void SelectFromBinding();
  // After the exchange: every bound member takes the selected entry's id,
  // value or text (-1, -1.0, "" when nothing is selected).
  void StoreSelection() const;

  // Drop-down position currently selected, -1 for none; exchanged with the
  // combo box by the page.
  int selection = -1;
  // Borrowed pointers to the data member holding the choice; null when unbound.
  int* boundId = nullptr;
  double* boundValue = nullptr;
  std::string* boundText = nullptr;

 private:
  int PositionOfId(int id) const;
  bool IsPosition(int p) const;
  void RenumberIndices();

  INTVector indices;
  INTVector ids;
  DBLVector values;
  STRVector texts;
  // Sub-list slots by entry position, so that entries with unusual indices
  // never share or lose a slot.
  std::vector<ChoiceList*> subListPtrs;
  std::vector<ChoiceList> subLists;
};

// dst is emptied and receives copies of src's elements in order (the lists
// themselves for the owned form, the pointers for the borrowed form).
void AssignVector(std::vector<ChoiceList*> src, std::vector<ChoiceList*>* dst);
void AssignVector(std::vector<ChoiceList> src, std::vector<ChoiceList>* dst);
