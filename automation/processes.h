// The running processes as /proc shows them, and ending one or a whole tree of them.
#pragma once

#include <QString>
#include <functional>
#include <vector>

struct ProcessEntry {
  qint64 id = 0;
  QString executable;  // file name without folders
};

// Running processes (zombies left out), lowest identifier first.
std::vector<ProcessEntry> ProcessSnapshot();
// This program itself: its process identifier or the identifier of one of its threads.
bool IsOwnProcess(qint64 id);
// How long TerminateProcess waits for a killed process to end.
constexpr int kTerminateWaitMs = 2000;
// Kills the process with SIGKILL and waits until it has ended, calling `pause` (a wait of that
// many milliseconds; sleeps without it) meanwhile; a child of this program is reaped so that it
// leaves the process list at once. True only when the process ended; false when there is no
// such process (or it had ended already), when it may not be ended (another user's; this
// program itself), or when it survived the wait.
bool TerminateProcess(qint64 id, const std::function<void(int ms)>& pause = {});
// Ends a process with everything it started: its process group and every descendant, also
// those in a group or session of their own (a terminal's shell and what runs in it). All are
// stopped first, so that none can start another meanwhile, then killed. The caller reaps the
// process itself.
void EndProcessTree(qint64 id);
