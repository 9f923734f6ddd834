/*
 * Turns script text into checked lines. ParseScript cuts the text at line feeds, drops a trailing
 * carriage return, numbers every physical line from 1, and passes each line to Tokenize and then
 * CheckSyntax. Blank and comment-only lines are skipped but still counted, so the numbers match
 * the source. A ScriptError from either step is rethrown as a ParseError carrying the line's
 * number and text, and parsing stops at that line. The number parsers are also called by the
 * runner, which parses arguments again that this check has already accepted.
 */
#include "script_parser.h"

#include <algorithm>
#include <array>

#include "platform/numfmt.h"

namespace wl::script {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// False on an empty view, and true only for ASCII digits, so a sign or a blank fails; ParseSeed
// and ParseClock rely on this.
bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

[[noreturn]] void Bad(const std::string& what) { throw ScriptError(what); }

// The count includes the command itself: "click NAME" is 2 tokens.
void Arity(const Line& l, std::size_t tokens, const char* usage) {
  if (l.Tokens.size() != tokens) Bad(std::string("wrong number of tokens; the form is: ") + usage);
}

// A quoted "" gives an empty token text, which is refused as a path; callers run Arity first, so
// token i exists.
void NotEmpty(const Line& l, std::size_t i) {
  if (l.Arg(i).empty()) Bad("an empty path");
}

void CheckAnswer(const Line& l) {
  // This first test guards Arg(1); "answer open" alone then fails the Arity below with the
  // narrower form.
  if (l.Tokens.size() < 2) Bad("wrong number of tokens; the form is: answer open PATH|cancel, answer save PATH|cancel "
                               "or answer yes|no|ok|cancel");
  const std::string& kind = l.Arg(1);
  if (kind == "open" || kind == "save") {
    Arity(l, 3, "answer open|save PATH|cancel");
    // A bare "cancel" passes here like any path; the runner tells the two apart by Token::Quoted.
    NotEmpty(l, 2);
  } else if (kind == "yes" || kind == "no" || kind == "ok" || kind == "cancel") {
    Arity(l, 2, "answer yes|no|ok|cancel");
  } else {
    Bad("unknown answer '" + kind + "': open, save, yes, no, ok or cancel");
  }
}

void CheckExpect(const Line& l) {
  if (l.Tokens.size() < 2) Bad("expect what? (message, message-containing, no-message, question, text, value, "
                               "checked, unchecked, enabled, disabled, file, no-file, line, editor, unchanged)");
  const std::string& what = l.Arg(1);
  if (what == "message") return Arity(l, 3, "expect message TEXT");
  if (what == "message-containing") return Arity(l, 3, "expect message-containing TEXT");
  if (what == "no-message") return Arity(l, 2, "expect no-message");
  if (what == "question") return Arity(l, 3, "expect question TEXT");
  if (what == "text") return Arity(l, 4, "expect text CONTROL TEXT");
  if (what == "value") {
    Arity(l, 5, "expect value CONTROL OP NUMBER");
    if (!IsComparison(l.Arg(3))) Bad("unknown comparison '" + l.Arg(3) + "': one of < <= = >= >");
    // The number is parsed only to refuse a bad one; the runner parses it again when it compares.
    double x = 0;
    if (!TryStrToFloat(l.Arg(4), x)) Bad("'" + l.Arg(4) + "' is not a number");
    return;
  }
  if (what == "checked" || what == "unchecked" || what == "enabled" || what == "disabled")
    return Arity(l, 3, "expect checked|unchecked|enabled|disabled CONTROL");
  if (what == "file") {
    // Three tokens, or five with "contains" fourth; any other shape reaches Arity(3) and fails,
    // e.g. five tokens with "has" fourth.
    if (l.Tokens.size() != 5 || l.Arg(3) != "contains") Arity(l, 3, "expect file PATH or expect file PATH contains TEXT");
    return NotEmpty(l, 2);
  }
  if (what == "no-file") {
    Arity(l, 3, "expect no-file PATH");
    return NotEmpty(l, 2);
  }
  if (what == "line") {
    Arity(l, 5, "expect line PATH N TEXT");
    NotEmpty(l, 2);
    int n = 0;
    // ParseIndex accepts a sign, so 0 and negative numbers are refused here.
    if (!ParseIndex(l.Arg(3), n) || n < 1) Bad("'" + l.Arg(3) + "' is not a line number (1, 2, ...)");
    return;
  }
  if (what == "editor") {
    Arity(l, 3, "expect editor PATH");
    return NotEmpty(l, 2);
  }
  if (what == "unchanged") return Arity(l, 2, "expect unchanged");
  Bad("unknown expectation '" + what + "'");
}

}  // namespace

