#pragma once

// Loading of the web-platform-tests URL data files and the pass figure that each test prints.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace novra::web::test {

inline nlohmann::json load_url_test_data(const std::string& name) {
  std::ifstream file(std::string(NOVRA_TESTDATA_DIR) + "/url/" + name);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return nlohmann::json::parse(text);
}

struct PassFigure {
  int passed = 0;
  int total = 0;

  void count(bool pass) {
    ++total;
    if (pass) ++passed;
  }
  double ratio() const { return total == 0 ? 1.0 : static_cast<double>(passed) / total; }
  void print(const char* file) const {
    std::printf("%s: %d/%d passed (%.1f%%)\n", file, passed, total, 100.0 * ratio());
  }
};

}  // namespace novra::web::test
