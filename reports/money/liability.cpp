/*
 * Replays the member journal member by member to find what each card class is owed. It loads the
 * card classes first, with a map from class code to list position, then one state per member keyed
 * by membercurlist.pid. It then passes each settled, unvoided journal entry written before the end
 * of `to` through books::applyJournalRow and files the change in stored value as opening, in,
 * consumed or other out. A last pass adds each registered member's final figures to the class, and
 * members of an unknown class are skipped throughout.
 */
#include "liability.h"

#include "books_rules.h"
#include "database.h"

#include <QHash>

namespace mc::liability {

namespace {

Money money(const QVariant& v)
{
    return Money::fromDouble(v.toDouble());
}

struct MemberState {
    int classIndex = -1;
    books::MemberFigures figures;
    Money deposit;
    bool registered = false;  // by the end of the report day
    bool cancelled = false;   // by the end of the report day
};

}  // namespace

QList<ClassLiability> liabilityReport(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    const QDateTime start(from, QTime(0, 0)), end(to.addDays(1), QTime(0, 0));
    QList<ClassLiability> classes;
    QHash<QString, int> classOf;
    QSqlQuery c = db::exec(db, QStringLiteral("select cardno, cardname, classname from cardclass where cardno <> '0000' "
                                              "order by cardno"));
    while (c.next()) {
        // The index is taken before the append, so it equals the class's position in `classes`.
        classOf.insert(c.value(0).toString(), int(classes.size()));
        ClassLiability l;
        l.cardno = c.value(0).toString();
        l.cardname = c.value(1).toString();
        l.classname = c.value(2).toString();
        classes << l;
    }

    QHash<qint64, MemberState> members;
    QSqlQuery m = db::exec(db, QStringLiteral("select pid, cardno, khyj, khdate from membercurlist where memberno <> '0000'"));
    while (m.next()) {
        MemberState& s = members[m.value(0).toLongLong()];
        // -1 for a card code missing from the loaded classes, which includes the excluded '0000'.
        s.classIndex = classOf.value(m.value(1).toString(), -1);
        s.deposit = money(m.value(2));
        s.registered = db::toDateTime(m.value(3)) < end;
    }

    // The journal in the order it was written, up to the end of the report day.
    QSqlQuery j = db::exec(db,
                           QStringLiteral("select memberid, zmfs, jkfs, zkfs, ckje, xfje, zkhje, bcdkje, skdate, sjkye, curye from memberxx "
                                          "where issk = ? and iszf = ? and skdate < ? order by memberid, pid"),
                           {true, false, end});
    while (j.next()) {
        const auto it = members.find(j.value(0).toLongLong());
        if (it == members.end() || it->classIndex < 0)
            continue;
        MemberState& s = it.value();
        const books::JournalRow row{j.value(1).toString(), j.value(2).toString(), j.value(3).toString(), money(j.value(4)),
                                    money(j.value(5)),     money(j.value(6)),     money(j.value(7)),
                                    money(j.value(9)),     money(j.value(10))};
        const Money before = s.figures.money;
        books::applyJournalRow(s.figures, row);  // a kind without a rule moves nothing
        if (row.zmfs == QStringLiteral("注销"))
            s.cancelled = true;
        // The movement is the change in stored money that the rule made, so a row that moves
        // nothing adds zero wherever it is filed.
        const Money moved = s.figures.money - before;
        ClassLiability& l = classes[s.classIndex];
        // Anything before `from` goes to the opening whatever its sign. Inside the period, a rise
        // is in, a fall from 消费 is consumed, and any other fall or zero is other out. A 消费 paying
        // 30 from the card moves −30, so consumed grows by 30.
        if (db::toDateTime(j.value(8)) < start)
            l.opening += moved;
        else if (moved > Money())
            l.in += moved;
        else if (row.zmfs == QStringLiteral("消费"))
            l.consumed -= moved;
        else
            l.otherOut -= moved;
    }

    // Balance, credit and uses count every registered member, cancelled ones too; the member count
    // and the deposit leave cancelled members out.
    for (const MemberState& s : members) {
        if (s.classIndex < 0 || !s.registered)
            continue;
        ClassLiability& l = classes[s.classIndex];
        l.balance += s.figures.money;
        l.credit += s.figures.credit;
        l.uses += s.figures.uses.toDouble();
        if (!s.cancelled) {
            ++l.members;
            l.deposit += s.deposit;
        }
    }
    return classes;
}

}  // namespace mc::liability
