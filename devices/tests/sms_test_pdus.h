#pragma once
// Received messages for the SMS tests, built the way a service centre writes them, and the
// independent decoder (python3-gammu) that checks what our encoder builds.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace mctest {

// An SMS-DELIVER from the international number `sender` with the coding byte `dcs` and the
// user data as it goes on the air; `udl` is its length in septets or octets.
QByteArray deliverPdu(const QString& sender, int dcs, const QByteArray& userData, int udl, bool header = false);
// The same with `text` in UCS-2.
QByteArray ucs2Deliver(const QString& sender, const QString& text);

// A textbook 7-bit message: from +31641600986 through +31624000000, "How are you?" sent at
// 2002-08-26 19:37:41.
inline const QByteArray kHowAreYou = "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07";

struct GammuMessage {
    QString number;
    QString text;
    QString coding;
};
// Each PDU (beginning with its service-centre part) decoded by python3-gammu; nullopt when that
// decoder is not installed. A PDU it cannot decode gives an empty number and the error as text.
std::optional<QList<GammuMessage>> gammuDecode(const QList<QByteArray>& pdus);

}  // namespace mctest
