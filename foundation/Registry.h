// CRegistry: one key of the registry (a root, at most one open sub-key, the
// result code of the last operation and the information last queried about
// the open key), and CRegistryException.
//
// Every operation returns 1 for success and 0 for failure and leaves the
// result code in the object (GetErrorCode); nothing is thrown. Besides the
// registry's own codes (pile::reg::kError...): 87 for a required name, file
// or data pointer that is null, 6 for HKEY_CLASSES_ROOT or HKEY_CURRENT_USER
// of another machine, 1064 for an exception caught inside Connect, Create,
// DeleteKey, EnumValue or Open, and 50 for what this registry does not
// offer: other machines, hive files, key security and change notification.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/registry/RegStore.h"

class CRegistry {
 public:
  static constexpr long kErrorInvalidParameter = 87;
  static constexpr long kErrorInvalidHandle = 6;
  static constexpr long kErrorServiceException = 1064;
  static constexpr long kErrorNotSupported = 50;
  // The largest text GetStringValue reads, zero byte included.
  static constexpr std::uint32_t kStringBufferSize = 2048;

  CRegistry() = default;
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;
  virtual ~CRegistry();

  virtual const char* GetRuntimeClassName() const { return "CRegistry"; }

  virtual int Close();
  virtual int Connect(HKEY root, const char* machineName = nullptr);
  virtual int Create(const char* subKey, const char* className = nullptr,
                     std::uint32_t options = REG_OPTION_NON_VOLATILE, std::uint32_t access = KEY_ALL_ACCESS,
                     const void* securityAttributes = nullptr, std::uint32_t* disposition = nullptr);
  virtual int DeleteKey(const char* subKey);
  virtual int DeleteValue(const char* name);
  virtual int EnumKey(std::uint32_t index, std::string& name, std::string& className);
  virtual int EnumValue(std::uint32_t index, std::string& name, std::uint32_t* type, std::uint8_t* data,
                        std::uint32_t* size);
  virtual int Flush();
  virtual int GetBinaryValue(const char* name, std::vector<std::uint8_t>& value);
  virtual void GetClassName(std::string& className) const;
  virtual void GetComputerName(std::string& computerName) const;
  virtual int GetDWORDValue(const char* name, std::uint32_t& value);
  virtual long GetErrorCode() const;
  virtual void GetKeyName(std::string& keyName) const;
  virtual std::uint32_t GetSubKeyCount() const;
  virtual std::uint32_t GetValueCount() const;
  virtual void GetRootName(std::string& rootName) const;
  virtual int GetKeySecurity(std::uint32_t information, void* descriptor, std::uint32_t* size);
  virtual int GetStringValue(const char* name, std::string& value);
  virtual int GetStringArrayValue(const char* name, std::vector<std::string>& values);
  virtual int GetValue(const char* name, std::vector<std::string>& values);
  virtual int GetValue(const char* name, std::string& value);
  virtual int GetValue(const char* name, std::uint32_t& value);
  virtual int GetValue(const char* name, std::vector<std::uint8_t>& value);
  virtual int LoadKey(const char* subKey, const char* fileName);
  virtual int NotifyChange(void* event, std::uint32_t filter, bool watchSubTree, bool asynchronous);
  virtual int Open(const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
  virtual int QueryInfo();
  virtual int QueryValue(const char* name, std::uint32_t* type, void* data, std::uint32_t* size);
  virtual int Replace(const char* subKey, const char* newFileName, const char* oldFileName);
  virtual int Restore(const char* fileName, std::uint32_t flags);
  virtual int Save(const char* fileName, const void* securityAttributes);
  virtual int SetBinaryValue(const char* name, const std::vector<std::uint8_t>& value);
  virtual int SetDWORDValue(const char* name, std::uint32_t value);
  virtual int SetKeySecurity(std::uint32_t information, const void* descriptor);
  virtual int SetStringValue(const char* name, const std::string& value);
  virtual int SetStringArrayValue(const char* name, const std::vector<std::string>& values);
  virtual int SetValue(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  virtual int SetValue(const char* name, const std::string& value);
  virtual int SetValue(const char* name, const std::vector<std::string>& values);
  virtual int SetValue(const char* name, std::uint32_t value);
  virtual int SetValue(const char* name, const std::vector<std::uint8_t>& value);
  virtual int UnLoadKey(const char* subKey);

  // Fixed-size values kept as binary values. A getter returns the leading
  // bytes of the stored value when it has at least the size asked for;
  // otherwise it returns the caller's default and leaves a failure code (the
  // read's own code, or pile::reg::kErrorInvalidData for a shorter value),
  // so GetErrorCode() == 0 tells a stored value from the default.
  struct Point {
    std::int32_t x = 0, y = 0;
  };
  struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  struct WindowPlacement {
    std::uint32_t length = 44, flags = 0, showCmd = 0;
    Point minPosition, maxPosition;
    Rect normalPosition;
  };

  std::uint32_t GetBinaryDWORD(const char* name, std::uint32_t defaultValue);
  std::int32_t GetBinaryInt(const char* name, std::int32_t defaultValue);
  double GetBinaryDouble(const char* name, double defaultValue);
  Rect GetBinaryRect(const char* name, const Rect& defaultValue);
  WindowPlacement GetBinaryPlacement(const char* name, const WindowPlacement& defaultValue);
  // The first `size` bytes into `buffer`; the buffer is left alone on failure.
  int GetBinaryBytes(const char* name, void* buffer, std::size_t size);

  int SetBinaryDWORD(const char* name, std::uint32_t value);
  int SetBinaryInt(const char* name, std::int32_t value);
  int SetBinaryDouble(const char* name, double value);
  int SetBinaryRect(const char* name, const Rect& value);
  int SetBinaryPlacement(const char* name, const WindowPlacement& value);
  int SetBinaryBytes(const char* name, const void* buffer, std::size_t size);

  // The string value, or `defaultValue` when it cannot be read.
  std::string GetStringOrDefault(const char* name, const std::string& defaultValue);
  int GetStringArray(const char* name, std::vector<std::string>& values);
  int SetStringArray(const char* name, const std::vector<std::string>& values);
  int SetString(const char* name, const std::string& value);

 private:
  void CloseOpenKey();
  void ClearKeyInfo();
  int Fail(long code);
  int Result(long code);
  // Reads a value into `buffer`, sized as the last key query found the
  // longest value; `size` receives the bytes read. The registry's code.
  long QueryKeySized(const char* name, std::vector<char>& buffer, std::uint32_t& size);
  template <typename T>
  T GetFixed(const char* name, const T& defaultValue);

  HKEY m_hKey{};
  HKEY m_hRootKey{};
  long m_errorCode = 0;
  std::string m_className;
  std::string m_computerName;
  std::string m_keyName;
  std::string m_rootName;
  std::uint32_t m_subKeyCount = 0;
  std::uint32_t m_valueCount = 0;
  std::uint32_t m_maxSubKeyLen = 0;
  std::uint32_t m_maxClassLen = 0;
  std::uint32_t m_maxValueNameLen = 0;
  std::uint32_t m_maxValueDataLen = 0;
  std::uint32_t m_securityDescriptorSize = 0;
  pile::reg::FileTime m_lastWriteTime = 0;
};

class CRegistryException : public std::exception {
 public:
  CRegistryException() : m_text("Registry operation failure!") {}
  explicit CRegistryException(std::string text) : m_text(std::move(text)) {}

  const char* what() const noexcept override { return m_text.c_str(); }
  // Copies the text, cut to size - 1 bytes and zero-terminated, and returns
  // 1; returns 0 for an empty text (or no room at all).
  virtual int GetErrorMessage(char* buffer, std::size_t size) const;

 private:
  std::string m_text;
};
