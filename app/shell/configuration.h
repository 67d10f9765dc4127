// The contents of config.xml: the device name (read first of all, before
// anything uses it), the keyboard models and their connection modes, and
// the product strings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/device_filter_sink.h"
#include "keys/keyboard_model.h"
#include "pages/home/device_list_sink.h"
#include "platform/keyboard_nodes.h"

// The device type whose layout is loaded at start-up.
inline constexpr int kStartupDeviceType = 201;

struct ProductStrings {
  std::string version;
  std::string website_url;
  std::string store_url;
  std::string upgrade_url;
  std::string copyright;
};

struct Configuration {
  std::vector<KeyboardModel> models;  // file order
  std::vector<KeyboardMode> modes;    // file order across all models
  ProductStrings product;
  // Why config.xml could not be read (see XmlDocument::GetProblem); empty
  // when it was.
  std::string read_problem;
};

// "<program folder>config.xml".
std::string ConfigurationFilePath(const std::string& program_dir);

// Reads `config`/`software`/`name` and makes it the device name. Leaves the
// library's default in force when the file, an element or the name is
// missing, and refuses a name that cannot be a file name (empty, ".", "..",
// or holding '/'), since the settings, data and lock paths are built from it.
void LoadDeviceName(const std::string& program_dir);

// Loads the layout of a device type (the keys subsystem's LayoutLoader). It
// runs after the model list is filled, so it may read `config.models`.
using LayoutLoadHook = std::function<void(int device_type)>;

// Fills `config` from config.xml in `program_dir`: every model goes to
// `devices`, every mode to `filters`, in file order; then `load_layout` runs
// for kStartupDeviceType. False when the file is missing, unreadable or not
// well-formed: the lists and strings are then empty (and no keyboard can be
// recognised), and the layout is still loaded.
bool LoadConfiguration(const std::string& program_dir, Configuration& config,
                       DeviceFilterSink& filters, DeviceListSink& devices,
                       const LayoutLoadHook& load_layout);

// The whole file, handed to no sink and loading no layout: for `--version`
// and for the build, which names the keyboards in the package's udev rules.
// False as LoadConfiguration.
bool ReadConfiguration(const std::string& program_dir, Configuration& config);

// Only the product strings, for `--version`; false as LoadConfiguration,
// with the reason in `problem`.
bool LoadProductStrings(const std::string& program_dir, ProductStrings& product,
                        std::string& problem);

// The USB ids of every mode, in file order, each once: the keyboards the
// device access is granted for. A mode without both ids names no device and
// is left out.
std::vector<UsbId> ConfiguredKeyboards(const Configuration& config);
