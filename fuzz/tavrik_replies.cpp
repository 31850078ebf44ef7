// The reader library's reply parsing on both protocols: the fuzz input is what the reader
// sends. Its head picks how the reader hands its bytes out and which exports the host calls;
// the library then opens the port (the reader's first bytes tell the protocol, as in the
// field: byte protocol, framed, or neither) and runs them. Output buffers are exactly as large
// as the header promises, so a reply that makes the library write past them is caught.
#include "reader_script.h"

#include "state.h"
#include "tavrik.h"
#include "transport/frame_link.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using fuzzreader::script;

// The USB endpoints, read from the same script.
class ScriptedUsb final : public tavrik::FrameLink {
public:
    bool usb() const override { return true; }
    bool send(const std::uint8_t *, std::size_t) override { return true; }
    long receive(std::uint8_t *buf, std::size_t room, int) override
    {
        return static_cast<long>(script().take(buf, room));
    }
};

void resetLibrary()
{
    TK_Com_Close();
    tavrik::ConnectionState &s = tavrik::state();
    s.serial.close();
    s.usb.reset();
    s.link = tavrik::LinkKind::Byte;
    s.identifiedPort = 5;
    s.baudPending = false;
    s.currentBaud = 0;
    s.readerModel = 0;
    s.cardType = 0;
    s.rawReplies = false;
    s.rxCount = s.rxPos = 0;
    s.protectionImage.clear();
}

struct Call {
    std::uint8_t a;  // a small number: length, zone, index or mode
    std::uint8_t b;  // an address or block
};

// A buffer of exactly n bytes, so that the address sanitizer sees a write past it.
struct Out {
    explicit Out(std::size_t n) : bytes(n) {}
    char *text() { return reinterpret_cast<char *>(bytes.data()); }
    std::uint8_t *data() { return bytes.data(); }
    std::vector<std::uint8_t> bytes;
};

using Op = void (*)(const Call &);

// The documented room for 2n characters of hexadecimal text.
std::size_t hexRoom(std::size_t n) { return 2 * n + 1; }

