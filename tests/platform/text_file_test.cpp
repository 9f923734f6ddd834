// The line reader of the text files (byte-order mark, line ends, empty files, counting without keeping)
// and the quoting of texts read from files in messages.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/test_support.h"

namespace wl {
namespace {

TEST(QuotedTextTest, ShortTextsWholeLongOnesByAPrefixAndTheirLength) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "'abc'"},
      {"", "''"},
      {" 1,5\t", "' 1,5\t'"},  // blanks and tabs as they are
      {std::string(40, 'x'), "'" + std::string(40, 'x') + "'"},
      {std::string(41, 'x'), "'" + std::string(40, 'x') + "...' (41 characters)"},
      {std::string(10485761, '9'), "'" + std::string(40, '9') + "...' (10485761 characters)"},
      {std::string("a\0b\x01\x7F", 5), "'a?b?" "?'"},  // control characters would not show
      // A character of several bytes is cut whole: 39 x and a two-byte e-acute at bytes 40 and 41.
      {std::string(39, 'x') + "\xC3\xA9" + "yy", "'" + std::string(39, 'x') + "...' (43 characters)"},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(QuotedText(text), quoted) << text.substr(0, 50);
  EXPECT_EQ(ShownText("abc"), "abc");
  EXPECT_EQ(ShownText(std::string(50, '1')), std::string(40, '1') + "... (50 characters)");
}

class TextLineReaderTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& content) { return temp.Write("f.txt", content); }
  std::vector<std::string> Read(const std::string& content, TextLineReader::LineEnds ends,
                                bool* empty = nullptr) {
    TextLineReader in(Write(content), ends);
    std::vector<std::string> lines;
    for (std::string l; in.Next(l);) lines.push_back(l);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.LineNo(), static_cast<std::int64_t>(lines.size()));
    if (empty) *empty = in.Empty();
    return lines;
  }
  test::TempProgramDir temp{"wl_textfile_"};
};

TEST_F(TextLineReaderTest, LinesOfAFile) {
  using V = std::vector<std::string>;
  const auto D = TextLineReader::DropCarriageReturn;
  const auto K = TextLineReader::Keep;
  struct Case {
    std::string content;
    TextLineReader::LineEnds ends;
    V lines;
    bool empty;
  };
  const Case cases[] = {
      {"", K, {}, true},
      {"\xEF\xBB\xBF", K, {}, true},  // a mark alone is no line (read as written: see below for the check)
      {"\n", K, {""}, false},
      {"\xEF\xBB\xBF\n", K, {""}, false},
      {"a\nb", D, {"a", "b"}, false},  // a last line without its end
      {"a\nb\n", D, {"a", "b"}, false},  // a final line end starts no line
      {"a\r\nb\r\n", D, {"a", "b"}, false},
      {"a\r\nb\r\r\n", K, {"a\r", "b\r\r"}, false},
      {"\xEF\xBB\xBFkey=1\n\xEF\xBB\xBFkey=2\n", D, {"key=1", "\xEF\xBB\xBFkey=2"}, false},  // only before the first
      {"\xEF\xBBkey\n", D, {"\xEF\xBBkey"}, false},  // not a whole mark
  };
  for (const Case& c : cases) {
    bool empty = false;
    EXPECT_EQ(Read(c.content, c.ends, &empty), c.lines) << c.content;
    EXPECT_EQ(empty, c.empty) << c.content;
  }
}

