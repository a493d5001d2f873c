// printf-style formatting checked at run time; numbers are written by to_chars, so no
// locale takes part.
#include "Sprintf.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Exceptions.h"

namespace {

struct Directive {
  bool left = false, zero = false, plus = false, space = false;
  std::size_t width = 0;
  long precision = -1;  // none
  int length = 0;        // count of 'l' modifiers
};

[[noreturn]] void Bad(std::string_view format) {
  throw EConvertError("Format '" + AnsiString(format) + "' invalid or incompatible with argument");
}

// Pads `body` (after an optional sign or prefix `lead`) to the field width.
void Emit(AnsiString& out, const Directive& dir, std::string_view lead, std::string_view body, bool zeroPad) {
  const std::size_t len = lead.size() + body.size();
  const std::size_t fill = dir.width > len ? dir.width - len : 0;
  if (dir.left) {
    out.append(lead);
    out.append(body);
    out.append(fill, ' ');
  } else if (zeroPad) {
    out.append(lead);
    out.append(fill, '0');
    out.append(body);
  } else {
    out.append(fill, ' ');
    out.append(lead);
    out.append(body);
  }
}

std::string_view SignLead(const Directive& dir, bool negative) {
  if (negative) return "-";
  if (dir.plus) return "+";
  if (dir.space) return " ";
  return "";
}

// An int argument of %u or %x is read as the C function reads its unsigned int; with
// "l" modifiers the full 64 bits count.
unsigned long long AsUnsigned(long long v, const Directive& dir) {
  if (dir.length == 0 && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<unsigned>::max())
    return static_cast<unsigned>(v);
  return static_cast<unsigned long long>(v);
}

std::string Digits(unsigned long long v, int base, bool upper) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, base);
  std::string s(buf, r.ptr);
  if (upper)
    for (char& c : s)
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

void Integer(AnsiString& out, const Directive& dir, bool negative, std::string digits) {
  if (dir.precision >= 0) {
    if (dir.precision == 0 && digits == "0") digits.clear();
    if (digits.size() < static_cast<std::size_t>(dir.precision))
      digits.insert(0, static_cast<std::size_t>(dir.precision) - digits.size(), '0');
  }
  Emit(out, dir, SignLead(dir, negative), digits, dir.zero && dir.precision < 0);
}

void Fixed(AnsiString& out, const Directive& dir, double v) {
  const long prec = dir.precision < 0 ? 6 : dir.precision;
  const bool negative = std::signbit(v);
  const double mag = std::fabs(v);
  if (!std::isfinite(mag)) {
    Emit(out, dir, SignLead(dir, negative && !std::isnan(v)), std::isnan(v) ? "nan" : "inf", false);
    return;
  }
  // Correctly rounded from the exact binary value, as the C function writes it.
  std::string buf(static_cast<std::size_t>(prec) + 330, '\0');
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::fixed,
                               static_cast<int>(prec));
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  Emit(out, dir, SignLead(dir, negative), buf, dir.zero);
}

}  // namespace

AnsiString SprintfV(std::string_view format, const std::vector<SprintfArg>& args) {
  AnsiString out;
  std::size_t next = 0;
  std::size_t i = 0;
  auto arg = [&]() -> const SprintfArg& {
    if (next >= args.size()) Bad(format);
    return args[next++];
  };
  while (i < format.size()) {
    const char c = format[i++];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i >= format.size()) Bad(format);
    if (format[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    Directive dir;
    for (; i < format.size(); ++i) {
      const char f = format[i];
      if (f == '-') dir.left = true;
      else if (f == '0') dir.zero = true;
      else if (f == '+') dir.plus = true;
      else if (f == ' ') dir.space = true;
      else break;
    }
    auto number = [&]() {
      std::size_t v = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        v = v * 10 + static_cast<std::size_t>(format[i++] - '0');
        if (v > 100000) Bad(format);  // no field of this library is that wide
      }
      return v;
    };
    dir.width = number();
    if (i < format.size() && format[i] == '.') {
      ++i;
      dir.precision = static_cast<long>(number());
    }
    while (i < format.size() && (format[i] == 'l' || format[i] == 'h')) {
      if (format[i] == 'l') ++dir.length;
      ++i;
    }
    if (i >= format.size()) Bad(format);
    const char conv = format[i++];
    switch (conv) {
      case 's': {
        const auto* s = std::get_if<std::string_view>(&arg());
        if (!s) Bad(format);
        std::string_view v = *s;
        if (dir.precision >= 0 && v.size() > static_cast<std::size_t>(dir.precision))
          v = v.substr(0, static_cast<std::size_t>(dir.precision));
        Emit(out, dir, "", v, false);
        break;
      }
      case 'd':
      case 'i': {
        const auto* v = std::get_if<long long>(&arg());
        if (!v) Bad(format);
        const bool negative = *v < 0;
        const unsigned long long mag = negative ? 0 - static_cast<unsigned long long>(*v)
                                                : static_cast<unsigned long long>(*v);
        Integer(out, dir, negative, Digits(mag, 10, false));
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const auto* v = std::get_if<long long>(&arg());
        if (!v) Bad(format);
        Directive unsignedDir = dir;
        unsignedDir.plus = unsignedDir.space = false;
        Integer(out, unsignedDir, false, Digits(AsUnsigned(*v, dir), conv == 'u' ? 10 : 16, conv == 'X'));
        break;
      }
      case 'c': {
        const auto* v = std::get_if<long long>(&arg());
        if (!v) Bad(format);
        const char ch = static_cast<char>(static_cast<unsigned char>(*v & 0xFF));
        Emit(out, dir, "", std::string_view(&ch, 1), false);
        break;
      }
      case 'f':
      case 'F': {
        const auto* v = std::get_if<double>(&arg());
        if (!v) Bad(format);
        Fixed(out, dir, *v);
        break;
      }
      default:
        Bad(format);
    }
  }
  return out;
}
