// The dialogs of a running script in the real window on an X display: each answered with keys
// and clicks as a user answers it; the information window whose buttons and check boxes act
// while a script runs; the highlight overlay as it appears on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "app/unit_list.h"
#include "engine/engine_state.h"
#include "engine/messages.h"
#include "engine/program_folder.h"
#include "ide/highlight_overlay.h"
#include "ide/information_form.h"
#include "ide/main_window.h"
#include "ide/script_editor.h"
#include "ide/settings_file.h"
#include "modal_answers.h"
#include "../qstring_printing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Answer = ModalAnswers::Answer;

// Each test fills answers with one handler per dialog the script is expected to open, in the order
// they open; TearDown then fails the test if any handler was never used or if anything was
// recorded in unexpected.
class DialogsWindowTest : public ::testing::Test {
 protected:
  // The engine is reset so that the variables read through Value come only from this test's run.
  void SetUp() override { ResetEngine(); }
  void TearDown() override {
    EXPECT_TRUE(answers.empty()) << answers.size() << " dialogs did not open";
    EXPECT_EQ(unexpected, QStringList());
  }

  // The window with `lines` as its script, run from the first line to the end.
  std::unique_ptr<TForm_Interpretator> Run(const QStringList& lines) {
    // The script goes to a file in the scripts folder and the window is built with that path, as
    // if opened from the command line; Truncate drops a longer script left by an earlier test, and
    // the joined lines get a final line break, so {"a = 1", "stop"} is written as "a = 1\nstop\n".
    QFile file(ScriptsFolder() + u"dialogs.txt"_s);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    file.close();
    auto w = std::make_unique<TForm_Interpretator>(QStringList{file.fileName()});
    w->show();
    // Start is triggered only once the window is on the screen, so the script's dialogs open over
    // a shown window.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The tests read variables right after Run returns, so they rely on the triggered run having
    // finished by then, with every dialog answered along the way.
    w->action(WindowAction::Start)->trigger();
    return w;
  }

  // answerer_ must stay declared before the two references, because members are initialised in
  // declaration order and the references bind to its fields.
  ModalAnswers answerer_;
  std::deque<Answer>& answers = answerer_.answers;
  QStringList& unexpected = answerer_.unexpected;
};

// ASSERT_TRUE inside the void lambda ends only this handler, failing the test when the dialog is
// not a message box or lacks the button.
Answer ClickButton(QMessageBox::StandardButton which) {
  return [which](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_TRUE(box && box->button(which));
    QTest::mouseClick(box->button(which), Qt::LeftButton);
  };
}

// The widget that has the keyboard in a dialog: its list or its line, else the dialog (the focus
// itself may not have arrived yet on a busy machine).
QWidget* KeyTarget(QWidget* modal) {
  // A list is tried before a line, so the keys for a Menu go to its list even if the dialog also
  // holds a line edit.
  if (auto* list = modal->findChild<QListWidget*>()) return list;
  if (auto* line = modal->findChild<QLineEdit*>()) return line;
  return modal;
}

Answer Key(Qt::Key key) {
  return [key](QWidget* modal) { QTest::keyClick(KeyTarget(modal), key); };
}

// Ctrl+A first selects the default text, so the typed text replaces it: with 'Ann' offered and
// "Bob" typed, the answer is "Bob", not "AnnBob".
Answer TypeInto(const QString& text, Qt::Key then) {
  return [text, then](QWidget* modal) {
    QWidget* field = KeyTarget(modal);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, then);
  };
}

// The row is counted from zero: row 2 is 'plum', which the script receives as 3.
Answer ClickMenuLine(int row) {
  return [row](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>();
    ASSERT_TRUE(list && list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  };
}

// Numbers come back as text such as "6", and Booleans as "true" or "false".
QString Value(const QString& name) { return GetVariableText(name); }

// Returns null until the information window exists; the timer in
// InformationWindowActsWhileTheScriptRuns relies on this and keeps polling.
QWidget* FormInterface() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == u"Form_Interface"_s) return top;
  return nullptr;
}

