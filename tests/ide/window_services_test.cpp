// The window's host services: installed by the main window, each shows a real Qt dialog or
// widget; the test answers the dialogs as a user would, from a timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "engine/engine_state.h"
#include "engine/program_folder.h"
#include "engine/run_control.h"
#include "ide/information_form.h"
#include "ide/main_window.h"
#include "ide/settings_file.h"
#include "ide/window_surface.h"
#include "unit_support/dialog_service.h"
#include "unit_support/graphics_surface.h"
#include "unit_support/information_window.h"
#include "../qstring_printing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test resets the engine, writes a two-line script into the scripts folder and opens the main
// window on it. Constructing the window installs the services that Dialogs(), Surface() and
// InfoWindow() return.
class WindowServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    QFile script(ScriptsFolder() + u"services.txt"_s);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("x = 1\nstop\n");
    script.close();
    window = std::make_unique<TForm_Interpretator>(QStringList{script.fileName()});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // Hands the next modal dialog to `answer`, which closes it.
  void WhenModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(window.get());
    // The call under test blocks in the dialog's own event loop, so a timer polling every 10 ms is
    // the only way to reach the dialog once it is up.
    timer->callOnTimeout([timer, answer] {
      QWidget* modal = QApplication::activeModalWidget();
      // Ticks before the dialog appears do nothing, and the timer keeps polling.
      if (!modal) return;
      // deleteLater is used rather than delete, because the timer is still running this callback;
      // stopping it first makes the answer run only once.
      timer->deleteLater();
      timer->stop();
      answer(modal);
    });
    timer->start(10);
  }

  // Owned here so a test can destroy the window with reset() and check that its services are
  // withdrawn.
  std::unique_ptr<TForm_Interpretator> window;
};

TEST_F(WindowServicesTest, TheWindowInstallsItsServicesAndTakesThemAway) {
  EXPECT_TRUE(dynamic_cast<WindowDialogs*>(&Dialogs()));
  EXPECT_EQ(&Surface(), static_cast<GraphicsSurface*>(window->graphicsSurface()));
  EXPECT_EQ(&InfoWindow(), static_cast<InformationWindow*>(window->informationForm()));
  // Once the window is gone, Dialogs() is no longer a WindowDialogs, the surface has no paint
  // target, and the information window is not shown.
  window.reset();
  EXPECT_FALSE(dynamic_cast<WindowDialogs*>(&Dialogs()));
  EXPECT_EQ(Surface().PaintTarget(), nullptr);
  EXPECT_FALSE(InfoWindow().IsShown());
}

TEST_F(WindowServicesTest, MessageBoxShowsTheButtonSetAndAnswersThePressedButton) {
  QStringList buttons;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), u"Title"_s);
    EXPECT_EQ(box->text(), u"Save\nnow?"_s);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    // Mnemonic ampersands are stripped, and the list is sorted below, since button text and order
    // depend on the style.
    for (QAbstractButton* b : box->buttons()) buttons << b->text().remove(u'&');
    box->button(QMessageBox::No)->click();
  });
  // The \r in the text is shown as a line break. The flags 0x20 | 3 are expected to give a
  // question icon with Yes, No and Cancel, and the No click comes back as MessageButton::No.
  EXPECT_EQ(Dialogs().ShowMessage(u"Save\rnow?"_s, u"Title"_s, 0x20 | 3), MessageButton::No);
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{u"Cancel"_s, u"No"_s, u"Yes"_s}));

  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  // Escape answers Cancel when 1 is passed, and Ok when 0 is passed.
  EXPECT_EQ(Dialogs().ShowMessage(u"Sure?"_s, QString(), 1), MessageButton::Cancel);
  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  EXPECT_EQ(Dialogs().ShowMessage(u"Saved"_s, QString(), 0), MessageButton::Ok);
}

