// Waits that keep the program answering while a function waits: the application's events are
// handled the moment they arrive, not once per round. Another program that asks for the
// clipboard this program owns (a paste, xclip -o) is served at once, and the window repaints.
#pragma once

#include <QtGlobal>

enum class WaitEnd { TimeUp, Paused, Readable };

// Waits `ms` milliseconds handling events; the Pause key does not end it.
void ServeEventsFor(qint64 ms);

// Waits up to `ms` milliseconds handling events. Ends early when the Pause key is asked for
// (looked at every few milliseconds) or, when `readableFd` is given, as soon as that file
// descriptor has data or its end to read.
WaitEnd WaitServingEvents(qint64 ms, int readableFd = -1);
