// Reading the wall's named results from the solver's "result" element and
// building the tables of the results page.
#include "host/PileResults.h"

#include <cmath>
#include <limits>

#include "host/PileData.h"
#include "foundation/Routines.h"
#include "platform/base/NumberText.h"
#include "platform/translate/TXL.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Only the rowless heading 0x500 takes this icon; the entries Parse builds as tables take
// kIconTable.
constexpr int kIconGroup = 519;
constexpr int kIconTable = 520;

// Translates the German text under the one context that all texts of this file share. Names and
// reasons read from the document do not pass through here and appear as stored.
std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileData", text); }

// "12.34 kN": two decimals, then the unit text with its leading blank.
std::string Number(double value, const char* unit) { return FormatDouble(value, 2) + unit; }

// Translates the label but not the value, so a caller whose value is words, such as "nicht
// erreichbar", has to pass it through Tr itself.
void AddRow(Rows& rows, const char* label, const std::string& value) { rows.push_back({Tr(label), value}); }

// Leaves out the row for a value of exactly 0. The test comes before rounding, so 0.001 still gets
// a row, printed with two decimals as zero.
void AddRowIfNonZero(Rows& rows, const char* label, double value, const char* unit) {
  if (value != 0.0) AddRow(rows, label, Number(value, unit));
}

// A utilisation above 1 shows that it exceeds 1 (never "1.00").
void AddUtilisationIfNonZero(Rows& rows, const char* label, double value) {
  if (value != 0.0) AddRow(rows, label, pile::UtilisationNumber(value));
}

// The integer part in decimal; values outside the integer range saturate.
std::string IntegerPart(double value) {
  // The casts below need a finite number. Infinity takes the limit of its sign; NaN fails both
  // comparisons and gives "0".
  if (!std::isfinite(value)) return value > 0 ? std::to_string(std::numeric_limits<long long>::max())
                                   : value < 0 ? std::to_string(std::numeric_limits<long long>::min())
                                               : "0";
  // Cuts towards zero: 3.9 gives "3" and -3.9 gives "-3".
  const double t = std::trunc(value);
  // 9.2e18 lies just below the largest long long (about 9.223e18). Stopping there keeps the cast
  // at the end in range, since converting a double that does not fit is undefined behaviour.
  if (t >= 9.2e18) return std::to_string(std::numeric_limits<long long>::max());
  if (t <= -9.2e18) return std::to_string(std::numeric_limits<long long>::min());
  return std::to_string(static_cast<long long>(t));
}

// Ties an attribute of "nachweise" to the field that stores it and the row that shows it. The
// pointer to member lets one loop in Parse read and print the whole table.
struct SentinelValue {
  const char* name;
  double ResultArea::*member;
  const char* label;
  const char* unit;
};

// The order here is the order of the rows on the page. Units carry their leading blank because
// Number joins them on directly; "Ausnutzung" has none, as Parse prints it with UtilisationNumber
// and ignores the unit.
const SentinelValue kNachweise[] = {
    {"SummeMomente_aktiv", &ResultArea::SummeMomente_aktiv, "Summe Momente aktiv", " kNm"},
    {"SummeMomente_passiv", &ResultArea::SummeMomente_passiv, "Summe Momente passiv", " kNm"},
    {"SummeQuerkraefte_aktiv", &ResultArea::SummeQuerkraefte_aktiv, "Summe Querkräfte aktiv", " kN"},
    {"SummeQuerkraefte_passiv", &ResultArea::SummeQuerkraefte_passiv, "Summe Querkräfte passiv", " kN"},
    {"Zielverdrehung", &ResultArea::Zielverdrehung, "Zielverdrehung", " m*rad"},
    {"SummeVerdrehung_aktiv", &ResultArea::SummeVerdrehung_aktiv, "Summe Verdrehung aktiv", " m*rad"},
    {"SummeVerdrehung_passiv", &ResultArea::SummeVerdrehung_passiv, "Summe Verdrehung passiv", " m*rad"},
    {"Ausnutzung", &ResultArea::Ausnutzung, "Ausnutzung", ""},
};

}  // namespace

