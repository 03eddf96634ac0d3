// The texts a position document held, kept beside what the program wrote of
// them when it read them, so that writing the position again puts every
// value that is still what was read back as the file held it: a number
// with its digits ("14.1234560"), a text no field could take ("abc"), an
// attribute the program does not know.
#pragma once
#include <string>
#include <string_view>

#include "foundation/KeptElement.h"
#include "platform/docstore/TREEDOC.h"

namespace pile {

// How the stored text of an attribute comes back, by the path of its
// element below the kept one ("input/geom", list indices left out) and the
// attribute's name.
enum class Keeping {
  // Where what the program writes is what it wrote of the file when it
  // read it, and the stored text stands for the same value (another
  // spelling of it) or for none its field could take (a word, a fraction
  // for an integer, an empty text): the stored text. A value the program
  // changed on reading (a number of a format it converts, a choice a rule
  // fixes) is written as the program has it.
  Value,
  // The stored text whenever what the program writes is what it wrote
  // when it read it: a value derived from others (a factor of the norm, a
  // second name of a value) stays as stored until what it comes from
  // changes.
  Derived,
  // Always what the program writes: a value it fixes whatever the file
  // holds.
  Program,
};
using KeepingRule = Keeping (*)(std::string_view elementPath, std::string_view attribute);

class StoredTexts {
 public:
  // Keeps a copy of `stored` (an element as the document held it) and of
  // `asRead` (the same element as the program writes what it read, whose
  // name begins the paths).
  void Take(TD_HANDLE stored, TD_HANDLE asRead);
  void Clear();
  bool Empty() const { return m_Stored.Empty(); }

  // Puts the stored texts into `written` (the element written anew), by
  // `rule` (Keeping::Value for every attribute without one). Elements are
  // matched by their place among the siblings of their name, and only
  // where the file, the reading and the writing have as many of them: a row
  // added or removed leaves the rows of its list as written. An attribute
  // the program writes nowhere in the element is put back as stored; one
  // it wrote when reading and no longer writes stays away. Nothing below
  // an element whose "version" was converted on reading comes back.
  void PutBack(TD_HANDLE written, KeepingRule rule = nullptr) const;

 private:
  KeptElement m_Stored, m_AsRead;
  std::string m_Name;  // the element's, the first part of the paths
};

}  // namespace pile
