#include "platform/text_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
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

// The faults of a file that is no text, as the end of a sentence that names the file.
const char* const kUtf16Fault = "is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)";
const char* const kFolderFault = "is a folder, not a file";

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// A byte no text holds: a control character other than the blanks, or DEL.
bool IsControl(unsigned char c) { return (c < 0x20 && !IsBlank(c)) || c == 0x7F; }

std::string Hex(unsigned char c) {
  static const char* const hex = "0123456789ABCDEF";
  return std::string("0x") + hex[c >> 4] + hex[c & 15];
}

std::string CarriageReturnFault(std::int64_t line) {
  return "ends its lines with a carriage return alone (line " + std::to_string(line) +
         "): save it with Windows or Unix line ends";
}

// Text of two bytes a character has its zero bytes on one side only, and many of them.
bool LooksLikeUtf16(std::uint64_t zerosEven, std::uint64_t zerosOdd, std::uint64_t bytes) {
  return zerosEven + zerosOdd >= 2 && ((zerosEven == 0 && zerosOdd * 4 >= bytes) || (zerosOdd == 0 && zerosEven * 4 >= bytes));
}
// The same for one line, which is short: a zero byte beside nearly every other byte, two at least.
bool LineLooksLikeUtf16(std::uint64_t zerosEven, std::uint64_t zerosOdd, std::uint64_t bytes) {
  const std::uint64_t zeros = zerosEven + zerosOdd;
  return (zerosEven == 0 || zerosOdd == 0) && zeros >= 2 && zeros * 2 + 1 >= bytes;
}

bool StartsUtf16Mark(std::string_view text) {
  return text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

}  // namespace

void RefuseFolder(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw TextFileError("File " + path + " " + kFolderFault);
}

std::string OpenFault(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return kFolderFault;
  std::ifstream probe(path, std::ios::binary);
  if (probe.is_open()) return "";
  const int err = errno;
  if (!std::filesystem::exists(path, ec)) return "";
  if (err == EACCES || err == EPERM) return "cannot be opened (permission denied)";
  std::string why = err ? std::strerror(err) : "no reason given";
  if (!why.empty() && why[0] >= 'A' && why[0] <= 'Z') why[0] = static_cast<char>(why[0] - 'A' + 'a');
  return "cannot be opened (" + why + ")";
}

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
  path_ = path;
  ends_ = ends;
  lineNo_ = 0;
  failed_ = false;
  bom_ = false;
  anyText_ = false;
  // A folder opens as a file on some systems and then reads as nothing.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) Refuse(kFolderFault);
  in_.open(path, std::ios::binary);
  if (in_.is_open()) return true;
  if (const std::string fault = OpenFault(path); !fault.empty()) Refuse(fault);
  return false;
}

void TextLineReader::Refuse(const std::string& fault) const { throw TextFileError("File " + path_ + " " + fault); }

void TextLineReader::CheckLine(const std::string& line, bool hadBom) const {
  if (lineNo_ == 1 && !hadBom && StartsUtf16Mark(line)) Refuse(kUtf16Fault);
  std::uint64_t zerosEven = 0, zerosOdd = 0;
  std::size_t control = line.size();
  bool loneReturn = false, text = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == 0) ++(i % 2 ? zerosOdd : zerosEven);
    if (control == line.size() && IsControl(c)) control = i;
    loneReturn = loneReturn || c == '\r';
    text = text || !IsBlank(c);
  }
  if (control < line.size()) {
    // UTF-16 text read as bytes: its first line has a zero byte beside every other character (the line
    // that follows starts with the zero byte of the line end).
    if (lineNo_ == 1 && LineLooksLikeUtf16(zerosEven, zerosOdd, line.size())) Refuse(kUtf16Fault);
    Refuse("is not a text file (line " + std::to_string(lineNo_) + " holds the control character " +
           Hex(static_cast<unsigned char>(line[control])) + ")");
  }
  // A carriage return within a line of text: lines ended by a carriage return alone, read as one.
  if (loneReturn && text) Refuse(CarriageReturnFault(lineNo_));
}

bool TextLineReader::Next(std::string& line) {
  if (!in_.is_open() || failed_) return false;
  const bool checked = ends_ == DropCarriageReturn;
  if (!std::getline(in_, line)) {
    failed_ = in_.bad();
    // A file that held nothing to read is refused as such, rather than taken as a file of no entries.
    if (checked && !failed_ && !anyText_)
      Refuse(lineNo_ > 0 ? "holds only blank lines" : bom_ ? "holds only a byte-order mark" : "is empty");
    return false;
  }
  bool hadBom = false;
  if (lineNo_ == 0) {
    hadBom = bom_ = SkipBom(line);
    if (hadBom && line.empty() && in_.eof()) {  // only the mark
      if (checked) Refuse("holds only a byte-order mark");
      return false;
    }
  }
  ++lineNo_;
  if (checked) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    CheckLine(line, hadBom);
    if (!anyText_) {
      anyText_ = std::any_of(line.begin(), line.end(), [](char c) { return !IsBlank(static_cast<unsigned char>(c)); });
      if (!anyText_) RefuseIfBlankToTheEnd();
    }
  }
  return true;
}

// Before the first line of text, a blank line is looked past: a file of blank lines is refused as such
// before its reader takes the first for an empty entry. The reading goes on where it was.
void TextLineReader::RefuseIfBlankToTheEnd() {
  const std::streampos at = in_.tellg();
  if (at == std::streampos(-1)) return;
  std::string ahead;
  bool text = false;
  while (!text && std::getline(in_, ahead))
    text = std::any_of(ahead.begin(), ahead.end(), [](char c) { return !IsBlank(static_cast<unsigned char>(c)); });
  const bool bad = in_.bad();
  in_.clear();
  in_.seekg(at);
  if (!text && !bad) Refuse("holds only blank lines");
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
  if (const std::string fault = OpenFault(path); !fault.empty()) return fault;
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
  // A carriage return that no line feed follows: the line it ends (1-based), 0 for none.
  std::uint64_t lines = 1, loneReturnLine = 0;
  bool afterReturn = false;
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
      const bool blank = IsBlank(c);
      if (afterReturn && c != '\n' && loneReturnLine == 0) loneReturnLine = lines;
      afterReturn = c == '\r';
      if (c == '\n') ++lines;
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
  if (size == 0) return "is empty";
  if (StartsUtf16Mark(first)) return kUtf16Fault;
  if (control && LooksLikeUtf16(zerosEven, zerosOdd, head)) return kUtf16Fault;
  if (control)
    return "is not a text file (byte " + std::to_string(controlAt + 1) + " is the control character " +
           Hex(controlByte) + ")";
  const bool bom = first == kUtf8Bom;
  if (bom && size == kUtf8Bom.size()) return "holds only a byte-order mark";
  // Bytes above 0x7F at the start that are no byte-order mark are text.
  if (!bom)
    for (char c : first)
      if (static_cast<unsigned char>(c) > 0x7F) blankOnly = false;
  if (blankOnly) return "holds only blank lines";
  if (loneReturnLine != 0) return CarriageReturnFault(static_cast<std::int64_t>(loneReturnLine));
  return "";
}

}  // namespace wl
