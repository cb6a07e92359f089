#include "engine/line_cache.h"

#include <cstdint>
#include <vector>

#include "engine/engine_state.h"
#include "engine/function_units.h"
#include "engine/line_text.h"
#include "engine/names.h"
#include "engine/name_binding.h"
#include "engine/word_reader.h"

namespace {

// The words of each line of the script text they were read from, under the bindings of their
// names. A new script text (ScriptGeneration) empties the cache.
struct LineCache {
  std::uint64_t script = 0;
  std::vector<BoundValues<LocalShared<const LineWords>>> lines;
};

LineCache& Cache() {
  static LineCache cache;
  const std::uint64_t script = Engine().ScriptGeneration;
  if (cache.script != script) {
    cache.lines.clear();
    cache.script = script;
  }
  return cache;
}

// Whether the words call a script function, directly or inside a call's arguments. A name
// followed by "(" inside a call's text is taken to be a call: the answer may be yes for a
// line that calls none, never no for one that does.
bool MayCallScriptFunction(const TWordArray& words) {
  for (const TWordStatus& w : words) {
    if (w.kind == wkScriptFunction) return true;
    if (!IsCallKind(w.kind)) continue;
    const QString& text = w.str;
    for (qsizetype open = text.indexOf(u'('); open > 0; open = text.indexOf(u'(', open + 1)) {
      qsizetype end = open;
      while (end > 0 && text[end - 1] == u' ') --end;
      qsizetype begin = end;
      while (begin > 0 && IsIdentifierChar(text[begin - 1])) --begin;
      if (begin < end && IsScriptFunctionName(QStringView(text).sliced(begin, end - begin))) return true;
    }
  }
  return false;
}

}  // namespace

void ClearLineCache() { Cache().lines.clear(); }

LocalShared<const LineWords> ReadLineWords(int line) {
  EngineState& e = Engine();
  std::vector<BoundValues<LocalShared<const LineWords>>>& lines = Cache().lines;
  if (std::size_t(line) < lines.size())
    if (const auto* kept = lines[std::size_t(line)].Find()) return *kept;
  auto result = MakeLocalShared<LineWords>();
  NameBinding binding;
  e.CurrentLineText = TrimControl(StripComment(e.ScriptLines[line]));
  bool joined = false;
  if (!e.CurrentLineText.isEmpty()) {
    const qsizetype before = e.CurrentLineText.size();
    JoinContinuations();
    joined = e.CurrentLineText.size() != before;
    const NameBindingRecorder recording(binding);
    SplitWords(e.CurrentLineText, result->words);
    if (!e.ErrorText.isEmpty()) return nullptr;
  }
  result->text = e.CurrentLineText;
  result->mayCallScript = MayCallScriptFunction(result->words);
  // Lines with continuations depend on other lines too; they are read anew every time.
  if (!joined) {
    if (lines.size() <= std::size_t(line)) lines.resize(std::size_t(line) + 1);
    lines[std::size_t(line)].Keep(std::move(binding), result);
  }
  return result;
}
