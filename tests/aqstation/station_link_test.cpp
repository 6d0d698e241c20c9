// The station's link to the device under test: the opening's reads shown
// on both links against the simulated device, and replies that come late,
// twice, from elsewhere or cut short, written by the test.
#include <gtest/gtest.h>

#include "station_rig.h"

namespace qmx::aqstation::testing {
namespace {

std::vector<std::string> typeTexts(FormAQ& q) {
    std::vector<std::string> out;
    for (int i = 0; i < 8; ++i) out.push_back(q.cbAQType[i].text());
    return out;
}

TEST(StationLink, OpeningShowsTheChannelTypesAndZeroFullValuesOnBothLinks) {
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "network");
        StationRig r;
        r.dev.state().aqType = {0, 1, 2, 7, 1, 1, 0, 2};
        r.dev.state().aqZeroFull[3] = sim::AqZeroFull{-1, 32767, 4000, -32768};
        r.start(serial);
        r.station.bt_AQAuto_Click();
        ASSERT_TRUE(r.runUntil([&] { return r.q.cbAQType[7].listIndex() != -1; }, 5000));
        EXPECT_EQ(r.q.Text1.text(), "等待换跳线帽...");
        EXPECT_EQ(typeTexts(r.q), (std::vector<std::string>{"电压输出", "电流输出", "开关量输出", "电压输出", "电流输出",
                                                            "电流输出", "电压输出", "开关量输出"}));
        ASSERT_TRUE(r.runUntil([&] { return r.q.Text1.text() == "读AQ零点满度成功"; }, 5000));
        EXPECT_EQ(r.q.AQZ_V[3].text(), "-0.001");
        EXPECT_EQ(r.q.AQF_V[3].text(), "32.767");
        EXPECT_EQ(r.q.AQZ_M[3].text(), "4.000");
        EXPECT_EQ(r.q.AQF_M[3].text(), "-32.768");
        EXPECT_EQ(r.q.AQZ_V[0].text(), "6.000");
        EXPECT_EQ(r.q.AQF_V[0].text(), "17.000");
        EXPECT_EQ(r.q.AQZ_M[0].text(), "5.000");
        EXPECT_EQ(r.q.AQF_M[0].text(), "16.000");
        // The types are only shown: the output type the station works with
        // is set by the type change alone.
        EXPECT_EQ(r.st.AQOutType, 0);
        EXPECT_TRUE(r.stationLogTags().empty());
    }
}

// On the network the opening's reads do not wait: with no answer, the
// time-out armed by the window's design says so 3 s after the opening.
TEST(StationLink, AnUnansweredNetworkOpeningTimesOutThreeSecondsAfterIt) {
    StationRig r;
    r.startNetwork();
    r.dev.faults().setUdp(10003, -1, sim::Fault::drop());
    r.station.bt_AQAuto_Click();
    r.run(2999);
    EXPECT_NE(r.q.Text1.text(), "通讯超时");
    r.run(1);
    EXPECT_EQ(r.q.Text1.text(), "通讯超时");
    EXPECT_TRUE(r.q.Timer1.enabled());
    EXPECT_FALSE(r.q.Timer2.enabled());
}

// A serial reply that comes after its job timed out is still shown, but it
// does not end the wait of the job that follows. (A late reply shorter than
// the awaited one would only be read together with it, and the two would
// fail their checksum as one frame.)
TEST(StationLink, ALateSerialReplyOfAnotherCommandDoesNotEndTheCurrentWait) {
    StationRig r;
    r.dev.state().aqType = {1, 1, 1, 1, 2, 2, 2, 2};
    r.startSerial();
    r.dev.faults().setSerial(35, sim::Fault::delay(1700).once());
    r.dev.faults().setSerial(39, sim::Fault::delay(800).once());
    r.station.bt_AQAuto_Click();
    r.st.AQChannel.clear();
    r.station.push(AQ_JOB_READ_AQ_TYPE);
    r.station.push(AQ_JOB_READ_AQ_ZEROFULL);
    // 500: zero/full read, waits 1000 ms; 1500: time-out; 2000: types
    // read, waits; 2200: the late zero/full reply; 2800: the types reply.
    r.run(1600);
    EXPECT_EQ(r.q.Text1.text(), "通讯超时");
    ASSERT_TRUE(r.runUntil([&] { return r.q.AQZ_M[0].text() == "5.000"; }, 1000));
    EXPECT_EQ(r.q.Text1.text(), "读AQ零点满度成功");
    EXPECT_FALSE(r.q.Timer1.enabled());
    EXPECT_TRUE(r.q.Timer2.enabled());
    ASSERT_TRUE(r.runUntil([&] { return r.q.cbAQType[0].listIndex() == 1; }, 1000));
    EXPECT_EQ(r.q.cbAQType[4].text(), "开关量输出");
    EXPECT_TRUE(r.q.Timer1.enabled());
    EXPECT_FALSE(r.q.Timer2.enabled());
}

