// sms-send: one text to members, listed or found by a reminder's condition, through the modem or
// the gateway of sysset.ini → the outcome per member, as the SMS window sends it.

#include "command.h"
#include "database.h"
#include "reminder_lists.h"
#include "sms_channels.h"
#include "sms_send.h"
#include "utils/sysset.h"

#include <QJsonArray>

namespace mc::cli {

namespace {

// Accepts the same four names as the reminders command, compared exactly and case-sensitively. Any
// other text, including an empty one, yields nullopt.
std::optional<Reminder> reminderKind(const QString& name)
{
    if (name == QStringLiteral("birthday"))
        return Reminder::Birthday;
    if (name == QStringLiteral("expiry"))
        return Reminder::Expiry;
    if (name == QStringLiteral("lowbalance"))
        return Reminder::LowBalance;
    if (name == QStringLiteral("points"))
        return Reminder::Points;
    return std::nullopt;
}

// Gathers member numbers, builds the message settings, and resolves recipients. It then checks the
// input, opens one channel, sends, and reports an outcome for each recipient.
Output send(const Input& input, const Session& session, const QSqlDatabase& db)
{
    QStringList memberNos;
    // When "members" is present, "reminder" and "number" are never read. A list item without
    // "memberno" adds an empty member number.
    if (input.has(QStringLiteral("members"))) {
        for (const auto item : input.list(QStringLiteral("members")))
            memberNos << item.toObject().value(QStringLiteral("memberno")).toString();
    } else {
        const auto kind = reminderKind(input.text(QStringLiteral("reminder")));
        if (!kind)
            return Output::failure(QStringLiteral("reminder 应为 birthday、expiry、lowbalance 或 points"),
                                   QStringLiteral("reminder"));
        // As in the reminders command, a given number overrides the kind's default window.
        const double n = input.has(QStringLiteral("number")) ? input.number(QStringLiteral("number"))
                                                              : messages::reminderNumber(*kind);
        QSqlQuery q = messages::reminderList(db, *kind, n, session.now);
        while (q.next())
            memberNos << q.value(QStringLiteral("memberno")).toString();
    }

    messages::SmsSendInput in;
    in.text = input.text(QStringLiteral("text"));
    // The company name is read from the "dwname" column of sysset.
    in.company = db::scalar(db, QStringLiteral("select dwname from sysset")).toString();
    in.greeting.on = input.flag(QStringLiteral("greeting"));
    // Each greeting word falls back to its built-in default only when its key is absent; a key
    // given as empty text is kept as empty.
    in.greeting.salutation = input.has(QStringLiteral("salutation")) ? input.text(QStringLiteral("salutation")) : QStringLiteral("尊敬的");
    in.greeting.male = input.has(QStringLiteral("male")) ? input.text(QStringLiteral("male")) : QStringLiteral("先生");
    in.greeting.female = input.has(QStringLiteral("female")) ? input.text(QStringLiteral("female")) : QStringLiteral("小姐");
    // Recipients are resolved before the text check, so the lookup runs even for a blank text. A
    // blank text is reported ahead of an empty recipient list.
    const auto recipients = messages::recipientsOf(db, memberNos);
    if (in.text.trimmed().isEmpty())
        return Output::failure(QStringLiteral("请录入短信内容"), QStringLiteral("text"));
    if (recipients.isEmpty())
        return Output::failure(QStringLiteral("请先查询到要发送的会员"));

    messages::SmsSettings settings = messages::readSmsSettings();
    // Any channel value other than "gateway" selects the modem; without the key, the sysset.ini
    // setting stands.
    if (input.has(QStringLiteral("channel")))
        settings.web = input.text(QStringLiteral("channel")) == QStringLiteral("gateway");
    if (input.has(QStringLiteral("port")))
        settings.port = input.text(QStringLiteral("port"));
    // A pointer to the base type holds either concrete channel, and it keeps the channel alive
    // through sendToMembers.
    std::shared_ptr<messages::SmsChannel> channel;
    if (settings.web) {
        // The gateway library is loaded relative to sysset.ini. If it fails to load, the command
        // returns before anything is sent, and the login is set before use.
        auto lib = messages::GatewayChannel::load(settings.library, syssetPath());
        if (!lib)
            return Output::failure(lib.message);
        lib.value->setLogin(settings.gateway, settings.account, settings.password);
        channel = lib.value;
    } else {
        // The modem is opened with the configured baud rate and the given or configured port. If
        // it fails to open, its message is returned and nothing is sent.
        auto modem = messages::ModemChannel::open(settings.port, settings.baud);
        if (!modem)
            return Output::failure(modem.message);
        channel = modem.value;
    }

    // Only a failure of the whole run ends the command with a failure. Otherwise each recipient
    // reports "delivered" and a message of its own.
    const auto run = messages::sendToMembers(db, session, in, recipients, *channel);
    if (!run)
        return Output::failure(run);
    QJsonArray out;
    for (const auto& r : run.value.recipients)
        out.append(QJsonObject{{QStringLiteral("memberno"), r.memberno},
                               {QStringLiteral("movetel"), r.movetel},
                               {QStringLiteral("segments"), r.segments},
                               {QStringLiteral("delivered"), r.delivered},
                               {QStringLiteral("message"), r.message}});
    return Output::success({{QStringLiteral("recipients"), out}}, run.message);
}

// Each "members" item must carry "memberno", and "text" is required. "members" and "reminder" are
// paired in the group list.
const Registration registration{{
    QStringLiteral("sms-send"),
    QStringLiteral("N9"),  // 会员管理 › 发送短信
    {{QStringLiteral("members"), KeyType::List, false, {{QStringLiteral("memberno"), KeyType::Text, true}}},
     {QStringLiteral("reminder"), KeyType::Text},
     {QStringLiteral("number"), KeyType::Number},
     {QStringLiteral("text"), KeyType::Text, true},
     {QStringLiteral("greeting"), KeyType::Bool},
     {QStringLiteral("salutation"), KeyType::Text},
     {QStringLiteral("male"), KeyType::Text},
     {QStringLiteral("female"), KeyType::Text},
     {QStringLiteral("channel"), KeyType::Text},
     {QStringLiteral("port"), KeyType::Text}},
    {{QStringLiteral("members"), QStringLiteral("reminder")}},
    send,
}};

}  // namespace

}  // namespace mc::cli
