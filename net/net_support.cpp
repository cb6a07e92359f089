/*
 * Shared by the network functions: serving Qt's and the host's events while a call waits, checking
 * port arguments, and marking the script line that waits.
 */
#include "net/net_support.h"

#include <QCoreApplication>
#include <QThread>

#include "engine/engine_api.h"
#include "engine/local_texts.h"
#include "engine/run_host.h"
#include "unit_support/call_frame.h"

using namespace Qt::Literals::StringLiterals;

void ProcessPendingEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  Host().ProcessEvents();
}

// `arrived` is tested after each round of events and before the sleep, so a reply that is already
// pending returns at once; 20 rounds sleep at most 1 s in all.
void WaitForReply(int rounds, const std::function<bool()>& arrived) {
  for (int round = 0; round < rounds; ++round) {
    ProcessPendingEvents();
    if (arrived()) return;
    QThread::msleep(50);
  }
}

bool PortArgument(GeneralCall& call, int n, quint16& port) {
  const qint64 value = call.integer(n);
  if (value < 0 || value > 65535) {
    call.failText(Bilingual(u"The port number %1 is out of range (0-65535)."_s,
                            u"Номер порта %1 вне допустимого диапазона (0-65535)."_s)
                      .arg(value));
    return false;
  }
  port = quint16(value);
  return true;
}

void ShowWaitingLine() {
  Host().SetCurrentLineMark(CurrentScriptLine());
  Host().RefreshViews();
}
