/*
 * Exercises the script function OS_ExecCommand (also reached as ExecCommand) and its helpers:
 * which command lines go through the shell and which start the program directly, the value left in
 * CommandExitCode, waiting, timeouts and pauses, output decoding with its size limit, and start
 * errors. Scripts run through the fixture's Eval and Run, and results come back through Value,
 * host.errors and LastProcessId. Programs started without a wait are killed by that process id so
 * no sleep outlives its test. Time bounds of one or two seconds stay well under the five-second
 * sleeps they guard against.
 */
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "automation/exec_command.h"
#include "function_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CommandTest : public FunctionTest {
 protected:
  // Milliseconds the line took to run.
  qint64 Timed(const QString& line) {
    QElapsedTimer clock;
    clock.start();
    Run({line});
    return clock.elapsed();
  }
};

// Built-ins such as cd and export only work inside a shell: they affect the pwd and echo after
// them in the same command, and the shell's word splitting collapses the extra spaces.
TEST_F(CommandTest, ShellBuiltInsRunThroughTheShell) {
  EXPECT_EQ(Eval(u"OS_ExecCommand('echo hello')"_s), u"hello\n"_s);
  EXPECT_EQ(KindOf(u"x"_s), wkString);
  EXPECT_EQ(Eval(u"ExecCommand('cd /tmp && pwd')"_s), u"/tmp\n"_s);
  EXPECT_EQ(Eval(u"OS_ExecCommand('export TRESSALY_PROBE=42; echo \"[$TRESSALY_PROBE]\"')"_s),
            u"[42]\n"_s);
  EXPECT_EQ(Eval(u"OS_ExecCommand('  echo  spaced   words ')"_s), u"spaced words\n"_s);
}

TEST_F(CommandTest, ShellSyntaxRunsThroughTheShell) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Four empty files, three of them matching *.txt, so wc -l prints 3.
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.log"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString folder = dir.path();
  EXPECT_EQ(Eval(u"OS_ExecCommand('ls "_s + folder + u"/*.txt | wc -l')"_s), u"3\n"_s);
  EXPECT_EQ(Eval(u"OS_ExecCommand('/bin/echo written > "_s + folder + u"/out; cat "_s + folder +
                 u"/out')"_s),
            u"written\n"_s);
  EXPECT_EQ(Eval(u"OS_ExecCommand('test -d "_s + folder + u" && /bin/echo yes || /bin/echo no')"_s),
            u"yes\n"_s);
  EXPECT_EQ(Eval(u"OS_ExecCommand('/bin/echo $HOME')"_s), qEnvironmentVariable("HOME") + u"\n"_s);
  EXPECT_EQ(Eval(u"OS_ExecCommand('PROBE=set env | grep ^PROBE=')"_s), u"PROBE=set\n"_s);
  EXPECT_EQ(Eval(u"OS_ExecCommand('printf \"%s|%s\" \"a b\" c')"_s), u"a b|c"_s);
  EXPECT_EQ(Eval(u"OS_ExecCommand('\"/bin/echo\" quoted program')"_s), u"quoted program\n"_s);
  // RunsThroughShell is true for a redirection and for a leading NAME=value word, but not when
  // such a word follows the program, nor for a plain command.
  EXPECT_TRUE(RunsThroughShell(u"sort < in"_s));
  EXPECT_TRUE(RunsThroughShell(u"LANG=C date"_s));
  EXPECT_FALSE(RunsThroughShell(u"/usr/bin/env A-B=1"_s));
  EXPECT_FALSE(RunsThroughShell(u"sleep 1"_s));
}

TEST_F(CommandTest, PlainCommandsStartTheProgramItself) {
  // With 0 as third argument the call returns at once. The /proc exe link shows the pid runs
  // /bin/sleep itself, not a shell.
  EXPECT_EQ(Eval(u"OS_ExecCommand('sleep 5', 1, 0)"_s), u""_s);
  const qint64 pid = LastProcessId();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(QFileInfo(u"/proc/%1/exe"_s.arg(pid)).symLinkTarget(),
            QFileInfo(u"/bin/sleep"_s).canonicalFilePath());
  kill(pid_t(pid), SIGKILL);
}

