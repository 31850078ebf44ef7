#pragma once
// Several tills on one account set at once: each a membercard-cli batch process doing a mix of
// counter operations on shared members and goods. The concurrency test and the throughput
// measurement both drive it.

#include "database.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mc::bench {

// Prepares `data` as a shop for the run, through the program itself: the demonstration set,
// moved onto `server` (an empty database) when one is given, with points switched on so that
// exchanges have something to exchange. Returns an empty text or what went wrong.
QString prepareShop(const QString& program, const QString& data, const std::optional<db::ServerSettings>& server);

struct Outcome {
    int process = 0;
    QString command;
    QJsonObject input;
    int exit = -1;
    QJsonObject reply;
};

struct RunOutcome {
    QList<Outcome> outcomes;
    QStringList failures;  // processes that died or printed anything but answer lines
    double seconds = 0;
};

// Runs `processes` batch processes at once on the data folder's demonstration set, each doing
// `operations` operations chosen from `seed`: registrations, checkouts of shared members and
// goods (card, discount card, cash), top-ups, exchanges, count-card uses, lookups
// and voids of recent vouchers of any process.
RunOutcome runWorkstations(const QString& program, const QString& data, int processes, int operations, quint32 seed);

}  // namespace mc::bench
