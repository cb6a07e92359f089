// Every shipped sample in the real window as a new user runs it: the window started without a
// script, the sample chosen with Load from the Scripts folder the first start filled, then Start;
// its dialogs answered with keys. The board sample runs once with nobody answering (its own
// message, no error) and once against the board simulator; the database sample against a real
// office. The console side of the same runs is tests/console/check_samples.py.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <memory>

#include "engine/engine_state.h"
#include "engine/program_folder.h"
#include "ide/main_window.h"
#include "modal_answers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Answer = ModalAnswers::Answer;

// What a box said, kept for the test to look at; the box is closed with Return.
Answer NoteAndClose(QString& shown) {
  return [&shown](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) shown = box->windowTitle() + u'|' + box->text();
    QTest::keyClick(modal, Qt::Key_Return);
  };
}

Answer Type(const QString& text) {
  return [text](QWidget* modal) {
    QWidget* field = modal->findChild<QLineEdit*>();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  };
}

Answer MenuLine(int row) {
  return [row](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Return);
  };
}

Answer Yes() {
  return [](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_TRUE(box && box->button(QMessageBox::Yes));
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
  };
}

// The file dialog of Load, answered by clicking the sample in its list and then Open.
Answer ChooseFile(const QString& name) {
  return [name](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_TRUE(dialog) << modal->metaObject()->className();
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(ScriptsFolder()).canonicalPath());
    auto* list = dialog->findChild<QListView*>(u"listView"_s);
    ASSERT_TRUE(list);
    QModelIndex item;
    // The folder's listing arrives from a thread of the dialog's model.
    for (int wait = 0; wait < 100 && !item.isValid(); ++wait) {
      for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        if (const QModelIndex i = list->model()->index(row, 0, list->rootIndex()); i.data().toString() == name) item = i;
      if (!item.isValid()) QTest::qWait(20);
    }
    ASSERT_TRUE(item.isValid()) << name.toStdString();
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Open));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
  };
}

class SamplesWindowTest : public ::testing::Test {
 protected:
  // A home of its own, as on a first start: the window installs the samples into it.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    previousHome_ = qgetenv("TRESSALY_HOME");
    qputenv("TRESSALY_HOME", home_.path().toUtf8());
    ResetProgramFolderForTests();
    ResetEngine();
    qputenv("TRESSALY_LOCAL_IPV4", "127.0.0.1");
    qputenv("TRESSALY_BROADCAST", "127.255.255.255");
  }
  void TearDown() override {
    EXPECT_TRUE(answers.empty()) << answers.size() << " dialogs did not open";
    EXPECT_EQ(unexpected, QStringList());
    qputenv("TRESSALY_HOME", previousHome_);
    ResetProgramFolderForTests();
  }

  // A window started as from the menu, without parameters unless given.
  static std::unique_ptr<TForm_Interpretator> Window(const QStringList& parameters = {}) {
    auto w = std::make_unique<TForm_Interpretator>(parameters);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }

  // Load (its file dialog answered with the sample's name), then Start; the sample's dialogs
  // take the answers that follow.
  void LoadAndStart(TForm_Interpretator& w, const QString& sample, std::deque<Answer> dialogs = {}) {
    answers = {ChooseFile(sample)};
    w.action(WindowAction::LoadScript)->trigger();
    ASSERT_TRUE(answers.empty());
    ASSERT_TRUE(Engine().ScriptFileName.endsWith(sample)) << Engine().ScriptFileName.toStdString();
    answers = std::move(dialogs);
    w.action(WindowAction::Start)->trigger();
  }

  QTemporaryDir home_;
  QByteArray previousHome_;
  ModalAnswers answerer_;
  std::deque<Answer>& answers = answerer_.answers;
  QStringList& unexpected = answerer_.unexpected;
};

QString Value(const QString& name) { return GetVariableText(name); }

// A UDP port that nothing on 127.0.0.1 and 127.0.0.2 uses right now.
quint16 FreeUdpPort() {
  for (;;) {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress(u"127.0.0.2"_s), 0)) return 0;
    const quint16 port = probe.localPort();
    QUdpSocket other;
    if (other.bind(QHostAddress(u"127.0.0.1"_s), port)) return port;
  }
}

