// Qt's own texts (file, colour and font dialogs, standard buttons, context menus) in the
// interface language, from the translations Qt installs beside itself.
#pragma once

// Installs the translations of the language (0 English, 1 Russian) in place of the previous
// ones; English needs none. Returns false when the language's file could not be loaded.
bool UseQtTranslations(int languageIndex);
