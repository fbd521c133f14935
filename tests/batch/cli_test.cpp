// The command line of rk77-batch: what each option sets, and the message of each usage
// error, read from the option table.

#include "batch/cli.h"

#include <gtest/gtest.h>

namespace batch {
namespace {

std::string Shown(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += arg + " ";
  return text;
}

TEST(BatchArguments, OptionsSetWhatTheyName) {
  struct Case {
    std::vector<std::string> args;
    bool (*holds)(const BatchOptions&);
  };
  const Case cases[] = {
      {{"info", "A.MEM", "-j", "3"}, [](const BatchOptions& o) { return o.jobs == 3; }},
      {{"info", "A.MEM", "-j3"}, [](const BatchOptions& o) { return o.jobs == 3; }},
      {{"info", "-j12", "A.MEM"},
       [](const BatchOptions& o) { return o.jobs == 12 && o.files.size() == 1; }},
      {{"info", "A.MEM", "--jobs=4"}, [](const BatchOptions& o) { return o.jobs == 4; }},
      {{"rate", "A.MEM", "--json"},
       [](const BatchOptions& o) { return o.form == TableForm::kJson; }},
      {{"nic", "A.MEM", "B.MEM", "--csv"},
       [](const BatchOptions& o) { return o.form == TableForm::kCsv && o.files.size() == 2; }},
      {{"export", "A.MEM", "-o", "x.csv", "--wide", "--decimal-comma"},
       [](const BatchOptions& o) { return o.output == "x.csv" && o.wide && o.decimalComma; }},
      {{"export", "A.MEM", "--output=x.csv"},
       [](const BatchOptions& o) { return o.output == "x.csv"; }},
      {{"render", "A.MEM", "-o", "out", "--mode", "pnc", "--weight=c", "--format", "pdf", "--width",
        "801", "--paper"},
       [](const BatchOptions& o) {
         return o.page.mode == core::kModePnc && o.page.weighting == Weighting::kC &&
                o.format == core::FigureFormat::kPdf && o.width == 801 && o.paper;
       }},
      // The report look is 1600 wide unless told.
      {{"render", "A.MEM", "-o", "out", "--style", "report", "--format", "svg"},
       [](const BatchOptions& o) {
         return o.style == PageStyle::kReport && o.format == core::FigureFormat::kSvg &&
                o.width == 1600;
       }},
      {{"render", "A.MEM", "-o", "out", "--style=report", "--width", "800"},
       [](const BatchOptions& o) { return o.width == 800; }},
      {{"report", "A.MEM", "-o", "J.PDF", "--require", "nc2019<=40", "--require=nic>=45", "--nic",
        "S.MEM", "R.MEM", "--paper", "letter", "--title", "Job", "--method", "nc,rc"},
       [](const BatchOptions& o) {
         return o.requirements.size() == 2 && o.requirements[0].key == "nc2019" &&
                o.requirements[0].atMost && o.requirements[0].limit == 40 &&
                !o.requirements[1].atMost && o.nicPairs.size() == 1 &&
                o.nicPairs[0][1] == "R.MEM" && o.paperSize == PaperSize::kLetter &&
                o.title == "Job" && o.methods.size() == 2;
       }},
      // After "--" and for "-", everything is a file.
      {{"info", "-", "--", "-j", "--csv"},
       [](const BatchOptions& o) {
         return o.files == std::vector<std::string>{"-", "-j", "--csv"} && o.jobs == 0;
       }},
  };
  for (const Case& c : cases) {
    ParsedArguments parsed = ParseBatchArguments(c.args);
    const auto* options = std::get_if<BatchOptions>(&parsed);
    ASSERT_NE(options, nullptr) << Shown(c.args);
    EXPECT_TRUE(c.holds(*options)) << Shown(c.args);
  }
}

TEST(BatchArguments, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"draw", "A.MEM"}, "unknown command draw"},
      {{"info"}, "info needs at least one FILE"},
      {{"info", "A.MEM", "--loud"}, "unknown option --loud"},
      {{"info", "A.MEM", "-x3"}, "unknown option -x3"},
      {{"info", "A.MEM", "--wide"}, "--wide is not an option of info"},
      {{"info", "A.MEM", "-o", "x"}, "-o is not an option of info"},
      {{"rate", "A.MEM", "--csv=yes"}, "--csv takes no value"},
      {{"render", "A.MEM", "-o", "out", "--paper=1"}, "--paper takes no value"},
      {{"info", "A.MEM", "-j"}, "-j needs a value"},
      {{"info", "A.MEM", "-j0"}, "--jobs takes 1 to 1024"},
      {{"info", "A.MEM", "--jobs", "1025"}, "--jobs takes 1 to 1024"},
      {{"info", "A.MEM", "-j", "2x"}, "--jobs takes 1 to 1024"},
      {{"export", "A.MEM", "-o", ""}, "-o needs a value"},
      {{"export", "A.MEM", "--output="}, "--output needs a value"},
      {{"render", "A.MEM", "-o", "out", "--mode", "loud"},
       "--mode takes normal, nc, pnc, nr or rc"},
      {{"render", "A.MEM", "-o", "out", "--weight", "b"}, "--weight takes flat, a or c"},
      {{"render", "A.MEM", "-o", "out", "--format", "gif"}, "--format takes png, pdf or svg"},
      {{"render", "A.MEM", "-o", "out", "--width", "12"}, "--width takes 64 to 20000"},
      {{"render", "A.MEM", "-o", "out", "--width"}, "--width needs a value"},
      {{"render", "A.MEM"}, "render needs -o DIR"},
      {{"render", "A.MEM", "-o", "out", "--style", "vector"}, "--style takes screen or report"},
      {{"render", "A.MEM", "-o", "out", "--format", "svg"},
       "--format svg needs --style report (the screen look is a picture)"},
      {{"nic", "A.MEM"}, "nic needs two curves: SEND RECV"},
      {{"report", "A.MEM"}, "report needs -o JOB.pdf"},
      {{"report", "A.MEM", "-o", "job.txt"}, "report writes a PDF: -o JOB.pdf"},
      {{"report", "A.MEM", "-o", "j.pdf", "--require", "nc=40"},
       "--require takes METHOD<=N or METHOD>=N (a method such as NC, NR, RC, LA or NIC, or a "
       "figure's key such as sil_db)"},
      {{"report", "A.MEM", "-o", "j.pdf", "--require", "nc>=nan"},
       "--require takes a finite number as its limit: nc>=nan"},
      {{"report", "A.MEM", "-o", "j.pdf", "--require", "nc<=inf"},
       "--require takes a finite number as its limit: nc<=inf"},
      {{"report", "A.MEM", "-o", "j.pdf", "--require", "rw>=-infinity"},
       "--require takes a finite number as its limit: rw>=-infinity"},
      {{"report", "A.MEM", "-o", "j.pdf", "--require", "nc<=1e400"},
       "--require takes a finite number as its limit: nc<=1e400"},
      {{"report", "A.MEM", "-o", "j.pdf", "--nic", "S.MEM"}, "--nic needs two values"},
      {{"report", "A.MEM", "-o", "j.pdf", "--paper", "a3"}, "--paper takes a4 or letter"},
  };
  for (const Case& c : cases) {
    ParsedArguments parsed = ParseBatchArguments(c.args);
    const auto* error = std::get_if<UsageError>(&parsed);
    ASSERT_NE(error, nullptr) << Shown(c.args);
    EXPECT_EQ(error->message, c.message) << Shown(c.args);
  }
  ParsedArguments help = ParseBatchArguments({"info", "A.MEM", "--help"});
  EXPECT_NE(std::get_if<ShowText>(&help), nullptr);
}

}  // namespace
}  // namespace batch
