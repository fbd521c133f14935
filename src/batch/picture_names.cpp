#include "batch/picture_names.h"

#include "ui/text.h"

namespace batch {
namespace {

// The key of a stem asked for by an argument.
std::string PlanKey(const std::string& argument, const std::string& stem) {
  return argument + '\0' + stem;
}

}  // namespace

std::string StemRoot(std::string_view stem) {
  for (;;) {
    size_t dash = stem.find_last_of('-');
    if (dash == std::string_view::npos || dash + 1 == stem.size()) break;
    if (stem.find_first_not_of("0123456789", dash + 1) != std::string_view::npos) break;
    stem = stem.substr(0, dash);
  }
  return ui::UpperCase(stem);
}

PictureNames::PictureNames(
    const std::vector<std::string>& arguments,
    const std::function<std::string(const std::string&)>& fileStem,
    const std::function<std::vector<std::string>(const std::string&)>& stemsOf) {
  std::vector<std::string> rootOf;
  rootOf.reserve(arguments.size());
  std::unordered_map<std::string, int> inputsOfRoot;
  for (const std::string& argument : arguments) {
    rootOf.push_back(StemRoot(fileStem(argument)));
    ++inputsOfRoot[rootOf.back()];
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    roots_.insert(rootOf[i]);
    if (inputsOfRoot[rootOf[i]] > 1) mayClash_.insert(arguments[i]);
  }
  // The inputs that may clash, in the order they were named: each keeps the names no
  // input before it has.
  for (const std::string& argument : arguments) {
    if (!mayClash_.count(argument)) continue;
    for (const std::string& stem : stemsOf(argument))
      planned_[PlanKey(argument, stem)].push_back(claim(argument, stem));
  }
}

PictureName PictureNames::claim(const std::string& argument, const std::string& stem) {
  auto [at, fresh] = takenBy_.try_emplace(ui::UpperCase(stem), argument);
  if (fresh) return {stem, std::nullopt};
  const std::string keptBy = at->second;
  // Every stem an input gives has its file's root, so a new name whose root is no
  // input's is no other input's either. The next N to try is kept a stem, so that a
  // thousand files of one name do not each count up from 2.
  for (int& n = nextNumber_.try_emplace(at->first, 2).first->second;; ++n) {
    std::string other = stem + "~" + std::to_string(n);
    if (roots_.count(StemRoot(other))) continue;
    if (takenBy_.try_emplace(ui::UpperCase(other), argument).second) return {other, keptBy};
  }
}

PictureName PictureNames::take(const std::string& argument, const std::string& stem) {
  if (!mayClash_.count(argument)) return {stem, std::nullopt};
  std::lock_guard lock(mutex_);
  auto plan = planned_.find(PlanKey(argument, stem));
  size_t& given = given_[PlanKey(argument, stem)];
  if (plan != planned_.end() && given < plan->second.size()) return plan->second[given++];
  // A picture the reading before the run did not see (the file changed since).
  return claim(argument, stem);
}

}  // namespace batch
