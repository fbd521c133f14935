/*
 * Keeps one static empty string, so a success's message() can return a reference.
 */
#include "base/outcome.h"

namespace base {

const std::string& NoMessage() {
  static const std::string kNone;
  return kNone;
}

}  // namespace base
