/*
 * Gives the engine's fixed messages in English or Russian. Each LocalTextId indexes a table of
 * text pairs, and LanguageIndex() picks the Russian text when it is 1. The overload with arguments
 * fills the %1, %2 and later placeholders in turn. Bilingual makes the same choice for a pair the
 * caller supplies.
 */
#include "engine/local_texts.h"

#include "engine/messages.h"

using namespace Qt::Literals::StringLiterals;

QString LocalText(LocalTextId id) {
  struct Entry {
    const char16_t* english;
    const char16_t* russian;
  };
  // Entries must stay in LocalTextId order, because an id's integer value is its index here; a new
  // id needs its pair at the matching position.
  static constexpr Entry kTexts[] = {
      {u"Too many nested blocks: loops, conditions and function calls together can be nested "
       u"at most 100 deep.",
       u"Слишком много вложенных блоков: циклы, условия и вызовы функций вместе могут иметь не "
       u"более 100 уровней вложенности."},
      {u"Function \"%1\" is not available in this version yet.",
       u"Функция \"%1\" пока не поддерживается в этой версии."},
      {u"Function \"%1\" cannot run: the %2 module is not available in this version yet.",
       u"Функцию \"%1\" нельзя выполнить: модуль \"%2\" пока не поддерживается в этой версии."},
      {u"The value %1 is out of the range of the integer elements of array \"%2\".",
       u"Значение %1 выходит за пределы диапазона целых элементов массива \"%2\"."},
      {u"The expression is nested too deeply: calls and brackets can be nested at most 500 "
       u"deep in one line.",
       u"Слишком глубокая вложенность выражения: вызовы и скобки в одной строке могут иметь не "
       u"более 500 уровней вложенности."},
      {u"Function \"%1\" takes %2 parameter(s); the call gives %3.",
       u"Функция \"%1\" принимает параметров: %2; в вызове их %3."},
      {u"This line is indented by %1 spaces, deeper than its block allows (%2), so the run passed over it.",
       u"Отступ этой строки (%1 пробелов) глубже, чем допускает её блок (%2), поэтому она пропущена при выполнении."},
  };
  const Entry& e = kTexts[int(id)];
  // Any language index other than 1 gives the English text.
  return QString::fromUtf16(LanguageIndex() == 1 ? e.russian : e.english);
}

QString LocalText(LocalTextId id, const QStringList& args) {
  QString text = LocalText(id);
  // Each arg call replaces the lowest-numbered placeholder still present, so args[0] fills %1.
  // With {"F", "2", "3"}, the parameter-count message reads: Function "F" takes 2 parameter(s);
  // the call gives 3.
  for (const QString& a : args) text = text.arg(a);
  return text;
}

// Makes the same language choice as LocalText for a pair that has no table entry, and copies the
// chosen view into a new QString.
QString Bilingual(QStringView english, QStringView russian) {
  return (LanguageIndex() == 1 ? russian : english).toString();
}
