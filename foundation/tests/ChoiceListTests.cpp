// Choice lists: the filling forms, the lookups in every direction, removing,
// the dependent lists, copying and the binding protocol.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ChoiceList.h"

namespace {

// Two entries as a page adds them: ids 7 and 3, values and indices 0 and 1.
ChoiceList TwoChoices() {
  // The ids run against the order of the entries: id 7 sits at index 0 and id 3 at index 1. A
  // lookup that mixes up id and index therefore gives a wrong number instead of passing by chance.
  ChoiceList l;
  l.Add(7, "a");
  l.Add(3, "b");
  return l;
}

// Entries whose indices are not their positions.
ChoiceList SparseChoices() {
  // The arguments are index, id, value and text. The indices 5, 2 and 9 are neither sorted nor
  // equal to the positions 0, 1 and 2, so a lookup by position and one by stored index give
  // different answers.
  ChoiceList l;
  l.Add(5, 10, 1.5, "x");
  l.Add(2, 20, 2.5, "y");
  l.Add(9, 30, 3.5, "z");
  return l;
}

// The text serves as a mark: once the list has been stored as a sub list, reading the text at
// index 0 tells which one came back.
ChoiceList Named(const std::string& text) {
  ChoiceList l;
  l.Add(text);
  return l;
}

}  // namespace

TEST(ChoiceList, NewListIsEmptyAndUnbound) {
  ChoiceList l;
  EXPECT_EQ(l.GetCount(), 0);
  EXPECT_EQ(l.selection, -1);
  EXPECT_EQ(l.boundId, nullptr);
  EXPECT_EQ(l.boundValue, nullptr);
  EXPECT_EQ(l.boundText, nullptr);
  // The last argument of a lookup is the result for a miss, so an empty list hands back 4 and
  // "none".
  EXPECT_EQ(l.IdOfIndex(0, 4), 4);
  EXPECT_EQ(l.TextOfIndex(0, "none"), "none");
}

