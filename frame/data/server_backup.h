#pragma once
// Backups of a server account set: PostgreSQL's own pg_dump in its custom format, which
// pg_restore reads back (see the README's "Restoring a server set's backup").

#include "database.h"

#include <QString>

namespace mc::db {

// pg_dump on the search path, else in the newest /usr/lib/postgresql/<version>/bin; empty when
// this computer has none.
QString findPgDump();

// The text to show when there is no pg_dump.
inline const QString noPgDump = QStringLiteral(
    "本机没有找到 pg_dump，服务器帐套没有备份。请安装 PostgreSQL 客户端 (postgresql-client) 后再备份");

// Dumps the server database into `target`, replacing a file already there only once the dump is
// complete. The password comes from the settings when they hold one, else from the user's
// password file; pg_dump never asks. Returns an empty text on success, else the reason.
QString dumpServerDatabase(const ServerSettings& server, const QString& target, const QString& pgDump);

}  // namespace mc::db
