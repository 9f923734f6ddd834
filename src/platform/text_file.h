#pragma once
// Reading the program's text files: one line at a time, so that memory follows the longest line and what
// the reader keeps, never the size of the file; a UTF-8 byte-order mark before the first line is not
// part of it. Every reader of a text file goes through TextLineReader, and every message that shows a
// text read from a file quotes it through QuotedText.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace wl {

// The three bytes a UTF-8 byte-order mark is made of.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Drops a leading byte-order mark of a text in place; true when there was one.
bool SkipBom(std::string& text);

// A text for a message, between single quotes: whole when it is short, else its first characters, "..."
// and its length, so that a huge or binary token cannot make a huge message:
//   QuotedText("abc") = "'abc'", QuotedText(10485761 nines) = "'9999999999999999999999999999999999999999...'
//   (10485761 characters)". Control characters other than the tab show as "?".
std::string QuotedText(std::string_view text);
// The same without the quotes, for the messages that show a text bare: the text itself when short,
// else "99999... (10485761 characters)".
std::string ShownText(std::string_view text);

// A file a reader cannot take as lines of text. Its text is "File " + path + " " + the fault (and the
// line where there is one), so that every reader's refusal names the file and what is wrong with it.
struct TextFileError : FileError {
  using FileError::FileError;
};

class TextLineReader {
 public:
  // How a line end is read: "\r\n" as a line end (DropCarriageReturn), or only "\n", the carriage return
  // staying at the end of the line (Keep).
  //
  // With DropCarriageReturn the reader also checks that the file is text, for every reader at once: Next
  // throws TextFileError on a line that holds a control character (a zero byte, binary data), on UTF-16
  // text, on a carriage return within a line (line ends of a carriage return alone), and, at the end of
  // a file that held nothing but blanks ("is empty", "holds only a byte-order mark", "holds only blank
  // lines"): none of these is a file any reader takes. Keep reads the bytes as they are, for a file whose
  // reader looks at them itself (the settings file, whose values may end in a carriage return; the batch
  // file, checked whole with TextFileFault first), and leaves every check to that reader.
  enum LineEnds { DropCarriageReturn, Keep };

  TextLineReader() = default;
  explicit TextLineReader(const std::string& path, LineEnds ends = DropCarriageReturn) { Open(path, ends); }

  // Opens the file; false when there is no file of that name. A folder of that name, or a file that
  // cannot be opened (no permission), throws TextFileError saying which.
  bool Open(const std::string& path, LineEnds ends = DropCarriageReturn);
  bool IsOpen() const { return in_.is_open(); }

  // The next line without its line end; false at the end of the file or after a read error (then Failed()).
  // A final line end does not start another line. With DropCarriageReturn, throws TextFileError on a
  // file that is no text (above).
  bool Next(std::string& line);
  // The lines read so far (the number of the line Next gave last).
  std::int64_t LineNo() const { return lineNo_; }
  // Whether the file held nothing at all (or only a byte-order mark); known once Next returned false.
  bool Empty() const { return lineNo_ == 0 && !failed_; }
  // A read error ended the reading.
  bool Failed() const { return failed_; }
  // The number of lines that follow, counted without keeping them, up to `limit` (the count stops at
  // limit + 1: "more than limit"). A read error gives the count so far and sets Failed().
  std::int64_t CountRest(std::int64_t limit);

 private:
  [[noreturn]] void Refuse(const std::string& fault) const;
  void CheckLine(const std::string& line, bool hadBom) const;
  void RefuseIfBlankToTheEnd();

  std::ifstream in_;
  std::string path_;
  LineEnds ends_ = DropCarriageReturn;
  std::int64_t lineNo_ = 0;
  bool failed_ = false;
  bool bom_ = false;      // the file began with a byte-order mark
  bool anyText_ = false;  // a line read so far holds more than blanks
};

// What keeps a file from being read as lines of text, said as the end of a sentence that names the file
// ("<file> " + the fault), or "" when it can be read: "is a folder, not a file", "cannot be opened
// (permission denied)", "is empty", "holds only a byte-order mark", "holds only blank lines", "is UTF-16
// text, not plain text (save it as ANSI or UTF-8 text)", "is not a text file (byte N is the control
// character 0xHH)", "ends its lines with a carriage return alone (line N) ...". Reads the file once, in
// blocks; FileError ("Cannot open file " / "Cannot read file " + path) when there is no such file or it
// cannot be read.
std::string TextFileFault(const std::string& path);

// Throws TextFileError ("File " + path + " is a folder, not a file") when a folder has the file's name: for
// the readers that look whether their file is there before they open it, so that a folder is not told as
// a missing file.
void RefuseFolder(const std::string& path);

// Why a file that exists cannot be opened, as the end of a sentence that names it ("is a folder, not a
// file", "cannot be opened (permission denied)"); "" when it can be opened or does not exist.
std::string OpenFault(const std::string& path);

// The lines of a text file from its start, counted without keeping them, up to limit + 1. FileError
// ("Cannot open file " / "Cannot read file " + path) when the file cannot be opened or read.
std::int64_t CountFileLines(const std::string& path, std::int64_t limit);

}  // namespace wl
