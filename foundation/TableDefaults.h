// Default values from five-point tables: up to ten values of a parameter
// record read at one input value from fixed tables chosen by the record's
// class, sub-class and variant, scaled by a factor of the position's design
// code; and the name of a design code. The position data (CBaseData) offers
// both with its own design code and country.
#pragma once
#include <string>

#include "foundation/Double.h"

// A parameter record as the rule reads it; what class, sub-class, variant
// and the values mean belongs to the module that uses the rule.
struct TableDefaultsRecord {
  int nClass = 0;     // 0 none, 1, 2 or 3
  int nSubClass = 0;  // 0 to 3, used by class 1
  int nVariant = 0;   // 0 to 2, used by class 1 with sub-classes 1 to 3
  CDouble input;
  CDouble outputs[10];  // outputs 1 to 10
};

// Fills the record's outputs from the tables of its class at the input's
// value, times 1.4 for design code 1 or for code 30 with country code 0.
// A computed output becomes a plain number; the others keep their value.
// False, with nothing changed, for class 0; true otherwise.
bool ApplyTableDefaults(TableDefaultsRecord& record, int norm, int countryCode);

// The name of a design code, with the national-annex names for 30 to 32.
std::string GetNormText(int code);
