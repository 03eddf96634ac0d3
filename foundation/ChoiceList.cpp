// The choice list: four parallel columns (index, id, value, text), the
// dependent lists per entry and the binding protocol.
#include "foundation/ChoiceList.h"

#include <algorithm>
#include <utility>

ChoiceList ChoiceList::Assign(const ChoiceList& src) {
  if (&src != this) {
    indices = src.indices;
    ids = src.ids;
    values = src.values;
    texts = src.texts;
    subListPtrs = src.subListPtrs;
    subLists = src.subLists;
  }
  return *this;
}

void ChoiceList::Add(int index, int id, double value, const std::string& text) {
  indices.push_back(index);
  ids.push_back(id);
  values.push_back(value);
  texts.push_back(text);
}

void ChoiceList::Add(int id, double value, const std::string& text) { Add(GetCount(), id, value, text); }

void ChoiceList::Add(int id, const std::string& text) { Add(GetCount(), id, GetCount(), text); }

void ChoiceList::Add(double value, const std::string& text) { Add(GetCount(), GetCount(), value, text); }

void ChoiceList::Add(const std::string& text) { Add(GetCount(), GetCount(), GetCount(), text); }

void ChoiceList::AddStrings(const STRVector& list) {
  for (const std::string& s : list) Add(s);
}

void ChoiceList::Clear() {
  indices.clear();
  ids.clear();
  values.clear();
  texts.clear();
  subListPtrs.clear();
  subLists.clear();
}

int ChoiceList::PositionOfId(int id) const {
  const auto it = std::find(ids.begin(), ids.end(), id);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

void ChoiceList::RenumberIndices() {
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
}

int ChoiceList::RemoveById(int id) {
  const int p = PositionOfId(id);
  if (p < 0) return GetCount();
  indices.erase(indices.begin() + p);
  ids.erase(ids.begin() + p);
  values.erase(values.begin() + p);
  texts.erase(texts.begin() + p);
  // The slots behind move up with their entries.
  if (p < static_cast<int>(subLists.size())) subLists.erase(subLists.begin() + p);
  if (p < static_cast<int>(subListPtrs.size())) subListPtrs.erase(subListPtrs.begin() + p);
  RenumberIndices();
  return GetCount();
}

int ChoiceList::FindIndex(int index) const {
  const auto it = std::find(indices.begin(), indices.end(), index);
  return it == indices.end() ? -1 : static_cast<int>(it - indices.begin());
}

int ChoiceList::IndexOfId(int id, int deflt) const {
  const int p = PositionOfId(id);
  return p < 0 ? deflt : indices[p];
}

int ChoiceList::IndexOfValue(double x, int deflt) const {
  const auto it = std::find(values.begin(), values.end(), x);
  return it == values.end() ? deflt : indices[it - values.begin()];
}

int ChoiceList::IndexOfText(const std::string& text, int deflt) const {
  const auto it = std::find(texts.begin(), texts.end(), text);
  return it == texts.end() ? deflt : indices[it - texts.begin()];
}

// Not IsBetweenInt(p, 0, n - 1): its bounds swap for an empty list, which
// would let position -1 through.
bool ChoiceList::IsPosition(int p) const { return p >= 0 && p < GetCount(); }

int ChoiceList::IdOfIndex(int index, int deflt) const {
  const int p = FindIndex(index);
  return IsPosition(p) ? ids[p] : deflt;
}

double ChoiceList::ValueOfIndex(int index, double deflt) const {
  const int p = FindIndex(index);
  return IsPosition(p) ? values[p] : deflt;
}

std::string ChoiceList::TextOfIndex(int index, const std::string& deflt) const {
  const int p = FindIndex(index);
  return IsPosition(p) ? texts[p] : deflt;
}

int ChoiceList::IdOfText(const std::string& text, int deflt) const { return IdOfIndex(IndexOfText(text, -1), deflt); }

ChoiceList ChoiceList::GetSubList(int id) const {
  const int p = PositionOfId(id);
  if (p < 0 || p >= static_cast<int>(subLists.size())) return ChoiceList();
  return subLists[p];
}

ChoiceList* ChoiceList::GetSubListPtr(int id) const {
  const int p = PositionOfId(id);
  if (p < 0 || p >= static_cast<int>(subListPtrs.size())) return nullptr;
  return subListPtrs[p];
}

bool ChoiceList::SetSubList(int id, const ChoiceList& list) {
  const int p = PositionOfId(id);
  if (p < 0) return false;
  if (p >= static_cast<int>(subLists.size())) subLists.resize(p + 1);
  subLists[p].Assign(list);
  return true;
}

bool ChoiceList::SetSubListPtr(int id, ChoiceList* list) {
  const int p = PositionOfId(id);
  if (p < 0) return false;
  if (p >= static_cast<int>(subListPtrs.size())) subListPtrs.resize(p + 1, nullptr);
  subListPtrs[p] = list;
  return true;
}

void ChoiceList::SelectFromBinding() {
  if (boundText) selection = IndexOfText(*boundText, -1);
  if (boundValue) selection = IndexOfValue(*boundValue, -1);
  if (boundId) selection = IndexOfId(*boundId, -1);
}

void ChoiceList::StoreSelection() const {
  if (boundId) *boundId = IdOfIndex(selection, -1);
  if (boundValue) *boundValue = ValueOfIndex(selection, -1.0);
  if (boundText) *boundText = TextOfIndex(selection, "");
}

void AssignVector(std::vector<ChoiceList*> src, std::vector<ChoiceList*>* dst) {
  if (dst) *dst = std::move(src);
}

void AssignVector(std::vector<ChoiceList> src, std::vector<ChoiceList>* dst) {
  if (dst) *dst = std::move(src);
}
