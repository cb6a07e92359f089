// Console mode's dialogs, information window and graphics surface, each driven as a user at a
// terminal or a pipe drives them: one answer a line, the end of input as Cancel.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app/console_dialogs.h"
#include "app/console_information.h"
#include "app/console_mode.h"
#include "app/console_surface.h"
#include "engine/messages.h"
#include "unit_support/graphics_surface.h"
#include "unit_support/information_window.h"
#include "../qstring_printing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Dialogs that read `answers` and write what they show into `shown()`.
class Console {
 public:
  // fmemopen is never given a zero size. An empty answer set reads from /dev/null instead, which
  // gives the end of input at once. The answers stay in `answers_`, so the stream's buffer lives
  // as long as the Console.
  explicit Console(const QByteArray& answers) : answers_(answers) {
    in_ = answers_.isEmpty() ? std::fopen("/dev/null", "r")
                             : fmemopen(answers_.data(), std::size_t(answers_.size()), "r");
    // open_memstream allocates `outBuffer_` and keeps `outBuffer_` and `outSize_` up to date on
    // each flush or close.
    out_ = open_memstream(&outBuffer_, &outSize_);
    dialogs = std::make_unique<ConsoleDialogs>(in_, out_);
    information = std::make_unique<ConsoleInformationWindow>(out_);
  }
  // The memory stream is closed before its buffer is freed, because the buffer passes to this
  // object only when the stream is closed.
  ~Console() {
    std::fclose(in_);
    std::fclose(out_);
    std::free(outBuffer_);
  }
  // The flush brings the buffer and size up to date. The whole output so far is returned each
  // time, not just what was written since the last call.
  QString shown() {
    std::fflush(out_);
    return QString::fromUtf8(outBuffer_, qsizetype(outSize_));
  }

  std::unique_ptr<ConsoleDialogs> dialogs;
  std::unique_ptr<ConsoleInformationWindow> information;

 private:
  QByteArray answers_;
  std::FILE* in_;
  std::FILE* out_;
  char* outBuffer_ = nullptr;
  std::size_t outSize_ = 0;
};

// Style 3 shows the buttons [6 Yes] [7 No] [2 Cancel], as the message test checks.
constexpr int kYesNoCancel = 3;

TEST(ConsoleDialogs, InputLineTakesTheLineAndCancelsAtTheEnd) {
  // The answers are "Bob", an empty line, and then the end of input. The third call finds no line,
  // so it answers false and leaves `text` as it was.
  Console c("Bob\n\n");
  QString text = u"unchanged"_s;
  EXPECT_TRUE(c.dialogs->InputLine(u"Name?"_s, u"Ann"_s, text));
  EXPECT_EQ(text, u"Bob"_s);
  EXPECT_TRUE(c.dialogs->InputLine(u"Again?"_s, u"Ann"_s, text));
  EXPECT_EQ(text, QString()) << "an empty line is an empty answer";
  text = u"unchanged"_s;
  EXPECT_FALSE(c.dialogs->InputLine(u"Once more?"_s, QString(), text));
  EXPECT_EQ(text, u"unchanged"_s);
  EXPECT_EQ(c.shown(), u"Name?\nAgain?\nOnce more?\n"_s);
}

TEST(ConsoleDialogs, InputTextReadsLineBreaksAndGivesTheDefaultAtTheEnd) {
  // A typed backslash-n becomes CRLF. The second call finds the end of input and gives back its
  // default unchanged.
  Console c("first\\nsecond\\n\n");
  EXPECT_EQ(c.dialogs->InputText(u"Notes"_s, u"a"_s), u"first\r\nsecond\r\n"_s);
  EXPECT_EQ(c.dialogs->InputText(u"Notes"_s, u"a\r\nb"_s), u"a\r\nb"_s);
}

TEST(ConsoleDialogs, MessageTakesCodesAndButtonNamesInEitherLanguage) {
  // The answers trace as follows: "6" gives Yes (6); "no" gives No (7); the Russian "ОТМЕНА" in
  // capitals gives Cancel (2); an empty line gives 6; the padded "Retry" gives 4, although Retry
  // is not among these buttons; "maybe" is asked again, and then "7" is taken.
  Console c("6\nno\nОТМЕНА\n\n  Retry \nmaybe\n7\n");
  const auto ask = [&](int style) {
    return int(c.dialogs->ShowMessage(u"Save?"_s, u"Title"_s, style));
  };
  EXPECT_EQ(ask(kYesNoCancel), 6);
  EXPECT_EQ(ask(kYesNoCancel), 7);
  EXPECT_EQ(ask(kYesNoCancel), 2);
  EXPECT_EQ(ask(kYesNoCancel), 6) << "an empty line: the first button";
  EXPECT_EQ(ask(kYesNoCancel), 4) << "a code or name of any button";
  // The output length is taken before the rejected answer, so the re-ask prompt is looked for only
  // in the text that comes after it.
  const qsizetype before = c.shown().size();
  EXPECT_EQ(ask(kYesNoCancel), 7) << "an answer naming no button is asked again";
  EXPECT_TRUE(c.shown().mid(before).contains(
      u"Answer with a button's number or name: [6 Yes] [7 No] [2 Cancel]"_s))
      << c.shown().mid(before).toStdString();
  EXPECT_TRUE(c.shown().startsWith(u"Title\nSave?\n[6 Yes] [7 No] [2 Cancel]\n"_s))
      << c.shown().toStdString();
}