TEST_F(WindowServicesTest, InputBoxAndPasswordBox) {
  WhenModal([](QWidget* modal) {
    auto* box = qobject_cast<QInputDialog*>(modal);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->labelText(), u"Name?"_s);
    EXPECT_EQ(box->textValue(), u"Ann"_s);
    box->setTextValue(u"Bob"_s);
    box->accept();
  });
  QString text;
  EXPECT_TRUE(Dialogs().InputLine(u"Name?"_s, u"Ann"_s, text));
  EXPECT_EQ(text, u"Bob"_s);

  WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  // A rejected input box answers false and leaves text as the previous call set it.
  EXPECT_FALSE(Dialogs().InputLine(u"Name?"_s, u"Ann"_s, text));
  EXPECT_EQ(text, u"Bob"_s);

  WhenModal([](QWidget* modal) {
    auto* box = qobject_cast<QInputDialog*>(modal);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->textEchoMode(), QLineEdit::Password);
    box->setTextValue(u"secret"_s);
    box->accept();
  });
  QString password;
  EXPECT_TRUE(Dialogs().Password(u"Enter password"_s, password));
  EXPECT_EQ(password, u"secret"_s);
}

// OK and Cancel both answer the field's text; only OK keeps the window's place.
TEST_F(WindowServicesTest, TextWindowKeepsItsPlaceOnlyAfterOk) {
  const QString ini = ProgramSettingsPath();
  // The settings file is removed first, so its absence after Cancel shows that Cancel writes
  // nothing.
  QFile::remove(ini);
  WhenModal([](QWidget* modal) {
    auto* edit = modal->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->toPlainText(), u"a"_s);
    qobject_cast<QDialog*>(modal)->reject();
  });
  EXPECT_EQ(Dialogs().InputText(u"Notes"_s, u"a"_s), u"a"_s);
  EXPECT_FALSE(QFile::exists(ini));

  WhenModal([](QWidget* modal) {
    modal->findChild<QPlainTextEdit*>()->setPlainText(u"one\ntwo"_s);
    modal->resize(500, 300);
    qobject_cast<QDialog*>(modal)->accept();
  });
  // The text comes back with CRLF line ends, and OK stores the resized dialog's 500x300 in
  // FormMemo.
  EXPECT_EQ(Dialogs().InputText(u"Notes"_s, u"a"_s), u"one\r\ntwo"_s);
  IniFile stored;
  ASSERT_TRUE(stored.Load(ini));
  EXPECT_EQ(stored.GetInt(u"FormMemo", u"Width", 0), 500);
  EXPECT_EQ(stored.GetInt(u"FormMemo", u"Height", 0), 300);
  // The file lies in the program folder, not a temporary one, so it is removed to keep other tests
  // from reading it.
  QFile::remove(ini);
}

TEST_F(WindowServicesTest, MenuWindowAnswersTheClickedLineOrZero) {
  const QStringList fruit{u"apple"_s, u"plum"_s, u"pear"_s, u"apricot"_s};
  WhenModal([](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 4);
    // 11-pixel lines: 15 pixels each and one more, 11 pixels a character of "apricot".
    const int frame = 2 * list->frameWidth();
    EXPECT_EQ(list->size(), QSize(7 * 11 + frame, 15 * 5 + 4 + frame));
    EXPECT_TRUE(list->selectedItems().isEmpty()) << "nothing preselected";
    QTest::keyClick(list, Qt::Key_Return);
  });
  // Lines are numbered from 1 and 0 means no choice, so Enter with nothing selected answers 0.
  EXPECT_EQ(Dialogs().ChooseLine(u"Pick"_s, fruit, 0), 0) << "Enter without a selection";

  WhenModal([](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>();
    const QRect pear = list->visualItemRect(list->item(2));
    // visualItemRect is in viewport coordinates, so the click goes to the viewport; pear, the
    // third item, answers 3.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pear.center());
  });
  EXPECT_EQ(Dialogs().ChooseLine(u"Pick"_s, fruit, 0), 3);

  WhenModal(
      [](QWidget* modal) { QTest::keyClick(modal->findChild<QListWidget*>(), Qt::Key_Return); });
  // The third argument preselects by the same numbering, so 2 is plum and Enter answers it; Escape
  // answers 0 even then.
  EXPECT_EQ(Dialogs().ChooseLine(QString(), fruit, 2), 2) << "Enter on the preselected line";
  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  EXPECT_EQ(Dialogs().ChooseLine(QString(), fruit, 2), 0);
}

