// The class library's path texts, on the target's separator; the exe folder's override.
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace {

// The parts are views into `folder`, so the text behind it must outlive them. Empty parts are
// dropped: "/a//b/" gives "a" and "b".
std::vector<std::string_view> Components(std::string_view folder) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // With a trailing separator `start` reaches size(), where substr still gives an empty part; one
  // step further it would throw.
  while (start <= folder.size()) {
    const auto end = folder.find(PathDelim, start);
    const auto part = folder.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Built on first use, so a call during static initialisation finds it ready.
AnsiString& ExeFolderOverride() {
  static AnsiString folder;
  return folder;
}

}  // namespace

AnsiString ExtractFileName(const AnsiString& path) {
  const auto p = path.rfind(PathDelim);
  return p == AnsiString::npos ? path : path.substr(p + 1);
}

AnsiString ExtractFilePath(const AnsiString& path) {
  const auto p = path.rfind(PathDelim);
  return p == AnsiString::npos ? AnsiString() : path.substr(0, p + 1);
}

AnsiString ExtractFileExt(const AnsiString& path) {
  // The name is cut out first, so a dot in a folder does not count: "a.b/c" has no extension.
  const AnsiString name = ExtractFileName(path);
  const auto p = name.rfind('.');
  return p == AnsiString::npos ? AnsiString() : name.substr(p);
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path) {
  if (!path.empty() && path.back() == PathDelim) return path;
  return path + PathDelim;
}

AnsiString ExtractRelativePath(const AnsiString& baseName, const AnsiString& fileName) {
  const AnsiString basePath = ExtractFilePath(baseName);
  const AnsiString destPath = ExtractFilePath(fileName);
  // Only two absolute paths share the root; anything else stays as it is.
  if (!IsRootedPath(basePath) || !IsRootedPath(destPath)) return fileName;
  const auto base = Components(basePath);
  const auto dest = Components(destPath);
  std::size_t common = 0;
  while (common < base.size() && common < dest.size() && SameText(base[common], dest[common])) ++common;
  // Two drives (C: and D:) share nothing: the path stays absolute.
  if (common == 0 && basePath.front() != PathDelim) return fileName;
  AnsiString out;
  // Base "/a/b/" and file "/a/c/x.txt" share one folder: "../" for b, then "c/", then the name
  // give "../c/x.txt".
  for (std::size_t i = common; i < base.size(); ++i) {
    out += "..";
    out += PathDelim;
  }
  for (std::size_t i = common; i < dest.size(); ++i) {
    out += dest[i];
    out += PathDelim;
  }
  return out + ExtractFileName(fileName);
}

AnsiString ExeFolder() {
  // Asked on each call, so clearing the override brings the real folder back.
  if (!ExeFolderOverride().empty()) return ExeFolderOverride();
  static const AnsiString real = SystemExeFolder();
  return real;
}

void SetExeFolder(const AnsiString& folder) {
  // Empty must stay empty here: with a separator added it would count as an override.
  ExeFolderOverride() = folder.empty() ? AnsiString() : IncludeTrailingPathDelimiter(folder);
}
