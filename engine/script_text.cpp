#include "engine/script_text.h"

#include <algorithm>
#include <vector>

#include "engine/engine_state.h"
#include "engine/line_text.h"
#include "engine/local_texts.h"
#include "engine/run_control.h"
#include "engine/run_host.h"

struct ScriptLineWriter {
  static ScriptLineList& Lines() { return Engine().ScriptLines; }
  // The records made anew: every line's words and ELSE are looked for again in the new text,
  // and the layout of lines [from, end) is read from their text.
  static void ReadLayout(qsizetype from) {
    ScriptLineList& s = Lines();
    std::vector<LineRecord>& records = s.records_;
    records.resize(std::size_t(s.lines_.size()));
    for (qsizetype i = 0; i < s.lines_.size(); ++i) {
      LineRecord& r = records[std::size_t(i)];
      if (i < from) {
        r = LineRecord{r.indent, r.stopFlags};
        continue;
      }
      const QString& line = s.lines_[i];
      r = LineRecord{LineIndentOf(line), std::uint8_t((LineBeginsWithStop(line) ? kBeginsWithStop : 0) |
                                                      (IsStopLine(line) ? kIsStopLine : 0))};
    }
    ++Engine().ScriptGeneration;
  }
  static void Set(QStringList lines) {
    Lines().lines_ = std::move(lines);
    ReadLayout(0);
  }
  static void Append(const QString& line, int indent) {
    ScriptLineList& s = Lines();
    s.lines_.append(line);
    ReadLayout(s.lines_.size() - 1);
    s.records_.back().indent = indent;
  }
  static void Truncate(qsizetype size) {
    ScriptLineList& s = Lines();
    s.lines_.resize(std::min(size, s.lines_.size()));
    ReadLayout(s.lines_.size());
  }
};

void SetScriptLines(QStringList lines) { ScriptLineWriter::Set(std::move(lines)); }
void AppendScriptLine(const QString& line, int indent) { ScriptLineWriter::Append(line, indent); }
void TruncateScriptLines(qsizetype size) { ScriptLineWriter::Truncate(size); }

namespace {

// Lines of `before` in [b0, b1) matched with lines of `after` in [a0, a1) by the longest common
// subsequence; the stretches between matches that have equal lengths are matched line by line.
void MatchMiddle(const QStringList& before, int b0, int b1, const QStringList& after, int a0, int a1,
                 QList<int>& map) {
  const int n = b1 - b0, m = a1 - a0;
  // lengths[i][j]: the longest common subsequence of before[b0+i..b1) and after[a0+j..a1).
  std::vector<std::uint16_t> lengths(std::size_t(n + 1) * std::size_t(m + 1), 0);
  const auto at = [&](int i, int j) -> std::uint16_t& { return lengths[std::size_t(i) * std::size_t(m + 1) + std::size_t(j)]; };
  for (int i = n - 1; i >= 0; --i)
    for (int j = m - 1; j >= 0; --j)
      at(i, j) = before[b0 + i] == after[a0 + j] ? std::uint16_t(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));
  int i = 0, j = 0, gapI = 0, gapJ = 0;
  const auto closeGap = [&] {
    if (i - gapI == j - gapJ)  // a stretch rewritten in place
      for (int k = 0; k < i - gapI; ++k) map[b0 + gapI + k] = a0 + gapJ + k;
  };
  while (i < n && j < m) {
    if (before[b0 + i] == after[a0 + j]) {
      closeGap();
      map[b0 + i] = a0 + j;
      gapI = ++i;
      gapJ = ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  i = n;
  j = m;
  closeGap();
}

// The lines a paused run holds, each carried over by the map; false when one of them is gone.
// The calls a waiting line completed stay with it while its text is the same.
bool CarryRunLines(const QStringList& before, const QList<int>& map) {
  EngineState& e = Engine();
  bool kept = true;
  // A line the run must come back to; without it the run cannot go on.
  const auto carry = [&](std::int32_t& line) {
    if (line < 0 || line >= map.size()) return;
    if (map[line] < 0) kept = false;
    else line = map[line];
  };
  // A line noted only for the display: where it went, or left as it was.
  const auto follow = [&](int& line) {
    if (line >= 0 && line < map.size() && map[line] >= 0) line = map[line];
  };
  for (int depth = 1; depth <= e.BlockDepth; ++depth) {
    TBlockLevel& b = e.Blocks[std::size_t(depth)];
    carry(b.nLine);
    if (b.nELSE > 0) carry(b.nELSE);
    if (b.pt == pt_ScriptFunction || b.pt == pt_ReturnScriptFunction) carry(b.nBodyFunctionLine);
  }
  if (!e.ReturnBlock.FunctionExpression.isEmpty()) carry(e.ReturnBlock.nLine);
  for (EngineState::CompletedCalls& calls : e.CompletedCallsByLevel) {
    if (calls.line < 0 || calls.line >= map.size()) continue;
    const int to = map[calls.line];
    if (to >= 0 && e.ScriptLines.value(to) == before[calls.line]) calls.line = to;
    else calls = {};
  }
  RunControlState& rc = RunControl();
  follow(rc.StepOverLine);
  follow(rc.RunStartLine);
  return kept;
}

}  // namespace

QList<int> FollowLines(const QStringList& before, const QStringList& after) {
  QList<int> map(before.size(), -1);
  int head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) map[head] = head, ++head;
  int tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    map[before.size() - 1 - tail] = int(after.size()) - 1 - tail;
    ++tail;
  }
  MatchMiddle(before, head, int(before.size()) - tail, after, head, int(after.size()) - tail, map);
  return map;
}

PausedRunAfterEdit ReplaceScriptText(const QStringList& lines, int currentLine) {
  EngineState& e = Engine();
  const QStringList before = e.ScriptLines;
  SetScriptLines(lines);
  PrepareScript();
  const QList<int> map = FollowLines(before, e.ScriptLines);
  const bool paused = e.BlockDepth > 0 || !e.ReturnBlock.FunctionExpression.isEmpty();
  bool kept = CarryRunLines(before, map);
  if (currentLine < 0) {
    if (e.CurrentLine >= 0 && e.CurrentLine < map.size() && map[e.CurrentLine] >= 0) e.CurrentLine = map[e.CurrentLine];
    else kept = kept && !paused;
  } else {
    // The marker stands in the text as given; preparing it may have added a stop line above.
    const int prepared = currentLine < lines.size() ? FollowLines(lines, e.ScriptLines).value(currentLine, -1) : -1;
    e.CurrentLine = prepared >= 0 ? prepared : currentLine;
  }
  e.CurrentLine = std::clamp(e.CurrentLine, 0, std::max(0, int(e.ScriptLines.size()) - 1));
  if (!paused || kept) return PausedRunAfterEdit::Kept;
  BeginAtFirstLine();
  Host().ShowMessageBox(Bilingual(u"The script was changed where the paused run was waiting to go on (a line of a "
                                  u"running loop, condition or function call). The run begins again at the first line.",
                                  u"Скрипт изменён там, где приостановленный запуск должен был продолжиться (строка "
                                  u"выполняемого цикла, условия или вызова функции). Запуск начнётся снова с первой строки."),
                        MessageIcon::Information);
  return PausedRunAfterEdit::Restarted;
}
