/*
 * Keeps an object's English and Russian captions as dynamic Qt properties and writes the text that
 * Bilingual picks from them into the object.
 */
#include "ide/bilingual_caption.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include "engine/local_texts.h"

namespace {

constexpr const char* kEnglish = "englishCaption";
constexpr const char* kRussian = "russianCaption";

void SetCaption(QObject* captioned, const QString& text) {
  // Actions and buttons take the text as their text and menus take it as their title; any other
  // object is left unchanged.
  if (auto* action = qobject_cast<QAction*>(captioned)) action->setText(text);
  else if (auto* menu = qobject_cast<QMenu*>(captioned)) menu->setTitle(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(captioned)) button->setText(text);
}

}  // namespace

void SetBilingualCaption(QObject* captioned, QStringView english, QStringView russian) {
  captioned->setProperty(kEnglish, english.toString());
  captioned->setProperty(kRussian, russian.toString());
  ReapplyBilingualCaption(captioned);
}

void ReapplyBilingualCaption(QObject* captioned) {
  const QVariant english = captioned->property(kEnglish);
  // An object never given both captions has no englishCaption property and is skipped.
  if (!english.isValid()) return;
  SetCaption(captioned, Bilingual(english.toString(), captioned->property(kRussian).toString()));
}