const Op kOps[] = {
    [](const Call &) { TK_TestDevice(); },
    [](const Call &) { TK_TestCard(); },
    [](const Call &) { std::uint8_t t; TK_GetCardType(&t); },
    [](const Call &) { Out o(3); TK_AutoTestCard(o.text()); },
    [](const Call &c) { TK_Control_light(c.a & 3); },
    [](const Call &) { TK_SLE4442_OpenCard(); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_SLE4442_ReadChar(c.b, c.a, o.text()); },
    [](const Call &c) { Out o(c.a); TK_SLE4442_ReadString(c.b, c.a, o.data()); },
    [](const Call &) { Out o(65); TK_SLE4442_PReadChar(o.text()); },
    [](const Call &) { Out o(7); TK_SLE4442_ReadPWD(o.text()); },
    [](const Call &) { Out o(3); TK_SLE4442_ReadPAC(o.text()); },
    [](const Call &c) { TK_SLE4442_VerifyPWD(c.a, c.b, 0); },
    [](const Call &) { TK_SLE4428_OpenCard(); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_SLE4428_ReadChar(c.b, c.a, o.text()); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_SLE4428_PReadChar(c.b, c.a, o.text()); },
    [](const Call &) { Out o(5); TK_SLE4428_ReadPWD(o.text()); },
    [](const Call &) { Out o(3); TK_SLE4428_ReadPAC(o.text()); },
    [](const Call &c) { TK_AT24C_OpenCard(c.a); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_AT24C_ReadChar(c.b, c.a, o.text()); },
    [](const Call &c) { TK_AT45D_OpenCard(c.a); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_AT45D_ReadChar(c.b, 0, c.a, o.text()); },
    [](const Call &) { TK_AT102_OpenCard(); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_AT102_ReadChar(c.b, c.a, c.b & 3, o.text()); },
    [](const Call &c) { Out o(hexRoom(6)); TK_AT102_ReadPWD(c.a % 3, o.text()); },
    [](const Call &c) { Out o(hexRoom(16)); TK_AT102_ReadPAC(c.a & 1, o.text()); },
    [](const Call &) { Out o(hexRoom(8)); TK_AT102_ReadIC(o.text()); },
    [](const Call &) { TK_AT1604_OpenCard(); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_AT1604_ReadChar(c.b, c.a, c.b & 7, o.text()); },
    [](const Call &c) { Out o(5); TK_AT1604_ReadPWD(c.a % 9, o.text()); },
    [](const Call &c) { Out o(3); TK_AT1604_ReadPAC(c.a % 9, o.text()); },
    [](const Call &) { Out o(17); TK_AT1604_ReadCPZ(o.text()); },
    [](const Call &) { TK_AT6601_OpenCard(); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_AT6601_ReadChar(c.b, c.a, c.b & 7, o.text()); },
    [](const Call &) { Out o(17); TK_AT6601_ReadIC(o.text()); },
    [](const Call &) { TK_AT1608_OpenCard(); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_AT1608_ReadChar(c.b, c.a, c.b & 7, o.text()); },
    [](const Call &c) { Out o(hexRoom(4)); TK_AT1608_ReadPWD(c.a & 15, o.text()); },
    [](const Call &c) { Out o(hexRoom(1)); TK_AT1608_ReadAR(c.a & 7, o.text()); },
    [](const Call &) { Out o(hexRoom(7)); TK_AT1608_ReadNc(o.text()); },
    [](const Call &) {
        const std::uint8_t seed[8] = {1, 2, 3, 4, 5, 6, 7, 8}, ci[8] = {};
        TK_AT1608_Auth(seed, ci);
    },
    [](const Call &) { TK_AT153_OpenCard(); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_AT153_ReadChar(c.b, c.a, c.b & 3, o.text()); },
    [](const Call &) { Out o(hexRoom(8)); TK_AT153_ReadGc(o.text()); },
    [](const Call &) { TK_SLE4406_OpenCard(); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_SLE4406_ReadChar(c.b, c.a, o.text()); },
    [](const Call &) { TK_TEL_OpenCard(); },
    [](const Call &c) { Out o(hexRoom(c.a)); TK_TEL_Read(c.b, c.a, o.text()); },
    [](const Call &) { TK_CPU_OpenCard(); },
    [](const Call &) { Out o(511); std::uint16_t n; TK_CPU_Reset(o.text(), &n); },
    [](const Call &) { std::uint8_t p; TK_CPU_GetProtocol(&p); },
    [](const Call &c) {
        Out o(511);
        std::uint16_t n;
        TK_CPU_IsoAPDU("0084000008", static_cast<std::uint16_t>(c.a % 6), o.text(), &n);
    },
    [](const Call &c) { TK_OpenSAMCard(c.a & 1); },
    [](const Call &) {
        const std::uint8_t apdu[5] = {0x00, 0x84, 0x00, 0x00, 0x08};
        Out o(254);
        std::uint16_t n;
        TK_SAM_IsoAPDU(apdu, 5, o.data(), &n);
    },
    [](const Call &) { Out o(509); TK_SAM_IsoAPDU_CString("0084000008", o.text()); },
    [](const Call &c) { std::uint16_t kind; TK_Mif_Request(&kind, c.a & 1); },
    [](const Call &c) { std::uint32_t serial; TK_Mif_AntiCollision(c.a, &serial); },
    [](const Call &c) { std::uint32_t out; TK_Mif_Select_CardNumber(0x11223344, &out, c.a); },
    [](const Call &c) { TK_Mif_Authentication(c.a & 4, c.b & 15, c.b); },
    [](const Call &c) { Out o(33); TK_Mif_Read(c.b, o.text()); },
    [](const Call &c) { Out o(16); TK_Mif_ReadString(c.b, o.data()); },
    [](const Call &c) { std::uint32_t v; TK_Mif_Read_Value(c.b, &v); },
    [](const Call &c) { TK_Mif_Increment(c.b, c.a); },
};
constexpr std::size_t kOpCount = sizeof kOps / sizeof kOps[0];

}  // namespace

// Head: link (even byte: serial port, odd: USB endpoints), piece size, then up to three calls of
// three bytes each (operation, a, b). The rest is the reader's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t kHead = 2 + 3 * 3;
    if (size < kHead) return 0;
    resetLibrary();
    fuzzreader::Script &s = script();
    s = {data + kHead, size - kHead, 0, data[1]};

    tavrik::ConnectionState &state = tavrik::state();
    if (data[0] & 1) {
        state.usb = std::make_unique<ScriptedUsb>();
        state.link = tavrik::LinkKind::Usb;
        state.identifiedPort = 255;
    } else if (TK_Com_Open(1, 115200) != 0) {
        return 0;
    }
    for (std::size_t i = 2; i < kHead; i += 3) {
        const Call call{data[i + 1], data[i + 2]};
        kOps[data[i] % kOpCount](call);
    }
    resetLibrary();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // No outside library: readers that speak neither protocol fail to open.
    unsetenv("TAVRIK_VELSOR");
    return 0;
}