// What keeps a file from being read as text, told the same by the whole-file check and by the line reader
// (which every reader of a text file reads through): the fault names the file, and the reader's the line.
TEST_F(TextLineReaderTest, AFileThatIsNoTextIsRefusedNamingTheFault) {
  const std::string utf16le("\xFF\xFE" "1\0 \0" "2\0\r\0\n\0", 12);
  const std::string utf16be("\0" "1\0 \0" "2\0" "3\0\n", 10);
  struct Case {
    const char* what;
    std::string content;
    std::string fileFault;    // TextFileFault
    std::string readerFault;  // the reader's TextFileError after "File <path> "
  };
  const Case cases[] = {
      {"empty", "", "is empty", "is empty"},
      {"a mark only", "\xEF\xBB\xBF", "holds only a byte-order mark", "holds only a byte-order mark"},
      {"blank lines", " \r\n\t\n\n", "holds only blank lines", "holds only blank lines"},
      {"blank lines after a mark", "\xEF\xBB\xBF\n \n", "holds only blank lines", "holds only blank lines"},
      {"a zero byte in a short first line", std::string("\0" "2\n", 3), "is not a text file (byte 1 is the control character 0x00)",
       "is not a text file (line 1 holds the control character 0x00)"},
      {"a zero byte in a value", std::string("1 2\n3\0" "4 5\n", 10), "is not a text file (byte 6 is the control character 0x00)",
       "is not a text file (line 2 holds the control character 0x00)"},
      {"binary", std::string("GIF89a\x01\0\x01\0", 10), "is not a text file (byte 7 is the control character 0x01)",
       "is not a text file (line 1 holds the control character 0x01)"},
      {"UTF-16 with its mark", utf16le, "is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)",
       "is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)"},
      {"UTF-16 without a mark", utf16be, "is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)",
       "is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)"},
      {"carriage returns alone", "1 2\r3 4\r5 6\r",
       "ends its lines with a carriage return alone (line 1): save it with Windows or Unix line ends",
       "ends its lines with a carriage return alone (line 1): save it with Windows or Unix line ends"},
      {"carriage returns alone further down", "a\r\nb\nc\rd\n",
       "ends its lines with a carriage return alone (line 3): save it with Windows or Unix line ends",
       "ends its lines with a carriage return alone (line 3): save it with Windows or Unix line ends"},
      {"text", "\xEF\xBB\xBF" "1\t2\v\f\r\n\xC3\xA9\n\n", "", ""},
      {"Windows line ends, no last one", "a\r\nb\r", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write(c.content);
    EXPECT_EQ(TextFileFault(path), c.fileFault);
    TextLineReader in(path);
    std::string line, error;
    try {
      while (in.Next(line)) {
      }
    } catch (const TextFileError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.readerFault.empty() ? "" : "File " + path + " " + c.readerFault);
    // Read as written, the same bytes are lines.
    TextLineReader kept(path, TextLineReader::Keep);
    EXPECT_NO_THROW(while (kept.Next(line)) {});
  }
}

// A folder in a file's place, and a file the process may not open, are told apart from a file that is not
// there (which the reader's caller tells in its own words).
TEST_F(TextLineReaderTest, AFolderOrAFileThatCannotBeOpenedIsSaidWhich) {
  const std::string folder = temp.Str() + "/sub.txt";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(TextFileFault(folder), "is a folder, not a file");
  EXPECT_EQ(OpenFault(folder), "is a folder, not a file");
  TextLineReader in;
  try {
    in.Open(folder);
    ADD_FAILURE() << "a folder was opened";
  } catch (const TextFileError& e) {
    EXPECT_EQ(std::string(e.what()), "File " + folder + " is a folder, not a file");
  }
  EXPECT_FALSE(in.Open(temp.Str() + "/none.txt"));
  EXPECT_EQ(OpenFault(temp.Str() + "/none.txt"), "");

  const std::string locked = Write("1 2\n");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  if (::access(locked.c_str(), R_OK) == 0) {
    // Run as root: every file opens, and there is no refused file to make.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "this process may open any file";
  }
  EXPECT_EQ(OpenFault(locked), "cannot be opened (permission denied)");
  EXPECT_EQ(TextFileFault(locked), "cannot be opened (permission denied)");
  EXPECT_THROW(in.Open(locked), TextFileError);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(TextLineReaderTest, CountsLinesUpToALimit) {
  struct Case {
    std::string content;
    std::int64_t limit, count;
  };
  const Case cases[] = {
      {"", 5, 0},         {"\xEF\xBB\xBF", 5, 0}, {"a", 5, 1},       {"a\n", 5, 1},
      {"a\nb", 5, 2},     {"\n\n\n", 5, 3},       {"a\nb\nc\n", 2, 3},  // more than the limit: limit + 1
      {std::string(200000, '\n'), 10, 11},        {std::string(200000, '\n'), 300000, 200000},
  };
  for (const Case& c : cases) EXPECT_EQ(CountFileLines(Write(c.content), c.limit), c.count) << c.content.size();
  // After lines read, the rest is counted.
  TextLineReader in(Write("h\n1\n2\n3"));
  std::string first;
  ASSERT_TRUE(in.Next(first));
  EXPECT_EQ(in.CountRest(10), 3);
  EXPECT_THROW(CountFileLines(temp.Str() + "/none.txt", 1), FileError);
  // A folder where the file should be cannot be read.
  EXPECT_THROW(CountFileLines(temp.Str(), 1), FileError);
}

}  // namespace
}  // namespace wl