// The answers follow the dialog order of the script below; Escape on the question gives the same 2
// as Cancel, on InputString an empty string, and on Menu 0, while Return on a Menu with a
// preselected row returns that row.
TEST_F(DialogsWindowTest, ScriptDialogsAnswerWhatTheUserPressed) {
  answers = {ClickButton(QMessageBox::Yes),    ClickButton(QMessageBox::No),
             ClickButton(QMessageBox::Cancel), Key(Qt::Key_Escape),
             TypeInto(u"Bob"_s, Qt::Key_Return), Key(Qt::Key_Escape),
             ClickMenuLine(2),                 Key(Qt::Key_Return),
             Key(Qt::Key_Escape)};
  auto w = Run({u"array Fruit[4]string=('apple', 'pear', 'plum', 'fig')"_s,
                u"yes = Message('Save?', '', 3)"_s,
                u"no = Message('Save?', '', 3)"_s,
                u"cancel = Message('Save?', '', 3)"_s,
                u"esc = Message('Save?', '', 3)"_s,
                u"name = InputString('Name?', 'Ann')"_s,
                u"none = InputString('Name?', 'Ann')"_s,
                u"third = Menu('Fruit?', Fruit)"_s,
                u"preselected = Menu('Fruit?', Fruit, 2)"_s,
                u"nothing = Menu('Fruit?', Fruit, 2)"_s,
                u"stop"_s});
  // An empty ErrorText means no line of the script ended in an error.
  EXPECT_EQ(Engine().ErrorText, QString());
  EXPECT_EQ(Value(u"yes"_s), u"6"_s);
  EXPECT_EQ(Value(u"no"_s), u"7"_s);
  EXPECT_EQ(Value(u"cancel"_s), u"2"_s);
  EXPECT_EQ(Value(u"esc"_s), u"2"_s);
  EXPECT_EQ(Value(u"name"_s), u"Bob"_s);
  EXPECT_EQ(Value(u"none"_s), QString());
  EXPECT_EQ(Value(u"third"_s), u"3"_s);
  EXPECT_EQ(Value(u"preselected"_s), u"2"_s);
  EXPECT_EQ(Value(u"nothing"_s), u"0"_s);
}

// The text window comes back where and as large as it was when OK closed it last; Cancel keeps
// the edited text but not the place.
TEST_F(DialogsWindowTest, TextWindowGeometryRoundTripsThroughTheSettingsFile) {
  // Removing the settings file ensures the stored size can only come from this test's OK.
  QFile::remove(ProgramSettingsPath());
  QRect closedAt;
  answers = {[&](QWidget* modal) {
               modal->move(120, 140);
               modal->resize(520, 330);
               QTest::qWait(200);  // the window manager places it
               // The position and size are read back after the wait rather than taken from the
               // requested numbers, because the window manager may adjust them.
               closedAt = QRect(modal->pos(), modal->size());
               auto* field = modal->findChild<QPlainTextEdit*>();
               field->moveCursor(QTextCursor::End);
               QTest::keyClicks(field, u"more"_s);
               QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
             },
             [&](QWidget* modal) {
               QTest::qWait(200);
               EXPECT_EQ(QRect(modal->pos(), modal->size()), closedAt) << "where OK closed it";
               modal->move(10, 10);
               modal->resize(300, 200);
               qobject_cast<QDialog*>(modal)->reject();
             },
             [&](QWidget* modal) {
               QTest::qWait(200);
               EXPECT_EQ(QRect(modal->pos(), modal->size()), closedAt) << "Cancel does not move it";
               qobject_cast<QDialog*>(modal)->reject();
             }};
  auto w = Run({u"a = InputText('Notes', 'x')"_s, u"b = InputText('Notes', 'y')"_s,
                u"c = InputText('Notes', 'z')"_s, u"stop"_s});
  EXPECT_EQ(Value(u"a"_s), u"xmore"_s);
  EXPECT_EQ(Value(u"b"_s), u"y"_s);
  IniFile stored;
  ASSERT_TRUE(stored.Load(ProgramSettingsPath()));
  EXPECT_EQ(stored.GetInt(u"FormMemo", u"Width", 0), closedAt.width());
  EXPECT_EQ(stored.GetInt(u"FormMemo", u"Height", 0), closedAt.height());
}

