// Verification: the output writes of the check points, the reference
// modules' readings and where they go, the automatic and manual runs end to
// end against the simulated device, modules and fixture, and the colouring.
#include <gtest/gtest.h>

#include "station_rig.h"

namespace qmx::aqstation::testing {
namespace {

using ModuleFault = sim::ModuleFault;

// ---------------------------------------------------------------- requests

struct OutputCase {
    const char* what;
    bool serial;
    std::int16_t job;
    std::int16_t kind, step, manualPoint;
    bool manual;
    Bytes request;  // serial frame, or the datagram's payload from byte 18
};

Bytes words(std::uint8_t lo, std::uint8_t hi) {
    Bytes b;
    for (int i = 0; i < 8; ++i) {
        b.push_back(lo);
        b.push_back(hi);
    }
    return b;
}

// What each output job puts on the wire for its point. The automatic run
// steps down before its output write, so a step of 3 writes point 2.
TEST(StationOutputs, EachPointWritesItsValueOrDqByteOnBothLinks) {
    const std::vector<OutputCase> cases{
        {"current 20 mA", true, AQ_JOB_WRITE_AO, 1, 3, 0, false,
         framed({{0x55, 0x55, 0x10}, words(0x20, 0x4E), {0xCE, 0xF9, 0xAA, 0xAA}})},
        {"voltage 5 V", true, AQ_JOB_WRITE_AO, 2, 1, 0, false,
         framed({{0x55, 0x55, 0x10}, words(0x88, 0x13), {0x51, 0xF6, 0xAA, 0xAA}})},
        {"manual voltage 10 V after an automatic run", true, AQ_JOB_WRITE_AO, 2, 0, 1, true,
         framed({{0x55, 0x55, 0x10}, words(0x10, 0x27), {0x25, 0x33, 0xAA, 0xAA}})},
        {"current 0 mA", true, AQ_JOB_WRITE_AO, 1, 1, 0, false,
         framed({{0x55, 0x55, 0x10}, words(0, 0), {0x7D, 0xB5, 0xAA, 0xAA}})},
        {"DQ high", true, AQ_JOB_WRITE_DQ, 3, 2, 0, false, {0x55, 0x55, 0x0E, 0xFF, 0x45, 0x90, 0xAA, 0xAA}},
        {"DQ low manual", true, AQ_JOB_WRITE_DQ, 3, 0, 0, true, {0x55, 0x55, 0x0E, 0x00, 0x05, 0xD0, 0xAA, 0xAA}},
        {"current 20 mA", false, AQ_JOB_WRITE_AO, 1, 3, 0, false, words(0x20, 0x4E)},
        {"voltage 5 V manual", false, AQ_JOB_WRITE_AO, 2, 2, 0, true, words(0x88, 0x13)},
        {"DQ high manual", false, AQ_JOB_WRITE_DQ, 3, 0, 1, true, {0xFF}},
        {"DQ low", false, AQ_JOB_WRITE_DQ, 3, 1, 0, false, {0x00}},
    };
    for (bool serial : {true, false}) {
        PumpRig r(serial);
        for (const OutputCase& c : cases) {
            if (c.serial != serial) continue;
            SCOPED_TRACE(std::string(c.what) + (serial ? " serial" : " network"));
            r.q.AutoManual[c.manual ? 1 : 0].setValue(true);
            r.st.AQCheckKind = c.kind;
            r.st.AQCheckStep = c.step;
            r.st.AQManualPoint = c.manualPoint;
            const std::size_t from = r.dev.log().size();
            r.dispatch(c.job);
            const auto got = r.requestsSince(from);
            ASSERT_EQ(got.size(), 1u);
            if (serial) {
                EXPECT_EQ(got[0].request, c.request);
            }
            else EXPECT_EQ(Bytes(got[0].request.begin() + 18, got[0].request.end()), c.request);
        }
        EXPECT_TRUE(r.stationLogTags().empty());
    }
}

// The AQ-to-DQ write repeats the DQ byte last written; a point out of range
// sends no serial output write and zeros on the network.
TEST(StationOutputs, AqToDqRepeatsTheDqByteAndABadPointDrivesNothingOrZeros) {
    PumpRig serial(true);
    serial.st.DOByte = 0x00;
    std::size_t from = serial.dev.log().size();
    serial.dispatch(AQ_JOB_WRITE_AQDQ);
    auto got = serial.requestsSince(from);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].request, (Bytes{0x55, 0x55, 0x29, 0x00, 0x1E, 0x20, 0xAA, 0xAA}));

