// The macro file: "macroinfo" and its sibling "macroitems" under "macro".
#include "interchange/macro_file.h"

#include "interchange/interchange_names.h"
#include "interchange/macro_items.h"
#include "keys/macro_limits.h"
#include "xml/xml_document.h"
#include "xml/xml_encoding.h"

namespace interchange {

bool WriteMacroFile(ProfileStore& store, int macro_id, const std::string& path) {
  MacroRow macro;
  if (!store.GetMacro(macro_id, macro)) return false;
  std::vector<MacroRecordRow> records;
  store.GetMacroRecords(macro_id, records);

  XmlDocument doc;
  doc.SetText(kDeclaration);
  doc.AddElement(kMacroRoot);
  doc.EnterElement();
  doc.AddElement(kMacroInfo);
  doc.SetAttribute("name", macro.name);
  WritePlayback(doc, macro);
  doc.AddElement(kMacroItems);
  doc.EnterElement();
  WriteMacroItems(doc, records);
  return doc.SaveFile(path);
}

MacroImport ReadMacroFile(ProfileStore& store, const std::string& path, int language) {
  MacroImport result;
  XmlDocument doc;
  if (!doc.LoadFile(path, LegacyEncodingFor(language)) || !doc.FindElement(kMacroRoot) ||
      !doc.EnterElement())
    return result;
  result.readable = true;

  MacroRow macro;
  macro.name = NameFromFileName(path);
  result.name_problem = CheckName(macro.name);
  if (result.name_problem != NameProblem::kNone) return result;
  // Without its settings a macro plays as a new one does.
  if (doc.FindElement(kMacroInfo))
    ReadPlayback(doc, macro);
  else
    macro = PlaybackWithinLimits(macro);
  macro.link_count = 0;
  result.name = macro.name;

  // The macro and its records in one transaction: never a macro with part
  // of its records, or none of them, after a refusal or a kill.
  ProfileStore::Batch batch(store);
  const int macro_id = batch.Started() ? store.AddMacroWithSettings(macro) : 0;
  if (macro_id <= 0) return result;
  std::vector<MacroRecordRow> records;
  if (doc.FindElement(kMacroItems) && doc.EnterElement()) records = ReadMacroItems(doc, macro_id);
  if (!store.AddMacroRecords(records) || !batch.Commit()) return result;
  result.macro_id = macro_id;
  result.records = static_cast<int>(records.size());
  return result;
}

}  // namespace interchange
