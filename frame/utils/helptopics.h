#pragma once
// Help topics: local HTML pages in the folder help/ beside the program, or in the shared folder
// of an installed one.

#include <QString>

namespace mc {

// The topic page of a window's help context number; empty for a number without a topic.
QString helpTopic(int context);
// Every distinct topic page, in the order of their first context number.
QStringList helpTopics();
// The help folder of the running program, ending in "/": help/ beside it, or the installed
// program's shared folder.
QString helpFolder();
QString helpFolder(const QString& programFolder);
// The page to open for `topic` in `folder`; empty when the folder or the page is missing.
QString helpPagePath(const QString& folder, const QString& topic);

}  // namespace mc
