// `blob`: boots the stand-in PC on the best front end here and runs the demo
// on it, as DOS would run the program.

#include <cstdio>

#include "driver/demo.h"
#include "host/choose_front_end.h"
#include "machine/machine.h"

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // every message is on screen as written
  auto front_end = host::choose_front_end();
  return front_end->run([&] {
    machine::power_on(*front_end, machine::Clock::real_time);
    driver::run_demo();
    machine::power_off();
  });
}
