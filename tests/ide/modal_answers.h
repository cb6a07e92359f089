// Answers the modal dialogs of a window test in the order they open, as a user would: each one
// that opens is handed to the next answer. One without an answer is a fault: its text (or class)
// is noted in `unexpected` and it is rejected so that the test goes on; an answer that leaves
// its dialog open is noted too after five seconds, and the dialog rejected.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class ModalAnswers {
 public:
  using Answer = std::function<void(QWidget* modal)>;

  ModalAnswers() {
    timer_.callOnTimeout([this] { AnswerOpenDialog(); });
    timer_.start(20);
  }

  std::deque<Answer> answers;
  QStringList unexpected;

 private:
  void AnswerOpenDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    // (A dialog may take the place in memory of the one before: the mark is on the widget.)
    if (!modal || !modal->isVisible()) return;
    if (modal->property("answered").toBool()) {
      if (++stillOpen_ > 250) {
        unexpected << QStringLiteral("still open after its answer");
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      }
      return;
    }
    stillOpen_ = 0;
    modal->setProperty("answered", true);
    if (answers.empty()) {
      const auto* box = qobject_cast<QMessageBox*>(modal);
      unexpected << (box ? box->text() : QString::fromLatin1(modal->metaObject()->className()));
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      return;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    answer(modal);
  }

  QTimer timer_;
  int stillOpen_ = 0;
};
