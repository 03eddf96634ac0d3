// CRegistry over the registry store, and CRegistryException.
#include "foundation/Registry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <type_traits>

namespace reg = pile::reg;

namespace {

// The value-initialised handle marks "not open" for both the sub-key and the root.
constexpr HKEY kNoKey{};

const char* RootName(HKEY root) {
  struct Entry {
    HKEY key;
    const char* name;
  };
  static constexpr Entry kNames[] = {
      {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
      {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
      {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"}, {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
      {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
  };
  // Compares handle values, so only the predefined roots get a name; a handle obtained by opening
  // or connecting gives "Unknown".
  for (const Entry& e : kNames)
    if (e.key == root) return e.name;
  return "Unknown";
}

// A data pointer for the store that is never null, also for no bytes:
// a null pointer there means "tell me the size".
template <typename T>
T* NonNull(T* p) {
  // One static object per type, so the pointer stays valid after the return. It stands in only
  // where the length is zero, so its content is of no account.
  static T dummy{};
  return p ? p : &dummy;
}

// These structs are stored as their raw bytes, so their layout is the stored format: four 4-byte
// fields make 16.
static_assert(sizeof(CRegistry::Rect) == 16 && std::is_trivially_copyable_v<CRegistry::Rect>);
// Three 4-byte fields, two points of 8 and a rectangle of 16 make 12 + 16 + 16 = 44. A new field
// or padding would change the length that GetBinaryPlacement demands of values already stored.
static_assert(sizeof(CRegistry::WindowPlacement) == 44 &&
              std::is_trivially_copyable_v<CRegistry::WindowPlacement>);

}  // namespace

// Inside a destructor the virtual call resolves to this class's own Close, so a derived class's
// override does not run here.
CRegistry::~CRegistry() { Close(); }

// Returns the failure value itself, so that a caller can record the code and leave in one
// statement.
int CRegistry::Fail(long code) {
  m_errorCode = code;
  return 0;
}

// Also records success, which replaces the code of an earlier failure; GetErrorCode therefore
// speaks of the latest operation that reported one.
int CRegistry::Result(long code) {
  m_errorCode = code;
  return code == reg::kSuccess ? 1 : 0;
}

// Zeroing m_maxValueDataLen matters beyond the getters: QueryKeySized takes its buffer size from
// it.
void CRegistry::ClearKeyInfo() {
  m_className.clear();
  m_subKeyCount = m_valueCount = 0;
  m_maxSubKeyLen = m_maxClassLen = m_maxValueNameLen = m_maxValueDataLen = 0;
  m_securityDescriptorSize = 0;
  m_lastWriteTime = 0;
}

// The cached information describes the open key only; it goes with it.
void CRegistry::CloseOpenKey() {
  if (m_hKey != kNoKey) {
    reg::CloseKey(m_hKey);
    // The handle is forgotten whatever CloseKey returned, so it cannot be closed twice.
    m_hKey = kNoKey;
  }
  ClearKeyInfo();
}

// The sub-key goes before the root it was opened under. Without a root the call succeeds and
// leaves the result code as it was. If closing the root fails, its handle and the names are kept,
// so that Close can be called again.
int CRegistry::Close() {
  CloseOpenKey();
  if (m_hRootKey == kNoKey) return 1;
  if (const long rc = reg::CloseKey(m_hRootKey)) return Fail(rc);
  m_hRootKey = kNoKey;
  m_computerName.clear();
  m_keyName.clear();
  m_rootName.clear();
  m_errorCode = 0;
  return 1;
}

int CRegistry::Connect(HKEY root, const char* machineName) {
  try {
    // A null and an empty machine name both mean this computer.
    const bool remote = machineName && *machineName;
    HKEY handle = root;
    // These two roots are used directly as handles and do not go through ConnectRegistry, which is
    // why they cannot be had from another machine.
    if (root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER) {
      if (remote) return Fail(kErrorInvalidHandle);
    } else if (const long rc = reg::ConnectRegistry(machineName, root, &handle)) {
      return Fail(rc);
    }
    m_hRootKey = handle;
    m_computerName = remote ? std::string(machineName) : reg::LocalComputerName();
    m_rootName = RootName(root);
    return Result(reg::kSuccess);
  } catch (...) {
    return Fail(kErrorServiceException);
  }
}

// Works relative to the connected root, not to the open key. Unlike Open it does not call
// QueryInfo, so the counts and maximum lengths stay zero until QueryInfo is called; the binary and
// string array getters depend on them.
int CRegistry::Create(const char* subKey, const char* className, std::uint32_t options, std::uint32_t access,
                      const void* /*securityAttributes*/, std::uint32_t* disposition) {
  try {
    if (!subKey) return Fail(kErrorInvalidParameter);
    // The old key is closed before the new one is tried, so a failed Create leaves no sub-key
    // open. Only a null name is turned down before this point and leaves the open key alone.
    CloseOpenKey();
    HKEY key{};
    std::uint32_t created = 0;
    const long rc = reg::CreateKey(m_hRootKey, subKey, className ? className : "", options, access, &key, &created);
    if (rc) return Fail(rc);
    m_hKey = key;
    // Written only on success; after a failure the caller's variable is unchanged.
    if (disposition) *disposition = created;
    m_keyName = subKey;
    return Result(reg::kSuccess);
  } catch (...) {
    return Fail(kErrorServiceException);
  }
}

// A plain name is deleted below the open key. A path is taken from the root instead: for A\B\C the
// parent A\B is opened and C deleted in it. The parent then stays open in place of the key that
// was open before, and m_keyName names it.
int CRegistry::DeleteKey(const char* subKey) {
  try {
    if (!subKey) return Fail(kErrorInvalidParameter);
    const std::string path(subKey);
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string::npos) return Result(reg::DeleteKey(m_hKey, path));
    const std::string oldKeyName = m_keyName;
    if (!Open(path.substr(0, slash).c_str(), KEY_ALL_ACCESS)) {
      m_keyName = oldKeyName;
      return 0;
    }
    // Reached with the parent open, so m_hKey is now the parent's handle and only the last part of
    // the path is passed.
    return Result(reg::DeleteKey(m_hKey, path.substr(slash + 1)));
  } catch (...) {
    return Fail(kErrorServiceException);
  }
}

int CRegistry::DeleteValue(const char* name) {
  if (!name) return Fail(kErrorInvalidParameter);
  return Result(reg::DeleteValue(m_hKey, name));
}

// The results go into locals first, so the caller's strings change only when the whole call
// succeeds.
int CRegistry::EnumKey(std::uint32_t index, std::string& name, std::string& className) {
  std::string n, c;
  pile::reg::FileTime written = 0;
  if (const long rc = reg::EnumKey(m_hKey, index, n, c, &written)) return Fail(rc);
  // Names and classes beyond 2047 characters do not fit; never cut them.
  if (n.size() > 2047 || c.size() > 2047) return Fail(reg::kErrorMoreData);
  name = std::move(n);
  className = std::move(c);
  m_lastWriteTime = written;
  return Result(reg::kSuccess);
}

// Only the name goes through a local. The type, data and size pointers are handed to the store
// directly, so they may already be written when a name beyond 2048 characters makes the call fail.
int CRegistry::EnumValue(std::uint32_t index, std::string& name, std::uint32_t* type, std::uint8_t* data,
                         std::uint32_t* size) {
  try {
    std::string n;
    if (const long rc = reg::EnumValue(m_hKey, index, n, type, data, size)) return Fail(rc);
    if (n.size() > 2048) return Fail(reg::kErrorMoreData);
    name = std::move(n);
    return Result(reg::kSuccess);
  } catch (...) {
    return Fail(kErrorServiceException);
  }
}

int CRegistry::Flush() { return Result(reg::FlushKey(m_hKey)); }

long CRegistry::QueryKeySized(const char* name, std::vector<char>& buffer, std::uint32_t& size) {
  // The buffer is sized by the last key query (0 after a bare Create).
  try {
    // At least one byte, because an empty vector may have a null data pointer, which the store
    // would take as a question for the size.
    buffer.resize(std::max<std::uint32_t>(m_maxValueDataLen, 1));
  } catch (const std::bad_alloc&) {
    return reg::kErrorNotEnoughMemory;
  }
  // The store is told the real maximum, not the one byte added for the pointer's sake.
  size = m_maxValueDataLen;
  std::uint32_t type = 0;
  return reg::QueryValue(m_hKey, name, &type, buffer.data(), &size);
}

int CRegistry::GetBinaryValue(const char* name, std::vector<std::uint8_t>& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  std::vector<char> buffer;
  std::uint32_t size = 0;
  if (const long rc = QueryKeySized(name, buffer, size)) return Fail(rc);
  // By now size holds the bytes read, which can be fewer than the buffer has. The stored type is
  // not checked, so a value of another type comes back as its raw bytes.
  value.assign(buffer.begin(), buffer.begin() + size);
  return Result(reg::kSuccess);
}

void CRegistry::GetClassName(std::string& className) const { className = m_className; }

void CRegistry::GetComputerName(std::string& computerName) const { computerName = m_computerName; }

// The previous content of value matters: a stored value shorter than four bytes replaces only its
// low bytes. Callers that want the rest to be zero pass in zero.
int CRegistry::GetDWORDValue(const char* name, std::uint32_t& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  std::array<std::uint8_t, 4> bytes{};
  std::uint32_t size = 4;
  std::uint32_t type = 0;
  if (const long rc = reg::QueryValue(m_hKey, name, &type, bytes.data(), &size)) return Fail(rc);
  // Only the bytes read replace those of the number (little-endian order).
  for (std::uint32_t i = 0; i < size; ++i) {
    // With value 0x11223344 and a single byte 0xAA read, the low byte is cleared and filled, which
    // gives 0x112233AA.
    value &= ~(std::uint32_t{0xFF} << (8 * i));
    value |= std::uint32_t{bytes[i]} << (8 * i);
  }
  return Result(reg::kSuccess);
}

long CRegistry::GetErrorCode() const { return m_errorCode; }

void CRegistry::GetKeyName(std::string& keyName) const { keyName = m_keyName; }

std::uint32_t CRegistry::GetSubKeyCount() const { return m_subKeyCount; }

std::uint32_t CRegistry::GetValueCount() const { return m_valueCount; }

void CRegistry::GetRootName(std::string& rootName) const { rootName = m_rootName; }

int CRegistry::GetKeySecurity(std::uint32_t /*information*/, void* descriptor, std::uint32_t* size) {
  // A null descriptor is accepted only with a size of zero, the form of a call that asks for the
  // size. Bad arguments are reported before the lack of support.
  if (!size || (!descriptor && *size != 0)) return Fail(kErrorInvalidParameter);
  return Fail(kErrorNotSupported);
}

int CRegistry::GetStringValue(const char* name, std::string& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  // The fixed buffer makes this read independent of the last key query, so it also works straight
  // after Create.
  std::array<char, kStringBufferSize> buffer{};
  std::uint32_t size = kStringBufferSize;
  std::uint32_t type = 0;
  if (const long rc = reg::QueryValue(m_hKey, name, &type, buffer.data(), &size)) {
    // A failed read empties the caller's text, whereas the binary, number and array getters leave
    // theirs as it was. A null name returns earlier and does not touch it.
    value.clear();
    return Fail(rc);
  }
  // Any type is read raw; the text ends at the first zero byte or with the data.
  value.assign(buffer.data(), ::strnlen(buffer.data(), size));
  return Result(reg::kSuccess);
}

int CRegistry::GetStringArrayValue(const char* name, std::vector<std::string>& values) {
  if (!name) return Fail(kErrorInvalidParameter);
  std::vector<char> buffer;
  std::uint32_t size = 0;
  if (const long rc = QueryKeySized(name, buffer, size)) return Fail(rc);
  // Cleared only after a successful read, so a failure keeps the caller's list.
  values.clear();
  // Each text ends with a zero byte; an empty text ends the list. A last
  // text without its zero ends with the data.
  std::size_t pos = 0;
  while (pos < size) {
    const char* start = buffer.data() + pos;
    // The search is limited to the bytes left, so a last text without its zero does not run past
    // the data.
    const std::size_t length = ::strnlen(start, size - pos);
    if (length == 0) break;
    values.emplace_back(start, length);
    // Steps over the text and its zero. For the six bytes of ab, zero, c, zero, zero the position
    // goes 0, 3, 5, and the empty text at 5 ends the loop.
    pos += length + 1;
  }
  return Result(reg::kSuccess);
}

// The GetValue overloads choose the reader by the type of the output argument, not by the type
// stored in the registry. They call the virtual typed getters, so an override of one of those
// takes effect here too.
int CRegistry::GetValue(const char* name, std::vector<std::string>& values) {
  if (!name) return Fail(kErrorInvalidParameter);
  return GetStringArrayValue(name, values);
}

int CRegistry::GetValue(const char* name, std::string& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  return GetStringValue(name, value);
}

int CRegistry::GetValue(const char* name, std::uint32_t& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  return GetDWORDValue(name, value);
}

int CRegistry::GetValue(const char* name, std::vector<std::uint8_t>& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  return GetBinaryValue(name, value);
}

// As in the other unsupported operations with required arguments, a null one gives 87 and a
// complete call gives 50.
int CRegistry::LoadKey(const char* subKey, const char* fileName) {
  if (!subKey || !fileName) return Fail(kErrorInvalidParameter);
  return Fail(kErrorNotSupported);
}

int CRegistry::NotifyChange(void* /*event*/, std::uint32_t /*filter*/, bool /*watchSubTree*/,
                            bool /*asynchronous*/) {
  return Fail(kErrorNotSupported);
}

// The path is relative to the connected root, so opening a second key does not descend from the
// first. The open key is closed before the attempt; a failed Open therefore leaves none open,
// while m_keyName still holds the earlier name.
int CRegistry::Open(const char* subKey, std::uint32_t access) {
  try {
    if (!subKey) return Fail(kErrorInvalidParameter);
    CloseOpenKey();
    HKEY key{};
    if (const long rc = reg::OpenKey(m_hRootKey, subKey, access, &key)) return Fail(rc);
    m_hKey = key;
    // Fills the lengths that the sized reads need. A key whose information cannot be read is
    // closed again, so a successful Open comes with current information.
    if (!QueryInfo()) {
      const long rc = m_errorCode;
      CloseOpenKey();
      return Fail(rc);
    }
    m_keyName = subKey;
    return Result(reg::kSuccess);
  } catch (...) {
    return Fail(kErrorServiceException);
  }
}

// Takes a snapshot that the setters and DeleteValue do not update. After a value longer than the
// known maximum has been written, call this again before reading it with GetBinaryValue or
// GetStringArrayValue.
int CRegistry::QueryInfo() {
  reg::KeyInfo info;
  if (const long rc = reg::QueryInfoKey(m_hKey, info)) return Fail(rc);
  // Checked before the first member is assigned, so a failure leaves the earlier information
  // whole.
  if (info.className.size() > 2047) return Fail(reg::kErrorMoreData);
  m_className = std::move(info.className);
  m_subKeyCount = info.subKeys;
  m_maxSubKeyLen = info.maxSubKeyLen;
  m_maxClassLen = info.maxClassLen;
  m_valueCount = info.values;
  m_maxValueNameLen = info.maxValueNameLen;
  m_maxValueDataLen = info.maxValueLen;
  m_securityDescriptorSize = info.securityDescriptorSize;
  m_lastWriteTime = info.lastWriteTime;
  return Result(reg::kSuccess);
}

// Type, data and size go to the store as given. A null data pointer is allowed and asks for the
// size, which a caller can use to allocate a buffer for a second call.
int CRegistry::QueryValue(const char* name, std::uint32_t* type, void* data, std::uint32_t* size) {
  if (!name) return Fail(kErrorInvalidParameter);
  return Result(reg::QueryValue(m_hKey, name, type, data, size));
}

int CRegistry::Replace(const char* subKey, const char* newFileName, const char* oldFileName) {
  if (!subKey || !newFileName || !oldFileName) return Fail(kErrorInvalidParameter);
  return Fail(kErrorNotSupported);
}

int CRegistry::Restore(const char* fileName, std::uint32_t /*flags*/) {
  if (!fileName) return Fail(kErrorInvalidParameter);
  return Fail(kErrorNotSupported);
}

int CRegistry::Save(const char* fileName, const void* /*securityAttributes*/) {
  if (!fileName) return Fail(kErrorInvalidParameter);
  return Fail(kErrorNotSupported);
}

int CRegistry::SetBinaryValue(const char* name, const std::vector<std::uint8_t>& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  // The store takes a 32-bit length; a longer vector would be cut by the cast below.
  if (value.size() > UINT32_MAX) return Fail(kErrorInvalidParameter);
  // An empty vector may have a null data pointer, which SetValue refuses; the substitute lets an
  // empty value be stored.
  return SetValue(name, REG_BINARY, NonNull(value.data()), static_cast<std::uint32_t>(value.size()));
}

int CRegistry::SetDWORDValue(const char* name, std::uint32_t value) {
  if (!name) return Fail(kErrorInvalidParameter);
  // Lowest byte first whatever the machine's own order, so 0x11223344 is stored as 44 33 22 11.
  // GetDWORDValue puts the number together in the same order.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  return SetValue(name, REG_DWORD, bytes, 4);
}

int CRegistry::SetKeySecurity(std::uint32_t /*information*/, const void* descriptor) {
  if (!descriptor) return Fail(kErrorInvalidParameter);
  return Fail(kErrorNotSupported);
}

int CRegistry::SetStringValue(const char* name, const std::string& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  // The limit itself is refused too, because the added zero byte would take the length past 32
  // bits and wrap it to 0.
  if (value.size() >= UINT32_MAX) return Fail(kErrorInvalidParameter);
  // With its terminating zero byte.
  return SetValue(name, REG_SZ, value.c_str(), static_cast<std::uint32_t>(value.size() + 1));
}

// Joins the texts, each with its zero, and closes the list with one more: ab and c become six
// bytes, an empty list a single zero. An empty text within the list looks like its end to
// GetStringArrayValue, so a, an empty text and b read back as a alone.
int CRegistry::SetStringArrayValue(const char* name, const std::vector<std::string>& values) {
  if (!name) return Fail(kErrorInvalidParameter);
  std::string data;
  try {
    for (const std::string& v : values) {
      data += v;
      data += '\0';
    }
    data += '\0';
  } catch (const std::bad_alloc&) {
    return Fail(reg::kErrorNotEnoughMemory);
  }
  if (data.size() > UINT32_MAX) return Fail(kErrorInvalidParameter);
  return SetValue(name, REG_MULTI_SZ, data.data(), static_cast<std::uint32_t>(data.size()));
}

// The typed setters all end here, which makes it the one place where values reach the store. Data
// must be non-null even for a size of zero.
int CRegistry::SetValue(const char* name, std::uint32_t type, const void* data, std::uint32_t size) {
  if (!name || !data) return Fail(kErrorInvalidParameter);
  return Result(reg::SetValue(m_hKey, name, type, data, size));
}

// The SetValue overloads without a type argument let the C++ type decide the registry type: a
// string gives REG_SZ, a list of strings REG_MULTI_SZ, a number REG_DWORD and bytes REG_BINARY.
int CRegistry::SetValue(const char* name, const std::string& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  return SetStringValue(name, value);
}

int CRegistry::SetValue(const char* name, const std::vector<std::string>& values) {
  if (!name) return Fail(kErrorInvalidParameter);
  return SetStringArrayValue(name, values);
}

int CRegistry::SetValue(const char* name, std::uint32_t value) {
  if (!name) return Fail(kErrorInvalidParameter);
  return SetDWORDValue(name, value);
}

int CRegistry::SetValue(const char* name, const std::vector<std::uint8_t>& value) {
  if (!name) return Fail(kErrorInvalidParameter);
  return SetBinaryValue(name, value);
}

int CRegistry::UnLoadKey(const char* subKey) {
  if (!subKey) return Fail(kErrorInvalidParameter);
  return Fail(kErrorNotSupported);
}

// A value shorter than asked for is a failure (part of the result would be
// left unread); of a longer one the leading bytes count, as they always did.
template <typename T>
T CRegistry::GetFixed(const char* name, const T& defaultValue) {
  // Starting from the default makes a check of the return value unnecessary, since GetBinaryBytes
  // writes either the full size or nothing. T has to be trivially copyable because its bytes are
  // overwritten directly.
  T result = defaultValue;
  GetBinaryBytes(name, &result, sizeof(T));
  return result;
}

// Reads the number as raw bytes in the machine's own order, the counterpart of SetBinaryDWORD.
std::uint32_t CRegistry::GetBinaryDWORD(const char* name, std::uint32_t defaultValue) {
  return GetFixed(name, defaultValue);
}

std::int32_t CRegistry::GetBinaryInt(const char* name, std::int32_t defaultValue) {
  return GetFixed(name, defaultValue);
}

double CRegistry::GetBinaryDouble(const char* name, double defaultValue) { return GetFixed(name, defaultValue); }

CRegistry::Rect CRegistry::GetBinaryRect(const char* name, const Rect& defaultValue) {
  return GetFixed(name, defaultValue);
}

CRegistry::WindowPlacement CRegistry::GetBinaryPlacement(const char* name, const WindowPlacement& defaultValue) {
  return GetFixed(name, defaultValue);
}

int CRegistry::GetBinaryBytes(const char* name, void* buffer, std::size_t size) {
  if (!buffer) return Fail(kErrorInvalidParameter);
  std::vector<std::uint8_t> bytes;
  // GetValue has already recorded the reason, so the code is left as it is.
  if (!GetValue(name, bytes)) return 0;
  if (bytes.size() < size) return Fail(reg::kErrorInvalidData);
  // With a size of zero the vector may be empty and its pointer null, which memcpy must not be
  // given.
  if (size) std::memcpy(buffer, bytes.data(), size);
  return 1;
}

// Stored as REG_BINARY from the bytes in memory, not as REG_DWORD like SetDWORDValue.
int CRegistry::SetBinaryDWORD(const char* name, std::uint32_t value) {
  return SetBinaryBytes(name, &value, sizeof value);
}

int CRegistry::SetBinaryInt(const char* name, std::int32_t value) { return SetBinaryBytes(name, &value, sizeof value); }

int CRegistry::SetBinaryDouble(const char* name, double value) { return SetBinaryBytes(name, &value, sizeof value); }

int CRegistry::SetBinaryRect(const char* name, const Rect& value) { return SetBinaryBytes(name, &value, sizeof value); }

int CRegistry::SetBinaryPlacement(const char* name, const WindowPlacement& value) {
  return SetBinaryBytes(name, &value, sizeof value);
}

int CRegistry::SetBinaryBytes(const char* name, const void* buffer, std::size_t size) {
  if (!buffer) return Fail(kErrorInvalidParameter);
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  // The buffer must hold at least size readable bytes, which are copied into a vector here. A size
  // of zero stores an empty value but still needs a non-null buffer. The name is checked further
  // down, in SetValue.
  return SetValue(name, std::vector<std::uint8_t>(p, p + size));
}

std::string CRegistry::GetStringOrDefault(const char* name, const std::string& defaultValue) {
  std::string value;
  // A stored empty text counts as read and is returned as such. When the default is returned,
  // GetErrorCode tells why.
  return GetValue(name, value) ? value : defaultValue;
}

int CRegistry::GetStringArray(const char* name, std::vector<std::string>& values) {
  return GetStringArrayValue(name, values);
}

int CRegistry::SetStringArray(const char* name, const std::vector<std::string>& values) {
  return SetStringArrayValue(name, values);
}

int CRegistry::SetString(const char* name, const std::string& value) { return SetValue(name, value); }

int CRegistryException::GetErrorMessage(char* buffer, std::size_t size) const {
  // Done before the checks, so a caller that ignores the return value still finds a terminated
  // text whenever there is room for one byte.
  if (buffer && size > 0) buffer[0] = '\0';
  if (m_text.empty() || !buffer || size == 0) return 0;
  // One byte is kept for the zero: with a size of 9 the default text is cut to its first 8
  // characters, "Registry".
  const std::size_t n = std::min(m_text.size(), size - 1);
  std::memcpy(buffer, m_text.data(), n);
  buffer[n] = '\0';
  return 1;
}
