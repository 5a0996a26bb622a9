#include <cstdio>

#include "game/BrindleVersion.h"

int main() {
  std::printf("Brindle %s\n", Brindle::Version());
  return 0;
}