    serial.q.AutoManual[1].setValue(true);
    serial.st.AQManualPoint = 3;
    from = serial.dev.log().size();
    serial.dispatch(AQ_JOB_WRITE_AO);
    EXPECT_TRUE(serial.requestsSince(from).empty());

    PumpRig net(false);
    net.q.AutoManual[1].setValue(true);
    net.st.AQCheckKind = 2;
    net.st.AQManualPoint = 3;
    from = net.dev.log().size();
    net.dispatch(AQ_JOB_WRITE_AO);
    got = net.requestsSince(from);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(Bytes(got[0].request.begin() + 18, got[0].request.end()), Bytes(16, 0));
    EXPECT_EQ(net.dev.state().aoValue, (std::array<std::int16_t, 8>{}));
}

// ---------------------------------------------------------------- modules

struct ChoiceCase {
    std::int16_t outType, checkKind, calKind;
    char module;  // 'M', 'V' or '-' (none)
};

// The read goes to the module of the type on record and the running kind;
// the request is the plain read of object 110.
TEST(StationModules, TheReadGoesToTheModuleOfTheTypeAndKind) {
    const std::vector<ChoiceCase> cases{
        {1, 1, 0, 'M'}, {1, 0, 1, 'M'}, {1, 2, 2, '-'}, {2, 2, 0, 'V'}, {2, 0, 2, 'V'},
        {2, 1, 1, '-'}, {3, 3, 0, 'V'}, {3, 0, 3, '-'}, {0, 1, 1, '-'}, {3, 1, 1, '-'},
    };
    PumpRig r(false);
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.outType) + "/" + std::to_string(c.checkKind) + "/" + std::to_string(c.calKind));
        r.st.AQOutType = c.outType;
        r.st.AQCheckKind = c.checkKind;
        r.st.AQCalKind = c.calKind;
        r.st.ReadInvokeID = 6;
        const std::size_t m = r.modules.atM.size(), v = r.modules.atV.size();
        const auto d = r.dispatch(AQ_JOB_READ_AI);
        EXPECT_EQ(d.wait, 2000);
        const Bytes read{0x0C, 0, 0, 0, 0x10, 0, 0x07, 0, 0, 0, 0x6E, 0, 0, 0, 0, 0};
        EXPECT_EQ(r.modules.atM.size() - m, c.module == 'M' ? 1u : 0u);
        EXPECT_EQ(r.modules.atV.size() - v, c.module == 'V' ? 1u : 0u);
        if (c.module == 'M') {
            EXPECT_EQ(r.modules.atM.back(), read);
        }
        if (c.module == 'V') {
            EXPECT_EQ(r.modules.atV.back(), read);
        }
    }
}

Bytes reading(std::uint8_t first, std::uint16_t id, std::initializer_list<std::uint16_t> counts,
              std::size_t length = 28) {
    Bytes d(std::max<std::size_t>(length, 8), 0);
    d[0] = first;
    d[6] = static_cast<std::uint8_t>(id & 0xFF);
    d[7] = static_cast<std::uint8_t>(id >> 8);
    std::size_t at = 12;
    for (std::uint16_t c : counts)
        for (int k = 0; k < 8 && at + 1 < d.size(); ++k, at += 2) {
            d[at] = static_cast<std::uint8_t>(c & 0xFF);
            d[at + 1] = static_cast<std::uint8_t>(c >> 8);
        }
    d.resize(length);
    return d;
}

// A manual check point reading on the stand-in modules, the test writing
// the replies.
struct ManualStandInRig : PumpRig {
    explicit ManualStandInRig(int kind) : PumpRig(false) {
        q.AutoManual[1].setValue(true);
        st.AQOutType = static_cast<std::int16_t>(kind);
        q.Timer1.setEnabled(true);
    }
    // Starts the point and runs until its first read is out.
    std::uint16_t startAndRead(ui::CommandButton& b, std::vector<Bytes>& at) {
        const std::size_t n = at.size();
        EXPECT_TRUE(b.press());
        EXPECT_TRUE(runUntil([&] { return at.size() > n; }, 5000));
        return static_cast<std::uint16_t>(at.empty() ? 0 : u16(at.back(), 6));
    }
};

struct ReplyCase {
    const char* what;
    bool fromM;
    std::function<Bytes(std::uint16_t id)> reply;
    const char* text;  // Text1 after it; nullptr: unchanged
    const char* box;   // AQ_M_20(0) or AQ_V_5(0) after it
    bool resumed;
    bool logged;
};

