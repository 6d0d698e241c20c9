// The analog inputs' zero and full values: the grouping step on every path
// a value takes, the writes built from the channel table (frames and
// datagrams by hand), a bad cell, the mixed-type block and its read after
// the system information.
#include <gtest/gtest.h>

#include <type_traits>

#include "dual_link_rig.h"
#include "mainwin/jobs_port.h"
#include "net_rig.h"

namespace qmx::channels::testing {
namespace {

using link::testing::NetRig;
using link::testing::RawRig;

Bytes le32s(std::initializer_list<std::int64_t> values, std::size_t count) {
    return testsupport::le32(values, count);
}

// The row's eleven cells: channel 0 holds `first`, the others 0.
void fillRow(app::Form1Controls& f, bool full, const std::string& first) {
    const int row = full ? 22 : 11;
    for (int i = 0; i < 11; ++i) f.ChnlDis[row + i].setText("0");
    f.ChnlDis[row].setText(first);
}

enum class Path { Read, Write, Save };
const char* pathName(Path p) { return p == Path::Read ? "read" : p == Path::Write ? "write" : "save"; }

struct Stores {
    std::int32_t vZero, vFull, iZero, iFull;
    bool operator==(const Stores&) const = default;
};
Stores storesOf(const app::State& st) { return {st.VZero[0], st.VFull[0], st.IZero[0], st.IFull[0]}; }
void setStores(app::State& st, std::int32_t v) {
    st.VZero[0] = st.VFull[0] = st.IZero[0] = st.IFull[0] = v;
}

// Channel 0's value 1234 through one path of one link.
template <class Rig>
void passValue(Rig& r, bool full, Path path) {
    constexpr bool serial = std::is_same_v<Rig, RawRig>;
    if (path != Path::Read) fillRow(r.f, full, "1234");
    switch (path) {
        case Path::Read:
            if constexpr (serial) {
                r.reply(full ? 3 : 2, le32s({1234}, 11));
            } else {
                r.dispatch(full ? NET_JOB_READ_FULL : NET_JOB_READ_ZERO);
                r.drain();
                r.answer(link::testing::reply(0x4C, static_cast<std::uint16_t>(r.st.ReadInvokeID), le32s({1234}, 11)));
            }
            break;
        case Path::Write:
            if constexpr (serial) {
                r.st.MainChannel.seed(JOB_CIRCULAR_READ, {full ? JOB_WRITE_FULL : JOB_WRITE_ZERO});
                r.link.Timer1_Timer();
            } else {
                r.dispatch(full ? NET_JOB_WRITE_FULL : NET_JOB_WRITE_ZERO);
            }
            break;
        case Path::Save:
            if (full) r.channels.cmdSetFull_Click();
            else r.channels.cmdSetZero_Click();
            r.dialogs.pushAnswer(platform::Answer::Yes);
            r.channels.cmdZFSave_Click();
            break;
    }
}

// Each sensor type against each path a value takes, on both links: the
// voltage types feed the voltage stores, the current types the current
// stores, any other type neither; the other row's store stays.
TEST(ZeroFullGrouping, EveryPathFeedsTheStoreOfTheChannelsGroup) {
    for (std::uint8_t type : {1, 24, 2, 25, 3}) {
        for (bool full : {false, true}) {
            for (Path path : {Path::Read, Path::Write, Path::Save}) {
                for (bool serial : {true, false}) {
                    SCOPED_TRACE(std::string(serial ? "serial " : "network ") + pathName(path) +
                                 (full ? " full" : " zero") + " type " + std::to_string(type));
                    const bool volts = type == 1 || type == 24, amps = type == 2 || type == 25;
                    Stores want{-7, -7, -7, -7};
                    (full ? (volts ? want.vFull : want.iFull) : (volts ? want.vZero : want.iZero)) =
                        volts || amps ? 1234 : -7;
                    auto check = [&](auto& r) {
                        r.f.show();
                        r.st.SysInfo.SensorCode[0] = type;
                        setStores(r.st, -7);
                        passValue(r, full, path);
                        EXPECT_EQ((full ? r.st.FullPoint : r.st.ZeroPoint)[0], 1234);
                        EXPECT_EQ(storesOf(r.st), want);
                        EXPECT_TRUE(r.logTags().empty());
                    };
                    if (serial) {
                        RawRig r;
                        check(r);
                    } else {
                        NetRig r;
                        r.choosePeer();
                        check(r);
                    }
                }
            }
        }
    }
}

// The write takes the cells as they are at dispatch: whole numbers however
// written, negatives as two's complement, on both links; a read of the same
// bytes shows "-1" again.
TEST(ZeroFullWrite, CellsTravelAsSigned32BitValuesOnBothLinks) {
    {
        RawRig r;
        fillRow(r.f, false, "-1");
        r.st.MainChannel.seed(JOB_CIRCULAR_READ, {JOB_WRITE_ZERO});
        r.link.Timer1_Timer();
        Bytes want{0x55, 0x55, 0x06, 0xFF, 0xFF, 0xFF, 0xFF};
        want.resize(47, 0);
        want.insert(want.end(), {0x8F, 0x9E, 0xAA, 0xAA});
        EXPECT_EQ(r.wire(), want);
        EXPECT_EQ(r.f.Text2.text(), "正在写入零点数据，请等待");
        EXPECT_TRUE(r.f.Timer2.enabled());
        EXPECT_EQ(r.f.Timer2.interval(), 5000);
        EXPECT_FALSE(r.f.Timer1.enabled());
        r.reply(6, Bytes(want.begin() + 3, want.end() - 4));
        EXPECT_EQ(r.f.Text2.text(), "写零点数据成功");
        EXPECT_TRUE(r.f.Timer1.enabled());

        r.f.ChnlDis[11].setText("");
        r.reply(2, le32s({-1}, 11));
        EXPECT_EQ(r.f.ChnlDis[11].text(), "-1");
        EXPECT_EQ(r.f.Text2.text(), "读入零点数据");
    }
    {
        NetRig r;
        r.choosePeer();
        fillRow(r.f, true, "-1");
        r.f.ChnlDis[23].setText("+2");
        r.f.ChnlDis[24].setText("-0.4e1");
        r.f.ChnlDis[25].setText("2147483647");
        r.dispatch(NET_JOB_WRITE_FULL);
        const Bytes sent = r.lastRequest();
        ASSERT_EQ(sent.size(), 18u + 44u);
        EXPECT_EQ(common::u16le(sent, 10), common::OBJ_USER_BLOCK);
        EXPECT_EQ(sent[12], 7);
        EXPECT_EQ(Bytes(sent.begin() + 18, sent.end()), le32s({-1, 2, -4, 2147483647}, 11));
        EXPECT_EQ(r.f.Text2.text(), "正在写入满度数据，请等待");
        r.answer(link::testing::reply(0x4D, static_cast<std::uint16_t>(r.st.WriteInvokeID)));
        EXPECT_EQ(r.f.Text2.text(), "写满度数据成功");
    }
}

// A cell that holds no whole number ends the write before anything of the
// row is kept: the channels before it keep their values too, nothing
// reaches the device, and the wait runs out.
TEST(ZeroFullWrite, ACellThatIsNoWholeNumberKeepsNothingOfTheRowAndSendsNothing) {
    for (const char* bad : {"abc", "2.7", "1OO"})
    for (Via via : {Via::Serial, Via::Network}) {
        SCOPED_TRACE(std::string(name(via)) + " " + bad);
        DualLinkRig r(via);
        for (int i = 0; i < 11; ++i) r.f.ChnlDis[11 + i].setText(std::to_string(100 + i));
        r.f.ChnlDis[16].setText(bad);
        r.st.ZeroPoint[4] = -4;
        r.st.ZeroPoint[5] = -5;
        r.st.ZeroPoint[6] = -6;
        r.link.push(JOB_WRITE_ZERO);
        ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "正在写入零点数据，请等待"; }, 2000));
        EXPECT_EQ(r.st.ZeroPoint[4], -4);
        EXPECT_EQ(r.st.ZeroPoint[5], -5);
        EXPECT_EQ(r.st.ZeroPoint[6], -6);
        r.run(4900);
        EXPECT_EQ(r.f.Text2.text(), "正在写入零点数据，请等待");
        ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "通讯超时"; }, 200));
        for (const auto& q : r.requests()) EXPECT_NE(q.code, 6);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{r.serial() ? "SetZero(Form1)" : "StoreZeroPoint(Form1)"}));
        EXPECT_EQ(r.dev.state().zero, (std::array<std::int32_t, 11>{}));
    }
}

