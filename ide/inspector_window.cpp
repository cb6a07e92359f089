/*
 * A tool window that follows the mouse pointer over other programs' windows and shows the control
 * under it: path, class, title, handle, rectangle, role, actions and menu listing. A timer polls
 * the cursor only while the window is shown and an X display is available. Each new pointer
 * position is inspected with this process's own windows excluded, and a newly found control is
 * shown and briefly highlighted. The shown path can be copied or inserted into the script editor
 * as a FindWindow line. AddWindowInspectorItem adds the menu item and shortcut that create the
 * window on first use.
 */
#include "ide/inspector_window.h"

#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/x11_display.h"
#include "engine/local_texts.h"
#include "ide/bilingual_caption.h"
#include "ide/script_editor.h"
#include "unit_support/dialog_service.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The interval, in milliseconds, at which the pointer position is polled.
constexpr int kPollMs = 300;
// The number of blinks passed to Highlight for each newly shown control.
constexpr int kHighlightBlinks = 2;

// A zero handle means nothing has been found yet, so a hint is shown instead of the fields. An
// empty path or an empty action list is shown as a dash.
QString FieldsText(const InspectedControl& c) {
  if (!c.handle) return Bilingual(u"Move the pointer over a window of another program.",
                                  u"Наведите указатель на окно другой программы.");
  const QString none = u"—"_s;
  // The first arg() fills %1 to %3, the single-value calls fill %4 to %8 in turn, and the last
  // arg() fills %9 and %10.
  return Bilingual(u"Path: %1\nClass: %2\nTitle: %3\nHandle: %4\nRectangle: %5, %6, %7 × %8\nRole: %9\nActions: %10",
                   u"Путь: %1\nКласс: %2\nЗаголовок: %3\nДескриптор: %4\nПрямоугольник: %5, %6, %7 × %8\nРоль: %9\nДействия: %10")
      .arg(c.path.isEmpty() ? none : c.path, c.className, c.title)
      .arg(c.handle)
      .arg(c.rect.x())
      .arg(c.rect.y())
      .arg(c.rect.width())
      .arg(c.rect.height())
      .arg(c.role, c.actions.isEmpty() ? none : c.actions.join(u", "_s));
}

}  // namespace

// A Qt::Tool window. Its editor pointer may be null, in which case inserting does nothing.
InspectorWindow::InspectorWindow(ScriptEditor* editor, QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor) {
  setWindowTitle(Bilingual(u"Window inspector", u"Инспектор окон"));
  fields_ = new QLabel;
  fields_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  fields_->setWordWrap(true);
  menuTree_ = new QPlainTextEdit;
  menuTree_->setReadOnly(true);
  menuTree_->setPlaceholderText(Bilingual(u"(no menu)", u"(нет меню)"));
  auto* copy = new QPushButton(Bilingual(u"Copy path", u"Копировать путь"));
  auto* insert = new QPushButton(Bilingual(u"Insert FindWindow", u"Вставить FindWindow"));
  connect(copy, &QPushButton::clicked, this, &InspectorWindow::copyPath);
  connect(insert, &QPushButton::clicked, this, &InspectorWindow::insertIntoEditor);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copy);
  buttons->addWidget(insert);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fields_);
  layout->addWidget(new QLabel(Bilingual(u"Menu of the window:", u"Меню окна:")));
  layout->addWidget(menuTree_, 1);
  layout->addLayout(buttons);
  resize(420, 360);
  timer_.setInterval(kPollMs);
  connect(&timer_, &QTimer::timeout, this, &InspectorWindow::followPointer);
  // Without an X display the timer is never started, so this text stays as it is.
  fields_->setText(XDisplayOrNull() ? FieldsText(shown_) : NoDisplayText());
}

void InspectorWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Polling runs only while the window is visible; hideEvent stops it again.
  if (XDisplayOrNull()) timer_.start();
}

void InspectorWindow::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

void InspectorWindow::followPointer() {
  const QPoint point = QCursor::pos();
  // A pointer that has not moved triggers no new inspection, so a control that changes under a
  // still pointer is only picked up after the pointer moves.
  if (point == lastPoint_) return;
  lastPoint_ = point;
  inspectAt(point);
}

void InspectorWindow::inspectAt(const QPoint& point) {
  if (!XDisplayOrNull()) return;
  // Our own windows are looked through, so the pointer can reach the buttons without losing
  // what is shown.
  InspectedControl found = InspectPoint(point, getpid());
  // A miss, or the control already shown, keeps the current display. Moving onto empty space
  // therefore clears nothing, and the highlight is not repeated while the pointer stays within one
  // control.
  if (!found.handle || found.handle == shown_.handle) return;
  shown_ = found;
  fields_->setText(FieldsText(shown_));
  // The listing separates its lines with '\r', which are converted to '\n' for the plain-text
  // view.
  menuTree_->setPlainText(QString(shown_.menuListing).replace(u'\r', u'\n').trimmed());
  if (!shown_.rect.isEmpty()) Dialogs().Highlight(shown_.rect, kHighlightBlinks);
}

// The path is inserted between single quotes exactly as shown.
QString InspectorWindow::findWindowLine() const {
  return u"h = FindWindow('%1')"_s.arg(shown_.path);
}

void InspectorWindow::copyPath() {
  if (!shown_.path.isEmpty()) QGuiApplication::clipboard()->setText(shown_.path);
}

// The line is inserted at column 0 of the caret's line, so it lands above the current line. The
// caret's column is not used.
void InspectorWindow::insertIntoEditor() {
  if (shown_.path.isEmpty() || !editor_) return;
  int line = 0, index = 0;
  editor_->getCursorPosition(&line, &index);
  editor_->insertAt(findWindowLine() + u'\n', line, 0);
}

// The action belongs to the window. The inspector it opens is a child of the window, so findChild
// reuses one inspector rather than creating another on each use.
void AddWindowInspectorItem(QMenu* menu, QWidget* window, ScriptEditor* editor) {
  auto* open = new QAction(window);
  SetBilingualCaption(open, u"Window inspector", u"Инспектор окон");
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
  open->setObjectName(u"A_Window_inspector"_s);
  // Made on first use, so that its captions come in the language chosen by then.
  QObject::connect(open, &QAction::triggered, window, [window, editor] {
    auto* inspector = window->findChild<InspectorWindow*>();
    if (!inspector) inspector = new InspectorWindow(editor, window);
    inspector->show();
    inspector->raise();
  });
  menu->addSeparator();
  menu->addAction(open);
  window->addAction(open);  // the shortcut works while the menu is closed
}