// Each check runs a fresh command and reads CommandExitCode: ls fails with 2 on a missing folder,
// and a shell killed by signal 9 reports 137, that is 128 plus 9.
TEST_F(CommandTest, ExitCodeOfEachCommand) {
  const auto exitCode = [&](const QString& command) {
    Run({u"x = OS_ExecCommand('"_s + command + u"')"_s});
    return Value(u"CommandExitCode"_s);
  };
  EXPECT_EQ(exitCode(u"/bin/true"_s), u"0"_s);
  EXPECT_EQ(exitCode(u"ls /tressaly-no-such-dir"_s), u"2"_s);
  EXPECT_EQ(exitCode(u"exit 7"_s), u"7"_s);
  EXPECT_EQ(exitCode(u"/bin/kill -9 $$"_s), u"137"_s);
  Run({u"x = OS_ExecCommand('sleep 5', 1, 0)"_s});
  EXPECT_EQ(Value(u"CommandExitCode"_s), QString::number(kCommandNotWaitedFor));
  kill(pid_t(LastProcessId()), SIGKILL);
  // Inside a script function the variable is local, as for MouseCursor.
  EXPECT_EQ(Run({u"r = ExitOf('3')"_s, u"function ExitOf(_n)"_s,
                 u"  _x = OS_ExecCommand('exit ' + _n)"_s, u"  return _CommandExitCode"_s}),
            u""_s);
  EXPECT_EQ(Value(u"r"_s), u"3"_s);
}

TEST_F(CommandTest, ErrorOutputAndExitCodesDoNotFailTheCall) {
  // Standard error is captured together with standard output, and exit code 3 raises no script
  // error.
  EXPECT_EQ(Eval(u"OS_ExecCommand('echo out; echo err 1>&2; exit 3')"_s), u"out\nerr\n"_s);
  EXPECT_TRUE(host.errors.isEmpty());
  const QString listing = Eval(u"OS_ExecCommand('ls /tressaly-no-such-dir')"_s);
  EXPECT_TRUE(listing.contains(u"tressaly-no-such-dir"_s)) << listing.toStdString();
  EXPECT_TRUE(host.errors.isEmpty());
}

TEST_F(CommandTest, MissingProgramStopsWithTheStartError) {
  // Start failures stop at the first line with error 206 carrying the errno: ENOENT for an unknown
  // program or a blank command.
  EXPECT_EQ(Run({u"x = OS_ExecCommand('tressaly-no-such-program --flag')"_s}),
            ErrorAt(0, 206, {ENOENT}));
  EXPECT_EQ(Run({u"x = OS_ExecCommand('   ')"_s}), ErrorAt(0, 206, {ENOENT}));
  QTemporaryDir dir;
  QFile data(dir.filePath(u"data.txt"_s));
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  data.close();
  data.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(Run({u"x = OS_ExecCommand('"_s + data.fileName() + u"')"_s}),
            ErrorAt(0, 206, {EACCES}));
}

TEST_F(CommandTest, NegativeNumbersAreRejected) {
  EXPECT_EQ(Run({u"x = OS_ExecCommand('echo a', 1, 1, '', -5)"_s}),
            ErrorAt(0, 118, {u"OS_ExecCommand"_s, u"-5"_s}));
}

// True once the process is gone (or only a zombie its new parent has yet to reap).
bool EndsSoon(qint64 pid) {
  // Polls up to 200 times at 10 ms, about two seconds. The state letter sits two characters after
  // the last ')', since the process name inside the parentheses may itself hold spaces or ')'.
  for (int i = 0; i < 200; ++i) {
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0 || text.mid(close + 2, 1) == "Z") return true;
    QThread::msleep(10);
  }
  return false;
}

