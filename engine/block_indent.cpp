/*
 * Finds the script lines indented deeper than their block allows. OpensBlock tests whether code
 * starts with function, repeat, for, if or else as a whole word, so "format" does not count.
 * OverIndentedLines uses it to carry the allowed indent forward from line to line.
 */
#include "engine/block_indent.h"

#include <algorithm>

#include "engine/line_text.h"

bool OpensBlock(QStringView code) {
  for (QStringView word : {u"function", u"repeat", u"for", u"if", u"else"}) {
    if (!code.startsWith(word, Qt::CaseInsensitive)) continue;
    if (code.size() == word.size()) return true;
    const QChar next = code[word.size()];
    if (!next.isLetterOrNumber() && next != u'_') return true;
  }
  return false;
}

// Starting from allowed 0 with no context, "if x" at indent 0 sets allowed to 2 and "  y" passes.
// A following line at indent 6 is then reported as {i, 6, 2}, and allowed stays 2.
QList<IndentFault> OverIndentedLines(const QStringList& lines, int context, int end) {
  QList<IndentFault> faults;
  int allowed = 0;
  if (context >= 0 && context < lines.size()) {
    const int indent = LineIndentOf(lines[context]);
    if (indent >= 0) allowed = indent + (OpensBlock(CodeOf(lines[context])) ? 2 : 0);
  }
  end = std::min(end, int(lines.size()));
  for (int i = std::max(context + 1, 0); i < end; ++i) {
    const int indent = LineIndentOf(lines[i]);
    if (indent < 0) continue;
    if (indent > allowed) {
      faults.append({i, indent, allowed});
      continue;
    }
    allowed = indent + (OpensBlock(CodeOf(lines[i])) ? 2 : 0);
  }
  return faults;
}
