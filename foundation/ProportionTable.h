// Named lengths for a sketch, each with a default size and an optional given
// value: a given value is drawn as it is, a missing one in proportion to a
// reference entry whose value is given.
#pragma once
#include <string>
#include <vector>

class ProportionTable {
 public:
  struct Entry {
    std::string name;
    double defaultValue = 0.0;
    double value = 0.0;
  };

  ProportionTable() = default;

  // No entries, no reference, allUnset true, unsetValue 0.
  void Clear();
  // allUnset is not recomputed.
  void SetUnsetValue(double x);
  void Add(const std::string& name, double defaultValue, double value);
  // First entry of that name (exact), -1 when none.
  int IndexOf(const std::string& name) const;
  // First entry other than `exclude` with default and value set; when none,
  // entry 0 is given its default as value and 0 returned; -1 when empty.
  int FindReference(int exclude);
  // The first entry with a set default and an unset value gets its default
  // as value; its position, or -1 when there is none.
  int SeedFirst();
  // The size to draw for the name; -1.0 for a name not in the table or when
  // no reference can be found.
  double GetValue(const std::string& name, bool bForce);
  // The named entry becomes the reference when its value is set; returns
  // its position either way (-1 for an unknown name).
  int SetReference(const std::string& name);
  // The same by position; the name of the reference then in force, "" for a
  // position outside the table or while there is no reference.
  std::string SetReferenceIndex(int position);
  // GetValue with refName as the reference for this one read.
  double GetValueVia(const std::string& name, const std::string& refName, bool bForce);
  // The larger of the reads via ref1 and via ref2 (ref2 on a tie).
  double GetMaxValueVia(const std::string& name, const std::string& ref1, const std::string& ref2);

  const std::vector<Entry>& Entries() const { return entries; }
  int Reference() const { return reference; }
  bool AllUnset() const { return allUnset; }

 private:
  bool IsSet(double v) const { return v != unsetValue; }
  bool IsValidIndex(int i) const { return i >= 0 && i < static_cast<int>(entries.size()); }

  std::vector<Entry> entries;
  int reference = -1;
  bool allUnset = true;
  double unsetValue = 0.0;
};
