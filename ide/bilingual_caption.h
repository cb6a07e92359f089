// Captions that have no catalogue entry, kept in both languages so that a language switch can
// set them again (catalogue captions are re-read by their number instead).
#pragma once

#include <QStringView>

class QObject;

// Sets the caption in the current interface language and remembers both texts.
void SetBilingualCaption(QObject* captioned, QStringView english, QStringView russian);
// Sets the caption again in the current language; an object without remembered texts is left alone.
void ReapplyBilingualCaption(QObject* captioned);
