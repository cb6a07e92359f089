/*
 * Computes the line ranges a script editor can fold and turns them into per-line fold levels.
 * ComputeFoldRanges collects three kinds: runs of comment lines with the same mark, a statement
 * with its ">" continuation lines, and indented blocks opened by lines that OpensBlock accepts.
 * FoldLevels then counts for each line how many ranges enclose it and flags range headers and
 * blank lines.
 */
#include "ide/fold_ranges.h"

#include <algorithm>

#include "engine/block_indent.h"

namespace {

// Every control character and the space count as blank.
bool IsBlank(QChar c) { return c.unicode() <= 32; }

bool IsBlankLine(const QString& line) {
  return std::all_of(line.cbegin(), line.cend(), IsBlank);
}

// A comment line of a block: only the raw first character counts.
QChar CommentMark(const QString& line) {
  if (!line.isEmpty() && (line[0] == u'#' || line[0] == u';')) return line[0];
  return {};
}

// A continuation line: its first non-blank character is ">".
bool IsContinuation(const QString& line) {
  for (QChar c : line)
    if (!IsBlank(c)) return c == u'>';
  return false;
}

// A tab adds the full tab width wherever it stands, so with tabWidth 4 a space followed by a tab
// counts 5.
int IndentOf(const QString& line, int tabWidth) {
  int indent = 0;
  for (QChar c : line) {
    if (c == u'\t') indent += tabWidth;
    else if (IsBlank(c)) ++indent;
    else break;
  }
  return indent;
}

bool OpensBlockAfterBlanks(const QString& line) {
  qsizetype i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  return OpensBlock(QStringView(line).mid(i));
}

}  // namespace

QList<FoldRange> ComputeFoldRanges(const QStringList& lines, int tabWidth) {
  const int n = int(lines.size());
  QList<FoldRange> ranges;
  // Ranges of a single line are dropped.
  auto add = [&](int first, int last) {
    if (last > first) ranges.append({first, last});
  };

  // Comment blocks: runs of lines that begin with the same comment mark.
  for (int i = 0; i < n; ++i) {
    const QChar mark = CommentMark(lines[i]);
    // Only the first line of a run starts a search, so each run is added once. A "#" run right
    // after a ";" run is a separate range.
    if (mark.isNull() || (i > 0 && CommentMark(lines[i - 1]) == mark)) continue;
    int j = i;
    while (j + 1 < n && CommentMark(lines[j + 1]) == mark) ++j;
    add(i, j);
  }

  // Continuation blocks: the continued statement and its ">" lines.
  for (int i = 1; i < n; ++i) {
    if (!IsContinuation(lines[i]) || IsContinuation(lines[i - 1])) continue;
    int j = i;
    while (j + 1 < n && IsContinuation(lines[j + 1])) ++j;
    // The range begins one line earlier, at the statement being continued. The loop starts at 1,
    // so a ">" first line has no such header.
    add(i - 1, j);
  }

  // Indentation blocks. The open blocks have strictly growing indentation.
  struct Open {
    int line;
    int indent;
  };
  QList<Open> open;
  auto closeFrom = [&](int indent, int closer) {
    // Every open block whose indent is at least the new line's is closed, so a line at the same or
    // a shallower indent ends it.
    while (!open.isEmpty() && open.last().indent >= indent) {
      int last = closer - 1;
      while (last > open.last().line && IsBlankLine(lines[last])) --last;
      add(open.last().line, last);
      open.removeLast();
    }
  };
  for (int i = 0; i < n; ++i) {
    const QString& line = lines[i];
    // Blank, comment and continuation lines neither open nor close indentation blocks.
    if (IsBlankLine(line) || !CommentMark(line).isNull() || IsContinuation(line)) continue;
    const int indent = IndentOf(line, tabWidth);
    closeFrom(indent, i);
    if (OpensBlockAfterBlanks(line)) open.append({i, indent});
  }
  // Closes every block still open at the end of the text.
  closeFrom(0, n);

  // Ranges are sorted by first line, with the longer range first when first lines are equal, so
  // outer ranges precede inner ones.
  std::sort(ranges.begin(), ranges.end(), [](const FoldRange& a, const FoldRange& b) {
    return a.first != b.first ? a.first < b.first : a.last > b.last;
  });
  return ranges;
}

QList<int> FoldLevels(const QList<FoldRange>& ranges, const QStringList& lines) {
  const int n = int(lines.size());
  QList<int> change(n + 1, 0);
  QList<bool> header(n, false);
  for (const FoldRange& r : ranges) {
    // Ranges out of bounds or covering one line are ignored.
    if (r.first < 0 || r.last >= n || r.first >= r.last) continue;
    header[r.first] = true;
    ++change[r.first + 1];
    --change[r.last + 1];
  }
  QList<int> levels(n);
  int depth = 0;
  for (int i = 0; i < n; ++i) {
    // The header line itself stays at the outer level; only the flag marks it.
    depth += change[i];
    levels[i] = (kFoldLevelBase + depth) | (header[i] ? kFoldLevelHeaderFlag : 0) |
                (IsBlankLine(lines[i]) ? kFoldLevelWhiteFlag : 0);
  }
  return levels;
}
