/*
 * Reads the evaluation options from the main form's check boxes and edit fields into an
 * EvalOptions and keeps one copy in the workbench until it is marked stale. Numbers that fail to
 * parse keep their text and field caption for a later NumberOf.
 */
#include "model/eval_options.h"

#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "state/workbench.h"

namespace wl {

namespace {

OptionNumber ReadNumber(const Edit& e) {
  OptionNumber n;
  n.Valid = TryStrToFloat(e.Text(), n.Value);
  if (!n.Valid) {
    // The text and caption are kept only on a failed parse, for NumberOf to pass on.
    n.Text = e.Text();
    n.Field = e.Caption();
  }
  return n;
}

}  // namespace

EvalOptions ReadEvalOptions(const Workbench& wb) {
  const TForm1& f = wb.Form1;
  EvalOptions o;
  o.DefaultClass = f.DefClassBox.Checked();
  o.Entropy = f.entrBox.Checked();
  o.Outside = f.OutsideBox.Checked();
  o.WeightedErrorBox = f.WeightedErrorBox.Checked();
  o.PushWeights = ReadNumber(f.WymEdit);
  o.IntegerStart = ReadNumber(f.StartWEdit);
  o.IntegerPull = ReadNumber(f.pmwEdit);
  // The first checked box wins, in the order function approximation, skip, full connection, SMLP.
  if (f.FApproxBox.Checked())
    o.Structure = NetStructure::FunctionApprox;
  else if (f.SkipCheck.Checked())
    o.Structure = NetStructure::Skip;
  else if (f.FullConn.Checked())
    o.Structure = NetStructure::Standard;
  else if (f.strbox.Checked())
    o.Structure = NetStructure::Smlp;
  else
    o.Structure = NetStructure::None;
  return o;
}

const EvalOptions& HeldEvalOptions(Workbench& wb) {
  // Reads the form again only after HeldEvalStale is set; until then the same copy is returned.
  if (wb.HeldEvalStale) {
    wb.HeldEval = ReadEvalOptions(wb);
    wb.HeldEvalStale = false;
  }
  return wb.HeldEval;
}

// A failed field is handed with its caption to FieldTextToFloat.
double NumberOf(const OptionNumber& n) { return n.Valid ? n.Value : FieldTextToFloat(n.Text, n.Field); }

}  // namespace wl
