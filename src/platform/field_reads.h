#pragma once
// Check first, then change: a command converts every field text it will convert on its way before its
// first change, so that a text that is no number refuses the command while nothing has changed yet.
// The conversion is the very one the command's later step makes (StrToInt, StrToInt64, StrToFloat), so
// the refusal is the message that step would give.
//
// A field's text is converted through the field (FieldFloat, FieldInt, FieldInt64, or a FieldRead made
// from the control), so that a text that does not convert names the field it stands in, as the window
// labels it: "'' is not a valid floating point value in \"Push w from 0\"".
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"

namespace wl {

enum class ReadAs : std::uint8_t { Int, Int64, Float };

struct FieldRead {
  std::string Text;   // the field's text as the step will read it
  ReadAs As;
  std::string Field;  // the field's label, named by the message ("" for a text of no field)

  FieldRead(std::string text, ReadAs as, std::string field = {})
      : Text(std::move(text)), As(as), Field(std::move(field)) {}
  // The control's text as it stands, named by the control's label.
  FieldRead(const Control& field, ReadAs as) : Text(field.ValueText()), As(as), Field(field.Caption()) {}
};

using FieldReads = std::vector<FieldRead>;

// A conversion message with the field it came from: message + " in \"" + field + "\"" (the message alone
// for a text of no field).
std::string InField(std::string_view message, std::string_view field);

// The text of a field converted as its step converts it (blanks trimmed); a text that does not convert
// throws the ConvertError of the number reader, naming the field (InField).
double FieldTextToFloat(std::string_view text, std::string_view field);
std::int32_t FieldTextToInt(std::string_view text, std::string_view field);
std::int64_t FieldTextToInt64(std::string_view text, std::string_view field);

// The same on a control's text (an edit's or a combo box's), named by its label.
double FieldFloat(const Control& field);
std::int32_t FieldInt(const Control& field);
std::int64_t FieldInt64(const Control& field);

// The message of the first text that would not convert ("'abc' is not a valid integer value in \"Max
// iteration\""), or "".
std::string FirstUnreadable(const FieldReads& reads);

// Throws the ConvertError of the first text that would not convert; returns when every one converts.
void ReadAllFirst(const FieldReads& reads);

// Appends reads to a list (the reads of several steps of one command).
void AddReads(FieldReads& to, const FieldReads& more);

// The reads of a run's four-segment schedule over its epochs 1 .. epochs, as each epoch reads it: bound k
// (k = 0, 1, 2) is read when the epoch is past the bounds before it, and the epoch is in segment k when it
// is at most bound k, else in segment 3; the factor of a segment is read by the epochs in it. Bounds are
// read as `boundsAs` (a bound that does not convert ends the epochs' reading there).
FieldReads SegmentScheduleReads(const Control* const (&bounds)[3], const Control* const (&factors)[4],
                                ReadAs boundsAs, int epochs);

}  // namespace wl
