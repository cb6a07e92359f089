#include "differential_runner.h"

#include <QCryptographicHash>
#include <QImage>

#include "app/console_surface.h"
#include "engine/engine_state.h"
#include "engine/line_text.h"
#include "engine/messages.h"
#include "engine/names.h"
#include "engine/run_control.h"
#include "engine/variable_view.h"
#include "script_runner.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A fresh engine in English with the script loaded as the editor hands it over, and the
// recording host installed for as long as the run lasts.
class FreshRun {
 public:
  explicit FreshRun(const QString& scriptText) {
    ResetEngine();
    SetLanguageIndex(0);
    SetRunHost(&host);
    SetGraphicsSurface(&surface);
    SetScriptLines(scriptText.split(u'\n'));
    PrepareScript();
    Engine().CurrentLine = 0;
  }
  ~FreshRun() {
    SetGraphicsSurface(nullptr);
    SetRunHost(nullptr);
  }
  FreshRun(const FreshRun&) = delete;
  FreshRun& operator=(const FreshRun&) = delete;

  RecordingHost host;
  ConsoleSurface surface;

  // What the views, the boxes and the marker show now; `lines` is the caller's to fill.
  RunRecord Record() const {
    RunRecord r;
    const auto add = [&r](const QList<ViewRow>& rows) {
      for (const ViewRow& row : rows)
        r.views.append(u"%1%2\t%3"_s.arg(row.selected ? u"*"_s : QString(), row.name, row.value));
    };
    add(GlobalViewRows());
    add(LocalViewRows(true));
    r.errors = host.errors;
    r.messages = host.messages;
    r.endLine = Engine().CurrentLine;
    r.functionLevel = Engine().FunctionLevel;
    if (surface.Shown()) {
      const QImage picture = surface.Composed();
      r.picture = QString::fromLatin1(QCryptographicHash::hash(
          QByteArrayView(picture.constBits(), picture.sizeInBytes()), QCryptographicHash::Sha1).toHex());
    }
    return r;
  }
};

// The run has nothing left to step: the marker is on a stop line of the main program (where a
// further step would begin the script anew), or past the script.
bool MainProgramEnded() {
  const EngineState& e = Engine();
  if (e.CurrentLine >= e.ScriptLines.size()) return true;
  return e.BlockDepth == 0 && e.FunctionLevel == 0 && LineBeginsWithStop(e.ScriptLines[e.CurrentLine]);
}

}  // namespace

QString RunRecord::Describe() const {
  QString text = u"  lines executed: %1, marker on line %2, function level %3%4\n"_s.arg(lines).arg(endLine).arg(
      functionLevel).arg(ended ? QString() : u" (still running at the step limit)"_s);
  if (!picture.isEmpty()) text += u"  picture: "_s + picture + u'\n';
  for (const QString& e : errors) text += u"  error box: "_s + QString(e).replace(u'\r', u' ') + u'\n';
  for (const QString& m : messages) text += u"  message box: "_s + m + u'\n';
  for (const QString& v : views) text += u"  | "_s + v + u'\n';
  return text;
}

RunRecord RunStarted(const QString& scriptText) {
  FreshRun run(scriptText);
  // A run that goes on past the limit is paused as the Pause key would.
  run.host.pauseAfterSteps = kDifferentialStepLimit;
  A_StartExecute(RunInitiator::Start);
  RunRecord r = run.Record();
  r.lines = Engine().StepCount;
  r.ended = run.host.stepsSeen <= kDifferentialStepLimit;
  return r;
}

RunRecord RunHalted(const QString& scriptText) {
  FreshRun run(scriptText);
  run.host.pauseAfterSteps = kDifferentialStepLimit;
  const EngineState& e = Engine();
  // On the first statement of each body (Continue passes over blank and comment lines, which a
  // run counts as it walks over them).
  const auto code = [&e](int line) { return AsciiUpper(TrimControl(StripComment(e.ScriptLines[line]))); };
  for (int i = 0; i < e.ScriptLines.size(); ++i) {
    if (!code(i).startsWith(u"FUNCTION "_s)) continue;
    int first = i + 1;
    while (first < e.ScriptLines.size() && code(first).isEmpty()) ++first;
    run.host.breakpoints.insert(first);
  }
  A_StartExecute(RunInitiator::Start);
  long long lines = e.StepCount;
  while (!MainProgramEnded() && run.host.errors.isEmpty() && run.host.stepsSeen <= kDifferentialStepLimit) {
    A_Continue_runExecute(RunInitiator::Continue);
    lines += e.StepCount;
  }
  RunRecord r = run.Record();
  r.lines = lines;
  r.ended = run.host.stepsSeen <= kDifferentialStepLimit;
  return r;
}

RunRecord RunStepped(const QString& scriptText) {
  FreshRun run(scriptText);
  long long lines = 0;
  int steps = 0;
  // Each Step counts its own lines from 0: a step that completes a RETURN runs the calling line
  // again within the same count.
  while (!MainProgramEnded() && run.host.errors.isEmpty() && steps++ < kDifferentialStepLimit) {
    A_StepExecute(RunInitiator::Step);
    lines += Engine().StepCount;
  }
  RunRecord r = run.Record();
  r.lines = lines;
  r.ended = steps <= kDifferentialStepLimit;
  return r;
}
