// accounts: the company accounts of 帐户设置. No key lists them; {"add": name, "khr": holder}
// adds one, {"rename": name, "zhname": new name, "khr": holder} changes one, {"delete": name}
// deletes one. Every answer carries the list as it then stands.

#include "accounts.h"
#include "command.h"

#include <QJsonArray>

namespace mc::cli {

namespace {

QJsonArray accountList(const QSqlDatabase& db)
{
    QJsonArray list;
    for (const accounts::Account& a : accounts::listAccounts(db))
        list.append(QJsonObject{{QStringLiteral("zhname"), a.zhname},
                                {QStringLiteral("khr"), a.khr},
                                {QStringLiteral("curye"), a.curye.toDouble()}});
    return list;
}

Output run(const Input& input, const Session& session, const QSqlDatabase& db)
{
    const QString add = QStringLiteral("add"), rename = QStringLiteral("rename"), remove = QStringLiteral("delete");
    if (int(input.has(add)) + int(input.has(rename)) + int(input.has(remove)) > 1)
        return Output::failure(QStringLiteral("add、rename、delete 只能给出一个"));
    Done done = Done::success();
    if (input.has(add)) {
        const auto added = accounts::addAccount(db, session, {input.text(add), input.text(QStringLiteral("khr"))});
        done = added ? Done::success({}, added.message) : Done::failure(added.message);
    } else if (input.has(rename))
        done = accounts::changeAccount(db, session, input.text(rename),
                                       {input.has(QStringLiteral("zhname")) ? input.text(QStringLiteral("zhname")) : input.text(rename),
                                        input.text(QStringLiteral("khr"))});
    else if (input.has(remove))
        done = accounts::deleteAccount(db, session, input.text(remove));
    if (!done)
        return Output::failure(done.message);
    return Output::success({{QStringLiteral("accounts"), accountList(db)}}, done.message);
}

const Registration registration{{
    QStringLiteral("accounts"),
    QStringLiteral("G6"),  // 帐户设置
    {{QStringLiteral("add"), KeyType::Text},
     {QStringLiteral("rename"), KeyType::Text},
     {QStringLiteral("delete"), KeyType::Text},
     {QStringLiteral("zhname"), KeyType::Text},
     {QStringLiteral("khr"), KeyType::Text}},
    {},
    run,
}};

}  // namespace

}  // namespace mc::cli
