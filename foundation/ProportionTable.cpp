// The proportion table of the sketches.
#include "foundation/ProportionTable.h"

// unsetValue is reset as well, so a caller with its own marker calls SetUnsetValue again before
// the next Add.
void ProportionTable::Clear() {
  entries.clear();
  reference = -1;
  allUnset = true;
  unsetValue = 0.0;
}

void ProportionTable::SetUnsetValue(double x) { unsetValue = x; }

void ProportionTable::Add(const std::string& name, double defaultValue, double value) {
  entries.push_back(Entry{name, defaultValue, value});
  // Stays true only while no added entry has a set value. The test uses the marker in force at
  // this moment.
  allUnset = allUnset && !IsSet(value);
}

int ProportionTable::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int ProportionTable::FindReference(int exclude) {
  if (entries.empty()) return -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) != exclude && IsSet(entries[i].defaultValue) && IsSet(entries[i].value)) {
      return static_cast<int>(i);
    }
  }
  entries[0].value = entries[0].defaultValue;
  return 0;
}

int ProportionTable::SeedFirst() {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (IsSet(entries[i].defaultValue) && !IsSet(entries[i].value)) {
      entries[i].value = entries[i].defaultValue;
      allUnset = false;
      return static_cast<int>(i);
    }
  }
  return -1;
}

double ProportionTable::GetValue(const std::string& name, bool bForce) {
  // A table without a given value has nothing to scale from, so one entry first takes its default.
  // With defaults 10 and 20, entry 0 becomes 10 and the second reads 20 / 10 * 10 = 20.
  if (allUnset) SeedFirst();
  const int b = IndexOf(name);
  if (b == -1) return -1.0;
  if (!bForce && IsSet(entries[b].value)) return entries[b].value;
  int d;
  if (reference == -1) {
    d = FindReference(b);
    // Kept for later reads, so they scale from the same entry.
    reference = d;
  } else if (reference == b) {
    // An entry cannot be scaled from itself, so another one serves for this read and the stored
    // reference stays.
    d = FindReference(b);
  } else {
    d = reference;
  }
  if (!IsValidIndex(d)) return -1.0;
  // A default of 30 against a reference with default 20 and value 40 gives 30 / 20 * 40 = 60.
  return entries[b].defaultValue / entries[d].defaultValue * entries[d].value;
}

int ProportionTable::SetReference(const std::string& name) {
  const int i = IndexOf(name);
  if (i != -1 && IsSet(entries[i].value)) reference = i;
  return i;
}

std::string ProportionTable::SetReferenceIndex(int position) {
  if (!IsValidIndex(position)) return {};
  // An unset value leaves the old reference in force, so the name returned can be that of another
  // entry.
  if (IsSet(entries[position].value)) reference = position;
  return IsValidIndex(reference) ? entries[reference].name : std::string();
}

double ProportionTable::GetValueVia(const std::string& name, const std::string& refName, bool bForce) {
  const int saved = reference;
  SetReference(refName);
  const double v = GetValue(name, bForce);
  if (IsValidIndex(saved) && IsSet(entries[saved].value)) reference = saved;
  return v;
}

double ProportionTable::GetMaxValueVia(const std::string& name, const std::string& ref1,
                                       const std::string& ref2) {
  const double v1 = GetValueVia(name, ref1, false);
  const double v2 = GetValueVia(name, ref2, false);
  return GetValueVia(name, v1 > v2 ? ref1 : ref2, false);
}
