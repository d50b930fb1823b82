#include "platform/core/LoadedModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Installed beside bin/, else where the build put it.
fs::path FindModule(const std::string& module) {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path installed =
        executable.parent_path().parent_path() / "lib" / "solmea-rpg" / module;
    if (fs::is_regular_file(installed, error)) return installed;
  }
  return fs::path(SOLMEA_MODULE_DIR) / module;
}

}  // namespace

void* LoadModuleSymbol(const std::string& module, const char* symbol) {
  const fs::path path = FindModule(module);
  // Loading again finds the module already loaded; it is never closed.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error("cannot load " + path.string() + ": " + dlerror());
  dlerror();
  void* address = dlsym(handle, symbol);
  if (!address) throw std::runtime_error(path.string() + " lacks " + symbol + ": " + dlerror());
  return address;
}

}  // namespace platform
