/*
 * Makes sure a WebDriver server answers at the local address. If none answers, it starts
 * chromedriver from the PATH on port 4444 with base path /wd/hub and polls its status for up to
 * ten seconds. The started process is kept in a function-local static, so StopLocalWebDriverServer
 * can end it, and a failed start stops it again.
 */
#include "net/webdriver_server.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include "engine/local_texts.h"
#include "net/net_support.h"
#include "unit_support/event_waits.h"
#include "net/webdriver_client.h"
#include "unit_support/child_log.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QProcess*& StartedServer() {
  static QProcess* process = nullptr;
  return process;
}

// A two-second timeout keeps each probe short, so the startup loop polls often.
bool ServerAnswers() {
  WebDriverClient server(WebDriverServerUrl());
  server.setTimeout(2000);
  return server.Get(u"/status"_s).success;
}

}  // namespace

bool EnsureLocalWebDriverServer(QString* error) {
  if (ServerAnswers()) return true;
  const QString program = QStandardPaths::findExecutable(u"chromedriver"_s);
  if (program.isEmpty()) {
    if (error)
      *error = Bilingual(u"chromedriver is not installed (Debian package chromium-driver)."_s,
                         u"chromedriver не установлен (пакет Debian chromium-driver)."_s);
    return false;
  }
  // A server started earlier that no longer answers is ended before the new one is started.
  StopLocalWebDriverServer();
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments({u"--port=4444"_s, u"--url-base=/wd/hub"_s});
  LogChildOutput(*process);
  process->start();
  StartedServer() = process;
  QElapsedTimer clock;
  clock.start();
  // The loop also ends as soon as the process exits, for example when it cannot take the port.
  while (clock.elapsed() < 10000 && process->state() != QProcess::NotRunning) {
    if (ServerAnswers()) return true;
    WaitServingEvents(100);
  }
  if (error)
    *error = Bilingual(u"chromedriver did not start on port 4444."_s, u"chromedriver не запустился на порту 4444."_s);
  StopLocalWebDriverServer();
  return false;
}

void StopLocalWebDriverServer() {
  QProcess*& process = StartedServer();
  if (!process) return;
  process->terminate();
  // terminate asks the process to exit. kill follows if it is still running after three seconds.
  if (!process->waitForFinished(3000)) process->kill();
  process->waitForFinished(1000);
  delete process;
  process = nullptr;
}