TEST(ConsoleDialogs, MessageAtTheEndOfInputAnswersAsEsc) {
  // Each pair is a style and the code that the dialog answers when input ends. Each style gets a
  // fresh Console, so each one sees an empty input.
  const std::pair<int, int> escapes[] = {{0, 1}, {1, 2}, {2, 3},    {3, 2},
                                         {4, 7}, {5, 2}, {0x33, 2}, {9, 1}};
  for (const auto& [style, code] : escapes) {
    Console c("");
    EXPECT_EQ(int(c.dialogs->ShowMessage(u"x"_s, QString(), style)), code) << style;
  }
}

TEST(ConsoleDialogs, MenuTakesANumberOrALinesText) {
  const QStringList fruit{u"apple"_s, u"plum"_s, u"pear"_s, u"apricot"_s};
  Console c("3\npear\n\n\nkiwi\n9\n2\n0\n");
  EXPECT_EQ(c.dialogs->ChooseLine(u"Pick"_s, fruit, 0), 3);
  EXPECT_EQ(c.dialogs->ChooseLine(u"Pick"_s, fruit, 0), 3);
  EXPECT_EQ(c.dialogs->ChooseLine(u"Pick"_s, fruit, 4), 4) << "an empty line: the preselected line";
  EXPECT_EQ(c.dialogs->ChooseLine(u"Pick"_s, fruit, 0), 0) << "an empty line without one: 0";
  EXPECT_EQ(c.dialogs->ChooseLine(u"Pick"_s, fruit, 0), 2) << "kiwi and 9 are asked again";
  EXPECT_EQ(c.dialogs->ChooseLine(QString(), fruit, 1), 0);
  EXPECT_EQ(c.dialogs->ChooseLine(QString(), fruit, 1), 0) << "the end of input";
  EXPECT_TRUE(c.shown().startsWith(u"Pick\n1. apple\n2. plum\n3. pear\n4. apricot\n"_s))
      << c.shown().toStdString();
  EXPECT_EQ(c.shown().count(u"Answer with a line number from 0 to 4 or a line's text."_s), 2);
}

TEST(ConsoleDialogs, SaveFileNameAndPassword) {
  // An empty line keeps the suggested name. Once input runs out, Password answers false and
  // SaveFileName gives an empty string.
  Console c("\nother.txt\nsecret\n");
  EXPECT_EQ(c.dialogs->SaveFileName(u"data.txt"_s), u"data.txt"_s);
  EXPECT_EQ(c.dialogs->SaveFileName(u"data.txt"_s), u"other.txt"_s);
  QString password;
  EXPECT_TRUE(c.dialogs->Password(u"Enter password"_s, password));
  EXPECT_EQ(password, u"secret"_s);
  EXPECT_FALSE(c.dialogs->Password(u"Enter password"_s, password));
  EXPECT_EQ(c.dialogs->SaveFileName(u"data.txt"_s), QString());
}

TEST(DialogService, ButtonAnswersAndStyles) {
  MessageButton b{};
  // OK is accepted by its English name, its Russian name, its code 1, or its name with spaces
  // around it. Empty, out-of-range and unknown answers are refused.
  for (const char16_t* answer : {u"ok", u"ОК", u"1", u" Ok "}) {
    EXPECT_TRUE(MessageButtonFromAnswer(QString::fromUtf16(answer), b))
        << QString::fromUtf16(answer).toStdString();
    EXPECT_EQ(b, MessageButton::Ok);
  }
  for (const char16_t* answer : {u"", u"0", u"8", u"okay", u"-1"})
    EXPECT_FALSE(MessageButtonFromAnswer(QString::fromUtf16(answer), b))
        << QString::fromUtf16(answer).toStdString();
  // The Russian name of Ignore is taken as well.
  EXPECT_TRUE(MessageButtonFromAnswer(u"пропустить"_s, b));
  EXPECT_EQ(b, MessageButton::Ignore);

  const MessageBoxStyle style = MessageBoxStyle::From(0x100 | 0x20 | 4);  // second button, question
  EXPECT_EQ(style.buttons, (QList<MessageButton>{MessageButton::Yes, MessageButton::No}));
  EXPECT_EQ(style.icon, MessageBoxStyle::Icon::Question);
  EXPECT_EQ(style.defaultButton, 1);
  EXPECT_EQ(MessageBoxStyle::From(0x200).defaultButton, 0) << "OK has no third button";
  // Language 1 gives the Russian name of the button.
  EXPECT_EQ(MessageButtonName(MessageButton::Cancel, 1), u"Отмена"_s);
}

