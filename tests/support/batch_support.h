#pragma once
// Running rk77-batch and rk77 as a user does, in a folder of the test's own, and
// reading back the pictures they write.

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace batch::testing {

namespace fs = std::filesystem;

inline const fs::path kSamples = fs::path(RK77_SOURCE_DIR) / "samples";

// A fresh folder, removed again at the end of the test.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name) {
    path_ = fs::temp_directory_path() / ("rk77-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs `program` with `args` (each quoted for the shell) in `folder`; the
// configuration folder is the run's own, so nothing of the user's is read or written.
inline Ran RunIn(const fs::path& folder, const std::string& program,
                 const std::vector<std::string>& args) {
  std::string command = "cd " + Quoted(folder.string()) +
                        " && XDG_CONFIG_HOME=" + Quoted((folder / ".config").string()) + " " +
                        Quoted(program);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  fs::path out = folder / ".stdout", err = folder / ".stderr";
  command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
  int raw = std::system(command.c_str());
  Ran ran;
  ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  ran.out = ReadWhole(out);
  ran.err = ReadWhole(err);
  fs::remove(out);
  fs::remove(err);
  return ran;
}

inline const std::string kBatch = std::string(RK77_BINARY_DIR) + "/rk77-batch";
inline const std::string kWindowProgram = std::string(RK77_BINARY_DIR) + "/rk77";

inline Ran Batch(const fs::path& folder, const std::vector<std::string>& args) {
  return RunIn(folder, kBatch, args);
}

// A picture as 8-bit grey levels, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> grey;
  bool lit(int x, int y) const {
    return grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] >=
           0x60;
  }
};

inline Picture ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_GRAY;
  picture.grey.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.grey.data(), 0, nullptr)) {
    picture.grey.clear();
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

}  // namespace batch::testing
