// Section [FTP] of the settings file: how long and how slowly a server may keep the program
// waiting, and how long a listing may be. Read at each connection.
#pragma once

#include <QtGlobal>

struct FtpSettings {
  int connectSeconds = 30;  // ConnectTimeout: connecting and logging in
  int replySeconds = 60;    // ReplyTimeout: each reply to a command; the span of the speed check
  // LowSpeedLimit: a transfer that moves fewer bytes a second than this for ReplyTimeout
  // seconds is given up (0: only one that moves nothing).
  int lowSpeedBytes = 1024;
  int listingBytes = 64 * 1024 * 1024;  // MaxListingBytes: the longest directory listing read
};

// The values of the settings file; a missing value, or one outside its range, is the default.
FtpSettings ReadFtpSettings();
