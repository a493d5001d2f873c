// The exception classes of the class library: `Exception` and the kinds the library raises
// or catches by name. "An exception of the class library" means one derived from
// `Exception`; anything else (std::bad_alloc, ...) is an "other" exception.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "AnsiString.h"

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  AnsiString Message;
};

// An index outside a string or list; message "Range check error".
class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
  using Exception::Exception;
};

// A text that is no number or date.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be read or written.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// An error of the data-access layer (server message, unknown field, ...).
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};
