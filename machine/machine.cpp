#include "machine/machine.h"

namespace machine {

void power_on(host::FrontEnd& front_end, Clock clock) { (void)front_end; (void)clock; }

void power_off() {}

}  // namespace machine
