// fake_logind ADDRESS: logind for the end-to-end scenarios, on the private bus at ADDRESS. It
// owns logind's name and prints "ready"; then for each line on standard input, "sleep" or
// "wake", it emits PrepareForSleep(true or false) and prints "sent". It ends with its input.
#include <iostream>
#include <string>

#include "support/fake_logind.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fake_logind BUS-ADDRESS\n";
    return 2;
  }
  FakeLogind logind(argv[1], true);
  if (!logind.OwnsName()) {
    std::cerr << "fake_logind: cannot own org.freedesktop.login1 on " << argv[1] << "\n";
    return 1;
  }
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    if (line != "sleep" && line != "wake") {
      std::cerr << "fake_logind: unknown line '" << line << "'\n";
      continue;
    }
    if (!logind.Emit(line == "sleep")) {
      std::cerr << "fake_logind: the signal could not be sent\n";
      return 1;
    }
    std::cout << "sent" << std::endl;
  }
  return 0;
}