// The mixed-type block: channels 0 to 7 of the four stores and the
// reference value; slots 8 to 15 are ignored, and so is a reply while the
// network link is chosen.
TEST(ZeroFullMixed, ReplyFillsTheGroupStoresOfChannels0To7Only) {
    Bytes block;
    for (int arr = 0; arr < 4; ++arr)
        for (int slot = 0; slot < 16; ++slot) {
            const Bytes v = le32s({(arr + 1) * 1000 + slot - 3}, 1);
            block.insert(block.end(), v.begin(), v.end());
        }
    const Bytes base = le32s({-42}, 1);
    block.insert(block.end(), base.begin(), base.end());
    ASSERT_EQ(block.size(), 260u);
    for (bool serialChosen : {true, false}) {
        SCOPED_TRACE(serialChosen ? "serial chosen" : "network chosen");
        RawRig r;
        if (!serialChosen) r.f.optComm[1].setValue(true);
        r.st.VZero[8] = r.st.VFull[9] = r.st.IZero[10] = r.st.IFull[8] = 77;
        r.f.ChnlDis[11].setText("cell");
        r.reply(89, block);
        EXPECT_EQ(r.f.Text2.text(), "读AI混合型零点满度值成功");
        EXPECT_EQ(r.f.ChnlDis[11].text(), "cell");
        EXPECT_EQ(r.st.VZero[0], serialChosen ? 997 : 0);
        EXPECT_EQ(r.st.VFull[7], serialChosen ? 2004 : 0);
        EXPECT_EQ(r.st.IZero[3], serialChosen ? 3000 : 0);
        EXPECT_EQ(r.st.IFull[7], serialChosen ? 4004 : 0);
        EXPECT_EQ(r.st.ZeroFullBase, serialChosen ? -42 : 0);
        EXPECT_EQ((std::array<std::int32_t, 4>{r.st.VZero[8], r.st.VFull[9], r.st.IZero[10], r.st.IFull[8]}),
                  (std::array<std::int32_t, 4>{77, 77, 77, 77}));
        EXPECT_TRUE(r.logTags().empty());
    }
}