// Buttons and check boxes act in the middle of a running loop, whose own state goes on
// untouched: a script function (Counted), one line (clicks = clicks + 10), a check box.
TEST_F(DialogsWindowTest, InformationWindowActsWhileTheScriptRuns) {
  QStringList seen;
  QTimer clicker;
  // The timer fires every 50 ms while the script loops, so the test depends on the run letting
  // events through between lines.
  clicker.callOnTimeout([&] {
    auto* form = qobject_cast<InformationForm*>(FormInterface());
    if (!form || !form->isVisible()) return;
    // The timer is stopped before clicking so that the three clicks happen only once: Count adds 1
    // and Add adds 10, giving exactly 11, the value at which the loop's breakif exits.
    clicker.stop();
    auto* count = form->findChild<QPushButton*>(u"ButtonCaption0"_s);
    auto* add = form->findChild<QPushButton*>(u"ButtonCaption1"_s);
    auto* option = form->findChild<QCheckBox*>(u"CheckBox2"_s);
    ASSERT_TRUE(count && add && option);
    // The three captions and the window's text are joined with '|', so one observed window gives
    // "Count|Add|Option|Hello".
    seen << QStringList{count->text(), add->text(), option->text(), form->textArea()->toPlainText().trimmed()}.join(u'|');
    QTest::mouseClick(count, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(option, Qt::LeftButton);
  });
  clicker.start(50);
  // Info_form lines are separated by Char(13); the second breakif bounds the loop, so a missed
  // click ends the test with a failed check instead of an endless run.
  auto w = Run({u"clicks = 0"_s,
           u"n = 0"_s,
           u"Info_form('button \"Count\" Counted()' + Char(13) + 'button \"Add\" clicks = clicks + 10' + Char(13) + 'checkbox \"Option\" flag' + Char(13) + 'Hello')"_s,
           u"repeat"_s,
           u"  n = n + 1"_s,
           u"  breakif clicks >= 11"_s,
           u"  breakif n >= 100000000"_s,
           u"after = n"_s,
           u"stop"_s,
           u"function Counted()"_s,
           u"  clicks = clicks + 1"_s,
           u"  return clicks"_s});
  InformationForm* form = w->informationForm();
  EXPECT_EQ(Engine().ErrorText, QString());
  EXPECT_EQ(seen, QStringList{u"Count|Add|Option|Hello"_s});
  EXPECT_EQ(Value(u"clicks"_s), u"11"_s);
  EXPECT_EQ(Value(u"flag"_s), u"true"_s);
  const int n = Value(u"n"_s).toInt();
  EXPECT_GT(n, 0);
  // An n below the bound shows that the loop was left through clicks >= 11 and not through the
  // counter.
  EXPECT_LT(n, 100000000) << "the loop ended through the clicks";
  EXPECT_EQ(Value(u"after"_s), Value(u"n"_s)) << "the loop's own state came through the clicks";
  EXPECT_TRUE(form->isVisible()) << "the window stays after the run";
}

TEST_F(DialogsWindowTest, InformationWindowButtonsWorkAfterTheRunAndErrorsShowInABox) {
  auto w = Run({u"n = 1"_s,
                u"Info_form('button \"Twice\" n = n * 2' + Char(13) + 'button \"Broken\" n = nothing' + Char(13) + 'checkbox \"Flag\" n' + Char(13) + 'button \"Hi\" Message(\"Hi there\")' + Char(13))"_s,
                u"stop"_s});
  InformationForm* form = w->informationForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // Before any click, n, which was 1, already reads "false".
  EXPECT_EQ(Value(u"n"_s), u"false"_s) << "a check box makes its variable Boolean";
  auto* option = form->findChild<QCheckBox*>(u"CheckBox2"_s);
  QTest::mouseClick(option, Qt::LeftButton);
  EXPECT_EQ(Value(u"n"_s), u"true"_s);
  QTest::mouseClick(option, Qt::LeftButton);
  EXPECT_EQ(Value(u"n"_s), u"false"_s);

  QString shown;
  answers = {[&](QWidget* modal) {
    shown = qobject_cast<QMessageBox*>(modal)->text();
    qobject_cast<QDialog*>(modal)->accept();
  }};
  // ButtonCaption1 is the "Broken" button; its line fails on the unknown name, and the error text,
  // expected to contain that name, is shown in a box answered by the handler above.
  QTest::mouseClick(form->findChild<QPushButton*>(u"ButtonCaption1"_s), Qt::LeftButton);
  EXPECT_TRUE(shown.contains(u"nothing"_s)) << shown.toStdString();
  // A built-in function called from a button runs as a line of its own.
  answers = {[&](QWidget* modal) {
    shown = qobject_cast<QMessageBox*>(modal)->text();
    qobject_cast<QDialog*>(modal)->accept();
  }};
  // The numbering counts every row of the form, so the check box takes index 2 and "Hi" is
  // ButtonCaption3.
  QTest::mouseClick(form->findChild<QPushButton*>(u"ButtonCaption3"_s), Qt::LeftButton);
  EXPECT_EQ(shown, u"Hi there"_s);
  // The error shown for the Broken button is expected to be absent from ErrorText after this
  // click.
  EXPECT_TRUE(Engine().ErrorText.isEmpty());
  EXPECT_TRUE(form->findChild<QPushButton*>(u"ButtonCaption0"_s)->isEnabled()) << "the row is enabled again";
}

// The shipped dialogs example, answered as a user would; after its end a button's script
// function runs and the window is as idle as before: the run actions enabled, the marker back
// on the stop line. While the script is being edited, a button leaves the editing as it was.
TEST_F(DialogsWindowTest, FormButtonAfterTheRunLeavesTheWindowIdle) {
  // The path is built from the TRESSALY_EXAMPLES build definition.
  QFile example(QStringLiteral(TRESSALY_EXAMPLES "/dialogs.txt"));
  ASSERT_TRUE(example.open(QIODevice::ReadOnly));
  answers = {TypeInto(u"Ann"_s, Qt::Key_Return), Key(Qt::Key_Return), ClickButton(QMessageBox::Yes)};
  auto w = Run(QString::fromUtf8(example.readAll()).split(u'\n'));
  ASSERT_EQ(Engine().ErrorText, QString());
  ASSERT_EQ(Value(u"drink"_s), u"tea"_s);
  // The stop line is kept so that the editor's marker can be compared against it after the
  // button's function has run.
  const int stopLine = Engine().CurrentLine;
  ASSERT_EQ(Engine().ScriptLines.value(stopLine), u"stop"_s);
  InformationForm* form = w->informationForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  auto* moreCups = form->findChild<QPushButton*>(u"ButtonCaption0"_s);
  ASSERT_TRUE(moreCups && moreCups->text() == u"One more cup"_s);
  const QList<WindowAction> ids{WindowAction::Start, WindowAction::Step, WindowAction::Edit, WindowAction::LoadScript,
                                WindowAction::NewScript, WindowAction::Pause, WindowAction::Fast};
  // One character per action in the order of ids, 'E' when enabled and '-' when not; "EEEEE--"
  // means Start, Step, Edit, LoadScript and NewScript are on, while Pause and Fast are off.
  const auto enabled = [&] {
    QString out;
    for (WindowAction id : ids) out += w->action(id)->isEnabled() ? u'E' : u'-';
    return out;
  };
  const QString idle = enabled();
  ASSERT_EQ(idle, u"EEEEE--"_s);

  QTest::mouseClick(moreCups, Qt::LeftButton);
  EXPECT_EQ(Value(u"cups"_s), u"1"_s);
  EXPECT_EQ(enabled(), idle);
  EXPECT_EQ(Engine().CurrentLine, stopLine);
  EXPECT_EQ(w->editor()->currentLineMark(), stopLine) << "the marker is back where the run ended";

  // In edit mode a button click still runs its function (cups becomes 2) but must leave the editor
  // writable and Work available for leaving edit mode.
  w->action(WindowAction::Edit)->trigger();
  ASSERT_TRUE(w->editMode());
  QTest::mouseClick(moreCups, Qt::LeftButton);
  EXPECT_EQ(Value(u"cups"_s), u"2"_s);
  EXPECT_TRUE(w->editMode() && !w->editor()->isReadOnly()) << "still editing";
  EXPECT_TRUE(w->action(WindowAction::Work)->isVisible() && w->action(WindowAction::Work)->isEnabled());
  w->action(WindowAction::Work)->trigger();
  EXPECT_EQ(enabled(), idle);
}

TEST_F(DialogsWindowTest, InformationWindowPlacementAndItsErrors) {
  auto w = Run({u"Info_form('A text' + Char(13) + 'of two lines')"_s, u"stop"_s});
  InformationForm* form = w->informationForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  const QRect area = form->screen()->availableGeometry();
  // QTRY retries for up to 1000 ms, because the window manager frames and places the window some
  // time after it is exposed.
  QTRY_COMPARE_WITH_TIMEOUT(form->frameGeometry().bottomRight(), area.bottomRight(), 1000);  // framed by the WM
  // The text area must be wider than the longer of the two lines.
  EXPECT_GT(form->textArea()->width(), form->textArea()->fontMetrics().horizontalAdvance(u"of two lines"_s));

  // One dialog is expected before the next answers are set; it is accepted without reading it.
  answers = {[](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); }};
  // The size 400 by 250 comes from the last two elements of Place, and the font size 12 from the
  // second argument.
  w = Run({u"array Place[4]float=(100, 120, 400, 250)"_s, u"Info_form('Placed', 12, Place)"_s, u"stop"_s});
  form = w->informationForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->size(), QSize(400, 250));
  EXPECT_EQ(form->textArea()->font().pointSize(), 12);

  QStringList boxes;
  const Answer note = [&](QWidget* modal) {
    boxes << qobject_cast<QMessageBox*>(modal)->text();
    qobject_cast<QDialog*>(modal)->accept();
  };
  answers = {note, note, note};
  // Three malformed descriptions: a button with an empty name, a check box without a variable, and
  // a button line with no closing Char(13); each must produce one error box and leave no window
  // open.
  for (const QString& info : {u"'button \"\" Run()' + Char(13)"_s, u"'checkbox \"Flag\"' + Char(13)"_s,
                              u"'button \"Go\" Run()'"_s}) {
    w = Run({u"Info_form("_s + info + u")"_s, u"stop"_s});
    EXPECT_FALSE(w->informationForm()->isVisible()) << "no window stays open: " << info.toStdString();
  }
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_TRUE(boxes[0].contains(u"keyword must be followed by the button name"_s)) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[1].contains(u"The keyword \"Checkbox\""_s)) << boxes[1].toStdString();
  EXPECT_TRUE(boxes[2].contains(u"Error in line ●●"_s)) << "a last line without a line break is empty";
}