// Without an installed service every dialog is cancelled and there is nothing to paint on.
TEST(DialogService, DefaultsCancelAndShowNothing) {
  // Setting a null service brings back the built-in defaults. ShowMessage with style 4 gives No
  // (7), the same code the end-of-input table gives for that style.
  Console c("");
  SetDialogService(c.dialogs.get());
  EXPECT_EQ(&Dialogs(), c.dialogs.get());
  SetDialogService(nullptr);
  QString text;
  EXPECT_FALSE(Dialogs().InputLine(u"x"_s, u"d"_s, text));
  EXPECT_EQ(Dialogs().InputText(u"x"_s, u"d"_s), u"d"_s);
  EXPECT_EQ(Dialogs().ShowMessage(u"x"_s, QString(), 4), MessageButton::No);
  EXPECT_EQ(Dialogs().ChooseLine(u"x"_s, {u"a"_s}, 1), 0);
  EXPECT_EQ(Dialogs().SaveFileName(u"a"_s), QString());
  EXPECT_FALSE(Dialogs().Password(u"x"_s, text));
  EXPECT_EQ(Surface().PaintTarget(), nullptr);
  EXPECT_FALSE(Surface().Resize({10, 10}));
  InfoWindow().Show({u"x"_s, {}, 0, {}}, nullptr);
  EXPECT_FALSE(InfoWindow().IsShown());
}

TEST(ConsoleInformationWindow, WritesTheTextThenOneLinePerControl) {
  // Each carriage return in the text becomes a newline. A button is written in brackets, and a
  // check box as [ ] or [x] according to its third field.
  Console c("");
  InformationContent content;
  content.text = u"Hello\rworld\r"_s;
  content.controls = {{InformationControl::Kind::Button, u"Go"_s, false},
                      {InformationControl::Kind::CheckBox, u"Option"_s, false},
                      {InformationControl::Kind::CheckBox, u"Sound"_s, true}};
  EXPECT_FALSE(c.information->IsShown());
  c.information->Show(content, nullptr);
  EXPECT_EQ(c.shown(), u"Hello\nworld\n[Go]\n[ ] Option\n[x] Sound\n"_s);
  EXPECT_TRUE(c.information->IsShown());
  c.information->Hide();
  EXPECT_FALSE(c.information->IsShown());
}

TEST(ConsoleSurface, APictureOfTheCanvasSize) {
  // The surface starts at 800 by 600 and is white. A zero side and a side of 20000 are both
  // refused.
  ConsoleSurface surface;
  EXPECT_EQ(surface.Size(), QSize(800, 600));
  ASSERT_TRUE(surface.PaintTarget());
  EXPECT_EQ(surface.PaintTarget()->pixel(799, 599), qRgb(255, 255, 255));
  QPainter(surface.PaintTarget()).fillRect(0, 0, 10, 10, Qt::red);
  EXPECT_EQ(surface.PaintTarget()->pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_FALSE(surface.Resize({0, 5}));
  EXPECT_FALSE(surface.Resize({20000, 5}));
  EXPECT_EQ(surface.PaintTarget()->pixel(5, 5), qRgb(255, 0, 0))
      << "a refused size keeps the picture";
  EXPECT_TRUE(surface.Resize({320, 200}));
  EXPECT_EQ(surface.Size(), QSize(320, 200));

  QSize size;
  EXPECT_TRUE(ConsoleSurface::ParseSize(u"1024x768"_s, size));
  EXPECT_EQ(size, QSize(1024, 768));
  // Each entry is refused for a different reason: a missing part, a zero, a sign, a third part, or
  // a side that is too large. 16385 is already too large.
  for (const char16_t* bad :
       {u"", u"800", u"0x600", u"800x", u"x600", u"-1x5", u"800x600x2", u"99999x2", u"16385x1"})
    EXPECT_FALSE(ConsoleSurface::ParseSize(QString::fromUtf16(bad), size))
        << QString::fromUtf16(bad).toStdString();
}

TEST(ConsoleMode, CanvasOptionIsCheckedBeforeTheRun) {
  // RunConsoleMode returns 2 when --canvas has a bad size or no value at all, and 0 when the
  // script runs. The console's dialogs and surface are removed again once the run is over.
  QTemporaryDir dir;
  QFile script(dir.filePath(u"s.txt"_s));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("x = 1\nstop\n");
  script.close();
  EXPECT_EQ(RunConsoleMode({u"--console"_s, u"--canvas"_s, u"0x5"_s, script.fileName()}), 2);
  EXPECT_EQ(RunConsoleMode({u"--console"_s, u"--canvas"_s}), 2);
  EXPECT_EQ(RunConsoleMode({u"--console"_s, u"--canvas"_s, u"320x200"_s, script.fileName()}), 0);
  EXPECT_EQ(Surface().PaintTarget(), nullptr) << "the console's services are gone after the run";
}

}  // namespace