// A short mixed-type reply keeps the fields it holds whole, channel by
// channel in the order of the four stores, and logs nothing.
TEST(ZeroFullMixed, ShortReplyKeepsItsWholeFieldsSilently) {
    RawRig r;
    r.st.VZero[1] = r.st.IZero[0] = 5;
    Bytes block = le32s({11, 12}, 16);               // voltage zeros
    const Bytes fulls = le32s({50, 51}, 2);          // the first two voltage fulls
    block.insert(block.end(), fulls.begin(), fulls.end());
    r.reply(89, block);
    EXPECT_EQ(r.st.VZero[0], 11);
    EXPECT_EQ(r.st.VFull[0], 50);
    EXPECT_EQ(r.st.IZero[0], 5);  // not in the reply: the decode stops here
    EXPECT_EQ(r.st.VZero[1], 5);
    EXPECT_EQ(r.f.Text2.text(), "读AI混合型零点满度值成功");
    EXPECT_TRUE(r.logTags().empty());
}

// With the stores at 0 (as read from the device), the write sends 260 zero
// bytes.
TEST(ZeroFullMixed, WriteOfZeroStoresSendsAZeroBlock) {
    RawRig r;
    r.reply(89, Bytes(260, 0));
    r.st.MainChannel.seed(JOB_CIRCULAR_READ, {JOB_WRITE_AI_MIX_ZEROFULL});
    r.link.Timer1_Timer();
    Bytes want{0x55, 0x55, 90};
    want.resize(263, 0);
    want.insert(want.end(), {0x84, 0xB2, 0xAA, 0xAA});
    EXPECT_EQ(r.wire(), want);
    EXPECT_EQ(r.f.Text2.text(), "正在写入AI混合型零点满度值");
}

// The serial system information is followed by the mixed-type read only
// when one of channels 0 to 7 is of a group type.
TEST(ZeroFullMixed, ReadFollowsTheSystemInformationOnlyForGroupTypesInChannels0To7) {
    struct Case {
        std::size_t channel;
        std::uint8_t type;
        bool read;
    };
    for (const Case c : {Case{3, 25, true}, Case{7, 1, true}, Case{0, 3, false}, Case{9, 24, false}}) {
        SCOPED_TRACE(std::to_string(c.channel) + "/" + std::to_string(c.type));
        DualLinkRig r(Via::Serial);
        r.dev.state().sys.sensorCode.fill(13);
        r.dev.state().sys.sensorCode[c.channel] = c.type;
        r.link.push(mainwin::JOB_READ_SYSINFO);
        ASSERT_TRUE(r.runUntil([&] { return r.countOf(1) == 1; }, 2000));
        r.run(1500);
        EXPECT_EQ(r.countOf(89), c.read ? 1 : 0);
    }
}

}  // namespace
}  // namespace qmx::channels::testing
