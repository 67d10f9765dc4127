// Writing and reading macro playback settings and records.
#include "interchange/macro_items.h"

#include <string>

#include "QorUI/text.h"
#include "interchange/interchange_names.h"
#include "keys/macro_limits.h"

namespace interchange {

// Writes the value as plain decimal text, so 250 becomes "250", which IntAttribute reads back as
// 250.
void SetIntAttribute(XmlDocument& doc, std::string_view name, int value) {
  doc.SetAttribute(name, std::to_string(value));
}

int IntAttribute(const XmlDocument& doc, std::string_view name) {
  return text::ParseDecimal(doc.GetAttribute(name));
}

void WritePlayback(XmlDocument& doc, const MacroRow& macro) {
  SetIntAttribute(doc, "times", macro.play_times);
  SetIntAttribute(doc, "type", macro.delay_type);
  // The playback delay is spelled "delaytime" while a record's is "delay_time"; ReadPlayback and
  // ReadMacroItems read the same spellings, so each writer and reader pair must change together.
  SetIntAttribute(doc, "delaytime", macro.delay_time);
}

void ReadPlayback(const XmlDocument& doc, MacroRow& macro) {
  macro.play_times = IntAttribute(doc, "times");
  macro.delay_type = IntAttribute(doc, "type");
  macro.delay_time = IntAttribute(doc, "delaytime");
  macro = PlaybackWithinLimits(std::move(macro));
}

void WriteMacroItems(XmlDocument& doc, const std::vector<MacroRecordRow>& records) {
  for (const MacroRecordRow& record : records) {
    doc.AddElement(kItem);
    doc.SetAttribute("desc", record.desc);
    SetIntAttribute(doc, "type", record.type);
    SetIntAttribute(doc, "value", record.value);
    SetIntAttribute(doc, "delay_time", record.delay_time);
  }
}

std::vector<MacroRecordRow> ReadMacroItems(XmlDocument& doc, int macro_id) {
  std::vector<MacroRecordRow> records;
  // Each FindElement call moves the cursor on to the next "item" sibling, so the loop ends after
  // the last one.
  while (doc.FindElement(kItem)) {
    MacroRecordRow record;
    record.macro_id = macro_id;
    // The index is the number of records read so far: the third item gets 2, with no gaps, since
    // every item found is kept.
    record.record_index = static_cast<int>(records.size());
    record.desc = doc.GetAttribute("desc");
    record.type = IntAttribute(doc, "type");
    record.value = IntAttribute(doc, "value");
    record.delay_time = IntAttribute(doc, "delay_time");
    records.push_back(RecordWithinLimits(std::move(record)));
  }
  return records;
}

}  // namespace interchange
