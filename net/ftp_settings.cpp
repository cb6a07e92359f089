/*
 * Reads section [FTP] of the settings file: each table row ties a key to the FtpSettings field it
 * fills, by member pointer, and to the range its value must fall in.
 */
#include "net/ftp_settings.h"

#include "ide/settings_file.h"

namespace {

struct Setting {
  const char16_t* key;
  int FtpSettings::*value;
  int minimum, maximum;
};

constexpr int kDaySeconds = 24 * 60 * 60;
constexpr Setting kSettings[] = {
    {u"ConnectTimeout", &FtpSettings::connectSeconds, 1, kDaySeconds},
    {u"ReplyTimeout", &FtpSettings::replySeconds, 1, kDaySeconds},
    {u"LowSpeedLimit", &FtpSettings::lowSpeedBytes, 0, 1 << 30},
    {u"MaxListingBytes", &FtpSettings::listingBytes, 64 * 1024, 1 << 30},
};

}  // namespace

FtpSettings ReadFtpSettings() {
  IniFile file;
  file.Load(ProgramSettingsPath());
  FtpSettings settings;
  for (const Setting& setting : kSettings) {
    const int value = file.GetInt(u"FTP", setting.key, settings.*setting.value);
    // A value outside the range keeps the default: ReplyTimeout=0 leaves 60 s.
    if (value >= setting.minimum && value <= setting.maximum) settings.*setting.value = value;
  }
  return settings;
}
