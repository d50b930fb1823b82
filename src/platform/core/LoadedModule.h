#pragma once

#include <string>

namespace platform {

// A part of the program kept in a shared library of its own and loaded only
// when it is first used, so that a run that never needs it (a ranking on the
// device) does not map the libraries it brings. A module is looked for
// installed, in lib/solmea-rpg/ beside the executable's bin/, then in the
// build tree's module folder; never on the loader's search path, so no
// library of that name elsewhere stands in for it. Modules stay loaded for
// the rest of the process, since what they make may live until it ends.
//
// Returns the address of `symbol` in the module, or throws
// std::runtime_error naming the module and what the loader said.
void* LoadModuleSymbol(const std::string& module, const char* symbol);

}  // namespace platform
