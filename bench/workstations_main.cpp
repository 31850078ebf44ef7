// membercard-workstations: operations per second of 1, 2 and 4 tills at once on one account set,
// on SQLite and, with MEMBERCARD_TEST_PG, on PostgreSQL. A measurement, not a test.
//
//     membercard-workstations [--ops N] [--cli PATH]

#include "scratch_database.h"
#include "workstations.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Returns the length of the broken array from check-books, or -1 when the output holds no such
// key, as when the command failed or printed no JSON object.
int brokenRules(const QString& cli, const QString& data)
{
    QProcess p;
    p.start(cli, {"--data", data, "--operator", "735146", "--password", "1", "check-books"});
    p.waitForFinished(300000);
    const QJsonObject books = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    return books.contains("broken") ? int(books.value("broken").toArray().size()) : -1;
}

// Counts numbers, not rows: one xfdh on three rows adds 1; empty numbers are left out.
int duplicateNumbers(const QSqlDatabase& db)
{
    return mc::db::scalar(db, "select count(*) from (select xfdh from memberxx where xfdh <> '' "
                              "group by xfdh having count(*) > 1) d")
        .toInt();
}

void measure(const QString& cli, mctest::Engine engine, int tills, int operations)
{
    // A fresh data folder per measurement, removed when dir goes out of scope, so each till count
    // starts from a newly prepared shop.
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    std::optional<mctest::ScratchDatabase> server;
    std::optional<mc::db::ServerSettings> target;
    if (engine == mctest::Engine::Postgres) {
        server.emplace(engine, false);
        // The test server's settings with the database swapped for the scratch one.
        target = *mctest::testServer();
        target->database = server->db().databaseName();
        qputenv("PGPASSFILE", dir.filePath("pgpass").toUtf8());
    }
    if (const QString failed = mc::bench::prepareShop(cli, data, target); !failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return;
    }
    // Seed 11 for every measurement, so each till draws the same sequence across engines and till
    // counts.
    const mc::bench::RunOutcome run = mc::bench::runWorkstations(cli, data, tills, operations, 11);
    int refused = 0, failed = 0;
    for (const auto& o : run.outcomes) {
        // Exit 1 counts as refused, any other nonzero exit as failed.
        if (o.exit == 1)
            ++refused;
        else if (o.exit != 0)
            ++failed;
    }
    int duplicates = 0;
    if (server) {
        duplicates = duplicateNumbers(server->db());
    } else {
        // On SQLite the set is the data folder's test/test.mdb, opened under the connection name
        // measure and closed right after counting.
        duplicates = duplicateNumbers(mc::db::openSqlite("measure", data + "/test/test.mdb"));
        mc::db::closeConnection("measure");
    }
    std::printf("%-10s tills=%d operations=%d seconds=%.2f ops_per_s=%.1f refused=%d failed=%d "
                "broken=%d duplicates=%d process_failures=%lld\n",
                engine == mctest::Engine::Postgres ? "postgres" : "sqlite", tills, int(run.outcomes.size()), run.seconds,
                double(run.outcomes.size()) / run.seconds, refused, failed, brokenRules(cli, data), duplicates,
                static_cast<long long>(run.failures.size()));
    std::fflush(stdout);
    qunsetenv("PGPASSFILE");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString cli = QCoreApplication::applicationDirPath() + "/../cli/membercard-cli";
    int operations = 200;
    const QStringList args = app.arguments();
    // Arguments are read as flag-value pairs from the first; an unknown flag skips its value too,
    // and a trailing lone argument is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--ops")
            operations = args[i + 1].toInt();
        else if (args[i] == "--cli")
            cli = args[i + 1];
    }
    QList<mctest::Engine> engines{mctest::Engine::Sqlite};
    if (mctest::testServer())
        engines << mctest::Engine::Postgres;
    // Each engine and till count gets its own shop through measure.
    for (const mctest::Engine engine : engines)
        for (const int tills : {1, 2, 4})
            measure(cli, engine, tills, operations);
    return 0;
}
