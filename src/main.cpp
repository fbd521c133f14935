#include <cstdio>

int main() {
  std::puts("rk77: not yet built");
  return 0;
}