// ---------------------------------------------------------------------
// Replies written by the test

Bytes datagram(std::uint8_t first, std::uint16_t id, std::size_t dataLen, std::uint8_t fill = 0) {
    Bytes d(12 + dataLen, fill);
    std::fill(d.begin(), d.begin() + 12, 0);
    d[0] = first;
    common::put16le(d, 4, static_cast<std::uint16_t>(d.size()));
    common::put16le(d, 6, id);
    return d;
}

// The zero/full block: every value 2500 (2.500) but channel 5's voltage
// full, -32768.
Bytes zeroFullBlock() {
    Bytes b(64, 0);
    for (std::size_t i = 0; i < 32; ++i) common::put16le(b, 2 * i, 2500);
    common::put16le(b, 8 * 5 + 2, 0x8000);
    return b;
}

struct NetOpen : NetStationRig {
    std::uint16_t typesId = 0, zeroFullId = 0;
    NetOpen() {
        choosePeer();
        station.bt_AQAuto_Click();
        loop.advance(1000);
        const auto got = drain();
        EXPECT_EQ(got.size(), 2u);
        for (const auto& d : got) {
            if (u16(d, 12) == 17) typesId = u16(d, 6);
            if (u16(d, 12) == 15) zeroFullId = u16(d, 6);
        }
    }
    Bytes zeroFullReply(std::size_t dataLen) {
        Bytes d = datagram(0x4C, zeroFullId, 0);
        const Bytes b = zeroFullBlock();
        d.insert(d.end(), b.begin(), b.begin() + static_cast<long>(std::min(dataLen, b.size())));
        common::put16le(d, 4, static_cast<std::uint16_t>(d.size()));
        return d;
    }
};

TEST(StationLink, ADuplicatedDatagramActsOnceAndOneFromAnotherAddressNotAtAll) {
    NetOpen r;
    ASSERT_NE(r.zeroFullId, 0);
    // From another address, with the right ID: the link drops it.
    platform::UdpSocket stranger(r.loop);
    stranger.bind(0, "127.0.0.4");
    stranger.setRemote("127.0.0.1", r.wsckR_W.localPort());
    stranger.send(r.zeroFullReply(64));
    r.loop.settle();
    EXPECT_EQ(r.q.AQF_V[5].text(), "");

    r.answer(r.zeroFullReply(64));
    EXPECT_EQ(r.q.Text1.text(), "读AQ零点满度成功");
    EXPECT_EQ(r.q.AQF_V[5].text(), "-32.768");
    EXPECT_EQ(r.q.AQZ_M[0].text(), "2.500");
    // The same datagram again: its request was answered already.
    r.q.Text1.setText("x");
    r.q.AQF_V[5].setText("");
    r.answer(r.zeroFullReply(64));
    EXPECT_EQ(r.q.Text1.text(), "x");
    EXPECT_EQ(r.q.AQF_V[5].text(), "");
}

// Replies too short for what they carry are logged under the handler's tag
// and not read; the pump is not resumed by them.
TEST(StationLink, ShortDatagramsAreLoggedAndDropped) {
    NetOpen r;
    r.answer(r.zeroFullReply(63));  // 75 bytes
    EXPECT_EQ(r.q.AQZ_M[0].text(), "");
    r.answer(Bytes{0x4C, 0, 0, 0, 7, 0, 0});  // 7 bytes
    Bytes types = datagram(0x4C, r.typesId, 7);  // 19 bytes
    r.answer(types);
    EXPECT_EQ(r.q.cbAQType[0].listIndex(), -1);
    std::vector<std::string> tags;
    for (const auto& t : r.logTags())
        if (t.find("Form_AQ") != std::string::npos) tags.push_back(t);
    EXPECT_EQ(tags, std::vector<std::string>(3, "ShowSysInfo(Form_AQ::OnDevReturnFromSock)"));
    // Both requests were answered (badly): whole replies now change nothing.
    r.answer(r.zeroFullReply(64));
    EXPECT_EQ(r.q.AQZ_M[0].text(), "");
}

