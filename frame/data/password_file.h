#pragma once
// Server passwords live in PostgreSQL's own password file in the user's folder, readable by the
// user only, never in the catalogue: the catalogue is an ordinary file every workstation copies.

#include "database.h"

#include <QString>

namespace mc::db {

// PGPASSFILE when set, else ~/.pgpass: the file libpq itself reads when no password is given.
QString passwordFilePath();

// Adds the password for the server, port, database and user, replacing an earlier entry for the
// same four, and leaves the file readable and writable by its owner only. Returns an empty text
// on success, else the reason.
QString storeServerPassword(const ServerSettings& server);

}  // namespace mc::db
