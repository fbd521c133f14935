#pragma once
// The names of the pictures one render run writes into its folder. Two inputs can make
// the same name ("a/OFFICE.MEM" and "b/OFFICE.MEM", or "X.MBK@1" and "X-1.MEM"); then
// the one named first keeps it and the later one's picture is "NAME~2" (then "~3", ...),
// so that no picture takes another's place. Which inputs may clash is seen from their
// names alone; only those are read before the run, to give out their names in the order
// they were named, whichever worker finishes first.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace batch {

// What a picture name has in common with every name that can be the same file: the
// stem without the "-N" and "-A-B" of a memory or frame, in capitals ("SITE-3" and
// "site" give "SITE").
std::string StemRoot(std::string_view stem);

// A picture's name and, when it is not the name the input gave, the input whose picture
// has that name.
struct PictureName {
  std::string stem;
  std::optional<std::string> keptBy;  // the argument that has the stem asked for
};

class PictureNames {
 public:
  PictureNames() = default;
  // `arguments` are the run's inputs in order, `fileStem` the stem of an argument's file
  // (the part of its pictures' names that comes from the file), `stemsOf` the stems of
  // the pictures of an argument, in order (read only for inputs that may clash).
  PictureNames(const std::vector<std::string>& arguments,
               const std::function<std::string(const std::string&)>& fileStem,
               const std::function<std::vector<std::string>(const std::string&)>& stemsOf);

  // The name of the picture `argument` makes of `stem`. Safe to call from any worker.
  PictureName take(const std::string& argument, const std::string& stem);

 private:
  PictureName claim(const std::string& argument, const std::string& stem);

  std::mutex mutex_;
  std::unordered_set<std::string> roots_;                 // StemRoot of every input's file
  std::unordered_set<std::string> mayClash_;              // arguments whose root another has
  std::unordered_map<std::string, std::string> takenBy_;  // capitals of a name -> argument
  std::unordered_map<std::string, std::vector<PictureName>> planned_;  // argument, stem
  std::unordered_map<std::string, size_t> given_;                      // planned names handed out
  std::unordered_map<std::string, int> nextNumber_;  // capitals of a stem -> the next "~N"
};

}  // namespace batch
