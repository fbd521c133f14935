// rk77-print-lines TITLE: prints the lines of standard input as one text job to the
// printer RK77_PRINTER names, as the program prints its tables. For print tests.

#include <iostream>
#include <string>
#include <vector>

#include "platform/printer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rk77-print-lines TITLE < LINES\n";
    return 2;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(std::cin, line);) lines.push_back(line);
  platform::PrintResult result = platform::PrintTextLines(lines, argv[1]);
  if (!result.ok) {
    std::cerr << result.message << "\n";
    return 1;
  }
  return 0;
}
