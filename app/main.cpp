#include <cstdio>

int main() {
  std::puts("playhouse: not built yet");
  return 2;
}
