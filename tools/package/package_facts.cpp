// Reads config.xml with the program's own reader and writes what the Debian package takes from
// it as a CMake file: the version, the website, and the USB ids of the configured keyboards (the
// udev rules and the metainfo's modaliases). One reader means the package grants access to
// exactly the keyboards the program looks for.
//
//   tervane_package_facts <folder of config.xml> <output .cmake file>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "shell/configuration.h"
#include "vkeyboard/driver_setup.h"

namespace {

// A CMake quoted argument holding `value`.
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (const char c : value) {
    if (c == '\\' || c == '"' || c == '$' || c == ';') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

int Fail(const std::string& why) {
  std::cerr << "tervane_package_facts: " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: tervane_package_facts <folder of config.xml> <output file>");
  std::string folder = argv[1];
  if (folder.empty() || folder.back() != '/') folder += '/';
  Configuration config;
  if (!ReadConfiguration(folder, config)) {
    return Fail(ConfigurationFilePath(folder) + " cannot be read");
  }
  if (config.product.version.empty()) return Fail("config.xml names no software version");
  const std::vector<UsbId> keyboards = ConfiguredKeyboards(config);
  if (keyboards.empty()) return Fail("config.xml names no keyboard with a vid and a pid");

  std::string ids;
  for (const UsbId& id : keyboards) ids += (ids.empty() ? "" : ";") + DriverSetup::IdArgument(id);
  std::ofstream out(argv[2], std::ios::trunc);
  out << "# Written by tervane_package_facts from " << ConfigurationFilePath(folder) << ".\n"
      << "set(TERVANE_VERSION " << Quoted(config.product.version) << ")\n"
      << "set(TERVANE_WEBSITE_URL " << Quoted(config.product.website_url) << ")\n"
      << "set(TERVANE_KEYBOARD_IDS \"" << ids << "\")\n";
  out.close();
  if (!out) return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