TEST_F(WindowServicesTest, SaveDialogProposesTheName) {
  WhenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->text(), u"data.txt"_s);
    dialog->reject();
  });
  // The dialog is a save dialog with data.txt filled in; rejecting it answers an empty string.
  EXPECT_EQ(Dialogs().SaveFileName(u"data.txt"_s), QString());
}

TEST_F(WindowServicesTest, GraphicsSurfaceIsThePictureArea) {
  WindowSurface* surface = window->graphicsSurface();
  EXPECT_EQ(Surface().PaintTarget(), nullptr) << "no picture before the graphics open one";
  // Resize to 200x100 creates the paint target; a zero width is refused and leaves the size as it
  // was.
  ASSERT_TRUE(Surface().Resize({200, 100}));
  QPainter(Surface().PaintTarget()).fillRect(0, 0, 200, 100, Qt::blue);
  Surface().Present();
  EXPECT_FALSE(Surface().Resize({0, 100}));
  EXPECT_EQ(Surface().Size(), QSize(200, 100));
  // The widget is grown beyond the picture, yet the grab at 10,10, inside the 200x100 picture,
  // must show the blue drawn before Present.
  surface->resize(300, 150);
  const QImage grabbed = surface->grab().toImage();
  EXPECT_EQ(grabbed.pixelColor(10, 10), QColor(Qt::blue));
}

// Buttons and check boxes above the text; a click is handed back with the control's index; a
// run from the first line hides the window.
TEST_F(WindowServicesTest, InformationWindowShowsControlsAndReportsClicks) {
  InformationContent content;
  content.text = u"Hello\rworld"_s;
  content.controls = {{InformationControl::Kind::Button, u"Go"_s, false},
                      {InformationControl::Kind::CheckBox, u"Option"_s, true}};
  content.placement = QRect(50, 60, 300, 200);
  QList<int> clicks;
  InfoWindow().Show(content, [&](int control) { clicks << control; });
  InformationForm* form = window->informationForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_TRUE(InfoWindow().IsShown());
  // The \r in the content is shown as a line break, and the placement gives the form its size.
  EXPECT_EQ(form->textArea()->toPlainText(), u"Hello\nworld"_s);
  EXPECT_EQ(form->size(), QSize(300, 200));
  // Controls are named by kind and by their index in the list, so the check box at index 1 is
  // CheckBox1.
  auto* go = form->findChild<QPushButton*>(u"ButtonCaption0"_s);
  auto* option = form->findChild<QCheckBox*>(u"CheckBox1"_s);
  ASSERT_TRUE(go && option);
  EXPECT_EQ(go->text(), u"Go"_s);
  EXPECT_TRUE(option->isChecked());
  QTest::mouseClick(go, Qt::LeftButton);
  QTest::mouseClick(option, Qt::LeftButton);
  // Each click reports the control's index, and the click on the check box also toggles it off.
  EXPECT_EQ(clicks, (QList<int>{0, 1}));
  EXPECT_FALSE(option->isChecked());

  // After removeFirst the check box moves to index 0, so no ButtonCaption0 should remain; Show
  // also accepts a null callback.
  content.controls.removeFirst();
  InfoWindow().Show(content, nullptr);
  EXPECT_FALSE(form->findChild<QPushButton*>(u"ButtonCaption0"_s)) << "the previous controls go";

  window->action(WindowAction::Start)->trigger();
  EXPECT_FALSE(InfoWindow().IsShown()) << "a run from the first line hides it";
}

}  // namespace
