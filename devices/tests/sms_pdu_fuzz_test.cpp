// The PDU decoder on random and damaged input, built with the address and undefined-behaviour
// sanitizers: every case must end in a message or nullopt, never a read past the input.

#include "sms_pdu.h"
#include "sms_test_pdus.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QByteArray randomHex(QRandomGenerator& rng, int maxOctets)
{
    QByteArray bytes(rng.bounded(maxOctets + 1), '\0');
    for (char& c : bytes)
        c = char(rng.bounded(256));
    return bytes.toHex().toUpper();
}

QByteArray mutated(QRandomGenerator& rng, QByteArray pdu)
{
    const int edits = 1 + rng.bounded(4);
    for (int i = 0; i < edits && !pdu.isEmpty(); ++i) {
        const int at = rng.bounded(int(pdu.size()));
        switch (rng.bounded(4)) {
        case 0: pdu[at] = "0123456789ABCDEF"[rng.bounded(16)]; break;   // a digit changed
        case 1: pdu.truncate(at & ~1); break;                           // cut short
        case 2: pdu.insert(at & ~1, randomHex(rng, 3)); break;          // octets put in
        case 3: pdu.replace(at & ~1, 2, QByteArray("FF")); break;       // a length at its largest
        }
    }
    return pdu;
}

TEST(SmsPduFuzz, RandomAndDamagedPdusNeverReadOutOfBounds)
{
    QRandomGenerator rng(20);
    const QList<QByteArray> seeds = {
        mctest::kHowAreYou, mctest::ucs2Deliver(QStringLiteral("8613912345678"), QStringLiteral("生日快乐")),
        mctest::deliverPdu("10086", 0x10, QByteArray::fromHex("C834"), 2),
        mctest::deliverPdu("10086", 0x08, QByteArray::fromHex("050003A703014F60"), 8, true),
        mctest::deliverPdu("10086", 0x00, QByteArray::fromHex("050003A70301C834"), 9, true)};
    int decoded = 0;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray pdu = i % 2 ? randomHex(rng, 180) : mutated(rng, seeds[i / 2 % seeds.size()]);
        if (const auto m = mc::sms::decodeDeliver(QString::fromLatin1(pdu))) {
            ++decoded;
            EXPECT_LE(m->text.size(), 160);
        }
    }
    // The damaged copies of real messages must still decode now and then, or the test only
    // ever exercised the first checks.
    EXPECT_GT(decoded, 100);
}

}  // namespace