// Each module's replies: counts converted, and what is refused.
TEST(StationModules, RepliesAreCheckedBeforeTheirReadingIsUsed) {
    const std::vector<ReplyCase> cases{
        {"count 10000 is 20 mA", true, [](std::uint16_t id) { return reading(0x4C, id, {10000}); }, "读AI电流成功",
         "20.000", true, false},
        {"count 0x8000", true, [](std::uint16_t id) { return reading(0x4C, id, {0x8000}); }, "读AI电流成功",
         "-65.536", true, false},
        {"voltage count 2500", false, [](std::uint16_t id) { return reading(0x4C, id, {2500}); }, "读AI成功",
         "5.000", true, false},
        {"another invoke ID", true, [](std::uint16_t id) { return reading(0x4C, id + 1, {10000}); }, nullptr, "",
         false, false},
        {"a write ID on a read", false,
         [](std::uint16_t id) {
             Bytes d = reading(0x4D, id, {2500});
             return d;
         },
         nullptr, "", false, false},
        {"failed service", true, [](std::uint16_t id) { return reading(0x8C, id, {10000}); }, "读服务响应错误", "",
         true, false},
        {"7 bytes", true, [](std::uint16_t id) { return reading(0x4C, id, {}, 7); }, nullptr, "", false, true},
        {"20 bytes", false, [](std::uint16_t id) { return reading(0x4C, id, {2500}, 20); }, "读AI成功", "", true,
         true},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ManualStandInRig r(c.fromM ? 1 : 2);
        auto& at = c.fromM ? r.modules.atM : r.modules.atV;
        const std::uint16_t id = r.startAndRead(c.fromM ? r.q.ManualCheck20mA : r.q.ManualCheckV, at);
        const std::string before = r.q.Text1.text();
        const std::size_t reads = at.size();
        if (c.fromM) r.modules.answerM(c.reply(id));
        else r.modules.answerV(c.reply(id));
        r.loop.settle();
        EXPECT_EQ(r.q.Text1.text(), c.text ? std::string(c.text) : before);
        auto& box = c.fromM ? r.q.AQ_M_20[0] : r.q.AQ_V_5[0];
        EXPECT_EQ(box.text(), c.box);
        if (*c.box) {
            EXPECT_EQ((c.fromM ? r.st.AQResultM20 : r.st.AQResultV5)[0], c.box);
        }
        EXPECT_EQ(!r.station.awaiting(), c.resumed);
        EXPECT_EQ(!r.stationLogTags().empty(), c.logged);
        // A used reading asks for the next one.
        if (*c.box) {
            ASSERT_TRUE(r.runUntil([&] { return at.size() > reads; }, 2000));
        }
    }
}

// Each module socket takes datagrams only from its own module.
TEST(StationModules, ADatagramFromAnotherAddressIsIgnored) {
    ManualStandInRig r(1);
    const std::uint16_t id = r.startAndRead(r.q.ManualCheck20mA, r.modules.atM);
    // The voltage module's address on the current module's socket.
    r.modules.v.setRemote("127.0.0.1", r.station.socketM().localPort());
    r.modules.v.send(reading(0x4C, id, {10000}));
    r.loop.settle();
    EXPECT_EQ(r.q.AQ_M_20[0].text(), "");
    EXPECT_TRUE(r.station.awaiting());
    r.modules.answerM(reading(0x4C, id, {10000}));
    r.loop.settle();
    EXPECT_EQ(r.q.AQ_M_20[0].text(), "20.000");
}

// ---------------------------------------------------------------- colouring

struct LimitCase {
    const char* box;
    std::string text;
    bool special;
    bool red;
};

ui::TextBox& boxNamed(FormAQ& q, const std::string& name, int i) {
    return *dynamic_cast<ui::TextBox*>(q.findControl(name, i));
}

