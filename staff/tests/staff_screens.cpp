// Saves pictures of the wage windows on an account set, to look at them as an operator would:
//     staff-screens ACCOUNT_SET.mdb YEAR MONTH OUT_DIR
// gives OUT_DIR/wages.png (工资计算), attendance.png (考勤结果导入) and staff-sales.png (员工销售查询,
// the totals by staff member with their chart), and the staff windows: departments.png, staff.png,
// staff-entry.png, staff-types.png, base-wages.png, wage-settings.png.

#include "database.h"
#include "frmgzjs.h"
#include "frmdepart.h"
#include "frmgzjsset.h"
#include "frmkqjg.h"
#include "frmxstj.h"
#include "frmyg.h"
#include "frmygclass.h"
#include "frmygjbgz.h"
#include "frmyglr.h"
#include "globals.h"

#include <QApplication>
#include <QTabWidget>
#include <QTextStream>

namespace {

void save(QWidget& window, const QString& file)
{
    window.resize(1200, 640);
    window.show();
    QApplication::processEvents();
    window.grab().save(file);
    QTextStream(stdout) << file << Qt::endl;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 5) {
        QTextStream(stderr) << "staff-screens ACCOUNT_SET.mdb YEAR MONTH OUT_DIR" << Qt::endl;
        return 2;
    }
    const QSqlDatabase db = mc::db::openSqlite(mc::db::accountConnection, QString::fromLocal8Bit(argv[1]));
    mc::operatorCode = QStringLiteral("735146");
    mc::operatorName = QStringLiteral("系统管理员");
    const mc::staff::WageMonth month{QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt()};
    const QString out = QString::fromLocal8Bit(argv[4]) + u'/';

    Tfrmgzjs wages(db);
    wages.monthBar()->setMonth(month);
    save(wages, out + QStringLiteral("wages.png"));

    Tfrmkqjg attendance(db);
    attendance.monthBar()->setMonth(month);
    save(attendance, out + QStringLiteral("attendance.png"));

    Tfrmxstj sales(db);
    const QDate first(month.year, month.month, 1);
    sales.setDates(first, first.addMonths(1).addDays(-1));
    sales.chooseTotals(0);
    sales.totalsClick();
    sales.pages()->setCurrentIndex(1);
    save(sales, out + QStringLiteral("staff-sales.png"));

    Tfrmdepart departments(db, Tfrmdepart::Mode::Maintenance);
    save(departments, out + QStringLiteral("departments.png"));
    Tfrmyg staff(db);
    save(staff, out + QStringLiteral("staff.png"));
    Tfrmyglr entry(db, QStringLiteral("00000002"));
    save(entry, out + QStringLiteral("staff-entry.png"));
    Tfrmygclass types(db);
    save(types, out + QStringLiteral("staff-types.png"));
    Tfrmygjbgz baseWages(db);
    save(baseWages, out + QStringLiteral("base-wages.png"));
    Tfrmgzjsset settings(db);
    save(settings, out + QStringLiteral("wage-settings.png"));
    return 0;
}
