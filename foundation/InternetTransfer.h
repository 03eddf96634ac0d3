// Fetching a file from an FTP or HTTP address into a local file and putting a
// local file onto an FTP server; addresses as an engineer types them (with or
// without a scheme, with backslashes, with "%20" for blanks).
//
// Addresses. A port the address names is used by every transfer; 21 (FTP)
// and 80 (HTTP) are only the defaults. NormalizeUrl's text keeps the port
// but holds no user or password.
//
// Downloads write beside the local file and rename over it only when the
// transfer succeeded, so an existing file survives a failed one. They give up
// when no connection is made within 20 s or when less than 1 byte/s arrives
// for 20 s. HTTP follows at most 5 redirects; only a final 2xx status counts
// as success. Local paths may come in the stored form ("C:\a\b.txt").
//
// An empty user or password means an anonymous login. textMode transfers as
// text (ASCII type), otherwise binary. No operation shows a message; every
// failure is false.
#pragma once
#include <string>
#include <string_view>

// Downloads over FTP (FtpGetFile) or HTTP (HttpGetFile, which ignores user,
// password and textMode) by the address's scheme; any other gives false.
bool DownloadUrl(const std::string& url, const std::string& localPath, const std::string& user,
                 const std::string& password, bool textMode);

// FTP downloads; an address of any other service gives false without
// connecting. The local file's folder is created when missing.
bool FtpGetFile(const std::string& url, const std::string& localPath, const std::string& user,
                const std::string& password, bool textMode);
bool FtpDownloadFile(const std::string& url, const std::string& localPath, const std::string& user,
                     const std::string& password, bool textMode);

// HTTP download; an address of any other service gives false without
// connecting. The local file's folder is created when missing.
bool HttpGetFile(const std::string& url, const std::string& localPath);

// Uploads to the FTP path the address names. The remote file's folder is
// created first when missing (one level only; a failure there is ignored,
// the upload then decides).
bool FtpPutFile(const std::string& localPath, const std::string& url, const std::string& user,
                const std::string& password, bool textMode);

// The address in canonical form: "ftp." and "www." get their scheme, the
// result is scheme + server + path, "%5C" and "\" become "/", "%20" a blank,
// leading blanks go. A text that is no address keeps its characters apart
// from those replacements.
std::string NormalizeUrl(std::string_view text);

// The path part of an address, or the text itself when it has none (a plain
// file path); "%5C" becomes "\", "%20" a blank, "\\" one "\", leading blanks go.
std::string UrlPath(std::string_view text);
