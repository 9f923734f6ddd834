/*
 * Converts field texts to numbers so that a failed conversion names the field, and collects the
 * reads a command will make so they can all be checked before it changes anything. The
 * FieldTextTo* functions pass the reader's conversions through Named, which rethrows a
 * ConvertError with InField's suffix, and FieldFloat, FieldInt and FieldInt64 feed a control's
 * text and caption to them. FirstUnreadable runs each FieldRead through the same conversions and
 * returns the first message, which ReadAllFirst throws. SegmentScheduleReads builds the list of
 * reads that a four-segment schedule makes.
 */
#include "platform/field_reads.h"

#include <cmath>
#include <set>

#include "platform/errors.h"
#include "platform/numfmt.h"

namespace wl {

std::string InField(std::string_view message, std::string_view field) {
  std::string m(message);
  // An empty field leaves the message as it is; with field "Rate" the message gains the suffix in
  // "Rate".
  if (!field.empty()) ((m += " in \"") += field) += '"';
  return m;
}

namespace {

// The number reader's conversion, its message naming the field.
template <class Convert>
auto Named(Convert convert, std::string_view text, std::string_view field) {
  try {
    return convert(text);
  } catch (const ConvertError& e) {
    // The reader's own message is kept and the field is appended to it; an exception other than
    // ConvertError passes through unchanged.
    throw ConvertError(InField(e.what(), field));
  }
}

}  // namespace

double FieldTextToFloat(std::string_view text, std::string_view field) {
  return Named([](std::string_view t) { return StrToFloat(t); }, text, field);
}

std::int32_t FieldTextToInt(std::string_view text, std::string_view field) {
  return Named([](std::string_view t) { return StrToInt(t); }, text, field);
}

std::int64_t FieldTextToInt64(std::string_view text, std::string_view field) {
  return Named([](std::string_view t) { return StrToInt64(t); }, text, field);
}

double FieldFloat(const Control& field) { return FieldTextToFloat(field.ValueText(), field.Caption()); }
std::int32_t FieldInt(const Control& field) { return FieldTextToInt(field.ValueText(), field.Caption()); }
std::int64_t FieldInt64(const Control& field) { return FieldTextToInt64(field.ValueText(), field.Caption()); }

std::string FirstUnreadable(const FieldReads& reads) {
  for (const FieldRead& r : reads) {
    try {
      switch (r.As) {
        // The converted value is dropped, because only whether the conversion throws matters here.
        case ReadAs::Int: FieldTextToInt(r.Text, r.Field); break;
        case ReadAs::Int64: FieldTextToInt64(r.Text, r.Field); break;
        case ReadAs::Float: FieldTextToFloat(r.Text, r.Field); break;
      }
    } catch (const ConvertError& e) {
      return e.what();
    }
  }
  // An empty list, or one whose texts all convert, gives "", which ReadAllFirst takes as passing.
  return "";
}

void ReadAllFirst(const FieldReads& reads) {
  if (const std::string m = FirstUnreadable(reads); !m.empty()) throw ConvertError(m);
}

void AddReads(FieldReads& to, const FieldReads& more) { to.insert(to.end(), more.begin(), more.end()); }

FieldReads SegmentScheduleReads(const Control* const (&bounds)[3], const Control* const (&factors)[4],
                                ReadAs boundsAs, int epochs) {
  // The segment of an epoch changes only where it passes a bound: the first and last epochs and those on
  // either side of each bound stand for every epoch of the run.
  std::set<long long> epochsRead;
  // Epochs outside 1 .. epochs are dropped, and the set removes duplicates and keeps the epochs in
  // ascending order.
  auto add = [&](double e) {
    if (e >= 1 && e <= epochs) epochsRead.insert(static_cast<long long>(e));
  };
  add(1);
  add(epochs);
  for (const Control* b : bounds) {
    double x = 0;
    // A bound that does not parse, or parses to an infinite or NaN value, adds no epochs, but its
    // read is still listed below for the epochs that reach it.
    if (!TryStrToFloat(b->ValueText(), x) || !std::isfinite(x)) continue;
    // With a bound of 5.5 and 10 epochs this adds epochs 5 and 6: epoch 5 is at most the bound and
    // epoch 6 is past it, so the segments on both sides are read.
    add(std::floor(x));
    add(std::floor(x) + 1);
  }
  FieldReads reads;
  for (long long e : epochsRead) {
    int segment = 3;
    bool readable = true;
    // The bounds are listed up to the first one the epoch does not pass; a bound that does not
    // convert stops the walk, and no factor is read for that epoch.
    for (int k = 0; k < 3 && readable; ++k) {
      const std::string text = bounds[k]->ValueText();
      reads.emplace_back(*bounds[k], boundsAs);
      double x = 0;
      if (boundsAs == ReadAs::Float) {
        readable = TryStrToFloat(text, x);
      } else {
        std::int32_t i = 0;
        readable = TryStrToInt(text, i);
        x = i;
      }
      // With bounds 10, 20, 30 and epoch 15, bound 0 is read and passed, then bound 1 is read and
      // 15 <= 20, so the epoch is in segment 1 and factors[1] is read.
      if (readable && static_cast<double>(e) <= x) {
        segment = k;
        break;
      }
    }
    if (readable) reads.emplace_back(*factors[segment], ReadAs::Float);
  }
  return reads;
}

}  // namespace wl
