// The wall's named results: the values the solver writes below "result",
// and the titled tables the results page shows for them.
#pragma once
#include <string>
#include <vector>

#include "platform/docstore/TREEDOC.h"

// One entry of the results tree: a titled table of (label, value) rows.
class ResultEntry {
 public:
  int code = 0;             // result graphic the preview draws when selected
  std::string title;        // place in the tree, levels separated by '\'
  std::string tipFile;
  int icon = 0;             // icon id, turned into an image index by the program database
  bool visible = false;     // the results page expands it
  std::vector<std::vector<std::string>> rows;
};

class ResultArea {
 public:
  // Marks an attribute of "nachweise" that the solver did not write.
  static constexpr double kNotWritten = -882734.42;

  std::string message;
  std::vector<ResultEntry> entries;

  // "geometrie"; in a check t_ges is the given embedment, and
  // t_erforderlich the one the design needs, rounded up as printed (0 where
  // none lies within reach), from the design of t_cal_erforderlich and
  // delta_t_erforderlich; t_reserve what lies below it in a wall at least as
  // long (`reserve`), t_fehlt what a shorter one lacks.
  bool check = false;
  double t_cal = 0.0;
  double t_ges = 0.0;
  double delta_t = 0.0;
  double t_erforderlich = 0.0;
  double t_cal_erforderlich = 0.0;
  double delta_t_erforderlich = 0.0;
  double t_reserve = 0.0;
  double t_fehlt = 0.0;
  bool reserve = false, needKnown = false;
  double massgebende_LK = 0.0;
  // "nachweise"
  double SummeMomente_aktiv = 0.0;
  double SummeMomente_passiv = 0.0;
  double SummeQuerkraefte_aktiv = 0.0;
  double SummeQuerkraefte_passiv = 0.0;
  double Zielverdrehung = 0.0;
  double SummeVerdrehung_aktiv = 0.0;
  double SummeVerdrehung_passiv = 0.0;
  double Ausnutzung = 0.0;
  // "profil"
  std::string profilName;
  double sigma_d = 0.0;
  double sigma_rd = 0.0;
  double profilAusnutzung = 0.0;
  // "trag"/"horizontal"
  double bhd = 0.0;
  double ephd = 0.0;
  double horizontalAusnutzung = 0.0;
  // "trag"/"vertikal"
  double nach_unten = 0.0;
  double nach_oben = 0.0;
  double vertikalAusnutzung = 0.0;
  double eavk = 0.0;
  double cvk = 0.0;
  double gk = 0.0;
  double bvk = 0.0;
  double summe = 0.0;
  // "tgf"/"ankerkraft"
  double agd = 0.0;
  double amgd = 0.0;
  double ausnutzung_g = 0.0;
  double aqd = 0.0;
  double amqd = 0.0;
  double ausnutzung_q = 0.0;
  // "tgf"/"materialversagen"
  double ed = 0.0;
  double rmd = 0.0;
  double materialversagenAusnutzung = 0.0;
  // "tgf"/"herausziehen"
  double ad = 0.0;
  double td = 0.0;
  double herausziehenAusnutzung = 0.0;

  // A check of a wall at least as long as it needs: what lies below the
  // needed embedment is reserve.
  bool HasReserve() const { return check && reserve; }

  // Message "", no entries, every value 0.0, profile name "".
  void Clear();
  // Clears, then reads the "result" element below `root` and builds the
  // entries 0x100, 0x200, 0x300, 0x400, 0x510, 0x520, 0x530, 0x500 (each
  // only when its element and rows are there). The embedment rows are
  // named by the mode and system of the input beside the results.
  void Parse(TD_HANDLE root);
  // Appends an entry; an empty tip file takes the last entry's.
  void AddEntry(int code, const std::string& title, std::vector<std::vector<std::string>> rows, int icon,
                bool visible, const std::string& tipFile);
};
