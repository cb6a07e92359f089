// The database settings a user may change in section [Database] of the settings file
// (tressaly.ini in the program folder):
//   ConnectTimeout=15      seconds DB_Connect waits for a server to answer (1 to 3600)
//   MaxResultMB=512        megabytes the rows of one query may fill before it is stopped (1 to 1048576)
#pragma once

#include <QtGlobal>

struct DatabaseSettings {
  int connectTimeoutSeconds = 15;  // as long as ADO waits by default
  int maxResultMegabytes = 512;

  qint64 maxResultBytes() const { return qint64(maxResultMegabytes) * 1024 * 1024; }
};

// Read anew on each call, so that a change of the file counts at the next connection or query.
DatabaseSettings ReadDatabaseSettings();
