#include "host/choose_front_end.h"

#include "host/headless_front_end.h"

namespace host {

std::unique_ptr<FrontEnd> choose_front_end() { return std::make_unique<HeadlessFrontEnd>(); }

}  // namespace host
