// FindWindow, window messages, window text, rectangles, placement and stacking.
#include <QGuiApplication>
#include <QWindow>

#include "automation/os_families.h"
#include "automation/accessibility.h"
#include "automation/desktop_objects.h"
#include "automation/window_path.h"
#include "automation/x11_windows.h"
#include "engine/engine_api.h"
#include "unit_support/dialog_service.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Longest window text GetWindowText returns; longer texts are cut to this many characters.
constexpr int kMaxWindowText = 2040;

const WindowTree& DesktopTree() {
  // Built once from the ChildrenOf, HasClassName and TitleOf callbacks and shared by every
  // FindWindow call.
  static const WindowTree tree{ChildrenOf, HasClassName, TitleOf};
  return tree;
}

// Left, top, width and height into the float array at a 1-based index.
void StoreRect(int arrayIndex, const QRect& rect) {
  const std::span<double> elements = ArrayFloats(arrayIndex);
  // An array with fewer than four elements is left untouched.
  if (elements.size() < 4) return;
  elements[0] = rect.left();
  elements[1] = rect.top();
  elements[2] = rect.width();
  elements[3] = rect.height();
}

// The global array WindRect, declared anew, holds the found window's rectangle.
void PublishWindRect(const QRect& rect) {
  const int index = DeclareArrayAtLevel(0, u"WindRect"_s, {4}, wkFloat);
  // Index 0 means no array was declared, so no rectangle is published.
  if (index == 0) return;
  StoreRect(index, rect);
  ClearChangedArrayMark();
}

void FindWindow(GeneralCall& call) {
  const QString path = call.text(0);
  // Missing optional arguments are 0: the search starts at the desktop's top-level windows, from
  // the first candidate, with no highlight.
  const quint64 parent = call.count() >= 2 ? NonNegativeArgument(call, 1) : 0;
  const quint64 after = call.count() >= 3 ? NonNegativeArgument(call, 2) : 0;
  const qint64 blinks = call.count() == 4 ? IntegerArgument(call, 3) : 0;
  // Without a display the function returns before setting any result.
  if (!HaveDisplay()) return;
  const quint64 found = FindWindowByPath(DesktopTree(), path, parent, after);
  if (found) {
    if (const auto rect = RectOf(found, true)) {
      // The highlight is capped at 1000 blinks.
      if (blinks > 0) Dialogs().Highlight(*rect, int(std::min<qint64>(blinks, 1000)));
      PublishWindRect(*rect);
    }
  }
  // The result is the handle as a number, or 0 when the path led nowhere. WindRect changes only
  // when a window was found and its rectangle could be read.
  call.setNumber(double(found));
}

MessageParameter Parameter(const GeneralCall& call, int n, bool passText) {
  MessageParameter p;
  if (!call.has(n)) return p;
  // Both kinds of quoted string count as text.
  p.isText = call.arg(n).kind == wkString || call.arg(n).kind == wkStringDQ;
  p.text = call.text(n);
  // A text that is not a number is passed only as text.
  if (!(passText && p.isText)) p.number = IntegerArgument(call, n);
  return p;
}

// SendMessage converts a text WParam to a number; PostMessage passes it as text. LParam is
// read only when all four arguments are given.
void SendOrPost(GeneralCall& call, bool post) {
  const quint64 window = NonNegativeArgument(call, 0);
  const qint64 message = NonNegativeArgument(call, 1);
  const MessageParameter wParam = call.count() >= 3 ? Parameter(call, 2, post) : MessageParameter{};
  const MessageParameter lParam = call.count() == 4 ? Parameter(call, 3, true) : MessageParameter{};
  if (!HaveDisplay()) return;
  if (post) {
    // Existence is checked before posting, and the result is that check, not anything the message
    // caused.
    const bool exists = HandleExists(window);
    SendMessageTo(window, message, wParam, lParam);
    call.setBool(exists);
    return;
  }
  // Sending first raises the window's top-level window, then returns whatever SendMessageTo gives
  // back.
  RaiseWindow(TopLevelOf(window));
  call.setNumber(double(SendMessageTo(window, message, wParam, lParam)));
}

void SendMessage(GeneralCall& call) { SendOrPost(call, false); }
void PostMessage(GeneralCall& call) { SendOrPost(call, true); }

void GetWindowText(GeneralCall& call) {
  const quint64 window = NonNegativeArgument(call, 0);
  if (!HaveDisplay()) return;
  call.setText(HandleExists(window) ? TextOf(window).left(kMaxWindowText) : QString());
}

void SetWindowText(GeneralCall& call) {
  const quint64 window = NonNegativeArgument(call, 0);
  if (!HaveDisplay()) return;
  call.setNumber(HandleExists(window) && SetTextOf(window, call.text(1)) ? 1 : 0);
}

void SetWindowPos(GeneralCall& call) {
  const XWindow window = NonNegativeArgument(call, 0);
  const XWindow insertAfter = NonNegativeArgument(call, 1);
  QRect outer;
  if (call.count() >= 6)
    outer = QRect(int(IntegerArgument(call, 2)), int(IntegerArgument(call, 3)), int(IntegerArgument(call, 4)),
                  int(IntegerArgument(call, 5)));
  // Without a seventh argument, both NoSize and NoMove are set. Six arguments with a rectangle
  // therefore leave size and position as they are and only affect stacking.
  const qint64 flags = call.count() == 7 ? NonNegativeArgument(call, 6) : kSwpNoSize | kSwpNoMove;
  if (!HaveDisplay()) return;
  PlaceWindow(window, insertAfter, outer, unsigned(flags));
  // The result is always 0, whatever PlaceWindow did.
  call.setNumber(0);
}

// A temporary array of four zeros, filled with the rectangle when it can be read.
void RectArray(GeneralCall& call, bool withFrame) {
  const quint64 window = IntegerArgument(call, 0);
  if (!HaveDisplay()) return;
  // The array is made before the rectangle is read, so an unreadable handle still yields four
  // zeros.
  const int index = call.newArray({4}, wkFloat);
  if (index == 0) return;
  if (const auto rect = RectOf(window, withFrame)) StoreRect(index, *rect);
}

void GetWindowRect(GeneralCall& call) { RectArray(call, true); }
void GetWindowClientRect(GeneralCall& call) { RectArray(call, false); }

// Handle 0 is this program's own main window.
void BringWindowToTop(GeneralCall& call) {
  const quint64 window = NonNegativeArgument(call, 0);
  if (window == 0) {
    // Only the first visible window without a transient parent is raised and activated. The flag
    // keeps later windows from being raised above it. This branch runs before the display check.
    bool raised = false;
    for (QWindow* own : QGuiApplication::topLevelWindows())
      if (own->isVisible() && !own->transientParent() && !raised) {
        own->raise();
        own->requestActivate();
        raised = true;
      }
    call.setBool(raised);
    return;
  }
  if (!HaveDisplay()) return;
  call.setBool(ActivateHandle(window));
}

// Script-visible names mapped to handlers; WindowFunctions returns this table.
constexpr UnitFunctionEntry kWindowFunctions[] = {
    {u"FindWindow", FindWindow},
    {u"SendMessage", SendMessage},
    {u"PostMessage", PostMessage},
    {u"GetWindowText", GetWindowText},
    {u"SetWindowText", SetWindowText},
    {u"SetWindowPos", SetWindowPos},
    {u"GetWindowRect", GetWindowRect},
    {u"GetWindowClientRect", GetWindowClientRect},
    {u"BringWindowToTop", BringWindowToTop},
};

}  // namespace

std::span<const UnitFunctionEntry> WindowFunctions() { return kWindowFunctions; }
