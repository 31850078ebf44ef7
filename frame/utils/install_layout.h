#pragma once
// Where the program's own files are. A build or a portable copy keeps them beside the program
// (help/, the gateway library, and the data when the folder is writable). An installed program
// lives in <prefix>/bin with its files in <prefix>/share/membercard and <prefix>/lib/membercard,
// and keeps its data in the user's data folder, whoever runs it.

#include <QString>

namespace mc {

// "<prefix>/share/membercard/" when `programFolder` is <prefix>/bin of an installed program,
// otherwise empty.
QString installedShareFolder(const QString& programFolder);
// "<prefix>/lib/membercard/" for an installed program, otherwise empty.
QString installedLibFolder(const QString& programFolder);
// The file `name` beside the program, else in `installedFolder` when that is not empty.
QString programFile(const QString& programFolder, const QString& installedFolder, const QString& name);

}  // namespace mc
