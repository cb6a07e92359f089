// The main window's layout, its start-up from the command line, Load, New and Save, the editor's
// context menu and word help, the variable windows and the window's own events.
#include "ide/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "engine/engine_state.h"
#include "engine/line_breaks.h"
#include "engine/line_text.h"
#include "engine/local_texts.h"
#include "engine/message_numbers.h"
#include "engine/messages.h"
#include "engine/names.h"
#include "engine/run_control.h"
#include "engine/script_files.h"
#include "engine/script_loading.h"
#include "engine/statements.h"
#include "engine/value_window_text.h"
#include "functions/script_host.h"
#include "ide/element_inspector.h"
#include "ide/bilingual_caption.h"
#include "ide/help_menu.h"
#include "ide/inspector_window.h"
#include "ide/help_window.h"
#include "ide/marker_strip.h"
#include "ide/script_editor.h"
#include "ide/symbol_keyboard.h"
#include "ide/tool_bar_icons.h"
#include "ide/variable_grids.h"
#include "ide/information_form.h"
#include "ide/window_surface.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives the second pane of a two-pane splitter `size` pixels, leaving the first at least
// `minFirst`. The panes share the splitter's extent less its handle.
void SetSecondPaneSize(QSplitter* splitter, int size, int minFirst) {
  // The first pane keeps the rest of the two panes' total. For example, with sizes {500, 200}, a
  // size of 300 and a minFirst of 50, the total is 700, the second pane gets min(300, 650) = 300,
  // and the result is {400, 300}.
  const QList<int> sizes = splitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  const int second = std::clamp(size, 0, std::max(0, total - minFirst));
  splitter->setSizes({total - second, second});
}

}  // namespace

// A relative name is taken inside the scripts folder. An absolute name sets its own folder,
// because QFileInfo ignores the directory argument for an absolute path. For "sub/a.txt", the
// dialog starts in scripts/sub with "a.txt" selected if that folder exists, and otherwise in the
// scripts folder itself.
ScriptDialogStart ScriptDialogStart::For(const QString& scriptFileName) {
  const QString scripts = QDir(ScriptsFolder()).absolutePath();
  if (scriptFileName.isEmpty()) return {scripts, QString()};
  const QFileInfo script(QDir(scripts), scriptFileName);
  if (!script.dir().exists()) return {scripts, script.fileName()};
  return {script.absolutePath(), script.fileName()};
}

