#pragma once
// The program's parameters record (rk77.prm): the data directory and the company names
// of the title block.

#include <string>

namespace core {

struct Parameters {
  std::string dataDirectory;  // as typed: empty, "C:\DATA\", "/home/ann/rk77/data"
  std::string companyName1;
  std::string companyName2;
  std::string reservedLine;  // written back unchanged

  // What goes in front of a file name of the data directory: the directory, with a
  // "/" added when it is not empty and ends in neither "\" nor "/".
  std::string dataPrefix() const {
    if (dataDirectory.empty() || dataDirectory.back() == '\\' || dataDirectory.back() == '/')
      return dataDirectory;
    return dataDirectory + "/";
  }
};

}  // namespace core