TEST_F(SamplesWindowTest, EverySampleRunsToItsEnd) {
  auto w = Window();
  const QStringList installed = QDir(ScriptsFolder()).entryList({u"*.txt"_s}, QDir::Files, QDir::Name);
  EXPECT_EQ(installed, (QStringList{u"AutoStart.txt"_s, u"arrays.txt"_s, u"boards.txt"_s, u"database.txt"_s,
                                    u"dialogs.txt"_s, u"error.txt"_s, u"functions.txt"_s, u"graphics.txt"_s,
                                    u"loops.txt"_s, u"texts.txt"_s}))
      << "a new sample is run here too";
  const QList<std::pair<QString, QString>> plain = {
      {u"AutoStart.txt"_s, u"greeting"_s}, {u"arrays.txt"_s, u"largest"_s},   {u"functions.txt"_s, u"total"_s},
      {u"loops.txt"_s, u"sum"_s},          {u"texts.txt"_s, u"greeting"_s}, {u"graphics.txt"_s, {}}};
  for (const auto& [sample, variable] : plain) {
    LoadAndStart(*w, sample);
    EXPECT_EQ(Engine().ErrorText, QString()) << sample.toStdString();
    if (!variable.isEmpty()) EXPECT_FALSE(Value(variable).isEmpty()) << sample.toStdString();
  }

  QString shown;
  LoadAndStart(*w, u"error.txt"_s, {NoteAndClose(shown)});
  EXPECT_TRUE(shown.contains(u"undefined_name"_s) && shown.endsWith(u"Line 2."_s)) << shown.toStdString();

  LoadAndStart(*w, u"dialogs.txt"_s, {Type(u"Ann"_s), MenuLine(1), Yes()});
  EXPECT_EQ(Engine().ErrorText, QString());
  EXPECT_EQ(Value(u"drink"_s), u"coffee"_s);
}

TEST_F(SamplesWindowTest, BoardSampleWithoutAndWithABoard) {
  // Loaded into a window started without parameters, it goes to its usual board; let nobody be
  // there (a simulator another test started on that port would answer instead).
  QUdpSocket usualPort;
  if (!usualPort.bind(QHostAddress(u"127.0.0.2"_s), 10002)) GTEST_SKIP() << "port 10002 of 127.0.0.2 is in use";
  usualPort.close();
  {
    auto w = Window();
    QString shown;
    LoadAndStart(*w, u"boards.txt"_s, {NoteAndClose(shown)});
    EXPECT_EQ(Engine().ErrorText, QString());
    EXPECT_TRUE(shown.startsWith(u"Boards|No board answered at 127.0.0.2, port 10002."_s)) << shown.toStdString();
    EXPECT_EQ(Value(u"led"_s), QString()) << "ended after its message";
  }

  const quint16 port = FreeUdpPort();
  ASSERT_NE(port, 0);
  QProcess simulator;
  simulator.start(u"python3"_s, {QStringLiteral(TRESSALY_SOURCE_DIR "/tools/board_simulator.py"), u"--address"_s,
                                 u"127.0.0.2"_s, u"--port"_s, QString::number(port)});
  ASSERT_TRUE(simulator.waitForReadyRead(10000));
  ASSERT_EQ(simulator.readLine().trimmed(), "ready");
  // The address and the port as parameters after the script's name.
  auto w = Window({ScriptsFolder() + u"boards.txt"_s, u"127.0.0.2"_s, QString::number(port)});
  w->action(WindowAction::Start)->trigger();
  EXPECT_EQ(Engine().ErrorText, QString());
  EXPECT_EQ(Value(u"name"_s), u"NodeMCU_01"_s);
  EXPECT_EQ(Value(u"answer"_s), u"42"_s);
  simulator.terminate();
  simulator.waitForFinished(5000);
}

TEST_F(SamplesWindowTest, DatabaseSampleFillsAWorkbookInTheProgramFolder) {
  if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty()) GTEST_SKIP() << "no office installed";
  qputenv("TRESSALY_CALC_PIPE", QByteArray("tressaly_samples_window_") + QByteArray::number(QCoreApplication::applicationPid()));
  QFile::remove(ProgramFolder() + u"shop.xlsx"_s);
  auto w = Window();
  LoadAndStart(*w, u"database.txt"_s);
  EXPECT_EQ(Engine().ErrorText, QString());
  EXPECT_EQ(Value(u"value"_s), u"428.35"_s);
  EXPECT_EQ(Value(u"saved"_s), u"true"_s);
  EXPECT_TRUE(QFile::exists(ProgramFolder() + u"shop.xlsx"_s));
}

}  // namespace
