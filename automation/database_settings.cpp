/*
 * Reads section [Database] of the program settings anew, keeping each struct default when a key is
 * absent and clamping each value into its range.
 */
#include "automation/database_settings.h"

#include <algorithm>

#include "ide/settings_file.h"

DatabaseSettings ReadDatabaseSettings() {
  IniFile file;
  file.Load(ProgramSettingsPath());
  DatabaseSettings settings;
  settings.connectTimeoutSeconds =
      std::clamp(file.GetInt(u"Database", u"ConnectTimeout", settings.connectTimeoutSeconds), 1, 3600);
  settings.maxResultMegabytes =
      std::clamp(file.GetInt(u"Database", u"MaxResultMB", settings.maxResultMegabytes), 1, 1024 * 1024);
  return settings;
}
