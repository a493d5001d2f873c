// Files and folders, with the class library's names. Paths are 8-bit text used as bytes.
#pragma once

#include <string>
#include <string_view>

#include "AnsiString.h"

// The platform's path separator: '/' here, '\' on Windows. The system calls behind this
// header live in one file per target (Files_posix.cpp, Files_win32.cpp); the path texts in
// FilePaths.cpp follow the separator.
#if defined(_WIN32)
constexpr char PathDelim = '\\';
#else
constexpr char PathDelim = '/';
#endif

bool FileExists(const AnsiString& path);       // an existing file that is not a folder
bool DirectoryExists(const AnsiString& path);
bool DeleteFile(const AnsiString& path);       // true when the file was removed
// Creates the folder and any missing parents; EInOutError when that fails.
bool ForceDirectories(const AnsiString& path);
AnsiString ExtractFileName(const AnsiString& path);  // after the last separator
AnsiString ExtractFilePath(const AnsiString& path);  // up to and including it
AnsiString ExtractFileExt(const AnsiString& path);   // from the last "." of the name on
// As the class library, the empty text becomes the separator alone; the folder rule that
// keeps an empty folder empty is the caller's.
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);
// The path of `fileName` relative to the folder `baseName` (which ends with a separator
// or names a file in that folder): folder names compared without regard to case, ".."
// for each level up; `fileName` unchanged when the two share no root.
AnsiString ExtractRelativePath(const AnsiString& baseName, const AnsiString& fileName);

// What tells one version of a file from another: its place on the disk, its size and the
// times of its last write and change. A file written, replaced or renamed over since
// has another stamp.
struct FileStamp {
  unsigned long long device = 0, inode = 0, size = 0;
  long long modified = 0, changed = 0;  // nanoseconds
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of an existing file that is not a folder; false otherwise.
bool GetFileStamp(const AnsiString& path, FileStamp& stamp);
// Whether a later write could still leave the file with this stamp: the file system's
// clock moves in steps, so the stamp of a write in the last second can also be that of
// the next one. Only an older stamp tells that the file is as it was.
bool FileStampIsRecent(const FileStamp& stamp);

// The whole content of a file as bytes. False, with the error number in `err`, when it
// cannot be read (missing, a folder, a path holding a NUL).
bool ReadFileContent(const AnsiString& path, std::string& bytes, int& err);
// Replaces the content of a file with `bytes`; EInOutError "Cannot create file ..." when
// it cannot be written, the failed close included.
void WriteFileContent(const AnsiString& path, std::string_view bytes);
// Replaces the content of a file so that no failure can leave half of it: the bytes go
// into a new file in the same folder, reach the disk, and that file then takes the old
// one's name (and its permissions). On any failure the old file stays as it was and
// EInOutError "Cannot create file ..." is raised. On Linux a symbolic link is followed.
// With `Dauer::Fluechtig` the bytes are not forced to the disk first: the file is still
// either the old or the new one for every reader, but a crash of the machine may lose
// it; for files that are written anew whenever they are needed.
enum class Dauer { Bestaendig, Fluechtig };
void ReplaceFileContent(const AnsiString& path, std::string_view bytes, Dauer dauer = Dauer::Bestaendig);

// Makes a new, empty file of that name in one step, so that of two processes asking at
// once exactly one gets it. False when something of the name exists already (a file, a
// folder, a link); EInOutError "Cannot create file ..." when it cannot be made otherwise.
bool CreateNewFile(const AnsiString& path);

// The folder of the host's executable, with a trailing separator. Tests may replace it;
// an empty text restores the real folder.
AnsiString ExeFolder();
void SetExeFolder(const AnsiString& folder);

// Of the target's file: the folder of the process's executable as the system names it
// (with a trailing separator), and whether a path starts at a root of the file system
// ("/"; on Windows "C:\" or "\\server\").
AnsiString SystemExeFolder();
bool IsRootedPath(std::string_view path);
