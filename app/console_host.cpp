/*
 * Serves a run's host calls on the console: message boxes go to stdout, errors and pausing
 * failures to stderr, and a yes/no question reads one line from stdin. Ctrl+C only raises a
 * process-wide counter, which all three pause checks read. The flags set along the way are left
 * for the caller to turn into the exit status.
 */
#include "app/console_host.h"

#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <unistd.h>

#include <QCoreApplication>

#include "app/console_io.h"

namespace {

volatile std::sig_atomic_t g_interrupts = 0;

// The first Ctrl+C pauses the run; a second one, if the run does not stop, ends the program.
void OnInterrupt(int) {
  g_interrupts = g_interrupts + 1;
  // A signal handler may call only async-signal-safe functions, hence _exit; 130 is the status
  // console mode gives to an interruption.
  if (g_interrupts > 1) _exit(130);
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  // SA_RESTART lets a pending read of stdin resume after the first Ctrl+C rather than fail.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  // A Ctrl+C the parent held back (blocked) until now is delivered at once.
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
}

ConsoleHost::ConsoleHost() {
  InstallInterruptHandler();
}

void ConsoleHost::ProcessEvents() {
  if (eventsDue_.Due()) QCoreApplication::processEvents();
}
ConsoleHost::~ConsoleHost() { std::signal(SIGINT, SIG_DFL); }

bool ConsoleHost::PauseRequested() { return g_interrupts > 0; }
bool ConsoleHost::PauseRequestedFromAnyThread() { return g_interrupts > 0; }
bool ConsoleHost::interrupted() const { return g_interrupts > 0; }

void ConsoleHost::ShowMessageBox(const QString& text, MessageIcon icon) {
  if (icon == MessageIcon::Error) {
    errorShown_ = true;
    WriteConsoleLine(stderr, text);
  } else {
    WriteConsoleLine(stdout, text);
  }
}

void ConsoleHost::ShowPausingFailure(const QString& text) {
  pausedByFailure_ = true;
  WriteConsoleLine(stderr, text);
}

bool ConsoleHost::AskQuestion(const QString& text) {
  WriteConsoleLine(stdout, text);
  QString answer;
  if (!ReadConsoleLine(stdin, answer)) return false;
  // Anything but these four answers counts as no, an empty line included, as does end of input.
  answer = answer.trimmed().toLower();
  return answer == QStringLiteral("y") || answer == QStringLiteral("yes") ||
         answer == QStringLiteral("д") || answer == QStringLiteral("да");
}

void ConsoleHost::ExitProgram(int status) {
  exitRequested_ = true;
  exitStatus_ = status;
}
