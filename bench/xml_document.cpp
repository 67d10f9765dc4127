// XmlDocument on the program's real work: loading and walking the largest
// layout file, and assembling an export the size of a large profile
// (one element per key assignment and macro record); and reading crafted
// texts of growing size, whose time per byte must stay flat.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/paths.h"
#include "state/language_id.h"
#include "xml/xml_document.h"
#include "xml/xml_encoding.h"

namespace {

void BM_LoadAndWalkLayout(benchmark::State& state) {
  const std::string path = GetModuleDirectory() + "layouts/tervane_k201.xml";
  for (auto _ : state) {
    XmlDocument doc;
    if (!doc.LoadFile(path, LegacyEncodingFor(kLanguageEnglish)))
      state.SkipWithError("layout missing");
    doc.FindElement("device.info");
    doc.EnterElement();
    doc.FindElement("Keyboard");
    doc.EnterElement();
    doc.FindElement("KeyItems");
    doc.EnterElement();
    int keys = 0;
    while (doc.FindElement("key")) {
      benchmark::DoNotOptimize(doc.GetAttribute("rect"));
      ++keys;
    }
    state.counters["keys"] = keys;
  }
}
BENCHMARK(BM_LoadAndWalkLayout)->Unit(benchmark::kMicrosecond);

void BM_AssembleExport(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  for (auto _ : state) {
    XmlDocument doc;
    doc.SetText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    doc.AddElement("macro");
    doc.EnterElement();
    doc.AddElement("macroitems");
    doc.EnterElement();
    for (int i = 0; i < items; ++i) {
      doc.AddElement("item");
      doc.SetAttribute("desc", "Key & \"name\"");
      doc.SetAttribute("type", std::to_string(i % 2 + 1));
      doc.SetAttribute("value", std::to_string(65 + i % 26));
      doc.SetAttribute("delay_time", "10");
    }
    benchmark::DoNotOptimize(doc.GetText().size());
  }
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_AssembleExport)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Texts of about `bytes` bytes made of one repeated piece between a head and
// a tail: the shapes that made a scan quadratic, and a large real profile.
struct CraftedShape {
  const char* name;
  std::string head, piece, tail;
  // Pieces that go after the repeated ones, as many as there are of them.
  std::string closing;
};

const CraftedShape kShapes[] = {
    {"stray_end_tags", "<r>", "<a>", "</r>", "</b>"},
    {"deep_nesting", "", "<a>", "", "</a>"},
    {"profile_items", "<profile><keyitems>",
     "<item fn_layer=\"0\" key_code=\"4\" macro_type=\"3\" macro_value=\"1\" "
     "macro_desc=\"A &amp; B\"/>\r\n",
     "</keyitems></profile>", ""},
    {"unterminated_attributes", "<r>", "<a b='>", "</r>", ""},
    {"malformed_markup", "<r>", "<a x=1><!x>< ", "</r>", ""},
};

std::string Crafted(const CraftedShape& shape, std::size_t bytes) {
  const std::size_t per_piece = shape.piece.size() + shape.closing.size();
  const std::size_t pieces = bytes / per_piece;
  std::string text = shape.head;
  text.reserve(bytes + shape.head.size() + shape.tail.size());
  for (std::size_t i = 0; i < pieces; ++i) text += shape.piece;
  for (std::size_t i = 0; i < pieces; ++i) text += shape.closing;
  return text + shape.tail;
}

void BM_ReadCrafted(benchmark::State& state) {
  const CraftedShape& shape = kShapes[state.range(0)];
  const std::string text = Crafted(shape, static_cast<std::size_t>(state.range(1)));
  state.SetLabel(shape.name);
  for (auto _ : state) {
    XmlDocument doc;
    benchmark::DoNotOptimize(doc.SetText(text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["s_per_byte"] = benchmark::Counter(
      static_cast<double>(text.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadCrafted)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kShapes) - 1, 1),
                   {10'000, 100'000, 1'000'000, 10'000'000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
