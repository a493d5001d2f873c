// The rewrite of ":name" parameters to the server's "$n" placeholders.
#include <charconv>

#include "db/PgInternal.h"

namespace pgdb {

namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Index just past a quoted section that starts at `i` with `quote`; a doubled quote stays
// inside. With `backslash` (E'...') a backslash escapes the next character. An unclosed
// section runs to the end: the server reports it.
std::size_t SkipQuoted(std::string_view s, std::size_t i, char quote, bool backslash) {
  ++i;
  while (i < s.size()) {
    const char c = s[i];
    if (backslash && c == '\\') {
      i += 2;
      continue;
    }
    if (c == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return s.size();
}

// A dollar quote "$tag$" at `i`: answers the tag with both dollars, or empty when there is
// none ("$1" is a positional parameter, not a quote).
std::string_view DollarTag(std::string_view s, std::size_t i) {
  std::size_t j = i + 1;
  if (j < s.size() && s[j] != '$' && !IsNameStart(s[j])) return {};
  while (j < s.size() && s[j] != '$') {
    if (!IsNameChar(s[j])) return {};
    ++j;
  }
  if (j >= s.size()) return {};
  return s.substr(i, j - i + 1);
}

}  // namespace

RewrittenSql RewriteParams(std::string_view s) {
  RewrittenSql out;
  out.text.reserve(s.size());
  std::size_t i = 0;
  auto copyTo = [&](std::size_t end) {
    out.text.append(s.substr(i, end - i));
    i = end;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\'') {
      // E'...' takes backslash escapes; the E must not end a longer name.
      const bool escaped = i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e') && (i < 2 || !IsNameChar(s[i - 2]));
      copyTo(SkipQuoted(s, i, '\'', escaped));
    } else if (c == '"') {
      copyTo(SkipQuoted(s, i, '"', false));
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      const std::size_t eol = s.find_first_of("\r\n", i);
      copyTo(eol == std::string_view::npos ? s.size() : eol);
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      // Block comments nest in PostgreSQL.
      std::size_t j = i + 2;
      int depth = 1;
      while (j < s.size() && depth > 0) {
        if (s[j] == '/' && j + 1 < s.size() && s[j + 1] == '*') {
          ++depth;
          j += 2;
        } else if (s[j] == '*' && j + 1 < s.size() && s[j + 1] == '/') {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
      copyTo(j);
    } else if (c == '$' && (i == 0 || !IsNameChar(s[i - 1])) && !DollarTag(s, i).empty()) {
      const std::string_view tag = DollarTag(s, i);
      const std::size_t close = s.find(tag, i + tag.size());
      copyTo(close == std::string_view::npos ? s.size() : close + tag.size());
    } else if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
      copyTo(i + 2);
    } else if (c == ':' && i + 1 < s.size() && IsNameStart(s[i + 1])) {
      std::size_t j = i + 1;
      while (j < s.size() && IsNameChar(s[j])) ++j;
      const AnsiString name(s.substr(i + 1, j - i - 1));
      std::size_t number = 0;
      while (number < out.names.size() && !SameText(out.names[number], name)) ++number;
      if (number == out.names.size()) out.names.push_back(name);
      char buf[16];
      const auto r = std::to_chars(buf, buf + sizeof buf, number + 1);
      out.text.push_back('$');
      out.text.append(buf, r.ptr);
      i = j;
    } else {
      out.text.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace pgdb
