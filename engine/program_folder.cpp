/*
 * Picks the program folder once per process: the TRESSALY_HOME variable, else the executable's
 * folder when a Scripts folder stands beside it, else the user's local share folder. The choice is
 * cached under a mutex, and its subfolders are made on that first pick. Script and data file names
 * are resolved against it, and sample scripts are copied in from the installed share folder or the
 * compiled-in resources. ResetProgramFolderForTests clears the cache so that the next call chooses
 * again.
 */
#include "engine/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

#include "engine/file_writing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::mutex folderMutex;
// Guarded by folderMutex. ChooseFolder never returns an empty path, so emptiness here means only
// "not yet chosen" or "reset".
QString cachedFolder;  // empty until first computed

QString WithSlash(const QString& path) {
  return path.endsWith(u'/') ? path : path + u'/';
}

QString ExecutableFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Without an application object (tests, tools) the kernel still knows the executable.
  return QFileInfo(QFileInfo(u"/proc/self/exe"_s).symLinkTarget()).absolutePath();
}

QString ChooseFolder() {
  const QString home = qEnvironmentVariable("TRESSALY_HOME");
  if (!home.isEmpty()) return WithSlash(QDir(home).absolutePath());
  const QString exeFolder = ExecutableFolder();
  if (!exeFolder.isEmpty() && QFileInfo(exeFolder + u"/Scripts"_s).isDir())
    return WithSlash(exeFolder);
  return QDir::homePath() + u"/.local/share/Tressaly/"_s;
}

}  // namespace

QString ProgramFolder() {
  std::lock_guard lock(folderMutex);
  // The subfolders are made only when the folder is chosen, not on every call.
  if (cachedFolder.isEmpty()) {
    cachedFolder = ChooseFolder();
    QDir dir;
    for (const QString& sub : {u"Scripts"_s, u"Temp"_s, u"pictures"_s, u"js"_s})
      dir.mkpath(cachedFolder + sub);
  }
  return cachedFolder;
}

QString ShippedFilesFolder(const QString& kind) {
  const QString installed = ExecutableFolder() + u"/../share/tressaly/"_s + kind;
  if (QFileInfo(installed).isDir()) return QDir(installed).absolutePath();
  return u":/tressaly/"_s + kind;
}

void InstallSampleScripts() {
  const QDir scripts(ScriptsFolder());
  // Any .txt file at all means the user already has scripts, so nothing is copied.
  if (!scripts.entryList({u"*.txt"_s}, QDir::Files).isEmpty()) return;
  CopyMissingFiles(ShippedFilesFolder(u"samples"_s), scripts.path());
}

QString ScriptsFolder() {
  return ProgramFolder() + u"Scripts/"_s;
}

void ResetProgramFolderForTests() {
  std::lock_guard lock(folderMutex);
  cachedFolder.clear();
}

bool IsAbsoluteScriptPath(const QString& name) {
  const auto isSlash = [](QChar c) { return c == u'/' || c == u'\\'; };
  if (name.isEmpty()) return false;
  if (isSlash(name[0])) return true;
  // "~\x" counts as absolute as well as "~/x".
  if (name.size() >= 2 && name[0] == u'~' && isSlash(name[1])) return true;
  const char16_t first = name[0].unicode();
  // A drive letter needs no slash after it: "c:x" gives name[1] == ':' and first 'c', so it is
  // absolute.
  return name.size() >= 2 && name[1] == u':' &&
         ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
}

QString ResolveScriptName(const QString& name) {
  QString path = name;
  path.replace(u'\\', u'/');
  // This check comes before IsAbsoluteScriptPath, which would return "~/..." unchanged. mid(1)
  // keeps the slash, so "~/a.txt" becomes home + "/a.txt".
  if (path.startsWith(u"~/"_s)) return QDir::homePath() + path.mid(1);
  if (IsAbsoluteScriptPath(path)) return path;
  // "a.txt" becomes ScriptsFolder() + "a.txt", while "sub/a.txt" becomes ProgramFolder() +
  // "sub/a.txt".
  if (!path.contains(u'/')) return ScriptsFolder() + path;
  return ProgramFolder() + path;
}

QString ResolveDataFileName(const QString& name) {
  QString path = name;
  path.replace(u'\\', u'/');
  if (path.startsWith(u"~/"_s)) return QDir::homePath() + path.mid(1);
  if (IsAbsoluteScriptPath(path)) return path;
  return ProgramFolder() + path;
}

void CopyMissingFiles(const QString& sourceFolder, const QString& targetFolder) {
  const QDir source(sourceFolder), target(targetFolder);
  for (const QString& name : source.entryList(QDir::Files)) {
    if (target.exists(name)) continue;
    QFile from(source.filePath(name));
    // A source that cannot be opened is skipped without any report.
    if (!from.open(QIODevice::ReadOnly)) continue;
    // Whole or not at all: a copy cut short by a full disk would be taken as there already.
    ReplaceFileContents(target.filePath(name), from.readAll());
  }
}