// Lays out the window, then builds the menus and actions, registers this window and its services
// with the engine, and loads the start script. Finally it applies the interface language and
// stored settings and handles the command-line switches.
TForm_Interpretator::TForm_Interpretator(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent),
      editor_(new ScriptEditor),
      strip_(new MarkerStrip(editor_)),
      grids_(new VariableGrids),
      pictureArea_(new WindowSurface),
      informationForm_(new InformationForm(this)),
      graphicsSplitter_(new QSplitter(Qt::Horizontal)) {
  setWindowIcon(ApplicationIcon());
  auto* editorArea = new QWidget;
  auto* areaLayout = new QVBoxLayout(editorArea);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  areaLayout->setSpacing(0);
  auto* rowLayout = new QHBoxLayout;
  rowLayout->setSpacing(0);
  rowLayout->addWidget(editor_, 1);
  rowLayout->addWidget(strip_);
  areaLayout->addLayout(rowLayout, 1);
  keyboard_ = new SymbolKeyboard(editor_);
  keyboard_->hide();
  areaLayout->addWidget(keyboard_);
  // The graphics panel stands beside the script, above the variable grids, so that opening
  // it leaves the grids their full width.
  graphicsSplitter_->addWidget(editorArea);
  graphicsSplitter_->addWidget(pictureArea_);
  // The graphics pane starts at zero width and stays hidden.
  graphicsSplitter_->setSizes({800, 0});
  pictureArea_->hide();  // with its splitter handle, until the first coordinate system
  gridsSplitter_ = new QSplitter(Qt::Vertical);
  gridsSplitter_->addWidget(graphicsSplitter_);
  gridsSplitter_->addWidget(grids_);
  gridsSplitter_->setSizes({380, 220});
  // A larger or smaller window changes the editor and the global grid; the bottom panel and
  // the local grid keep their sizes.
  gridsSplitter_->setStretchFactor(0, 1);
  gridsSplitter_->setStretchFactor(1, 0);
  setCentralWidget(gridsSplitter_);

  // Seven status panels; the first six are centred, the last keeps the default alignment.
  constexpr int kPanelWidths[7] = {50, 120, 120, 120, 120, 120, 50};
  for (int i = 0; i < 7; ++i) {
    panels_[std::size_t(i)] = new QLabel;
    panels_[std::size_t(i)]->setMinimumWidth(kPanelWidths[i]);
    if (i < 6) panels_[std::size_t(i)]->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(panels_[std::size_t(i)]);
  }
  helpWindow_ = new TForm_help(this);
  helpMenu_ = new HelpMenu(helpWindow_, this);
  // The order of these calls is the order of the help menu's tail: the window inspector, the
  // actions createActions may add, a separator and then the element inspector.
  AddWindowInspectorItem(helpMenu_, this, editor_);
  createActions();
  helpMenu_->addSeparator();
  QAction* elementInspectorItem = helpMenu_->addAction(QString(), this, &TForm_Interpretator::openElementInspector);
  elementInspectorItem->setObjectName(u"ElementInspectorItem"_s);
  SetBilingualCaption(elementInspectorItem, u"Element inspector", u"Инспектор элементов");
  editor_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(editor_, &QWidget::customContextMenuRequested, this, &TForm_Interpretator::onEditorContextMenu);
  connect(keyboard_, &SymbolKeyboard::closed, this, [this] { action(WindowAction::AdditionalKeyboard)->setEnabled(true); });
  connect(editor_, &ScriptEditor::gutterClicked, this, &TForm_Interpretator::onGutterClicked);
  // Taken over once the change is complete (the inserting code may still move the caret).
  connect(editor_, &QsciScintilla::modificationChanged, this, [this](bool modified) {
    // modificationChanged fires only when the modified flag changes, so work-mode text is taken
    // over once per change from unmodified to modified. The zero-delay timer defers the take-over
    // until control returns to the event loop.
    if (modified && !editModeFlag_) QTimer::singleShot(0, this, &TForm_Interpretator::takeOverWorkModeText);
  });
  connect(grids_, &VariableGrids::valueWindowRequested, this, &TForm_Interpretator::showVariableWindow);
  // Installed application-wide, so eventFilter sees F1 and Pause whichever widget has focus. The
  // destructor removes it.
  qApp->installEventFilter(this);
  // The engine reaches the window, dialogs, graphics surface and information form through these
  // registrations. The destructor resets them to null.
  SetRunHost(this);
  SetDialogService(&dialogs_);
  SetGraphicsSurface(pictureArea_);
  SetInformationWindow(informationForm_);
  resize(800, 600);
  InstallSampleScripts();

  // The command line: two-character switches, the script as the first other parameter.
  QString script;
  QString switches;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // A two-character argument beginning with '/' is a switch, stored in upper case and followed
    // by '\r'. The script can only be the first argument, and only when that argument is not a
    // switch. For example, {"demo.txt", "/r"} gives the script "demo.txt" and the switches "/R\r".
    if (a.size() == 2 && a.startsWith(u'/')) switches += AsciiUpper(a) + u'\r';
    else if (i == 0) script = a;
  }
  // With no arguments the script is AutoStart.txt in the scripts folder. A bare file name is taken
  // from the scripts folder. A path that does not exist is passed to ResolveScriptName. When the
  // first argument is a switch, the script name stays empty and loading starts an empty script.
  if (arguments.isEmpty()) script = ScriptsFolder() + u"AutoStart.txt"_s;
  else if (!script.isEmpty() && !script.contains(u'/') && !script.contains(u'\\')) script = ScriptsFolder() + script;
  else if (!script.isEmpty() && !QFileInfo::exists(script)) script = ResolveScriptName(script);
  SetCommandLineParameters(arguments);
  DefineCommandLineArray();
  RunControl().ShowErrors = true;
  loadScript(script);
  scriptChanged_ = false;
  ApplyInterfaceLanguage();
  ReadSettings();

  // /F takes precedence over /M.
  if (switches.contains(u"/F"_s)) setWindowState(Qt::WindowMaximized);
  else if (switches.contains(u"/M"_s)) setWindowState(Qt::WindowMinimized);
  // Auto-run needs /R and a script longer than one line. The run starts 500 ms later, and only if
  // AutoRun is still set at that moment.
  if (switches.contains(u"/R"_s) && Engine().ScriptLines.size() > 1) {
    RunControl().AutoRun = true;
    autoRunTimer_.setSingleShot(true);
    autoRunTimer_.setInterval(500);
    connect(&autoRunTimer_, &QTimer::timeout, this, [this] {
      if (RunControl().AutoRun) A_StartExecute(RunInitiator::Timer);
    });
    autoRunTimer_.start();
  }
}

