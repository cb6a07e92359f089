#include "engine/script_text.h"

#include <algorithm>
#include <vector>

#include "engine/engine_state.h"
#include "engine/local_texts.h"
#include "engine/run_control.h"
#include "engine/run_host.h"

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
  const auto carry = [&](std::int32_t& line) {
    if (line < 0 || line >= map.size()) return;
    if (map[line] < 0) kept = false;
    else line = map[line];
  };
  for (int depth = 1; depth <= e.BlockDepth; ++depth) {
    TBlockLevel& b = e.Blocks[std::size_t(depth)];
    carry(b.nLine);
    if (b.nELSE > 0) carry(b.nELSE);
    carry(b.nBodyFunctionLine);
  }
  carry(e.ReturnBlock.nLine);
  for (EngineState::CompletedCalls& calls : e.CompletedCallsByLevel) {
    if (calls.line < 0 || calls.line >= map.size()) continue;
    const int to = map[calls.line];
    if (to >= 0 && e.ScriptLines.value(to) == before[calls.line]) calls.line = to;
    else calls = {};
  }
  RunControlState& rc = RunControl();
  if (rc.StepOverLine >= 0) carry(rc.StepOverLine);
  carry(rc.RunStartLine);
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
  e.ScriptLines = lines;
  PrepareScript();
  ComputeLineIndents();
  const QList<int> map = FollowLines(before, e.ScriptLines);
  const bool paused = e.BlockDepth > 0 || !e.ReturnBlock.FunctionExpression.isEmpty();
  bool kept = CarryRunLines(before, map);
  if (currentLine < 0) {
    if (e.CurrentLine >= 0 && e.CurrentLine < map.size() && map[e.CurrentLine] >= 0) e.CurrentLine = map[e.CurrentLine];
    else kept = kept && !paused;
  } else {
    e.CurrentLine = currentLine;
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