// Assigning a fresh object resets each field to its initialiser in the class, so a new field needs
// an initialiser there and no line here.
void ResultArea::Clear() { *this = ResultArea(); }

void ResultArea::AddEntry(int code, const std::string& title, Rows rows, int icon, bool visible,
                          const std::string& tipFile) {
  ResultEntry entry;
  entry.code = code;
  entry.title = title;
  // Has to run before the push_back below, while back() is still the previous entry. In an empty
  // list an empty tip file stays empty.
  entry.tipFile = (tipFile.empty() && !entries.empty()) ? entries.back().tipFile : tipFile;
  entry.icon = icon;
  entry.visible = visible;
  entry.rows = std::move(rows);
  entries.push_back(std::move(entry));
}

// Each section below is read on its own, so a missing element leaves its fields at their defaults
// and adds no entry. The order of the sections is the order of the entries.
void ResultArea::Parse(TD_HANDLE root) {
  // Comes before the search for "result", so that a document without results does not leave the
  // previous ones standing.
  Clear();
  const TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
  if (!result) return;

  if (TD_HANDLE geo = TREEDOC_FindFirstChild(result, "geometrie")) {
    // The input the results were calculated from (the position's data may
    // not have read its own yet).
    const TD_HANDLE steu = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(root, "input"), "steu");
    // The mode decides both which attributes are read and which rows are named below. It comes
    // from "input", a sibling of "result", which is why Parse takes the root.
    check = TREEDOC_GetInt(steu, "berart") == 1;
    const int system = TREEDOC_GetInt(steu, "system");
    t_cal = TREEDOC_GetDouble(geo, "t_cal");
    t_ges = TREEDOC_GetDouble(geo, "t_ges");
    delta_t = TREEDOC_GetDouble(geo, "delta_t");
    if (check) {
      // Presence of the attribute decides, not its value: a field of 0.0 alone could not tell a
      // need of 0 from one that was not found.
      needKnown = TREEDOC_HasAttr(geo, "t_erforderlich");
      t_erforderlich = TREEDOC_GetDouble(geo, "t_erforderlich");
      t_cal_erforderlich = TREEDOC_GetDouble(geo, "t_cal_erforderlich");
      delta_t_erforderlich = TREEDOC_GetDouble(geo, "delta_t_erforderlich");
      // Presence again: a wall exactly as long as needed, with a t_reserve of 0 written, still
      // counts as having a reserve.
      reserve = TREEDOC_HasAttr(geo, "t_reserve");
      t_reserve = TREEDOC_GetDouble(geo, "t_reserve");
      t_fehlt = TREEDOC_GetDouble(geo, "t_fehlt");
    }
    massgebende_LK = TREEDOC_GetDouble(geo, "massgebende_LK");
    Rows rows;
    if (!check) {
      AddRow(rows, "Rechnerische Einbindetiefe", Number(t_cal, " m"));
      AddRow(rows, "Rammtiefenzuschlag", Number(delta_t, " m"));
      AddRow(rows, "Gesamtlänge", Number(t_ges, " m"));
    } else {
      // As the report names them: the given embedment, then what the
      // design needs of it and the rest reserve. A wall shorter than needed
      // has its toe in the given length, not the needed t_cal (a free
      // support's at the given embedment, no depth of its own; none
      // without equilibrium), and lacks the rest of the needed embedment,
      // which the design's t_cal and Δt make.
      const bool noEquilibrium = TREEDOC_GetIntWithDefault(geo, "ohne_gleichgewicht", 0, 0) != 0;
      AddRow(rows, "Vorhandene Einbindetiefe", Number(t_ges, " m"));
      // With a reserve, t_cal and delta_t stand under the plain labels and the "Bemessung" rows
      // further down are left out. Without one they describe the given length, and the design's
      // own pair follows separately.
      if (HasReserve()) {
        AddRow(rows, "Rechnerische Einbindetiefe", Number(t_cal, " m"));
        AddRow(rows, "Rammtiefenzuschlag", Number(delta_t, " m"));
      } else if (noEquilibrium) {
        AddRow(rows, "Rechnerischer Fußpunkt in der vorhandenen Länge", Tr("keine Gleichgewichtslage"));
      } else {
        if (system != 1) AddRow(rows, "Rechnerischer Fußpunkt in der vorhandenen Länge", Number(t_cal, " m"));
        // For system 1 the row above is missing, so the label drops the "dort" that would point to
        // it.
        AddRow(rows, system != 1 ? "Rammtiefenzuschlag dort" : "Rammtiefenzuschlag", Number(delta_t, " m"));
      }
      // Example of a short wall with system 2, t_ges 4, t_erforderlich 5 and t_fehlt 1: given
      // embedment 4, toe and allowance there, the two "Bemessung" rows, needed embedment 5, and 1
      // m under "Es fehlen".
      if (needKnown) {
        if (!HasReserve()) {
          AddRow(rows, "Bemessung: rechnerische Einbindetiefe", Number(t_cal_erforderlich, " m"));
          AddRow(rows, "Bemessung: Rammtiefenzuschlag", Number(delta_t_erforderlich, " m"));
        }
        AddRow(rows, "Erforderliche Einbindetiefe", Number(t_erforderlich, " m"));
        if (HasReserve())
          AddRow(rows, "Reserve unter der erforderlichen Einbindetiefe", Number(t_reserve, " m"));
        else
          AddRow(rows, "Es fehlen", Number(t_fehlt, " m"));
      } else {
        // Words instead of a number, because the field holds 0 here and "0.00 m" would read as a
        // wall that needs no embedment.
        AddRow(rows, "Erforderliche Einbindetiefe", Tr("nicht erreichbar"));
      }
    }
    // The number of the load combination is held as a double; IntegerPart prints 3.0 as "3", where
    // Number would give two decimals.
    AddRow(rows, "Maßgebende Lastkombination", IntegerPart(massgebende_LK));
    AddEntry(0x100, Tr("Geometrie"), std::move(rows), kIconTable, true, "");
  }

  if (TD_HANDLE nachweise = TREEDOC_FindFirstChild(result, "nachweise")) {
    Rows rows;
    for (const SentinelValue& v : kNachweise) {
      // The marker as default separates an attribute that was not written, which gets no row, from
      // a written 0, which does. AddRowIfNonZero could not tell the two apart.
      this->*v.member = TREEDOC_GetDoubleWithDefault(nachweise, v.name, kNotWritten, 1);
      if (this->*v.member == kNotWritten) continue;
      const double value = this->*v.member;
      // The utilisation is recognised by its member pointer, so renaming its label or attribute
      // does not change how it is printed.
      AddRow(rows, v.label, v.member == &ResultArea::Ausnutzung ? pile::UtilisationNumber(value) : Number(value, v.unit));
    }
    // Replaces the marker once the rows are made, so that no reader of the fields meets it. From
    // here on only the rows show which values were written.
    for (const SentinelValue& v : kNachweise)
      if (this->*v.member == kNotWritten) this->*v.member = 0.0;
    // Added whenever the element exists, even if no attribute gave a row; the entries 0x400 to
    // 0x530 need at least one.
    AddEntry(0x200, Tr("Nachweise"), std::move(rows), kIconTable, true, "");
  }

  // All four rows are shown whatever their values, zeros included.
  if (TD_HANDLE profil = TREEDOC_FindFirstChild(result, "profil")) {
    profilName = TREEDOC_GetString(profil, "name");
    sigma_d = TREEDOC_GetDouble(profil, "sigma_d");
    sigma_rd = TREEDOC_GetDouble(profil, "sigma_rd");
    profilAusnutzung = TREEDOC_GetDouble(profil, "ausnutzung");
    Rows rows;
    AddRow(rows, "Profil", profilName);
    AddRow(rows, "Design-Spannung", Number(sigma_d, " N/mm²"));
    AddRow(rows, "Design-Widerstand", Number(sigma_rd, " N/mm²"));
    AddRow(rows, "Ausnutzung", pile::UtilisationNumber(profilAusnutzung));
    AddEntry(0x300, Tr("Profil"), std::move(rows), kIconTable, true, "");
  }

  // Both directions go into one table, hence the direction in brackets in each label.
  if (TD_HANDLE trag = TREEDOC_FindFirstChild(result, "trag")) {
    Rows rows;
    if (TD_HANDLE h = TREEDOC_FindFirstChild(trag, "horizontal")) {
      bhd = TREEDOC_GetDouble(h, "bhd");
      ephd = TREEDOC_GetDouble(h, "ephd");
      horizontalAusnutzung = TREEDOC_GetDouble(h, "ausnutzung");
      AddRowIfNonZero(rows, "Bhd (horizontal)", bhd, " kN/m");
      AddRowIfNonZero(rows, "Ephd (horizontal)", ephd, " kN/m");
      // Tests for the attribute rather than for 0, so a written utilisation of 0 is shown here,
      // while the vertical one below drops its row at 0.
      if (TREEDOC_HasAttr(h, "ausnutzung")) AddRow(rows, "Ausnutzung (horizontal)", pile::UtilisationNumber(horizontalAusnutzung));
      // How a wall shorter than needed was measured, or what fixes an
      // embedment whose resistance is not fully mobilised.
      if (const std::string why = TREEDOC_GetString(h, "grund"); !why.empty()) AddRow(rows, "Hinweis (horizontal)", why);
    }
    if (TD_HANDLE v = TREEDOC_FindFirstChild(trag, "vertikal")) {
      nach_unten = TREEDOC_GetDouble(v, "nach_unten");
      nach_oben = TREEDOC_GetDouble(v, "nach_oben");
      vertikalAusnutzung = TREEDOC_GetDouble(v, "ausnutzung");
      eavk = TREEDOC_GetDouble(v, "eavk");
      cvk = TREEDOC_GetDouble(v, "cvk");
      gk = TREEDOC_GetDouble(v, "gk");
      bvk = TREEDOC_GetDouble(v, "bvk");
      summe = TREEDOC_GetDouble(v, "summe");
      AddRowIfNonZero(rows, "Summe Fk_nach unten (vertikal)", nach_unten, " kN/m");
      AddRowIfNonZero(rows, "Summe Fk_nach oben  (vertikal)", nach_oben, " kN/m");
      AddUtilisationIfNonZero(rows, "Ausnutzung (vertikal)", vertikalAusnutzung);
      AddRowIfNonZero(rows, "Eavk (vertikal)", eavk, " kN/m");
      AddRowIfNonZero(rows, "Cvk (vertikal)", cvk, " kN/m");
      AddRowIfNonZero(rows, "Gk (vertikal)", gk, " kN/m");
      AddRowIfNonZero(rows, "Bvk (vertikal)", bvk, " kN/m");
      AddRowIfNonZero(rows, "Summe (vertikal)", summe, " kN/m");
    }
    // With neither direction giving a row there is no entry, rather than an empty table.
    if (!rows.empty()) AddEntry(0x400, Tr("Tragfähigkeit"), std::move(rows), kIconTable, true, "");
  }

  if (TD_HANDLE tgf = TREEDOC_FindFirstChild(result, "tgf")) {
    // Set by each child that adds an entry; the heading at the end appears only if one did.
    bool any = false;
    if (TD_HANDLE a = TREEDOC_FindFirstChild(tgf, "ankerkraft")) {
      agd = TREEDOC_GetDouble(a, "agd");
      amgd = TREEDOC_GetDouble(a, "amgd");
      ausnutzung_g = TREEDOC_GetDouble(a, "ausnutzung_g");
      aqd = TREEDOC_GetDouble(a, "aqd");
      amqd = TREEDOC_GetDouble(a, "amqd");
      ausnutzung_q = TREEDOC_GetDouble(a, "ausnutzung_q");
      Rows rows;
      AddRowIfNonZero(rows, "Design-Ankerkraft aus g-Lasten", agd, " kN");
      AddRowIfNonZero(rows, "mögliche Ankerkraft aus g-Lasten", amgd, " kN");
      AddUtilisationIfNonZero(rows, "Ausnutzung aus g-Lasten", ausnutzung_g);
      AddRowIfNonZero(rows, "Design-Ankerkraft aus q-Lasten", aqd, " kN");
      AddRowIfNonZero(rows, "mögliche Ankerkraft aus q-Lasten", amqd, " kN");
      AddUtilisationIfNonZero(rows, "Ausnutzung aus q-Lasten", ausnutzung_q);
      if (!rows.empty()) {
        // The backslash places the entry below "Tiefe Gleitfuge". The title is translated as a
        // whole, so a translation has to keep the backslash and begin with the translated title of
        // the heading 0x500.
        AddEntry(0x510, Tr("Tiefe Gleitfuge\\Ankerkraft"), std::move(rows), kIconTable, true, "");
        any = true;
      }
    }
    // Same pattern as the anchor force: values of 0 give no row, and without rows there is no
    // entry. The fields are filled either way.
    if (TD_HANDLE m = TREEDOC_FindFirstChild(tgf, "materialversagen")) {
      ed = TREEDOC_GetDouble(m, "ed");
      rmd = TREEDOC_GetDouble(m, "rmd");
      materialversagenAusnutzung = TREEDOC_GetDouble(m, "ausnutzung");
      Rows rows;
      AddRowIfNonZero(rows, "Design-Beanspruchung", ed, " kN");
      AddRowIfNonZero(rows, "Design-Widerstand", rmd, " kN");
      AddUtilisationIfNonZero(rows, "Ausnutzung", materialversagenAusnutzung);
      if (!rows.empty()) {
        AddEntry(0x520, Tr("Tiefe Gleitfuge\\Materialversagen"), std::move(rows), kIconTable, true, "");
        any = true;
      }
    }
    // Two labels repeat those of "materialversagen"; the separate entry and its title keep them
    // apart.
    if (TD_HANDLE h = TREEDOC_FindFirstChild(tgf, "herausziehen")) {
      ad = TREEDOC_GetDouble(h, "ad");
      td = TREEDOC_GetDouble(h, "td");
      herausziehenAusnutzung = TREEDOC_GetDouble(h, "ausnutzung");
      Rows rows;
      AddRowIfNonZero(rows, "Design-Beanspruchung", ad, " kN");
      AddRowIfNonZero(rows, "Design-Widerstand", td, " kN");
      AddUtilisationIfNonZero(rows, "Ausnutzung", herausziehenAusnutzung);
      if (!rows.empty()) {
        AddEntry(0x530, Tr("Tiefe Gleitfuge\\Herausziehen"), std::move(rows), kIconTable, true, "");
        any = true;
      }
    }
    // The group entry comes after its children; the results page builds
    // the tree from the titles.
    if (any) AddEntry(0x500, Tr("Tiefe Gleitfuge"), {}, kIconGroup, true, "");
  }
}

// The message is copied last because Parse begins with Clear, which would empty it again.
void CPileData::ReadResults(TD_HANDLE hDoc) {
  CBaseData::ReadResults(hDoc);
  m_ResultArea.Parse(TREEDOC_GetRootElement(hDoc));
  // The results page shows the results' message beside them: what the
  // solver warns of, or a check not met, is read where the results are.
  m_ResultArea.message = m_strResultMessage;
}