// Blanks are only space and tab. A '#' starts a comment only where a token would begin, so inside
// a bare or quoted token it is text. A backslash escapes only a quote and otherwise stays a
// backslash; a quoted "" gives an empty token with Quoted set.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> out;
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n || line[i] == '#') break;
    Token t;
    if (line[i] == '"') {
      t.Quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        // A backslash just before the last quote is taken as an escape: "abc\" keeps the quote as
        // text and ends unterminated.
        if (line[i] == '\\' && i + 1 < n && line[i + 1] == '"') {
          t.Text += '"';
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.Text += line[i++];
        }
      }
      if (!closed) Bad("unterminated quote");
      // "ab"cd is refused rather than read as one token or two.
      if (i < n && !IsBlank(line[i])) Bad("a blank must follow the closing quote");
    } else {
      while (i < n && !IsBlank(line[i])) {
        if (line[i] == '"') Bad("a double quote inside a token; quote the whole token");
        t.Text += line[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Command() reads Tokens[0]; ParseScript calls this only for lines that have at least one token.
void CheckSyntax(const Line& l) {
  const std::string& cmd = l.Command();
  if (cmd == "copy") {
    Arity(l, 3, "copy SRC DST");
    NotEmpty(l, 1);
    return NotEmpty(l, 2);
  }
  if (cmd == "set") return Arity(l, 3, "set CONTROL TEXT");
  if (cmd == "check") return Arity(l, 2, "check CONTROL");
  if (cmd == "uncheck") return Arity(l, 2, "uncheck CONTROL");
  if (cmd == "click") return Arity(l, 2, "click NAME");
  if (cmd == "updown") {
    Arity(l, 3, "updown CONTROL up|down");
    if (l.Arg(2) != "up" && l.Arg(2) != "down") Bad("unknown arrow '" + l.Arg(2) + "': up or down");
    return;
  }
  if (cmd == "start") return Arity(l, 1, "start");
  if (cmd == "exit") return Arity(l, 1, "exit");
  if (cmd == "remember") return Arity(l, 1, "remember");
  if (cmd == "answer") return CheckAnswer(l);
  if (cmd == "expect") return CheckExpect(l);
  int index = 0;
  if (cmd == "select") {
    Arity(l, 3, "select CONTROL INDEX");
    if (!ParseIndex(l.Arg(2), index)) Bad("'" + l.Arg(2) + "' is not an index");
    return;
  }
  if (cmd == "press") {
    // press WINDOW X Y [right] [ctrl]: the left button unless "right".
    const char* usage = "press WINDOW X Y [right] [ctrl]";
    // Outside 4 to 6 tokens, Arity(4) fails with the usage text.
    if (l.Tokens.size() < 4 || l.Tokens.size() > 6) Arity(l, 4, usage);
    int x = 0, y = 0;
    if (!ParseIndex(l.Arg(2), x)) Bad("'" + l.Arg(2) + "' is not a picture coordinate");
    if (!ParseIndex(l.Arg(3), y)) Bad("'" + l.Arg(3) + "' is not a picture coordinate");
    // Modifiers may not repeat and "right" must come before "ctrl": "right ctrl", "right" and
    // "ctrl" pass, "ctrl right" fails.
    bool right = false, ctrl = false;
    for (std::size_t i = 4; i < l.Tokens.size(); ++i) {
      const std::string& m = l.Arg(i);
      if (m == "right" && !right && !ctrl)
        right = true;
      else if (m == "ctrl" && !ctrl)
        ctrl = true;
      else
        Bad("unknown or misplaced '" + m + "'; the form is: " + usage);
    }
    return;
  }
  if (cmd == "page") {
    Arity(l, 2, "page INDEX");
    if (!ParseIndex(l.Arg(1), index)) Bad("'" + l.Arg(1) + "' is not an index");
    return;
  }
  if (cmd == "seed") {
    Arity(l, 2, "seed N");
    std::uint32_t seed = 0;
    // ParseSeed allows digits only, so a negative seed is refused here.
    if (!ParseSeed(l.Arg(1), seed)) Bad("'" + l.Arg(1) + "' is not a seed (0 to 4294967295)");
    return;
  }
  if (cmd == "clock") {
    Arity(l, 3, "clock HH:MM:SS.mmm DAY");
    std::int64_t ms = 0;
    if (!ParseClock(l.Arg(1), ms)) Bad("'" + l.Arg(1) + "' is not a time of day HH:MM:SS.mmm");
    int day = 0;
    // Day 366 is allowed for leap years.
    if (!ParseIndex(l.Arg(2), day) || day < 1 || day > 366) Bad("'" + l.Arg(2) + "' is not a day of the year (1 to 366)");
    return;
  }
  Bad("unknown command '" + cmd + "'");
}

std::vector<Line> ParseScript(std::string_view text) {
  std::vector<Line> lines;
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // Accepts CRLF line ends.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line l;
    l.Number = number;
    l.Source = std::string(raw);
    try {
      l.Tokens = Tokenize(raw);
      // The number was already counted, so later lines keep their source numbers.
      if (l.Tokens.empty()) continue;
      CheckSyntax(l);
    } catch (const ScriptError& e) {
      throw ParseError(number, l.Source, e.what());
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

bool ParseIndex(std::string_view text, int& out) {
  std::int32_t v = 0;
  // Blanks are refused before TryStrToInt is asked, so " 3" is never an index, whatever that
  // function allows.
  if (text.empty() || text.find_first_of(" \t") != std::string_view::npos || !TryStrToInt(text, v)) return false;
  out = v;
  return true;
}

bool ParseSeed(std::string_view text, std::uint32_t& out) {
  // Ten digits at most keeps StrToInt64 well inside int64; "4294967296" has ten digits and is
  // refused by the bound below.
  if (!IsDigits(text) || text.size() > 10) return false;
  const std::int64_t v = StrToInt64(text);
  if (v > 4294967295LL) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

bool ParseClock(std::string_view t, std::int64_t& ms) {
  // HH:MM:SS.mmm
  if (t.size() != 12 || t[2] != ':' || t[5] != ':' || t[8] != '.') return false;
  const std::array<std::string_view, 4> parts = {t.substr(0, 2), t.substr(3, 2), t.substr(6, 2), t.substr(9, 3)};
  for (auto p : parts)
    if (!IsDigits(p)) return false;
  const std::int64_t h = StrToInt64(parts[0]), m = StrToInt64(parts[1]), s = StrToInt64(parts[2]),
                     milli = StrToInt64(parts[3]);
  if (h > 23 || m > 59 || s > 59) return false;
  ms = ((h * 60 + m) * 60 + s) * 1000 + milli;
  return true;
}

bool IsComparison(std::string_view op) { return op == "<" || op == "<=" || op == "=" || op == ">=" || op == ">"; }

// Only the double quote is escaped; every other character, a backslash included, is copied as it
// is.
std::string Quote(std::string_view text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"') q += '\\';
    q += c;
  }
  return q + '"';
}

}  // namespace wl::script