TEST_F(CommandTest, TimeoutEndsTheCommandWithWhatItStartedAndSaysSo) {
  // A 150 ms limit on sleep 5 ends it early with empty output, no error and kCommandTimedOut.
  EXPECT_LT(Timed(u"x = OS_ExecCommand('sleep 5', 1, 1, '', 150)"_s), 2000);
  EXPECT_TRUE(host.errors.isEmpty());
  EXPECT_EQ(Value(u"x"_s), u""_s);
  EXPECT_EQ(Value(u"CommandExitCode"_s), QString::number(kCommandTimedOut));
  // Through the shell: the early output is kept, and the programs it started end with it,
  // also one in a session of its own.
  EXPECT_LT(Timed(u"x = OS_ExecCommand('sleep 300 & setsid sleep 301 & echo $!; echo early; "
                  u"wait; echo late', 1, 1, '', 500)"_s),
            2000);
  // $! is the pid of setsid sleep 301, printed first. The cut-off run leaves that pid, early, and
  // the empty text after the last newline: three parts, where a late line would make four.
  const QStringList lines = Value(u"x"_s).split(u'\n');
  ASSERT_EQ(lines.size(), 3) << Value(u"x"_s).toStdString();
  EXPECT_EQ(lines[1], u"early"_s);
  EXPECT_EQ(Value(u"CommandExitCode"_s), QString::number(kCommandTimedOut));
  EXPECT_TRUE(EndsSoon(lines[0].toLongLong()));
  // A timeout longer than the program's run does not delay it.
  EXPECT_LT(Timed(u"x = OS_ExecCommand('/bin/echo quick', 1, 1, '', 4000)"_s), 2000);
  EXPECT_EQ(Value(u"x"_s), u"quick\n"_s);
  EXPECT_EQ(Value(u"CommandExitCode"_s), u"0"_s);
}

TEST_F(CommandTest, PauseEndsAWaitWithoutLimit) {
  // The test host asks for a pause after one step, which ends the wait on sleep 5 with
  // kCommandPaused instead of letting it run five seconds.
  host.pauseAfterSteps = 1;
  QElapsedTimer clock;
  clock.start();
  Run({u"x = OS_ExecCommand('sleep 5')"_s, u"y = 1"_s});
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(host.errors.isEmpty());
  EXPECT_EQ(Value(u"CommandExitCode"_s), QString::number(kCommandPaused));
  EXPECT_EQ(Value(u"y"_s), u""_s);  // the run paused after the line
}

TEST_F(CommandTest, OutputThatIsNotUtf8UsesTheAnsiCodePage) {
  // A byte that starts no valid UTF-8 sequence is read through the code page of the interface
  // language, so one stray byte does not spoil the rest.
  EXPECT_EQ(Eval(u"OS_ExecCommand('printf \"caf\\351 \\342\\202\\254\"')"_s), u"café €"_s);
  // Valid sequences stay UTF-8 even beside a stray byte.
  EXPECT_EQ(Eval(u"OS_ExecCommand('printf \"\\303\\251\\351\"')"_s), u"éé"_s);
  // Language index 1 selects another code page, so the stray bytes now read as Cyrillic letters.
  SetLanguageIndex(1);
  EXPECT_EQ(Eval(u"OS_ExecCommand('printf \"\\351\\362\"')"_s), u"йт"_s);
}

TEST_F(CommandTest, DecodingKeepsEveryByte) {
  // Truncated, overlong and surrogate sequences are single bytes of the code page.
  EXPECT_EQ(DecodeConsoleOutput("a\xC3"), u"aÃ"_s);
  EXPECT_EQ(DecodeConsoleOutput("\xC0\x80x"), u"À€x"_s);
  EXPECT_EQ(DecodeConsoleOutput("\xED\xA0\x80\xFF"), u"í\u00A0€ÿ"_s);
  EXPECT_EQ(DecodeConsoleOutput("\xF0\x9F\x98\x80\x81"), u"\U0001F600\u0081"_s);
  EXPECT_EQ(DecodeConsoleOutput(QByteArray("a\0b", 3)).size(), 3);
}

