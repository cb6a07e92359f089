// The script's lines as the engine runs them, with what each line's layout tells the run: its
// indent, whether it begins with "stop", and for an IF the line of its ELSE. Everyone reads
// them; only the writers of script_text.h change them, and every change is a new
// ScriptGeneration, so that nothing kept of an old text is taken for the new one.
#pragma once

#include <QStringList>
#include <cstdint>
#include <vector>

// What the run loop asks of a line before and after its step.
enum StopFlag : std::uint8_t { kBeginsWithStop = 1, kIsStopLine = 2 };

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
  int indentAt(int line) const {
    return line >= 0 && std::size_t(line) < indents_.size() ? indents_[std::size_t(line)] : -1;
  }
  // StopFlag bits of a line (0 outside).
  std::uint8_t stopFlagsAt(int line) const {
    return line >= 0 && std::size_t(line) < stopFlags_.size() ? stopFlags_[std::size_t(line)] : 0;
  }
  // Where the ELSE of the IF on `line` stands (0 for none), once control_flow.cpp has looked for
  // it in this text; -1 before. An IF inside a loop asks at every pass. `line` lies in the script.
  std::int32_t& elseLineOf(int line) const { return elseLines_[std::size_t(line)]; }

 private:
  friend struct ScriptLineWriter;  // script_text.cpp
  QStringList lines_;
  std::vector<std::int32_t> indents_;
  std::vector<std::uint8_t> stopFlags_;
  mutable std::vector<std::int32_t> elseLines_;
};