TForm_Interpretator::~TForm_Interpretator() {
  qApp->removeEventFilter(this);
  SetRunHost(nullptr);
  SetDialogService(nullptr);
  SetGraphicsSurface(nullptr);
  SetInformationWindow(nullptr);
}

// ---- Files ------------------------------------------------------------------------------------

void TForm_Interpretator::updateCaption() {
  // The caption shows the program name followed by the current script's file name, which is empty
  // for a new script.
  setWindowTitle(MessageText(msg::kProgramName) + u"   "_s + Engine().ScriptFileName);
}

// These steps run in this order: clear variables, define the command-line array, load the file,
// clear the views, go to the first line and return to work mode. Only then are the changed mark
// and the caption reset.
void TForm_Interpretator::loadScript(const QString& fileName) {
  // Nothing of the previous script stays in view: its variables go as a run from line 0
  // would clear them, and a run paused in it is over.
  ClearVariables();
  DefineCommandLineArray();
  LoadScript(fileName);
  clearViews();
  BeginAtFirstLine();
  enterWorkMode(false);
  scriptChanged_ = false;
  updateCaption();
}

// The Load or Save dialog at the current script; the chosen file, or empty when cancelled.
QString TForm_Interpretator::askScriptFileName(bool save) {
  const ScriptDialogStart start = ScriptDialogStart::For(Engine().ScriptFileName);
  QFileDialog dialog(this, QString(), start.folder);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Saving over the script's own file is what Save is for; A_SaveSlot asks about another
    // existing file, named as it will be saved.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(u"txt"_s);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({u"text files (*.txt)"_s, u"all files (*)"_s});
  }
  dialog.selectFile(start.name);
  // Cancelling, or accepting without a file, returns an empty string, and callers then stop.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

// Returns true when the caller may replace or close the script. The question is asked only when
// the script is marked changed or the editor holds unsaved edits. Cancel, or a Save that ends
// without the file written, returns false.
bool TForm_Interpretator::mayDropScript(ScriptLeave leave) {
  if (!scriptChanged_ && !editor_->isModified()) return true;
  const QString question =
      leave == ScriptLeave::Close
          ? MessageText(msg::kCloseWithoutSaving)
          : Bilingual(u"Text of current script has been changed.\rIf you open another script, the changes will "
                      u"be lost.\r\rSave the changes first?",
                      u"Текст текущего скрипта был изменён.\rЕсли вы откроете другой скрипт, изменения будут "
                      u"потеряны.\r\rСначала сохранить изменения?");
  QMessageBox box(QMessageBox::Question, QString(), WithLfLineBreaks(question),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    // Only Discard lets the changes go without saving.
    case QMessageBox::Discard: return true;
    case QMessageBox::Save:
      // Edited text is saved as Work would take it; text too long to take over stays unsaved.
      if (editModeFlag_) enterWorkMode(false);
      // If the editor is still in edit mode after enterWorkMode, the edited text was not taken
      // over, so nothing is saved and the caller stops.
      if (editModeFlag_) return false;
      A_SaveSlot();
      // Returns true only if A_SaveSlot cleared the changed mark; cancelling the Save dialog
      // leaves it set.
      return !scriptChanged_;
    default: return false;
  }
}

void TForm_Interpretator::A_LoadSlot() {
  if (!mayDropScript(ScriptLeave::Replace)) return;
  QString name = askScriptFileName(false);
  if (name.isEmpty()) return;
  // A chosen name without a suffix gets ".txt" added.
  if (QFileInfo(name).suffix().isEmpty()) name += u".txt"_s;
  // The graphics panel of the previous script is closed before the new script is loaded.
  pictureArea_->Close();
  loadScript(name);
}

