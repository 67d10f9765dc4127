// Reading config.xml. Elements are searched forward only, so `device.info`
// comes before `software`, and `website`, `store`, `upgrade`, `copyright`
// are read in that order; one that is absent is skipped.
#include "shell/configuration.h"

#include <algorithm>

#include "QorUI/manager.h"
#include "QorUI/text.h"
#include "language/current_language.h"
#include "xml/xml_document.h"
#include "xml/xml_encoding.h"

namespace {

bool IsUsableDeviceName(const std::string& name) {
  // The name becomes part of file paths. The two-character view includes the NUL byte; the plain
  // literal "/\0" would stop at NUL and search for '/' only.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// Opens config.xml with the cursor inside `config`.
bool OpenConfiguration(const std::string& program_dir, XmlDocument& doc) {
  // Fails when the file does not load, has no config element, or that element cannot be entered.
  return doc.LoadInstalledFile(ConfigurationFilePath(program_dir),
                               LegacyEncodingFor(CurrentLanguage())) &&
         doc.FindElement("config") && doc.EnterElement();
}

// record is taken by value: the model's name, device_type and layout_name carry into each mode,
// and each mode overwrites the connection fields and replaces name with its product_name, so both
// config.modes and the filters get the product name along with the model's device type.
void ReadModes(XmlDocument& doc, KeyboardMode record, Configuration& config,
               DeviceFilterSink& filters) {
  while (doc.FindElement("mode")) {
    record.connection_mode = text::ParseDecimal(doc.GetAttribute("value"));
    record.description = doc.GetAttribute("desc");
    record.vendor_id = text::ParseHex(doc.GetAttribute("vid"));
    record.product_id = text::ParseHex(doc.GetAttribute("pid"));
    record.name = doc.GetAttribute("product_name");
    record.interface_pattern = doc.GetAttribute("hid_interface");
    config.modes.push_back(record);
    filters.AddDeviceFilter(record.vendor_id, record.product_id, record.name, record.device_type,
                            record.connection_mode, record.interface_pattern);
  }
}

void ReadModels(XmlDocument& doc, Configuration& config, DeviceFilterSink& filters,
                DeviceListSink& devices) {
  // Without device.info the cursor is not moved, so the search for software starts from the same
  // place.
  if (!doc.FindElement("device.info")) return;
  doc.EnterElement();
  while (doc.FindElement("keyboard")) {
    KeyboardMode record;
    record.name = doc.GetAttribute("name");
    record.device_type = text::ParseDecimal(doc.GetAttribute("device_type"));
    record.layout_name = doc.GetAttribute("device_info");
    config.models.push_back(record);
    // Each model is listed with zero ids and false, whether or not it has any modes.
    devices.AddDevice(record.name, 0, 0, record.device_type, false);
    // Entering the keyboard confines the mode search to it; leaving it lets the next FindElement
    // continue with sibling keyboards.
    doc.EnterElement();
    ReadModes(doc, record, config, filters);
    doc.LeaveElement();
  }
  doc.LeaveElement();
}

void ReadProduct(XmlDocument& doc, ProductStrings& product) {
  if (!doc.FindElement("software")) return;
  // version is an attribute of software itself, read before entering it for its children.
  product.version = doc.GetAttribute("version");
  doc.EnterElement();
  if (doc.FindElement("website")) product.website_url = doc.GetAttribute("url");
  if (doc.FindElement("store")) product.store_url = doc.GetAttribute("url");
  if (doc.FindElement("upgrade")) product.upgrade_url = doc.GetAttribute("url");
  if (doc.FindElement("copyright")) product.copyright = doc.GetAttribute("info");
  doc.LeaveElement();
}

}  // namespace

std::string ConfigurationFilePath(const std::string& program_dir) {
  return program_dir + "config.xml";
}

void LoadDeviceName(const std::string& program_dir) {
  XmlDocument doc;
  // Any failure keeps the default name silently; the caller is not told.
  if (!OpenConfiguration(program_dir, doc) || !doc.FindElement("software")) return;
  const std::string name = doc.GetAttribute("name");
  if (IsUsableDeviceName(name)) Manager::SetDeviceName(name);
}

bool LoadConfiguration(const std::string& program_dir, Configuration& config,
                       DeviceFilterSink& filters, DeviceListSink& devices,
                       const LayoutLoadHook& load_layout) {
  // Reset first so that a failed read leaves empty lists and strings instead of stale ones.
  config = Configuration{};
  XmlDocument doc;
  const bool read = OpenConfiguration(program_dir, doc);
  if (read) {
    ReadModels(doc, config, filters, devices);
    ReadProduct(doc, config.product);
  } else {
    config.read_problem =
        doc.GetProblem().empty() ? "its root element is not config" : doc.GetProblem();
  }
  // The layout is loaded whether or not the file was read.
  if (load_layout) load_layout(kStartupDeviceType);
  return read;
}

bool ReadConfiguration(const std::string& program_dir, Configuration& config) {
  // The models are read even when only the product strings are wanted: the
  // forward search must pass them to reach `software` exactly as the full
  // load does.
  struct Ignored : DeviceFilterSink, DeviceListSink {
    void AddDeviceFilter(int, int, const std::string&, int, int, const std::string&) override {}
    void AddDevice(const std::string&, int, int, int, bool) override {}
  } ignored;
  // The same object serves as both sinks, and it drops everything.
  return LoadConfiguration(program_dir, config, ignored, ignored, nullptr);
}

bool LoadProductStrings(const std::string& program_dir, ProductStrings& product,
                        std::string& problem) {
  Configuration config;
  const bool read = ReadConfiguration(program_dir, config);
  // Copied even on failure, when the product strings are empty.
  product = config.product;
  problem = config.read_problem;
  return read;
}

std::vector<UsbId> ConfiguredKeyboards(const Configuration& config) {
  std::vector<UsbId> ids;
  for (const KeyboardMode& mode : config.modes) {
    const UsbId id{mode.vendor_id, mode.product_id};
    // Each id must lie in 1..0xFFFF, so ids that are missing or were not parsed (zero or negative)
    // drop the mode.
    if (id.vendor <= 0 || id.vendor > 0xFFFF || id.product <= 0 || id.product > 0xFFFF) continue;
    // A linear search keeps the first occurrence: two modes sharing 0x1234/0x5678 yield one entry,
    // placed where the first one appears.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}
