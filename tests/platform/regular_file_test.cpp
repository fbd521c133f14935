#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform_test_support.h"

namespace platform {
namespace {

using RegularFile = testing::TempFolder;

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST_F(RegularFile, ReadsARegularFileOrALinkToOne) {
  Write(path("a.txt"), std::string("one\r\ntwo\0three", 14));
  std::filesystem::create_symlink(path("a.txt"), path("link"));
  for (const char* name : {"a.txt", "link"}) {
    auto text = ReadRegularFile(path(name), 100);
    ASSERT_TRUE(text) << name << ": " << text.message();
    EXPECT_EQ(text.value(), std::string("one\r\ntwo\0three", 14)) << name;
  }
}

// Each of these would hang, crash or exhaust memory if it were opened and read to
// its end; each is refused at once with its reason.
TEST_F(RegularFile, RefusesWhatIsNotASmallRegularFile) {
  std::filesystem::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", path("zero"));
  Write(path("big"), std::string(101, 'x'));
  struct Case {
    std::string path;
    std::string why;
  };
  const Case cases[] = {
      {path("folder"), "it is a folder"},           {path("fifo"), "it is not a regular file"},
      {path("zero"), "it is not a regular file"},   {"/dev/zero", "it is not a regular file"},
      {path("big"), "it is larger than 100 bytes"}, {path("missing"), "No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRegularFile(c.path, 100).message(), c.why) << c.path;
  }
}

TEST_F(RegularFile, AFileOfExactlyTheBoundIsRead) {
  Write(path("full"), std::string(100, 'x'));
  auto text = ReadRegularFile(path("full"), 100);
  ASSERT_TRUE(text) << text.message();
  EXPECT_EQ(text.value().size(), 100u);
}

// The range reader behind every reader of outside files: a part of a regular file, and
// the same refusals, at once, for what is not one (a pipe with or without a writer
// would block, /dev/zero never ends).
TEST_F(RegularFile, ARangeComesOnlyFromARegularFile) {
  Write(path("rec"), "0123456789");
  struct Part {
    uint64_t offset;
    size_t length;
    std::string bytes;
  };
  for (const Part& p : {Part{0, 4, "0123"}, Part{8, 4, "89"}, Part{10, 4, ""}, Part{99, 4, ""},
                        Part{~uint64_t{0} - 1, 4, ""}, Part{0, 1 << 20, "0123456789"}}) {
    ReadError error;
    auto bytes = ReadRegularFileRange(path("rec"), p.offset, p.length, &error);
    ASSERT_TRUE(bytes) << p.offset << ": " << error.text();
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), p.bytes) << p.offset;
  }

  std::filesystem::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(path("written").c_str(), 0600), 0);
  int writer = ::open(path("written").c_str(), O_RDWR | O_NONBLOCK);  // a writer that never writes
  ASSERT_GE(writer, 0);
  std::filesystem::create_symlink(path("fifo"), path("to-fifo"));
  using Kind = ReadError::Kind;
  struct Case {
    std::string path;
    Kind kind;
  };
  for (const Case& c :
       {Case{path("folder"), Kind::kFolder}, Case{path("fifo"), Kind::kNotRegular},
        Case{path("written"), Kind::kNotRegular}, Case{path("to-fifo"), Kind::kNotRegular},
        Case{"/dev/null", Kind::kNotRegular}, Case{"/dev/zero", Kind::kNotRegular},
        // Regular to stat, but the kernel's (some are used up by reading, as /proc/kmsg).
        Case{"/proc/self/status", Kind::kKernel}, Case{"/proc/version", Kind::kKernel},
        Case{path("none"), Kind::kSystem}}) {
    ReadError error;
    EXPECT_FALSE(ReadRegularFileRange(c.path, 0, 64, &error)) << c.path;
    EXPECT_EQ(error.kind, c.kind) << c.path;
  }
  ::close(writer);
  const char* sysFile = "/sys/kernel/mm/transparent_hugepage/enabled";
  if (std::filesystem::is_regular_file(sysFile)) {
    EXPECT_EQ(ReadRegularFile(sysFile, 4096).message(),
              "it is a kernel file of /proc or /sys, not a data file");
  }
}

TEST(SizeText, WholeMebibytesOrBytes) {
  EXPECT_EQ(SizeText(16u << 20), "16 MiB");
  EXPECT_EQ(SizeText(65536), "65536 bytes");
}

}  // namespace
}  // namespace platform