void TForm_Interpretator::A_NewSlot() {
  if (!mayDropScript(ScriptLeave::Replace)) return;
  // Loading an empty name starts an empty script, which is then opened in edit mode.
  loadScript(QString());
  A_EditSlot();
}

void TForm_Interpretator::A_SaveSlot() {
  const QString name = askScriptFileName(true);
  if (name.isEmpty()) return;
  // Only an existing file other than the script's own file prompts a replace question.
  if (QFileInfo(name) != QFileInfo(Engine().ScriptFileName) && QFileInfo::exists(name) &&
      !AskQuestion(Bilingual(u"The file \"%1\" already exists. Replace it?",
                             u"Файл \"%1\" уже существует. Заменить его?").arg(name)))
    return;
  int failedInclude = -1;
  QString saved;
  QStringList uncreated;
  const auto askOutside = [this](const QString& path) {
    return AskQuestion(Bilingual(u"Write the include file \"%1\"? It lies outside the script's folder "
                                 u"and the program folder.",
                                 u"Записать включаемый файл \"%1\"? Он находится вне папки скрипта "
                                 u"и папки программы.")
                           .arg(path));
  };
  // SaveScriptFile reports the saved path, the files it could not create, and the index of an
  // include whose end is missing (-1 when none). It calls askOutside before writing an include
  // outside the script and program folders.
  const bool written = SaveScriptFile(name, Engine().ScriptLines, &failedInclude, &saved, askOutside, &uncreated);
  if (!uncreated.isEmpty())
    ShowMessageBox(Bilingual(u"These include files do not exist as ordinary files and were not written; "
                             u"their blocks stay in the script:\n%1",
                             u"Эти включаемые файлы не существуют как обычные файлы и не записаны; "
                             u"их блоки остаются в скрипте:\n%1")
                       .arg(uncreated.join(u'\n')),
                   MessageIcon::Information);
  // A missing include end moves the current line to that include and raises an error, whether or
  // not the main file was written.
  if (failedInclude >= 0) {
    Engine().CurrentLine = failedInclude;
    RaiseScriptError(MessageText(msg::kIncludeEndMissing));
    ErrorStop();
  }
  if (!written) {
    // The script keeps its file name and its changed mark: closing still warns about it.
    ShowMessageBox(Bilingual(u"The script was not saved: \"%1\" cannot be written.",
                             u"Скрипт не сохранён: не удаётся записать \"%1\".").arg(saved),
                   MessageIcon::Error);
    return;
  }
  // The saved path, not the chosen name, becomes the script's file name.
  Engine().ScriptFileName = saved;
  updateCaption();
  scriptChanged_ = false;
  editor_->setModified(false);
}

void TForm_Interpretator::onGutterClicked(int line, bool ctrl) {
  // Clicks are ignored in edit mode and below the end of the script.
  if (editModeFlag_ || line >= Engine().ScriptLines.size()) return;
  if (TrimControl(StripComment(Engine().ScriptLines[line])).isEmpty() && line >= 1) return;
  // Ctrl-click moves the execution point to this line; a plain click toggles a breakpoint.
  if (ctrl) {
    Engine().CurrentLine = line;
    SetCurrentLineMark(line);
  } else {
    editor_->toggleBreakpoint(line);
  }
}

