#pragma once
// Windows tested on the offscreen platform against the demonstration set on SQLite, opened as
// the account connection the windows use, with the administrator logged in. The books must
// balance after every test.

#include "books_check.h"
#include "demo_set_fixture.h"
#include "globals.h"

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace mctest {

class DemoSetWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        mc::settings = {};
        set.emplace(Engine::Sqlite);
        mc::db::closeConnection(mc::db::accountConnection);
        set->connect(mc::db::accountConnection);
        mc::addDemoBaseRows(db());
        mc::db::openShiftIfNone(db(), "735146", "系统管理员", demoMade.addDays(-5));
        mc::demo::fillDemoSet(db(), demoMade);
        mc::operatorCode = "735146";
        mc::operatorName = "系统管理员";
        mc::operatorClass = "管理员";
    }
    void TearDown() override
    {
        EXPECT_TRUE(mc::books::checkBooks(db()).balanced());
        mc::db::closeConnection(mc::db::accountConnection);
        mc::operatorCode.clear();
        mc::operatorName.clear();
        mc::operatorClass.clear();
        mc::settings = {};
    }
    QSqlDatabase db() const { return QSqlDatabase::database(mc::db::accountConnection); }
    // Where the screenshots for a closing note go, when MC_SHOTS names a folder.
    static void keep(QWidget* w, const char* name)
    {
        const QString folder = qEnvironmentVariable("MC_SHOTS");
        if (!folder.isEmpty())
            w->grab().save(QDir(folder).filePath(QLatin1String(name)));
    }
    std::optional<ScratchDatabase> set;
};

}  // namespace mctest
