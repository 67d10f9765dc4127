// The profile file: built element by element in the layout the format fixes,
// read forward only, as the document's cursor allows.
#include "interchange/profile_file.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "interchange/interchange_names.h"
#include "interchange/macro_items.h"
#include "keys/assignment_kind.h"
#include "keys/key_assignment.h"
#include "keys/program_start_consent.h"
#include "language/language_text.h"
#include "language/list_names.h"
#include "platform/file_io.h"
#include "xml/xml_document.h"
#include "xml/xml_encoding.h"

namespace interchange {

namespace {

constexpr int kMacroKind = static_cast<int>(AssignmentKind::kMacro);
constexpr int kOpenProgramKind = static_cast<int>(AssignmentKind::kOpenProgram);

void WriteKeyItem(XmlDocument& doc, const KeyAssignmentRow& row) {
  doc.AddElement(kItem);
  SetIntAttribute(doc, "fn_layer", row.fn_layer);
  SetIntAttribute(doc, "key_code", row.key_code);
  SetIntAttribute(doc, "layout_value", row.layout_value);
  doc.SetAttribute("layout_desc", row.layout_desc);
  SetIntAttribute(doc, "macro_type", row.macro_type);
  SetIntAttribute(doc, "macro_value", row.macro_value);
  SetIntAttribute(doc, "macro_value2", row.macro_value2);
  SetIntAttribute(doc, "macro_value3", row.macro_value3);
  doc.SetAttribute("macro_desc", row.macro_desc);
}

KeyAssignmentRow ReadKeyItem(const XmlDocument& doc, int profile) {
  KeyAssignmentRow row;
  row.profile = profile;
  row.fn_layer = IntAttribute(doc, "fn_layer");
  row.key_code = IntAttribute(doc, "key_code");
  row.layout_value = IntAttribute(doc, "layout_value");
  row.layout_desc = doc.GetAttribute("layout_desc");
  row.macro_type = IntAttribute(doc, "macro_type");
  row.macro_value = IntAttribute(doc, "macro_value");
  row.macro_value2 = IntAttribute(doc, "macro_value2");
  row.macro_value3 = IntAttribute(doc, "macro_value3");
  row.macro_desc = doc.GetAttribute("macro_desc");
  return row;
}

// Whether text that is no well-formed XML was meant to be a profile file: one cut off or
// damaged still opens its root element; anything else (another kind of file) does not.
bool LooksLikeProfile(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (start == std::string_view::npos || text[start] != '<') return false;
  const std::size_t root = text.find("<profile");
  if (root == std::string_view::npos) return false;
  const std::size_t after = root + std::string_view("<profile").size();
  return after == text.size() ||
         std::string_view(" \t\r\n/>").find(text[after]) != std::string_view::npos;
}

// Enters the root when the document has the expected one.
bool EnterRoot(XmlDocument& doc, std::string_view root) {
  return doc.IsWellFormed() && doc.FindElement(root) && doc.EnterElement();
}

// The file ids of the macros the import takes: those the store already
// holds (same name and id) and which new id each of the others now has.
struct MacroIds {
  std::set<int> reused;
  std::map<int, int> added;
};

// The first pass: adds the file's macros that `used` names and the store
// does not already hold; nothing when the store refused a macro or its
// records.
std::optional<MacroIds> ImportMacros(ProfileStore& store, XmlDocument& doc,
                                     const std::set<int>& used, ProfileImport& result) {
  std::vector<MacroRow> existing;
  store.GetMacros(existing);
  std::set<std::pair<int, std::string>> held;
  std::vector<std::string> names;
  for (MacroRow& m : existing) {
    names.push_back(m.name);
    held.emplace(m.macro_id, std::move(m.name));
  }
  MacroIds ids;
  while (doc.FindElement(kMacroInfo)) {
    MacroRow macro;
    macro.name = doc.GetAttribute("name");
    const int file_id = IntAttribute(doc, "macro_id");
    if (!used.contains(file_id) || ids.reused.contains(file_id) || ids.added.contains(file_id))
      continue;
    if (held.contains({file_id, macro.name})) {
      ids.reused.insert(file_id);
      continue;
    }
    ReadPlayback(doc, macro);
    macro.link_count = 0;
    // A name the macro page would refuse is not taken: the macro gets a default one.
    if (CheckName(macro.name) != NameProblem::kNone) {
      macro.name = UniqueDefaultName(Text(kMacroNamePrefix.text), names, kMacroNamePrefix)
                       .value_or(Text(kMacroNamePrefix.text));
    }
    names.push_back(macro.name);
    const int new_id = store.AddMacroWithSettings(macro);
    if (new_id <= 0) return std::nullopt;
    ids.added[file_id] = new_id;
    result.macros.push_back({new_id, macro.name});
    if (doc.EnterElement()) {
      if (doc.FindElement(kMacroItems) && doc.EnterElement()) {
        if (!store.AddMacroRecords(ReadMacroItems(doc, new_id))) return std::nullopt;
        doc.LeaveElement();
      }
      doc.LeaveElement();
    }
  }
  return ids;
}

// The file ids of the macros the rows play.
std::set<int> UsedMacros(const std::vector<KeyAssignmentRow>& rows) {
  std::set<int> used;
  for (const KeyAssignmentRow& row : rows) {
    if (row.macro_type == kMacroKind) used.insert(row.macro_value);
  }
  return used;
}

void AddOnce(std::vector<int>& keys, int key) {
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

// The key rows of the file, in file order, for a profile not made yet.
std::vector<KeyAssignmentRow> ReadKeyRows(XmlDocument& doc) {
  std::vector<KeyAssignmentRow> rows;
  doc.FindElement(kProfileInfo);
  if (!doc.FindElement(kKeyItems) || !doc.EnterElement()) return rows;
  while (doc.FindElement(kItem)) rows.push_back(ReadKeyItem(doc, 0));
  return rows;
}

// The rows the import may store, in file order: those the store keeps, for keys among
// `known_keys` (every key when it is empty), that the program can carry out. The keys of the
// others go to result.unknown_keys and result.unusable_keys.
std::vector<KeyAssignmentRow> RowsThatFit(std::vector<KeyAssignmentRow> rows,
                                          const std::set<int>& known_keys, ProfileImport& result) {
  std::vector<KeyAssignmentRow> fit;
  for (KeyAssignmentRow& row : rows) {
    // Rows the store's rules leave out (no key, no function) are no loss.
    if (!ProfileStore::KeepsAssignment(row)) continue;
    if (!known_keys.empty() && !known_keys.contains(row.key_code)) {
      AddOnce(result.unknown_keys, row.key_code);
    } else if (!IsKnownAssignment(row)) {
      AddOnce(result.unusable_keys, row.key_code);
    } else {
      fit.push_back(std::move(row));
    }
  }
  return fit;
}

// The second pass: the new profile and its key rows. False when the store
// refused the profile or a row it should have kept.
bool ImportKeyRows(ProfileStore& store, std::vector<KeyAssignmentRow> rows, const MacroIds& ids,
                   ProfileImport& result) {
  ProfileRow profile;
  profile.name = result.name;
  result.profile = store.AddProfile(profile);
  if (result.profile <= 0) return false;
  // A profile imported under the id of an earlier one must be confirmed
  // again; when that cannot be recorded its program keys are left out.
  const bool programs_allowed = ProgramStartConsent(store.DatabasePath()).Revoke(result.profile);
  for (KeyAssignmentRow& row : rows) {
    row.profile = result.profile;
    if (row.macro_type == kMacroKind) {
      const auto mapped = ids.added.find(row.macro_value);
      if (mapped != ids.added.end()) {
        row.macro_value = mapped->second;
      } else if (!ids.reused.contains(row.macro_value)) {
        AddOnce(result.left_out_keys, row.key_code);
        continue;
      }
    }
    if (row.macro_type == kOpenProgramKind && !programs_allowed) continue;
    if (store.SaveKeyAssignment(row) <= 0) return false;
    ++result.assignments;
    if (row.macro_type == kOpenProgramKind) result.opens_programs = true;
  }
  return true;
}

}  // namespace

bool WriteProfileFile(ProfileStore& store, int profile, const std::string& name,
                      const std::string& path) {
  std::vector<KeyAssignmentRow> rows;
  store.GetKeyAssignments(profile, kBaseLayer, rows);

  XmlDocument doc;
  doc.SetText(kDeclaration);
  doc.AddElement(kProfileRoot);
  doc.EnterElement();
  doc.AddElement(kProfileInfo);
  doc.SetAttribute("name", name);
  doc.AddElement(kKeyItems);
  doc.EnterElement();
  for (const KeyAssignmentRow& row : rows) WriteKeyItem(doc, row);
  doc.LeaveElement();

  // One macroinfo per macro key, so a macro used twice is written twice.
  for (const KeyAssignmentRow& row : rows) {
    MacroRow macro;
    if (row.macro_type != kMacroKind || !store.GetMacro(row.macro_value, macro)) continue;
    std::vector<MacroRecordRow> records;
    store.GetMacroRecords(macro.macro_id, records);
    doc.AddElement(kMacroInfo);
    doc.SetAttribute("name", macro.name);
    SetIntAttribute(doc, "macro_id", macro.macro_id);
    WritePlayback(doc, macro);
    doc.EnterElement();
    doc.AddElement(kMacroItems);
    doc.EnterElement();
    WriteMacroItems(doc, records);
    doc.LeaveElement();
    doc.LeaveElement();
  }
  return doc.SaveFile(path);
}

ProfileImport ReadProfileFile(ProfileStore& store, const std::string& path, int language,
                              const std::set<int>& known_keys, UnknownKeys unknown) {
  ProfileImport result;
  std::string bytes;
  if (ReadWholeFile(path, XmlDocument::kMaxFileBytes, bytes) != FileReadStatus::kOk) {
    result.problem = ProfileFileProblem::kCannotRead;
    return result;
  }
  std::string diagnostics;
  const std::string text = DecodeXmlBytes(bytes, LegacyEncodingFor(language), diagnostics);
  XmlDocument macros_pass;
  if (!macros_pass.SetText(text)) {
    result.problem =
        LooksLikeProfile(text) ? ProfileFileProblem::kDamaged : ProfileFileProblem::kNotAProfile;
    return result;
  }
  if (!EnterRoot(macros_pass, kProfileRoot)) {
    result.problem = ProfileFileProblem::kNotAProfile;
    return result;
  }
  result.readable = true;
  result.file_name = NameFromFileName(path);
  result.name_problem = CheckName(result.file_name);
  if (result.name_problem != NameProblem::kNone) return result;
  // The second pass reads the same text again from its start.
  XmlDocument rows_pass;
  rows_pass.SetText(macros_pass.GetText());
  EnterRoot(rows_pass, kProfileRoot);
  std::vector<KeyAssignmentRow> rows = RowsThatFit(ReadKeyRows(rows_pass), known_keys, result);
  result.fitting_keys = static_cast<int>(rows.size());
  if (!result.unknown_keys.empty() && unknown == UnknownKeys::kRefuse) return result;

  // Profile names are unique as the list shows them: a taken one gets a number.
  std::vector<ProfileRow> profiles;
  store.GetProfiles(profiles);
  std::vector<std::string> taken;
  for (ProfileRow& profile : profiles) taken.push_back(std::move(profile.name));
  const std::optional<std::string> name = FreeName(result.file_name, taken, kProfileNamePrefix);
  result.name = name.value_or(std::string());

  // One transaction: a refusal, a full disk or a kill anywhere in the import
  // leaves the store as it was, never a profile with part of its keys or a
  // macro no profile uses.
  ProfileStore::Batch batch(store);
  if (name && batch.Started()) {
    const std::optional<MacroIds> ids = ImportMacros(store, macros_pass, UsedMacros(rows), result);
    if (ids && ImportKeyRows(store, std::move(rows), *ids, result) && batch.Commit()) {
      return result;
    }
  }
  ProfileImport nothing;
  nothing.readable = true;
  nothing.file_name = result.file_name;
  nothing.name = result.name;
  return nothing;
}

}  // namespace interchange
