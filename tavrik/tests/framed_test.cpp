// The framed protocol over a fake link: frames sent, replies taken apart, refusals, losses.
#include "fake_link.h"
#include "state.h"
#include "tavrik.h"
#include "transport/framed.h"

#include <memory>

#include <gtest/gtest.h>


namespace {

using tavriktest::Bytes;
using tavriktest::FakeLink;

TEST(FramedProtocol, UsbFramesCountTheirOwnLengthByteSerialFramesDoNot)
{
    // The serial frame's length byte counts only the command and its parameter (two bytes, so
    // 0x02); the USB frame's also counts itself (0x03).
    FakeLink serial(false), usb(true);
    ASSERT_TRUE(tavrik::framed::send(serial, tavrik::framed::kLight, {0x01}));
    ASSERT_TRUE(tavrik::framed::send(usb, tavrik::framed::kLight, {0x01}));
    EXPECT_EQ(serial.sent.at(0), (Bytes{0x02, 0x16, 0x01}));
    EXPECT_EQ(usb.sent.at(0), (Bytes{0x03, 0x16, 0x01}));
}

TEST(FramedProtocol, ReplyIsAssembledFromPiecesAndExtraBytesAreDropped)
{
    struct Case {
        std::deque<Bytes> pieces;
    };
    // The same reply arrives whole, one byte at a time, and split with a stray 0x99 past the
    // declared length, which must not reach `reply`.
    const Case cases[] = {
        {{{0x02, 0x00, 0x04}}},
        {{{0x02}, {0x00}, {0x04}}},
        {{{0x02, 0x00}, {0x04, 0x99}}},
    };
    for (const Case &c : cases) {
        FakeLink link(false);
        link.pieces = c.pieces;
        Bytes reply;
        EXPECT_EQ(tavrik::framed::exchange(link, tavrik::framed::kCardRequest, {0x52}, reply), 0);
        EXPECT_EQ(reply, (Bytes{0x00, 0x04}));
        // The length byte is stripped from `reply` but written before the command 0x02 and
        // parameter 0x52 in the sent frame.
        EXPECT_EQ(link.sent.at(0), (Bytes{0x02, 0x02, 0x52}));
    }
}

TEST(FramedProtocol, LostOrShortRepliesAndFailedSendsGiveFive)
{
    FakeLink silent(false);
    Bytes reply;
    EXPECT_EQ(tavrik::framed::exchange(silent, tavrik::framed::kLight, {1}, reply), 5);

    // A USB length byte of 0x03 counts itself, so two more bytes are due and only one comes.
    FakeLink shortReply(true);
    shortReply.pieces = {{0x03, 0x00}};
    EXPECT_EQ(tavrik::framed::exchange(shortReply, tavrik::framed::kLight, {1}, reply), 5);

    FakeLink deaf(false);
    deaf.refuseSend = true;
    // A reply is queued, so only the refused send can produce the 5.
    deaf.pieces = {{0x01, 0x00}};
    EXPECT_EQ(tavrik::framed::exchange(deaf, tavrik::framed::kLight, {1}, reply), 5);
}

TEST(FramedProtocol, RefusalIsALoneStatusOneOrFifteenForTheCardRequest)
{
    using tavrik::framed::refused;
    EXPECT_TRUE(refused({0x01}));
    // 0x15 is a refusal only when the second argument marks the card request.
    EXPECT_FALSE(refused({0x15}));
    EXPECT_TRUE(refused({0x15}, true));
    EXPECT_FALSE(refused({0x01, 0x00}));
    EXPECT_FALSE(refused({0x00}));
}

// A SAM that answers with the status byte alone gives an empty response, not a copy from nowhere.
TEST(FramedProtocol, SamResponseOfTheStatusAloneIsEmpty)
{
    tavrik::ConnectionState &s = tavrik::state();
    auto link = std::make_unique<FakeLink>(true);
    // The link and state are global; one reply is queued for each of the two SAM calls, each
    // holding the status byte alone.
    link->pieces = {{0x01, 0x00}, {0x01, 0x00}};
    s.usb = std::move(link);
    s.link = tavrik::LinkKind::Usb;
    const std::uint8_t apdu[] = {0x00, 0xA4, 0x00, 0x00};
    std::uint8_t response[254];
    // Nonzero start values show that the calls overwrite them.
    std::uint16_t length = 99;
    EXPECT_EQ(TK_SAM_IsoAPDU(apdu, sizeof apdu, response, &length), 0);
    EXPECT_EQ(length, 0);
    char text[509] = "x";
    EXPECT_EQ(TK_SAM_IsoAPDU_CString("00A40000", text), 0);
    EXPECT_STREQ(text, "");
    // Restores the byte link so later tests see the default state.
    s.usb.reset();
    s.link = tavrik::LinkKind::Byte;
}

}  // namespace
