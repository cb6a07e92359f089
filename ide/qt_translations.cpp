#include "ide/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

QTranslator& Installed() {
  static QTranslator translator;
  return translator;
}

}  // namespace

bool UseQtTranslations(int languageIndex) {
  QTranslator& translator = Installed();
  QCoreApplication::removeTranslator(&translator);
  if (languageIndex != 1) return true;
  // "qt_ru" gathers the catalogues of all Qt modules (qtbase_ru and the others).
  if (!translator.load(QLocale(QLocale::Russian), u"qt"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}