TEST_F(CommandTest, OutputBeyondTheLimitIsReported) {
  QString output;
  const auto command = [](qsizetype bytes) { return u"head -c %1 /dev/zero"_s.arg(bytes); };
  EXPECT_EQ(ExecCommand(command(kMaxCommandOutputBytes), 1, true, output, 9999, 9999, 0, {}), 0);
  EXPECT_TRUE(Engine().ErrorText.isEmpty());
  EXPECT_EQ(output.size(), kMaxCommandOutputBytes);
  // One byte more: the command runs to its end and the call fails, saying why.
  EXPECT_EQ(Run({u"x = OS_ExecCommand('"_s + command(kMaxCommandOutputBytes + 1) +
                 u" && touch "_s + QDir::tempPath() + u"/tressaly-ran-%1')"_s.arg(getpid())}),
            u"The command wrote more than 16777216 bytes of output, more than can be kept. Send "
            u"its output into a file (command > file) and read the file instead.\r\r"_s +
                MessageText(2, {0}));
  // The touch after && shows the oversized command still ran to its end. Removing the mark checks
  // that it exists and cleans it up; the process id keeps the name apart from other runs.
  QFile mark(QDir::tempPath() + u"/tressaly-ran-%1"_s.arg(getpid()));
  EXPECT_TRUE(mark.remove());
}

TEST_F(CommandTest, ProgramsNotWaitedForReturnAtOnce) {
  EXPECT_LT(Timed(u"x = OS_ExecCommand('sleep 5', 1, 0)"_s), 1000);
  EXPECT_EQ(Value(u"x"_s), u""_s);
  const qint64 pid = LastProcessId();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(kill(pid_t(pid), SIGKILL), 0);  // still running: it was not waited for

  // With a class name the result is the handle of the window searched after the wait.
  EXPECT_EQ(Eval(u"OS_ExecCommand('/bin/true', 1, 0, 'XTerm', 50)"_s), u"0"_s);
  EXPECT_EQ(Eval(u"OS_ExecCommand('/bin/echo text', 1, 1, 'XTerm', 300, 5, 5)"_s), u"0text\n"_s);
}

TEST_F(CommandTest, CommandFilesStartWithTheShellAndAreNotWaitedFor) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Restores the working folder on every exit from the test, including an ASSERT returning early.
  struct CurrentFolder {
    const QString before = QDir::currentPath();
    ~CurrentFolder() { QDir::setCurrent(before); }
  } restore;
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  QFile script(dir.filePath(u"make_mark.sh"_s));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("echo \"$1\" > mark.txt\n");
  script.close();

  // The script file has no execute bit yet still runs, started through the shell. Because the call
  // does not wait, the mark file is polled for up to two seconds.
  EXPECT_EQ(Run({u"x = OS_ExecCommand('make_mark.sh ran', 0)"_s}), u""_s);
  EXPECT_EQ(Value(u"x"_s), u""_s);
  QFile mark(dir.filePath(u"mark.txt"_s));
  for (int i = 0; i < 200 && mark.size() == 0; ++i) QThread::msleep(10);
  ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
  EXPECT_EQ(mark.readAll(), "ran\n");

  EXPECT_EQ(Run({u"x = OS_ExecCommand('missing.cmd')"_s}), ErrorAt(0, 192));
}

TEST_F(CommandTest, ShellBuiltInRecognition) {
  // The first word counts whatever its case, leading whitespace or quotes, but only as a whole
  // word; an unbalanced quote gives false.
  EXPECT_TRUE(IsShellBuiltIn(u"cd /tmp"_s));
  EXPECT_TRUE(IsShellBuiltIn(u"\tExport A=1"_s));
  EXPECT_TRUE(IsShellBuiltIn(u"dir"_s));
  EXPECT_TRUE(IsShellBuiltIn(u"\"ping\" -c 1 127.0.0.1"_s));
  EXPECT_TRUE(IsShellBuiltIn(u"echo\tx"_s));
  EXPECT_FALSE(IsShellBuiltIn(u"printf x"_s));
  EXPECT_FALSE(IsShellBuiltIn(u"/bin/echo x"_s));
  EXPECT_FALSE(IsShellBuiltIn(u"echoes x"_s));
  EXPECT_FALSE(IsShellBuiltIn(u"it's"_s));
  EXPECT_TRUE(Engine().ErrorText.isEmpty());  // the reader's complaints are not errors here
}

}  // namespace