TEST(StationColouring, EachBoxAgainstItsLimitsBoundsIncluded) {
    const std::vector<LimitCase> cases{
        {"AQ_M_10", "10.100", false, false}, {"AQ_M_10", "10.101", false, true},
        {"AQ_M_0", "-0.100", false, false},  {"AQ_V_5", "5.100", false, false},
        {"AQ_T_0", "0.500", false, true},    {"AQ_T_0", "0.500", true, false},
        {"AQ_T_0", "-2.000", true, true},    {"AQ_F_0", "23.000", false, true},
        {"AQ_F_0", "23.000", true, false},   {"AQ_F_0", "19.000", true, true},
        {"AQZ_M", "3.994", false, true},     {"AQZ_M", "4.000", false, false},
        {"AQF_M", "17.501", false, true},    {"AQZ_V", "7.000", false, false},
        {"AQF_V", "15.499", false, true},    {"AQ_M_20", "abc", false, true},
    };
    RawStationRig r;
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text + (c.special ? " special" : ""));
        r.st.AQSpecialDQ = c.special ? -1 : 0;
        ui::TextBox& b = boxNamed(r.q, c.box, 3);
        b.setBackColor(ui::colors::Black);
        b.setText(c.text);
        r.station.CheckMVDQ();
        EXPECT_EQ(b.backColor(), c.red ? ui::colors::Red : ui::colors::White);
        b.setText("");
    }
}

// An empty box keeps its colour; a text that is no number is red, logged
// once, and the boxes after it are still coloured.
TEST(StationColouring, EmptyKeptAndAnUnreadableBoxDoesNotStopThePass) {
    RawStationRig r;
    r.q.AQ_M_20[0].setBackColor(ui::colors::Black);
    r.q.AQZ_M[0].setText("abc");
    r.q.AQF_M[0].setText("x");
    r.q.AQ_F_0[7].setText("25.000");
    r.station.CheckMVDQ();
    EXPECT_EQ(r.q.AQ_M_20[0].backColor(), ui::colors::Black);
    EXPECT_EQ(r.q.AQZ_M[0].backColor(), ui::colors::Red);
    EXPECT_EQ(r.q.AQF_M[0].backColor(), ui::colors::Red);
    EXPECT_EQ(r.q.AQ_F_0[7].backColor(), ui::colors::Red);
    std::vector<std::string> tags;
    for (const auto& t : r.logTags())
        if (t == "CheckMVDQ(Form_AQ)") tags.push_back(t);
    EXPECT_EQ(tags.size(), 1u);
}

// ---------------------------------------------------------------- runs

struct RunCase {
    const char* what;
    int kind;
    std::uint8_t deviceType, fixtureByte;
    ui::CommandButton FormAQ::*button;
    std::vector<std::pair<const char*, const char*>> boxes;  // box, text of every channel but the faulty one
    const char* faulty;                                      // the faulty channel's text in the first box
    const char* lastOut;                                     // txt_AQOut at the end
};

std::vector<RunCase> runCases() {
    return {
        {"current", 1, 1, 0x01, &FormAQ::AutoCheck,
         {{"AQ_M_20", "20.000"}, {"AQ_M_10", "10.000"}, {"AQ_M_0", "0.000"}}, "22.500", "0"},
        {"voltage", 2, 0, 0x00, &FormAQ::SetVAutoCheck, {{"AQ_V_10", "10.000"}, {"AQ_V_5", "5.000"}}, "12.500", "5"},
        {"DQ", 3, 2, 0x00, &FormAQ::DQAutoCheck, {{"AQ_F_0", "20.000"}, {"AQ_T_0", "-2.000"}}, "22.500", "0"},
    };
}

const Texts8& resultsOf(StationState& st, const std::string& box) {
    if (box == "AQ_M_20") return st.AQResultM20;
    if (box == "AQ_M_10") return st.AQResultM10;
    if (box == "AQ_M_0") return st.AQResultM0;
    if (box == "AQ_V_10") return st.AQResultV10;
    if (box == "AQ_V_5") return st.AQResultV5;
    if (box == "AQ_F_0") return st.AQResultF0;
    return st.AQResultT0;
}

