/*
 * Scans a file in 64 KiB blocks for a carriage return that no line feed follows, counting line
 * feeds so that the fault names its line. LineFileFault checks the general text-file faults first.
 */
#include "platform/line_ends.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/errors.h"
#include "platform/text_file.h"

namespace wl {

std::string LineEndFault(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw FileError("Cannot open file " + path);
  std::vector<char> block(1 << 16);
  std::int64_t line = 1;
  bool carriageReturn = false;  // the byte before was a carriage return
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < got; ++i) {
      const char c = block[i];
      // The flag carries across blocks, so a carriage return at the end of a block is judged by
      // the next block's first byte.
      if (carriageReturn && c != '\n')
        return "ends its lines with a carriage return alone (line " + std::to_string(line) +
               "): save it with Windows or Unix line ends";
      carriageReturn = c == '\r';
      if (c == '\n') ++line;
    }
  }
  if (in.bad()) throw FileError("Cannot read file " + path);
  return "";
}

std::string LineFileFault(const std::string& path) {
  if (std::string fault = TextFileFault(path); !fault.empty()) return fault;
  return LineEndFault(path);
}

}  // namespace wl
