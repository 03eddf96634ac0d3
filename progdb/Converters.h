// The converters that rewrite position documents of older modules in place.
// Each one opens the document, changes its identity (root "progname" and
// "modulename", the modular mark "info" "bModularisieren", "info" "norm")
// and saves it atomically, and only when something changed. A converter
// never writes an empty module name: a file without one could never be
// identified again, so it keeps its old form and the user's "pile.log"
// says why.
#pragma once
#include <string>

#include "progdb/PosConverter.h"

class CPosConverter::CGirdColmSTConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CPadsConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CPadsKRConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CPadsMSConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CBandConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CCantConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CFlytConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CRoofConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CRoof88Converter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CCorbConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CMasnConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CAugrConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CColmSBConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CColmHOConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CGirdSBConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CGirdHOConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CColmB1Converter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CColmH1Converter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CColmS1Converter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CMasnB1Converter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CRcdsConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CPnchConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CSlabConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CFlexConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CKnotConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

class CPosConverter::CRailConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

// Not in the table: sets the modular mark of any document.
class CPosConverter::CModularMarkConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};

// Not in the table: sets "info" "norm" to 9 unless it is 9 or 10.
class CPosConverter::CNormConverter : public CPosConverter::CBaseConverter {
 public:
  void Convert(const std::string& path) override;
};