void TForm_Interpretator::showVariableWindow(const QString& name) {
  const QString temp = ProgramFolder() + u"Temp"_s;
  // The variable window needs the program's Temp folder. If it cannot be created, a message is
  // shown and nothing else happens.
  if (!QDir().mkpath(temp)) {
    ShowMessageBox(MessageText(msg::kMissingDirectory, {temp}), MessageIcon::Information);
    return;
  }
  const QString text = VariableWindowText(name);
  if (text.isEmpty()) return;
  setProperty("leftPartWidth", graphicsSplitter_->widget(0)->width());
  // The variable's name is the first line, and its text follows split on '\r'.
  helpWindow_->showLines(QStringList{name} + text.split(u'\r'), OffersUnprintableItem(name));
}
void TForm_Interpretator::onEditorContextMenu(const QPoint& at) {
  const QString word = editor_->wordAtPoint(at);
  bool insideSelection = false;
  if (editor_->hasSelectedText()) {
    // The selection check uses the Scintilla position nearest the click. A click exactly at the
    // selection's end still counts as inside it.
    const long pos = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, at.x(), at.y());
    const long from = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long to = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    insideSelection = pos >= from && pos <= to;
  }
  // A click inside the selection, or off any word, shows the edit menu. Otherwise the word under
  // the pointer gets help.
  if (insideSelection || word.isEmpty()) {
    QMenu menu(this);
    const bool writable = !editor_->isReadOnly();
    menu.addAction(u"Copy (Ctrl C)"_s, editor_, &QsciScintilla::copy);
    menu.addAction(u"Cut (Ctrl X)"_s, editor_, &QsciScintilla::cut)->setEnabled(writable);
    menu.addAction(u"Paste (Ctrl V)"_s, editor_, &QsciScintilla::paste)->setEnabled(writable);
    menu.addAction(u"Delete"_s, editor_, &QsciScintilla::removeSelectedText)->setEnabled(writable);
    menu.exec(editor_->mapToGlobal(at));
    return;
  }
  wordHelp(word);
}

void TForm_Interpretator::wordHelp(const QString& word) {
  const QString text = WordHelpText(word);
  if (!text.isEmpty()) {
    setProperty("leftPartWidth", graphicsSplitter_->widget(0)->width());
    helpWindow_->showLines(text.split(u'\r'));
    return;
  }
  // With no help text, the word is shown as a variable or, failing that, as an array with "[]"
  // added. If it is neither, nothing is shown.
  if (FindVariable(word) >= 0) showVariableWindow(word);
  else if (FindArray(word) > 0) showVariableWindow(word + u"[]"_s);
}

bool TForm_Interpretator::eventFilter(QObject* watched, QEvent* event) {
  // F1 is handled on key release, and only for a real press rather than auto-repeat, while this
  // window is active and no script is running. The event is consumed.
  if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
      !static_cast<QKeyEvent*>(event)->isAutoRepeat() && isActiveWindow() && !RunInProgress()) {
    helpMenu_->keywordSearch();
    return true;
  }
  // During a run, Pause only sets pauseKey_ and is consumed.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Pause && RunInProgress()) {
    pauseKey_ = true;
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm_Interpretator::closeEvent(QCloseEvent* event) {
  // While a script runs, a close request pauses the run and the window stays open.
  if (RunInProgress()) {
    A_PauseExecute();
    event->ignore();
    return;
  }
  // When closing_ is set the unsaved-changes question is skipped.
  if (!closing_ && !mayDropScript(ScriptLeave::Close)) {
    event->ignore();
    return;
  }
  // The JavaScript host is released and the settings written only once the close is certain.
  JavaScriptHost::Instance().Release();
  WriteSettings();
  event->accept();
}

void TForm_Interpretator::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The stored panel sizes are applied only on the first show after they are read.
  if (!panelSizesPending_) return;
  // The splitters know their real extent only once the window is laid out; the stored sizes
  // are those of the bottom panel and the local grid themselves.
  panelSizesPending_ = false;
  // The bottom panel and the local grid get their stored sizes, while the editor area and the
  // global grid keep at least 50 and 30 pixels.
  SetSecondPaneSize(gridsSplitter_, settings_.bottomPanelHeight, 50);
  SetSecondPaneSize(grids_, settings_.localPanelWidth, 30);
  arrangeToolBarRows();
}

void TForm_Interpretator::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The toolbar rows are rearranged for the new width each time the window is resized.
  arrangeToolBarRows();
}

// The grids show their headers and one empty row, the status bar nothing.
void TForm_Interpretator::clearViews() {
  grids_->clear();
  for (QLabel* panel : panels_) panel->clear();
}


// Created on first use and kept for the window's life; the Step action is passed to it.
ElementInspector* TForm_Interpretator::elementInspector() {
  if (!inspector_) inspector_ = new ElementInspector(editor_, action(WindowAction::Step), this);
  return inspector_;
}

void TForm_Interpretator::openElementInspector() {
  ElementInspector* inspector = elementInspector();
  inspector->show();
  inspector->raise();
  // The connection to the browser is made only when the inspector has no client yet and is
  // enabled.
  if (!inspector->client() && inspector->isEnabled()) inspector->connectToBrowser();
}
