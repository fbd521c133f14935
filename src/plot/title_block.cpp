#include "plot/title_block.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/format_number.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace plot {
namespace {

constexpr size_t kGraphIdNameLength = 6;
constexpr size_t kDateLength = 14;  // date, blank, hours and minutes: no seconds
constexpr std::string_view kRatingPrefix = "This Data is ";

}  // namespace

void RefreshAnnotations(const core::MemoryHeader& header, core::GraphInfo& info,
                        const core::Parameters& parameters) {
  if (info.titleLinesSet != core::kTrue) {
    std::string_view name = header.fileName.view();
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, std::min(dot, kGraphIdNameLength));
    info.graphId =
        std::string(ui::TrimRight(base, ui::kBlankOrZero)) + std::to_string(header.memoryNumber);

    info.jobTitle[0] = header.fileName.view();
    info.jobTitle[1] = "";
    info.jobTitle[2] = "SPL-" + core::FormatNumber("###.#", header.splLevel) + " dB";
    info.jobTitle[3] = "SPLwt - " + header.splWeighting.str();
    info.jobTitle[4] = "SPLrs - " + header.splResponse.str();
    info.jobTitle[5] = "FLTwt - " + header.filterWeighting.str();
    info.jobTitle[6] = "FLTdcy- " + header.filterDecay.str();
    info.graphDate = header.captured.view().substr(0, kDateLength);
    info.companyTitle1 = parameters.companyName1;
    info.companyTitle2 = parameters.companyName2;
  }

  const core::FixedText<6>& tag = header.dataTag;
  if (tag.contains("NC") || tag.contains("NR") || tag.contains("NIC")) {
    std::string line(kRatingPrefix);
    line.append(tag.view());
    info.ratingLine = line;
  } else {
    info.ratingLine = "";
  }

  if (info.notesSet != core::kTrue) {
    info.notes[0] = header.note.view();
    info.notes[1] = "";
    info.notes[2] = "";
  }
}

std::vector<PageText> TitleBlockTexts(const core::GraphInfo& info) {
  std::vector<PageText> texts = {
      {1, 1, "Tesk RK77"}, {1, 3, info.companyTitle1.shown()}, {1, 4, info.companyTitle2.shown()},
      {1, 6, "Graph ID:"}, {1, 7, info.graphId.shown()},       {1, 9, "Job Title:"},
  };
  for (int line = 0; line < 7; ++line) texts.push_back({1, 10 + line, info.jobTitle[line].shown()});
  texts.push_back({1, 18, "Date:"});
  texts.push_back({1, 19, info.graphDate.shown()});
  if (info.ratingLine.contains("is")) {
    texts.push_back({20, 20, info.ratingLine.shown(), TextRole::kRating});
  }
  texts.push_back({1, 22, "Notes:"});
  for (int line = 0; line < 3; ++line) {
    texts.push_back({3, 23 + line, info.notes[line].shown(), TextRole::kNote});
  }
  return texts;
}

}  // namespace plot
