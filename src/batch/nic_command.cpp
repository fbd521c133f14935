#include "batch/nic_command.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "batch/input_pass.h"
#include "batch/inputs.h"
#include "batch/json_writer.h"
#include "batch/method_table.h"
#include "batch/table_writer.h"
#include "criteria/nic.h"
#include "reports/tabular_data.h"
#include "ui/text.h"

namespace batch {
namespace {

// --- reading: the one curve each argument names ---

// The curves of the send and the receive argument, each when it names one curve, and
// the lines that say why an argument does not.
struct NicInputs {
  std::optional<Curve> send, receive;
  std::vector<std::string> refusals;
};

std::optional<Curve> OneCurve(const std::string& argument, const BatchOptions& options,
                              std::vector<std::string>& refusals) {
  LoadedInput loaded = LoadInput(ParseInputName(argument), false, options.csv);
  for (const Refusal& refusal : loaded.refusals) refusals.push_back(RefusalLine(refusal));
  if (!loaded.refusals.empty()) return std::nullopt;
  if (loaded.curves.size() != 1) {
    refusals.push_back(RefusalLine({argument, "holds " + std::to_string(loaded.curves.size()) +
                                                  " curves: name one as FILE@N"}));
    return std::nullopt;
  }
  return std::move(loaded.curves.front());
}

NicInputs ReadNicInputs(const BatchOptions& options) {
  NicInputs inputs;
  inputs.send = OneCurve(options.files[0], options, inputs.refusals);
  inputs.receive = OneCurve(options.files[1], options, inputs.refusals);
  return inputs;
}

// --- the values: the fit and the ratings of the difference ---

// One band of the NIC fit.
struct NicBand {
  int band = 0;
  float difference = 0, deficiency = 0;
  int contour = 0;
};

struct NicFit {
  const Curve& send;
  const Curve& receive;
  criteria::NicResult nic;
  std::vector<NicBand> bands;
  std::vector<criteria::Rating> figures;  // of the --method list, in order
};

NicFit FitNic(const Curve& send, const Curve& receive, const MethodList& methods) {
  NicFit fit{send,
             receive,
             criteria::ComputeNic(send.page.first, receive.page.first, core::kFalse),
             {},
             {}};
  for (int k = 1; k <= criteria::kNicBands; ++k) {
    const int band = criteria::kNicFirstBand + k - 1;
    fit.bands.push_back({band, fit.nic.resultCurve.levels[band],
                         std::max(0.0f, -fit.nic.nicDelta[k]),
                         criteria::nicContour[k] - fit.nic.nicContourShift});
  }
  // The --method ratings of the difference, send - receive, of the flat levels.
  fit.figures = RateWith(methods, send.page.first,
                         criteria::DifferenceOf(SpectrumFor(send), SpectrumFor(receive)));
  return fit;
}

// --- writing: the fit as JSON, CSV or the window's table ---

std::string Decibels(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

std::vector<std::string> BandFields(const NicBand& b) {
  return {std::string(core::BandHertz(b.band)), Decibels(b.difference), std::to_string(b.contour),
          Decibels(b.deficiency)};
}

std::string NicJson(const NicFit& fit, const MethodList& methods) {
  std::vector<std::string> bands;
  for (const NicBand& b : fit.bands) {
    const std::vector<std::string> fields = BandFields(b);
    bands.push_back(
        JsonObject({JsonMember("band_hz", fields[0]), JsonMember("difference_db", fields[1]),
                    JsonMember("contour_db", fields[2]), JsonMember("deficiency_db", fields[3])}));
  }
  // One member a line; a name that is not UTF-8 keeps its raw twin beside it.
  std::vector<std::string> members = {
      JsonName("send", fit.send.name),
      JsonName("receive", fit.receive.name),
      JsonMember("nic", std::to_string(fit.nic.nic)),
      JsonMember("contour_shift_db", std::to_string(fit.nic.nicContourShift)),
      JsonMember("octave_warning", fit.nic.octaveWarning ? "true" : "false"),
  };
  for (std::string& member : MethodJsonMembers(methods, fit.figures))
    members.push_back(std::move(member));
  members.push_back(JsonMember("bands", JsonArray(bands, JsonLayout::kItemALine, 2)));
  return JsonObject(members, JsonLayout::kItemALine) + "\n";
}

// The band table; with --method, the ratings of the difference as a second table.
std::string NicCsv(const NicFit& fit, const MethodList& methods) {
  const TableWriter writer = TableWriter::Csv();
  std::string text;
  writer.record(text, {"band_hz", "difference_db", "contour_db", "deficiency_db"});
  for (const NicBand& b : fit.bands) writer.record(text, BandFields(b));
  if (!methods.empty()) {
    writer.gap(text);
    writer.record(text, MethodColumns(methods));
    writer.record(text, MethodFields(methods, fit.figures));
  }
  return text;
}

// The NIC table as the window prints it, after a line with the figures: "NIC 43", as
// the window's rating line writes it.
std::string NicText(const NicFit& fit, const MethodList& methods) {
  std::vector<std::string> lines = {"NIC " + std::to_string(fit.nic.nic) + "\tcontour shift " +
                                    std::to_string(fit.nic.nicContourShift) + " dB"};
  if (fit.nic.octaveWarning) lines.emplace_back(criteria::kOctaveWarning);
  if (!methods.empty()) lines.push_back(MethodWords(methods, fit.figures));
  // A fresh graph's notes are the program's own, so they get the Send and Receive
  // lines, as on the window's NIC page.
  core::GraphInfo info;
  criteria::ApplyNoteLines(fit.nic, info);
  const core::CurveSlot& first = fit.send.page.first;
  const core::CurveSlot& second = fit.receive.page.first;
  for (std::string& line :
       reports::NicTableLines({first, second, fit.nic.resultCurve, info, fit.nic.nicDelta}))
    lines.push_back(std::move(line));
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

int RunNic(const BatchOptions& options, const RunContext& context) {
  const NicInputs inputs = ReadNicInputs(options);
  for (const std::string& line : inputs.refusals) std::fprintf(context.err, "%s\n", line.c_str());
  if (!inputs.send || !inputs.receive) return kExitSomeRefused;
  const NicFit fit = FitNic(*inputs.send, *inputs.receive, options.methods);
  const std::string text = options.form == TableForm::kJson  ? NicJson(fit, options.methods)
                           : options.form == TableForm::kCsv ? NicCsv(fit, options.methods)
                                                             : NicText(fit, options.methods);
  // A failed write is said when the run ends (FinishOutput).
  std::fwrite(text.data(), 1, text.size(), context.out);
  return kExitDone;
}

}  // namespace batch
