// Root classes of the class library: TObject, TPersistent and Exception.
#pragma once
#include <stdexcept>
#include <string>
#include "vcl/Delegate.h"
#include "vcl/SysTypes.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

class TPersistent : public TObject {
 public:
  // Copies Source into this object; falls back to Source->AssignTo(this).
  virtual void Assign(TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest);
};

// Run-time errors carry a message; user-facing ones hold "Title|Text".
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& msg) : std::runtime_error(msg) {}
  std::string Message() const { return what(); }
};

class EConvertError : public Exception { using Exception::Exception; };
