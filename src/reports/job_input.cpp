#include "reports/job_input.h"

#include "ui/cp437.h"
#include "ui/text.h"

namespace reports {
namespace {

// The curve's verdicts, one a requirement (a NIC pair's: none here).
std::vector<std::optional<Judgement>> CurveJudgements(
    const JobInput& job, const std::vector<criteria::Rating>& ratings) {
  std::vector<std::optional<Judgement>> out;
  for (const Requirement& requirement : job.requirements) {
    if (requirement.ofPair()) {
      out.emplace_back();
      continue;
    }
    const criteria::Rating* owner = nullptr;
    const criteria::Figure* figure = FindFigure(job.methods, ratings, requirement.key, &owner);
    const bool first = owner && !owner->figures.empty() && &owner->figures.front() == figure;
    out.push_back(Judge(requirement, figure, first ? owner->range : criteria::Range::kAt,
                        owner ? &owner->missing : nullptr,
                        owner ? std::string_view(owner->reason) : std::string_view()));
  }
  return out;
}

Judgement NicJudgement(const Requirement& requirement, int nic) {
  criteria::Figure figure{"nic", criteria::Figure::Kind::kNumber, std::to_string(nic), nic};
  return Judge(requirement, &figure);
}

}  // namespace

std::string Shown(std::string_view raw) {
  return ui::Cp437ToUtf8(ui::Trim(raw));
}

const criteria::Figure* FindFigure(const MethodChoice& methods,
                                   const std::vector<criteria::Rating>& ratings,
                                   std::string_view key, const criteria::Rating** owner) {
  for (size_t m = 0; m < methods.all.size() && m < ratings.size(); ++m)
    if (const criteria::Figure* figure = ratings[m].find(key)) {
      *owner = &ratings[m];
      return figure;
    }
  return nullptr;
}

bool Judged(const CurveEntry& curve) {
  return !curve.position || curve.position->role == PositionRole::kMeasured;
}

std::vector<std::optional<Judgement>> JudgementsOf(const JobInput& job, const CurveEntry& curve) {
  if (!Judged(curve)) return std::vector<std::optional<Judgement>>(job.requirements.size());
  return CurveJudgements(job, curve.ratings);
}

bool Skipped(const CurveEntry& curve) {
  return curve.position && curve.position->role == PositionRole::kSkip;
}

std::string CurveTitle(const CurveEntry& curve) {
  if (curve.position) {
    std::string title = PositionTitle(*curve.position);
    if (!title.empty()) return title;
  }
  return curve.name;
}

std::string CapturedText(const CurveEntry& curve) {
  if (!curve.captured.empty()) return curve.captured;
  return Shown(curve.page.first.header.captured.view());
}

Judgement PairJudgement(const Requirement& requirement, const PairEntry& pair) {
  if (requirement.key == "nic") return NicJudgement(requirement, pair.nic.nic);
  for (const criteria::Rating& rating : pair.ratings)
    if (const criteria::Figure* figure = rating.find(requirement.key))
      return Judge(requirement, figure, criteria::Range::kAt, &rating.missing, rating.reason);
  return Judge(requirement, nullptr);
}

}  // namespace reports
