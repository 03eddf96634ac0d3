// The registry of the module's settings: a tree of keys with typed values
// below a few predefined roots, kept as one human-readable text file per
// root under pile::env::RegistryDir() (see HiveFile.h for the format).
//
// Calls follow the platform's registry conventions: they return a result
// code (0 for success, see pile::reg::kError...), key handles are opened and
// closed, reads take a caller's buffer with its size in and the data size out.
// Key and value names compare without regard to case and keep the spelling
// first written. Every change rewrites its hive file atomically and durably
// (written beside, fsync'ed, renamed over the old file, folder fsync'ed), so
// a crash or power cut leaves either the old or the new file. A hive file
// changed by another process is read again before the next call uses it.
// A hive file that cannot be parsed is refused (kErrorBadDb) by every call,
// reads and writes alike, and never overwritten, until someone repairs it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// A key handle: one of the predefined roots below, or a key opened by
// pile::reg::OpenKey/CreateKey. The null handle is HKEY{}.
enum class HKEY : std::uint32_t {};

inline constexpr HKEY HKEY_CLASSES_ROOT{0x80000000u};
inline constexpr HKEY HKEY_CURRENT_USER{0x80000001u};
inline constexpr HKEY HKEY_LOCAL_MACHINE{0x80000002u};
inline constexpr HKEY HKEY_USERS{0x80000003u};
inline constexpr HKEY HKEY_PERFORMANCE_DATA{0x80000004u};
inline constexpr HKEY HKEY_CURRENT_CONFIG{0x80000005u};
inline constexpr HKEY HKEY_DYN_DATA{0x80000006u};

// Access rights of an opened key.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_NOTIFY = 0x0010;
inline constexpr std::uint32_t KEY_CREATE_LINK = 0x0020;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// Value types. Any other type number is kept as raw bytes.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

// Options and dispositions of pile::reg::CreateKey.
inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

namespace pile::reg {

// Result codes, with the platform's numbers.
inline constexpr long kSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;      // no such key or value
inline constexpr long kErrorAccessDenied = 5;      // handle lacks the right; key still has sub-keys
inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorNotEnoughMemory = 8;
inline constexpr long kErrorInvalidData = 13;
inline constexpr long kErrorNotSupported = 50;     // remote machines, hive files, security, notification
inline constexpr long kErrorInvalidParameter = 87;
inline constexpr long kErrorBadPathname = 161;     // empty component in a key path
inline constexpr long kErrorMoreData = 234;        // the caller's buffer is too small
inline constexpr long kErrorNoMoreItems = 259;     // enumeration index past the end
inline constexpr long kErrorBadDb = 1009;          // the hive file is damaged
inline constexpr long kErrorCantWrite = 1013;      // the hive file could not be written
inline constexpr long kErrorIoFailed = 1016;       // the hive file could not be read
inline constexpr long kErrorKeyDeleted = 1018;     // the open key was deleted meanwhile
inline constexpr long kErrorNoSystemResources = 1450;

// 100-nanosecond intervals since 1601-01-01 UTC.
using FileTime = std::uint64_t;
FileTime Now();

struct KeyInfo {
  std::string className;
  std::uint32_t subKeys = 0;
  std::uint32_t maxSubKeyLen = 0;  // longest sub-key name, in bytes
  std::uint32_t maxClassLen = 0;   // longest class name of a sub-key
  std::uint32_t values = 0;
  std::uint32_t maxValueNameLen = 0;
  std::uint32_t maxValueLen = 0;   // longest value data, in bytes
  std::uint32_t securityDescriptorSize = 0;  // no key security here: always 0
  FileTime lastWriteTime = 0;
};

// The name of this computer. A null or empty machine name, or this name
// (with or without a leading "\\", in any case), means the local registry;
// any other machine is not supported (kErrorNotSupported).
std::string LocalComputerName();
long ConnectRegistry(const char* machine, HKEY root, HKEY* result);

// Opens (or creates, with all missing keys on the way) `subKey` below `key`.
// An empty sub-key opens a new handle to `key` itself; one trailing backslash
// is ignored. The handle gets the rights in `access`; CreateKey needs
// KEY_CREATE_SUB_KEY on `key`. Only REG_OPTION_NON_VOLATILE is supported.
long OpenKey(HKEY key, std::string_view subKey, std::uint32_t access, HKEY* result);
long CreateKey(HKEY key, std::string_view subKey, std::string_view className, std::uint32_t options,
               std::uint32_t access, HKEY* result, std::uint32_t* disposition);
long CloseKey(HKEY key);

long QueryInfoKey(HKEY key, KeyInfo& info);

// Sub-keys enumerate in the order of their folded names, values in the
// order they were first written.
long EnumKey(HKEY key, std::uint32_t index, std::string& name, std::string& className,
             FileTime* lastWriteTime);
// As QueryValue, for the value with that index.
long EnumValue(HKEY key, std::uint32_t index, std::string& name, std::uint32_t* type, void* data,
               std::uint32_t* size);

// Reads a value: `type` (optional) receives its type. With `data` null only
// the size is returned in `*size`; a buffer smaller than the value gives
// kErrorMoreData with the needed size in `*size` and the buffer untouched.
long QueryValue(HKEY key, std::string_view name, std::uint32_t* type, void* data, std::uint32_t* size);
long SetValue(HKEY key, std::string_view name, std::uint32_t type, const void* data, std::uint32_t size);
long DeleteValue(HKEY key, std::string_view name);

// Deletes `subKey` (a path) below `key`; a key that still has sub-keys is
// refused with kErrorAccessDenied.
long DeleteKey(HKEY key, std::string_view subKey);

// Every change is already on disk; this only checks the handle.
long FlushKey(HKEY key);

// The hive file of a root, and why it was refused ("" when it is sound).
std::filesystem::path HivePath(HKEY root);
std::string HiveProblem(HKEY root);

}  // namespace pile::reg
