#include "criteria/octave_criteria.h"

#include "criteria/noise_criteria.h"
#include "ui/text.h"

namespace criteria {

OctaveCriteriaRating RateCriteriaOnOctaves(int mode, const BandSpectrum& spectrum) {
  OctaveCriteriaRating result;
  std::optional<CriteriaFamily> family = FamilyOf(mode);
  if (!family) return result;
  const OctaveLevels octaves = OctavesOf(spectrum);
  // The family's first column is band firstBand, octave j = (band + 1) / 3.
  const int first = (family->firstBand + 1) / 3;
  const int last = first + family->columns - 1;
  NoteMissingOctaves(octaves, first, last, result.missing);
  if (!result.rated()) return result;
  core::BandLevels levels{};
  for (int j = first; j <= last; ++j)
    levels[static_cast<size_t>(3 * j - 1)] = octaves[static_cast<size_t>(j)];
  result.rating = std::string(ui::Trim(RateCriteria(mode, levels)));
  if (const ReferenceCurve* curve = FittedCurve(mode, levels)) result.value = curve->value;
  return result;
}

}  // namespace criteria
