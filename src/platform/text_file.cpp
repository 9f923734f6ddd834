#include "platform/text_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/numfmt.h"

namespace wl {

namespace {

// The most characters of a text a message shows.
constexpr std::size_t kQuotedMost = 40;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool SkipBom(std::string& text) {
  if (text.compare(0, kUtf8Bom.size(), kUtf8Bom) != 0) return false;
  text.erase(0, kUtf8Bom.size());
  return true;
}

namespace {

// The shown part of a text (control characters but the tab as "?"), between `open` and `close`, and its
// length when it was cut.
std::string Shown(std::string_view text, const char* open, const char* close) {
  std::size_t shown = text.size();
  if (shown > kQuotedMost) {
    shown = kQuotedMost;
    // A character of several bytes is shown whole or not at all.
    while (shown > 0 && IsContinuationByte(text[shown])) --shown;
  }
  std::string q(open);
  for (std::size_t i = 0; i < shown; ++i) {
    const char c = text[i];
    q += (static_cast<unsigned char>(c) < ' ' && c != '\t') || c == '\x7F' ? '?' : c;
  }
  if (shown < text.size()) q += "...";
  q += close;
  if (shown < text.size()) q += " (" + IntToStr(static_cast<std::int64_t>(text.size())) + " characters)";
  return q;
}

}  // namespace

std::string QuotedText(std::string_view text) { return Shown(text, "'", "'"); }

std::string ShownText(std::string_view text) { return Shown(text, "", ""); }

bool TextLineReader::Open(const std::string& path, LineEnds ends) {
  in_.close();
  in_.clear();
  ends_ = ends;
  lineNo_ = 0;
  failed_ = false;
  in_.open(path, std::ios::binary);
  return in_.is_open();
}

bool TextLineReader::Next(std::string& line) {
  if (!in_.is_open() || failed_) return false;
  if (!std::getline(in_, line)) {
    failed_ = in_.bad();
    return false;
  }
  if (lineNo_ == 0 && SkipBom(line) && line.empty() && in_.eof()) return false;  // only the mark
  ++lineNo_;
  if (ends_ == DropCarriageReturn && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::int64_t TextLineReader::CountRest(std::int64_t limit) {
  if (!in_.is_open() || failed_) return 0;
  if (lineNo_ == 0) {
    // A byte-order mark alone is no line.
    std::array<char, 3> head{};
    in_.read(head.data(), head.size());
    const auto got = in_.gcount();
    const bool bom = got == 3 && std::string_view(head.data(), 3) == kUtf8Bom;
    in_.clear();
    in_.seekg(bom ? 3 : 0, std::ios::beg);
  }
  std::array<char, 1 << 16> chunk{};
  std::int64_t count = 0;
  bool open = false;  // characters after the last line end
  while (count <= limit && in_) {
    in_.read(chunk.data(), chunk.size());
    const auto got = static_cast<std::size_t>(in_.gcount());
    for (std::size_t i = 0; i < got; ++i) {
      if (chunk[i] == '\n') {
        ++count;
        open = false;
      } else {
        open = true;
      }
    }
  }
  if (in_.bad()) failed_ = true;
  if (open && count <= limit) ++count;
  lineNo_ += count;
  return std::min(count, limit + 1);
}

std::int64_t CountFileLines(const std::string& path, std::int64_t limit) {
  TextLineReader in;
  if (!in.Open(path)) throw FileError("Cannot open file " + path);
  const std::int64_t n = in.CountRest(limit);
  if (in.Failed()) throw FileError("Cannot read file " + path);
  return n;
}

std::string TextFileFault(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw FileError("Cannot open file " + path);
  std::vector<char> block(1 << 16);
  std::uint64_t size = 0;
  std::string first;  // the first three bytes
  bool blankOnly = true;
  // Zero bytes at even and at odd offsets among the first bytes: text of two bytes a character has its
  // zero bytes on one side only.
  constexpr std::uint64_t kHead = 512;
  std::uint64_t zerosEven = 0, zerosOdd = 0, head = 0;
  std::uint64_t controlAt = 0;
  unsigned char controlByte = 0;
  bool control = false;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < got; ++i) {
      const auto c = static_cast<unsigned char>(block[i]);
      const std::uint64_t offset = size + i;
      if (offset < 3) first += static_cast<char>(c);
      if (offset < kHead) {
        ++head;
        if (c == 0) ++(offset % 2 ? zerosOdd : zerosEven);
      }
      const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
      // The bytes of a byte-order mark (all above 0x7F) are told apart once the first three are known.
      if (!blank && !(offset < 3 && c > 0x7F)) blankOnly = false;
      if (!control && ((c < 0x20 && !blank) || c == 0x7F)) {
        control = true;
        controlAt = offset;
        controlByte = c;
      }
    }
    size += got;
  }
  if (in.bad()) throw FileError("Cannot read file " + path);
  const std::string utf16 = "is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)";
  if (size == 0) return "is empty";
  if (first.size() >= 2 && ((first[0] == '\xFF' && first[1] == '\xFE') || (first[0] == '\xFE' && first[1] == '\xFF')))
    return utf16;
  if (control && ((zerosEven == 0 && zerosOdd * 4 >= head) || (zerosOdd == 0 && zerosEven * 4 >= head))) return utf16;
  if (control) {
    static const char* const hex = "0123456789ABCDEF";
    return "is not a text file (byte " + std::to_string(controlAt + 1) + " is the control character 0x" +
           hex[controlByte >> 4] + hex[controlByte & 15] + ")";
  }
  const bool bom = first == kUtf8Bom;
  if (bom && size == kUtf8Bom.size()) return "holds only a byte-order mark";
  // Bytes above 0x7F at the start that are no byte-order mark are text.
  if (!bom)
    for (char c : first)
      if (static_cast<unsigned char>(c) > 0x7F) blankOnly = false;
  if (blankOnly) return "holds only blank lines";
  return "";
}

}  // namespace wl
