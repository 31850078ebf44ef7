#pragma once
// Sending one text to a list of members through a channel (the GSM modem or the gateway
// library), with a log row in `smssend` for every segment delivered.

#include "result.h"
#include "session.h"
#include "sms_text.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace mc::messages {

// A member the text goes to (membercurlist columns).
struct Recipient {
    QString memberno;
    QString membername;
    QString sex;
    QString movetel;
};

// The recipients for member numbers, in the order given; numbers that are no member are left out.
// Throws db::DbError.
QList<Recipient> recipientsOf(const QSqlDatabase& db, const QStringList& memberNos);

// Where messages go. `send` delivers one segment.
class SmsChannel {
public:
    enum class Outcome { Sent, Refused, Unreachable };
    virtual ~SmsChannel() = default;
    virtual Outcome send(const QString& mobile, const QString& text) = 0;
    // The reason of the last refusal, in the window's words.
    virtual QString lastMessage() const = 0;
};

struct SmsSendInput {
    QString text;     // 短信正文 as typed
    QString company;  // appended after two spaces
    Greeting greeting;
    bool birthday = false;  // the automatic birthday greeting: log rows marked issrdx
};

struct RecipientOutcome {
    QString memberno;
    QString movetel;
    int segments = 0;   // segments meant for the member
    int delivered = 0;  // of those, delivered and logged
    QString message;    // "发送成功", "没有手机号码", or the channel's reason
};

struct SmsRun {
    QList<RecipientOutcome> recipients;
    bool stopped = false;  // "停止" ended the run before the end of the list
};

// Called after each recipient with the number done and how it went; returning false stops the
// run there ("停止" takes effect after the current recipient).
using SmsProgress = std::function<bool(int done, const RecipientOutcome& outcome)>;

// Refused: an empty text ("请录入短信内容"), no recipients ("请先查询到要发送的会员"), a channel
// that cannot be reached at the first message ("网络不通，请检查网络设置"; nothing logged). A
// segment that is not delivered is not logged, so a birthday greeting that failed is tried
// again next time. Throws db::DbError when a log row cannot be written.
mc::Result<SmsRun> sendToMembers(const QSqlDatabase& db, const mc::Session& session, const SmsSendInput& input,
                                 const QList<Recipient>& recipients, SmsChannel& channel,
                                 const SmsProgress& progress = {});

// The number of segments the confirmation names, for a member name of four characters.
int plannedSegments(const SmsSendInput& input);

}  // namespace mc::messages