// Under Xvfb no compositing manager runs: the frame is four bars, and the screen shows their
// colour change at every tick: green, yellow, red, then the frame is gone.
TEST_F(DialogsWindowTest, HighlightFrameBlinksOnTheScreen) {
  const QRect frame(200, 150, 300, 200);
  HighlightOverlay overlay(frame, 3);
  EXPECT_EQ(overlay.style(), HighlightOverlay::Style::FourBars);
  // Events are processed first so that the latest repaint reaches the screen; then a single pixel
  // is grabbed from the whole screen, which is why window id 0 is used.
  const auto pixelAt = [](QPoint p) {
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
  };
  // The point lies 2 pixels inside the frame's left edge at its vertical middle, here (202, 249),
  // so it falls on the left bar.
  const QPoint border(frame.left() + 2, frame.center().y());
  QList<QColor> colours, onScreen;
  // Each colour change is recorded, and after 30 ms the pixel under the bar is sampled, so the two
  // lists agree only if every colour really appeared on the screen.
  QObject::connect(&overlay, &HighlightOverlay::colourChanged, [&](const QColor& c) {
    colours << c;
    QTest::qWait(30);
    onScreen << pixelAt(border);
  });
  // exec blocks until the overlay has finished blinking.
  overlay.exec();
  EXPECT_EQ(colours, (QList<QColor>{Qt::green, Qt::yellow, Qt::red}));
  EXPECT_EQ(onScreen, colours);
  QTest::qWait(50);
  // Once the wait is over, the border pixel must no longer be the last colour, red.
  EXPECT_NE(pixelAt(border), QColor(Qt::red)) << "the frame is gone";
}

}  // namespace