// Closing forgets the requests still unanswered: a reply to one of them,
// arriving after the station opened again, acts on nothing, while the new
// opening's own reads are answered as usual.
TEST(StationLink, AReplyToARequestOfTheClosedStationActsOnNothing) {
    NetOpen r;
    ASSERT_NE(r.zeroFullId, 0);
    const Bytes stale = r.zeroFullReply(64);
    ASSERT_TRUE(r.q.unload());
    r.station.bt_AQAuto_Click();
    r.loop.advance(1000);
    std::uint16_t fresh = 0;
    for (const auto& d : r.drain())
        if (u16(d, 10) == 10003 && u16(d, 12) == 15) fresh = u16(d, 6);
    ASSERT_NE(fresh, 0);
    ASSERT_NE(fresh, r.zeroFullId);
    r.q.Text1.setText("x");
    r.answer(stale);
    EXPECT_EQ(r.q.Text1.text(), "x");
    EXPECT_EQ(r.q.AQF_V[5].text(), "");
    r.zeroFullId = fresh;
    r.answer(r.zeroFullReply(64));
    EXPECT_EQ(r.q.Text1.text(), "读AQ零点满度成功");
    EXPECT_EQ(r.q.AQF_V[5].text(), "-32.768");
}

// A refusal shows nothing and reads nothing; its request is answered, so a
// reply that follows with the same ID acts on nothing either. The other
// request is still awaited.
TEST(StationLink, AFailedServiceIsIgnored) {
    NetOpen r;
    r.q.Text1.setText("x");
    r.answer(datagram(0x8C, r.typesId, 8, 1));
    EXPECT_EQ(r.q.cbAQType[0].listIndex(), -1);
    EXPECT_EQ(r.q.Text1.text(), "x");
    r.answer(datagram(0x4C, r.typesId, 8, 1));
    EXPECT_EQ(r.q.cbAQType[0].listIndex(), -1);
    EXPECT_EQ(r.q.Text1.text(), "x");
    r.answer(r.zeroFullReply(64));
    EXPECT_EQ(r.q.Text1.text(), "读AQ零点满度成功");
    EXPECT_TRUE(r.logTags().empty());
}

// A serial reply must be exactly as long as its command's reply: a 70-byte
// answer to the 71-byte zero/full read is logged and not read, and the
// pump keeps waiting for the real one.
TEST(StationLink, ASerialReplyOfTheWrongLengthIsLoggedAndDropped) {
    RawStationRig r;
    r.station.bt_AQAuto_Click();
    r.q.Timer1.setEnabled(false);
    r.st.AQChannel.clear();
    r.station.push(AQ_JOB_READ_AQ_ZEROFULL);
    r.station.Timer1_Timer();
    EXPECT_EQ(r.wire(), (Bytes{0x55, 0x55, 0x23, 0xFE, 0x99, 0xAA, 0xAA}));
    Bytes block = zeroFullBlock();
    const Bytes shortFrame = frame(35, Bytes(block.begin(), block.end() - 1));
    ASSERT_EQ(shortFrame.size(), 70u);
    r.comm1.setRThreshold(70);
    r.send(shortFrame);
    EXPECT_EQ(r.q.AQZ_M[0].text(), "");
    EXPECT_FALSE(r.q.Timer1.enabled());
    EXPECT_EQ(r.logTags().back(), "ShowSysInfo(Form_AQ::OnDevReturnFromComm)");

    r.comm1.setRThreshold(71);
    r.send(frame(35, block));
    EXPECT_EQ(r.q.AQZ_M[0].text(), "2.500");
    EXPECT_EQ(r.q.AQF_V[5].text(), "-32.768");
    EXPECT_TRUE(r.q.Timer1.enabled());
    EXPECT_FALSE(r.q.Timer2.enabled());
}

}  // namespace
}  // namespace qmx::aqstation::testing
