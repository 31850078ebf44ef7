/*
 * Drives a send run. recipientsOf reads members from membercurlist. sendToMembers builds each
 * member's greeting and segments with the sms_text functions, hands each segment to an SmsChannel,
 * and writes one smssend row, in its own transaction, for each segment delivered. plannedSegments
 * gives the count for the confirmation.
 */
#include "sms_send.h"

#include "database.h"
#include "transaction.h"

namespace mc::messages {

QList<Recipient> recipientsOf(const QSqlDatabase& db, const QStringList& memberNos)
{
    QList<Recipient> out;
    for (const QString& no : memberNos) {
        // Runs one query per number, so the result keeps the caller's order and repeats
        // duplicates.
        QSqlQuery q = db::exec(db, QStringLiteral("select memberno, membername, sex, movetel from membercurlist "
                                                  "where memberno = ?"),
                               {no});
        if (q.next())
            out << Recipient{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString().trimmed()};
    }
    return out;
}

int plannedSegments(const SmsSendInput& input)
{
    // Uses a four-character name and the male title, so the count reflects one typical member
    // rather than each recipient.
    const QString name = QStringLiteral("会员姓名");
    return int(segments(greetingFor(input.greeting, name, QStringLiteral("男")), body(input.text, input.company)).size());
}

mc::Result<SmsRun> sendToMembers(const QSqlDatabase& db, const mc::Session& session, const SmsSendInput& input,
                                 const QList<Recipient>& recipients, SmsChannel& channel, const SmsProgress& progress)
{
    if (input.text.trimmed().isEmpty())
        return mc::Result<SmsRun>::failure(QStringLiteral("请录入短信内容"), QStringLiteral("smsnr"));
    if (recipients.isEmpty())
        return mc::Result<SmsRun>::failure(QStringLiteral("请先查询到要发送的会员"));

    const QString text = body(input.text, input.company);
    SmsRun run;
    // Becomes true once the channel has delivered or refused any segment. Until then, Unreachable
    // aborts the whole run with nothing logged; afterwards it only ends the current member.
    bool anyReached = false;
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        const Recipient& r = recipients[i];
        RecipientOutcome outcome{r.memberno, r.movetel, 0, 0, {}};
        if (r.movetel.isEmpty()) {
            outcome.message = QStringLiteral("没有手机号码");
        } else {
            const QStringList parts = segments(greetingFor(input.greeting, r.membername, r.sex), text);
            outcome.segments = int(parts.size());
            for (qsizetype s = 0; s < parts.size(); ++s) {
                const auto sent = channel.send(r.movetel, parts[s]);
                // For example, if the first member's first segment is unreachable, the run fails;
                // if an earlier member was delivered, the same outcome only sets this member's
                // message.
                if (sent == SmsChannel::Outcome::Unreachable && !anyReached)
                    return mc::Result<SmsRun>::failure(QStringLiteral("网络不通，请检查网络设置"));
                if (sent != SmsChannel::Outcome::Sent) {
                    outcome.message = channel.lastMessage();
                    // A refusal proves the channel answered, so later unreachable results no
                    // longer abort the run.
                    anyReached = anyReached || sent == SmsChannel::Outcome::Refused;
                    break;
                }
                anyReached = true;
                // Each segment commits on its own, so a later failure or exception leaves the
                // earlier deliveries logged.
                db::Transaction t(db);
                db::exec(db, QStringLiteral("insert into smssend (pdate, smsnr, memberno, movetel, smsbf, issrdx) "
                                            "values (?, ?, ?, ?, ?, ?)"),
                         {session.now, parts[s], r.memberno, r.movetel, int(s + 1), input.birthday});
                t.commit();
                ++outcome.delivered;
            }
            if (outcome.message.isEmpty())
                outcome.message = QStringLiteral("发送成功");
        }
        run.recipients << outcome;
        // Progress is reported after each recipient. A false return on the last recipient does not
        // set stopped, because the list has ended anyway.
        if (progress && !progress(int(i + 1), outcome) && i + 1 < recipients.size()) {
            run.stopped = true;
            break;
        }
    }
    return mc::Result<SmsRun>::success(run, run.stopped ? QStringLiteral("短信发送已停止") : QStringLiteral("短信发送完成"));
}

}  // namespace mc::messages
