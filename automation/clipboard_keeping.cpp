/*
 * Keeps this program answering paste requests after a console run, serving events while it still
 * owns the clipboard and no clipboard manager holds CLIPBOARD_MANAGER.
 */
#include "automation/clipboard_keeping.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

#include "automation/x11_display.h"
#include "unit_support/event_waits.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace {

bool ClipboardManagerRuns(Display* display) {
  return XGetSelectionOwner(display, XAtom("CLIPBOARD_MANAGER")) != None;
}

}  // namespace

void KeepClipboardAfterRun() {
  Display* display = XDisplayOrNull();
  if (!display || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->ownsClipboard() || ClipboardManagerRuns(display)) return;
  QElapsedTimer clock;
  clock.start();
  // Serving events in short slices lets Qt answer pastes and lets the loop see ownership pass on.
  while (clipboard->ownsClipboard() && clock.elapsed() < kKeepClipboardSeconds * 1000)
    ServeEventsFor(20);
}
