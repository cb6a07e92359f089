/*
 * Turns the arguments after the program's name into the kind of start, and holds the usage and
 * version texts. ChooseStart matches the leading "--" words against kOptions, skips the value of
 * any option that takes one, and stops at the first other word; an unknown option ends it at once
 * as a usage error. The start is then chosen in a fixed order: help, version, calc-pipe, console,
 * then a console-only option without --console as an error, else the window. ReportUsageError
 * writes the problem and UsageText to stderr and returns 2.
 */
#include "app/command_line.h"

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// One known option: its exact spelling, whether the next argument is its value, and whether it is
// accepted only together with --console.
struct OptionRule {
  const char16_t* name;
  bool takesValue;
  bool consoleOnly;  // means nothing to the window
};

// The options the program knows. console_mode.cpp checks the values; here they are only skipped.
constexpr OptionRule kOptions[] = {
    {u"--console", false, false}, {u"--dump", false, true},    {u"--lang", true, true},
    {u"--canvas", true, true},    {u"--picture", true, true},  {u"--help", false, false},
    {u"--version", false, false}, {u"--calc-pipe", false, false},
};

const OptionRule* FindOption(const QString& word) {
  for (const OptionRule& rule : kOptions)
    if (word == QStringView(rule.name)) return &rule;
  return nullptr;
}

}  // namespace

StartChoice ChooseStart(const QStringList& args) {
  bool help = false, version = false, calcPipe = false;
  QString consoleOption;  // the first option that needs console mode
  // The first word not starting with "--" and every word after it belong to the script and are
  // never looked up in the table.
  for (int i = 0; i < args.size() && args[i].startsWith(u"--"_s); ++i) {
    const OptionRule* rule = FindOption(args[i]);
    if (!rule) return {StartKind::UsageError, u"unknown option "_s + args[i]};
    help = help || args[i] == u"--help"_s;
    version = version || args[i] == u"--version"_s;
    calcPipe = calcPipe || args[i] == u"--calc-pipe"_s;
    // Only the first console-only option is kept for the message: {"--dump", "--lang", "ru",
    // "a.txt"} gives "--dump works only with --console".
    if (rule->consoleOnly && consoleOption.isEmpty()) consoleOption = args[i];
    // The value is skipped unread, so in "--lang --help" the "--help" is a value, not an option; a
    // value missing at the end just ends the loop.
    if (rule->takesValue) ++i;
  }
  if (help) return {StartKind::Help, {}};
  if (version) return {StartKind::Version, {}};
  if (calcPipe) return {StartKind::CalcPipe, {}};
  // The whole list is searched, so "--console" among the script's parameters also selects console
  // mode.
  if (args.contains(u"--console"_s)) return {StartKind::Console, {}};
  if (!consoleOption.isEmpty()) return {StartKind::UsageError, consoleOption + u" works only with --console"_s};
  return {StartKind::Window, {}};
}

QString UsageText() {
  return uR"(usage: tressaly [SCRIPT [PARAM...]]
       tressaly --console [--dump] [--lang en|ru] [--canvas WxH] [--picture FILE.png] SCRIPT [PARAM...]
       tressaly --help | --version | --calc-pipe

Without --console the development window opens and loads SCRIPT (a bare name is looked up in
the Scripts folder; without any parameter, AutoStart.txt). Every parameter reaches the script in
the array cmdLineParams. Switches among the parameters:
  /R   run the script at once and close the program after it ends cleanly
  /F   open the window maximised
  /M   open the window minimised

Console mode runs SCRIPT without any window:
  --dump              after the run, print the global variables (name, TAB, value)
  --lang en|ru        the language of the messages
  --canvas WxH        the size of the virtual graphics area (default 800x600)
  --picture FILE.png  after the run, write what the graphics area shows
Dialogs read their answers from stdin, one line each; end of input means Cancel.
Exit status: 0 clean end, 1 stopped by an error, 2 usage error or script not found,
3 paused by a failure it reported (a failed file transfer and the like; the message on
stderr), 130 interrupted by Ctrl+C.

--calc-pipe prints the pipe name of this program folder's LibreOffice Calc: an office started
with soffice --calc --accept="pipe,name=NAME;urp;" is the one the spreadsheet functions use.

The program folder (scripts, pictures, settings) is $TRESSALY_HOME when set, the program's
own folder when a Scripts folder stands beside it, else ~/.local/share/Tressaly.
)"_s;
}

QString VersionText() {
  return u"tressaly "_s + QStringLiteral(TRESSALY_VERSION) + u'\n';
}

int ReportUsageError(const QString& problem) {
  std::fprintf(stderr, "tressaly: %s\n%s", problem.toUtf8().constData(), UsageText().toUtf8().constData());
  return 2;
}
