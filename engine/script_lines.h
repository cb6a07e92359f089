// The script's lines as the engine runs them, each with its record: what the line's layout tells
// the run (its indent, whether it begins with "stop", for an IF the line of its ELSE) and the
// words it was read into. Everyone reads them; only the writers of script_text.h change them,
// and every change makes the records anew and is a new ScriptGeneration, so that nothing kept
// of an old text is taken for the new one.
#pragma once

#include <QStringList>
#include <cstdint>
#include <vector>

#include "engine/local_shared.h"
#include "engine/name_binding.h"

// What the run loop asks of a line before and after its step.
enum StopFlag : std::uint8_t { kBeginsWithStop = 1, kIsStopLine = 2 };

struct LineWords;  // line_cache.h

// Everything the run keeps of one line of the text.
struct LineRecord {
  std::int32_t indent = -1;  // -1 for blank, comment-only and continuation lines
  std::uint8_t stopFlags = 0;
  // Where the ELSE of an IF stands (0 for none), once control_flow.cpp has looked for it; -1
  // before. An IF inside a loop asks at every pass.
  std::int32_t elseLine = -1;
  // The words the line was read into, per binding of its names (line_cache.cpp).
  BoundValues<LocalShared<const LineWords>> words;
};

class ScriptLineList {
 public:
  operator const QStringList&() const { return lines_; }
  const QStringList& list() const { return lines_; }
  const QString& operator[](qsizetype i) const { return lines_[i]; }
  const QString& at(qsizetype i) const { return lines_.at(i); }
  QString value(qsizetype i) const { return lines_.value(i); }
  qsizetype size() const { return lines_.size(); }
  bool isEmpty() const { return lines_.isEmpty(); }
  const QString& last() const { return lines_.last(); }
  QStringList mid(qsizetype from, qsizetype count = -1) const { return lines_.mid(from, count); }
  qsizetype indexOf(const QString& line) const { return lines_.indexOf(line); }
  QStringList::const_iterator begin() const { return lines_.cbegin(); }
  QStringList::const_iterator end() const { return lines_.cend(); }
  friend bool operator==(const ScriptLineList& a, const QStringList& b) { return a.lines_ == b; }

  // The indent of a line (-1 for blank, comment-only and continuation lines, and outside).
  int indentAt(int line) const { return inside(line) ? records_[std::size_t(line)].indent : -1; }
  // StopFlag bits of a line (0 outside).
  std::uint8_t stopFlagsAt(int line) const { return inside(line) ? records_[std::size_t(line)].stopFlags : 0; }
  // The record of a line of the script, which the run fills in as it learns more of the line.
  LineRecord& recordOf(int line) const { return records_[std::size_t(line)]; }

 private:
  friend struct ScriptLineWriter;  // script_text.cpp
  bool inside(int line) const { return line >= 0 && std::size_t(line) < records_.size(); }
  QStringList lines_;
  mutable std::vector<LineRecord> records_;
};
