// The clipboard this program owns when a console run ends. X keeps no copy of the clipboard:
// its owner answers every paste, so the text would vanish with the program. Where a clipboard
// manager runs (it owns the CLIPBOARD_MANAGER selection), Qt hands the text over to it when the
// application closes (the SAVE_TARGETS request; it waits up to 5 s for the manager's answer).
// Without a manager the program goes on answering for a while.
#pragma once

// How long, at most, console mode goes on answering for the clipboard after the run.
inline constexpr int kKeepClipboardSeconds = 10;

// Without a clipboard manager, while this program owns the clipboard: answers other programs
// until one of them puts something else into the clipboard or kKeepClipboardSeconds have passed
// (Ctrl+C ends the program sooner). Does nothing without an X display or a GUI application.
void KeepClipboardAfterRun();
