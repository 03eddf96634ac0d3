// Identifying position files without opening them as documents (the header
// of a position document, the first line of a classic position file, the
// module type in an archive of the sibling product family), and the table
// of converters that rewrite documents of older modules in place before the
// program database looks them up.
#pragma once
#include <map>
#include <memory>
#include <string>

class CPosConverter {
 public:
  // A converter of one program code + module name; the base does nothing.
  class CBaseConverter {
   public:
    CBaseConverter() = default;
    virtual ~CBaseConverter();
    virtual void Convert(const std::string& path);

    std::string m_strVersion;  // version text of the document being converted
  };

  // The converters of the table (Converters.h), one class per old form.
  class CGirdColmSTConverter;
  class CPadsConverter;
  class CPadsKRConverter;
  class CPadsMSConverter;
  class CBandConverter;
  class CCantConverter;
  class CFlytConverter;
  class CRoofConverter;
  class CRoof88Converter;
  class CCorbConverter;
  class CMasnConverter;
  class CAugrConverter;
  class CColmSBConverter;
  class CColmHOConverter;
  class CGirdSBConverter;
  class CGirdHOConverter;
  class CColmB1Converter;
  class CColmH1Converter;
  class CColmS1Converter;
  class CMasnB1Converter;
  class CRcdsConverter;
  class CPnchConverter;
  class CSlabConverter;
  class CFlexConverter;
  class CKnotConverter;
  class CRailConverter;
  // Two of the same kind that the table does not hold.
  class CModularMarkConverter;
  class CNormConverter;

  CPosConverter();
  virtual ~CPosConverter();
  CPosConverter(const CPosConverter&) = delete;
  CPosConverter& operator=(const CPosConverter&) = delete;

  // Runs the converter of code + module name on the file with the
  // document's version text: true when there is one, false otherwise.
  bool Convert(const std::string& path, const std::string& code, const std::string& moduleName,
               const std::string& version);

 protected:
  void AddConverter(const std::string& key, std::unique_ptr<CBaseConverter> converter);

 private:
  std::map<std::string, std::unique_ptr<CBaseConverter>> m_Converters;
};

// The module's converter table, built on first use.
CPosConverter& g_PosConverter();

// Identifies a position document from its first 128 bytes: the values of
// "progname" and "modulename" and, when asked for, of "version" after the
// first "root". A name that does not occur gives "". A file that cannot be
// read, or is empty, leaves the outputs unchanged. Returns 1.
int ReadPosHeader(const std::string& path, std::string* code, std::string* moduleName, std::string* version);

// The program code in the first line of a classic position file ("KV-" and
// four letters, or a variant code such as "KV-PADS/MS"); "" when there is
// none or the file cannot be read.
std::string ReadOldPosCode(const std::string& path);

// The module type of an archive of the sibling product family: the number
// after "ModuleType" in the first 8192 bytes of its first member whose name
// begins with "Zbim" and has at least 10 characters; 0 when the archive
// cannot be read or holds no such value.
int ReadArchiveModuleType(const std::string& path);
