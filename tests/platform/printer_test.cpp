#include "platform/printer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platform_test_support.h"
#include "ui/screen.h"

namespace platform {
namespace {

using PrinterTest = testing::TempFolder;

TEST_F(PrinterTest, TextLinesAreAppendedWithCrLf) {
  std::string dest = "file:" + path("table.txt");
  ASSERT_TRUE(PrintTextLinesTo(dest, {"Tabular Data for - A.MEM", "", "  25 = 45.3 dB"}, "t").ok);
  ASSERT_TRUE(PrintTextLinesTo(dest, {"second"}, "t").ok);
  EXPECT_EQ(read("table.txt"), "Tabular Data for - A.MEM\r\n\r\n  25 = 45.3 dB\r\nsecond\r\n");
  EXPECT_EQ(files(), std::vector<std::string>{"table.txt"});
}

TEST_F(PrinterTest, ScreenGoesToPngOrPdfByTheNamesEnding) {
  ui::Screen screen;
  screen.fillBox({10, 10}, {20, 20}, 1);
  struct Case {
    const char* name;
    const char* magic;
  } cases[] = {
      {"plot.png", "\x89PNG"}, {"plot.PDF", "%PDF-"}, {"plot.pdf", "%PDF-"}, {"plot", "\x89PNG"}};
  for (const Case& c : cases) {
    PrintResult result = PrintScreenTo("file:" + path(c.name), screen, "plot");
    ASSERT_TRUE(result.ok) << c.name << ": " << result.message;
    EXPECT_TRUE(read(c.name).starts_with(c.magic)) << c.name;
  }
  EXPECT_EQ(files().size(), 4u);  // no temporaries left
}

TEST_F(PrinterTest, FileFailuresNameTheFileAndLeaveNothingBehind) {
  ui::Screen screen;
  std::string missing = path("no/such/folder/out.txt");
  PrintResult text = PrintTextLinesTo("file:" + missing, {"x"}, "t");
  EXPECT_FALSE(text.ok);
  EXPECT_NE(text.message.find(" Unable to print to file "), std::string::npos) << text.message;
  EXPECT_NE(text.message.find("out.txt"), std::string::npos) << text.message;
  EXPECT_TRUE(text.message.ends_with(".")) << text.message;

  PrintResult pdf = PrintScreenTo("file:" + path("no/such/out.pdf"), screen, "p");
  EXPECT_FALSE(pdf.ok);
  EXPECT_NE(pdf.message.find("out.pdf"), std::string::npos) << pdf.message;

  PrintResult empty = PrintTextLinesTo("file:", {"x"}, "t");
  EXPECT_FALSE(empty.ok);
  EXPECT_NE(empty.message.find("RK77_PRINTER"), std::string::npos) << empty.message;
  EXPECT_TRUE(files().empty());
}

// A socket on this machine's loopback, bound to a free port; listening, the system
// accepts connections to it that nobody ever answers.
struct LoopbackSocket {
  explicit LoopbackSocket(bool listening) : fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    if (listening) {
      EXPECT_EQ(listen(fd, 4), 0);
    }
  }
  ~LoopbackSocket() { close(fd); }
  int fd;
  std::string server;
};

// Nothing listening (bound but not listening refuses connections) and a silent
// listener: both end with a message, neither waits for ever.
TEST(PrinterCupsTest, NoServerFailsAndNamesTheDestination) {
  ui::Screen screen;
  for (bool listening : {false, true}) {
    LoopbackSocket socket(listening);
    setenv("CUPS_SERVER", socket.server.c_str(), 1);
    struct Case {
      std::string destination;
      std::string named;
    } cases[] = {{"OFFICE", "OFFICE"}, {"", "the default printer"}};
    for (const Case& c : cases) {
      std::vector<PrintResult> results{PrintTextLinesTo(c.destination, {"line"}, "t")};
      // One wait for an answer is enough to show the bound.
      if (!listening) results.push_back(PrintScreenTo(c.destination, screen, "p"));
      for (const PrintResult& r : results) {
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(c.named), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("no print server answers at " + socket.server), std::string::npos)
            << r.message;
      }
      if (listening) break;
    }
  }
  unsetenv("CUPS_SERVER");
}

}  // namespace
}  // namespace platform