// A whole automatic run of each kind, on both links, against the device,
// the fixture and the modules: every point read AQReadRepeat + 1 times, the
// boxes and the arrays alike, the faulty channel red, success said once.
TEST(StationRuns, AutomaticRunsOfEveryKindOnBothLinks) {
    for (const RunCase& c : runCases())
        for (bool serial : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (serial ? " serial" : " network"));
            VerifyRig r;
            r.open(serial, c.kind);
            r.setType(c.deviceType, c.fixtureByte);
            r.ref.fixture.offset[5] = 2500;
            int successes = 0;
            r.q.Text1.onChange = [&] { successes += r.q.Text1.text() == "自动验证成功"; };
            ASSERT_TRUE((r.q.*c.button).press());
            EXPECT_FALSE((r.q.*c.button).enabled());
            EXPECT_FALSE(r.q.SetMA.enabled());
            ASSERT_TRUE(r.runUntil([&] { return !r.st.AQRun.active(); }, 60000));
            r.run(1000);
            EXPECT_EQ(r.q.Text1.text(), "自动验证成功");
            EXPECT_EQ(successes, 1);
            EXPECT_TRUE((r.q.*c.button).enabled());
            EXPECT_TRUE(r.q.SetMA.enabled());
            const auto& module = c.kind == 1 ? r.ref.m : r.ref.v;
            const auto& other = c.kind == 1 ? r.ref.v : r.ref.m;
            EXPECT_EQ(module.requests().size(), c.boxes.size() * (r.st.AQReadRepeat + 1u));
            EXPECT_TRUE(other.requests().empty());
            bool first = true;
            for (const auto& [name, text] : c.boxes) {
                SCOPED_TRACE(name);
                for (int i = 0; i < 8; ++i) {
                    ui::TextBox& b = boxNamed(r.q, name, i);
                    const std::string want = i != 5 ? text : first ? c.faulty : b.text();
                    EXPECT_EQ(b.text(), want) << i;
                    EXPECT_EQ(resultsOf(r.st, name)[static_cast<std::size_t>(i)], b.text());
                    EXPECT_EQ(b.backColor(), i == 5 ? ui::colors::Red : ui::colors::White) << i;
                }
                first = false;
            }
            EXPECT_EQ(r.q.txt_AQOut[0].text(), c.lastOut);
            EXPECT_TRUE(r.stationLogTags().empty());
        }
}

// A lost reading at the last point, in the middle or at the very end,
// ends the run as incomplete with the starters back.
TEST(StationRuns, ALostLastPointReadingEndsTheRunIncomplete) {
    for (std::size_t lost : {12u, 14u})
        for (bool serial : {true, false}) {
            SCOPED_TRACE(std::to_string(lost) + (serial ? " serial" : " network"));
            VerifyRig r;
            r.open(serial, 1);
            r.setType(1, 0x01);
            r.ref.m.setFault(ModuleFault{ModuleFault::Kind::Drop, 0, 0, lost, 1});
            int successes = 0;
            r.q.Text1.onChange = [&] { successes += r.q.Text1.text() == "自动验证成功"; };
            ASSERT_TRUE(r.q.AutoCheck.press());
            ASSERT_TRUE(r.runUntil([&] { return !r.st.AQRun.active(); }, 60000));
            r.run(1000);
            EXPECT_EQ(r.q.Text1.text(), "自动验证未完成：有读数丢失");
            EXPECT_EQ(successes, 0);
            EXPECT_EQ(r.ref.m.requests().size(), 15u);
            EXPECT_TRUE(r.q.AutoCheck.enabled());
            EXPECT_TRUE(r.q.DQAutoCheck.enabled());
            EXPECT_EQ(r.q.AQ_M_0[0].text(), "0.000");
        }
}

// The type on record guards every start.
TEST(StationRuns, AStartOfAnotherTypeIsRefused) {
    VerifyRig r;
    r.open(true, 2);
    ASSERT_TRUE(r.q.AutoCheck.press());
    ASSERT_TRUE(r.q.DQAutoCheck.press());
    ASSERT_EQ(r.dialogs.messages().size(), 2u);
    EXPECT_EQ(r.dialogs.messages()[0].text, "请先设置电流型!");
    EXPECT_EQ(r.dialogs.messages()[1].text, "请先设置DQ型!");
    EXPECT_EQ(r.st.AQChannel.JobTop, 0);
    EXPECT_FALSE(r.st.AQRun.active());
}

std::vector<std::pair<int, Bytes>> serialWrites(const std::vector<sim::LogEntry>& log) {
    std::vector<std::pair<int, Bytes>> out;
    for (const auto& e : log)
        if (e.command == 14 || e.command == 16 || e.command == 41)
            out.push_back({e.command, Bytes(e.request.begin() + 3, e.request.end() - 4)});
    return out;
}

