/*
 * Builds JSON text from the inside out, out of pieces that are JSON already. Keys, names and texts
 * pass through JsonString, the one step that escapes; a member joins a key to a finished value,
 * and objects and arrays share one routine that only places separators and blanks. A value given
 * to a member, or an item given to an array, therefore goes out unchecked: the caller must have
 * made it valid JSON.
 */
#include "batch/json_writer.h"

#include <cstdio>

#include "batch/name_text.h"

namespace batch {

namespace {

std::string Bracketed(char open, const std::vector<std::string>& items, char close,
                      JsonLayout layout, int indent) {
  const std::string inner = layout == JsonLayout::kOneLine
                                ? ", "
                                : ",\n" + std::string(static_cast<size_t>(indent) + 2, ' ');
  // An upper bound, so that the text never regrows: two brackets, a separator an item (one more
  // than needed), and the newline and blanks before the closing bracket.
  size_t size = 2 + inner.size() * items.size() + static_cast<size_t>(indent) + 1;
  for (const std::string& item : items) size += item.size();
  std::string out;
  out.reserve(size);
  out += open;
  for (size_t k = 0; k < items.size(); ++k) {
    // The first item of a block stands on a line of its own, as the others do after
    // their comma.
    if (k > 0)
      out += inner;
    else if (layout == JsonLayout::kItemALine)
      out.append(inner, 1);
    out += items[k];
  }
  // This runs for an empty list too, so its brackets stand on two lines.
  if (layout == JsonLayout::kItemALine) {
    out += '\n';
    out.append(static_cast<size_t>(indent), ' ');
  }
  out += close;
  return out;
}

}  // namespace

std::string RawNameText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    unsigned char code = static_cast<unsigned char>(c);
    // "%" is escaped as well ("%25"), or the text "%E9" could not be told from the byte E9.
    if (code < 0x20 || code >= 0x7F || c == '%') {
      out += '%';
      out += kHex[code >> 4];
      out += kHex[code & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::string JsonMember(std::string_view key, std::string_view value) {
  std::string member = JsonString(key);
  member.reserve(member.size() + 2 + value.size());
  member += ": ";
  member += value;
  return member;
}

std::string JsonName(std::string_view key, std::string_view name) {
  std::string fields = JsonMember(key, JsonString(name));
  if (!IsUtf8(name))
    fields += ", " + JsonMember(std::string(key) + "_raw", JsonString(RawNameText(name)));
  return fields;
}

std::string JsonNumberOrNull(std::string_view number) {
  return number.empty() ? "null" : std::string(number);
}

std::string JsonObject(const std::vector<std::string>& members, JsonLayout layout, int indent) {
  return Bracketed('{', members, '}', layout, indent);
}

std::string JsonArray(const std::vector<std::string>& items, JsonLayout layout, int indent) {
  return Bracketed('[', items, ']', layout, indent);
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    unsigned char code = static_cast<unsigned char>(c);
    if (code >= 0x80) {
      // Well-formed UTF-8 goes as it stands; any other byte stands for a character
      // that cannot be known, U+FFFD.
      size_t length = Utf8Length(text.substr(i));
      // A failure passes over one byte only, so the cut-off sequence E2 82 gives two replacement
      // characters.
      if (length == 0) {
        out += "\\ufffd";
      } else {
        out += text.substr(i, length);
        i += length - 1;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (code < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace batch
