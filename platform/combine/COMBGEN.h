// The load-combination generator: sessions that take the load cases and
// actions of a position, the variables and the enabled checks, form the
// combinations of the norm's design situations and write two RTF protocols.
//
// A session is an int handle (0 is none). Sessions are independent; the
// norm tables are shared constants. An unknown or closed handle does
// nothing: getters answer 0, "" or zeros. Strings are UTF-8.
//
// Group numbers: 0 permanent, 1 variable, 2 variable with mutually
// exclusive load cases, 3 accidental, 4 permanent (earth pressure at rest);
// a group's type equals its number. Checks 0..15 by the norm (README.md).
#pragma once
#include <array>
#include <string>
#include <vector>

int COMBGEN_StartSession();
void COMBGEN_CloseSession(int session);

// Selects the norm by name ("EC", "DIN 1055-100", "DIN 18800",
// "SIA 260:2003", "EC_NAD", "EC_NAF"). The same name keeps the session;
// another clears its load cases, actions and combinations. An unknown name
// leaves an empty catalogue, and Calc then refuses with a message.
void COMBGEN_SetNorm(int session, const std::string& name);

int COMBGEN_GetNumOfLastGruppen(int session);
std::string COMBGEN_GetLastGruppe(int session, int group);
int COMBGEN_GetLastGruppeType(int session, int group);  // -1 outside the catalogue
// Makes the group of that name current for the category calls (none when
// no group has it).
void COMBGEN_SetLastGruppe(int session, const std::string& name);
int COMBGEN_GetNumOfLastKat(int session);
std::string COMBGEN_GetLastKat(int session, int category);
// psi0, psi1, psi2 of a category of a group; zeros outside the catalogue.
void COMBGEN_GetPsi(int session, int group, int category, std::array<double, 3>& psi);
// Partial factors (favourable, unfavourable) of a kind of action in a
// check: kind 0 permanent (for EQU: stabilising, destabilising),
// 1 and 2 variable, 3 accidental, 4 permanent at rest; zeros where the
// check has none.
void COMBGEN_GetGamma(int session, int kind, int check, std::array<double, 2>& gamma);

// "GInfFactor" scales the unfavourable permanent factor of the checks
// that allow it; "psi2_kran" is psi2 of crane loads; "h" is accepted.
void COMBGEN_SetVariable(int session, const std::string& name, double value);

// Clears the load cases and actions (the norm, variables and checks stay).
void COMBGEN_ClearLFEW(int session);
// With the flag set, every term takes the factor 1.
void COMBGEN_SetNoGammaPsi(int session, int flag);
// Load case lf (1..) belongs to action einw; a later call for the same
// load case replaces the earlier one.
void COMBGEN_SetLastfall(int session, int lf, int einw);
// Action einw of a group with a category; flag 1 on a permanent action also
// checks it with its favourable factor. A later call for the same number
// replaces the earlier one in its place.
void COMBGEN_DefEinw(int session, int einw, int group, int category, int flag);
void COMBGEN_EnableNachweis(int session, int check, int on);

// The most combinations one check (design situation) may form, 0 for no
// limit but the generator's own; the limit stays until set again. A check
// that would form more stops as soon as it forms one too many, and Calc
// refuses with "mehr als %d Lastkombinationen einer Bemessungssituation".
void COMBGEN_SetMaxKombi(int session, int max);

// Forms the combinations. When it refuses, there are none and
// COMBGEN_GetMessage says why.
void COMBGEN_Calc(int session);
// Why the last Calc refused; "" when it did not.
std::string COMBGEN_GetMessage(int session);

int COMBGEN_GetNumOfKombi(int session);
std::string COMBGEN_GetKombiTypStr(int session, int i);  // the check's name
// The rule: "factor*(lf)" terms in load-case order joined by " + ".
std::string COMBGEN_GetKombiStr(int session, int i);
// Length of the factor vectors: the highest load-case number.
int COMBGEN_GetNumOfFaktoren(int session);
// The factor of each load case (entry lf - 1) in combination i, as the
// rule states it.
void COMBGEN_GetKombi(int session, int i, std::vector<double>& factors);

// Combinations edited outside: the number, then each rule and type.
void COMBGEN_SetNumOfKombi(int session, int n);
void COMBGEN_SetKombiStr(int session, int i, const std::string& rule);
void COMBGEN_SetKombiTypStr(int session, int i, const std::string& type);

// Writes the factor protocol (gammaPsi 1) and/or the rules protocol
// (rules 1) as one RTF file, atomically. 1 when the file was written.
int COMBGEN_Protokoll(int session, int gammaPsi, int rules, const std::string& file);