TEST(ChoiceList, FillingFormsSetTheColumns) {
  ChoiceList l;
  l.Add(10, 20, 2.5, "given");
  l.Add(30, 3.5, "id value");
  l.Add(40, "id");
  l.Add(4.5, "value");
  l.Add("text");
  l.AddStrings({"s1", "s2"});
  // A column that a form leaves out is filled with the position of the entry. The second entry
  // gets index 1 although the one before it has index 10, the value of "id" is 2 because it is
  // third, and "value" gets id 3 as fourth.
  EXPECT_EQ(l.GetIndices(), (INTVector{10, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(l.GetIds(), (INTVector{20, 30, 40, 3, 4, 5, 6}));
  EXPECT_EQ(l.GetValues(), (DBLVector{2.5, 3.5, 2, 4.5, 4, 5, 6}));
  EXPECT_EQ(l.GetTextVector(), (STRVector{"given", "id value", "id", "value", "text", "s1", "s2"}));
  STRVector texts{"old"};
  // The target vector is replaced, not extended, so "old" must be gone.
  l.GetTexts(texts);
  EXPECT_EQ(texts, l.GetTextVector());
}

TEST(ChoiceList, Lookups) {
  const ChoiceList two = TwoChoices();
  const ChoiceList sparse = SparseChoices();
  // Results pass through double so that integer and floating lookups fit one table; the small
  // integers used here survive that unchanged. The lambdas hold references to the two lists, which
  // outlive the loop.
  struct Case {
    const char* what;
    std::function<double()> got;
    double want;
  } cases[] = {
      {"IndexOfId(3)", [&] { return two.IndexOfId(3, -1); }, 1},
      {"IdOfIndex(0)", [&] { return two.IdOfIndex(0, -1); }, 7},
      {"ValueOfIndex(1)", [&] { return two.ValueOfIndex(1, -1.0); }, 1.0},
      {"IdOfText(b)", [&] { return two.IdOfText("b", -1); }, 3},
      {"IndexOfId(5) unknown", [&] { return two.IndexOfId(5, -1); }, -1},
      {"IdOfIndex(-1)", [&] { return two.IdOfIndex(-1, 9); }, 9},
      {"IdOfIndex(2) beyond", [&] { return two.IdOfIndex(2, 9); }, 9},
      {"ValueOfIndex(-1)", [&] { return two.ValueOfIndex(-1, -7.5); }, -7.5},
      {"IndexOfText(A) case", [&] { return two.IndexOfText("A", -1); }, -1},
      {"IndexOfText(a)", [&] { return two.IndexOfText("a", -1); }, 0},
      {"IdOfText(unknown)", [&] { return two.IdOfText("c", 12); }, 12},
      {"IndexOfValue(0.0)", [&] { return two.IndexOfValue(0.0, -1); }, 0},
      {"IndexOfValue(0.1+0.2) inexact", [&] { return sparse.IndexOfValue(0.1 + 0.2, -1); }, -1},
      {"FindIndex(9) sparse", [&] { return sparse.FindIndex(9); }, 2},
      {"FindIndex(1) sparse", [&] { return sparse.FindIndex(1); }, -1},
      {"IndexOfId(20) sparse", [&] { return sparse.IndexOfId(20, -1); }, 2},
      {"IdOfIndex(5) sparse", [&] { return sparse.IdOfIndex(5, -1); }, 10},
      {"IdOfIndex(0) sparse", [&] { return sparse.IdOfIndex(0, -1); }, -1},
      {"IndexOfValue(3.5) sparse", [&] { return sparse.IndexOfValue(3.5, -1); }, 9},
      {"GetCount", [&] { return sparse.GetCount(); }, 3},
  };
  // FindIndex takes a stored index and gives a position, so index 9 gives 2. IndexOfId gives the
  // stored index: id 20 also gives 2, though its entry is at position 1. IdOfIndex(0) misses in
  // the sparse list because no entry carries index 0.
  for (const Case& c : cases) EXPECT_EQ(c.got(), c.want) << c.what;
  EXPECT_EQ(two.TextOfIndex(2, "x"), "x");
  EXPECT_EQ(two.TextOfIndex(1, "x"), "b");
  // Index 2 belongs to the second entry, "y"; read as a position it would give "z".
  EXPECT_EQ(sparse.TextOfIndex(2, ""), "y");
}

TEST(ChoiceList, RemoveById) {
  ChoiceList l;
  l.AddStrings({"a", "b", "c"});
  // The result is the number of entries left. The remaining entries are renumbered from 0, so "b"
  // moves from index 1 to 0.
  EXPECT_EQ(l.RemoveById(0), 2);
  EXPECT_EQ(l.GetIndices(), (INTVector{0, 1}));
  EXPECT_EQ(l.GetTextVector(), (STRVector{"b", "c"}));

  // An id that is not in the list removes nothing, not the first entry.
  EXPECT_EQ(l.RemoveById(42), 2);
  EXPECT_EQ(l.GetTextVector(), (STRVector{"b", "c"}));

  ChoiceList empty;
  EXPECT_EQ(empty.RemoveById(0), 0);
}

TEST(ChoiceList, RemoveByIdFindsTheEntryNotItsIndex) {
  // Id 20 has the index 2, which as a position would be the third entry.
  ChoiceList l = SparseChoices();
  // Renumbering also applies to indices given by hand: 5 and 9 become 0 and 1, while the ids 10
  // and 30 stay as they were.
  EXPECT_EQ(l.RemoveById(20), 2);
  EXPECT_EQ(l.GetIds(), (INTVector{10, 30}));
  EXPECT_EQ(l.GetTextVector(), (STRVector{"x", "z"}));
  EXPECT_EQ(l.GetIndices(), (INTVector{0, 1}));
  // An index far beyond the entries cannot crash the removal.
  ChoiceList far;
  // The entry sits at position 0 with index 1000, so the removal has to go by position.
  far.Add(1000, 1, 0.0, "only");
  EXPECT_EQ(far.RemoveById(1), 0);
}

TEST(ChoiceList, SubListsMoveWithTheirEntries) {
  ChoiceList l;
  l.Add(1, "a");
  l.Add(2, "b");
  l.Add(3, "c");
  // These two are stored by address and must outlive their use through the list; the getters below
  // have to return the very same pointers.
  ChoiceList pa = Named("pa"), pc = Named("pc");
  // Entries 1 and 3 get sub lists and entry 2 between them gets none. Removing entry 2 moves entry
  // 3 from position 2 to 1, and its slots have to move along or id 3 would lose its sub list.
  ASSERT_TRUE(l.SetSubList(1, Named("sa")));
  ASSERT_TRUE(l.SetSubList(3, Named("sc")));
  ASSERT_TRUE(l.SetSubListPtr(1, &pa));
  ASSERT_TRUE(l.SetSubListPtr(3, &pc));
  l.RemoveById(2);
  EXPECT_EQ(l.GetSubList(1).TextOfIndex(0, ""), "sa");
  EXPECT_EQ(l.GetSubList(3).TextOfIndex(0, ""), "sc");
  EXPECT_EQ(l.GetSubListPtr(1), &pa);
  EXPECT_EQ(l.GetSubListPtr(3), &pc);
  // Removing the entry takes its slot with it; the neighbour keeps its own.
  l.RemoveById(1);
  EXPECT_EQ(l.GetSubList(3).TextOfIndex(0, ""), "sc");
  EXPECT_EQ(l.GetSubListPtr(3), &pc);
}

TEST(ChoiceList, SubListSlotsGrowUpToTheEntry) {
  ChoiceList l;
  // AddStrings numbers the ids from 0, so id 3 is the last entry. Filling its slot first makes the
  // three entries before it read as empty lists.
  l.AddStrings({"a", "b", "c", "d"});
  ChoiceList sub = Named("s");
  sub.selection = 0;
  ASSERT_TRUE(l.SetSubList(3, sub));
  for (int id = 0; id < 3; ++id) EXPECT_EQ(l.GetSubList(id).GetCount(), 0) << id;
  const ChoiceList got = l.GetSubList(3);
  EXPECT_EQ(got.GetTextVector(), (STRVector{"s"}));
  // The slot took the entries, not the source's selection.
  EXPECT_EQ(got.selection, -1);
  // Sub lists held by value and those held by pointer are kept apart, so SetSubList leaves the
  // pointer for the same entry null.
  EXPECT_EQ(l.GetSubListPtr(3), nullptr);
  EXPECT_EQ(l.GetSubListPtr(0), nullptr);
}

TEST(ChoiceList, UnknownIdsLeaveTheSubListsAlone) {
  ChoiceList l = TwoChoices();
  ChoiceList first = Named("first"), other = Named("other");
  ASSERT_TRUE(l.SetSubList(7, first));
  ASSERT_TRUE(l.SetSubListPtr(7, &first));
  // A setter reports an unknown id with false and changes nothing. The getters answer the same id
  // with an empty list or null.
  EXPECT_FALSE(l.SetSubList(99, other));
  EXPECT_FALSE(l.SetSubListPtr(99, &other));
  EXPECT_EQ(l.GetSubList(7).TextOfIndex(0, ""), "first");
  EXPECT_EQ(l.GetSubListPtr(7), &first);
  EXPECT_EQ(l.GetSubList(99).GetCount(), 0);
  EXPECT_EQ(l.GetSubListPtr(99), nullptr);
  // A known entry without a slot hands out no new list either.
  EXPECT_EQ(l.GetSubListPtr(3), nullptr);
}

TEST(ChoiceList, AssignKeepsSelectionAndBindingsCopyTakesThem) {
  int idMember = 0;
  ChoiceList src = TwoChoices();
  src.SetSubList(3, Named("sub"));
  src.selection = 1;
  src.boundId = &idMember;

  // A second variable, so that the address in boundId shows whose binding survived the assignment.
  int otherMember = 0;
  ChoiceList dst;
  dst.Add("old");
  dst.selection = 0;
  dst.boundId = &otherMember;
  // Assign takes over entries and sub lists but leaves the target's own selection and bindings.
  // Its result reflects the target after the change, hence otherMember and not idMember in the
  // copy.
  const ChoiceList after = dst.Assign(src);
  EXPECT_EQ(dst.GetIds(), (INTVector{7, 3}));
  EXPECT_EQ(dst.GetSubList(3).TextOfIndex(0, ""), "sub");
  EXPECT_EQ(dst.selection, 0);
  EXPECT_EQ(dst.boundId, &otherMember);
  EXPECT_EQ(after.GetIds(), dst.GetIds());
  EXPECT_EQ(after.boundId, &otherMember);

  // The copy constructor does take selection and bindings, so both lists now point to the same
  // idMember, which has to outlive them both.
  const ChoiceList copy(src);
  EXPECT_EQ(copy.selection, 1);
  EXPECT_EQ(copy.boundId, &idMember);
  EXPECT_EQ(copy.GetTextVector(), src.GetTextVector());

  // Clear drops entries and sub lists but not the selection or binding, so the selection stays 0
  // with no entry behind it.
  dst.Clear();
  EXPECT_EQ(dst.GetCount(), 0);
  EXPECT_EQ(dst.GetSubList(3).GetCount(), 0);
  EXPECT_EQ(dst.selection, 0);
  EXPECT_EQ(dst.boundId, &otherMember);
}

TEST(ChoiceList, Bindings) {
  // Entries: index 0 id 7 value 2.5 "a"; index 1 id 3 value 4.0 "b".
  ChoiceList base;
  base.Add(7, 2.5, "a");
  base.Add(3, 4.0, "b");
  // The three flags choose which members are bound; an unbound member has to keep its starting
  // value. Among bound members id beats value and value beats text, even when the stronger one
  // finds nothing. With value 4.0 and text "a" the selection is 1, and storing then changes the
  // text to "b".
  struct Case {
    const char* what;
    bool bindId, bindValue, bindText;
    int id;
    double value;
    const char* text;
    int before;     // selection before SelectFromBinding
    int selected;   // selection afterwards
    int storedId;   // members after StoreSelection
    double storedValue;
    const char* storedText;
  } cases[] = {
      {"unbound keeps the selection", false, false, false, 0, 0, "", 1, 1, 0, 0, ""},
      {"by id", true, false, false, 3, 0, "", -1, 1, 3, 0, ""},
      {"by unknown id", true, false, false, 5, 0, "", 0, -1, -1, 0, ""},
      {"by value", false, true, false, 0, 2.5, "", -1, 0, 0, 2.5, ""},
      {"by unknown value", false, true, false, 0, 2.49, "", 1, -1, 0, -1.0, ""},
      {"by text", false, false, true, 0, 0, "b", -1, 1, 0, 0, "b"},
      {"by unknown text", false, false, true, 0, 0, "B", 0, -1, 0, 0, ""},
      {"value overrides text", false, true, true, 0, 4.0, "a", -1, 1, 0, 4.0, "b"},
      {"id overrides value", true, true, false, 7, 4.0, "", -1, 0, 7, 2.5, ""},
      {"unknown id overrides all", true, true, true, 9, 4.0, "b", 1, -1, -1, -1.0, ""},
  };
  for (const Case& c : cases) {
    // A fresh copy for every row keeps the pointers to this round's locals out of base, which
    // stays unbound.
    ChoiceList l = base;
    int id = c.id;
    double value = c.value;
    std::string text = c.text;
    if (c.bindId) l.boundId = &id;
    if (c.bindValue) l.boundValue = &value;
    if (c.bindText) l.boundText = &text;
    l.selection = c.before;
    l.SelectFromBinding();
    EXPECT_EQ(l.selection, c.selected) << c.what;
    // Storing works from the selection just made, so it must come second. A selection of -1 writes
    // -1, -1.0 and an empty text into the bound members: the unknown id 5 becomes -1.
    l.StoreSelection();
    EXPECT_EQ(id, c.storedId) << c.what;
    EXPECT_EQ(value, c.storedValue) << c.what;
    EXPECT_EQ(text, c.storedText) << c.what;
  }
}

TEST(ChoiceList, AssignVectorCopiesInOrder) {
  ChoiceList a = Named("a"), b = Named("b");
  // Set to show that copying whole lists into a vector takes the selection along, unlike Assign.
  a.selection = 0;
  std::vector<ChoiceList> lists{Named("old")};
  AssignVector({a, b}, &lists);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].TextOfIndex(0, ""), "a");
  EXPECT_EQ(lists[0].selection, 0);
  EXPECT_EQ(lists[1].TextOfIndex(0, ""), "b");

  std::vector<ChoiceList*> ptrs{&b};
  // The pointer form copies addresses, null entries included, and replaces the earlier content.
  AssignVector({&a, nullptr}, &ptrs);
  EXPECT_EQ(ptrs, (std::vector<ChoiceList*>{&a, nullptr}));
  // A null target has to be tolerated. The vector type is spelled out because nullptr says nothing
  // about the element type.
  AssignVector(std::vector<ChoiceList*>{&a}, nullptr);
}
