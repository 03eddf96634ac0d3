#include "platform/base/SystemReason.h"

#include <cerrno>

namespace pile {

std::string SystemReason(int error) {
  switch (error) {
    case ENOENT: return "nicht vorhanden";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case EROFS: return "Datenträger schreibgeschützt";
    case ENOSPC: return "Datenträger voll";
    case EDQUOT: return "Speicherkontingent (Quota) erschöpft";
    case EISDIR: return "ist ein Ordner";
    case ENOTDIR: return "ein Teil des Pfads ist kein Ordner";
    case ENAMETOOLONG: return "Name zu lang";
    case EEXIST: return "existiert bereits";
    case EIO: return "Ein-/Ausgabefehler des Datenträgers";
    case EFBIG: return "Datei zu groß";
    case ELOOP: return "zu viele Verknüpfungen hintereinander";
    case ENOEXEC: return "kein ausführbares Programm";
    case ENOTEMPTY: return "Ordner nicht leer";
    default: break;
  }
  // The system's own words (thread-safe, unlike strerror).
  return std::generic_category().message(error);
}

std::string SystemReason(const std::error_code& error) {
  if (error.category() == std::generic_category() || error.category() == std::system_category())
    return SystemReason(error.value());
  return error.message();
}

}  // namespace pile