// Manual points: one reads over and over; another button stops it and
// starts its own, a reading of the stopped point arriving late is not
// used; pressing the running button stops and returns the outputs.
TEST(StationRuns, ManualPointsStartSwitchAndStop) {
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "network");
        VerifyRig r;
        r.open(serial, 1, true);
        r.setType(1, 0x01);
        ASSERT_TRUE(r.q.ManualCheck20mA.press());
        EXPECT_EQ(r.q.ManualCheck20mA.caption(), "停止");
        ASSERT_TRUE(r.runUntil([&] { return r.ref.m.requests().size() >= 3; }, 10000));
        EXPECT_EQ(r.q.AQ_M_20[0].text(), "20.000");
        EXPECT_EQ(r.q.txt_AQOut[0].text(), "20");

        // The next reading comes late; the switch happens while it is awaited.
        r.ref.m.setFault(ModuleFault{ModuleFault::Kind::Delay, 1500, 0, 0, 1});
        const std::size_t n = r.ref.m.requests().size();
        ASSERT_TRUE(r.runUntil([&] { return r.ref.m.requests().size() > n; }, 5000));
        r.q.AQ_M_20[0].setText("");
        r.ref.fixture.offset[0] = 1000;
        ASSERT_TRUE(r.q.ManualCheck10mA.press());
        EXPECT_EQ(r.q.ManualCheck20mA.caption(), "验证20");
        EXPECT_EQ(r.q.ManualCheck10mA.caption(), "停止");
        ASSERT_TRUE(r.runUntil([&] { return r.q.AQ_M_10[1].text() == "10.000"; }, 10000));
        EXPECT_EQ(r.q.AQ_M_20[0].text(), "");
        EXPECT_EQ(r.q.AQ_M_10[0].text(), "11.000");
        EXPECT_EQ(r.q.AQ_M_10[0].backColor(), ui::colors::Red);

        // Stop, with another type on record meanwhile (a stop needs no
        // guard): the reading ends, the outputs go back to 0 mA.
        const std::size_t from = r.dev.log().size();
        r.st.AQOutType = 2;
        ASSERT_TRUE(r.q.ManualCheck10mA.press());
        EXPECT_TRUE(r.dialogs.messages().empty());
        EXPECT_EQ(r.q.ManualCheck10mA.caption(), "验证10");
        r.run(5000);
        const std::size_t reads = r.ref.m.requests().size();
        r.run(3000);
        EXPECT_EQ(r.ref.m.requests().size(), reads);
        EXPECT_EQ(r.dev.state().aoValue, (std::array<std::int16_t, 8>{}));
        EXPECT_EQ(r.st.AQChannel.JobTop, 0);
        if (serial) {
            EXPECT_EQ(serialWrites(r.requestsSince(from)), (std::vector<std::pair<int, Bytes>>{{16, Bytes(16, 0)}}));
        }
        EXPECT_TRUE(r.stationLogTags().empty());
    }
}

// Stopping a DQ high check of a DQ device: DQ byte 0, AQ-to-DQ 0, then
// the output values at 0.
TEST(StationRuns, StoppingADqHighCheckReturnsDqAqToDqAndOutputs) {
    VerifyRig r;
    r.open(true, 3, true);
    r.setType(2, 0x00);
    ASSERT_TRUE(r.q.ManualCheckDQF.press());
    ASSERT_TRUE(r.runUntil([&] { return r.q.AQ_F_0[7].text() == "20.000"; }, 10000));
    EXPECT_EQ(r.q.txt_AQOut[7].text(), "10");
    const std::size_t from = r.dev.log().size();
    ASSERT_TRUE(r.q.ManualCheckDQF.press());
    r.run(8000);
    EXPECT_EQ(serialWrites(r.requestsSince(from)),
              (std::vector<std::pair<int, Bytes>>{{14, {0x00}}, {41, {0x00}}, {16, Bytes(16, 0)}}));
    EXPECT_EQ(r.dev.state().doMask, 0);
}

// Results belong to the device they were measured on.
TEST(StationRuns, AnotherDevicesSerialNumberClearsTheResults) {
    VerifyRig r;
    r.open(true, 1, true);
    r.setType(1, 0x01);
    auto& serialBox = *dynamic_cast<ui::TextBox*>(r.f.findControl("lblNUM"));
    const std::string serial = serialBox.text();
    ASSERT_FALSE(serial.empty());
    ASSERT_TRUE(r.q.ManualCheckM.press());
    ASSERT_TRUE(r.runUntil([&] { return r.st.AQResultM0[0] == "0.000"; }, 10000));
    ASSERT_TRUE(r.q.ManualCheckM.press());
    serialBox.setText("");
    serialBox.setText(serial);
    EXPECT_EQ(r.st.AQResultM0[0], "0.000");
    serialBox.setText("196201611300345");
    EXPECT_EQ(r.st.AQResultM0, Texts8{});
}

}  // namespace
}  // namespace qmx::aqstation::testing
