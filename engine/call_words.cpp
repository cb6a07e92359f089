#include "engine/call_words.h"

#include <QHash>

#include "engine/engine_state.h"
#include "engine/line_text.h"
#include "engine/names.h"
#include "engine/name_binding.h"
#include "engine/recent_texts.h"
#include "engine/word_reader.h"

namespace {

// Bounded: a script that builds call texts on the fly must not grow it without end.
constexpr qsizetype kMaxTexts = 4096;

using KeptCall = LocalShared<const CallWords>;
using KeptCalls = LocalShared<BoundValues<KeptCall>>;

QHash<QString, KeptCalls>& Kept() {
  static QHash<QString, KeptCalls> kept;
  return kept;
}

// Reads the call text into `call`; false with ErrorText set when its arguments cannot be read.
bool Read(const QString& callText, CallWords& call) {
  const QString text = TrimControl(callText);
  const qsizetype open = text.indexOf(u'(');
  if (open < 0) {
    call.name = text;
    return true;
  }
  if (text.left(open).contains(u'=')) {
    call.shape = CallWords::NoCall;
    return true;
  }
  call.name = text.left(open).trimmed();
  const QString argText = text.mid(open + 1, text.size() - open - 2).trimmed();
  if (argText.isEmpty()) {
    call.shape = CallWords::NoArguments;
    return true;
  }
  call.shape = CallWords::WithArguments;
  const NameBindingRecorder recording(call.binding);
  SplitWords(argText, call.words);
  if (ErrorPending()) return false;
  call.takesNames = TakesNames(call.name);
  for (int i = 0; i <= call.words.lastIndex(); ++i) {
    if (call.words[i].kind == wkArrayName && call.words[i + 1].kind == wkOpeningSquareBracket)
      call.hasElements = true;
    if (call.words[i].kind == wkScriptFunction) call.callsScriptFunction = true;
  }
  return true;
}

// A call text comes from the words of a kept line: the texts met last answer first.
RecentByText<KeptCalls>& Recent() {
  static RecentByText<KeptCalls> recent;
  return recent;
}

// What is kept for the text; made empty when there is nothing yet.
BoundValues<KeptCall>& KeptFor(const QString& callText) {
  if (const KeptCalls* recent = Recent().Find(callText)) return **recent;
  auto& kept = Kept();
  auto found = kept.find(callText);
  if (found == kept.end()) {
    if (kept.size() >= kMaxTexts) kept.clear();
    found = kept.insert(callText, MakeLocalShared<BoundValues<KeptCall>>());
  }
  Recent().Keep(callText, *found);
  return **found;
}

}  // namespace

bool TakesNames(QStringView functionName) {
  return SameName(functionName, u"EXISTS") || SameName(functionName, u"ARRAY_DELETE");
}

LocalShared<const CallWords> ReadCallWords(const QString& callText) {
  BoundValues<KeptCall>& kept = KeptFor(callText);
  if (const KeptCall* call = kept.Find()) return *call;
  auto call = MakeLocalShared<CallWords>();
  if (!Read(callText, *call)) return nullptr;
  kept.Keep(call->binding, call);
  return call;
}
